// The take-over run on a data directory with hand-written Datanorm files: group files by their
// name in any case, the starts that stop before a worker, the order of the handler calls with the
// last article written by the end step, the records of an article the filter skipped, check mode,
// refused writes in the notices, the worker's questions on the main thread, and closing the
// window while the worker is held inside a handler.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <semaphore>
#include <vector>

#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/datanorm/DatanormRun.h"
#include "import/tests/core/DatanormRunFixture.h"

// Static at global scope, where the Qt types themselves live, so GoogleTest finds it by
// argument-dependent lookup and a failed comparison prints readable text.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
// Puts each entry in its own brackets, so {"a", "b"} prints as [a] [b] and a comma inside an entry
// cannot be taken for a separator. An empty list and a list with one empty string both print as
// [].
static void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral("] [")).toStdString() << ']';
}

namespace {

using dnorm::TDatanormArticleHandler;
using dnorm::TDatanormRun;
using dnorm::TDatanormRunContext;
using dnorm::TReadDatanormLine;
using namespace std::chrono_literals;

using datanorm_test::kSupplier;

// IMPORT_TEST_DATA has to be a string literal, because it is joined with the following literal at
// compile time.
QString DataFile(const char* name) {
  return QStringLiteral(IMPORT_TEST_DATA "/datanorm/") + QString::fromUtf8(name);
}

// What the handlers were called for, from the worker; a gate holds the worker inside the new
// article record of one number until the test lets it go.
struct HandlerLog {
  // Guards calls alone. The plain members skip, refuse, gateAt and the two flags are read by the
  // handler without the lock, so a test has to set them before it starts the run.
  std::mutex mutex;
  QStringList calls;
  QSet<QString> skip;                 // A "N" records not taken
  std::map<QString, int16_t> refuse;  // Speichern answers this status
  QString gateAt;
  // Both semaphores start at 0 and form a handshake: the handler releases reached and then blocks
  // on release until the test lets it go. A complete round leaves both at 0 again, so the same log
  // serves several cases.
  std::binary_semaphore reached{0};
  std::binary_semaphore release{0};
  std::atomic<bool> onMain{false};
  std::atomic<int> handlers{0};
  bool baseSteps = false;         // NummerAendern and PSatz left to the interface's base
  bool renumberSetsFlag = false;  // NummerAendern enters new numbers in the reference file

  // Records the call and notes whether it came on the main thread. onMain is sticky: one call on
  // the wrong thread keeps it true for the rest of the test.
  void Add(const QString& call) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) onMain = true;
    std::lock_guard lock(mutex);
    calls << call;
  }
  QStringList Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }
};

