// "Drucken" of the project overview's "Ausgabe": the evaluation (mode 0) or accrual (mode 1) list
// printed from a "D*.FRP" layout. The caller sets the hidden inputs (year; order period, key date
// and "Schlußrechnungsdatum berücksichtigen"), calls SetMode, shows the dialog modally and frees
// it. The dialog walks the project file itself through ProjectEvaluation and hands each project's
// figures and the running totals to the layout's text elements by their VarName.
//
// The dialog opens its views on creation and closes them when it goes; the cost bookings are
// opened through the services on first use (unset: none are read).
#pragma once

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

#include "calc/core/KalkSettings.h"
#include "projects/core/ProjectEvaluation.h"

class QAbstractButton;
class QLabel;
class QTabWidget;
class TBTRVTable;
class TForm_Controll;
class TPos_Kalk;
class TVAccess;

namespace print {
class TWKGetReport;
class TWKGetReportPanel;
class TWKQuickRep;
}  // namespace print

struct TProjAuswDruckServices {
  // Opens the cost bookings (file 43 of the data module) on table; false: not available.
  std::function<bool(TBTRVTable& table)> OpenBookings;
};

class TProjAuswDruck : public QDialog {
  Q_OBJECT

 public:
  TProjAuswDruck(TForm_Controll& controll, const calc::KalkSettings& settings,
                 TProjAuswDruckServices services = {}, QWidget* parent = nullptr);
  ~TProjAuswDruck() override;

  // ---- The hidden inputs.
  void SetYear(int year);  // 1990 to 2300
  void SetOrderPeriod(const QDate& from, const QDate& to);
  void SetKeyDate(const QDate& keyDate);
  void SetConsiderFinalInvoice(bool on);
  // 0 evaluation, 1 accrual: the heading and the information line.
  void SetMode(int mode);
  const projects::EvaluationInputs& Inputs() const { return inputs_; }

  void Drucken();
  void Anzeigen();

  // ---- Parts, also for tests
  QLabel* Heading() const { return heading_; }
  QLabel* Information() const { return information_; }
  print::TWKGetReport& Chooser() const;
  QAbstractButton* DruckenButton() const { return drucken_; }
  QAbstractButton* AnzeigenButton() const { return anzeigen_; }
  QAbstractButton* BeendenButton() const { return beenden_; }
  TVAccess& ProjectView() const { return *projects_; }

  // The report's events.
  void ReportBeforePrint(print::TWKQuickRep& sender, bool& PrintReport);
  void ReportNeedData(print::TWKQuickRep& sender, bool& MoreData);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // The selected layout made ready for a run; nullptr when it holds no report.
  print::TWKQuickRep* Prepare();
  QString DateText(int32_t day) const;

  TForm_Controll& controll_;
  TProjAuswDruckServices services_;
  projects::EvaluationInputs inputs_;
  std::unique_ptr<TVAccess> projects_, positions_, positions2_, lines_;
  std::unique_ptr<TBTRVTable> bookings_;
  std::unique_ptr<TPos_Kalk> engine_;
  std::unique_ptr<projects::ProjectEvaluation> evaluation_;

  QLabel* heading_ = nullptr;
  QLabel* information_ = nullptr;
  QTabWidget* pages_ = nullptr;
  print::TWKGetReportPanel* chooserPanel_ = nullptr;
  QAbstractButton* drucken_ = nullptr;
  QAbstractButton* anzeigen_ = nullptr;
  QAbstractButton* beenden_ = nullptr;
};
