// The fragment module's workers on data files made from the schemas: the build after its question,
// the load with its refusals, searches with their statuses and hits, the first hits of a search
// shown at once and the rest from its worker, a search replaced by a new one (also from an event of
// its beginning), a search asked for during a load, a load asked for during a build, and a module
// freed during a build.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "EventWait.h"
#include "VAccess.h"
#include "search/core/FragmentHitModel.h"
#include "search/core/FragmentIndexBuilder.h"
#include "search/core/FragmentIndexFiles.h"
#include "search/forms/FragSearch.h"

namespace {

// Both texts are compared whole with the recorded statuses, line break included. The first is
// given to a load and to a second build asked for while a build runs, the second to a build asked
// for while a load runs.
const QString kBuildRunning =
    QStringLiteral("Erstellung Fragmentdatei läuft schon!\rBitte warten und erneut anwählen!");
const QString kLoadRunning = QStringLiteral("Fragmentdatei wird gelesen! bitte warten!");

using Lines = std::vector<std::string>;

// Holds one module on the material table and turns its events into plain lists that the tests
// compare in order. Each test starts an action, serves the event loop until the workers stand
// still and then checks the lists, the hit model and the pair on disk.
class FragSearchTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    // The base goes first, because opening the view and making the module both use its controll_.
    DataFilesTest::SetUp();
    mat_ = View("MAT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *mat_)) << AllMessages().toStdString();
    frag_ = Module();
  }
  void TearDown() override {
    // The module goes before the base is torn down. It holds raw pointers to controll_, mat_ and
    // hits_, and its handlers write to members declared after frag_, which would otherwise be
    // destroyed before it.
    frag_.reset();
    DataFilesTest::TearDown();
  }

  // The module borrows the controller, the view and the hit model, so they must outlive it. The
  // handlers capture this and only record, which lets a test replace one of them later.
  std::unique_ptr<TFragSearch> Module() {
    auto frag = std::make_unique<TFragSearch>();
    frag->Controll = &controll_;
    frag->Access = mat_.get();
    frag->KZ = 'M';
    frag->GrossKlein = true;
    frag->ResultList = &hits_;
    frag->OnStatus = [this](TFragSearch&, const QString& text) { statuses_ << text; };
    frag->OnRecAnz = [this](TFragSearch&, int count) { recAnz_.push_back(count); };
    frag->OnRecFound = [this](TFragSearch&, int count) { found_.push_back(count); };
    frag->OnRecProz = [this](TFragSearch&, int percent) { progress_.push_back(percent); };
    frag->OnMakeEnd = [this](TFragSearch&) { ++makeEnds_; };
    return frag;
  }

  // The letter must be the same as the module's KZ, so that the tests write and read the very pair
  // the module works on.
  TFragmentIndexNames Names() const {
    return FragmentIndexNames(
        'M', FragmentIndexFolder(controll_.Firm().DDF, controll_.Environment().RootDir),
        controll_.Firm().FirmNo);
  }

  // Writes a pair without a build: line i gets position i + 1, so the third line gets 3. These
  // positions need not belong to records, so hits of such a pair are checked by their text alone.
  void WritePair(const Lines& lines) {
    TFragmentIndex index;
    index.Lines = lines;
    for (size_t i = 0; i < lines.size(); ++i) index.Positions.push_back(int32_t(i + 1));
    QString error;
    ASSERT_TRUE(WriteFragmentIndex(Names(), index, error)) << error.toStdString();
  }

  // Odd numbers become cables and even ones pipes: 3 records give the cables 1 and 3, 2000 records
  // give 1000 cables.
  void AddMaterials(int count) {
    for (int i = 1; i <= count; ++i) {
      mat_->Clear();
      mat_->SetFieldValue("M_Konto", std::to_string(i));
      mat_->SetFieldValue("Key", "KEY" + std::to_string(i));
      mat_->SetFieldValue("Bezeichn", i % 2 ? std::string("Kabel NYM") : std::string("Rohr"));
      ASSERT_EQ(mat_->Insert(), 0);
    }
  }

