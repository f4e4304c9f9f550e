/*
 * Prints the measurements of one project as a position list, a measurement list or a summary, with
 * a printer page beside the form page. The opener calls SetProject first; showing the window then
 * sets the defaults, applies the printer assigned to the form, loads the first layout and reads
 * the saved options. The check boxes and the range of partial measurements steer each other, and
 * the flags updating_ and settingUpPrinter_ keep changes made by code from running those rules
 * again. For output, PrepareReport moves the settings into the run and the report, RunReport fills
 * the pages, and Anzeigen or Drucken hands them on.
 */
#include "calc/forms/MasPrint.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "Controll.h"
#include "IniFile.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKComboBox.h"
#include "WKDateEdit.h"
#include "WKSpinEdit.h"
#include "calc/forms/CalcPrintWindowParts.h"
#include "calc/forms/CalcViews.h"
#include "calc/print/MasPrintRun.h"
#include "documents/core/DocPrintHooks.h"
#include "documents/core/DocPrintOptionsFile.h"
#include "masterdata/core/FormPrinterTable.h"
#include "report/core/EnginePapers.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"
#include "report/forms/ListPrintDialog.h"
#include "report/forms/PrintOptionsPanel.h"
#include "report/forms/SystemPrinterCapabilities.h"
#include "report/forms/SystemPrinters.h"
#include "report/forms/WKGetReportPanel.h"

namespace {

const QString kCaption = QStringLiteral("Massen drucken");
const QString kFormName = QStringLiteral("Massenberechnung");
const QString kWarning = QStringLiteral(" ACHTUNG: automatische Druckersteuerung eingeschaltet!");
// Indexed by the radio buttons' group ids, so the order must match the captions in BuildFormPage.
// Entry 1 is the kind taken when none is given.
const QString kKinds[3] = {calc::maskinds::kPositionsliste, calc::maskinds::kAufmassliste,
                           calc::maskinds::kZusammenstellung};

// Throws before the first view is opened, since it runs while the members are initialised.
TForm_Controll& ControllOf(const TMasPrintServices& services) {
  if (!services.Controll) throw std::invalid_argument("TMasPrint needs the service object");
  return *services.Controll;
}

QCheckBox* Check(const char* name, const char* caption, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

// Both ends of the range share the limits 0 to 40; 40 is also the highest partial measurement
// SetProject assumes until a project has been read.
TWKSpinEdit* PartialSpin(const char* name, QWidget* parent) {
  auto* spin = new TWKSpinEdit(parent);
  spin->setObjectName(QLatin1String(name));
  spin->SetMinValue(0);
  spin->SetMaxValue(40);
  spin->SetValue(0);
  spin->setFixedWidth(60);
  return spin;
}

void SetTextColour(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, colour);
  widget.setPalette(palette);
}

// A box disabled by a rule is also unticked.
void EnableOrUntick(QCheckBox& box, bool enabled) {
  // The rules hang on the clicked signal, which setChecked doesn't emit, so unticking a box here
  // starts no further rule.
  box.setEnabled(enabled);
  if (!enabled) box.setChecked(false);
}

}  // namespace

