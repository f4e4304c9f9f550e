/*
 * Runs an import of ELDANORM lines on a worker thread. Start checks and stores what the run needs
 * and wakes the worker; Execute opens the worker's own views and hands them to Job::Loop, which
 * fetches, decodes and passes on line after line. An article is spread over several records, so it
 * is held in buffers and written when a later record or the end of the input shows it is complete.
 * Pausing and cancelling act between two lines, through the worker's state and cancelled_.
 * Terminating then releases the input and emits RunEnded.
 */
#include "import/core/eldanorm/EldanormRun.h"

#include <QCoreApplication>
#include <QThread>
#include <array>
#include <exception>

#include "BTRVDatabase.h"
#include "MessageService.h"
#include "RunViewSpec.h"
#include "VAccess.h"
#include "import/core/ImportRunSupport.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/datanorm/DatanormTexts.h"
#include "import/core/eldanorm/EldanormDimensions.h"

namespace elda {

// Filled in Start on the caller's thread, so that Execute can open the files from these values
// without touching the window's views.
struct TEldaRun::Specs {
  TRunViewSpec mat, lip, war, rab, ltx, lxn, dtx;
};

namespace {

// The order is the contract of ArticleShown: a receiver gets plain strings and can tell them apart
// by position alone.
QStringList ShownValues(const TEldaArticleView& v) {
  return {v.suchbegriff, v.bezeichnung, v.bezeichnung2, v.artikelNr, v.bestellNr,   v.ean,
          v.herstellNr,  v.grosshandNr, v.basis,        v.gewicht,   v.preisEinheit};
}

}  // namespace

// The loop on the worker, with the buffers of the record kinds.
class TEldaRun::Job {
 public:
  Job(TEldaRun& run, TBTRVDatabase& client) : run_(run), client_(client) {}

  void Loop(const TEldaRunFiles& views);

 private:
  bool NextLine(QByteArray& line);
  bool Stopped();
  void Line(const QString& text, int count);
  void WritePending();

