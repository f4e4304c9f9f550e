// The values the calculation print writes for a position row and a parts-list line, and the
// summary of the project at the end of a run: read from the views' buffers and the band's labels
// after each row.
#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <string>
#include <vector>

#include "calc/tests/print/CalcPrintRunFixture.h"

namespace calc_test {
namespace {

using calc::CalcPrintMode;
using calc::CalcPrintOptions;

Fields Pos(double menge, double wage, double material, Fields extra = {}) {
  Fields f{
      {"EM", std::string("Stk")}, {"MENGE01", menge}, {"NETTO11", wage}, {"NETTO21", material}};
  for (int k = 1; k <= 5; ++k) f.push_back({"FAKTOR" + std::to_string(k) + "1", 1.0});
  f.insert(f.end(), extra.begin(), extra.end());
  return f;
}

class CalcPrintValuesTest : public CalcPrintRunFixture {
 protected:
  // The chain: one lot, one title, then the positions (title 1 of that lot). Each chain of a
  // test takes a lot of its own, so that the records of the one before stay apart.
  void Positions(std::vector<ChainRec> positions) {
    const std::string lot = std::to_string(++lots_);
    std::vector<ChainRec> records = {{'L', lot, "", "", {}}, {'T', lot, "1", "", {}}};
    for (ChainRec& r : positions) r.los = lot;
    records.insert(records.end(), positions.begin(), positions.end());
    Chain(records);
  }
  std::string Lot() const { return std::to_string(lots_); }

  int lots_ = 0;

