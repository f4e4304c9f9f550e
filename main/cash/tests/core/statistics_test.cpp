// The sales statistics on a real STA file: the selection rules, the walk that seeks into its key
// (the same rows as reading the whole key), the rows, the column order, the hint, the deletion,
// and the print's walk with the customer, project and material each record positions.
#include <gtest/gtest.h>

#include <QDate>
#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "cash/core/SalesStatistics.h"
#include "cash/core/StatisticsPrint.h"
#include "report/core/WKLabel.h"

namespace {

using cash::StatRecord;
using cash::StatSelection;
using cash::StatSort;

// Days are counted from 30 December 1899, the zero point of OLE dates, so 1 January 1900 is 2. The
// whole number stands for midnight and a fraction for the time of day.
double Day(int y, int m, int d) {
  return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// The amounts are fixed at 1 x 2.00, so a record is worth 200 cents wherever a total is checked.
// The kind is M unless a test gives another.
StatRecord Rec(const char* konto, const char* deb, double day, const char* komm,
               const char* art = "M") {
  StatRecord r;
  r.Konto = QString::fromUtf8(konto);
  r.DebKonto = QString::fromUtf8(deb);
  r.Datum = day;
  r.KommNr = QString::fromUtf8(komm);
  r.Art = QString::fromUtf8(art);
  r.Bez1 = QStringLiteral("Artikel ") + r.Konto;
  r.Menge = 1;
  r.EP = 2;
  return r;
}

// A bound that is not set leaves its side open, so the default selection limits neither dates nor
// accounts. The selections are named variables because the cases hold references to them.
TEST(StatSelectionTest, EachRuleOfTheSelection) {
  const double today = Day(2026, 12, 28);
  StatSelection all;
  StatSelection material;
  material.kind = cash::StatKindLetter(2);
  StatSelection printAll;
  printAll.blankKindListed = true;
  StatSelection printMaterial = material;
  // The print lists records without a kind only when no kind is chosen. The copy keeps the letter
  // M, so a blank kind still fails there.
  printMaterial.blankKindListed = true;
  StatSelection dates;
  dates.from = today - 31;
  // The fraction lets records through that carry a time on the last day, and still ends before the
  // next midnight.
  dates.to = today + 0.99;
  StatSelection kontoRange;
  kontoRange.kontoVon = QStringLiteral("100");
  // Accounts are compared as text: 1500 starts with 1 and lies below 2, while 30 lies above it
  // although 3 is the only digit that matters.
  kontoRange.kontoBis = QStringLiteral("2");
  StatSelection trimmedBounds;
  trimmedBounds.kundeVon = QStringLiteral(" 10001 ");
  trimmedBounds.kundeBis = QStringLiteral("10001  ");
  StatSelection projects;
  // With text comparison P-10 comes before P-2, since 1 is less than 2 in the third character, so
  // it falls below this bound.
  projects.projektVon = QStringLiteral("P-2");

  const struct {
    const char* name;
    StatRecord record;
    const StatSelection& selection;
    bool passes;
  } cases[] = {
      {"blank kind under Alle", Rec("1", "10001", today, "P-1", " "), all, false},
      {"blank kind in the print under Alle", Rec("1", "10001", today, "P-1", ""), printAll, true},
      {"blank kind in the print under a kind", Rec("1", "10001", today, "P-1", ""), printMaterial,
       false},
      {"the chosen kind", Rec("1", "10001", today, "P-1", "M"), material, true},
      {"another kind", Rec("1", "10001", today, "P-1", "S"), material, false},
      {"Alle takes every kind", Rec("1", "10001", today, "P-1", "X"), all, true},
      {"today", Rec("1", "10001", today, "P-1"), dates, true},
      {"the first day", Rec("1", "10001", today - 31, "P-1"), dates, true},
      {"the day before", Rec("1", "10001", today - 32, "P-1"), dates, false},
      {"tomorrow", Rec("1", "10001", today + 1, "P-1"), dates, false},
      {"1500 lies between 100 and 2 as text", Rec("1500", "10001", today, "P-1"), kontoRange, true},
      {"30 does not", Rec("30", "10001", today, "P-1"), kontoRange, false},
      {"bounds are trimmed", Rec("1", "10001", today, "P-1"), trimmedBounds, true},
      {"a project below the lower bound", Rec("1", "10001", today, "P-10"), projects, false},
      {"a project at the lower bound", Rec("1", "10001", today, "P-2"), projects, true},
  };
  for (const auto& c : cases) {
    StatRecord r = c.record;
    // The kind is trimmed before the check, so that a space and an empty string count as the same
    // blank kind.
    r.Art = r.Art.trimmed();
    EXPECT_EQ(cash::StatPasses(r, c.selection), c.passes) << c.name;
  }
}

TEST(StatSelectionTest, KindsSortsAndColumns) {
  // Index 0 stands for all kinds and gives a null character, so the letters start at index 1.
  EXPECT_TRUE(cash::StatKindLetter(0).isNull());
  const QString letters = QStringLiteral("SMLFG");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(cash::StatKindLetter(i), letters[i - 1]);

  const struct {
    StatSort sort;
    int key;
    const char* firstFour;
  } sorts[] = {{StatSort::Datum, 1, "Datum Kunde Komm. Konto"},
               {StatSort::Kunde, 2, "Kunde Datum Komm. Konto"},
               {StatSort::Projekt, 3, "Komm. Datum Kunde Konto"},
               {StatSort::Konto, 0, "Konto Datum Kunde Komm."}};
  // The sort picks both the key of the file and the first column. The other three leading columns
  // keep their order Datum, Kunde, Komm., Konto, and the last five columns do not move.
  for (const auto& s : sorts) {
    EXPECT_EQ(cash::StatKey(s.sort), s.key);
    const auto order = cash::StatColumnOrder(s.sort);
    QStringList titles;
    for (int i = 0; i < cash::kStatColumns; ++i) titles << cash::StatColumnTitle(order[size_t(i)]);
    EXPECT_EQ(titles.mid(0, 4).join(u' '), QString::fromLatin1(s.firstFour));
    EXPECT_EQ(titles.mid(4).join(u' '), QStringLiteral("Bezeichnung Menge EP TR Art"));
  }
}

TEST(StatSelectionTest, RowsAndHints) {
  StatRecord r = Rec("4711", "10001", Day(2026, 3, 5), "P-1");
  r.Bez1 = QStringLiteral("Kupferrohr 15 mm");
  // A second text made of spaces adds no line break, so the row shows the first text alone.
  r.Bez2 = QStringLiteral("   ");
  r.Menge = 2.5;
  r.EP = 4;
  cash::StatRow row = cash::StatRowOf(r, 77);
  EXPECT_EQ(row.position, 77u);
  EXPECT_EQ(row.Datum, QStringLiteral("05.03.2026"));
  EXPECT_EQ(row.Bezeichnung, QStringLiteral("Kupferrohr 15 mm"));
  r.Bez2 = QStringLiteral("hart, 5 m");
  EXPECT_EQ(cash::StatRowOf(r, 77).Bezeichnung, QStringLiteral("Kupferrohr 15 mm\nhart, 5 m"));

  using C = cash::StatColumn;
  // The hint multiplies quantity by price, 2.5 x 4 = 10.00. The row was taken before the second
  // text changed, which does not touch the amounts.
  EXPECT_EQ(cash::StatHint(row, C::Menge), QStringLiteral("Gesamtpreis = 10,00"));
  EXPECT_EQ(cash::StatHint(row, C::EP), QStringLiteral("Gesamtpreis = 10,00"));
  EXPECT_EQ(cash::StatHint(row, C::Komm), QStringLiteral("Doppelklick = Projekt anzeigen"));
  EXPECT_EQ(cash::StatHint(row, C::Bezeichnung), QString());
  row.Menge = 1000;
  row.EP = 12.345;
  // The price is multiplied unrounded: 1000 x 12.345 is 12345.00, whereas rounding it to 12.35
  // first would give 12350.00. The text has no thousands separator.
  EXPECT_EQ(cash::StatHint(row, C::Menge), QStringLiteral("Gesamtpreis = 12345,00"));
  // As doubles 3 x 0.1 is slightly more than 0.3, and the conversion to cents gives exactly 30.
  EXPECT_EQ(cash::StatTotalCents(3, 0.1), 30);
}

// The sales records are opened for each test, and the other three views stay empty until a test
// needs them. FullScan and Walked answer the same selection in two ways, and both return positions
// so that the results can be compared.
class StatisticsFileTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // A fatal failure in the base class ends only its own function, so it has to be asked for here
    // before a file is opened.
    if (HasFatalFailure()) return;
    sta_ = Opened(kTableSalesStatistics, "STA_Table");
  }
  void TearDown() override {
    // The views are released before the base class takes down what they were opened with.
    // Resetting one that was not opened does nothing.
    for (auto* view : {&sta_, &customers_, &projects_, &materials_}) view->reset();
    DataFilesTest::TearDown();
  }
  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    // A fatal assertion is not possible in a function that returns a value, so a failed opening is
    // only recorded and the view is returned all the same.
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }
  uint32_t Insert(const StatRecord& r) {
    // The buffer is cleared first, so that no field of the previous record is carried into this
    // one. The position is read right after the insert, while the new record is the current one.
    sta_->Clear();
    cash::StatRecordToBuffer(r, *sta_);
    EXPECT_EQ(sta_->Insert(), 0) << r.Konto.toStdString();
    return sta_->Position();
  }
  // Every record of the sort's key that passes, read from the first to the last.
  std::vector<uint32_t> FullScan(const StatSelection& s) {
    std::vector<uint32_t> found;
    sta_->SetIndexNumber(cash::StatKey(s.sort));
    for (int16_t status = sta_->GetFirst(); status == 0; status = sta_->GetNext())
      if (cash::StatPasses(cash::StatRecordFromBuffer(*sta_), s)) found.push_back(sta_->Position());
    return found;
  }
  std::vector<uint32_t> Walked(const StatSelection& s) {
    std::vector<cash::StatRow> rows;
    EXPECT_EQ(cash::ReadStatRows(*sta_, s, rows), 0);
    std::vector<uint32_t> found;
    for (const cash::StatRow& row : rows) found.push_back(row.position);
    return found;
  }

  std::unique_ptr<TVAccess> sta_, customers_, projects_, materials_;
};

