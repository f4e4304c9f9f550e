/*
 * Shows one site delivery note's print window and hands the output work to a TSiteDeliveryPrintRun
 * kept in Impl. The constructor gives the run its note, builds the tabs and lends the run a
 * callback that prints through the printer page. Each click on "Drucken" or "Anzeigen" first
 * copies the checkboxes and the chosen layout into the run and then starts it, so the run works
 * with the state of the controls at that moment. Showing and destroying the window both set the
 * process's working directory to the root folder.
 */
#include "purchase/forms/BauliefPrint.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Controll.h"
#include "purchase/core/SiteDeliveryPrint.h"
#include "purchase/forms/PurchasePrinterPage.h"
#include "report/core/WKGetReport.h"
#include "report/forms/WKGetReportPanel.h"

namespace purchase {

namespace {

QCheckBox* Box(const QString& caption, const char* name, const QString& hint, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  box->setToolTip(hint);
  return box;
}

}  // namespace

// The member order matters: run is built from services.Controll, so services must be declared, and
// thus initialised, before it. The pointer is dereferenced here without a test, so a Controll is a
// precondition of the window; ShowBauliefPrint keeps it.
struct TBauliefPrint::Impl {
  explicit Impl(TBauliefPrintServices s)
      : services(std::move(s)),
        run(*services.Controll, services.Controll->Messages(), services.Output) {}

  TBauliefPrintServices services;
  TSiteDeliveryPrintRun run;
  print::TWKGetReportPanel* chooser = nullptr;
  TPurchasePrinterPage* printerPage = nullptr;
  QCheckBox *langtext = nullptr, *buchen = nullptr, *aufloesen = nullptr;
  QProgressBar* progress = nullptr;

  // Nothing else carries the controls over to the run; a changed checkbox has no effect until a
  // click comes through here.
  void TakeOptions() {
    TSiteDeliveryPrintOptions& o = run.Options();
    o.Langtext = langtext->isChecked();
    o.Buchen = buchen->isChecked();
    o.Aufloesen = aufloesen->isChecked();
    run.SetLayoutFile(chooser->Chooser().FileName);
  }
};

TBauliefPrint::TBauliefPrint(TBauliefPrintServices services, const QString& project,
                             const QString& note, QWidget* parent)
    : QDialog(parent), d_(std::make_unique<Impl>(std::move(services))) {
  Impl& d = *d_;
  d.run.SetNote(project, note);
  setObjectName(QStringLiteral("BauliefPrint"));
  setWindowTitle(QString::fromLatin1(kSiteDeliveryPrintCaption));
  auto* layout = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  layout->addWidget(tabs);

  auto* form = new QWidget(tabs);
  form->setObjectName(QStringLiteral("Formular"));
  auto* row = new QHBoxLayout(form);
  d.chooser = new print::TWKGetReportPanel(d.services.Controll, d.services.Output, form);
  d.chooser->setToolTip(QStringLiteral("Wählen Sie ein Formular aus"));
  row->addWidget(d.chooser, 1);
  auto* options = new QGroupBox(QStringLiteral("Optionen"), form);
  auto* boxes = new QVBoxLayout(options);
  d.langtext = Box(QStringLiteral("Langtext drucken"), "CBLT",
                   QStringLiteral("Ausgabe mit Artikellangtext"), options);
  d.buchen = Box(QStringLiteral("Material verbuchen"), "CBBUCHEN",
                 QStringLiteral("Verbucht Material aus dem Lager in die Nachkalkulation"), options);
  d.aufloesen = Box(QStringLiteral("Text auflösen"), "AufloesenBox",
                    QStringLiteral("Datanorm Langtexte auflösen?"), options);
  for (QCheckBox* box : {d.langtext, d.buchen, d.aufloesen}) boxes->addWidget(box);
  boxes->addStretch();
  row->addWidget(options);
  tabs->addTab(form, QStringLiteral("Formular"));
  d.printerPage = new TPurchasePrinterPage(
      {d.services.Controll, d.services.Printers, d.services.FormPrinters, d.services.AskPdfFile},
      QString::fromLatin1(kSiteDeliveryArea), d.run.PrinterSettings(), tabs);
  // The lambda holds the page pointer, not the window. The page is a child widget and dies in the
  // QDialog base destructor, after d_ and the run with it are gone, so the run never outlives its
  // output.
  d.run.SetPrintOutput([page = d.printerPage](const print::TReportPages& pages, QString& error) {
    return page->Print(pages, error);
  });
  tabs->addTab(d.printerPage, QStringLiteral("Drucker"));

  d.progress = new QProgressBar(this);
  d.progress->setObjectName(QStringLiteral("ProgressBar"));
  layout->addWidget(d.progress);
  auto* buttons = new QHBoxLayout;
  auto* print = new QPushButton(QStringLiteral("&Drucken"), this);
  print->setObjectName(QStringLiteral("TButtonPrint"));
  auto* preview = new QPushButton(QStringLiteral("&Anzeigen"), this);
  preview->setObjectName(QStringLiteral("TButtonPreview"));
  auto* close = new QPushButton(QStringLiteral("Be&enden"), this);
  close->setObjectName(QStringLiteral("TButtonESC"));
  buttons->addStretch();
  for (QPushButton* b : {print, preview, close}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(print, &QPushButton::clicked, this, [this] { TButtonPrintClick(); });
  connect(preview, &QPushButton::clicked, this, [this] { TButtonPreviewClick(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// The body runs before d_ is destroyed, so the services can still be read here.
TBauliefPrint::~TBauliefPrint() {
  if (d_->services.Controll) QDir::setCurrent(d_->services.Controll->Environment().RootDir);
}

TSiteDeliveryPrintRun& TBauliefPrint::Run() {
  return d_->run;
}

// Runs again on each show, so the printer list and the layout choice are filled anew. The area is
// set before the first layout is asked for, and the working directory comes last, so that it holds
// whatever the chooser did before.
void TBauliefPrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Impl& d = *d_;
  d.printerPage->FillPrinterList();
  print::TWKGetReport& chooser = d.chooser->Chooser();
  // The chooser takes the firm's form folder.
  chooser.SetDirectory(QString());
  chooser.SetDBName(QString::fromLatin1(kSiteDeliveryArea));
  chooser.ShowFirstLayout();
  if (d.services.Controll) QDir::setCurrent(d.services.Controll->Environment().RootDir);
}

// The bar has no real progress to show: it stands at 10 of the default 100 while PrintClick runs
// and returns to 0 whatever came of it.
void TBauliefPrint::TButtonPrintClick() {
  Impl& d = *d_;
  d.TakeOptions();
  d.progress->setValue(10);
  d.run.PrintClick();
  d.progress->setValue(0);
}

void TBauliefPrint::TButtonPreviewClick() {
  Impl& d = *d_;
  d.TakeOptions();
  d.progress->setValue(10);
  d.run.PreviewClick();
  d.progress->setValue(0);
}

// exec() blocks until the window is closed, so the stack object lives just as long as it is
// needed. Without a Controll nothing is shown, because the constructor would dereference it.
void ShowBauliefPrint(QWidget* parent, const TBauliefPrintServices& services,
                      const QString& project, const QString& note) {
  if (!services.Controll) return;
  TBauliefPrint window(services, project, note, parent);
  window.exec();
}

}  // namespace purchase
