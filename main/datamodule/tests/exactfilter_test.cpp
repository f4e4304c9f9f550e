// Exact filters on a real material file: values with quotes, pattern characters and filter words
// match only the records holding exactly that text, whichever key is current; the case option
// the caller set stays.

#include <gtest/gtest.h>

#include <stdexcept>

#include "DataModuleFixture.h"
#include "ExactFilter.h"

namespace {

using namespace datamodule_test;

// Each test gets a material file whose M_Konto values are close variants of each other, with and
// without pattern characters and quotes, so that a loose comparison would return neighbours as
// well.
class ExactFilterTest : public DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    path_ = DataPath() + QStringLiteral("WR_MAT_1.DAT");
    MakeMaterialFile(
        path_, {QStringLiteral("ABC"), QStringLiteral("AB"), QStringLiteral("A*"),
                QStringLiteral("A?C"), QStringLiteral("*"), QStringLiteral("O'Brien"),
                QStringLiteral("O''Brien"), QStringLiteral("Müller*"), QStringLiteral("Müller")});
  }

  // Opens a new table object for each call, so no filter or option carries over from one case to
  // the next. The caller's options are set before ApplyExactFilter, which has to add to them
  // rather than replace them.
  QStringList Matching(const std::string& filter, TFilterOptions options, const char* index) {
    auto table = Table("MAT_Table", path_.toStdString());
    table->SetIndexName(index);
    table->SetFilterOptions(options);
    table->Open();
    ApplyExactFilter(*table, filter);
    EXPECT_TRUE(table->FilterOptions().Contains(TFilterOption::foNoPartialCompare));
    QStringList found;
    for (table->First(); !table->Eof(); table->Next())
      found << QString::fromStdString(table->FieldByName("M_Konto")->AsString());
    return found;
  }

  QString path_;
};

TEST_F(ExactFilterTest, MatchesTheValueLiterally) {
  const TFilterOptions none;
  const TFilterOptions caseless{TFilterOption::foCaseInsensitive};
  struct Case {
    const char* value;
    TFilterOptions options;
    QStringList expected;
  };
  // The near misses matter most: "A?" finds nothing although "AB" has that shape, and "x' OR
  // M_Konto<>'" becomes the single literal 'x'' OR M_Konto<>''', which no record holds.
  const Case cases[] = {
      {"ABC", none, {"ABC"}},
      {"A*", none, {"A*"}},
      {"*", none, {"*"}},
      {"A?C", none, {"A?C"}},
      {"A?", none, {}},
      {"O'Brien", none, {"O'Brien"}},
      {"O''Brien", none, {"O''Brien"}},
      {"Müller*", none, {"Müller*"}},
      {"x' OR M_Konto<>'", none, {}},
      {"abc", none, {}},
      {"abc", caseless, {"ABC"}},
      {"", none, {}},
  };
  // Each expected list has at most one entry, so the record order of the two index settings cannot
  // change the result.
  for (const char* index : {"", "M_Konto"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.value) + " index " + index);
      EXPECT_EQ(Matching(ExactFilter("M_Konto", c.value), c.options, index), c.expected);
    }
  }
}

TEST_F(ExactFilterTest, JoinedTextsFilterTogether) {
  const std::string filter =
      "(" + ExactFilter("M_Konto", "A*") + ") OR (" + ExactFilter("M_Konto", "O'Brien") + ")";
  EXPECT_EQ(filter, "(M_Konto='A*') OR (M_Konto='O''Brien')");
  // Records come back in M_Konto order, so "A*" precedes "O'Brien".
  EXPECT_EQ(Matching(filter, {}, "M_Konto"), (QStringList{"A*", "O'Brien"}));
}

// A range compares the values as texts, byte by byte: "*" and "?" are characters below the
// digits and letters, not patterns, and a quote in a bound stays inside its value.
TEST_F(ExactFilterTest, RangesCompareTheValuesLiterally) {
  struct Case {
    const char* from;
    const char* to;
    QStringList expected;
  };
  // In byte order the quote is 0x27, "*" 0x2A, "?" 0x3F and "B" 0x42, which gives A*, A?C, AB, ABC
  // and puts O''Brien before O'Brien. Both bounds belong to the range, as the one from "*" to "*"
  // shows.
  const Case cases[] = {
      {"A", "AC", {"A*", "A?C", "AB", "ABC"}},
      {"AB", "AC", {"AB", "ABC"}},
      {"A*", "A?C", {"A*", "A?C"}},
      {"*", "*", {"*"}},
      {"O'", "O'C", {"O''Brien", "O'Brien"}},
      {"x' OR M_Konto<>'", "y", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + ".." + c.to);
    EXPECT_EQ(Matching(ExactRangeFilter("M_Konto", c.from, c.to), {}, "M_Konto"), c.expected);
  }
  // The bound O' ends in three quotes: its own one doubled, then the one that closes the literal.
  EXPECT_EQ(ExactRangeFilter("M_Konto", "O'", "P"), "(M_Konto>='O''' AND M_Konto<='P')");
  EXPECT_THROW(ExactRangeFilter("M_Konto>'' OR M_Konto", "a", "b"), std::invalid_argument);
}

TEST(ExactFilterText, RefusesWhatIsNoFieldName) {
  // Refused in turn for a missing first character, a leading digit, an equals sign, a blank and a
  // quote.
  for (const char* field : {"", "1Konto", "Konto='x' OR Konto", "Konto Name", "Ko'nto"}) {
    SCOPED_TRACE(field);
    EXPECT_THROW(ExactFilter(field, "x"), std::invalid_argument);
  }
  EXPECT_EQ(ExactFilter("$Kz.2-a", "x"), "$Kz.2-a='x'");
}

}  // namespace
