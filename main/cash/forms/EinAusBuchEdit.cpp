/*
 * Builds and runs the dialog that creates or changes one entry of the receipts book. Typed values
 * go field by field, as the focus leaves, into editor_, and ShowEntry writes the entry back into
 * the fields so that dependent values follow. The constructor makes views_, then editor_, then
 * calls Build; the first showEvent runs Prepare, which draws the number of a new entry and enables
 * saving. Cancel and a successful Save both end in Close, which sets closing_ to stop the field
 * checks and let the window go. refused_ holds the field whose value was turned down and blocks
 * saving.
 */
#include "cash/forms/EinAusBuchEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "Controll.h"
#include "FormPosi.h"
#include "IniFile.h"
#include "MessageService.h"
#include "receivables/core/OpenItemBooking.h"
#include "receivables/core/OpenItemTree.h"
#include "receivables/core/ReceiptsBook.h"

namespace cash {

namespace {

const QString kCaption = QStringLiteral("Werkora");
const QString kSettingsSection = QStringLiteral("EABuch");
// Close writes the checkbox under this key and Build reads it, so the choice carries over to the
// next entry opened with the same settings file.
const QString kBookCostsKey = QStringLiteral("buchNachkalk");
const QString kSearchHint =
    QStringLiteral("Drücken Sie F2, um über einen Eintrag per Dialog zu suchen.");
const QString kModeHint =
    QStringLiteral("F9 = Eingabemodus \"MwSt.% + Brutto\" und \"Netto + Brutto\" umschalten.");
const QString kBadAmountText = QStringLiteral("Bitte einen gültigen Betrag eintragen.");

// Day number 0 of the entry's dates, so 1900-01-01 is day 2. The constructor counts today from
// here; a different base would shift today against the dates in the entry.
const QDate kDayZero(1899, 12, 30);

// The amount fields, by their entry field names.
const std::pair<const char*, TAmountField> kAmountFields[] = {
    {"Netto", TAmountField::Netto},
    {"Brutto", TAmountField::Brutto},
    {"MwStProz", TAmountField::MwStProz},
    {"MwStNachforderung", TAmountField::MwStNachforderung},
    {"SkontoProz", TAmountField::SkontoProz},
    {"SkontoWert", TAmountField::SkontoWert},
};

// Exact match on the object name; nullopt for every other field. Mwst and Gesamtsumme are laid out
// like amounts but are not in the table, because they are only displayed and never handed to the
// editor.
std::optional<TAmountField> AmountFieldOf(const QString& name) {
  for (auto [field, amount] : kAmountFields)
    if (name == QLatin1String(field)) return amount;
  return std::nullopt;
}

// These names take the date branch of FieldLeft. A new date field must be added here as well, or
// its text is never stored in the entry.
bool IsDateField(const QString& name) {
  return name == u"Datum" || name == u"ZielDatum" || name == u"SkontoDatum";
}

// Day 0 stands for "no date" and shows as an empty field, not as a day in 1899.
QString DayText(int64_t day) {
  return day == 0 ? QString() : receivables::DateText(double(day));
}

// The virtual-key code of a key press, as far as the typed marks need it.
int VirtualKey(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  // The keypad's digits have codes of their own: 5 in the top row gives 48 + 5 = 53, on the keypad
  // 96 + 5 = 101.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return (keypad ? 96 : 48) + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Execute:
      return 43;
    case Qt::Key_Print:
      return 44;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Plus:
      return keypad ? 107 : 187;
    case Qt::Key_Minus:
      return keypad ? 109 : 189;
    default:
      // 0 for a key that has no entry here; KeyPressed passes that on to MarksTyped like any other
      // code.
      return 0;
  }
}

// Switches a field between editable (white) and read-only (grey). Other code relies on the
// read-only state set here: FieldLeft takes no amount from such a field, FocusNext passes over it
// and KeyPressed does not report typing in it.
void Paint(QLineEdit* field, bool editable) {
  field->setReadOnly(!editable);
  QPalette palette = field->palette();
  palette.setColor(QPalette::Base, editable ? Qt::white : QColor(Qt::lightGray));
  field->setPalette(palette);
}

}  // namespace

