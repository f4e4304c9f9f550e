#pragma once
// Runs a report: asks its events for the records, prints its bands page by page and records the
// pages as a display list (ReportPages.h), which the preview, the printer, the PDF writer and the
// export filters replay.
//
// The run, in this order:
// - every element of the bands in the report's list is prepared, then the report's BeforePrint
//   comes with PrintReport true; false cancels the run (no pages).
// - page 1 begins: OnStartPage, the overlay bands (behind everything, at the top margin), the page
//   headers when FirstPageHeader is set, the title bands (once), the column headers.
// - per record: OnNeedData, MoreData true on entry of the first call and false on every later one;
//   without an OnNeedData handler there are no records. Before the first record the group headers
//   print. Each record prints the first rbDetail band of the band list at that moment (the events
//   may move bands in and out between records).
// - after the last record the group footers (each group's FooterBand, inner groups first), then
//   the summary bands, then the last page ends.
// - a page ends with OnEndPage, then the page footers in the list at that moment print at the
//   bottom of the page; on the last page only with LastPageFooter. Footers that do not fit under
//   the last band print at the bottom of a new page instead. onlyFirstPageFooter and
//   onlyLastPageFooter are left to the code that swaps the footers in the page events.
// - a page begins with OnStartPage, the overlays, the page headers (on page 1 only with
//   FirstPageHeader) and the column headers.
//
// A band prints: its BeforePrint (PrintBand false skips it and its child bands), its elements in
// element order (a label's OnPrint with its caption, the data label's field, a computed field's
// literal, the rich text, picture, shape, system data, barcode), then AfterPrint, then its child
// bands (TQRChildBand with ParentBand). A band that has ForceNewPage (and does not stand at the
// top of a page), or whose fixed part does not fit above the page footers, finishes the page and
// begins the next, then its NewPageForced comes. Stretching texts (rich texts, labels with
// AutoStretch) that do not fit continue on the next page: the lines that fit stay, the rest
// follows the new page's headers (NewPageForced comes here too). The page footers' space is their
// bands' heights at the moment of asking, so a footer swapped in counts at once. Sub-detail bands
// do not print: they need a record source of their own, which reports here do not have.
//
// System data: the date and time are those of the run's start; the detail count and the detail
// number are the records asked for so far.
//
// A rich text whose text holds the page break marker "^FF" prints nothing while the report's
// BreakPending is set; otherwise the part up to the first marker prints (the marker as three
// blanks), the band's BeforePrintFF is asked with FF true, and when FF stays true the page breaks
// (with NewPageForced) and the rest prints at the new page's current position (a further marker
// in it breaks again); FF false drops the rest.
//
// An element's conversion error (EConvertError) ends the run and reaches the caller of Run.
//
// Geometry: elements are placed by their Size (millimetres) from the band's top and the page's
// left margin; texts are laid out as the text height function measures them (1200 dpi, points),
// one item per line and, for rich texts, per formatting fragment.

#include "report/core/ReportPages.h"
#include "report/core/WKLabel.h"

namespace print {

class TReportEngine {
 public:
  TReportEngine() = default;
  TReportEngine(const TReportEngine&) = delete;
  TReportEngine& operator=(const TReportEngine&) = delete;

  // Runs the report and returns its pages; none when BeforePrint cancelled it. The events are
  // called on this thread; they may call the queries below and NewPage.
  TReportPages Run(TWKQuickRep& report);

  // The last run ended because OnNeedData had no more data (or there was no handler); false
  // while the records still come, after a cancelled run and after an error. During a run it turns
  // true when the data have run out, so page events can tell the last page.
  bool DataEnded() const;
  // During the page change a band causes (the page events, the footers, its NewPageForced): the
  // band printed part of itself on the page it leaves and continues on the next (a stretching
  // text, a page break marker); false when it moves whole, and outside such a change.
  bool BreakInsideBand() const;
  // The page being made (1 for the first); 0 before a run has begun a page.
  int PageNumber() const;
  // The records asked for so far in the run (the current record's number).
  int DetailNumber() const;
  // Tenths of a millimetre between the current position and the page footers' space.
  double FreeSpace() const;
  // The current position, tenths of a millimetre from the page's top.
  double CurrentY() const;

  // From a report or band event during a run: finishes the page (OnEndPage, footers) and begins
  // the next. Ignored outside a run and inside the page events.
  void NewPage();

 private:
  class Runner;
  friend class Runner;
  // The run in progress; nullptr outside Run.
  Runner* runner_ = nullptr;
  bool dataEnded_ = false;
  bool breakInsideBand_ = false;
  int pageNumber_ = 0;
  int detailNumber_ = 0;
};

}  // namespace print
