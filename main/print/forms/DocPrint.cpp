/*
 * Builds the print dialog and moves values between its widgets and a TDocPrintRun, which holds the
 * options, fields and state and does the previewing and printing. ShowFields and ShowOptions carry
 * the run's values to the widgets, with showing_ set so the widgets' handlers do not write them
 * back. Check boxes, number and partial quantity write to the run as they change; the rest is
 * collected by TakeFields and TakeLayout just before a click runs. SetDocument should come before
 * the dialog is shown, because FormShow prepares the run for the kind found in its state.
 */
#include "print/forms/DocPrint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
#include "MessageService.h"
#include "print/forms/WKGetReportPanel.h"

namespace print {

namespace {

// The option groups, each beginning at its first box in the order of the option table.
struct OptionGroup {
  const char* caption;
  // Object name of the group box, by which BuildFormPage finds it again to close its layout.
  const char* name;
  // Reaching this box in the option table opens the group; the boxes after it join the group until
  // another begins.
  const char* firstBox;
};

// Must follow the order of the option table, because only the next group's first box is looked
// for. The table has to begin with the first box listed here, as no group exists before it.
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
// This box and those following it in the option table go to the booking panel.
constexpr char kFirstBookingBox[] = "VerbuchBox";

// Keyed by box name; an entry whose box is not in the option table is passed over.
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

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

void Colour(QWidget* w, const QColor& colour) {
  // Without this a plain child widget does not paint its palette's window colour, and the panel
  // would look like its surroundings.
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

// The comparison is exact, including case: "TeilRechnung" matches, "Teilrechnung" does not.
bool KindWithoutTexts(const QString& kind) {
  return kind == u"Lieferschein" || kind == u"TeilRechnung" || kind == u"AbschlRech";
}

}  // namespace

// The dialog owns its run here. run_ refers to *ownRun_, so ownRun_ must be declared before it in
// the class to be initialised first.
TDocPrint::TDocPrint(TForm_Controll& controll, QWidget* parent, const TDocFirmSettings& firm)
    : QDialog(parent),
      controll_(controll),
      ownRun_(std::make_unique<TDocPrintRun>(controll, firm)),
      run_(*ownRun_),
      firm_(firm) {
  Init();
}

// Works on the caller's run, which must outlive the dialog because the destructor still writes to
// its hooks.
TDocPrint::TDocPrint(TForm_Controll& controll, TDocPrintRun& run, QWidget* parent,
                     const TDocFirmSettings& firm)
    : QDialog(parent), controll_(controll), run_(run), firm_(firm) {
  Init();
}

TDocPrint::~TDocPrint() {
  // A run of the caller's outlives the dialog: it must not call back into it.
  TDocPrintHooks& hooks = run_.Hooks();
  hooks.CloseForm = nullptr;
  hooks.AdvanceProgress = nullptr;
}

// Shared by both constructors. The window is built first, since everything after it reaches into
// the widgets.
void TDocPrint::Init() {
  setObjectName(QStringLiteral("DocPrint"));
  setWindowTitle(QStringLiteral("Dokumente drucken"));
  BuildWindow();

  TWKGetReport& chooser = chooser_->Chooser();
  chooser.SetDBName(QStringLiteral("Dokumente"));
  if (firm_.EuroKonv) {
    // Data already converted to euro need no euro output.
    run_.Options().SetChecked("EuroBox", false);
    // Relies on the option table containing this box; value() gives null for an unknown name.
    boxes_.value(QStringLiteral("EuroBox"))->hide();
    chooser.Euro = false;
  }
  treeButton_->hide();
  partialLabel_->hide();
  partialSpin_->hide();

  TDocPrintHooks& hooks = run_.Hooks();
  // Closing from within a run takes the same way as the close button, so Printing is cleared here
  // as well.
  hooks.CloseForm = [this] { reject(); };
  // A step of 0 is the end of a run: the bar goes back.
  hooks.AdvanceProgress = [this](int step) {
    // Steps add up and stop at the maximum: at 95 of 100, a step of 10 gives 100.
    progress_->setValue(step == 0 ? 0 : std::min(progress_->maximum(), progress_->value() + step));
  };
  ShowOptions();
}

void TDocPrint::BuildWindow() {
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl"));
  formPage_ = BuildFormPage();
  // Must come after the form page, which creates all option boxes; this page takes the sorting box
  // from boxes_.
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

// Creates one check box for each entry of the option table, registers it in boxes_ by name and
// places it in a group, on the booking panel or, later, on the printer page.
QWidget* TDocPrint::BuildFormPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("FormularPage"));
  auto* layout = new QGridLayout(page);

