// Percentage positions on print over a real chain file made from the schemas: the quantities a run
// bills, and the base of a percentage position: range, kinds of base, run quantities, euro,
// supplements, nested percentage positions through the memo or afresh, the crossed reference, the
// messages for a missing start or end, and a chain that leads back into itself.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVBytes.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "documents/core/DocPrintPercent.h"

namespace {

struct Row {
  std::string posNr;
  double preis = 0;
  double menge = 0;
  std::map<std::string, TFieldValue> fields = {};
  std::string titelNr = "1";
  std::string kz = "P";
};

class DocPrintPercentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    dir_.CreateDataFile("POS_Table");
    pos_ = std::make_unique<TVAccess>("VA_POS");
    pos_->SetDdfPath(dir_.Path());
    pos_->SetTableName("POS_Table");
    ASSERT_EQ(pos_->Open(), 0);
    messages_.Error = [this](const QString& text) { errors_ << text; };
    messages_.Warning = [this](const QString& text) { errors_ << text; };
  }

  // Writes the rows as a chain in this order; the last link may lead back to linkBackTo.
  std::vector<uint32_t> Chain(const std::vector<Row>& rows, int linkBackTo = -1) {
    std::vector<uint32_t> at;
    for (const Row& row : rows) {
      pos_->Clear();
      pos_->SetFieldValue("KZ", row.kz);
      pos_->SetFieldValue("KOMMNR", std::string("4711      "));
      pos_->SetFieldValue("LOSNR", std::string("01"));
      pos_->SetFieldValue("TITELNR", row.titelNr);
      pos_->SetFieldValue("POSNR", row.posNr);
      pos_->SetFieldValue("ART", int64_t(art_++ % 256));
      pos_->SetFieldValue("EM", std::string("Stk"));
      pos_->SetFieldValue("PREIS1", row.preis);
      pos_->SetFieldValue("MENGE01", row.menge);
      for (const auto& [name, value] : row.fields) pos_->SetFieldValue(name, value);
      EXPECT_EQ(pos_->Insert(), 0);
      at.push_back(pos_->Position());
    }
    for (size_t i = 0; i < at.size(); ++i) {
      pos_->SetPosition(at[i]);
      EXPECT_EQ(pos_->GetDirect(), 0);
      uint8_t* record = pos_->RecordBuffer();
      uint32_t next = i + 1 < at.size() ? at[i + 1] : 0;
      if (i + 1 == at.size() && linkBackTo >= 0) next = at[size_t(linkBackTo)];
      btrv_bytes::StoreLE32(record + 1, i == 0 ? 0 : at[i - 1]);
      btrv_bytes::StoreLE32(record + 5, at[i]);
      btrv_bytes::StoreLE32(record + 9, next);
      EXPECT_EQ(pos_->Update(), 0);
    }
    run_.firstPosition = at.empty() ? 0 : at.front();
    return at;
  }

  double Base(const calc::PercentRange& range, const char* own = "9", int partialNo = 0,
              int level = 1) {
    print::DocPrintPercent percent(*pos_, run_, memo_, progress_, messages_);
    return percent.PercentBase(range, QString::fromLatin1(own), partialNo, level);
  }

  VAccessTestDir dir_{std::vector<std::string>{}};
  std::unique_ptr<TVAccess> pos_;
  int art_ = 0;
  print::PercentRun run_;
  print::PercentMemo memo_;
  print::PercentProgress progress_;
  print::TDocPrintMessages messages_;
  QStringList errors_;
};

calc::PercentRange Range(const char* from, const char* to, char kind = ' ') {
  calc::PercentRange r;
  r.vpLosNr = r.bpLosNr = QStringLiteral("01");
  r.vpTitelNr = r.bpTitelNr = QStringLiteral("1");
  r.vpPosNr = QString::fromLatin1(from);
  r.bpPosNr = QString::fromLatin1(to);
  r.kind = QLatin1Char(kind);
  return r;
}

std::map<std::string, TFieldValue> Percent(const char* from, const char* to) {
  return {{"EM", std::string("%")},         {"VP_LOSNR", std::string("01")},
          {"VP_TITELNR", std::string("1")}, {"VP_POSNR", std::string(from)},
          {"BP_LOSNR", std::string("01")},  {"BP_TITELNR", std::string("1")},
          {"BP_POSNR", std::string(to)}};
}

