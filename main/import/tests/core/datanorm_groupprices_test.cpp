// The group price maintenance on real LIP and MAT files: both kinds of discount group with the
// plain and the works-price calculation, the selection's bounds, the change date, the material
// step, the run over materials, and a write another workstation refuses.
#include <gtest/gtest.h>

#include <QMap>

#include "DatanormChangeFiles.h"
#include "FieldNumbers.h"
#include "import/core/datanorm/DatanormGroupPrices.h"
#include "import/core/datanorm/DatanormGroups.h"

namespace dnorm {
namespace {

using datanorm_test::LockHolder;

// The supplier whose prices the tests maintain; rows under any other number serve as a check that
// they stay untouched.
const QString kSupplier = QStringLiteral("70001");
const QString kToday = QStringLiteral("28.12.2026");

// Stands in for the window and the group table. An unknown group returns a default-made result,
// which leaves the prices unchanged. Ask() says no unless a test sets answer, so the material step
// normally does not happen.
class FakeHost : public TGroupPriceHost {
 public:
  TDiscountGroupFound FindDiscountGroup(const QString& code) override {
    return groups.value(code.trimmed());
  }
  bool Ask(const QString& text) override {
    questions << text;
    return answer;
  }
  void Progress(int value) override { last = value; }
  void ProcessEvents() override {}
  bool Abbruch() const override { return false; }

  QMap<QString, TDiscountGroupFound> groups;
  QStringList questions;
  bool answer = false;
  // Starts at a value no test expects, so that a final 0 proves the progress display was really
  // set back.
  int last = -1;
};

class DatanormGroupPricesTest : public datanorm_test::DatanormChangeFiles {
 protected:
  // Two kinds of group with the same effect on a list price of 200. "P" is a percentage: 200 * (1
  // - 0.35) = 130. "M" is a multiplier: 200 * 0.65 = 130, which gives a discount of 35 again.
  void SetUp() override {
    DatanormChangeFiles::SetUp();
    host_.groups.insert("P", TDiscountGroupFound{true, false, "1", 35});
    host_.groups.insert("M", TDiscountGroupFound{true, false, "2", 0.65});
  }

  // The start values agree with each other, 150 being 200 less 25 percent. HerstellNr repeats the
  // article number so that a test can fetch a single row through index 3.
  void Row(const char* article, const char* supplier, const char* group, const char* vk = "200",
           const char* netto = "0") {
    Put(*lip_, {{"P_Konto", article},
                {"LifNr", supplier},
                {"Bestell", article},
                {"VK", vk},
                {"EK", "150"},
                {"Rab1", "25"},
                {"NettoPreis", netto},
                {"RabGrp", group},
                {"HerstellNr", article},
                {"Aenderung", "01.01.2020"}});
  }
  // Rabatt1 is not set and reads 0 until a run writes it. The group matters only in a run without
  // supplier prices.
  void Material(const char* article, const char* supplier, const char* group = "") {
    Put(*mat_, {{"M_Konto", article},
                {"LiefNr", supplier},
                {"Rabattgr", group},
                {"Verkauf", "200"},
                {"Einkauf", "150"}});
  }

  // A null in place of the price view makes the run go over the materials themselves.
  TGroupPriceResult Run(const TGroupPriceSelection& selection, bool werkspreis = false,
                        bool withLip = true) {
    TGroupPrices prices({withLip ? lip_.get() : nullptr, mat_.get()}, host_, kSupplier, kToday,
                        QStringLiteral("28.12.26"));
    return prices.Run(selection, {werkspreis, false});
  }
  QStringList Prices() { return Rows(*lip_, {"P_Konto", "LifNr", "EK", "Rab1", "Aenderung"}); }
  QStringList Materials() { return Rows(*lookup_, {"M_Konto", "Einkauf", "Rabatt1"}); }

