#include "search/forms/FragSearch.h"

#include <QDir>
#include <QTimer>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>

#include "BTRVCodePage.h"
#include "Controll.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "SearchReader.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "search/core/FragmentIndexBuilder.h"
#include "search/core/FragmentLine.h"
#include "search/core/FragmentMatcher.h"

namespace st = btrieve::status;

namespace {

const QString kBuildRunning =
    QStringLiteral("Erstellung Fragmentdatei läuft schon!\rBitte warten und erneut anwählen!");
const QString kLoadRunning = QStringLiteral("Fragmentdatei wird gelesen! bitte warten!");
const QString kCaption = QStringLiteral("Information");

// The first hits are handed over at once, the rest in larger batches.
constexpr size_t kFirstBatch = 30;
constexpr size_t kBatch = 4096;
// The beginning of a search on the caller's thread: long enough to find the first screenful of
// a common search before a worker could hand anything over, short enough not to stall the window.
constexpr auto kFirstSliceTime = std::chrono::milliseconds(2);
// Tested lines between two looks at the clock; the first of them are always tested at once.
constexpr size_t kClockLines = 64;

bool Running(TThreadState state) {
  return state != TThreadState::tsStop;
}

QString FromCodePage(const std::string& bytes) {
  return QString::fromStdString(DecodeCodePage(TCodePageTable::cp1252, bytes));
}

std::string ToCodePage(const QString& text) {
  return EncodeCodePage(TCodePageTable::cp1252, text.toStdString());
}

// A view of the source's file for the calling thread; nullptr and the status when it does not open.
std::unique_ptr<TVAccess> OpenView(const TSearchViewSource& source, int16_t& status) {
  if (source.Closed) {
    status = st::kFileNotOpen;
    return nullptr;
  }
  auto view = std::make_unique<TVAccess>(source.Name + "_Frag");
  view->SetTableName(source.TableName);
  view->SetDdfPath(source.DdfPath);
  view->SetLocation(source.Location);
  view->SetRefreshLocations(source.RefreshLocations);
  view->Converter().SetConvertStrings(source.ConvertStrings);
  view->Converter().SetCPData(source.CPData);
  view->Converter().SetCPPresentation(source.CPPresentation);
  try {
    status = view->Open();
    if (status != st::kSuccess) return nullptr;
    view->SetIndexNumber(source.IndexNumber);
  } catch (const EVAccessError&) {
    status = st::kInvalidKeyNumber;
    return nullptr;
  }
  return view;
}

}  // namespace

// Lets a worker hand reports to the module for as long as the module lives. The reports wait
// here, under the mailbox's lock; the module is only woken, by name, to serve them in order.
struct TFragSearchMailbox {
  std::mutex mutex;
  TFragSearch* module = nullptr;
  std::deque<std::function<void()>> reports;

  void Post(std::function<void()> report) {
    std::lock_guard lock(mutex);
    if (!module) return;
    reports.push_back(std::move(report));
    // A wake-up is pending whenever reports wait: it was posted when the first of them came.
    if (reports.size() == 1)
      QMetaObject::invokeMethod(module, "ServeReports", Qt::QueuedConnection);
  }
};

struct TFragSearch::SearchJob {
  uint64_t generation;
  TFragmentSnapshot index;
  TFragmentQuery query;
  char adrkz;
  // Where the search stands: the next line to test, the lines counted for the progress, the
  // hits and the last progress reported.
  size_t next = 0;
  int processed = 0;
  size_t hits = 0;
  int percent = -1;
};

namespace {

// Tests the job's lines from job.next on and advances it. progress(percent) when the percent
// changes, hit(line) for each hit; stop() after each tested line ends the scan when it says so.
template <class Progress, class Hit, class Stop>
void ScanLines(auto& job, Progress&& progress, Hit&& hit, Stop&& stop) {
  const TFragmentIndex& index = *job.index;
  const int count = int(index.Lines.size());
  const bool upper = job.query.UpperCases();
  std::string scratch;
  while (job.next < size_t(count)) {
    const size_t i = job.next++;
    const std::string& line = index.Lines[i];
    if (job.adrkz != 0) {
      const uint8_t first = line.empty() ? 0 : uint8_t(line[0]);
      if ((upper ? FragmentUpper(first) : first) != uint8_t(job.adrkz)) continue;
    }
    ++job.processed;
    const int now = FragmentPercent(job.processed, count);
    if (now != job.percent) {
      job.percent = now;
      progress(now);
    }
    if (job.query.Matches(line, scratch)) {
      ++job.hits;
      hit(uint32_t(i));
    }
    if (stop()) return;
  }
}

}  // namespace