// The records hold what could lead a seek astray: empty accounts, customers and projects, equal
// keys, and values with a leading space. A space sorts before the digits, so " 150" stands ahead
// of "100" in the key, and the walk has to treat it as the full scan does.
TEST_F(StatisticsFileTest, TheSeekingWalkFindsWhatAFullScanFinds) {
  const double d = Day(2026, 6, 1);
  const StatRecord records[] = {
      Rec("100", "10001", d, "P-1"),     Rec("1500", "10002", d + 3, "P-2", "S"),
      Rec("30", "10003", d - 40, "P-3"), Rec(" 150", "10001", d + 1, " P-4", "M"),
      Rec("2", "20000", d + 10, "P-10"), Rec("", "10002", d + 2, "P-2", "X"),
      Rec("999", "", d + 5, "", "M"),    Rec("55", "10001", d + 1, "P-1", ""),
      Rec("100", "10004", d, "P-5"),     Rec("150", " 1000", d, "P-6", "G"),
  };
  for (const StatRecord& r : records) Insert(r);

  std::vector<StatSelection> selections;
  // Five selections for each of the four sorts make 20. A range lies on the leading field of the
  // key in some sorts and on another field in the rest, so both the seek and the plain filtering
  // are used.
  for (StatSort sort : {StatSort::Datum, StatSort::Kunde, StatSort::Projekt, StatSort::Konto}) {
    StatSelection s;
    s.sort = sort;
    selections.push_back(s);
    // The list holds a copy of the selection without dates, so the same variable can now take
    // them. The upper bound d + 3.5 lets in the record of d + 3 and leaves out that of d + 5.
    s.from = d;
    s.to = d + 3.5;
    selections.push_back(s);
    StatSelection ranges;
    ranges.sort = sort;
    ranges.kontoVon = QStringLiteral("100");
    // As text this range takes 100, 150, 1500 and 2, but not 30, 55 or 999.
    ranges.kontoBis = QStringLiteral("2");
    ranges.kundeVon = QStringLiteral("1000");
    ranges.kundeBis = QStringLiteral("10003");
    selections.push_back(ranges);
    StatSelection projects;
    projects.sort = sort;
    projects.projektVon = QStringLiteral("P-2");
    projects.projektBis = QStringLiteral("P-4");
    projects.kind = u'M';
    selections.push_back(projects);
    StatSelection printed = ranges;
    printed.blankKindListed = true;
    selections.push_back(printed);
  }
  int nonEmpty = 0;
  for (size_t i = 0; i < selections.size(); ++i) {
    const std::vector<uint32_t> expected = FullScan(selections[i]);
    // The lists are compared element by element, so a wrong order or a doubled row fails as well
    // as a missing one.
    EXPECT_EQ(Walked(selections[i]), expected) << "selection " << i;
    nonEmpty += expected.empty() ? 0 : 1;
  }
  // The cases test something: most selections find records.
  EXPECT_GE(nonEmpty, 16);
}

