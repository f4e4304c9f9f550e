// The numbers and texts of a lot record ("L") of the project chain: the number a new lot starts
// from, the first free one, the two stored lines of the lot text, and the renumbering of the
// records of a lot after its number changed.
//
// What a caller may rely on:
// - Views are any view of the chain file (WR_LTP); records are read without a lock. The project
//   number is given as the key holds it (left-justified to 10).
// - NextFreeLotNumber reads the project's records once and leaves the view on the key it was on.
// - RenumberLotRecords walks with the ChainWalker and moves a record's dependent records only
//   after its update succeeded; a failed update stops the run with a message, so that the lot's
//   records with the old number follow each other and a second renumbering reaches them.
// - Messages go through the message service.
// Main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class MessageService;
class TVAccess;

namespace editor {

class TWKPositionContr;

// A lot number takes at most two digits.
inline constexpr int kLotNumberLimit = 100;

// The first line of a lot text takes this many characters, and so does the second.
inline constexpr int kLotTextLine = 40;

// The lot a new lot starts from, by the record at anchor (the page's insertion anchor, 0: none):
// a position's lot, a text's lot unless it is blank, else "00".
QString ProposedLotNumber(TVAccess& view, uint32_t anchor);

// The lot number after proposed (stepped by one, "09" gives "10") that no record of the project
// carries, whatever its kind. "?" after the error message when it would be 100 or more.
QString NextFreeLotNumber(TVAccess& view, const QString& proposed, const QString& kommNr,
                          MessageService& messages);

// The stored lines `L_Bez1` and `L_Bez2` of the text lines of a lot band: what line 1 holds
// beyond 40 characters goes to the front of line 2 with a blank. cut: line 2 would need more
// than 40 characters and holds its first 40.
struct LotText {
  QString bez1, bez2;
  bool cut = false;
};
LotText SplitLotText(const QString& line1, const QString& line2);

// What a lot renumbering did: the records it rewrote, and the status of the update that stopped
// it (0: none failed).
struct LotRenumbering {
  int records = 0;
  int16_t status = 0;
};

// Gives the records that follow the lot at lotPosition the lot number newLot, up to the next
// record of another lot number or the record after a lot or a closing text; their title and
// position numbers stay. dependents (nil: none) moves each record's texts, parts list and
// measurement lines to its new keys. progress is told the count after each record. The view is
// left on the lot record.
LotRenumbering RenumberLotRecords(TVAccess& view, uint32_t lotPosition, const QString& newLot,
                                  TWKPositionContr* dependents, MessageService& messages,
                                  const std::function<void(int records)>& progress = {});

}  // namespace editor
