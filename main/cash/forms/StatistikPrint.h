// TStatistikPrint ("Statistik"): prints or previews the sales statistics through a layout of the
// area "Statistik" (*.FRS), with the selection and order of the statistics window, which copies
// its selection in on "&Ausgabe". The page "Vorauswahl" holds the layout chooser and the selection
// fields (plain fields here), "Druckereinstellung" the print settings panel. A layout whose file
// name holds "__CSV" or "__EXL" opens the preview with its export. The walk and the report's
// events are the core's (cash/core/StatisticsPrint.h).
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "cash/core/SalesStatistics.h"
#include "report/forms/ListPrintDialog.h"
#include "report/forms/PrintSettingsPanel.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class TVAccess;
class TWKDateEdit;

namespace cash {
class StatisticsListReport;
}

struct TStatistikPrintServices {
  // The printer list and current printer the dialog and its panel share; unset: their own.
  print::TPrinters* printers = nullptr;
  // Where previews and prints without trays go; unset: nowhere.
  print::TReportOutput* output = nullptr;
  // The panel's printers, PDF printer and trays; its printers are taken from above when unset.
  print::TPrintSettingsServices panel;
};

// What the window copies into the print: the entries of both boxes, the dates (day numbers, 0 for
// none) and the six range texts.
struct TStatistikPrintInit {
  int sort = 0;
  int kind = 0;
  double from = 0, to = 0;
  QString kundeVon, kundeBis, projektVon, projektBis, kontoVon, kontoBis;
};

// The selection fields the window and the print share: "Sortierung nach:", the kind box (its
// label differs), the dates and the six range fields, in a grid on parent.
struct TStatSelectionControls {
  QComboBox* sort = nullptr;
  QComboBox* kind = nullptr;
  TWKDateEdit* from = nullptr;
  TWKDateEdit* to = nullptr;
  std::vector<QLineEdit*> edits;  // KundeVon, KundeBis, ProjektVon, ProjektBis, KontoVon, KontoBis
};
TStatSelectionControls AddStatSelection(QWidget& parent, QGridLayout& grid,
                                        const QString& kindLabel);
// The selection the controls hold; a date bound takes its whole day.
cash::StatSelection ReadStatSelection(const TStatSelectionControls& controls);
// The range field of that name, nullptr for none.
QLineEdit* StatRangeEdit(const TStatSelectionControls& controls, const char* name);

class TStatistikPrint : public print::TListPrintDialog {
  Q_OBJECT
 public:
  TStatistikPrint(TForm_Controll& controll, TStatistikPrintServices services,
                  QWidget* parent = nullptr);
  ~TStatistikPrint() override;

  void SetInit(const TStatistikPrintInit& init);
  cash::StatSelection Selection() const;

  void Drucken();
  void Anzeigen();

  // ---- Controls, also for tests
  QTabWidget* Pages() const { return pages_; }
  QComboBox* CBSort() const { return controls_.sort; }
  QComboBox* CBKz() const { return controls_.kind; }
  TWKDateEdit* DEvon() const { return controls_.from; }
  TWKDateEdit* DEbis() const { return controls_.to; }
  QLineEdit* Edit(const char* name) const { return StatRangeEdit(controls_, name); }
  QProgressBar* Progress() const { return progress_; }
  print::TPrintSettingsPanel* Panel() const { return panel_; }

 protected:
  void Shown() override;

 private:
  QWidget* BuildSelectionPage();
  bool Run(bool preview);

  TStatistikPrintServices services_;
  TVAccess* statistics_ = nullptr;
  TVAccess* customers_ = nullptr;
  TVAccess* projects_ = nullptr;
  TVAccess* materials_ = nullptr;
  std::unique_ptr<cash::StatisticsListReport> report_;

  QTabWidget* pages_ = nullptr;
  TStatSelectionControls controls_;
  QProgressBar* progress_ = nullptr;
  print::TPrintSettingsPanel* panel_ = nullptr;
};