TEST_F(DocPrintPercentTest, PartialQuantityReadsTheFieldOfTheInvoice) {
  Chain({{"1", 0, 12.3456, {{"MENGE02", 2.0}, {"MENGE41", 7.125}, {"EM", std::string("m")}}}});
  struct Case {
    int n;
    bool cumulative;
    double expected;
  };
  const Case cases[] = {
      {0, false, 12.35},                     // the project quantity, two decimals for "m"
      {1, false, 2},     {40, false, 7.13},  // the last partial invoice
      {41, false, 0},    {-1, false, 0},     // no such invoice
      {40, true, 9.13},                      // 1..40 summed
      {0, true, 12.35},                      // the project sheet never sums
  };
  for (const Case& c : cases)
    EXPECT_NEAR(print::RunQuantity(*pos_, c.n, c.cumulative), c.expected, 1e-9)
        << c.n << " " << c.cumulative;
  // Three decimals for a unit of weight; a percentage position's partials are summed as well.
  pos_->SetFieldValue("EM", std::string("kg"));
  EXPECT_NEAR(print::PartialQuantity(*pos_, 0), 12.346, 1e-9);
  pos_->SetFieldValue("EM", std::string("%"));
  EXPECT_NEAR(print::RunQuantity(*pos_, 40, true), 9.125, 1e-9);
}

TEST_F(DocPrintPercentTest, BaseOverTheRangeByKindAndRun) {
  // 1: 10 x 1; 2: 10 x 2 with level-2 shares; 3: alternative; 4: eventual; 5: lump sum;
  // 6: supplement; 7: the end.
  std::map<std::string, TFieldValue> shares = {
      {"NETTO12", 3.333}, {"FAKTOR12", 1.5}, {"PREIS2", 7.0}, {"MENGE02", 1.0}, {"MENGE03", 4.0}};
  Chain({{"1", 10, 1},
         {"2", 10, 2, shares},
         {"3", 100, 1, {{"STATDR", int64_t(3)}}},
         {"4", 100, 1, {{"STATDR", int64_t(7)}}},
         {"5", 5, 1, {{"STATDR", int64_t(4)}}},
         {"6", 1000, 1, {{"NACHTRAG", std::string("True")}}},
         {"7", 1, 1}});
  struct Case {
    const char* label;
    char kind;
    int partialNo;
    int level;
    bool cumulative, supplements, euro;
    double expected;
  };
  const Case cases[] = {
      {"whole price", ' ', 0, 1, false, false, false, 10 + 20 + 5 + 1},
      {"cost basis @ is the whole price", '@', 0, 1, false, false, false, 36},
      {"supplements with the option", ' ', 0, 1, false, true, false, 1036},
      // Round2(3,333 x 1,5) = 5,00 x 2 on level 2.
      {"wage share of level 2", 'L', 0, 2, false, false, false, 10},
      {"whole price of level 2", ' ', 0, 2, false, false, false, 14},
      {"partial invoice 2", ' ', 2, 2, false, false, false, 28},
      {"cumulative 1..2", ' ', 2, 2, true, false, false, 35},
      {"unknown letter", 'X', 0, 1, false, false, false, 0},
      // 10/2, 10/2 x 2, 5/2, 1/2
      {"euro before the quantity", ' ', 0, 1, false, false, true, 5 + 10 + 2.5 + 0.5},
  };
  for (const Case& c : cases) {
    run_.cumulative = c.cumulative;
    run_.supplementsOnly = c.supplements;
    run_.euro = c.euro;
    run_.euroRate = 2;
    EXPECT_NEAR(Base(Range("1", "7", c.kind), "9", c.partialNo, c.level), c.expected, 1e-9)
        << c.label;
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("|").toStdString();
}

TEST_F(DocPrintPercentTest, MissingStartOrEndIsToldEveryTime) {
  Chain({{"1", 10, 1}, {"2", 20, 1}, {"3", 30, 1}});
  struct Case {
    const char* from;
    const char* to;
    double expected;
    QStringList firstLines;
  };
  const QString start =
      QStringLiteral("Achtung: Die Startposition bei Ermittlung der Prozentpositionen");
  const QString end =
      QStringLiteral("Achtung: Die Endposition bei Ermittlung der Prozentpositionen");
  const Case cases[] = {
      {"2", "3", 50, {}},          {"8", "2", 0, {start}},  // no start: nothing summed
      {"2", "8", 50, {end}},                                // no end: up to the end of the chain
      {"8", "9", 0, {start, end}},                          // both, in this order
      {"3", "2", 0, {start}},  // the end before the start closes the walk
  };
  for (const Case& c : cases) {
    errors_.clear();
    EXPECT_DOUBLE_EQ(Base(Range(c.from, c.to), " 5 "), c.expected) << c.from << ".." << c.to;
    QStringList firstLines;
    for (const QString& e : errors_) {
      firstLines << e.section(QStringLiteral("\r\n"), 0, 0);
      EXPECT_TRUE(e.endsWith(QStringLiteral("\r\n\r\nProzentposition: 5"))) << e.toStdString();
    }
    EXPECT_EQ(firstLines, c.firstLines) << c.from << ".." << c.to;
  }
}

TEST_F(DocPrintPercentTest, NestedPercentagePositions) {
  // 1: 100; 2: 10 % of 1; 3: 50 % of 1..2; 4: 200.
  Chain({{"1", 100, 1},
         {"2", 0, 10, Percent("1", "1")},
         {"3", 0, 50, Percent("1", "2")},
         {"4", 200, 1}});
  // Computed afresh: 100 + 10 % of 100.
  EXPECT_DOUBLE_EQ(Base(Range("1", "4"), "3"), 100 + 10 + 200);
  // The memo's base wins over computing it again.
  memo_.Insert(print::PercentMemo::Key("01", "1", "2"), 40);
  EXPECT_DOUBLE_EQ(Base(Range("1", "4"), "3"), 100 + 4 + 200);
  // A position with the own number counts nothing, also inside its own range.
  memo_.Clear();
  EXPECT_DOUBLE_EQ(Base(Range("1", "2"), "2"), 100);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("|").toStdString();
  EXPECT_TRUE(progress_.inProgress.isEmpty());
}

TEST_F(DocPrintPercentTest, CrossedReferenceCountsZeroAndWarnsOncePerRun) {
  // 2 and 3 contain each other; 4 contains both once more.
  Chain({{"1", 100, 1},
         {"2", 0, 10, Percent("1", "3")},
         {"3", 0, 50, Percent("1", "3")},
         {"4", 0, 100, Percent("1", "3")}});
  // Own 2: 100 + 50 % of (100 + 10 % of (crossed: 0 + ...)).
  const double first = Base(Range("1", "3"), "2");
  EXPECT_GT(first, 100);
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].startsWith(
      QStringLiteral("Achtung: Es wurde ein überkreuzter Bezug zweier Prozentpositionen\r\n")));
  EXPECT_TRUE(errors_[0].endsWith(QStringLiteral("Prozentposition: 2")));
  // The same run again: the same base, no second warning.
  EXPECT_DOUBLE_EQ(Base(Range("1", "3"), "2"), first);
  EXPECT_EQ(errors_.size(), 1);
  // A new run warns again.
  progress_.Reset();
  Base(Range("1", "3"), "4");
  EXPECT_EQ(errors_.size(), 2);
}

