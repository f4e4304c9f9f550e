#pragma once
// TProjektprint ("Projektübersicht"): prints or previews a list of projects through a layout of
// the area "Projektübersicht" ("P*.FRP"). The page "Vorauswahl" chooses the layout, the sort order,
// the creation dates, customers and project numbers and, sorted by offer or order number, only
// offers or only orders; "Druckereinstellung" holds the print options panel. Each passing project
// is one detail row; the layout's data labels "GesamtBetrag" and "GesamtSumme" (detail and page
// footer bands) show the project's total and the running total.
//
// The project overview creates it, shows it modally and frees it. The dialog opens its three views
// when it is created and closes them when it goes; the rules are ProjectListRun's
// (projects/core/ProjectListPrint.h). The customer and project searches of the range fields come
// through the services: unset, a double click on the fields does nothing.

#include <QDialog>
#include <functional>
#include <memory>

#include "calc/core/KalkSettings.h"
#include "projects/core/ProjectListPrint.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class TForm_Controll;
class TPos_Kalk;
class TPrintOptionsPanel;
class TVAccess;
class TWKDateEdit;

namespace masterdata {
class TPrinterCapabilities;
}

namespace print {
class TWKGetReport;
class TWKGetReportPanel;
struct TPrinters;
class TReportOutput;
class TWKQuickRep;
}  // namespace print

struct TProjektprintServices {
  // The workstation's printers for the panel; unset: the print system's.
  const masterdata::TPrinterCapabilities* printers = nullptr;
  // The printer list and current printer the panel shares; unset: its own, of the print system.
  print::TPrinters* printerList = nullptr;
  // Where the previews and prints go; unset: nowhere.
  print::TReportOutput* output = nullptr;
  // The customer search: the account number the clicked field takes (empty: none chosen, or the
  // customer has no search term).
  std::function<QString(QWidget* parent)> SearchCustomer;
  // The project search ("Projekte suchen..."): the chosen project number (empty: none).
  std::function<QString(QWidget* parent)> SearchProject;
};

class TProjektprint : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHelpContext = 320;

  TProjektprint(TForm_Controll& controll, const calc::KalkSettings& settings,
                TProjektprintServices services = {}, QWidget* parent = nullptr);
  ~TProjektprint() override;

  // "&Drucken" and "&Anzeigen".
  void Drucken();
  void Anzeigen();

  // Loads and wires the selected layout for a run: the labels bound, the report's events set,
  // the selection taken from the page and the printer choices handed over. nullptr (nothing to
  // run) when no layout holding a report is selected or a date field holds no date.
  print::TWKQuickRep* PrepareReport();
  // The report's events.
  void FirstProject(print::TWKQuickRep& sender, bool& PrintReport);
  void NextProject(print::TWKQuickRep& sender, bool& MoreData);
  void CBSortChange();

  // The selection as the page "Vorauswahl" shows it; false with "Datum falsch!" shown when a date
  // field holds no date.
  bool ReadSelection(projects::ProjectListSelection& selection) const;

  // ---- Parts, also for tests
  print::TWKGetReport& Chooser() const;
  TPrintOptionsPanel* PrintOptions() const { return panel_; }
  QTabWidget* Pages() const { return pages_; }
  QComboBox* CBSort() const { return cbSort_; }
  TWKDateEdit* DEvon() const { return deVon_; }
  TWKDateEdit* DEbis() const { return deBis_; }
  QLineEdit* KundeVon() const { return kundeVon_; }
  QLineEdit* KundeBis() const { return kundeBis_; }
  QLineEdit* ProjektVon() const { return projektVon_; }
  QLineEdit* ProjektBis() const { return projektBis_; }
  QCheckBox* CBnurAR() const { return cbNurAR_; }
  QProgressBar* ProgressBar1() const { return progress_; }
  QAbstractButton* ButtonPrint() const { return print_; }
  QAbstractButton* ButtonPreview() const { return preview_; }
  QAbstractButton* ButtonESC() const { return escape_; }
  TVAccess& ProjectView() const { return *projects_; }
  const projects::ProjectListRun& Run() const { return *run_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildSelectionPage();
  QLineEdit* RangeField(const char* name, const char* hint, QWidget* parent);
  // The two computed labels of the detail and page footer bands.
  void FillComputedLabels(print::TWKQuickRep& report);
  // Runs the prepared report; false when it printed nothing or failed (a failure is shown).
  bool RunReport(print::TWKQuickRep& report, bool preview);
  void SearchInto(QLineEdit* field, const std::function<QString(QWidget*)>& search);
  void Unhook();

  TForm_Controll& controll_;
  TProjektprintServices services_;
  std::unique_ptr<print::TPrinters> ownPrinterList_;
  print::TPrinters* printerList_ = nullptr;
  std::unique_ptr<masterdata::TPrinterCapabilities> ownPrinters_;
  std::unique_ptr<TVAccess> projects_, customers_, positions_;
  std::unique_ptr<TPos_Kalk> engine_;
  std::unique_ptr<projects::ProjectListRun> run_;
  bool centred_ = false;

  QTabWidget* pages_ = nullptr;
  print::TWKGetReportPanel* chooserPanel_ = nullptr;
  TPrintOptionsPanel* panel_ = nullptr;
  QComboBox* cbSort_ = nullptr;
  TWKDateEdit* deVon_ = nullptr;
  TWKDateEdit* deBis_ = nullptr;
  QLineEdit* kundeVon_ = nullptr;
  QLineEdit* kundeBis_ = nullptr;
  QLineEdit* projektVon_ = nullptr;
  QLineEdit* projektBis_ = nullptr;
  QCheckBox* cbNurAR_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QAbstractButton* print_ = nullptr;
  QAbstractButton* preview_ = nullptr;
  QAbstractButton* escape_ = nullptr;
};
