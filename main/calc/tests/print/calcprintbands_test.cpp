// The band exchange of the row-by-row prints over a layout built in memory, and the numbering
// structure from a project's pattern.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <vector>

#include "calc/print/CalcPrintBands.h"

namespace calc {
namespace {

using print::TQRBand;
using print::TQRBandType;
using print::TWKLayoutForm;
using print::TWKQuickRep;

// A report with a page header, a title band, the role bands in a mixed order and a sum band.
class BandExchangeTest : public ::testing::Test {
 protected:
  // The role bands go in out of print order and mixed with bands without a role, so a test can
  // tell whether parking follows the order of the report or that of the role list. The sum band
  // has a role as well, but CalcPrintParkedRoles does not name it.
  void SetUp() override {
    report_ = &form_.AddReport(QStringLiteral("Rep"));
    Add(TQRBandType::rbPageHeader, {}, "Kopf");
    Add(TQRBandType::rbTitle, {}, "Titelband");
    Add(TQRBandType::rbDetail, roles::kStkPosition, "Stk");
    Add(TQRBandType::rbDetail, roles::kLos, "Los");
    Add(TQRBandType::rbPageHeader, roles::kPageHeader2, "Kopf2");
    Add(TQRBandType::rbDetail, roles::kPosition, "Pos");
    Add(TQRBandType::rbDetail, roles::kTitelLosSummary, "Summe");
    Add(TQRBandType::rbPageHeader, roles::kPageHeader, "Kopf1");
    Add(TQRBandType::rbDetail, roles::kTitel, "Titel");
    Add(TQRBandType::rbDetail, roles::kLangtext, "Lang");
    Add(TQRBandType::rbSummary, {}, "Schluss");
    exchange_.Prepare(report_);
  }

  // The role is stored in the band's Hint. Bands given an empty role, such as Kopf or Schluss, can
  // only be picked by their type.
  void Add(TQRBandType type, const QString& role, const char* name) {
    TQRBand& band = form_.AddBand<TQRBand>(*report_, QString::fromLatin1(name));
    band.BandType = type;
    band.Hint = role;
  }

  static QStringList Names(const std::vector<TQRBand*>& bands) {
    QStringList names;
    for (const TQRBand* band : bands) names << band->Name();
    return names;
  }
  QStringList InReport() const { return Names(report_->Bands()); }