TEST_F(DocPrintPercentTest, PositionValuedTwiceSeesNoCrossedReference) {
  // 3 lies in 4's range and is valued there first; at its own place later it values 2 afresh,
  // which is no crossed reference.
  Chain({{"1", 100, 1},
         {"2", 0, 10, Percent("1", "1")},
         {"3", 0, 50, Percent("1", "2")},
         {"4", 0, 100, Percent("1", "3")}});
  EXPECT_DOUBLE_EQ(Base(Range("1", "3"), "4"), 100 + 10 + 55);
  EXPECT_DOUBLE_EQ(Base(Range("1", "2"), "3"), 110);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("|").toStdString();
}

TEST_F(DocPrintPercentTest, SameNumberInAnotherTitleIsOneForTheCrossedReference) {
  // Position 2 of title 1 and position 2 of title 2: both "2" in the in-progress list.
  Chain({{"1", 100, 1}, {"2", 0, 10, Percent("1", "2")}, {"2", 0, 20, Percent("1", "2"), "2"}});
  calc::PercentRange range = Range("1", "2");
  range.bpTitelNr = QStringLiteral("2");
  // Own 2 of title 2: the 2 of title 1 is a percentage position with the own number: 0.
  EXPECT_DOUBLE_EQ(Base(range, "2"), 100);
  EXPECT_TRUE(errors_.isEmpty());
  // Once printed, the memo knows the 2 of title 1 and it counts.
  memo_.Insert(print::PercentMemo::Key("01", "1", "2"), 100);
  EXPECT_DOUBLE_EQ(Base(range, "2"), 110);
}

TEST_F(DocPrintPercentTest, ChainLeadingBackEndsWithAMessage) {
  Chain({{"1", 10, 1}, {"2", 20, 1}, {"3", 30, 1}}, 0);
  EXPECT_DOUBLE_EQ(Base(Range("1", "9")), 60);
  ASSERT_GE(errors_.size(), 1);
  EXPECT_EQ(errors_[0], print::kBrokenChainMessage);
  EXPECT_EQ(
      errors_[0],
      QStringLiteral("Die Verkettung des Projekts ist fehlerhaft. Bitte prüfen Sie das Projekt."));
}

}  // namespace