  TEldaRun& run_;
  TBTRVDatabase& client_;
  // Null in a display run, which has no transaction; Stopped and Loop test it for that reason. The
  // objects below are destroyed in reverse order, so dimensions_, which asks articles_ through a
  // callback, goes first.
  std::unique_ptr<importcore::TRunBatch> batch_;
  std::unique_ptr<dnorm::TDatanormGroups> groups_;
  std::unique_ptr<dnorm::DatanormTexts> texts_;
  std::unique_ptr<TEldaArticles> articles_;
  std::unique_ptr<TEldaDimensions> dimensions_;
  TEldaBuffer v_, k_, a_, b_, z_{kZLineWidth}, t_, d_, s_, r_;
  TEldaCopper copper_;
  // True from an A record until its article is handed to Write. Records that complete the article
  // may arrive in between.
  bool pending_ = false;
  bool headerDone_ = false;
  qsizetype next_ = 0;  // the next line of the copy
};

// False means the input is used up. A blank line gives true with an empty array, because the line
// ending is cut off, so the caller must test the two cases separately.
bool TEldaRun::Job::NextLine(QByteArray& line) {
  if (run_.lines_) {
    if (next_ >= run_.lines_->size()) return false;
    line = (*run_.lines_)[next_++];
  } else {
    if (run_.file_.atEnd()) return false;
    line = run_.file_.readLine();
  }
  while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r')) line.chop(1);
  return true;
}

bool TEldaRun::Job::Stopped() {
  TThreadComp& worker = run_.worker_;
  if (worker.State() == TThreadState::tsSuspend && batch_) {
    // Nothing written stays locked while the user thinks.
    batch_->Commit();
    // Terminated() is where a suspended job waits, hence the commit before it and the new
    // transaction after it. The answer is kept in a local so that Begin runs even when the job is
    // to end: Loop's closing Commit then finds a transaction open.
    const bool terminated = worker.Terminated();
    batch_->Begin();
    return terminated || run_.cancelled_;
  }
  return worker.Terminated() || run_.cancelled_;
}

void TEldaRun::Job::WritePending() {
  if (!pending_) return;
  // Cleared before the write: if Write throws, the next A or D record must not write the same
  // article a second time.
  pending_ = false;
  articles_->Write(ReadA(a_), ReadB(b_, run_.Options.cbxDM2EURO), copper_);
  run_.written_ = articles_->Written();
}

// The text must not be empty, as front() needs a character; Loop skips empty lines beforehand.
// Display and group runs return from the first switch, so the second one serves article runs
// alone.
void TEldaRun::Job::Line(const QString& text, int count) {
  const QChar kind = text.front();
  switch (run_.kind_) {
    case TEldaRunKind::Display:
      if (kind == u'V') {
        v_.Assign(text);
        ReadV(v_, run_.header_);
      } else if (kind == u'K') {
        k_.Assign(text);
        ReadK(k_, run_.header_);
        // Makes Loop stop after this line, so the rest of a long file is not read just to show its
        // header.
        headerDone_ = true;
      }
      return;
    case TEldaRunKind::ProductGroups:
      if (kind != u'S') return;
      s_.Assign(text);
      if (const QString key = ReadS(s_); !key.isEmpty()) {
        const dnorm::TGroupRecordWrite w = groups_->StoreProductGroupRecord({key, {}, key, {}});
        if (w.outcome == dnorm::TGroupRecordWrite::Refused)
          run_.Notice(importcore::RefusedNotice(QStringLiteral("Warengruppe"),
                                                QStringLiteral("WRS"), key, w.status));
      }
      return;
    case TEldaRunKind::DiscountGroups: {
      if (kind != u'R') return;
      r_.Assign(text);
      const TEldaR r = ReadR(r_);
      const dnorm::TGroupRecordWrite w =
          groups_->StoreDiscountGroupRecord({r.key, r.kind, r.value, r.bezeichnung});
      // A rate that cannot be read is reported by line number, like a line that threw; a refused
      // write is reported by key and status instead.
      if (w.outcome == dnorm::TGroupRecordWrite::BadRate)
        run_.Notice(QStringLiteral("Fehler beim Lesen der Dateizeile ") + QString::number(count));
      else if (w.outcome == dnorm::TGroupRecordWrite::Refused)
        run_.Notice(importcore::RefusedNotice(QStringLiteral("Rabattgruppe"), QStringLiteral("WRS"),
                                              r.key, w.status));
      return;
    }
    case TEldaRunKind::Articles:
      break;
  }
  switch (kind.unicode()) {
    case u'V':
      v_.Assign(text);
      ReadV(v_, run_.header_);
      break;
    case u'K':
      k_.Assign(text);
      ReadK(k_, run_.header_);
      break;
    case u'A':
      // The previous article is complete only now. With the records A1 B1 Z1 A2, A1 is written on
      // reading A2, and this must happen before a_ is overwritten below.
      WritePending();
      // With kProgressEvery at 100 this shows the article at 100, 200 and so on written. A count
      // of 0 passes the test too, so the first A record also emits.
      if (articles_->Written() % kProgressEvery == 0)
        emit run_.ArticleShown(ShownValues(articles_->Shown()));
      a_.Assign(text);
      // An article takes nothing of the one before: its prices and groups come from its own B.
      b_.Clear();
      copper_ = {};
      pending_ = true;
      break;
    case u'B':
      b_.Assign(text);
      break;
    case u'Z':
      z_.Assign(text);
      ReadZ(z_, run_.Options.cbxDM2EURO, copper_);
      break;
    case u'T':
      if (!run_.Options.CBDim) break;
      t_.Assign(text);
      dimensions_->AddT(ReadT(t_));
      break;
    case u'D':
      if (!run_.Options.CBDim) break;
      // The dimension belongs to the article before it, which must be written first so that
      // LastWritten() names it. After that the article is closed: a B or Z that follows the D no
      // longer reaches it.
      WritePending();
      d_.Assign(text);
      dimensions_->AddD(ReadD(d_), articles_->LastWritten());
      break;
    default:
      break;
  }
}

void TEldaRun::Job::Loop(const TEldaRunFiles& views) {
  auto notice = [this](const QString& text) { run_.Notice(text); };
  const TEldaRunOptions& o = run_.Options;
  if (run_.kind_ != TEldaRunKind::Display) {
    groups_ = std::make_unique<dnorm::TDatanormGroups>(*views.war, *views.rab, run_.messages_);
    groups_->SetSupplier(o.article.liefNr);
  }
  if (run_.kind_ == TEldaRunKind::Articles) {
    // The dimension texts are keyed by their bare number.
    texts_ = std::make_unique<dnorm::DatanormTexts>(
        dnorm::DatanormTextFiles{views.dtx, views.ltx, views.lxn}, QString());
    articles_ = std::make_unique<TEldaArticles>(*views.mat, *views.lip, *groups_, *texts_,
                                                *run_.Controll, o.article, notice);
    dimensions_ = std::make_unique<TEldaDimensions>(
        *texts_, *views.mat, o.cbxPlatzhalterErsetzen, o.article.cbCanDelete, notice,
        [this](const QString& number) {
          return number == articles_->LastWritten() && articles_->LastWrittenStored();
        });
  }
  if (groups_) {
    batch_ = std::make_unique<importcore::TRunBatch>(client_, notice, [this](bool running) {
      // Tells the texts whether a transaction of this batch is running. Group runs have no texts_,
      // hence the test.
      if (texts_) texts_->SetCallerTransaction(running);
    });
    batch_->Begin();
  }
  // Separates the end of the input from a stop. Only the former may write the article still
  // pending.
  bool ended = false;
  QByteArray bytes;
  // Blank lines are counted as well, so the number in a notice is the line's place in the input,
  // starting from 1.
  for (int count = 1;; ++count) {
    if (Stopped()) break;
    if (count % kProgressEvery == 0) emit run_.Progress(count);
    if (!NextLine(bytes)) {
      ended = true;
      break;
    }
    if (bytes.isEmpty()) continue;
    // One try per line: a record that throws costs a notice, and the loop goes on with the next
    // line.
    try {
      Line(importcore::DecodeLine(bytes, o.CBDosWin), count);
    } catch (const std::exception&) {
      notice(QStringLiteral("Fehler beim Lesen der Dateizeile ") + QString::number(count));
    }
    if (run_.AfterLine) run_.AfterLine(count);
    if (headerDone_) break;
    // B and Z records only fill buffers.
    if (batch_ && bytes[0] != 'B' && bytes[0] != 'Z') batch_->Step();
  }
  // The end of the input completes the article and the texts; a cancel writes nothing more.
  if (ended && articles_ && !run_.cancelled_) {
    try {
      WritePending();
      dimensions_->Finish();
    } catch (const std::exception&) {
      // The closing step belongs to no line, so the notice carries the number 0.
      notice(QStringLiteral("Fehler beim Lesen der Dateizeile ") + QString::number(0));
    }
    emit run_.ArticleShown(ShownValues(articles_->Shown()));
  }
  // Reached after a cancel too: what was written up to then stays, and only the pending article is
  // dropped.
  if (batch_) batch_->Commit();
}

// ---- TEldaRun

TEldaRun::TEldaRun(MessageService& messages, QObject* parent)
    : QObject(parent),
      specs_(std::make_unique<Specs>()),
      messages_(messages),
      worker_(messages, this) {
  worker_.OnExecute = [this](TThreadComp*) { Execute(); };
  worker_.OnTerminating = [this](TThreadComp*) { Terminating(); };
}

TEldaRun::~TEldaRun() {
  // Set before the worker is told to end, so that a loop just reaching the end of its input skips
  // the closing write.
  cancelled_ = true;
  // The window is going: its end step is not run.
  worker_.OnTerminating = nullptr;
  worker_.SetState(TThreadState::tsTerminate);
}

// notices_ is changed on this object's own thread alone, which is why it needs no lock. A call
// from the worker is queued and arrives in the order it was made.
void TEldaRun::Notice(const QString& text) {
  if (QThread::currentThread() == thread()) {
    notices_.append(text);
    return;
  }
  QMetaObject::invokeMethod(
      this, [this, text] { notices_.append(text); }, Qt::QueuedConnection);
}

bool TEldaRun::Start(TEldaRunKind kind, const QString& fileName,
                     std::optional<QList<QByteArray>> lines) {
  if (active_) return false;
  if (kind != TEldaRunKind::Display) {
    const bool articles = kind == TEldaRunKind::Articles;
    if (!Files.war || !Files.rab ||
        (articles && (!Files.mat || !Files.lip || !Files.ltx || !Files.dtx || !Controll)))
      return false;
  }
  lines_ = std::move(lines);
  if (lines_) {
    // A copy of 300 lines gives 299; an empty one would give -1 and is raised to 0.
    total_ = std::max<int>(0, int(lines_->size()) - 1);
  } else {
    file_.setFileName(fileName);
    if (!file_.open(QIODevice::ReadOnly)) return false;
    // A file of 12800 bytes gives 100 at 128 bytes a line.
    total_ = int(file_.size() / kLineWidth);
  }
  *specs_ =
      Specs{TRunViewSpec::Of(Files.mat), TRunViewSpec::Of(Files.lip), TRunViewSpec::Of(Files.war),
            TRunViewSpec::Of(Files.rab), TRunViewSpec::Of(Files.ltx), TRunViewSpec::Of(Files.lxn),
            TRunViewSpec::Of(Files.dtx)};
  // Everything the job reads is set before the state change below, since the worker may begin at
  // once.
  kind_ = kind;
  notices_.clear();
  header_ = {};
  written_ = 0;
  cancelled_ = false;
  active_ = true;
  worker_.SetState(TThreadState::tsRun);
  return true;
}

void TEldaRun::Suspend() {
  if (active_) worker_.SetState(TThreadState::tsSuspend);
}

void TEldaRun::Resume() {
  if (active_) worker_.SetState(TThreadState::tsRun);
}

void TEldaRun::Cancel() {
  if (!active_) return;
  // The flag comes first: a job woken by the state change must already find it, because Loop's
  // closing step tests cancelled_ and not the worker. active_ stays true until Terminating, so no
  // new run can start before then.
  cancelled_ = true;
  worker_.SetState(TThreadState::tsTerminate);
}

void TEldaRun::Execute() {
  // Declared first and so destroyed last, after the job and the views opened under it.
  TBTRVDatabase client("EldanormRun");
  TEldaRunFiles views;
  // A display run writes nothing and opens nothing; a group run only the group file.
  const bool writes = kind_ != TEldaRunKind::Display;
  const bool articles = kind_ == TEldaRunKind::Articles;
  struct Opened {
    // The array owns the opened view; slot receives the bare pointer that the job uses. A view
    // that is not wanted, or whose spec is not valid, leaves its slot null.
    const TRunViewSpec& spec;
    TVAccess** slot;
    bool wanted;
    std::unique_ptr<TVAccess> view;
  };
  std::array<Opened, 7> opened{{{specs_->mat, &views.mat, articles, {}},
                                {specs_->lip, &views.lip, articles, {}},
                                {specs_->war, &views.war, writes, {}},
                                {specs_->rab, &views.rab, writes, {}},
                                {specs_->ltx, &views.ltx, articles, {}},
                                {specs_->lxn, &views.lxn, articles, {}},
                                {specs_->dtx, &views.dtx, articles, {}}}};
  for (Opened& o : opened) {
    if (!o.wanted || !o.spec.valid) continue;
    int16_t status = 0;
    o.view = o.spec.Open(client, "EldanormRun_", status);
    if (status != 0) {
      Notice(QStringLiteral("Datei %1 konnte nicht geöffnet werden (Status %2).")
                 .arg(QString::fromStdString(o.spec.tableName), QString::number(status)));
      // One file that cannot be opened ends the run before a line is read; the views opened so far
      // are closed as the array goes.
      return;
    }
    *o.slot = o.view.get();
  }
  Job job(*this, client);
  job.Loop(views);
}

void TEldaRun::Terminating() {
  // The notices the worker queued are in before anyone reads them.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  // The job has returned: nothing reads the file any more.
  file_.close();
  lines_.reset();
  // Cleared before the signal, so that a slot of RunEnded can start the next run.
  active_ = false;
  emit RunEnded(cancelled_);
}

}  // namespace elda
