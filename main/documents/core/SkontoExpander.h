#pragma once
// The payment terms of a printed document and its discount lines. The picked discount texts get
// their placeholders filled from the project's payment terms (those of the partial invoice being
// printed, else the project's own, else the customer's), the amount due and the totals per cost
// kind, and go as lines into the labels "SumSkontoText" of the layout's band "Skonto". End texts
// get the same placeholders filled.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "VAccess.h"
#include "documents/core/DocPrintContext.h"

namespace print {

class TSkontoExpander {
 public:
  explicit TSkontoExpander(TDocRunContext& context);

  // At the start of every run: the distortion warning may be shown again.
  void ResetRun() { warningShown_ = false; }
  bool WarningShown() const { return warningShown_; }

  // Fills the placeholders of text in place; a blank text stays as it is and reads nothing.
  void ExpandSkontoText(QString& text);
  // The picked texts, expanded, into the band "Skonto" (built and dropped when the layout lacks
  // the band). The band itself prints later, with the sums block.
  void FillSkontoBand();
  // The picked discount texts in list order, before expansion.
  QStringList PickedTexts() const;
  // The date the terms count from: an invoice's date, else (and without one) now.
  QDateTime InvoiceBaseDate() const;

 private:
  struct Terms {
    double percent = 0;
    double days = 0;
    QString dueDays = QStringLiteral("0");
  };
  Terms ReadTerms();
  bool OpenTerms();

  TDocRunContext& context_;
  TVAccess terms_{"ZBD"};
  bool warningShown_ = false;
};

}  // namespace print