struct TFragSearch::BuildJob {
  TSearchViewSource access;
  std::optional<TSearchViewSource> longText;
  TFragmentBuildOptions options;
  TFragmentIndexNames names;
};

TFragSearch::TFragSearch(QObject* owner)
    : QObject(owner),
      MakeThread(new TThreadComp(CurrentMessageService(), this)),
      LoadThread(new TThreadComp(CurrentMessageService(), this)),
      SearchThread(new TThreadComp(CurrentMessageService(), this)),
      Timer1(new QTimer(this)),
      index_(EmptyFragmentIndex()),
      mailbox_(std::make_shared<TFragSearchMailbox>()) {
  mailbox_->module = this;
  Timer1->setInterval(10);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  MakeThread->OnTerminating = [this](TThreadComp* sender) { MakeThreadTerminating(sender); };
  LoadThread->OnTerminating = [this](TThreadComp* sender) { LoadThreadTerminating(sender); };
  SearchThread->OnTerminating = [this](TThreadComp* sender) { SearchThreadTerminating(sender); };
}

TFragSearch::~TFragSearch() {
  {
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->module = nullptr;
  }
  // Each worker is asked to end and waited for; nothing of the module runs for it any more.
  for (TThreadComp* thread : {SearchThread, LoadThread, MakeThread}) {
    thread->OnTerminating = nullptr;
    delete thread;
  }
}

bool TFragSearch::IndexExists() {
  const QString root = Controll ? Controll->Environment().RootDir : QDir::currentPath();
  const TFragmentIndexNames names = FragmentIndexNames(
      KZ, FragmentIndexFolder(Controll->Firm().DDF, root), Controll->Firm().FirmNo);
  IndexFileName = names.IndexFileName;
  PositionFileName = names.PositionFileName;
  return FragmentIndexExists(names);
}

void TFragSearch::MakeIndex() {
  if (Running(makeState_)) {
    Status(kBuildRunning);
    return;
  }
  if (Running(loadState_)) {
    Status(kLoadRunning);
    return;
  }
  const bool exists = IndexExists();
  const QString text =
      QStringLiteral("Fragmentdatei: ") + IndexFileName +
      (exists ? QStringLiteral(" besteht schon!\rSoll die Datei neu erstellt werden?")
              : QStringLiteral(" nicht angelegt!\rSoll die Datei erstellt werden?"));
  if (!Access || IndexFileName.isEmpty() ||
      CurrentMessageService().Ask(MessageKind::Information, kCaption, text, MessageButtons::YesNo,
                                  MessageAnswer::Yes) != MessageAnswer::Yes) {
    Status(QStringLiteral("Erstellung abgebrochen!"));
    MakeThread->SetState(TThreadState::tsStop);
    makeState_ = MakeThread->State();
    return;
  }
  auto job = std::make_shared<BuildJob>();
  job->access = TSearchViewSource::Of(*Access);
  if (mitLT && LTAccess && HasLongText(KZ)) job->longText = TSearchViewSource::Of(*LTAccess);
  job->options.Kind = KZ;
  job->options.WithLongText = job->longText.has_value();
  job->options.NumberAndKey = true;
  job->options.AnredeAsName = Controll->Firm().Settings.Anschrift_1_2 == 1;
  job->names = {IndexFileName, PositionFileName};
  MakeThread->OnExecute = [this, job, mailbox = mailbox_](TThreadComp* sender) {
    MakeThreadExecute(*job, *mailbox, *sender);
  };
  MakeThread->SetState(TThreadState::tsRun);
  makeState_ = MakeThread->State();
}

TThreadState TFragSearch::LoadIndex() {
  if (Running(loadState_)) {
    Status(kLoadRunning);
    return loadState_;
  }
  if (Running(makeState_)) {
    Status(kBuildRunning);
    return loadState_;
  }
  ticks_ = 0;
  Status(QStringLiteral("lese Fragmentdatei"));
  Progress(0);
  Timer1->start();
  index_ = EmptyFragmentIndex();
  loaded_ = false;
  if (IndexExists()) {
    const TFragmentIndexNames names{IndexFileName, PositionFileName};
    LoadThread->OnExecute = [this, names, mailbox = mailbox_](TThreadComp*) {
      LoadThreadExecute(names, *mailbox);
    };
    LoadThread->SetState(TThreadState::tsRun);
  } else {
    Status(QStringLiteral("nicht gefunden"));
    Timer1->stop();
    Progress(0);
  }
  loadState_ = LoadThread->State();
  return loadState_;
}

