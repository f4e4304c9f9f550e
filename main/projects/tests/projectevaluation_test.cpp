// The evaluation and accrual figures on real engine files made from the schemas: projects in the
// project file, their chains and invoice lines in the chain file and their cost bookings in the
// booking journal, priced by the position engine.
#include <gtest/gtest.h>

#include <QDate>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "DataModuleFixture.h"
#include "VAccess.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/ProjectEvaluation.h"

namespace {

using projects::EvaluationInputs;
using projects::EvaluationMode;
using projects::ProjectEvaluation;
using projects::ProjectFigures;
using projects::ProjectKey;

using Fields = std::vector<std::pair<std::string, TFieldValue>>;

// Days are counted from 30.12.1899, which is day 0, so Day(1900, 1, 1) gives 2. Order dates,
// invoice dates, booking dates, the key date and the expected values of the date parser all use
// this count, and 0 doubles as "no date".
int32_t Day(int y, int m, int d) {
  return int32_t(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// The kind digit comes before the level digit: Level1("FAKTOR", 2) gives "FAKTOR21", the material
// factor of level 1.
std::string Level1(const char* base, int kind) {
  return base + std::to_string(kind) + "1";
}

// A position on level 1 at one unit: wage 30 minutes at 40 an hour (20), material 10 at factor
// 1,2 (12), outside service 5, device 2, other 1: the costs per unit 20, 12, 5, 2, 1, price 40.
Fields Position(double menge01, const Fields& over = {}) {
  // PREIS1, NETTO11, NETTO61 and ZEIT21 are filled although the costs in the comment above do not
  // contain them. They are there to be ignored: a figure that picked one up would miss the
  // expected 20 + 12 + 5 + 2 + 1 = 40. PREIS1 takes effect only once a test sets FESTON1.
  Fields f = {{"EM", std::string("Stk")},
              {"MENGE01", menge01},
              {"STATDR", int64_t(0)},
              {"PREIS1", 99.0},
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
  for (int k = 1; k <= 5; ++k) f.push_back({Level1("FAKTOR", k), k == 2 ? 1.2 : 1.0});
  // The overrides go to the end because Insert sets the fields in list order, so a later entry for
  // the same name replaces the default. Put in front, they would be lost.
  f.insert(f.end(), over.begin(), over.end());
  return f;
}

// Costs per unit in the order of the figure arrays: wage, material, outside service, device,
// other. Tests multiply them by a quantity, for example 12 units give 240 wage.
constexpr double kCosts[5] = {20, 12, 5, 2, 1};

// Fixture whose test data and evaluation share the same open tables. A run therefore moves the
// cursors and changes the record buffers that the helpers use, and a helper has to position or
// clear a view before relying on it.
class ProjectEvaluationTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    // Only the first entry spells out std::pair; it fixes the element type that the two shorter
    // entries are converted to.
    for (auto [table, ddf] : {std::pair{kTableProject, "FKT_Table"},
                              {kTablePosition, "POS_Table"},
                              {kTableInvoiceLine, "ZAHL_Table"}}) {
      auto view = View(ddf);
      ASSERT_TRUE(controll_.OpenTable(table, *view)) << ddf;
      views_[ddf] = std::move(view);
    }
    bookings_ = Table("BEL_Table", "WR_BEL_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableCostBooking, *bookings_)) << AllMessages().toStdString();
  }

  void TearDown() override {
    // The tables are released before the base fixture's TearDown, in the reverse order of SetUp,
    // because they were opened through that fixture's objects.
    bookings_.reset();
    views_.clear();
    DataModuleTest::TearDown();
  }

  // Throws for a schema name that SetUp did not open as a view. The booking journal is not among
  // them; it is reached through bookings_.
  TVAccess& V(const char* ddf) { return *views_.at(ddf); }

  // Every record of the files gone, for the next case of a table.
  void ClearFiles() {
    for (auto& [ddf, view] : views_) {
      // GetFirst starts again after every deletion, so the loop does not depend on where the
      // cursor stands once its record is gone. A failed deletion leaves the function through the
      // assertion, which also keeps the loop from running forever on that record.
      view->SetIndexNumber(0);
      while (view->GetFirst() == 0) ASSERT_EQ(view->Delete(), 0) << ddf;
    }
    TBTRVTable& t = *bookings_;
    // With the filter off, First reaches the bookings of every project. The loop below steps with
    // First instead of Next for the same reason as above: the current record has just been
    // deleted.
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.First()) t.Delete();
  }

  void Insert(const char* ddf, const Fields& fields) {
    TVAccess& v = V(ddf);
    // Clearing first keeps values of a previously read record from slipping into fields the caller
    // does not name. The assertion below returns only from this helper; the test itself goes on
    // with the failure recorded.
    v.Clear();
    for (const auto& [name, value] : fields) v.SetFieldValue(name, value);
    ASSERT_EQ(v.Insert(), 0) << ddf;
  }

  // A project with its chain of positions (linked in this order); defaults: an offer number,
  // construction begun 01.06.2005, ordered 15.06.2025, level 1, no partial invoice.
  void AddProject(const std::string& number, const Fields& fields,
                  const std::vector<Fields>& chain = {}) {
    // The chain has to be written before the project record, because ERSTEPOS stores the file
    // address of the first position, which exists only after its insertion. An empty chain gives
    // 0. A caller's own ERSTEPOS in fields still wins, since the overrides come last.
    const uint32_t first = AddChain(number, chain);
    Fields f = {{"KEY", ProjectKey(QString::fromStdString(number)).toStdString()},
                {"ANGEBOTSNR", std::string("A-") + number},
                {"BAUBEGIN", std::string("01.06.05")},
                {"AuftrDate", double(Day(2025, 6, 15))},
                {"AUFEBENE", int64_t(1)},
                {"TRECHNR", int64_t(0)},
                {"ERSTEPOS", int64_t(first)}};
    for (int k = 1; k <= 5; ++k) f.push_back({"MULTIPL" + std::to_string(k) + "1", 0.0});
    f.insert(f.end(), fields.begin(), fields.end());
    Insert("FKT_Table", f);
  }

  // Works in two passes, since a record can only point to its successor once that one has an
  // address. The first pass inserts the records and collects their addresses, the second writes
  // the links. With three records the middle one gets VOR = at[0], SELBST = at[1] and NAECHST =
  // at[2]; 0 marks both ends of the chain.
  uint32_t AddChain(const std::string& number, const std::vector<Fields>& chain) {
    TVAccess& pos = V("POS_Table");
    std::vector<uint32_t> at;
    for (size_t i = 0; i < chain.size(); ++i) {
      // POSNR counts from 1 in chain order. KZ and POSNR are defaults that a chain entry can
      // override, which is how a test turns a position into a title record.
      Fields f = {{"KZ", std::string("P")},
                  {"KOMMNR", ProjectKey(QString::fromStdString(number)).toStdString()},
                  {"POSNR", std::to_string(i + 1)}};
      f.insert(f.end(), chain[i].begin(), chain[i].end());
      Insert("POS_Table", f);
      // The address is read right after the insertion, while the view still stands on the new
      // record.
      at.push_back(pos.Position());
    }
    for (size_t i = 0; i < at.size(); ++i) {
      // The whole record is read back by its address before the links are set, so that Update
      // changes just the three link fields and keeps the position's other values.
      pos.SetPosition(at[i]);
      EXPECT_EQ(pos.GetDirect(), 0);
      pos.SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
      pos.SetFieldValue("SELBST", int64_t(at[i]));
      pos.SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0));
      EXPECT_EQ(pos.Update(), 0);
    }
    return at.empty() ? 0 : at[0];
  }

