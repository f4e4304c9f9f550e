// Grouping for the tree-view grids: a model that lays a flat table's rows under group rows by
// the values of one or more of its columns, the panel above a grid that a column header is dragged
// into to group by that column (and a group dragged back out of to ungroup), and the view's side
// of it, which every grouped grid shares.
//
// What a caller may rely on:
// - TGroupingModel keeps the source's columns one to one. Without grouping its rows are the
//   source's rows in their order; grouped, the groups are nested in the order given, ascending by
//   value (GroupValueRole where the source answers it, else the shown text), each holding its rows
//   in the source's order. A group row shows "caption: value" in column 0, bold, and is neither
//   selectable nor editable.
// - Row colours (background and font) are never drawn in the grouping columns nor on group rows;
//   a RowColours function colours by the row's index within its group, which is the source row
//   without grouping.
// - Any change of the source's rows, or of a value in a grouping column, regroups.
#pragma once

#include <QAbstractProxyModel>
#include <QFrame>
#include <QPoint>
#include <functional>
#include <vector>

#include "GroupTree.h"

class QMimeData;
class QTreeView;

class TGroupingModel : public QAbstractProxyModel {
  Q_OBJECT

 public:
  // The value a source cell groups and orders by; unanswered: the cell's text.
  static constexpr int GroupValueRole = Qt::UserRole + 0x100;
  // A data row's colour for Qt::BackgroundRole or Qt::ForegroundRole; shownRow counts from 0
  // within the row's group.
  using RowColours = std::function<QVariant(const QModelIndex& source, int shownRow, int role)>;

  explicit TGroupingModel(QObject* parent = nullptr);
  ~TGroupingModel() override;

  void setSourceModel(QAbstractItemModel* source) override;
  void SetRowColours(RowColours colours) { colours_ = std::move(colours); }

  // Source columns outside the table and repeats are left out.
  void SetGrouping(const std::vector<int>& columns);
  const std::vector<int>& Grouping() const { return grouping_; }
  bool IsGrouping(int column) const;

  bool IsGroup(const QModelIndex& index) const;

  QModelIndex mapToSource(const QModelIndex& proxy) const override;
  QModelIndex mapFromSource(const QModelIndex& source) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // After the groups were made anew: the view spans and expands them.
  void regrouped();

 private:
  void Rebuild();
  void Reset();
  void SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                         const QList<int>& roles);
  int NodeOf(const QModelIndex& index) const;

  std::vector<int> grouping_;
  RowColours colours_;
  TGroupTree tree_;
  std::vector<QString> groupTexts_;  // by node
  std::vector<QMetaObject::Connection> connections_;
};

// After a regroup: the tree's decoration while grouped, every group row spanning the grid, all
// groups expanded.
void ShowGroupRows(QTreeView& grid, bool grouped,
                   const std::function<bool(const QModelIndex&)>& isGroup);

// The group panel above a grid over a TGroupingModel. A header section dragged up into the panel
// groups by its column (after the columns grouped already); a group's button dragged back onto
// the grid's header, or its menu's "Gruppierung aufheben", ungroups it.
class TGroupPanel : public QFrame {
  Q_OBJECT

 public:
  TGroupPanel(QTreeView& grid, TGroupingModel& model, QWidget* parent = nullptr);

  void GroupBy(int column);
  void Ungroup(int column);

  // What a drag carries: a header section of this panel's grid, or one of its groups.
  QMimeData* HeaderDrag(int column) const;
  QMimeData* GroupDrag(int column) const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Origin { Header, Group };
  // The column a drag of this panel's grid from origin carries, -1 for any other drag.
  int DraggedColumn(const QMimeData* data, Origin origin) const;
  QMimeData* Drag(int column, Origin origin) const;
  bool HeaderEvent(QEvent* event);
  void Regrouped();

  QTreeView& grid_;
  TGroupingModel& model_;
  QWidget* hint_ = nullptr;
  std::vector<QWidget*> buttons_;
  int pressedSection_ = -1;
  QPoint pressedAt_;
};
