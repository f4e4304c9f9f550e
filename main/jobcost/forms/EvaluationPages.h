// The evaluation pages of the post-calculation window: "Projekt" (the summary panel of target and
// actual) and "Statistik" (the statistics grid, "Chefinfo" and the charts). One project at a time:
// its bookings are read on the main thread, the offered and invoiced values are computed by a
// worker on views of its own and reach the pages in the worker's end handler on the main thread.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "jobcost/core/EvaluationPrint.h"
#include "jobcost/core/ProjectStatistics.h"
#include "jobcost/core/TargetActual.h"

class QChartView;
class TBTR_ListBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QPrintPreviewDialog;
class QPrinter;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class TForm_Controll;
class TPos_Kalk;
class TThreadComp;
class TVAccess;
namespace print {
class TReportOutput;
struct TReportPages;
}  // namespace print

namespace jobcost {

// The statistics rows as a grid: value cells formatted "#,##0.00", empty where they do not
// apply; the rows' colours and fonts as the screen and the print show them.
class TStatisticsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;
  void SetRows(std::vector<TStatRow> rows, bool discount);
  const std::vector<TStatRow>& Rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<TStatRow> rows_;
  bool discount_ = false;
};

class TEvaluationPages : public QWidget {
  Q_OBJECT

 public:
  // fkt: the window's project view; the pages read the project standing in it. output: the
  // statistics grid's preview and printer (null: its buttons stay disabled).
  TEvaluationPages(TForm_Controll& controll, TVAccess& fkt, TVAccess& bel,
                   print::TReportOutput* output, QWidget* parent = nullptr);
  ~TEvaluationPages() override;

  QWidget* ProjectPage() const { return projectPage_; }
  QWidget* StatisticsPage() const { return statisticsPage_; }

  // The project standing in the project view: shown, its bookings read and a run started.
  void Activate();
  // The page's own project choice: the list's project shown (nothing computed yet), and the one
  // shown activated (the window takes it over through ProjectActivated first).
  void ShowListProject(uint32_t position);
  void ActivateListProject();
  std::function<void(uint32_t position)> ProjectActivated;
  // "Projekt-Eigenschaften": the project explorer on the project, view only; absent: the button
  // stays disabled.
  void SetShowProjectProperties(std::function<void(QWidget* parent, uint32_t position)> show);
  void ShowProperties();
  bool Busy() const { return busy_; }
  // The run ends at its next record; its end handler still runs.
  void Cancel() { cancel_ = true; }
  // The next statistics request computes again (a booking was made).
  void MarkChanged() { changed_ = true; }

  // What the tests look at.
  const TValueSet& Offered() const { return offered_; }
  const TValueSet& Invoiced() const { return invoiced_; }
  const TBookedValues& Booked() const { return load_.booked; }
  const TBookingIndex& Index() const { return load_.index; }
  QLineEdit* PanelField(const char* name) const;
  QLineEdit* SearchField() const { return sortSearchNr_; }
  TBTR_ListBox* ProjectList() const { return projectList_; }
  QLabel* Hint() const { return hint_; }
  TStatisticsModel* StatisticsModel() const { return model_; }
  QChartView* ProjectChart() const { return projectChart_; }
  QChartView* ChefChart() const { return chefChart_; }
  QTabWidget* StatisticsTabs() const { return tabs_; }
  QCheckBox* CopperBox() const { return mitKupfer_; }
  // The summary panel shows the invoiced basis.
  bool InvoicedBasis() const;
  // The statistics grid as a report: "Statistik für Projekt " and the project number.
  print::TReportPages GridReport() const;
  // "Vorschau" and "Drucken" of the statistics grid.
  void PreviewGrid();
  void PrintGrid();

  // The charts of "Grafische Darstellung": one shown filling the page, filled afresh from the
  // values of the last completed run ("Detail" pages five positions at a time).
  enum class TChart { kProject, kPositions, kCosts, kMonthCosts };
  void ShowChart(TChart chart);
  void ChartPage(int delta);
  QChartView* Chart(TChart chart) const { return charts_[size_t(chart)]; }
  QChartView* ShownChart() const { return charts_[size_t(shownChart_)]; }
  QToolButton* ChartPageButton(int delta) const { return delta < 0 ? chartPrev_ : chartNext_; }
  QSpinBox* MonthSpin() const { return monthSpin_; }
  QSpinBox* YearSpin() const { return yearSpin_; }
  // "Drucken" of the chart page: the print preview of the chart shown. How the preview is shown;
  // empty: modally.
  void PrintChart();
  std::function<void(QPrintPreviewDialog& dialog)> ShowChartPreview;
  // The chart shown painted onto the printer's page.
  void PaintChart(QPrinter& printer) const;

 signals:
  void RunEnded();

 private:
  QWidget* BuildProjectPage();
  QWidget* BuildStatisticsPage();
  void ShowProject(const TVAccess& project);
  void StartRun();
  void RunEnd();
  void FillPanel(bool invoiced);
  void FillStatistics();
  QWidget* BuildChartPage();
  void FillProjectChart();
  void FillPositionChart();
  void DrawPositionPage();
  void FillCostChart(const QString& title, const std::array<double, kCostKinds>& costs,
                     QChartView* view);

  TForm_Controll& controll_;
  TVAccess& fkt_;
  TVAccess& bel_;
  print::TReportOutput* output_;
  std::unique_ptr<TVAccess> runFkt_, runPos_, runMat_, runPma_, zahl_, listFkt_;
  std::unique_ptr<TPos_Kalk> engine_;
  std::unique_ptr<TThreadComp> worker_;
  TRunProject runProject_;
  TRunResult result_;
  std::atomic<bool> cancel_{false};
  bool busy_ = false;
  bool changed_ = true;
  uint32_t project_ = 0;
  uint32_t shownPosition_ = 0;  // the list's project shown, not yet activated
  std::function<void(QWidget*, uint32_t)> showProperties_;
  QString projectKey_;
  double discount_ = 0;

  TValueSet offered_, invoiced_;
  TBookingLoad load_;

  QWidget* projectPage_ = nullptr;
  QWidget* statisticsPage_ = nullptr;
  QLabel* address_ = nullptr;
  QLineEdit* sortSearchNr_ = nullptr;
  TBTR_ListBox* projectList_ = nullptr;
  QPushButton* properties_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* runState_ = nullptr;
  QToolButton *offeredBasis_ = nullptr, *invoicedBasis_ = nullptr;
  std::array<std::array<QLineEdit*, 7>, 4> panel_{};  // rows angeboten..Differenz, columns
  QLineEdit *festpreise_ = nullptr, *gesamt_ = nullptr;
  QLabel *nkProjekt_ = nullptr, *nkName_ = nullptr, *nkStrasse_ = nullptr, *statInfo_ = nullptr;
  QCheckBox* mitKupfer_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QTableView* grid_ = nullptr;
  TStatisticsModel* model_ = nullptr;
  std::vector<QLabel*> chefFields_;
  QChartView* chefChart_ = nullptr;
  QChartView* projectChart_ = nullptr;
  std::array<QChartView*, 4> charts_{};
  std::array<QRadioButton*, 4> chartChoice_{};
  TChart shownChart_ = TChart::kProject;
  QToolButton *chartPrev_ = nullptr, *chartNext_ = nullptr;
  QSpinBox *monthSpin_ = nullptr, *yearSpin_ = nullptr;
  std::vector<TTargetActualLine> positionLines_;
  int chartPage_ = 0;
};

}  // namespace jobcost
