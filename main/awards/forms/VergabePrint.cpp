/*
 * Collects the options, layout, date and printer for printing a tender and hands them to a
 * TenderPrintRun, which does the work. The constructor builds the boxes from the option table,
 * Prepare names the tender and picks the tab, and showing the window loads the user's stored
 * options and then the first layout. Each press of print or preview copies the controls into the
 * run before starting it. The option keys tie everything together: the same key finds the box, the
 * flag and the group.
 */
#include "awards/forms/VergabePrint.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <map>

#include "Controll.h"
#include "MessageService.h"
#include "awards/core/TenderPrintOptions.h"
#include "awards/core/TenderPrintRun.h"
#include "documents/core/DocPrintOptionsFile.h"
#include "report/core/WKGetReport.h"
#include "report/forms/WKGetReportPanel.h"

namespace awards {

namespace {

// The groups of the options panel and the keys of their boxes.
struct TGroup {
  const char* caption;
  std::vector<const char*> keys;
};
// The keys must match TenderPrintOptionTable in both directions. One unknown to the table makes
// OptionOf throw while the window is built; an option of the table missing here makes Box throw
// once the options are loaded or taken.
const std::vector<TGroup>& Groups() {
  static const std::vector<TGroup> groups{{"Text ", {"Kurztext", "Langtext", "VorText", "EndText"}},
                                          {"Los ", {"LosSumme", "LosVorschub", "LosZus"}},
                                          {"Titel ", {"TitelSumme", "TitelVorschub", "TitelZus"}},
                                          {"Position ",
                                           {"ArtikelNr", "NoMenge", "TextPos", "NullMenge",
                                            "Alternativ", "Eventual", "LM", "Aufloesen", "Kupfer"}},
                                          {"Summen ", {"NoSummary", "Pauschal", "LMFGS"}}};
  return groups;
}

// Compares the characters, not the pointers, so equal keys from different places match. An unknown
// key throws, as no sensible option could be returned.
const TenderPrintOption& OptionOf(const char* key) {
  for (const TenderPrintOption& o : TenderPrintOptionTable())
    if (std::string_view(o.key) == key) return o;
  throw std::invalid_argument(key);
}

}  // namespace

struct TVergabePrint::Impl {
  // The parameter is moved from first, so run is built from the member services; that works
  // because services is declared before run. Controll is dereferenced here and must not be null.
  explicit Impl(TVergabePrintServices s)
      : services(std::move(s)),
        run(*services.Controll, services.Controll->Messages(), services.Output) {}

  TVergabePrintServices services;
  TenderPrintRun run;
  QTabWidget* tabs = nullptr;
  QWidget* form = nullptr;
  QGroupBox* panel = nullptr;
  print::TWKGetReportPanel* chooser = nullptr;
  TPrinterPageHandle printerPage;
  QDateEdit* date = nullptr;
  QProgressBar* progress = nullptr;
  std::map<std::string, QCheckBox*> boxes;
  int startPage = 0;

