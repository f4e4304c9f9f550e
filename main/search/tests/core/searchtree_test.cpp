// The words of the search tree and the tree a build writes: the minimum length and the short
// words, hyphens joined and split, long words, umlauts; words and links of materials and services
// with their long texts stored through the engine, a walk cancelled and a file that does not open.

#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <set>
#include <utility>

#include "DataDirFixture.h"
#include "VAccess.h"
#include "search/core/SearchTreeBuilder.h"

// Readable texts in failures.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

// A view named for catalogue table n, as the opener takes it.
void Named(TableId n, TVAccess& view) {
  view.SetTableName(TControllTables::TableDef(n)->DdfTable);
}

// Each case gives the two texts of a record and the exact list expected, so the order of the words
// and their repeats count as well as the words themselves. The name of the case is printed when it
// fails.
TEST(SearchTreeWords, CutFromTheJoinedTexts) {
  struct Case {
    const char* name;
    QString first;
    QString second;
    TSearchTreeSettings settings;
    QStringList words;
  };
  const TSearchTreeSettings plain;
  // The hyphen of "Erd-Kabel" follows three letters. With TrennAbLen 3 the word is split there and
  // only KABEL is left, as ERD is too short; with TrennAbLen 5 the same text stays ERD-KABEL. The
  // two settings differ in nothing else, so the cases pin the position alone.
  TSearchTreeSettings splitFrom3 = plain;
  splitFrom3.SuchTrennung = true;
  splitFrom3.TrennAbLen = 3;
  TSearchTreeSettings splitFrom5 = splitFrom3;
  splitFrom5.TrennAbLen = 5;
  // With a minimum of 3, "Rot Gelb ab" gives ROT and GELB, and "ab" still falls out. The default
  // settings drop "Rot" with "A" entirely, although ROT is a word when it stands beside "Kabel".
  TSearchTreeSettings length3 = plain;
  length3.SuchLaenge = 3;
  // The word field takes 20 characters: "Abwasserhebeanlagenmotors" ends as ABWASSERHEBEANLAGENM.
  // Upper-casing turns ü into Ü but leaves ß as it is, so "weiß" is expected as WEIß and not with
  // a double S.
  const Case cases[] = {
      {"five letters are a word", "Kabel", "", plain, {"KABEL"}},
      {"a colour below the length", "Kabel rot", "", plain, {"KABEL", "ROT"}},
      {"two letters without a short word", "ab Kabel", "", plain, {"KABEL"}},
      {"a short word inside a part", "PE-X Rohr", "", plain, {"PE-X", "ROHR"}},
      {"the hyphen belongs to the word", "Erd-Kabel", "", plain, {"ERD-KABEL"}},
      {"split from its position on", "Erd-Kabel", "", splitFrom3, {"KABEL"}},
      {"not split before it", "Erd-Kabel", "", splitFrom5, {"ERD-KABEL"}},
      {"a divided word joined",
       "Installations-",
       "rohr aus PE",
       plain,
       {"INSTALLATIONSROHR", "PE"}},
      {"joined after trailing blanks", "Installations-  ", "rohr", plain, {"INSTALLATIONSROHR"}},
      {"separators", "Rohr(DN50)/PVC;Bogen", "", plain, {"ROHR", "PVC", "BOGEN"}},
      {"digits, comma and dot belong to a word",
       "NYM-J 3x1,5 Nr.12",
       "",
       plain,
       {"NYM-J", "3X1,5", "NR.12"}},
      {"umlauts upper-cased", "Mantel grün", "weiß", plain, {"MANTEL", "GRÜN", "WEIß"}},
      {"long words cut to the word field",
       "Abwasserhebeanlagenmotors",
       "",
       plain,
       {"ABWASSERHEBEANLAGENM"}},
      {"a word twice is given twice", "Kabel Kabel", "", plain, {"KABEL", "KABEL"}},
      {"both texts empty", "", "", plain, {}},
      {"not longer than the length: not even a short word", "Rot", "A", plain, {}},
      {"the second text alone", "", "Schutzrohr", plain, {"SCHUTZROHR"}},
      {"another minimum length", "Rot Gelb ab", "", length3, {"ROT", "GELB"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TreeWords(c.first, c.second, c.settings), c.words) << c.name;
}

// NextTreeWord takes its text by reference and cuts off what it has read, the skipped parts
// included: "AB KABEL ROT" gives KABEL and leaves "ROT" without the blank. An empty result means
// that no word is left, so a caller can loop until it comes.
TEST(SearchTreeWords, NextWordLeavesTheRest) {
  QString rest = QStringLiteral("AB KABEL ROT");
  EXPECT_EQ(NextTreeWord(rest, 5), "KABEL");
  EXPECT_EQ(rest, "ROT");
  EXPECT_EQ(NextTreeWord(rest, 5), "ROT");
  EXPECT_EQ(rest, "");
  EXPECT_EQ(NextTreeWord(rest, 5), "");
  // A part of control characters only is no word, and the words behind it still come.
  rest = QStringLiteral("\r\n\r\n\r KUPFER");
  EXPECT_EQ(NextTreeWord(rest, 5), "KUPFER");
}

// Materials, services and long texts in a fresh data directory, and the tree written into SBK
// and SBN through the writer.
class SearchTreeFiles : public controll_test::DataFilesTest {
 protected:
  // The tree views are opened together with the others and then closed again. The tests still use
  // them for the table name, the DDF path and the location they hand to the writer, and Stored
  // opens them once more to read the result.
  void SetUp() override {
    DataFilesTest::SetUp();
    // The first element is spelled out as a std::pair because the type of the list is deduced from
    // it; the bare braces behind it could not be deduced alone.
    for (auto [n, view] : {std::pair{kTableMaterial, &mat_},
                           {kTableService, &lei_},
                           {kTableLongText, &ltx_},
                           {kTableSearchKey, &sbk_},
                           {kTableSearchLink, &sbn_}}) {
      Named(n, *view);
      // A fatal failure in SetUp keeps the test body from running, so no test works on a table
      // that did not open. The number in the message tells which one it was.
      ASSERT_TRUE(controll_.OpenTable(n, *view)) << int(n);
    }
    // The writer opens the tree files exclusively.
    sbk_.Close();
    sbn_.Close();
  }

  // Inserts one record and returns its position, which is what the links of the tree store as
  // H_Satz_Nr. The view is cleared first, so fields not given are not left over from the record
  // before. It checks with EXPECT because an ASSERT cannot be used in a function that returns a
  // value.
  static uint32_t Insert(TVAccess& view,
                         const std::vector<std::pair<const char*, std::string>>& fields) {
    view.Clear();
    for (const auto& [field, text] : fields) view.SetFieldValue(field, text);
    EXPECT_EQ(view.Insert(), 0);
    return view.Position();
  }
  uint32_t Material(const char* number, const std::string& bez, const std::string& bez2) {
    return Insert(mat_, {{"M_Konto", number}, {"Bezeichn", bez}, {"Bez2", bez2}});
  }
  // One long text may span several records with the same kind and number, told apart by naechst,
  // which begins at "1". The three key fields come first and the given lines are appended to them.
  void LongText(const char* kind, const char* number, const char* naechst,
                const std::vector<std::pair<const char*, std::string>>& lines) {
    std::vector<std::pair<const char*, std::string>> fields = {
        {"kennung", kind}, {"Pos_konto", number}, {"Naechst", naechst}};
    fields.insert(fields.end(), lines.begin(), lines.end());
    Insert(ltx_, fields);
  }

  // Letter and word -> the positions of the records linked to it, as stored.
  using Tree = std::map<std::pair<char, QString>, std::set<uint32_t>>;
  // Reads the words before the links, as a link names its word only by the position of the word
  // record (K_Satz_Nr) and is resolved through the map built in the first loop. The writer must
  // have let go of both files before this is called.
  Tree Stored() {
    std::map<uint32_t, std::pair<char, QString>> words;
    Tree tree;
    EXPECT_EQ(sbk_.Open(), 0);
    EXPECT_EQ(sbn_.Open(), 0);
    for (int16_t s = sbk_.GetFirst(); s == 0; s = sbk_.GetNext()) {
      EXPECT_EQ(sbk_.FieldText("Status"), "1");
      const std::pair<char, QString> word{sbk_.FieldText("S_M")[0],
                                          QString::fromStdString(sbk_.FieldText("SuchBaumKey"))};
      EXPECT_EQ(tree.count(word), 0u) << word.second.toStdString() << " stored twice";
      words[sbk_.Position()] = word;
      // Enters the word with an empty set, so a word stored without any link still shows up as a
      // difference from the expected tree.
      tree[word];
    }
    for (int16_t s = sbn_.GetFirst(); s == 0; s = sbn_.GetNext()) {
      EXPECT_EQ(sbn_.FieldText("Status"), "2");
      const auto word = words.find(uint32_t(std::stoul(sbn_.FieldText("K_Satz_Nr"))));
      EXPECT_NE(word, words.end());
      // A link to a word that does not exist has already been reported above; going on would
      // dereference the end of the map.
      if (word == words.end()) continue;
      EXPECT_EQ(sbn_.FieldText("S_M")[0], word->second.first);
      // The insert reports false when the same record is linked to the same word a second time, so
      // a duplicate link fails here instead of vanishing in the set.
      EXPECT_TRUE(
          tree[word->second].insert(uint32_t(std::stoul(sbn_.FieldText("H_Satz_Nr")))).second);
    }
    sbk_.Close();
    sbn_.Close();
    return tree;
  }

  TVAccess mat_{"MAT_SB"}, lei_{"LEI_SB"}, ltx_{"LTX_SB"}, sbk_{"SUB_Key"}, sbn_{"SUB_Nr"};
};

// M1 gives 7 links, M2 two, M3 two, M6 and M7 one each, which makes 13; M4 is empty and "Ab" with
// "xy" is too short to give any. The 14 words are 11 for materials and 3 for services, as KABEL is
// kept once for each letter.
TEST_F(SearchTreeFiles, WordsAndLinksOfBothCatalogues) {
  const uint32_t m1 = Material("M1", "Kabel grün", "NYM-J 3x1,5");
  // "Kabel kabel" is cut into the same word twice, but the record is linked to it only once.
  const uint32_t m2 = Material("M2", "Kabel kabel rot", "");
  const uint32_t m3 = Material("M3", "Installations-", "rohr aus PE");
  Material("M4", "", "");
  Material("M5", "Ab", "xy");
  const uint32_t m6 = Material("M6", "Abwasserhebeanlagenmotors", "");
  // Differs from M6 only behind the twentieth character, so both are linked to the one shortened
  // word.
  const uint32_t m7 = Material("M7", "Abwasserhebeanlagenmodul", "");
  // The service has the same number as the first material, so a long text can only be assigned
  // correctly by its kind together with the number.
  const uint32_t s1 = Insert(lei_, {{"L_Konto", "M1"}, {"Bezeichn", "Kabel verlegen"}});
  // "PVC" is missing from the expected tree, although the same word is cut from a longer text in
  // the word cases: alone on its line the text is not longer than the minimum length.
  LongText("M", "M1", "1", {{"Line1", "Mantel weiß"}, {"Line3", "PVC"}});
  LongText("M", "M1", "2", {{"Line11", "halogenfrei"}});
  // A text without its first record is none.
  LongText("M", "M2", "2", {{"Line1", "Ohneanfang"}});
  // The next text in key order carries the material's number but belongs to the service.
  LongText("S", "M1", "1", {{"Line1", "Fremdtext"}});

  TSearchTreeSettings settings;
  settings.SuchLtx = true;
  TVAccess keyLayout("SUB_Key_Layout"), linkLayout("SUB_Nr_Layout");
  // The layouts are views of their own that only get the table name and DDF path; which files are
  // written is decided by the locations given to Open.
  for (auto [layout, source] : {std::pair{&keyLayout, &sbk_}, {&linkLayout, &sbn_}}) {
    layout->SetTableName(source->TableName());
    layout->SetDdfPath(source->DdfPath());
  }
  // A small transaction, so that the build commits several times.
  TSearchTreeWriter writer(keyLayout, linkLayout, 4);
  ASSERT_EQ(writer.Open(sbk_.Location(), sbn_.Location()), 0);
  std::vector<QString> numbers;
  TSearchTreeHooks hooks;
  // The hook runs once for each record, also for M4 and M5, which give no word. The processed
  // number already includes the record in hand, so it starts at 1.
  hooks.Record = [&](const QString& number, int processed, int count) {
    numbers.push_back(number);
    EXPECT_EQ(processed, int(numbers.size()));
    EXPECT_EQ(count, 7);
  };
  const TSearchTreeResult materials = BuildTreeCatalogue(mat_, &ltx_, 'M', settings, writer, hooks);
  EXPECT_EQ(materials.Result, TSearchTreeResult::Done);
  EXPECT_EQ(materials.Records, 7);
  EXPECT_EQ(materials.Links, 13);
  EXPECT_EQ(numbers, (std::vector<QString>{"M1", "M2", "M3", "M4", "M5", "M6", "M7"}));
  // The second catalogue goes through the same writer before Finish, so both letters end up in one
  // pair of files.
  const TSearchTreeResult services = BuildTreeCatalogue(lei_, &ltx_, 'S', settings, writer);
  EXPECT_EQ(services.Result, TSearchTreeResult::Done);
  EXPECT_EQ(services.Links, 3);
  EXPECT_EQ(writer.Words(), 14);
  EXPECT_EQ(writer.Finish(), 0);

  const Tree expected = {
      {{'M', "KABEL"}, {m1, m2}},
      {{'M', "GRÜN"}, {m1}},
      {{'M', "NYM-J"}, {m1}},
      {{'M', "3X1,5"}, {m1}},
      {{'M', "MANTEL"}, {m1}},
      {{'M', "WEIß"}, {m1}},
      {{'M', "HALOGENFREI"}, {m1}},
      {{'M', "ROT"}, {m2}},
      {{'M', "INSTALLATIONSROHR"}, {m3}},
      {{'M', "PE"}, {m3}},
      {{'M', "ABWASSERHEBEANLAGENM"}, {m6, m7}},
      {{'S', "KABEL"}, {s1}},
      {{'S', "VERLEGEN"}, {s1}},
      {{'S', "FREMDTEXT"}, {s1}},
  };
  EXPECT_EQ(Stored(), expected);
}

// The long text of M1 is stored, but the walk gets a null view for long texts: MANTEL and WEIß
// must not appear, and the single link is that of KUPFERROHR.
TEST_F(SearchTreeFiles, WithoutLongTextsOnlyTheTwoTexts) {
  const uint32_t m1 = Material("M1", "Kupferrohr", "");
  LongText("M", "M1", "1", {{"Line1", "Mantel weiß"}});
  TVAccess keyLayout, linkLayout;
  for (auto [layout, source] : {std::pair{&keyLayout, &sbk_}, {&linkLayout, &sbn_}}) {
    layout->SetTableName(source->TableName());
    layout->SetDdfPath(source->DdfPath());
  }
  TSearchTreeWriter writer(keyLayout, linkLayout);
  ASSERT_EQ(writer.Open(sbk_.Location(), sbn_.Location()), 0);
  EXPECT_EQ(BuildTreeCatalogue(mat_, nullptr, 'M', {}, writer).Links, 1);
  ASSERT_EQ(writer.Finish(), 0);
  EXPECT_EQ(Stored(), (Tree{{{'M', "KUPFERROHR"}, {m1}}}));
}

TEST_F(SearchTreeFiles, ACancelledWalkEndsAfterTheRecordInHand) {
  const uint32_t m1 = Material("M1", "Kupferrohr", "");
  Material("M2", "Stahlrohr", "");
  TVAccess keyLayout, linkLayout;
  for (auto [layout, source] : {std::pair{&keyLayout, &sbk_}, {&linkLayout, &sbn_}}) {
    layout->SetTableName(source->TableName());
    layout->SetDdfPath(source->DdfPath());
  }
  TSearchTreeWriter writer(keyLayout, linkLayout);
  ASSERT_EQ(writer.Open(sbk_.Location(), sbn_.Location()), 0);
  TSearchTreeHooks hooks;
  // Cancels from the first time it is asked. One record is still counted and its word stored, so
  // the question comes after a record has been handled and not before it.
  hooks.Cancelled = [] { return true; };
  const TSearchTreeResult result = BuildTreeCatalogue(mat_, nullptr, 'M', {}, writer, hooks);
  EXPECT_EQ(result.Result, TSearchTreeResult::Cancelled);
  EXPECT_EQ(result.Records, 1);
  // A cancelled walk does not discard anything by itself; Finish keeps what was added up to then.
  ASSERT_EQ(writer.Finish(), 0);
  EXPECT_EQ(Stored(), (Tree{{{'M', "KUPFERROHR"}, {m1}}}));
}

TEST_F(SearchTreeFiles, AnAbandonedWriterLeavesNothingBehind) {
  Material("M1", "Kupferrohr", "");
  TVAccess keyLayout, linkLayout;
  for (auto [layout, source] : {std::pair{&keyLayout, &sbk_}, {&linkLayout, &sbn_}}) {
    layout->SetTableName(source->TableName());
    layout->SetDdfPath(source->DdfPath());
  }
  {
    // The writer goes out of scope without Finish. The link was counted while it lived, yet Stored
    // must find neither words nor links afterwards.
    TSearchTreeWriter writer(keyLayout, linkLayout);
    ASSERT_EQ(writer.Open(sbk_.Location(), sbn_.Location()), 0);
    EXPECT_EQ(BuildTreeCatalogue(mat_, nullptr, 'M', {}, writer).Links, 1);
  }
  EXPECT_TRUE(Stored().empty());

  // A file that is not there: nothing opens, and nothing is added.
  TSearchTreeWriter writer(keyLayout, linkLayout);
  // The key file exists and only the link file is missing, so this also checks that Open does not
  // succeed by halves. Add then answers with a status other than 0 instead of writing.
  EXPECT_EQ(writer.Open(sbk_.Location(), DataPath().toStdString() + "WR_NONE_1.DAT"), 12);
  EXPECT_EQ(writer.Add('M', "KUPFER", 1), 3);
}

}  // namespace