  // The amount is gross and the evaluation reports it net: 119 with 19 VAT counts as 100. The paid
  // figure is the payment plus the discount, so paid 80 and skonto 2 give 82. The date is passed
  // as text, unlike the day numbers used for bookings.
  void AddLine(const std::string& number, const std::string& losnr, const char* art,
               const std::string& date, double amount, double vat, double paid = 0,
               double skonto = 0) {
    Insert("ZAHL_Table", {{"KOMMNR", ProjectKey(QString::fromStdString(number)).toStdString()},
                          {"KZ", std::string("Z")},
                          {"LOSNR", losnr},
                          {"R_ART", std::string(art)},
                          {"REDATUM", date},
                          {"TEILBETRAG", amount},
                          {"MWSTBETRAG", vat},
                          {"ZAHLBETRAG", paid},
                          {"SKONTOBTR", skonto}});
  }

  // day 0: no date; a negative amount or time: not set.
  void AddBooking(const std::string& number, const char* kennung, int32_t day, double amount,
                  double zeit = -1) {
    // The journal holds the plain project number, not the ProjectKey form that the other three
    // files get. An amount or time of 0 is stored as a value; only a negative one leaves its field
    // unset.
    TBTRVTable& t = *bookings_;
    t.Append();
    t.FieldByName("ProjektNr")->SetAsString(number);
    t.FieldByName("Kennung")->SetAsString(kennung);
    if (day != 0) t.FieldByName("Datum")->SetAsDateTime(day);
    if (amount >= 0) t.FieldByName("GesamtPreis")->SetAsFloat(amount);
    if (zeit >= 0) t.FieldByName("Zeit")->SetAsFloat(zeit);
    t.Post();
  }

