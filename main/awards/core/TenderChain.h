// The positions of one tender: the FVP records from the head's `ErstePos` to its `LetztePos`, a
// chain the table layer keeps in chain mode (each insert, move and delete is one engine
// transaction of its own, and its ends reach the head through the chain events). Every walk along
// the chain goes through ChainWalker and stops at a record met twice: the operation then changes
// nothing and answers "Die Verkettung des Projekts ist fehlerhaft. Bitte prüfen Sie das Projekt.".
//
// The project's records are the catalogue's views: the chain (POS_Table on WR_LTP, key 4 =
// KOMMNR, SELBST), its lots and titles (LOS_Table, Titel_Table) and the project (FKT_Table). The
// marks `Ausgeschrieben` follow the tender rows: a project entry is marked while some row of any
// tender refers to it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "awards/core/AwardServices.h"
#include "awards/core/TenderHead.h"

class TBTRVTable;
class TVAccess;

namespace awards {

inline constexpr char kBrokenChain[] =
    "Die Verkettung des Projekts ist fehlerhaft. Bitte prüfen Sie das Projekt.";

struct TenderViews {
  TBTRVTable* heads = nullptr;      // FVK, on the open tender's head
  TBTRVTable* positions = nullptr;  // FVP, in chain mode
  TBTRVTable* lookup = nullptr;     // FVP2: a second view of the positions for lookups
  TVAccess* chain = nullptr;        // the project chain's position view (POS_Table)
  TVAccess* chainLookup = nullptr;  // a second one (POS2)
  TVAccess* lots = nullptr;         // LOS_Table
  TVAccess* titles = nullptr;       // Titel_Table
  TVAccess* project = nullptr;      // FKT_Table, on the tender's project
};

// One record of a tender's chain as a walk met it.
struct TenderRow {
  uint32_t selbst = 0;
  uint32_t vor = 0;
  uint32_t naechst = 0;
  QString kz;
  QString project;  // empty for a manual position
  QString lot;
  QString title;
  QString position;
  uint32_t posSelbst = 0;
  // What the position grid shows of it.
  QString kennung;
  QString bez1;
  QString bez2;
  QString einheit;
  int statDr = 0;
  double menge = 0;
  double ep = 0;
  double gesamt = 0;
  double shares[5] = {};  // wage, material, external service, device, other
  bool Manual() const { return project.isEmpty(); }
};

struct ChainCheck {
  bool ok = false;
  QString fault;  // what is wrong when not ok
  std::vector<uint32_t> positions;
};

// What the take-over asks.
class TakeOverQuestions {
 public:
  virtual ~TakeOverQuestions() = default;
  enum class Answer { Yes, No, NoToAll, YesToAll };
  // An information box (OK).
  virtual void Inform(const QString& text) = 0;
  // The duplicate box (OK, Ignore): true for Ignore (no more such boxes in this run).
  virtual bool Duplicate(const QString& text) = 0;
  // The supplementary position box.
  virtual Answer Supplement(const QString& text) = 0;
  // An error box (OK).
  virtual void Error(const QString& text) = 0;
};

// The columns of a tender row that the grid edits.
enum class Column { PosNr, Bez1, Bez2, Menge, Einheit, EP, Gesamt };

struct ManualPosition {
  QString number;  // the typed position number
  QString bez1;
  QString bez2;
  double menge = 1;
  QString einheit = QStringLiteral("Stck.");
  double ep = 0;
};

// "01.02.0010" gives the lot "01", the title "01.02" and the position "01.02.0010", each made a
// key (lot left-justified to 2, title and position by the key rule to 10).
struct PositionKeys {
  QString lot;
  QString title;
  QString position;
};
PositionKeys SplitPositionNumber(const QString& text);

class TenderChain {
 public:
  // views borrowed; tender and project as the head holds them. The chain's ends are taken from
  // the head, and the chain events of positions write them back into it.
  TenderChain(const TenderViews& views, const QString& tender, const QString& project,
              AwardServices services = {});
  ~TenderChain();
  TenderChain(const TenderChain&) = delete;
  TenderChain& operator=(const TenderChain&) = delete;

  const QString& Tender() const { return tender_; }

  // The rows in chain order; ok false (and no rows) for a broken chain.
  struct Rows {
    bool ok = false;
    int16_t status = 0;
    std::vector<TenderRow> rows;
  };
  Rows ReadRows() const;

  // Walks `ErstePos` to `LetztePos`: every `VOR` the record before, every `SELBST` its own
  // position, the last record's position `LetztePos`, no record twice.
  ChainCheck Check() const;

  // Takes the project entries (SELBST of the project chain, tree order) into the tender: true
  // when at least one was added. calcLevel picks the price level (1 to 3). An entry goes behind
  // the tender row of the nearest entry at or before it in the project chain, else in front of
  // the first row. The whole run is one transaction: an engine failure takes all of it back.
  bool TakeOver(const std::vector<uint32_t>& entries, TakeOverQuestions& questions,
                int calcLevel = 1);

  // Moves the row source in front of the row target, both positions of one lot and title; an
  // empty notice when moved.
  Notice Move(uint32_t source, uint32_t target);

  // Deletes the selected rows; a selected lot takes the following rows of its lot along, a
  // selected title those of its title. The number deleted (0 with a notice when the chain is
  // broken).
  int DeleteSelected(const std::set<uint32_t>& selected, Notice* notice = nullptr);
  // Deletes every row of the tender (with its tender); false with a notice when not all went.
  bool DeleteAll(Notice* notice = nullptr);

  // Whether a manual position may be inserted in front of the row current (the first row and an
  // empty tender always; 0: at the end, after a position or position text only).
  Notice ManualInsertAllowed(uint32_t current) const;
  // Checks the typed number of a manual position (insertRowNumber: PosNr of the row it is put in
  // front of): "???", empty or an existing number refuse it.
  Notice CheckManualNumber(const QString& typed, const QString& insertRowNumber,
                           PositionKeys* keys) const;
  // Inserts the manual position in front of the row before (0: at the end) once its number
  // passed; its position, or 0 with a notice.
  uint32_t InsertManual(uint32_t before, const ManualPosition& position, Notice* notice);

  // A cell edit of row selbst: only positions ("P"); a project row takes only its short texts, a
  // manual one also number, quantity, unit, unit price and total. Only a manual position's
  // quantity or unit price recomputes `Gesamt` (EP × Menge).
  // False when the edit is not taken (notice: why, when the window says it).
  bool EditCell(uint32_t selbst, Column column, const QString& text, Notice* notice = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  QString tender_;
};

// Whether a position of any tender refers to the project's chain record (FVP key 2).
bool IsTendered(TBTRVTable& positions, const QString& project, uint32_t selbst);

// Clears the marks the project no longer needs: each chain record marked `Ausgeschrieben` that no
// tender row refers to, and the project's own mark (with `ShowExpImp`) when none is left. A
// broken project chain changes nothing and answers the notice. project: pass the view that holds
// the project's lock, if one does.
Notice RefreshTenderMarks(TVAccess& project, TVAccess& chain, TBTRVTable& positions,
                          const QString& number);

}  // namespace awards