// Five records more than the limit are stored. Reaching the limit is not an error: the status
// stays 0 and the surplus is left out.
TEST_F(StatisticsFileTest, TheListStopsAtItsLimitAndDeletesByPosition) {
  for (int i = 0; i < cash::kStatMaxRows + 5; ++i)
    Insert(Rec(std::to_string(10000 + i).c_str(), "10001", Day(2026, 1, 1) + i % 30, "P-1"));
  std::vector<cash::StatRow> rows;
  ASSERT_EQ(cash::ReadStatRows(*sta_, {}, rows), 0);
  ASSERT_EQ(int(rows.size()), cash::kStatMaxRows);

  // A row is deleted by the position of its record in the file, not by its index in the list.
  const uint32_t position = rows.back().position;
  EXPECT_EQ(cash::DeleteStatRecord(*sta_, position), 0);
  // The record is gone: its position no longer reads.
  EXPECT_NE(cash::DeleteStatRecord(*sta_, position), 0);
  // The second, failed deletion removed nothing, so exactly one of the records is missing.
  EXPECT_EQ(sta_->RecordCount(), cash::kStatMaxRows + 4);
}

// The three records cover hits and misses. The first finds its customer, project and material. The
// second has an unknown project and kind S, for which no material is looked up although 4711
// exists. The third has an unknown customer and a blank kind, which gets no material either.
TEST_F(StatisticsFileTest, ThePrintWalkPositionsCustomerProjectAndMaterial) {
  customers_ = Opened(kTableCustomer, "DEB_Table");
  projects_ = Opened(kTableProject, "FKT_Table");
  materials_ = Opened(kTableMaterial, "MAT_Table");
  const struct {
    const char* konto;
    const char* name;
  } customers[] = {{"10001", "Anton"}, {"10002", "Berta"}};
  for (const auto& c : customers) {
    customers_->Clear();
    customers_->SetFieldValue("KZ", std::string("D"));
    customers_->SetFieldValue("Konto", std::string(c.konto));
    customers_->SetFieldValue("Bezeichn", std::string(c.name));
    ASSERT_EQ(customers_->Insert(), 0);
  }
  projects_->Clear();
  projects_->SetFieldValue("KENNZ", std::string("P"));
  projects_->SetFieldValue("KEY", std::string("P-1"));
  projects_->SetFieldValue("BEZEICHN", std::string("Neubau Schule"));
  ASSERT_EQ(projects_->Insert(), 0);
  materials_->Clear();
  materials_->SetFieldValue("M_Konto", std::string("4711"));
  materials_->SetFieldValue("Bezeichn", std::string("Kupferrohr"));
  ASSERT_EQ(materials_->Insert(), 0);

  const double d = Day(2026, 6, 1);
  Insert(Rec("4711", "10001", d, "P-1", "M"));
  Insert(Rec("4711", "10002", d + 1, "P-9", "S"));
  Insert(Rec("4711", "10009", d + 2, "P-1", ""));

  print::TWKLayoutForm form;
  print::TWKQuickRep& report = form.AddReport(QStringLiteral("WKQuickRep1"));
  // The report gets plain pointers, so the views stay owned by the test class and have to outlive
  // it. The form is declared earlier for the same reason, as the report is part of it.
  cash::StatisticsListReport run({sta_.get(), customers_.get(), projects_.get(), materials_.get()},
                                 report);
  // The default selection leaves out a blank kind in the list, yet the third record is printed
  // below, so the report itself turns on the listing of blank kinds.
  run.SetSelection({});
  run.Install();
  const auto text = [](const std::unique_ptr<TVAccess>& view, const char* field) {
    return QString::fromStdString(view->FieldText(field)).trimmed();
  };
  ASSERT_TRUE(run.StartStatisticsPrint());
  const struct {
    const char* customer;
    const char* project;
    const char* material;
  } expected[] = {
      {"Anton", "Neubau Schule", "Kupferrohr"}, {"Berta", "", ""}, {"", "Neubau Schule", ""}};
  // An empty text means that the view was cleared after a failed lookup. Otherwise the second
  // record would still show the project of the first, and the third the customer of the second.
  for (const auto& e : expected) {
    ASSERT_TRUE(run.NextStatisticsRecord());
    EXPECT_EQ(text(customers_, "Bezeichn"), QString::fromUtf8(e.customer));
    EXPECT_EQ(text(projects_, "BEZEICHN"), QString::fromUtf8(e.project));
    EXPECT_EQ(text(materials_, "Bezeichn"), QString::fromUtf8(e.material));
  }
  EXPECT_FALSE(run.NextStatisticsRecord());
  EXPECT_EQ(run.Printed(), 3);
  // Three records of 1 x 2.00 make 600 cents.
  EXPECT_EQ(run.TotalCents(), 600);

  StatSelection none;
  // Compared as text, 4711 lies below 5, so this lower bound excludes the three records.
  none.kontoVon = QStringLiteral("5");
  run.SetSelection(none);
  // The same report can be started again with another selection. With nothing to print the start
  // already returns false, and asking for a record after that is allowed and gives false too.
  EXPECT_FALSE(run.StartStatisticsPrint());
  EXPECT_FALSE(run.NextStatisticsRecord());
}

}  // namespace
