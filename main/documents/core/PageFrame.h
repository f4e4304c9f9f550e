#pragma once
// The page frame of a document print: the page events switch the first-page and following-page
// headers and the normal and carry-over footers through the band store, the headers get their
// address and subject fields when they are taken in, the footers show the firm's tax number and,
// while positions print, the sum carried over to the next page.

#include "documents/core/DocPrintContext.h"

namespace print {

class TDocDataLoop;

class TDocPageFrame {
 public:
  TDocPageFrame(TDocRunContext& context, const TDocDataLoop& loop);

  // The start of a run: no carry-over footer in the report, the summary not begun.
  void Reset();
  // The document summary has begun (its first step was asked for).
  void SummaryStarted() { summaryStarted_ = true; }

  // The report's OnStartPage and OnEndPage.
  void ReportStartPage(TWKQuickRep& report);
  void ReportEndPage(TWKQuickRep& report);
  // Puts the carry-over footer in, or the full footer on the last page, as the report's footer
  // options ask.
  void SwapPageFooters(TWKQuickRep& report);
  // BeforePrint of every page footer and of "2.PageHeader".
  void PageFooterBeforePrint(TQRBand& band, bool& printBand);
  // NewPageForced of every detail band: the band that moved to the new page enters the carry-over
  // now, after the footer of the page it left.
  void DetailNewPageForced(TQRBand& band);

 private:
  void TakeHeader(TWKQuickRep& report, const QString& role);
  void TakeFooter(TWKQuickRep& report, TQRBand& band, double height);
  // The value of the band printed last enters the carry-over.
  void CarryOver();
  bool LastPage() const;
  int PageNumber() const;

  TDocRunContext& c_;
  const TDocDataLoop& loop_;
  bool carryOverFooterIn_ = false;
  bool summaryStarted_ = false;
};

}  // namespace print
