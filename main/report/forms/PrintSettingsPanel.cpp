/*
 * Builds the printer panel on a capability list that includes the PDF printer, fills it from a
 * stored assignment and sends finished pages out by one of three routes. Show runs the base
 * panel's defaults first and then ApplyAssignment(true); later changes in the printer box call
 * ApplyAssignment(false). The flag assigning_ marks index changes made by the code itself, so that
 * they do not start a second assignment. Print takes the printer from the base panel's Settings(),
 * tries the PDF file first, then `lp` when the printer has trays, and last the output passed in.
 */
#include "report/forms/PrintSettingsPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "WKComboBox.h"
#include "WKSpinEdit.h"
#include "report/core/EnginePapers.h"
#include "report/core/ReportOutput.h"
#include "report/core/ReportPainter.h"
#include "report/forms/SystemPrinterCapabilities.h"

namespace print {

namespace {

const QString kWarning = QStringLiteral(" ACHTUNG: automatische Druckersteuerung eingeschaltet!");
// The warning's light red and the silver of a cleared warning.
const QColor kWarningColour(255, 128, 128);
const QColor kClearedColour(192, 192, 192);

void Paint(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, colour);
  label->setPalette(palette);
}

// The printer's `lp` keyword of an engine tray index; empty when it has no such tray.
QString TrayKeyword(int bin, const std::vector<TPrinterTray>& trays) {
  // Tray numbers count from 1, so number 2 reads trays[1]; with two trays, 0 and 3 both give an
  // empty keyword.
  const int number = EngineTrayNumber(bin);
  if (number < 1 || size_t(number) > trays.size()) return {};
  return trays[size_t(number - 1)].code;
}

}  // namespace

TPrintSettingsForm TransferPrintForm() {
  TPrintSettingsForm form;
  form.panel.followingTray = false;
  form.panel.automaticFallback = false;
  form.panel.pageRange = false;
  form.panel.firstTraySetsOutputBin = true;
  form.pageCaption = QStringLiteral("Druckeinstellung");
  return form;
}

TPrintSettingsForm DunningPrintForm() {
  TPrintSettingsForm form;
  form.panel.firstTraySetsOutputBin = true;
  form.pageCaption = QStringLiteral("Drucker");
  form.formPrinterName = QStringLiteral("Mahnung");
  return form;
}

TPrintSettingsForm SlipPrintForm() {
  TPrintSettingsForm form;
  form.panel.automaticFallback = false;
  form.panel.spinsStartEnabled = true;
  form.panel.firstTraySetsOutputBin = true;
  form.pageCaption = QStringLiteral("Druckereinstellung");
  return form;
}

TPrintSettingsForm ListPrintForm() {
  TPrintSettingsForm form = SlipPrintForm();
  form.panel.automaticFallback = true;
  return form;
}

// ---- The PDF printer in the list

QStringList TPdfListedCapabilities::Printers() const {
  QStringList names = system_.Printers();
  // The comparison ignores case, as PdfChosen does, so a system printer that differs from the PDF
  // name in case alone is not listed a second time.
  if (!names.contains(pdfName_, Qt::CaseInsensitive)) names << pdfName_;
  return names;
}

masterdata::TPrinterCapabilitySet TPdfListedCapabilities::Capabilities(
    const QString& printer) const {
  // The PDF printer has no papers and trays of its own.
  return system_.Capabilities(printer);
}

TDocPrinterSettings LpSettings(const TQRPrinterSettings& settings, const QString& printer,
                               const std::vector<TPrinterTray>& trays) {
  TDocPrinterSettings lp;
  lp.printer = printer;
  lp.copies = std::max(1, settings.Copies);
  // Each end of the range is defaulted on its own: FirstPage 3 with LastPage 0 becomes 3 to 9999.
  lp.fromPage = settings.FirstPage > 0 ? settings.FirstPage : 1;
  lp.toPage = settings.LastPage > 0 ? settings.LastPage : 9999;
  if (!trays.empty()) {
    lp.tray1 = TrayKeyword(settings.OutputBin, trays);
    lp.tray2 = TrayKeyword(settings.FollowingPagesBin, trays);
  }
  return lp;
}

