/*
 * Turns a project's linked chain into rows in memory and carries changed rows back into their
 * records. Load has to come first: it notes each record's position, and WriteBack uses that
 * position to read the record again before changing it. Between the two, TakeTotals changes only
 * the row and marks it for writing. Row numbers start at 1, and numbers outside the loaded rows
 * are ignored by both. StorePositionQuantities needs no rows and works on a record its caller has
 * just read.
 */
#include "calc/core/AufmassTable.h"

#include <utility>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace calc {

namespace {

using projects::fields::Trimmed;

void SetText(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

}  // namespace

// Pads to two digits: 9 gives "Menge09" and 10 gives "Menge10". The index is not checked.
std::string QuantityField(int index) {
  return (index < 10 ? "Menge0" : "Menge") + std::to_string(index);
}

AufmassTable::AufmassTable(AufmassViews views, TPos_Kalk& engine)
    : views_(views), engine_(engine) {}

AufmassTable::LoadResult AufmassTable::Load(uint32_t erstePos) {
  rows_.clear();
  LoadResult result;
  for (TVAccess* view : {views_.los, views_.titel, views_.pos}) view->Clear();
  views_.pos->SetIndexNumber(0);
  projects::VAccessChainSource source(*views_.pos);
  projects::ChainWalker walker(source, erstePos);
  int progress = 0;
  int16_t status = 0;
  while (status == 0 && walker.Next()) {
    // Index 0 is the first record of the walk, so loaded stays false when not even that one could
    // be read.
    if (walker.Current().index == 0) result.loaded = true;
    // The length of the chain is not known in advance, so the value runs in circles: 1 up to 100,
    // then 0, 1 and so on.
    progress = progress >= 100 ? 0 : progress + 1;
    if (OnProgress) OnProgress(progress);
    if (!AddRow(walker.Current(), status)) break;
  }
  result.outcome = walker.Outcome();
  // A failed lot or title read happens in AddRow, outside the walker, so its status goes before
  // the walker's own.
  result.status = status != 0 ? status : walker.Status();
  return result;
}

// Returns false only when a read failed, with the reason in status. Kinds without a row return
// true, so the walk goes on past them.
bool AufmassTable::AddRow(const projects::ChainStep& step, int16_t& status) {
  const char kind = step.head.kz;
  if (kind != 'L' && kind != 'T' && kind != 'P') return true;
  AufmassZeile row;
  row.Kind = kind;
  if (kind == 'P') {
    // No read is needed here: the walker's source works on this same view, so its buffer holds the
    // current record.
    engine_.ReadPosition(*views_.pos, row.Record);
    row.Vor = row.Record.Vor;
    row.Selbst = row.Record.Selbst;
    row.Naechst = row.Record.Naechst;
    row.KommNr = row.Record.KommNr.trimmed().left(10);
    row.LosNr = row.Record.LosNr.trimmed().left(2);
    row.TitelNr = row.Record.TitelNr.trimmed().left(10);
    row.Number = row.Record.PosNr.trimmed().left(10);
    row.Bez1 = row.Record.Bez1.trimmed().left(40);
    row.Bez2 = row.Record.Bez2.trimmed().left(40);
  } else {
    // Lots and titles are read through the view of their layout at the same position.
    TVAccess& view = kind == 'L' ? *views_.los : *views_.titel;
    view.SetPosition(step.position);
    status = view.GetDirect();
    if (status != 0) return false;
    row.Vor = int32_t(controll::NumberOf(view, "VOR"));
    row.Selbst = int32_t(controll::NumberOf(view, "SELBST"));
    row.Naechst = int32_t(controll::NumberOf(view, "NAECHST"));
    row.KommNr = Trimmed(view, "KOMMNR").left(10);
    row.LosNr = Trimmed(view, "LOSNR").left(2);
    if (kind == 'L') {
      row.Number = row.LosNr;
      row.Bez1 = Trimmed(view, "L_BEZ1").left(40);
      row.Bez2 = Trimmed(view, "L_BEZ2").left(40);
    } else {
      row.TitelNr = Trimmed(view, "TITELNR").left(10);
      row.Number = row.TitelNr;
      row.Bez1 = Trimmed(view, "T_BEZ1").left(40);
      row.Bez2 = Trimmed(view, "T_BEZ2").left(40);
    }
  }
  // The walk's own position stands for the row, whatever the record's SELBST says.
  row.Selbst = int32_t(step.position);
  rows_.push_back(std::move(row));
  return true;
}

// Searches from the front and returns a row number from 1, so 0 can stand for "not found"; IsRow
// rejects it too.
int AufmassTable::RowOf(int32_t position) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Selbst == position) return int(i) + 1;
  return 0;
}

