// The award: one bidder's unit prices written into the project positions the tender's positions
// came from, each position recalculated by the calculation engine, and the bidder recorded as the
// tender's contractor (`Zuschlag` of the head).
//
// What a caller may rely on:
// - The walk goes through the ChainWalker. A walk that stops at a successor it cannot read keeps
//   what it wrote, names the last position it reached, and records the award by the same rule
//   as a whole walk: when a position was taken.
// - A quotient that has no value (a ratio over a new sum of 0, a factor over an old price or a
//   bidder price of 0) leaves the factors as they were; the position is still recalculated and
//   written.
// - Once positions were written, the project's totals are recalculated from its stored positions
//   as the calculation's totals pass sums them, and written into the project record, so the
//   project and its positions agree.
// - Questions and messages go through AwardQuestions; nothing here shows a window.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "awards/core/TenderChain.h"

class TBTRVTable;
class TVAccess;

namespace awards {

enum class AwardShare { ExternalService, Material };
enum class AwardPricing { EndPrice, Factor };

struct AwardChoice {
  AwardShare share = AwardShare::ExternalService;
  AwardPricing pricing = AwardPricing::EndPrice;
  bool allLevels = false;
};

// The calculation fields of one project position: [kind 1..5][level 1..3], index 0 unused.
struct PositionCalc {
  double netto[6][4] = {};
  double faktor[6][4] = {};
  double zeit1[4] = {};
  bool feston[4] = {};
};

// The levels a take-over writes: 1 to 3, or the calculation level alone.
std::vector<int> AwardLevels(const AwardChoice& choice, int calcLevel);

// Writes the bidder's unit price into the levels by the choice; the factor modes take the old
// sums from calcLevel.
void WriteAwardPrice(PositionCalc& calc, const AwardChoice& choice, double price, int calcLevel);

// The question before the dialog, by the contractor so far and the chosen bidder.
QString AwardQuestion(const QString& awarded, const QString& chosen);
// The dialog's explanation for the choice (without the question).
QString AwardExplanation(const AwardChoice& choice);
// A focused row whose text holds ":" is a grouping row.
inline constexpr char kGroupingRowChosen[] =
    "Sie haben eine Gruppierungszeile angeklickt.\r\n"
    "Bitte klicken Sie einen direkten Listeneintrag an.";

class AwardQuestions {
 public:
  using Answer = TakeOverQuestions::Answer;
  virtual ~AwardQuestions() = default;
  // Yes, No, No to all, Yes to all.
  virtual Answer Overwrite(const QString& text) = 0;
  virtual void Error(const QString& text) = 0;
  virtual void Inform(const QString& text) = 0;
};

struct AwardTables {
  TBTRVTable* heads = nullptr;      // FVK, on the open tender's head
  TBTRVTable* positions = nullptr;  // FVP, read by record position for the walk
  TBTRVTable* lines = nullptr;      // FVL
  TBTRVTable* project = nullptr;    // FKT dataset on the tender's project (for the calculation)
  TBTRVTable* projectPositions = nullptr;  // the project's positions (LTP) as a dataset
  // The project record's view that holds its lock (the totals are written through it) and a view
  // of the project's chain for the totals pass; without them the totals stay as they are.
  TVAccess* projectView = nullptr;
  TVAccess* chainView = nullptr;
};

struct AwardOutcome {
  bool anyTaken = false;
  bool awarded = false;  // `Zuschlag` written into the head's buffer (the caller stores it)
  int written = 0;       // project positions written
  bool stopped = false;  // the walk ended at a successor it could not read
  QString lastPosition;  // the position number the walk reached last
  bool totalsWritten = false;
};

// Writes bidder's prices of the tender into the project (calcLevel: the project's level 1..3).
AwardOutcome AcceptOffer(const AwardTables& tables, const QString& tender, const QString& bidder,
                         const AwardChoice& choice, int calcLevel, AwardQuestions& questions);

// The project's totals from its stored positions into its record (NETTO and BRUTTO of every row
// and level, ZEIT of every level), through project, which must hold the project's record; the
// engine's status (0: written).
int16_t RecalculateProjectTotals(TVAccess& project, const TVAccess& chain);

}  // namespace awards