TThreadState TFragSearch::StartSearch() {
  Progress(0);
  ++searchGeneration_;
  if (ResultList) ResultList->Clear();
  searchPending_ = true;
  TryBeginSearch();
  return searchState_;
}

bool TFragSearch::MatchPattern(const QString& text, const QString& pattern) {
  return ::MatchPattern(ToCodePage(text), ToCodePage(pattern));
}

QString TFragSearch::ProjectIndexLine() const {
  if (!Access) return {};
  return FromCodePage(CleanFragmentLine(
      ::ProjectIndexLine(FragmentFields(*Access), Controll->Firm().Settings.Anschrift_1_2 == 1),
      'P'));
}

// ---- Workers ---------------------------------------------------------------------------------

void TFragSearch::MakeThreadExecute(const BuildJob& job, TFragSearchMailbox& mailbox,
                                    TThreadComp& thread) {
  int16_t status = 0;
  const std::unique_ptr<TVAccess> access = OpenView(job.access, status);
  std::unique_ptr<TVAccess> longText;
  if (access && job.longText) longText = OpenView(*job.longText, status);
  if (!access || (job.longText && !longText)) {
    const QString table = QString::fromStdString(access || !job.longText ? job.access.TableName
                                                                         : job.longText->TableName);
    mailbox.Post([this, table, status] {
      BuildFailed(table + QStringLiteral(": Status ") + QString::number(status));
    });
    return;
  }
  int percent = -1;
  TFragmentBuildHooks hooks;
  hooks.Counted = [&](int count) { mailbox.Post([this, count] { RecCount(count); }); };
  hooks.Step = [&](int processed, int count) {
    const int now = FragmentPercent(processed, count);
    if (now != percent) {
      percent = now;
      mailbox.Post([this, now] { Progress(now); });
    }
    return !thread.Terminated();
  };
  TFragmentBuildResult result =
      BuildFragmentIndex(*access, longText.get(), job.options, job.names, hooks);
  switch (result.Result) {
    case TFragmentBuildResult::Written:
      mailbox.Post([this, index = result.Index] {
        index_ = index;
        loaded_ = !index->Lines.empty();
        Progress(0);
        Status(QStringLiteral("Fragmentdatei erstellt!"));
      });
      break;
    case TFragmentBuildResult::Cancelled:
      break;
    case TFragmentBuildResult::ReadFailed:
      mailbox.Post(
          [this, table = QString::fromStdString(job.access.TableName), status = result.Status] {
            BuildFailed(table + QStringLiteral(": Status ") + QString::number(status));
          });
      break;
    case TFragmentBuildResult::WriteFailed:
      mailbox.Post([this, error = result.Error] { BuildFailed(error); });
      break;
  }
}

void TFragSearch::LoadThreadExecute(const TFragmentIndexNames& names, TFragSearchMailbox& mailbox) {
  TFragmentReadResult result = ReadFragmentIndex(names);
  mailbox.Post([this, result] {
    Timer1->stop();
    if (result.Result == TFragmentReadResult::Missing)
      Status(QStringLiteral("nicht gefunden"));
    else if (result.Result == TFragmentReadResult::Faulty)
      Status(QString::fromLatin1(kFragmentFaulty));
    else
      Status(QStringLiteral("geladen"));
    index_ = result.Index;
    loaded_ = !index_->Lines.empty();
    Progress(0);
    RecCount(int(index_->Lines.size()));
  });
}

void TFragSearch::SearchThreadExecute(const SearchJob& begun, TFragSearchMailbox& mailbox,
                                      TThreadComp& thread) {
  // Goes on where the beginning on the main thread stopped.
  SearchJob job = begun;
  const uint64_t generation = job.generation;
  bool ended = false;
  if (job.query.Tests()) {
    std::vector<uint32_t> batch;
    auto flush = [&] {
      if (batch.empty()) return;
      mailbox.Post([this, generation, snapshot = job.index, lines = std::move(batch)] {
        if (generation == searchGeneration_ && ResultList) ResultList->Append(snapshot, lines);
      });
      batch = {};
    };
    ScanLines(
        job,
        [&](int now) {
          mailbox.Post([this, generation, now] {
            if (generation == searchGeneration_) Progress(now);
          });
        },
        [&](uint32_t line) {
          batch.push_back(line);
          if (job.hits == kFirstBatch || batch.size() >= kBatch) flush();
        },
        [&] {
          ended = thread.Terminated();
          return ended;
        });
    flush();
  }
  mailbox.Post([this, generation, hits = job.hits, ended] {
    // A search that a newer one has replaced ends as stopped, whenever its end arrives.
    if (ended || generation != searchGeneration_) {
      Status(QStringLiteral("neue Suche!"));
      return;
    }
    Status(QStringLiteral("Suche beendet!"));
    if (OnRecFound) OnRecFound(*this, int(hits));
  });
}

