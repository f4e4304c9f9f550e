// The numbers and texts of a title record ("T") of the project chain: the number a new title
// starts from, the first free one, the two stored lines of the title text, and the renumbering of
// the records of a title after its number changed.
//
// What a caller may rely on:
// - Views are any view of the chain file (WR_LTP); records are read without a lock. The project
//   number is given as the key holds it (left-justified to 10).
// - NextFreeTitleNumber reads the project's records once and leaves the view on the key it was on.
// - A renumbering is planned before anything is written: a plan with a position number that would
//   be too long writes nothing, so a title never keeps a new number with half its records behind.
// - Walks go through the ChainWalker. Messages go through the message service.
// Main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class MessageService;
class TVAccess;

namespace editor {

class TWKPositionContr;

// A title number takes at most this many characters when it is chosen automatically.
inline constexpr int kTitleNumberLimit = 9;

// A line of a title text takes this many characters.
inline constexpr int kTitleTextLine = 50;

// The number a new title starts from and its lot, by the record at anchor (the page's insertion
// anchor, 0: none): behind a lot "3" it is "3.00", behind a position or text its title number,
// else empty. lot is trimmed.
struct ProposedTitle {
  QString number;
  QString lot;
};
ProposedTitle ProposeTitleNumber(TVAccess& view, uint32_t anchor);

// The title number after proposed (stepped by one; empty gives "01") that no record of the
// project carries, whatever its kind and lot. "?" after the error message when it would be longer
// than kTitleNumberLimit.
QString NextFreeTitleNumber(TVAccess& view, const QString& proposed, const QString& kommNr,
                            MessageService& messages);

// The stored lines of the text lines of a title band: what line 1 holds beyond 50 characters goes
// to the front of line 2 with a blank. bez1 is absent when line 1 is empty: the record keeps its
// own.
struct TitleText {
  std::optional<QString> bez1;
  QString bez2;
};
TitleText SplitTitleText(const QString& line1, const QString& line2);

// One record a renumbering rewrites.
struct TitleRenumberStep {
  uint32_t position = 0;
  QString kennung;
  QString oldTitelNr, oldPosNr, losNr;
  QString newPosNr;  // trimmed
};

struct TitleRenumberPlan {
  std::vector<TitleRenumberStep> steps;
  QString newTitle;
  bool tooLong = false;  // a position number would take more than 10 characters
};

// Plans giving the records from first (the record after the title) on the title number newTitle:
// the run of records with the title number of the first one, ending after a title, a lot or a
// closing text. Their position numbers take the new title group; position texts, closing texts and
// subtotals keep theirs. A position number that would be too long is reported and marks the plan.
TitleRenumberPlan PlanTitleRenumbering(TVAccess& view, uint32_t first, const QString& newTitle,
                                       MessageService& messages);

// What applying a plan did: the records it rewrote, and whether every first update succeeded.
struct TitleRenumbering {
  int records = 0;
  bool allOk = true;
};

// Writes a plan that is not too long. An update that fails is tried once more with "?" behind the
// position number. dependents (nil: none) moves each rewritten record's texts, parts list and
// measurement lines to its new keys. progress is told the count after each record.
TitleRenumbering ApplyTitleRenumbering(TVAccess& view, const TitleRenumberPlan& plan,
                                       TWKPositionContr* dependents,
                                       const std::function<void(int records)>& progress = {});

}  // namespace editor
