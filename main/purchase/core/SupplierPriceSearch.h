// The supplier prices of an article: pages of at most 500 LIP records found by article number
// (key 0), supplier number (key 1) or order number (key 2), read into memory for the list. An
// order number without a supplier is looked for across the whole file, record by record, and the
// scan can be cancelled between records. LIP is only read.
// Main thread only; the view is the caller's, opened, and outlives this object.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TVAccess;

namespace purchase {

inline constexpr int kSupplierPricePage = 500;

// One row of the list, the texts cut to their room.
struct TSupplierPriceRow {
  QString article;      // P_Konto, 15
  QString supplier;     // LifNr, 10
  QString order;        // Bestell, 15
  QString description;  // Bez, 40
  QString name;         // Name, 30
  double vk = 0, rab1 = 0, rab2 = 0, ek = 0;
  QString goodsGroup;     // H_WarGrp, 3
  QString discountGroup;  // RabGrp, 5
  QString changed;        // Aenderung, 10
};

class TSupplierPriceSearch {
 public:
  explicit TSupplierPriceSearch(TVAccess& lip);

  // Key 2, the search texts cleared, the first page in supplier and order-number order.
  void Open();
  // Return in a search field: the first record at or after the text on its key, and the page from
  // there; a search that finds nothing leaves the page as it was.
  void SearchArticle(const QString& text);
  void SearchSupplier(const QString& text);
  // orderText with the supplier standing in its field (empty: across every supplier).
  void SearchOrder(const QString& orderText, const QString& supplierField);
  // Leaving the supplier field.
  void SetSupplierText(const QString& text) { supplierText_ = text; }
  // Stops an order-number scan at the next record.
  void Cancel() { cancelled_ = true; }

  const std::vector<TSupplierPriceRow>& Rows() const { return rows_; }
  // A row taken over: its article, supplier and order number become the search texts.
  TSupplierPriceRow TakeOver(int row);

  // Called once per record looked at (the window steps its progress bar and lets pending messages
  // run, so that the cancel button can be clicked).
  std::function<void()> onStep;

 private:
  void ReadFirst();
  void ReadPage();
  bool Matches();
  void Step();

  TVAccess& lip_;
  QString articleText_, supplierText_, orderText_;
  int key_ = 2;
  int16_t status_ = 0;
  bool cancelled_ = false;
  std::vector<TSupplierPriceRow> rows_;
};

}  // namespace purchase
