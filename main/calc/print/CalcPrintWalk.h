#pragma once
// The walks of the prints that run along a project chain row by row (the calculation print and
// the metal list): the steps from record to record, the selection of the position tree, the
// quantities of a position, whether it has a long text, and the walk through its parts list, on
// level 1 the position's lines (PMA), on level 2 the lines of a service (LMA) that a service line
// of the position's list stands for.
//
// Nothing here writes a record; the views belong to the caller and are moved by the reads.

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <unordered_set>

class TVAccess;

namespace calc {

// The steps of a row-by-row walk along the chain. The walk stands on a record until the caller
// moves on; a move to a record already passed (or to position 0) ends the walk, so that a chain
// whose `Naechst` leads back cannot print for ever.
class CalcChainSteps {
 public:
  // A walk that stands on first (0: a chain without records, ended at once).
  void Start(uint32_t first);
  uint32_t Current() const { return current_; }
  bool Ended() const { return ended_; }
  // The walk ended on a link back to a record already passed.
  bool LinkedBack() const { return linkedBack_; }
  // Moves on to next (the current record's `Naechst`); false, and the walk ended, at 0 or at a
  // record passed before.
  bool MoveTo(uint32_t next);

 private:
  uint32_t current_ = 0;
  bool ended_ = true;
  bool linkedBack_ = false;
  std::unordered_set<uint32_t> passed_;
};

// The kind letter of a chain record: the first character of its trimmed `KZ`, blank when empty.
QChar KindOf(const TVAccess& record);

// A chain record is selected when the selection is empty (no position tree, or nothing chosen in
// it) or holds its entry kind letter + ";" + record position ("P;1234").
bool IsSelected(const QStringList& selection, QChar kind, uint32_t position);

// The quantity n of the position in the view's buffer: "Menge" + the two-digit n + 1 (`Menge01`
// for 0 ... `Menge41` for 40) to three decimals, rounded by the unit `EM`; 0 for other n.
double QuantityOf(const TVAccess& position, int n);
// The quantity the parts lists and the content tests go by: `Menge01` for a partial count below
// 1; else the partial quantity at index count + 1, summed over the partial quantities 1 to count
// when the project reckons by VOB.
double PartsQuantity(const TVAccess& position, int partialCount, bool vob);

// Whether the position in the view's buffer has a long text: its formatted text in pxn, else its
// plain text in ptx, by `Kennung` (first character, blank when empty), `KommNr`, `LosNr`,
// `TitelNr` and `PosNr`. Both text views are moved.
bool HasLongText(const TVAccess& position, TVAccess& pxn, TVAccess& ptx);

// What NextPartsLine searches by: the numbers and account of the position as the position record
// holds them.
struct PartsLineOwner {
  QString kommNr, losNr, titelNr, posNr, account;
  // Of the position record in the view's buffer (`KOMMNR`, `LOSNR`, `TITELNR`, `POSNR`,
  // `POS_KONTO`).
  static PartsLineOwner Of(const TVAccess& position);
};

// One step through a parts list; true when the view then holds a line:
// 'F' the position's first line in pma, 'N' its next line (same project, lot, title and
// position); '1' the first line of the service account in lma, '2' its next line (`Kennung` "S",
// the same account). Any other step finds nothing.
bool NextPartsLine(TVAccess& pma, TVAccess& lma, char step, const PartsLineOwner& owner,
                   const QString& serviceAccount);

// The quantity per position unit of a parts-list line on level 1 to 3: `Menge1` to `Menge3`.
double LineQuantity(const TVAccess& line, int level);

// The walk through a position's parts list, one line per row, entering a service's own parts list
// where the caller resolves a service line (two-stage resolution).
class PartsListWalk {
 public:
  enum class Step {
    kLine,          // a line was found: on level 1 in pma, on level 2 in lma
    kEnd,           // the position's list has no further line: the parts list ends
    kServiceEnded,  // the service's list has no further line: the walk goes on on level 1
  };

  // From the position's first line on, on level 1 with multiplier 1.
  void Start();
  // The next line: on level 1 the position's next one in pma (multiplier back to 1), on level 2
  // the service's next one in lma.
  Step Next(TVAccess& pma, TVAccess& lma, const PartsLineOwner& owner);
  // The line just found on level 1 (in pma) is a service whose own lines print in its place: the
  // next steps walk that service's list, with the line's quantity of the level as multiplier.
  void EnterService(const TVAccess& pmaLine, int level);

  // 1 on the position's list, 2 inside a service's list.
  int Level() const { return step1_ == 0 ? 2 : 1; }
  double Multiplier() const { return multiplier_; }
  const QString& ServiceAccount() const { return serviceAccount_; }

 private:
  char step1_ = 'F';  // 'F', 'N'; 0 inside a service's list
  char step2_ = '1';  // '1', '2'
  QString serviceAccount_;
  double multiplier_ = 1.0;
};

// The print status `StatDr` of a position as the prints show it: its status text (10 characters,
// empty for 0 and unknown statuses) and, for a fixed price, the fixed-price text (empty where
// the status has none).
QString StatusText(int statDr);
QString FixedPriceStatusText(int statDr);
// The statuses that do not add to totals: 1, 3, 7, 8, 9.
bool IsNonAdding(int statDr);

// Copies the service line lma stands on into the buffer of pma (the same record layout), so that
// the bands bound to pma show it.
void CopyServiceLine(const TVAccess& lma, TVAccess& pma);

}  // namespace calc