// Writes nothing to the tables; it logs the calls and keeps the number last accepted by Neuanlage.
// Speichern logs that kept number and not the record just read, so the log shows which article was
// waiting when the run asked for the write.
class RecordingHandler : public TDatanormArticleHandler {
 public:
  explicit RecordingHandler(HandlerLog& log) : log_(log) {}
  QString BufferArticle() const override { return buffer_; }
  bool Neuanlage(TDatanormRunContext& run) override {
    const QString nr = run.Reader.Satz.A.ArtikelNr;
    log_.Add("Neuanlage " + nr);
    // The call is already logged here but buffer_ is not yet set. A worker held at 1002 therefore
    // shows "Neuanlage 1002" in the log while the article has not been taken over.
    if (nr == log_.gateAt) {
      log_.reached.release();
      log_.release.acquire();
    }
    // Returning before the assignments leaves buffer_ and SatzOffen untouched, so a skipped
    // article never becomes the one that Speichern names.
    if (log_.skip.contains(nr)) return false;
    buffer_ = nr;
    run.State.SatzOffen = true;
    return true;
  }
  bool Aendern(TDatanormRunContext& run) override {
    log_.Add("Aendern " + run.Reader.Satz.A.ArtikelNr);
    return true;
  }
  void Loeschen(TDatanormRunContext& run) override {
    log_.Add("Loeschen " + run.Reader.Satz.A.ArtikelNr);
  }
  bool NurLangtext(TDatanormRunContext& run) override {
    log_.Add("NurLangtext " + run.Reader.Satz.A.ArtikelNr);
    return true;
  }
  void BSatzNeu(TDatanormRunContext& run) override {
    log_.Add("BSatzNeu " + run.Reader.Satz.B.ArtikelNr);
    run.State.SatzOffen = true;
  }
  void BSatzAendern(TDatanormRunContext& run) override {
    log_.Add("BSatzAendern " + run.Reader.Satz.B.ArtikelNr);
  }
  void CSatz(TDatanormRunContext& run) override {
    log_.Add("CSatz " + run.Reader.Satz.C.ArtikelNr);
  }
  void DSatz(TDatanormRunContext& run) override {
    log_.Add("DSatz " + run.Reader.Satz.D.ArtikelNr);
    run.State.SatzOffen = true;
  }
  void DSatzAendern(TDatanormRunContext& run) override {
    log_.Add("DSatzAendern " + run.Reader.Satz.D.ArtikelNr);
  }
  void ZSatzNeu(TDatanormRunContext& run) override {
    log_.Add("ZSatzNeu " + run.Reader.Satz.Z.ArtikelNr);
  }
  void ZSatzAendern(TDatanormRunContext& run) override {
    log_.Add("ZSatzAendern " + run.Reader.Satz.Z.ArtikelNr);
  }
  void NummerAendern(TDatanormRunContext& run) override {
    // With baseSteps the base class handles the record and nothing is logged; the test then judges
    // the outcome by the notices.
    if (log_.baseSteps) return TDatanormArticleHandler::NummerAendern(run);
    log_.Add("NummerAendern " + run.Reader.Satz.A.ArtikelNr);
    if (log_.renumberSetsFlag) run.State.StuecklistenAenderung = true;
  }
  void PSatz(TDatanormRunContext& run) override {
    if (log_.baseSteps) return TDatanormArticleHandler::PSatz(run);
    log_.Add("PSatz " + run.Reader.Satz.P.Artikel[0].ArtikelNr);
  }
  // The call is logged before the status is looked up, so a refused write appears in the log as
  // well. A number without an entry in refuse answers 0, which counts as stored.
  int16_t Speichern(TDatanormRunContext&) override {
    log_.Add("Speichern " + buffer_);
    const auto it = log_.refuse.find(buffer_);
    return it == log_.refuse.end() ? int16_t(0) : it->second;
  }

 private:
  HandlerLog& log_;
  QString buffer_;
};

// The window: answers in order (Yes when none is queued), everything recorded.
struct TestHost : dnorm::TDatanormRunHost {
  std::deque<bool> answers;
  QStringList asked;
  // Stays true once set. Tests with several cases start each of them with a fresh TestHost, which
  // also clears it.
  bool askedOffMain = false;
  // Runs inside Ask, after the question is recorded and before the answer is returned, so a test
  // can act while the question is still open.
  std::function<void(const QString&)> onAsk;
  QStringList shown;  // "W: text" for warnings, "I: " information, "E: " errors
  QString file;
  QStringList presets;  // "an" and "aus", in order
  QString pages;
  QString noticeCaption;
  QStringList notices;
  int noticeWindows = 0;
  int supplierChoices = 0;

  bool Ask(MessageKind, const QString& text) override {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) askedOffMain = true;
    asked << text;
    if (onAsk) onAsk(text);
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Show(MessageKind kind, const QString& text) override {
    // A kind other than Warning and Error gets the "I: " tag, so a newly added kind would show up
    // here as information.
    const char* tag = kind == MessageKind::Warning ? "W: "
                      : kind == MessageKind::Error ? "E: "
                                                   : "I: ";
    shown << QString::fromLatin1(tag) + text;
  }
  // Answers that no supplier was chosen, so a run without a supplier stays without one.
  bool ChooseSupplier() override {
    ++supplierChoices;
    return false;
  }
  // Returns the path the test put into file beforehand; no dialog opens. The title is checked on
  // each call, so a start that asks for its file under another caption fails the test.
  QString ChooseFile(const QString& title) override {
    EXPECT_EQ(title, TDatanormRun::kDateiWaehlen);
    return file;
  }
  void ShowPresets(bool shown) override { presets << (shown ? "an" : "aus"); }
  void EnableButtons(bool) override {}
  void ShowGroupPage(QChar kind) override { pages += kind; }
  void ShowNotices(const QString& caption, const QStringList& lines) override {
    ++noticeWindows;
    noticeCaption = caption;
    notices = lines;
  }
};

