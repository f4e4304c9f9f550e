// The search mode over materials and services with their search tree and long texts: tree terms
// as prefixes, words in the description and the long text, unfinished texts, choosing a hit, and
// a search changed while its reader runs.

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "BTR_ListBox.h"
#include "GetFir_Para.h"
#include "ListFixture.h"
#include "ListWidgetHelpers.h"
#include "MessageService.h"

namespace {

using namespace reclist_test;

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    mat_ = data_.Open("MAT_Table", "MAT");
    lei_ = data_.Open("LEI_Table", "LEI");
    ltx_ = data_.Open("LTX_Table", "LTX");
    sbk_ = data_.Open("SUBKey_Table", "SBK");
    sbn_ = data_.Open("SUBNr_Table", "SBN");
    auto material = [&](const char* konto, const char* bez, const char* bez2) {
      return ListData::Insert(*mat_, {{"M_Konto", konto}, {"Bezeichn", bez}, {"Bez2", bez2}});
    };
    const uint32_t m1 = material("M1", "Kupferrohr", "15 mm weich");
    const uint32_t m2 = material("M2", "Kupferrohr", "22 mm hart");
    const uint32_t m3 = material("M3", "Kupferdraht", "blank 2,5");
    const uint32_t m4 = material("M4", "Kunststoffrohr", "HT 50");
    const uint32_t m5 = material("M12345678901234", "Kupferbogen", "90 Grad");
    const uint32_t s1 = ListData::Insert(
        *lei_, {{"L_Konto", "S1"}, {"Bezeichn", "Kupferrohr verlegen"}, {"Bez2", "je m"}});
    ListData::Insert(*ltx_, {{"kennung", "M"},
                             {"Pos_konto", "M4"},
                             {"Naechst", "1"},
                             {"Line1", "kupferfarben"},
                             {"Line2", "lackiert"}});
    ListData::Insert(
        *ltx_, {{"kennung", "M"}, {"Pos_konto", "M4"}, {"Naechst", "2"}, {"Line1", "UV-fest"}});
    Word('M', "KUNSTSTOFF", {m4});
    Word('M', "KUPFER", {m1, m2});
    Word('M', "KUPFERA", {});  // a word no record holds any more
    Word('M', "KUPFERBOGEN", {m5});
    Word('M', "KUPFERDRAHT", {m3});
    Word('M', "ROHR", {m1, m2, m4});
    Word('M', "HARTKUPFERROHRBOGENS", {m2});  // a longer word, stored as its first 20
    Word('S', "KUPFER", {s1});

    list_ = std::make_unique<TBTR_ListBox>();
    list_->Firm = &firm_;
    list_->SetBTR_Access(mat_.get());
    list_->SetBTR_SUB_Key(sbk_.get());
    list_->SetBTR_SUB_Nr(sbn_.get());
    list_->SetListKind('M');
    ShowWithRows(*list_, 10);
  }
  void TearDown() override {
    list_.reset();
    SetMessageService(nullptr);
    firm_ = TFirmSettings();
  }

  void Word(char kind, const char* word, const std::vector<uint32_t>& records) {
    const uint32_t key = ListData::Insert(
        *sbk_, {{"S_M", std::string(1, kind)}, {"Status", "1"}, {"SuchBaumKey", word}});
    for (uint32_t record : records)
      ListData::Insert(*sbn_, {{"S_M", std::string(1, kind)},
                               {"Status", "2"},
                               {"K_Satz_Nr", std::to_string(key)},
                               {"H_Satz_Nr", std::to_string(record)}});
  }

  // Shows the search text and runs the search to its end as the timer would.
  QStringList Search(TBTR_ListBox& list, const QString& text) {
    list.ShowList(0, text, 99);
    list.Timer1()->stop();
    list.Timer1Timer();
    EXPECT_TRUE(WaitFor([&] { return !list.ReaderActive(); }));
    return list.Lines();
  }
  QStringList Accounts(const QStringList& lines) {
    QStringList accounts;
    for (const QString& line : lines) accounts << line.section(u'\t', 0, 0);
    return accounts;
  }

  ListData data_{{"MAT_Table", "LEI_Table", "LTX_Table", "SUBKey_Table", "SUBNr_Table"}};
  std::unique_ptr<TVAccess> mat_, lei_, ltx_, sbk_, sbn_;
  TFirmSettings firm_;  // the firm settings the list follows
  std::unique_ptr<TBTR_ListBox> list_;
  RecordingMessageService* messages_ = nullptr;
};

