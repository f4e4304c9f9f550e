// The sheet "Zuschlag": items collected from the parts lists and the positions, a changed unit
// price or factor carried into every parts list and position it came from, the two repricing
// modes, the 500-row limit, sorting, and what a change of an item without a cost kind, a cost of 0
// or a failed save leaves.
#include <gtest/gtest.h>

#include "calc/core/KalkSheets.h"
#include "calc/tests/KalkSheetsFixture.h"

namespace {

using calc::KalkSurchargeSheet;
using calc_test::FakePartsLists;
using calc_test::PartRow;
using calc_test::TestRowStore;

calc::TKalkZeile Service(double menge, int32_t satz, double material = 0) {
  return calc_test::ServiceRow(menge, satz, material);
}

class SurchargeSheetTest : public calc_test::SheetsFixture {
 protected:
  void SetUp() override {
    SheetsFixture::SetUp();
    const calc::TKalkZeile material = calc_test::MaterialRow();
    calc::TKalkZeile material2 = material;
    material2.Menge = 3;
    calc::TKalkZeile alternative = Service(1, 104);
    alternative.StatDr = 3;
    calc::TKalkZeile supplement = Service(1, 105);
    supplement.Nachtrag = true;
    calc::TKalkZeile percent = Service(1, 106);
    percent.Einheit = QStringLiteral("%");
    store_.rows = {Service(1, 100, 25), Service(1, 101, 37), material, material2,
                   alternative,         supplement,          percent};
    parts_.lists[0] = {PartRow("M", "4711", 2, 10, 1.2, "Kabel NYM\r\nweiß"),
                       PartRow("M", "12", 1, 5)};
    parts_.lists[1] = {PartRow("M", "4711", 3, 10, 1.5), PartRow("M", "123", 1, 7),
                       PartRow("S", "LEI9", 1, 99), PartRow("", "", 0, 0)};
    for (int i : {4, 5, 6}) parts_.lists[i] = {PartRow("M", "4711", 100, 10)};
    sheet_.LoadSurchargeList();
  }

  int RowOf(const QString& nummer) const {
    for (size_t i = 0; i < sheet_.Rows().size(); ++i)
      if (sheet_.Rows()[i].Nummer == nummer) return static_cast<int>(i);
    return -1;
  }

  // Changes the unit price of the row of nummer and leaves the row.
  void ChangeUnitPrice(const QString& nummer, double price) {
    const int row = RowOf(nummer);
    ASSERT_GE(row, 0) << nummer.toStdString();
    sheet_.EnterRow(row);
    sheet_.SetUnitPrice(row, price);
    sheet_.LeaveRow(row);
  }

  FakePartsLists parts_;
  KalkSurchargeSheet sheet_{store_, firm_, parts_.Services(), current_};
};

TEST_F(SurchargeSheetTest, ItemsOfThePartsLists) {
  EXPECT_EQ(parts_.loads, (std::vector<int>{0, 1}));
  ASSERT_EQ(sheet_.Rows().size(), 4u);
  const calc::TZuZeile& cable = sheet_.Rows()[0];
  EXPECT_EQ(cable.PZ, 'Z');
  EXPECT_EQ(cable.Art, 'M');
  EXPECT_EQ(cable.Nummer, QStringLiteral("4711"));
  EXPECT_DOUBLE_EQ(cable.Menge, 5);
  EXPECT_DOUBLE_EQ(cable.Einzelpreis, 10);
  EXPECT_DOUBLE_EQ(cable.Faktor, 1.2);  // of the first occurrence
  EXPECT_DOUBLE_EQ(cable.Preis, 60);
  EXPECT_EQ(cable.Bezeichnung, QStringLiteral("Kabel NYM"));
  EXPECT_EQ(cable.Satz, 100);
  EXPECT_EQ(cable.Zeile, 0);
  const calc::TZuZeile& service = sheet_.Rows()[3];
  EXPECT_EQ(service.Art, 'S');
  EXPECT_DOUBLE_EQ(service.Einzelpreis, 0);
  EXPECT_EQ(sheet_.RememberedRow(), 0);

  const std::vector<std::pair<QString, int>> expected = {
      {"ZM 4711", 0}, {"ZM 12", 0}, {"ZM 4711", 1}, {"ZM 123", 1}, {"ZS LEI9", 1}};
  ASSERT_EQ(sheet_.Occurrences().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sheet_.Occurrences()[i].Key, expected[i].first);
    EXPECT_EQ(sheet_.Occurrences()[i].Index, expected[i].second);
  }