// Joins the run to the recording host, the recording handler and real group tables. Tests renew
// host_ by assignment, which keeps the object in place, so the run goes on talking to the same
// host.
class DatanormRunTest : public datanorm_test::DatanormRunFiles {
 protected:
  void SetUp() override {
    DatanormRunFiles::SetUp();
    groups_ = std::make_unique<dnorm::TDatanormGroups>(*war_, *rab_, *messages_);
    groups_->SetSupplier(kSupplier);
    MakeRun(host_);
    run_->Groups = groups_.get();
    // Each call makes a new handler, yet all of them write to log_, which belongs to the fixture.
    // The calls can therefore still be read after the run has dropped its handler.
    run_->HandlerFactory = [this](TDatanormRunContext&) {
      ++log_.handlers;
      return std::make_unique<RecordingHandler>(log_);
    };
  }
  // The run goes first because it holds a plain pointer to the groups. The groups in turn work on
  // the tables of the base fixture and have to go before its TearDown.
  void TearDown() override {
    run_.reset();
    groups_.reset();
    DatanormRunFiles::TearDown();
  }

  // Starts the run on the file and waits for its end.
  bool RunFile(const QString& file) {
    // The path must be set before the click, since the run fetches it through ChooseFile while
    // starting. ended_ is not reset here: a test with several runs sets it to 0 itself before each
    // one, or the wait could see the end of the run before.
    host_.file = file;
    run_->SBUebernahmeClick();
    return WaitForEnd();
  }

  // Walks the whole table along index 0. Any non-zero status ends the loop, so a read error looks
  // the same as the end of the table.
  int Count(TVAccess& view) {
    int n = 0;
    view.SetIndexNumber(0);
    for (int16_t s = view.GetFirst(); s == 0; s = view.GetNext()) ++n;
    return n;
  }
  // Clear comes first so that no field of the record handled before slips into the new one. A
  // failed ASSERT leaves only this helper, not the calling test.
  void StoreMaterial(const char* number, const char* text) {
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string(number));
    mat_->SetFieldValue("Bezeichn", std::string(text));
    ASSERT_EQ(mat_->Insert(), 0);
  }
  // QFile::copy does not overwrite, so an old copy has to be removed first. This matters where the
  // file system ignores case: there gruppen.RAB and gruppen.rab are the same file.
  QString Copy(const char* from, const QString& name) {
    const QString to = Root() + name;
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(DataFile(from), to));
    return to;
  }

  TestHost host_;
  HandlerLog log_;
  std::unique_ptr<dnorm::TDatanormGroups> groups_;
};

