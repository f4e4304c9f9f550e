#pragma once
// The item model of the editor's position tree ("PosTreeList"): the rows of one chain walk
// (PositionTreeRows.h) as a tree by their `ID` and `Parent`, children in chain order. Columns
// "Projektbaum", "Menge" and "G.-Preis"; the first carries the row's font style and picture.
//
// The model owns a copy of the rows; SetTree replaces them all (a reset). Read-only.

#include <QAbstractItemModel>
#include <QFont>
#include <QIcon>
#include <vector>

#include "projectdata/core/PositionTreeRows.h"

namespace editor {

class TPosTreeModel : public QAbstractItemModel {
 public:
  enum Column { kTreeColumn = 0, kQuantityColumn, kTotalColumn, kColumnCount };
  enum Role {
    SelbstRole = Qt::UserRole + 1,  // the record's chain position
    IdRole,                         // its `ID`
    ImageRole,                      // its image index (TreeImage)
  };

  explicit TPosTreeModel(QObject* parent = nullptr);

  void SetTree(PositionTree tree);
  const PositionTree& Tree() const { return tree_; }
  // The font name and size of every cell; the first column adds the row's style.
  void SetFont(const QFont& font);
  QFont Font() const { return font_; }
  // The index of the row of that ID in the first column; invalid when there is none.
  QModelIndex IndexOfId(int id) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The tree's picture of an image index; a null icon for kNoImage.
  static QIcon Image(int image);

 private:
  const PositionTreeRow* RowOf(const QModelIndex& index) const;

  PositionTree tree_;
  // By row index: the row's parent row (-1 for a root), its place among its siblings, its
  // children; roots_ the rows without parent.
  std::vector<int> parentRow_, place_;
  std::vector<std::vector<int>> children_;
  std::vector<int> roots_;
  QFont font_;
};

}  // namespace editor
