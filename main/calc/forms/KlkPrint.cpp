/*
 * Lets the user pick a layout and options for one project's calculation and sends the resulting
 * pages to the preview or the printer. The constructor opens the views and builds the engine and
 * the run on them, and each show resets the options and loads the first layout. Picking a layout
 * sets the visible options and the print mode through LayoutChosen. Anzeigen and Drucken then
 * share one path: PrepareReport reloads the layout, copies the options into the run and prepares
 * it, RunReport fills the pages, and the output takes them. OpenProject has to come before a
 * print.
 */
#include "calc/forms/KlkPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "Controll.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "calc/forms/CalcPrintWindowParts.h"
#include "calc/forms/CalcViews.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"
#include "report/forms/ListPrintDialog.h"
#include "report/forms/SystemPrinters.h"
#include "report/forms/WKGetReportPanel.h"

namespace {

using calc::CalcPrintOption;

const QString kCaption = QStringLiteral("Kalkulation drucken");

// Runs while the members are initialised, so a missing service object throws before a view is
// opened.
TForm_Controll& ControllOf(const TKlkPrintServices& services) {
  if (!services.Controll) throw std::invalid_argument("TKlkPrint needs the service object");
  return *services.Controll;
}

struct OptionBox {
  CalcPrintOption option;
  const char* caption;
};
// In the order the group shows them; TimeFakt and MinPreis are number fields.
constexpr OptionBox kOptionBoxes[] = {
    {CalcPrintOption::CBLT1, "Langtext drucken"},
    {CalcPrintOption::CBZeit, "Eventualpositionen berechnen"},
    {CalcPrintOption::CBPosZeit, "Positionen ohne Zeit ausgeben"},
    {CalcPrintOption::CBStk, "Stückliste ausgeben"},
    {CalcPrintOption::CBSTKPreis, "Stücklistenpreis ausgeben"},
    {CalcPrintOption::cbxOhneNullmengen, "Nullmengen nicht drucken"},
    {CalcPrintOption::CB2St, "2stufig auflösen"},
    {CalcPrintOption::CBMat_AltEv, "Alternativ-/Eventualpositionen ausgeben"},
    {CalcPrintOption::CBnullMenge, "Positionen mit 0 Menge ausgeben"},
    {CalcPrintOption::CBKupfer, "Kupfer berücksichtigen"},
    {CalcPrintOption::LosTitelSummeBox, "Los/Titelsummen drucken"},
};

// The table is indexed by the enum's value, so its names must keep the enum's order; otherwise the
// check boxes get each other's object names.
const char* OptionName(CalcPrintOption option) {
  static const char* const kNames[calc::kCalcPrintOptionCount] = {
      "CBLT1",   "CBZeit",      "CBPosZeit",   "CBStk",    "CBSTKPreis",       "cbxOhneNullmengen",
      "CB2St",   "CBMat_AltEv", "CBnullMenge", "CBKupfer", "LosTitelSummeBox", "TimeFakt",
      "MinPreis"};
  return kNames[int(option)];
}

TOvcPictureField* FactorField(QWidget* parent, const char* name) {
  auto* field = new TOvcPictureField(parent);
  field->setObjectName(QLatin1String(name));
  field->SetDataType(pftDouble);
  field->SetPictureMask(QStringLiteral("####.##"));
  field->SetRightJustify(true);
  field->setFixedWidth(70);
  return field;
}

}  // namespace