// ---- The panel

detail::TPrintSettingsCapabilities::TPrintSettingsCapabilities(
    const TPrintSettingsServices& services) {
  // Capabilities handed in win; without them a system source is built over the given printer list,
  // or over ownPrinters, which stays null in the other cases.
  const masterdata::TPrinterCapabilities* capabilities = services.capabilities;
  if (!capabilities) {
    TPrinters* printers = services.printers;
    if (!printers) {
      ownPrinters = std::make_unique<TPrinters>();
      printers = ownPrinters.get();
    }
    system = std::make_unique<TSystemPrinterCapabilities>(*printers, services.trays);
    capabilities = system.get();
  }
  // The wrapper keeps a reference to the capabilities, so they must outlive it; `system` is
  // declared before `listed` and is therefore destroyed after it.
  listed = std::make_unique<TPdfListedCapabilities>(*capabilities, services.pdfPrinter);
}

// The private base comes first so that *listed exists when the options panel is built on it. Both
// bases read services before it is moved into services_, which the initialisation order
// guarantees.
TPrintSettingsPanel::TPrintSettingsPanel(const TPrintSettingsForm& form,
                                         TPrintSettingsServices services, QWidget* parent)
    : detail::TPrintSettingsCapabilities(services),
      TPrintOptionsPanel(*listed, parent, services.printers ? services.printers : ownPrinters.get(),
                         form.panel),
      form_(form),
      services_(std::move(services)) {
  setObjectName(QStringLiteral("PrintSettingsPanel"));
  if (!services_.trays)
    services_.trays = [](const QString& printer) { return ReadTrays(printer, nullptr); };
  // No form offers the printer's properties.
  PropertiesButton()->hide();
  if (!form_.formPrinterName.isEmpty()) {
    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("DruckerWarnung"));
    warning_->setAutoFillBackground(true);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, warning_);
  }
  connect(PrintersBox(), &QComboBox::currentIndexChanged, this, [this] {
    if (!assigning_) ApplyAssignment(false);
  });
}

TPrintSettingsPanel::~TPrintSettingsPanel() = default;

void TPrintSettingsPanel::Show() {
  // The base's Show may move the printer box; the flag keeps that from running
  // ApplyAssignment(false) before the full assignment below.
  assigning_ = true;
  TPrintOptionsPanel::Show();
  assigning_ = false;
  if (warning_) {
    warning_->clear();
    warning_->setPalette(QApplication::palette());
  }
  ApplyAssignment(true);
}