  // at() throws for an unknown key, where [] would quietly add a null box.
  QCheckBox* Box(const char* key) { return boxes.at(key); }
  QString SettingsFile() const {
    return print::PrintOptionsFile(services.Controll->Environment().UserSettingsDir);
  }
  // Options are kept per login name; without the callback the section is made from an empty name.
  QString Section() const {
    return TenderPrintSection(services.LoginUserName ? services.LoginUserName() : QString());
  }
  // Red bold italic marks options not stored from this window. Only a successful Panel1DblClick
  // removes it; loading stored options does not.
  void SetPanelSaved(bool saved) {
    panel->setStyleSheet(saved ? QString()
                               : QStringLiteral("QGroupBox { color: red; font: bold italic; }"));
  }
  // A box that changes fires its toggled signal here too, so switching TitelVorschub on also ticks
  // LosVorschub while the loop runs.
  void ToBoxes(const TenderPrintOptions& o) {
    for (const TenderPrintOption& option : TenderPrintOptionTable())
      Box(option.key)->setChecked(o.*option.flag);
  }
  // The one place where the controls reach the run; it writes straight into the run's options.
  // Without it a press would work with the values of the press before.
  void TakeOptions() {
    TenderPrintOptions& o = run.Options();
    for (const TenderPrintOption& option : TenderPrintOptionTable())
      o.*option.flag = Box(option.key)->isChecked();
    // Every press loads the chosen layout again, as the chooser shows it.
    print::TWKGetReport& get = chooser->Chooser();
    // With no layout loaded, the run gets an empty name instead of the chooser's file name.
    run.SetLayoutFile(get.GetReportForm() ? get.FileName : QString());
    run.SetDocumentDate(date->date());
    if (services.TaxNumber) run.SetTaxNumber(services.TaxNumber());
  }
  // Starts from the boxes as they are, so an option the load does not set keeps its state. If the
  // load fails, no box is touched.
  void LoadOptions() {
    TenderPrintOptions o;
    for (const TenderPrintOption& option : TenderPrintOptionTable())
      o.*option.flag = Box(option.key)->isChecked();
    if (LoadTenderPrintOptions(SettingsFile(), Section(), o)) ToBoxes(o);
  }
  // After every load of the chooser: the mode of the file's name.
  void ItemClick() {
    // LM and LMFGS can be chosen only in mode 'P'. Mode 'L' disables and unticks both; any other
    // mode disables them but keeps their ticks, and '\0' brings the warning as well.
    const char mode = TenderPrintMode(chooser->Chooser().FileName);
    for (const char* key : {"LM", "LMFGS"}) {
      Box(key)->setEnabled(mode == 'P');
      if (mode == 'L') Box(key)->setChecked(false);
    }
    if (mode == '\0' && services.Controll)
      services.Controll->Messages().Show(MessageKind::Warning,
                                         QString::fromUtf8(kTenderPrintCaption),
                                         QString::fromUtf8(kUnknownLayoutWarning));
  }
};

TVergabePrint::TVergabePrint(TVergabePrintServices services, QWidget* parent)
    : QDialog(parent), d_(std::make_unique<Impl>(std::move(services))) {
  Impl& d = *d_;
  setObjectName(QStringLiteral("VergabePrint"));
  setWindowTitle(QString::fromUtf8(kTenderPrintCaption));
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  d.tabs = new QTabWidget(this);
  layout->addWidget(d.tabs);

  d.form = new QWidget(d.tabs);
  d.form->setObjectName(QStringLiteral("Formular"));
  auto* row = new QHBoxLayout(d.form);
  auto* left = new QVBoxLayout;
  d.chooser = new print::TWKGetReportPanel(d.services.Controll, d.services.Output, d.form);
  d.chooser->setObjectName(QStringLiteral("WKGetReport1"));
  d.chooser->setToolTip(QStringLiteral("Wählen Sie ein Formular aus"));
  left->addWidget(d.chooser, 1);
  auto* datePanel = new QWidget(d.form);
  datePanel->setAutoFillBackground(true);
  datePanel->setStyleSheet(QStringLiteral("background-color: #FF8080;"));
  auto* dateRow = new QHBoxLayout(datePanel);
  dateRow->addWidget(new QLabel(QStringLiteral("Datum:"), datePanel));
  d.date = new QDateEdit(QDate::currentDate(), datePanel);
  d.date->setObjectName(QStringLiteral("BucDate"));
  d.date->setCalendarPopup(true);
  d.date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  dateRow->addWidget(d.date);
  left->addWidget(datePanel);
  row->addLayout(left, 1);

  d.panel = new QGroupBox(QStringLiteral("Druck-Optionen"), d.form);
  d.panel->setObjectName(QStringLiteral("Panel1"));
  d.panel->setToolTip(QStringLiteral("Voreinstellungen speichern = Doppelklick!"));
  // A group box has no double-click signal, so eventFilter catches the event and passes it to
  // Panel1DblClick.
  d.panel->installEventFilter(this);
  auto* grid = new QGridLayout(d.panel);
  // A default-constructed set supplies the first ticks; stored options replace them when the
  // window is shown.
  const TenderPrintOptions defaults;
  int column = 0;
  for (const TGroup& group : Groups()) {
    auto* box = new QGroupBox(QString::fromUtf8(group.caption), d.panel);
    auto* list = new QVBoxLayout(box);
    for (const char* key : group.keys) {
      const TenderPrintOption& o = OptionOf(key);
      auto* check = new QCheckBox(QString::fromUtf8(o.caption), box);
      check->setObjectName(QLatin1String(o.box));
      if (o.hint) check->setToolTip(QString::fromUtf8(o.hint));
      check->setChecked(defaults.*o.flag);
      list->addWidget(check);
      d.boxes[key] = check;
    }
    list->addStretch();
    // Three groups in the upper row, the rest below: the group with column 2 goes to cell (0,2),
    // the one with column 3 to (1,0) and the last, column 4, to (1,1).
    grid->addWidget(box, column < 3 ? 0 : 1, column < 3 ? column : column - 3);
    ++column;
  }
  // Hidden but still in the map, because the loops over the option table expect a box for it.
  d.Box("Kupfer")->hide();
  d.SetPanelSaved(false);
  row->addWidget(d.panel);
  d.tabs->addTab(d.form, QStringLiteral("Formular"));
  // The printer page is optional. Without it there is no second tab, and Prepare stays on the
  // form.
  if (d.services.PrinterPage) {
    d.printerPage = d.services.PrinterPage(d.tabs, QString::fromLatin1(kTenderPrintArea),
                                           d.run.PrinterSettings());
    if (d.printerPage.Page) d.tabs->addTab(d.printerPage.Page, QStringLiteral("Drucker"));
    d.run.SetPrintOutput(d.printerPage.Print);
  }

  // Works one way only: a feed per title brings the feed per lot with it, while switching it off
  // leaves LosVorschub as it is.
  connect(d.Box("TitelVorschub"), &QCheckBox::toggled, this, [this](bool on) {
    if (on) d_->Box("LosVorschub")->setChecked(true);
  });
  // Connected once the boxes exist, since ItemClick looks up two of them.
  d.chooser->Chooser().OnItemClick = [this](QObject*) { d_->ItemClick(); };

  d.progress = new QProgressBar(this);
  d.progress->setObjectName(QStringLiteral("ProgressBar"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(d.progress, 1);
  auto* print = new QPushButton(QStringLiteral("&Drucken"), this);
  print->setObjectName(QStringLiteral("TButtonPrint"));
  auto* preview = new QPushButton(QStringLiteral("&Anzeigen"), this);
  preview->setObjectName(QStringLiteral("TButtonPreview"));
  auto* close = new QPushButton(QStringLiteral("Be&enden"), this);
  close->setObjectName(QStringLiteral("TButtonESC"));
  for (QPushButton* b : {print, preview, close}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(print, &QPushButton::clicked, this, [this] { TButtonPrintClick(); });
  connect(preview, &QPushButton::clicked, this, [this] { TButtonPreviewClick(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

TVergabePrint::~TVergabePrint() {
  // The working directory belongs to the whole process, so it is set to RootDir again before the
  // rest of the program goes on.
  if (d_->services.Controll) QDir::setCurrent(d_->services.Controll->Environment().RootDir);
}

// Must run before the window is shown, because showEvent loads a layout only if the form tab is
// current. Start page 1 opens the printer tab if there is one; any other value, or no printer
// page, opens the form. The third argument is not used.
void TVergabePrint::Prepare(uint32_t headPosition, const QString& bidder, const QString&,
                            int startPage, const QString& openingText, const QString& closingText) {
  d_->run.Prepare(headPosition, bidder, openingText, closingText);
  d_->startPage = startPage;
  if (startPage == 1 && d_->printerPage.Page)
    d_->tabs->setCurrentWidget(d_->printerPage.Page);
  else
    d_->tabs->setCurrentWidget(d_->form);
}

TenderPrintRun& TVergabePrint::Run() {
  return d_->run;
}

void TVergabePrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Impl& d = *d_;
  if (d.services.CopperSurcharge && !d.services.CopperSurcharge())
    d.Box("Kupfer")->setChecked(false);
  if (d.printerPage.Fill) d.printerPage.Fill();
  // Before the first layout is shown: ItemClick may untick LM and LMFGS for that layout, and
  // options loaded later could tick them again.
  d.LoadOptions();
  print::TWKGetReport& chooser = d.chooser->Chooser();
  // The chooser takes the firm's form folder.
  chooser.SetDirectory(QString());
  // The chooser needs folder and names set before ShowFirstLayout can look for a layout.
  chooser.SetDBName(QString::fromLatin1(kTenderPrintArea));
  chooser.SetDocName(QString::fromLatin1(kTenderPrintArea));
  // Back to today at each showing; a date picked earlier is not kept.
  d.date->setDate(QDate::currentDate());
  if (d.tabs->currentWidget() == d.form) chooser.ShowFirstLayout();
  if (d.services.Controll) QDir::setCurrent(d.services.Controll->Environment().RootDir);
}

bool TVergabePrint::eventFilter(QObject* watched, QEvent* event) {
  // Returning true ends the handling of this double-click; other events take the normal way.
  if (watched == d_->panel && event->type() == QEvent::MouseButtonDblClick) {
    Panel1DblClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Stores the options under the user's section. They are taken from the boxes first, so what is
// saved is what the panel shows. If saving fails, the panel keeps its look and the error text is
// shown.
void TVergabePrint::Panel1DblClick() {
  Impl& d = *d_;
  d.TakeOptions();
  QString error;
  // With an empty settings path, the file name is appended to UserSettingsDir as it stands; no
  // separator is put between them.
  if (SaveTenderPrintOptions(d.SettingsFile().isEmpty()
                                 ? d.services.Controll->Environment().UserSettingsDir +
                                       QLatin1String(print::kPrintOptionsFileName)
                                 : d.SettingsFile(),
                             d.Section(), d.run.Options(), &error))
    d.SetPanelSaved(true);
  else
    d.services.Controll->Messages().Show(MessageKind::Error, QString::fromUtf8(kTenderPrintCaption),
                                         error);
}

// Options are taken before the run starts. The bar does not follow the progress: it stands at 10
// during the call and returns to 0 afterwards.
void TVergabePrint::TButtonPrintClick() {
  Impl& d = *d_;
  d.TakeOptions();
  d.progress->setValue(10);
  d.run.PrintClick();
  d.progress->setValue(0);
}

void TVergabePrint::TButtonPreviewClick() {
  Impl& d = *d_;
  d.TakeOptions();
  d.progress->setValue(10);
  d.run.PreviewClick();
  d.progress->setValue(0);
}

void ShowVergabePrint(QWidget* parent, const TVergabePrintServices& services, uint32_t headPosition,
                      const QString& bidder, const QString& area, int startPage,
                      const QString& openingText, const QString& closingText) {
  // The window cannot be built without Controll, which Impl dereferences, so the call then does
  // nothing.
  if (!services.Controll) return;
  TVergabePrint window(services, parent);
  // Prepare comes before exec(), which shows the window and returns only once it is closed; the
  // window then goes out of scope and resets the working directory.
  window.Prepare(headPosition, bidder, area, startPage, openingText, closingText);
  window.exec();
}

}  // namespace awards