// ControllOf reads the member services_, not the parameter, which has been moved from by then.
// That works because services_ is declared before controll_.
TKlkPrint::TKlkPrint(TKlkPrintServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)), controll_(ControllOf(services_)) {
  setObjectName(QStringLiteral("KlkPrint"));
  setWindowTitle(kCaption);
  setProperty("HelpContext", 320);

  fkt_ = calc::OpenTableView(&controll_, kTableProject, "FKT_DK");
  los_ = calc::OpenTableView(&controll_, kTableLot, "LOS_DK");
  titel_ = calc::OpenTableView(&controll_, kTableTitle, "TITEL_DK");
  pos_ = calc::OpenTableView(&controll_, kTablePosition, "POS_DK");
  postxt_ = calc::OpenTableView(&controll_, kTablePositionLines, "POSTXT_DK");
  stk_ = calc::OpenTableView(&controll_, kTablePositionParts, "STK_DK");
  lma_ = calc::OpenTableView(&controll_, kTableServiceParts, "LMA_DK");
  mat_ = calc::OpenTableView(&controll_, kTableMaterial, "MAT_DK");
  ptx_ = calc::OpenTableView(&controll_, kTablePositionText, "PTX_DK");
  pxn_ = calc::OpenTableView(&controll_, kTablePositionTextRich, "PXN_DK");
  // The run keeps working with this engine and the views, so both are created before it.
  engine_ = std::make_unique<TPos_Kalk>(calc::KalkSettings::FromFirm(services_.Firm));
  const calc::CalcPrintViews views{fkt_.get(), los_.get(), titel_.get(), pos_.get(), postxt_.get(),
                                   stk_.get(), lma_.get(), mat_.get(),   ptx_.get(), pxn_.get()};
  run_ = std::make_unique<calc::CalcPrintRun>(views, *engine_, services_.Firm,
                                              CurrentMessageService());
  // Any answer other than Yes counts as no. The callback captures this window, which owns the run
  // and so outlives it.
  run_->askDotted = [this](const QString& question) {
    return CurrentMessageService().Ask(MessageKind::Question, windowTitle(), question,
                                       MessageButtons::YesNo,
                                       MessageAnswer::Yes) == MessageAnswer::Yes;
  };

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  chooserPanel_ = calc::NewLayoutChooser(&controll_, services_.Output, this, {220, 300}, fkt_.get(),
                                         pos_.get());
  top->addWidget(chooserPanel_, 1);

  auto* right = new QVBoxLayout;
  auto* optionsGroup = new QGroupBox(QStringLiteral("Optionen"), this);
  optionsGroup->setObjectName(QStringLiteral("GroupBox1"));
  BuildOptions(optionsGroup);
  right->addWidget(optionsGroup);

  auto* treeGroup = new QGroupBox(QStringLiteral("Positionen eingrenzen"), this);
  treeGroup->setObjectName(QStringLiteral("GroupBox2"));
  auto* treeLayout = new QHBoxLayout(treeGroup);
  posBaum_ = new QToolButton(treeGroup);
  posBaum_->setObjectName(QStringLiteral("Bt_PosBaum"));
  posBaum_->setText(QStringLiteral("Positionsbaum anzeigen"));
  // A disabled button only stops clicks; BtPosBaumClick is public and tests the function again
  // itself.
  posBaum_->setEnabled(bool(services_.ChoosePositions));
  treeLayout->addWidget(posBaum_);
  treeLayout->addStretch();
  right->addWidget(treeGroup);

  auto* printerGroup = new QGroupBox(QStringLiteral("Drucker"), this);
  printerGroup->setObjectName(QStringLiteral("GroupBox3"));
  auto* printerLayout = new QVBoxLayout(printerGroup);
  printerName_ = new QLabel(printerGroup);
  printerName_->setObjectName(QStringLiteral("labAktDrucker"));
  printerLayout->addWidget(printerName_);
  right->addWidget(printerGroup);
  right->addStretch();
  top->addLayout(right);
  layout->addLayout(top, 1);
  layout->addWidget(BuildToolbar());

  print::TWKGetReport& chooser = Chooser();
  chooser.SetDBName(QStringLiteral("Positionen"));
  // Hooked up after BuildOptions, because LayoutChosen reaches for the check boxes and number
  // fields, and before the first show, which loads the first layout.
  chooser.OnItemClick = [this](QObject*) { LayoutChosen(); };

  connect(posBaum_, &QToolButton::clicked, this, &TKlkPrint::BtPosBaumClick);
  connect(drucken_, &QPushButton::clicked, this, &TKlkPrint::Drucken);
  connect(anzeigen_, &QPushButton::clicked, this, &TKlkPrint::Anzeigen);
  connect(beenden_, &QPushButton::clicked, this, &QDialog::reject);

  Option(CalcPrintOption::cbxOhneNullmengen)->setChecked(false);
  // Without a printer list in the services, a temporary one serves for this call only.
  print::ShowPrinterName(*printerName_,
                         services_.Printers ? *services_.Printers : print::TPrinters{});
}

