/*
 * Puts a window on a TDocPrintRun: the widgets mirror the run's options, fields and state, clicks
 * write back to them, and the printing is left to the run. Construction builds both pages and then
 * ties the run's hooks and steps to the dialog; SetDocument names the document, and showing the
 * window loads the saved options and the layouts. Print and preview share one path that hands
 * date, level and layout to the run first and shows the fields again afterwards. PrintDirect
 * repeats the set-up for a batch without showing the window, and the invoice printer at the end
 * wraps it and reads the outcome from the run's state.
 */
#include "documents/forms/DocPrint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "Controll.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKStringEdit.h"
#include "documents/core/DocArchive.h"
#include "documents/core/DocPrintOptionsFile.h"
#include "documents/core/DocReportPrep.h"
#include "documents/forms/DocNumberPanel.h"
#include "documents/forms/DocPaymentTermsGrid.h"
#include "documents/forms/DocPrinterPage.h"
#include "documents/forms/DocSkontoPanel.h"
#include "masterdata/core/DataModuleLager.h"
#include "projectdata/core/DocJournal.h"
#include "report/forms/ListPrintDialog.h"
#include "report/forms/WKGetReportPanel.h"

namespace print {

namespace {

// The option groups, each beginning at its first box in the order of the option table.
struct OptionGroup {
  const char* caption;
  const char* name;
  const char* firstBox;
};

// BuildFormPage waits only for the first box of the next group, so the groups must stand in the
// order of the option table. With "Titel" before "Los", LosSummeBox would pass unnoticed into
// "Text", and the groups after it would not be created, though the end of BuildFormPage looks each
// of them up by name.
constexpr OptionGroup kFormGroups[] = {
    {"Text", "TextGroup", "KurztextBox"},
    {"Los", "LosGroup", "LosSummeBox"},
    {"Titel", "TitelGroup", "TitelSummeBox"},
    {"Position", "PositionGroup", "ArtikelNrBox"},
    {"Summen", "SummenGroup", "NoSummaryBox"},
    {"Zuweisungen", "ZuweisungenGroup", "ZuweisungTextBox"},
};
// Where the boxes after the groups sit: "Sortierung" on the printer tab, the booking boxes in
// the booking panel.
constexpr char kSortBox[] = "SortBox";
// From this box on, the boxes of the option table are collected for the booking panel instead of a
// group.
constexpr char kFirstBookingBox[] = "VerbuchBox";

// The names must match those of the option table; a hint whose box does not exist is passed over.
constexpr std::pair<const char*, const char*> kHints[] = {
    {"KurztextBox", "Kurztext drucken"},
    {"LangtextBox", "Langtext drucken"},
    {"VorTextBox", "Vortext drucken"},
    {"EndTextBox", "Abschlußtext drucken"},
    {"EndTextnZusBox", "Abschlußtext nach Zusammenstellung drucken"},
    {"LosSummeBox", "Lossumme drucken"},
    {"LMCheckBox", "Lohn, Material, Fremdlei.,Geräte,Sonstiges getrennt ausgeben!?"},
    {"AufloesenBox", "Datanorm Langtexte auflösen?"},
    {"AbrechnBox", "Abrechnung nach VOB nur bei kummulierter Abrechnung sinnvoll!"},
    {"cbAbzuege", "Abzugsarten in Angebot und Auftrag ausgeben"},
    {"ZuweisungTextBox", "Ausgabe nur möglich mit Langtext der Position!"},
    {"CBKupfer", "Kupferzuschlag im Positionspreis ausgeben!"},
    {"ZuweisungMasZeile", "Massenberechnung mit Zeilensummen ausgeben"},
    {"cb_Zahlungen", "Zahlungen nach dem Druck ausgeben"},
    {"VerbuchBox", "Verbuchung nur bei Druck aktiv!"},
    {"MaterialBox", "Verbuchung nur bei Druck aktiv!"},
};

// The colour of the number and the booking panel, and of the printer warning.
const QColor kPanelColour(255, 128, 128);
// The caption of "Positionsbaum" while its selection holds entries.
const QColor kTreeSelectedColour(0, 128, 0);

const QString kVobWarning = QStringLiteral(
    "VOB-Abrechnung nur bei kummulierter Abrechnung sinnvoll!\n\nKummulierte Abrechnung unter "
    "Projektvoreinstellungen ändern!");
const QString kStandardStock = QStringLiteral("Standardlager");
// The options record's flags the batch print applies.
constexpr size_t kShortTextFlag = 0, kLongTextFlag = 1, kBookFlag = 28;

// A string_view need not end in a null character, so its length is handed over with it.
QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Without the auto-fill flag a child widget does not paint its own Window colour, and the palette
// entry alone would show nothing.
void Colour(QWidget* w, const QColor& colour) {
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colour);
  w->setPalette(palette);
}

QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  // Enter in the number field must not print.
  button->setAutoDefault(false);
  return button;
}

QLabel* Label(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

// FormShow uses this only when the user has no saved options for the kind.
bool KindWithoutTexts(const QString& kind) {
  return kind == u"Lieferschein" || kind == u"TeilRechnung" || kind == u"AbschlRech";
}

}  // namespace

TDocPrint::TDocPrint(TForm_Controll& controll, QWidget* parent)
    : TDocPrint(controll, parent, TDocFirmSettings::FromFirm(controll.Firm().Settings)) {}

// The run stays the caller's: ownRun_ is left empty, and the run must outlive the dialog, whose
// destructor still reaches into it to take its callbacks out.
TDocPrint::TDocPrint(TForm_Controll& controll, TDocPrintRun& run, QWidget* parent)
    : TDocPrint(controll, run, parent, TDocFirmSettings::FromFirm(controll.Firm().Settings)) {}

// Without a run from the caller the dialog makes its own. defaults.Output is read before defaults_
// takes the rest by move, and run_ is bound to what ownRun_ holds, so ownRun_ must stay ahead of
// both in the member order of the class.
TDocPrint::TDocPrint(TForm_Controll& controll, QWidget* parent, const TDocFirmSettings& firm,
                     TDocPrintDefaults defaults)
    : QDialog(parent),
      controll_(controll),
      ownRun_(
          std::make_unique<TDocPrintRun>(controll, CurrentMessageService(), firm, defaults.Output)),
      run_(*ownRun_),
      firm_(firm),
      defaults_(std::move(defaults)) {
  Init();
}

