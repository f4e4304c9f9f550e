// The repricing walk over a project's chain writes every position exactly as the engine does on
// a single record view: the same bytes, field for field, whatever the costs, flags and status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "calc/forms/KalkulationReprice.h"
#include "calc/tests/forms/KalkulationFixture.h"

namespace {

using kalkform_test::F;
using kalkform_test::Fields;
using kalkform_test::KalkulationTest;

// Copies the record, since the view's buffer is overwritten by the next read. The explicit length
// keeps zero bytes, at which a plain C string would end.
std::string RecordBytes(const TVAccess& view) {
  return std::string(reinterpret_cast<const char*>(view.RecordBuffer()), view.RecordLength());
}

TEST_F(KalkulationTest, TheRepricingWalkWritesTheBytesOfThePositionByPositionEngine) {
  SetProject({{"GEMKOSTEN", 12.5},
              {"GEMKOSTENDM", 1.75},
              {"MULTIPL11", 1.13},
              {"MULTIPL21", 1.05},
              {"MULTIPL31", 1.0 / 3},
              {"MULTIPL13", 1.2},
              {"MULTIPL23", 0.000001},  // counts 1
              {"MULTIPL43", 2.5}});
  // Costs whose products land on halves of a cent, long fractions, large and negative amounts,
  // fixed prices, percentage units, print statuses without a price, flags either way.
  const std::vector<Fields> positions = {
      {{"KALKON1", std::string("True")},
       {"STDLOHN1", 48.5},
       {F("ZEIT", 1, 1), 17.0},
       {F("NETTO", 2, 1), 12.5},
       {F("FAKTOR", 2, 1), 1.25},
       {"MENGE01", 3.5}},
      {{F("NETTO", 1, 1), 10.01},
       {F("NETTO", 2, 1), 0.35},
       {F("NETTO", 3, 1), 1.0 / 7},
       {F("FAKTOR", 3, 1), 1.15},
       {F("NETTO", 5, 1), 2.675},
       {"MENGE01", 1.0 / 3}},
      {{F("NETTO", 2, 1), 98765432.1}, {F("NETTO", 4, 1), -4.445}, {"MENGE01", 1234.5678}},
      {{"FESTON1", std::string("True")},
       {"PREIS1", 99.99},
       {"STDLOHN1", 40.0},
       {F("NETTO", 2, 1), 20.0},
       {F("FAKTOR", 1, 1), 1.1},
       {"MENGE01", 2.0}},
      {{"FESTON3", std::string("True")},
       {"PREIS3", 10.0},
       {"STDLOHN3", 0.0},
       {F("NETTO", 2, 3), 20.0},
       {"KALKON3", std::string("True")}},
      {{"EM", std::string("%")}, {"PREIS1", 1234.56}, {"MENGE01", 7.5}},
      {{"STATDR", int64_t(1)}, {"PREIS1", 12.0}, {"EPREIS", 3.0}, {"GESAMT", 36.0}},
      {{"STATDR", int64_t(6)}, {F("NETTO", 2, 1), 5.005}, {F("NETTO", 1, 1), 3.0}},
      {{"STATDR", int64_t(5)}, {F("NETTO", 2, 3), 0.005}, {"MENGE01", 0.0005}},
      {{F("FAKTOR", 2, 1), 1.46937E-39},
       {F("NETTO", 2, 1), 8.0},
       {F("FAKTOR", 5, 1), 123456.0},
       {F("NETTO", 5, 1), 1.0}},
  };
  for (size_t i = 0; i < positions.size(); ++i) AddPosition(std::to_string(i + 1), positions[i]);
  AddPosition("99", {{F("NETTO", 2, 1), 4.0}}, "T");  // not a position: left as it is

  // Both runs take the levels from this one list, 3 before 1, so that a result depending on the
  // order comes out alike. Level 2 is left out.
  const std::vector<int> levels = {3, 1};
  TPos_Kalk engine{calc::KalkSettings{}};
  std::vector<std::string> expected;
  // The engine is handed this view together with the position, so the project record with the
  // multipliers has to be loaded first.
  fkt_->SetPosition(projectPos_);
  ASSERT_EQ(fkt_->GetDirect(), 0);
  // The results are taken from the view's buffer and nothing here calls Update, so the file keeps
  // the original records and the walk below starts from the same data. The T record goes into
  // expected as it was read.
  for (uint32_t at : chain_) {
    pos_->SetPosition(at);
    ASSERT_EQ(pos_->GetDirect(), 0);
    if (pos_->FieldText("KZ") == "P")
      for (int level : levels) engine.CalcPosTotal(*fkt_, *pos_, level);
    expected.push_back(RecordBytes(*pos_));
  }

  const calc::RepriceResult result =
      calc::RepricePositions(engine, *fkt_, *pos_, chain_.front(), QStringLiteral("4711"), levels);
  ASSERT_EQ(result.status, 0);
  // The ten positions are counted; the T record is not.
  EXPECT_EQ(result.updated, positions.size());
  for (size_t i = 0; i < chain_.size(); ++i) {
    // Read from the file again, because a buffer left from the walk would not prove what was
    // stored.
    pos_->SetPosition(chain_[i]);
    ASSERT_EQ(pos_->GetDirect(), 0);
    const std::string stored = RecordBytes(*pos_);
    // Ends the test on a different length, as the byte loop could otherwise read past expected[i].
    ASSERT_EQ(stored.size(), expected[i].size()) << "position " << i + 1;
    // Whole records are compared, so a change in a field that no check names shows up too. The
    // casts to int make a failure print numbers instead of characters.
    for (size_t b = 0; b < stored.size(); ++b)
      EXPECT_EQ(int(uint8_t(stored[b])), int(uint8_t(expected[i][b])))
          << "position " << i + 1 << ", byte " << b;
  }
}

}  // namespace
