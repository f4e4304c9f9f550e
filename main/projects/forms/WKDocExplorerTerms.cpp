#include "projects/forms/WKDocExplorerTerms.h"

#include <QColor>
#include <exception>

#include "BTRVTables.h"
#include "projects/core/ExplorerData.h"

namespace {

enum Column { kTeilrechnung, kSkontoProz, kSkontoTage, kFaelligTage, kColumns };

TPaymentTermsModel::Row ReadRow(TBTRVTable& table) {
  TPaymentTermsModel::Row row;
  row.position = table.GetPositionBookmark();
  row.trNummer = table.FieldByName("TRNummer")->AsInteger();
  row.skontoProz = table.FieldByName("SkontoProz")->AsFloat();
  row.skontoTage = table.FieldByName("SkontoTage")->AsInteger();
  row.faelligTage = table.FieldByName("FaelligTage")->AsInteger();
  return row;
}

// The engine's status of a store that raised; -1 when the table tells none.
int16_t FailedStatus(TBTRVTable& table) {
  return table.Status() != 0 ? table.Status() : int16_t(-1);
}

}  // namespace

TPaymentTermsModel::TPaymentTermsModel(TBTRVTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

int TPaymentTermsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TPaymentTermsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

const TPaymentTermsModel::Row& TPaymentTermsModel::Shown(int row) const {
  return row == pendingRow_ ? pending_ : rows_[size_t(row)];
}

QVariant TPaymentTermsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const Row& row = Shown(index.row());
  if (role == Qt::BackgroundRole) {
    if (projects::HighlightPaymentTermRow(row.trNummer, index.row() == current_))
      return QColor(255, 236, 236);
    return {};
  }
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (index.column()) {
    case kTeilrechnung:
      return row.trNummer;
    case kSkontoProz:
      return role == Qt::EditRole ? QVariant(row.skontoProz)
                                  : QVariant(QLocale().toString(row.skontoProz, 'f', 2));
    case kSkontoTage:
      return row.skontoTage;
    case kFaelligTage:
      return row.faelligTage;
    default:
      return {};
  }
}

QVariant TPaymentTermsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (section) {
    case kTeilrechnung:
      return QStringLiteral("Teilrechnung");
    case kSkontoProz:
      return QStringLiteral("Skonto %");
    case kSkontoTage:
      return QStringLiteral("Skonto Tage");
    case kFaelligTage:
      return QStringLiteral("Fällig Tage");
    default:
      return {};
  }
}

Qt::ItemFlags TPaymentTermsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (editable_) flags |= Qt::ItemIsEditable;
  return flags;
}

bool TPaymentTermsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!editable_ || role != Qt::EditRole || !index.isValid()) return false;
  if (pendingRow_ != index.row()) {
    if (!SetCurrent(index.row()) || !Edit()) return false;
  }
  bool ok = false;
  switch (index.column()) {
    case kTeilrechnung:
      pending_.trNummer = value.toInt(&ok);
      break;
    case kSkontoProz:
      pending_.skontoProz = value.toDouble(&ok);
      break;
    case kSkontoTage:
      pending_.skontoTage = value.toInt(&ok);
      break;
    case kFaelligTage:
      pending_.faelligTage = value.toInt(&ok);
      break;
    default:
      break;
  }
  if (ok) emit dataChanged(index, index);
  return ok;
}

void TPaymentTermsModel::SetEditable(bool value) {
  if (!value) Cancel();
  editable_ = value;
}

void TPaymentTermsModel::Reload() {
  beginResetModel();
  if (pendingRow_ >= 0 && table_.State() != TDataSetState::dsBrowse) table_.Cancel();
  pendingRow_ = -1;
  inserting_ = false;
  rows_.clear();
  if (table_.Active())
    for (table_.First(); !table_.Eof(); table_.Next()) rows_.push_back(ReadRow(table_));
  current_ = rows_.empty() ? -1 : 0;
  endResetModel();
  if (OnCurrentChanged) OnCurrentChanged(current_);
}

void TPaymentTermsModel::Move(int row) {
  if (row < 0 || row >= int(rows_.size()) || row == current_) return;
  const int before = current_;
  current_ = row;
  if (before >= 0) emit dataChanged(index(before, 0), index(before, kColumns - 1));
  emit dataChanged(index(row, 0), index(row, kColumns - 1));
  if (OnCurrentChanged) OnCurrentChanged(current_);
}