TEST_F(SearchTest, ATermListsTheHitsOfEveryWordItBegins) {
  // Every word from KUPFER to KUPFERDRAHT, also after a word that links no record.
  EXPECT_EQ(Search(*list_, "kupf"),
            (QStringList{"M1\tKupferrohr 15 mm weich", "M2\tKupferrohr 22 mm hart",
                         "M12345678901234\tKupferbogen 90 Grad", "M3\tKupferdraht blank 2,5"}));
  EXPECT_EQ(list_->StartKey(), "KUPF");
  EXPECT_EQ(list_->ProgressBar()->value(), 0);
  EXPECT_FALSE(list_->Reading());
  EXPECT_EQ(Accounts(Search(*list_, "ROHR")), (QStringList{"M1", "M2", "M4"}));
  EXPECT_TRUE(Search(*list_, "ZINK").isEmpty());

  // The services' words are their own.
  TBTR_ListBox services;
  services.SetBTR_Access(lei_.get());
  services.SetBTR_SUB_Key(sbk_.get());
  services.SetBTR_SUB_Nr(sbn_.get());
  services.SetListKind('S');
  EXPECT_EQ(Search(services, "KUPFER"), QStringList{"S1\tKupferrohr verlegen je m"});
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(SearchTest, TheWheelScrollsTheHitsWithoutPaging) {
  ShowWithRows(*list_, 2);
  const QStringList hits = Search(*list_, "kupf");
  ASSERT_EQ(hits.size(), 4);
  QScrollBar* lines = list_->ListBox()->verticalScrollBar();
  EXPECT_EQ(lines->value(), 0);
  Wheel(list_->ListBox()->viewport(), -120);
  EXPECT_GT(lines->value(), 0);
  EXPECT_EQ(list_->Lines(), hits);
}

TEST_F(SearchTest, WordsNarrowTheHitsInAnyOrderAndCase) {
  struct Case {
    const char* text;
    QStringList accounts;
  };
  const Case cases[] = {
      {"KUPFER|rohr|22", {"M2"}},
      {"kupfer|22|ROHR", {"M2"}},
      {"KUPFER|MM", {"M1", "M2"}},
      {"KUPFER||weich", {"M1"}},                 // an empty word asks for nothing
      {"KUPFER|rohr|22|hart|mm|2|zzz", {"M2"}},  // words after the fifth are ignored
      {"ROHR|kupferfarben", {}},                 // the long text is not searched
      {"KUPFER|", {}},                           // unfinished: nothing is searched
      {"|KUPFER", {}},                           // no term
      {"HARTKUPFERROHRBOGENSTUECK", {"M2"}},     // a longer term is cut as the tree word is
      {"hartkupferrohrbogenstueck|22", {"M2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Accounts(Search(*list_, c.text)), c.accounts);
  }
}

TEST_F(SearchTest, TheLongTextIsSearchedWhenTheFirmSaysSo) {
  list_->SetBTR_LTAccess(ltx_.get());
  EXPECT_TRUE(Search(*list_, "ROHR|kupferfarben").isEmpty());
  firm_.SuchLtx = true;
  EXPECT_EQ(Accounts(Search(*list_, "ROHR|kupferfarben")), QStringList{"M4"});
  // All records of the text are read, and the lines follow one another directly.
  EXPECT_EQ(Accounts(Search(*list_, "ROHR|LACKIERTUV-FEST")), QStringList{"M4"});
  EXPECT_EQ(Accounts(Search(*list_, "ROHR|50KUPFER")), QStringList{"M4"});
  EXPECT_TRUE(Search(*list_, "ROHR|50 KUPFER").isEmpty());
}

TEST_F(SearchTest, ChoosingAHitReadsItByItsAccount) {
  Search(*list_, "KUPF");
  int clicks = 0;
  list_->OnClick = [&](TBTR_ListBox&) { ++clicks; };
  Click(*list_, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(mat_->FieldText("M_Konto"), "M2");
  EXPECT_EQ(list_->SelPosition(), mat_->Position());
  EXPECT_EQ(mat_->IndexNumber(), 0);
  const uint32_t m2 = list_->SelPosition();
  // An account of 15 characters leaves no room for the tab: nothing is read.
  Key(*list_, Qt::Key_Down);
  EXPECT_EQ(list_->CurrentLine(), 2);
  EXPECT_EQ(list_->SelPosition(), m2);
  int chosen = 0;
  list_->OnDblClick = [&](TBTR_ListBox&) { ++chosen; };
  Key(*list_, Qt::Key_Down);
  Key(*list_, Qt::Key_Return);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(mat_->FieldText("M_Konto"), "M3");
  EXPECT_EQ(list_->SelPosition(), mat_->Position());
  // The paging keys move within the hits only.
  Key(*list_, Qt::Key_PageUp);
  EXPECT_EQ(list_->CurrentLine(), 0);
  EXPECT_EQ(list_->Lines().size(), 4);
}

TEST_F(SearchTest, AChangedSearchStopsTheRunningReaderFirst) {
  std::mutex mutex;
  std::condition_variable wake;
  bool release = false;
  std::atomic<int> running{0}, most{0}, readers{0}, hitsOfFirst{0};
  TSearchReaderHooks hooks;
  hooks.Started = [&] {
    const int now = ++running;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    ++readers;
  };
  hooks.Finished = [&] { --running; };
  hooks.Hit = [&](int hit) {
    if (readers.load() != 1) return;
    ++hitsOfFirst;
    if (hit != 1) return;
    std::unique_lock<std::mutex> lock(mutex);
    wake.wait(lock, [&] { return release; });
  };
  list_->SetReaderHooks(hooks);
  list_->ShowList(0, "KUPF", 99);
  list_->Timer1()->stop();
  list_->Timer1Timer();
  ASSERT_TRUE(WaitFor([&] { return hitsOfFirst.load() == 1; }));
  EXPECT_TRUE(list_->Reading());

  // The user types on: the tick asks the reader to end and keeps the search pending.
  list_->ShowList(0, "ROHR", 99);
  list_->Timer1Timer();
  list_->Timer1Timer();
  EXPECT_TRUE(list_->SearchPending());
  EXPECT_EQ(readers.load(), 1);
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  wake.notify_all();
  ASSERT_TRUE(WaitFor([&] { return !list_->ReaderActive(); }));
  EXPECT_EQ(hitsOfFirst.load(), 1);  // it ended within the hit it was reading
  EXPECT_FALSE(list_->Reading());

  // The next tick runs the new search.
  list_->Timer1Timer();
  ASSERT_TRUE(WaitFor([&] { return !list_->ReaderActive(); }));
  EXPECT_EQ(readers.load(), 2);
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(Accounts(list_->Lines()), (QStringList{"M1", "M2", "M4"}));
  EXPECT_FALSE(list_->SearchPending());

  // Destroying the list while a reader waits ends the reader first.
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = false;
  }
  readers = 0;
  hitsOfFirst = 0;
  list_->ShowList(0, "KUNST", 99);
  list_->Timer1Timer();
  ASSERT_TRUE(WaitFor([&] { return hitsOfFirst.load() == 1; }));
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
    wake.notify_all();
  });
  list_.reset();
  releaser.join();
  EXPECT_EQ(running.load(), 0);
}

TEST_F(SearchTest, ThePageShownAfterTheSearchModeKeepsItsLines) {
  list_->ShowList(0, "KUPF", 99);
  list_->Timer1()->stop();
  list_->Timer1Timer();
  // Back to the key of the numbers before the reader's lines have reached the list.
  list_->ShowList(0, {}, 0);
  const QStringList page = list_->Lines();
  ASSERT_EQ(page.size(), 5);
  ASSERT_TRUE(WaitFor([&] { return !list_->ReaderActive(); }));
  EXPECT_EQ(list_->Lines(), page);
}

TEST_F(SearchTest, ASearchTreeFileThatCannotBeReadIsReported) {
  sbn_->Close();
  EXPECT_TRUE(Search(*list_, "KUPF").isEmpty());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Suchbaum: Die Datei SUBNr_Table kann nicht gelesen werden!\nStatus: 3");
}

}  // namespace