  auto* title = Label(QStringLiteral("Druck-Optionen"), "Panel1", page);
  QFont titleFont = title->font();
  titleFont.setBold(true);
  title->setFont(titleFont);
  layout->addWidget(title, 0, 0, 1, 2);

  // The option boxes, three groups a row. The boxes after the groups have no parent until
  // their panel takes them.
  auto* groups = new QGridLayout;
  QVBoxLayout* group = nullptr;
  std::vector<QCheckBox*> sortBoxes, bookingBoxes;
  // Null means the box goes into the open group; otherwise it is kept in the list pointed to until
  // its panel exists.
  std::vector<QCheckBox*>* target = nullptr;
  int groupIndex = -1;
  for (const TDocPrintOption& option : DocPrintOptionTable()) {
    const QString name = Text(option.box);
    const int next = groupIndex + 1;
    // The size check comes first, so that once the last group is open kFormGroups is not read past
    // its end.
    if (next < int(std::size(kFormGroups)) && option.box == kFormGroups[next].firstBox) {
      groupIndex = next;
      auto* box = new QGroupBox(QString::fromLatin1(kFormGroups[next].caption), page);
      box->setObjectName(QLatin1String(kFormGroups[next].name));
      group = new QVBoxLayout(box);
      group->setSpacing(2);
      // Three to a row: the fifth group, index 4, lands in row 4 / 3 = 1 and column 4 % 3 = 1.
      groups->addWidget(box, next / 3, next % 3);
      target = nullptr;
    } else if (option.box == kSortBox) {
      target = &sortBoxes;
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
    // The name is captured by value, as it ends with this pass of the loop. While showing_ is set
    // the change comes from the run itself and is not written back.
    connect(check, &QCheckBox::toggled, this, [this, name](bool on) {
      if (!showing_) run_.Options().SetChecked(name.toStdString(), on);
    });
  }
  for (const auto& [box, hint] : kHints)
    if (QCheckBox* check = boxes_.value(QLatin1String(box)))
      check->setToolTip(QString::fromUtf8(hint));
  // The stretch is added only now, after all boxes, so that it ends up below them and keeps them
  // at the top. Each group must have been opened in the loop above for findChild to find it.
  for (int i = 0; i < int(std::size(kFormGroups)); ++i) {
    auto* box = page->findChild<QGroupBox*>(QLatin1String(kFormGroups[i].name));
    static_cast<QVBoxLayout*>(box->layout())->addStretch();
  }
  layout->addLayout(groups, 1, 0);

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
  // The button ids are the levels themselves, so checkedId() and LevelChoice need no conversion.
  // The ampersand makes Alt+1 to Alt+3 work.
  for (int level = 1; level <= 3; ++level) {
    auto* button = new QPushButton(QStringLiteral("&%1").arg(level), page);
    button->setObjectName(QStringLiteral("Level%1").arg(level));
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setFixedWidth(32);
    button->setToolTip(levelLabel->toolTip());
    levels_->addButton(button, level);
    levelRow->addWidget(button);
  }
  levelRow->addStretch();
  right->addLayout(levelRow);

  chooser_ = new TWKGetReportPanel(&controll_, page);
  chooser_->setObjectName(QStringLiteral("WKGetReport"));
  chooser_->setMinimumSize(240, 150);
  right->addWidget(chooser_, 1);

  numberPanel_ = new QWidget(page);
  numberPanel_->setObjectName(QStringLiteral("NumberPanel"));
  Colour(numberPanel_, kPanelColour);
  auto* numberRow = new QHBoxLayout(numberPanel_);
  numberRow->setContentsMargins(4, 4, 4, 4);
  numberLabel_ = Label(QStringLiteral("Nummer:"), "NumberLabel", numberPanel_);
  numberEdit_ = new QLineEdit(numberPanel_);
  numberEdit_->setObjectName(QStringLiteral("NrEin"));
  numberLabel_->setBuddy(numberEdit_);
  // Room for the longest numbers the counters draw.
  numberEdit_->setMinimumWidth(numberEdit_->fontMetrics().horizontalAdvance(u'W') * 9);
  numberRow->addWidget(numberLabel_);
  numberRow->addWidget(numberEdit_, 1);
  // textEdited fires for typing but not for setText, so showing a number from the run does not
  // mark it as edited and no check of showing_ is needed.
  connect(numberEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    run_.Fields().NumberText = text;
    run_.State().NumberEdited = true;
  });
  right->addWidget(numberPanel_);