TDocPrint::TDocPrint(TForm_Controll& controll, TDocPrintRun& run, QWidget* parent,
                     const TDocFirmSettings& firm, TDocPrintDefaults defaults)
    : QDialog(parent), controll_(controll), run_(run), firm_(firm), defaults_(std::move(defaults)) {
  Init();
}

TDocPrint::~TDocPrint() {
  // The panels work on the run: they go while it is still there (a run of the dialog's own goes
  // before the dialog's child widgets would).
  delete termsGrid_;
  delete skonto_;
  delete numberPanel_;
  delete printerSetup_;
  termsGrid_ = nullptr;
  skonto_ = nullptr;
  numberPanel_ = nullptr;
  printerSetup_ = nullptr;
  // A run of the caller's outlives the dialog: it must not call back into it.
  TDocPrintHooks& hooks = run_.Hooks();
  // These callbacks capture the dialog. A new hook or step that does so has to be added to this
  // list as well.
  hooks.CloseForm = nullptr;
  hooks.AdvanceProgress = nullptr;
  hooks.IsSelectedInPositionTree = nullptr;
  hooks.EndPaymentTermsEditing = nullptr;
  run_.Steps().ArchiveCopy = nullptr;
  run_.Steps().PrintPaymentList = nullptr;
  // The view points into a table the dialog owns, so it goes with it. If the dialog made no such
  // table, a view set by someone else is left alone.
  if (datanormTexts_) run_.Views().DBDTX = nullptr;
}

void TDocPrint::Init() {
  setObjectName(QStringLiteral("DocPrint"));
  setWindowTitle(QStringLiteral("Dokumente drucken"));
  // The widgets must exist before anything below: the hooks, the archive callbacks and ShowOptions
  // all use them.
  BuildWindow();

  TWKGetReport& chooser = chooser_->Chooser();
  chooser.SetDBName(QStringLiteral("Dokumente"));
  if (firm_.EuroKonv) {
    // Data already converted to euro need no euro output.
    run_.Options().SetChecked("EuroBox", false);
    boxes_.value(QStringLiteral("EuroBox"))->hide();
    chooser.Euro = false;
  }
  treeButton_->hide();
  partialLabel_->hide();
  partialSpin_->hide();

  if (defaults_.LoginUserName) LoginUserName = defaults_.LoginUserName();

  // The payment-terms grid opens from the discount texts' menu and closes before the print reads
  // the terms; while it shows, the position tree's button makes way for it.
  skonto_->OnPaymentTermsRequested = [this] {
    if (termsGrid_ && !run_.State().NoTermsGrid) termsGrid_->ProjektbezogeneSkontotexteClick();
  };
  if (termsGrid_) {
    // The grid exists only if the defaults gave access to a data module. Without it the request
    // above does nothing and the run keeps its EndPaymentTermsEditing hook as it was.
    termsGrid_->OnPositionTreeVisible = [this](bool visible) { treeButton_->setVisible(visible); };
    run_.Hooks().EndPaymentTermsEditing = [this] { termsGrid_->SBZBDbeendenClick(); };
  }

  archive_ = std::make_unique<TDocArchiveCopy>(run_, controll_, CurrentMessageService());
  // While the archive copy is made, the pages and the three buttons are locked, so that no second
  // run can be started from the dialog. AfterCopy has to release exactly this set.
  archive_->BeforeCopy = [this] {
    pages_->setEnabled(false);
    for (QPushButton* button : {printButton_, previewButton_, closeButton_})
      button->setEnabled(false);
  };
  archive_->AfterCopy = [this] {
    pages_->setEnabled(true);
    for (QPushButton* button : {printButton_, previewButton_, closeButton_})
      button->setEnabled(true);
  };
  archive_->Attach();

  // Without this step EnableOptionBoxes keeps cb_Zahlungen greyed out. The project number is read
  // when the step runs, not here, since no document is set yet.
  if (defaults_.PaymentStatement)
    run_.Steps().PrintPaymentList = [this] { defaults_.PaymentStatement(run_.State().ProjectNo); };

  TDocPrintHooks& hooks = run_.Hooks();
  hooks.CloseForm = [this] { reject(); };
  hooks.IsSelectedInPositionTree = [this](char kind, uint32_t position) {
    return IsSelectedInPositionTree(kind, position);
  };
  // A step of 0 is the end of a run: the bar goes back.
  hooks.AdvanceProgress = [this](int step) {
    // A progress bar ignores a value above its maximum, so the sum is capped: at 95 of 100 a step
    // of 10 gives 100, where an uncapped 105 would leave the bar at 95.
    progress_->setValue(step == 0 ? 0 : std::min(progress_->maximum(), progress_->value() + step));
  };
  ShowOptions();
}

void TDocPrint::BuildWindow() {
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl"));
  // Both pages are made without a parent; addTab hands them to the tab widget, which owns them
  // from then on.
  formPage_ = BuildFormPage();
  printerPage_ = BuildPrinterPage();
  pages_->addTab(formPage_, QStringLiteral("Formular"));
  pages_->addTab(printerPage_, QStringLiteral("Drucker"));
  layout->addWidget(pages_, 1);

  auto* bar = new QHBoxLayout;
  printButton_ = Button(QStringLiteral("&Drucken"), "TButtonPrint", this);
  previewButton_ = Button(QStringLiteral("&Anzeigen"), "TButtonPreview", this);
  closeButton_ = Button(QStringLiteral("Be&enden"), "TButtonESC", this);
  bar->addWidget(printButton_);
  bar->addStretch();
  bar->addWidget(previewButton_);
  bar->addWidget(closeButton_);
  layout->addLayout(bar);
  connect(printButton_, &QPushButton::clicked, this, [this] { TButtonPrintClick(); });
  connect(previewButton_, &QPushButton::clicked, this, [this] { TButtonPreviewClick(); });
  connect(closeButton_, &QPushButton::clicked, this, [this] { TButtonESCClick(); });
}

