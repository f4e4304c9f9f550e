// The files a sale is saved into, in a test's data directory: firm record 1, the cash book's
// heads and positions, the materials and their stock records, each opened through the catalogue.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "cash/core/CashRecords.h"
#include "cash/core/CashSale.h"

namespace cash_test {

// Opens the views a sale is saved through and offers helpers to fill, save and read back. The
// tests read the results through the same views that Views() passes to the save.
class CashFiles : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    firm_ = Opened(kTableFirm, "FIR_Table");
    heads_ = Opened(kTableKsh, "KSH_Table");
    positions_ = Opened(kTableKsp, "KSP_Table");
    materials_ = Opened(kTableMaterial, "MAT_Table");
    stock_ = Opened(kTableStock, "LAG_Table");
    firm_->SetFieldValue("FirNr", std::string("1"));
    ASSERT_EQ(firm_->GetEqual(), 0);
    // VAT keys 1 to 3. ArticleRow uses the same rates, and the two must agree or a row's amounts
    // won't fit the firm it is saved for.
    firm_->SetFieldValue("MwStS1", 19.0);
    firm_->SetFieldValue("MwStS2", 7.0);
    firm_->SetFieldValue("MwStS3", 7.0);
    ASSERT_EQ(firm_->Update(), 0);
    // Comes after the update, so that saleFirm_ gets the rates just written. It is filled once;
    // later changes to the firm record don't reach it.
    ASSERT_EQ(cash::ReadSaleFirm(*firm_, saleFirm_), 0);
    // A test that checks messages starts without those of the set-up.
    messages_->Clear();
  }

  void TearDown() override {
    // The views are closed before the base fixture takes down what they were opened on.
    for (auto* view : {&firm_, &heads_, &positions_, &materials_, &stock_}) view->reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    // A function with a return value can't use ASSERT, so a failed opening marks the test as
    // failed but still returns the view.
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // Empties the cash book, the materials and the stock; forgets the messages.
  void Reset() {
    // The firm record is not emptied, so counters and rates outlast a Reset and a test must set
    // them anew where they matter.
    for (TVAccess* view : {heads_.get(), positions_.get(), materials_.get(), stock_.get()}) {
      view->SetIndexNumber(0);
      while (view->GetFirst() == 0) ASSERT_EQ(view->Delete(), 0);
    }
    messages_->Clear();
  }

  void SetCounter(const char* field, const std::string& value) {
    firm_->SetFieldValue("FirNr", std::string("1"));
    // The record is read again before the change, so that Update keeps what a save has written to
    // it in the meantime, such as an advanced counter.
    ASSERT_EQ(firm_->GetEqual(), 0);
    firm_->SetFieldValue(field, value);
    ASSERT_EQ(firm_->Update(), 0);
  }
  QString Counter(const char* field) {
    firm_->SetFieldValue("FirNr", std::string("1"));
    EXPECT_EQ(firm_->GetEqual(), 0);
    // Trimmed, because the field comes back padded to its full width.
    return QString::fromStdString(firm_->FieldText(field)).trimmed();
  }

  void AddMaterial(const std::string& number, const std::string& place, double quantity) {
    materials_->Clear();
    materials_->SetFieldValue("M_Konto", number);
    materials_->SetFieldValue("LagerPlatz", place);
    materials_->SetFieldValue("Lagermenge", quantity);
    ASSERT_EQ(materials_->Insert(), 0) << number;
  }
  void AddStock(const std::string& number, const std::string& place, double quantity,
                double expected, double out) {
    stock_->Clear();
    stock_->SetFieldValue("L_KONTO", number);
    stock_->SetFieldValue("LAGERNR", place);
    // The combined key is place, slash, number: article A1 at place 1 gives "1/A1". It has to
    // match the two fields set above.
    stock_->SetFieldValue("LAGERKEY", place + "/" + number);
    stock_->SetFieldValue("LAGERMENGE", quantity);
    stock_->SetFieldValue("VERBESTAND", expected);
    stock_->SetFieldValue("ABGANG", out);
    ASSERT_EQ(stock_->Insert(), 0) << number;
  }
  double MaterialQuantity(const std::string& number) {
    materials_->SetIndexNumber(0);
    materials_->Clear();
    materials_->SetFieldValue("M_Konto", number);
    EXPECT_EQ(materials_->GetEqual(), 0) << number;
    // std::get throws if the field is not held as a double, so this works for floating-point
    // fields alone.
    return std::get<double>(materials_->FieldValue("Lagermenge"));
  }
  // LAGERMENGE, VERBESTAND, ABGANG of the article's stock record at place.
  std::vector<double> Stock(const std::string& number, const std::string& place) {
    // Index 3 is searched by article and place together; the other fields are cleared so that
    // nothing left over gets into the search.
    stock_->SetIndexNumber(3);
    stock_->Clear();
    stock_->SetFieldValue("L_KONTO", number);
    stock_->SetFieldValue("LAGERNR", place);
    EXPECT_EQ(stock_->GetEqual(), 0) << number;
    std::vector<double> values;
    for (const char* f : {"LAGERMENGE", "VERBESTAND", "ABGANG"})
      values.push_back(std::get<double>(stock_->FieldValue(f)));
    return values;
  }

  std::vector<cash::SaleHead> Heads() {
    std::vector<cash::SaleHead> heads;
    heads_->SetIndexNumber(cash::kKshKeyNumber);
    // Walks the file in the order of the chosen index and stops at the first status other than 0,
    // so an empty file gives an empty list.
    for (int16_t s = heads_->GetFirst(); s == 0; s = heads_->GetNext())
      heads.push_back(cash::SaleHeadFromBuffer(*heads_));
    return heads;
  }
  std::vector<cash::SalePosition> Positions() {
    std::vector<cash::SalePosition> positions;
    positions_->SetIndexNumber(cash::kKspKeyNumber);
    for (int16_t s = positions_->GetFirst(); s == 0; s = positions_->GetNext())
      positions.push_back(cash::SalePositionFromBuffer(*positions_));
    return positions;
  }

  cash::SaleViews Views() {
    // The stock view is passed as a function and thus fetched when it is asked for. The result
    // must not be used after TearDown has closed the views.
    return {*firm_, *heads_, *positions_, *materials_, [this] { return stock_.get(); }};
  }

  cash::SaveResult Save(const std::vector<cash::SaleRow>& rows,
                        const cash::SaleCustomer* customer = nullptr,
                        const cash::SalePayment& payment = {}) {
    cash::SaleViews views = Views();
    // The day is fixed, so the stored dates don't depend on when the test runs. A null customer
    // means a sale without one.
    return cash::SaveSale(views, rows, customer, payment, saleFirm_, *messages_, {}, kToday);
  }

  // 15.03.2024
  static constexpr double kToday = 45366;

  cash::SaleFirm saleFirm_;
  std::unique_ptr<TVAccess> firm_, heads_, positions_, materials_, stock_;
};

// A row of an article as the entry line confirms it.
inline cash::SaleRow ArticleRow(const char* number, double quantity, double price = 11.90) {
  cash::SaleRow row;
  row.kind = cash::kArticle;
  row.number = QString::fromLatin1(number);
  row.text = QStringLiteral("Artikel ") + row.number;
  row.unit = QStringLiteral("Stk");
  row.quantity = quantity;
  row.price = price;
  cash::VatRates rates;
  rates.rate = {19, 7, 7, 0, 0};
  // Comes last, because the amounts are worked out from the quantity and price set above: 2 at
  // 11.90 make 23.80.
  cash::ComputeRow(row, rates);
  return row;
}

}  // namespace cash_test
