// TKostenstellen: the module window "Kostenstellen" (module 28) over the cost-centre file: a
// read-only grid of the filled entries, the entry panel of one cost centre, the yellow search
// panel and the bottom toolbar with its browse, edit and delete-confirmation states.
//
// The file is read once when the window is first shown and written once when the window is
// destroyed; changes in between live in memory only. A file the list cannot hold whole (more
// entries than it keeps, or unreadable) is shown read-only with a message and never written.
// With a settings file the window restores and stores its placement itself (section
// "Kostenstellen"). Messages go through the message service. Main thread only.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>

#include "GridWindowParts.h"
#include "masterdata/core/CostCentreFile.h"

class QAction;
class QFrame;
class QLineEdit;
class QTableView;
class QToolBar;
class TFormPosition;

// What the window stands on, handed in by its opener.
struct TKostenstellenServices {
  // Firm path 1 and the data directory: the file lies in the first when it is not blank.
  QString FirmPath1;
  QString DataPath;
  bool NewDataFormat = true;
  // The read-only rights of the cost centres (ReadOnlyFlags entry 21); unset: none.
  std::function<bool()> ReadOnlyRights;
  // "_Werkora.ini" in the per-user settings folder; empty: the placement is left to the opener.
  QString SettingsIniFile;
  // The list print, modal over the window; unset: "&Ausgabe" is disabled.
  std::function<void(QWidget* parent)> ListPrint;
};

namespace masterdata {

// The grid's rows: one per filled entry.
class TCostCentreModel : public TMarkedRowModel {
 public:
  TCostCentreModel(const TCostCentreFile& file, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  // The entries changed.
  void Refresh();

 protected:
  QVariant Cell(int row, int column) const override;

 private:
  const TCostCentreFile& file_;
};

}  // namespace masterdata

class TKostenstellen : public QMainWindow {
  Q_OBJECT

 public:
  enum class State { Browse, Edit, DeleteConfirmation };
  enum class Button { Neu, Aendern, Suchen, Loeschen, Speichern, Abbruch, Ausgabe, Beenden };

  inline static const QString kCaption = QStringLiteral("Kostenstellen");
  inline static const QString kPlacementSection = QStringLiteral("Kostenstellen");

  explicit TKostenstellen(TKostenstellenServices services, QWidget* parent = nullptr);
  // Writes the file (unless it is read-only).
  ~TKostenstellen() override;

  masterdata::TCostCentreFile& File() { return file_; }
  QTableView* Grid() const { return grid_; }
  QAction* Action(Button button) const;
  State CurrentState() const { return state_; }
  bool Adding() const { return adding_; }
  bool ReadOnly() const;
  // The active grid row, from 1 (0: none).
  int ActiveRow() const;
  void SetActiveRow(int row);

  // The form's events, for the subwindow and tests.
  void FormShow();
  void Neu();
  void Aendern();
  void Speichern();
  void Loeschen();
  void Abbruch();
  void Suchen();
  void Ausgabe();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildToolbar();
  void BuildSearchPanel(QWidget* parent);
  void BuildEntryPanel(QWidget* parent);
  void Sync();
  void RowChanged();
  void ShowRow(int row);
  void NumberLeft();
  void SearchChanged(bool byKey, const QString& text);
  void SearchEnter(bool byKey);
  void BackToBrowse();

  TKostenstellenServices services_;
  masterdata::TCostCentreFile file_;
  masterdata::TCostCentreModel* model_ = nullptr;
  TFormPosition* position_ = nullptr;

  QToolBar* toolbar_ = nullptr;
  std::map<Button, QAction*> actions_;
  QFrame* searchPanel_ = nullptr;
  QLineEdit* searchNumber_ = nullptr;
  QLineEdit* searchKey_ = nullptr;
  QTableView* grid_ = nullptr;
  QFrame* entryPanel_ = nullptr;
  QLineEdit* number_ = nullptr;
  QLineEdit* key_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* description_ = nullptr;

  State state_ = State::Browse;
  bool adding_ = false;
  int markedRow_ = 0;  // the row awaiting its deletion
  bool shown_ = false;
  bool loaded_ = false;
  bool syncing_ = false;
};