// book and counters are kept by reference and must outlive the dialog. For an existing entry the
// book has to stand on that record when the dialog is constructed, since the entry and its
// bookmark are read from the current position.
TEinAusBuchEdit_Form::TEinAusBuchEdit_Form(TReceiptsEditorServices services, TBTRVTable& book,
                                           receivables::ReceiptNumberCounters& counters,
                                           const TReceiptsEditorRequest& request, QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      book_(book),
      counters_(counters),
      request_(request) {
  setObjectName(QStringLiteral("EinAusBuchEdit_Form"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  if (services_.Controll) {
    iniFile_ = UserSettingsIniFile(services_.Controll->Environment().UserSettingsDir);
    if (!iniFile_.isEmpty()) {
      placement_ = new TFormPosition(this);
      placement_->SetIniFileName(iniFile_);
      placement_->SetBereich(QString::fromLatin1(kPlacementSection));
    }
  }
  // Comes before the editor, which is built over *views_; SelectAccount later takes its address
  // table from the same object.
  views_ = std::make_unique<TReceiptsBookViews>(*services_.Controll);
  TReceiptsEntryEditor::TSetup setup;
  setup.outgoing = request_.outgoing;
  setup.isNew = request_.isNew;
  setup.startDate = request_.startDate;
  setup.today = kDayZero.daysTo(Today());
  setup.firstVatRate = services_.Controll->Firm().Settings.MwStS[0];
  // A new entry starts from the setup alone; an existing one also brings its record's values and
  // the bookmark of its place in the book.
  if (request_.isNew) {
    editor_ = std::make_unique<TReceiptsEntryEditor>(setup, *views_);
  } else {
    editor_ = std::make_unique<TReceiptsEntryEditor>(setup, *views_,
                                                     receivables::ReceiptsBookEntryFromTable(book_),
                                                     book_.GetPositionBookmark());
  }
  // Needs editor_ to exist: Build asks it whether post-calculation is offered and ends by showing
  // its entry and input mode.
  Build();
  // The signal reports every focus change in the application, so FocusChanged has to sort out this
  // dialog's fields itself. With this as the context object the connection ends together with the
  // dialog.
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
}

TEinAusBuchEdit_Form::~TEinAusBuchEdit_Form() = default;

MessageService& TEinAusBuchEdit_Form::Messages() const {
  return services_.Controll->Messages();
}

QDate TEinAusBuchEdit_Form::Today() const {
  return services_.Today ? services_.Today() : QDate::currentDate();
}

// Finds only fields registered by Build's field helper, null for anything else. The running number
// and the cost centre are not registered, so they take no part in the checks on leaving. Callers
// with a fixed name use the result without a null test, so those names must match the ones in
// Build.
QLineEdit* TEinAusBuchEdit_Form::Field(const QString& name) const {
  const auto found = fields_.find(name);
  return found == fields_.end() ? nullptr : found->second;
}

QToolButton* TEinAusBuchEdit_Form::ModeButton(TInputMode mode) const {
  return mode == TInputMode::PercentAndGross ? vatMode_ : netMode_;
}

// Creates all widgets once. The order of creation is also the order of the focus chain that
// FocusNext walks, so moving a field here changes where Enter goes next.
void TEinAusBuchEdit_Form::Build() {
  const bool out = request_.outgoing;
  const QString kind =
      out ? QStringLiteral("Ausgangsrechnung") : QStringLiteral("Eingangsrechnung");
  const QString caption =
      request_.isNew ? QStringLiteral("Neue ") + kind : kind + QStringLiteral(" bearbeiten");
  setWindowTitle(caption);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(4);

  shape_ = new QFrame(this);
  shape_->setObjectName(QStringLiteral("Shape"));
  // Green marks an outgoing invoice, red an incoming one.
  const QColor fill = out ? QColor(204, 255, 204) : QColor(255, 204, 204);
  const QColor outline = out ? QColor(238, 255, 238) : QColor(255, 238, 238);
  shape_->setStyleSheet(QStringLiteral("QFrame#Shape { background: %1; border: 2px solid %2; }")
                            .arg(fill.name(), outline.name()));
  auto* shapeLayout = new QHBoxLayout(shape_);
  process_ = new QLabel(
      request_.isNew ? kind + QStringLiteral(" erstellen") : kind + QStringLiteral(" bearbeiten"),
      shape_);
  QFont bold = process_->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  process_->setFont(bold);
  shapeLayout->addWidget(process_);
  layout->addWidget(shape_);

  // Makes a field known to the whole dialog: the object name is its key in fields_ and also the
  // entry's field name passed to SetText and SetDate, and the event filter gives it the dialog's
  // keys. A maxLength of 0 leaves Qt's default limit.
  const auto field = [this](const char* name, QWidget* parent, int maxLength = 0) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) edit->setMaxLength(maxLength);
    edit->installEventFilter(this);
    fields_[edit->objectName()] = edit;
    return edit;
  };
  const auto amount = [&field](const char* name, QWidget* parent) {
    QLineEdit* edit = field(name, parent);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(100);
    return edit;
  };
  const auto sized = [](QLineEdit* edit, int width) {
    edit->setFixedWidth(width);
    return edit;
  };
  // Allows an empty field or up to four digits, so the ledger accounts read with toInt in
  // FieldLeft lie between 0 and 9999, with 0 for empty.
  const auto digits =
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), this);

  // "Kopfdaten - F5"
  auto* head = new QGroupBox(QStringLiteral("Kopfdaten - F5"), this);
  auto* headGrid = new QGridLayout(head);
  // Made without the field helper, so that it stays out of fields_ and is never checked on
  // leaving. It has the event filter because Shift+Alt+F12 on this field changes the running
  // number; a read-only line edit can still take the focus.
  number_ = new QLineEdit(head);
  number_->setObjectName(QStringLiteral("lfdNr"));
  number_->installEventFilter(this);
  Paint(number_, false);
  sized(number_, 100);
  headGrid->addWidget(new QLabel(QStringLiteral("Lfd. Nr.:"), head), 0, 0);
  headGrid->addWidget(number_, 0, 1);
  headGrid->addWidget(new QLabel(QStringLiteral("Datum:"), head), 0, 2);
  headGrid->addWidget(sized(field("Datum", head), 100), 0, 3);
  headGrid->addWidget(new QLabel(QStringLiteral("Belegnr.:"), head), 1, 0);
  headGrid->addWidget(sized(field("BelegNr", head, 15), 150), 1, 1);
  headGrid->addWidget(new QLabel(QStringLiteral("Projektnr.:"), head), 1, 2);
  headGrid->addWidget(sized(field("Projektnr", head, 10), 100), 1, 3);
  projectButton_ = new QPushButton(QStringLiteral("Projekt suchen"), head);
  projectButton_->setObjectName(QStringLiteral("ProjektSuchen"));
  projectButton_->installEventFilter(this);
  // Without a project chooser the button stays disabled, and the number can only be typed.
  projectButton_->setEnabled(bool(services_.ChooseProject));
  connect(projectButton_, &QPushButton::clicked, this, [this] { SearchProject(); });
  headGrid->addWidget(projectButton_, 1, 4);
  headGrid->setColumnStretch(5, 1);
  layout->addWidget(head);

  // The account.
  accountGroup_ = new QGroupBox(
      out ? QStringLiteral("Kundendaten - F6") : QStringLiteral("Lieferantendaten - F6"), this);
  auto* accountGrid = new QGridLayout(accountGroup_);
  accountLabel_ =
      new QLabel(out ? QStringLiteral("Kunde:") : QStringLiteral("Lieferant:"), accountGroup_);
  accountGrid->addWidget(accountLabel_, 0, 0);
  QLineEdit* konto = sized(field("Konto", accountGroup_, 15), 120);
  accountGrid->addWidget(konto, 0, 1);
  QLineEdit* name = field("Name", accountGroup_);
  Paint(name, false);
  accountGrid->addWidget(name, 0, 2);
  accountGrid->addWidget(new QLabel(QStringLiteral("Suchbegriff:"), accountGroup_), 1, 0);
  QLineEdit* key = field("Suchbegriff", accountGroup_, 30);
  accountGrid->addWidget(key, 1, 1, 1, 2);
  accountGrid->setColumnStretch(2, 1);
  for (QLineEdit* edit : {konto, name, key}) edit->setToolTip(kSearchHint);
  addressButton_ = new QToolButton(accountGroup_);
  addressButton_->setObjectName(QStringLiteral("AdresseSuchen"));
  addressButton_->setText(QStringLiteral("..."));
  addressButton_->setToolTip(out ? QStringLiteral("Aus Kundenliste auswählen")
                                 : QStringLiteral("Aus Lieferantenliste auswählen"));
  addressButton_->installEventFilter(this);
  // Enabled in Prepare, once the entry has its number and if an address chooser is set. F2 in the
  // account fields looks at this state too.
  addressButton_->setEnabled(false);
  connect(addressButton_, &QToolButton::clicked, this, [this] { SelectAccount(); });
  accountGrid->addWidget(addressButton_, 0, 3);
  layout->addWidget(accountGroup_);

  // "Beträge - F7"
  auto* amounts = new QGroupBox(QStringLiteral("Beträge - F7"), this);
  auto* amountGrid = new QGridLayout(amounts);
  amountGrid->addWidget(new QLabel(QStringLiteral("Nettobetrag:"), amounts), 0, 0);
  amountGrid->addWidget(amount("Netto", amounts), 0, 1);
  amountGrid->addWidget(new QLabel(QStringLiteral("MwSt. Prozent / Wert:"), amounts), 1, 0);
  amountGrid->addWidget(amount("MwStProz", amounts), 1, 1);
  QLineEdit* vat = amount("Mwst", amounts);
  Paint(vat, false);
  amountGrid->addWidget(vat, 1, 2);
  amountGrid->addWidget(new QLabel(QStringLiteral("Bruttobetrag / Sachkonto:"), amounts), 2, 0);
  amountGrid->addWidget(amount("Brutto", amounts), 2, 1);
  QLineEdit* ledger = sized(field("Sachkonto", amounts, 4), 60);
  ledger->setValidator(digits);
  amountGrid->addWidget(ledger, 2, 2);
  amountGrid->addWidget(new QLabel(QStringLiteral("MwSt.-Nachforderung / Sachkonto:"), amounts), 3,
                        0);
  amountGrid->addWidget(amount("MwStNachforderung", amounts), 3, 1);
  QLineEdit* claimLedger = sized(field("SachkontoMwStNF", amounts, 4), 60);
  claimLedger->setValidator(digits);
  amountGrid->addWidget(claimLedger, 3, 2);
  amountGrid->addWidget(new QLabel(QStringLiteral("Gesamtsumme der Rechnung:"), amounts), 4, 0);
  QLineEdit* total = amount("Gesamtsumme", amounts);
  Paint(total, false);
  amountGrid->addWidget(total, 4, 1);
  vatMode_ = new QToolButton(amounts);
  vatMode_->setObjectName(QStringLiteral("ModusMwSt"));
  vatMode_->setText(QStringLiteral("MwSt"));
  netMode_ = new QToolButton(amounts);
  netMode_->setObjectName(QStringLiteral("ModusNetto"));
  netMode_->setText(QStringLiteral("Netto"));
  // The two buttons exclude each other. They take no focus, so a click on one does not count as
  // leaving the field being typed in.
  for (QToolButton* b : {vatMode_, netMode_}) {
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setToolTip(kModeHint);
    b->setFocusPolicy(Qt::NoFocus);
  }
  vatMode_->setChecked(true);
  // Bound to clicked, which setChecked does not emit, so ShowInputMode can set the buttons without
  // calling back into this handler.
  connect(vatMode_, &QToolButton::clicked, this, [this] {
    editor_->SetInputMode(TInputMode::PercentAndGross);
    ShowInputMode();
  });
  connect(netMode_, &QToolButton::clicked, this, [this] {
    editor_->SetInputMode(TInputMode::NetAndGross);
    ShowInputMode();
  });
  auto* modes = new QHBoxLayout;
  modes->addWidget(vatMode_);
  modes->addWidget(netMode_);
  modes->addWidget(new QLabel(QStringLiteral("F9: Modus"), amounts));
  modes->addStretch();
  amountGrid->addLayout(modes, 0, 2);
  amountGrid->setColumnStretch(3, 1);
  // The amounts on the left, discount and post-calculation on the right.
  auto* middle = new QHBoxLayout;
  auto* right = new QVBoxLayout;
  middle->addWidget(amounts, 1);
  middle->addLayout(right, 1);
  layout->addLayout(middle);

  // "Skonto - F8"
  auto* discount = new QGroupBox(QStringLiteral("Skonto - F8"), this);
  auto* discountGrid = new QGridLayout(discount);
  discountGrid->addWidget(new QLabel(QStringLiteral("Prozent:"), discount), 0, 0);
  discountGrid->addWidget(amount("SkontoProz", discount), 0, 1);
  discountGrid->addWidget(new QLabel(QStringLiteral("Wert:"), discount), 0, 2);
  discountGrid->addWidget(amount("SkontoWert", discount), 0, 3);
  discountGrid->addWidget(new QLabel(QStringLiteral("Zahlungsziel:"), discount), 1, 0);
  discountGrid->addWidget(sized(field("ZielDatum", discount), 100), 1, 1);
  discountGrid->addWidget(new QLabel(QStringLiteral("Datum:"), discount), 1, 2);
  discountGrid->addWidget(sized(field("SkontoDatum", discount), 100), 1, 3);
  right->addWidget(discount);

  // "Nachkalk - F10"
  postCalc_ = new QGroupBox(QStringLiteral("Nachkalk - F10"), this);
  auto* costGrid = new QGridLayout(postCalc_);
  bookCosts_ = new QCheckBox(QStringLiteral("in Nachkalk verbuchen"), postCalc_);
  bookCosts_->setObjectName(QStringLiteral("buchNachkalk"));
  bookCosts_->setToolTip(QStringLiteral("Rechnungswert in die Nachkalkulation verbuchen"));
  bookCosts_->installEventFilter(this);
  costGrid->addWidget(bookCosts_, 0, 0, 1, 2);
  costGrid->addWidget(new QLabel(QStringLiteral("Buchungsart:"), postCalc_), 1, 0);
  costKind_ = new QComboBox(postCalc_);
  costKind_->setObjectName(QStringLiteral("Buchungsart"));
  costKind_->addItems(kCostKinds);
  costKind_->setCurrentIndex(1);
  costKind_->installEventFilter(this);
  costGrid->addWidget(costKind_, 1, 1);
  costGrid->addWidget(new QLabel(QStringLiteral("Kostenstelle:"), postCalc_), 2, 0);
  costCentre_ = new QLineEdit(postCalc_);
  costCentre_->setObjectName(QStringLiteral("Kostenstelle"));
  costCentre_->setMaxLength(8);
  costCentre_->installEventFilter(this);
  costGrid->addWidget(costCentre_, 2, 1);
  // Kind and cost centre can be used only while the box is ticked.
  const auto enableCosts = [this] {
    costKind_->setEnabled(bookCosts_->isChecked());
    costCentre_->setEnabled(bookCosts_->isChecked());
  };
  connect(bookCosts_, &QCheckBox::toggled, this, enableCosts);
  if (!iniFile_.isEmpty())
    bookCosts_->setChecked(IniFile(iniFile_).ReadBool(kSettingsSection, kBookCostsKey, false));
  // Called once by hand: toggled is not emitted when the restored state equals the box's initial
  // unticked state, and both fields would then stay enabled.
  enableCosts();
  // Only hides the group. The box inside may still be ticked from the settings file, which is why
  // Save asks the editor again before it books costs.
  postCalc_->setVisible(editor_->PostCalculationOffered());
  right->addWidget(postCalc_);
  right->addStretch();

  auto* buttons = new QHBoxLayout;
  cancel_ = new QPushButton(QStringLiteral("Abbrechen (Shift + Esc)"), this);
  cancel_->setObjectName(QStringLiteral("Abbrechen"));
  save_ =
      new QPushButton(request_.isNew ? QStringLiteral("Neuen Datensatz speichern (Shift + Enter)")
                                     : QStringLiteral("Änderungen speichern (Shift + Enter)"),
                      this);
  save_->setObjectName(QStringLiteral("Speichern"));
  // Stays disabled until Prepare has a usable number. Save tests this state itself, so the
  // keyboard cannot get past it.
  save_->setEnabled(false);
  for (QPushButton* b : {cancel_, save_}) {
    // Keeps QDialog from pressing a button on Enter, which here moves to the next field. As the
    // filter sits on the buttons too, Enter on a focused button also moves on; Space or a click
    // presses it.
    b->setAutoDefault(false);
    b->installEventFilter(this);
  }
  connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
  connect(save_, &QPushButton::clicked, this, [this] { Save(); });
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  layout->addLayout(buttons);

  layout->addStretch();
  resize(820, kHeight);
  // A placeholder until the number is known; ShowEntry replaces it at once for an existing entry.
  number_->setText(request_.isNew ? QStringLiteral("(automatisch)") : QString());
  ShowEntry();
  ShowInputMode();
}