// ---- Main thread -----------------------------------------------------------------------------

void TFragSearch::MakeThreadTerminating(TThreadComp*) {
  makeState_ = TThreadState::tsStop;
  if (OnMakeEnd) OnMakeEnd(*this);
  if (searchPending_) TryBeginSearch();
}

void TFragSearch::LoadThreadTerminating(TThreadComp*) {
  loadState_ = TThreadState::tsStop;
  if (searchPending_) TryBeginSearch();
}

void TFragSearch::SearchThreadTerminating(TThreadComp* sender) {
  // Lets go of the worker now, so that a waiting search can start a fresh one.
  sender->SetState(TThreadState::tsStop);
  searchState_ = TThreadState::tsStop;
  Progress(0);
  if (searchPending_) TryBeginSearch();
}

void TFragSearch::ServeReports() {
  // One at a time, so that a report that runs an event loop of its own (a message box) leaves
  // the rest in order for the next wake-up.
  for (;;) {
    std::function<void()> report;
    {
      std::lock_guard lock(mailbox_->mutex);
      if (mailbox_->reports.empty()) return;
      report = std::move(mailbox_->reports.front());
      mailbox_->reports.pop_front();
    }
    report();
  }
}

void TFragSearch::Timer1Timer() {
  if (++ticks_ >= 100) ticks_ = 0;
  Progress(ticks_);
}

void TFragSearch::TryBeginSearch() {
  // The search beginning now ends first and then begins the one asked for.
  if (beginning_) return;
  // A search asked for from the events of the one beginning is begun in turn, not nested.
  while (searchPending_) {
    // Started again at the end of the load or build, or of the old search.
    if (Running(loadState_) || Running(makeState_)) return;
    if (SearchThread->State() != TThreadState::tsStop) {
      SearchThread->SetState(TThreadState::tsTerminate);
      searchState_ = SearchThread->State();
      return;
    }
    searchPending_ = false;
    BeginSearch();
  }
}

void TFragSearch::BeginSearch() {
  auto job = std::make_shared<SearchJob>(
      SearchJob{searchGeneration_, index_, TFragmentQuery(SuchWort, GrossKlein), ADRKZ});
  beginning_ = true;
  const bool current = FirstSlice(*job);
  if (!current) Status(QStringLiteral("neue Suche!"));
  beginning_ = false;
  if (!current) return;
  SearchThread->OnExecute = [this, job = std::shared_ptr<const SearchJob>(std::move(job)),
                             mailbox = mailbox_](TThreadComp* sender) {
    SearchThreadExecute(*job, *mailbox, *sender);
  };
  SearchThread->SetState(TThreadState::tsRun);
  searchState_ = SearchThread->State();
}

bool TFragSearch::FirstSlice(SearchJob& job) {
  const uint64_t generation = job.generation;
  auto current = [&] { return generation == searchGeneration_; };
  RecCount(int(job.index->Lines.size()));
  if (!current()) return false;
  if (!job.query.Tests()) return true;
  Status(QStringLiteral("Suche"));
  if (!current()) return false;
  const auto deadline = std::chrono::steady_clock::now() + kFirstSliceTime;
  std::vector<uint32_t> first;
  ScanLines(
      job, [&](int now) { Progress(now); }, [&](uint32_t line) { first.push_back(line); },
      [&] {
        return !current() || job.hits == kFirstBatch ||
               (job.processed % kClockLines == 0 && std::chrono::steady_clock::now() >= deadline);
      });
  if (!current()) return false;
  if (ResultList && !first.empty()) ResultList->Append(job.index, first);
  return current();
}

void TFragSearch::BuildFailed(const QString& reason) {
  Progress(0);
  Status(QStringLiteral("Erstellung abgebrochen!"));
  CurrentMessageService().Show(MessageKind::Error, kCaption,
                               QStringLiteral("Fragmentdatei: ") + IndexFileName +
                                   QStringLiteral(" nicht erstellt!\r") + reason);
}

void TFragSearch::Status(const QString& text) {
  if (OnStatus) OnStatus(*this, text);
}

void TFragSearch::Progress(int percent) {
  if (OnRecProz) OnRecProz(*this, percent);
}

void TFragSearch::RecCount(int count) {
  recAnz_ = count;
  if (OnRecAnz) OnRecAnz(*this, count);
}
