// The extended filter on a table of the recording engine: the descriptor bytes of each field type
// and of the string rule, the text's errors, the records per request, the derivation from client
// filters (what it keeps, drops, and refuses), the start values and start keys on the table's
// indexes, and the early-stop tests on the first key field.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BTRVExtFilter.h"
#include "BTRVFieldData.h"
#include "BTRVFilter.h"
#include "filter_fake_engine.h"

namespace {

using namespace filter_test;
using T = TBTRVDataType;
namespace kt = btrieve::keytype;
namespace kf = btrieve::keyflag;

std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", p[i]);
    s += b;
  }
  return s;
}

std::string Repeat(const char* hex, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += hex;
  return s;
}

constexpr uint16_t kLength = 104;

class BTRVExtendedFilter : public FakeEngineTest {
 protected:
  // Nr 0, Name 30 at 4, LName 11 at 34, ZName 10 at 45, Small at 55, Day at 57, Time at 61,
  // Stamp at 65, Flag at 73, Cur at 74, Dbl at 82, Amount (6-byte real) at 90, Alt 5 at 96, Grp
  // at 101, Tiny at 103. Keys: 0 Nr; 1 Alt through an alternate sequence; 2 Grp, Nr; 3 Grp, Nr
  // descending; 4 Name case-insensitive; 5 Name; 6 Name descending. One record: Nr 7, "Meier",
  // Grp 5.
  std::unique_ptr<ProbeTable> Open(const std::string& indexName = "") {
    auto table = std::make_unique<ProbeTable>();
    table->SetName("E1");
    table->SetTableName(path_);
    TBTRVFields& f = table->BTRVFields();
    f.Add("Nr", T::btInteger);
    f.Add("Name", T::btString, 30);
    f.Add("LName", T::btLString, 11);
    f.Add("ZName", T::btZString, 10);
    f.Add("Small", T::btSmallInt);
    f.Add("Day", T::btDate);
    f.Add("Time", T::btTime);
    f.Add("Stamp", T::btTimeStamp);
    f.Add("Flag", T::btSmallBool);
    f.Add("Cur", T::btCurrency);
    f.Add("Dbl", T::btDouble);
    f.Add("Amount", T::btReal48);
    f.Add("Alt", T::btString, 5);
    f.Add("Grp", T::btSmallInt);
    f.Add("Tiny", T::btTinyInt);
    engine_.stat = StatAnswer(kLength, 0,
                              {{{1, 4, kt::kInteger}},
                               {{97, 5, kt::kString, kf::kAcs}},
                               {{102, 2, kt::kInteger}, {1, 4, kt::kInteger}},
                               {{102, 2, kt::kInteger}, {1, 4, kt::kInteger, kf::kDescending}},
                               {{5, 30, kt::kString, kf::kCaseInsensitive}},
                               {{5, 30, kt::kString}},
                               {{5, 30, kt::kString, kf::kDescending}}});
    std::string record(kLength, '\0');
    auto* p = reinterpret_cast<uint8_t*>(record.data());
    TBTRVTextConverter converter;
    WriteFieldValue(f[0], p, kLength, converter, int64_t{7});
    WriteFieldValue(f[1], p, kLength, converter, std::string("Meier"));
    WriteFieldValue(f[13], p, kLength, converter, int64_t{5});
    engine_.AddRecord(record);
    table->Open();
    if (!indexName.empty()) table->SetIndexName(indexName);
    table->First();
    return table;
  }
};

// The term bytes of a descriptor: between the 8-byte header and the 8-byte extractor.
std::string TermBytes(TExtendedFilter& filter) {
  const uint8_t* b = filter.GetFilterBuffer();
  const size_t n = filter.GetFilterBufferSize();
  return Hex(b + 8, n - 16);
}