// A dialog can be shown more than once, but the position must be restored and a number drawn only
// the first time; prepared_ sees to that.
void TEinAusBuchEdit_Form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (prepared_) return;
  prepared_ = true;
  if (placement_) placement_->RestorePosition();
  // Keeps the restored width but sets the height back to the fixed one.
  resize(width(), kHeight);
  Prepare();
}

// Second half of opening, run when the dialog is first shown. A new entry draws its running number
// from the shared counters here; an existing one already has its own.
void TEinAusBuchEdit_Form::Prepare() {
  if (request_.isNew) {
    number_->setText(QStringLiteral("(wird ermittelt)"));
    numberUsable_ = editor_->DrawNumber(counters_, Messages());
    // Returning here leaves Save and the address button disabled.
    if (!numberUsable_) return;  // only cancelling is left
  }
  number_->setText(QString::number(editor_->Entry().RunningNumber()));
  save_->setEnabled(true);
  addressButton_->setEnabled(bool(services_.ChooseAddress));
  Field(QStringLiteral("Datum"))->setFocus();
}

// Copies the entry into the fields, or only the one field named by only. An empty only means all.
// The running number and the colour of the extra claim are refreshed in either case.
void TEinAusBuchEdit_Form::ShowEntry(const QString& only) {
  const receivables::ReceiptsBookEntry& e = editor_->Entry();
  const auto show = [this, &only](const char* name, const QString& text) {
    if (!only.isEmpty() && only != QLatin1String(name)) return;
    QLineEdit* edit = Field(QString::fromLatin1(name));
    edit->setText(text);
    // The modified flag separates typed text from shown text. FieldLeft takes over a value only
    // when the flag is set, so a displayed text is not read back into the entry just because the
    // focus passed through.
    edit->setModified(false);
  };
  // Account 0 means none and shows as empty; leaving the emptied field reads it back as 0.
  const auto ledger = [](int32_t account) {
    return account == 0 ? QString() : QString::number(account);
  };
  show("Datum", DayText(e.Datum));
  show("BelegNr", e.BelegNr);
  show("Projektnr", e.Projektnr);
  show("Konto", e.Konto);
  show("Name", e.Name);
  show("Suchbegriff", e.Suchbegriff);
  show("Netto", receivables::AmountText(e.Netto));
  show("MwStProz", receivables::AmountText(e.MwStProz));
  show("Mwst", receivables::AmountText(e.Mwst));
  show("Brutto", receivables::AmountText(e.Brutto));
  show("Sachkonto", ledger(e.Sachkonto));
  show("MwStNachforderung", receivables::AmountText(e.MwStNachforderung));
  show("SachkontoMwStNF", ledger(e.SachkontoMwStNF));
  show("Gesamtsumme", receivables::AmountText(e.Gesamtsumme));
  show("SkontoProz", receivables::AmountText(e.SkontoProz));
  show("SkontoWert", receivables::AmountText(e.SkontoWert));
  show("ZielDatum", DayText(e.ZielDatum));
  show("SkontoDatum", DayText(e.SkontoDatum));
  // A new entry without a number keeps its placeholder text instead of showing a meaningless
  // number.
  if (!request_.isNew || editor_->HasNumber()) number_->setText(QString::number(e.RunningNumber()));
  // The extra claim and its account stand out only with a claim.
  for (const char* name : {"MwStNachforderung", "SachkontoMwStNF"}) {
    QLineEdit* edit = Field(QString::fromLatin1(name));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, e.MwStNachforderung != 0
                                         ? QApplication::palette().color(QPalette::WindowText)
                                         : QColor(Qt::gray));
    edit->setPalette(palette);
  }
}

