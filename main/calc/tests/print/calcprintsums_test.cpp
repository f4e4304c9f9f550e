// The lot and title sums of the calculation print: where the sum rows come between the records,
// what they add up, the surcharge or discount of a title, alternative titles, VAT and the sums of
// enclosing titles with a dotted numbering.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "calc/tests/print/CalcPrintRunFixture.h"

namespace calc_test {
namespace {

using calc::CalcPrintMode;
using calc::CalcPrintOptions;
using Rows = std::vector<std::string>;

// A material position of quantity 1: its material cost is its total.
Fields Mat(double amount, Fields extra = {}) {
  Fields f{{"EM", std::string("Stk")}, {"MENGE01", 1.0}, {"NETTO21", amount}};
  for (int k = 1; k <= 5; ++k) f.push_back({"FAKTOR" + std::to_string(k) + "1", 1.0});
  f.insert(f.end(), extra.begin(), extra.end());
  return f;
}

class CalcPrintSumsTest : public CalcPrintRunFixture {
 protected:
  // Lot a: title 1 with 100 and 100, title 2 with 200 (the surcharge given); lot b: an
  // alternative title 1 with 50. A test with several chains gives each its own lot numbers.
  void TwoLots(const Fields& title2, const std::string& a = "01", const std::string& b = "02") {
    Chain({{'L', a, "", "", {}},
           {'T', a, "1", "", {}},
           {'P', a, "1", "1", Mat(100)},
           {'P', a, "1", "2", Mat(100)},
           {'T', a, "2", "", title2},
           {'P', a, "2", "3", Mat(200)},
           {'L', b, "", "", {}},
           {'T', b, "1", "", {{"T_STATUS", int64_t(1)}}},
           {'P', b, "1", "4", Mat(50)}});
  }
  // Lot numbers of a case: "11" and "12", "21" and "22", ...
  void TwoLotsOfCase(int n, const Fields& title2) {
    TwoLots(title2, std::to_string(n) + "1", std::to_string(n) + "2");
  }

  std::unique_ptr<calc::CalcPrintRun> SumRun() {
    CalcPrintOptions options;
    options.LosTitelSummeBox = true;
    options.CBMat_AltEv = true;
    return MakeRun(QStringLiteral("Materialliste.FR9"), CalcPrintMode::kMaterial, options);
  }

  // A plain label of the sum band, for the amounts the built-in layouts leave out.
  void AddSumLabel(calc::CalcPrintRun& run, const char* varName) {
    for (print::TQRBand* band : run.Report()->Bands()) {
      if (band->Hint != calc::roles::kTitelLosSummary) continue;
      print::TWKLabel& label = form_->AddElement<print::TWKLabel>(*band);
      label.VarName = QString::fromLatin1(varName);
    }
  }

