// The client filter over ten records of a recording-engine table: wildcards and partial
// comparison of texts, the orderings with the empty name, case folding, dates that are empty,
// bit tests, AND/OR/NOT and their binding, field-to-field comparisons, the parse and evaluation
// errors, and hostile texts (random and deeply nested) that must end in an error, never a crash.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BTRVExtFilter.h"
#include "BTRVFieldData.h"
#include "BTRVFilter.h"
#include "table_fake_engine.h"

namespace {

using namespace table_test;
using T = TBTRVDataType;

int64_t Day(int y, int m, int d) {
  int64_t n = 0;
  dbconvert::EncodeDayNumber(y, m, d, &n);
  return n;
}

struct Row {
  int nr;
  const char* name;
  int64_t day;
  int flags;
  bool ok;
  double price;
  const char* other;
};

const Row kRows[] = {
    {1, "Meier", Day(2024, 1, 15), 7, true, 1.5, "Meier"},
    {2, "M", Day(2024, 2, 1), 5, false, 2.5, "X"},
    {3, "", 0, 0, false, 0, ""},
    {4, "Mf", Day(2023, 12, 31), 6, true, -1, "Mf"},
    {5, "Me", Day(2024, 1, 15), 1, false, 0.5, "Z"},
    {6, "Maer", Day(2024, 3, 1), 0, false, 0, "Z"},
    {7, "M*", Day(2024, 3, 1), 0, false, 0, "Z"},
    {8, "O'Brien", Day(2024, 3, 1), 0, false, 0, "Z"},
    {9, "meier", Day(2024, 3, 1), 0, false, 0, "Z"},
    {10, "Müller", Day(2024, 3, 1), 0, false, 0, "Z"},
};

class BTRVClientFilter : public FakeEngineTest {
 protected:
  // Nr, Name 10, Day, Flags, Ok, Price, Other 10; the records of kRows.
  std::unique_ptr<ProbeTable> OpenRows() {
    auto table = std::make_unique<ProbeTable>();
    table->SetName("T1");
    table->SetTableName(path_);
    TBTRVFields& f = table->BTRVFields();
    f.Add("Nr", T::btInteger);
    f.Add("Name", T::btString, 10);
    f.Add("Day", T::btDate);
    f.Add("Flags", T::btInteger);
    f.Add("Ok", T::btSmallBool);
    f.Add("Price", T::btDouble);
    f.Add("Other", T::btString, 10);
    const uint16_t length = 41;
    engine_.stat = StatAnswer(length, 0, {{{1, 4, btrieve::keytype::kInteger}}});
    TBTRVTextConverter converter;
    for (const Row& r : kRows) {
      std::string record(length, '\0');
      auto* p = reinterpret_cast<uint8_t*>(record.data());
      const TFieldValue values[] = {
          int64_t{r.nr}, std::string(r.name), r.day, int64_t{r.flags}, r.ok,
          r.price,       std::string(r.other)};
      for (int i = 0; i < f.Count(); ++i) WriteFieldValue(f[i], p, length, converter, values[i]);
      if (r.day == 0) std::memset(p + f[2].Offset(), 0, 4);
      engine_.AddRecord(record);
    }
    table->Open();
    return table;
  }

