/*
 * Reads, deletes and marks cash book records by moving the cursors of two record views. A head is
 * addressed by its physical position, a receipt line by receipt number and running number. Methods
 * that change a record fetch it first, because Delete and Update act on the record the view stands
 * on. Failures come back as the view's status, 0 meaning success.
 */
#include "cash/core/CashBookFile.h"

#include <iterator>
#include <variant>

#include "VAccess.h"

namespace cash {

namespace {

constexpr int16_t kEndOfFile = 9;

// The fields RowOfHead reads, in the order ListFields takes them.
const char* const kListFields[] = {"BelegNr", "KundenKonto", "Name1",  "Name2",     "Kostenstelle",
                                   "Cash",    "Datum",       "Brutto", "Rabattpro", "Rabatt",
                                   "Verkauf", "MwSt1",       "MwSt2",  "gebucht",   "ZArt"};

QString Trimmed(const TVAccess& view, int index) {
  return QString::fromStdString(view.FieldText(index)).trimmed();
}

// A numeric field may arrive as a double or as an integer; a value of another kind reads as 0.
double Real(const TVAccess& view, int index) {
  const TFieldValue value = view.FieldValue(index);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}

}  // namespace

SaleHead TKshCashBookFile::ListFields() {
  // The indexes keep the order of kListFields, so the numbers below depend on it: f[6 + i] runs
  // from Datum at 6 to MwSt2 at 12.
  if (listIndexes_.empty())
    for (const char* name : kListFields) listIndexes_.push_back(heads_.FieldIndex(name));
  const std::vector<int>& f = listIndexes_;
  SaleHead h;
  h.BelegNr = Trimmed(heads_, f[0]);
  h.KundenKonto = Trimmed(heads_, f[1]);
  h.Name1 = Trimmed(heads_, f[2]);
  h.Name2 = Trimmed(heads_, f[3]);
  h.Kostenstelle = Trimmed(heads_, f[4]);
  h.Cash = Trimmed(heads_, f[5]);
  double* reals[] = {&h.Datum, &h.Brutto, &h.Rabattpro, &h.Rabatt, &h.Verkauf, &h.MwSt1, &h.MwSt2};
  for (size_t i = 0; i < std::size(reals); ++i) *reals[i] = Real(heads_, f[6 + i]);
  h.gebucht = int(Real(heads_, f[13]));
  h.ZArt = int(Real(heads_, f[14]));
  return h;
}

int16_t TKshCashBookFile::ReadAll(
    int key, const std::function<void(const SaleHead&, uint32_t position)>& take) {
  heads_.SetIndexNumber(key);
  int16_t status = heads_.GetFirst();
  while (status == 0) {
    // The callback runs between two reads on the same cursor, so moving heads_ inside it would
    // change which record GetNext delivers.
    take(ListFields(), heads_.Position());
    status = heads_.GetNext();
  }
  // Running past the last record is the normal end of the loop, so it counts as success.
  return status == kEndOfFile ? 0 : status;
}

int16_t TKshCashBookFile::ReadAt(uint32_t position, SaleHead& head) {
  heads_.SetPosition(position);
  const int16_t status = heads_.GetDirect();
  // On a failed read the caller's head stays as it was.
  if (status == 0) head = SaleHeadFromBuffer(heads_);
  return status;
}

int16_t TKshCashBookFile::DeleteHeadAt(uint32_t position) {
  heads_.SetPosition(position);
  const int16_t status = heads_.GetDirect();
  return status == 0 ? heads_.Delete() : status;
}

int16_t TKshCashBookFile::DeletePosition(const QString& belegNr, int lfdNr) {
  positions_.Clear();
  positions_.SetIndexNumber(0);
  // The number is padded with blanks to 8 characters for the equal search, so "123" is looked up
  // with five blanks behind it.
  positions_.SetFieldValue("BelegNr", belegNr.leftJustified(8).toStdString());
  positions_.SetFieldValue("LfdNr", QString::number(lfdNr).toStdString());
  const int16_t status = positions_.GetEqual();
  return status == 0 ? positions_.Delete() : status;
}

int16_t TKshCashBookFile::WriteHanded(uint32_t position) {
  heads_.SetPosition(position);
  int16_t status = heads_.GetDirect();
  if (status != 0) return status;
  // The fetch above has filled the buffer, so Update writes the other fields back as they were
  // read.
  heads_.SetFieldValue("gebucht", int64_t(kHandedOver));
  return heads_.Update();
}

}  // namespace cash
