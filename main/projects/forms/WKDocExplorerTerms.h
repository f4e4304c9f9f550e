// The grid "Skonto / Fälligkeit" of the project explorer: the payment-terms rows that the table's
// filter lets through, with the navigator's moves and edits.
//
// The model reads the rows once per Reload and keeps their positions. An edit or an insert runs on
// the table itself (Edit, Append), so that the table's own events number a new row; the values the
// user types are kept in the model until Post writes them. Moving to another row posts a pending
// edit first, as a data grid does. A failed store keeps the row pending and reports its status.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TBTRVTable;

class TPaymentTermsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct Row {
    uint32_t position = 0;  // 0 for the row being inserted
    int trNummer = 0;
    double skontoProz = 0;
    int skontoTage = 0;
    int faelligTage = 0;
  };

  explicit TPaymentTermsModel(TBTRVTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  bool Editable() const { return editable_; }
  void SetEditable(bool value);

  // Reads every row the table's filter lets through; a pending edit is dropped.
  void Reload();
  const std::vector<Row>& Rows() const { return rows_; }
  int Current() const { return current_; }
  // Posts a pending edit of another row first; false when that failed.
  bool SetCurrent(int row);
  bool Pending() const { return pendingRow_ >= 0; }

  // The navigator's buttons. Post answers 0 or the store's status (also without a pending row: 0).
  void First();
  void Prior();
  void Next();
  void Last();
  bool Insert();
  bool Edit();
  int16_t Post();
  void Cancel();
  int16_t DeleteCurrent();

  // A failed store or delete, with its status.
  std::function<void(int16_t status)> OnStoreFailed;
  // The current row changed.
  std::function<void(int row)> OnCurrentChanged;

 private:
  const Row& Shown(int row) const;
  void Move(int row);

  TBTRVTable& table_;
  std::vector<Row> rows_;
  int current_ = -1;
  int pendingRow_ = -1;
  bool inserting_ = false;
  Row pending_;
  bool editable_ = true;
};
