// TFragSearch: the fragment module. It holds the fragment index of one data area at a time and
// runs its build, load and search on three workers (MakeThread, LoadThread, SearchThread).
//
// Calling protocol of a window: create it owned by the window; set the events, ResultList, Access
// (and for 'M' and 'S' with long texts LTAccess and mitLT), KZ and Controll; IndexExists;
// LoadIndex; for each search SuchWort, GrossKlein, ADRKZ and StartSearch; a hit's Qt::UserRole in
// ResultList is the record position to read directly. MakeIndex rebuilds after a question;
// OnMakeEnd reports the end and the module then holds the index just built.
//
// What a caller may rely on:
// - Every event, and every change of ResultList, happens on the main thread; the workers hand
//   their reports over queued and never wait for the main thread.
// - The workers read through views of their own, opened on their thread from the settings of
//   Access and LTAccess taken when the worker starts; the window's views are never touched there.
// - The index is a snapshot (Index()) replaced whole on the main thread after a load or build; a
//   running search keeps the one it began with.
// - A search begins on the caller's thread: OnRecAnz, "Suche" and its first lines, up to the 30th
//   hit or about two milliseconds, so that the first screenful stands in ResultList when the call
//   that began it returns. Its worker goes on from the line where that stopped and hands the
//   further hits over in batches, the first when the 30th hit is found; the end ("Suche beendet!",
//   OnRecFound) always comes from the worker, through the event loop.
// - A new search asks the running one to end and starts once it has ended; whatever the old one
//   still hands over is dropped, so only the new hits stand. One asked for from an event of the
//   beginning search ends that one ("neue Suche!") before it begins.
// - A search asked for while a load or build runs starts when that ends, on the index it leaves.
//   A load asked for while a build runs, or a build while a load runs, is refused with the status
//   of the one running.
// - A pair that does not read as one ("Fragmentdatei fehlerhaft!") loads as no index.
// - A build whose views do not open, whose walk ends on an engine error or whose pair cannot be
//   written shows an error naming the cause, reports "Erstellung abgebrochen!" and leaves the old
//   pair and the index held.
// - Destruction asks every worker to end and waits for it (TThreadComp); a build ended so writes
//   nothing and leaves the old pair.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ThreadComp.h"
#include "search/core/FragmentHitModel.h"
#include "search/core/FragmentIndex.h"
#include "search/core/FragmentIndexFiles.h"

class QTimer;
struct TFragSearchMailbox;
class TForm_Controll;
class TVAccess;

class TFragSearch : public QObject {
  Q_OBJECT

 public:
  using TRecAnzahlEvent = std::function<void(TFragSearch& sender, int recAnz)>;
  using TRecFoundEvent = std::function<void(TFragSearch& sender, int recAnz)>;
  using TRecProzentEvent = std::function<void(TFragSearch& sender, int recProz)>;
  using TStatusEvent = std::function<void(TFragSearch& sender, const QString& anz)>;
  using TNotifyEvent = std::function<void(TFragSearch& sender)>;

  explicit TFragSearch(QObject* owner = nullptr);
  ~TFragSearch() override;

  // The view of the data area's table that a build walks (its settings and current key).
  TVAccess* Access = nullptr;
  // The view of the long-text table LTX for 'M' and 'S' with mitLT.
  TVAccess* LTAccess = nullptr;
  bool mitLT = false;
  char KZ = 0;
  // When not 0, a search tests only lines whose first character equals it.
  char ADRKZ = 0;
  QString SuchWort;
  // No distinction of upper and lower case (search text and lines upper-cased).
  bool GrossKlein = false;
  // Gives RootDir, the index folder without "MM"; without it the current folder.
  TForm_Controll* Controll = nullptr;

  TThreadState SearchThreadState() const { return searchState_; }
  TThreadState LoadThreadState() const { return loadState_; }
  TThreadState MakeThreadState() const { return makeState_; }

  TRecAnzahlEvent OnRecAnz;
  TRecFoundEvent OnRecFound;
  TRecProzentEvent OnRecProz;
  TStatusEvent OnStatus;
  TNotifyEvent OnMakeEnd;

  // Receives the hits; set by the window before a search.
  TFragmentHitModel* ResultList = nullptr;

  // The index held now; Lines()[i] belongs to Positions()[i].
  const TFragmentSnapshot& Index() const { return index_; }
  const std::vector<std::string>& Lines() const { return index_->Lines; }
  const std::vector<int32_t>& Positions() const { return index_->Positions; }
  QString IndexFileName;
  QString PositionFileName;
  bool Loaded() const { return loaded_; }
  // RecAnz of the last OnRecAnz.
  int RecAnz() const { return recAnz_; }

  // Sets IndexFileName and PositionFileName for KZ; whether both files exist.
  bool IndexExists();
  void MakeIndex();
  TThreadState LoadIndex();
  TThreadState StartSearch();
  // The wildcard test on the texts in Windows-1252 (FragmentMatcher.h).
  static bool MatchPattern(const QString& text, const QString& pattern);
  // The project line of Access's current FKT record, as the index holds it.
  QString ProjectIndexLine() const;

  TThreadComp* MakeThread;
  TThreadComp* LoadThread;
  TThreadComp* SearchThread;
  QTimer* Timer1;

 private:
  struct SearchJob;
  struct BuildJob;

  // On the worker threads; they touch nothing of the module but hand reports to the mailbox.
  void MakeThreadExecute(const BuildJob& job, TFragSearchMailbox& mailbox, TThreadComp& thread);
  void LoadThreadExecute(const TFragmentIndexNames& names, TFragSearchMailbox& mailbox);
  void SearchThreadExecute(const SearchJob& job, TFragSearchMailbox& mailbox, TThreadComp& thread);
  void MakeThreadTerminating(TThreadComp* sender);
  void LoadThreadTerminating(TThreadComp* sender);
  void SearchThreadTerminating(TThreadComp* sender);
  void Timer1Timer();
  // Runs what the workers handed over, in order (main thread).
  Q_INVOKABLE void ServeReports();

  // Starts the asked-for search unless a load, a build or the old search still runs.
  void TryBeginSearch();
  // The search's first lines on this thread, then its worker from where they stopped.
  void BeginSearch();
  // Whether the search of job.generation is still the one asked for; reports on this thread.
  bool FirstSlice(SearchJob& job);
  void BuildFailed(const QString& reason);
  void Status(const QString& text);
  void Progress(int percent);
  void RecCount(int count);

  TFragmentSnapshot index_;
  std::shared_ptr<TFragSearchMailbox> mailbox_;
  bool loaded_ = false;
  int recAnz_ = 0;
  int ticks_ = 0;
  // The module's record of its workers, kept on the main thread.
  TThreadState searchState_ = TThreadState::tsStop;
  TThreadState loadState_ = TThreadState::tsStop;
  TThreadState makeState_ = TThreadState::tsStop;
  // A search asked for and not started yet.
  bool searchPending_ = false;
  // A search is beginning on this thread; a search asked for from its events waits for its end.
  bool beginning_ = false;
  // Counts search requests; what an older search still hands over is dropped.
  uint64_t searchGeneration_ = 0;
};
