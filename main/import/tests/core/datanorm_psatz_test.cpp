// Datanorm price changes (P records) on real MAT and LIP files: the price kinds and discount
// fields with and without discount groups, the recalculation choice, the supplier's price row
// that decides whether an article is found, fixed prices, and writes another workstation refuses.
#include <gtest/gtest.h>

#include <QMap>

#include "DatanormChangeFiles.h"
#include "FieldNumbers.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/datanorm/DatanormPSatz.h"

namespace dnorm {
namespace {

using datanorm_test::LockHolder;

const QString kSupplier = QStringLiteral("70001");

class FakeHost : public TPSatzHost {
 public:
  TDiscountGroupFound FindDiscountGroup(const QString& code) override {
    return groups.value(code.trimmed());
  }
  void EngineRefused(const QString& table, const QString& articleNo, int16_t status) override {
    refused << table + " " + articleNo + " " + QString::number(status);
  }
  QMap<QString, TDiscountGroupFound> groups;
  QStringList refused;
};

TPSatzArticle Slot(const char* number, const char* kind, const char* price, const char* kz1 = "",
                   const char* r1 = "", const char* kz2 = "", const char* r2 = "") {
  return {number, kind, price, kz1, r1, kz2, r2, {}, {}};
}

class DatanormPSatzTest : public datanorm_test::DatanormChangeFiles {
 protected:
  void SetUp() override {
    DatanormChangeFiles::SetUp();
    settings_.LiefNr = kSupplier;
    settings_.today = QStringLiteral("28.12.2026");
    settings_.todayShort = QStringLiteral("28.12.26");
    for (const char* n : {"A1", "A2", "A3"}) Article(n);
  }

  // A material of the supplier with its price row (order number = article number).
  void Article(const char* number, const char* supplier = "70001", const char* group = "") {
    Put(*mat_, {{"M_Konto", number},
                {"LiefNr", supplier},
                {"Einkauf", "80"},
                {"Verkauf", "100"},
                {"Festfakt1", "1.5"},
                {"Festpr1", "7"}});
    Put(*lip_, {{"P_Konto", number},
                {"LifNr", supplier},
                {"Bestell", number},
                {"EK", "80"},
                {"VK", "100"},
                {"RabGrp", group},
                {"Aenderung", "01.01.2020"}});
  }

  void Take(const TPSatzRecord& record) {
    TDatanormPSatz(*mat_, lip_.get(), controll_, host_, settings_).MAT_PSatz(record);
  }

  // The numbers of the price row (of the supplier) and the material of the article.
  double Row(const char* number, const char* field, const char* supplier = "70001") {
    lookupRow_(number, supplier);
    return controll::NumberOf(*lip_, field);
  }
  QString RowText(const char* number, const char* field) {
    lookupRow_(number, "70001");
    return QString::fromStdString(lip_->FieldText(field)).trimmed();
  }
  double Mat(const char* number, const char* field) {
    lookup_->SetIndexNumber(0);
    lookup_->Clear();
    lookup_->SetFieldValue("M_Konto", std::string(number));
    EXPECT_EQ(lookup_->GetEqual(), 0) << number;
    return controll::NumberOf(*lookup_, field);
  }

  TPSatzSettings settings_;
  FakeHost host_;

