// The rows of the calculation print over one project chain of real data files: which role band
// each row installs, per mode, layout and option, a selection, a damaged chain, and a run of the
// report engine over a built-in layout.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "calc/tests/print/CalcPrintRunFixture.h"
#include "report/core/ReportEngine.h"

namespace calc_test {
namespace {

using calc::CalcPrintMode;
using calc::CalcPrintOptions;
using Rows = std::vector<std::string>;

// A position of unit "Stk", all factors 1, with quantity, material cost and further fields.
Fields Pos(double menge, double material, Fields extra = {}) {
  // With the factors here and the fixture's multipliers all 1, amounts can be worked out by hand
  // as quantity times cost.
  Fields f{{"EM", std::string("Stk")}, {"MENGE01", menge}, {"NETTO21", material}};
  for (int k = 1; k <= 5; ++k) f.push_back({"FAKTOR" + std::to_string(k) + "1", 1.0});
  // The extra fields go last. Chain sets the fields in the order given, so an extra field replaces
  // a default of the same name.
  f.insert(f.end(), extra.begin(), extra.end());
  return f;
}

Fields Line(const char* art, const char* konto, double menge) {
  return {{"Art1", std::string(art)}, {"Konto", std::string(konto)}, {"Menge1", menge}};
}

// Lot 01 with title 1 (a normal, an alternative and a contingent position) and title 2 (a
// supplement without material and a position of quantity 0); lot 02 with title 1 (a percentage
// position and an outside service). Position 10 has a formatted long text and a parts list with a
// material line, a service line (its own list: a material and a wage line), a wage line and a
// material line of quantity 0; position 70 has a plain long text.
class CalcPrintRunTest : public CalcPrintRunFixture {
 protected:
  void SetUp() override {
    CalcPrintRunFixture::SetUp();
    // The result is indexed in chain order: 0 is lot 01, 1 its title 1, 2 position 10, up to 11
    // for position 70. The selection test relies on index 2.
    chain_ = Chain({
        {'L', "01", "", "", {{"L_BEZ1", std::string("Los eins")}}},
        {'T', "01", "1", "", {{"T_BEZ1", std::string("Titel eins")}}},
        {'P', "01", "1", "10",
         Pos(2, 10,
             {{"NETTO11", 5.0},
              {"ZEIT11", 10.0},
              {"KENNUNG", std::string("M")},
              {"POSBEZ1", std::string("Pos 10")}})},
        {'P', "01", "1", "20",
         Pos(1, 4, {{"STATDR", int64_t(3)}, {"ZEIT11", 4.0}, {"POSBEZ1", std::string("Pos 20")}})},
        {'P', "01", "1", "30",
         Pos(1, 3, {{"STATDR", int64_t(7)}, {"ZEIT11", 5.0}, {"POSBEZ1", std::string("Pos 30")}})},
        {'T', "01", "2", "", {{"T_BEZ1", std::string("Titel zwei")}}},
        {'P', "01", "2", "40",
         Pos(1, 0, {{"NETTO31", 8.0}, {"NACHTRAG", true}, {"POSBEZ1", std::string("Pos 40")}})},
        {'P', "01", "2", "50", Pos(0, 2, {{"POSBEZ1", std::string("Pos 50")}})},
        {'L', "02", "", "", {{"L_BEZ1", std::string("Los zwei")}}},
        {'T', "02", "1", "", {{"T_BEZ1", std::string("Titel drei")}}},
        {'P',
         "02",
         "1",
         "60",
         {{"EM", std::string("%")},
          {"MENGE01", 10.0},
          {"NETTO71", 300.0},
          {"PREIS1", 300.0},
          {"POSBEZ1", std::string("Pos 60")}}},
        {'P', "02", "1", "70",
         Pos(1, 0,
             {{"NETTO31", 20.0},
              {"KENNUNG", std::string("F")},
              {"POSBEZ1", std::string("Pos 70")}})},
    });
    // The number given is the line's place in the list, and the expected rows follow it: M-1, S-1,
    // L-1, M-0.
    AddLine("01", "1", "10", 1, Line("M", "M-1", 2));
    AddLine("01", "1", "10", 2, Line("S", "S-1", 3));
    AddLine("01", "1", "10", 3, Line("L", "L-1", 30));
    AddLine("01", "1", "10", 4, Line("M", "M-0", 0));
    // These lines hang on the account S-1 and not on a position. They show up only in two-stage
    // prints. Their kind is stored in ST_Art, so Line, which fills Art1, does not fit here.
    AddServiceLine("S-1", 1,
                   {{"ST_Art", std::string("M")}, {"Konto", std::string("SM-1")}, {"Menge1", 1.0}});
    AddServiceLine("S-1", 2,
                   {{"ST_Art", std::string("L")}, {"Konto", std::string("SL-1")}, {"Menge1", 5.0}});
    // M-2 and M-3 belong to the alternative and the contingent position. No expected sequence
    // below contains them, not even where positions 20 and 30 themselves print.
    AddLine("01", "1", "20", 1, Line("M", "M-2", 1));
    AddLine("01", "1", "30", 1, Line("M", "M-3", 1));
    AddLine("01", "2", "40", 1, Line("F", "F-1", 1));
    AddLine("01", "2", "40", 2, Line("M", "M-4", 1));
    AddLine("02", "1", "70", 1, Line("F", "F-2", 1));
    // The kind letter equals the KENNUNG of the position, M for 10 and F for 70. One text goes to
    // the formatted file and the other to the plain one, so the "R" rows cover both sources.
    AddLongText("M", "01", "1", "10", QStringLiteral("Langtext zehn"), true);
    AddLongText("F", "02", "1", "70", QStringLiteral("Langtext siebzig"), false);
  }

