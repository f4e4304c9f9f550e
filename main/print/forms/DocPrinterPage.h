#pragma once
// The tab "Drucker" of the document print dialog: the printer, its paper size and trays, the
// copies and the page range, with the warning line of the automatic printer control (which
// stays empty: workstations have no form-printer assignment here). It sets the printer up for
// a run and gives the run the output "&Drucken" prints through: the PDF printer writes a PDF
// file it asks for, a printer with trays gets the pages as PDF through `lp`, any other prints
// on the chosen printer.
//
// The system's printers come from the printer source (the print system's list unless a test
// sets another), ordered by OrderPrinters.

#include <QWidget>
#include <functional>
#include <vector>

#include "print/core/DocPrinterSetup.h"
#include "print/core/ReportPages.h"
#include "print/forms/PrinterPageParts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TForm_Controll;

namespace print {

class TDocPrintRun;

// The printers of the system: by default read from the print system (name, make and model,
// location, default printer, paper sizes with their Windows numbers, default size).
using TPrinterSource = std::function<std::vector<TPrinterDevice>()>;
TPrinterSource& PrinterSource();
std::vector<TPrinterDevice> SystemPrinters();

// Sets the label's text and tool tip to the current printer's name, or "(Kann Drucker nicht
// ermitteln)" when it is none of the system's printers; the tool tip is shown.
void ShowPrinterName(QLabel& label);
// Opens the print system's page of the printer; false when the system has no printer of that
// name (without regard to case) or the page could not be opened.
bool ShowPrinterProperties(const QString& name);

// Hands the customer's fax number to the fax driver: for the fax driver's printers only, and
// only when its registry value "Rufnummer" exists. True when it was written.
bool StoreFaxNumber(const QString& printerName, const QString& fax);

class TDocPrinterPage : public QWidget {
 public:
  // Gives the run its print output and the fax number step.
  TDocPrinterPage(TForm_Controll& controll, TDocPrintRun& run, QWidget* parent = nullptr);
  ~TDocPrinterPage() override;

  // Asks for the PDF printer's file, suggesting the path; empty: cancelled. By default a save
  // dialog.
  std::function<QString(const QString& suggested)> AskPdfFile;

  // Fills the printer list and sets the current printer up (when the dialog is shown).
  void FillPrinterList();
  // Sets the printer up: with useAssignment the list shows the current printer, without it the
  // printer chosen in the list becomes the current one. Fills the tab and the settings, sets
  // PrinterFound and the window's caption.
  void SetupPrinter(bool useAssignment);

  const TDocPrinterSettings& Settings() const { return settings_; }
  // The trays of the chosen printer (empty: none).
  const std::vector<TPrinterTray>& Trays() const { return trays_; }

  // The reactions of the tab's controls.
  void PrintersBoxChange();
  void Schacht1BoxChange();
  void Schacht2BoxChange();
  void PaperSizeBoxChange();
  void ExSpinEditChange();
  void allPageCheckedClick();
  void fromtoCheckedClick();
  void fromPageSpinChange();
  void toPageSpinChange();
  void SortBoxClick();

 private:
  void Build();
  const TPrinterDevice* Device() const;
  // Prints the finished pages with the settings (the run's output for "&Drucken").
  bool Print(const TReportPages& pages, QString& error);
  bool PrintPdf(const TReportPages& pages, QString& error);
  bool PrintLp(const TReportPages& pages, QString& error);
  bool PrintPrinter(const TReportPages& pages, QString& error);

  TForm_Controll& controll_;
  TDocPrintRun& run_;
  TDocPrinterSettings settings_;
  std::vector<TPrinterDevice> printers_;
  std::vector<TPrinterTray> trays_;
  bool filling_ = false;

  QLabel* warning_ = nullptr;
  QComboBox* printersBox_ = nullptr;
  TPrinterStatusLines status_;
  QComboBox* paperSizeBox_ = nullptr;
  QComboBox* tray1Box_ = nullptr;
  QComboBox* tray2Box_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QCheckBox* sortBox_ = nullptr;
  QLabel* sortPicture_ = nullptr;
  QRadioButton* allPages_ = nullptr;
  QRadioButton* fromTo_ = nullptr;
  QSpinBox* fromPage_ = nullptr;
  QSpinBox* toPage_ = nullptr;
};

}  // namespace print
