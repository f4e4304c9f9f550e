// What windows outside documents/forms hand to the document print dialog (DocPrint.h): the
// document it opens on, what the editor's "Aus&gabe" reads back, and the batch printer of the
// invoice batch. They reach the dialog through functions of these types handed in by the program;
// one left unset skips the print it would have opened.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace print {

// The document the dialog is set up on before it is shown (TDocPrint::SetDocument).
struct TDocPrintRequest {
  uint32_t projectPosition = 0;  // the project record's position
  QString kind;                  // "Angebot", "Rechnung" ...
  int partialNo = 0;
  int printerPage = 0;
  // A reprint: the booking and number panels stay hidden.
  bool reprint = false;
  // The run state's values the dialog starts from.
  int copies = 1;
  QString lastInvoiceText, lastProjectText;
  // The discount texts with their selection as the last print in the editor left them; empty:
  // the dialog's own.
  QStringList skontoTexts;
  QList<bool> skontoSelected;
};

// The dialog on the request, shown modally over owner.
using TOpenDocPrint = std::function<void(QWidget* owner, const TDocPrintRequest& request)>;

// The discount texts and selection as the dialog left them.
struct TDocPrintResult {
  QStringList skontoTexts;
  QList<bool> skontoSelected;
};

// The dialog on the request, shown modally over owner, and what the editor reads back.
using TShowDocPrint =
    std::function<TDocPrintResult(QWidget* owner, const TDocPrintRequest& request)>;

}  // namespace print

// The document print of one invoice batch, seen from the batch: one project set up, then printed.
class TBatchInvoicePrinter {
 public:
  virtual ~TBatchInvoicePrinter() = default;
  // The project record at position and the kind ("RechnungExt": the invoice, its number drawn
  // when it has none).
  virtual void SetDocument(uint32_t position, const QString& kind, int partialNo,
                           int printerPage) = 0;
  // Prints the document set up without a dialog: layout file name, options record (the batch's
  // projects::BatchPrintOptions), copies and the ten payment-text flags.
  virtual void PrintDirect(const QString& layoutFile, const std::array<uint8_t, 30>& options,
                           int copies, const std::array<uint8_t, 10>& skontoFlags) = 0;
  // After SetDocument: the invoice number could not be used (the number range is exhausted or
  // the number is taken).
  virtual bool NumberRangeFailed() const = 0;
  // After PrintDirect: the user stopped the batch.
  virtual bool Aborted() const = 0;
  // After PrintDirect: the invoice went to its output whole.
  virtual bool Printed() const = 0;
  // After PrintDirect: the invoice number and the project number it printed.
  virtual QString LastInvoiceText() const = 0;
  virtual QString LastProjectText() const = 0;
};
