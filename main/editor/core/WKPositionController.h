#pragma once
// The page editor's layout worker: on each run it walks a document's chain from its first record,
// measures the band every record becomes, breaks the document into pages of 830 layout units and
// appends one layout record per band or band piece to the position stream. It also finds each
// position's line total, collects the position list of the editor's search and places the grand
// total band.
//
// Threads: one worker thread per controller, parked between runs. It reads the chain and the texts
// through record views of its own, opened in that thread from the dictionary and table names Init
// is given, and measures texts with documents of its own by the report engine's text height, so
// that editor and print break pages alike. It writes no record: the totals that changed and the
// percentage positions met reach the main thread with the end of the run, which reads each record
// again and writes only what it computes from what it read. Everything public runs on the main
// thread; pages laid out and the end of a run arrive there as queued signals.

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MessageService;
class QThread;
class TVAccess;

namespace print {
class TWKFormController;
}

namespace editor {

class TWKStreamController;

// The layout constants of a document kind, whole layout units, taken from the loaded layout; a
// band the layout lacks counts as height 0.
struct TWKLayoutConstants {
  static constexpr int kPageHeight = 830;
  // A band is never begun with less room left on the page.
  static constexpr int kMinimumRoom = 20;

  int firstPageTop = 0;        // "PageHeader"
  int laterPageTop = 0;        // "2.PageHeader" + the column header
  int pageBottom = 0;          // 830 - the page footer
  int columnHeaderHeight = 0;  // the band of column-header type
  int textHeight = 0;          // "Text"
  int textWidth = 0;
  int lotHeight = 0;         // "Los" + 2
  int titleHeight = 0;       // "Titel" + 2
  int positionHeight = 0;    // "Position" + 3
  int grandTotalHeight = 0;  // "DocSummary"
  int subtotalHeight = 0;    // "ZwSummary"
  // How texts are measured, as the print's rich-text elements lay them out: the font (the
  // element's, as the report engine sizes it) and the widths in points of the text band's element
  // ("Text" band width - 42 without one) and of the position's text ("Position"/"PosBezeichnung",
  // else the text width). Stored RTF texts are scaled from 9 points to the font's size.
  QString textFont;  // QFont::toString(): fonts are made anew in the worker's thread
  double textMeasureWidth = 0;
  double positionMeasureWidth = 0;

  static TWKLayoutConstants FromLayout(print::TWKFormController& layout);
};

// The tables the worker opens its own views on: the dictionary folder and the dictionary names.
struct TWKWorkerTables {
  std::string ddfPath;
  std::string position = "POS_Table";  // the chain (also the lot and title records' file)
  std::string lot = "LOS_Table";
  std::string title = "Titel_Table";
  std::string picture = "POS_TXT_Table";  // the chain as text records: `Pic_Hight`
  std::string rtf = "PTX_Neu_Table";      // PXN
  std::string plain = "PTX_Table";        // PTX
};

class TWKPositionController : public QObject {
  Q_OBJECT

 public:
  // The chain a run walks: the project's from `ErstePos`, or the text chain of one partial invoice.
  enum ChainKind : char { ckProject = 'N', ckPartialText = 'R' };

  // Starts the worker thread, parked.
  // Its warnings go to messages.
  explicit TWKPositionController(MessageService& messages, QObject* parent = nullptr);
  // Close: stops a run within one record, waits until parked, ends the thread.
  ~TWKPositionController() override;
  TWKPositionController(const TWKPositionController&) = delete;
  TWKPositionController& operator=(const TWKPositionController&) = delete;

  // For a document opened or created; stops a run first. stream outlives the controller (or the
  // next Init); project is the editor's head record view (its `Key` and `ErstePos` are read, and
  // `ErstePos` is set in its buffer when the chain head had to be searched), kept until the next
  // Init. The layout's constants are read here; the worker never touches the layout. Sets chain
  // kind N, level 1, quantity index 0 and list-with-values off. False when the main thread's chain
  // view cannot be opened (LastTableStatus tells the status).
  bool Init(TWKStreamController& stream, print::TWKFormController& layout, TVAccess& project,
            const TWKWorkerTables& tables);
  // The same with constants taken elsewhere.
  bool Init(TWKStreamController& stream, const TWKLayoutConstants& constants, TVAccess& project,
            const TWKWorkerTables& tables);

