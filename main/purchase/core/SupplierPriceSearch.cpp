/*
 * Fills a page of rows from LIP: a search positions the view with a greater-or-equal read on its
 * key, then ReadPage copies records until the page is full or Matches refuses one. status_ carries
 * the result of the last read from step to step, so it must come fresh from a read when ReadPage
 * starts. The search texts outlive a single search, and Matches compares the records with them.
 */
#include "purchase/core/SupplierPriceSearch.h"

#include "VAccess.h"
#include "btrieve_api.h"
#include "purchase/core/OrderTables.h"

namespace purchase {

namespace st = btrieve::status;

TSupplierPriceSearch::TSupplierPriceSearch(TVAccess& lip) : lip_(lip) {}

void TSupplierPriceSearch::Step() {
  if (onStep) onStep();
}

void TSupplierPriceSearch::Open() {
  key_ = 2;
  articleText_.clear();
  supplierText_.clear();
  orderText_.clear();
  ReadFirst();
}

// Puts all three texts into the buffer, so it serves whichever key_ is set. The searches fall back
// on it when their own read fails; if this read fails too, rows_ keeps the former page.
void TSupplierPriceSearch::ReadFirst() {
  cancelled_ = false;
  lip_.Clear();
  lip_.SetIndexNumber(key_);
  lip_.SetFieldValue("P_Konto", articleText_.toStdString());
  lip_.SetFieldValue("Bestell", orderText_.toStdString());
  lip_.SetFieldValue("LifNr", supplierText_.toStdString());
  status_ = lip_.GetGreaterOrEqual();
  if (status_ == st::kSuccess) ReadPage();
}

void TSupplierPriceSearch::SearchArticle(const QString& text) {
  articleText_ = text;
  key_ = 0;
  lip_.Clear();
  lip_.SetIndexNumber(key_);
  lip_.SetFieldValue("P_Konto", text.toStdString());
  status_ = lip_.GetGreaterOrEqual();
  status_ == st::kSuccess ? ReadPage() : ReadFirst();
}

void TSupplierPriceSearch::SearchSupplier(const QString& text) {
  supplierText_ = text;
  key_ = 1;
  lip_.Clear();
  lip_.SetIndexNumber(key_);
  lip_.SetFieldValue("LifNr", text.toStdString());
  status_ = lip_.GetGreaterOrEqual();
  status_ == st::kSuccess ? ReadPage() : ReadFirst();
}

// supplierField only positions the read. Whether Matches scans past other order numbers depends on
// supplierText_, so SetSupplierText has to bring the two into line before this call.
void TSupplierPriceSearch::SearchOrder(const QString& orderText, const QString& supplierField) {
  orderText_ = orderText;
  key_ = 2;
  lip_.Clear();
  lip_.SetIndexNumber(key_);
  lip_.SetFieldValue("Bestell", orderText.toStdString());
  lip_.SetFieldValue("LifNr", supplierField.toStdString());
  status_ = lip_.GetGreaterOrEqual();
  status_ == st::kSuccess ? ReadPage() : ReadFirst();
}

void TSupplierPriceSearch::ReadPage() {
  cancelled_ = false;
  rows_.clear();
  while (int(rows_.size()) < kSupplierPricePage && Matches()) {
    TSupplierPriceRow row;
    row.article = FieldString(lip_, "P_Konto").left(15);
    row.supplier = FieldString(lip_, "LifNr").left(10);
    row.order = FieldString(lip_, "Bestell").left(15);
    row.description = FieldString(lip_, "Bez").left(40);
    row.name = FieldString(lip_, "Name").left(30);
    row.vk = FieldNumber(lip_, "VK");
    row.rab1 = FieldNumber(lip_, "Rab1");
    row.rab2 = FieldNumber(lip_, "Rab2");
    row.ek = FieldNumber(lip_, "EK");
    row.goodsGroup = FieldString(lip_, "H_WarGrp").left(3);
    row.discountGroup = FieldString(lip_, "RabGrp").left(5);
    row.changed = FieldString(lip_, "Aenderung").left(10);
    rows_.push_back(std::move(row));
    status_ = lip_.GetNext();
  }
}

// Whether the current record belongs to the search; an order number without a supplier moves on
// to the next record that has it.
bool TSupplierPriceSearch::Matches() {
  if (status_ != st::kSuccess) return false;
  Step();
  switch (key_) {
    case 0:
      // A prefix test: "47" accepts 4711 and 4720, and the first number beginning with 48 ends the
      // page.
      return FieldString(lip_, "P_Konto").startsWith(articleText_);
    case 1:
      return FieldString(lip_, "LifNr").startsWith(supplierText_);
    case 2:
      if (FieldString(lip_, "Bestell").startsWith(orderText_)) return true;
      if (!supplierText_.isEmpty()) return false;
      // A Cancel called from onStep takes effect after the record in hand has been tested.
      // Matching records are still collected, since only this skipping loop looks at cancelled_.
      while (!cancelled_) {
        status_ = lip_.GetNext();
        if (status_ != st::kSuccess) return false;
        Step();
        if (FieldString(lip_, "Bestell").startsWith(orderText_)) return true;
      }
      return false;
    default:
      return false;
  }
}

// A row number outside the page gives an empty row and leaves the search texts alone.
TSupplierPriceRow TSupplierPriceSearch::TakeOver(int row) {
  if (row < 0 || row >= int(rows_.size())) return {};
  const TSupplierPriceRow& taken = rows_[size_t(row)];
  articleText_ = taken.article;
  supplierText_ = taken.supplier;
  orderText_ = taken.order;
  return taken;
}

}  // namespace purchase