  // With the positions: one row for both material positions, factor 1, its factor fixed.
  sheet_.SetWithPositions(true);
  ASSERT_EQ(sheet_.Rows().size(), 5u);
  const int own = RowOf(QStringLiteral("MAT1"));
  const calc::TZuZeile& pipe = sheet_.Rows()[size_t(own)];
  EXPECT_EQ(pipe.PZ, 'P');
  EXPECT_DOUBLE_EQ(pipe.Menge, 5);
  EXPECT_DOUBLE_EQ(pipe.Faktor, 1);
  EXPECT_DOUBLE_EQ(pipe.Einzelpreis, 8);
  EXPECT_EQ(pipe.Bezeichnung, QStringLiteral("Rohr"));
  EXPECT_FALSE(sheet_.CanEdit(own, 6));
  EXPECT_TRUE(sheet_.CanEdit(own, 7));
  EXPECT_TRUE(sheet_.CanEdit(0, 6));
  EXPECT_FALSE(sheet_.CanEdit(0, 3));
  sheet_.SetFactor(own, 2);
  EXPECT_FALSE(sheet_.Changed());
}

TEST_F(SurchargeSheetTest, UnitPriceReachesEveryPartsListOfTheItem) {
  ChangeUnitPrice(QStringLiteral("4711"), 12);
  EXPECT_FALSE(sheet_.Changed());
  ASSERT_EQ(parts_.saved.size(), 2u);
  for (int i : {0, 1}) {
    const auto& list = parts_.saved[i];
    EXPECT_DOUBLE_EQ(list[0].Preis[2][1], 12) << i;
    EXPECT_DOUBLE_EQ(list[0].Preis[2][2], 10) << i;  // stkMenge off: level 1 only
    EXPECT_DOUBLE_EQ(list[1].Preis[2][1], i == 0 ? 5 : 7) << i;
  }
  EXPECT_DOUBLE_EQ(parts_.saved[0][0].Fakt[1], 1.2);  // the factor was not changed
  EXPECT_EQ(parts_.minus, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
  EXPECT_EQ(parts_.plus, parts_.minus);
  EXPECT_EQ(store_.written, (std::vector<int>{0, 1}));
  // "Brutto neu rechnen": the material factor stays, the cost rises by 2 x 2,00.
  EXPECT_DOUBLE_EQ(store_.rows[0].Netto[2][1], 29);
  EXPECT_DOUBLE_EQ(store_.rows[0].Faktor[2][1], 1.2);
  EXPECT_NEAR(store_.rows[0].Wert[2][1], 34.8, 1e-9);
  EXPECT_FALSE(sheet_.Rows()[0].EinzelpreisGeaendert);
  EXPECT_DOUBLE_EQ(sheet_.Rows()[0].Preis, 12 * 1.2 * 5);
}

TEST_F(SurchargeSheetTest, ItemTwelveDoesNotTouchItem123) {
  firm_.stkMenge = true;
  const int row = RowOf(QStringLiteral("12"));
  sheet_.EnterRow(row);
  sheet_.SetFactor(row, 1.5);
  sheet_.LeaveRow(row);
  EXPECT_EQ(parts_.saved.size(), 1u);
  ASSERT_TRUE(parts_.saved.count(0));
  for (int l = 1; l <= 3; ++l) {
    EXPECT_DOUBLE_EQ(parts_.saved[0][1].Fakt[l], 1.5) << l;  // every level with stkMenge
    EXPECT_DOUBLE_EQ(parts_.saved[0][1].Preis[2][l], 5) << l;
    EXPECT_DOUBLE_EQ(parts_.saved[0][0].Fakt[l], 1.2) << l;
  }
  EXPECT_EQ(parts_.minus, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}}));
  EXPECT_EQ(store_.written, std::vector<int>{0});
}

