// TLagerForm: the module window "Lagerliste" (module 42, form name LagerForm) where the stock
// locations are kept: a grid of the location list, the four entry fields of one location, the
// yellow search panel and the bottom toolbar "Steuerung Lagerliste" of the catalogue pattern's
// browse, edit and delete-confirmation states.
//
// The window owns its location module (TDataModuleLager) and its views of LAG and LLI, opened
// when it is first shown and closed with it. An empty LLI is offered to be built from the stock
// records once; No closes the window. Every save and delete goes through the module, so the grid
// shows exactly what LLI holds; messages go through the message service. Under the read-only
// rights of the stock list only searching remains. With a settings file the window restores and
// stores its placement itself (section "Lagernotebook"): register it with OwnPlacement.
// Main thread only.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "GridWindowParts.h"
#include "masterdata/core/DataModuleLager.h"

class QAction;
class QFrame;
class QLineEdit;
class QProgressBar;
class QTableView;
class QToolBar;
class TForm_Controll;
class TFormPosition;
class TVAccess;

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TLagerFormServices {
  TForm_Controll* Controll = nullptr;
  // The read-only rights of the stock list (ReadOnlyFlags entry 22); unset: none.
  std::function<bool()> ReadOnlyRights;
  // "_Werkora.ini" in the per-user settings folder; empty: the placement is left to the opener.
  QString SettingsIniFile;
};

namespace masterdata {

// The grid's rows: one per entry of the location module, MaxLager rows.
class TLagerListModel : public TMarkedRowModel {
 public:
  TLagerListModel(const TDataModuleLager& module, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  // The entries changed.
  void Refresh();

 protected:
  QVariant Cell(int row, int column) const override;

 private:
  const TDataModuleLager& module_;
};

}  // namespace masterdata

class TLagerForm : public QMainWindow {
  Q_OBJECT

 public:
  enum class State { Browse, Edit, DeleteConfirmation };
  enum class Button { Neu, Bearbeiten, Suchen, Loeschen, Speichern, Abbruch, Ausgabe, Beenden };

  inline static const QString kCaption = QStringLiteral("Lagerliste");
  inline static const QString kPlacementSection = QStringLiteral("Lagernotebook");
  inline static const QString kBuildQuestion = QStringLiteral(
      "Lagerliste nicht angelegt!\rSoll die Lagerliste erstellt werden?\r(Die Erstellung kann "
      "etwas dauern)");

  explicit TLagerForm(TLagerFormServices services, QWidget* parent = nullptr);
  ~TLagerForm() override;

  masterdata::TDataModuleLager& Module() { return module_; }
  QTableView* Grid() const { return grid_; }
  QToolBar* Toolbar() const { return toolbar_; }
  QAction* Action(Button button) const;
  State CurrentState() const { return state_; }
  bool Adding() const { return adding_; }
  // The active grid row, from 1 (0: none).
  int ActiveRow() const;
  void SetActiveRow(int row);

  // The form's events, for the subwindow and tests.
  void FormShow();
  void Neu();
  void Bearbeiten();
  void Speichern();
  void Loeschen();
  void Abbruch();
  void Suchen();
  // Mirrors the state: buttons, grid, entry fields, colours.
  void Sync();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildToolbar();
  void BuildSearchPanel(QWidget* parent);
  void BuildEntryPanel(QWidget* parent);
  bool ReadOnly() const;
  void BuildList();
  void RowChanged();
  void ShowRow(int row);
  void NumberLeft();
  void SearchChanged(bool byKey, const QString& text);
  void SearchEnter(bool byKey);
  void CloseLater();
  masterdata::TLagerEntry Typed() const;

  TLagerFormServices services_;
  std::unique_ptr<TVAccess> lag_, lli_;
  masterdata::TDataModuleLager module_;
  masterdata::TLagerListModel* model_ = nullptr;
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
  QLineEdit* place_ = nullptr;
  QProgressBar* progress_ = nullptr;

  State state_ = State::Browse;
  bool adding_ = false;  // the edit state holds a new location
  bool shown_ = false;
  bool opened_ = false;
  bool syncing_ = false;
};
