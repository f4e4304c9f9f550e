/*
 * Shows search hits as line numbers into one shared index snapshot, and decodes a line only when
 * its text is asked for. Append adds hits under the model's insert signals, and Clear drops rows
 * and snapshot together.
 */
#include "search/core/FragmentHitModel.h"

#include "BTRVCodePage.h"

TFragmentHitModel::TFragmentHitModel(QObject* parent)
    : QAbstractListModel(parent), index_(EmptyFragmentIndex()) {}

int TFragmentHitModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant TFragmentHitModel::data(const QModelIndex& index, int role) const {
  // This is the range check for Text, Position and LineBytes, which index without one and need a
  // row in 0 to Count() - 1.
  if (!index.isValid() || index.row() < 0 || index.row() >= Count()) return {};
  if (role == Qt::DisplayRole) return Text(index.row());
  if (role == Qt::UserRole) return Position(index.row());
  return {};
}

const std::string& TFragmentHitModel::LineBytes(int row) const {
  return index_->Lines[lines_[size_t(row)]];
}

QString TFragmentHitModel::Text(int row) const {
  return QString::fromStdString(DecodeCodePage(TCodePageTable::cp1252, LineBytes(row)));
}

int32_t TFragmentHitModel::Position(int row) const {
  return index_->Positions[lines_[size_t(row)]];
}

void TFragmentHitModel::Clear() {
  // With no rows the views need no reset, but the snapshot is still released.
  if (lines_.empty()) {
    index_ = EmptyFragmentIndex();
    return;
  }
  beginResetModel();
  lines_.clear();
  index_ = EmptyFragmentIndex();
  endResetModel();
}

void TFragmentHitModel::Append(const TFragmentSnapshot& index, const std::vector<uint32_t>& lines) {
  if (lines.empty()) return;
  // Rows of one model always refer to one snapshot: another one starts the list afresh.
  if (index != index_ && !lines_.empty()) Clear();
  index_ = index;
  // The last row is inclusive: three lines added to five rows announce rows 5 to 7.
  beginInsertRows({}, Count(), Count() + int(lines.size()) - 1);
  lines_.insert(lines_.end(), lines.begin(), lines.end());
  endInsertRows();
}