  // The labels of each sum row: "caption" or "[caption]" when hidden, by VarName.
  struct SumRow {
    std::map<QString, QString> labels;
    double height = 0;
  };
  std::vector<SumRow> SumRows(calc::CalcPrintRun& run, Rows* rows = nullptr) {
    std::vector<SumRow> sums;
    const Rows all = Drive(run, [&](calc::CalcPrintRun& r) {
      if (r.Row().role != calc::roles::kTitelLosSummary) return;
      const print::TQRBand& band = *Installed(r);
      SumRow row;
      row.height = band.size.height;
      for (const print::TQRPrintable* element : band.Elements())
        if (const auto* label = dynamic_cast<const print::TWKLabel*>(element))
          row.labels[label->VarName] = Caption(band, label->VarName);
      sums.push_back(row);
    });
    if (rows) *rows = all;
    return sums;
  }
};

TEST_F(CalcPrintSumsTest, TitlesThenTheirLotInOrderWithAPercentageSurcharge) {
  TwoLots({{"T_AUFAB1", 5.0}, {"T_AufAbProz1", true}});
  auto run = SumRun();
  Rows rows;
  const std::vector<SumRow> sums = SumRows(*run, &rows);
  EXPECT_EQ(rows, (Rows{"L01", "T1", "P1", "P2", "Σ Summe Titel-Nr.: 1 = 200,00", "T2", "P3",
                        "Σ Zwischensumme Titel: 2 = 200,00", "Σ Summe Los-Nr.: 01 = 410,00", "L02",
                        "T1", "P4", "Σ Summe Titel-Nr.: 1 (alternativ) = ( 50,00 )",
                        "Σ Summe Los-Nr.: 02 = 0,00"}));
  ASSERT_EQ(sums.size(), 5u);
  const double designed = sums[0].height;
  // Without a surcharge the surcharge line stays hidden.
  EXPECT_EQ(sums[0].labels.at("TTLZuAbText"), "[]");
  EXPECT_EQ(sums[0].labels.at("TTLSumme"), "[]");
  // Title 2: 5 % of 200, the total with it, in a band grown by the surcharge line.
  const SumRow& surcharge = sums[1];
  EXPECT_EQ(surcharge.labels.at("TTLZuAbText"), "Aufgebot:      5,00 %");
  EXPECT_EQ(surcharge.labels.at("TTLZuAb"), "10,00");
  EXPECT_EQ(surcharge.labels.at("TTLSummeBez"), "Summe:");
  EXPECT_EQ(surcharge.labels.at("TTLSumme"), "210,00");
  EXPECT_NEAR(surcharge.height - designed, 25 * 25.4 / 96, 1e-9);
  // The lot's sum has no surcharge line and its designed height again.
  EXPECT_EQ(sums[2].labels.at("TTLZuAb"), "[10,00]");
  EXPECT_EQ(sums[2].height, designed);
  // Alternative title: its amounts in parentheses; it adds nothing to its lot.
  EXPECT_EQ(sums[3].labels.at("Zwischensumme"), "( 50,00 )");
}

TEST_F(CalcPrintSumsTest, SurchargeAndDiscountCases) {
  struct Case {
    const char* name;
    Fields title2;
    const char* text;
    const char* amount;
    const char* total;
    const char* lot;
  };
  const Case cases[] = {
      {"discount", {{"T_AUFAB1", -5.0}}, "Abgebot :", "-5,00", "195,00", "395,00"},
      {"surcharge", {{"T_AUFAB1", 12.5}}, "Aufgebot:", "12,50", "212,50", "412,50"},
      {"percentage discount",
       {{"T_AUFAB1", -2.5}, {"T_AufAbProz1", true}},
       "Abgebot :     -2,50 %",
       "-5,00",
       "195,00",
       "395,00"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoLotsOfCase(++n, c.title2);
    auto run = SumRun();
    const std::vector<SumRow> sums = SumRows(*run);
    ASSERT_EQ(sums.size(), 5u);
    EXPECT_EQ(sums[1].labels.at("TTLZuAbText").toStdString(), c.text);
    EXPECT_EQ(sums[1].labels.at("TTLZuAb").toStdString(), c.amount);
    EXPECT_EQ(sums[1].labels.at("TTLSumme").toStdString(), c.total);
    EXPECT_EQ(sums[2].labels.at("Zwischensumme").toStdString(), c.lot);
  }
}

TEST_F(CalcPrintSumsTest, VatAndGrossOnlyWithARate) {
  int n = 0;
  for (const double rate : {0.0, 19.0}) {
    SCOPED_TRACE(rate);
    TwoLotsOfCase(++n, {});
    SetProject({{"MWST", rate}});
    auto run = SumRun();
    AddSumLabel(*run, "TTLSummeMwSt");
    AddSumLabel(*run, "TTLSUMMEBRUTTO");
    const std::vector<SumRow> sums = SumRows(*run);
    ASSERT_EQ(sums.size(), 5u);
    if (rate == 0) {
      EXPECT_EQ(sums[0].labels.at("TTLSummeMwSt"), "[]");
      EXPECT_EQ(sums[0].labels.at("TTLSUMMEBRUTTO"), "[]");
    } else {
      EXPECT_EQ(sums[0].labels.at("TTLSummeMwSt"), "38,00");
      EXPECT_EQ(sums[0].labels.at("TTLSUMMEBRUTTO"), "238,00");
      EXPECT_EQ(sums[2].labels.at("TTLSUMMEBRUTTO"), "476,00");
    }
  }
}

TEST_F(CalcPrintSumsTest, TimeListSumsMinutesAndHours) {
  Chain({{'L', "01", "", "", {}},
         {'T', "01", "1", "", {}},
         {'P', "01", "1", "1", Mat(0, {{"MENGE01", 2.0}, {"ZEIT11", 45.0}})}});
  CalcPrintOptions options;
  options.LosTitelSummeBox = true;
  options.TimeFakt = 2;
  auto run = MakeRun(QStringLiteral("Zeitliste.FR9"), CalcPrintMode::kTime, options);
  const std::vector<SumRow> sums = SumRows(*run);
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_EQ(sums[0].labels.at("Zwischensumme"), "180,00");
  EXPECT_EQ(sums[0].labels.at("Zwischensumme_Std"), "3,00");
}

TEST_F(CalcPrintSumsTest, DottedNumberingSumsTheEnclosingTitleToo) {
  SetProject({{"GAEB_OS", std::string("112233PP")}});
  dotted_ = true;
  Chain({{'L', "01", "", "", {}},
         {'T', "01", "0101", "", {}},
         {'T', "01", "010101", "", {}},
         {'P', "01", "010101", "01010101", Mat(100)},
         {'T', "01", "010102", "", {{"T_AUFAB1", 10.0}}},
         {'P', "01", "010102", "01010201", Mat(200)}});
  auto run = SumRun();
  EXPECT_EQ(run->Numbering().levels, 3);
  EXPECT_TRUE(run->Numbering().dotted);
  Rows rows;
  SumRows(*run, &rows);
  EXPECT_EQ(rows,
            (Rows{"L01", "T0101", "T010101", "P01010101", "Σ Summe Titel-Nr.: 01.01.01 = 100,00",
                  "T010102", "P01010201", "Σ Zwischensumme Titel: 01.01.02 = 200,00",
                  "Σ Summe Titel-Nr.: 01.01 = 310,00", "Σ Summe Los-Nr.: 01 = 310,00"}));
}

TEST_F(CalcPrintSumsTest, ManyLotsAndTitlesAllGetTheirSums) {
  // 205 lots of two-character numbers ("A0" to "U4") with three titles each.
  std::vector<ChainRec> records;
  for (int lot = 0; lot < 205; ++lot) {
    const std::string l = {char('A' + lot / 10), char('0' + lot % 10)};
    records.push_back({'L', l, "", "", {}});
    for (int title = 1; title <= 3; ++title) {
      const std::string t = std::to_string(title);
      records.push_back({'T', l, t, "", {}});
      records.push_back({'P', l, t, "1", Mat(1)});
    }
  }
  Chain(records);
  CalcPrintOptions options;
  options.LosTitelSummeBox = true;
  auto run = MakeRun(QStringLiteral("Materialliste.FR9"), CalcPrintMode::kMaterial, options);
  const Rows rows = Drive(*run);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Σ Summe Titel-Nr.: 3 = 1,00"), 205);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Σ Summe Los-Nr.: T9 = 3,00"), 1);
  EXPECT_EQ(rows.back(), "Σ Summe Los-Nr.: U4 = 3,00");
}

}  // namespace
}  // namespace calc_test