  static std::vector<int> Accepted(ProbeTable& table, const std::string& text,
                                   TFilterOptions options = {}) {
    TdsDBFilter filter(&table);
    filter.SetOptions(options);
    filter.SetFilter(text);
    std::vector<int> nrs;
    for (table.First(); !table.Eof(); table.Next())
      if (filter.Evaluate()) nrs.push_back(table.FieldByName("Nr")->AsInteger());
    return nrs;
  }
};

using V = std::vector<int>;
const TFilterOptions kCase{TFilterOption::foCaseInsensitive};
const TFilterOptions kWhole{TFilterOption::foNoPartialCompare};

TEST_F(BTRVClientFilter, CasesOverTheRows) {
  struct Case {
    const char* text;
    TFilterOptions options;
    V accepted;
  } cases[] = {
      // Patterns and partial comparison.
      {"Name = 'M*'", {}, {1, 2, 4, 5, 6, 7, 10}},
      {"Name = '*'", {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"Name <> 'M?er'", {}, {1, 2, 3, 4, 5, 7, 8, 9, 10}},
      {"Name = 'M*r'", {}, {1, 6, 10}},
      {"Name = 'M*'", kWhole, {7}},
      {"Name >= 'Me'", {}, {1, 4, 5, 8, 9, 10}},
      {"Name > 'Me'", {}, {1, 4, 8, 9, 10}},
      // The orderings are lexicographic: the empty name sorts first for both.
      {"Name <= 'Me'", {}, {2, 3, 5, 6, 7}},
      {"Name < 'Me'", {}, {2, 3, 6, 7}},
      {"Name < 'M'", {}, {3}},
      {"Name <= 'M*'", {}, {2, 3}},
      {"Name = 'O''Brien'", {}, {8}},
      {"Name = 'MEIER'", kCase, {1, 9}},
      {"Name = 'müller'", kCase, {10}},
      {"Name = 'meier'", {}, {9}},
      // Dates: an empty one is never before anything.
      {"Day < \"01.01.2024\"", {}, {4}},
      {"Day <= \"15.01.2024\"", {}, {1, 4, 5}},
      {"Day = \"15.1.24\"", {}, {1, 5}},
      {"Day > \"29.02.2024 12:00\"", {}, {6, 7, 8, 9, 10}},
      // Numbers, bits, Booleans, fields on both sides, names in any case.
      {"Flags && 6", {}, {1, 4}},
      {"Price > 1", {}, {1, 2}},
      {"Price > 1,5", {}, {2}},
      {"Price < -0,5", {}, {4}},
      {"Ok = TRUE", {}, {1, 4}},
      {"Ok < true", {}, {2, 3, 5, 6, 7, 8, 9, 10}},
      {"Name = Other", {}, {1, 3, 4}},
      {"nr = 3", {}, {3}},
      {"Nr = '3'", {}, {3}},
      // AND before OR; NOT takes everything after it.
      {"Nr = 1 OR Nr = 2 AND Ok = TRUE", {}, {1}},
      {"(Nr = 1 OR Nr = 2) AND Ok = FALSE", {}, {2}},
      {"NOT Nr = 1 OR Nr = 2", {}, {3, 4, 5, 6, 7, 8, 9, 10}},
      {"(NOT Nr = 1) OR Nr = 2", {}, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"Nr = 2 AND NOT Nr = 1 OR Nr = 2", {}, {}},
      {"NOT NOT Nr = 4", {}, {4}},
      {"", {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  auto table = OpenRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Accepted(*table, c.text, c.options), c.accepted);
  }
}

TEST_F(BTRVClientFilter, ErrorsOfTheText) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      // A complete expression is the whole text.
      {"Nr = 1 Nr = 2", "T1: Unexpected token 'Nr'"},
      {"Nr = 1 NOT Nr = 2", "T1: Unexpected token 'NOT'"},
      {"Nr = 1)", "T1: Unexpected token ')'"},
      {"   ", "T1: Unexpected token ''"},
      {"Foo = 1", "T1: Field 'Foo' not found."},
      {"Nr = Foo", "T1: Field 'Foo' not found."},
      {"(Nr = 1", "T1: ) expected but ' ' found."},
      {"AND Nr = 1", "T1: NOT operator expected but 'AND ' found."},
      {"Nr 1", "T1: Compare operator expected but '1' found."},
      {"Nr = (", "T1: FieldName, string, number, date, time or bool expected but '(' found."},
      {"Nr = 1 AND", "T1: Unexpected token ''"},
      {"Name = 'abc", "String not terminated."},
      {"Day = \"01.01.2024", "Date not terminated."},
      {"Price > 1.5", "T1: Unexpected token '.5'"},
      {"Price > 1,2,3", "'1,2,3' is not a valid floating point value"},
      {"Day = \"31.02.2024\"", "'31.02.2024' is not a valid date and time"},
      {"Nr = 'x'", "'x' is not a valid floating point value"},
      {"Nr => 1", "Undefined operator."},
      {"Name && 'a'", "Undefined operator."},
  };
  auto table = OpenRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MessageOf([&] { Accepted(*table, c.text); }), c.message);
  }
}

