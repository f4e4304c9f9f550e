/*
 * Presents the cash book's rows to a Qt view without copying them; each query reads the book's
 * current rows. A change made to the book elsewhere must therefore be announced through Refresh.
 * The model's own state is armed_, the row waiting for a second delete press, or -1. A click on
 * the check box passes through flags and setData to the book, which decides the new mark.
 */
#include "cash/core/CashBookModel.h"

#include <QBrush>
#include <QLocale>

namespace cash {

namespace {

QString Money(double value) {
  return QLocale().toString(value, 'f', 2);
}

// Counts the kinds from 0, one below PaymentKind: 3 gives "bar", while PaymentKind::Bar is 4.
// Unknown kinds show an empty cell.
QString PaymentKindText(int zahlArt) {
  switch (zahlArt) {
    case 0:
      return QStringLiteral("Rechn.");
    case 1:
      return QStringLiteral("Karte");
    case 2:
      return QStringLiteral("Scheck");
    case 3:
      return QStringLiteral("bar");
    default:
      return {};
  }
}

}  // namespace

TCashBookModel::TCashBookModel(TCashBook& book, QObject* parent)
    : QAbstractTableModel(parent), book_(book) {}

int TCashBookModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a table have no children.
  return parent.isValid() ? 0 : int(book_.Rows().size());
}

int TCashBookModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TCashBookModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const CashBookRow& row = book_.Rows()[size_t(index.row())];
  // Tested before the column is looked at, so the whole armed row turns red.
  if (role == Qt::BackgroundRole && index.row() == armed_) return QBrush(Qt::red);
  if (role == Qt::CheckStateRole && index.column() == kHanded)
    return row.mark == kHandedOver ? Qt::Checked
           : row.mark == kMarked   ? Qt::PartiallyChecked
                                   : Qt::Unchecked;
  // Relies on the amount columns standing together in the enum, from kGross to kSale.
  if (role == Qt::TextAlignmentRole && index.column() >= kGross && index.column() <= kSale)
    return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kDate:
      return row.date;
    case kNumber:
      return row.belegNr;
    case kAccount:
      return row.account;
    case kName:
      return row.name;
    case kGross:
      return Money(row.brutto);
    case kDiscountPercent:
      return Money(row.rabattPro);
    case kDiscount:
      return Money(row.rabatt);
    case kVat1:
      return Money(row.mwSt1);
    case kVat2:
      return Money(row.mwSt2);
    case kSale:
      return Money(row.verkauf);
    case kPaymentKind:
      return PaymentKindText(row.zahlArt);
    default:
      return {};
  }
}

QVariant TCashBookModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kHeads[kColumnCount] = {
      "Datum",  "Beleg-Nr.", "Kundennr.", "Name",     "Brutto vor Rab.", "Rab.%",
      "Rabatt", "MwSt",      "MwSt erm.", "VK-Preis", "gebucht",         "ZA."};
  return section >= 0 && section < kColumnCount ? QString::fromUtf8(kHeads[section]) : QVariant();
}

Qt::ItemFlags TCashBookModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // A receipt already handed over loses the check flag, so the view offers no click on it.
  if (index.isValid() && index.column() == kHanded &&
      book_.Rows()[size_t(index.row())].mark != kHandedOver)
    flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool TCashBookModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  Q_UNUSED(value);
  if (!index.isValid() || index.column() != kHanded || role != Qt::CheckStateRole) return false;
  // The passed value is ignored because the book picks the next state. Comparing the mark before
  // and after shows whether it changed; if not, the view gets false and no signal.
  const uint8_t before = book_.Rows()[size_t(index.row())].mark;
  book_.ToggleMark(index.row());
  if (book_.Rows()[size_t(index.row())].mark == before) return false;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

void TCashBookModel::Refresh() {
  beginResetModel();
  // After a reload the old row number could stand for another receipt, so the pending deletion is
  // dropped.
  armed_ = -1;
  endResetModel();
}

// Pressing on row 3 and then on row 5 only moves the red from 3 to 5; a second press on 5 goes on
// to the deletion.
void TCashBookModel::PressDelete(int row) {
  if (row < 0 || row >= rowCount()) return;
  if (armed_ != row) {
    CancelDelete();
    armed_ = row;
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1), {Qt::BackgroundRole});
    return;
  }
  // Disarmed first, since the rows behind a deleted one move up and the number would then mark the
  // next receipt.
  armed_ = -1;
  beginResetModel();
  book_.DeleteEntry(row);
  endResetModel();
}

void TCashBookModel::CancelDelete() {
  if (armed_ < 0) return;
  const int row = armed_;
  // Cleared before the signal, because the view answers it by asking data() for the colour again.
  armed_ = -1;
  // The book may have become shorter since the row was armed.
  if (row < rowCount())
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1), {Qt::BackgroundRole});
}

}  // namespace cash
