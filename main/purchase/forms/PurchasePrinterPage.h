// The printer tab the purchasing print windows share.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>

#include "Controll.h"
#include "masterdata/core/FormPrinterTable.h"
#include "report/core/DocPrinterSetup.h"
#include "report/core/ReportPages.h"
#include "report/core/ReportPainter.h"
#include "report/forms/PrinterPageParts.h"
#include "report/forms/QRStandardPreview.h"
#include "report/forms/SystemPrinters.h"

namespace purchase {

// What the tab stands on; the referenced objects outlive it.
struct TPurchasePrinterServices {
  TForm_Controll* Controll = nullptr;
  // The printer list and current printer shared with the program; unset: its own.
  print::TPrinters* Printers = nullptr;
  // The workstation's printer assignments; unset: no automatic printer control.
  masterdata::TGetFormularPrinter* FormPrinters = nullptr;
  // Asks for the PDF printer's file (suggested path); empty: cancelled. Unset: a save dialog.
  std::function<QString(const QString& suggested)> AskPdfFile;
};

// A print window's printer tab: printer, paper, trays, copies, collation and page range, with the
// workstation's assignment of the form's name preselecting printer, paper, trays and copies. The
// choices go into the report's printer settings at once; Print hands the pages out.
class TPurchasePrinterPage : public QWidget {
 public:
  TPurchasePrinterPage(TPurchasePrinterServices services, QString assignment,
                       print::TQRPrinterSettings& report, QWidget* parent);

  // Fills the printer list and sets the printer up, the assignment first (when the window shows).
  void FillPrinterList();
  QLabel* Warning() const { return warning_; }
  // The pages to the PDF file asked for, the CUPS queue with its trays or the system printer;
  // false with a reason (empty when the user cancelled) when they were not printed.
  bool Print(const print::TReportPages& pages, QString& error);

 private:
  QString Root() const;
  const print::TPrinterDevice* Device() const;
  void Build();
  void SetRange(bool all);
  std::optional<masterdata::TFormPrinterEntry> Assignment();
  void SetupPrinter(bool assignmentAllowed);
  void ShowWarning(bool on);
  void PrintersBoxChange();

  TPurchasePrinterServices services_;
  QString assignment_name_;
  print::TQRPrinterSettings& report_;
  print::TPrinters ownPrinters_;
  print::TPrinters& printers_;
  std::vector<print::TPrinterDevice> devices_;
  std::vector<print::TPrinterTray> trays_;
  print::TDocPrinterSettings settings_;
  std::optional<masterdata::TFormPrinterEntry> assignment_;
  bool filling_ = false;

  QLabel* warning_ = nullptr;
  QComboBox* printersBox_ = nullptr;
  print::TPrinterStatusLines status_;
  QComboBox* paperBox_ = nullptr;
  QComboBox* tray1_ = nullptr;
  QComboBox* tray2_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QCheckBox* sortBox_ = nullptr;
  QRadioButton* allPages_ = nullptr;
  QRadioButton* fromTo_ = nullptr;
  QSpinBox* fromPage_ = nullptr;
  QSpinBox* toPage_ = nullptr;
};

}  // namespace purchase
