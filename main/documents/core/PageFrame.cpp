/*
 * Drives the header and footer bands of a document print from the report's page events and keeps
 * the sum carried from page to page. Bands change places through the context's band store: the one
 * in use is parked, the wanted one is fetched and appended to the report. The page number picks
 * the header, while the report's footer options and the end of the data pick the footer.
 * BindPageFrame hooks one frame into the print, and Reset has to run before each run because two
 * flags remember what has already happened.
 */
#include "documents/core/PageFrame.h"

#include "VAccess.h"
#include "documents/core/AddressBlock.h"
#include "documents/core/DocDataLoop.h"
#include "documents/core/DocPrintBinders.h"
#include "report/core/ReportEngine.h"

namespace print {

namespace {

const QString kPageHeader = QStringLiteral("PageHeader");
const QString kLaterPageHeader = QStringLiteral("2.PageHeader");
const QString kPageFooter = QStringLiteral("PageFooter");
const QString kCarryOverFooter = QStringLiteral("PageUebFooter");

}  // namespace

TDocPageFrame::TDocPageFrame(TDocRunContext& context, const TDocDataLoop& loop)
    : c_(context), loop_(loop) {}

void TDocPageFrame::Reset() {
  carryOverFooterIn_ = false;
  summaryStarted_ = false;
}

bool TDocPageFrame::LastPage() const {
  return c_.engine && c_.engine->DataEnded();
}

// Without an engine the page number is 0, so neither of the tests for page 1 takes a header in.
int TDocPageFrame::PageNumber() const {
  return c_.engine ? c_.engine->PageNumber() : 0;
}

void TDocPageFrame::ReportStartPage(TWKQuickRep& report) {
  SwapPageFooters(report);
  if (PageNumber() == 1) TakeHeader(report, kPageHeader);
}

void TDocPageFrame::ReportEndPage(TWKQuickRep& report) {
  // A band that continues on the next page printed its first part, and its total with it, on
  // this one: its value belongs to this page's carry-over.
  if (c_.engine && c_.engine->BreakInsideBand()) CarryOver();
  SwapPageFooters(report);
  // From page 2 on the following-page header stays.
  if (PageNumber() == 1) TakeHeader(report, kLaterPageHeader);
}

void TDocPageFrame::TakeHeader(TWKQuickRep& report, const QString& role) {
  // The role is looked up before anything is parked, so a form without this band keeps the header
  // it has.
  if (!c_.store.FetchBand(role, false)) return;
  c_.store.ParkBand(TQRBandType::rbPageHeader);
  TQRBand* band = c_.store.FetchBand(role, true);
  TAddressSources sources;
  sources.project = c_.views.DBFKT;
  sources.address = c_.ADR;
  sources.customer = c_.views.DBDEB;
  if (c_.addresses) {
    sources.invoiceAddressFound = c_.addresses->InvoiceAddressFound;
    sources.projectAddressFound = c_.addresses->ProjectAddressFound;
    sources.contactEmail = c_.addresses->ContactEmail;
  }
  // The mail recipient is optional; without one, documentEmail keeps its default.
  if (c_.mailRecipient) sources.documentEmail = *c_.mailRecipient;
  sources.taxNumber = c_.firm.Steuernummer;
  FillAddressBlock(*band, sources);
  report.AppendBand(*band);
}

void TDocPageFrame::TakeFooter(TWKQuickRep& report, TQRBand& band, double height) {
  // The engine measures the footers' space from their heights when it asks, so the swapped-in
  // footer counts at once.
  band.size.height = height;
  report.AppendBand(band);
}

// Runs at the start and at the end of a page, so a last page that is recognised only at its end
// still gets the full footer. With neither footer option set, the footer is left alone.
void TDocPageFrame::SwapPageFooters(TWKQuickRep& report) {
  if (!report.onlyLastPageFooter && !report.onlyFirstPageFooter) return;
  TDocBandStore& store = c_.store;
  if (LastPage() && report.onlyLastPageFooter) {
    if (store.FetchBand(kCarryOverFooter, false)) store.ParkBand(TQRBandType::rbPageFooter);
    if (store.FetchBand(kPageFooter, false)) {
      store.ParkBand(TQRBandType::rbPageFooter, kCarryOverFooter);
      TakeFooter(report, *store.FetchBand(kPageFooter, true), c_.prepared.PageFooterHeight);
    }
    return;
  }
  // Page 1 keeps the normal footer under this option; the swap to the carry-over footer then
  // happens when page 2 starts.
  if (PageNumber() == 1 && report.onlyFirstPageFooter) return;
  // The flag limits this swap to one per run; later pages find the carry-over footer already in
  // place.
  if (carryOverFooterIn_ || !store.FetchBand(kCarryOverFooter, false)) return;
  store.ParkBand(TQRBandType::rbPageFooter, kPageFooter);
  TakeFooter(report, *store.FetchBand(kCarryOverFooter, true), c_.prepared.PageUebFooterHeight);
  carryOverFooterIn_ = true;
}

void TDocPageFrame::PageFooterBeforePrint(TQRBand& band, bool& printBand) {
  (void)printBand;
  const TDocWalkShared& shared = c_.shared;
  // The carried sum shows only between the first printed position and the summary, and not with
  // "PauschalBox" on. Both the sum and its text follow this one value, so they appear and vanish
  // together.
  const bool carryOver =
      shared.PositionPrinted && !loop_.DocumentEnd() && !summaryStarted_ && !c_.On("PauschalBox");
  for (TQRPrintable* e : band.Elements()) {
    if (auto* field = dynamic_cast<TWKDBLabel*>(e)) {
      if (field->VarName == u"AdrSteuernummer") field->Caption = c_.firm.Steuernummer;
      if (field->VarName == u"UebSumme") field->Visible = carryOver;
    } else if (auto* label = dynamic_cast<TWKLabel*>(e)) {
      if (label->VarName == u"UebText") label->Visible = carryOver;
    }
  }
}

void TDocPageFrame::DetailNewPageForced(TQRBand& band) {
  (void)band;
  CarryOver();
}

// Moves the last value into the sum and then zeroes it, so a second call for the same band adds
// nothing: with a sum of 100 and a value of 25 the first call gives 125, and the next one leaves
// 125.
void TDocPageFrame::CarryOver() {
  TDocWalkShared& shared = c_.shared;
  shared.CarryOverSum += shared.LastPrintedValue;
  if (c_.views.DBFKT) c_.views.DBFKT->SetFieldValue("SUMME14", shared.CarryOverSum);
  shared.LastPrintedValue = 0;
}

void BindPageFrame(TDocBindTarget& target) {
  auto frame = std::make_shared<TDocPageFrame>(target.context, target.loop);
  // The hooks below capture the raw pointer, so this shared pointer is what keeps the frame alive
  // for them.
  target.keep.push_back(frame);
  TDocPageFrame* f = frame.get();
  TDocPrintHooks& hooks = target.hooks;
  hooks.ReportStartPage = [f](TWKQuickRep& report) { f->ReportStartPage(report); };
  hooks.ReportEndPage = [f](TWKQuickRep& report) { f->ReportEndPage(report); };
  hooks.DetailNewPageForced = [f](TQRBand& band) { f->DetailNewPageForced(band); };
  hooks.PageFooterBeforePrint = [f](TQRBand& band, bool& print) {
    f->PageFooterBeforePrint(band, print);
  };

  TDocPrintSteps& steps = target.steps;
  // The step bound earlier is captured here and runs first, which lets several binders share one
  // reset.
  steps.ResetPageAndTotals = [f, before = steps.ResetPageAndTotals] {
    if (before) before();
    f->Reset();
  };
  // The carry-over stops once the summary has begun; the summary's own step, when there is one,
  // still decides when it is complete (without one it is complete at once).
  steps.PrintSummaryStep = [f, summary = steps.PrintSummaryStep](bool& documentEnd, bool& stay) {
    f->SummaryStarted();
    if (summary)
      summary(documentEnd, stay);
    else
      documentEnd = true;
  };
}

}  // namespace print
