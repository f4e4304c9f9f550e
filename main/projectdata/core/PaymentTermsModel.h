// The grid of a project's payment terms, one row per partial invoice with its discount percentage,
// discount days and days until due: the project explorer's "Skonto / Fälligkeit" and the print
// dialog's. Each hands it its own store of the rows (the ZBD file, numbered and reported its way).
//
// The model reads the rows once per Reload and keeps their positions. An edit or an insert begins
// in the store, so that the store numbers a new row; the values the user types are kept in the
// model until Post writes them. Moving to another row posts a pending edit first, as a data grid
// does. A failed store keeps the row pending; the store has reported it.
#pragma once

#include <QAbstractTableModel>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TBTRVTable;

namespace projects {

struct TPaymentTermRow {
  uint32_t position = 0;  // the record's physical position; 0 for a row not stored yet
  int trNummer = 0;
  double skontoProz = 0;
  int skontoTage = 0;
  int faelligTage = 0;
};

// The values of the table's current record (its position included), and the values written into
// its buffer.
TPaymentTermRow ReadPaymentTermRow(TBTRVTable& table);
void WritePaymentTermRow(TBTRVTable& table, const TPaymentTermRow& values);

// Where the grid's rows come from and go to; a failure is reported by the store itself.
class TPaymentTermsStore {
 public:
  virtual ~TPaymentTermsStore() = default;
  virtual bool IsOpen() const = 0;
  virtual std::vector<TPaymentTermRow> Rows() = 0;
  // A new row, numbered and pending until PostRow; nullopt when refused.
  virtual std::optional<TPaymentTermRow> NewRow() = 0;
  // The stored row at position, pending for editing; false when it cannot be read.
  virtual bool EditRow(uint32_t position) = 0;
  // Stores the pending row with these values: 0, or the engine's status.
  virtual int16_t PostRow(const TPaymentTermRow& values) = 0;
  virtual void CancelRow() = 0;
  // 0, or the status of the failed read or delete.
  virtual int16_t DeleteRow(uint32_t position) = 0;
  // The position of the row stored last.
  virtual uint32_t LastStored() const = 0;
};

class TPaymentTermsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kTeilrechnung, kSkontoProz, kSkontoTage, kFaelligTage, kColumns };

  explicit TPaymentTermsModel(TPaymentTermsStore& store, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  bool Editable() const { return editable_; }
  // Not editable: a pending edit is dropped and the navigator changes nothing.
  void SetEditable(bool value);

  // Reads the rows the store lets through; a pending row is dropped.
  void Reload();
  // Empties the model (the store was closed).
  void Clear();
  const std::vector<TPaymentTermRow>& Rows() const { return rows_; }
  int Current() const { return current_; }
  bool Pending() const { return pendingRow_ >= 0; }
  // Posts a pending row elsewhere first; false when that failed.
  bool SetCurrent(int row);

  // The navigator. Post answers 0 or the store's status (0 without a pending row).
  void First();
  void Prior();
  void Next();
  void Last();
  bool Insert();
  bool Edit();
  int16_t Post();
  void Cancel();
  int16_t DeleteCurrent();

  // What a row is drawn on, from its partial-invoice number and whether it is the current row;
  // an empty answer (or none set) leaves the view's own. The window answers the colour, this
  // library draws nothing.
  std::function<QVariant(int trNummer, bool current)> Background;
  // The current row changed (-1: none).
  std::function<void(int row)> OnCurrentChanged;

 private:
  const TPaymentTermRow& Shown(int row) const;
  void Move(int row);
  void RowChanged(int row);

  TPaymentTermsStore& store_;
  std::vector<TPaymentTermRow> rows_;
  int current_ = -1;
  int pendingRow_ = -1;
  bool inserting_ = false;
  TPaymentTermRow pending_;
  bool editable_ = true;
};

}  // namespace projects