TMasPrint::TMasPrint(TMasPrintServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), controll_(ControllOf(services_)) {
  setObjectName(QStringLiteral("MasPrint"));
  setWindowTitle(kCaption);
  setProperty("HelpContext", 320);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  fkt_ = calc::OpenTableView(&controll_, kTableProject, "FKT_MP");
  los_ = calc::OpenTableView(&controll_, kTableLot, "LOS_MP");
  titel_ = calc::OpenTableView(&controll_, kTableTitle, "TITEL_MP");
  pos_ = calc::OpenTableView(&controll_, kTablePosition, "POS_MP");
  ptx_ = calc::OpenTableView(&controll_, kTablePositionText, "PTX_MP");
  pxn_ = calc::OpenTableView(&controll_, kTablePositionTextRich, "PXN_MP");
  mas_ = calc::OpenTableView(&controll_, kTableMeasurement, "MAS_MP");
  const calc::MasPrintViews views{fkt_.get(), los_.get(), titel_.get(), pos_.get(),
                                  ptx_.get(), pxn_.get(), mas_.get()};
  // The run works on these views without owning them; the destructor therefore ends it before
  // closing them.
  run_ = std::make_unique<calc::MasPrintRun>(views);

  const masterdata::TPrinterCapabilities* printers = services_.Printers;
  printerList_ = services_.PrinterList;
  // The list is settled first, because the window's own capabilities object is built on it.
  // Objects handed in by the services stay with their owner.
  if (!printerList_) {
    ownPrinterList_ = std::make_unique<print::TPrinters>();
    printerList_ = ownPrinterList_.get();
  }
  if (!printers) {
    ownPrinters_ = std::make_unique<print::TSystemPrinterCapabilities>(*printerList_);
    printers = ownPrinters_.get();
  }

  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->addTab(BuildFormPage(), QStringLiteral("Formular"));
  auto* printerPage = new QWidget(pages_);
  printerPage->setObjectName(QStringLiteral("Drucker"));
  auto* printerLayout = new QVBoxLayout(printerPage);
  druckerWarnung_ = new QLabel(printerPage);
  druckerWarnung_->setObjectName(QStringLiteral("DruckerWarnung"));
  druckerWarnung_->setAutoFillBackground(true);
  printerLayout->addWidget(druckerWarnung_);
  panel_ = new TPrintOptionsPanel(*printers, printerPage, printerList_);
  panel_->setObjectName(QStringLiteral("PrintOptionsPanel"));
  printerLayout->addWidget(panel_, 1);
  pages_->addTab(printerPage, QStringLiteral("Drucker"));
  layout->addWidget(pages_, 1);

  progress_ = print::NewPrintProgressBar(this);
  layout->addWidget(progress_);
  const print::TListPrintButtons buttons = print::AddListPrintButtons(*this, *layout);
  drucken_ = buttons.drucken;
  anzeigen_ = buttons.anzeigen;
  beenden_ = buttons.beenden;
  drucken_->setToolTip(QStringLiteral("Formular drucken!"));
  drucken_->setStatusTip(QStringLiteral("Formular mit den angewählen Optionen drucken!"));
  connect(drucken_, &QPushButton::clicked, this, &TMasPrint::Drucken);
  connect(anzeigen_, &QPushButton::clicked, this, &TMasPrint::Anzeigen);
  connect(beenden_, &QPushButton::clicked, this, &QDialog::reject);

  connect(panel_->PropertiesButton(), &QPushButton::clicked, this, [this] {
    const int index = panel_->PrintersBox()->currentIndex();
    // The index is -1 while no printer is chosen; the button then does nothing.
    if (index < 0 || index >= panel_->Printers().size()) return;
    const QString name = panel_->Printers()[index];
    if (!print::ShowPrinterProperties(name, *printerList_))
      CurrentMessageService().Show(MessageKind::Error, kCaption,
                                   QStringLiteral("\"Druckertreiber\" von ") + name +
                                       QStringLiteral(" nicht korrekt installiert!"));
  });
  // After the panel's own handler: the assignment's copies, and its warning only while its
  // printer is chosen.
  connect(panel_->PrintersBox(), &QComboBox::currentIndexChanged, this,
          [this] { SetupPrinter(false); });

  // The run moves the bar while it works; PrepareReport and RunReport set it back to 0 around it.
  run_->OnProgress = [this](int value) { progress_->setValue(value); };
}

TMasPrint::~TMasPrint() {
  // Child widgets are deleted only after this class's members, so the chooser outlives the views.
  // Its layout is detached first, then the run goes, and only then are the views closed.
  calc::DetachLoadedLayout(Chooser());
  run_.reset();
  for (TVAccess* view :
       {fkt_.get(), los_.get(), titel_.get(), pos_.get(), ptx_.get(), pxn_.get(), mas_.get()})
    view->Close();
}

