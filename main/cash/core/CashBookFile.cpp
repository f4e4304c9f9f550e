#include "cash/core/CashBookFile.h"

#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace cash {

namespace {

constexpr int16_t kEndOfFile = 9;

}  // namespace

TCashHead TKshCashBookFile::Current() const {
  namespace f = projects::fields;
  TCashHead head;
  head.belegNr = f::Text(heads_, "BelegNr");
  head.datum = f::Real(heads_, "Datum");
  head.kundenKonto = f::Text(heads_, "KundenKonto");
  head.name1 = f::Text(heads_, "Name1");
  head.name2 = f::Text(heads_, "Name2");
  head.brutto = f::Real(heads_, "Brutto");
  head.rabattPro = f::Real(heads_, "Rabattpro");
  head.rabatt = f::Real(heads_, "Rabatt");
  head.verkauf = f::Real(heads_, "Verkauf");
  head.mwSt1 = f::Real(heads_, "MwSt1");
  head.mwSt2 = f::Real(heads_, "MwSt2");
  head.kostenstelle = f::Text(heads_, "Kostenstelle");
  head.cash = f::Text(heads_, "Cash");
  head.gebucht = int(f::Whole(heads_, "gebucht"));
  head.zArt = int(f::Whole(heads_, "ZArt"));
  head.position = heads_.Position();
  return head;
}

int16_t TKshCashBookFile::ReadAll(int key, const std::function<void(const TCashHead&)>& take) {
  heads_.SetIndexNumber(key);
  int16_t status = heads_.GetFirst();
  while (status == 0) {
    take(Current());
    status = heads_.GetNext();
  }
  return status == kEndOfFile ? 0 : status;
}

int16_t TKshCashBookFile::ReadAt(uint32_t position, TCashHead& head) {
  heads_.SetPosition(position);
  const int16_t status = heads_.GetDirect();
  if (status == 0) head = Current();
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
  positions_.SetFieldValue("BelegNr", belegNr.leftJustified(8).toStdString());
  positions_.SetFieldValue("LfdNr", QString::number(lfdNr).toStdString());
  const int16_t status = positions_.GetEqual();
  return status == 0 ? positions_.Delete() : status;
}

int16_t TKshCashBookFile::WriteHanded(uint32_t position) {
  heads_.SetPosition(position);
  int16_t status = heads_.GetDirect();
  if (status != 0) return status;
  heads_.SetFieldValue("gebucht", int64_t(2));
  return heads_.Update();
}

}  // namespace cash