QWidget* TDocPrint::BuildFormPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("FormularPage"));
  auto* layout = new QGridLayout(page);

  titlePanel_ = Label(QStringLiteral("Druck-Optionen"), "Panel1", page);
  titlePanel_->setToolTip(QStringLiteral("Voreinstellungen speichern = Doppelklick!"));
  QFont titleFont = titlePanel_->font();
  titleFont.setBold(true);
  titlePanel_->setFont(titleFont);
  titlePanel_->installEventFilter(this);
  layout->addWidget(titlePanel_, 0, 0, 1, 2);

  // The option boxes, three groups a row. The boxes after the groups have no parent until
  // their panel takes them.
  auto* groups = new QGridLayout;
  QVBoxLayout* group = nullptr;
  std::vector<QCheckBox*> bookingBoxes;
  std::vector<QCheckBox*>* target = nullptr;
  int groupIndex = -1;
  // One pass over the option table creates the boxes and sorts them. A box goes to the group begun
  // last, or, once target is set, to the booking list that is laid out further down.
  for (const TDocPrintOption& option : DocPrintOptionTable()) {
    const QString name = Text(option.box);
    const int next = groupIndex + 1;
    if (next < int(std::size(kFormGroups)) && option.box == kFormGroups[next].firstBox) {
      groupIndex = next;
      auto* box = new QGroupBox(QString::fromLatin1(kFormGroups[next].caption), page);
      box->setObjectName(QLatin1String(kFormGroups[next].name));
      group = new QVBoxLayout(box);
      group->setSpacing(2);
      // Three groups fill a row: group 2 ("Titel") lands in row 0, column 2, and group 3
      // ("Position") in row 1, column 0.
      groups->addWidget(box, next / 3, next % 3);
      target = nullptr;
    } else if (option.box == kSortBox) {
      // The printer page has the box of its own.
      continue;
    } else if (option.box == kFirstBookingBox) {
      target = &bookingBoxes;
    }
    auto* check = new QCheckBox(Text(option.caption));
    check->setObjectName(name);
    if (target)
      target->push_back(check);
    else
      group->addWidget(check);
    boxes_.insert(name, check);
    // toggled fires for setChecked too. While showing_ is set the box only mirrors its option, so
    // nothing is written back and no reaction runs. A real click stores the option first, because
    // the reactions read it from there.
    connect(check, &QCheckBox::toggled, this, [this, name](bool on) {
      if (showing_) return;
      run_.Options().SetChecked(name.toStdString(), on);
      OptionClicked(name, on);
    });
  }
  for (const auto& [box, hint] : kHints)
    if (QCheckBox* check = boxes_.value(QLatin1String(box)))
      check->setToolTip(QString::fromUtf8(hint));
  // The stretch goes in after all boxes are placed, so that they stay together at the top when a
  // neighbouring group is taller.
  for (int i = 0; i < int(std::size(kFormGroups)); ++i) {
    auto* box = page->findChild<QGroupBox*>(QLatin1String(kFormGroups[i].name));
    static_cast<QVBoxLayout*>(box->layout())->addStretch();
  }
  auto* left = new QVBoxLayout;
  left->addLayout(groups);
  skonto_ = new TDocSkontoPanel(run_, page);
  left->addWidget(skonto_, 1);
  const TDocPaymentTermsAccess access =
      defaults_.PaymentTerms ? defaults_.PaymentTerms() : TDocPaymentTermsAccess{};
  // Without a data module there is no grid and termsGrid_ stays null, so each use of it needs a
  // check.
  if (access.DataModule) {
    termsGrid_ = new TDocPaymentTermsGrid(run_, access, page);
    termsGrid_->hide();
    left->addWidget(termsGrid_, 1);
  }
  layout->addLayout(left, 1, 0);

  // Right: the level, the layouts, the number and the booking.
  auto* right = new QVBoxLayout;
  auto* levelRow = new QHBoxLayout;
  auto* levelLabel = Label(QStringLiteral("Druckebene:"), "LevelLabel", page);
  levelLabel->setToolTip(
      QStringLiteral("Druckt Preise aus der hier eingestellten Ebene. Nur gültig für den "
                     "Druckvorgang."));
  levelRow->addWidget(levelLabel);
  levels_ = new QButtonGroup(this);
  levels_->setExclusive(true);
  for (int level = 1; level <= 3; ++level) {
    auto* button = new QPushButton(QStringLiteral("&%1").arg(level), page);
    button->setObjectName(QStringLiteral("Level%1").arg(level));
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setFixedWidth(32);
    button->setToolTip(levelLabel->toolTip());
    // The level itself is the button's id; ShowFields finds the button by it and TakeFields reads
    // it back with checkedId.
    levels_->addButton(button, level);
    levelRow->addWidget(button);
  }
  levelRow->addStretch();
  right->addLayout(levelRow);

  chooser_ = new TWKGetReportPanel(&controll_, defaults_.Output, page);
  chooser_->setObjectName(QStringLiteral("WKGetReport"));
  chooser_->setMinimumSize(240, 150);
  right->addWidget(chooser_, 1);

  numberPanel_ = new TDocNumberPanel(run_, page);
  Colour(numberPanel_, kPanelColour);
  right->addWidget(numberPanel_);

  auto* booking = new QWidget(page);
  booking->setObjectName(QStringLiteral("BucPanel"));
  Colour(booking, kPanelColour);
  auto* bookingLayout = new QGridLayout(booking);
  bookingLayout->setContentsMargins(4, 4, 4, 4);
  bookingLayout->setVerticalSpacing(2);
  auto* dateLabel = Label(QStringLiteral("Datum:"), "Label12", booking);
  dateLabel->setToolTip(QStringLiteral("Klick = Heutiges Datum vorgeben"));
  dateLabel->installEventFilter(this);
  dateLabel_ = dateLabel;
  dateEdit_ = new QDateEdit(booking);
  dateEdit_->setObjectName(QStringLiteral("BucDate"));
  dateEdit_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  dateEdit_->setCalendarPopup(true);
  dateEdit_->setDate(QDate::currentDate());
  dateLabel->setBuddy(dateEdit_);
  bookingLayout->addWidget(dateLabel, 0, 0);
  bookingLayout->addWidget(dateEdit_, 0, 1);
  int bookingRow = 1;
  // Row 0 holds the date. The booking boxes follow from row 1, and bookingRow carries on below
  // them for the partial quantity and the stock.
  for (QCheckBox* check : bookingBoxes) bookingLayout->addWidget(check, bookingRow++, 0, 1, 2);
  partialLabel_ = Label(QStringLiteral("Teilmenge"), "TeilmengeLabel", booking);
  partialSpin_ = new QSpinBox(booking);
  partialSpin_->setObjectName(QStringLiteral("WKSpinEditTM"));
  partialSpin_->setRange(0, 40);
  partialSpin_->setToolTip(QStringLiteral("0 = Projektmenge ; 1..40 = Teilrechnungsmenge!"));
  partialLabel_->setBuddy(partialSpin_);
  bookingLayout->addWidget(partialLabel_, bookingRow, 0);
  bookingLayout->addWidget(partialSpin_, bookingRow, 1);
  // FormShow blocks this signal outright when it sets the value; here only changes made while
  // ShowFields or ShowOptions fills the widgets are left out.
  connect(partialSpin_, &QSpinBox::valueChanged, this, [this](int value) {
    if (!showing_) WKSpinEditTMChange(value);
  });
  ++bookingRow;
  stockCombo_ = new QComboBox(booking);
  stockCombo_->setObjectName(QStringLiteral("CBLager"));
  // The only entry until the box first gets the focus, when CBLagerEnter reads the stock
  // locations. It is added before the connection below, so it does not write StockLocation.
  stockCombo_->addItem(kStandardStock);
  stockCombo_->installEventFilter(this);
  stockCombo_->hide();
  bookingLayout->addWidget(stockCombo_, bookingRow, 0, 1, 2);
  connect(stockCombo_, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { run_.State().StockLocation = text; });
  right->addWidget(booking);

  treeButton_ = Button(QStringLiteral("Positionsbaum"), "Bt_PosBaum", page);
  treeButton_->setToolTip(QStringLiteral("Druckbereich eingrenzen & Positionsbaum anzeigen!?"));
  connect(treeButton_, &QPushButton::clicked, this, [this] { Bt_PosBaumClick(); });
  right->addWidget(treeButton_);
  layout->addLayout(right, 1, 1);

  progress_ = print::NewPrintProgressBar(page);
  progress_->setFixedHeight(12);
  layout->addWidget(progress_, 2, 0, 1, 2);
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);
  return page;
}