// Brings buttons and fields in line with the editor's mode. With NetAndGross, Netto is open and
// MwStProz locked; with PercentAndGross it is the other way round. Brutto is open in both. The
// percent field is written again because the mode was changed in the editor.
void TEinAusBuchEdit_Form::ShowInputMode() {
  const bool net = editor_->InputMode() == TInputMode::NetAndGross;
  (net ? netMode_ : vatMode_)->setChecked(true);
  Paint(Field(QStringLiteral("Netto")), net);
  Paint(Field(QStringLiteral("MwStProz")), !net);
  ShowEntry(QStringLiteral("MwStProz"));
}

void TEinAusBuchEdit_Form::ToggleInputMode() {
  editor_->SetInputMode(editor_->InputMode() == TInputMode::PercentAndGross
                            ? TInputMode::NetAndGross
                            : TInputMode::PercentAndGross);
  ShowInputMode();
}

// Turns down a value. FieldLeft calls it while checking_ is set, so the focus changes caused by
// the message window do not start another check. The field's text is not reset, and until refused_
// is cleared Save only returns to this field.
void TEinAusBuchEdit_Form::Refuse(QLineEdit* field, const QString& text) {
  refused_ = field;
  Messages().Show(MessageKind::Error, kCaption, text);
  // The value stays in its field, which gets the focus back once this focus change is over.
  QTimer::singleShot(0, field, [field] { field->setFocus(); });
}

