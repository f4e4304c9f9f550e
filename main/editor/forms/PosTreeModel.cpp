/*
 * Serves the rows of one chain walk to Qt views as a three-column tree. SetTree() turns the rows'
 * parent IDs into lookup tables, and index(), parent(), rowCount() and IndexOfId() answer from
 * these without searching. A valid model index carries the row's ID as its internal id, so RowOf()
 * reaches the row by subtracting 1, while 0 stands for no row. data() formats what that row
 * supplies, and Image() paints each picture once and keeps it for later calls.
 */
#include "editor/forms/PosTreeModel.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace editor {

TPosTreeModel::TPosTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void TPosTreeModel::SetTree(PositionTree tree) {
  beginResetModel();
  tree_ = std::move(tree);
  const size_t n = tree_.rows.size();
  parentRow_.assign(n, -1);
  place_.assign(n, 0);
  children_.assign(n, {});
  roots_.clear();
  for (size_t i = 0; i < n; ++i) {
    // IDs count the rows from 1; a parent always comes before its child.
    const int p = tree_.rows[i].parent - 1;
    // A parent counts only if it lies before its child; otherwise the row becomes a root. Parent
    // links therefore always point backwards and can't form a cycle. With parents 0, 1, 1 the
    // first row is a root, and children_[0] becomes {1, 2}.
    std::vector<int>& siblings = p >= 0 && size_t(p) < i ? children_[p] : roots_;
    if (p >= 0 && size_t(p) < i) parentRow_[i] = p;
    // Taken before the push_back, the list's size is exactly the place this row is about to get.
    place_[i] = int(siblings.size());
    siblings.push_back(int(i));
  }
  endResetModel();
}

void TPosTreeModel::SetFont(const QFont& font) {
  // Nothing moves; the view measures every row again.
  emit layoutAboutToBeChanged();
  font_ = font;
  emit layoutChanged();
}

QModelIndex TPosTreeModel::IndexOfId(int id) const {
  if (id < 1 || size_t(id) > tree_.rows.size()) return {};
  return createIndex(place_[id - 1], 0, quintptr(id));
}

// The pointer leads into tree_.rows and holds only until the next SetTree().
const PositionTreeRow* TPosTreeModel::RowOf(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == 0 || index.internalId() > tree_.rows.size())
    return nullptr;
  return &tree_.rows[index.internalId() - 1];
}

QModelIndex TPosTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column < 0 || column >= kColumnCount || row < 0) return {};
  const std::vector<int>* list = &roots_;
  if (parent.isValid()) {
    if (!RowOf(parent)) return {};
    list = &children_[parent.internalId() - 1];
  }
  if (size_t(row) >= list->size()) return {};
  // The list holds row indexes from 0, the internal id holds IDs from 1, hence the + 1.
  return createIndex(row, column, quintptr((*list)[row] + 1));
}

// The row number in the result is the parent's place among its own siblings, not the child's. Its
// column is always 0, because children hang below the first column only.
QModelIndex TPosTreeModel::parent(const QModelIndex& child) const {
  if (!RowOf(child)) return {};
  const int p = parentRow_[child.internalId() - 1];
  if (p < 0) return {};
  return createIndex(place_[p], 0, quintptr(p + 1));
}

int TPosTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(roots_.size());
  // Cells outside the first column report no children, as Qt's tree views expect.
  if (parent.column() != 0 || !RowOf(parent)) return 0;
  return int(children_[parent.internalId() - 1].size());
}

int TPosTreeModel::columnCount(const QModelIndex&) const {
  return kColumnCount;
}

QVariant TPosTreeModel::data(const QModelIndex& index, int role) const {
  const PositionTreeRow* row = RowOf(index);
  if (!row) return {};
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == kTreeColumn) return row->TreeText();
      return index.column() == kQuantityColumn ? row->QuantityText() : row->TotalText();
    case Qt::FontRole: {
      // Works on a copy, so the bold or italic of one row doesn't leak into font_ and the other
      // cells.
      QFont font = font_;
      if (index.column() == kTreeColumn) {
        if (row->Style() == TreeRowStyle::Bold) font.setBold(true);
        if (row->Style() == TreeRowStyle::Italic) font.setItalic(true);
      }
      return font;
    }
    case Qt::DecorationRole:
      if (index.column() != kTreeColumn || row->Image() == kNoImage) return {};
      return Image(row->Image());
    case Qt::TextAlignmentRole:
      if (index.column() == kTreeColumn) return {};
      return int(Qt::AlignRight | Qt::AlignVCenter);
    // The model's own roles ignore the column, so they can be asked of any cell in the row.
    case SelbstRole:
      return qulonglong(row->selbst);
    case IdRole:
      return row->id;
    case ImageRole:
      return row->Image();
    default:
      return {};
  }
}

QVariant TPosTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kTreeColumn:
      return QStringLiteral("Projektbaum");
    case kQuantityColumn:
      return QStringLiteral("Menge");
    case kTotalColumn:
      return QStringLiteral("G.-Preis");
    default:
      return {};
  }
}

// The cache is shared by all models and lasts as long as the program. Painting a pixmap needs a
// running GUI application, so the first call must not come before that exists. An unknown image
// number gives a null icon and isn't cached.
QIcon TPosTreeModel::Image(int image) {
  static QHash<int, QIcon> images;
  if (image == kNoImage) return {};
  if (auto it = images.constFind(image); it != images.constEnd()) return *it;
  // Lots and titles as coloured folders, positions as sheets; the print states that change a
  // position's total carry their letter.
  struct Look {
    QColor colour;
    QChar letter;
    bool folder;
  };
  Look look{Qt::gray, QChar(), false};
  switch (image) {
    case kImageLot:
      look = {QColor(0x1f, 0x4e, 0x9a), u'L', true};
      break;
    case kImageTitle:
      look = {QColor(0x2e, 0x8b, 0x57), u'T', true};
      break;
    case kImagePosition:
      look = {QColor(0x80, 0x80, 0x80), QChar(), false};
      break;
    case kImageEventual:
      look = {QColor(0xc0, 0x80, 0x00), u'E', false};
      break;
    case kImageLumpSum:
      look = {QColor(0x80, 0x30, 0xa0), u'P', false};
      break;
    case kImageAlternative:
      look = {QColor(0xc0, 0x20, 0x20), u'A', false};
      break;
    default:
      return {};
  }
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  if (look.folder) {
    painter.setPen(look.colour.darker(140));
    painter.setBrush(look.colour);
    // The half-pixel offsets centre the one-pixel pen on whole pixels: an edge at 1.5 covers 1 to
    // 2 and stays sharp despite antialiasing.
    painter.drawRect(QRectF(1.5, 3.5, 13, 10));
    painter.drawRect(QRectF(1.5, 1.5, 6, 2));
  } else {
    painter.setPen(look.colour);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(2.5, 0.5, 11, 15));
    // Only a sheet without a letter gets text lines, at y 4, 7 and 10; they would run through a
    // letter.
    if (look.letter.isNull())
      for (int y = 4; y <= 12; y += 3) painter.drawLine(5, y, 11, y);
  }
  if (!look.letter.isNull()) {
    QFont font = painter.font();
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(look.folder ? Qt::white : look.colour);
    painter.drawText(QRect(1, 3, 14, 12), Qt::AlignCenter, QString(look.letter));
  }
  // Painting has to end before the pixmap is copied into the icon.
  painter.end();
  return images.insert(image, QIcon(pixmap)).value();
}

}  // namespace editor