  // The form owns the report and its bands. It is declared before the exchange, so on destruction
  // the exchange goes first and does not outlive the bands it lists.
  TWKLayoutForm form_;
  TWKQuickRep* report_ = nullptr;
  CalcBandExchange exchange_;
};

TEST_F(BandExchangeTest, ParkingTheRolesKeepsTheirOrderAndLeavesTheOthers) {
  exchange_.ParkRoleBands(CalcPrintParkedRoles());
  // Seven bands leave, listed as they stood in the report: Stk comes first and Lang last.
  EXPECT_EQ(Names(exchange_.Parked()),
            (QStringList{"Stk", "Los", "Kopf2", "Pos", "Kopf1", "Titel", "Lang"}));
  EXPECT_EQ(InReport(), (QStringList{"Kopf", "Titelband", "Summe", "Schluss"}));
}

TEST_F(BandExchangeTest, EachRowHoldsAtMostOneRoleDetailBand) {
  exchange_.ParkRoleBands(CalcPrintParkedRoles());
  // The sum band stays a detail band of the report until a row parks it.
  ASSERT_NE(exchange_.ShowRow(roles::kLos), nullptr);
  // Showing a row takes the remaining detail band (Summe) out and appends the wanted one at the
  // end, after Schluss.
  EXPECT_EQ(InReport(), (QStringList{"Kopf", "Titelband", "Schluss", "Los"}));
  ASSERT_NE(exchange_.ShowRow(roles::kPosition), nullptr);
  EXPECT_EQ(InReport(), (QStringList{"Kopf", "Titelband", "Schluss", "Pos"}));
  // A parked band can be shown again, and parking keeps it listed once.
  ASSERT_NE(exchange_.ShowRow(roles::kLos), nullptr);
  ASSERT_NE(exchange_.ShowRow(roles::kPosition), nullptr);
  EXPECT_EQ(InReport(), (QStringList{"Kopf", "Titelband", "Schluss", "Pos"}));
  // The seven bands parked at the start plus Summe, which the first ShowRow parked. Showing Los
  // and Pos twice adds no second entry.
  EXPECT_EQ(exchange_.Parked().size(), 8u);
  // A role the layout lacks leaves the row empty instead of repeating the band before.
  EXPECT_EQ(exchange_.ShowRow(roles::kZwSummary), nullptr);
  // Pos is gone too: the old band is removed even when there is nothing to put in its place.
  EXPECT_EQ(InReport(), (QStringList{"Kopf", "Titelband", "Schluss"}));
}

TEST_F(BandExchangeTest, TakeInstallAndParkByTypeAndRole) {
  exchange_.ParkRoleBands({roles::kPosition});
  EXPECT_TRUE(exchange_.Has(roles::kPosition));
  // The Los band is still in the report. Has and Take look among the parked bands only.
  EXPECT_FALSE(exchange_.Has(roles::kLos));
  EXPECT_EQ(exchange_.Take(roles::kLos), nullptr);

  TQRBand* position = exchange_.Take(roles::kPosition);
  ASSERT_NE(position, nullptr);
  exchange_.Install(*position);
  // Installing a band that is already in the report must not enter it twice.
  exchange_.Install(*position);
  EXPECT_EQ(InReport().count("Pos"), 1);
  // Taken out of the report again, it stays parked.
  exchange_.Take(roles::kPosition, true);
  EXPECT_EQ(InReport().count("Pos"), 0);
  EXPECT_TRUE(exchange_.Has(roles::kPosition));

  // By type and role: the first detail band of that role only.
  exchange_.ParkDetail(TQRBandType::rbDetail, roles::kTitel);
  // Stk stands before Titel and is a detail band as well, yet it stays: with a role given, both
  // type and role must match.
  EXPECT_FALSE(InReport().contains("Titel"));
  EXPECT_TRUE(InReport().contains("Stk"));
  // By type alone: the first band of the type.
  exchange_.ParkDetail(TQRBandType::rbDetail);
  // Pos was taken out above, so the detail bands left start with Stk, then Los.
  EXPECT_FALSE(InReport().contains("Stk"));
  EXPECT_TRUE(InReport().contains("Los"));
}

TEST_F(BandExchangeTest, PageOneShowsTheFirstHeaderLaterPagesTheSecond) {
  exchange_.ParkRoleBands(CalcPrintParkedRoles());
  exchange_.StartOfPage(1);
  // Kopf, the header without a role, makes way for Kopf1, which is appended at the end.
  EXPECT_EQ(InReport(), (QStringList{"Titelband", "Summe", "Schluss", "Kopf1"}));
  exchange_.EndOfPage(1);
  // The change to the second header happens at the end of page 1, so it is already in place when
  // page 2 starts.
  EXPECT_EQ(InReport(), (QStringList{"Titelband", "Summe", "Schluss", "Kopf2"}));
  exchange_.StartOfPage(2);
  exchange_.EndOfPage(2);
  EXPECT_EQ(InReport(), (QStringList{"Titelband", "Summe", "Schluss", "Kopf2"}));
}

TEST_F(BandExchangeTest, WithoutTheRoleHeadersTheReportKeepsItsOwn) {
  exchange_.ParkRoleBands({roles::kPosition});
  // Only the position band is parked here. Kopf1 and Kopf2 stay in the report as ordinary bands,
  // and with no header parked the page events have nothing to exchange.
  const QStringList before = InReport();
  exchange_.StartOfPage(1);
  exchange_.EndOfPage(1);
  exchange_.StartOfPage(2);
  EXPECT_EQ(InReport(), before);
}

TEST(BandExchange, WithoutAReportNothingHappens) {
  CalcBandExchange exchange;
  exchange.Prepare(nullptr);
  exchange.ParkRoleBands(CalcPrintParkedRoles());
  EXPECT_EQ(exchange.ShowRow(roles::kPosition), nullptr);
  exchange.StartOfPage(1);
  EXPECT_TRUE(exchange.Parked().empty());
}

TEST(CalcNumberingTest, PatternGivesLevelsAndDottedDigits) {
  struct Case {
    const char* pattern;
    bool answer;
    int levels;
    bool asked;
    // Entries 0 to 3 hold the digits of the levels, entry 4 the count of P and entry 5 the count
    // of I: "112233PPPI" gives 2, 2, 2, 0, 3, 1.
    std::array<int, 6> digits;
  };
  const Case cases[] = {
      {"11PPPI", true, 0, false, {}},
      {"1122PPPP", true, 0, false, {}},
      {"112233PPPI", true, 3, true, {2, 2, 2, 0, 3, 1}},
      {"112233PPPI", false, 3, true, {}},
      {"11223344PPP", true, 4, true, {2, 2, 2, 2, 3, 0}},
      {"1234PI", false, 4, true, {}},
      {"", true, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    TWKLayoutForm form;
    TWKQuickRep& report = form.AddReport();
    // Values no case expects, so the checks below also prove that digits and dots are reset when
    // the answer is no or no question is asked.
    report.OZDigits = {9, 9, 9, 9, 9, 9};
    report.OZWithDots = true;
    QStringList questions;
    const CalcNumbering numbering =
        ApplyNumbering(report, QString::fromLatin1(c.pattern), [&](const QString& question) {
          questions << question;
          return c.answer;
        });
    EXPECT_EQ(numbering.levels, c.levels);
    // Patterns with fewer than three levels report 0 levels and ask nothing; from three levels on
    // the question comes exactly once.
    EXPECT_EQ(questions.size(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(questions.front(), kDottedNumberingQuestion);
    }
    EXPECT_EQ(numbering.digits, c.digits);
    EXPECT_EQ(report.OZDigits, c.digits);
    // Dots need both the question and a yes. After a no the level count stays, for example 4 for
    // "1234PI", but the digits are all 0.
    const bool dotted = c.asked && c.answer;
    EXPECT_EQ(numbering.dotted, dotted);
    EXPECT_EQ(report.OZWithDots, dotted);
    EXPECT_EQ(numbering.Level3Digits(), c.digits[2]);
  }
}

}  // namespace
}  // namespace calc