  bool WaitFor(const QString& status, int timeoutMs = 60000) {
    return ServeEventsUntil([&] { return statuses_.contains(status); }, timeoutMs, 10);
  }
  bool WaitIdle(int timeoutMs = 60000) {
    // All three workers must stand still, because a search asked for during a load or build starts
    // when that one ends. Waiting for the first worker alone would return too early.
    return ServeEventsUntil(
        [&] {
          return frag_->SearchThreadState() == TThreadState::tsStop &&
                 frag_->LoadThreadState() == TThreadState::tsStop &&
                 frag_->MakeThreadState() == TThreadState::tsStop;
        },
        timeoutMs, 10);
  }

  void Load() {
    frag_->LoadIndex();
    ASSERT_TRUE(WaitIdle());
  }

  // Clears the records of earlier actions but leaves recAnz_ and the hit list alone. The module
  // itself has to empty the list, which the cases without hits rely on.
  void Search(const QString& text) {
    frag_->SuchWort = text;
    statuses_.clear();
    found_.clear();
    progress_.clear();
    frag_->StartSearch();
    ASSERT_TRUE(WaitIdle());
  }

  // Gives the hits as raw bytes in list order, so umlauts are compared in the index's single-byte
  // form.
  Lines Hits() const {
    Lines lines;
    for (int row = 0; row < hits_.Count(); ++row) lines.push_back(hits_.LineBytes(row));
    return lines;
  }

  std::unique_ptr<TVAccess> mat_;
  TFragmentHitModel hits_;
  std::unique_ptr<TFragSearch> frag_;
  QStringList statuses_;
  std::vector<int> recAnz_, found_, progress_;
  int makeEnds_ = 0;
};

TEST_F(FragSearchTest, BuildAfterItsQuestionHoldsTheNewIndex) {
  AddMaterials(3);
  const QString name = Names().IndexFileName;
  // No: nothing is built.
  messages_->QueueAnswer(MessageAnswer::No);
  // The answer is queued beforehand because the question is put within this call. After a No the
  // results are checked without waiting, as no worker was started.
  frag_->MakeIndex();
  EXPECT_EQ(messages_->Messages().back().text,
            "Fragmentdatei: " + name + " nicht angelegt!\rSoll die Datei erstellt werden?");
  EXPECT_EQ(statuses_, QStringList{"Erstellung abgebrochen!"});
  EXPECT_EQ(frag_->MakeThreadState(), TThreadState::tsStop);
  EXPECT_FALSE(frag_->IndexExists());

  messages_->QueueAnswer(MessageAnswer::Yes);
  frag_->MakeIndex();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(makeEnds_, 1);
  EXPECT_EQ(statuses_.back(), "Fragmentdatei erstellt!");
  // The lists were not cleared after the refused build, so exactly one entry also shows that the
  // refusal reported no count.
  EXPECT_EQ(recAnz_, std::vector<int>{3});
  EXPECT_EQ(progress_.back(), 0);
  EXPECT_TRUE(frag_->IndexExists());
  // The module's build writes what the shared walk builds, and holds it without a load.
  TFragmentBuildOptions options;
  const TFragmentReadResult written = ReadFragmentIndex(Names());
  ASSERT_EQ(written.Result, TFragmentReadResult::Loaded);
  EXPECT_EQ(written.Index->Lines, WalkFragmentIndex(*mat_, nullptr, options).Index->Lines);
  EXPECT_EQ(frag_->Lines(), written.Index->Lines);
  EXPECT_EQ(frag_->Positions(), written.Index->Positions);
  EXPECT_TRUE(frag_->Loaded());

  // Refusing to rebuild leaves the held index in place, and the search below still runs on it.
  messages_->QueueAnswer(MessageAnswer::No);
  frag_->MakeIndex();
  EXPECT_EQ(messages_->Messages().back().text,
            "Fragmentdatei: " + name + " besteht schon!\rSoll die Datei neu erstellt werden?");

  Search(QStringLiteral("nym"));
  EXPECT_EQ(Hits(), (Lines{"1 KEY1 Kabel NYM", "3 KEY3 Kabel NYM"}));
  EXPECT_EQ(found_, std::vector<int>{2});
  // A hit carries the record position: a direct read finds the record.
  mat_->SetPosition(uint32_t(hits_.data(hits_.index(1), Qt::UserRole).toInt()));
  // Row 1 is the second hit, made from the record whose M_Konto is 3.
  ASSERT_EQ(mat_->GetDirect(), 0);
  EXPECT_EQ(mat_->FieldText("M_Konto"), "3");
  EXPECT_EQ(hits_.data(hits_.index(1)).toString(), "3 KEY3 Kabel NYM");
}

