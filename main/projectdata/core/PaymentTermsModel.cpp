/*
 * Presents payment terms as a flat table and carries one row at a time through editing. rows_
 * holds the values last read from the store, pending_ the row being changed and pendingRow_ its
 * index, or -1; Shown picks between them for the view. Input in a cell goes through setData to
 * Edit, which opens the row in the store, and Post writes it and reads the rows again. Model and
 * store have to agree on whether a row is pending, so outside Clear pendingRow_ changes only along
 * with the matching store call.
 */
#include "projectdata/core/PaymentTermsModel.h"

#include <QLocale>
#include <algorithm>

#include "BTRVTables.h"

namespace projects {

TPaymentTermRow ReadPaymentTermRow(TBTRVTable& table) {
  TPaymentTermRow row;
  row.position = table.GetPositionBookmark();
  row.trNummer = table.FieldByName("TRNummer")->AsInteger();
  row.skontoProz = table.FieldByName("SkontoProz")->AsFloat();
  row.skontoTage = table.FieldByName("SkontoTage")->AsInteger();
  row.faelligTage = table.FieldByName("FaelligTage")->AsInteger();
  return row;
}

void WritePaymentTermRow(TBTRVTable& table, const TPaymentTermRow& values) {
  table.FieldByName("TRNummer")->SetAsInteger(values.trNummer);
  table.FieldByName("SkontoProz")->SetAsFloat(values.skontoProz);
  table.FieldByName("SkontoTage")->SetAsInteger(values.skontoTage);
  table.FieldByName("FaelligTage")->SetAsInteger(values.faelligTage);
}

TPaymentTermsModel::TPaymentTermsModel(TPaymentTermsStore& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store) {}

int TPaymentTermsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TPaymentTermsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

const TPaymentTermRow& TPaymentTermsModel::Shown(int row) const {
  // rows_ keeps the stored values during an edit, which lets Cancel bring them back by a repaint
  // alone.
  return row == pendingRow_ ? pending_ : rows_[size_t(row)];
}

QVariant TPaymentTermsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const TPaymentTermRow& row = Shown(index.row());
  if (role == Qt::BackgroundRole)
    return Background ? Background(row.trNummer, index.row() == current_) : QVariant();
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (index.column()) {
    case kTeilrechnung:
      return row.trNummer;
    // The cell editor gets the bare number, the display a text with two decimals: 2.5 shows as
    // "2,50" under a German locale.
    case kSkontoProz:
      // ",0.00;-,0.00" in the regional form: "1.234,50".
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
  if (!editable_ || role != Qt::EditRole || !index.isValid() || index.row() >= int(rows_.size()))
    return false;
  // The first input in a row begins its edit; further cells of that row only add to pending_. A
  // row pending elsewhere is posted by SetCurrent, and if that fails the new input is refused.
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
  // The store drops its pending row before Rows reads. Post resets pendingRow_ beforehand, so this
  // is skipped for a row it has just stored.
  if (pendingRow_ >= 0) store_.CancelRow();
  pendingRow_ = -1;
  inserting_ = false;
  rows_ = store_.Rows();
  current_ = rows_.empty() ? -1 : 0;
  endResetModel();
  if (OnCurrentChanged) OnCurrentChanged(current_);
}

void TPaymentTermsModel::Clear() {
  beginResetModel();
  pendingRow_ = -1;
  inserting_ = false;
  rows_.clear();
  current_ = -1;
  endResetModel();
}

// Indexes outside the rows are ignored, so Move can pass on the -1 that stands for no current row.
void TPaymentTermsModel::RowChanged(int row) {
  if (row >= 0 && row < int(rows_.size()))
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void TPaymentTermsModel::Move(int row) {
  if (row < -1 || row >= int(rows_.size()) || row == current_) return;
  const int before = current_;
  current_ = row;
  // The background of both rows may depend on which one is current.
  RowChanged(before);
  RowChanged(row);
  if (OnCurrentChanged) OnCurrentChanged(current_);
}

bool TPaymentTermsModel::SetCurrent(int row) {
  if (row == current_) return true;
  if (pendingRow_ >= 0 && Post() != 0) return false;
  Move(row);
  return true;
}

void TPaymentTermsModel::First() {
  if (!rows_.empty()) SetCurrent(0);
}

void TPaymentTermsModel::Prior() {
  if (current_ > 0) SetCurrent(current_ - 1);
}

void TPaymentTermsModel::Next() {
  if (current_ + 1 < int(rows_.size())) SetCurrent(current_ + 1);
}

void TPaymentTermsModel::Last() {
  if (!rows_.empty()) SetCurrent(int(rows_.size()) - 1);
}

bool TPaymentTermsModel::Insert() {
  if (!editable_ || !store_.IsOpen()) return false;
  if (pendingRow_ >= 0 && Post() != 0) return false;
  const std::optional<TPaymentTermRow> row = store_.NewRow();
  if (!row) return false;
  pending_ = *row;
  const int at = int(rows_.size());
  beginInsertRows({}, at, at);
  rows_.push_back(pending_);
  // Set before endInsertRows, so that a view reading the new row on that signal already finds it
  // pending.
  pendingRow_ = at;
  inserting_ = true;
  endInsertRows();
  Move(at);
  return true;
}

bool TPaymentTermsModel::Edit() {
  if (!editable_ || current_ < 0) return false;
  if (pendingRow_ == current_) return true;
  if (pendingRow_ >= 0 && Post() != 0) return false;
  // The row is marked pending only once the store has it open, so a refusal leaves no half-begun
  // edit in the model.
  if (!store_.EditRow(rows_[size_t(current_)].position)) return false;
  pending_ = rows_[size_t(current_)];
  pendingRow_ = current_;
  inserting_ = false;
  return true;
}

int16_t TPaymentTermsModel::Post() {
  if (pendingRow_ < 0) return 0;
  // On a failure pendingRow_ and pending_ stay as they are, so the values can be corrected and
  // posted again.
  if (const int16_t status = store_.PostRow(pending_); status != 0) return status;
  pendingRow_ = -1;
  inserting_ = false;
  const uint32_t stored = store_.LastStored();
  Reload();
  // Reload has made row 0 current and the stored row may now stand at another index, so it is
  // looked up by its position. If the store does not list it, row 0 stays current.
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].position == stored) Move(int(i));
  return 0;
}

void TPaymentTermsModel::Cancel() {
  if (pendingRow_ < 0) return;
  const bool inserting = inserting_;
  const int row = pendingRow_;
  // Reset before the repaint below, so that Shown answers from rows_ again.
  pendingRow_ = -1;
  inserting_ = false;
  store_.CancelRow();
  if (inserting) {
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    // The old index went with the removed row. Cancelling an insert at index 3 leaves rows 0 to 2
    // and makes row 2 current.
    current_ = -1;
    Move(rows_.empty() ? -1 : int(rows_.size()) - 1);
  } else {
    RowChanged(row);
  }
}

int16_t TPaymentTermsModel::DeleteCurrent() {
  if (!editable_ || current_ < 0) return 0;
  // An inserted row has no record yet, so dropping it is the whole deletion.
  if (pendingRow_ == current_ && inserting_) {
    Cancel();
    return 0;
  }
  Cancel();
  const int row = current_;
  if (const int16_t status = store_.DeleteRow(rows_[size_t(row)].position); status != 0)
    return status;
  Reload();
  // The index is kept where possible: after deleting row 1 of five, row 1 is current again; after
  // deleting row 4, it is row 3.
  if (!rows_.empty()) Move(std::min(row, int(rows_.size()) - 1));
  return 0;
}

}  // namespace projects