// Takes over the field being left, then tells the editor which amount is entered. Either widget
// may be null, for instance when the application loses the focus; the field left behind is checked
// then too.
void TEinAusBuchEdit_Form::FocusChanged(QWidget* old, QWidget* now) {
  if (closing_ || checking_) return;
  // The comparison with Field(...) below also rules out line edits elsewhere in the application
  // that happen to have the same object name.
  auto* left = qobject_cast<QLineEdit*>(old);
  // Leaving for the cancel button checks nothing: the entry is about to go.
  if (left && Field(left->objectName()) == left && now != cancel_) FieldLeft(left);
  auto* entered = qobject_cast<QLineEdit*>(now);
  if (entered && Field(entered->objectName()) == entered)
    if (const auto amount = AmountFieldOf(entered->objectName())) editor_->Enter(*amount);
}

// Checks one field and hands its value to the editor. True when the value was taken or there was
// nothing to take; false after a refusal, with the typed text still in place. Save calls it
// directly for the focused field.
bool TEinAusBuchEdit_Form::FieldLeft(QLineEdit* field) {
  const QString name = field->objectName();
  const QString text = field->text();
  checking_ = true;
  // The old refusal is dropped before the new check; Refuse sets it again if the value is still
  // not accepted.
  if (refused_ == field) refused_ = nullptr;
  // Every return has to go through this helper. If checking_ stayed set, FocusChanged would ignore
  // all further focus changes and no field would be taken over any more.
  const auto done = [this](bool accepted) {
    checking_ = false;
    return accepted;
  };
  if (const auto amount = AmountFieldOf(name)) {
    if (field->isReadOnly()) return done(true);
    // Only a typed amount is set, but Leave below runs for an untouched one as well, as the
    // counterpart to Enter in FocusChanged.
    if (field->isModified()) {
      const std::optional<double> value = receivables::AmountOf(text);
      if (!value) {
        Refuse(field, kBadAmountText);
        return done(false);
      }
      editor_->SetAmount(*amount, *value);
    }
    editor_->Leave(*amount);
    // Shows the whole entry, not just this field, since one amount can change others: net, VAT,
    // gross and total depend on each other.
    ShowEntry();
    return done(true);
  }
  if (!field->isModified()) return done(true);
  if (IsDateField(name)) {
    const std::optional<double> day = receivables::DayOf(text);
    // A text that is no date gets kNoDateText as its refusal, so the day is read below only when
    // there is one. This needs kNoDateText to be non-empty. Datum alone has a further check by the
    // editor.
    QString refusal = day ? QString() : kNoDateText;
    if (day && name == u"Datum") refusal = editor_->DateRefusal(int64_t(*day));
    if (!refusal.isEmpty()) {
      Refuse(field, refusal);
      return done(false);
    }
    editor_->SetDate(name, int64_t(*day));
  } else if (name == u"BelegNr") {
    const QString refusal = editor_->InvoiceNumberRefusal(text);
    if (!refusal.isEmpty()) {
      Refuse(field, refusal);
      return done(false);
    }
    editor_->SetText(name, text.trimmed());
  } else if (name == u"Projektnr") {
    // The project is stored first, and then the invoice number is checked again under it. If that
    // fails, the focus goes to BelegNr and not back here: the project number has been taken, so
    // its modified flag is cleared.
    editor_->SetText(name, text.trimmed());
    QLineEdit* number = Field(QStringLiteral("BelegNr"));
    const QString refusal = editor_->InvoiceNumberRefusal(number->text());
    if (!refusal.isEmpty()) {
      field->setModified(false);
      Refuse(number, refusal);
      return done(false);
    }
  } else if (name == u"Konto") {
    const QString konto = text.trimmed();
    // An empty or unchanged account is not looked up. An emptied field therefore leaves the entry
    // as it is, and ShowEntry below puts the entry's account back.
    if (!konto.isEmpty() && konto != editor_->Entry().Konto &&
        !editor_->TakeAccount(konto, Messages())) {
      Refuse(field, UnknownAccountText(request_.outgoing));
      return done(false);
    }
  } else if (name == u"Suchbegriff") {
    editor_->SetText(name, text.trimmed());
  } else if (name == u"Sachkonto" || name == u"SachkontoMwStNF") {
    const auto ledger = [this](const char* n) {
      return int32_t(Field(QString::fromLatin1(n))->text().toInt());
    };
    // Both accounts are passed together, so the one not being left is read from its field as well.
    editor_->SetAccountNumber(ledger("Sachkonto"), ledger("SachkontoMwStNF"));
  }
  ShowEntry();
  return done(true);
}