bool TPaymentTermsModel::SetCurrent(int row) {
  if (row == current_) return true;
  if (pendingRow_ >= 0 && Post() != 0) return false;
  Move(row);
  return true;
}

void TPaymentTermsModel::First() {
  SetCurrent(0);
}

void TPaymentTermsModel::Prior() {
  if (current_ > 0) SetCurrent(current_ - 1);
}

void TPaymentTermsModel::Next() {
  if (current_ + 1 < int(rows_.size())) SetCurrent(current_ + 1);
}

void TPaymentTermsModel::Last() {
  SetCurrent(int(rows_.size()) - 1);
}

bool TPaymentTermsModel::Insert() {
  if (!editable_ || !table_.Active()) return false;
  if (pendingRow_ >= 0 && Post() != 0) return false;
  try {
    // The table's BeforeInsert and OnNewRecord number and fill the row.
    table_.Append();
  } catch (const std::exception&) {
    if (OnStoreFailed) OnStoreFailed(FailedStatus(table_));
    return false;
  }
  pending_ = Row{};
  pending_.trNummer = table_.FieldByName("TRNummer")->AsInteger();
  const int row = int(rows_.size());
  beginInsertRows({}, row, row);
  rows_.push_back(pending_);
  pendingRow_ = row;
  inserting_ = true;
  endInsertRows();
  Move(row);
  return true;
}

bool TPaymentTermsModel::Edit() {
  if (!editable_ || current_ < 0) return false;
  if (pendingRow_ == current_) return true;
  if (pendingRow_ >= 0 && Post() != 0) return false;
  try {
    if (!table_.GetDirect(rows_[size_t(current_)].position)) {
      if (OnStoreFailed) OnStoreFailed(FailedStatus(table_));
      return false;
    }
    table_.Edit();
  } catch (const std::exception&) {
    if (OnStoreFailed) OnStoreFailed(FailedStatus(table_));
    return false;
  }
  pending_ = rows_[size_t(current_)];
  pendingRow_ = current_;
  inserting_ = false;
  return true;
}

int16_t TPaymentTermsModel::Post() {
  if (pendingRow_ < 0) return 0;
  try {
    table_.FieldByName("TRNummer")->SetAsInteger(pending_.trNummer);
    table_.FieldByName("SkontoProz")->SetAsFloat(pending_.skontoProz);
    table_.FieldByName("SkontoTage")->SetAsInteger(pending_.skontoTage);
    table_.FieldByName("FaelligTage")->SetAsInteger(pending_.faelligTage);
    table_.Post();
  } catch (const std::exception&) {
    const int16_t status = FailedStatus(table_);
    if (OnStoreFailed) OnStoreFailed(status);
    return status;
  }
  const uint32_t position = table_.GetPositionBookmark();
  Reload();
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].position == position) Move(int(i));
  return 0;
}

void TPaymentTermsModel::Cancel() {
  if (pendingRow_ < 0) return;
  const bool inserting = inserting_;
  const int row = pendingRow_;
  pendingRow_ = -1;
  inserting_ = false;
  try {
    table_.Cancel();
  } catch (const std::exception&) {
  }
  if (inserting) {
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    current_ = -1;
    Move(rows_.empty() ? -1 : int(rows_.size()) - 1);
  } else {
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
  }
}

int16_t TPaymentTermsModel::DeleteCurrent() {
  if (!editable_ || current_ < 0) return 0;
  if (pendingRow_ == current_ && inserting_) {
    Cancel();
    return 0;
  }
  Cancel();
  const int row = current_;
  try {
    if (!table_.GetDirect(rows_[size_t(row)].position)) {
      const int16_t status = FailedStatus(table_);
      if (OnStoreFailed) OnStoreFailed(status);
      return status;
    }
    table_.Delete();
  } catch (const std::exception&) {
    const int16_t status = FailedStatus(table_);
    if (OnStoreFailed) OnStoreFailed(status);
    return status;
  }
  Reload();
  SetCurrent(std::min(row, int(rows_.size()) - 1));
  return 0;
}
