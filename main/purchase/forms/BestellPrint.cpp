/*
 * Shows the modal order print window and passes its settings to a run object that does the
 * printing and preview. ShowOrderPrint builds the window, lets PrepareOrder load the order and set
 * up the boxes, and only then starts the dialog. On a click the boxes and the chosen layout are
 * copied into the run, the run works, and the title is read back from it. Pages to be printed come
 * back from the run through a callback to the printer tab.
 */
#include "purchase/forms/BestellPrint.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "purchase/core/OrderPrint.h"
#include "purchase/forms/PurchasePrinterPage.h"
#include "report/core/WKGetReport.h"
#include "report/forms/WKGetReportPanel.h"

namespace purchase {

namespace {

// The object name is set apart from the caption, so a lookup by name keeps working when the
// visible text changes.
QCheckBox* Box(const QString& caption, const char* name, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

}  // namespace

// Owns the run and the services; the widget pointers are only borrowed, since their Qt parents
// delete them.
struct TBestellPrint::Impl {
  explicit Impl(TBestellPrintServices s)
      : services(std::move(s)),
        run(*services.Controll, services.Controll->Messages(), services.Output) {}

  // Must stay declared before run: members are initialised in declaration order, and run is built
  // from services.Controll and services.Output. Controll is dereferenced there, so it must not be
  // null.
  TBestellPrintServices services;
  TOrderPrintRun run;
  QTabWidget* tabs = nullptr;
  print::TWKGetReportPanel* chooser = nullptr;
  TPurchasePrinterPage* printerPage = nullptr;
  QCheckBox *vorText = nullptr, *endText = nullptr, *freigabe = nullptr, *rueckstand = nullptr,
            *sammel = nullptr, *buche = nullptr, *langtext = nullptr, *aufloesen = nullptr;
  QToolButton* liefSuch = nullptr;
  QPushButton *print = nullptr, *preview = nullptr;
  QProgressBar* progress = nullptr;

