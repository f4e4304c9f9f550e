// The take-over run of the ZVEH 01/96 import (TZvehRun): the lines of one catalogue file read in
// the worker of a TThreadComp into the services (LEI), their long texts (LTX and LXN), the
// reference list and the services' parts lists (LMA). The window starts it, cancels it and
// finishes it; the run shows nothing itself.
//
// What a caller may rely on:
// - The worker works on views of its own, opened on its thread from the window's views under an
//   engine client of its own, and writes in transactions of importcore::TRunBatch's size; it
//   commits before it waits suspended. The window's views are never touched by it.
// - A service is written when the next H record comes or the input ends; the parts list of a
//   service when the M records of another service begin or the input ends, whatever the last
//   line is. Nothing pending is written after a cancel.
// - A parts list replaces the stored one only by being written: when the write is refused, the
//   stored list read before is written back. More than 199 parts: the rest is not added
//   and the service is named once. The M records of a service missing in LEI are dropped with a
//   notice and nothing is written for it.
// - Processing code "9" (with "Löschen zulassen") deletes the service's parts list, long texts
//   and record. Every refused write or delete is named in the notices with key and status.
// - Progress and the service shown go by queued signals, at most one every kShowMs ms; notices
//   are collected and taken by the window at the end. Ended is raised on the main thread from
//   OnTerminating, once the job has returned; only then is the file closed.
// - The reference list lives as long as the run object; Start never empties it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ControllSettings.h"
#include "ThreadComp.h"
#include "import/core/zveh/ZvehRecords.h"
#include "masterdata/core/WKLMA_RWK.h"

class MessageService;
class TVAccess;

namespace zveh {

// The settings of a run, copied from the window's controls at its start.
struct TZvehOptions {
  bool CBDosWin = true;             // "Dos -> Windows Konvertierung"
  bool CBDataRead = false;          // "Zvehnormdaten in den Speicher"
  bool cbUeberschreiben = true;     // "Vorhandene Daten überschreiben"
  bool cbCanDelete = false;         // "Löschen zulassen"
  bool cbVaralsKurz = true;         // "Variantentext in Kurztext übernehmen"
  bool cbLangtextalsKurz = false;   // "Langtextzeile 1+2 als Kurztext"
  bool cbLangtextkomplett = false;  // "Langtext komplett übernehmen"
  bool rbutInfotext = false;        // search word from the H record's information text
};

// The firm's values, read on the main thread before the worker starts.
struct TZvehFirm {
  double Lohnsatz = 0;             // the wage rate per hour (CalcBMLohn)
  bool Mit_PreisEinh = false;      // material prices per price unit
  TControllFirmSettings Settings;  // the calculated purchase price of a part
  masterdata::TWKLMAFirmValues Calc;
};

// The window's views whose files the worker opens for itself.
struct TZvehRunFiles {
  TVAccess* lei = nullptr;
  TVAccess* ltx = nullptr;
  TVAccess* lxn = nullptr;
  TVAccess* mat = nullptr;
  TVAccess* lma = nullptr;
};

// The service being written, for the import page (ShowService).
struct TZvehShownService {
  QString LeistungsNr, Kurztext1, Kurztext2, Suchbegriff, ILN;
  double Zeit = 0, Lohn = 0, Material = 0;
};

// The V and K records of a file, as a display run finds them.
struct TZvehHeader {
  TZvehV V;
  TZvehK K;
  bool HasV = false;
  bool HasK = false;
};

// The display run: reads up to the first K record or the end of the file and writes nothing;
// nullopt when the file does not open.
std::optional<TZvehHeader> ReadHeader(const QString& fileName, bool oem);

// The lines of the file, from memory or straight from the file.
class TZvehLines {
 public:
  // False when the file does not open. inMemory: the whole file read at once.
  bool Open(const QString& fileName, bool inMemory);
  void Close();
  // The next line without its end; false at the end.
  bool Next(QByteArray& line);
  // Lines in memory; else the file's size divided by 128 (an estimate).
  int Total() const { return total_; }
  bool IsOpen() const { return open_; }

 private:
  QFile file_;
  std::vector<QByteArray> lines_;
  size_t next_ = 0;
  bool inMemory_ = false;
  bool open_ = false;
  int total_ = 0;
  struct Splitter;
  std::shared_ptr<Splitter> splitter_;  // over file_ while it is read directly
};

class TZvehRun : public QObject {
  Q_OBJECT

 public:
  inline static const QString kKeineNummer = QStringLiteral("Keine Leistungsnummer angegeben");
  inline static const QString kZeilenfehler = QStringLiteral("Fehler beim Lesen der Dateizeile ");
  static constexpr int kShowMs = 100;
  // One divided by 1.95583.
  static constexpr double kDemFaktor = 0.51129188119621848523;

  explicit TZvehRun(MessageService& messages, QObject* parent = nullptr);
  // Stops a running worker and waits for it; Ended is not raised.
  ~TZvehRun() override;

  TZvehRunFiles Files;
  // Called on the worker after each line (tests slow the run with it).
  std::function<void(int line)> AfterLine;

  TZvehReferences& References() { return references_; }

  enum class TStart { Started, NotOpened, Busy };
  // Opens the file and starts the worker; euro: DM amounts converted.
  TStart Start(const QString& fileName, const TZvehOptions& options, bool euro,
               const TZvehFirm& firm);
  bool Running() const { return running_; }
  bool Cancelled() const { return cancelled_; }
  // The cancel: the worker held at its next line, let go again, or asked to end.
  void Suspend();
  void Resume();
  void Cancel();

  int LineCount() const { return lineCount_; }
  int LineTotal() const { return lines_.Total(); }
  // The notices so far; the list is emptied.
  QStringList TakeNotices();
  TThreadComp& Worker() { return worker_; }

 signals:
  void Progress(int line);
  void ServiceShown(const zveh::TZvehShownService& service);
  // The job has returned and the file is closed.
  void Ended(bool cancelled);

 private:
  class Job;
  struct ViewSpecs;

  void Execute();
  void Terminating();
  void Notice(const QString& text);

  TZvehReferences references_;
  TZvehLines lines_;
  TZvehOptions options_;
  TZvehFirm firm_;
  bool euro_ = false;
  std::unique_ptr<ViewSpecs> specs_;
  std::mutex noticeMutex_;
  QStringList notices_;
  std::atomic<int> lineCount_{0};
  std::atomic<bool> cancelled_{false};
  bool running_ = false;
  // Last, so that it is gone (its job ended) before anything the job uses.
  TThreadComp worker_;
};

}  // namespace zveh
