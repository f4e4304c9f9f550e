// The document print's page breaks around text bands and group sums, on a real chain file
// (records written through the engine, linked in the order given), and the contact placeholder of
// leading texts.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "documents/core/DocBandStore.h"
#include "documents/core/DocPrintOptions.h"
#include "projectdata/core/ChainWalker.h"

namespace print {
namespace {

using Options = std::vector<std::pair<const char*, bool>>;

// One chain record; kz 0 writes an empty kind.
struct Rec {
  // The defaults below let a record be given by its kind alone, as the text band test does for the
  // record that follows.
  char kz;
  const char* los = "";
  const char* titel = "";
};

// Puts the look-ahead and the page break object on real views but leaves out the printing itself:
// pages are counted by a hook, and the break state is read from breaks_ and report_.
class PageBreakFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_.Service = &CurrentMessageService();
    dir_.CreateDataFile("POS_Table");
    // Two views on the same table, each with its own current record, so the title's lot number can
    // differ from the position's.
    pos_ = OpenView("DBPOS");
    title_ = OpenView("DBTITEL");
    look_ = std::make_unique<TDocLookAhead>(*pos_, options_, hooks_, messages_);
    breaks_ = std::make_unique<TDocPageBreaks>(*look_, *pos_, *title_, options_, hooks_);
    // The band has to belong to the report, since the break methods are handed the band alone and
    // the tests look for the result in the report's BreakPending.
    report_.AppendBand(band_);
    // Stands in for the page change: a test sees how often one was asked for, and nothing is
    // printed.
    hooks_.NewPage = [this] { ++newPages_; };
    hooks_.LotListContains = [this](const QString& lotNo) { return lotList_.contains(lotNo); };
  }

  std::unique_ptr<TVAccess> OpenView(const char* name) {
    auto view = std::make_unique<TVAccess>(name);
    view->SetDdfPath(dir_.Path());
    view->SetTableName("POS_Table");
    EXPECT_EQ(view->Open(), 0);
    return view;
  }

  // Inserts the records, links them in that order and puts the position view on the first one.
  void Chain(const std::vector<Rec>& records) {
    // The work takes two passes because a record's links are physical positions, which are known
    // once it and its neighbours have been inserted. The positions are kept in the order of the
    // records.
    std::vector<uint32_t> positions;
    // Each chain a project of its own, so that the cases of a table share the file.
    const QString project = QStringLiteral("P%1").arg(++chains_);
    for (const Rec& r : records) {
      pos_->Clear();
      // A kind of 0 becomes an empty string and not a string holding one zero character.
      pos_->SetFieldValue("KZ", r.kz ? std::string(1, r.kz) : std::string());
      pos_->SetFieldValue("KOMMNR", TControllKeys::LeftJustify(project, 10).toStdString());
      pos_->SetFieldValue("LOSNR", std::string(r.los));
      pos_->SetFieldValue("TITELNR", std::string(r.titel));
      pos_->SetFieldValue("POSNR", std::to_string(positions.size()));
      ASSERT_EQ(pos_->Insert(), 0);
      positions.push_back(pos_->Position());
    }
    for (size_t i = 0; i < positions.size(); ++i) {
      pos_->SetPosition(positions[i]);
      ASSERT_EQ(pos_->GetDirect(), 0);
      projects::ChainHead head;
      head.kz = records[i].kz;
      // A link of 0 marks either end of the chain. With records at positions a, b and c, the
      // middle one gets a as vor, b as selbst and c as naechst; a record on its own gets 0 on both
      // sides.
      head.vor = i == 0 ? 0 : int32_t(positions[i - 1]);
      head.selbst = int32_t(positions[i]);
      head.naechst = i + 1 < positions.size() ? int32_t(positions[i + 1]) : 0;
      // The head is written into the buffer of the record just read, so the update keeps the
      // project, lot and title fields of the first pass. The kind is part of the head and is
      // therefore set again.
      head.ToRecord(pos_->RecordBuffer());
      ASSERT_EQ(pos_->Update(), 0);
    }
    // Needs at least one record, because front() on an empty vector is undefined. The view is
    // moved back here as the loop has left it on the last record.
    first_ = positions.front();
    pos_->SetPosition(first_);
    ASSERT_EQ(pos_->GetDirect(), 0);
  }

  void SetOptions(const Options& options) {
    // Without the reset, boxes ticked by an earlier case would still be on in this one; a case
    // names just the boxes it cares about.
    options_.Reset();
    for (const auto& [box, on] : options) options_.SetChecked(box, on);
  }