void AufmassTable::TakeTotals(int r, const MeasurementLines::TotalsArray& totals,
                              bool overwriteOffer, int currentIndex) {
  if (!IsRow(r) || !Row(r).IsPosition()) return;
  AufmassZeile& row = Row(r);
  row.LinesFlag = true;
  for (int k = 2; k <= kQuantityIndexes; ++k) row.Record.Menge[k] = totals[size_t(k)];
  // Lines that only carry partial measurements keep the offer quantity unless the firm wants it
  // overwritten.
  if (overwriteOffer || totals[1] != 0) row.Record.Menge[1] = totals[1];
  // An index outside the range falls back to the offer quantity. Only this one quantity is
  // rounded; the others keep the totals as they came.
  const int k = currentIndex >= 1 && currentIndex <= kQuantityIndexes ? currentIndex : 1;
  row.Record.Menge[k] = TControllKeys::RoundQuantity(row.Record.Menge[k], row.Unit());
}

int16_t AufmassTable::WriteBack(int r, bool linesStored, int level) {
  if (!IsRow(r)) return 0;
  AufmassZeile& row = Row(r);
  if (!row.LinesFlag && !row.TableFlag && !linesStored) return 0;
  int16_t status = 0;
  switch (row.Kind) {
    case 'P': {
      TVAccess& pos = *views_.pos;
      pos.SetPosition(uint32_t(row.Selbst));
      // The record is read afresh, so fields that the row does not carry keep their stored content
      // in the update.
      status = pos.GetDirect();
      if (status != 0) break;
      engine_.WritePosition(pos, row.Record);
      // Runs after WritePosition, because the total is computed from the new quantities in the
      // buffer. A level outside 1 to 3 counts as 1.
      engine_.CalcPosTotal(*views_.fkt, pos, level >= 1 && level <= 3 ? level : 1);
      status = pos.Update();
      // The row shows what the record now holds (price and total as the engine set them).
      if (status == 0) engine_.ReadCalcBlock(pos, row.Record);
      break;
    }
    case 'L':
    case 'T': {
      const bool lot = row.Kind == 'L';
      TVAccess& view = lot ? *views_.los : *views_.titel;
      view.SetPosition(uint32_t(row.Selbst));
      status = view.GetDirect();
      if (status != 0) break;
      if (lot) {
        // The keys are brought back to their field widths, 2 for a lot and 10 for a title, since
        // the row holds them trimmed.
        SetText(view, "LOSNR", TControllKeys::LeftJustify(row.Number, 2));
        SetText(view, "L_BEZ1", row.Bez1);
        SetText(view, "L_BEZ2", row.Bez2);
      } else {
        SetText(view, "TITELNR", TControllKeys::JustifyKey(row.Number, 10));
        SetText(view, "T_BEZ1", row.Bez1);
        SetText(view, "T_BEZ2", row.Bez2);
      }
      status = view.Update();
      break;
    }
    default:
      return 0;
  }
  if (status == 0) row.LinesFlag = row.TableFlag = false;
  return status;
}

int16_t StorePositionQuantities(TVAccess& pos, const MeasurementLines::TotalsArray& totals,
                                int index, int16_t readStatus) {
  if (readStatus != 0) return readStatus;
  // Index 0 or 1 starts at Menge01; index 5 starts at Menge02 and leaves the offer quantity as
  // read. The view must still stand on the record the caller read, because there is no new read
  // before the update.
  for (int k = index < 2 ? 1 : 2; k <= kQuantityIndexes; ++k)
    pos.SetFieldValue(QuantityField(k), totals[size_t(k)]);
  return pos.Update();
}

}  // namespace calc