TEST_F(FragSearchTest, SearchesOfALoadedIndex) {
  // The literal is split after \xFC because a hex escape takes in all hex digits that follow, and
  // the d would become part of it. The l after \xF6 is no hex digit, so that one needs no split.
  WritePair({"D 1 Meier K\xF6ln",
             "K 2 Kabelwerk S\xFC"
             "d",
             "K 3 Rohrbau", "P 4 Kabel-Meier", "D 5 kabel"});
  Load();
  EXPECT_EQ(statuses_, (QStringList{"lese Fragmentdatei", "geladen"}));
  EXPECT_EQ(recAnz_.back(), 5);
  EXPECT_TRUE(frag_->Loaded());
  // The load's display cycles while it runs and ends at 0.
  EXPECT_EQ(progress_.back(), 0);

  // With grossKlein set, case is ignored: "kabel" finds "Kabelwerk", while "Kabel" without it
  // misses "D 5 kabel". Words may stand in any order, and a double blank adds no condition. "K*"
  // wants the K at the start of the line, so "P 4 Kabel-Meier" is no hit. An adrkz of 0 sets no
  // limit; 'K' leaves out "D 1" and "P 4" although both contain an r.
  const struct {
    const char* text;
    bool grossKlein;
    char adrkz;
    Lines hits;
    // Of the five lines two are K lines, and the display of the limited search ends at 40 instead
    // of 100.
    int lastProgress;  // before the closing 0
  } cases[] = {
      {"kabel",
       true,
       0,
       {"K 2 Kabelwerk S\xFC"
        "d",
        "P 4 Kabel-Meier", "D 5 kabel"},
       100},
      {"Kabel",
       false,
       0,
       {"K 2 Kabelwerk S\xFC"
        "d",
        "P 4 Kabel-Meier"},
       100},
      {"süd kabel",
       true,
       0,
       {"K 2 Kabelwerk S\xFC"
        "d"},
       100},
      {"meier  k", true, 0, {"D 1 Meier K\xF6ln", "P 4 Kabel-Meier"}, 100},
      {"K*",
       true,
       0,
       {"K 2 Kabelwerk S\xFC"
        "d",
        "K 3 Rohrbau"},
       100},
      {"[A-E]*", true, 0, {"D 1 Meier K\xF6ln", "D 5 kabel"}, 100},
      {"r",
       true,
       'K',
       {"K 2 Kabelwerk S\xFC"
        "d",
        "K 3 Rohrbau"},
       40},
      {"*", true, 0, {}, 0},
      {"", true, 0, {}, 0},
  };
  for (const auto& c : cases) {
    frag_->GrossKlein = c.grossKlein;
    frag_->ADRKZ = c.adrkz;
    Search(QString::fromUtf8(c.text));
    EXPECT_EQ(Hits(), c.hits) << c.text;
    EXPECT_EQ(found_, std::vector<int>{int(c.hits.size())}) << c.text;
    EXPECT_EQ(statuses_.back(), "Suche beendet!") << c.text;
    // The list is asked for the whole entry, so "Suche beendet!" does not count as "Suche". The
    // texts "*" and "" report their end and a count of 0 without that first status.
    EXPECT_EQ(statuses_.contains("Suche"), c.lastProgress > 0) << c.text;
    // Guards the access to the last but one entry below; even a search without a text reports
    // progress twice.
    ASSERT_GE(progress_.size(), 2u) << c.text;
    EXPECT_EQ(progress_.back(), 0) << c.text;
    EXPECT_EQ(progress_[progress_.size() - 2], c.lastProgress) << c.text;
    EXPECT_EQ(recAnz_.back(), 5) << c.text;
  }
}

