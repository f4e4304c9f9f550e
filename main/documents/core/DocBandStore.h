#pragma once
// The band store of the document print and the tests that look ahead along the project chain.
//
// TDocBandStore: the bands of a layout whose appearance the print decides record by record are
// kept in a list of their own beside the printed report's band list. The layout container keeps
// owning every band; both lists only reference them, and a band stays listed in the store while
// it is fetched into the report, so that it can be fetched again after it was parked. A band in
// the store keeps the printed report as its report (its elements read the report's state).
//
// TDocLookAhead: the walks ahead of the data loop, over the position view of the chain, through
// the ChainWalker: whether a title or lot has anything to print, the kind of the next record, the
// quantity of a position for the run. Each walk puts the view back on the record it stood on. A
// walk that leads back to a record already passed stops with kBrokenChainMessage.
//
// TDocPageBreaks: the page-break decisions around text bands and group sums, and the contact
// placeholder of leading texts.

#include <QString>
#include <cstdint>
#include <vector>

#include "documents/core/DocPrintHooks.h"
#include "documents/core/DocPrintOptions.h"
#include "report/core/WKLabel.h"

class TVAccess;

namespace print {

class TDocBandStore {
 public:
  // Empties the store; printed is the report the bands are fetched into (nullptr: none).
  void Reset(TWKQuickRep* printed);
  TWKQuickRep* Printed() const { return printed_; }
  const std::vector<TQRBand*>& Bands() const { return bands_; }

  // Takes the band out of the printed report's list into the store (listed once).
  void Store(TQRBand& band);
  // The first stored band of that role (exact, letter case included); nullptr when the layout
  // lacks it. With take it leaves the printed report's list first; the caller appends it.
  TQRBand* FetchBand(const QString& role, bool take);
  // Moves the printed report's first band of that type (and role, unless empty) into the store;
  // at most one band, none when nothing matches.
  void ParkBand(TQRBandType type, const QString& role = {});
  // Parks the active detail band and appends the stored band of that role to the printed report.
  // A role the layout lacks leaves no detail band active (nothing stale prints); nullptr then.
  TQRBand* ActivateDetail(const QString& role);

 private:
  TWKQuickRep* printed_ = nullptr;
  std::vector<TQRBand*> bands_;
};

class TDocLookAhead {
 public:
  // pos: the print's position view of the chain; all references are borrowed.
  TDocLookAhead(TVAccess& pos, const TDocPrintOptions& options, const TDocPrintHooks& hooks,
                const TDocPrintMessages& messages);

  // The run's quantity basis: partial invoice 0..40 (0: the project quantities), and whether
  // the partial quantities 1..PartialNo are added up.
  int PartialNo = 0;
  bool Cumulative = false;

  // The quantity of the current record for partial invoice n (field "MENGE" n + 1, two digits),
  // to three decimals, then rounded by the record's unit.
  double PartialQuantity(int n) const;
  // The quantity the run prints for the current record.
  double RunQuantity() const;
  // A chain record's `Nachtrag` passes: "True" with "nur Nachträge", "False" without; anything
  // else never.
  static bool SupplementPasses(const QString& nachtrag, bool onlySupplements);

  // The view stands on the title (lot) record at that position, and stands there again after.
  bool TitleHasContent(uint32_t titlePosition);
  bool LotHasContent(uint32_t lotPosition);
  // The kind letter of the record after the current one, 'e' when there is none (or it cannot be
  // read), '\0' when its `KZ` is empty.
  char PeekNextKind();

  // A walk met the chain's cycle (the message was given); cleared for the next run.
  bool ChainBroken() const { return chainBroken_; }
  void ResetChainBroken() { chainBroken_ = false; }

 private:
  bool GroupHasContent(uint32_t position, bool title);
  bool ReadAt(uint32_t position);
  void ReportBrokenChain();

  TVAccess& pos_;
  const TDocPrintOptions& options_;
  const TDocPrintHooks& hooks_;
  const TDocPrintMessages& messages_;
  bool chainBroken_ = false;
};

// The page-break state of a run, reset at its start.
struct TDocPageBreakState {
  // The kind letter after the current text record when the band "Text" last was about to break.
  char NextKind = 0;
  // 'L' or 'T' after a lot or title sum band was made ready, 0 when that band has printed.
  char GroupSumMark = 0;
  // A page break a text asked for just before the end of the chain.
  bool BreakAtEnd = false;
};

class TDocPageBreaks {
 public:
  // pos and title: the position and title views of the chain.
  TDocPageBreaks(TDocLookAhead& lookAhead, TVAccess& pos, TVAccess& title,
                 const TDocPrintOptions& options, const TDocPrintHooks& hooks);

  TDocPageBreakState state;
  // The customer's contact line for "#ansprech" (empty when the customer was not found).
  QString Ansprech;

  // BeforePrintFF of the band "Text": whether the page breaks at a text's marker now; the
  // report's BreakPending holds a break back until the next group sum.
  void TextBandBeforePrint(TQRBand& band, bool& feed);
  // AfterPrint of the band "TitelLosSummary" while it prints a lot or a title sum.
  void LotSumAfterPrint(TQRBand& band);
  void TitleSumAfterPrint(TQRBand& band);
  // The placeholder event of the leading texts' rich texts.
  void ReplaceContactPlaceholder(TWKRichText& sender, QString& text) const;

 private:
  bool On(std::string_view box) const { return options_.Checked(box); }
  void NewPage(TWKQuickRep& report);

  TDocLookAhead& lookAhead_;
  TVAccess& pos_;
  TVAccess& title_;
  const TDocPrintOptions& options_;
  const TDocPrintHooks& hooks_;
};

}  // namespace print