TEST_F(BTRVExtendedFilter, DescriptorOfEachFieldType) {
  struct Case {
    const char* text;
    bool caseInsensitive;
    std::string bytes;  // type, length, offset, code, connector, value
  } cases[] = {
      // clang-format off
      // The string rule: prefixes up to the first wildcard, "?" in front moves the offset.
      {"Name = 'Mei*'", false, "00" "0300" "0400" "01" "00" "4D6569"},
      {"Name = '*'", false, "00" "0100" "0400" "05" "00" "00"},
      {"Name < 'Mei*'", false, "00" "0300" "0400" "06" "00" "4D6569"},
      {"Name > 'Mei*'", false, "00" "0300" "0400" "05" "00" "4D6569"},
      {"Name = 'Meier'", false, "00" "1E00" "0400" "01" "00" "4D65696572" + Repeat("20", 25)},
      {"Name = '?ei*'", false, "00" "0200" "0500" "01" "00" "6569"},
      {"Name = 'mei*'", true, "00" "0300" "0400" "81" "00" "6D6569"},
      {"Name < 'ABCDEFGHIJKLMNOPQRSTUVWXYZ01234'", false,
       "00" "1E00" "0400" "06" "00" "4142434445464748494A4B4C4D4E4F505152535455565758595A30313233"},
      {"LName = 'Abc'", false, "0A" "0B00" "2200" "01" "00" "03416263" + Repeat("00", 7)},
      {"LName = 'Ab*'", false, "00" "0200" "2300" "01" "00" "4162"},
      {"ZName = 'Ab'", false, "0B" "0A00" "2D00" "01" "00" "4162" + Repeat("00", 8)},
      {"Alt = 'x'", false, "00" "0500" "6000" "21" "00" "7820202020"},
      // Numbers, dates and Booleans in their stored forms.
      {"Nr >= 5", false, "01" "0400" "0000" "05" "00" "05000000"},
      {"Small = -2", false, "01" "0200" "3700" "01" "00" "FEFF"},
      {"Tiny = 5", false, "01" "0100" "6700" "01" "00" "05"},
      {"Day = \"15.01.2024\"", false, "03" "0400" "3900" "01" "00" "0F01E807"},
      {"Time = \"12:30:15\"", false, "04" "0400" "3D00" "01" "00" "000F1E0C"},
      {"Stamp = \"02.01.0001\"", false, "14" "0800" "4100" "01" "00" "00C0692AC9000000"},
      {"Cur = 1,5", false, "13" "0800" "4A00" "01" "00" "983A000000000000"},
      {"Dbl < 2,5", false, "02" "0800" "5200" "03" "00" "0000000000000440"},
      // "= TRUE" is asked as "<> FALSE": any non-zero byte is true.
      {"Flag = TRUE", false, "07" "0100" "4900" "04" "00" "00"},
      {"Flag <> TRUE", false, "07" "0100" "4900" "01" "00" "00"},
      {"Flag = FALSE", false, "07" "0100" "4900" "01" "00" "00"},
      // Connectors: AND 1, OR 2, the last term 0.
      {"Nr = 1 AND Nr = 2 OR Nr = 3", false,
       "01040000000101" "01000000" "01040000000102" "02000000" "01040000000100" "03000000"},
      // clang-format on
  };
  auto table = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TExtendedFilter filter(table.get());
    filter.SetCaseInsensitive(c.caseInsensitive);
    filter.SetFilter(c.text);
    EXPECT_EQ(TermBytes(filter), c.bytes);
  }
}

TEST_F(BTRVExtendedFilter, HeaderExtractorAndRecordsPerRequest) {
  auto table = Open();
  TExtendedFilter filter(table.get());
  filter.SetFilter("Name = 'Mei*' AND Nr > 3");
  const uint8_t* b = filter.GetFilterBuffer();
  const size_t n = filter.GetFilterBufferSize();
  EXPECT_EQ(n, 8u + 10 + 11 + 8);
  EXPECT_EQ(Hex(b, 8),
            "25004547"
            "00000200");  // length, "EG", rejects, terms
  EXPECT_EQ(Hex(b + n - 8, 8),
            "01000100"
            "68000000");  // records, fields, length, offset
  filter.SetNumRecs(0);
  EXPECT_EQ(Hex(filter.GetFilterBuffer() + n - 8, 2), "0100");
  filter.SetNumRecs(50);
  EXPECT_EQ(Hex(filter.GetFilterBuffer() + n - 8, 2), "3200");
  EXPECT_FALSE(filter.HasOr());
  filter.SetFilter("Nr = 1 OR Nr = 2");
  EXPECT_TRUE(filter.HasOr());
}

TEST_F(BTRVExtendedFilter, ErrorsOfTheText) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"Nr", "E1: Compare operator expected but '' found."},
      {"Nr => 1", "E1: Compare operator expected but '=>' found."},
      {"(Nr = 1)", "E1: Unexpected token '('"},
      {"Foo = 1", "E1: Field 'Foo' not found."},
      {"Nr = Name", "E1: String, number, date, time or bool expected but 'Name' found."},
      {"Nr = 1 Nr = 2", "E1: Unexpected token 'Nr'"},
      {"Nr = 1 AND", "E1: Unexpected token ''"},
      {"Name = 'x", "String not terminated."},
      {"Amount > 1", "Cannot filter by Real48, Bit, BLOB or Memo"},
  };
  auto table = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TExtendedFilter filter(table.get());
    filter.SetFilter(c.text);
    EXPECT_EQ(MessageOf([&] { filter.GetFilterBuffer(); }), c.message);
  }
}

