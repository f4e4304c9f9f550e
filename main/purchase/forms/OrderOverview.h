// TBesUeb_Form: "Bestellübersicht", what was ordered for the document position the editor stands
// on. The grid shows the single order positions of the project narrowed by "&Position", "&Titel"
// or "&Los"; beside it a memo shows the head of the selected row's order. The window only reads.
//
// What a caller may rely on:
// - Set the target before exec(); the window opens BKO and BPO through the data module when it
//   is shown and closes them when it is done. A table that does not open leaves the grid empty
//   after the data module's message.
// - The window position is kept in section "BestellUeb" of "_Werkora.ini", the grid's columns and
//   grouping in "Bestelluebersicht.wbu" (section "Bestelluebersicht"), both in the user's
//   settings folder.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "purchase/core/OrderOverview.h"

class QButtonGroup;
class QListWidget;
class QPlainTextEdit;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class TBTRVTable;
class TDM_Btrieve;
class TFormPosition;
class TGroupPanel;
class TGroupingModel;

struct TOrderOverviewServices {
  TDM_Btrieve* DataModule = nullptr;
  std::function<void(const std::string& table, TBTRVTable& view)> DefineTable;
  // The user's settings folder; empty: neither position nor layout is kept.
  QString SettingsDir;
};

class TBesUeb_Form : public QDialog {
  Q_OBJECT

 public:
  explicit TBesUeb_Form(TOrderOverviewServices services, QWidget* parent = nullptr);
  ~TBesUeb_Form() override;

  void SetTarget(const purchase::TOverviewTarget& target) { target_ = target; }
  purchase::TOverviewScope Scope() const { return scope_; }
  void SetScope(purchase::TOverviewScope scope);

  // The grid's rows shown and the memo, for the callers' checks.
  QTreeView* Grid() const { return grid_; }
  QString Memo() const;
  // The column customisation ("Spalteneditor") and the group panel.
  QListWidget* ColumnEditor() const { return columnEditor_; }
  TGroupPanel* GroupPanel() const { return panel_; }
  TGroupingModel* Grouping() const { return grouping_; }

  // The layout file of the grid.
  QString LayoutFile() const;

  // Opens the tables and shows the rows of the position; the show event does it once.
  bool Prepare();

 protected:
  void showEvent(QShowEvent* event) override;

 public slots:
  void done(int result) override;

 private:
  void Build();
  void Fill();
  void UpdateMemo();
  void ToggleColumnEditor();
  void LoadLayout();
  void SaveLayout();

  TOrderOverviewServices services_;
  purchase::TOverviewTarget target_;
  purchase::TOverviewScope scope_ = purchase::TOverviewScope::Position;
  std::unique_ptr<TBTRVTable> heads_;
  std::unique_ptr<TBTRVTable> positions_;
  std::vector<purchase::TOverviewColumn> columns_;
  bool prepared_ = false;
  bool positionRestored_ = false;

  TFormPosition* position_ = nullptr;
  QButtonGroup* scopes_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  TGroupingModel* grouping_ = nullptr;
  TGroupPanel* panel_ = nullptr;
  QTreeView* grid_ = nullptr;
  QListWidget* columnEditor_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
};