  auto* booking = new QWidget(page);
  booking->setObjectName(QStringLiteral("BucPanel"));
  Colour(booking, kPanelColour);
  auto* bookingLayout = new QGridLayout(booking);
  bookingLayout->setContentsMargins(4, 4, 4, 4);
  bookingLayout->setVerticalSpacing(2);
  auto* dateLabel = Label(QStringLiteral("Datum:"), "Label12", booking);
  dateEdit_ = new QDateEdit(booking);
  dateEdit_->setObjectName(QStringLiteral("BucDate"));
  dateEdit_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  dateEdit_->setCalendarPopup(true);
  // Today stands until ShowFields finds a valid booking date in the run.
  dateEdit_->setDate(QDate::currentDate());
  dateLabel->setBuddy(dateEdit_);
  bookingLayout->addWidget(dateLabel, 0, 0);
  bookingLayout->addWidget(dateEdit_, 0, 1);
  int bookingRow = 1;
  // Row 0 holds the date, so the boxes start at row 1 and each spans both columns. Adding a box to
  // the layout gives it its parent.
  for (QCheckBox* check : bookingBoxes) bookingLayout->addWidget(check, bookingRow++, 0, 1, 2);
  partialLabel_ = Label(QStringLiteral("Teilmenge"), "TeilmengeLabel", booking);
  partialSpin_ = new QSpinBox(booking);
  partialSpin_->setObjectName(QStringLiteral("WKSpinEditTM"));
  partialSpin_->setRange(0, 40);
  partialSpin_->setToolTip(QStringLiteral("0 = Projektmenge ; 1..40 = Teilrechnungsmenge!"));
  partialLabel_->setBuddy(partialSpin_);
  bookingLayout->addWidget(partialLabel_, bookingRow, 0);
  bookingLayout->addWidget(partialSpin_, bookingRow, 1);
  // Written to the run at once, which is why TakeFields does not collect it.
  connect(partialSpin_, &QSpinBox::valueChanged, this, [this](int value) {
    if (!showing_) run_.State().PartialNo = value;
  });
  right->addWidget(booking);

  treeButton_ = Button(QStringLiteral("Positionsbaum"), "Bt_PosBaum", page);
  treeButton_->setToolTip(QStringLiteral("Druckbereich eingrenzen & Positionsbaum anzeigen!?"));
  // The position tree's restriction is not there yet: the button shows, disabled.
  treeButton_->setEnabled(false);
  right->addWidget(treeButton_);
  layout->addLayout(right, 1, 1);

  progress_ = new QProgressBar(page);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  // The hook adds its steps on this scale, so they count as hundredths of the bar.
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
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

  printerWarning_ = Label(QString(), "DruckerWarnung", page);
  layout->addWidget(printerWarning_);