TKlkPrint::~TKlkPrint() {
  // The chooser is a child widget and is deleted by the base class, after the views are gone. Its
  // layout therefore has to let go of them here, and the run has to end before they are closed.
  calc::DetachLoadedLayout(Chooser());
  run_.reset();
  for (TVAccess* view : {fkt_.get(), los_.get(), titel_.get(), pos_.get(), postxt_.get(),
                         stk_.get(), lma_.get(), mat_.get(), ptx_.get(), pxn_.get()})
    view->Close();
}

void TKlkPrint::BuildOptions(QWidget* group) {
  auto* grid = new QGridLayout(group);
  // The counter runs on past the boxes: eleven check boxes take rows 0 to 10, the time factor row
  // 11 and the price per minute row 12.
  int row = 0;
  for (const OptionBox& box : kOptionBoxes) {
    auto* check = new QCheckBox(QString::fromUtf8(box.caption), group);
    check->setObjectName(QLatin1String(OptionName(box.option)));
    // Only check boxes are stored, so the entries of TimeFakt and MinPreis stay null. Option()
    // returns null for these two.
    options_[int(box.option)] = check;
    grid->addWidget(check, row++, 0, 1, 2);
  }
  // Ticked before the handler below is connected, so this first tick doesn't run it.
  Option(CalcPrintOption::CBStk)->setChecked(true);
  timeFaktLabel_ = new QLabel(QStringLiteral("Zeitfaktor:"), group);
  timeFaktLabel_->setObjectName(QStringLiteral("LabelTimeFakt"));
  timeFakt_ = FactorField(group, "TimeFakt");
  timeFaktLabel_->setBuddy(timeFakt_);
  grid->addWidget(timeFaktLabel_, row, 0);
  grid->addWidget(timeFakt_, row++, 1, Qt::AlignLeft);
  minPreisLabel_ = new QLabel(QStringLiteral("Preis/Minute:"), group);
  minPreisLabel_->setObjectName(QStringLiteral("LabelMinPreis"));
  minPreis_ = FactorField(group, "MinPreis");
  minPreisLabel_->setBuddy(minPreis_);
  grid->addWidget(minPreisLabel_, row, 0);
  grid->addWidget(minPreis_, row++, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);

  // The parts-list options make sense only with the parts list.
  QCheckBox* stk = Option(CalcPrintOption::CBStk);
  // Reacts to a change by code as well as by a click. Both dependent boxes are unticked in either
  // direction: bringing the parts list back shows them again, but without their former ticks.
  connect(stk, &QCheckBox::toggled, this, [this](bool on) {
    for (CalcPrintOption o : {CalcPrintOption::CBSTKPreis, CalcPrintOption::CB2St}) {
      Option(o)->setChecked(false);
      Option(o)->setVisible(on);
    }
  });
  // Uses clicked, not toggled, so a tick set by code leaves the flag alone.
  connect(Option(CalcPrintOption::CBLT1), &QCheckBox::clicked, this,
          [this](bool on) { longText_ = on; });
}

