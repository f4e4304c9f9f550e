// The cash book list as the window's grid shows it: one row per paid receipt, the check box
// "gebucht" with three states (open, marked, handed over; a click swaps open and marked) and the
// two-step deletion (the first Entf colours the row red, moving away cancels, the second asks).
#pragma once

#include <QAbstractTableModel>

#include "cash/core/CashBook.h"

namespace cash {

class TCashBookModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column : int {
    kDate,
    kNumber,
    kAccount,
    kName,
    kGross,
    kDiscountPercent,
    kDiscount,
    kVat1,
    kVat2,
    kSale,
    kHanded,
    kPaymentKind,
    kColumnCount
  };

  explicit TCashBookModel(TCashBook& book, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // After the book's rows changed as a whole (loaded, marked, handed over).
  void Refresh();
  // Entf on row: the first press arms it, the second deletes (after the question).
  void PressDelete(int row);
  // Moving to another cell.
  void CancelDelete();
  int ArmedRow() const { return armed_; }

 private:
  TCashBook& book_;
  int armed_ = -1;
};

}  // namespace cash