QWidget* TDocPrint::BuildPrinterPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("DruckerPage"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  printerSetup_ = new TDocPrinterPage(controll_, run_, page, defaults_.Printers);
  layout->addWidget(printerSetup_, 1);

  printerError_ = new QWidget(page);
  printerError_->setObjectName(QStringLiteral("PrinterErrorPanel"));
  Colour(printerError_, QColor(255, 255, 225));
  auto* errorLayout = new QVBoxLayout(printerError_);
  auto* errorText =
      Label(QStringLiteral("Druckereigenschaften nicht eindeutig erkannt ! \n"
                           "Wenn Sie auf Drucken klicken, öffnet sich nun der Systeminterne\n"
                           "bzw. der Herstellerdialog. Nehmen Sie hier die Einstellungen vor."),
            "PrinterErrorText", printerError_);
  QFont bold = errorText->font();
  bold.setBold(true);
  errorText->setFont(bold);
  errorText->setAlignment(Qt::AlignCenter);
  errorLayout->addWidget(errorText);
  layout->addWidget(printerError_);
  return page;
}

// Comes before the dialog is shown, because FormShow takes the kind, the partial number and the
// flags from the run's state. The tab is chosen here from what the run put into its fields.
void TDocPrint::SetDocument(uint32_t position, const QString& kind, int partialNo,
                            int printerPage) {
  run_.SetDocument(position, kind, partialNo, printerPage);
  ShowFields(true);
}

void TDocPrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, for instance when a minimised window
  // returns. Running FormShow again then would load the saved options over what the user has just
  // ticked.
  if (!event->spontaneous()) FormShow();
}

void TDocPrint::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes when the window loses the activation as well; only gaining it counts.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TDocPrint::FormShow() {
  TDocRunState& state = run_.State();
  printButton_->setVisible(!state.ViewOnly);
  printButton_->setEnabled(!state.ViewOnly);
  pages_->setTabVisible(pages_->indexOf(printerPage_), !state.ViewOnly);
  setWindowTitle(state.ViewOnly ? QStringLiteral("Dokumente anzeigen")
                                : QStringLiteral("Dokumente drucken"));
  PlaceFromSettings(*this, objectName(),
                    UserSettingsIniFile(controll_.Environment().UserSettingsDir), false);

  partialLabel_->hide();
  partialSpin_->hide();
  // A shown dialog starts its options record afresh; the batch print hands in a whole one.
  std::fill_n(printOptionsRecord_.begin(), 21, uint8_t(0));
  // All boxes are enabled first. LoadPrintOptions further down greys out the assignment text again
  // if the long text is off.
  EnableOptionBoxes(true);
  if (!firm_.mitCU) {
    run_.Options().SetChecked("CBKupfer", false);
    boxes_.value(QStringLiteral("CBKupfer"))->hide();
  }
  FillSkontoTexts();
  // The printer set-up names the printer in the caption; a dialog that only shows prints nowhere.
  printerSetup_->FillPrinterList();
  if (state.ViewOnly) setWindowTitle(QStringLiteral("Dokumente anzeigen"));
  printerError_->setVisible(!state.PrinterFound);

  TWKGetReport& chooser = chooser_->Chooser();
  chooser.SetDBName(QStringLiteral("Dokumente"));
  // The empty name makes ShowFields at the end see a different one, so that it sets the kind's
  // name anew and the layouts are read again even if the dialog is reopened for the same kind.
  chooser.SetDocName(QString());
  run_.PrepareKind(state.Kind);
  chooser.SetDirectory(QString());
  // The defaults of the kind apply only if nothing was saved. Everything that must hold regardless
  // of the saved ticks (no booking on a reprint, copper, euro) is set after this, as loading would
  // otherwise undo it.
  const bool saved = LoadPrintOptions();
  if (!saved) ApplyKindDefaults();
  if (state.Reprint) {
    // Hidden boxes must not book.
    run_.Options().SetChecked("VerbuchBox", false);
    run_.Options().SetChecked("MaterialBox", false);
  }
  if (state.Kind == u"Lieferschein") {
    // The signal is blocked so that a clamped value does not reach the run: with PartialNo 41 the
    // field shows 40 and the state keeps 41 until the user changes the field.
    const QSignalBlocker quiet(partialSpin_);
    partialSpin_->setValue(std::clamp(state.PartialNo, 0, 40));
    partialLabel_->show();
    partialSpin_->show();
  }
  // The saved tick does not count here: a firm with mitCU starts with the copper option on at each
  // showing, and the user can only switch it off for this one.
  if (firm_.mitCU) run_.Options().SetChecked("CBKupfer", true);
  if (firm_.EuroKonv) run_.Options().SetChecked("EuroBox", false);
  state.NumberEdited = false;
  // The changes above went into the run's options and not into the boxes; this call brings them to
  // the screen.
  ShowFields(true);
}