// Stores the three buttons that the constructor connects, so it must run before those connections
// are made.
QWidget* TKlkPrint::BuildToolbar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("ToolBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  const print::TListPrintButtons buttons = print::AddListPrintButtons(*bar, *row);
  drucken_ = buttons.drucken;
  anzeigen_ = buttons.anzeigen;
  beenden_ = buttons.beenden;
  progress_ = print::NewPrintProgressBar(bar);
  progress_->setFixedWidth(160);
  row->addWidget(progress_);
  return bar;
}

print::TWKGetReport& TKlkPrint::Chooser() const {
  return chooserPanel_->Chooser();
}

QCheckBox* TKlkPrint::Option(CalcPrintOption option) const {
  return options_[int(option)];
}

// The run keeps the project it reads here; the preview's title and the position tree take the key
// and the record from it.
bool TKlkPrint::OpenProject(uint32_t fktPosition, int level, int partialCount) {
  return run_->OpenProject(fktPosition, level, partialCount);
}

void TKlkPrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window system also sends show events, for example when a minimised window is restored.
  // Those must not throw away what the user has set.
  if (event->spontaneous()) return;
  // The defaults first, so that the first layout's choice is what the window shows and prints.
  for (CalcPrintOption o :
       {CalcPrintOption::CBMat_AltEv, CalcPrintOption::CBnullMenge, CalcPrintOption::CBSTKPreis,
        CalcPrintOption::CBZeit, CalcPrintOption::CBPosZeit})
    Option(o)->setChecked(false);
  Option(CalcPrintOption::CBKupfer)->setVisible(false);
  // Stands until a layout is chosen, and remains if the folder offers none.
  run_->mode = calc::CalcPrintMode::kGeneral;
  timeFakt_->SetAsFloat(1.0);
  minPreis_->SetAsFloat(0.0);
  longText_ = false;
  print::TWKGetReport& chooser = Chooser();
  chooser.SetDirectory(controll_.GetFirmPath(9));
  chooser.ShowFirstLayout();
}

void TKlkPrint::done(int result) {
  // QDialog routes accept, reject and the close button through done, so each way of closing sets
  // the process-wide current directory. An empty root folder leaves it as it is.
  if (const QString root = controll_.Environment().RootDir; !root.isEmpty()) QDir::setCurrent(root);
  QDialog::done(result);
}

// Translates the file name into a choice, shows or hides each option by it and hands its mode to
// the run. Only two ticks are touched, and each in one direction: a CBPosZeit ticked for one
// layout stays ticked when the next one is picked.
void TKlkPrint::LayoutChosen() {
  if (preparing_) return;
  const calc::CalcPrintLayoutChoice choice = calc::CalcPrintLayoutOf(Chooser().FileName);
  // The null test skips the two number fields, which have no check box and are handled below
  // together with their labels.
  for (int i = 0; i < calc::kCalcPrintOptionCount; ++i)
    if (QCheckBox* box = options_[i]) box->setVisible(choice.Shows(CalcPrintOption(i)));
  const bool time = choice.Shows(CalcPrintOption::TimeFakt);
  timeFaktLabel_->setVisible(time);
  timeFakt_->setVisible(time);
  const bool perMinute = choice.Shows(CalcPrintOption::MinPreis);
  minPreisLabel_->setVisible(perMinute);
  minPreis_->setVisible(perMinute);
  if (choice.checkPosZeit) Option(CalcPrintOption::CBPosZeit)->setChecked(true);
  if (choice.uncheckStkPreis) Option(CalcPrintOption::CBSTKPreis)->setChecked(false);
  run_->mode = choice.mode;
}