  // The boxes into the run's options before a run.
  void TakeOptions() {
    // A reference to the run's own options, so each assignment takes effect in the run at once.
    TOrderPrintOptions& o = run.Options();
    o.VorText = vorText->isChecked();
    o.EndText = endText->isChecked();
    o.Druckfreigabe = freigabe->isChecked();
    o.Rueckstand = rueckstand->isChecked();
    o.Sammel = sammel->isChecked();
    // A hidden box never books, even if ticked. isHidden is used because isVisible would also be
    // false while the other tab is in front: with the box ticked and "Druckereinstellung" open,
    // isHidden is false and the booking is kept.
    o.Buche = buche->isChecked() && !buche->isHidden();
    o.Langtext = langtext->isChecked();
    o.Aufloesen = aufloesen->isChecked();
    const QString file = chooser->Chooser().FileName;
    run.SetLayoutFile(file);
  }
};

TBestellPrint::TBestellPrint(TBestellPrintServices services, QWidget* parent)
    : QDialog(parent), d_(std::make_unique<Impl>(std::move(services))) {
  Impl& d = *d_;
  setObjectName(QStringLiteral("BestellPrint"));
  setWindowTitle(QStringLiteral("Bestelldruck"));
  auto* layout = new QVBoxLayout(this);
  d.tabs = new QTabWidget(this);
  layout->addWidget(d.tabs);

  auto* selection = new QWidget(d.tabs);
  selection->setObjectName(QStringLiteral("Vorauswahl"));
  auto* row = new QHBoxLayout(selection);
  auto* boxes = new QVBoxLayout;
  row->addLayout(boxes);
  d.vorText = Box(QStringLiteral("Vortext"), "VorTextBox", selection);
  d.endText = Box(QStringLiteral("Endtext"), "EndTextBox", selection);
  d.freigabe = Box(QStringLiteral("mit Druckfreigabe"), "CBDruckfreigabe", selection);
  d.freigabe->setToolTip(
      QStringLiteral("nur freigegebene Positionen werden gedruckt, sonst alle!"));
  d.rueckstand = Box(QStringLiteral("nur Rückstand"), "CBRueckstand", selection);
  d.sammel = Box(QStringLiteral("Bestellpositionen sammeln"), "CBSammel", selection);
  d.buche = Box(QStringLiteral("verbuchen"), "CBbuche", selection);
  d.buche->setToolTip(QStringLiteral("Bestellung und Positionen als \"bestellt\" markieren?"));
  d.langtext = Box(QStringLiteral("Langtext"), "PositionslangtextBox", selection);
  d.aufloesen = Box(QStringLiteral("Datanorm-Langtext auflösen"), "AufloesenBox", selection);
  for (QCheckBox* box :
       {d.vorText, d.endText, d.freigabe, d.rueckstand, d.sammel, d.buche, d.langtext, d.aufloesen})
    boxes->addWidget(box);
  d.liefSuch = new QToolButton(selection);
  d.liefSuch->setObjectName(QStringLiteral("sb_LiefSuch"));
  d.liefSuch->setText(QStringLiteral("Lieferant suchen"));
  d.liefSuch->setToolTip(QStringLiteral("Lieferantenauswahl (Bestellnummer wird nicht angepasst)"));
  // An empty function converts to false, so the button is disabled when no supplier search was
  // supplied.
  d.liefSuch->setEnabled(bool(d.services.ChooseSupplier));
  boxes->addWidget(d.liefSuch);
  boxes->addStretch();
  d.chooser = new print::TWKGetReportPanel(d.services.Controll, d.services.Output, selection);
  row->addWidget(d.chooser, 1);
  d.tabs->addTab(selection, QStringLiteral("Vorauswahl"));
  d.printerPage = new TPurchasePrinterPage(
      {d.services.Controll, d.services.Printers, d.services.FormPrinters, d.services.AskPdfFile},
      QStringLiteral("Bestellung"), d.run.PrinterSettings(), d.tabs);
  // Captures the page pointer by value. The run holding this callback goes with d_, before QDialog
  // deletes its child widgets, so the pointer stays valid as long as the run exists.
  d.run.SetPrintOutput([page = d.printerPage](const print::TReportPages& pages, QString& error) {
    return page->Print(pages, error);
  });
  d.tabs->addTab(d.printerPage, QStringLiteral("Druckereinstellung"));

  d.progress = new QProgressBar(this);
  d.progress->setObjectName(QStringLiteral("ProgressBar"));
  layout->addWidget(d.progress);
  auto* buttons = new QHBoxLayout;
  d.print = new QPushButton(QStringLiteral("&Drucken"), this);
  d.print->setObjectName(QStringLiteral("TButtonPrint"));
  d.preview = new QPushButton(QStringLiteral("&Anzeigen"), this);
  d.preview->setObjectName(QStringLiteral("TButtonPreview"));
  auto* close = new QPushButton(QStringLiteral("Be&enden"), this);
  close->setObjectName(QStringLiteral("TButtonESC"));
  buttons->addStretch();
  for (QPushButton* b : {d.print, d.preview, close}) buttons->addWidget(b);
  layout->addLayout(buttons);

  d.aufloesen->hide();
  d.liefSuch->hide();
  connect(d.print, &QPushButton::clicked, this, [this] { TButtonPrintClick(); });
  connect(d.preview, &QPushButton::clicked, this, [this] { TButtonPreviewClick(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Works in one direction only: ticking the release box clears the collect box, while unticking
  // it, as PrepareOrder does, leaves the collect box alone.
  connect(d.freigabe, &QCheckBox::toggled, this, [this](bool on) {
    if (on) d_->sammel->setChecked(false);
  });
  // Shown() is read at each toggle, so the answer follows the order prepared last, not the state
  // when the window was built.
  connect(d.langtext, &QCheckBox::toggled, this,
          [this](bool on) { d_->aufloesen->setVisible(on && d_->run.Shown().Aufloesen); });
  connect(d.liefSuch, &QToolButton::clicked, this, [this] {
    Impl& i = *d_;
    // Cleared before the search opens, so a cancelled search leaves the run without a chosen
    // supplier instead of keeping the previous one.
    i.run.ClearSupplier();
    const QString account = i.services.ChooseSupplier ? i.services.ChooseSupplier(this) : QString();
    if (!account.isEmpty()) i.run.SetSupplier(account);
    setWindowTitle(i.run.Caption());
  });
}

TBestellPrint::~TBestellPrint() {
  // Runs on every way out, also when PrepareOrder failed and the window was never shown. d_ is
  // still alive in the destructor body.
  if (d_->services.Controll) QDir::setCurrent(d_->services.Controll->Environment().RootDir);
}

TOrderPrintRun& TBestellPrint::Run() {
  return d_->run;
}

// The boxes are set from the run even when the result is false; the caller decides whether to show
// the window. Call it before the window is shown.
bool TBestellPrint::PrepareOrder(const QString& Number, bool ShowCollect, int Mode,
                                 bool ProjectOrder) {
  Impl& d = *d_;
  const bool result = d.run.PrepareOrder(Number, ShowCollect, Mode, ProjectOrder);
  const TOrderPrintShown& s = d.run.Shown();
  // These three start unticked for each order, so a tick made for an earlier order does not carry
  // over.
  d.buche->setChecked(false);
  d.rueckstand->setChecked(false);
  d.freigabe->setChecked(false);
  d.buche->setVisible(s.Buche);
  d.freigabe->setVisible(s.Druckfreigabe);
  d.rueckstand->setVisible(s.Rueckstand);
  d.langtext->setVisible(s.Langtext);
  d.sammel->setVisible(s.Sammel);
  d.vorText->setVisible(s.VorText);
  d.endText->setVisible(s.EndText);
  // Read after the run has prepared the order, so the ticks match its options; TakeOptions later
  // writes the user's changes back.
  d.vorText->setChecked(d.run.Options().VorText);
  d.endText->setChecked(d.run.Options().EndText);
  d.liefSuch->setVisible(s.LiefSuch);
  d.print->setVisible(s.Drucken);
  setWindowTitle(d.run.Caption());
  return result;
}

// Runs at every show event, so the printer list and the layout choice are filled anew each time.
void TBestellPrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Impl& d = *d_;
  d.printerPage->FillPrinterList();
  print::TWKGetReport& chooser = d.chooser->Chooser();
  // The chooser takes the firm's form folder.
  chooser.SetDirectory(QString());
  // The selection letter and area come from the prepared order and are set before ShowFirstLayout,
  // which would otherwise choose without them.
  chooser.VASelect = d.run.SelectionLetter();
  chooser.SetDBName(d.run.Area());
  chooser.ShowFirstLayout();
  // Done last, so relative paths start at the root folder whatever the calls above did to the
  // working directory.
  if (d.services.Controll) QDir::setCurrent(d.services.Controll->Environment().RootDir);
}

void TBestellPrint::TButtonPrintClick() {
  Impl& d = *d_;
  // Must come before the run starts, or it would use the options of the previous click.
  d.TakeOptions();
  d.progress->setValue(0);
  d.run.PrintClick();
  d.progress->setValue(0);
  setWindowTitle(d.run.Caption());
}

void TBestellPrint::TButtonPreviewClick() {
  Impl& d = *d_;
  d.TakeOptions();
  d.run.PreviewClick();
  setWindowTitle(d.run.Caption());
}

// Returns false without showing anything when there is no Controll or the order cannot be
// prepared. True means only that the dialog was shown and closed, not that something was printed.
bool ShowOrderPrint(QWidget* parent, const TBestellPrintServices& services, const QString& number,
                    int mode, bool showCollect, bool projectOrder) {
  // Checked before the window is built, because its constructor already dereferences Controll.
  if (!services.Controll) return false;
  TBestellPrint window(services, parent);
  if (!window.PrepareOrder(number, showCollect, mode, projectOrder)) return false;
  window.exec();
  return true;
}

}  // namespace purchase