// Writes only to the run's options; the boxes follow with the ShowFields that ends FormShow.
void TDocPrint::ApplyKindDefaults() {
  // No saved options yet: the kinds that print parts of a project leave out the texts.
  if (KindWithoutTexts(run_.State().Kind))
    for (const char* box : {"VorTextBox", "EndTextBox", "EndTextnZusBox", "TextPosBox"})
      run_.Options().SetChecked(box, false);
}

void TDocPrint::FormActivate() {
  // When the run answers true, only "Beenden" is left to the user. Nothing is unlocked here on a
  // later activation.
  if (!run_.FormActivate()) return;
  pages_->setEnabled(false);
  printButton_->setEnabled(false);
  previewButton_->setEnabled(false);
}

void TDocPrint::FormClose() {
  PlaceFromSettings(*this, objectName(),
                    UserSettingsIniFile(controll_.Environment().UserSettingsDir), true);
}

// The close button, the Escape key and the run's CloseForm hook all end here, so the Printing flag
// is cleared whichever of them closes the dialog.
void TDocPrint::reject() {
  run_.State().Printing = false;
  QDialog::reject();
}

void TDocPrint::done(int result) {
  // Must come before QDialog::done, which hides the window. A dialog that was never shown, as in a
  // batch, has no placement worth storing and leaves the saved one alone.
  if (isVisible()) FormClose();
  QDialog::done(result);
}

QCheckBox* TDocPrint::OptionBox(const QString& name) const {
  // "Sortierung" is the printer page's own box.
  if (QCheckBox* box = boxes_.value(name)) return box;
  // Null for a name neither page knows, so callers have to check.
  return name == QLatin1String(kSortBox) ? printerSetup_->findChild<QCheckBox*>(name) : nullptr;
}

void TDocPrint::FillSkontoTexts() {
  TDocRunState& state = run_.State();
  if (state.SkontoTexts.isEmpty()) {
    // No texts in the run yet means a first showing: the firm's texts are loaded, and there is no
    // selection to restore.
    TGetFir_Para firmParameters(controll_);
    skonto_->LoadFirmTexts(firmParameters);
    return;
  }
  // The editor's list with its selection of the last print.
  const QList<bool> selected = state.SkontoSelected;
  // The selection was copied beforehand, so the mask below does not depend on what SetTexts does
  // to the run's state.
  skonto_->SetTexts(state.SkontoTexts);
  uint32_t mask = 0;
  // Bit i stands for text i: a selection of yes, no, yes gives 1 + 4 = 5. The limit of 32 is
  // needed because a shift by the full width of the type is undefined.
  for (qsizetype i = 0; i < selected.size() && i < 32; ++i)
    if (selected.at(i)) mask |= uint32_t(1) << i;
  skonto_->SetSelectionMask(mask);
}

void TDocPrint::EnableOptionBoxes(bool enabled) {
  for (QCheckBox* box : std::as_const(boxes_)) box->setEnabled(enabled);
  // The payment statement after the print is the receivables' and offered only when the program
  // handed it in.
  boxes_.value(QStringLiteral("cb_Zahlungen"))
      ->setEnabled(enabled && bool(run_.Steps().PrintPaymentList));
}

void TDocPrint::ShowOptions() {
  // The old value is put back at the end instead of false, because ShowFields calls this in the
  // middle of its own filling and must stay guarded afterwards.
  const bool was = showing_;
  showing_ = true;
  for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
    it.value()->setChecked(run_.Options().Checked(it.key().toStdString()));
  // Ticking "MaterialBox" is not enough: for a kind that does not offer the box, a tick left from
  // the saved options must not bring up the stock list.
  stockCombo_->setVisible(run_.Fields().MaterialVisible && run_.Options().Checked("MaterialBox"));
  if (auto* sort = printerSetup_->findChild<QCheckBox*>(QLatin1String(kSortBox))) {
    // The sort box belongs to the printer page and its signal does not pass the showing_ check, so
    // it is blocked directly.
    const QSignalBlocker quiet(sort);
    sort->setChecked(run_.Options().Checked(kSortBox));
  }
  showing_ = was;
}

// Brings the run's fields to the screen. Only SetDocument and FormShow ask for a choice of tab; a
// refresh after a click leaves the user on the tab he is working in, unless the run requests the
// focus.
void TDocPrint::ShowFields(bool choosePage) {
  showing_ = true;
  TDocFormFields& fields = run_.Fields();
  numberPanel_->ShowFields();
  // A date the run has not set leaves the date in the field, which starts as today.
  if (fields.BucDate.isValid()) dateEdit_->setDate(fields.BucDate);
  // A choice outside 1 to 3 is shown as the nearest level, so 0 ticks level 1.
  if (QAbstractButton* level = levels_->button(std::clamp(fields.LevelChoice, 1, 3)))
    level->setChecked(true);
  if (choosePage) {
    // The tab is hidden for a dialog that only shows documents; a request for the printer page
    // then falls back to the form page.
    const bool printerTab = pages_->isTabVisible(pages_->indexOf(printerPage_));
    pages_->setCurrentWidget(fields.Page == 1 && printerTab ? printerPage_ : formPage_);
  }
  const std::pair<const char*, bool> shown[] = {
      {"cb_Zahlungen", fields.ZahlungenVisible},
      {"cbAbzuege", fields.AbzuegeVisible},
      {"VerbuchBox", fields.VerbuchVisible},
      {"MaterialBox", fields.MaterialVisible},
  };
  for (const auto& [box, visible] : shown) boxes_.value(QLatin1String(box))->setVisible(visible);
  if (QWidget* booking = findChild<QWidget*>(QStringLiteral("BucPanel")))
    booking->setVisible(!run_.State().Reprint);
  treeButton_->setVisible(fields.PositionTreeVisible);
  TWKGetReport& chooser = chooser_->Chooser();
  // Setting the name reads the layouts again, so an unchanged name is left alone and the user's
  // chosen layout stays selected.
  if (chooser.DocName() != fields.LayoutDocumentName) chooser.SetDocName(fields.LayoutDocumentName);
  TWKFileList& files = chooser.FileList();
  // With nothing selected TakeLayout would hand the run an empty file name, so the first layout is
  // taken if there is one.
  if (files.ItemIndex() < 0 && !files.Items().isEmpty()) files.SetItemIndex(0);
  // The request holds for one showing and is cleared below; otherwise each later refresh would
  // pull the focus back into the number field.
  if (fields.FocusRequest == u"NrEin") {
    pages_->setCurrentWidget(formPage_);
    numberPanel_->NrEin()->setFocus();
  }
  fields.FocusRequest.clear();
  ShowOptions();
  showing_ = false;
}

