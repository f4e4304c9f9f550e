// The tree side of the document search window: the project's tree of lots, titles, positions and
// texts over a model of its own, built by a worker and filled on the main thread from the node
// batches the worker posts; the marking, the parts-list box, the cancel question and the copy
// hand-over.
#pragma once

#include <QAbstractItemModel>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "search/core/PositionTree.h"
#include "search/core/PositionTreeBuild.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QTreeView;
class TForm_Controll;
class TThreadComp;
class TVAccess;

// The nodes of a TPositionTree as a tree model (one column: the label).
class TPositionTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TPositionTreeModel(TPositionTree& tree, QObject* parent = nullptr);
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // The tree's node of an index, -1 for none; and back.
  int NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(int node) const;
  // After nodes were appended to the tree, or the tree was cleared.
  void Appended(int from);
  void Reset();
  void MarksChanged();

 private:
  TPositionTree& tree_;
  std::vector<std::vector<int>> children_;  // per node, and the root's list at the end
  std::vector<int> row_;
};

// The four copy options of a copy into a document; a click sets the open document's option at
// once.
class TCopyOptionsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TCopyOptionsPanel(QWidget* parent = nullptr);
  // Reads iniFile's options into the open document's state when the file exists; the controls
  // show the state either way.
  void Load(const QString& iniFile);
  void ShowCurrent();

  QCheckBox* cbxMitAufmass;
  QCheckBox* cbxMitStundenlohn;
  QRadioButton* RG_KopiePosFakt[3];
  QCheckBox* cbxNewFestpreis;

 private:
  void Take();
  bool showing_ = false;
};

struct TPositionTreeMailbox;

class TPositionTreePanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kWaiting = "Bitte warten Sie, die Daten werden ermittelt...";
  static constexpr const char* kCancelQuestion = "Baumerstellung abbrechen!?";

  explicit TPositionTreePanel(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TPositionTreePanel() override;

  void SetModes(const TTreeModes& modes) { tree_.SetModes(modes); }
  TPositionTree& Tree() { return tree_; }
  TPositionTreeModel& Model() { return *model_; }
  QTreeView* View() const { return view_; }
  // The group box "Stückliste" around the parts-list box; the window shows it where it is wanted.
  QWidget* PartsListBox() const { return parts_; }

  // Clears the tree and starts the worker on the job's views (step 1 of the build).
  void StartBuild(const TTreeBuildJob& job);
  bool Busy() const { return busy_; }
  // A close request: while the tree is built, suspends the worker and asks the cancel question;
  // Yes ends the build, No resumes it; both refuse this close (false). True when not building.
  bool CloseRequest();

  // Shift click or Return on the current node; the lot refusal is shown here, a parts-list copy
  // asks for the copy at once (CopyRequested).
  TMarkOutcome MarkCurrent();
  // The tree's context menu, its entries made visible for the modes.
  QMenu* ContextMenu();
  enum TMenuEntry { meOpen, meClose, mePartsList, mePartsListWage, meAll, meNone, meInvert };
  QAction* MenuEntry(TMenuEntry entry) const { return entries_[entry]; }
  // The parts list of the position into the box "Stückliste" (with a PMA view set).
  void SetPartsListViews(TVAccess* positions, TVAccess* pma);
  void ShowPartsList(uint32_t selbst);

  // The copy of step 10 in copy mode: the service object's CopyList is replaced with the
  // selection, the options saved to iniFile and the source project remembered.
  void HandOver(const QString& kommNr, const QString& iniFile);

 signals:
  void BuildEnded();
  void SelectionChanged();
  // The copy of the copy button is wanted now; the window closes after a parts-list take-over.
  void CopyRequested();
  void CloseRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Q_INVOKABLE void ServeBatches();
  void BuildEnd();
  void TakePartsList(bool newWage);
  void Walk(void (TPositionTree::*walk)(int));
  void ShowNodeHint(int node);

  TForm_Controll& controll_;
  TPositionTree tree_;
  TPositionTreeModel* model_;
  QTreeView* view_;
  QLabel* waiting_;
  QLabel* hint_;
  QPlainTextEdit* memo1_;
  QWidget* parts_;
  QMenu* menu_;
  QAction* entries_[meInvert + 1];
  QAction* separator_;
  QString kommNr_;
  TThreadComp* worker_;
  std::shared_ptr<TPositionTreeMailbox> mailbox_;
  TVAccess* partsPositions_ = nullptr;
  TVAccess* pma_ = nullptr;
  bool busy_ = false;
};