TEST_F(DatanormRunTest, GroupFilesByTheirNameInAnyCase) {
  // discount and product are the numbers of groups expected in the two tables after the file has
  // been read; pages holds the letters of the group pages shown.
  struct Case {
    const char* name;
    QString pages;
    size_t discount, product;
    QString message;
  };
  const std::vector<Case> cases = {
      {"gruppen.RAB", "R", 2, 0, "I: " + TDatanormRun::kRabattBeendet},
      {"gruppen.rab", "R", 2, 0, "I: " + TDatanormRun::kRabattBeendet},
      {"Gruppen.Rab", "R", 2, 0, "I: " + TDatanormRun::kRabattBeendet},
      {"gruppen.WRG", "W", 0, 2, "I: " + TDatanormRun::kWarenBeendet},
      {"gruppen.wrg", "W", 0, 2, "I: " + TDatanormRun::kWarenBeendet},
      {"gruppen.wRg", "W", 0, 2, "I: " + TDatanormRun::kWarenBeendet},
      // Another name is an article file, whatever it holds.
      {"gruppen.rab.001", "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both tables are emptied before each case. Otherwise the two discount groups of a RAB case
    // would still be there when a WRG case expects 0 of them.
    ASSERT_TRUE(groups_->DeleteAllDiscountGroups());
    ASSERT_TRUE(groups_->DeleteAllProductGroups());
    host_ = TestHost{};
    ended_ = 0;
    ASSERT_TRUE(RunFile(Copy("gruppen.txt", QString::fromUtf8(c.name))));
    EXPECT_EQ(host_.pages, c.pages);
    EXPECT_EQ(groups_->LoadDiscountGroups().size(), c.discount);
    EXPECT_EQ(groups_->LoadProductGroups().size(), c.product);
    EXPECT_EQ(host_.shown, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    EXPECT_FALSE(run_->InArbeit());
    EXPECT_EQ(host_.presets.last(), "an");
  }
  // Holds for the last case too: gruppen.rab.001 is read as an article file, but none of its lines
  // leads to a handler call.
  EXPECT_TRUE(log_.Calls().isEmpty());
}

TEST_F(DatanormRunTest, StartsThatStopBeforeTheWorker) {
  struct Case {
    const char* name;
    QString file;
    bool ohneKopfFrage, inMemory;
    std::deque<bool> answers;
    QStringList asked, shown;
  };
  const QString header = QStringLiteral("DATEN ÜBERNEHMEN?");
  const std::vector<Case> cases = {
      {"No to the header", DataFile("artikel.001"), false, false, {false}, {header}, {}},
      {"no file",
       Root() + "fehlt.001",
       true,
       false,
       {},
       {},
       {"I: " + TReadDatanormLine::kNichtZuOeffnen}},
      {"no file for the in-memory copy",
       Root() + "fehlt.001",
       true,
       true,
       {},
       {},
       {"I: " + TReadDatanormLine::kNichtZuOeffnen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = TestHost{};
    host_.answers = c.answers;
    // Switches off the question about the file's header. The first case leaves the question on and
    // answers No; the other two switch it off so that they get as far as opening the file.
    run_->Options.CBDiskKennung = c.ohneKopfFrage;
    run_->Options.CBDataRead = c.inMemory;
    host_.file = c.file;
    run_->SBUebernahmeClick();
    ASSERT_EQ(host_.asked.size(), c.asked.size());
    // Compares only the end of each question, so the text in front of it is left open.
    for (qsizetype i = 0; i < c.asked.size(); ++i) EXPECT_TRUE(host_.asked[i].endsWith(c.asked[i]));
    EXPECT_EQ(host_.shown, c.shown);
    EXPECT_FALSE(run_->UebernahmeAktiv());
    EXPECT_FALSE(run_->InArbeit());
    EXPECT_EQ(host_.presets, (QStringList{"aus", "an"}));
  }
  // Checked once for all cases together. Neither the handler count nor ended_ is reset in the
  // loop, so a single worker started by any case would show here.
  EXPECT_EQ(log_.handlers, 0);
  EXPECT_EQ(ended_, 0);
  EXPECT_EQ(Count(*mat_), 0);
}

TEST_F(DatanormRunTest, WithoutASupplierNothingStarts) {
  run_->LieferantGewaehlt = false;
  // The file is a good one, so the missing supplier is the only thing that can stop this start.
  host_.file = DataFile("artikel.001");
  run_->SBUebernahmeClick();
  EXPECT_EQ(host_.supplierChoices, 1);
  EXPECT_EQ(host_.presets, (QStringList{"aus", "an"}));
  EXPECT_EQ(log_.handlers, 0);
}

TEST_F(DatanormRunTest, AnArticleIsAssembledAndTheLastWrittenByTheEndStep) {
  // An article is written when the next one arrives: "Speichern 1001" stands before "Neuanlage
  // 1002". No article follows 1003, so its write comes from the end step.
  ASSERT_TRUE(RunFile(DataFile("artikel.001")));
  EXPECT_EQ(log_.Calls(),
            (QStringList{"Neuanlage 1001", "BSatzNeu 1001", "DSatz 1001", "Speichern 1001",
                         "Neuanlage 1002", "Speichern 1002", "Neuanlage 1003", "Speichern 1003"}));
  EXPECT_FALSE(log_.onMain);
  EXPECT_EQ(log_.handlers, 1);
  EXPECT_EQ(host_.noticeWindows, 0);
  EXPECT_FALSE(run_->UebernahmeAktiv());
  EXPECT_FALSE(run_->InArbeit());
  EXPECT_EQ(host_.presets.last(), "an");
}

TEST_F(DatanormRunTest, RecordsOfASkippedArticleChangeNothing) {
  log_.skip << "2002";
  run_->Options.CBZeit = true;
  ASSERT_TRUE(RunFile(DataFile("gefiltert.001")));
  // 2001 is written before 2002 is offered. As 2002 is refused, neither a further record nor a
  // Speichern follows for it, and 2001 is not written a second time.
  EXPECT_EQ(log_.Calls(), (QStringList{"Neuanlage 2001", "Speichern 2001", "Neuanlage 2002",
                                       "Neuanlage 2003", "BSatzNeu 2003", "Speichern 2003"}));
}

TEST_F(DatanormRunTest, CheckModeListsExistingArticlesAndWritesNothing) {
  // Two of the three numbers in the file exist already, so 1002 must be absent from the list. The
  // stored text "Alt" differs from the file's texts, which shows that the notices quote the file.
  StoreMaterial("1001", "Alt");
  StoreMaterial("1003", "Alt");
  run_->Options.cb_Nr_doppelt = true;
  run_->Options.CBDiskKennung = false;
  ASSERT_TRUE(RunFile(DataFile("artikel.001")));
  ASSERT_EQ(host_.asked.size(), 1);
  EXPECT_TRUE(host_.asked[0].endsWith(TReadDatanormLine::kKopffragePruefen));
  EXPECT_EQ(host_.noticeWindows, 1);
  EXPECT_EQ(host_.noticeCaption, TDatanormRun::kSchonAngelegt);
  EXPECT_EQ(host_.notices, (QStringList{"1001 Kabel NYM 3x1,5", "1003 Schalter"}));
  EXPECT_TRUE(log_.Calls().isEmpty());
  EXPECT_EQ(Count(*mat_), 2);
  EXPECT_EQ(Count(*lip_), 0);
  EXPECT_EQ(Count(*dtx_), 0);
}

TEST_F(DatanormRunTest, RefusedWritesAreNamed) {
  struct Case {
    const char* file;
    bool tapInserts;
    QString notice;
  };
  const std::vector<Case> cases = {
      // The handler's write of an assembled article.
      {"artikel.001", false, "Artikel 1002 (MAT) konnte nicht gespeichert werden (Status 5)."},
      // The run's own write of a shared text.
      {"texte.001", true,
       "Datanorm-Text 70001100 konnte nicht gespeichert werden (Status " +
           QString::number(btrieve::status::kDiskFull) + ")."},
  };
  // Stays set for both cases; it only takes effect where an article 1002 is written.
  log_.refuse[QStringLiteral("1002")] = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    host_ = TestHost{};
    ended_ = 0;
    // Filled only for the case that needs it. While the tap exists, each insert is answered with
    // "disk full"; nullopt lets the other operations through to the engine.
    std::optional<controll_test::EngineTap> tap;
    if (c.tapInserts)
      tap.emplace([](uint16_t operation, const char*) {
        return operation == btrieve::op::kInsert
                   ? std::optional<int16_t>(btrieve::status::kDiskFull)
                   : std::nullopt;
      });
    ASSERT_TRUE(RunFile(DataFile(c.file)));
    // Removed before the checks, so the engine answers normally again from here on.
    tap.reset();
    EXPECT_EQ(host_.noticeCaption, TDatanormRun::kSchonAngelegt);
    EXPECT_EQ(host_.notices, QStringList{c.notice});
  }
  // The run goes on after a refusal.
  EXPECT_TRUE(log_.Calls().contains("Speichern 1003"));
  // The log is not cleared between the cases, so it holds the calls of both files at this point.
  EXPECT_TRUE(log_.Calls().contains("Speichern 3001"));
  EXPECT_EQ(Count(*dtx_), 0);
}

TEST_F(DatanormRunTest, TheWorkersQuestionsAreAskedOnTheMainThread) {
  // A second header in the file asks its Valdrun question from the worker.
  struct Case {
    bool answer;
    QStringList calls;
  };
  const std::vector<Case> cases = {
      {true, {"Neuanlage 4001", "Speichern 4001", "Neuanlage 4002", "Speichern 4002"}},
      // No ends the input: the waiting article is still written by the end step.
      {false, {"Neuanlage 4001", "Speichern 4001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    host_ = TestHost{};
    host_.answers = {c.answer};
    ended_ = 0;
    log_.calls.clear();
    ASSERT_TRUE(RunFile(DataFile("zweiter_kopf.001")));
    // The list is compared as a whole, so the question must come exactly once, whichever way it is
    // answered.
    EXPECT_EQ(host_.asked, QStringList{TReadDatanormLine::kValdrunFrage});
    EXPECT_FALSE(host_.askedOffMain);
    EXPECT_EQ(log_.Calls(), c.calls);
  }
}

TEST_F(DatanormRunTest, ValdrunGroupsFromTheRootFolder) {
  struct Case {
    const char* fileName;  // null: none
    QStringList groups;
    QStringList shown;
  };
  const QString missing =
      "I: Datei: " + Root() + "\"VALDRUN.WG\" nicht gefunden!\rPreisrückrechnung nicht möglich!";
  const std::vector<Case> cases = {
      {"VALDRUN.WG", {"101", "102"}, {}},
      {"valdrun.wg", {"101", "102"}, {}},
      {nullptr, {}, {missing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName ? c.fileName : "none");
    // Both spellings are removed, since they are two files where the file system distinguishes
    // case. A file left by the case before would spoil the case without one.
    QDir(Root()).remove("VALDRUN.WG");
    QDir(Root()).remove("valdrun.wg");
    if (c.fileName) {
      QFile f(Root() + c.fileName);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      // Two groups and a blank last line; the expected list has two entries, so the blank line
      // must not become a group.
      f.write("101\r\n102\r\n\r\n");
    }
    host_ = TestHost{};
    ended_ = 0;
    ASSERT_TRUE(RunFile(DataFile("valdrun.001")));
    EXPECT_EQ(host_.asked, QStringList{TReadDatanormLine::kValdrunFrage});
    EXPECT_EQ(run_->Valdrungruppen(), c.groups);
    EXPECT_EQ(host_.shown, c.shown);
    // Without the group file the run only shows a message: the article is still taken over and
    // written.
    EXPECT_TRUE(log_.Calls().endsWith("Speichern 5001"));
  }
}

TEST_F(DatanormRunTest, ClosingDuringTheRun) {
  struct Case {
    bool yes;
    QStringList calls;
  };
  const std::vector<Case> cases = {
      {false,
       {"Neuanlage 1001", "BSatzNeu 1001", "DSatz 1001", "Speichern 1001", "Neuanlage 1002",
        "Speichern 1002", "Neuanlage 1003", "Speichern 1003"}},
      // Yes: the worker finishes the record in hand and stops; the waiting article stays unwritten.
      {true, {"Neuanlage 1001", "BSatzNeu 1001", "DSatz 1001", "Speichern 1001", "Neuanlage 1002"}},
  };
  // Applies to both cases, so in each of them the worker stops on entering the second article,
  // after 1001 has been written.
  log_.gateAt = QStringLiteral("1002");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yes);
    host_ = TestHost{};
    ended_ = 0;
    log_.calls.clear();
    host_.file = DataFile("artikel.001");
    run_->SBUebernahmeClick();
    // Only after this is the worker certain to be inside the handler. The time limit turns a
    // worker that never gets there into a failure instead of a hang.
    ASSERT_TRUE(log_.reached.try_acquire_for(20s));
    // Held inside a handler: a second start is refused.
    run_->SBUebernahmeClick();
    EXPECT_EQ(host_.shown, QStringList{"W: " + TDatanormRun::kInArbeit});
    host_.answers = {c.yes};
    // The worker goes on while the question is open; it waits at its next loop test.
    host_.onAsk = [this](const QString& text) {
      // This is the only place that frees the held worker. If the question were not asked, the
      // worker would stay in the handler and the run would not end.
      if (text == TDatanormRun::kAbbrechen) log_.release.release();
    };
    // The result says whether the window may close: true after Yes, false after No, when the run
    // continues.
    EXPECT_EQ(run_->Check_Thread_Aktiv(), c.yes);
    EXPECT_EQ(host_.asked, QStringList{TDatanormRun::kAbbrechen});
    // After No the run must still count as active although the worker was already freed, because
    // the worker waits while the question is open. After Yes it is inactive at once, even before
    // its end has been waited for.
    EXPECT_EQ(run_->UebernahmeAktiv(), !c.yes);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(log_.Calls(), c.calls);
    EXPECT_EQ(host_.noticeWindows, 0);
    EXPECT_FALSE(run_->UebernahmeAktiv());
    EXPECT_FALSE(run_->InArbeit());
    EXPECT_TRUE(run_->Check_Thread_Aktiv());
  }
}

// The rows of the dispatch that depend on the target and the options.
TEST_F(DatanormRunTest, NumberChangesPricesAndZRecordsByTargetAndOption) {
  // One line for each kind of record. The P line carries two articles, 7002 and 7003, but is a
  // single handler call, and the recording handler logs the first number only: "PSatz 7002".
  const QByteArray lines =
      "A;X;7001;00;7101;;1;0;St;100;;101;\r\n"
      "P;A;7002;1;00001000;;;;;;;7003;1;00002000;;;;;;;;;;;;;;;;\r\n"
      "Z;N;7004;1;;;;;;;;;;\r\n";
  struct Case {
    const char* name;
    bool services, numberChange;
    QStringList calls;
  };
  const std::vector<Case> cases = {
      {"materials", false, true, {"NummerAendern 7001", "PSatz 7002", "ZSatzNeu 7004"}},
      // Without "Nummernänderung" an A "X" is consumed and named nowhere.
      {"materials without number changes", false, false, {"PSatz 7002", "ZSatzNeu 7004"}},
      // Services take no P and no Z records.
      {"services", true, true, {"NummerAendern 7001"}},
  };
  auto lei = View("LEI_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableService, *lei));
  run_->Files.lei = lei.get();
  // The same factory serves both targets, so calls for services land in the same log and can be
  // compared in the same way.
  run_->ServiceHandlerFactory = run_->HandlerFactory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = TestHost{};
    ended_ = 0;
    log_.calls.clear();
    run_->Options.CBMatLei = c.services;
    run_->Options.CBArtAendern = c.numberChange;
    ASSERT_TRUE(RunFile(WriteLines(lines)));
    EXPECT_EQ(log_.Calls(), c.calls);
    EXPECT_EQ(host_.noticeWindows, 0);
  }
  // A handler without the two steps names the records as not taken.
  log_.baseSteps = true;
  host_ = TestHost{};
  ended_ = 0;
  // CBArtAendern is still true from the last case, so the "X" record reaches the handler here.
  // Only the target has to be set back to materials.
  run_->Options.CBMatLei = false;
  ASSERT_TRUE(RunFile(WriteLines(lines)));
  EXPECT_EQ(host_.notices, (QStringList{"Nicht übernommen (Nummernänderung): 7001",
                                        "Nicht übernommen (Preisänderung): 7002, 7003"}));
}

TEST_F(DatanormRunTest, SetRecordsAndTheEndStepsPasses) {
  auto set = View("SET_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableSet, *set));
  auto lei = View("LEI_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableService, *lei));
  run_->Files.set = set.get();
  run_->Files.lei = lei.get();
  run_->ServiceHandlerFactory = run_->HandlerFactory;
  run_->Options.CBMatLei = true;
  run_->Options.CBArtAendern = true;
  QStringList passes;
  // Of the three J lines, the "N" and the "A" line each leave a record in the set file and the "L"
  // line leaves none, which gives the 2 in the cases. The last line leads to NummerAendern, which
  // can report new numbers for the parts lists.
  const QByteArray lines =
      "J;N;S1;00;1;;;1;M1;1000\r\n"
      "J;A;S1;00;2;;;1;M2;2000\r\n"
      "J;L;S1;00;3;;;1;M3;3000\r\n"
      "A;X;7001;00;7101;;1;0;St;100;;101;\r\n";
  struct Case {
    const char* name;
    // rekeys makes the handler set StuecklistenAenderung; hooks decides whether the two passes are
    // installed. In the case "sets" the re-keying is installed but not reported as needed, so it
    // must not run.
    bool cbSet, rekeys, hooks;
    int setRecords;
    QStringList passes, notices;
  };
  const QString noRekey = QStringLiteral(
      "Stücklisten: neue Artikelnummern nicht umgeschlüsselt (keine Umschlüsselung eingerichtet).");
  const QString noSets =
      QStringLiteral("Sets: keine Setübernahme eingerichtet, die Sets bleiben in der Setdatei.");
  const std::vector<Case> cases = {
      // Without "Setartikel übernehmen" the J records are skipped and no set pass runs.
      {"without sets", false, false, true, 0, {}, {}},
      {"sets", true, false, true, 2, {"Sets"}, {"aus der Setübernahme"}},
      {"sets and new numbers",
       true,
       true,
       true,
       2,
       {"Umschlüsseln", "Sets"},
       {"aus der Setübernahme"}},
      // Passes that are not there are named, never pretended.
      {"no passes", true, true, false, 2, {}, {noRekey, noSets}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = TestHost{};
    host_.answers = {true};  // empty the set file
    ended_ = 0;
    passes.clear();
    log_.renumberSetsFlag = c.rekeys;
    run_->Options.CBSet = c.cbSet;
    // Cleared first, so that the case without passes does not inherit the hooks of the case
    // before.
    run_->StuecklisteUmschluesseln = nullptr;
    run_->SetUebernahme = nullptr;
    if (c.hooks) {
      run_->StuecklisteUmschluesseln = [&](const dnorm::TDatanormEndStep& step) {
        EXPECT_TRUE(run_->InArbeit());
        EXPECT_EQ(step.Files.set, set.get());
        passes << "Umschlüsseln";
      };
      run_->SetUebernahme = [&](const dnorm::TDatanormEndStep& step) {
        EXPECT_TRUE(run_->InArbeit());
        // The window waits for the pass.
        EXPECT_FALSE(run_->Check_Thread_Aktiv());
        passes << "Sets";
        // A notice given by a pass joins the run's own list and is shown in the same window at the
        // end.
        step.Notice(QStringLiteral("aus der Setübernahme"));
      };
    }
    ASSERT_TRUE(RunFile(WriteLines(lines)));
    EXPECT_EQ(Count(*set), c.setRecords);
    // The order counts: the parts lists are re-keyed before the sets are taken over.
    EXPECT_EQ(passes, c.passes);
    EXPECT_EQ(host_.notices, c.notices);
    if (!c.notices.isEmpty()) {
      EXPECT_EQ(host_.noticeCaption, "Hinweis");
    }
    EXPECT_FALSE(run_->InArbeit());
    EXPECT_TRUE(run_->Check_Thread_Aktiv());
  }
}

}  // namespace
