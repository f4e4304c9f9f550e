// The reading loop of the ELDANORM 96 window (TEldaRun): a display run (the header up to the
// first K record), an article take-over (A, B, Z, T and D records) or a group run (S or R
// records), each a job of a TThreadComp.
//
// What a caller may rely on:
// - The job works on views of its own, opened on its thread from the window's views under an
//   engine client of its own, in transactions of TRunBatch's size; it commits before it waits
//   suspended. The window's views are never touched by the worker.
// - A display run never writes: it reads V and K records only and ends at the first K record or
//   at the file's end.
// - Progress (every 100th line) and the article written last go by queued signals; notices are
//   collected and complete when RunEnded comes.
// - Cancel: Suspend, then Resume or Cancel. Cancel asks the job to end at its next line; nothing
//   more is written after it. RunEnded is emitted from the component's OnTerminating only, after
//   the job has returned, and the file is closed then, never earlier.
// - A line whose processing raised is named ("Fehler beim Lesen der Dateizeile " + line count)
//   and the loop goes on.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "ThreadComp.h"
#include "import/core/eldanorm/EldanormArticles.h"
#include "import/core/eldanorm/EldanormRecords.h"

class MessageService;
class TControllArithmetic;
class TVAccess;

namespace elda {

enum class TEldaRunKind { Display, Articles, ProductGroups, DiscountGroups };

struct TEldaRunOptions {
  bool CBDosWin = true;
  bool cbxDM2EURO = false;
  bool CBDim = true;
  bool cbxPlatzhalterErsetzen = false;
  TEldaArticleSettings article;
};

// The window's views whose files the worker opens for itself (lxn may be null).
struct TEldaRunFiles {
  TVAccess* mat = nullptr;
  TVAccess* lip = nullptr;
  TVAccess* war = nullptr;
  TVAccess* rab = nullptr;
  TVAccess* ltx = nullptr;
  TVAccess* lxn = nullptr;
  TVAccess* dtx = nullptr;
};

class TEldaRun : public QObject {
  Q_OBJECT

 public:
  inline static const QString kLaeuft = QStringLiteral(
      "Die Datenübernahme läuft. Dieser Vorgang kann je nach Datenmenge einige Zeit in Anspruch "
      "nehmen.");
  inline static const QString kAbgeschlossen =
      QStringLiteral("Die Datenübernahme ist abgeschlossen.");
  inline static const QString kAbgebrochen =
      QStringLiteral("Die Datenübernahme wurde durch den Anwender abgebrochen.");
  static constexpr int kProgressEvery = 100;

  // messages receives what the component reports (a job that threw).
  explicit TEldaRun(MessageService& messages, QObject* parent = nullptr);
  // Asks a running job to end and waits for it; RunEnded is not emitted then.
  ~TEldaRun() override;

  // ---- Set before a start, on the main thread
  TEldaRunOptions Options;
  TEldaRunFiles Files;
  const TControllArithmetic* Controll = nullptr;
  // Called on the worker after each line (the tests slow or hold a run with it).
  std::function<void(int line)> AfterLine;

  // Starts a run of that kind over the file, or over lines (the data view's copy) when given.
  // False when the file cannot be opened (nothing started).
  bool Start(TEldaRunKind kind, const QString& fileName,
             std::optional<QList<QByteArray>> lines = std::nullopt);
  bool Active() const { return active_; }
  TEldaRunKind Kind() const { return kind_; }
  // The progress bar's range: the lines of the copy minus one, or the file's size / 128.
  int Total() const { return total_; }

  void Suspend();
  void Resume();
  // The user ended the run: the job ends at its next line.
  void Cancel();
  bool Cancelled() const { return cancelled_; }

  // Complete once RunEnded has come.
  const QStringList& Notices() const { return notices_; }
  const TEldaHeader& Header() const { return header_; }
  int Written() const { return written_; }
  bool FileOpen() const { return file_.isOpen(); }
  TThreadComp& Worker() { return worker_; }

 signals:
  void Progress(int line);
  // ShowArticle: search word, both short texts, article number, order number, EAN,
  // manufacturer's and wholesaler's numbers, copper base, weight and price unit.
  void ArticleShown(const QStringList& values);
  void RunEnded(bool cancelled);

 private:
  class Job;
  struct Specs;

  void Execute();
  void Terminating();
  void Notice(const QString& text);

  std::unique_ptr<Specs> specs_;
  MessageService& messages_;
  QFile file_;
  std::optional<QList<QByteArray>> lines_;
  TEldaRunKind kind_ = TEldaRunKind::Display;
  int total_ = 0;
  bool active_ = false;
  std::atomic<bool> cancelled_{false};
  QStringList notices_;
  TEldaHeader header_;  // written by the job, read after its end
  std::atomic<int> written_{0};
  // Last: gone (its job ended) before anything the job uses.
  TThreadComp worker_;
};

}  // namespace elda