// Copies the window's state into the run. It has to happen before Prepare, which works from these
// options; the mode is not copied here, as LayoutChosen has already set it.
void TKlkPrint::ApplyOptions() {
  calc::CalcPrintOptions& o = run_->options;
  const auto on = [this](CalcPrintOption option) { return Option(option)->isChecked(); };
  o.CBLT1 = longText_;
  o.CBZeit = on(CalcPrintOption::CBZeit);
  o.CBPosZeit = on(CalcPrintOption::CBPosZeit);
  o.CBStk = on(CalcPrintOption::CBStk);
  o.CBSTKPreis = on(CalcPrintOption::CBSTKPreis);
  o.cbxOhneNullmengen = on(CalcPrintOption::cbxOhneNullmengen);
  o.CB2St = on(CalcPrintOption::CB2St);
  o.CBMat_AltEv = on(CalcPrintOption::CBMat_AltEv);
  o.CBnullMenge = on(CalcPrintOption::CBnullMenge);
  o.LosTitelSummeBox = on(CalcPrintOption::LosTitelSummeBox);
  o.TimeFakt = timeFakt_->AsFloat();
  o.MinPreis = minPreis_->AsFloat();
}

void TKlkPrint::SetProgress(int value) {
  progress_->setValue(value);
}

// Leaves the progress at 50 on success. On a failure it returns null at the step that failed, and
// the callers put the bar back to 0.
print::TWKQuickRep* TKlkPrint::PrepareReport() {
  SetProgress(0);
  // Loading the layout again gives a fresh report; its choice must not reset the options.
  preparing_ = true;
  print::TWKLayoutForm* layout = Chooser().GetReportForm();
  preparing_ = false;
  if (!layout) return nullptr;
  ApplyOptions();
  if (!run_->Prepare(*layout)) return nullptr;
  SetProgress(50);
  return run_->Report();
}

bool TKlkPrint::RunReport(print::TWKQuickRep& report, print::TReportPages& pages) {
  print::TReportEngine engine;
  // The run only borrows the engine, a local object. The pointer is cleared again right after the
  // run, so that it doesn't dangle once this method returns.
  run_->engine = &engine;
  const QString error = calc::RunReportEngine(engine, report, pages);
  run_->engine = nullptr;
  SetProgress(0);
  // An empty text means success, even when no page came out; the page count is not judged here.
  if (error.isEmpty()) return true;
  CurrentMessageService().Show(MessageKind::Error, windowTitle(), error);
  return false;
}

void TKlkPrint::Anzeigen() {
  print::TWKQuickRep* report = PrepareReport();
  print::TReportOutput* output = services_.Output;
  // Without an output the report is prepared but not run, and no message is shown.
  if (!report || !output) {
    SetProgress(0);
    return;
  }
  // The key is trimmed because record fields can be padded: "A12   " gives "Kalkulation A12".
  report->reportTitle = QStringLiteral("Kalkulation ") + run_->Project().key.trimmed();
  report->Compression = true;
  print::TReportPages pages;
  // No page: the run declined (no project) or found nothing to print.
  if (RunReport(*report, pages)) calc::HandOnPages(*output, pages, true, windowTitle());
}

// The same path as Anzeigen, but the title and compression are not set, and the pages are handed
// on for printing instead of preview.
void TKlkPrint::Drucken() {
  print::TWKQuickRep* report = PrepareReport();
  print::TReportOutput* output = services_.Output;
  if (!report || !output) {
    SetProgress(0);
    return;
  }
  print::TReportPages pages;
  if (RunReport(*report, pages)) calc::HandOnPages(*output, pages, false, windowTitle());
}

void TKlkPrint::BtPosBaumClick() {
  if (!services_.ChoosePositions) return;
  // The selection belongs to the run and is changed in place, so the next print uses it without a
  // further step.
  services_.ChoosePositions(this, run_->Project().record, run_->selection);
  // Bold dark green text tells the user that a restriction is active. With an empty selection the
  // button goes back to normal weight and the application's text colour.
  const bool marked = !run_->selection.isEmpty();
  QFont font = posBaum_->font();
  font.setBold(marked);
  posBaum_->setFont(font);
  QPalette palette = posBaum_->palette();
  palette.setColor(QPalette::ButtonText, marked
                                             ? QColor(Qt::darkGreen)
                                             : QApplication::palette().color(QPalette::WindowText));
  posBaum_->setPalette(palette);
}