// Random texts over the language's characters, and nestings far deeper than any filter: each
// ends in a result or an EBTRVException; the extended filter reads what the client filter
// accepted, and texts of its own.
TEST_F(BTRVClientFilter, HostileTextsEndInAnError) {
  auto table = OpenRows();
  table->SetIndexName("0");
  table->First();
  std::string alphabet = "NrameDyFlgsOkPicOthe ()'\"=<>&*?,.-+019 \t\x01\xc3\xbc\xff";
  alphabet += '\0';
  const char* words[] = {"Nr", "Name",  "Day", "AND", "OR", "NOT", "TRUE", "(",
                         ")",  "'M*'",  "=",   "<>",  ">=", "&&",  "5",    "\"01.01.2024\"",
                         "Ok", "Price", "1,5", "'"};
  std::mt19937 random(20240115);
  // A well-formed expression of up to three levels, to reach the evaluation.
  std::function<std::string(int)> expression = [&](int depth) -> std::string {
    const char* comparisons[] = {"Nr > 3",    "Name = 'M*'", "Name <= 'Me'", "Day < \"01.03.2024\"",
                                 "Ok = TRUE", "Flags && 6",  "Price >= 1,5", "Name = Other"};
    switch (depth > 0 ? random() % 4 : 0) {
      case 1:
        return expression(depth - 1) + (random() % 2 ? " AND " : " OR ") + expression(depth - 1);
      case 2:
        return "NOT " + expression(depth - 1);
      case 3:
        return "(" + expression(depth - 1) + ")";
      default:
        return comparisons[random() % std::size(comparisons)];
    }
  };
  int evaluated = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    if (i % 2) {
      text = expression(3);
      // Now and then one token too many, or a piece cut away.
      if (random() % 3 == 0) text.insert(random() % (text.size() + 1), words[random() % 20]);
      if (random() % 3 == 0) text.erase(random() % text.size(), random() % 4);
    } else {
      for (size_t k = random() % 40; k > 0; --k) text += alphabet[random() % alphabet.size()];
    }
    TdsDBFilter filter(table.get());
    filter.SetFilter(text);
    try {
      filter.Evaluate();
      ++evaluated;
      TExtendedFilter derived(table.get());
      derived.AnalyzeFilter(filter);
    } catch (const std::exception&) {
      // Parse and conversion errors, and fields of a kind the other side cannot be read as.
    }
    TExtendedFilter own(table.get());
    own.SetFilter(text);
    try {
      own.GetFilterBuffer();
      own.GetFirstStrings("Nr");
      own.FilterOver("Nr");
    } catch (const std::exception&) {
    }
  }
  EXPECT_GT(evaluated, 500);  // the expressions reach the evaluation, not only the errors

  TdsDBFilter deep(table.get());
  deep.SetFilter(std::string(100000, '(') + "Nr = 1" + std::string(100000, ')'));
  EXPECT_EQ(MessageOf([&] { deep.Evaluate(); }), "T1: Filter expression nested too deeply");
  std::string nots;
  for (int i = 0; i < 100000; ++i) nots += "NOT ";
  deep.SetFilter(nots + "Nr = 1");
  EXPECT_EQ(MessageOf([&] { deep.Evaluate(); }), "T1: Filter expression nested too deeply");
  // A long flat text is no nesting: it evaluates.
  std::string chain = "Nr = 1";
  for (int i = 0; i < 20000; ++i) chain += " OR Nr = 2";
  deep.SetFilter(chain);
  EXPECT_TRUE(deep.Evaluate());
}

}  // namespace
