#pragma once
// The printer panel of the receivables' and statistics' print forms (transfer slips, dunning
// letters, the payment file's slip, the statistics and open-item lists): the print options panel
// with what these forms add to it.
//
// - The form's differences are one struct (TPrintSettingsForm); the four kinds are below.
// - The program's PDF printer is always listed, after the print system's printers; printing on
//   it writes a PDF file the user chooses.
// - A form with a form-printer name ("Mahnung") takes the workstation's assignment for it when it
//   is shown: printer, paper, trays and copies, with the warning line "DruckerWarnung"; choosing
//   another printer clears the warning, the assigned copies return on every printer change.
// - ApplyPanelToReport hands the settings to the loaded layout's report before each print and
//   preview; Print sends finished pages to the chosen printer: through `lp` when it has trays
//   (page 1 and the rest as two jobs when their trays differ), else through the program's output.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "report/core/DocPrinterSetup.h"
#include "report/core/PrinterCapabilities.h"
#include "report/core/ReportPages.h"
#include "report/forms/PrintOptionsPanel.h"

class QLabel;

namespace print {

class TReportOutput;

struct TPrintSettingsForm {
  TPrintPanelForm panel;
  // The caption of the page the panel is shown on.
  QString pageCaption;
  // The name the form-printer table is asked under; empty: no stored assignment.
  QString formPrinterName;
};

// "Druckeinstellung" of the transfer form: one tray box, no range, no "automatisch" fallback.
TPrintSettingsForm TransferPrintForm();
// "Drucker" of the dunning print: both trays, the fallback, the range with its spins disabled,
// the assignment "Mahnung".
TPrintSettingsForm DunningPrintForm();
// "Druckereinstellung" of the payment file's slip: both trays, the range with enabled spins.
TPrintSettingsForm SlipPrintForm();
// "Druckereinstellung" of the statistics and list prints: as the slip, with the fallback.
TPrintSettingsForm ListPrintForm();

// The capabilities with the PDF printer appended when the system does not list one of that name.
class TPdfListedCapabilities : public masterdata::TPrinterCapabilities {
 public:
  TPdfListedCapabilities(const masterdata::TPrinterCapabilities& system, QString pdfName)
      : system_(system), pdfName_(std::move(pdfName)) {}
  QStringList Printers() const override;
  QString DefaultPrinter() const override { return system_.DefaultPrinter(); }
  masterdata::TPrinterCapabilitySet Capabilities(const QString& printer) const override;
  const QString& PdfName() const { return pdfName_; }

 private:
  const masterdata::TPrinterCapabilities& system_;
  QString pdfName_;
};

// The print system's form of the panel's settings for `lp`: the printer of that name, the tray
// keywords of the engine tray indexes (tray number n is the printer's n-th tray; a number it
// lacks gives no tray), copies and range (0 to 0, the transfer form's "all", is 1 to 9999).
TDocPrinterSettings LpSettings(const TQRPrinterSettings& settings, const QString& printer,
                               const std::vector<TPrinterTray>& trays);

struct TPrintSettingsServices {
  // The workstation's printers; unset: the print system's, of `printers`.
  const masterdata::TPrinterCapabilities* capabilities = nullptr;
  // The printer list and current printer the panel shares; unset: its own.
  TPrinters* printers = nullptr;
  // The workstation's form-printer assignment (masterdata::AssignmentSource); unset: none.
  masterdata::TPrinterAssignmentSource assignment;
  // The PDF printer's name (PdfPrinterName of the root folder).
  QString pdfPrinter = QStringLiteral("PDFCreator");
  // The trays of a printer with their `lp` keywords; unset: ReadTrays.
  std::function<std::vector<TPrinterTray>(const QString& printer)> trays;
  // The PDF printer's file, suggesting the path; empty: cancelled. Unset: a save dialog.
  std::function<QString(const QString& suggested)> askPdfFile;
};

namespace detail {
// Keeps the capabilities the panel is built on alive before it is constructed.
struct TPrintSettingsCapabilities {
  explicit TPrintSettingsCapabilities(const TPrintSettingsServices& services);
  std::unique_ptr<TPrinters> ownPrinters;
  std::unique_ptr<masterdata::TPrinterCapabilities> system;
  std::unique_ptr<TPdfListedCapabilities> listed;
};
}  // namespace detail

class TPrintSettingsPanel : private detail::TPrintSettingsCapabilities, public TPrintOptionsPanel {
 public:
  TPrintSettingsPanel(const TPrintSettingsForm& form, TPrintSettingsServices services,
                      QWidget* parent = nullptr);
  ~TPrintSettingsPanel() override;

  // The form's show: the panel's defaults, then the stored assignment with its warning.
  void Show();
  // The settings into the loaded layout's report (before every print and preview).
  void ApplyPanelToReport(TWKQuickRep& report) const;
  // Prints the finished pages on the chosen printer; false with a German reason (empty when the
  // user cancelled the PDF file). `output` prints where the printer has no trays.
  bool Print(const TReportPages& pages, TReportOutput* output, QString* error);

  const TPrintSettingsForm& FormKind() const { return form_; }
  QLabel* DruckerWarnung() const { return warning_; }
  bool PdfChosen() const;

 private:
  // The assignment's printer, paper, trays and copies (first: when the form is shown).
  void ApplyAssignment(bool first);
  QString ChosenPrinter() const;

  TPrintSettingsForm form_;
  TPrintSettingsServices services_;
  QLabel* warning_ = nullptr;
  bool assigning_ = false;
};

}  // namespace print