QWidget* TMasPrint::BuildFormPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("Formular"));
  auto* row = new QHBoxLayout(page);
  chooserPanel_ = calc::NewLayoutChooser(&controll_, services_.Output, page, {220, 300}, fkt_.get(),
                                         pos_.get());
  row->addWidget(chooserPanel_, 1);

  auto* right = new QVBoxLayout;
  rgAusgabe_ = new QGroupBox(QStringLiteral("Ausgabetyp wählen"), page);
  rgAusgabe_->setObjectName(QStringLiteral("RGAusgabe"));
  auto* kinds = new QVBoxLayout(rgAusgabe_);
  auto* group = new QButtonGroup(rgAusgabe_);
  const char* captions[3] = {"Positionsliste", "Massenliste", "Zusammenstellung"};
  for (int i = 0; i < 3; ++i) {
    items_[i] = new QRadioButton(QString::fromUtf8(captions[i]), rgAusgabe_);
    items_[i]->setObjectName(QStringLiteral("RGAusgabe%1").arg(i));
    // The id is the index into kKinds that KindClicked receives.
    group->addButton(items_[i], i);
    kinds->addWidget(items_[i]);
  }
  // Matches the default kind. A tick set by code doesn't emit idClicked, so the project isn't
  // opened from here.
  items_[1]->setChecked(true);
  // Stays hidden when the opener names a kind; SetProject and showEvent bring it up when the kind
  // is empty.
  rgAusgabe_->hide();
  connect(group, &QButtonGroup::idClicked, this, &TMasPrint::KindClicked);
  right->addWidget(rgAusgabe_);

  auto* partials = new QGroupBox(QStringLiteral("Teilaufmaße eingrenzen"), page);
  partials->setObjectName(QStringLiteral("GBTeilaufmasse"));
  auto* partialRow = new QHBoxLayout(partials);
  von_ = PartialSpin("SpEdTRNr_von", partials);
  bis_ = PartialSpin("SpEdTRNr_bis", partials);
  partialRow->addWidget(new QLabel(QStringLiteral("von:"), partials));
  partialRow->addWidget(von_);
  partialRow->addWidget(new QLabel(QStringLiteral("bis:"), partials));
  partialRow->addWidget(bis_);
  partialRow->addStretch();
  // Assigned only after PartialSpin has set the start values: SpinChange uses cbAlle_ and
  // ohneUeberschrift_, which are created further down and are still null at this point.
  von_->OnChange = [this] { SpinChange(); };
  bis_->OnChange = [this] { SpinChange(); };
  right->addWidget(partials);

  auto* options = new QGroupBox(page);
  options->setObjectName(QStringLiteral("GBOptionen"));
  auto* column = new QVBoxLayout(options);
  optionsPanel_ = new QLabel(QStringLiteral("Druck-Optionen"), options);
  optionsPanel_->setObjectName(QStringLiteral("PanelOptionen"));
  optionsPanel_->setToolTip(QStringLiteral("Voreinstellungen speichern = Doppelklick!"));
  optionsPanel_->setFrameShape(QFrame::Panel);
  optionsPanel_->setFrameShadow(QFrame::Raised);
  optionsPanel_->setAlignment(Qt::AlignCenter);
  // A label has no double-click signal, so eventFilter catches the event and saves the options.
  optionsPanel_->installEventFilter(this);
  column->addWidget(optionsPanel_);
  cbAlle_ = Check("CBAlle", "Teilaufmaße ausgeben", options);
  ohneUeberschrift_ = Check("cbxOhneUeberschrift", "Keine Überschriften drucken", options);
  zeilSum_ = Check("ZeilSumBox", "Zeilensummen ausgeben", options);
  zeilenNr_ = Check("CBZeilenNr", "Zeilennummern ausgeben", options);
  nurLetztes_ = Check("cbxSummeNurLetztesTeilaufmass", "Nur für letztes Teilaufmaß", options);
  keineLeerzeilen_ = Check("cbxKeineLeerzeilen", "Leerzeilen ignorieren", options);
  masRaum_ = Check("MasRaumButton", "Als Raumaufmaß ausgeben", options);
  for (QCheckBox* box :
       {cbAlle_, ohneUeberschrift_, zeilSum_, zeilenNr_, nurLetztes_, keineLeerzeilen_, masRaum_})
    column->addWidget(box);
  // Connected to clicked, so the rules answer the user only. Ticks set by SpinChange or
  // LoadOptions don't run them, and LoadOptions calls CBAlleClick itself.
  connect(cbAlle_, &QCheckBox::clicked, this, &TMasPrint::CBAlleClick);
  connect(zeilSum_, &QCheckBox::clicked, this, &TMasPrint::LineOptionsClick);
  connect(zeilenNr_, &QCheckBox::clicked, this, &TMasPrint::LineOptionsClick);
  auto* dateRow = new QHBoxLayout;
  bucDate_ = new TWKDateEdit(options);
  bucDate_->setObjectName(QStringLiteral("BucDate"));
  auto* dateLabel = new QLabel(QStringLiteral("Datum:"), options);
  dateLabel->setBuddy(bucDate_);
  dateRow->addWidget(dateLabel);
  dateRow->addWidget(bucDate_);
  dateRow->addStretch();
  column->addLayout(dateRow);
  right->addWidget(options);

  posGroup_ = new QGroupBox(QStringLiteral("Positionen eingrenzen"), page);
  posGroup_->setObjectName(QStringLiteral("GBPositionen"));
  auto* treeRow = new QHBoxLayout(posGroup_);
  posBaum_ = new QToolButton(posGroup_);
  posBaum_->setObjectName(QStringLiteral("Button1"));
  posBaum_->setText(QStringLiteral("Positionsbaum anzeigen"));
  posBaum_->setEnabled(bool(services_.ChoosePositions));
  treeRow->addWidget(posBaum_);
  treeRow->addStretch();
  connect(posBaum_, &QToolButton::clicked, this, &TMasPrint::BtPosBaumClick);
  right->addWidget(posGroup_);
  right->addStretch();
  row->addLayout(right);
  return page;
}

