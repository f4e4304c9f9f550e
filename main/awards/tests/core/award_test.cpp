// The award: the price arithmetic of the four modes (with the quotients that have no value), and
// the take-over on the real calculation engine: the worked examples, the overwrite question over
// positions of another tender, manual and "%" tenders, a walk that stops at an unreadable
// successor and the project's totals afterwards.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "awards/core/AwardTakeOver.h"
#include "awards/tests/core/PriceFixture.h"

namespace awards_test {
namespace {

using awards::AwardChoice;
using awards::AwardPricing;
using awards::AwardShare;
using awards::PositionCalc;
using Answer = awards::AwardQuestions::Answer;

// Checks how an offer's price becomes costs and factors, first on a bare calculation and then on
// stored positions. Calc feeds WriteAwardPrice directly, where cells are indexed by kind and then
// level, both from 1. AwardTakeOverTest goes the whole way: Project and Position store the
// calculation, Offer makes the tender and its price lines, Accept runs AcceptOffer, and Pos and
// ProjectField read the result through separate views. Questions records what was asked or
// reported on the way. Offer must come before Accept, since the bidder's prices are read from
// those lines.
PositionCalc Calc(std::initializer_list<std::tuple<int, int, double, double>> cells) {
  PositionCalc c;
  for (int l = 1; l <= 3; ++l) {
    for (int k = 1; k <= 5; ++k) c.faktor[k][l] = 1;
    c.zeit1[l] = 2;
    c.feston[l] = true;
  }
  for (const auto& [k, l, netto, faktor] : cells) {
    c.netto[k][l] = netto;
    c.faktor[k][l] = faktor;
  }
  return c;
}

// In the factor modes the factor is chosen so that cost times factor gives the old sum again: 10 x
// 1.5 = 15 at a price of 12 gives 15 / 12 = 1.25. Where the old sum or the new cost is 0 there is
// no usable quotient and the old factor stays. External service clears the costs of kinds 1 and 2
// on its level, so 100 x 1.2 + 50 x 1.6 = 200 moves to kind 3 as 160 x 1.25.
TEST(WriteAwardPrice, TheFourModesAndQuotientsWithoutValue) {
  struct Case {
    const char* name;
    AwardChoice choice;
    PositionCalc in;
    double price;
    int level;
    // kind, level, netto, faktor expected
    std::vector<std::tuple<int, int, double, double>> expect;
    // External service is expected to set this to 0 on the awarded level, while material leaves
    // the 2 that Calc wrote.
    double zeit1OfLevel;
    // Calc starts with true; the end price is expected to clear it on the awarded level and the
    // factor modes to leave it.
    bool festonOfLevel;
  };
  const AwardChoice extEnd{AwardShare::ExternalService, AwardPricing::EndPrice, false};
  const AwardChoice extFactor{AwardShare::ExternalService, AwardPricing::Factor, false};
  const AwardChoice matEnd{AwardShare::Material, AwardPricing::EndPrice, false};
  const AwardChoice matFactor{AwardShare::Material, AwardPricing::Factor, false};
  // The last flag carries the result to other levels: in its case level 3 ends with 12 and 1.25
  // like level 1, although its own 40 x 2 would give another factor.
  const AwardChoice matFactorAll{AwardShare::Material, AwardPricing::Factor, true};
  const Case cases[] = {
      {"material with factor",
       matFactor,
       Calc({{2, 1, 10, 1.5}}),
       12,
       1,
       {{2, 1, 12, 1.25}},
       2,
       true},
      {"material with factor, price 0",
       matFactor,
       Calc({{2, 1, 10, 1.5}}),
       0,
       1,
       {{2, 1, 0, 1.5}},
       2,
       true},
      {"material with factor, no material, no factor",
       matFactor,
       Calc({{2, 1, 0, 0}}),
       7,
       1,
       {{2, 1, 7, 0}},
       2,
       true},
      // Old 100 x 1.2 = 120, new 120 + 30 = 150: the factors by 0.8.
      {"material with factor, no material cost",
       matFactor,
       Calc({{1, 1, 100, 1.2}, {2, 1, 0, 1.0}}),
       30,
       1,
       {{1, 1, 100, 0.96}, {2, 1, 30, 0.8}},
       2,
       true},
      {"material with factor, old and new 0",
       matFactor,
       Calc({{2, 1, 0, 1.3}}),
       0,
       1,
       {{2, 1, 0, 1.3}, {1, 1, 0, 1}},
       2,
       true},
      {"material with factor into all levels from level 1",
       matFactorAll,
       Calc({{2, 1, 10, 1.5}, {2, 3, 40, 2}}),
       12,
       1,
       {{2, 1, 12, 1.25}, {2, 3, 12, 1.25}},
       2,
       true},
      {"external service with factor",
       extFactor,
       Calc({{1, 2, 100, 1.2}, {2, 2, 50, 1.6}}),
       160,
       2,
       {{1, 2, 0, 1.2}, {2, 2, 0, 1.6}, {3, 2, 160, 1.25}},
       0,
       true},
      {"external service with factor, price 0",
       extFactor,
       Calc({{1, 1, 100, 2}}),
       0,
       1,
       {{1, 1, 0, 2}, {3, 1, 0, 1}},
       0,
       true},
      {"external service with factor, old 0",
       extFactor,
       Calc({{3, 1, 0, 1.4}}),
       50,
       1,
       {{3, 1, 50, 1.4}},
       0,
       true},
      {"external service, end price on level 2",
       extEnd,
       Calc({{1, 2, 5, 1}, {2, 2, 6, 1}, {1, 1, 5, 1}, {1, 3, 5, 1}}),
       160,
       2,
       {{1, 2, 0, 1}, {2, 2, 0, 1}, {3, 2, 160, 1}, {1, 1, 5, 1}, {1, 3, 5, 1}},
       0,
       false},
      {"material, end price",
       matEnd,
       Calc({{1, 1, 5, 1}, {2, 1, 6, 1}}),
       9,
       1,
       {{1, 1, 5, 1}, {2, 1, 9, 1}},
       2,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because WriteAwardPrice changes the calculation in place and the cases are const.
    PositionCalc calc = c.in;
    awards::WriteAwardPrice(calc, c.choice, c.price, c.level);
    // Only the listed cells are compared, so a case that must prove a level untouched has to list
    // that level's cells as well.
    for (const auto& [k, l, netto, faktor] : c.expect) {
      EXPECT_DOUBLE_EQ(calc.netto[k][l], netto) << k << l;
      EXPECT_NEAR(calc.faktor[k][l], faktor, 1e-9) << k << l;
    }
    EXPECT_DOUBLE_EQ(calc.zeit1[c.level], c.zeit1OfLevel);
    EXPECT_EQ(calc.feston[c.level], c.festonOfLevel);
    // Looks at all fifteen factors, so an infinity or NaN from a division by 0 shows even in a
    // cell the case does not list.
    for (int l = 1; l <= 3; ++l)
      for (int k = 1; k <= 5; ++k) EXPECT_TRUE(std::isfinite(calc.faktor[k][l]));
  }
}

TEST(AwardTexts, QuestionAndExplanation) {
  // The first argument is the bidder already entered, the second the one now chosen. Equal names
  // ask about an update, different ones about replacing the award, and an empty first one about a
  // plain acceptance.
  EXPECT_EQ(awards::AwardQuestion("K1", "K1"),
            "Der gewählte Lieferant (K1) ist bereits als Auftragnehmer eingetragen. Sollen die "
            "Preisangaben im Projekt jetzt aktualisiert werden?");
  EXPECT_EQ(awards::AwardQuestion("K1", "K2"),
            "Es hat bereits ein Lieferant (K1) den Zuschlag erhalten. Trotzdem das Angebot von "
            "Lieferant K2 annehmen und die alten Angaben überschreiben?");
  EXPECT_EQ(awards::AwardQuestion("", "K2"),
            "Das Angebot von Lieferant K2 annehmen und die Preisangaben im Projekt mit denen des "
            "Lieferanten synchronisieren?");
  EXPECT_TRUE(awards::AwardExplanation({AwardShare::Material, AwardPricing::Factor, false})
                  .startsWith("Die Preise der Ausschreibung werden in den Anteil Material"));
  EXPECT_TRUE(awards::AwardExplanation({}).endsWith("anschließend neu berechnet."));
}

struct Questions : awards::AwardQuestions {
  QStringList shown;
  std::vector<Answer> answers;
  Answer Overwrite(const QString& text) override {
    shown << "Q:" + text;
    // With no answer queued the overwrite is agreed to, so tests that do not care about the
    // question need no setup.
    if (answers.empty()) return Answer::Yes;
    const Answer a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  void Error(const QString& text) override { shown << "E:" + text; }
  void Inform(const QString& text) override { shown << "I:" + text; }
};

class AwardTakeOverTest : public PriceTest {
 protected:
  void SetUp() override {
    PriceTest::SetUp();
    // The take-over wants the project and its positions both as tables and as the catalogue's
    // views, so these two open beside project_ and chain_.
    projectTable_ = OpenTable(kTableProject, "FKT_Table", "WR_FKT_1.DAT");
    projectPositions_ = OpenTable(kTablePosition, "POS_Table", "WR_LTP_1.DAT");
  }

  // FAKTOR11 .. FAKTOR53, each 1.
  static Fields Factors() {
    // Fields keeps bare char pointers, so the names must live on after the call; the static vector
    // is complete before any c_str() is taken and never changes after that.
    static const std::vector<std::string> names = [] {
      std::vector<std::string> n;
      for (int k = 1; k <= 5; ++k)
        for (int l = 1; l <= 3; ++l) n.push_back("FAKTOR" + std::to_string(k) + std::to_string(l));
      return n;
    }();
    Fields f;
    for (const std::string& n : names) f.push_back({n.c_str(), 1.0});
    return f;
  }

  // A project on level level, every factor 1; its positions through AddEntry.
  void Project(int level = 1, const QString& number = QStringLiteral("P-1")) {
    Fields f{{"AUFEBENE", int64_t(level)}, {"TRECHNR", int64_t(1)}};
    const Fields factors = Factors();
    // The factors are appended to the project's own fields and AddProject sets them all in one
    // insert.
    f.insert(f.end(), factors.begin(), factors.end());
    AddProject(number, f);
  }
  uint32_t Position(const char* posnr, const Fields& fields) {
    Fields f = Factors();
    f.insert(f.end(), {{"MENGE01", 1.0}, {"EM", std::string("Stck")}, {"STATDR", int64_t(0)}});
    // AddEntry sets the fields in order and the last value wins: a caller's FAKTOR21 of 1.5
    // replaces the 1.0 from Factors, and its MENGE01 replaces the 1.0 above.
    f.insert(f.end(), fields.begin(), fields.end());
    return AddEntry("P", "01", "01.01", posnr, posnr, f);
  }

  // The tender of the entries with bidder K1's unit prices per position row.
  void Offer(const std::vector<uint32_t>& entries, const std::vector<double>& prices,
             int level = 1) {
    MakeTender(entries, level);
    AddBidder("K1");
    // The price lines are written for the bidders that exist by now, so AddBidder has to come
    // before and SetLine after.
    Rebuild();
    // Prices go by tender row, not by entry: prices[0] belongs to running number 1. The two match
    // because the entries passed in are positions only.
    for (size_t i = 0; i < prices.size(); ++i) SetLine("K1", int(i), "EP", prices[i]);
  }

  awards::AwardOutcome Accept(const AwardChoice& choice, int level = 1) {
    projectTable_->SetIndexName("ProjektKey");
    // Both the table and the view are put on the project record before the take-over; heads_
    // already stands on the tender's head since NewTender.
    EXPECT_TRUE(projectTable_->FindKey({projects::ProjectKey(projectNumber_).toStdString()}));
    EXPECT_EQ(projects::ReadProject(*project_, projectNumber_), 0);
    awards::AwardTables t{heads_.get(),        positionLookup_.get(),   lines_.get(),
                          projectTable_.get(), projectPositions_.get(), project_.get(),
                          chain_.get()};
    return awards::AcceptOffer(t, QString::fromUtf8(kTender), "K1", choice, level, questions_);
  }

  double Pos(uint32_t entry, const std::string& field) {
    // Reads from the file through the lookup view, so the test sees what was stored and not what
    // chain_ still has in its buffer.
    chainLookup_->SetPosition(entry);
    EXPECT_EQ(chainLookup_->GetDirect(), 0);
    return projects::fields::Real(*chainLookup_, field);
  }
  double ProjectField(const std::string& field) {
    EXPECT_EQ(projects::ReadProject(*projectLookup_, projectNumber_), 0);
    return projects::fields::Real(*projectLookup_, field);
  }
  // Marks the position as priced by another tender.
  void PricedElsewhere(uint32_t entry) {
    chain_->SetPosition(entry);
    ASSERT_EQ(chain_->GetDirect(), 0);
    // The tests count on 999 being different from the AusNrID of the tender in heads_, since that
    // difference is what raises the overwrite question.
    chain_->SetFieldValue("AusNrID", int64_t(999));
    ASSERT_EQ(chain_->Update(), 0);
  }

  std::unique_ptr<TBTRVTable> projectTable_, projectPositions_;
  Questions questions_;
};

TEST_F(AwardTakeOverTest, MaterialWithFactorKeepsThePriceAndRecordsTheAward) {
  Project();
  const uint32_t a = Position("01.01.0010", {{"NETTO21", 10.0}, {"FAKTOR21", 1.5}});
  Offer({a}, {12});
  const awards::AwardOutcome out = Accept({AwardShare::Material, AwardPricing::Factor, false});
  EXPECT_TRUE(out.anyTaken && out.awarded && !out.stopped);
  EXPECT_EQ(out.written, 1);
  EXPECT_DOUBLE_EQ(Pos(a, "NETTO21"), 12);
  EXPECT_DOUBLE_EQ(Pos(a, "FAKTOR21"), 1.25);
  // 12 x 1.25 gives the 15 that the position had before as 10 x 1.5; the award changes the cost
  // but not the price.
  EXPECT_DOUBLE_EQ(Pos(a, "PREIS1"), 15);
  EXPECT_EQ(Pos(a, "AusNrID"), awards::Real(*heads_, "AusNrID"));
  EXPECT_EQ(awards::Text(*heads_, "Zuschlag"), "K1");
  // The whole list is compared, which also proves that a position without an earlier award raises
  // no overwrite question.
  EXPECT_EQ(questions_.shown,
            (QStringList{"I:Die Information, dass Lieferant K1 den Zuschlag\r\nerhalten hat, "
                         "wurde in die Datenbank eingetragen."}));
}

TEST_F(AwardTakeOverTest, ExternalServiceWithFactorAndEndPriceOnLevelTwoOnly) {
  Project(2);
  const uint32_t b = Position("01.01.0010", {{"NETTO12", 100.0},
                                             {"FAKTOR12", 1.2},
                                             {"NETTO22", 50.0},
                                             {"FAKTOR22", 1.6},
                                             {"NETTO11", 7.0},
                                             {"NETTO13", 8.0}});
  const uint32_t c = Position("01.01.0020", {{"NETTO12", 30.0}, {"ZEIT12", 1.5}, {"NETTO11", 7.0}});
  // Position b has the old sum 100 x 1.2 + 50 x 1.6 = 200 on level 2, so its offer of 160 needs
  // the factor 200 / 160 = 1.25.
  Offer({b, c}, {160, 45}, 2);
  Accept({AwardShare::ExternalService, AwardPricing::Factor, false}, 2);
  EXPECT_DOUBLE_EQ(Pos(b, "NETTO12"), 0);
  EXPECT_DOUBLE_EQ(Pos(b, "NETTO22"), 0);
  EXPECT_DOUBLE_EQ(Pos(b, "NETTO32"), 160);
  EXPECT_DOUBLE_EQ(Pos(b, "FAKTOR32"), 1.25);
  EXPECT_NEAR(Pos(b, "PREIS2"), 200, 1e-9);
  EXPECT_DOUBLE_EQ(Pos(b, "NETTO11"), 7);  // level 1 untouched
  EXPECT_DOUBLE_EQ(Pos(b, "NETTO13"), 8);  // level 3 untouched

  // This runs on the result of the first award, so c already has its 45 and its lowered factor in
  // kind 3 and its other level 2 costs at 0.
  Accept({AwardShare::ExternalService, AwardPricing::EndPrice, false}, 2);
  EXPECT_DOUBLE_EQ(Pos(c, "NETTO32"), 45);
  EXPECT_DOUBLE_EQ(Pos(c, "NETTO12"), 0);
  EXPECT_DOUBLE_EQ(Pos(c, "ZEIT12"), 0);
  EXPECT_DOUBLE_EQ(Pos(c, "NETTO11"), 7);
  // The factor the first award wrote (30 / 45) stays: the end price only changes the costs.
  EXPECT_DOUBLE_EQ(Pos(c, "PREIS2"), 30);
}

// Two positions priced by another tender: one question, its answer holds for both.
class OverwriteTest : public AwardTakeOverTest, public testing::WithParamInterface<Answer> {};

TEST_P(OverwriteTest, OneQuestionForTwoPositionsOfAnotherTender) {
  Project();
  const uint32_t a = Position("01.01.0010", {{"NETTO31", 5.0}});
  const uint32_t b = Position("01.01.0020", {{"NETTO31", 5.0}});
  Offer({a, b}, {80, 80});
  PricedElsewhere(a);
  PricedElsewhere(b);
  // One answer only: if the second position asked again, the empty queue would say Yes and b would
  // be overwritten even after NoToAll.
  questions_.answers = {GetParam()};
  // The default choice acts as external service with end price, so the offer of 80 lands in
  // NETTO31.
  const awards::AwardOutcome out = Accept({});
  const bool yes = GetParam() == Answer::YesToAll;
  EXPECT_EQ(questions_.shown.filter(QRegularExpression("^Q:")).size(), 1);
  EXPECT_EQ(questions_.shown.first(),
            "Q:Die Position 01.01.0010 enthält bereits Preisangaben,\r\ndie aus einer anderen "
            "Ausschreibung hervorgegangen sind.\r\nSollen diese Angaben überschrieben werden?");
  EXPECT_DOUBLE_EQ(Pos(a, "NETTO31"), yes ? 80 : 5);
  EXPECT_DOUBLE_EQ(Pos(b, "NETTO31"), yes ? 80 : 5);
  // After NoToAll no position took a price, and without one the award itself is not recorded.
  EXPECT_EQ(out.awarded, yes);
}

// Only the two answers that cover later positions fit a test that expects a single question.
INSTANTIATE_TEST_SUITE_P(Answers, OverwriteTest,
                         testing::Values(Answer::YesToAll, Answer::NoToAll));

TEST_F(AwardTakeOverTest, ManualOnlyAwardsNothingPercentOnlyAwardsWithoutPrices) {
  Project();
  const uint32_t pct = Position("01.01.0010", {{"EM", std::string("%")}, {"NETTO31", 3.0}});
  MakeTender({pct});
  awards::ManualPosition manual;
  manual.number = QStringLiteral("01.01.0020");
  awards::Notice notice;
  // A result of 0 means that no row was inserted, and the notice then says why.
  ASSERT_NE(tender_->InsertManual(0, manual, &notice), 0u) << notice.text.toStdString();
  // MakeTender filled rows_ before the manual row existed, so the list is read again.
  rows_.clear();
  for (const awards::TenderRow& r : tender_->ReadRows().rows) rows_.push_back(r.selbst);
  AddBidder("K1");
  Rebuild();
  FindLine("K1", 0);
  lines_->Edit();
  // The price line gets the "%" unit directly because SetLine writes only real fields; the SetLine
  // for row 1 below then marks the comparison stale for both changes.
  awards::SetText(*lines_, "Einheit", "%");
  awards::SetReal(*lines_, "EP", 50);
  lines_->Post();
  SetLine("K1", 1, "EP", 70);

  const awards::AwardOutcome out = Accept({});
  EXPECT_TRUE(out.awarded);
  // A "%" position counts as taken although nothing is written to it: NETTO31 stays 3 despite the
  // offer of 50, yet the bidder gets the award.
  EXPECT_EQ(out.written, 0);
  EXPECT_DOUBLE_EQ(Pos(pct, "NETTO31"), 3);
  EXPECT_EQ(awards::Text(*heads_, "Zuschlag"), "K1");
  heads_->Cancel();

  // Without the "%" position only the manual one is left: nothing is taken.
  tender_->DeleteSelected({rows_[0]});
  // Clears the texts of the first award so that the comparison below sees only the second.
  questions_ = {};
  const awards::AwardOutcome none = Accept({});
  EXPECT_FALSE(none.anyTaken || none.awarded);
  EXPECT_EQ(questions_.shown,
            (QStringList{"I:Da keine Preisangaben ins Projekt eingetragen wurden,\r\nwird die "
                         "Zuschlagsvergabe an Lieferant K1 ignoriert."}));
}

TEST_F(AwardTakeOverTest, BrokenWalkReportsTheLastPositionAndAwardsWhatWasTaken) {
  Project();
  const uint32_t a = Position("01.01.0010", {{"NETTO31", 1.0}});
  const uint32_t b = Position("01.01.0020", {{"NETTO31", 1.0}});
  Offer({a, b}, {10, 20});
  // The first row's successor points where no record is.
  SetRow(rows_[0], {{"NAECHST", 999999}});
  const awards::AwardOutcome out = Accept({});
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(out.lastPosition, "01.01.0010");
  // The first position was written before the walk failed, and that one is enough for the award; b
  // keeps its 1.
  EXPECT_TRUE(out.awarded);
  EXPECT_DOUBLE_EQ(Pos(a, "NETTO31"), 10);
  EXPECT_DOUBLE_EQ(Pos(b, "NETTO31"), 1);
  // The order matters too: the error about the walk comes before the notice of the award.
  ASSERT_EQ(questions_.shown.size(), 2);
  EXPECT_TRUE(questions_.shown[0].startsWith(
      "E:Die Positionen der Ausschreibung konnten nach Position 01.01.0010 nicht weiter"));
  EXPECT_TRUE(questions_.shown[1].startsWith("I:Die Information, dass Lieferant K1"));
}

TEST_F(AwardTakeOverTest, QuotientsWithoutValueKeepTheFactorsAndStillWriteThePosition) {
  Project();
  const uint32_t a = Position("01.01.0010", {{"NETTO11", 100.0}, {"FAKTOR31", 1.4}});
  const uint32_t b = Position("01.01.0020", {{"FAKTOR21", 1.3}, {"FAKTOR11", 2.0}});
  // With offers of 0, a has 100 / 0 and b has 0 / 0, the two divisions without a value.
  Offer({a, b}, {0, 0});
  const awards::AwardOutcome out =
      Accept({AwardShare::ExternalService, AwardPricing::Factor, false});
  // Keeping the old factor does not skip the position; both still get their costs and the tender's
  // ID.
  EXPECT_EQ(out.written, 2);
  EXPECT_NEAR(Pos(a, "FAKTOR31"), 1.4, 1e-9);
  EXPECT_DOUBLE_EQ(Pos(a, "NETTO11"), 0);
  EXPECT_DOUBLE_EQ(Pos(a, "PREIS1"), 0);
  EXPECT_EQ(Pos(a, "AusNrID"), awards::Real(*heads_, "AusNrID"));
  // Material without cost, old and new sums 0.
  Accept({AwardShare::Material, AwardPricing::Factor, false});
  // Neither award may touch these factors of b: all its costs are 0, so there is no ratio to scale
  // them by.
  EXPECT_NEAR(Pos(b, "FAKTOR21"), 1.3, 1e-9);
  EXPECT_NEAR(Pos(b, "FAKTOR11"), 2.0, 1e-9);
  // A value that is not finite could also spread from a factor into the stored prices and totals,
  // so those fields are checked as well.
  for (uint32_t p : {a, b})
    for (const char* f : {"PREIS1", "EPREIS", "GESAMT", "FAKTOR11", "FAKTOR21", "FAKTOR31"})
      EXPECT_TRUE(std::isfinite(Pos(p, f))) << f;
  EXPECT_FALSE(questions_.shown.join('|').contains("Fehler"))
      << questions_.shown.join('|').toStdString();
}

TEST_F(AwardTakeOverTest, ProjectTotalsFollowThePositions) {
  Project();
  const uint32_t a = Position("01.01.0010", {{"MENGE01", 2.0}, {"NETTO11", 10.0}});
  const uint32_t b = Position("01.01.0020", {{"MENGE01", 3.0}, {"NETTO31", 1.0}});
  Offer({a, b}, {100, 40});
  const awards::AwardOutcome out = Accept({});
  // Stops here if the totals were not written, since the project fields below would then say
  // nothing about the award.
  ASSERT_TRUE(out.totalsWritten);
  EXPECT_DOUBLE_EQ(Pos(a, "GESAMT"), 200);
  EXPECT_DOUBLE_EQ(Pos(b, "GESAMT"), 120);
  // The total weighs each price by its quantity: 2 x 100 + 3 x 40 = 320. NETTO11 is 0 because
  // external service cleared the 10 that a had there.
  EXPECT_DOUBLE_EQ(ProjectField("NETTO31"), 320);
  EXPECT_DOUBLE_EQ(ProjectField("NETTO11"), 0);
  EXPECT_DOUBLE_EQ(ProjectField("BRUTTO31"), 320);
  // The window's lock on the project is taken again after the write.
  EXPECT_EQ(Hold(projectTable_->FileName(), uint32_t(project_->Position())), 84);
}

}  // namespace
}  // namespace awards_test