  auto* printerGroup = new QGroupBox(QStringLiteral(" Drucker "), page);
  printerGroup->setObjectName(QStringLiteral("PrinterGroup"));
  auto* printerLayout = new QGridLayout(printerGroup);
  printers_ = new QComboBox(printerGroup);
  printers_->setObjectName(QStringLiteral("PrintersBox"));
  printerLayout->addWidget(printers_, 0, 0, 1, 2);
  statusText_ = Label(QString(), "StatusText", printerGroup);
  typeText_ = Label(QString(), "TypeText", printerGroup);
  locationText_ = Label(QString(), "StandortText", printerGroup);
  const std::pair<const char*, QLabel*> rows[] = {
      {"Status:", statusText_}, {"Type:", typeText_}, {"Standort:", locationText_}};
  int row = 1;
  for (const auto& [caption, text] : rows) {
    printerLayout->addWidget(new QLabel(QString::fromLatin1(caption), printerGroup), row, 0);
    // row is raised only here, after the caption has used it, so both labels share a line.
    printerLayout->addWidget(text, row++, 1);
  }
  printerLayout->setColumnStretch(1, 1);
  layout->addWidget(printerGroup);

  auto* sortGroup = new QGroupBox(QStringLiteral("Sortierung"), page);
  sortGroup->setObjectName(QStringLiteral("SortGroup"));
  auto* sortLayout = new QHBoxLayout(sortGroup);
  auto* copiesLabel = Label(QStringLiteral("Exemplare:"), "ExLabel", sortGroup);
  copies_ = new QSpinBox(sortGroup);
  copies_->setObjectName(QStringLiteral("ExSpinEdit"));
  // FormShow limits the run's number of copies to this range.
  copies_->setRange(1, 100);
  copiesLabel->setBuddy(copies_);
  sortLayout->addWidget(copiesLabel);
  sortLayout->addWidget(copies_);
  sortLayout->addSpacing(16);
  // The box was created without a parent on the form page; the layout now gives it one.
  sortLayout->addWidget(boxes_.value(QLatin1String(kSortBox)));
  sortLayout->addStretch();
  layout->addWidget(sortGroup);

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
  layout->addStretch();
  return page;
}

// Hands the document to the run first and then shows the fields as the run left them.
void TDocPrint::SetDocument(uint32_t position, const QString& kind, int partialNo,
                            int printerPage) {
  run_.SetDocument(position, kind, partialNo, printerPage);
  ShowFields();
}

void TDocPrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example when a minimised window is
  // restored. Running FormShow then would reset options and the edited mark in mid-use.
  if (!event->spontaneous()) FormShow();
}

void TDocPrint::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event arrives on losing activation too; only gaining it counts.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

// Sets the dialog up anew each time the program shows it: view or print mode first, then the
// printer data, then the run's preparation for the kind, and last the widgets from the result.
void TDocPrint::FormShow() {
  TDocRunState& state = run_.State();
  printButton_->setVisible(!state.ViewOnly);
  printButton_->setEnabled(!state.ViewOnly);
  // Viewing needs no printer. ShowFields checks this tab's visibility before it turns to the page.
  pages_->setTabVisible(pages_->indexOf(printerPage_), !state.ViewOnly);
  setWindowTitle(state.ViewOnly ? QStringLiteral("Dokumente anzeigen")
                                : QStringLiteral("Dokumente drucken"));
  // Counterpart of the call in FormClose, which passes true; both must use the same object name
  // and settings file.
  PlaceFromSettings(*this, objectName(),
                    UserSettingsIniFile(controll_.Environment().UserSettingsDir), false);

  // Hidden for every kind at first; ApplyKindDefaults shows them again for "Lieferschein" alone.
  partialLabel_->hide();
  partialSpin_->hide();
  EnableOptionBoxes(true);
  if (!firm_.mitCU) {
    run_.Options().SetChecked("CBKupfer", false);
    boxes_.value(QStringLiteral("CBKupfer"))->hide();
  }
  FillPrinterList();
  // A value outside the spin box's range is brought into it: 0 copies are shown as 1.
  copies_->setValue(std::clamp(state.Copies, copies_->minimum(), copies_->maximum()));
  printerError_->setVisible(!state.PrinterFound);

  TWKGetReport& chooser = chooser_->Chooser();
  chooser.SetDBName(QStringLiteral("Dokumente"));
  chooser.SetDocName(QString());
  // Comes before ApplyKindDefaults and the firm's settings below, so those have the last word on
  // the options they set.
  run_.PrepareKind(state.Kind);
  chooser.SetDirectory(QString());
  ApplyKindDefaults();
  if (firm_.mitCU) run_.Options().SetChecked("CBKupfer", true);
  if (firm_.EuroKonv) run_.Options().SetChecked("EuroBox", false);
  // Only typing from here on counts as an edited number.
  state.NumberEdited = false;
  // Last, so that the widgets show the options and fields after all the changes above.
  ShowFields();
}