// Takes the given account, or lets the user pick one. The chooser leaves the address table on the
// picked record, from which the number is then read. False when no chooser or table is there, when
// the user cancels, or when the editor does not take the account.
bool TEinAusBuchEdit_Form::SelectAccount(const std::optional<QString>& account) {
  QString konto;
  if (account) {
    konto = *account;
  } else {
    TVAccess* target = views_->Addresses(request_.outgoing);
    if (!services_.ChooseAddress || !target) return false;
    if (!services_.ChooseAddress(this, request_.outgoing ? 'D' : 'K', *target,
                                 Field(QStringLiteral("Konto"))->text().trimmed()))
      return false;
    konto = QString::fromStdString(target->FieldText("Konto")).trimmed();
  }
  const bool taken = editor_->TakeAccount(konto, Messages());
  // Runs after a failure too, so the fields show what the entry really holds.
  ShowEntry();
  return taken;
}

void TEinAusBuchEdit_Form::SearchProject() {
  if (!services_.ChooseProject) return;
  const TReceiptsEditorServices::TProjectChoice choice = services_.ChooseProject(this);
  if (choice.key.trimmed().isEmpty()) return;
  // Cut to ten characters, the limit of the typed field, because a chosen key does not pass
  // through the line edit's own limit.
  editor_->SetText(QStringLiteral("Projektnr"), choice.key.trimmed().left(10));
  editor_->SetProjectCustomer(choice.konto);
  ShowEntry(QStringLiteral("Projektnr"));
}

