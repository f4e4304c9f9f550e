// The supplier-price search on a real LIP file: the first page on opening, the searches by
// article, by order number across suppliers and for one supplier, the page limit, a cancelled
// scan and a take-over.
#include <gtest/gtest.h>

#include "ReceiptFiles.h"
#include "purchase/core/SupplierPriceSearch.h"

namespace purchase_test {
namespace {

class SupplierPriceSearchTest : public ReceiptFiles {
 protected:
  void Add(const QString& article, const QString& supplier, const QString& order) {
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", article.toStdString());
    lip_->SetFieldValue("LifNr", supplier.toStdString());
    lip_->SetFieldValue("Bestell", order.toStdString());
    lip_->SetFieldValue("EK", 2.5);
    ASSERT_EQ(lip_->Insert(), 0);
  }
  // The rows as "article/supplier/order".
  static QStringList Keys(const purchase::TSupplierPriceSearch& search) {
    QStringList keys;
    for (const auto& row : search.Rows())
      keys << row.article + u'/' + row.supplier + u'/' + row.order;
    return keys;
  }
};

TEST_F(SupplierPriceSearchTest, OpeningListsFirstPageInSupplierAndOrderNumberOrder) {
  for (int i = 0; i < 505; ++i)
    Add(QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("L%1").arg(i % 2),
        QStringLiteral("B%1").arg(504 - i, 4, 10, QLatin1Char('0')));
  purchase::TSupplierPriceSearch search(*lip_);
  search.Open();
  const QStringList keys = Keys(search);
  ASSERT_EQ(keys.size(), purchase::kSupplierPricePage);
  // Supplier L0 first with its order numbers rising (the articles falling), then L1.
  EXPECT_EQ(keys.front(), QStringLiteral("M0504/L0/B0000"));
  EXPECT_EQ(keys[253], QStringLiteral("M0503/L1/B0001"));
  EXPECT_DOUBLE_EQ(search.Rows().front().ek, 2.5);
}

TEST_F(SupplierPriceSearchTest, SearchesByArticleAndOrderNumber) {
  Add("4700", "70001", "A10");
  Add("471", "70002", "A2");
  Add("48", "70001", "A11");
  Add("5", "70001", "C1");
  Add("6", "70002", "A13");
  Add("7", "70003", "B1");
  Add("8", "70003", "A14");
  Add("9", "70004", "X");
  purchase::TSupplierPriceSearch search(*lip_);
  search.Open();

  search.SearchArticle("47");
  EXPECT_EQ(Keys(search), (QStringList{"4700/70001/A10", "471/70002/A2"}));

  // Across suppliers: every A1, past the records that don't match; the last ones don't either.
  search.SetSupplierText({});
  search.SearchOrder("A1", {});
  EXPECT_EQ(Keys(search),
            (QStringList{"4700/70001/A10", "48/70001/A11", "6/70002/A13", "8/70003/A14"}));

  // With a supplier the list ends at the first record without A1.
  search.SetSupplierText("70001");
  search.SearchOrder("A1", "70001");
  EXPECT_EQ(Keys(search), (QStringList{"4700/70001/A10", "48/70001/A11"}));

  // A search that finds nothing at or after its key leaves the page.
  search.SearchArticle("99");
  EXPECT_EQ(Keys(search).size(), 2);

  const purchase::TSupplierPriceRow taken = search.TakeOver(1);
  EXPECT_EQ(taken.article, QStringLiteral("48"));
  EXPECT_EQ(taken.order, QStringLiteral("A11"));
  EXPECT_TRUE(search.TakeOver(7).article.isEmpty());
}

TEST_F(SupplierPriceSearchTest, PageLimitAndCancelledScan) {
  for (int i = 0; i < 501; ++i)
    Add(QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')), "70001",
        QStringLiteral("A1%1").arg(i, 4, 10, QLatin1Char('0')));
  for (int i = 0; i < 20; ++i)
    Add(QStringLiteral("N%1").arg(i), "70002", QStringLiteral("Z%1").arg(i));
  Add("Q", "70003", "A1X");
  purchase::TSupplierPriceSearch search(*lip_);
  search.Open();
  search.SearchOrder("A1", {});
  EXPECT_EQ(search.Rows().size(), size_t(purchase::kSupplierPricePage));
  EXPECT_EQ(search.Rows().back().article, QStringLiteral("M0499"));

  // Cancelled during the scan over the Z records: the page holds what was read.
  search.SearchSupplier("70002");
  int steps = 0;
  search.onStep = [&] {
    if (++steps == 5) search.Cancel();
  };
  search.SetSupplierText({});
  search.SearchOrder("A1", "70002");
  EXPECT_TRUE(search.Rows().empty());
  steps = -1000;
  search.SearchOrder("A1", "70002");
  EXPECT_EQ(Keys(search), QStringList{"Q/70003/A1X"});
}

}  // namespace
}  // namespace purchase_test
