#pragma once
// The tab "Drucker" of the document print dialog: the printer, its paper size and trays, the
// copies and the page range, with the warning line of the automatic printer control (which
// stays empty: workstations have no form-printer assignment here). It sets the printer up for
// a run and gives the run the output "&Drucken" prints through: the PDF printer writes a PDF
// file it asks for, a printer with trays gets the pages as PDF through `lp`, any other prints
// on the chosen printer.
//
// The system's printers and the current printer come from the TPrinters it is handed (the
// print system's list unless a test hands another), ordered by OrderPrinters.

#include <QWidget>
#include <functional>
#include <vector>

#include "report/core/DocPrinterSetup.h"
#include "report/core/ReportPages.h"
#include "report/forms/PrinterPageParts.h"
#include "report/forms/SystemPrinters.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TForm_Controll;

namespace print {

class TDocPrintRun;

class TDocPrinterPage : public QWidget {
 public:
  // Gives the run its print output and the fax number step. The printers, when given, outlive
  // the page; without them it keeps a current printer of its own.
  TDocPrinterPage(TForm_Controll& controll, TDocPrintRun& run, QWidget* parent = nullptr,
                  TPrinters* printers = nullptr);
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
  TPrinters ownPrinters_;
  TPrinters& printerSet_;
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
