/*
 * Turns the data of a written payment file into slips, one per kind and copy. The print and
 * preview clicks walk kinds 1 and 2, have BuildSlip load and fill the chosen layout, then run the
 * report engine over it. Print goes on through PrintSlip to PrintFormPages, while the preview
 * hands its pages straight to the output. FormShow must have pointed the chooser at its data area
 * and folder before a layout can be built.
 */
#include "receivables/forms/DTAPrint.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Controll.h"
#include "MessageService.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/forms/WKGetReportPanel.h"

using namespace receivables;

namespace {

const QString kHeaderBand = QStringLiteral("PageHeader");

}  // namespace

// The members are used from here on, because the parameters have already been moved from.
TDTAPrint::TDTAPrint(TDTAPrintServices services, TSlipData data, QWidget* parent)
    : QDialog(parent, Qt::Tool), services_(std::move(services)), data_(std::move(data)) {
  setObjectName(QStringLiteral("DTAPrint"));
  setWindowTitle(kSlipCaption);
  resize(560, 440);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  auto* choice = new QWidget(pages_);
  auto* choiceLayout = new QVBoxLayout(choice);
  chooser_ = new print::TWKGetReportPanel(services_.Controll, services_.Output, choice);
  chooser_->setObjectName(QStringLiteral("WKGetReport1"));
  choiceLayout->addWidget(chooser_);
  pages_->addTab(choice, QStringLiteral("Vorauswahl"));
  if (services_.PrinterPanel) {
    printerPanel_ =
        new print::TPrintSettingsPanel(print::SlipPrintForm(), *services_.PrinterPanel, pages_);
    pages_->addTab(printerPanel_, print::SlipPrintForm().pageCaption);
  } else {
    // An empty page keeps the tab in place, so index 1 is the print settings page in both cases.
    pages_->addTab(new QWidget(pages_), print::SlipPrintForm().pageCaption);
    pages_->setTabEnabled(1, false);
  }
  layout->addWidget(pages_, 1);

  auto* bar = new QHBoxLayout;
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  // BuildSlip adds 20, 10 and 20, so a finished slip fills the bar at exactly 50.
  progress_->setRange(0, 50);
  progress_->setValue(0);
  bar->addWidget(progress_, 1);
  const std::pair<const char*, const char*> buttons[] = {
      {"&Drucken", "TButtonPrint"}, {"&Anzeigen", "TButtonPreview"}, {"Be&enden", "TButtonESC"}};
  for (const auto& [caption, name] : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    // The connects below find the buttons by these object names, so a name changed here must
    // change there too.
    button->setObjectName(QString::fromLatin1(name));
    bar->addWidget(button);
  }
  layout->addLayout(bar);
  connect(findChild<QPushButton*>(QStringLiteral("TButtonPrint")), &QPushButton::clicked, this,
          &TDTAPrint::TButtonPrintClick);
  connect(findChild<QPushButton*>(QStringLiteral("TButtonPreview")), &QPushButton::clicked, this,
          &TDTAPrint::TButtonPreviewClick);
  connect(findChild<QPushButton*>(QStringLiteral("TButtonESC")), &QPushButton::clicked, this,
          &QDialog::reject);
}

TDTAPrint::~TDTAPrint() = default;

void TDTAPrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show sets up the chooser; showing the window again keeps the layout chosen
  // meanwhile.
  if (!shown_) FormShow();
}

void TDTAPrint::FormShow() {
  shown_ = true;
  if (printerPanel_) printerPanel_->Show();
  print::TWKGetReport& chooser = chooser_->Chooser();
  chooser.SetDBName(QStringLiteral("DTA"));
  if (services_.Controll) chooser.SetDirectory(services_.Controll->GetFirmPath(9));
  chooser.ShowFirstLayout();
}

print::TWKQuickRep* TDTAPrint::BuildSlip(const QString& copyText, int kind) {
  progress_->setValue(0);
  print::TWKGetReport& chooser = chooser_->Chooser();
  print::TWKLayoutForm* form = chooser.GetReportForm();
  if (!form || !chooser.Report()) return nullptr;
  print::TWKQuickRep& report = *chooser.Report();
  // The slip prints once, from the layout alone: none of the chooser's list events.
  report.BeforePrint = nullptr;
  report.OnNeedData = nullptr;
  FillSlip(*form, data_, kind, copyText);
  progress_->setValue(progress_->value() + 20);
  progress_->setValue(progress_->value() + 10);
  // The band store holds what the slip leaves out: the layout's page headers.
  if (print::TWKQuickRep* store = chooser.BandStore()) {
    // Runs over a copy of the band list, so the loop does not depend on the report's own list
    // while bands go to the store.
    for (print::TQRBand* band : std::vector<print::TQRBand*>(report.Bands())) {
      // A filled Hint outranks the name: a band named PageHeader with another Hint stays in the
      // slip.
      const QString role = band->Hint.isEmpty() ? band->Name() : band->Hint;
      if (role == kHeaderBand) store->AppendBand(*band);
    }
  }
  progress_->setValue(progress_->value() + 20);
  if (printerPanel_) printerPanel_->ApplyPanelToReport(report);
  return &report;
}

bool TDTAPrint::PrintSlip(print::TWKQuickRep& report) {
  print::TReportEngine engine;
  const print::TReportPages pages = engine.Run(report);
  // No pages counts as success, so the caller goes on with the next copy or kind.
  if (pages.pages.empty()) return true;
  QString error;
  const bool printed = PrintFormPages(services_, printerPanel_, pages, error);
  // An empty error means the user cancelled, which stops the run without a message.
  if (!printed && !error.isEmpty())
    CurrentMessageService().Show(MessageKind::Error, kSlipCaption, error);
  return printed;
}

void TDTAPrint::TButtonPrintClick() {
  for (int kind = 1; kind <= 2; ++kind) {
    // Kinds count from 1, the array from 0. With counts 3 and 0, kind 1 gives two slips and kind 2
    // none.
    if (data_.kinds[size_t(kind - 1)].count <= 0) continue;
    for (const QString& copy : {QString(), kSlipBankCopy}) {
      progress_->setValue(0);
      // Built anew for each copy, since the copy text is filled into the layout.
      print::TWKQuickRep* report = BuildSlip(copy, kind);
      if (!report) return;
      // A slip that did not print stops the rest: the bank's copy follows the firm's.
      if (!PrintSlip(*report)) {
        progress_->setValue(0);
        return;
      }
    }
  }
  progress_->setValue(0);
}

void TDTAPrint::TButtonPreviewClick() {
  for (int kind = 1; kind <= 2; ++kind) {
    if (data_.kinds[size_t(kind - 1)].count <= 0) continue;
    print::TWKQuickRep* report = BuildSlip(QString(), kind);
    if (!report) return;
    report->reportTitle = kSlipCaption;
    print::TReportEngine engine;
    print::TReportPages pages = engine.Run(*report);
    pages.title = kSlipCaption;
    // Called once per kind with payments; without an output the slip is built but not shown.
    if (services_.Output) services_.Output->Preview(pages, {});
    progress_->setValue(0);
  }
}

// Button, Escape and window close all end here, so the folder is reset however the window is left.
void TDTAPrint::done(int result) {
  ReturnToRootFolder(services_.Controll);
  QDialog::done(result);
}

namespace receivables {

void ShowPaymentFileSlip(QWidget* parent, const TDTAPrintServices& services,
                         const TSlipData& data) {
  TDTAPrint window(services, data, parent);
  window.exec();
}

}  // namespace receivables