  std::unique_ptr<ProjectEvaluation> Evaluation(const EvaluationInputs& inputs) {
    // The engine is built anew from settings_ for each evaluation, so a test has to change the
    // settings before it calls this. It lives in the fixture to outlast this function. The next
    // call replaces it, so an evaluation obtained earlier should not be used after that.
    engine_ = std::make_unique<TPos_Kalk>(settings_);
    projects::EvaluationViews views;
    views.projects = &V("FKT_Table");
    views.positions = &V("POS_Table");
    views.lines = &V("ZAHL_Table");
    views.bookings = bookings_.get();
    auto evaluation = std::make_unique<ProjectEvaluation>(views, *engine_);
    evaluation->SetInputs(inputs);
    return evaluation;
  }

  // The rows of a run: the project numbers and their figures.
  struct Rows {
    bool started = false;
    std::vector<std::string> numbers;
    std::vector<ProjectFigures> figures;
    projects::EvaluationTotals totals;
  };
  // Plays a complete run: Start, then NextRow until it returns false, with number and figures read
  // while the evaluation stands on the row. The loop is entered even when Start returned false;
  // NextRow is then expected to give no row. The totals are taken last, when they cover the whole
  // list.
  Rows Run(const EvaluationInputs& inputs) {
    auto evaluation = Evaluation(inputs);
    Rows rows;
    rows.started = evaluation->Start();
    while (evaluation->NextRow()) {
      rows.numbers.push_back(evaluation->ProjectNumber().toStdString());
      rows.figures.push_back(evaluation->Figures());
    }
    rows.totals = evaluation->Totals();
    return rows;
  }

  // The figures of the one project of an evaluation run.
  ProjectFigures Only(const EvaluationInputs& inputs = Evaluation2005()) {
    Rows rows = Run(inputs);
    // A non-fatal check is used because the function returns a value. Without a row it hands back
    // empty figures, so the caller's checks fail normally instead of reading from an empty vector.
    EXPECT_EQ(rows.figures.size(), 1u);
    return rows.figures.empty() ? ProjectFigures{} : rows.figures.front();
  }

  // Matches the default construction start of AddProject, 01.06.2005, so a project without
  // overrides is listed. No key date is set, so bookings are not limited by date.
  static EvaluationInputs Evaluation2005() {
    EvaluationInputs in;
    in.year = 2005;
    return in;
  }
  // Matches the default order date of AddProject, 15.06.2025. The key date is the last day of the
  // order period. The parameter stands for the box that leaves finally invoiced projects out.
  static EvaluationInputs Accrual2025(bool considerFinal = false) {
    EvaluationInputs in;
    in.mode = EvaluationMode::Accrual;
    in.orderFrom = Day(2025, 1, 1);
    in.orderTo = Day(2025, 12, 31);
    in.keyDate = Day(2025, 12, 31);
    in.considerFinalInvoice = considerFinal;
    return in;
  }

  std::map<std::string, std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<TBTRVTable> bookings_;
  calc::KalkSettings settings_;
  std::unique_ptr<TPos_Kalk> engine_;
};

// Project 1 starts one day before the year and project 3 has no document number at all. Projects 4
// and 5 show that an order number or an invoice number alone is enough. Two-digit years split
// between 39 and 40, so project 6 lies in the future and is listed while 7 is far too early. An
// empty or unreadable start date, as in 8 and 9, keeps a project out.
TEST_F(ProjectEvaluationTest, EvaluationListsProjectsBegunFromTheYearWithADocumentNumber) {
  const Fields noNumbers = {{"ANGEBOTSNR", std::string()}};
  AddProject("1", {{"BAUBEGIN", std::string("31.12.04")}});
  AddProject("2", {{"BAUBEGIN", std::string("01.01.05")}});
  AddProject("3", {{"BAUBEGIN", std::string("01.01.2005")}, {"ANGEBOTSNR", std::string()}});
  AddProject("4", {{"BAUBEGIN", std::string("01.01.05")},
                   {"ANGEBOTSNR", std::string()},
                   {"AUFTRAGSNR", std::string("B-4")}});
  AddProject("5", {{"BAUBEGIN", std::string("01.01.05")},
                   {"ANGEBOTSNR", std::string()},
                   {"RECHNNR", std::string("R-5")}});
  AddProject("6", {{"BAUBEGIN", std::string("14.02.39")}});  // 2039
  AddProject("7", {{"BAUBEGIN", std::string("14.02.40")}});  // 1940
  AddProject("8", {{"BAUBEGIN", std::string()}});
  AddProject("9", {{"BAUBEGIN", std::string("kein Datum")}});
  const Rows rows = Run(Evaluation2005());
  EXPECT_TRUE(rows.started);
  EXPECT_EQ(rows.numbers, (std::vector<std::string>{"2", "4", "5", "6"}));
  // The evaluation carries no invoice-line sums.
  for (const ProjectFigures& f : rows.figures) EXPECT_EQ(f.TeilreBetrag + f.ZahlBetrag, 0);
}

