// The page frame of the direct print: the first page takes "PageHeader" with its address block,
// the pages after it "2.PageHeader"; with onlyLastPageFooter every page but the last ends with
// "PageUebFooter" and the last with "PageFooter". The carry-over labels go once the sums begin.
#include "VAccess.h"
#include "documents/core/AddressBlock.h"
#include "documents/core/DocViewDirect.h"

namespace print {

namespace {

const QString kPageHeader = QStringLiteral("PageHeader");
const QString kLaterPageHeader = QStringLiteral("2.PageHeader");
const QString kPageFooter = QStringLiteral("PageFooter");
const QString kCarryOverFooter = QStringLiteral("PageUebFooter");

}  // namespace

void TDocViewDirect::ReportStartPage(TWKQuickRep& report) {
  SwapPageFooters(report);
  if (engine_.PageNumber() != 1 || !bands_.FetchBand(kPageHeader, false)) return;
  bands_.ParkBand(TQRBandType::rbPageHeader);
  TQRBand* header = bands_.FetchBand(kPageHeader, true);
  FillAddressBlock(*header);
  report.AppendBand(*header);
}

void TDocViewDirect::ReportEndPage(TWKQuickRep& report) {
  SwapPageFooters(report);
  if (engine_.PageNumber() != 1 || !bands_.FetchBand(kLaterPageHeader, false)) return;
  bands_.ParkBand(TQRBandType::rbPageHeader);
  report.AppendBand(*bands_.FetchBand(kLaterPageHeader, true));
}

void TDocViewDirect::SwapPageFooters(TWKQuickRep& report) {
  if (!report.onlyLastPageFooter) return;
  if (!engine_.DataEnded()) {
    if (state_.footerSwapped || !bands_.FetchBand(kCarryOverFooter, false)) return;
    state_.footerSwapped = true;
    bands_.ParkBand(TQRBandType::rbPageFooter, kPageFooter);
    report.AppendBand(*bands_.FetchBand(kCarryOverFooter, true));
    return;
  }
  // The last page: the full footer, at its designed height (the engine measures the footers'
  // space when it asks, so it counts at once).
  if (bands_.FetchBand(kCarryOverFooter, false)) bands_.ParkBand(TQRBandType::rbPageFooter);
  if (!bands_.FetchBand(kPageFooter, false)) return;
  bands_.ParkBand(TQRBandType::rbPageFooter, kCarryOverFooter);
  TQRBand* footer = bands_.FetchBand(kPageFooter, true);
  footer->size.height = state_.pageFooterHeight;
  report.AppendBand(*footer);
}

void TDocViewDirect::PageFooterBeforePrint(TQRBand& band, bool& printBand) {
  (void)printBand;
  if (!state_.summaryBegun && !state_.summaryDone) return;
  for (TQRPrintable* element : band.Elements()) {
    if (auto* label = dynamic_cast<TWKLabel*>(element); label && label->VarName == u"UebText")
      label->Visible = false;
    if (auto* field = dynamic_cast<TWKDBLabel*>(element); field && field->VarName == u"UebSumme")
      field->Visible = false;
  }
}

void TDocViewDirect::FillAddressBlock(TQRBand& band) {
  // The address lines come from the project head; placeholders read the project's customer.
  TAddressSources sources;
  sources.project = &views_.project;
  sources.customer = &views_.customers;
  sources.taxNumber = options_.firm.Steuernummer;
  print::FillAddressBlock(band, sources);
}

}  // namespace print
