// "Drucken" of the project overview's "Ausgabe": the evaluation (mode 0) or accrual (mode 1) list
// printed from a "D*.FRP" layout. The caller sets the hidden inputs (year; order period, key date
// and "Schlußrechnungsdatum berücksichtigen"), calls SetMode, shows the dialog modally and frees
// it. The dialog walks the project file itself through ProjectEvaluation and hands each project's
// figures and the running totals to the layout's text elements by their VarName.
//
// The dialog opens its views on creation and closes them when it goes; the cost bookings are
// opened through the services on first use (unset: none are read).
//
// The page "Drucker" chooses the printer, paper, trays, copies and page range that "&Drucken"
// prints with: the PDF printer writes the file it asks for (the copies one after the other), a
// printer with trays gets the pages through `lp`, any other prints on the chosen printer. The
// preview keeps its own printer.
#pragma once

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "calc/core/KalkSettings.h"
#include "projects/core/ProjectEvaluation.h"
#include "report/core/DocPrinterSetup.h"
#include "report/core/ReportPages.h"
#include "report/forms/PrinterPageParts.h"
#include "report/forms/SystemPrinters.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TBTRVTable;
class TForm_Controll;
class TPos_Kalk;
class TVAccess;

namespace print {
class TReportOutput;
class TWKGetReport;
class TWKGetReportPanel;
class TWKQuickRep;
}  // namespace print

struct TProjAuswDruckServices {
  // Opens the cost bookings (file 43 of the data module) on table; false: not available.
  std::function<bool(TBTRVTable& table)> OpenBookings;
  // The printer list and current printer the dialog shares; unset: its own.
  print::TPrinters* Printers = nullptr;
  // Where the chooser's previews and prints go; unset: nowhere.
  print::TReportOutput* Output = nullptr;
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

  // Asks for the PDF printer's file, suggesting the path; empty: cancelled. By default a save
  // dialog.
  std::function<QString(const QString& suggested)> AskPdfFile;

  // ---- The page "Drucker"
  // The settings "&Drucken" prints with.
  const print::TDocPrinterSettings& PrinterSettings() const { return printer_; }
  QTabWidget* Pages() const { return pages_; }
  QComboBox* PrintersBox() const { return printersBox_; }
  QComboBox* PaperSizeBox() const { return paperSizeBox_; }
  QComboBox* Tray1Box() const { return tray1Box_; }
  QComboBox* Tray2Box() const { return tray2Box_; }
  QSpinBox* Copies() const { return copies_; }
  QRadioButton* AllPages() const { return allPages_; }
  QRadioButton* FromTo() const { return fromTo_; }
  QSpinBox* FromPage() const { return fromPage_; }
  QSpinBox* ToPage() const { return toPage_; }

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
  QWidget* BuildPrinterPage();
  // Shows the printer chosen in "Name:" with its papers and trays; with makeCurrent it becomes
  // the program's current printer.
  void SetupPrinter(bool makeCurrent);
  void RangeClicked();
  // The finished pages on the chosen printer with the settings; false with the reason (empty
  // when the user cancelled).
  bool PrintPages(const print::TReportPages& pages, QString& error);

  TForm_Controll& controll_;
  TProjAuswDruckServices services_;
  print::TPrinters ownPrinters_;
  print::TPrinters& printerSet_;
  projects::EvaluationInputs inputs_;
  std::unique_ptr<TVAccess> projects_, positions_, positions2_, lines_;
  std::unique_ptr<TBTRVTable> bookings_;
  std::unique_ptr<TPos_Kalk> engine_;
  std::unique_ptr<projects::ProjectEvaluation> evaluation_;
  print::TDocPrinterSettings printer_;
  std::vector<print::TPrinterDevice> printers_;
  std::vector<print::TPrinterTray> trays_;
  bool filling_ = false;

  QLabel* heading_ = nullptr;
  QLabel* information_ = nullptr;
  QTabWidget* pages_ = nullptr;
  print::TWKGetReportPanel* chooserPanel_ = nullptr;
  QAbstractButton* drucken_ = nullptr;
  QAbstractButton* anzeigen_ = nullptr;
  QAbstractButton* beenden_ = nullptr;
  QComboBox* printersBox_ = nullptr;
  print::TPrinterStatusLines status_;
  QComboBox* paperSizeBox_ = nullptr;
  QComboBox* tray1Box_ = nullptr;
  QComboBox* tray2Box_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QRadioButton* allPages_ = nullptr;
  QRadioButton* fromTo_ = nullptr;
  QSpinBox* fromPage_ = nullptr;
  QSpinBox* toPage_ = nullptr;
};
