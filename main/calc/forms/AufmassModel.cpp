// The partial quantities table of the measurement editor.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLocale>

#include "calc/forms/Aufmass.h"

namespace calc_forms_detail {

namespace {

// The picture "#######.###": seven whole digits at most.
constexpr double kLargestQuantity = 9999999.999;

}  // namespace

// Cells read and write the table's rows directly, with no cached copy of quantities in the model's
// own methods.
AufmassTableModel::AufmassTableModel(calc::AufmassTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

// Rows hang on the invalid root index; a valid parent is a cell, and cells have no children.
int AufmassTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.RowCount();
}

// Column 0 holds the position number; the columns from 1 on carry the quantities, so a column
// number serves directly as quantity index in data() and setData().
int AufmassTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 1 + calc::kQuantityIndexes;
}

QVariant AufmassTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  }
  switch (role) {
    case Qt::DisplayRole:
      if (section == 0) return QStringLiteral("Position");
      if (section == 1) return QStringLiteral("Angebot");
      // Section 2 becomes T01 and section 11 becomes T10: one less than the column, padded to two
      // digits.
      return QStringLiteral("T%1").arg(section - 1, 2, 10, QLatin1Char('0'));
    case Qt::ToolTipRole:
      return section == 1 ? QVariant(QStringLiteral("Angebotsmenge")) : QVariant();
    default:
      return {};
  }
}

QVariant AufmassTableModel::data(const QModelIndex& index, int role) const {
  // The model counts rows from 0, the table from 1, hence the + 1 at the table accesses; an index
  // left over from a longer table is turned away here before Row is called.
  if (!index.isValid() || !table_.IsRow(index.row() + 1)) return {};
  const calc::AufmassZeile& row = table_.Row(index.row() + 1);
  const int column = index.column();
  const bool quantity = column >= 1 && row.IsPosition();
  switch (role) {
    case Qt::DisplayRole:
      if (column == 0) return row.Number;
      return quantity ? QVariant(QLocale().toString(row.Quantity(column), 'f', 3)) : QVariant();
    case Qt::EditRole:
      if (column == 0) return row.Number;
      return quantity ? QVariant(row.Quantity(column)) : QVariant();
    case Qt::TextAlignmentRole:
      return column == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                         : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
      if (column == 0 && !row.IsPosition()) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::BackgroundRole:
      if (column == 0) return QBrush(QColor(228, 228, 228));
      if (!row.IsPosition()) return {};
      // The current column is tested first and so wins when both marks fall on one column; the
      // foreground below follows the same order and gives white text on blue alone.
      if (column == current_) return QBrush(QColor(255, 128, 128));
      if (column == marked_) return QBrush(QColor(0, 0, 255));
      return {};
    case Qt::ForegroundRole:
      if (quantity && column == marked_ && column != current_) return QBrush(Qt::white);
      return {};
    default:
      return {};
  }
}

Qt::ItemFlags AufmassTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() >= 1 && table_.IsRow(index.row() + 1) &&
      table_.Row(index.row() + 1).IsPosition())
    f |= Qt::ItemIsEditable;
  return f;
}

bool AufmassTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Asking flags() keeps out invalid indexes, column 0 and rows that are no position, so the row
  // access below needs no check of its own.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  bool ok = false;
  QString text = value.toString().trimmed();
  // Empty text counts as 0 and leaves ok false, which is why the checks below ask for text as
  // well.
  double v = text.isEmpty() ? 0 : QLocale().toDouble(text, &ok);
  // Second try for input the locale rejects: under a German locale 12,5 passes at once, while 12.5
  // fails there and is read here. 1.234 already passes there as 1234.
  if (!text.isEmpty() && !ok) v = QLocale::c().toDouble(text.replace(u',', u'.'), &ok);
  if (!text.isEmpty() && !ok) return false;
  if (v > kLargestQuantity || v < -kLargestQuantity) return false;
  calc::AufmassZeile& row = table_.Row(index.row() + 1);
  row.Record.Menge[index.column()] = v;
  row.TableFlag = true;
  emit dataChanged(index, index);
  return true;
}

void AufmassGrid::EndEdit() {
  // Committing comes before closing: commitData carries the typed text through the delegate to
  // setData, and closing first would lose it.
  if (state() != QAbstractItemView::EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void AufmassTableModel::Reload() {
  beginResetModel();
  endResetModel();
}

void AufmassTableModel::SetColumns(int marked, int current) {
  marked_ = marked;
  current_ = current;
  // An empty table has no last row to name. Column 0 is left out, since its colours do not depend
  // on the two marks.
  if (rowCount() > 0)
    emit dataChanged(this->index(0, 1), this->index(rowCount() - 1, columnCount() - 1));
}

}  // namespace calc_forms_detail
