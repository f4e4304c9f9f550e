// The project position tree of the tender and the project order window: a QTreeView over
// PositionTreeModel with the information panel that follows the mouse, the selection that takes
// children, grandchildren, parent and grandparent along, the keys, the expand/collapse menu and
// Qt's drag and drop as a source of projects::kProjectPositionsMime.
//
// What a caller may rely on:
// - SetTree shows the rows (all expanded, the first focused and selected); Clear empties it.
// - Nothing may be dropped on the tree; what it drags is the selected rows' `SELBST` in chain
// order.
// - F5 emits addSelected(); Ctrl+F5 asks options.addAllQuestion through the hook and, on yes,
//   selects all and emits addSelected(); Ctrl+A selects all.
// - The popup menu "Alle Knoten öffnen" / "Alle Knoten schließen" works on the tree; other
//   controls (the tender window's price grid) attach it through AttachPopup.
#pragma once

#include <QAbstractItemModel>
#include <QFrame>
#include <QPointer>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <vector>

#include "projects/core/ProjectPositionTree.h"

class QLabel;
class QMenu;
class QAction;

namespace projects {

// The rows as a tree by `ID` and `Parent`, children in chain order; the cells as
// DrawPositionTreeCell makes them. Draggable; no drops.
class PositionTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit PositionTreeModel(PositionTreeOptions options, QObject* parent = nullptr);

  void SetTree(ProjectPositionTree tree);
  const ProjectPositionTree& Tree() const { return tree_; }
  // The row of an index, null for the invisible root.
  const ProjectTreeRow* RowOf(const QModelIndex& index) const;
  QModelIndex IndexOfId(int id, int column = 0) const;
  // The focused row's "Pos.-Nr." shows the focused picture (0: none; set 0 while dragging).
  void SetFocusedId(int id);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;
  Qt::DropActions supportedDropActions() const override;

 private:
  PositionTreeOptions options_;
  ProjectPositionTree tree_;
  std::vector<std::vector<int>> children_;  // by ID (0: the root), IDs in chain order
  std::vector<int> rowInParent_;            // by ID
  int focusedId_ = 0;
};

// The information panel (`panInfoTip`): no border, info background, a frame line and the text.
class InfoTipPanel : public QFrame {
  Q_OBJECT
 public:
  InfoTipPanel(int extraWidth, QWidget* parent);
  // Shows text ("*" keeps the current one) at wanted's place, measured when wanted's width or
  // height is negative, kept inside the parent above a lower toolbar of that height.
  void ShowInfo(const QString& text, QRect wanted, int toolbarHeight);
  void HideInfo();
  QString Text() const;
  // The widest line plus the extra width; the lines times the height of "A" plus 8.
  static QSize Measure(const QString& text, const QFontMetrics& metrics, int extraWidth);

 private:
  QFrame* shape_ = nullptr;
  QLabel* label_ = nullptr;
  int extraWidth_ = 50;
};

class PositionTreeView : public QTreeView {
  Q_OBJECT
 public:
  using QTreeView::QTreeView;
  bool Dragging() const { return dragging_; }

 signals:
  void hovered(const QModelIndex& index, const QPoint& windowPosition);
  void left();

 protected:
  void startDrag(Qt::DropActions actions) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool dragging_ = false;
};

struct PositionTreeHooks {
  // A question with Yes and No; absent: no.
  std::function<bool(const QString& text)> Confirm;
  // The height of the window's lower toolbar, for keeping the panel inside.
  std::function<int()> ToolbarHeight;
};

class PositionTreePane : public QWidget {
  Q_OBJECT
 public:
  // panelParent is the window the information panel stands in (right of the tree).
  PositionTreePane(PositionTreeOptions options, PositionTreeHooks hooks, QWidget* panelParent,
                   QWidget* parent = nullptr);

  void SetTree(ProjectPositionTree tree);
  void Clear();
  const ProjectPositionTree& Tree() const { return model_->Tree(); }
  bool IsEmpty() const { return model_->Tree().rows.empty(); }

  // The selected rows' `SELBST` in chain order.
  std::vector<uint32_t> SelectedPositions() const;
  std::vector<int> SelectedIds() const;
  void SelectIds(const std::vector<int>& ids);  // with the selection rule
  void SelectAll();
  void ExpandAll();
  void CollapseAll();
  void SetBandCaption(const QString& caption);  // "Projekt: " + number

  // Around a take-over: the focused row and the top row.
  void SaveTreePosition();
  void RestoreTreePosition();

  // The tree's menu on another control too (the price grid): its entries act on that control.
  void AttachPopup(QTreeView* other);

  PositionTreeView* View() const { return view_; }
  PositionTreeModel* Model() const { return model_; }
  InfoTipPanel* InfoTip() const { return infoTip_; }
  QMenu* PopupMenu() const { return popup_; }

 signals:
  void addSelected();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnHover(const QModelIndex& index, const QPoint& windowPosition);
  void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void OnCurrentChanged(const QModelIndex& current);
  void ShowPopup(QTreeView* source, const QPoint& global);

  PositionTreeOptions options_;
  PositionTreeHooks hooks_;
  PositionTreeView* view_ = nullptr;
  PositionTreeModel* model_ = nullptr;
  InfoTipPanel* infoTip_ = nullptr;
  QLabel* band_ = nullptr;
  QMenu* popup_ = nullptr;
  QPointer<QTreeView> popupSource_;
  bool selecting_ = false;
  int savedId_ = 0;
  int savedTopId_ = 0;
};

// The pane in window (which holds its information panel) as a handle; F5 and a confirmed Ctrl+F5
// call addSelected, the Ctrl+F5 question asked through the message service under caption.
PositionTreeHandle MakePositionTreeHandle(PositionTreeOptions options, QWidget* window,
                                          const QString& caption, std::function<void()> addSelected,
                                          std::function<int()> toolbarHeight);

}  // namespace projects