TEST_F(FragSearchTest, MissingOrFaultyPairLoadsNoIndex) {
  Load();
  EXPECT_EQ(statuses_, (QStringList{"lese Fragmentdatei", "nicht gefunden"}));
  EXPECT_FALSE(frag_->Loaded());

  // Two lines against the single position written below make the pair unequal. Opening for writing
  // empties the old position file first.
  WritePair({"a", "b"});
  QFile positions(Names().PositionFileName);
  ASSERT_TRUE(positions.open(QIODevice::WriteOnly));
  positions.write("1\r\n");
  positions.close();
  statuses_.clear();
  Load();
  EXPECT_EQ(statuses_, (QStringList{"lese Fragmentdatei", "Fragmentdatei fehlerhaft!"}));
  EXPECT_FALSE(frag_->Loaded());
  EXPECT_TRUE(frag_->Lines().empty());
  // Without an index a search still comes to its end and reports 0 hits.
  Search(QStringLiteral("a"));
  EXPECT_EQ(found_, std::vector<int>{0});
}

// The old search reports "neue Suche!" and nothing else of it remains; only the new hits stand.
TEST_F(FragSearchTest, NewSearchReplacesTheRunningOne) {
  // A hundred A and a final B match the pattern below, so each of these lines is a hit of the
  // first search. The mass of long lines keeps that search busy while the second one is asked for.
  std::string many(101, 'A');
  many.back() = 'B';
  Lines lines(300'000, many);
  // Six lines, 0 to 250000 in steps of 50000, become the targets of the second search and hold no
  // match for the first.
  for (size_t i = 0; i < lines.size(); i += 50'000) lines[i] = "ZIEL " + std::to_string(i);
  WritePair(lines);
  Load();
  bool restarted = false;
  frag_->OnRecProz = [&](TFragSearch& frag, int percent) {
    progress_.push_back(percent);
    // Waits until 30 hits stand in the list, so there is something to replace. The flag is set
    // before StartSearch, since the new search reports progress through this same handler and
    // would otherwise start yet another.
    if (restarted || hits_.Count() < 30) return;
    restarted = true;
    frag.SuchWort = QStringLiteral("ziel");
    frag.StartSearch();
  };
  Search(QStringLiteral("*A*A*A*A*B"));
  ASSERT_TRUE(restarted);
  EXPECT_EQ(statuses_, (QStringList{"Suche", "neue Suche!", "Suche", "Suche beendet!"}));
  // A single count of 6 shows that the replaced search never reported its own.
  EXPECT_EQ(found_, std::vector<int>{6});
  EXPECT_EQ(Hits(), (Lines{"ZIEL 0", "ZIEL 50000", "ZIEL 100000", "ZIEL 150000", "ZIEL 200000",
                           "ZIEL 250000"}));
}

// A search begins on the calling thread: the hits among its first lines stand in the list when
// StartSearch returns, and the worker goes on from the line after them, none given twice or lost.
TEST_F(FragSearchTest, FirstHitsStandAtOnceAndTheWorkerGoesOn) {
  const struct {
    const char* name;
    size_t count;
    // An empty list stands for every line.
    std::vector<size_t> hits;  // the lines "ZIEL <n>"; the others do not match
    size_t atOnce;             // hits in the list when StartSearch returns, at least
  } cases[] = {
      {"every line a hit: the first 30 at once, the rest from the worker", 1000, {}, 30},
      {"fewer than 30 among the first lines", 200'000, {0, 5, 40, 70'000, 130'000, 199'999}, 3},
  };
  for (const auto& c : cases) {
    Lines lines(c.count, std::string(60, 'x'));
    std::vector<size_t> targets = c.hits;
    if (targets.empty())
      for (size_t i = 0; i < c.count; ++i) targets.push_back(i);
    Lines expected;
    // The assignment changes the line and hands the same text to the expected hits, which keeps
    // both in the same order.
    for (size_t i : targets) expected.push_back(lines[i] = "ZIEL " + std::to_string(i));
    WritePair(lines);
    Load();
    frag_->SuchWort = QStringLiteral("ziel");
    statuses_.clear();
    found_.clear();
    // Called directly, because the helper would wait for the worker and hide what stands in the
    // list on return.
    frag_->StartSearch();
    ASSERT_GE(size_t(hits_.Count()), c.atOnce) << c.name;
    // The number shown at once may exceed the minimum, so the list is compared with as many
    // expected hits as it holds. A hit skipped or given twice would shift the rest.
    EXPECT_EQ(Hits(), Lines(expected.begin(), expected.begin() + hits_.Count())) << c.name;
    EXPECT_EQ(statuses_, QStringList{"Suche"}) << c.name;
    EXPECT_TRUE(found_.empty()) << c.name;
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Hits(), expected) << c.name;
    EXPECT_EQ(found_, std::vector<int>{int(expected.size())}) << c.name;
    EXPECT_EQ(statuses_, (QStringList{"Suche", "Suche beendet!"})) << c.name;
  }
}