  FakeHost host_;
};

TEST_F(DatanormGroupPricesTest, BothKindsOfGroupWithBothCalculations) {
  Row("A1", "70001", "P");
  Row("A2", "70001", "M");
  Row("A3", "70001", "000", "200", "100");  // a net price with the works price: group "000"
  Row("A4", "70001", "");                   // no group: prices and discount stay
  Row("A5", "50000", "P");                  // another supplier inside the range
  host_.groups.insert("000", TDiscountGroupFound{true, false, "1", 10});
  for (const bool werkspreis : {false, true}) {
    SCOPED_TRACE(werkspreis ? "works price" : "plain");
    const TGroupPriceResult r = Run({}, werkspreis);
    EXPECT_TRUE(r.notices.isEmpty()) << r.notices.join('\n').toStdString();
    // A4 counts although it has no group and nothing on it changes; the row of supplier 50000 does
    // not count.
    EXPECT_EQ(r.rows, 4);
    EXPECT_EQ(Prices()[0], "A1|70001|130|35|" + kToday);
    EXPECT_EQ(Prices()[1], "A2|70001|130|35|" + kToday);
    // Plain: the group "000" of the row is a percent group on the list price; works price: on
    // the net price, and the effective discount.
    EXPECT_EQ(Prices()[2], werkspreis ? "A3|70001|90|55|" + kToday : "A3|70001|180|10|" + kToday);
    EXPECT_EQ(Prices()[3], QStringLiteral("A4|70001|150|25|01.01.2020"));
    EXPECT_EQ(Prices()[4], QStringLiteral("A5|50000|150|25|01.01.2020"));
    // Run again on a copy of the start.
    for (const char* a : {"A1", "A2", "A3"}) {
      lip_->SetIndexNumber(3);
      lip_->Clear();
      lip_->SetFieldValue("HerstellNr", std::string(a));
      ASSERT_EQ(lip_->GetEqual(), 0);
      lip_->SetFieldValue("EK", 150.0);
      lip_->SetFieldValue("Rab1", 25.0);
      lip_->SetFieldValue("Aenderung", std::string("01.01.2020"));
      ASSERT_EQ(lip_->Update(), 0);
    }
  }
}

TEST_F(DatanormGroupPricesTest, AnUnchangedRowKeepsItsDateAndKontobisEndsTheRun) {
  Row("A1", "70001", "P");
  Row("B1", "70001", "P");
  Row("C1", "70001", "P");
  Run({});
  for (const char* a : {"A1", "B1", "C1"}) {
    lip_->SetIndexNumber(3);
    lip_->Clear();
    lip_->SetFieldValue("HerstellNr", std::string(a));
    ASSERT_EQ(lip_->GetEqual(), 0);
    // A date that is neither the start value nor today's shows which rows a later run has stamped.
    lip_->SetFieldValue("Aenderung", std::string("02.02.2022"));
    ASSERT_EQ(lip_->Update(), 0);
  }
  TGroupPriceSelection selection;
  // The upper bound is inclusive: A1 and B1 are recalculated to 200 * 0.6 = 120, while C1 lies
  // beyond it.
  selection.Kontobis = QStringLiteral("B1");
  host_.groups.insert("P", TDiscountGroupFound{true, false, "1", 40});
  const TGroupPriceResult r = Run(selection);
  EXPECT_EQ(r.rows, 2);
  EXPECT_EQ(Prices(), QStringList({"A1|70001|120|40|" + kToday, "B1|70001|120|40|" + kToday,
                                   "C1|70001|130|35|02.02.2022"}));
  // Nothing to change: the date stays.
  selection.KontoVon = QStringLiteral("B1");
  Run(selection);
  EXPECT_EQ(Prices()[1], "B1|70001|120|40|" + kToday);
  // Back at 35 percent, C1 already holds exactly 130 and 35. It now lies within the opened range,
  // but without a change its date must not move.
  host_.groups.insert("P", TDiscountGroupFound{true, false, "1", 35});
  selection.Kontobis = TGroupPriceSelection::kUpper15;
  Run(selection);
  EXPECT_EQ(Prices()[2], QStringLiteral("C1|70001|130|35|02.02.2022"));
}

TEST_F(DatanormGroupPricesTest, TheMaterialStepTakesOnlyTheSuppliersMaterials) {
  Row("A1", "70001", "P");
  Row("B1", "70001", "P");
  Material("A1", "70001");
  // The article has a price row of supplier 70001, but the material belongs to another one. Its
  // price row changes and the material keeps 150.
  Material("B1", "50000");
  host_.answer = true;
  const TGroupPriceResult r = Run({});
  EXPECT_EQ(host_.questions, QStringList({TGroupPrices::kFrage}));
  EXPECT_EQ(r.materials, 1);
  EXPECT_EQ(Materials(), QStringList({"A1|130|35", "B1|150|0"}));
  EXPECT_EQ(host_.last, 0);
}

TEST_F(DatanormGroupPricesTest, WithoutSupplierPricesEveryMaterialOfTheSelectionChanges) {
  Material("A1", "70001", "P");
  Material("B1", "50000", "M");
  Material("C1", "70001", "X");
  // Materials of both suppliers change, since supplier 70001 is no filter here. C1 has an unknown
  // group and counts as a row without being altered.
  const TGroupPriceResult r = Run({}, false, /*withLip=*/false);
  EXPECT_EQ(r.rows, 3);
  EXPECT_EQ(Materials(), QStringList({"A1|130|35", "B1|130|35", "C1|150|0"}));
  EXPECT_TRUE(host_.questions.isEmpty());
}

TEST_F(DatanormGroupPricesTest, ARowHeldElsewhereIsNamedAndTheRunGoesOn) {
  Row("A1", "70001", "P");
  Row("B1", "70001", "P");
  // Must live until the run is over: while it holds A1, the run's write comes back with status 84.
  // Only B1 then counts as changed.
  LockHolder holder(*lip_, "A1", "HerstellNr", 3);
  ASSERT_EQ(holder.status, 0);
  const TGroupPriceResult r = Run({});
  EXPECT_EQ(r.notices, QStringList({"Gruppenpreispflege: LIP A1 konnte nicht gespeichert werden "
                                    "(Status 84)."}));
  EXPECT_EQ(r.rows, 1);
  EXPECT_EQ(Prices()[1], "B1|70001|130|35|" + kToday);
}

}  // namespace
}  // namespace dnorm