print::TWKGetReport& TMasPrint::Chooser() const {
  return chooserPanel_->Chooser();
}

// ---- The project

void TMasPrint::SetProject(uint32_t projectPos, const QString& kind, int partial) {
  // Holds if the project can't be read. In that case projectPos_ also keeps its earlier value.
  maxPartial_ = 40;
  if (run_->OpenProject(projectPos)) {
    projectPos_ = projectPos;
    maxPartial_ = run_->MaxPartial();
  }
  if (!kind.isEmpty()) {
    // The choice of kinds isn't hidden here, so a user who came in without a kind can switch again
    // after the first pick.
    kind_ = kind;
  } else {
    kind_.clear();
    rgAusgabe_->show();
  }
  // Each change runs SpinChange, which keeps the range in order and the box in step. From 0 to 0,
  // a partial of 3 first lifts both ends to 3 and ticks CBAlle; a partial of 0 ends with the box
  // unticked.
  von_->SetValue(partial);
  bis_->SetValue(partial);
}

// Opens the same project again under the new kind, with the range back at 0, and then loads a
// layout for that kind.
void TMasPrint::KindClicked(int index) {
  if (index < 0 || index > 2) return;
  SetProject(projectPos_, kKinds[index], 0);
  ChooseLayout();
}

// Needs kind_ to be set, as it is the document name given to the chooser. The names and the folder
// are set before the first layout is asked for.
void TMasPrint::ChooseLayout() {
  print::TWKGetReport& chooser = Chooser();
  chooser.SetDBName(QStringLiteral("Aufmass"));
  chooser.SetDocName(kind_);
  chooser.SetDirectory(controll_.GetFirmPath(9));
  chooser.ShowFirstLayout();
}

// ---- The option rules

void TMasPrint::CBAlleClick() {
  // Setting the spins here must not run their rule, which would untick the box again when the
  // project has no partial measurement.
  updating_ = true;
  // With a project whose highest partial measurement is 5, ticking gives the range 0 to 5 and
  // unticking gives 0 to 0. Headings can be left out only while partial measurements are printed.
  if (cbAlle_->isChecked()) {
    von_->SetValue(0);
    bis_->SetValue(maxPartial_);
    ohneUeberschrift_->setEnabled(true);
  } else {
    von_->SetValue(0);
    bis_->SetValue(0);
    EnableOrUntick(*ohneUeberschrift_, false);
  }
  von_->setEnabled(true);
  bis_->setEnabled(true);
  updating_ = false;
  // The box for the last partial measurement also depends on CBAlle, so its rule has to follow
  // each change here.
  LineOptionsClick();
}

void TMasPrint::LineOptionsClick() {
  // Sums for the last partial measurement alone need both line sums and partial measurements;
  // losing either one disables and unticks the box.
  EnableOrUntick(*nurLetztes_, zeilSum_->isChecked() && cbAlle_->isChecked());
  // Line numbers and skipped empty lines exclude each other. Unticking the numbers makes the other
  // box available again, but doesn't bring back its tick.
  EnableOrUntick(*keineLeerzeilen_, !zeilenNr_->isChecked());
}

void TMasPrint::SpinChange() {
  // Setting the upper end below raises the change event again; the flag ends that nested call at
  // once.
  if (updating_) return;
  updating_ = true;
  // The lower end wins: from 4 to 2 becomes 4 to 4, whichever of the two was moved.
  if (bis_->Value() < von_->Value()) bis_->SetValue(von_->Value());
  updating_ = false;
  // An upper end of 0 means no partial measurements, so CBAlle follows it in both directions.
  cbAlle_->setChecked(bis_->Value() > 0);
  ohneUeberschrift_->setEnabled(cbAlle_->isChecked());
}