// Start itself reports that nothing was accepted, before any NextRow.
TEST_F(ProjectEvaluationTest, NoAcceptedProjectGivesNoRun) {
  AddProject("1", {{"BAUBEGIN", std::string("01.01.04")}});
  const Rows rows = Run(Evaluation2005());
  EXPECT_FALSE(rows.started);
  EXPECT_TRUE(rows.numbers.empty());
}

// The projects sit in pairs on either side of each boundary: 31.12.2024 against 01.01.2025, and
// 31.12.2025 against 01.01.2026. A missing order date drops the project too.
TEST_F(ProjectEvaluationTest, AccrualListsOrdersOfThePeriodBothEndsIncluded) {
  AddProject("1", {{"AuftrDate", double(Day(2024, 12, 31))}});
  AddProject("2", {{"AuftrDate", double(Day(2025, 1, 1))}});
  AddProject("3", {{"AuftrDate", double(Day(2025, 12, 31))}});
  AddProject("4", {{"AuftrDate", double(Day(2026, 1, 1))}});
  AddProject("5", {{"AuftrDate", 0.0}});
  AddProject("6", {{"AuftrDate", double(Day(2025, 5, 5)) + 0.5}});  // no whole day: day 0
  EXPECT_EQ(Run(Accrual2025()).numbers, (std::vector<std::string>{"2", "3"}));
}

