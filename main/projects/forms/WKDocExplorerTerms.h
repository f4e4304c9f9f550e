// The rows of the project explorer's grid "Skonto / Fälligkeit": the payment-terms records that
// the table's filter lets through. A new row is appended to the table itself, so that the table's
// own events number and fill it. A failed read or store is handed to OnStoreFailed with its status.
#pragma once

#include <cstdint>
#include <functional>

#include "projectdata/core/PaymentTermsModel.h"

class TBTRVTable;

class TExplorerPaymentTerms : public projects::TPaymentTermsStore {
 public:
  explicit TExplorerPaymentTerms(TBTRVTable& table) : table_(table) {}

  bool IsOpen() const override;
  std::vector<projects::TPaymentTermRow> Rows() override;
  std::optional<projects::TPaymentTermRow> NewRow() override;
  bool EditRow(uint32_t position) override;
  int16_t PostRow(const projects::TPaymentTermRow& values) override;
  void CancelRow() override;
  int16_t DeleteRow(uint32_t position) override;
  uint32_t LastStored() const override { return lastStored_; }

  // A failed read, store or delete, with its status.
  std::function<void(int16_t status)> OnStoreFailed;

 private:
  int16_t Failed();

  TBTRVTable& table_;
  uint32_t lastStored_ = 0;
};
