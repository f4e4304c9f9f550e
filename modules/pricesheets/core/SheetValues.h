// The computed fields of the sheets EFB 221 and 222 (`Recalculate`) and the rows of sheet 223
// (`FillPositionSheets`) from the calculation's totals, the typed fields and the position lines.
//
// Fields are texts by the window's field names, as the edits hold them: a rule reads a field's
// text back (so a typed "1.234,50" counts 1234,5 and text that is no number counts 0) and writes
// its result as text, in the order the sheets define, so that later rules see earlier results.
// Two rules of 222 read the offer sum written later in the same pass; the window runs the pass
// twice on its first showing. Nothing here divides by a field without its zero guard.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "pricesheets/core/IntList.h"
#include "pricesheets/core/SheetData.h"

namespace pricesheets {

struct TPositionLine;

using TSheetFields = QHash<QString, QString>;

// `ParseAmount`: empty gives 0; "." removed, then the decimal comma; no number gives 0.
double ParseAmount(const QString& text);
// "###,###,###,###,##0.00" (decimals 2) or with 3 decimals.
QString AmountText(double value, int decimals = 2);

// The fields the user types on 221 and 222, by their input rule.
const QStringList& PercentFields();
const QStringList& AmountFields();
// Every field Recalculate writes.
const QStringList& ComputedFields();

// `NormalizeAmounts` on the typed fields, then every rule of 221 and 222 once.
void Recalculate(const TData& data, TSheetFields& fields);

// One row of a 223 list: the caption (`PosNr`) and the columns after it.
struct TPositionRow {
  QString Caption;
  QStringList Columns;
};

// The position lines by `POS_ID` (the memory table of the window).
class TPositionTable {
 public:
  TPositionTable() = default;
  explicit TPositionTable(std::vector<TPositionLine> lines);
  const std::vector<TPositionLine>& Lines() const { return lines_; }
  // The first line with that id, or nullptr.
  const TPositionLine* Find(int64_t posId) const;

 private:
  std::vector<TPositionLine> lines_;
  QHash<int64_t, size_t> index_;
};

// The rows of both 223 lists for the selection, in its order (an id once per occurrence); ids not
// found and lines of other levels than 7 and 8 add none. hours: time per unit in hours (else
// minutes).
void FillPositionSheets(const TData& data, const TPositionTable& table, const TIntList& selection,
                        bool hours, std::vector<TPositionRow>& withoutSubcontractors,
                        std::vector<TPositionRow>& withSubcontractors);

// Column widths of the two lists once a selection is shown.
const std::vector<int>& PosListeWidths();
const std::vector<int>& PosListeFremdlWidths();

}  // namespace pricesheets