void TPrintSettingsPanel::ApplyAssignment(bool first) {
  if (form_.formPrinterName.isEmpty() || !services_.assignment) return;
  const std::optional<masterdata::TPrinterAssignment> stored =
      services_.assignment(form_.formPrinterName);
  if (!stored) return;
  const masterdata::TPrinterAssignment& entry = *stored;

  if (first) {
    assigning_ = true;
    const QStringList& printers = Printers();
    const auto at = std::find_if(printers.begin(), printers.end(), [&](const QString& name) {
      return name.compare(entry.printer, Qt::CaseInsensitive) == 0;
    });
    // The printer goes first, since the paper box and tray numbers are read as they stand after
    // the change. An assigned name missing from the list leaves the current printer selected.
    if (at != printers.end() && int(at - printers.begin()) != PrintersBox()->currentIndex())
      PrintersBox()->setCurrentIndex(int(at - printers.begin()));
    // The automatic size the printer's unknown papers force stays chosen.
    const bool forcedAutomatic =
        form_.panel.automaticFallback && PaperSizeBox()->count() > 0 &&
        PaperSizeBox()->itemText(PaperSizeBox()->count() - 1) == EnginePaperName(0) &&
        PaperSizeBox()->currentIndex() == PaperSizeBox()->count() - 1;
    if (!forcedAutomatic) {
      const QString paper = EnginePaperName(entry.paper);
      // findText gives -1 for a paper the box does not list, and setEditText then still writes its
      // name into an editable box. PaperSizeBoxChange is called directly because setCurrentIndex
      // emits nothing when the index stays the same.
      PaperSizeBox()->setCurrentIndex(PaperSizeBox()->findText(paper));
      PaperSizeBox()->setEditText(paper);
      PaperSizeBoxChange();
    }
    // A row of a tray box corresponds to the same position in TrayNumbers: with codes 1, 3 and 5,
    // code 5 selects row 2. A code not found there leaves the box alone.
    const auto tray = [this](QComboBox* box, int code) {
      const std::vector<int>& trays = TrayNumbers();
      const auto found = std::find(trays.begin(), trays.end(), code);
      if (found != trays.end()) box->setCurrentIndex(int(found - trays.begin()));
    };
    tray(Schacht1Box(), entry.bin1);
    if (form_.panel.followingTray) tray(Schacht2Box(), entry.bin2);
    assigning_ = false;
    if (warning_) {
      warning_->setText(kWarning);
      Paint(warning_, kWarningColour);
    }
  } else if (warning_ && ChosenPrinter().compare(entry.printer, Qt::CaseInsensitive) != 0) {
    // Choosing the assigned printer again does not bring the text back; that takes another Show.
    warning_->clear();
    Paint(warning_, kClearedColour);
  }
  // Runs on both paths, so the assigned copies replace a count the user entered before changing
  // printer; 0 or less keeps the panel's count.
  if (entry.copies > 0) {
    ExSpinEdit()->SetValue(entry.copies);
    ExSpinEditChange();
  }
}

QString TPrintSettingsPanel::ChosenPrinter() const {
  // The index comes from the settings, not from the box; an index outside the list yields an empty
  // name, which PdfChosen answers with false and Print treats as having no trays.
  const int index = Settings().PrinterIndex;
  return index >= 0 && index < Printers().size() ? Printers()[index] : QString();
}

bool TPrintSettingsPanel::PdfChosen() const {
  const QString printer = ChosenPrinter();
  return !printer.isEmpty() && printer.compare(listed->PdfName(), Qt::CaseInsensitive) == 0;
}

void TPrintSettingsPanel::ApplyPanelToReport(TWKQuickRep& report) const {
  HandOver(report);
}

bool TPrintSettingsPanel::Print(const TReportPages& pages, TReportOutput* output, QString* error) {
  if (error) error->clear();
  const TQRPrinterSettings& settings = Settings();
  const QString printer = ChosenPrinter();
  if (PdfChosen()) {
    const QString suggested = PdfFileName(QDir::homePath(), pages.title);
    const QString file =
        services_.askPdfFile
            ? services_.askPdfFile(suggested)
            : QFileDialog::getSaveFileName(this, QStringLiteral("PDF speichern"), suggested,
                                           QStringLiteral("PDF-Dateien (*.pdf)"));
    if (file.isEmpty()) return false;
    const TDocPrinterSettings lp = LpSettings(settings, printer, {});
    return WriteReportPdf(PagesInRange(pages, lp.fromPage, lp.toPage), file, error);
  }
  const std::vector<TPrinterTray> trays =
      printer.isEmpty() ? std::vector<TPrinterTray>{} : services_.trays(printer);
  if (!trays.empty()) {
    TDocPrinterSettings lp = LpSettings(settings, printer, trays);
    // Without a box of its own the following pages come from the first page's tray.
    if (!form_.panel.followingTray) lp.tray2 = lp.tray1;
    // The lambda holds lp by reference, so it must be used up before this block ends.
    return PrintPagesThroughLp(
        pages, [&lp](const QString& file, int count) { return PlanLpJobs(lp, file, count); },
        error);
  }
  if (!output) {
    if (error) *error = QStringLiteral("Es ist kein Drucker eingerichtet.");
    return false;
  }
  output->Print(pages);
  return true;
}

}  // namespace print
