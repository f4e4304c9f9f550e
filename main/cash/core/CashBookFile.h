// The cash book's file on the record views of the head table KSH and the position table KSP,
// both opened by the caller.
#pragma once

#include <vector>

#include "cash/core/CashBook.h"

class TVAccess;

namespace cash {

class TKshCashBookFile : public TCashBookFile {
 public:
  TKshCashBookFile(TVAccess& heads, TVAccess& positions) : heads_(heads), positions_(positions) {}

  int16_t ReadAll(int key,
                  const std::function<void(const SaleHead&, uint32_t position)>& take) override;
  int16_t ReadAt(uint32_t position, SaleHead& head) override;
  int16_t DeleteHeadAt(uint32_t position) override;
  int16_t DeletePosition(const QString& belegNr, int lfdNr) override;
  int16_t WriteHanded(uint32_t position) override;

 private:
  // The list's fields of the head in the buffer, through indexes looked up once: the list reads
  // every head of the file.
  SaleHead ListFields();

  std::vector<int> listIndexes_;
  TVAccess& heads_;
  TVAccess& positions_;
};

}  // namespace cash