  // Declared first and so destroyed last, after the views that have their file open in this
  // directory.
  VAccessTestDir dir_{{}};
  std::unique_ptr<TVAccess> pos_;
  std::unique_ptr<TVAccess> title_;
  TDocPrintOptions options_;
  TDocPrintHooks hooks_;
  TDocPrintMessages messages_;
  std::unique_ptr<TDocLookAhead> look_;
  // Stands after look_ and the views it is built from, so it is destroyed before them.
  std::unique_ptr<TDocPageBreaks> breaks_;
  TWKQuickRep report_;
  TQRBand band_;
  std::set<QString> lotList_;
  int newPages_ = 0;
  int chains_ = 0;
  uint32_t first_ = 0;
};

// ---- The text band's page break

using DocTextBandBreakTest = PageBreakFixture;

TEST_F(DocTextBandBreakTest, TheNextKindTheTextKindAndTheSumsDecide) {
  const Options none;
  const Options lotSum{{"LosSummeBox", true}};
  const Options lotFeed{{"LosVorschubBox", true}};
  const Options titleSum{{"TitelSummeBox", true}};
  const Options titleSumFeed{{"TitelSummeBox", true}, {"TitelVorschubBox", true}};
  const Options allGroups{{"LosSummeBox", true},
                          {"LosVorschubBox", true},
                          {"TitelSummeBox", true},
                          {"TitelVorschubBox", true}};
  // The text record, then the kind of the record after it ('e': none follows, 0: it has none).
  struct Case {
    const char* name;
    char kind;
    const char* los;
    const char* titel;
    char next;
    Options options;
    // Kind of the group sum printed last, 'L' for a lot or 'T' for a title, and 0 when there is
    // none. It can turn the result round for the same neighbours.
    char mark;  // GroupSumMark on entry
    // What the band would do by itself; the call takes it by reference and may change it to the
    // value in feed.
    bool feedIn;
    bool feed;
    bool breakPending;
    bool breakAtEnd;
  };
  // The same pair of records shows how the options decide: a 'V' text before a lot gives up its
  // feed and leaves a pending break when the lot sum is on, but keeps its feed and sets the
  // pending break too when the lot's own feed is on. The mark counts as well, as the rows before a
  // position show.
  const Case cases[] = {
      // A text that is no position text, before a group or the end texts.
      {"before the end texts: no break, none held back", 'V', "", "", 'A', none, 0, true, false,
       false, false},
      {"before a record without kind: held back", 'V', "", "", 0, none, 0, true, false, true,
       false},
      {"before a lot with its own feed: breaks now and is held back", 'V', "1", "", 'L', lotFeed, 0,
       true, true, true, false},
      {"before a lot with its sum: held back for the sum", 'V', "1", "", 'L', lotSum, 0, true,
       false, true, false},
      {"before a title with its sum: held back for the sum", 'V', "1", "01", 'T', titleSum, 0, true,
       false, true, false},
      {"after a title sum with the title's feed", 'V', "1", "01", 'P', titleSumFeed, 'T', true,
       true, true, false},
      {"after a lot sum without the lot's feed: a plain break", 'V', "1", "01", 'P', lotSum, 'L',
       true, true, false, false},
      {"before a position without any group option: a plain break", 'V', "1", "01", 'P', none, 0,
       true, true, false, false},
      // The break is due for the coming group sum.
      {"before a lot when only titles are summed", 'V', "1", "01", 'L', titleSum, 0, true, false,
       true, false},
      {"the same outside any lot or title", 'V', "", "", 'L', titleSum, 0, true, true, false,
       false},
      {"a page that does not break stays so", 'V', "1", "01", 'L', titleSum, 0, false, false, false,
       false},
      {"a position text before the end texts with the title sum", 'X', "1", "01", 'A', titleSum, 0,
       true, false, true, false},
      {"a position text before the end texts with the lot sum only", 'X', "1", "01", 'A', lotSum, 0,
       true, true, false, false},
      {"a position text before the end texts without sums", 'X', "1", "01", 'A', none, 0, true,
       true, false, false},
      {"a position text before a title with the title sum", 'X', "1", "01", 'T', titleSum, 0, true,
       false, true, false},
      {"a position text before a title that feeds itself", 'X', "1", "01", 'T', titleSumFeed, 0,
       true, true, false, false},
      {"a position text before a lot when both groups feed", 'X', "1", "01", 'L', allGroups, 0,
       true, true, false, false},
      // Right before the end of the chain only an end text breaks; the break waits for the sums.
      {"an end text last in the chain", 'A', "1", "01", 'e', titleSum, 0, true, true, false, true},
      {"a position text last in the chain", 'X', "1", "01", 'e', titleSum, 0, true, false, false,
       true},
      {"a position text last in the chain with the lot sum only", 'X', "1", "01", 'e', lotSum, 0,
       true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Rec> chain{{c.kind, c.los, c.titel}};
    // For 'e' the chain stays one record long, and the look-ahead must report the missing
    // successor as kind 'e'. A next kind of 0 does add a record, one with an empty kind.
    if (c.next != 'e') chain.push_back({c.next});
    Chain(chain);
    SetOptions(c.options);
    // Everything the call can leave behind is reset by hand, the state here and the report's flag
    // below, since all cases share one fixture.
    breaks_->state = {};
    breaks_->state.GroupSumMark = c.mark;
    report_.BreakPending = false;
    bool feed = c.feedIn;
    breaks_->TextBandBeforePrint(band_, feed);
    EXPECT_EQ(breaks_->state.NextKind, c.next);
    EXPECT_EQ(feed, c.feed);
    EXPECT_EQ(report_.BreakPending, c.breakPending);
    EXPECT_EQ(breaks_->state.BreakAtEnd, c.breakAtEnd);
    // The text band goes on printing the record it stood on.
    EXPECT_EQ(pos_->Position(), first_);
    // The text band works through its feed flag and the held-back marks; it is not expected to ask
    // for a page itself.
    EXPECT_EQ(newPages_, 0);
  }
}

// ---- The group sums' page breaks

struct SumCase {
  const char* name;
  Options options;
  // Given directly, as these cases do not run the look-ahead; 'e' again means the end of the
  // chain.
  char nextKind;
  char mark;
  bool breakPending;
  bool breakAtEnd;
  // Number of pages asked for through the hook during this one call.
  int newPages;
  char markAfter;
  bool pendingAfter;
  bool atEndAfter;
  const char* titleLot = "";  // LOSNR of the title view
  const char* posLot = "";    // LOSNR of the position view
  std::set<QString> lotList = {};
};

class DocGroupSumBreakTest : public PageBreakFixture {
 protected:
  // Sets the state a text band would have left, calls one of the two sum handlers and compares all
  // that it may change: the pages, the mark and both kinds of held-back break.
  void Run(const std::vector<SumCase>& cases, bool lotSum) {
    for (const SumCase& c : cases) {
      SCOPED_TRACE(c.name);
      SetOptions(c.options);
      title_->Clear();
      // The lot numbers are put into the cleared record buffers and not stored, so the handlers
      // are given them without a record or a chain in the file.
      title_->SetFieldValue("LOSNR", std::string(c.titleLot));
      pos_->Clear();
      pos_->SetFieldValue("LOSNR", std::string(c.posLot));
      lotList_ = c.lotList;
      newPages_ = 0;
      // Filled in member order: next kind, mark, break at the end. A change to that order in the
      // state type would silently swap the two characters here.
      breaks_->state = {c.nextKind, c.mark, c.breakAtEnd};
      report_.BreakPending = c.breakPending;
      if (lotSum)
        breaks_->LotSumAfterPrint(band_);
      else
        breaks_->TitleSumAfterPrint(band_);
      EXPECT_EQ(newPages_, c.newPages);
      EXPECT_EQ(breaks_->state.GroupSumMark, c.markAfter);
      EXPECT_EQ(report_.BreakPending, c.pendingAfter);
      EXPECT_EQ(breaks_->state.BreakAtEnd, c.atEndAfter);
    }
  }
};

TEST_F(DocGroupSumBreakTest, ALotSumCarriesOutAHeldBackBreak) {
  const Options sum{{"LosSummeBox", true}};
  const Options sumFeed{{"LosSummeBox", true}, {"LosVorschubBox", true}};
  // The first row keeps its mark because there was nothing to carry out; the other four lose it.
  // Whether a page comes depends on the options: with the lot sum on and no feed of the lot's own
  // there is one, otherwise the held-back break is just dropped. The break at the end survives its
  // page, so the title sum can still act on it.
  const std::vector<SumCase> cases = {
      {"nothing held back", sum, 'P', 'L', false, false, 0, 'L', false, false},
      {"held back: a new page", sum, 'P', 'L', true, false, 1, 0, false, false},
      {"held back, the lot feeds itself", sumFeed, 'P', 'L', true, false, 0, 0, false, false},
      {"held back without the lot sum", {}, 'P', 'L', true, false, 0, 0, false, false},
      {"at the end: a new page, the end break stays for the title sum", sum, 'e', 'L', false, true,
       1, 0, false, true},
  };
  Run(cases, true);
}

TEST_F(DocGroupSumBreakTest, ATitleSumTakesTheFirstMatchingRow) {
  const Options titleSum{{"TitelSummeBox", true}};
  const Options bothSums{{"TitelSummeBox", true}, {"LosSummeBox", true}};
  const Options bothSumsFeed{
      {"TitelSummeBox", true}, {"LosSummeBox", true}, {"TitelVorschubBox", true}};
  const Options titleSumFeed{{"TitelSummeBox", true}, {"TitelVorschubBox", true}};
  const std::set<QString> lot2{QStringLiteral("2")};
  // The rows with lot lists come in pairs. When end texts follow and the title's lot is "2", an
  // empty list gives a page at once, while a list with "2" keeps the break and the mark for the
  // lot sum still to come. For the end break alone the position's lot counts: with title lot "2"
  // listed and position lot "3" not listed, the page is made.
  const std::vector<SumCase> cases = {
      {"nothing held back", titleSum, 'T', 'T', false, false, 0, 'T', false, false},
      {"a lot with its sum follows: only the mark goes", bothSums, 'L', 'T', true, false, 0, 0,
       true, false},
      {"a title follows, both sums", bothSums, 'T', 'T', true, false, 1, 0, false, false},
      {"a title follows that feeds itself", bothSumsFeed, 'T', 'T', true, false, 0, 'T', true,
       false},
      {"titles summed, lots not", titleSum, 'P', 0, true, false, 1, 0, false, false},
      {"the end, titles summed and feeding, lots not", titleSumFeed, 'e', 'T', false, true, 1, 0,
       false, true},
      {"end texts follow, the title's lot is not summed", bothSums, 'A', 'T', true, false, 1, 0,
       false, false, "2"},
      {"end texts follow, the title's lot sum comes yet", bothSums, 'A', 'T', true, false, 0, 'T',
       true, false, "2", "", lot2},
      {"the end with a break held back: the title's lot decides", bothSums, 'e', 'T', true, true, 0,
       'T', true, true, "2", "", lot2},
      {"the end break, the position's lot is not summed", bothSums, 'e', 'T', false, true, 1, 0,
       false, false, "2", "3", lot2},
      {"the end break, the position's lot sum comes yet", bothSums, 'e', 'T', false, true, 0, 'T',
       false, true, "", "2", lot2},
      {"the end break after a lot sum", bothSums, 'e', 'L', false, true, 0, 'L', false, true},
  };
  Run(cases, false);
}

// A text that asks for a break before a title sum gets it once that sum has printed.
TEST_F(DocGroupSumBreakTest, ABreakHeldBackByATextIsMadeAfterTheTitleSum) {
  // A position text in title 01 followed by title 02, so the sum of the first title is due between
  // the two.
  Chain({{'X', "1", "01"}, {'T', "1", "02"}});
  SetOptions({{"TitelSummeBox", true}, {"LosSummeBox", true}});
  // The text wants a break on its own, but the title's sum must still go on the page; the call
  // therefore turns feed to false and leaves the break pending.
  bool feed = true;
  breaks_->TextBandBeforePrint(band_, feed);
  EXPECT_FALSE(feed);
  EXPECT_TRUE(report_.BreakPending);
  // Set by hand, because no sum band is printed here. The next kind 'T' is still in the state from
  // the look-ahead of the call above, and with the mark it leads the title sum to the page break.
  breaks_->state.GroupSumMark = 'T';
  breaks_->TitleSumAfterPrint(band_);
  EXPECT_EQ(newPages_, 1);
  EXPECT_FALSE(report_.BreakPending);
  EXPECT_EQ(breaks_->state.GroupSumMark, 0);
}

// ---- Leading texts

TEST(DocContactPlaceholder, EveryMarkerBecomesTheContactLine) {
  struct Case {
    const char* ansprech;
    const char* text;
    const char* expected;
  };
  // The marker is found whatever its case and as often as it occurs. With an empty contact it is
  // removed and the text around it stays, which leaves the blank before the comma.
  const Case cases[] = {
      {"Herr Maier", "Sehr geehrter #ansprech,", "Sehr geehrter Herr Maier,"},
      {"Herr Maier", "z. Hd. #Ansprech / #ANSPRECH", "z. Hd. Herr Maier / Herr Maier"},
      {"", "Sehr geehrte Damen und Herren #ansprech,", "Sehr geehrte Damen und Herren ,"},
      {"Frau Roth", "ohne Platzhalter", "ohne Platzhalter"},
      // A contact line that holds the marker is not replaced again.
      {"#ansprech Roth", "An #ansprech", "An #ansprech Roth"},
  };
  // These views are not opened; they are there because the constructors ask for them, and
  // replacing the marker needs no record.
  TVAccess pos{"DBPOS"};
  TVAccess title{"DBTITEL"};
  TDocPrintOptions options;
  TDocPrintHooks hooks;
  TDocPrintMessages messages;
  messages.Service = &CurrentMessageService();
  TDocLookAhead look(pos, options, hooks, messages);
  TDocPageBreaks breaks(look, pos, title, options, hooks);
  TWKRichText sender;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    breaks.Ansprech = QString::fromUtf8(c.ansprech);
    QString text = QString::fromUtf8(c.text);
    // The text is changed in place, so each case needs the fresh copy made above.
    breaks.ReplaceContactPlaceholder(sender, text);
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
  }
}

}  // namespace
}  // namespace print