// A search asked for from an event of the one beginning ends it before anything of it is shown.
TEST_F(FragSearchTest, SearchAskedForWhileOneBeginsEndsIt) {
  WritePair({"Kabel rot", "Rohr", "Kabel blau", "Rohrbogen"});
  Load();
  // Set after the load, so the first status recorded is the "Suche" of the search for "kabel". The
  // second StartSearch thus runs inside the first one, and the size check keeps the later statuses
  // from starting more.
  frag_->OnStatus = [&](TFragSearch& frag, const QString& text) {
    statuses_ << text;
    if (statuses_.size() != 1) return;
    frag.SuchWort = QStringLiteral("rohr");
    frag.StartSearch();
  };
  Search(QStringLiteral("kabel"));
  EXPECT_EQ(statuses_, (QStringList{"Suche", "neue Suche!", "Suche", "Suche beendet!"}));
  EXPECT_EQ(Hits(), (Lines{"Rohr", "Rohrbogen"}));
  EXPECT_EQ(found_, std::vector<int>{2});
}

TEST_F(FragSearchTest, SearchAskedForDuringALoadStartsAtItsEnd) {
  WritePair({"Kabel rot", "Rohr", "Kabel blau"});
  frag_->SuchWort = QStringLiteral("kabel");
  frag_->LoadIndex();
  // The load is still running, so the request is only kept: no search worker starts and no refusal
  // is reported.
  frag_->StartSearch();
  EXPECT_EQ(frag_->SearchThreadState(), TThreadState::tsStop);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(statuses_, (QStringList{"lese Fragmentdatei", "geladen", "Suche", "Suche beendet!"}));
  EXPECT_EQ(Hits(), (Lines{"Kabel rot", "Kabel blau"}));
}

TEST_F(FragSearchTest, LoadOrBuildDuringAnotherIsRefused) {
  AddMaterials(2000);
  WritePair({"alt"});
  messages_->QueueAnswer(MessageAnswer::Yes);
  frag_->MakeIndex();
  // The refusals below mean something only while the build is still running, hence the 2000
  // records.
  ASSERT_EQ(frag_->MakeThreadState(), TThreadState::tsRun);
  EXPECT_EQ(frag_->LoadIndex(), TThreadState::tsStop);
  frag_->MakeIndex();
  // The running build has reported no status of its own yet, so the two refusals stand alone.
  EXPECT_EQ(statuses_, (QStringList{kBuildRunning, kBuildRunning}));
  // A search asked for meanwhile runs on the index the build leaves.
  frag_->SuchWort = QStringLiteral("kabel");
  frag_->StartSearch();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(frag_->Lines().size(), 2000u);
  EXPECT_EQ(found_, std::vector<int>{1000});

  statuses_.clear();
  frag_->LoadIndex();
  frag_->MakeIndex();
  // The build is refused before its question, so no answer is queued for it.
  EXPECT_EQ(statuses_, (QStringList{"lese Fragmentdatei", kLoadRunning}));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(frag_->Lines().size(), 2000u);
}

TEST_F(FragSearchTest, ModuleFreedDuringABuildLeavesTheOldPair) {
  AddMaterials(3000);
  WritePair({"alt eins", "alt zwei"});
  messages_->QueueAnswer(MessageAnswer::Yes);
  frag_->MakeIndex();
  ASSERT_EQ(frag_->MakeThreadState(), TThreadState::tsRun);
  // Freeing the module ends the build. The pair is read straight afterwards and must still hold
  // both old lines, with no end event given. From here on frag_ is null, so the helpers that use
  // it must not be called.
  frag_.reset();
  const TFragmentReadResult read = ReadFragmentIndex(Names());
  ASSERT_EQ(read.Result, TFragmentReadResult::Loaded);
  EXPECT_EQ(read.Index->Lines, (Lines{"alt eins", "alt zwei"}));
  EXPECT_EQ(makeEnds_, 0);
}

}  // namespace