void TDocPrint::TakeFields() {
  TDocFormFields& fields = run_.Fields();
  fields.BucDate = dateEdit_->date();
  // checkedId is -1 when no level is ticked, which becomes level 1.
  fields.LevelChoice = std::max(1, levels_->checkedId());
}

void TDocPrint::TakeLayout() {
  // A batch prints with the file it was given, whatever the chooser has selected. Without such a
  // file the chooser's selection counts here too.
  if (run_.State().DirectMode && !directLayout_.isEmpty()) {
    run_.SetLayoutFile(directLayout_);
    return;
  }
  const TWKGetReport& chooser = chooser_->Chooser();
  const QString selected = chooser.FileList().Selected();
  // Directory and name are joined as they are, so Directory() has to end in a separator.
  run_.SetLayoutFile(selected.isEmpty() ? QString() : chooser.FileList().Directory() + selected);
}

// The common frame of print and preview. The widgets' values go into the run before the click,
// because the run reads its fields and not the dialog.
template <typename Click>
void TDocPrint::RunClick(QPushButton* button, Click click) {
  // The button comes back on every way out, a throwing run included.
  struct Enable {
    TDocPrint* form;
    QPushButton* button;
    ~Enable() {
      button->setEnabled(true);
      form->progress_->setValue(0);
      // The run may have changed its fields, such as the number or the requested focus, and this
      // is where the user gets to see it.
      form->ShowFields();
    }
  };
  button->setEnabled(false);
  TakeFields();
  TakeLayout();
  progress_->setValue(0);
  const Enable enable{this, button};
  click();
}

void TDocPrint::TButtonPreviewClick() {
  RunClick(previewButton_, [this] { run_.PreviewClick(); });
}

void TDocPrint::TButtonPrintClick() {
  // Hiding the button is not enough, as PrintDirect calls this method itself.
  if (run_.State().ViewOnly) return;
  RunClick(printButton_, [this] { run_.PrintClick(); });
}

void TDocPrint::TButtonESCClick() {
  reject();
}

// ---- The saved options

bool TDocPrint::LoadPrintOptions() {
  const QString file = PrintOptionsFile(controll_.Environment().UserSettingsDir);
  // The section is formed from login name and kind, so each user keeps separate ticks for each
  // kind. The print:: is needed because the member of the same name hides the free function.
  const bool found = print::LoadPrintOptions(
      file, PrintOptionsSection(LoginUserName, run_.State().Kind), run_.Options());
  // A file can hold a combination that clicking would not allow; the rule that the assignment text
  // needs the long text is restored before the boxes are shown.
  if (!run_.Options().Checked("LangtextBox")) run_.Options().SetChecked("ZuweisungTextBox", false);
  ShowOptions();
  boxes_.value(QStringLiteral("ZuweisungTextBox"))
      ->setEnabled(run_.Options().Checked("LangtextBox"));
  return found;
}

void TDocPrint::Panel1DblClick() {
  const QString file = PrintOptionsFile(controll_.Environment().UserSettingsDir);
  QString error;
  // Stores the options as they are ticked now together with the number of copies, under the same
  // section that LoadPrintOptions reads.
  if (!SavePrintOptions(file, PrintOptionsSection(LoginUserName, run_.State().Kind), run_.Options(),
                        run_.State().Copies, &error))
    CurrentMessageService().Show(
        MessageKind::Error, QStringLiteral("Werkora"),
        QStringLiteral("Die Druckoptionen konnten nicht gespeichert werden.\n") + error);
}

bool TDocPrint::eventFilter(QObject* watched, QEvent* event) {
  if (watched == titlePanel_ && event->type() == QEvent::MouseButtonDblClick) {
    Panel1DblClick();
    return true;
  }
  if (watched == dateLabel_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Label12Click();
    return true;
  }
  // The event is not consumed: the list is filled first and the combo box then takes the focus as
  // usual.
  if (watched == stockCombo_ && event->type() == QEvent::FocusIn) CBLagerEnter();
  return QDialog::eventFilter(watched, event);
}

// ---- The boxes' reactions

void TDocPrint::OptionClicked(const QString& box, bool on) {
  // The clicked option is already stored; only its consequences for other options follow. They are
  // written to the options alone, and the ShowOptions at the end moves the boxes under showing_,
  // so one reaction does not set off the next.
  TDocPrintOptions& options = run_.Options();
  if (box == u"KurztextBox") printOptionsRecord_[kShortTextFlag] = 1;
  if (box == u"LangtextBox") {
    printOptionsRecord_[kLongTextFlag] = 1;
    LangtextBoxClick();
  } else if (box == u"EndTextBox") {
    EndTextBoxClick();
  } else if (box == u"TitelVorschubBox") {
    if (on) options.SetChecked("LosVorschubBox", true);
  } else if (box == u"ReZahlBox") {
    // Works in one direction only: ticking AbrechnBox later does not clear ReZahlBox.
    if (on) options.SetChecked("AbrechnBox", false);
  } else if (box == u"CBohneLohn") {
    if (on) options.SetChecked("ZuweisungPreisBox", false);
  } else if (box == u"AbrechnBox") {
    AbrechnBoxClick();
  } else if (box == u"EuroBox") {
    EuroBoxClick();
  } else if (box == u"AufloesenBox") {
    AufloesenBoxClick();
  }
  // Also shows the stock combo while "Material verbuchen" is ticked.
  ShowOptions();
}

// Taking the long text away clears and greys the assignment text, while giving it back only makes
// the box available again without ticking it. PrintDirect calls this after setting the option
// itself.
void TDocPrint::LangtextBoxClick() {
  const bool on = run_.Options().Checked("LangtextBox");
  if (!on) run_.Options().SetChecked("ZuweisungTextBox", false);
  boxes_.value(QStringLiteral("ZuweisungTextBox"))->setEnabled(on);
}

