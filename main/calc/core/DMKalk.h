// TDMKalk: the background price calculation of the calculation editor. It loads a project's chain
// into a list of rows (TKalkZeile) on one worker, prices every position row, sums positions into
// their lot and title rows, and works out the project totals on a second worker, while the editor
// reads and changes rows through it.
//
// What a caller may rely on:
// - The row list and the totals sit under one mutex, held only to copy or add up a row or a
//   total, never across a record read. Each pass reads and writes through record views of its own,
//   opened on its worker thread from the dictionary folder, table name and location of the views
//   given to Init; the views given to Init are used on the caller's thread only. A pass's views
//   work under an engine client of the pass's own, so that a transaction of the caller's thread
//   (TVAccessTransaction) takes in none of the pass's writes and an abort of it undoes none; while
//   such a transaction holds a file changed, the pass waits for it as another workstation would.
// - The events reach the caller's thread as queued signals, in the order the pass raised them.
//   Progress is coalesced to one per 20 ms; the last one (0, 0) always comes.
// - A start request while that pass runs is kept: the pass runs again when it ends, so no change
//   stays untotalled. Requests made on one level run once, with RecalcRows and WriteBack on when
//   any of them asked for it; a request made after a level change runs after those of the level
//   before, on its own level. TotalsDone comes once, after the last of these runs. A run takes the
//   level, the multipliers and the flags as they were when it started.
// - The loading pass sums every position into its lot, title group and title rows; the totals
//   pass sums the counted ones into them afresh, clearing a lot or title row when it reaches it.
// - A new load replaces the list: a totals pass still running on the old one stops storing into
//   it and delivers no totals.
// - Destroying the module stops a running pass and waits for it.
// Everything but the passes runs on the thread that created the module.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include "calc/core/KalkRow.h"

class MessageService;
class TVAccess;
struct TFirmSettings;

namespace calc {

// What the editor's sheets need of the row list; TDMKalk is the one real implementation.
class KalkRowStore {
 public:
  virtual ~KalkRowStore() = default;
  // The number of rows (the index of the last row + 1).
  virtual int RowCount() const = 0;
  // Copies row index out of (into) the list; an index outside it shows "Index außerhalb des
  // zulässigen Bereichs." and copies nothing (false).
  virtual bool GetRow(int index, TKalkZeile& row) const = 0;
  virtual bool SetRow(int index, const TKalkZeile& row) = 0;
  // Prices a position row on the level in use; with index 0 or more and a changed row, marks it
  // `Geaendert`, stores it and, when asked, starts the totals pass.
  virtual void CalcRow(TKalkZeile& row, int index, bool startTotals) = 0;
  // Writes a position row back into its chain record and updates it.
  virtual void WriteRow(int index) = 0;
  virtual void StartTotals(bool recalcRows, bool writeBack) = 0;
  // Takes the multipliers of level again and starts the totals pass with RecalcRows.
  virtual void SetLevel(int level) = 0;
  virtual int Level() const = 0;
  // A copy of the last totals.
  virtual TKalkTotals Totals() const = 0;
  // `Multipl`: the project's multipliers with which every position is priced.
  virtual double Multipl(int kind, int level) const = 0;
  virtual void SetMultipl(int kind, int level, double value) = 0;
};

class TDMKalk : public QObject, public KalkRowStore {
  Q_OBJECT

 public:
  // firm gives the VAT rates; it must outlive the module.
  // An index out of range is reported to messages.
  TDMKalk(const TFirmSettings& firm, MessageService& messages, QObject* parent = nullptr);
  ~TDMKalk() override;

  // Resets the state and the list; takes the views (project, lot, title, chain standing on the
  // current position), reads the multipliers of all three levels, `GEMKOSTEN`, `GEMKOSTENDM` and
  // the title depth from `Gaeb_OS`.
  void Init(int level, TVAccess& fkt, TVAccess& lots, TVAccess& titles, TVAccess& chain,
            const QString& kommNr, uint32_t startPos);
  void StartLoad();

  int RowCount() const override;
  bool GetRow(int index, TKalkZeile& row) const override;
  bool SetRow(int index, const TKalkZeile& row) override;
  int AddRow(const TKalkZeile& row);
  // Index of the first row of kind whose numbers match row's (blank given numbers match any);
  // 0 when none matches.
  int FindRow(char kind, const TKalkZeile& row) const;
  void CalcRow(TKalkZeile& row, int index, bool startTotals) override;
  void WriteRow(int index) override;
  void StartTotals(bool recalcRows, bool writeBack) override;
  void SetLevel(int level) override;
  int Level() const override;
  TKalkTotals Totals() const override;
  double Multipl(int kind, int level) const override;
  void SetMultipl(int kind, int level, double value) override;

  // The index of the last row (-1 for none), of the position current at Init (-1 until loaded).
  int LastIndex() const;
  int CurrentIndex() const;
  void SetCurrentIndex(int index);
  bool Loaded() const;
  bool LoadRunning() const;
  bool TotalsRunning() const;
  int TitleDepth() const;
  double GemKosten() const;
  double GemKostenDM() const;

  // The editor's own tables, kept with the module (title, lot and end multipliers).
  KalkMultipliers TitleMult = {};
  KalkMultipliers LotMult = {};
  KalkMultipliers EndMult = {};

 signals:
  // The loading pass reports count 0 and the index of the row just added, the totals pass the row
  // count and the 1-based number of the row at hand; both end with 0, 0.
  void Progress(int count, int position);
  void CurrentRow(int index);
  void LoadDone();
  void TotalsDone();

 private:
  struct State;
  // Emits the events the passes and their ends left, in order.
  Q_INVOKABLE void DeliverEvents();

  MessageService& messages_;
  std::unique_ptr<State> d_;
};

}  // namespace calc