void TMasPrint::BtPosBaumClick() {
  if (!services_.ChoosePositions) return;
  // The run's own selection is edited in place and takes effect with the next print; the group's
  // dark green title shows that it isn't empty.
  services_.ChoosePositions(this, projectPos_, run_->selection);
  SetTextColour(*posGroup_, run_->selection.isEmpty()
                                ? QApplication::palette().color(QPalette::WindowText)
                                : QColor(Qt::darkGreen));
}

// ---- The options file

QString TMasPrint::OptionsFile() const {
  // The options lie beside the settings file if one is named, else in the user's settings folder.
  // The result can be empty, and both callers test for that.
  const QString dir = services_.SettingsIniFile.isEmpty()
                          ? controll_.Environment().UserSettingsDir
                          : QFileInfo(services_.SettingsIniFile).absolutePath();
  return print::PrintOptionsFile(dir);
}

namespace {

// An INI key and the value used when an existing file lacks it. The table is matched by index with
// the box arrays in LoadOptions and SaveOptions, so the three must be reordered together.
struct OptionKey {
  const char* key;
  bool defaultOn;
};
// In the order of the boxes: CBAlle, cbxOhneUeberschrift, ZeilSumBox, CBZeilenNr,
// cbxSummeNurLetztesTeilaufmass, cbxKeineLeerzeilen, MasRaumButton.
constexpr OptionKey kOptionKeys[] = {
    {"Teilaufmasse", true}, {"OhneUeberschrift", false},           {"Zeilensummen", false},
    {"ZeilenNr", false},    {"SummeNurLetztesTeilaufmass", false}, {"KeineLeerzeilen", true},
    {"MasRaum", true},
};

}  // namespace

void TMasPrint::LoadOptions() {
  const QString file = OptionsFile();
  // Without a file the boxes stay as they are; the defaults in the table don't apply then.
  if (file.isEmpty() || !QFileInfo(file).isFile()) return;
  const IniFile ini(file);
  if (!ini.ErrorText().isEmpty()) return;
  // The section depends on the user and on the kind, so kind_ must be set before loading or
  // saving. Without a login function the user name is empty.
  const QString section = print::PrintOptionsSection(
      services_.LoginUserName ? services_.LoginUserName() : QString(), kind_);
  QCheckBox* boxes[] = {cbAlle_,     ohneUeberschrift_, zeilSum_, zeilenNr_,
                        nurLetztes_, keineLeerzeilen_,  masRaum_};
  for (size_t i = 0; i < std::size(kOptionKeys); ++i)
    boxes[i]->setChecked(
        ini.ReadBool(section, QLatin1String(kOptionKeys[i].key), kOptionKeys[i].defaultOn));
  // The boxes' rules as their clicks would run them.
  const bool ohne = ohneUeberschrift_->isChecked();
  const bool nurLetztes = nurLetztes_->isChecked();
  const bool leer = keineLeerzeilen_->isChecked();
  // Sets the range from the loaded CBAlle and disables the boxes that don't fit. A saved tick
  // counts only where its box stays enabled: with Teilaufmasse off, a saved OhneUeberschrift loads
  // as unticked.
  CBAlleClick();
  if (ohneUeberschrift_->isEnabled()) ohneUeberschrift_->setChecked(ohne);
  if (nurLetztes_->isEnabled()) nurLetztes_->setChecked(nurLetztes);
  if (keineLeerzeilen_->isEnabled()) keineLeerzeilen_->setChecked(leer);
}

void TMasPrint::SaveOptions() {
  SetTextColour(*optionsPanel_, QApplication::palette().color(QPalette::WindowText));
  const QString file = OptionsFile();
  // Shown when there is no folder to save to; if saving itself fails, the INI file's own error
  // text replaces it. Success returns without a message.
  QString error = QStringLiteral("Kein Einstellungsordner");
  if (!file.isEmpty()) {
    IniFile ini(file);
    const QString section = print::PrintOptionsSection(
        services_.LoginUserName ? services_.LoginUserName() : QString(), kind_);
    const QCheckBox* boxes[] = {cbAlle_,     ohneUeberschrift_, zeilSum_, zeilenNr_,
                                nurLetztes_, keineLeerzeilen_,  masRaum_};
    for (size_t i = 0; i < std::size(kOptionKeys); ++i)
      ini.WriteBool(section, QLatin1String(kOptionKeys[i].key), boxes[i]->isChecked());
    if (ini.Save()) return;
    error = ini.ErrorText();
  }
  CurrentMessageService().Show(
      MessageKind::Error, kCaption,
      QStringLiteral("Die Druckoptionen konnten nicht gespeichert werden.\n") + error);
}

