// What the document editor hands to the document print dialog ("Aus&gabe") and what it reads back
// after the modal dialog closed. The dialog lives in print/forms (DocPrint.h); callers outside
// that folder reach it through a function of these types handed in by the program.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QWidget;

namespace print {

// TDocPrint::SetDocument's arguments and the run state's values the dialog starts from.
struct TDocPrintRequest {
  uint32_t position = 0;  // the project record's physical position
  QString kind;           // the print's kind text; empty: no document is set up
  int partialNo = 0;
  int copies = 1;
  QString lastInvoiceText, lastProjectText;
  // The discount texts with their selection as the last print in the editor left them; empty:
  // the dialog's own.
  QStringList skontoTexts;
  QList<bool> skontoSelected;
};

// The discount texts and selection as the dialog left them.
struct TDocPrintResult {
  QStringList skontoTexts;
  QList<bool> skontoSelected;
};

using TShowDocPrint =
    std::function<TDocPrintResult(QWidget* owner, const TDocPrintRequest& request)>;

}  // namespace print