  std::vector<uint32_t> chain_;
};

struct SequenceCase {
  const char* name;
  const char* layout;
  CalcPrintMode mode;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*options)(CalcPrintOptions&);
  Rows expected;
};

TEST_F(CalcPrintRunTest, RoleSequencePerModeAndOption) {
  const auto none = [](CalcPrintOptions&) {};
  // The four lines of position 10 in a one-stage print, where the service S-1 stays a single row.
  const Rows p10Lines = {"S M-1", "S S-1", "S L-1", "S M-0"};
  // Takes the rows by value and returns the changed copy, so the base list can serve several
  // cases. Index 3 is the place right after "L01", "T1", "P10".
  const auto with = [](Rows rows, const Rows& more, size_t at) {
    rows.insert(rows.begin() + ptrdiff_t(at), more.begin(), more.end());
    return rows;
  };
  const Rows allPositions = {"L01", "T1",  "P10", "P20", "P30", "T2",
                             "P40", "P50", "L02", "T1",  "P60", "P70"};
  // Position 40 gets its lines F-1 and M-4 here and position 70 its F-2, in addition to those of
  // position 10.
  const Rows everything = {"L01", "T1",  "P10", "S M-1", "S S-1", "S L-1", "S M-0",
                           "P20", "P30", "T2",  "P40",   "S F-1", "S M-4", "P50",
                           "L02", "T1",  "P60", "P70",   "S F-2"};
  // Lots and titles appear in each sequence even if none of their positions print: the material
  // list still shows T2 and all of lot 02. Two-stage puts the lines of S-1 in its place: the parts
  // list prints SM-1 and SL-1, the material list only SM-1. Mode alone does not bring in parts
  // lists: "Positionsliste" and "Stueckliste_STK" both run as kGeneral, but only the second prints
  // lines.
  const SequenceCase cases[] = {
      {"material",
       "Materialliste.FR9",
       CalcPrintMode::kMaterial,
       none,
       {"L01", "T1", "P10", "S M-1", "S M-0", "T2", "L02", "T1"}},
      {"material, two-stage",
       "Materialliste.FR9",
       CalcPrintMode::kMaterial,
       [](CalcPrintOptions& o) { o.CB2St = true; },
       {"L01", "T1", "P10", "S M-1", "S SM-1", "S M-0", "T2", "L02", "T1"}},
      {"material, alternative and contingent",
       "Materialliste.FR9",
       CalcPrintMode::kMaterial,
       [](CalcPrintOptions& o) { o.CBMat_AltEv = true; },
       {"L01", "T1", "P10", "S M-1", "S M-0", "P20", "P30", "T2", "L02", "T1"}},
      {"material, quantity 0",
       "Materialliste.FR9",
       CalcPrintMode::kMaterial,
       [](CalcPrintOptions& o) { o.CBnullMenge = true; },
       {"L01", "T1", "P10", "S M-1", "S M-0", "T2", "P50", "L02", "T1"}},
      // Position 40 has no material and no time: only its material line prints.
      {"material, positions without time",
       "Materialliste.FR9",
       CalcPrintMode::kMaterial,
       [](CalcPrintOptions& o) { o.CBPosZeit = true; },
       {"L01", "T1", "P10", "S M-1", "S M-0", "T2", "S M-4", "L02", "T1"}},
      {"material, no lines of quantity 0",
       "Materialliste.FR9",
       CalcPrintMode::kMaterial,
       [](CalcPrintOptions& o) { o.cbxOhneNullmengen = true; },
       {"L01", "T1", "P10", "S M-1", "T2", "L02", "T1"}},
      {"material, long texts",
       "Materialliste.FR9",
       CalcPrintMode::kMaterial,
       [](CalcPrintOptions& o) { o.CBLT1 = true; },
       {"L01", "T1", "P10", "R10", "S M-1", "S M-0", "T2", "L02", "T1"}},
      {"material, no parts lists",
       "Materialliste.FR9",
       CalcPrintMode::kMaterial,
       [](CalcPrintOptions& o) { o.CBStk = false; },
       {"L01", "T1", "P10", "T2", "L02", "T1"}},
      {"quantities",
       "Materialmengen.FR9",
       CalcPrintMode::kMaterial,
       none,
       {"L01", "T1", "P10", "S M-1", "S M-0", "T2", "L02", "T1"}},
      {"time", "Zeitliste.FR9", CalcPrintMode::kTime, none,
       with({"L01", "T1", "P10", "T2", "L02", "T1"}, p10Lines, 3)},
      {"time, positions without time", "Zeitliste.FR9", CalcPrintMode::kTime,
       [](CalcPrintOptions& o) { o.CBPosZeit = true; }, everything},
      {"outside services",
       "Fremdleistungen_FRM.FR9",
       CalcPrintMode::kExternalService,
       none,
       {"L01", "T1", "T2", "P40", "L02", "T1", "P70"}},
      {"outside services, positions without time",
       "Fremdleistungen_FRM.FR9",
       CalcPrintMode::kExternalService,
       [](CalcPrintOptions& o) { o.CBPosZeit = true; },
       {"L01", "T1", "T2", "P40", "S F-1", "L02", "T1", "P70", "S F-2"}},
      {"summary", "Kalkulation_GES.FR9", CalcPrintMode::kSummary, none, allPositions},
      {"general", "Positionsliste.FR9", CalcPrintMode::kGeneral, none, allPositions},
      {"general, long texts",
       "Positionsliste.FR9",
       CalcPrintMode::kGeneral,
       [](CalcPrintOptions& o) { o.CBLT1 = true; },
       {"L01", "T1", "P10", "R10", "P20", "P30", "T2", "P40", "P50", "L02", "T1", "P60", "P70",
        "R70"}},
      {"parts lists", "Stueckliste_STK.FR9", CalcPrintMode::kGeneral, none,
       with(allPositions, p10Lines, 3)},
      {"parts lists, positions without time", "Stueckliste_STK.FR9", CalcPrintMode::kGeneral,
       [](CalcPrintOptions& o) { o.CBPosZeit = true; }, everything},
      {"parts lists, two-stage", "Stueckliste_STK.FR9", CalcPrintMode::kGeneral,
       [](CalcPrintOptions& o) { o.CB2St = true; },
       with(allPositions, {"S M-1", "S SM-1", "S SL-1", "S L-1", "S M-0"}, 3)},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh defaults for each case, so an option set by one case cannot leak into the next. Parts
    // lists are on by default, as the case that clears CBStk shows.
    CalcPrintOptions options;
    c.options(options);
    auto run = MakeRun(QString::fromLatin1(c.layout), c.mode, options);
    EXPECT_EQ(Drive(*run), c.expected);
  }
}

TEST_F(CalcPrintRunTest, ASelectionPrintsItsRecordsAndWithSumsTheirLotAndTitle) {
  auto run = MakeRun(QStringLiteral("Materialliste.FR9"), CalcPrintMode::kMaterial);
  // An entry is the record's kind letter, a semicolon and its position in the data file, not the
  // position number printed on the row.
  run->selection = {QStringLiteral("P;%1").arg(chain_[2])};
  // Without sums the lot and title of the selected position stay out.
  EXPECT_EQ(Drive(*run), (Rows{"P10", "S M-1", "S M-0"}));

  CalcPrintOptions sums;
  sums.LosTitelSummeBox = true;
  run = MakeRun(QStringLiteral("Materialliste.FR9"), CalcPrintMode::kMaterial, sums);
  run->selection = {QStringLiteral("P;%1").arg(chain_[2])};
  // The sums close from the inside out, title before lot. 30,00 matches 2 × (10 + 5) from MENGE01,
  // NETTO21 and NETTO11 of position 10; material alone would give 20,00.
  EXPECT_EQ(Drive(*run), (Rows{"L01", "T1", "P10", "S M-1", "S M-0", "Σ Summe Titel-Nr.: 1 = 30,00",
                               "Σ Summe Los-Nr.: 01 = 30,00"}));

  // An empty selection prints everything.
  run = MakeRun(QStringLiteral("Positionsliste.FR9"), CalcPrintMode::kGeneral);
  // Two lots, three titles and seven positions; this layout prints no parts lists.
  EXPECT_EQ(Drive(*run).size(), 12u);
}

TEST_F(CalcPrintRunTest, PreviewAndPrintGiveTheSameRows) {
  auto run = MakeRun(QStringLiteral("Zeitliste.FR9"), CalcPrintMode::kTime);
  const Rows first = Drive(*run);
  // The same run is driven a second time, so StartRun must bring chain, bands and counters back to
  // the beginning.
  EXPECT_EQ(Drive(*run), first);
}

TEST_F(CalcPrintRunTest, AProjectThatCannotBeReadPrintsNothing) {
  // Built directly, because MakeRun expects the project to open.
  calc::CalcPrintRun run(Views(), *engine_, firm_, CurrentMessageService());
  EXPECT_FALSE(run.OpenProject(fkt_->Position() + 100000, 1, 0));
  EXPECT_FALSE(run.Project().open);
  // After a failed OpenProject neither call may deliver a row, and the row state reads as the end.
  EXPECT_FALSE(run.StartRun());
  EXPECT_FALSE(run.NextRow());
  EXPECT_EQ(run.Row().kind, calc::CalcPrintRow::Kind::kEnd);
}

TEST_F(CalcPrintRunTest, OpeningReadsLevelVobAndCopperQuote) {
  // The cases vary only the level and the firm settings; the project record stays the same for all
  // three.
  SetProject(
      {{"VOB_RECHN", true}, {"KUPFERWERT", 512.5}, {"GEMKOSTEN", 12.0}, {"GEMKOSTENDM", 3.5}});
  struct Case {
    int level;
    bool trMengen, mitCU, kupferinkl;
    int expectedLevel;
    bool vob;
    double quote;
  };
  // Level 2 is kept, while 0 and 4 lie outside the levels and fall back to 1. TR_Mengen switches
  // VOB off although the project has VOB_RECHN set. The copper quote is read only with mitCU on
  // and Kupferinkl off; otherwise it is 0.
  const Case cases[] = {
      {2, false, true, false, 2, true, 512.5},
      {0, true, true, true, 1, false, 0},
      {4, false, false, false, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    firm_.TR_Mengen = c.trMengen;
    firm_.mitCU = c.mitCU;
    firm_.Kupferinkl = c.kupferinkl;
    calc::CalcPrintRun run(Views(), *engine_, firm_, CurrentMessageService());
    ASSERT_TRUE(run.OpenProject(fkt_->Position(), c.level, 3));
    EXPECT_EQ(run.Project().level, c.expectedLevel);
    EXPECT_EQ(run.Project().vob, c.vob);
    // Exact comparison works here because 512.5, 12 and 3.5 have exact binary forms.
    EXPECT_EQ(run.Project().copperQuote, c.quote);
    EXPECT_EQ(run.Project().partialCount, 3);
    EXPECT_EQ(run.Project().overheadPercent, 12.0);
    EXPECT_EQ(run.Project().overheadAmount, 3.5);
    // The key is padded to ten characters in the record, hence the trim.
    EXPECT_EQ(run.Project().key.trimmed(), QString::fromLatin1(kProject));
  }
}

// A chain whose last record leads back to its title: the run prints each record once and ends
// with the message; the content tests stop there as well.
class DamagedChainTest : public CalcPrintRunFixture {};

TEST_F(DamagedChainTest, ALoopEndsTheRunWithAMessage) {
  // The index 1 after the list makes position 20 lead back to the title, so following the links
  // alone would never reach an end.
  Chain({{'L', "01", "", "", {}},
         {'T', "01", "1", "", {}},
         {'P', "01", "1", "10", Pos(1, 5)},
         {'P', "01", "1", "20", Pos(1, 5)}},
        1);
  CalcPrintOptions sums;
  sums.LosTitelSummeBox = true;
  auto run = MakeRun(QStringLiteral("Materialliste.FR9"), CalcPrintMode::kMaterial, sums);
  // The open title and lot are still closed with their sums. Each is 5 + 5 = 10,00, which shows
  // that no position was counted twice.
  EXPECT_EQ(Drive(*run), (Rows{"L01", "T1", "P10", "P20", "Σ Summe Titel-Nr.: 1 = 10,00",
                               "Σ Summe Los-Nr.: 01 = 10,00"}));
  EXPECT_TRUE(run->ChainLinkedBack());
  // One message for the whole run, however often the chain is walked to look for content.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_TRUE(messages_->Messages()[0].text.contains(QStringLiteral("Verkettung")));
}

TEST_F(DamagedChainTest, ARecordLinkedToItselfPrintsOnce) {
  // Index 2 is the position itself, the shortest possible loop.
  Chain({{'L', "01", "", "", {}}, {'T', "01", "1", "", {}}, {'P', "01", "1", "10", Pos(1, 5)}}, 2);
  auto run = MakeRun(QStringLiteral("Positionsliste.FR9"), CalcPrintMode::kGeneral);
  EXPECT_EQ(Drive(*run), (Rows{"L01", "T1", "P10"}));
}

// The report engine runs the built-in material list: the bands print in the order of the rows,
// the first page carries the full page header and later pages the short one.
std::vector<QString> Texts(const print::TReportPage& page) {
  // Keeps the order of the page's items, on which the search for the markers in sequence depends.
  std::vector<QString> texts;
  for (const print::TPageItem& item : page.items)
    if (item.kind == print::TPageItemKind::Text) texts.push_back(item.text.trimmed());
  return texts;
}

bool Contains(const std::vector<QString>& texts, const QString& text) {
  // Matches a whole trimmed text, so "Pos 20" is not found inside a longer one.
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(CalcPrintRunTest, TheReportEnginePrintsTheRowsInOrder) {
  auto run = MakeRun(QStringLiteral("Materialliste.FR9"), CalcPrintMode::kMaterial);
  print::TReportEngine engine;
  run->engine = &engine;
  // Unlike Drive, the test calls neither StartRun nor NextRow here: the engine works through the
  // report, and the run supplies the rows. The engine is set on the run beforehand.
  const print::TReportPages pages = engine.Run(*run->Report());
  // An assertion that stops the test, since the next line reads page 0.
  ASSERT_EQ(pages.pages.size(), 1u);
  const std::vector<QString> texts = Texts(pages.pages[0]);
  const QStringList order = {"Materialliste", "Los eins",   "Titel eins", "Pos 10",    "M-1",
                             "M-0",           "Titel zwei", "Los zwei",   "Titel drei"};
  // Each search starts where the last marker was found, so a marker that appears only before its
  // predecessor fails. Other texts may stand between them.
  size_t at = 0;
  for (const QString& marker : order) {
    const auto found = std::find(texts.begin() + ptrdiff_t(at), texts.end(), marker);
    ASSERT_NE(found, texts.end()) << marker.toStdString() << " in order";
    at = size_t(found - texts.begin());
  }
  // Positions the material list leaves out, and the service line S-1, which is no material.
  for (const char* absent : {"Pos 20", "Pos 30", "Pos 40", "Pos 50", "Pos 60", "Pos 70", "S-1"})
    EXPECT_FALSE(Contains(texts, QString::fromLatin1(absent))) << absent;
  // The level the run writes for the page header.
  EXPECT_TRUE(Contains(texts, QStringLiteral("Kalkulationsstufe:")));
}

class CalcPrintPagesTest : public CalcPrintRunFixture {};

TEST_F(CalcPrintPagesTest, LaterPagesShowTheSecondPageHeader) {
  std::vector<ChainRec> records = {{'L', "01", "", "", {}}, {'T', "01", "1", "", {}}};
  // Eighty positions are meant to fill more than one page; the check on the page count below
  // guards this.
  for (int i = 1; i <= 80; ++i)
    records.push_back({'P', "01", "1", std::to_string(i),
                       Pos(1, 5, {{"POSBEZ1", "Position " + std::to_string(i)}})});
  Chain(records);
  auto run = MakeRun(QStringLiteral("Positionsliste.FR9"), CalcPrintMode::kGeneral);
  print::TReportEngine engine;
  run->engine = &engine;
  const print::TReportPages pages = engine.Run(*run->Report());
  ASSERT_GE(pages.pages.size(), 2u);
  const std::vector<QString> first = Texts(pages.pages[0]);
  const std::vector<QString> second = Texts(pages.pages[1]);
  EXPECT_TRUE(Contains(first, QStringLiteral("Kalkulationsstufe:")));
  // The level caption stands only in the first header, so its absence shows that the second one
  // took over.
  EXPECT_FALSE(Contains(second, QStringLiteral("Kalkulationsstufe:")));
  EXPECT_TRUE(Contains(second, QStringLiteral("Positionsliste")));
  EXPECT_TRUE(Contains(second, QStringLiteral("Bezeichnung"))) << "the column captions";
  // Every position once, in order, across the pages.
  int expected = 1;
  // The blank at the end of the prefix keeps the title "Positionsliste" out of the count.
  for (const print::TReportPage& page : pages.pages)
    for (const QString& text : Texts(page))
      if (text.startsWith(QStringLiteral("Position "))) {
        EXPECT_EQ(text, QStringLiteral("Position %1").arg(expected++));
      }
  // One more than the 80 positions, as the counter moves on after each match. A missing, repeated
  // or swapped position fails inside the loop or here.
  EXPECT_EQ(expected, 81);
}

}  // namespace
}  // namespace calc_test
