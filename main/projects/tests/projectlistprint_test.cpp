// The project list print's rules on real engine files made from the schemas: the selection, the
// walk in the sort's key order with each row's customer, the project totals priced by the
// position engine and the running total.
#include <gtest/gtest.h>

#include <QDate>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DataModuleFixture.h"
#include "VAccess.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/ProjectListPrint.h"

namespace {

using projects::ProjectKey;
using projects::ProjectListSelection;

using Fields = std::vector<std::pair<std::string, TFieldValue>>;

// Counts days from 30 December 1899, the numbering in which the tests give the selection's date
// bounds: 1 January 1900 is day 2 and 1 March 2004 is day 38047.
int32_t Day(int y, int m, int d) {
  return int32_t(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// A position on level 1 priced 40 a unit: wage 30 minutes at 40 an hour, material 10 at factor
// 1,2, outside service 5, device 2, other 1.
Fields Position(double menge01, const Fields& over = {}) {
  // The 40 a unit is 30 / 60 × 40 = 20 for the wage, 10 × 1.2 = 12 for the material and 5 + 2 + 1
  // = 8 for the rest. NETTO11, NETTO61 and ZEIT21 hold values that must stay out of the price;
  // adding them would break the totals expected below.
  Fields f = {{"EM", std::string("Stk")},
              {"MENGE01", menge01},
              {"STATDR", int64_t(0)},
              {"STDLOHN1", 40.0},
              {"ZEIT11", 30.0},
              {"KALKON1", std::string("True")},
              {"NETTO11", 7.0},
              {"NETTO21", 10.0},
              {"NETTO31", 5.0},
              {"NETTO41", 2.0},
              {"NETTO51", 1.0},
              {"NETTO61", 7.0},
              {"ZEIT21", 3.0}};
  for (int k = 1; k <= 5; ++k)
    f.push_back({"FAKTOR" + std::to_string(k) + "1", k == 2 ? 1.2 : 1.0});
  // The overrides go behind the defaults. Insert sets the fields in list order, so a name given
  // twice ends with the later value: STATDR is set to 0 first and then to the 1 of an override.
  f.insert(f.end(), over.begin(), over.end());
  return f;
}

class ProjectListPrintTest : public datamodule_test::DataModuleTest {
 protected:
  // The base class goes first because it provides controll_, through which the tables are opened.
  // A failed assertion here keeps the test body from running, so no test meets a missing view.
  void SetUp() override {
    DataModuleTest::SetUp();
    for (auto [table, ddf] : {std::pair{kTableProject, "FKT_Table"},
                              {kTableCustomer, "DEB_Table"},
                              {kTablePosition, "POS_Table"}}) {
      auto view = View(ddf);
      ASSERT_TRUE(controll_.OpenTable(table, *view)) << ddf;
      views_[ddf] = std::move(view);
    }
    engine_ = std::make_unique<TPos_Kalk>(calc::KalkSettings{});
  }

  void TearDown() override {
    // The views were opened through the base class's data module and have to go before that is
    // taken down.
    views_.clear();
    DataModuleTest::TearDown();
  }

  // An undeclared name makes at() throw, so a mistyped table name ends the test instead of
  // yielding an empty view.
  TVAccess& V(const char* ddf) { return *views_.at(ddf); }

  void Insert(const char* ddf, const Fields& fields) {
    TVAccess& v = V(ddf);
    // The view keeps its field buffer between records. Without the Clear, a field that the new
    // record does not name could carry over from the one before.
    v.Clear();
    for (const auto& [name, value] : fields) v.SetFieldValue(name, value);
    ASSERT_EQ(v.Insert(), 0) << ddf;
  }

  void AddCustomer(const char* konto, const char* name) {
    Insert(
        "DEB_Table",
        {{"KZ", std::string("D")}, {"Konto", std::string(konto)}, {"Bezeichn", std::string(name)}});
  }

  // A project on level 1 with its chain of positions, linked in this order; `loopBack` links the
  // last position back to the first.
  void AddProject(const std::string& number, const Fields& fields,
                  const std::vector<Fields>& chain = {}, bool loopBack = false) {
    // The chain is written in two passes, since a record's position is known only after its insert
    // and NAECHST needs the position of the record that follows.
    TVAccess& pos = V("POS_Table");
    std::vector<uint32_t> at;
    for (size_t i = 0; i < chain.size(); ++i) {
      // Positions are numbered from "1" in chain order; the percentage position in the totals test
      // refers to its base by that number. Fields from the chain come later in the list and win
      // over these.
      Fields f = {{"KZ", std::string("P")},
                  {"KOMMNR", ProjectKey(QString::fromStdString(number)).toStdString()},
                  {"POSNR", std::to_string(i + 1)}};
      f.insert(f.end(), chain[i].begin(), chain[i].end());
      Insert("POS_Table", f);
      at.push_back(pos.Position());
    }
    for (size_t i = 0; i < at.size(); ++i) {
      pos.SetPosition(at[i]);
      // Update rewrites the current record, so the record has to be read back by its position
      // before its links are set.
      ASSERT_EQ(pos.GetDirect(), 0);
      pos.SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
      pos.SetFieldValue("SELBST", int64_t(at[i]));
      // For positions at a, b and c the links forward are b, c and 0, or b, c and a with loopBack.
      // A single position with loopBack points to itself.
      const uint32_t next = i + 1 < at.size() ? at[i + 1] : loopBack ? at[0] : 0;
      pos.SetFieldValue("NAECHST", int64_t(next));
      ASSERT_EQ(pos.Update(), 0);
    }
    // ERSTEPOS is where the walk over the chain starts; a project without positions gets 0.
    Fields f = {{"KEY", ProjectKey(QString::fromStdString(number)).toStdString()},
                {"AUFEBENE", int64_t(1)},
                {"ERSTEPOS", int64_t(at.empty() ? 0 : at[0])}};
    for (int k = 1; k <= 5; ++k) f.push_back({"MULTIPL" + std::to_string(k) + "1", 0.0});
    f.insert(f.end(), fields.begin(), fields.end());
    Insert("FKT_Table", f);
  }

  // The defaulted comparison takes the doubles exactly, which works because the expected amounts
  // are whole numbers.
  struct Row {
    std::string project;
    std::string customer;
    double total = 0;
    double running = 0;
    bool operator==(const Row&) const = default;
  };
  // Lets gtest print a row when a comparison fails. Row is nested in this class, so
  // argument-dependent lookup finds the friend although it is declared nowhere else.
  friend std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << r.project << "/" << r.customer << " " << r.total << " " << r.running;
  }

  // The rows as the report engine asks for them: the start, then a row while there are more,
  // the first request offered true and every later one false.
  std::vector<Row> Rows(const ProjectListSelection& selection, bool* started = nullptr) {
    // The run gets pointers to the same views the test reads. Each NextProject moves them, which
    // is how the project key and customer name of the current row can be read below.
    projects::ProjectListViews views{&V("FKT_Table"), &V("DEB_Table"), &V("POS_Table")};
    projects::ProjectListRun run(views, *engine_);
    run.SetSelection(selection);
    run.ResetTotals();
    std::vector<Row> rows;
    const bool first = run.FirstProject();
    if (started) *started = first;
    if (!first) return rows;
    // NextProject reports through its argument whether it delivered a row. For three projects it
    // is called four times, with true, false, false and false; the fourth call leaves the argument
    // false and the loop ends.
    for (bool more = true;; more = false) {
      run.NextProject(more);
      if (!more) break;
      rows.push_back(
          {QString::fromStdString(V("FKT_Table").FieldText("KEY")).trimmed().toStdString(),
           QString::fromStdString(V("DEB_Table").FieldText("Bezeichn")).trimmed().toStdString(),
           run.ProjectTotal(), run.RunningTotal()});
      // Stops a walk that never ends after 101 rows, so that the comparison fails instead of the
      // test hanging.
      if (rows.size() > 100) break;
    }
    return rows;
  }

  std::map<std::string, std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<TPos_Kalk> engine_;
};

// The records are never inserted: PassesSelection judges the field buffer of the project view
// alone, which lets the cases use values without regard to keys.
TEST_F(ProjectListPrintTest, SelectionOfOneProject) {
  ProjectListSelection offers;
  offers.sort = projects::kSortByOffer;
  offers.restricted = true;
  ProjectListSelection orders;
  orders.sort = projects::kSortByOrder;
  orders.restricted = true;
  ProjectListSelection ordersAll = orders;
  ordersAll.restricted = false;
  ProjectListSelection byNumber = orders;
  // Still restricted, but sorted neither by offer nor by order. A project of kind R passes here
  // and is refused under `orders`, so the restriction acts on those two sorts only.
  byNumber.sort = 0;
  ProjectListSelection fromMarch;
  fromMarch.dateFrom = Day(2004, 3, 1);
  ProjectListSelection toMarch;
  toMarch.dateTo = Day(2004, 3, 31);
  ProjectListSelection customers;
  customers.customerFrom = QStringLiteral("10000");
  // The blanks around the bound must not count. Compared as it stands, " 19999 " would sort below
  // "10000" and shut out every customer.
  customers.customerTo = QStringLiteral(" 19999 ");
  ProjectListSelection numbers;
  numbers.projectFrom = QStringLiteral("2024-0001");
  numbers.projectTo = QStringLiteral("2024-0100");

  const Fields offer = {
      {"KENNZ", std::string("A")}, {"ANGEBOTSNR", std::string("A-1")}, {"TRECHNR", int64_t(1)}};
  // Takes the fields by value, so `offer` stays unchanged for the next case. Appended fields are
  // set last: KENNZ becomes "A" and then "K".
  const auto with = [](Fields f, const Fields& more) {
    f.insert(f.end(), more.begin(), more.end());
    return f;
  };
  const struct {
    const char* name;
    // A reference is enough even for the selection written in place in the table: a temporary
    // bound in a braced aggregate lives as long as the array.
    const ProjectListSelection& selection;
    // DATUM is given with two and with four digits of the year; "28.02.04" and "01.03.2004" are
    // both read as days of 2004. A text that gives no date fails as soon as one bound is set.
    Fields project;
    bool passes;
  } cases[] = {
      {"an offer", offers, offer, true},
      {"an offer of K", offers, with(offer, {{"KENNZ", std::string("K")}}), true},
      {"an offer with an order number", offers, with(offer, {{"AUFTRAGSNR", std::string("U-1")}}),
       false},
      {"an offer of R", offers, with(offer, {{"KENNZ", std::string("R")}}), false},
      {"an offer with an invoice number", offers, with(offer, {{"RECHNNR", std::string("R-1")}}),
       false},
      {"an offer after partial invoice 2", offers, with(offer, {{"TRECHNR", int64_t(2)}}), false},
      {"an order of U",
       orders,
       {{"KENNZ", std::string("U")}, {"AUFTRAGSNR", std::string("U-1")}},
       true},
      {"an order of K", orders, {{"KENNZ", std::string("K")}}, true},
      {"an order of A", orders, {{"KENNZ", std::string("A")}}, true},
      {"an order of R", orders, {{"KENNZ", std::string("R")}}, false},
      {"an order with an invoice number",
       orders,
       {{"KENNZ", std::string("U")}, {"RECHNNR", std::string("R-1")}},
       false},
      {"an order after partial invoice 2",
       orders,
       {{"KENNZ", std::string("U")}, {"TRECHNR", int64_t(2)}},
       false},
      {"not restricted", ordersAll, {{"KENNZ", std::string("R")}}, true},
      {"restricted on another sort", byNumber, {{"KENNZ", std::string("R")}}, true},
      {"created the day before the first", fromMarch, {{"DATUM", std::string("28.02.04")}}, false},
      {"created on the first", fromMarch, {{"DATUM", std::string("01.03.2004")}}, true},
      {"created on the last", toMarch, {{"DATUM", std::string("31.03.04")}}, true},
      {"created the day after the last", toMarch, {{"DATUM", std::string("01.04.2004")}}, false},
      {"no bound, no date", ProjectListSelection{}, {{"DATUM", std::string("1.3.04")}}, true},
      {"a bound and a date text of 6 characters",
       fromMarch,
       {{"DATUM", std::string("1.3.04")}},
       false},
      {"a bound and no creation date", toMarch, {}, false},
      {"a bound and no real day", toMarch, {{"DATUM", std::string("31.02.04")}}, false},
      {"the first customer", customers, {{"KONTO", std::string("10000")}}, true},
      {"the last customer", customers, {{"KONTO", std::string("19999")}}, true},
      {"a customer above", customers, {{"KONTO", std::string("20000")}}, false},
      {"a customer below", customers, {{"KONTO", std::string("09999")}}, false},
      // Texts compare character by character: "9" lies above "19999".
      {"a shorter customer number", customers, {{"KONTO", std::string("9")}}, false},
      {"the first project", numbers, {{"KEY", std::string("2024-0001")}}, true},
      {"a project above", numbers, {{"KEY", std::string("2024-0101")}}, false},
  };
  TVAccess& project = V("FKT_Table");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this an order or invoice number set by one case would still be there in the next and
    // decide its result.
    project.Clear();
    for (const auto& [field, value] : c.project) project.SetFieldValue(field, value);
    EXPECT_EQ(projects::PassesSelection(project, c.selection), c.passes);
  }
}

TEST_F(ProjectListPrintTest, RowsInKeyOrderWithCustomersAndTotals) {
  AddCustomer("10000", "Bäckerei Korn");
  AddCustomer("10001", "Praxis Dr. Wendt");
  // 2 × 40, 5 % of it, and what adds nothing: a subtotal, an alternative, a contingent
  // position and a supplement.
  const Fields percent = {{"EM", std::string("%")},
                          {"MENGE01", 5.0},
                          {"VP_POSNR", std::string("1")},
                          {"BP_POSNR", std::string("1")}};
  // Gives 84: 2 × 40 = 80 and 5 % of position 1, which is 4. The projects are added as 2, 1, 3, 4,
  // so the order of the rows has to come from the key and not from the file.
  AddProject("2", {{"KONTO", std::string("10000")}, {"ANGEBOTSNR", std::string("A-7")}},
             {Position(2), percent, Position(1, {{"STATDR", int64_t(1)}}),
              Position(1, {{"STATDR", int64_t(3)}}), Position(1, {{"STATDR", int64_t(7)}}),
              Position(1, {{"NACHTRAG", true}})});
  AddProject("1", {{"KONTO", std::string("10001")}, {"ANGEBOTSNR", std::string("A-9")}},
             {Position(1)});
  // Its customer number lies above the bound of the first selection, and it has no offer number
  // for the second, so it appears in neither list.
  AddProject("3", {{"KONTO", std::string("20000")}}, {Position(3)});
  // A customer not in the address file; cost kinds shown (40) and material only (12) are priced.
  AddProject("4", {{"KONTO", std::string("10002")}, {"ANGEBOTSNR", std::string("A-8")}},
             {Position(1, {{"STATDR", int64_t(4)}}), Position(1, {{"STATDR", int64_t(6)}})});

  ProjectListSelection selection;
  selection.customerTo = QStringLiteral("19999");
  // The running total adds up the printed rows only: 40, 40 + 84 = 124, 124 + 52 = 176. Project 4
  // must show an empty name and not the one left in the customer view by project 2.
  EXPECT_EQ(Rows(selection), (std::vector<Row>{{"1", "Praxis Dr. Wendt", 40, 40},
                                               {"2", "Bäckerei Korn", 84, 124},
                                               {"4", "", 52, 176}}));

  // By offer number (key 1): projects without one are not in the key.
  selection = {};
  selection.sort = projects::kSortByOffer;
  // The offer numbers A-7, A-8 and A-9 put the projects in the order 2, 4, 1. The customer bound
  // is gone, so project 3 is missing just because of the key.
  EXPECT_EQ(Rows(selection), (std::vector<Row>{{"2", "Bäckerei Korn", 84, 84},
                                               {"4", "", 52, 136},
                                               {"1", "Praxis Dr. Wendt", 40, 176}}));
}

TEST_F(ProjectListPrintTest, NoPassingProjectStartsNoRun) {
  AddProject("1", {{"KONTO", std::string("20000")}}, {Position(1)});
  ProjectListSelection selection;
  selection.customerTo = QStringLiteral("19999");
  // Starts as true, so the false checked below can come only from FirstProject.
  bool started = true;
  EXPECT_TRUE(Rows(selection, &started).empty());
  EXPECT_FALSE(started);
}

TEST_F(ProjectListPrintTest, AChainThatLeadsBackIsTotalledOnce) {
  AddProject("1", {}, {Position(1), Position(2)}, true);
  // 1 × 40 and 2 × 40 make 120. The walk has to notice that it is back at the first position;
  // going on would count the 40 again or never end.
  EXPECT_EQ(Rows({}), (std::vector<Row>{{"1", "", 120, 120}}));
}

}  // namespace