bool TMasPrint::eventFilter(QObject* watched, QEvent* event) {
  if (watched == optionsPanel_ && event->type() == QEvent::MouseButtonDblClick) {
    SaveOptions();
    // The double click is used up here and doesn't reach the label.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Showing and closing

void TMasPrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring a minimised window also sends a show event, which must not reset the range, the date
  // or the printer.
  if (event->spontaneous()) return;
  if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    // Uses the frame, not just the client area, because move() places the window including its
    // title bar.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // Starts each show with the boxes enabled; the rules run next and disable those that don't fit
  // the current ticks.
  for (QCheckBox* box :
       {cbAlle_, ohneUeberschrift_, zeilSum_, zeilenNr_, nurLetztes_, keineLeerzeilen_, masRaum_})
    box->setEnabled(true);
  CBAlleClick();
  // The date field takes a count of days from 30 December 1899, so 1 January 1900 would be 2.
  bucDate_->SetDate(double(QDate(1899, 12, 30).daysTo(QDate::currentDate())));

  // Filling the panel can change the printer box, whose signal calls SetupPrinter(false). The flag
  // holds that back until the assignment is applied as a whole below.
  settingUpPrinter_ = true;
  panel_->Show();
  settingUpPrinter_ = false;
  SetupPrinter(true);

  if (kind_.isEmpty()) {
    rgAusgabe_->show();
    // Gives kind_ a value before the layout is loaded and the options section is built from it. As
    // kind_ is then filled, a later show skips this block.
    SetProject(projectPos_, calc::maskinds::kAufmassliste, 0);
    items_[1]->setChecked(true);
  }
  ChooseLayout();
  // Runs after the defaults and rules above, so the saved options have the last word.
  LoadOptions();
  panel_->FromPageSpin()->setEnabled(false);
  panel_->ToPageSpin()->setEnabled(false);
}

// With initial set, it carries the printer assigned to this form over to the panel and shows the
// warning. Otherwise it answers a change of printer: the warning goes when another printer is
// chosen. The assigned number of copies is set in both cases.
void TMasPrint::SetupPrinter(bool initial) {
  if (!initial && settingUpPrinter_) return;
  masterdata::TFormPrinterEntry entry;
  const bool assigned = services_.FormPrinters && services_.FormPrinters->HasFormPrinter(kFormName);
  if (assigned) services_.FormPrinters->GetFormEntry(kFormName, entry);
  if (initial) {
    druckerWarnung_->clear();
    druckerWarnung_->setPalette(QApplication::palette());
  }
  if (!assigned) return;
  if (initial) {
    settingUpPrinter_ = true;
    // Names are compared without regard to case. With no match the panel's current printer stays
    // chosen.
    int printer = -1;
    for (int i = 0; i < panel_->Printers().size(); ++i)
      if (panel_->Printers()[i].compare(entry.PrinterName, Qt::CaseInsensitive) == 0) printer = i;
    // Set before paper and trays, so that those are looked up in the lists the panel holds after
    // the change of printer.
    if (printer >= 0 && printer != panel_->PrintersBox()->currentIndex())
      panel_->PrintersBox()->setCurrentIndex(printer);
    if (const int paper = panel_->PaperSizeBox()->findText(print::EnginePaperName(entry.PaperSize));
        paper >= 0)
      panel_->PaperSizeBox()->setCurrentIndex(paper);
    // The place of the code in the tray list is the row of the box: with codes 7, 4, 1, code 4
    // selects row 1. A code not in the list leaves the box unchanged.
    const auto tray = [this](QComboBox* box, int code) {
      const auto& trays = panel_->TrayNumbers();
      const auto at = std::find(trays.begin(), trays.end(), code);
      if (at != trays.end()) box->setCurrentIndex(int(at - trays.begin()));
    };
    tray(panel_->Schacht1Box(), entry.Bin1);
    tray(panel_->Schacht2Box(), entry.Bin2);
    settingUpPrinter_ = false;
    druckerWarnung_->setText(kWarning);
    QPalette palette = druckerWarnung_->palette();
    palette.setColor(QPalette::Window, QColor(255, 128, 128));
    druckerWarnung_->setPalette(palette);
  } else {
    const int chosen = panel_->PrintersBox()->currentIndex();
    // An invalid index gives an empty name, which differs from any assigned printer name and so
    // clears the warning.
    const QString name =
        chosen >= 0 && chosen < panel_->Printers().size() ? panel_->Printers()[chosen] : QString();
    if (name.compare(entry.PrinterName, Qt::CaseInsensitive) != 0) {
      druckerWarnung_->clear();
      QPalette palette = druckerWarnung_->palette();
      palette.setColor(QPalette::Window, QColor(192, 192, 192));
      druckerWarnung_->setPalette(palette);
    }
  }
  // An assignment with 0 copies leaves the panel's number alone.
  if (entry.Duplicates > 0) {
    panel_->ExSpinEdit()->SetValue(entry.Duplicates);
    panel_->ExSpinEditChange();
  }
}

void TMasPrint::done(int result) {
  // Runs for each way of closing, since QDialog ends in done for all of them; it changes the
  // current directory of the whole process.
  if (const QString root = controll_.Environment().RootDir; !root.isEmpty()) QDir::setCurrent(root);
  QDialog::done(result);
}

// ---- Output

void TMasPrint::ApplyOptions() {
  calc::MasPrintRun& run = *run_;
  // The fallback covers a print started before the window was shown or a kind was chosen.
  run.kind = kind_.isEmpty() ? calc::maskinds::kAufmassliste : kind_;
  run.roomMeasurement = masRaum_->isChecked();
  calc::MeasurementPrintOptions& o = run.lines;
  o.from = von_->Value();
  o.to = bis_->Value();
  o.noHeadings = ohneUeberschrift_->isChecked();
  o.lineSums = zeilSum_->isChecked();
  o.lineNumbers = zeilenNr_->isChecked();
  o.onlyLastPartial = nurLetztes_->isChecked();
  o.ignoreEmptyLines = keineLeerzeilen_->isChecked();
  run.printDate = bucDate_->GetDateText();
}

print::TWKQuickRep* TMasPrint::PrepareReport() {
  progress_->setValue(0);
  print::TWKLayoutForm* layout = Chooser().GetReportForm();
  if (!layout) return nullptr;
  // The options must be in the run before Prepare uses them. The panel's printer settings follow
  // afterwards, because they go to the report that Prepare returns.
  ApplyOptions();
  print::TWKQuickRep* report = run_->Prepare(*layout);
  if (!report) return nullptr;
  panel_->HandOver(*report);
  return report;
}

bool TMasPrint::RunReport(print::TWKQuickRep& report, print::TReportPages& pages) {
  print::TReportEngine engine;
  const QString error = calc::RunReportEngine(engine, report, pages);
  progress_->setValue(0);
  // Warnings and a broken chain are reported whether or not the run succeeded. They don't change
  // the result: only an error text from the engine keeps the pages from being handed on.
  for (const QString& warning : run_->Warnings())
    CurrentMessageService().Show(MessageKind::Warning, kCaption, warning);
  if (run_->ChainBroken())
    CurrentMessageService().Show(MessageKind::Error, kCaption, print::kBrokenChainMessage);
  if (error.isEmpty()) return true;
  CurrentMessageService().Show(MessageKind::Error, kCaption, error);
  return false;
}

void TMasPrint::Anzeigen() {
  print::TWKQuickRep* report = PrepareReport();
  print::TReportOutput* output = services_.Output;
  // Without a layout, a prepared report or an output, the call ends quietly with the bar back at
  // 0.
  if (!report || !output) {
    progress_->setValue(0);
    return;
  }
  // Set for the preview only; Drucken leaves the report's title as it is.
  report->reportTitle = QStringLiteral("Massen");
  print::TReportPages pages;
  if (RunReport(*report, pages)) calc::HandOnPages(*output, pages, true, kCaption);
}

void TMasPrint::Drucken() {
  print::TWKQuickRep* report = PrepareReport();
  print::TReportOutput* output = services_.Output;
  if (!report || !output) {
    progress_->setValue(0);
    return;
  }
  print::TReportPages pages;
  // Differs from the preview in the third argument, false, which sends the pages to the printer.
  if (RunReport(*report, pages)) calc::HandOnPages(*output, pages, false, kCaption);
}
