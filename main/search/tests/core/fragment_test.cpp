// The fragment index without its module: the national upper-casing, the clean-up, the search words
// and the wildcard test (also against a plain recursive reading of the rule, on random patterns);
// the lines per kind and the pair a build writes, on data files made from the schemas through the
// real engine; the reader's refusals and a writer killed in the middle.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DataDirFixture.h"
#include "VAccess.h"
#include "search/core/FragmentIndexBuilder.h"
#include "search/core/FragmentIndexFiles.h"
#include "search/core/FragmentLine.h"
#include "search/core/FragmentMatcher.h"

namespace {

// ---- Upper-casing, clean-up, words ------------------------------------------------------------

TEST(FragmentUpper, NationalLettersOfWindows1252) {
  const struct {
    uint8_t byte;
    uint8_t upper;
  } cases[] = {
      {'a', 'A'},   {'z', 'Z'}, {'A', 'A'}, {'5', '5'}, {0xE4, 0xC4},  // ä
      {0xF6, 0xD6},                                                    // ö
      {0xFC, 0xDC},                                                    // ü
      {0xE9, 0xC9},                                                    // é
      {0xDF, 0xDF},                                                    // ß stays
      {0xF7, 0xF7},                                                    // ÷ is no letter
      {0xFF, 0x9F},                                                    // ÿ
      {0x9A, 0x8A},                                                    // š
      {0x9C, 0x8C},                                                    // œ
      {0x9E, 0x8E},                                                    // ž
      {0xB5, 0xB5},                                                    // µ has no capital here
      {0xC4, 0xC4},                                                    // Ä
  };
  for (const auto& c : cases) EXPECT_EQ(FragmentUpper(c.byte), c.upper) << int(c.byte);
}

TEST(FragmentCodePage, FieldTextsInWindows1252) {
  const struct {
    const char* utf8;
    const char* bytes;
  } cases[] = {
      {"Kabel 3x1,5", "Kabel 3x1,5"},
      {"M\xC3\xBCller Stra\xC3\x9F"
       "e",
       "M\xFCller Stra\xDF"
       "e"},
      {"\xC2\xA0\xC2\xB5\xC3\xBF", "\xA0\xB5\xFF"},
      {"5 \xE2\x82\xAC", "5 \x80"},        // €
      {"\xC5\xB8 \xC3\xA4", "\x9F \xE4"},  // Ÿ ä
      {"\xE2\x98\xBA", "?"},               // no place in the page
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FragmentCodePage(c.utf8), c.bytes) << c.utf8;
}

TEST(FragmentCleanUp, TrimsBreaksAndBlanks) {
  const struct {
    const char* line;
    char kind;
    const char* clean;
  } cases[] = {
      {"  Kabel  NYM   3x1,5  ", 'M', "Kabel NYM 3x1,5"},
      {"Kabel\r\nNYM", 'M', "Kabel NYM"},
      {"Kabel \r\n NYM", 'M', "Kabel NYM"},
      {"Kabel\rNYM\nrot", 'S', "Kabel NYM rot"},
      {"\r\nKabel\r\n", 'G', "Kabel"},
      {"D  1000  Meier", 'A', "D 1000 Meier"},
      {"P1 \tMeier  GmbH \t\t", 'P', "P1 \tMeier  GmbH"},
      {"P1\r\nx  y", 'P', "P1  x  y"},
      {"   ", 'M', ""},
      {"\r\n", 'P', ""},
      {"", 'L', ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanFragmentLine(c.line, c.kind), c.clean) << c.line;
}

TEST(FragmentSearchWords, SplitAtEveryBlank) {
  using Words = std::vector<std::string>;
  const struct {
    const char* text;
    Words words;
  } cases[] = {
      {"", {}},
      {"KABEL", {"*KABEL*"}},
      {"KABEL NYM", {"*KABEL*", "*NYM*"}},
      {"KABEL  NYM", {"*KABEL*", "**", "*NYM*"}},
      {"KABEL ", {"*KABEL*"}},
      {" KABEL", {"**", "*KABEL*"}},
      {" ", {"**"}},
      {"KAB*", {"KAB*"}},
      {"*KAB", {"*KAB"}},
      {"K*L ?X [A-C]*", {"K*L", "*?X*", "[A-C]*"}},
  };
  for (const auto& c : cases) EXPECT_EQ(FragmentSearchWords(c.text), c.words) << c.text;
}

// ---- The wildcard test ------------------------------------------------------------------------

TEST(FragmentMatch, PatternCases) {
  const struct {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      // A word with a star at its end only is anchored at the line's beginning.
      {"KABELKANAL 40X60", "KAB*", true},
      {"FLACHKABEL 3X1,5", "KAB*", false},
      {"KABELKANAL 40X60", "*KAB*", true},
      {"FLACHKABEL 3X1,5", "*KAB*", true},
      {"KABELKANAL", "*KANAL", true},
      {"KABELKANAL", "*KABEL", false},
      // Ranges, negated ranges and sets that never match.
      {"ABZWEIGDOSE", "[A-C]*", true},
      {"BOGEN", "[A-C]*", true},
      {"CEE-STECKER", "[A-C]*", true},
      {"DOSE", "[A-C]*", false},
      {"ROHR", "[^0-9]*", true},
      {"40X60 KANAL", "[^0-9]*", false},
      {"ABC", "[A-C*", false},
      {"ABC", "*[A-C", false},
      {"]", "[]]*", false},
      {"[", "[[]*", false},
      {"X", "[^]", true},
      {"", "[^]", false},
      {"", "[A]", false},
      {"-", "[A-]", true},
      {"B", "[A-]", false},
      {"Q", "[AQ-S]", true},
      {"T", "[AQ-S]", false},
      {"\xE4", "[\xE0-\xFC]", true},  // bytes compared unsigned
      {"^", "[a^]", true},
      // Question marks and stars at the ends.
      {"AB", "A?", true},
      {"A", "A?", false},
      {"", "*", true},
      {"", "**", true},
      {"", "", true},
      {"A", "", false},
      {"ABC", "A*C", true},
      {"ABCB", "A*B", true},
      {"ABCD", "A*B", false},
      // Case is the caller's affair.
      {"KABEL", "*Kabel*", false},
      {"Kabel", "*Kabel*", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchPattern(c.text, c.pattern), c.match) << c.text << " / " << c.pattern;
}

// The rule as written, read recursively and remembered per position pair.
class ReferenceMatch {
 public:
  ReferenceMatch(std::string_view text, std::string_view pattern)
      : t_(text), p_(pattern), memo_((t_.size() + 1) * (p_.size() + 1), -1) {}
  bool Run() { return At(0, 0); }

 private:
  bool At(size_t i, size_t j) {
    int8_t& memo = memo_[i * (p_.size() + 1) + j];
    if (memo < 0) memo = Compute(i, j);
    return memo;
  }
  bool Compute(size_t i, size_t j) {
    if (j == p_.size()) return i == t_.size();
    switch (p_[j]) {
      case '*':
        if (j + 1 == p_.size()) return true;
        for (size_t k = i; k < t_.size(); ++k)
          if (At(k, j + 1)) return true;
        return At(t_.size(), j + 1);
      case '?':
        return i < t_.size() && At(i + 1, j + 1);
      case '[':
        return Set(i, j);
      default:
        return i < t_.size() && t_[i] == p_[j] && At(i + 1, j + 1);
    }
  }
  bool Set(size_t i, size_t j) {
    size_t k = j + 1;
    if (k >= p_.size() || p_[k] == '[' || p_[k] == ']') return false;
    const bool negated = p_[k] == '^';
    if (negated) ++k;
    size_t close = k;
    while (close < p_.size() && p_[close] != ']') ++close;
    if (close == p_.size() || i >= t_.size()) return false;
    const auto c = uint8_t(t_[i]);
    bool in = false;
    for (size_t q = k; q < close;) {
      if (q + 2 < close && p_[q + 1] == '-') {
        in = in || (uint8_t(p_[q]) <= c && c <= uint8_t(p_[q + 2]));
        q += 3;
      } else {
        in = in || uint8_t(p_[q]) == c;
        ++q;
      }
    }
    return in != negated && At(i + 1, close + 1);
  }

  std::string_view t_, p_;
  std::vector<int8_t> memo_;
};

std::string RandomText(std::mt19937& random, const char* alphabet, size_t maxLength) {
  const size_t letters = std::char_traits<char>::length(alphabet);
  std::string text(std::uniform_int_distribution<size_t>(0, maxLength)(random), ' ');
  for (char& c : text) c = alphabet[std::uniform_int_distribution<size_t>(0, letters - 1)(random)];
  return text;
}

TEST(FragmentMatch, AgreesWithTheRecursiveRuleOnRandomPatterns) {
  std::mt19937 random(20240611);
  for (int n = 0; n < 40000; ++n) {
    const std::string text = RandomText(random, "AAB-[]^\xE4", 12);
    const std::string pattern = RandomText(random, "AB**?[]^-\xE4", 9);
    ASSERT_EQ(MatchPattern(text, pattern), ReferenceMatch(text, pattern).Run())
        << text << " / " << pattern;
  }
}

TEST(FragmentMatch, StarsAgainstALongRunStayFast) {
  const std::string text(200, 'A');
  EXPECT_FALSE(MatchPattern(text, "*A*A*A*A*B"));
  EXPECT_TRUE(MatchPattern(text + "B", "*A*A*A*A*B"));
  EXPECT_EQ(MatchPattern(text, "*A*A*A*A*B"), ReferenceMatch(text, "*A*A*A*A*B").Run());
}

// ---- The search query -------------------------------------------------------------------------

bool QueryMatches(const QString& text, bool grossKlein, const std::string& line) {
  const TFragmentQuery query(text, grossKlein);
  std::string scratch;
  return query.Matches(line, scratch);
}

TEST(FragmentQuery, WordsAllMatchInAnyOrder) {
  const std::string line =
      "100 KABEL Kabel NYM-J 3x1,5 grau M\xFC"
      "ller";  // Müller
  const struct {
    const char* text;
    bool grossKlein;
    bool match;
  } cases[] = {
      {"nym grau kab", true, true},
      {"grau  nym", true, true},  // the empty word matches every line
      {"nym rot", true, false},
      {"Kabel", false, true},
      {"KABEL", false, true},
      {"kabel", false, false},
      {"KaBeL", false, false},
      {"müller", true, true},
      {"MÜLLER", true, true},
      {"MÜLLER", false, false},
      {"100*", true, true},
      {"KABEL*", true, false},
      {"*grau", true, false},
      {"[0-9]* ?YM", true, true},
      {"nym-j", true, true},
      {"nym☺j", true, false},  // a character the page cannot hold is
                               // no wildcard
      {"kabel ☺", true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QueryMatches(QString::fromUtf8(c.text), c.grossKlein, line), c.match) << c.text;
}

TEST(FragmentQuery, EmptyOrStarTestsNoLine) {
  for (const char* text : {"", "*"})
    EXPECT_FALSE(TFragmentQuery(QString::fromLatin1(text), true).Tests()) << text;
  for (const char* text : {" ", "**", "a"})
    EXPECT_TRUE(TFragmentQuery(QString::fromLatin1(text), true).Tests()) << text;
}

// The short cuts for plain fragments and prefixes give what the wildcard test gives.
TEST(FragmentQuery, AgreesWithTheWildcardTestOnRandomWords) {
  std::mt19937 random(7);
  for (int n = 0; n < 20000; ++n) {
    const std::string line = RandomText(random, "ABC ab", 14);
    const std::string text = RandomText(random, "ABab**?[]- ", 6);
    bool expected = true;
    for (const std::string& word : FragmentSearchWords(text))
      expected = expected && MatchPattern(line, word);
    const TFragmentQuery query(QString::fromLatin1(text), false);
    if (!query.Tests()) continue;
    ASSERT_EQ(query.MatchesPrepared(line), expected) << line << " / " << text;
  }
}

// ---- Lines per kind and the pair, on real files ------------------------------------------------

using Fields = std::map<std::string, std::string>;

class FragmentFilesTest : public controll_test::DataFilesTest {
 protected:
  std::unique_ptr<TVAccess> Open(TableId table, const char* dictionary) {
    auto view = View(dictionary);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // Inserts a record; its physical position.
  int32_t Add(TVAccess& view, const Fields& fields) {
    view.Clear();
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
    EXPECT_EQ(view.Insert(), 0) << fields.begin()->second;
    view.Clear();
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
    EXPECT_EQ(view.GetEqual(), 0);
    return int32_t(view.Position());
  }

  void AddLongText(TVAccess& ltx, const char* kennung, const char* account, const char* naechst,
                   const Fields& lines) {
    Fields fields = lines;
    fields["kennung"] = kennung;
    fields["Pos_konto"] = account;
    fields["Naechst"] = naechst;
    ltx.Clear();
    for (const auto& [name, value] : fields) ltx.SetFieldValue(name, value);
    ASSERT_EQ(ltx.Insert(), 0);
  }

  // The materials: a broken description with runs of blanks, a long text of two records among
  // those of another material and of a service with the same number, and one without any text.
  void AddMaterials() {
    mat_ = Open(kTableMaterial, "MAT_Table");
    ltx_ = Open(kTableLongText, "LTX_Table");
    cable_ = Add(*mat_, {{"M_Konto", "100"},
                         {"Key", "KABEL"},
                         {"Bezeichn", "Kabel  NYM\r\n3x1,5"},
                         {"Bez2", "  grau  "}});
    blank_ = Add(*mat_, {{"M_Konto", ""}, {"Key", ""}});
    pipe_ = Add(*mat_, {{"M_Konto", "200"}, {"Key", "ROHR"}, {"Bezeichn", "Rohr grün"}});
    AddLongText(*ltx_, "M", "100", "1", {{"Line1", " erste Zeile "}, {"Line3", "dritte"}});
    AddLongText(*ltx_, "M", "100", "2", {{"Line1", "zweiter Satz"}, {"Line11", "Ende"}});
    AddLongText(*ltx_, "M", "101", "1", {{"Line1", "fremd"}});
    AddLongText(*ltx_, "S", "100", "1", {{"Line1", "Leistung"}});
  }

  TFragmentBuildResult Walk(TVAccess& view, TVAccess* longText, TFragmentBuildOptions options) {
    return WalkFragmentIndex(view, longText, options);
  }

  std::unique_ptr<TVAccess> mat_, ltx_;
  int32_t cable_ = 0, blank_ = 0, pipe_ = 0;
};

using Lines = std::vector<std::string>;

TEST_F(FragmentFilesTest, CatalogueLinesWithAndWithoutLongTextNumberAndKey) {
  AddMaterials();
  const std::string cable = "100 KABEL Kabel NYM 3x1,5 grau";
  const std::string pipe = "200 ROHR Rohr gr\xFCn";
  const struct {
    const char* name;
    bool longText;
    bool numberAndKey;
    Lines lines;
  } cases[] = {
      {"plain", false, true, {cable, pipe}},
      {"with long text", true, true, {cable + " erste Zeile dritte zweiter Satz Ende", pipe}},
      {"without number and key", false, false, {"Kabel NYM 3x1,5 grau", "Rohr gr\xFCn"}},
  };
  for (const auto& c : cases) {
    TFragmentBuildOptions options;
    options.Kind = 'M';
    options.WithLongText = c.longText;
    options.NumberAndKey = c.numberAndKey;
    const TFragmentBuildResult result = Walk(*mat_, ltx_.get(), options);
    ASSERT_EQ(result.Result, TFragmentBuildResult::Written) << c.name;
    EXPECT_EQ(result.Index->Lines, c.lines) << c.name;
    // The record without any text gives no line in either list.
    EXPECT_EQ(result.Index->Positions, (std::vector<int32_t>{cable_, pipe_})) << c.name;
  }
}

TEST_F(FragmentFilesTest, OtherCataloguesUseTheirNumberField) {
  const struct {
    TableId table;
    const char* dictionary;
    char kind;
    const char* numberField;
  } cases[] = {
      {kTableService, "LEI_Table", 'S', "L_Konto"},
      {kTableDevice, "GER_Table", 'G', "G_Konto"},
      {kTableOutsideService, "FRM_Table", 'F', "F_Konto"},
      {kTableWageKind, "LHA_Table", 'L', "Konto"},
  };
  for (const auto& c : cases) {
    auto view = Open(c.table, c.dictionary);
    Add(*view, {{c.numberField, "7"}, {"Key", "K"}, {"Bezeichn", " Eins "}, {"Bez2", "Zwei"}});
    TFragmentBuildOptions options;
    options.Kind = c.kind;
    const TFragmentBuildResult result = Walk(*view, nullptr, options);
    ASSERT_EQ(result.Result, TFragmentBuildResult::Written) << c.kind;
    EXPECT_EQ(result.Index->Lines, Lines{"7 K Eins Zwei"}) << c.kind;
  }
}

TEST_F(FragmentFilesTest, ProjectLinesCarryTheirDocumentMark) {
  auto fkt = Open(kTableProject, "FKT_Table");
  const struct {
    Fields fields;
    const char* mark;
  } cases[] = {
      {{{"KennZ", "w"}, {"RechnNr", "R1"}}, "W.-Rechnung: R1"},
      {{{"KennZ", "w"}, {"Datum", "01.02.2024"}}, "W.-01.02.2024 "},
      {{{"KennZ", "r"}, {"RechnNr", "R3"}, {"AuftragsNr", "A3"}}, "Rep.-Rechn."},
      {{{"KennZ", "A"}, {"RechnNr", "R4"}, {"AuftragsNr", "A4"}}, "Rechnung   "},
      {{{"KennZ", "A"}, {"AuftragsNr", "A5"}, {"AngebotsNr", "N5"}}, "Auftrag    "},
      {{{"KennZ", "A"}, {"AngebotsNr", "N6"}, {"GutSchrNr", "G6"}}, "Angebot    "},
      {{{"KennZ", "A"}, {"GutSchrNr", "G7"}}, "Gutschrift "},
      {{{"KennZ", "T"}, {"Datum", "08.08.2024"}}, "Tagelohn   "},
      {{{"KennZ", "A"}, {"Datum", "09.09.2024"}}, "09.09.2024"},
  };
  int n = 0;
  for (const auto& c : cases) {
    Fields fields = c.fields;
    fields["Key"] = "P" + std::to_string(++n);
    Add(*fkt, fields);
    fkt->Clear();
    for (const auto& [name, value] : fields) fkt->SetFieldValue(name, value);
    ASSERT_EQ(fkt->GetEqual(), 0);
    EXPECT_EQ(ProjectDocumentMark(FragmentFields(*fkt)), c.mark) << n;
  }
  // The marks of the fixed kinds are eleven characters long.
  for (int i = 2; i < 8; ++i) EXPECT_EQ(std::string(cases[i].mark).size(), 11u) << i;
  // The walk writes a line for every project, whatever its state letter.
  TFragmentBuildOptions options;
  options.Kind = 'P';
  const TFragmentBuildResult result = Walk(*fkt, nullptr, options);
  ASSERT_EQ(result.Result, TFragmentBuildResult::Written);
  EXPECT_EQ(result.Index->Count(), 9u);
}

TEST_F(FragmentFilesTest, ProjectLineKeepsItsColumnsAndBlankRuns) {
  auto fkt = Open(kTableProject, "FKT_Table");
  Add(*fkt, {{"KennZ", "A"},
             {"Key", " P7 "},
             {"Bezeichn", "Kunde  Sieben"},
             {"Anrede", "Firma"},
             {"Strasse", " Weg 7 "},
             {"Konto", "K7"},
             {"Ort", "Ulm"},
             {"GutSchrNr", "G7"},
             {"Baustelle", "Halle\r\nNord"}});
  const std::string searchable = "K7 Kunde  Sieben Firma   Ulm           G7 Halle  Nord";
  for (bool anrede : {false, true}) {
    TFragmentBuildOptions options;
    options.Kind = 'P';
    options.AnredeAsName = anrede;
    const TFragmentBuildResult result = Walk(*fkt, nullptr, options);
    ASSERT_EQ(result.Result, TFragmentBuildResult::Written);
    const std::string name = anrede ? "Firma" : "Kunde  Sieben";
    EXPECT_EQ(result.Index->Lines, Lines{"P7 \t" + name + " \tWeg 7 \tGutschrift \t" + searchable});
  }
}

TEST_F(FragmentFilesTest, AddressLinesBeginWithTheAddressKind) {
  auto adr = Open(kTableCustomer, "DEB_Table");
  Add(*adr, {{"KZ", "D"},
             {"Konto", "10001"},
             {"Key", "MEIER"},
             {"Bezeichn", "Meier  GmbH"},
             {"Ort", "Köln"},
             {"Telefon", "0221 1"},
             {"Bemerkung1", "Tor 2"}});
  Add(*adr, {{"KZ", "K"}, {"Konto", "70001"}, {"Key", "GROSS"}, {"Ansprech", "Frau Groß"}});
  TFragmentBuildOptions options;
  options.Kind = 'A';
  const TFragmentBuildResult result = Walk(*adr, nullptr, options);
  ASSERT_EQ(result.Result, TFragmentBuildResult::Written);
  EXPECT_EQ(result.Index->Lines,
            (Lines{"D 10001 MEIER Meier GmbH K\xF6ln 0221 1 Tor 2", "K 70001 GROSS Frau Gro\xDF"}));
}

TEST_F(FragmentFilesTest, PairIsWrittenByteForByte) {
  AddMaterials();
  const TFragmentIndexNames names = FragmentIndexNames(
      'M', FragmentIndexFolder(controll_.Firm().DDF, controll_.Environment().RootDir),
      controll_.Firm().FirmNo);
  EXPECT_EQ(names.IndexFileName, Root() + "FragMAT1.DAT");
  EXPECT_EQ(names.PositionFileName, Root() + "FragMAT1.DNT");
  TFragmentBuildOptions options;
  options.Kind = 'M';
  ASSERT_EQ(BuildFragmentIndex(*mat_, ltx_.get(), options, names).Result,
            TFragmentBuildResult::Written);
  auto bytes = [](const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
  };
  EXPECT_EQ(bytes(names.IndexFileName),
            "100 KABEL Kabel NYM 3x1,5 grau\r\n200 ROHR Rohr gr\xFCn\r\n");
  EXPECT_EQ(bytes(names.PositionFileName),
            std::to_string(cable_) + "\r\n" + std::to_string(pipe_) + "\r\n");
  // No temporaries are left, and the pair reads back as it was built.
  EXPECT_EQ(QDir(Root()).entryList({"*.new"}, QDir::Files), QStringList());
  const TFragmentReadResult read = ReadFragmentIndex(names);
  ASSERT_EQ(read.Result, TFragmentReadResult::Loaded);
  EXPECT_EQ(read.Index->Positions, (std::vector<int32_t>{cable_, pipe_}));
}

TEST_F(FragmentFilesTest, IndexFolderFollowsTheMMOption) {
  const QString root = controll_.Environment().RootDir;
  controll_.Firm().DDF.ClientsInUse = false;
  EXPECT_EQ(
      FragmentIndexNames('P', FragmentIndexFolder(controll_.Firm().DDF, root), "2").IndexFileName,
      Root() + "FragFKT2.DAT");
  controll_.Firm().DDF.ClientsInUse = true;
  EXPECT_EQ(FragmentIndexNames('A', FragmentIndexFolder(controll_.Firm().DDF, root), "1")
                .PositionFileName,
            DataPath() + "FragADR1.DNT");
  EXPECT_EQ(
      FragmentIndexNames('X', FragmentIndexFolder(controll_.Firm().DDF, root), "1").IndexFileName,
      QString());
}

TEST_F(FragmentFilesTest, ReadFailureWritesNothing) {
  AddMaterials();
  const TFragmentIndexNames names = FragmentIndexNames('M', Root(), "1");
  // A walk the caller ends writes nothing; neither does one on a closed view.
  TFragmentBuildOptions options;
  TFragmentBuildHooks hooks;
  hooks.Step = [](int processed, int) { return processed < 2; };
  EXPECT_EQ(BuildFragmentIndex(*mat_, nullptr, options, names, hooks).Result,
            TFragmentBuildResult::Cancelled);
  mat_->Close();
  const TFragmentBuildResult closed = BuildFragmentIndex(*mat_, nullptr, options, names);
  EXPECT_EQ(closed.Result, TFragmentBuildResult::ReadFailed);
  EXPECT_NE(closed.Status, 0);
  EXPECT_FALSE(QFileInfo::exists(names.IndexFileName));
  EXPECT_FALSE(QFileInfo::exists(names.PositionFileName));
}

// ---- Reading a pair ---------------------------------------------------------------------------

TEST(FragmentPairReader, RefusesPairsThatDoNotBelongTogether) {
  using R = TFragmentReadResult;
  const struct {
    const char* lines;
    const char* positions;
    R::Outcome outcome;
    size_t count;
  } cases[] = {
      {"a\r\nb\r\n", "1\r\n2\r\n", R::Loaded, 2},
      {"a\r\nb", "1\r\n2", R::Loaded, 2},  // the last line without its end
      {"a\nb\rc\r\n", "1\n2\r3\r\n", R::Loaded, 3},
      {"a\r\n\r\nb\r\n", "1\r\n2\r\n3\r\n", R::Loaded, 3},
      {"", "", R::Loaded, 0},
      {"a\r\nb\r\n", "1\r\n", R::Faulty, 0},
      {"a\r\n", "1\r\n2\r\n", R::Faulty, 0},
      {"a\r\n", "0\r\n", R::Faulty, 0},
      {"a\r\n", "-1\r\n", R::Faulty, 0},
      {"a\r\n", "+1\r\n", R::Faulty, 0},
      {"a\r\n", "2147483647\r\n", R::Loaded, 1},
      {"a\r\n", "2147483648\r\n", R::Faulty, 0},
      {"a\r\n", "99999999999999999999\r\n", R::Faulty, 0},
      {"a\r\n", "12a\r\n", R::Faulty, 0},
      {"a\r\n", " 12\r\n", R::Faulty, 0},
      {"a\r\n", "\r\n", R::Faulty, 0},
  };
  for (const auto& c : cases) {
    const R result = ParseFragmentIndex(c.lines, c.positions);
    EXPECT_EQ(result.Result, c.outcome) << c.lines << " / " << c.positions;
    EXPECT_EQ(result.Index->Count(), c.count) << c.lines << " / " << c.positions;
    EXPECT_EQ(result.Index->Lines.size(), result.Index->Positions.size());
  }
}

class FragmentPairFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    names_ = FragmentIndexNames('M', dir_.path(), "1");
  }
  static void Put(const QString& path, const char* bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QTemporaryDir dir_;
  TFragmentIndexNames names_;
};

TEST_F(FragmentPairFilesTest, ExistsOnlyWithBothFiles) {
  EXPECT_FALSE(FragmentIndexExists(names_));
  EXPECT_EQ(ReadFragmentIndex(names_).Result, TFragmentReadResult::Missing);
  Put(names_.IndexFileName, "a\r\n");
  EXPECT_FALSE(FragmentIndexExists(names_));
  EXPECT_EQ(ReadFragmentIndex(names_).Result, TFragmentReadResult::Missing);
  Put(names_.PositionFileName, "5\r\n");
  EXPECT_TRUE(FragmentIndexExists(names_));
  const TFragmentReadResult read = ReadFragmentIndex(names_);
  ASSERT_EQ(read.Result, TFragmentReadResult::Loaded);
  EXPECT_EQ(read.Index->Lines, Lines{"a"});
  EXPECT_EQ(read.Index->Positions, std::vector<int32_t>{5});
}

TEST_F(FragmentPairFilesTest, WriteFailureLeavesTheOldPair) {
  TFragmentIndex old;
  old.Lines = {"alt"};
  old.Positions = {3};
  QString error;
  ASSERT_TRUE(WriteFragmentIndex(names_, old, error)) << error.toStdString();
  // A folder where the index's temporary belongs makes its write fail.
  ASSERT_TRUE(QDir().mkpath(names_.IndexFileName + ".new"));
  TFragmentIndex next;
  next.Lines = {"neu", "neu"};
  next.Positions = {1, 2};
  EXPECT_FALSE(WriteFragmentIndex(names_, next, error));
  EXPECT_TRUE(error.startsWith(names_.IndexFileName)) << error.toStdString();
  const TFragmentReadResult read = ReadFragmentIndex(names_);
  ASSERT_EQ(read.Result, TFragmentReadResult::Loaded);
  EXPECT_EQ(read.Index->Lines, Lines{"alt"});
}

// A writer killed while it writes the new pair leaves the old one as it was.
TEST_F(FragmentPairFilesTest, KilledWriterLeavesTheOldPairReadable) {
  TFragmentIndex old;
  old.Lines = {"alt eins", "alt zwei"};
  old.Positions = {11, 22};
  QString error;
  ASSERT_TRUE(WriteFragmentIndex(names_, old, error)) << error.toStdString();
  TFragmentIndex big;
  big.Lines.assign(500'000, std::string(60, 'X'));
  big.Positions.assign(500'000, 1234567);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QString childError;
    WriteFragmentIndex(names_, big, childError);
    _exit(0);
  }
  const QString temporary = names_.IndexFileName + ".new";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!QFileInfo::exists(temporary) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it was killed";
  const TFragmentReadResult read = ReadFragmentIndex(names_);
  ASSERT_EQ(read.Result, TFragmentReadResult::Loaded);
  EXPECT_EQ(read.Index->Lines, old.Lines);
  EXPECT_EQ(read.Index->Positions, old.Positions);
  // The next write replaces what the killed one left behind.
  ASSERT_TRUE(WriteFragmentIndex(names_, old, error)) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(temporary));
}

}  // namespace
