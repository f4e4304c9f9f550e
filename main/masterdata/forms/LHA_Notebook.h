// TLHA_Notebook: the module window "Lohnkontenverwaltung" (module 13, form name LHA_Notebook) that
// edits the whole wage-kind catalogue in one grid, one row per LHA record, in number or key order.
//
// The rows live in TWageKindTable, a buffer of 3,000 rows allocated when the window is shown; a
// row is written back when the cursor leaves it (and by "Be&enden" or closing), never in bulk.
// Writing replaces the record (delete and insert) in one engine transaction, so a failed store
// keeps the old record. A row that cannot be written (no number, a new number that exists, a
// description the two fields cannot hold, an engine failure) stays in the buffer with its changes
// and the cursor goes back to it. Deleting takes two Del presses; an empty row goes at once.
// Under the read-only right nothing writes. With a settings file the window restores and stores
// its placement itself (section "LHA"): register it with OwnPlacement. Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "masterdata/core/WageKindRows.h"

class QAction;
class QProgressBar;
class QTableView;
class QToolBar;
class TForm_Controll;
class TFormPosition;
class TVAccess;

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TLHA_NotebookServices {
  TForm_Controll* Controll = nullptr;
  // The read-only right of the wage kinds (ReadOnlyFlags entry 12); unset: none.
  std::function<bool()> ReadOnlyRights;
  // Shows the wage-kind list print modally; unset: "&Ausgabe" is disabled.
  std::function<void(QWidget* parent)> ListPrint;
  // "_Werkora.ini" in the per-user settings folder; empty: the placement is left to the opener.
  QString SettingsIniFile;
};

namespace masterdata {

using wagekinds::TWageKindRow;

// The grid's rows and the LHA file behind them. Rows count from 0.
class TWageKindTable {
 public:
  static constexpr int kRows = 3000;
  // The LHA key the rows are read in: 0 number, 1 search key.
  enum class Order { Number = 0, Key = 1 };

  enum class Outcome { Written, NoNumber, NumberExists, DescriptionTooLong, Failed };
  struct TWrite {
    Outcome outcome = Outcome::Written;
    int16_t status = 0;  // the engine's status when Failed
  };

  explicit TWageKindTable(TVAccess& lha) : lha_(lha) {}

  // Fills the view's record buffer with the wage kind (the buffer cleared first).
  static void PutRecord(TVAccess& lha, const wagekinds::TWageKindRecord& r);

  // kRows empty rows.
  void Allocate();
  bool Allocated() const { return !slots_.empty(); }

  // Clears the rows and reads the records in that order, at most kRows; progress is told the
  // number read after each record. 0, or the status of the read that failed.
  int16_t Read(Order order, const std::function<void(int)>& progress = {});
  Order CurrentOrder() const { return order_; }
  // The rows read by the last Read.
  int RowsRead() const { return read_; }

  const TWageKindRow& Row(int row) const { return slots_[size_t(row)].row; }
  TWageKindRow& Row(int row) { return slots_[size_t(row)].row; }
  // A row without a record behind it (never filled, or inserted in the grid, and not written
  // yet): its number may still be typed, and it is checked against the file when written.
  bool Unwritten(int row) const { return slots_[size_t(row)].unwritten; }
  // A row without a number.
  bool Empty(int row) const;

  // An empty row at `row`; the rows below move down and the last one is dropped.
  void InsertEmpty(int row);
  // Removes the row; the rows below move up and the last one is cleared.
  void Remove(int row);

  // Reads the row's record by number with a single no-wait lock; 0, or the engine's status
  // (84: another workstation holds it, 4: no such record).
  int16_t Lock(int row);
  void Unlock();

  // Writes the row as its record: the old record (by number) deleted and the new one inserted in
  // one transaction, then the current order's key set again and the row no longer changed or
  // unwritten. A refused or failed write leaves the row and the file as they were.
  TWrite Write(int row);
  // Deletes the row's record when there is one; 0, or the engine's status.
  int16_t DeleteRecord(int row);

 private:
  struct Slot {
    TWageKindRow row;
    bool unwritten = true;
  };