void TDocPrint::EndTextBoxClick() {
  // The same rule as for the long text: the closing text after the summary needs the closing text,
  // and is cleared and greyed without it.
  const bool on = run_.Options().Checked("EndTextBox");
  if (!on) run_.Options().SetChecked("EndTextnZusBox", false);
  boxes_.value(QStringLiteral("EndTextnZusBox"))->setEnabled(on);
}

void TDocPrint::AbrechnBoxClick() {
  // The box stays ticked: the warning only tells where the project is made cumulative.
  const QString& kind = run_.State().Kind;
  // All three must hold, so a settlement of a project that is already cumulative gives no warning,
  // nor does unticking the box.
  if (IsSettlementKind(kind) && run_.Options().Checked("AbrechnBox") && !run_.State().VobProject)
    CurrentMessageService().Show(MessageKind::Warning, QStringLiteral("Werkora"), kVobWarning);
}

void TDocPrint::ChooseKindLayouts() {
  // The chooser reads its list again only for a name that differs from the one it has.
  TWKGetReport& chooser = chooser_->Chooser();
  // Switching the euro output can leave the kind's layout name as it was; emptying it first makes
  // the second call count as a change.
  chooser.SetDocName(QString());
  run_.PrepareKind(run_.State().Kind);
  chooser.SetDocName(run_.Fields().LayoutDocumentName);
}

void TDocPrint::EuroBoxClick() {
  TWKGetReport& chooser = chooser_->Chooser();
  // Has to be set before ChooseKindLayouts, which reads the list of layouts again.
  chooser.Euro = run_.Options().Checked("EuroBox");
  ChooseKindLayouts();
  chooser.ShowFirstLayout();
  ShowFields();
}

void TDocPrint::AufloesenBoxClick() {
  // One attempt per dialog: the object exists after the first try, so a table that failed to open
  // is not tried again. Unticking the box leaves an open table open.
  if (!run_.Options().Checked("AufloesenBox") || datanormTexts_) return;
  datanormTexts_ = std::make_unique<TVAccess>("DBDTX");
  // A table that does not open leaves the long texts unresolved; the catalogue told why.
  if (OpenCatalogueView(controll_, kTableDatanormText, *datanormTexts_))
    run_.Views().DBDTX = datanormTexts_.get();
}

void TDocPrint::CBLagerEnter() {
  if (stockListFilled_) return;
  // Set before reading, so a list that fails is not read again at each focus.
  stockListFilled_ = true;
  // Clearing and filling change the current text several times, and each change would overwrite
  // the run's StockLocation. The signal is held back, and the final text is written by hand at the
  // end.
  const QSignalBlocker quiet(stockCombo_);
  stockCombo_->clear();
  // The stock locations, each "number (10 characters) name"; a list that does not read leaves
  // the standard stock alone.
  stockLocations_ = std::make_unique<TVAccess>("LLI");
  if (OpenCatalogueView(controll_, kTableStockLocation, *stockLocations_)) {
    masterdata::TDataModuleLager locations;
    locations.SetListeAccess(stockLocations_.get());
    if (locations.LoadStockList()) stockCombo_->addItems(locations.LagerListe());
  }
  // Inserted at the front after the locations, so that the standard stock is first and selected
  // even if no location could be read.
  stockCombo_->insertItem(0, kStandardStock);
  stockCombo_->setCurrentIndex(0);
  run_.State().StockLocation = stockCombo_->currentText();
}

void TDocPrint::Label12Click() {
  dateEdit_->setDate(QDate::currentDate());
  // Written at once, while a date picked in the field reaches the run only through TakeFields at
  // the next click.
  run_.Fields().BucDate = dateEdit_->date();
}

void TDocPrint::WKSpinEditTMChange(int value) {
  // For other kinds the field is hidden and must not change the partial number. 0 is a valid value
  // and means the project's quantity.
  if (run_.State().Kind == u"Lieferschein" && value <= 40) run_.State().PartialNo = value;
}

// ---- The position tree

void TDocPrint::Bt_PosBaumClick() {
  const search::TPositionTreeAccess& access = defaults_.PositionTree;
  if (!access.Create || !access.Chosen) return;
  // Created at the first click and kept for later ones, so the project position of that moment is
  // the one it was built for.
  if (!positionTree_) positionTree_ = access.Create(controll_, this, run_.State().ProjectPosition);
  if (!positionTree_) return;
  if (ShowPositionTreeModal)
    ShowPositionTreeModal(*positionTree_);
  else if (access.Show)
    access.Show(*positionTree_);
  // Read after the tree was shown, so the showing call has to block until the user is done. An
  // empty choice also takes back an earlier restriction.
  positionChoice_ = access.Chosen(*positionTree_);
  const bool selected = !positionChoice_.isEmpty();
  QFont font = treeButton_->font();
  font.setBold(selected);
  treeButton_->setFont(font);
  QPalette palette = treeButton_->palette();
  palette.setColor(QPalette::ButtonText,
                   selected ? kTreeSelectedColour : palette.color(QPalette::WindowText));
  treeButton_->setPalette(palette);
}

bool TDocPrint::IsSelectedInPositionTree(char kind, uint32_t position) const {
  // No choice means no restriction: without it a print would be empty for a user who never opened
  // the tree.
  if (positionChoice_.isEmpty()) return true;
  // An entry is the kind's letter, a semicolon and the position's number: kind 'P' and position 17
  // look for "P;17". The list from the tree must use the same form.
  return positionChoice_.contains(QString(QLatin1Char(kind)) + u';' + QString::number(position));
}

// ---- The batch print