  // The fields of each position row after it was prepared, by position number.
  std::map<std::string, std::map<std::string, double>> Numbers(
      calc::CalcPrintRun& run, const std::vector<std::string>& names) {
    std::map<std::string, std::map<std::string, double>> result;
    Drive(run, [&](calc::CalcPrintRun& r) {
      if (r.Row().kind != calc::CalcPrintRow::Kind::kPosition) return;
      for (const std::string& name : names) result[Trim(*pos_, "POSNR")][name] = Real(*pos_, name);
    });
    return result;
  }
};

TEST_F(CalcPrintValuesTest, AuxiliaryFieldsAndStatusOfFixedAndCalculatedPrices) {
  const Fields fixed = {{"FESTON1", true}, {"PREIS1", 50.0}};
  auto with = [](Fields a, const Fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Material factor 1.2: unit price 5 + 12 = 17 on a cost price of 15.
  const Fields margin = {{"FAKTOR21", 1.2}};
  Positions({
      {'P', "", "1", "1", Pos(2, 5, 10, margin)},
      {'P', "", "1", "2", Pos(2, 5, 10, with(margin, {{"STATDR", int64_t(3)}}))},
      {'P', "", "1", "3", Pos(2, 5, 10, fixed)},
      {'P', "", "1", "4", Pos(2, 5, 10, with(fixed, {{"STATDR", int64_t(3)}}))},
      {'P', "", "1", "5", Pos(2, 5, 10, with(fixed, {{"STATDR", int64_t(7)}}))},
      {'P', "", "1", "6", Pos(2, 5, 10, with(margin, {{"STATDR", int64_t(5)}}))},
  });
  struct Case {
    const char* posNr;
    const char* statAnz;
    double sd01, sd02, sd03, sd04, sd05, gesamt;
  };
  const Case cases[] = {
      {"1", "", 15, 17, 2, 34, 4, 34},
      {"2", "alternativ", 0, 0, 0, 0, 0, 34},
      {"3", " Festpreis", 15, 50, 35, 100, 70, 100},
      {"4", "altern. EP", 0, 0, 0, 0, 0, 0},
      {"5", "event.  EP", 0, 0, 0, 0, 0, 0},
      {"6", "Pauschal  ", 15, 17, 2, 34, 4, 34},
  };
  auto run = MakeRun(QStringLiteral("Positionsliste.FR9"), CalcPrintMode::kGeneral);
  std::map<std::string, std::string> status;
  std::map<std::string, std::vector<double>> values;
  Drive(*run, [&](calc::CalcPrintRun& r) {
    if (r.Row().kind != calc::CalcPrintRow::Kind::kPosition) return;
    const std::string posNr = Trim(*pos_, "POSNR");
    status[posNr] = pos_->FieldText("StatAnz");
    for (const char* f : {"SD01", "SD02", "SD03", "SD04", "SD05", "GESAMT"})
      values[posNr].push_back(Real(*pos_, f));
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posNr);
    EXPECT_EQ(QString::fromStdString(status[c.posNr]).trimmed(),
              QString::fromLatin1(c.statAnz).trimmed());
    if (QString::fromLatin1(c.statAnz).startsWith(u' ')) {
      EXPECT_EQ(status[c.posNr].substr(0, 10), c.statAnz);
    }
    const std::vector<double> expected = {c.sd01, c.sd02, c.sd03, c.sd04, c.sd05, c.gesamt};
    ASSERT_EQ(values[c.posNr].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_NEAR(values[c.posNr][i], expected[i], 1e-6) << "field " << i;
  }
  // Nothing of it is stored.
  StandOn(pos_->Position());
  EXPECT_EQ(Real(*pos_, "SD01"), 0);
}

TEST_F(CalcPrintValuesTest, TimeFactorAndPricePerMinuteInTheTimeList) {
  const Fields time = {{"ZEIT11", 10.0}};
  auto status = [&](int s) {
    Fields f = time;
    f.push_back({"STATDR", int64_t(s)});
    return f;
  };
  Positions({{'P', "", "1", "1", Pos(2, 0, 0, time)},
             {'P', "", "1", "2", Pos(2, 0, 0, status(3))},
             {'P', "", "1", "3", Pos(2, 0, 0, status(7))}});
  struct Case {
    bool cbZeit;
    const char* posNr;
    double zeit11, zeit51, zeit52;
  };
  const Case cases[] = {
      {false, "1", 15, 30, 24},
      // An alternative never keeps its time; a contingent one only with its option.
      {false, "2", 15, 0, 24},
      {false, "3", 15, 0, 24},
      {true, "3", 15, 30, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.posNr) + (c.cbZeit ? " with contingent time" : ""));
    CalcPrintOptions options;
    options.TimeFakt = 1.5;
    options.MinPreis = 0.8;
    options.CBZeit = c.cbZeit;
    auto run = MakeRun(QStringLiteral("Zeitliste.FR9"), CalcPrintMode::kTime, options);
    const auto numbers = Numbers(*run, {"ZEIT11", "ZEIT51", "ZEIT52"});
    const auto& n = numbers.at(c.posNr);
    EXPECT_NEAR(n.at("ZEIT11"), c.zeit11, 1e-9);
    EXPECT_NEAR(n.at("ZEIT51"), c.zeit51, 1e-9);
    EXPECT_NEAR(n.at("ZEIT52"), c.zeit52, 1e-9);
  }
}

TEST_F(CalcPrintValuesTest, LevelsTwoAndThreeShowUnderTheLevelOneNames) {
  Positions({{'P',
              "",
              "1",
              "1",
              {{"EM", std::string("Stk")},
               {"MENGE01", 1.0},
               {"NETTO22", 7.0},
               {"FAKTOR22", 2.0},
               {"ZEIT12", 3.0},
               {"NETTO21", 99.0}}}});
  SetProject({{"MULTIPL22", 1.5}});
  level_ = 2;
  auto run = MakeRun(QStringLiteral("Positionsliste.FR9"), CalcPrintMode::kGeneral);
  const auto n = Numbers(*run, {"NETTO21", "FAKTOR21", "ZEIT11", "PREIS1", "PREIS2"}).at("1");
  EXPECT_EQ(n.at("NETTO21"), 7);
  EXPECT_EQ(n.at("FAKTOR21"), 2);
  EXPECT_EQ(n.at("ZEIT11"), 3);
  EXPECT_NEAR(n.at("PREIS1"), 21, 1e-9);
  EXPECT_EQ(n.at("PREIS1"), n.at("PREIS2"));
  EXPECT_EQ(Real(*fkt_, "MULTIPL21"), 1.5);
}

TEST_F(CalcPrintValuesTest, PartsLineValuesOfWageLinesWithOverheadsAndFactors) {
  struct Case {
    const char* name;
    double factor, overhead, overheadAmount;
    bool ohneKalk;
    const char* single;  // per position unit
    const char* total;   // times the position's quantity 2
  };
  const Case cases[] = {
      {"plain", 1, 0, 0, false, "30,00", "60,00"},
      {"overhead percent", 1, 10, 0, false, "33,00", "66,00"},
      {"overhead per hour", 1, 0, 12, false, "36,00", "72,00"},
      {"without overheads", 1, 10, 12, true, "30,00", "60,00"},
      // Read with six decimals, as the calculation reads it.
      {"factor of six decimals", 1.078431, 0, 0, false, "32,35", "64,70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Positions({{'P', "", "1", "1", Pos(2, 0, 10, {{"FAKTOR11", c.factor}, {"ZEIT11", 30.0}})}});
    AddLine(Lot(), "1", "1", 1,
            {{"Art1", std::string("L")},
             {"Konto", std::string("LOHN")},
             {"Menge1", 30.0},
             {"Preis1_1", 60.0},
             {"Ohne_Kalk", c.ohneKalk}});
    SetProject({{"GEMKOSTEN", c.overhead}, {"GEMKOSTENDM", c.overheadAmount}});
    CalcPrintOptions options;
    options.CBSTKPreis = true;
    auto run = MakeRun(QStringLiteral("Stueckliste_STK.FR9"), CalcPrintMode::kGeneral, options);
    QString single, total, quantity;
    double lineQuantity = 0;
    Drive(*run, [&](calc::CalcPrintRun& r) {
      if (r.Row().role != calc::roles::kStkPosition) return;
      const print::TQRBand& band = *Installed(r);
      single = Caption(band, QStringLiteral("StkEinzelpreis"));
      total = Caption(band, QStringLiteral("StkGesamtpreis"));
      quantity = Caption(band, QStringLiteral("StkGESMenge"));
      lineQuantity = Real(*pma_, "Menge1");
    });
    EXPECT_EQ(single.toStdString(), c.single);
    EXPECT_EQ(total.toStdString(), c.total);
    EXPECT_EQ(quantity.toStdString(), "60,00");
    EXPECT_EQ(lineQuantity, 60);
  }
}

TEST_F(CalcPrintValuesTest, ServiceLinesCountWithTheServiceQuantityAndPricesHideOnRequest) {
  Positions({{'P', "", "1", "1", Pos(2, 0, 10, {{"ZEIT11", 1.0}})}});
  AddLine(Lot(), "1", "1", 1,
          {{"Art1", std::string("S")}, {"Konto", std::string("S-9")}, {"Menge1", 3.0}});
  AddServiceLine("S-9", 1,
                 {{"ST_Art", std::string("L")},
                  {"Konto", std::string("SL")},
                  {"Menge1", 5.0},
                  {"Preis1_1", 60.0}});
  for (const bool prices : {true, false}) {
    SCOPED_TRACE(prices);
    CalcPrintOptions options;
    options.CB2St = true;
    options.CBSTKPreis = prices;
    auto run = MakeRun(QStringLiteral("Stueckliste_STK.FR9"), CalcPrintMode::kGeneral, options);
    std::vector<std::string> lines;
    Drive(*run, [&](calc::CalcPrintRun& r) {
      if (r.Row().role != calc::roles::kStkPosition) return;
      const print::TQRBand& band = *Installed(r);
      lines.push_back(Trim(*pma_, "Konto") + " " +
                      Caption(band, QStringLiteral("StkGESMenge")).toStdString() + " " +
                      Caption(band, QStringLiteral("StkEinzelpreis")).toStdString());
    });
    // 60 per hour x 5 minutes x 3, per position unit; 2 x 5 x 3 minutes in all.
    EXPECT_EQ(lines, std::vector<std::string>{prices ? "SL 30,00 15,00" : "SL 30,00 []"});
  }
}

TEST_F(CalcPrintValuesTest, PercentagePositionAndRunningSum) {
  Positions({{'P', "", "1", "1", Pos(2, 5, 10)},
             {'P',
              "",
              "1",
              "2",
              {{"EM", std::string("%")},
               {"MENGE01", 10.0},
               {"NETTO51", 5.0},
               {"NETTO71", 300.0},
               {"PREIS1", 305.0}}},
             {'P', "", "1", "3", Pos(1, 5, 10, {{"STATDR", int64_t(3)}})},
             {'P', "", "1", "4", Pos(1, 5, 10, {{"NACHTRAG", true}})}});
  auto run = MakeRun(QStringLiteral("Positionsliste.FR9"), CalcPrintMode::kGeneral);
  std::map<std::string, double> sums;
  std::map<std::string, std::map<std::string, double>> n;
  Drive(*run, [&](calc::CalcPrintRun& r) {
    if (r.Row().kind != calc::CalcPrintRow::Kind::kPosition) return;
    const std::string posNr = Trim(*pos_, "POSNR");
    sums[posNr] = Real(*fkt_, "Summe01");
    for (const char* f : {"SD01", "SD02", "SD03", "NETTO51"}) n[posNr][f] = Real(*pos_, f);
  });
  EXPECT_EQ(n["2"]["SD01"], 305);
  EXPECT_EQ(n["2"]["NETTO51"], 305);
  EXPECT_NEAR(n["2"]["SD02"], 30.5, 1e-9);
  EXPECT_NEAR(n["2"]["SD03"], 30.5 - 305, 1e-9);
  // Quantity times cost price, the percentage position's amount, nothing for the alternative;
  // a supplement counts.
  EXPECT_EQ(sums, (std::map<std::string, double>{{"1", 30}, {"2", 335}, {"3", 335}, {"4", 350}}));
}

TEST_F(CalcPrintValuesTest, SummaryOfFixedAndCalculatedPrices) {
  const Fields fixed = {{"FESTON1", true}, {"ZEIT11", 10.0}};
  auto with = [](Fields a, const Fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  Positions({{'P', "", "1", "1", Pos(2, 5, 10, with(fixed, {{"PREIS1", 50.0}}))},
             {'P', "", "1", "2", Pos(1, 0, 4, with(fixed, {{"PREIS1", 20.0}}))},
             // Neither an alternative nor a supplement counts.
             {'P', "", "1", "3", Pos(1, 5, 10, {{"STATDR", int64_t(3)}})},
             {'P', "", "1", "4", Pos(1, 5, 10, {{"NACHTRAG", true}})}});
  auto run = MakeRun(QStringLiteral("Kalkulation_GES.FR9"), CalcPrintMode::kSummary);
  Drive(*run);
  EXPECT_EQ(run->CalculatedPositions(), 0);
  EXPECT_EQ(Real(*fkt_, "NETTO11"), 10);
  EXPECT_EQ(Real(*fkt_, "NETTO21"), 24);
  EXPECT_EQ(Real(*fkt_, "BRUTTO51"), 120);
  EXPECT_EQ(Real(*fkt_, "ZEIT1"), 30);
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Real(*fkt_, "MULTIPL" + std::to_string(k) + "1"), 0);
    if (k < 5) {
      EXPECT_EQ(Real(*fkt_, "BRUTTO" + std::to_string(k) + "1"), 0);
    }
  }

  // A calculated position gives the averages of its factors where cost and value are not 0.
  Positions({{'P', "", "1", "1", Pos(2, 5, 10, with(fixed, {{"PREIS1", 50.0}}))},
             {'P', "", "1", "5", Pos(1, 5, 10, {{"FAKTOR11", 1.5}, {"FAKTOR21", 1.2}})}});
  run = MakeRun(QStringLiteral("Kalkulation_GES.FR9"), CalcPrintMode::kSummary);
  Drive(*run);
  EXPECT_EQ(run->CalculatedPositions(), 1);
  EXPECT_EQ(Real(*fkt_, "NETTO11"), 15);
  EXPECT_NEAR(Real(*fkt_, "BRUTTO11"), 7.5, 1e-9);
  EXPECT_NEAR(Real(*fkt_, "BRUTTO21"), 12, 1e-9);
  EXPECT_NEAR(Real(*fkt_, "MULTIPL11"), 1.5, 1e-9);
  EXPECT_NEAR(Real(*fkt_, "MULTIPL21"), 1.2, 1e-9);
  EXPECT_EQ(Real(*fkt_, "MULTIPL31"), 0);
  EXPECT_EQ(Real(*fkt_, "BRUTTO51"), 100);
  EXPECT_EQ(Real(*fkt_, "MULTIPL51"), 0);
}

}  // namespace
}  // namespace calc_test