TEST_F(BTRVExtendedFilter, DerivedFromTheClientFilter) {
  struct Case {
    const char* client;
    bool caseInsensitive;
    const char* extended;
  } cases[] = {
      {"Nr = 1 AND Small = 2", false, "Small = 2 AND Nr = 1"},
      // What the engine cannot say is dropped from an AND; an OR of it gives nothing.
      {"Nr = 1 AND Name <> 'M*'", false, "Nr = 1"},
      {"Nr = 1 OR Name <> 'M*'", false, ""},
      {"Nr = 1 AND NOT Small = 2", false, "Nr = 1"},
      {"NOT Nr = 1", false, ""},
      {"Nr && 6", false, ""},
      {"Nr = Small", false, ""},
      {"Name = '*'", false, ""},
      {"Nr = 1 AND (Small = 2 OR Name <> 'M*')", false, "Nr = 1"},
      {"Name = 'x' AND Nr && 2 OR Nr = 2", false, "Nr = 2 OR Name = 'x'"},
      {"(Nr = 1 OR Nr = 2) AND Small = 3", false, "Small = 3 AND Nr = 2 OR Nr = 1"},
      {"Nr = 1 OR Nr = 2 OR Nr = 3", false, "Nr = 2 OR Nr = 1 OR Nr = 3"},
      // Fields whose stored form the engine compares otherwise than the client reads it.
      {"Nr = 1 AND Amount > 5", false, "Nr = 1"},
      {"Nr = 1 AND Tiny = 5", false, "Nr = 1"},
      // Constants the field holds exactly, in the form the client compares them.
      {"Small = 70000", false, ""},
      {"Small = 2,5", false, "Small = 2"},
      {"Cur = 1,23456", false, "Cur = 1,2346"},
      {"Dbl > 1,25", false, "Dbl > 1,25"},
      {"Day < \"15.01.2024\"", false, "Day < \"15.01.2024\""},
      {"Day < \"15.01.2024 12:00\"", false, ""},
      {"Day > \"01.01.1800\"", false, ""},
      {"Time = \"12:30:15\"", false, "Time = \"12:30:15\""},
      {"Flag = TRUE", false, "Flag = TRUE"},
      // Texts: orderings and case folding agree with the engine on plain 7-bit texts only.
      {"Name = 'Mü*'", false, "Name = 'Mü*'"},
      {"Name > 'Mü'", false, ""},
      {"Name = 'mü*'", true, ""},
      {"Name = 'mei*'", true, "Name = 'mei*'"},
      {"Name < 'M '", false, ""},
      // "<>" only for a text the field stores exactly.
      {"Name <> 'M '", false, ""},
      {"Name <> 'ABCDEFGHIJKLMNOPQRSTUVWXYZ012345'", false, ""},
      {"Name <> 'Ł'", false, ""},
      {"Name <> 'Ö'", false, "Name <> 'Ö'"},
      {"Name = 'O''Brien'", false, "Name = 'O''Brien'"},
  };
  auto table = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client);
    TdsDBFilter client(table.get());
    TFilterOptions options;
    if (c.caseInsensitive) options.Include(TFilterOption::foCaseInsensitive);
    client.SetOptions(options);
    TExtendedFilter filter(table.get());
    filter.SetCaseInsensitive(c.caseInsensitive);
    client.SetFilter(c.client);
    filter.AnalyzeFilter(client);
    EXPECT_EQ(filter.Filter(), c.extended);
  }
  // The client filter's own errors are the caller's.
  TdsDBFilter client(table.get());
  client.SetFilter("Foo = 1");
  TExtendedFilter filter(table.get());
  EXPECT_EQ(MessageOf([&] { filter.AnalyzeFilter(client); }), "E1: Field 'Foo' not found.");
}

TEST_F(BTRVExtendedFilter, StartValuesOnTheCurrentIndex) {
  struct Case {
    const char* index;
    const char* text;
    bool caseInsensitive;
    const char* first;
  } cases[] = {
      {"2", "Grp = 5 AND Nr >= 10", false, "5;10;"},
      {"2", "Grp = 5", false, "5;;"},
      {"2", "Nr >= 10", false, ""},
      {"2", "Grp = 5 OR Nr >= 10", false, ""},
      {"2", "Grp >= 5 AND Grp >= 3 AND Grp = 4", false, "3;;"},
      // A descending segment takes upper bounds.
      {"3", "Grp = 5 AND Nr >= 10", false, "5;;"},
      {"3", "Grp = 5 AND Nr <= 10", false, "5;10;"},
      {"5", "Name >= 'Mei*'", false, "Mei;"},
      {"5", "Name >= '*'", false, ""},
      {"6", "Name <= 'M'", false, "M;"},
      // A case-insensitive filter only on a case-insensitive key, and the other way round.
      {"5", "Name >= 'Mei*'", true, ""},
      {"4", "Name >= 'Mei*'", true, "Mei;"},
      {"4", "Name >= 'Mei*'", false, ""},
      {"1", "Alt = 'x'", false, ""},
      {"5", "Name >= 'Mü'", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.index) + ": " + c.text);
    auto table = Open(c.index);
    TExtendedFilter filter(table.get());
    filter.SetCaseInsensitive(c.caseInsensitive);
    filter.SetFilter(c.text);
    EXPECT_EQ(filter.GetFirstStrings(table->IndexFieldNames()), c.first);
    table.reset();
    engine_.records.clear();
  }
}

