/*
 * Keeps the rows of an order in memory and does the arithmetic on them. The single rows are the
 * source. The collected rows are derived from them by Collect and go stale when single rows
 * change, until BuildCollected runs again. RowFromRecord and RowToRecord move a row between memory
 * and the buffer of a positions view, finding the fields through a per-thread index cache.
 * LoadOrderPositions fills the single rows from the stored order, and ApplyToSingleRows carries an
 * edit of a collected row back to its single rows and then rebuilds.
 */
#include "purchase/core/OrderRows.h"

#include <string>
#include <variant>

#include "CommercialRound.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "purchase/core/OrderTables.h"

namespace purchase {

namespace {

// The emptiness test looks at the untrimmed argument: an empty string matches every row, while a
// single blank matches just the rows without a supplier. CollectedOf depends on that difference.
bool SameSupplier(const TOrderRow& row, const QString& supplier) {
  return supplier.isEmpty() || row.LieferantNr.trimmed() == supplier.trimmed();
}

// Collects rows (those of supplier; all for an empty one) by their case-folded key, in order of
// first occurrence. True when the release is uniform within every collected row.
bool Collect(const std::vector<TOrderRow>& rows, const QString& supplier,
             std::vector<TOrderRow>& collected, QStringList* keys) {
  collected.clear();
  if (keys) keys->clear();
  // Maps a key to an index into collected, not to a pointer, because push_back may move the
  // elements.
  QHash<QString, size_t> index;
  bool uniform = true;
  for (const TOrderRow& row : rows) {
    if (!SameSupplier(row, supplier)) continue;
    const QString key = CollectKey(row);
    // Rows without article, supplier and order number share the empty key and would otherwise be
    // merged into one meaningless row.
    if (key.isEmpty()) continue;
    const auto found = index.constFind(key);
    if (found == index.cend()) {
      index.insert(key, collected.size());
      if (keys) keys->append(key);
      // The first row of a key supplies every field that is not summed below, such as Bez, EPreis
      // and Rabatt; later rows with other values there do not show.
      TOrderRow copy = row;
      copy.SE = QString::fromLatin1(kCollectedView);
      copy.Rueckstand = copy.BMenge - copy.BuchMenge;
      collected.push_back(copy);
      continue;
    }
    TOrderRow& sum = collected[*found];
    sum.AMenge += row.AMenge;
    sum.BMenge += row.BMenge;
    sum.GPreis += row.GPreis;
    sum.LMenge += row.LMenge;
    sum.BuchMenge += row.BuchMenge;
    sum.Rueckstand = sum.BMenge - sum.BuchMenge;
    // Once the sum holds 2 it differs from any later 0 or 1, so it stays mixed: releases 1, 0, 1
    // give 1, then 2, then 2.
    if (sum.bestellen != row.bestellen) {
      sum.bestellen = 2;
      uniform = false;
    }
  }
  // Rounded once after adding up, so that the binary remainders of the additions do not stay in
  // the total.
  for (TOrderRow& sum : collected) sum.GPreis = Round2(sum.GPreis);
  return uniform;
}

// Strips blanks and NUL characters at the end only. Leading blanks and line breaks stay, which
// QString::trimmed would remove as well.
QString RightTrimmed(const std::string& text) {
  QString s = QString::fromStdString(text);
  qsizetype end = s.size();
  while (end > 0 && (s[end - 1] == u' ' || s[end - 1] == QChar(0))) --end;
  return s.left(end);
}

}  // namespace

double Round2(double value) {
  return RoundCommercial(value, 2);
}

// Each part is trimmed before joining, so padding does not split a group: article " A1 ", supplier
// "700" and order number "x9" give "a1700x9".
QString CollectKey(const TOrderRow& row) {
  return (row.ArtikelNr.trimmed() + row.LieferantNr.trimmed() + row.ArtBestellNr.trimmed())
      .toCaseFolded();
}

// The discounted unit price is not rounded on its own, only the product: price 10, discount 5 and
// quantity 3 give 9.5 * 3 = 28.5. PreisEinheit does not enter.
double RowTotal(const TOrderRow& row) {
  return Round2((row.EPreis - row.EPreis * row.Rabatt / 100) * row.BMenge);
}

void RecalcRowTotal(TOrderRow& row) {
  row.GPreis = RowTotal(row);
}

// SumsPerKey uses the result minus 1 as an array index, so the answer must stay within 1 to 5 for
// any input.
int ValidVatKey(int key) {
  return key >= 1 && key <= 5 ? key : 1;
}

QString MixedReleaseMessage() {
  return QStringLiteral(
      "ACHTUNG!\r\nDie Positionen wurden unterschiedlich zum Druck\r\nfreigegeben! Dies ist im "
      "Sammeldruck nicht möglich!\r\nÄndern Sie die Druckfreigabe oder wählen Sie Einzeldruck!");
}

QString OrderProject(const std::vector<TOrderRow>& rows, const QString& supplier) {
  QString reference;
  bool several = false;
  bool any = false;
  for (const TOrderRow& row : rows) {
    if (!SameSupplier(row, supplier)) continue;
    const QString project = row.KommNr.trimmed();
    // As long as the reference is empty the next row replaces it, so leading rows without a
    // project do not count. Projects "", "P1", "P1" give "P1", but "P1", "" gives
    // kSeveralProjects.
    if (!any || reference.isEmpty()) {
      any = true;
      reference = project;
      continue;
    }
    if (project != reference) several = true;
  }
  return several ? QString::fromLatin1(kSeveralProjects) : reference;
}

TVatSums SumsPerKey(const std::vector<TOrderRow>& rows, const QString& supplier,
                    const std::array<double, 5>& rates) {
  TVatSums sums;
  for (const TOrderRow& row : rows) {
    if (!SameSupplier(row, supplier)) continue;
    // A row with a key outside 1 to 5 is added under key 1, so its amount is not lost from the
    // sums.
    sums.net[size_t(ValidVatKey(row.MwStSchl) - 1)] += row.GPreis;
  }
  for (size_t k = 0; k < 5; ++k) {
    // The net sum is rounded before the VAT is taken from it, so that net, VAT and gross agree to
    // the cent.
    sums.net[k] = Round2(sums.net[k]);
    if (sums.net[k] == 0) continue;
    sums.vat[k] = Round2(rates[k] * sums.net[k] * 0.01);
    sums.gross[k] = Round2(sums.vat[k] + sums.net[k]);
  }
  return sums;
}

// Also switches back to the single view, so Current() does not stay on the collected list for the
// next order.
void TOrderRows::Clear() {
  single_.clear();
  collected_.clear();
  keys_.clear();
  collectedView_ = false;
}

// Changes the single rows only; the collected rows keep their old sums until BuildCollected runs.
void TOrderRows::RemoveSingle(int index) {
  if (index < 0 || index >= Count()) return;
  single_.erase(single_.begin() + index);
}

// An empty supplier removes the rows that have none, not all rows. The collected rows are left as
// they were, so the caller has to rebuild them.
int TOrderRows::RemoveSupplier(const QString& supplier) {
  const QString wanted = supplier.trimmed();
  return int(std::erase_if(
      single_, [&wanted](const TOrderRow& row) { return row.LieferantNr.trimmed() == wanted; }));
}

bool TOrderRows::BuildCollected() {
  return Collect(single_, QString(), collected_, &keys_);
}

// Works from the single rows, so the result is current even when BuildCollected has not run since
// the last change.
std::vector<TOrderRow> TOrderRows::CollectedOf(const QString& supplier) const {
  std::vector<TOrderRow> collected;
  // Collect takes an empty supplier as all rows. A blank is passed instead, which is not empty but
  // trims to nothing, so only the rows without a supplier are collected.
  Collect(single_, supplier.trimmed().isEmpty() ? QStringLiteral(" ") : supplier, collected,
          nullptr);
  return collected;
}

double TOrderRows::ReleasedValue() const {
  double sum = 0;
  for (const TOrderRow& row : single_)
    if (row.bestellen == 1) sum += row.GPreis;
  return Round2(sum);
}

// Counts rows whatever their release. An empty supplier means the rows without one here, unlike in
// SumsPerKey and OrderProject, where it means all rows.
double TOrderRows::SupplierValue(const QString& supplier) const {
  const QString wanted = supplier.trimmed();
  double sum = 0;
  for (const TOrderRow& row : single_)
    if (row.LieferantNr.trimmed() == wanted) sum += row.GPreis;
  return Round2(sum);
}

bool TOrderRows::OneSupplier(const QString& supplier) const {
  const QString wanted = supplier.trimmed();
  for (const TOrderRow& row : single_) {
    // A new row that has no article number yet does not count against the supplier. With no rows
    // at all the answer is true.
    if (row.position == 0 && row.ArtikelNr.trimmed().isEmpty()) continue;
    if (row.LieferantNr.trimmed() != wanted) return false;
  }
  return true;
}

// In the collected view this reads the list as the last BuildCollected left it.
QStringList TOrderRows::Suppliers() const {
  QStringList suppliers;
  for (const TOrderRow& row : Current()) {
    const QString supplier = row.LieferantNr.trimmed();
    if (!supplier.isEmpty() && !suppliers.contains(supplier)) suppliers.append(supplier);
  }
  return suppliers;
}

void TOrderRows::ApplyToSingleRows(TRowChange change, const TOrderRow& collected,
                                   const TRowChangeValue& value,
                                   const std::function<void(int index)>& book) {
  // Taken once before the loop, because a Supplier or OrderNumber change alters the keys of the
  // rows it touches. Each row is compared before its own change, so all rows of the old key are
  // reached.
  const QString key = CollectKey(collected);
  for (int i = 0; i < Count(); ++i) {
    TOrderRow& row = single_[size_t(i)];
    if (key.isEmpty() || CollectKey(row) != key) continue;
    switch (change) {
      case TRowChange::Supplier:
        if (!row.ArtBestellNr.trimmed().isEmpty()) row.LieferantNr = value.text;
        break;
      case TRowChange::Description:
        row.Bez = value.text;
        break;
      case TRowChange::OrderNumber:
        row.ArtBestellNr = value.text;
        break;
      // Every matching row takes the whole number, it is not divided among them: 5 on two matching
      // rows makes a collected BMenge of 10.
      case TRowChange::Quantity:
        row.BMenge = value.number;
        row.Rueckstand = row.BMenge - row.BuchMenge;
        RecalcRowTotal(row);
        break;
      case TRowChange::Price:
        row.EPreis = value.number;
        RecalcRowTotal(row);
        break;
      case TRowChange::Discount:
        row.Rabatt = value.number;
        RecalcRowTotal(row);
        break;
      case TRowChange::Unit:
        row.Einheit = value.text.left(5);
        break;
      // LMenge is set before the callback, so book finds the quantity to deliver in the row. The
      // loop runs by index, so book must not remove or reorder single rows.
      case TRowChange::Deliver:
        row.LMenge = row.Rueckstand;
        if (book) book(i);
        break;
      case TRowChange::Release:
        row.bestellen = value.value;
        break;
      case TRowChange::State:
        row.Status = collected.Status;
        break;
      case TRowChange::Project:
        row.KommNr = value.text;
        break;
      case TRowChange::Customer:
        row.DebNr = value.text;
        break;
    }
  }
  // Clears and refills collected_, so a reference into Collected(), including one passed in as the
  // argument, must not be used after the call.
  BuildCollected();
}

namespace {

// The position record's fields a row moves, resolved to indexes once per view: a save or a load
// moves thousands of records, and a lookup by name for every field of each shows.
enum Slot {
  kSE,
  kKz,
  kKennung,
  kCounter,
  kBestellNr,
  kLieferantNr,
  kDebNr,
  kArtikelNr,
  kArtBestellNr,
  kKommNr,
  kLosNr,
  kTitelNr,
  kPosNr,
  kBez,
  kEinheit,
  kPreiseinheit,
  kBMenge,
  kAMenge,
  kAufMenge,
  kLMenge,
  kRMenge,
  kBuchMenge,
  kEPreis,
  kVPreis,
  kRabatt,
  kRabattPro,
  kGPreis,
  kMwStSchl,
  kLiefTermin,
  kStatus,
  kLagerNr,
  kBuchArt,
  kAusAuftrag,
  kgebucht,
  kbestellen,
  kposBestellt,
  // Stays last: its value is the number of slots and sizes the name table and the index cache.
  kSlots
};
// Matched to the enum by position alone, so a new slot needs its name at the same place. A list
// that is too short still compiles and leaves null names at its end.
constexpr const char* kSlotNames[kSlots] = {
    "SE",       "Kz",        "Kennung",      "Counter",      "BestellNr",  "LieferantNr",
    "DebNr",    "ArtikelNr", "ArtBestellNr", "KommNr",       "LosNr",      "TitelNr",
    "PosNr",    "Bez",       "Einheit",      "Preiseinheit", "BMenge",     "AMenge",
    "AufMenge", "LMenge",    "RMenge",       "BuchMenge",    "EPreis",     "VPreis",
    "Rabatt",   "RabattPro", "GPreis",       "MwStSchl",     "LiefTermin", "Status",
    "LagerNr",  "BuchArt",   "AusAuftrag",   "gebucht",      "bestellen",  "posBestellt"};

struct SlotCache {
  // Only compared with the address of the view asked for, never dereferenced, so it may outlive
  // that view.
  const TVAccess* view = nullptr;
  std::string table;
  int fields = 0;
  std::array<int, kSlots> index{};
};

// The cache is per thread and holds one view, so alternating between two views resolves all names
// anew at each switch. The returned reference shows the indexes of the latest view asked for on
// this thread.
const std::array<int, kSlots>& SlotsOf(const TVAccess& view) {
  thread_local SlotCache cache;
  // The address alone is not enough: another view may later lie at the same address, or the same
  // one may be opened on another table.
  if (cache.view != &view || cache.table != view.TableName() || cache.fields != view.FieldCount()) {
    for (int i = 0; i < kSlots; ++i) cache.index[size_t(i)] = view.FieldIndex(kSlotNames[i]);
    cache.view = &view;
    cache.table = view.TableName();
    cache.fields = view.FieldCount();
  }
  return cache.index;
}

// Brings the numeric and boolean field types to one double, true being 1. A value of any other
// type, text included, counts as 0.
double NumberAt(const TVAccess& view, int index) {
  const TFieldValue value = view.FieldValue(index);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  if (const bool* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  return 0;
}

}  // namespace

TOrderRow RowFromRecord(const TVAccess& p) {
  const std::array<int, kSlots>& at = SlotsOf(p);
  const auto text = [&](Slot slot) {
    return QString::fromStdString(p.FieldText(at[slot])).trimmed();
  };
  const auto number = [&](Slot slot) { return NumberAt(p, at[slot]); };
  TOrderRow row;
  // Kept so that DeleteStoredRow can find the record again; 0 is reserved for rows not stored.
  row.position = p.Position();
  row.SE = text(kSE);
  row.KZ = text(kKz);
  row.Kennung = text(kKennung);
  row.Counter = int(number(kCounter));
  row.BestellNr = text(kBestellNr);
  row.LieferantNr = text(kLieferantNr);
  row.DebNr = text(kDebNr);
  row.ArtikelNr = text(kArtikelNr);
  row.ArtBestellNr = text(kArtBestellNr);
  row.KommNr = text(kKommNr);
  row.LosNr = text(kLosNr);
  row.TitelNr = text(kTitelNr);
  row.PosNr = text(kPosNr);
  // Leading blanks of the description belong to its layout, so it is trimmed at the end only,
  // unlike the other texts.
  row.Bez = RightTrimmed(p.FieldText(at[kBez]));
  row.Einheit = text(kEinheit).left(5);
  row.PreisEinheit = number(kPreiseinheit);
  row.BMenge = number(kBMenge);
  row.AMenge = number(kAMenge);
  row.AufMenge = number(kAufMenge);
  row.LMenge = number(kLMenge);
  row.BuchMenge = number(kBuchMenge);
  // Computed from the two quantities and not read from RMenge, so it agrees with them whatever the
  // record holds.
  row.Rueckstand = row.BMenge - row.BuchMenge;
  row.EPreis = number(kEPreis);
  row.VPreis = number(kVPreis);
  row.Rabatt = number(kRabatt);
  row.RabattPro = number(kRabattPro);
  row.GPreis = number(kGPreis);
  row.MwStSchl = ValidVatKey(int(number(kMwStSchl)));
  row.Lieftermin = number(kLiefTermin);
  row.Status = int(number(kStatus));
  row.Lagernr = text(kLagerNr);
  bool numeric = false;
  row.Buchart = text(kBuchArt).toInt(&numeric);
  if (!numeric) row.Buchart = 0;
  row.AusAuftrag = number(kAusAuftrag) != 0;
  row.gebucht = number(kgebucht) != 0;
  row.posBestellt = number(kposBestellt) != 0;
  // Any other stored value becomes 0, so the mixed state 2 does not get into single rows from a
  // record.
  row.bestellen = number(kbestellen) == 1 ? 1 : 0;
  return row;
}

// Only fills the buffer; the caller inserts the record. Number, counter, deadline and Buchart come
// from the arguments, and the row's own values for them are ignored.
void RowToRecord(const TOrderRow& row, int counter, const TPositionHead& head,
                 TVAccess& positions) {
  TVAccess& p = positions;
  const std::array<int, kSlots>& at = SlotsOf(p);
  const auto text = [&](Slot slot, const QString& value) {
    p.SetFieldValue(at[slot], value.toStdString());
  };
  const auto number = [&](Slot slot, double value) { p.SetFieldValue(at[slot], value); };
  const auto integer = [&](Slot slot, int value) { p.SetFieldValue(at[slot], int64_t(value)); };
  // Without this, fields not set below would carry over from the record handled before.
  p.Clear();
  text(kSE, row.SE.isEmpty() ? QString::fromLatin1(kSingleView) : row.SE);
  text(kKz, row.KZ.trimmed().isEmpty() ? QStringLiteral(" ") : row.KZ);
  text(kKennung, row.Kennung);
  integer(kCounter, counter);
  text(kBestellNr, head.number.trimmed());
  text(kLieferantNr, row.LieferantNr);
  text(kDebNr, row.DebNr);
  text(kArtikelNr, row.ArtikelNr);
  text(kArtBestellNr, row.ArtBestellNr);
  text(kKommNr, row.KommNr);
  text(kLosNr, row.LosNr);
  text(kTitelNr, row.TitelNr);
  text(kPosNr, row.PosNr);
  text(kBez, row.Bez);
  text(kEinheit, row.Einheit.left(5));
  number(kPreiseinheit, row.PreisEinheit);
  number(kBMenge, row.BMenge);
  number(kAMenge, row.AMenge);
  number(kAufMenge, row.AufMenge);
  number(kLMenge, row.LMenge);
  number(kRMenge, row.BMenge - row.BuchMenge);
  number(kBuchMenge, row.BuchMenge);
  number(kEPreis, row.EPreis);
  number(kVPreis, row.VPreis);
  number(kRabatt, row.Rabatt);
  number(kRabattPro, row.RabattPro);
  number(kGPreis, Round2(row.GPreis));
  integer(kMwStSchl, ValidVatKey(row.MwStSchl));
  number(kLiefTermin, head.deadline);
  integer(kStatus, row.Status);
  text(kLagerNr, row.Lagernr);
  text(kBuchArt, head.dropShipment ? QStringLiteral("2") : QStringLiteral("1"));
  p.SetFieldValue(at[kAusAuftrag], row.AusAuftrag);
  // A collected row with the mixed release 2 is stored as not released.
  integer(kbestellen, row.bestellen == 1 ? 1 : 0);
  p.SetFieldValue(at[kgebucht], false);
  p.SetFieldValue(at[kposBestellt], false);
}

// Fills the single rows only; the collected rows stay empty until the caller runs BuildCollected.
int16_t LoadOrderPositions(TVAccess& positions, const QString& number, TOrderRows& rows,
                           bool* delivered) {
  rows.Clear();
  if (delivered) *delivered = false;
  return ForEachOrderPosition(positions, number, kSingleView, [&](TVAccess& p) {
    TOrderRow row = RowFromRecord(p);
    // Must be read before the row is moved into the list.
    if (delivered && row.LMenge != 0) *delivered = true;
    rows.Add(std::move(row));
    return true;
  });
}

int16_t DeleteStoredRow(TVAccess& positions, const TOrderRow& row) {
  if (row.position == 0) return btrieve::status::kSuccess;
  // The read by position makes this record the current one, which is what Delete removes. If the
  // read fails, the function returns before deleting. The row in memory stays and has to be
  // removed separately.
  positions.SetPosition(row.position);
  if (const int16_t s = positions.GetDirect(); s != btrieve::status::kSuccess) return s;
  return positions.Delete();
}

}  // namespace purchase
