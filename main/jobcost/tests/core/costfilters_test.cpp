// The filter texts of the project and cost pages and of the transfer list as a table over the
// bars' state, and the texts applied to a real journal: a value holding "'" and "*" finds exactly
// its records.
#include <gtest/gtest.h>

#include "JournalTable.h"
#include "jobcost/core/CostFilters.h"
#include "jobcost/core/CostTable.h"

namespace jobcost_test {
namespace {

using namespace jobcost;

// A date field left empty still holds its mask text, not an empty string, so the filter has to
// recognise that text as no date.
const TTextRange kNoDates{QString::fromLatin1(kEmptyDateText), QString::fromLatin1(kEmptyDateText)};

struct ProjectCase {
  const char* name;
  TProjectFilterState state;
  const char* filter;
};

// The blanks around the number are deliberate: the cases built on this all expect '4711', so they
// also check that the project is trimmed.
TProjectFilterState Project(TProjectRange range = TProjectRange::kNone) {
  TProjectFilterState s;
  s.project = QStringLiteral(" 4711 ");
  s.range = range;
  return s;
}

TEST(ProjectFilterTest, TextsOverTheButtonStates) {
  std::vector<ProjectCase> cases;
  cases.push_back({"ProjectAlone", Project(), "ProjektNr='4711'"});
  {
    TProjectFilterState s = Project(TProjectRange::kVoucher);
    // A range needs both ends here. With only the lower one given, no condition is added and the
    // project alone filters.
    s.voucher = {QStringLiteral("R1"), QString()};
    cases.push_back({"OnlyTheFromFieldGiven", s, "ProjektNr='4711'"});
  }
  {
    TProjectFilterState s = Project(TProjectRange::kPosition);
    s.position = {QStringLiteral("1.10"), QStringLiteral("2.30")};
    cases.push_back(
        {"Positions", s, "ProjektNr='4711' AND (PositionsNr>='1.10' AND PositionsNr<='2.30')"});
  }
  {
    TProjectFilterState s = Project(TProjectRange::kDate);
    // The date range is chosen but both fields are empty, so it must not leave a half-built
    // condition behind.
    s.date = kNoDates;
    cases.push_back({"TwoEmptyDateFields", s, "ProjektNr='4711'"});
  }
  {
    TProjectFilterState s = Project(TProjectRange::kDate);
    // Dates stand in double quotes and texts in single quotes, and both bounds are inclusive.
    s.date = {QStringLiteral("01.03.2024"), QStringLiteral("31.03.2024")};
    cases.push_back(
        {"Dates", s, "ProjektNr='4711' AND (Datum>=\"01.03.2024\" AND Datum<=\"31.03.2024\")"});
  }
  {
    TProjectFilterState s = Project();
    s.kind = u'M';
    // With refreshKind the kind goes into the filter alone, and the accounts still in the state
    // are ignored, although both ends are given.
    s.refreshKind = true;
    s.account = {QStringLiteral("A1"), QStringLiteral("A9")};  // emptied by the kind button
    cases.push_back({"KindButton", s, "ProjektNr='4711' AND Kennung='M'"});
  }
  {
    TProjectFilterState s = Project();
    // The counterpart of the case above: without refreshKind and without accounts the kind is left
    // out, so bookings of every kind are listed.
    s.kind = u'M';
    cases.push_back({"FilterWithoutAccountsListsAllKinds", s, "ProjektNr='4711'"});
  }
  {
    TProjectFilterState s = Project(TProjectRange::kCostCentre);
    // All parts together fix their order: project, range, kind, accounts. The texts are compared
    // as a whole, so another order would fail even if it selected the same records.
    s.costCentre = {QStringLiteral("100"), QStringLiteral("200")};
    s.kind = u'L';
    s.account = {QStringLiteral("P1"), QStringLiteral("P7")};
    cases.push_back({"RangeKindAndAccounts", s,
                     "ProjektNr='4711' AND (Kostenstelle>='100' AND Kostenstelle<='200') AND "
                     "Kennung='L' AND (KontoNr>='P1' AND KontoNr<='P7')"});
  }
  for (const ProjectCase& c : cases) {
    const TFilterText f = ProjectFilter(c.state);
    EXPECT_TRUE(f.error.isEmpty()) << c.name;
    EXPECT_EQ(f.filter, c.filter) << c.name;
  }
}

struct CostCase {
  const char* name;
  TCostFilterState state;
  const char* filter;
};

TEST(CostFilterTest, TextsOverTheButtonStates) {
  std::vector<CostCase> cases;
  {
    TCostFilterState s;
    s.kind = u'S';
    cases.push_back({"KostenAlone", s, "Kennung='S'"});
  }
  {
    TCostFilterState s;
    // The project range takes effect together with its pressed button, and unlike on the project
    // page it is a range of its own and not a fixed project.
    s.projectDown = true;
    s.project = {QStringLiteral("100"), QStringLiteral("200")};
    s.kind = u'L';
    s.account = {QStringLiteral("12"), QStringLiteral("40")};
    // The wage kinds filter on UKontoNr only for kind L. The voucher texts set below must leave no
    // trace in the expected filter.
    s.wageKind = {QStringLiteral("1"), QStringLiteral("3")};
    s.voucherText = {QStringLiteral("a"), QStringLiteral("z")};  // only with "Material"
    cases.push_back({"LohnWithWageKinds", s,
                     "(ProjektNr>='100' AND ProjektNr<='200') AND Kennung='L' AND "
                     "(KontoNr>='12' AND KontoNr<='40') AND (UKontoNr>='1' AND UKontoNr<='3')"});
  }
  {
    TCostFilterState s;
    s.customer = {QStringLiteral("D1"), QStringLiteral("D5")};
    s.kind = u'M';
    s.wageKind = {QStringLiteral("1"), QStringLiteral("3")};  // only with "Lohn"
    s.voucherText = {QStringLiteral("Kabel"), QStringLiteral("Rohr")};
    cases.push_back({"MaterialWithVoucherTexts", s,
                     "(KundenNr>='D1' AND KundenNr<='D5') AND Kennung='M' AND "
                     "(BelegBez>='Kabel' AND BelegBez<='Rohr')"});
  }
  {
    TCostFilterState s;
    s.range = TCostRange::kCostCentre;
    // The field value carries number and name in one text, and only the first eight characters
    // count: "100     Werkstatt" becomes "100" once trimmed, "20000000Lager" becomes "20000000".
    s.costCentre = {QStringLiteral("100     Werkstatt"), QStringLiteral("20000000Lager")};
    cases.push_back({"CostCentreCutTo8", s, "(Kostenstelle>='100' AND Kostenstelle<='20000000')"});
  }
  {
    TCostFilterState s;
    s.dateDown = true;
    // The date button is down but the fields are empty, so the filter starts directly with the
    // account range, without a leading AND.
    s.date = kNoDates;
    s.range = TCostRange::kFibu;
    s.fibu = {QStringLiteral("3400"), QStringLiteral("3499")};
    cases.push_back({"EmptyDatesAndFibu", s, "(FibuKonto>='3400' AND FibuKonto<='3499')"});
  }
  for (const CostCase& c : cases) {
    const TFilterText f = CostFilter(c.state);
    EXPECT_TRUE(f.error.isEmpty()) << c.name;
    EXPECT_EQ(f.filter, c.filter) << c.name;
  }

  TCostFilterState lohn;
  lohn.projectDown = true;
  lohn.project = {QStringLiteral("100"), QStringLiteral("200")};
  // The base filter takes the kind from its argument, as the state has none set here, and keeps
  // the project range in front of it.
  EXPECT_EQ(KindBaseFilter(lohn, u'L').filter,
            "(ProjektNr>='100' AND ProjektNr<='200') AND Kennung='L'");
  EXPECT_EQ(KindBaseFilter({}, u'S').filter, "Kennung='S'");

  TCostFilterState bad;
  bad.dateDown = true;
  // 31 February does not exist. The refused entry gives an empty filter and an error naming the
  // text, so callers have to look at the error before they use the filter.
  bad.date = {QStringLiteral("31.02.2024"), QStringLiteral("01.03.2024")};
  const TFilterText refused = CostFilter(bad);
  EXPECT_TRUE(refused.filter.empty());
  EXPECT_EQ(refused.error, "\"31.02.2024\" ist kein gültiges Datum!");
}

TEST(TransferFilterTest, MonthOpenAndAll) {
  // The month field holds no year, so the date bounds limit the list to 2024. The month is written
  // with two digits, 3 as '03'.
  EXPECT_EQ(TransferFilter(TTransferList::kMonth, 3, 2024),
            "Monat='03' AND Datum>=\"01.01.2024\" AND Datum<=\"31.12.2024\" AND Kennung='S'");
  // A month outside 1 to 12 falls back to January: 13 gives '01'. Only the first ten characters,
  // the month condition, are compared.
  EXPECT_EQ(TransferFilter(TTransferList::kMonth, 13, 2024).substr(0, 10), "Monat='01'");
  // The open and complete lists have no date condition, so month and year are passed as 0.
  EXPECT_EQ(TransferFilter(TTransferList::kOpen, 0, 0), "Kennung='S' AND Fibugebucht='1'");
  EXPECT_EQ(TransferFilter(TTransferList::kAll, 0, 0), "Kennung='S'");
  // The existing filter is put in parentheses, so the project condition applies to all of it, even
  // if it were joined by OR.
  EXPECT_EQ(WithProject("Kennung='L'", QStringLiteral("4711")),
            "(Kennung='L') AND ProjektNr='4711'");
}

class AppliedFilterTest : public JournalTableTest {};

// Quotes and stars in a value are data: the filter finds the project "O'Neil*" and nothing else,
// not "O'Neil" and not "O'Neil2".
TEST_F(AppliedFilterTest, AValueWithQuoteAndStarFindsExactlyItsRecords) {
  const QDate day(2024, 3, 5);
  // Two records carry the exact name. The other two are near misses: one lacks the star, and one
  // would match if the star were taken as a wildcard.
  Add(Booking("O'Neil*", "M", "A1", day));
  Add(Booking("O'Neil*", "L", "P1", day));
  Add(Booking("O'Neil", "M", "A1", day));
  Add(Booking("O'Neil2", "M", "A1", day));
  TProjectFilterState s;
  s.project = QStringLiteral("O'Neil*");
  // Add writes through the record view and the rows are read through the table, so this also
  // relies on both seeing the same journal file.
  const std::vector<TCostRow> all = ReadCostRows(*table_, ProjectFilter(s).filter);
  ASSERT_EQ(all.size(), 2u);
  for (const TCostRow& r : all) EXPECT_EQ(r.ProjektNr, "O'Neil*");
  // Adding the kind narrows the two rows to the material booking, which shows that the quoted
  // value still combines with a further condition.
  s.kind = u'M';
  s.refreshKind = true;
  const std::vector<TCostRow> material = ReadCostRows(*table_, ProjectFilter(s).filter);
  ASSERT_EQ(material.size(), 1u);
  EXPECT_EQ(material[0].KontoNr, "A1");

  TCostFilterState c;
  c.dateDown = true;
  // The same day at both ends selects that day, as the bounds are inclusive. Three of the four
  // bookings are of kind M, whatever their project.
  c.date = {QStringLiteral("05.03.2024"), QStringLiteral("05.03.2024")};
  c.kind = u'M';
  EXPECT_EQ(ReadCostRows(*table_, CostFilter(c).filter).size(), 3u);
  // The range now starts one day after the bookings, so nothing may be found.
  c.date = {QStringLiteral("06.03.2024"), QStringLiteral("31.03.2024")};
  EXPECT_TRUE(ReadCostRows(*table_, CostFilter(c).filter).empty());
}

}  // namespace
}  // namespace jobcost_test