  TVAccess& lha_;
  std::vector<Slot> slots_;
  Order order_ = Order::Number;
  int read_ = 0;
};

// The grid's model: kRows rows of the table, ten columns.
class TLHAGridModel : public QAbstractTableModel {
 public:
  enum Column {
    kNumberOrKey,
    kDescription,
    kWage,
    kPercent,
    kSurcharge1,
    kSurcharge2,
    kSurcharge3,
    kTotal,
    kNoOverhead,
    kNoTime,
    kColumns
  };

  TLHAGridModel(TWageKindTable& table, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The first column shows numbers (number order and after "&Neu anlegen") or search keys.
  bool ShowsNumbers() const { return showNumbers_; }
  void SetShowsNumbers(bool numbers);
  // Nothing is editable under the read-only right.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // The row shown red while its deletion awaits the second Del; -1 for none.
  int ArmedRow() const { return armed_; }
  void SetArmedRow(int row);
  // The table's rows changed.
  void Refresh();
  void RefreshRow(int row);

  // Asked before a check box changes: the row's editing begins; false refuses the change.
  std::function<bool(int row)> OnEditBegins;

 private:
  TWageKindTable& table_;
  bool showNumbers_ = true;
  bool readOnly_ = false;
  int armed_ = -1;
};

}  // namespace masterdata

class TLHA_Notebook : public QMainWindow {
  Q_OBJECT

 public:
  enum class State { Normal, New, Editing, DeleteArmed };
  enum class Button { NeuAnlegen, Loeschen, NichtLoeschen, Ausgabe, Beenden };

  inline static const QString kCaption = QStringLiteral("Lohnkontenverwaltung");
  inline static const QString kPlacementSection = QStringLiteral("LHA");
  inline static const QString kGridHint = QStringLiteral(
      "|Einfg = Lohnart einfügen; Entf = Lohrart löschen! rechts Mousetaste = Nr/Key");
  inline static const QString kNumberExists =
      QStringLiteral("Datensatz mit dieser Nummer ist vorhanden! Nummer ändern!");
  static constexpr int kMinWidth = 635;
  static constexpr int kMinHeight = 386;

  explicit TLHA_Notebook(TLHA_NotebookServices services, QWidget* parent = nullptr);
  ~TLHA_Notebook() override;

  masterdata::TWageKindTable& Table() { return *table_; }
  QTableView* Grid() const;
  QToolBar* Toolbar() const { return toolbar_; }
  QProgressBar* Progress() const { return progress_; }
  QAction* Action(Button button) const;
  State CurrentState() const { return state_; }
  // The row the lock was taken for, -1 for none.
  int LockedRow() const { return lockedRow_; }
  // The active row, from 0 (-1: none).
  int ActiveRow() const;
  void SetActiveRow(int row, int column = 0);

  // The form's events, for the subwindow and tests.
  void FormShow();
  void NeuAnlegen();
  void Einfuegen();
  // Del: arms the deletion of a filled row, deletes an armed one, removes an empty one.
  void Entfernen();
  void Loeschen();
  void NichtLoeschen();
  void Ausgabe();
  void Beenden();
  // The right mouse click: number order and key order in turn, read again.
  void SwitchOrder();
  // The row's editing begins: its record is locked.
  void BeginEdit(int row);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class GridView;
  class EditDelegate;

  bool ReadOnly() const;
  void BuildToolbar();
  void Sync();
  void ReadRows();
  // The cursor left the row: total, lock released, written when changed. False when the row
  // could not be written (the cursor is sent back to it).
  bool LeaveRow(int row);
  // Finishes the active row before an action that moves or reloads rows.
  bool FinishActiveRow();
  void CurrentChanged(const QModelIndex& current, const QModelIndex& previous);
  bool GridKey(int key);
  void Disarm();

  TLHA_NotebookServices services_;
  std::unique_ptr<TVAccess> lha_;
  std::unique_ptr<masterdata::TWageKindTable> table_;
  masterdata::TLHAGridModel* model_ = nullptr;
  GridView* grid_ = nullptr;
  EditDelegate* delegate_ = nullptr;
  TFormPosition* position_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  std::map<Button, QAction*> actions_;
  QProgressBar* progress_ = nullptr;

  State state_ = State::Normal;
  int lockedRow_ = -1;
  bool opened_ = false;
  bool shown_ = false;
  bool closing_ = false;
  bool moving_ = false;  // the cursor is being put somewhere by the window itself
};