TEST_F(SurchargeSheetTest, NewFactorModeKeepsTheGross) {
  sheet_.SetMode(KalkSurchargeSheet::Mode::NewFactor);
  ChangeUnitPrice(QStringLiteral("4711"), 12);
  // Gross 30,00 of a cost of 25,00 kept on a cost of 29,00.
  EXPECT_NEAR(store_.rows[0].Faktor[2][1], 30.0 / 29, 1e-9);
  EXPECT_NEAR(store_.rows[0].Wert[2][1], 30, 1e-9);

  // A position's own cost, and one changed to 0 keeps its factor.
  sheet_.SetWithPositions(true);
  ChangeUnitPrice(QStringLiteral("MAT1"), 10);
  EXPECT_DOUBLE_EQ(store_.rows[2].Netto[2][1], 10);
  EXPECT_NEAR(store_.rows[2].Faktor[2][1], 1.12, 1e-9);  // gross 8 x 1,4
  EXPECT_NEAR(store_.rows[3].Faktor[2][1], 1.12, 1e-9);
  ChangeUnitPrice(QStringLiteral("MAT1"), 0);
  EXPECT_DOUBLE_EQ(store_.rows[2].Netto[2][1], 0);
  EXPECT_NEAR(store_.rows[2].Faktor[2][1], 1.12, 1e-9);

  // In gross mode a position's own cost keeps its factor.
  sheet_.SetMode(KalkSurchargeSheet::Mode::NewGross);
  ChangeUnitPrice(QStringLiteral("MAT1"), 20);
  EXPECT_NEAR(store_.rows[3].Faktor[2][1], 1.12, 1e-9);
  EXPECT_NEAR(store_.rows[3].Wert[2][1], 22.4, 1e-9);
}

TEST_F(SurchargeSheetTest, ChangesThatReachNothing) {
  // An item without a cost kind recomputes nothing.
  ChangeUnitPrice(QStringLiteral("LEI9"), 5);
  EXPECT_TRUE(parts_.saved.empty());
  EXPECT_TRUE(store_.written.empty());
  EXPECT_FALSE(sheet_.Changed());

  // A list that is not saved: the plus step puts the old sums back and the position stays.
  parts_.failSave = true;
  const calc::TKalkZeile before = store_.rows[0];
  ChangeUnitPrice(QStringLiteral("12"), 50);
  EXPECT_EQ(parts_.plus, parts_.minus);
  EXPECT_TRUE(store_.written.empty());
  EXPECT_DOUBLE_EQ(store_.rows[0].Netto[2][1], before.Netto[2][1]);

  // A level change or a new load drops an edit.
  parts_.failSave = false;
  sheet_.SetUnitPrice(0, 99);
  EXPECT_TRUE(sheet_.Changed());
  sheet_.SetWithPositions(false);
  EXPECT_FALSE(sheet_.Changed());
  EXPECT_DOUBLE_EQ(sheet_.Rows()[0].Einzelpreis, 10);
  sheet_.LeaveRow(0);
  EXPECT_TRUE(parts_.saved.empty());

  // Without the editor's parts lists there is nothing to list from service positions.
  KalkSurchargeSheet bare(store_, firm_, {}, current_);
  bare.LoadSurchargeList();
  EXPECT_TRUE(bare.Rows().empty());
}

TEST_F(SurchargeSheetTest, AtMost500Items) {
  std::vector<calc::PartsListRow> many;
  for (int i = 0; i < 501; ++i) many.push_back(PartRow("M", QString::number(10000 + i), 1, 1));
  parts_.lists = {{0, many}};
  sheet_.LoadSurchargeList();
  EXPECT_EQ(sheet_.Rows().size(), 500u);
  EXPECT_EQ(sheet_.Occurrences().size(), 500u);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Maximale Anzahl der Zuschlagsarten erreicht!"));
}

TEST_F(SurchargeSheetTest, SortingByTheTextColumns) {
  const auto numbers = [this] {
    QStringList n;
    for (const calc::TZuZeile& r : sheet_.Rows()) n << r.Nummer;
    return n;
  };
  EXPECT_FALSE(sheet_.Sort(3));
  EXPECT_EQ(numbers(), (QStringList{"4711", "12", "123", "LEI9"}));
  EXPECT_TRUE(sheet_.Sort(2));
  EXPECT_EQ(numbers(), (QStringList{"12", "123", "4711", "LEI9"}));
  EXPECT_TRUE(sheet_.Sort(1));  // "M" before "S"
  EXPECT_EQ(sheet_.Rows().back().Art, 'S');

  // An empty designation keeps its place; case does not count.
  sheet_.SetDesignation(0, QString());
  sheet_.SetDesignation(1, QStringLiteral("zange"));
  sheet_.SetDesignation(2, QStringLiteral("Abzweig"));
  EXPECT_TRUE(sheet_.Sort(4));
  EXPECT_EQ(numbers(), (QStringList{"12", "4711", "LEI9", "123"}));

  // A pending change is applied to its own row before rows move.
  const int row = RowOf(QStringLiteral("4711"));
  sheet_.EnterRow(row);
  sheet_.SetUnitPrice(row, 11);
  EXPECT_TRUE(sheet_.Sort(2));
  EXPECT_FALSE(sheet_.Changed());
  EXPECT_DOUBLE_EQ(parts_.saved[1][0].Preis[2][1], 11);
}

}  // namespace