void TDocPrint::ApplyKindDefaults() {
  // No saved options yet: the kinds that print parts of a project leave out the texts.
  const QString& kind = run_.State().Kind;
  if (KindWithoutTexts(kind))
    for (const char* box : {"VorTextBox", "EndTextBox", "EndTextnZusBox", "TextPosBox"})
      run_.Options().SetChecked(box, false);
  if (kind == u"Lieferschein") {
    // showing_ is not set at this point, so without the blocker the value put into the spin box
    // would be written back to PartialNo.
    const QSignalBlocker quiet(partialSpin_);
    partialSpin_->setValue(std::clamp(run_.State().PartialNo, 0, 40));
    partialLabel_->show();
    partialSpin_->show();
  }
}

void TDocPrint::FormActivate() {
  // A true answer from the run locks the pages and both output buttons; the close button stays
  // usable.
  if (!run_.FormActivate()) return;
  pages_->setEnabled(false);
  printButton_->setEnabled(false);
  previewButton_->setEnabled(false);
}

void TDocPrint::FormClose() {
  PlaceFromSettings(*this, objectName(),
                    UserSettingsIniFile(controll_.Environment().UserSettingsDir), true);
}

// Reached from the close button, the Escape key and the run's CloseForm hook, so Printing is
// cleared on each of these ways.
void TDocPrint::reject() {
  run_.State().Printing = false;
  QDialog::reject();
}

void TDocPrint::done(int result) {
  // Asked before QDialog::done hides the window. A dialog that is not visible has no placement to
  // store, so a repeated call skips it.
  if (isVisible()) FormClose();
  QDialog::done(result);
}

void TDocPrint::FillPrinterList() {
  printers_->clear();
  printers_->addItems(QPrinterInfo::availablePrinterNames());
  const QPrinterInfo current = QPrinterInfo::defaultPrinter();
  // findText gives -1 for a name missing from the list, which leaves the box without a selection.
  // With no default printer the first entry stays selected and the texts below come out empty.
  if (!current.isNull()) printers_->setCurrentIndex(printers_->findText(current.printerName()));
  statusText_->setText(current.makeAndModel());
  typeText_->setText(current.makeAndModel());
  locationText_->setText(current.location());
}

void TDocPrint::EnableOptionBoxes(bool enabled) {
  // as_const keeps the loop from detaching, and so copying, the shared container.
  for (QCheckBox* box : std::as_const(boxes_)) box->setEnabled(enabled);
}

void TDocPrint::ShowOptions() {
  // ShowFields calls this with showing_ already set. Restoring the old value instead of writing
  // false keeps its own protection in place until it ends.
  const bool was = showing_;
  showing_ = true;
  // setChecked still raises toggled for boxes that change, but the handler returns while showing_
  // is set.
  for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
    it.value()->setChecked(run_.Options().Checked(it.key().toStdString()));
  showing_ = was;
}