 private:
  void lookupRow_(const char* number, const char* supplier) {
    lip_->SetIndexNumber(0);
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", std::string(number));
    lip_->SetFieldValue("LifNr", std::string(supplier));
    EXPECT_EQ(lip_->GetEqual(), 0) << number;
  }
};

TEST_F(DatanormPSatzTest, TheDiscountFieldsAndTheRecalculationChoice) {
  const struct {
    const char* name;
    TDatanormRecompute recompute;
    const char *kz1, *r1;
    double ek, vk, rabatt;
  } cases[] = {
      {"Rabatt", TDatanormRecompute::Rabatt, "1", "2500", 150, 200, 25},
      {"VK - Preis", TDatanormRecompute::VkPreis, "1", "2500", 150, 200, 25},
      {"multiplier", TDatanormRecompute::Rabatt, "2", "0750", 150, 200, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.RGBerMerk = c.recompute;
    Take({Slot("A1", "1", "20000", c.kz1, c.r1), {}, {}});
    EXPECT_DOUBLE_EQ(Row("A1", "VK"), c.vk);
    EXPECT_DOUBLE_EQ(Row("A1", "EK"), c.ek);
    EXPECT_DOUBLE_EQ(Row("A1", "Rab1"), c.rabatt);
    EXPECT_EQ(RowText("A1", "Aenderung"), QStringLiteral("28.12.2026"));
    EXPECT_DOUBLE_EQ(Mat("A1", "Verkauf"), c.vk);
    EXPECT_DOUBLE_EQ(Mat("A1", "Einkauf"), c.ek);
    EXPECT_DOUBLE_EQ(Mat("A1", "Rabatt1"), c.rabatt);
  }
}

TEST_F(DatanormPSatzTest, AnEmptySlotDoesNothingAndTheOthersChange) {
  Take({Slot("A1", "1", "20000", "1", "2500"), Slot("", "1", "30000", "1", "1000"),
        Slot("A3", "1", "40000", "1", "5000")});
  EXPECT_DOUBLE_EQ(Row("A1", "EK"), 150);
  EXPECT_DOUBLE_EQ(Row("A2", "EK"), 80);
  EXPECT_DOUBLE_EQ(Row("A2", "VK"), 100);
  EXPECT_DOUBLE_EQ(Row("A3", "EK"), 200);
  EXPECT_DOUBLE_EQ(Row("A3", "VK"), 400);
}

TEST_F(DatanormPSatzTest, WithDiscountGroupsTheNetPriceAndTheGroupReachTheRow) {
  settings_.CBPRB = true;
  host_.groups.insert(QStringLiteral("A1"), TDiscountGroupFound{true, false, "1", 25});
  // Kind "2": the file's price is the net purchase price.
  Take({Slot("A1", "2", "12345"), {}, {}});
  EXPECT_NEAR(Row("A1", "NettoPreis"), 123.45, 1e-6);  // a 6-byte real
  // An empty RabGrp takes the record's group, and the date, with prices as stored.
  Take({Slot("A2", "1", "10000", "0", "A1"), {}, {}});
  EXPECT_EQ(RowText("A2", "RabGrp"), QStringLiteral("A1"));
  EXPECT_EQ(RowText("A2", "Aenderung"), QStringLiteral("28.12.2026"));
  EXPECT_DOUBLE_EQ(Row("A2", "VK"), 100);
  EXPECT_DOUBLE_EQ(Row("A2", "EK"), 75);
}

TEST_F(DatanormPSatzTest, FixedPricesFollowANewPurchasePriceButNotAPriceOfZero) {
  settings_.CBMFestPr = true;
  Take({Slot("A1", "1", "2000", "1", "5000"), {}, {}});
  EXPECT_DOUBLE_EQ(Mat("A1", "Einkauf"), 10);
  EXPECT_DOUBLE_EQ(Mat("A1", "Festpr1"), 15);
  // Without a purchase price the factor has nothing to scale: the fixed price stays.
  lip_->SetIndexNumber(0);
  Row("A2", "EK");
  lip_->SetFieldValue("EK", 0.0);
  ASSERT_EQ(lip_->Update(), 0);
  Take({Slot("A2", "1", "0"), {}, {}});
  EXPECT_DOUBLE_EQ(Mat("A2", "Einkauf"), 0);
  EXPECT_DOUBLE_EQ(Mat("A2", "Festpr1"), 7);
}

TEST_F(DatanormPSatzTest, OnlyTheChosenSuppliersRowAndMaterialChange) {
  Article("B1", "50000");
  Put(*mat_, {{"M_Konto", "C1"}, {"LiefNr", "50000"}, {"Einkauf", "80"}, {"Verkauf", "100"}});
  Put(*lip_, {{"P_Konto", "C1"}, {"LifNr", "70001"}, {"Bestell", "C1"}, {"EK", "80"}});
  Take({Slot("B1", "1", "20000", "1", "2500"), Slot("C1", "1", "20000", "1", "2500"), {}});
  // No row of the supplier: the material of that number is passed over.
  EXPECT_DOUBLE_EQ(Row("B1", "EK", "50000"), 80);
  EXPECT_DOUBLE_EQ(Mat("B1", "Einkauf"), 80);
  // Another supplier's material keeps its prices; the supplier's row changes.
  EXPECT_DOUBLE_EQ(Row("C1", "EK"), 150);
  EXPECT_DOUBLE_EQ(Mat("C1", "Einkauf"), 80);
  EXPECT_TRUE(host_.refused.isEmpty());
}

TEST_F(DatanormPSatzTest, AWriteRefusedIsNamedAndTheNextArticleGoesOn) {
  LockHolder holder(*mat_, "A1", "M_Konto", 0);
  ASSERT_EQ(holder.status, 0);
  Take({Slot("A1", "1", "20000", "1", "2500"), Slot("A2", "1", "20000", "1", "2500"), {}});
  EXPECT_EQ(host_.refused, QStringList({"MAT A1 84"}));
  EXPECT_DOUBLE_EQ(Mat("A2", "Einkauf"), 150);
}

}  // namespace
}  // namespace dnorm
