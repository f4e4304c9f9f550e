#include "cash/core/CashBookFile.h"

#include "VAccess.h"

namespace cash {

namespace {

constexpr int16_t kEndOfFile = 9;

}  // namespace

int16_t TKshCashBookFile::ReadAll(
    int key, const std::function<void(const SaleHead&, uint32_t position)>& take) {
  heads_.SetIndexNumber(key);
  int16_t status = heads_.GetFirst();
  while (status == 0) {
    take(SaleHeadFromBuffer(heads_), heads_.Position());
    status = heads_.GetNext();
  }
  return status == kEndOfFile ? 0 : status;
}

int16_t TKshCashBookFile::ReadAt(uint32_t position, SaleHead& head) {
  heads_.SetPosition(position);
  const int16_t status = heads_.GetDirect();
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
  positions_.SetFieldValue("BelegNr", belegNr.leftJustified(8).toStdString());
  positions_.SetFieldValue("LfdNr", QString::number(lfdNr).toStdString());
  const int16_t status = positions_.GetEqual();
  return status == 0 ? positions_.Delete() : status;
}

int16_t TKshCashBookFile::WriteHanded(uint32_t position) {
  heads_.SetPosition(position);
  int16_t status = heads_.GetDirect();
  if (status != 0) return status;
  heads_.SetFieldValue("gebucht", int64_t(kHandedOver));
  return heads_.Update();
}

}  // namespace cash