// Runs after SetDocument, on showing and after each click, so it must be able to run repeatedly
// without disturbing what the user sees.
void TDocPrint::ShowFields() {
  showing_ = true;
  TDocFormFields& fields = run_.Fields();
  numberPanel_->setVisible(fields.NumberVisible);
  numberLabel_->setText(fields.NumberLabel);
  // Set only when different, because setText moves the cursor to the end and clears the undo
  // history.
  if (numberEdit_->text() != fields.NumberText) numberEdit_->setText(fields.NumberText);
  if (fields.BucDate.isValid()) dateEdit_->setDate(fields.BucDate);
  // A level outside 1 to 3 picks the nearest button; 0 shows level 1.
  if (QAbstractButton* level = levels_->button(std::clamp(fields.LevelChoice, 1, 3)))
    level->setChecked(true);
  const bool printerTab = pages_->isTabVisible(pages_->indexOf(printerPage_));
  // Page 1 is the printer page, but in view mode its tab is hidden and the form page is shown
  // instead.
  pages_->setCurrentWidget(fields.Page == 1 && printerTab ? printerPage_ : formPage_);
  const std::pair<const char*, bool> shown[] = {
      {"cb_Zahlungen", fields.ZahlungenVisible},
      {"cbAbzuege", fields.AbzuegeVisible},
      {"VerbuchBox", fields.VerbuchVisible},
      {"MaterialBox", fields.MaterialVisible},
  };
  for (const auto& [box, visible] : shown) boxes_.value(QLatin1String(box))->setVisible(visible);
  treeButton_->setVisible(fields.PositionTreeVisible);
  TWKGetReport& chooser = chooser_->Chooser();
  // Handed to the chooser only on a change, as this method also runs after each click.
  if (chooser.DocName() != fields.LayoutDocumentName) chooser.SetDocName(fields.LayoutDocumentName);
  TWKFileList& files = chooser.FileList();
  // With no layout selected the first in the list is taken; an empty list is left as it is.
  if (files.ItemIndex() < 0 && !files.Items().isEmpty()) files.SetItemIndex(0);
  if (fields.FocusRequest == u"NrEin") {
    // The field lies on the form page, which must be in front for the focus to be visible.
    pages_->setCurrentWidget(formPage_);
    numberEdit_->setFocus();
  }
  // A request is served once. If it stayed, each later call would pull the focus back to the
  // number.
  fields.FocusRequest.clear();
  ShowOptions();
  showing_ = false;
}

// Collects the widgets that do not write to the run by themselves. Options are missing here
// because their boxes already did so when toggled.
void TDocPrint::TakeFields() {
  TDocFormFields& fields = run_.Fields();
  fields.NumberText = numberEdit_->text();
  fields.BucDate = dateEdit_->date();
  // checkedId() is -1 when no level is checked, and max turns that into level 1.
  fields.LevelChoice = std::max(1, levels_->checkedId());
  run_.State().Copies = copies_->value();
}

void TDocPrint::TakeLayout() {
  const TWKGetReport& chooser = chooser_->Chooser();
  const QString selected = chooser.FileList().Selected();
  // Directory and file name are joined without a separator, so Directory() is relied on to end
  // with one. No selection hands the run an empty layout file.
  run_.SetLayoutFile(selected.isEmpty() ? QString() : chooser.FileList().Directory() + selected);
}

template <typename Click>
void TDocPrint::RunClick(QPushButton* button, Click click) {
  // The button comes back on every way out, a throwing run included.
  struct Enable {
    TDocPrint* form;
    QPushButton* button;
    // Runs after click() has returned or thrown. ShowFields comes last and shows what the run
    // changed, such as the number or a focus request.
    ~Enable() {
      button->setEnabled(true);
      form->progress_->setValue(0);
      form->ShowFields();
    }
  };
  // Disabled before the run starts, so a second click on this button that arrives while events are
  // processed does not start another run.
  button->setEnabled(false);
  TakeFields();
  TakeLayout();
  progress_->setValue(0);
  // Must be a named object: a temporary would be destroyed at the end of this statement, before
  // click() runs.
  const Enable enable{this, button};
  click();
}

void TDocPrint::TButtonPreviewClick() {
  RunClick(previewButton_, [this] { run_.PreviewClick(); });
}

void TDocPrint::TButtonPrintClick() {
  // The button is hidden in view mode; this check also holds for calls that do not come from it.
  if (run_.State().ViewOnly) return;
  RunClick(printButton_, [this] { run_.PrintClick(); });
}

void TDocPrint::TButtonESCClick() {
  reject();
}

}  // namespace print