void TDocPrint::PrintDirect(const QString& layoutFile, const TPrintOptionsRecord& options,
                            int copies, const std::array<uint8_t, 10>& skontoFlags) {
  // Expects SetDocument to have run. As the window is not shown, FormShow does not run either, and
  // the steps below stand in for it. The outcome is left in the run's state.
  TDocRunState& state = run_.State();
  const QString rootDir = controll_.Environment().RootDir;
  TWKGetReport& chooser = chooser_->Chooser();

  // 1. The run of this dialog is a batch from now on.
  directLayout_ = layoutFile;
  // From here on TakeLayout prefers directLayout_ to the chooser's selection.
  state.DirectMode = true;
  // One dialog can print many invoices in turn, and the caller reads these values after each. What
  // the previous invoice left must not count for this one.
  state.LastInvoiceText.clear();
  state.LastProjectText.clear();
  state.BatchCancel = false;
  state.NumberAlreadyUsed = false;
  state.NumberEdited = false;
  state.PreviousNumber.clear();

  // 2.
  printOptionsRecord_ = options;
  EnableOptionBoxes(true);
  if (!firm_.mitCU) {
    run_.Options().SetChecked("CBKupfer", false);
    boxes_.value(QStringLiteral("CBKupfer"))->hide();
  }

  // 3.
  printerSetup_->FillPrinterList();

  // 4.
  if (!rootDir.isEmpty()) QDir::setCurrent(rootDir);
  chooser.SetDirectory(QString());
  chooser.SetDBName(QStringLiteral("Dokumente"));
  ChooseKindLayouts();
  // The saved options form the base and the given record is laid over them in step 5. Unlike in
  // FormShow, the result is not looked at, so the kind's defaults are not applied.
  LoadPrintOptions();
  if (firm_.mitCU) run_.Options().SetChecked("CBKupfer", true);
  // Possible only now, since ChooseKindLayouts has set up the chooser and its directory. A bare
  // file name is looked for there; an absolute path stays as given.
  if (!QFileInfo(layoutFile).isAbsolute())
    directLayout_ = chooser.FileList().Directory() + layoutFile;

  // 5. Setting the boxes is what clicking them does.
  TDocPrintOptions& o = run_.Options();
  o.SetChecked("KurztextBox", options[kShortTextFlag] != 0);
  o.SetChecked("LangtextBox", options[kLongTextFlag] != 0);
  // The option was set directly, without a click, so the dependent assignment text has to be
  // brought into line by hand.
  LangtextBoxClick();
  o.SetChecked("VerbuchBox", options[kBookFlag] != 0);
  // The caller's ten flags go in beside the firm's texts, and SkontoSelected is emptied below so
  // that no selection of an earlier print remains.
  state.SkontoFlagsGiven = true;
  for (size_t i = 0; i < skontoFlags.size(); ++i) state.SkontoFlags[i] = skontoFlags[i] != 0;
  run_.ClearFlatRate();
  TGetFir_Para firmParameters(controll_);
  state.SkontoTexts = firmParameters.GetFirmTexts();
  state.SkontoSelected.clear();
  // Needed before the print: TakeFields will read date and level back from the widgets, so these
  // must hold the run's values by then.
  ShowFields();

  // 6.
  if (!rootDir.isEmpty()) QDir::setCurrent(rootDir);
  // At least one copy and at most 100: a request for 0 prints 1, and one for 250 prints 100.
  state.Copies = std::clamp(copies, 1, 100);
  printerSetup_->SetupPrinter(true);
  // The batch takes the same way as a click, including the hand-over of the fields and the
  // clean-up after a run that throws.
  TButtonPrintClick();
}

void OpenDocPrint(TForm_Controll& controll, QWidget* owner, const TDocPrintRequest& request,
                  const std::function<void(TDocPrint& form)>& show,
                  const TDocPrintDefaults& defaults) {
  TDocPrint form(controll, owner, TDocFirmSettings::FromFirm(controll.Firm().Settings), defaults);
  // Must precede SetDocument, whose ShowFields hides the booking panel according to this flag.
  form.Run().State().Reprint = request.reprint;
  form.SetDocument(request.projectPosition, request.kind, request.partialNo, request.printerPage);
  // A given show function replaces exec. The form lives on this stack frame, so the function must
  // not keep the reference after it returns.
  if (show)
    show(form);
  else
    form.exec();
}

}  // namespace print

// ---- The invoice batch's printer

TDocPrintInvoicePrinter::TDocPrintInvoicePrinter(TForm_Controll& controll, QWidget* parent,
                                                 const print::TDocPrintDefaults& defaults)
    : dialog_(std::make_unique<print::TDocPrint>(
          controll, parent, print::TDocFirmSettings::FromFirm(controll.Firm().Settings),
          defaults)) {
  // The run writes its bookings only after a print that reached its output whole: that call is
  // what tells the batch an invoice was printed.
  print::TDocPrintSteps& steps = dialog_->Run().Steps();
  // The run's own step is copied before it is replaced, as the wrapper calls it. The wrapper
  // captures this, so the object must stay at its address while the dialog lives.
  std::function<bool()> write = steps.WriteBookings;
  steps.WriteBookings = [this, write] {
    // A run that comes this far with no pages does not count as a printed invoice.
    printed_ = !dialog_->Run().LastPages().pages.empty();
    // With no step to wrap, the answer is true, so that the run does not take the absence for a
    // failed booking.
    return write ? write() : true;
  };
}

// Defaulted here, where TDocPrint is a complete type, because the unique_ptr needs that to delete
// the dialog.
TDocPrintInvoicePrinter::~TDocPrintInvoicePrinter() = default;

void TDocPrintInvoicePrinter::SetDocument(uint32_t position, const QString& kind, int partialNo,
                                          int printerPage) {
  // Cleared with each new document, so that NumberRangeFailed does not report the failure of the
  // invoice before.
  dialog_->Run().State().NumberAlreadyUsed = false;
  dialog_->SetDocument(position, kind, partialNo, printerPage);
}

void TDocPrintInvoicePrinter::PrintDirect(const QString& layoutFile,
                                          const std::array<uint8_t, 30>& options, int copies,
                                          const std::array<uint8_t, 10>& skontoFlags) {
  // Only the wrapped booking step sets this to true again, so a print that ends before its
  // bookings leaves it false.
  printed_ = false;
  dialog_->PrintDirect(layoutFile, options, copies, skontoFlags);
}

bool TDocPrintInvoicePrinter::NumberRangeFailed() const {
  return dialog_->Run().State().NumberAlreadyUsed;
}

bool TDocPrintInvoicePrinter::Aborted() const {
  return dialog_->Run().State().BatchCancel;
}

QString TDocPrintInvoicePrinter::LastInvoiceText() const {
  // Holds until the next PrintDirect, which clears it at its start, so the text has to be fetched
  // between two invoices.
  return dialog_->Run().State().LastInvoiceText;
}

QString TDocPrintInvoicePrinter::LastProjectText() const {
  return dialog_->Run().State().LastProjectText;
}
