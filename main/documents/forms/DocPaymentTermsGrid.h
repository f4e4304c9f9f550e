#pragma once
// The print dialog's grid of the project's payment terms (`PanelZBD`, hidden unless opened): one
// row per partial invoice with its discount percentage, discount days and days until due, a
// navigator, and "Projektbezogene Skontowerte beenden". The rows are those of TDocPaymentTerms,
// filtered to the project the run prints; the row of the partial invoice being printed stands
// out unless it is the current one.
//
// The model is the payment-terms grid's of the project explorer, here over TDocPaymentTerms: its
// counter numbers new rows, and a failed store keeps the row pending (its message was shown).

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "documents/core/DocPaymentTerms.h"
#include "projectdata/core/PaymentTermsModel.h"

class QPushButton;
class QTableView;
class QToolButton;

namespace print {

class TDocPrintRun;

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
  projects::TPaymentTermsModel& Model() { return *model_; }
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
  projects::TPaymentTermsModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  std::vector<QToolButton*> navigator_;
  QPushButton* end_ = nullptr;
};

}  // namespace print