TEST_F(ProjectEvaluationTest, FinalInvoiceLineOnOrAfterTheKeyDate) {
  struct Case {
    const char* name;
    std::string lineDate;
    bool considerFinal;
    bool listed;
    double teilre;
  };
  // Every case has the same line of kind S, 119 gross with 19 VAT, and varies only its date and
  // the box. With the box, a line up to the key date removes the project. A line dated after it
  // never does, but it adds nothing to the sums either, hence 0 in the last two "later" cases.
  // Without the box the line on the key date counts as 100.
  const Case cases[] = {
      {"on the key date, box ticked", "31.12.25", true, false, 0},
      {"a day later, box ticked", "01.01.26", true, true, 0},
      {"on the key date, box not ticked", "31.12.25", false, true, 100},
      {"a day later, box not ticked", "01.01.26", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearFiles();
    AddProject("1", {});
    AddLine("1", "1", "S", c.lineDate, 119, 19, 80, 2);
    const Rows rows = Run(Accrual2025(c.considerFinal));
    ASSERT_EQ(rows.numbers.size(), c.listed ? 1u : 0u);
    // An excluded project has no row, so there are no figures to compare.
    if (!c.listed) continue;
    EXPECT_NEAR(rows.figures[0].TeilreBetrag, c.teilre, 1e-9);
    EXPECT_NEAR(rows.figures[0].ZahlBetrag, c.teilre == 0 ? 0 : 82, 1e-9);
  }
}

// Number 1 is a prefix of 10, so a search that compared only the beginning of the key would add
// the neighbour's 5000. The box is ticked, but the lines are of kinds A and T, and both projects
// stay listed. Paid is 100 + 190 + 5 = 295.
TEST_F(ProjectEvaluationTest, AccrualSumsInvoiceLinesUpToTheKeyDateOfThatProjectOnly) {
  AddProject("1", {});
  AddProject("10", {});
  AddLine("1", "1", "A", "01.03.25", 119, 19, 100, 0);
  AddLine("1", "2", "T", "01.09.25", 238.004, 38, 190, 5);
  AddLine("1", "3", "T", "02.01.26", 1000, 160, 1000, 0);  // after the key date
  AddLine("10", "1", "A", "01.03.25", 5000, 0, 5000, 0);   // the neighbour's
  const Rows rows = Run(Accrual2025(true));
  ASSERT_EQ(rows.numbers, (std::vector<std::string>{"1", "10"}));
  EXPECT_NEAR(rows.figures[0].TeilreBetrag, 300, 1e-9);  // 100 + 200.004, rounded
  EXPECT_NEAR(rows.figures[0].ZahlBetrag, 295, 1e-9);
  EXPECT_NEAR(rows.figures[1].TeilreBetrag, 5000, 1e-9);
  EXPECT_NEAR(rows.totals.TeilreSumme, 5300, 1e-9);
}

TEST_F(ProjectEvaluationTest, SingleInvoiceUpToTheKeyDateIsLeftOutWithTheBox) {
  struct Case {
    const char* name;
    Fields fields;
    bool considerFinal;
    bool listed;
  };
  // Together these values leave a project out: an invoice number, partial invoice 1, an invoice
  // date not after the key date, and no final invoice flag. Each case from the third on breaks
  // exactly one of these conditions, and the project is listed again.
  const Fields invoiced = {{"RECHNNR", std::string("R-1")},
                           {"TRECHNR", int64_t(1)},
                           {"RechDate", double(Day(2025, 12, 31))}};
  // Appends the changes behind the base values, so that they win when the record is filled.
  const auto with = [&](const Fields& over) {
    Fields f = invoiced;
    f.insert(f.end(), over.begin(), over.end());
    return f;
  };
  const Case cases[] = {
      {"invoiced on the key date", invoiced, true, false},
      {"box not ticked", invoiced, false, true},
      {"invoiced after the key date", with({{"RechDate", double(Day(2026, 1, 1))}}), true, true},
      {"final invoice", with({{"SCHLUSSRECHN", true}}), true, true},
      {"partial invoice 2", with({{"TRECHNR", int64_t(2)}}), true, true},
      {"no invoice number", with({{"RECHNNR", std::string()}}), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearFiles();
    AddProject("1", c.fields);
    EXPECT_EQ(Run(Accrual2025(c.considerFinal)).numbers.size(), c.listed ? 1u : 0u);
  }
}

TEST_F(ProjectEvaluationTest, OnlyCountedPositionsAddFigures) {
  struct Case {
    const char* name;
    Fields over;
    char kz;
    bool counts;
  };
  const Case cases[] = {
      {"plain", {{"STATDR", int64_t(0)}}, 'P', true},
      {"STATDR 2", {{"STATDR", int64_t(2)}}, 'P', true},
      {"STATDR 6", {{"STATDR", int64_t(6)}}, 'P', true},
      {"alternative", {{"STATDR", int64_t(3)}}, 'P', false},
      {"eventual", {{"STATDR", int64_t(7)}}, 'P', false},
      {"supplement", {{"NACHTRAG", true}}, 'P', false},
      {"title record", {}, 'T', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearFiles();
    Fields position = Position(2, c.over);
    // This KZ replaces the 'P' that AddChain sets first, because the fields of the chain entry are
    // applied after its defaults.
    position.push_back({"KZ", std::string(1, c.kz)});
    AddProject("1", {}, {Position(1), position});
    const ProjectFigures f = Only();
    // The time is read as stored; the amounts as the engine prices the print status.
    EXPECT_NEAR(f.ZeitAngeboten, c.counts ? 1.5 : 0.5, 1e-9);
    if (c.counts) {
      EXPECT_GT(f.GesamtBetrag, 40);
      continue;
    }
    // When the second position does not count, the amounts are those of the first alone, one unit
    // at 40.
    EXPECT_NEAR(f.GesamtBetrag, 40, 1e-9);
    for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(f.offered[k], kCosts[k], 1e-9) << k;
    EXPECT_NEAR(f.GesVerkauftAngeboten, 40, 1e-9);
  }
}

// The offered quantity is always 12; only the invoiced one changes. Cumulative billing at partial
// invoice 3 adds the quantities of invoices 2 and 3, 4 + 6 = 10. Otherwise the quantity of invoice
// 3 stands alone, 6. TR_Mengen switches the adding off although VOB_RECHN is set. With VOB_RECHN,
// partial invoice 1 gives 0, as does a project without partial invoices.
TEST_F(ProjectEvaluationTest, InvoicedQuantityOfPartialInvoice3) {
  struct Case {
    const char* name;
    int64_t trechnr;
    bool vob;
    bool trMengen;
    double q;
  };
  const Case cases[] = {
      {"cumulative", 3, true, false, 10},
      {"not cumulative", 3, false, false, 6},
      {"cumulative but TR_Mengen", 3, true, true, 6},
      {"first partial invoice", 1, true, false, 0},
      {"no partial invoice", 0, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearFiles();
    // Has to be set before Only, which builds the engine from these settings.
    settings_.TR_Mengen = c.trMengen;
    AddProject("1", {{"TRECHNR", c.trechnr}, {"VOB_RECHN", c.vob}},
               {Position(12, {{"MENGE02", 4.0}, {"MENGE03", 6.0}})});
    const ProjectFigures f = Only();
    for (size_t k = 0; k < 5; ++k) {
      EXPECT_NEAR(f.offered[k], kCosts[k] * 12, 1e-9) << k;
      EXPECT_NEAR(f.invoiced[k], kCosts[k] * c.q, 1e-9) << k;
    }
    EXPECT_NEAR(f.GesVerkauftAngeboten, 40 * 12, 1e-9);
    EXPECT_NEAR(f.GesVerkauftAufgemessen, 40 * c.q, 1e-9);
    EXPECT_NEAR(f.ZeitAngeboten, 6, 1e-9);
    EXPECT_NEAR(f.ZeitAufgemessen, 0.5 * c.q, 1e-9);
  }
}

TEST_F(ProjectEvaluationTest, FirstPartialInvoiceBillsTheOfferedQuantity) {
  // Partial invoice 1 bills MENGE01 without the cumulative rule.
  AddProject("1", {{"TRECHNR", int64_t(1)}}, {Position(3)});
  const ProjectFigures f = Only();
  // Three units at 20 wage give 60, and at a price of 40 they give 120.
  EXPECT_NEAR(f.invoiced[0], 60, 1e-9);
  EXPECT_NEAR(f.GesVerkauftAufgemessen, 120, 1e-9);
}

// With FESTON1 the stored price of 55 replaces the 40 calculated from the costs: 2 offered units
// give 110 and the 1 invoiced unit gives 55.
TEST_F(ProjectEvaluationTest, FixedPricePositionSellsAtItsPrice) {
  AddProject("1", {{"TRECHNR", int64_t(2)}},
             {Position(2, {{"FESTON1", true}, {"PREIS1", 55.0}, {"MENGE02", 1.0}})});
  const ProjectFigures f = Only();
  EXPECT_NEAR(f.GesVerkauftAngeboten, 110, 1e-9);
  EXPECT_NEAR(f.GesVerkauftAufgemessen, 55, 1e-9);
  EXPECT_NEAR(f.GesamtBetrag, 110, 1e-9);
}

TEST_F(ProjectEvaluationTest, PercentagePositionAddsItsShareOfTheBaseOnTheInvoicedQuantity) {
  // Position 1 (total 80, 2 of 2 invoiced) is the base of 5 % of which 3 % are invoiced.
  const Fields percent = {{"EM", std::string("%")},
                          {"MENGE01", 5.0},
                          {"MENGE02", 3.0},
                          {"STATDR", int64_t(0)},
                          {"VP_POSNR", std::string("1")},
                          {"BP_POSNR", std::string("1")}};
  // The percentage position names position 1 as its base through VP_POSNR and BP_POSNR. Of the
  // base's 80, the offered 5 % are 4 and the invoiced 3 % are 2.4.
  AddProject("1", {{"TRECHNR", int64_t(2)}}, {Position(2, {{"MENGE02", 2.0}}), percent});
  const ProjectFigures f = Only();
  EXPECT_NEAR(f.GesamtBetrag, 80 + 4, 1e-9);
  EXPECT_NEAR(f.GesVerkauftAngeboten, 80 + 4, 1e-9);
  EXPECT_NEAR(f.GesVerkauftAufgemessen, 80 + 2.4, 1e-9);
  // The percentage position has no cost kinds of its own.
  EXPECT_NEAR(f.offered[0], 40, 1e-9);
  // Its quantity changed in the buffer only.
  TVAccess& pos = V("POS_Table");
  pos.SetIndexNumber(0);
  // The record is read again from the file, not from the buffer the run left behind. Clearing
  // first makes sure that the search key consists of nothing but the three fields set here. A
  // stored MENGE01 of 3 instead of 5 would mean that the invoiced quantity had been written to the
  // project's data.
  pos.Clear();
  pos.SetFieldValue("KOMMNR", ProjectKey("1").toStdString());
  pos.SetFieldValue("KZ", std::string("P"));
  pos.SetFieldValue("POSNR", std::string("2"));
  ASSERT_EQ(pos.GetGreaterOrEqual(), 0);
  EXPECT_EQ(std::get<double>(pos.FieldValue("MENGE01")), 5.0);
}

TEST_F(ProjectEvaluationTest, BookingsUpToTheKeyDateByTheirKind) {
  AddProject("1", {});
  AddProject("10", {});
  // The same day as the key date of Accrual2025, so the first booking lies exactly on the limit
  // and has to count.
  const int32_t key = Day(2025, 12, 31);
  AddBooking("1", "L", key, 100.004, 2.5);
  AddBooking("1", "M", key - 10, 50.5);
  AddBooking("1", "F", key - 20, 20);
  AddBooking("1", "G", key - 30, 7.25, 1);
  AddBooking("1", "S", key - 40, 3);
  AddBooking("1", "X", key - 50, 11);      // another letter: only the sum
  AddBooking("1", "L", key - 60, -1, 4);   // no amount
  AddBooking("1", "L", key + 1, 1000, 8);  // after the key date
  AddBooking("1", "M", 0, 500);            // no date
  AddBooking("10", "L", key, 70);
  const Rows rows = Run(Accrual2025());
  ASSERT_EQ(rows.figures.size(), 2u);
  const ProjectFigures& f = rows.figures[0];
  // The sum is 100.004 + 50.5 + 20 + 7.25 + 3 + 11 = 191.754, rounded to 191.75. The booking after
  // the key date and the undated one are missing from it.
  EXPECT_NEAR(f.BuchBetrag, 191.75, 1e-9);
  const double booked[5] = {100, 50.5, 20, 7.25, 3};
  for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(f.booked[k], booked[k], 1e-9) << k;
  // The time adds 2.5 + 1 + 4. The kind does not matter, since the hour on the G booking counts,
  // and neither does a missing amount, as the 4 hours show.
  EXPECT_NEAR(f.ZeitGebucht, 7.5, 1e-9);
  EXPECT_NEAR(rows.figures[1].BuchBetrag, 70, 1e-9);
  EXPECT_NEAR(rows.totals.BuchSumme, 261.75, 1e-9);
}

// Without a key date neither a booking far in the future nor an undated one is dropped, in
// contrast to the undated booking in the test before.
TEST_F(ProjectEvaluationTest, WithoutKeyDateEveryBookingCounts) {
  AddProject("1", {});
  AddBooking("1", "L", Day(2030, 1, 1), 10, 1);
  AddBooking("1", "M", 0, 5);
  const ProjectFigures f = Only();
  EXPECT_NEAR(f.BuchBetrag, 15, 1e-9);
  EXPECT_NEAR(f.booked[1], 5, 1e-9);
  EXPECT_NEAR(f.ZeitGebucht, 1, 1e-9);
}

TEST_F(ProjectEvaluationTest, TotalsSumExactlyTheListedProjects) {
  AddProject("1", {}, {Position(1)});
  AddProject("2", {{"AuftrDate", double(Day(2024, 1, 1))}}, {Position(10)});  // not listed
  AddProject("3", {}, {Position(2), Position(0.5)});
  AddLine("1", "1", "A", "01.02.25", 10.005, 0);
  AddLine("2", "1", "A", "01.02.25", 999, 0);
  AddLine("3", "1", "A", "01.02.25", 20.005, 0);
  AddBooking("1", "L", Day(2025, 3, 1), 5);
  AddBooking("2", "L", Day(2025, 3, 1), 500);
  AddBooking("3", "M", Day(2025, 3, 1), 6);
  const Rows rows = Run(Accrual2025());
  ASSERT_EQ(rows.numbers, (std::vector<std::string>{"1", "3"}));
  // Project 1 has 1 unit and project 3 has 2 + 0.5, so 3.5 units at 40 give 140. The 10 units of
  // project 2 would show at once.
  EXPECT_NEAR(rows.totals.GesamtSumme, 40 * 3.5, 1e-9);
  for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(rows.totals.kinds[k], kCosts[k] * 3.5, 1e-9) << k;
  // The rounding happens per project before the totals are added: 10.01 + 20.01 = 30.02, whereas
  // rounding the sum of 30.01 once would lose a cent.
  EXPECT_NEAR(rows.totals.TeilreSumme, 10.01 + 20.01, 1e-9);
  EXPECT_NEAR(rows.totals.BuchSumme, 11, 1e-9);
  // A second run starts the totals again.
  auto evaluation = Evaluation(Accrual2025());
  ASSERT_TRUE(evaluation->Start());
  ASSERT_TRUE(evaluation->NextRow());
  // After one row the totals hold project 1 alone. They grow with NextRow and are complete only
  // when it has returned false.
  EXPECT_NEAR(evaluation->Totals().GesamtSumme, 40, 1e-9);
}

// ERSTEPOS points to an address at which no position was inserted. The project must still get its
// row, with its bookings but without amounts from positions.
TEST_F(ProjectEvaluationTest, ProjectWithoutReadableChainHasNoPositionFigures) {
  AddProject("1", {{"ERSTEPOS", int64_t(987654)}});
  AddBooking("1", "L", Day(2005, 1, 1), 5);
  const ProjectFigures f = Only();
  EXPECT_EQ(f.GesamtBetrag, 0);
  EXPECT_NEAR(f.BuchBetrag, 5, 1e-9);
}

TEST(ProjectEvaluationValues, NamesGiveTheirFigures) {
  // The figures get the values 1 to 24 in the order of the names below, so a name's place in the
  // list is its expected value and two swapped fields are noticed. A new figure needs both a value
  // here and a name at the same place.
  ProjectFigures f;
  f.GesamtBetrag = 1;
  f.offered = {2, 3, 4, 5, 6};
  f.invoiced = {7, 8, 9, 10, 11};
  f.GesVerkauftAngeboten = 12;
  f.GesVerkauftAufgemessen = 13;
  f.ZeitAngeboten = 14;
  f.ZeitAufgemessen = 15;
  f.TeilreBetrag = 16;
  f.ZahlBetrag = 17;
  f.BuchBetrag = 18;
  f.booked = {19, 20, 21, 22, 23};
  f.ZeitGebucht = 24;
  const char* names[] = {"GesamtBetrag",           "LohnBetrag",         "MaterialBetrag",
                         "FremdlBetrag",           "GeraeteBetrag",      "SonstigesBetrag",
                         "LohnBetragTR",           "MaterialBetragTR",   "FremdlBetragTR",
                         "GeraeteBetragTR",        "SonstigesBetragTR",  "GesVerkauftAngeboten",
                         "GesVerkauftAufgemessen", "ZeitAngeboten",      "ZeitAufgemessen",
                         "TeilreBetrag",           "ZahlBetrag",         "BuchBetrag",
                         "LohnBetragBel",          "MaterialBetragBel",  "FremdlBetragBel",
                         "GeraeteBetragBel",       "SonstigesBetragBel", "ZeitGebucht"};
  for (size_t i = 0; i < std::size(names); ++i) {
    // Preset to a value that is never expected, so that a lookup returning true without writing
    // the result fails.
    double v = -1;
    ASSERT_TRUE(f.Value(QString::fromLatin1(names[i]), &v)) << names[i];
    EXPECT_EQ(v, double(i + 1)) << names[i];
  }
  double v = 0;
  // Figures of a row and totals have separate names; each lookup has to refuse a name of the
  // other.
  EXPECT_FALSE(f.Value(QStringLiteral("GesamtSumme"), &v));

  projects::EvaluationTotals t;
  t.GesamtSumme = 1;
  t.kinds = {2, 3, 4, 5, 6};
  t.TeilreSumme = 7;
  t.BuchSumme = 8;
  const char* totals[] = {"GesamtSumme",  "LohnSumme",      "MaterialSumme", "FremdlSumme",
                          "GeraeteSumme", "SonstigesSumme", "TeilreSumme",   "BuchSumme"};
  for (size_t i = 0; i < std::size(totals); ++i) {
    ASSERT_TRUE(t.Value(QString::fromLatin1(totals[i]), &v)) << totals[i];
    EXPECT_EQ(v, double(i + 1)) << totals[i];
  }
  EXPECT_FALSE(t.Value(QStringLiteral("GesamtBetrag"), &v));
}

TEST(ProjectEvaluationValues, FigureFormat) {
  struct Case {
    double value;
    const char* text;
  };
  // Zero gives an empty text, and so does a value that rounds to zero, like -0.001. The zero
  // before the comma and trailing zeros after it are dropped. The binary value of 1.005 lies
  // slightly below the half cent but still has to round up to 1,01.
  const Case cases[] = {
      {0, ""},           {0.5, ",5"},         {1.005, "1,01"},
      {12.3, "12,3"},    {1234.5, "1.234,5"}, {1234567.891, "1.234.567,89"},
      {-1000, "-1.000"}, {-0.001, ""},        {99999999.99, "99.999.999,99"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(projects::FormatFigure(c.value).toStdString(), c.text) << c.value;
}

TEST(ProjectEvaluationValues, DateTexts) {
  struct Case {
    const char* text;
    int32_t day;
  };
  // Two-digit years up to 39 belong to the 2000s and from 40 on to the 1900s, while four digits
  // are taken as written. Surrounding blanks and single-digit days or months are accepted. Empty
  // text, plain words and an impossible day such as 31.02. give 0, the value for no date.
  const Case cases[] = {
      {"31.12.2025", Day(2025, 12, 31)},
      {"01.01.39", Day(2039, 1, 1)},
      {"01.01.40", Day(1940, 1, 1)},
      {" 5.6.05 ", Day(2005, 6, 5)},
      {"", 0},
      {"31.02.2025", 0},
      {"Text", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(projects::DayOfDateText(c.text), c.day) << c.text;
}

}  // namespace