  // Set after Init, used from the next Restart on. quantityIndex: 0 `Menge01`, n the partial
  // invoice n (also the lot of its text chain). level: the calculation level whose line total is
  // `Gesamt` (1-3, anything else 1).
  void SetQuantityIndex(int quantityIndex) { quantityIndex_ = quantityIndex; }
  int QuantityIndex() const { return quantityIndex_; }
  void SetCalcLevel(int level) { level_ = level >= 1 && level <= 3 ? level : 1; }
  int CalcLevel() const { return level_; }
  void SetChainKind(ChainKind kind) { chainKind_ = kind; }
  ChainKind Kind() const { return chainKind_; }
  // The "+Wert" view: position lines carry total and quantity.
  void SetListWithValues(bool on) { listWithValues_ = on; }

  // Starts a new run: a running one is asked to stop and waited for (at most one record), the
  // stream begins anew and the worker is woken. A chain without a start runs nothing (the stream
  // stays empty and Done keeps its value).
  void Restart(bool shortTextMode, bool withGrandTotal);
  // Appends the record of a position inserted since the run (worker parked): its line totals, its
  // list line, page = the page count; a changed `Gesamt` is written at once. An exception becomes
  // the last error text.
  void AppendPositionRecord(uint32_t chainPosition);
  // Asks a run to stop and waits until the worker is parked.
  void Stop();

  // Readable at any time. Pages begun in the current run; the done flag (set at the end of a
  // run, and by Stop).
  int PageCount() const { return pageCount_.load(); }
  bool Done() const { return done_.load(); }
  // What the last run handed over (after Finished): the position list (kind letter, chain
  // position in characters 2-13, page in 14-17, then numbers and text), the status of the last
  // chain read, the error that ended it, and whether it ended short of the chain's end on a failed
  // read or a cycle: the pages laid out are then not the whole document.
  const QStringList& PositionList() const { return positionList_; }
  int16_t LastTableStatus() const { return lastStatus_; }
  const QString& LastError() const { return lastError_; }
  bool Incomplete() const { return incomplete_; }
  // The chain's first record as the last Restart found it.
  uint32_t FirstChainPosition() const { return firstChain_; }
  // The constants of the current document.
  const TWKLayoutConstants& Constants() const { return constants_; }

  // The worker: main-thread state handed over between runs, under lock_.
  struct RunSettings;
  struct RunResult;

 signals:
  // All records of page have been appended.
  void PageLaidOut(int page);
  // A run has ended and its results are handed over: totals written, percentage positions priced,
  // an error shown once. Not sent for a run stopped by Restart.
  void Finished();

  // Internal: from the worker thread, queued.
  void WorkerPage(quint64 run, int page);
  void WorkerEnded(quint64 run);

 private:
  void ThreadMain();
  void WaitParked(std::unique_lock<std::mutex>& lock);
  void OnWorkerPage(quint64 run, int page);
  void OnWorkerEnded(quint64 run);
  void HandOver(RunResult& result);
  uint32_t FindFirstChainRecord();
  uint32_t FindFirstOfKind();
  void Warn(const QString& text);

  // Main thread.
  MessageService& messages_;
  TWKStreamController* stream_ = nullptr;
  TVAccess* project_ = nullptr;
  std::unique_ptr<TVAccess> positions_;  // the main thread's own chain view
  TWKLayoutConstants constants_;
  TWKWorkerTables tables_;
  int quantityIndex_ = 0;
  int level_ = 1;
  ChainKind chainKind_ = ckProject;
  bool listWithValues_ = false;
  QString projectKey_;
  uint32_t firstChain_ = 0;
  QStringList positionList_;
  int16_t lastStatus_ = 0;
  QString lastError_;
  bool incomplete_ = false;
  quint64 run_ = 0;         // the current run's number; results of another one are dropped
  quint64 generation_ = 0;  // of the tables: each Init makes the worker open its views again

  // Shared with the worker thread.
  std::mutex lock_;
  std::condition_variable wake_;
  bool parked_ = false;
  bool pending_ = false;  // a run is asked for
  bool quit_ = false;
  std::unique_ptr<RunSettings> settings_;  // the run asked for
  std::unique_ptr<RunResult> result_;      // the run ended last
  std::atomic<bool> done_{true};
  std::atomic<int> pageCount_{0};

  QThread* thread_ = nullptr;
};

}  // namespace editor
