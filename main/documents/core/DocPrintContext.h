#pragma once
// What the data loop and the position bands of a document print work on: references to the run's
// views, options, hooks, state and tables, and the state the walk and the bands share between
// records. The run (TDocPrintRun) owns everything referenced and builds one context for its
// life; the state below is reset by the report's BeforePrint at the start of every run.

#include <QString>
#include <cstdint>

#include "documents/core/DocBandStore.h"
#include "documents/core/DocPrintHooks.h"
#include "documents/core/DocPrintOptions.h"
#include "documents/core/DocPrintParts.h"
#include "documents/core/DocPrintPercent.h"
#include "documents/core/DocPrintRunState.h"
#include "documents/core/DocReportPrep.h"
#include "documents/core/DocTotalsState.h"

class MessageService;
class TPos_Kalk;
class TForm_Controll;

namespace print {

class TReportEngine;
struct TDocFormFields;

// What the report's BeforePrint found about the addresses of the document.
struct TDocRunAddresses {
  QString ContactEmail;   // of the contact person (`UTel`)
  QString DocumentEmail;  // the preview's mail recipient
  QString Fax;            // the customer's
  QString ContactLine;    // the customer's `Ansprech`
  bool InvoiceAddressFound = false;
  bool ProjectAddressFound = false;
};

// The state the walk and the band filling share within a run.
struct TDocWalkShared {
  // The flat-rate flag: set for a position of status 4 while "PauschalBox" is not ticked.
  bool FlatRate = false;
  // The current position band height (mm), 0 until a position band set it.
  double CurrentHeight = 0;
  // The running subtotal of the subtotal lines (never reset within a run).
  double RunningSubtotal = 0;
  // Copper of the first pass of the current position (per unit), and the run's sums.
  double CopperValue = 0, CopperWeight = 0;
  double CopperValueSum = 0, CopperWeightSum = 0;
  // A position printed; a percentage position printed (the payment terms warn about it).
  bool PositionPrinted = false, PercentPrinted = false;
  // A title surcharge or discount printed (the payment terms warn about it too).
  bool TitleSurchargePrinted = false;
  // The carry-over to the next page: what the last band added, and the sum so far.
  double LastPrintedValue = 0, CarryOverSum = 0;
  // `t_status` of the current title (1: alternative).
  int TitleStatus = 0;
  // The highest title key met.
  QString HighestTitleKey;
  // The last position record printed: its physical position and trimmed LosNr and TitelNr.
  uint32_t LastPositionRecord = 0;
  QString LastLosNr, LastTitelNr;
  // The follow-up passes of the current position: "Position2" and "LMPosition" (set by the loop).
  bool Position2FollowUp = false, LMFollowUp = false;
  // The last pass excluded the position from the carry-over (status 3 and 7).
  bool Excluded = false;

  void Reset() { *this = TDocWalkShared{}; }
};

struct TDocRunContext {
  TForm_Controll& controll;
  const TDocPrintViews& views;
  const TDocPrintOptions& options;
  const TDocPrintHooks& hooks;
  const TDocPrintSteps& steps;
  TDocRunState& run;
  const TDocFirmSettings& firm;
  TDocGroupTables& groups;
  TDocBandStore& store;
  TDocLookAhead& lookAhead;
  const TDocPreparedReport& prepared;
  PercentMemo& percentMemo;
  PercentProgress& percentProgress;
  const TDocPrintMessages& messages;
  TDocWalkShared& shared;
  // The document totals of the run, for the steps after them.
  TDocTotals& totals;
  // The position calculation of the run.
  TPos_Kalk& calc;
  // The parts-list and measurement pieces for the current run (made anew for each run, since
  // they take the run's kind and quantities when made); nullptr between runs.
  DocPrintParts* parts = nullptr;
  // The engine running the report (page number, last page), the addresses BeforePrint found and
  // the extended address view it left on the invoice, project or other address.
  const TReportEngine* engine = nullptr;
  const TDocRunAddresses* addresses = nullptr;
  TVAccess* ADR = nullptr;
  // The customer's address for the preview's mail, as BeforePrint found it.
  const QString* mailRecipient = nullptr;
  // The dialog's fields the run reads and sets (the number panel's text and caption).
  TDocFormFields* fields = nullptr;
  // Where the run's questions and notices go (the document numbers, the bookings).
  MessageService* service = nullptr;

  bool On(std::string_view box) const { return options.Checked(box); }
  TWKQuickRep* Report() const { return store.Printed(); }
};

}  // namespace print