// Gives an existing entry another running number, after a warning whose default answer is Cancel.
// Input that is not a whole number ends the change without a message: " 12 " is read as 12, "12a"
// changes nothing. A number the editor refuses is reported and the old one stays.
void TEinAusBuchEdit_Form::ChangeRunningNumber() {
  if (request_.isNew) return;
  if (Messages().Ask(MessageKind::Warning, kCaption, kNumberChangeWarning, MessageButtons::OkCancel,
                     MessageAnswer::Cancel) != MessageAnswer::Ok)
    return;
  const int old = editor_->Entry().RunningNumber();
  const QString caption = NumberPromptCaption(request_.outgoing);
  std::optional<QString> input;
  if (services_.InputText) {
    input = services_.InputText(this, caption, NumberPrompt(old), QString::number(old));
  } else {
    bool ok = false;
    const QString text = QInputDialog::getText(this, caption, NumberPrompt(old), QLineEdit::Normal,
                                               QString::number(old), &ok);
    if (ok) input = text;
  }
  if (!input) return;
  bool number = false;
  const int value = input->trimmed().toInt(&number);
  if (!number) return;
  const QString refusal = editor_->ChangeRunningNumber(value);
  if (!refusal.isEmpty()) {
    Messages().Show(MessageKind::Error, kCaption, refusal);
    return;
  }
  number_->setText(QString::number(editor_->Entry().RunningNumber()));
}

// Stores the entry and closes the window; true when it closed. Shift+Enter gets here without the
// focus moving, so the field still being edited is taken over first, and a refusal there stops the
// save.
bool TEinAusBuchEdit_Form::Save() {
  if (!save_->isEnabled()) return false;
  // A refused value still stands in its field: it must be mended or taken back first.
  if (refused_) {
    refused_->setFocus();
    return false;
  }
  // A value typed but not yet left counts as left.
  if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      focused && Field(focused->objectName()) == focused && !FieldLeft(focused))
    return false;
  TCostVoucherWriter* writer = nullptr;
  // Owns the writer until the end of this method; costs carries only the plain pointer, which is
  // null when post-calculation is not offered.
  std::unique_ptr<TCostVoucherWriter> own;
  if (postCalc_->isVisible() || editor_->PostCalculationOffered()) {
    own = services_.VoucherWriter ? services_.VoucherWriter()
                                  : std::make_unique<TBelVoucherWriter>(*services_.Controll);
    writer = own.get();
  }
  TReceiptsEntryEditor::TPostCalculation costs;
  // The tick alone is not enough: it comes from the settings file and may be set while the group
  // is hidden.
  costs.book = editor_->PostCalculationOffered() && bookCosts_->isChecked();
  costs.kind = costKind_->currentText();
  costs.costCentre = costCentre_->text();
  costs.writer = writer;
  using Result = TReceiptsEntryEditor::TSaveResult;
  switch (editor_->Save(book_, counters_, costs, Messages())) {
    // Nothing was written, so the window closes as not stored and the caller gets false, although
    // this method reports success.
    case Result::Unchanged:
      Close(false);
      return true;
    case Result::Stored:
      Close(true);
      return true;
    case Result::NoProject:
      Field(QStringLiteral("Projektnr"))->setFocus();
      return false;
    // The window stays open with the values as typed, so the user can complete them or try again.
    case Result::Incomplete:
    case Result::Failed:
      return false;
  }
  return false;
}

// Hands the drawn number back to the counters before the window closes. Every way of giving up the
// dialog must come through here, or that step is skipped.
void TEinAusBuchEdit_Form::Cancel() {
  editor_->GiveBackNumber(counters_);
  Close(false);
}

void TEinAusBuchEdit_Form::Close(bool stored) {
  // Set before anything else: from here on focus changes caused by the closing window check no
  // fields, and reject and closeEvent let the dialog go.
  closing_ = true;
  stored_ = stored;
  if (placement_ && isVisible()) placement_->SavePosition();
  // The tick is remembered after cancelling as well as after saving.
  if (!iniFile_.isEmpty()) {
    IniFile ini(iniFile_);
    ini.WriteBool(kSettingsSection, kBookCostsKey, bookCosts_->isChecked());
    ini.Save();
  }
  done(stored ? QDialog::Accepted : QDialog::Rejected);
}

