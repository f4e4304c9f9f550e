// TGruppen: the module window "Kalkulationsgruppen" (module 43), an editable grid over the group
// file GRP: one row per group number with two description lines, a navigator below the grid and
// the bottom toolbar with "&Ausgabe" and "Be&enden".
//
// The window owns its table of the table layer, opened through the data module (file 56) when it
// is first shown and closed with it. The grid's model keeps the rows it read and one pending row:
// the cells typed into a row stay in the model until the row is left, then the row is posted; a
// refused post keeps the row pending and the grid goes back to it. A duplicate group number
// (status 5) gives "Kalkulationsgruppe schon angelegt!" once. Leaving the grid drops an unposted
// row. Under the read-only rights (ReadOnlyFlags entry 12) the grid and navigator are disabled.
// Messages go through the message service. Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QTableView;
class QToolBar;
class TBTRVTable;
class TDM_Btrieve;
class TFormPosition;

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TGruppenServices {
  TDM_Btrieve* DataModule = nullptr;
  // Gives a table the fields and keys of a dictionary table ("GRP_Table").
  std::function<void(const std::string& table, TBTRVTable& view)> DefineTable;
  // The read-only rights shared with the wage kinds (ReadOnlyFlags entry 12); unset: none.
  std::function<bool()> ReadOnlyRights;
  // "_Werkora.ini" in the per-user settings folder; empty: the placement is left to the opener.
  QString SettingsIniFile;
  // The group list print, modal over the window; unset: "&Ausgabe" is disabled.
  std::function<void(QWidget* parent)> ListPrint;
};

namespace masterdata {

struct TGruppeRow {
  uint32_t position = 0;  // the record's physical position; 0 for a row not stored yet
  QString konto;
  QString bez1;
  QString bez2;
};

// The rows of the group file for the grid, editable in place. Rows are read in key order and
// sorted in memory by a header click; a pending row holds what was typed until Post.
class TGruppenModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kGruppe, kBez1, kBez2, kColumns };

  TGruppenModel(TBTRVTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  void sort(int column, Qt::SortOrder order) override;

  // Reads every record in key order; a pending row is dropped. 0, or the status of the read.
  int16_t Reload();
  const std::vector<TGruppeRow>& Rows() const { return rows_; }
  // The row (from 0) whose typed values are not stored yet; -1 for none.
  int PendingRow() const { return pendingRow_; }
  bool Pending() const { return pendingRow_ >= 0; }
  // A new row before row (at the end for row < 0 or past the end), pending; its index.
  int InsertRow(int row);
  // Stores the pending row: 0 (also without one), or the engine's status (-1 when none is
  // known); a refused row stays pending.
  int16_t Post();
  // Drops the pending row: a new one goes, an edited one shows its stored values again.
  void Cancel();
  // Deletes the stored record of row (a pending new row is only dropped): 0 or the status.
  int16_t DeleteRow(int row);

 private:
  void BeginPending(int row);
  void ReadCurrent(TGruppeRow& row);
  void WriteCurrent(const TGruppeRow& row);

  TBTRVTable& table_;
  std::vector<TGruppeRow> rows_;
  int pendingRow_ = -1;
  bool pendingNew_ = false;
  TGruppeRow stored_;  // an edited row's values before the edit
};

}  // namespace masterdata

class TGruppen : public QMainWindow {
  Q_OBJECT

 public:
  enum class Nav { First, Prior, Next, Last, Insert, Delete, Edit, Post };

  inline static const QString kCaption = QStringLiteral("Kalkulationsgruppen");
  inline static const QString kPlacementSection = QStringLiteral("GRP");
  inline static const QString kExists = QStringLiteral("Kalkulationsgruppe schon angelegt!");

  explicit TGruppen(TGruppenServices services, QWidget* parent = nullptr);
  ~TGruppen() override;

  masterdata::TGruppenModel* Model() const { return model_; }
  QTableView* Grid() const { return grid_; }
  TBTRVTable& Table() { return *table_; }
  QAction* NavAction(Nav nav) const;
  QAction* AusgabeAction() const { return ausgabe_; }
  QAction* BeendenAction() const { return beenden_; }
  bool Opened() const { return opened_; }

  void FormShow();
  void Navigate(Nav nav);
  // Posts the pending row and shows a refusal; true when nothing is left pending.
  bool PostPending();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildNavigator(QWidget* parent);
  void RowLeft(const QModelIndex& current, const QModelIndex& previous);
  void FocusChanged(QWidget* old, QWidget* now);
  bool InGrid(const QWidget* widget) const;
  void DeleteCurrent();
  void GoToRow(int row, bool edit);

  TGruppenServices services_;
  std::unique_ptr<TBTRVTable> table_;
  masterdata::TGruppenModel* model_ = nullptr;
  TFormPosition* position_ = nullptr;
  QTableView* grid_ = nullptr;
  QToolBar* navigator_ = nullptr;
  std::map<Nav, QAction*> nav_;
  QAction* ausgabe_ = nullptr;
  QAction* beenden_ = nullptr;
  bool shown_ = false;
  bool opened_ = false;
  bool returning_ = false;  // the grid is being put back on a refused row
};
