/*
 * Feeds a view from one string list, announcing each change with the matching model signal: a
 * reset for a whole new set, an insert for a line at the end, dataChanged for a replaced line.
 */
#include "RecordListModel.h"

void TRecordListModel::SetLines(const QStringList& lines) {
  beginResetModel();
  lines_ = lines;
  endResetModel();
}

void TRecordListModel::Append(const QString& line) {
  beginInsertRows(QModelIndex(), int(lines_.size()), int(lines_.size()));
  lines_ << line;
  endInsertRows();
}

void TRecordListModel::SetLine(int row, const QString& line) {
  if (row < 0 || row >= lines_.size()) return;
  lines_[row] = line;
  emit dataChanged(index(row), index(row), {Qt::DisplayRole});
}

int TRecordListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(lines_.size());
}

QVariant TRecordListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= lines_.size()) return {};
  if (role == Qt::DisplayRole) return lines_[index.row()];
  return {};
}

Qt::ItemFlags TRecordListModel::flags(const QModelIndex& index) const {
  // An invalid index means the space outside the rows, so a drop is accepted there but not onto a
  // line.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}
