// AufmassTable: the measurement editor's rows. The lots, titles and positions of one project's
// chain are held in chain order (row 1 the first met from the project's ERSTEPOS); the editor's
// tree and its partial quantities table are two views of these rows, and the row number links
// them. A position row carries the position's calculation record, among it its 41 quantities.
//
// What a caller may rely on:
// - Load walks the chain through projects::ChainWalker: invoice lines, texts and other kinds take
//   no row, a link back to a record already passed ends the walk, and a read that fails ends it
//   with the rows read so far. There is no limit on the number of rows.
// - TakeTotals puts a measurement's totals into a row's quantities; nothing is written until
//   WriteBack.
// - WriteBack writes a row whose lines or table flag is set (or when the caller stored lines) into
//   its chain record. A position is written with its total recomputed by the position engine on
//   the given level (rounding, percentage units and unpriced statuses as the engine has them), and
//   the row takes the written values back. On a failed read or update the status comes back and
//   the flags stay set, so the next write-back tries again.
// - Records are read and written without locks: the caller holds the project record locked.
// - The table borrows its views and its engine; it belongs to one thread.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "calc/core/MeasurementLines.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/ChainWalker.h"

class TVAccess;

namespace calc {

// One row: a lot, a title or a position of the chain.
struct AufmassZeile {
  char Kind = 0;  // 'L' lot, 'T' title, 'P' position; 0 for none
  int32_t Vor = 0, Selbst = 0, Naechst = 0;
  QString KommNr;          // at most 10 characters
  QString LosNr;           // at most 2
  QString TitelNr;         // at most 10; titles and positions
  QString Number;          // what the views show: PosNr, LosNr or TitelNr
  QString Bez1, Bez2;      // trimmed, at most 40 each
  TPosKalkRecord Record;   // positions only
  bool LinesFlag = false;  // measurement lines of the row were stored
  bool TableFlag = false;  // a quantity cell of the row was edited

  bool IsPosition() const { return Kind == 'P'; }
  const QString& Unit() const { return Record.Einheit; }
  double Quantity(int index) const { return Record.Menge[index]; }
};

// The views the table reads and writes: the project record (for the engine's total), the lot and
// title layouts and the position layout of the chain file. All must be open.
struct AufmassViews {
  TVAccess* fkt = nullptr;
  TVAccess* los = nullptr;
  TVAccess* titel = nullptr;
  TVAccess* pos = nullptr;
};

class AufmassTable {
 public:
  AufmassTable(AufmassViews views, TPos_Kalk& engine);

  struct LoadResult {
    bool loaded = false;  // the first record could be read
    projects::ChainOutcome outcome = projects::ChainOutcome::kEnd;
    int16_t status = 0;  // the read that ended the walk, 0 when none failed
  };
  // Forgets the rows and reads the chain from erstePos.
  LoadResult Load(uint32_t erstePos);
  void Clear() { rows_.clear(); }

  int RowCount() const { return int(rows_.size()); }
  bool IsRow(int r) const { return r >= 1 && r <= RowCount(); }
  // Row r, 1 to RowCount().
  AufmassZeile& Row(int r) { return rows_[size_t(r - 1)]; }
  const AufmassZeile& Row(int r) const { return rows_[size_t(r - 1)]; }
  // The first row whose record is at position; 0 when none.
  int RowOf(int32_t position) const;

  // The measurement's totals into row r's quantities: indexes 2 to 41 always, the offer quantity
  // (index 1) when overwriteOffer or when its total is not 0; the quantity of currentIndex rounded
  // by the row's unit. Sets the lines flag. Rows other than positions are left alone.
  void TakeTotals(int r, const MeasurementLines::TotalsArray& totals, bool overwriteOffer,
                  int currentIndex);

  // Writes row r back when one of its flags is set or linesStored; level is the project's
  // calculation level (1 to 3). 0 when written or nothing was to be written, else the status of
  // the read or update that failed.
  int16_t WriteBack(int r, bool linesStored, int level);

  // Raised per record read while loading with the progress value (1 to 100, then again from 0).
  std::function<void(int value)> OnProgress;

 private:
  bool AddRow(const projects::ChainStep& step, int16_t& status);

  AufmassViews views_;
  TPos_Kalk& engine_;
  std::vector<AufmassZeile> rows_;
};

// The measurement of one position: its totals into the position's quantities in the position
// view's buffer (Menge01 only when index is below 2, Menge02 to Menge41 always), then the update.
// Nothing is written without a successful read of the record (readStatus 0): the status then
// stands for the write. 0 or the update's status.
int16_t StorePositionQuantities(TVAccess& pos, const MeasurementLines::TotalsArray& totals,
                                int index, int16_t readStatus);

// "Menge01" .. "Menge41".
std::string QuantityField(int index);

}  // namespace calc