TEST_F(BTRVExtendedFilter, SmallestConstantOfSeveralKeyFields) {
  auto table = std::make_unique<ProbeTable>();
  table->SetName("E1");
  table->SetTableName(path_);
  table->BTRVFields().Add("KommNr", T::btString, 3);
  table->BTRVFields().Add("LosNr", T::btString, 1);
  engine_.stat = StatAnswer(4, 0, {{{1, 3, kt::kString}, {4, 1, kt::kString}}});
  table->SetIndexName("0");
  table->Open();
  TExtendedFilter filter(table.get());
  filter.SetFilter("KommNr >= '100' AND KommNr >= '050' AND LosNr = '1'");
  EXPECT_EQ(filter.GetFirstStrings("KommNr;LosNr"), "050;1;");
}

TEST_F(BTRVExtendedFilter, StartKeyFillsTheSegmentsItDoesNotSet) {
  struct Case {
    const char* index;
    const char* text;
    std::string key;  // the key's bytes; false when empty
  } cases[] = {
      // The unset Nr takes its lowest value, so that negative numbers are not skipped ...
      {"2", "Grp = 5",
       "0500"
       "00000080"},
      // ... or its highest on a descending segment.
      {"3", "Grp = 5",
       "0500"
       "FFFFFF7F"},
      {"2", "Grp >= -3 AND Nr > 7",
       "FDFF"
       "07000000"},
      {"0", "Nr >= 100000000000", "FFFFFF7F"},
      {"0", "Nr >= -100000000000", "00000080"},
      {"5", "Name >= 'Mei*'", "4D6569" + Repeat("00", 27)},
      {"6", "Name <= 'Mei*'", "4D6569" + Repeat("FF", 27)},
      {"1", "Alt = 'x'", ""},
      {"", "Nr >= 5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.index) + ": " + c.text);
    auto table = Open(c.index);
    TExtendedFilter filter(table.get());
    filter.SetFilter(c.text);
    std::array<uint8_t, 255> key{};
    const bool built = filter.BuildStartKey(key);
    EXPECT_EQ(built, !c.key.empty());
    if (built) {
      EXPECT_EQ(Hex(key.data(), c.key.size() / 2), c.key);
    }
    table.reset();
    engine_.records.clear();
  }
}

// The record is Nr 7, Name "Meier".
TEST_F(BTRVExtendedFilter, BoundsOfTheFirstKeyField) {
  struct Case {
    const char* index;
    const char* text;
    bool caseInsensitive;
    bool over, before;
  } cases[] = {
      // Constants are compared up to their first wildcard: "Meier" is within "Mei*".
      {"5", "Name = 'Mei*'", false, false, false},
      {"5", "Name <= 'Mei*'", false, false, false},
      {"5", "Name = 'Me?er'", false, false, false},
      {"5", "Name <= 'Mea'", false, true, false},
      {"5", "Name = 'Meier'", false, false, false},
      {"5", "Name >= 'Mf*'", false, false, true},
      {"5", "Name >= 'Me*'", false, false, false},
      {"5", "Name <= 'Mea' OR Nr = 1", false, false, false},
      // A descending key turns the bounds round.
      {"6", "Name >= 'Mf'", false, true, false},
      {"6", "Name <= 'Mea'", false, false, true},
      // A case-insensitive filter only on a case-insensitive key.
      {"5", "Name <= 'MEA'", true, false, false},
      {"4", "Name <= 'MEA'", true, true, false},
      {"0", "Nr <= 5", false, true, false},
      {"0", "Nr >= 9", false, false, true},
      {"0", "Nr <= 9 AND Nr >= 5", false, false, false},
      {"", "Nr <= 5", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.index) + ": " + c.text);
    auto table = Open(c.index);
    TExtendedFilter filter(table.get());
    filter.SetCaseInsensitive(c.caseInsensitive);
    filter.SetFilter(c.text);
    const std::string keyFields = table->IndexFieldNames();
    EXPECT_EQ(filter.FilterOver(keyFields), c.over);
    EXPECT_EQ(filter.FilterBefore(keyFields), c.before);
    table.reset();
    engine_.records.clear();
  }
}

}  // namespace