void TEinAusBuchEdit_Form::reject() {
  // Plain Escape belongs to the fields; the window closes only through its buttons.
  if (!closing_) return;
  QDialog::reject();
}

// A close request from outside becomes a Cancel. The event itself is ignored, because Cancel
// already ends the dialog through Close.
void TEinAusBuchEdit_Form::closeEvent(QCloseEvent* event) {
  if (closing_) return QDialog::closeEvent(event);
  event->ignore();
  Cancel();
}

// Moves on as Tab would, but also passes over read-only fields: from MwStProz it skips the locked
// Mwst and lands on Brutto. The focus chain is a ring, so the walk ends on returning to the start,
// with 200 steps as an upper bound. If nothing fits, the focus stays.
void TEinAusBuchEdit_Form::FocusNext(QWidget* from) {
  QWidget* next = from->nextInFocusChain();
  for (int guard = 0; next && next != from && guard < 200; ++guard) {
    auto* edit = qobject_cast<QLineEdit*>(next);
    const bool skipped = edit && edit->isReadOnly();
    if (!skipped && next->isEnabled() && next->isVisible() &&
        (next->focusPolicy() & Qt::TabFocus) && isAncestorOf(next)) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
    next = next->nextInFocusChain();
  }
}

// Handles the dialog's keys for each widget that carries the event filter; true means the key is
// used up and the widget does not see it. Combinations with Shift are tested before the plain
// keys.
bool TEinAusBuchEdit_Form::KeyPressed(QWidget* watched, QKeyEvent* event) {
  // Enter on the number block carries the keypad modifier; without removing it, that key would not
  // count as unmodified.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (modifiers == Qt::ShiftModifier && key == Qt::Key_Escape) {
    Cancel();
    return true;
  }
  if (modifiers == Qt::ShiftModifier && enter) {
    if (save_->isEnabled()) Save();
    // Used up even while saving is disabled, so the key has no other effect in the field.
    return true;
  }
  if (modifiers == (Qt::ShiftModifier | Qt::AltModifier) && key == Qt::Key_F12) {
    if (watched == number_ && !request_.isNew) ChangeRunningNumber();
    return true;
  }
  const QString name = watched->objectName();
  if (modifiers == Qt::NoModifier) {
    switch (key) {
      case Qt::Key_F2:
        if (name == u"Konto" || name == u"Name" || name == u"Suchbegriff") {
          // F2 is consumed in these three fields even when no search is possible; elsewhere it
          // goes on to the widget.
          if (addressButton_->isEnabled()) SelectAccount();
          return true;
        }
        return false;
      case Qt::Key_F5:
        Field(QStringLiteral("Datum"))->setFocus();
        return true;
      case Qt::Key_F6:
        Field(QStringLiteral("Konto"))->setFocus();
        return true;
      case Qt::Key_F7:
        Field(QStringLiteral("Netto"))->setFocus();
        return true;
      case Qt::Key_F8:
        Field(QStringLiteral("SkontoDatum"))->setFocus();
        return true;
      case Qt::Key_F9:
        ToggleInputMode();
        return true;
      case Qt::Key_F10:
        // While the booking box is not ticked the kind is disabled, and F10 does nothing.
        if (postCalc_->isVisible() && costKind_->isEnabled()) costKind_->setFocus();
        return true;
      case Qt::Key_Escape:
        // Back to what the field showed before.
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && Field(name) == edit) {
          // Rewrites the field from the entry, which still holds the last accepted value. That
          // also settles a refusal of this field, so saving is possible again.
          ShowEntry(name);
          if (refused_ == edit) refused_ = nullptr;
        }
        return true;
      default:
        break;
    }
    if (enter) {
      FocusNext(watched);
      return true;
    }
  }
  // Reports typing in an editable amount field to the editor before the line edit handles the key.
  // The result stays false, so the character still reaches the field.
  if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && !edit->isReadOnly())
    if (const auto amount = AmountFieldOf(name); amount && MarksTyped(VirtualKey(*event)))
      editor_->Typed(*amount);
  return false;
}

// The base class is asked only when KeyPressed did not use the key; events other than key presses
// go straight to it.
bool TEinAusBuchEdit_Form::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress)
    if (auto* widget = qobject_cast<QWidget*>(watched))
      return KeyPressed(widget, static_cast<QKeyEvent*>(event)) ||
             QDialog::eventFilter(watched, event);
  return QDialog::eventFilter(watched, event);
}

// Runs the editor modally and returns true only when an entry was stored. For an existing entry
// the book must stand on it. The form works on the caller's book and counters, which stay valid
// because exec returns before this function does.
bool EditReceiptsEntry(QWidget* parent, TReceiptsEditorServices& services, TBTRVTable& book,
                       const TReceiptsEditorRequest& request,
                       receivables::ReceiptNumberCounters& counters) {
  // The form's constructor dereferences the service object, so no window is built without it.
  if (!services.Controll) return false;
  TEinAusBuchEdit_Form form(services, book, counters, request, parent);
  form.exec();
  return form.Stored();
}

}  // namespace cash
