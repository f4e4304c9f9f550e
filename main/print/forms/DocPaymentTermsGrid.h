#pragma once
// The print dialog's grid of the project's payment terms (`PanelZBD`, hidden unless opened): one
// row per partial invoice with its discount percentage, discount days and days until due, a
// navigator, and "Projektbezogene Skontowerte beenden". The rows are those of TDocPaymentTerms,
// filtered to the project the run prints; the row of the partial invoice being printed stands
// out unless it is the current one.
//
// The model reads the rows once per Reload and keeps their positions; the values typed are kept
// in the model until Post writes them, and moving to another row posts a pending edit first, as a
// data grid does. A failed store keeps the row pending (its message was shown).

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "print/core/DocPaymentTerms.h"

class QPushButton;
class QTableView;
class QToolButton;

namespace print {

class TDocPrintRun;

class TDocPaymentTermsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kTeilrechnung, kSkontoProz, kSkontoTage, kFaelligTage, kColumns };

  // printedPartial answers the number of the partial invoice being printed.
  TDocPaymentTermsModel(TDocPaymentTerms& terms, std::function<int()> printedPartial,
                        QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Reads the rows the filter lets through; a pending row is dropped.
  void Reload();
  // Empties the model (the table was closed).
  void Clear();
  const std::vector<TDocPaymentTermRow>& Rows() const { return rows_; }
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

  // The current row changed (-1: none).
  std::function<void(int row)> OnCurrentChanged;

 private:
  const TDocPaymentTermRow& Shown(int row) const;
  void Move(int row);
  void RowChanged(int row);

  TDocPaymentTerms& terms_;
  std::function<int()> printedPartial_;
  std::vector<TDocPaymentTermRow> rows_;
  int current_ = -1;
  int pendingRow_ = -1;
  bool inserting_ = false;
  TDocPaymentTermRow pending_;
};

class TDocPaymentTermsGrid : public QWidget {
 public:
  TDocPaymentTermsGrid(TDocPrintRun& run, TDocPaymentTermsAccess access, QWidget* parent = nullptr);
  ~TDocPaymentTermsGrid() override;

  // "Projektbezogene Skontowerte": opens the table, filtered to the run's project, hides
  // "Positionsbaum" and shows the panel.
  void ProjektbezogeneSkontotexteClick();
  // "Projektbezogene Skontowerte beenden", also before the print reads the terms: a pending row
  // is stored, the table closed, the panel hidden and, for the kinds that offer it,
  // "Positionsbaum" shown again.
  void SBZBDbeendenClick();

  // The dialog's button "Positionsbaum" is to be hidden (false) or shown (true).
  std::function<void(bool visible)> OnPositionTreeVisible;

  TDocPaymentTerms& Terms() { return *terms_; }
  TDocPaymentTermsModel& Model() { return *model_; }
  QTableView* Grid() const { return grid_; }
  // first, prior, next, last, insert, delete, edit, post
  const std::vector<QToolButton*>& Navigator() const { return navigator_; }
  QPushButton* EndButton() const { return end_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DeleteClick();

  TDocPrintRun& run_;
  std::unique_ptr<TDocPaymentTerms> terms_;
  TDocPaymentTermsModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  std::vector<QToolButton*> navigator_;
  QPushButton* end_ = nullptr;
};

}  // namespace print
