// The month journal's corrections: the total recalculated with its remainder for the kinds, units
// and booked times, zero quantities and prices refused; the stock given back only after Yes, on
// the material and its stock record together.
#include <gtest/gtest.h>

#include "JobcostFiles.h"
#include "jobcost/core/JournalEdit.h"

namespace jobcost_test {
namespace {

using namespace jobcost;

struct EditCase {
  const char* name;
  TEditRow row;
  TEditValues old, now;
  TEditOutcome::Kind kind;
  double gesamt;
  double remainder;
  bool minutes;
  std::optional<double> zeit;
  bool stock;
};

TEditRow Row(const char* kennung, const char* einheit, int zeitgebucht) {
  return {QString::fromUtf8(kennung), QString::fromUtf8(einheit), zeitgebucht};
}

TEditValues V(double menge, double preis, double zulProz, double zulage, double gesamt) {
  return {menge, preis, zulProz, zulage, gesamt};
}

TEST(JournalEditTest, RecalculationOverKindsUnitsAndTimes) {
  // clang-format off
  const EditCase cases[] = {
      // (27 - 5) / 2 - 11 = 0; (10 + 1 + 0) * 3 + 5.
      {"MaterialExample", Row("M", "Stck", 1), V(2, 10, 10, 5, 27), V(3, 10, 10, 5, 27), TEditOutcome::kRecalculated, 38, 0, false, std::nullopt, true},
      // The allowance of external services is for the whole item, as with material.
      {"ExternalAllowanceOnce", Row("F", "Stck", 1), V(2, 10, 0, 5, 25), V(2, 12, 0, 5, 25), TEditOutcome::kRecalculated, 29, 0, false, std::nullopt, false},
      // Devices and the other kinds take the allowance per unit.
      {"DeviceAllowancePerUnit", Row("G", "Std.", 1), V(2, 10, 0, 5, 25), V(2, 12, 0, 5, 25), TEditOutcome::kRecalculated, 34, 0, false, std::nullopt, false},
      // 60 minutes at 30 an hour: R = 30 / 60 * 60 - 30 = 0; 90 minutes: 2700 / 60.
      {"WageMinutes", Row("L", "Min.", 2), V(60, 30, 0, 0, 30), V(90, 30, 0, 0, 30), TEditOutcome::kRecalculated, 45, 0, true, 1.5, false},
      // An empty unit counts as minutes while total / quantity is below 2.
      {"EmptyUnitAsMinutes", Row("L", "", 2), V(60, 30, 0, 0, 30), V(90, 30, 0, 0, 30), TEditOutcome::kRecalculated, 45, 0, true, 1.5, false},
      {"EmptyUnitAsHours", Row("L", "", 2), V(2, 20, 0, 0, 40), V(3, 20, 0, 0, 40), TEditOutcome::kRecalculated, 60, 0, false, 3.0, false},
      // Hours: R = (45 - 2 * 2) / 2 - 20 = 0.5 stays in the new total.
      {"WageHoursRemainder", Row("L", "Std.", 2), V(2, 20, 0, 2, 45), V(4, 20, 0, 2, 45), TEditOutcome::kRecalculated, 90, 0.5, false, 4.0, false},
      // A price change alone writes no time.
      {"WagePriceOnly", Row("L", "Std.", 2), V(2, 20, 0, 0, 40), V(2, 25, 0, 0, 40), TEditOutcome::kRecalculated, 50, 0, false, std::nullopt, false},
      // An empty unit with no quantity counts as hours.
      {"EmptyUnitNoQuantity", Row("L", "", 2), V(0, 5, 0, 0, 10), V(0, 6, 0, 0, 10), TEditOutcome::kRecalculated, 0, 0, false, std::nullopt, false},
      {"QuantityZeroRefused", Row("M", "Stck", 1), V(2, 10, 0, 0, 20), V(0, 10, 0, 0, 20), TEditOutcome::kRefusedQuantity, 0, 0, false, std::nullopt, false},
      {"PriceZeroRefused", Row("M", "Stck", 1), V(2, 10, 0, 0, 20), V(2, 0, 0, 0, 20), TEditOutcome::kRefusedPrice, 0, 0, false, std::nullopt, false},
      {"NothingChanged", Row("M", "Stck", 1), V(2, 10, 0, 0, 20), V(2, 10, 0, 0, 20), TEditOutcome::kUnchanged, 0, 0, false, std::nullopt, false},
  };
  // clang-format on
  for (const EditCase& c : cases) {
    const TEditOutcome o = RecalcEdit(c.old, c.now, c.row);
    EXPECT_EQ(o.kind, c.kind) << c.name;
    if (o.kind == TEditOutcome::kRecalculated) EXPECT_DOUBLE_EQ(o.gesamtPreis, c.gesamt) << c.name;
    EXPECT_DOUBLE_EQ(o.remainder, c.remainder) << c.name;
    EXPECT_EQ(o.minutes, c.minutes) << c.name;
    EXPECT_EQ(o.zeit, c.zeit) << c.name;
    EXPECT_EQ(o.correctStock, c.stock) << c.name;
  }
  EXPECT_EQ(RecalcEdit(V(2, 10, 0, 0, 20), V(0, 10, 0, 0, 20), {"M", "", 1}).message,
            QString::fromUtf8(kQuantityZero));
  EXPECT_EQ(RecalcEdit(V(2, 10, 0, 0, 20), V(2, 0, 0, 0, 20), {"M", "", 1}).message,
            QString::fromUtf8(kPriceZero));
}

TEST(JournalEditTest, OldValuesThatCannotBeRead) {
  const TEditValues all = OldEditValues(10, 5, 2, 10, 27);
  EXPECT_DOUBLE_EQ(all.gesamtPreis, 27);
  // The quantity fails: percentage and allowance stay, quantity, price and total count as 0.
  const TEditValues failed = OldEditValues(10, 5, std::nullopt, 10, 27);
  EXPECT_DOUBLE_EQ(failed.zulProz, 10);
  EXPECT_DOUBLE_EQ(failed.zulage, 5);
  EXPECT_DOUBLE_EQ(failed.menge, 0);
  EXPECT_DOUBLE_EQ(failed.einzelPreis, 0);
  EXPECT_DOUBLE_EQ(failed.gesamtPreis, 0);
}

class StockCorrectionTest : public JobcostFiles {
 protected:
  double Material(const char* field) {
    mat_->Clear();
    mat_->SetIndexNumber(0);
    mat_->SetFieldValue("M_Konto", std::string("A1"));
    EXPECT_EQ(mat_->GetEqual(), 0);
    return std::get<double>(mat_->FieldValue(field));
  }
  double Store(const char* field) {
    lag_->Clear();
    lag_->SetIndexNumber(3);
    lag_->SetFieldValue("L_KONTO", std::string("A1"));
    lag_->SetFieldValue("LAGERNR", std::string("H1"));
    EXPECT_EQ(lag_->GetEqual(), 0);
    return std::get<double>(lag_->FieldValue(field));
  }
};

// Lowering 5 to 3 gives 2 back: after Yes on the material and its stock record, after No on
// neither; without a stock record the question still comes first.
TEST_F(StockCorrectionTest, YesAndNoOnBothFiles) {
  struct Case {
    bool withStore;
    bool yes;
  };
  for (const Case c :
       {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << "store " << c.withStore << " yes " << c.yes);
    for (TVAccess* v : {mat_.get(), lag_.get()}) {
      v->SetIndexNumber(0);
      while (v->GetFirst() == 0) ASSERT_EQ(v->Delete(), 0);
    }
    AddMaterial("A1", 20, c.withStore);
    int asked = 0;
    const TStockCorrection r = CorrectStock(*mat_, *lag_, QStringLiteral("A1"), 5, 3, [&] {
      ++asked;
      return c.yes;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.booked, c.yes);
    EXPECT_EQ(r.status, 0);
    EXPECT_DOUBLE_EQ(Material("Lagermenge"), c.yes ? 22 : 20);
    if (!c.withStore) continue;
    EXPECT_DOUBLE_EQ(Store("VERBESTAND"), c.yes ? 22 : 20);
    EXPECT_DOUBLE_EQ(Store("LAGERMENGE"), c.yes ? 22 : 20);
    EXPECT_DOUBLE_EQ(Store("ABGANG"), c.yes ? -2 : 0);
  }
  int asked = 0;
  const TStockCorrection none = CorrectStock(*mat_, *lag_, QStringLiteral("B9"), 5, 3, [&] {
    ++asked;
    return true;
  });
  EXPECT_FALSE(none.asked);
  EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace jobcost_test
