// The head-data dialog: wires the pages to the head-data core. The bound controls write the
// user's edits into the core's project view; whatever the core writes there is shown again by
// ReadFields. The unbound controls (kind, document number and date, options, surcharges) are
// handed to the core before it needs them.
#include "projects/forms/DokdatenNeu.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "Controll.h"
#include "EventTypes.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "PictureMask.h"
#include "VAccess.h"
#include "WKDateEdit.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"
#include "projectdata/core/EditorState.h"

using projects::HeadDocumentKind;

namespace {

// The pause of the number buttons, so that a second press draws nothing.
constexpr int kButtonPauseMs = 3000;

const char* const kSearchHint = "Kundenanschrift suchen! F2 = suchen!";
const char* const kStoreHint = "Neue Kundenanschrift speichern!";
const char* const kName1HintOn = "Adresse eintragen / Neuanlage abschalten = ALT & K";
const char* const kName1HintOff = "Adresse überprüfen / Kunde neu anlegen = ALT & K";

// Changes only the Button role on a copy of the palette, so the widget keeps its other colours. It
// shows on the address button because BuildPages turns on autoFillBackground there.
void Colour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Button, colour);
  widget->setPalette(palette);
}

// The hint literals hold umlauts, so they are decoded as UTF-8; reading them as Latin-1 would
// garble "überprüfen".
QString Hint(const char* text) {
  return QString::fromUtf8(text);
}

}  // namespace

TDocumentDaten::TDocumentDaten(TDocumentDatenServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("DocumentDaten"));
  // Reads services_, not the parameter: services has already been moved from in the initialiser
  // list. Controll and DataModule are dereferenced here, so both must be set. head_ has to exist
  // before BuildPages, because the bound controls receive a pointer to its project view.
  head_ = std::make_unique<projects::HeadData>(*services_.Controll, *services_.DataModule,
                                               services_.DefineTable, CurrentMessageService());
  // The result is only remembered; the pages are built either way, and the caller has to ask
  // Opened() before using the dialog.
  opened_ = head_->Open();
  BuildPages();
  position_ = new TFormPosition(this);
  position_->SetIniFileName(services_.SettingsIniFile);
  position_->SetBereich(QStringLiteral("DocDaten"));
  projectPause_ = new QTimer(this);
  projectPause_->setSingleShot(true);
  projectPause_->setInterval(kButtonPauseMs);
  numberPause_ = new QTimer(this);
  numberPause_->setSingleShot(true);
  numberPause_->setInterval(kButtonPauseMs);
  // Comes last because Connect dereferences the widgets made by BuildPages and both timers.
  Connect();
}

TDocumentDaten::~TDocumentDaten() = default;

void TDocumentDaten::Connect() {
  // What the core writes into the project view is shown at once.
  head_->Project().OnReposition = [this](TVAccess&) { ReadFields(); };
  connect(projectPause_, &QTimer::timeout, this, [this] { projectButton_->setEnabled(true); });
  connect(numberPause_, &QTimer::timeout, this, [this] { numberButton_->setEnabled(true); });
  connect(projectButton_, &QToolButton::clicked, this, [this] { DrawProjectNumber(); });
  connect(numberButton_, &QToolButton::clicked, this, [this] { DrawDocumentNumber(); });
  connect(addressButton_, &QPushButton::clicked, this, [this] { AddressButtonClicked(); });
  // F2 is "&Adresse suchen " wherever the focus stands.
  connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this, [this] {
    if (!head_->newCustomerMode) FindCustomer();
  });
  connect(weiter_, &QPushButton::clicked, this, [this] { Weiter(); });
  connect(beenden_, &QPushButton::clicked, this, [this] { Beenden(); });
  for (int i = 0; i < 5; ++i)
    connect(kindButtons_[size_t(i)], &QToolButton::clicked, this, [this, i](bool down) {
      // The buttons stand in the order of the kinds, shifted by one: button 2 gives kind 3.
      // Releasing the pressed button reports down = false and gives None. The signal is clicked,
      // which setChecked does not emit, so ShowKind can set the buttons without coming back here.
      SetKind(down ? HeadDocumentKind(i + 1) : HeadDocumentKind::None);
    });
  for (int i = 0; i < 3; ++i)
    connect(levelButtons_[size_t(i)], &QToolButton::clicked, this,
            [this, i] { head_->Project().SetFieldValue("AUFEBENE", int64_t(i + 1)); });
  for (int i = 0; i < 3; ++i)
    connect(billing_[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      // On a change both the radio button switched off and the one switched on emit toggled; only
      // the latter may write its index. toggled also fires when ShowOptions calls setChecked, so
      // showing another billing kind writes it to the project view too.
      if (!on) return;
      head_->settlementKind = i;
      head_->Project().SetFieldValue("Netto_vor0104", int64_t(i));
    });
  // These three fields need raw focus and key events, which eventFilter handles.
  projectNumber_->installEventFilter(this);
  names_[0]->installEventFilter(this);
  positionStep_->installEventFilter(this);
  projectNumber_->OnChange = [this] { UpdateWeiterButton(); };
  // Index 5 is the town. It decides whether a new customer can be stored, so each change updates
  // the address button as well as "Weiter".
  names_[5]->OnChange = [this] {
    UpdateAddressButton();
    UpdateWeiterButton();
  };
  names_[0]->setStatusTip(Hint(kName1HintOff));
  names_[0]->setToolTip(Hint(kName1HintOff));
  // The net wage of a level changes that level; the overhead changes all three.
  for (int e = 0; e < 3; ++e) {
    Level& level = levels_[size_t(e)];
    level.net->OnChange = [this, e] {
      levels_[size_t(e)].gross->setText(FormatGermanNumber(head_->CalcGrossWage(e + 1), 2, true));
    };
  }
  // Levels 2 and 3 show the overhead of level 1, the one the record holds.
  levels_[0].overheadPercent->OnChange = [this] { OverheadChanged(); };
  levels_[0].overheadAmount->OnChange = [this] { OverheadChanged(); };
  connect(surchargeTable_, &QTableWidget::cellClicked, this,
          [this](int row, int column) { SurchargeClicked(row, column); });
  // cellChanged also fires when the program fills a cell. The flag keeps ShowSurcharges from
  // calling TakeSurcharges, which would call ShowSurcharges again without end; row 0 holds the
  // headings.
  connect(surchargeTable_, &QTableWidget::cellChanged, this, [this](int row, int) {
    if (!fillingSurcharges_ && row > 0) TakeSurcharges();
  });
}

// Sends the read message to every control in bound_ synchronously, so all fields show the view's
// current record before the derived gross wages and level buttons are set. Runs on each reposition
// of the project view through OnReposition.
void TDocumentDaten::ReadFields() {
  for (QWidget* w : bound_) {
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(w, &readFields);
  }
  // Levels 2 and 3 show the one overhead of level 1 again.
  ShowGrossWages();
  // Text that is empty or no number gives 0 and selects no level. The buttons form an exclusive
  // group, which ignores setChecked(false) on its checked button: going from level 1 to 2, the
  // first pass leaves button 1 down and the second pass releases it by checking button 2.
  const int level = QString::fromStdString(head_->Project().FieldText("AUFEBENE")).toInt();
  for (int i = 0; i < 3; ++i) levelButtons_[size_t(i)]->setChecked(level == i + 1);
}

// Starts at index 1: level 1 is where the user types, and levels 2 and 3 re-read the same two
// fields from the view. The gross wages of all three levels follow, as each one depends on the
// overhead.
void TDocumentDaten::OverheadChanged() {
  for (int e = 1; e < 3; ++e)
    for (QWidget* w : {static_cast<QWidget*>(levels_[size_t(e)].overheadPercent),
                       static_cast<QWidget*>(levels_[size_t(e)].overheadAmount)}) {
      QEvent readFields(WM_READFIELDS);
      QCoreApplication::sendEvent(w, &readFields);
    }
  ShowGrossWages();
}

// The core counts levels from 1, the array from 0: levels_[2] shows CalcGrossWage(3).
void TDocumentDaten::ShowGrossWages() {
  for (int e = 0; e < 3; ++e)
    levels_[size_t(e)].gross->setText(FormatGermanNumber(head_->CalcGrossWage(e + 1), 2, true));
}

// The core must hold the caller's record first, since both the options and the bound fields are
// shown from it.
void TDocumentDaten::LoadProject(TVAccess& callerView) {
  head_->LoadProject(callerView);
  ShowOptions();
  ReadFields();
}

// Counterpart of TakeOptions: copies the core's options into the unbound controls. Checking one
// radio button of a pair releases the other, so only the chosen one is set.
void TDocumentDaten::ShowOptions() {
  const projects::HeadData& h = *head_;
  (h.securityFromGross ? securityGross_ : securityNet_)->setChecked(true);
  cumulative_->setChecked(h.cumulativeBilling);
  (h.pricesApart ? splitPrices_ : unitPrices_)->setChecked(true);
  for (int e = 0; e < 3; ++e) levels_[size_t(e)].fixedPrice->setChecked(h.fixedPrice[size_t(e)]);
  // A settlement kind outside 0 to 2 would index past billing_, so a stored 7, for example, is
  // shown as kind 0.
  const int billing = h.settlementKind >= 0 && h.settlementKind < 3 ? h.settlementKind : 0;
  billing_[size_t(billing)]->setChecked(true);
}

// Copies the unbound controls into the core. It has to run before each core call that uses these
// values, as Weiter and FindCustomer do; the core does not see them otherwise.
void TDocumentDaten::TakeOptions() {
  projects::HeadData& h = *head_;
  h.securityFromGross = securityGross_->isChecked();
  h.cumulativeBilling = cumulative_->isChecked();
  h.pricesApart = splitPrices_->isChecked();
  for (int e = 0; e < 3; ++e) h.fixedPrice[size_t(e)] = levels_[size_t(e)].fixedPrice->isChecked();
  for (int i = 0; i < 3; ++i)
    if (billing_[size_t(i)]->isChecked()) h.settlementKind = i;
  h.documentNumber = documentNumber_->text().trimmed();
  // The date control counts days from 30 December 1899: day 1 is 31 December 1899 and day 45000 is
  // 15 March 2023. No date, or a day of 0 or less, becomes an invalid QDate.
  const double day = documentDate_->HasDate() ? documentDate_->GetDate() : 0;
  h.documentDate = day > 0 ? QDate(1899, 12, 30).addDays(qint64(day)) : QDate();
}

// Surcharge r stands in table row r + 1, below the headings. The two state columns carry 0 or 1
// under Qt::UserRole, which StateDelegate draws as words.
void TDocumentDaten::ShowSurcharges() {
  fillingSurcharges_ = true;
  for (int r = 0; r < 4; ++r) {
    const projects::Surcharge& row = head_->surcharges[size_t(r)];
    surchargeTable_->item(r + 1, 0)->setText(row.name);
    surchargeTable_->item(r + 1, 1)->setData(Qt::UserRole, int(row.from));
    surchargeTable_->item(r + 1, 2)->setText(FormatGermanNumber(row.value, 2, false));
    surchargeTable_->item(r + 1, 3)->setData(Qt::UserRole, int(row.percent));
  }
  fillingSurcharges_ = false;
}

// Reads back only the name, cut to 20 characters, and the value; SurchargeClicked changes the two
// states directly in the core. Text that does not parse leaves the old value, and the closing
// ShowSurcharges puts it back in the cell: "abc" typed over 5,00 turns into 5,00 again.
void TDocumentDaten::TakeSurcharges() {
  for (int r = 0; r < 4; ++r) {
    projects::Surcharge& row = head_->surcharges[size_t(r)];
    row.name = surchargeTable_->item(r + 1, 0)->text().left(20);
    double value = 0;
    if (ParseGermanNumber(surchargeTable_->item(r + 1, 2)->text(), &value)) row.value = value;
  }
  ShowSurcharges();
}

// Flips one state per click. Only columns 1 and 3 react, and row 0 is refused because row - 1
// would index before the first surcharge.
void TDocumentDaten::SurchargeClicked(int row, int column) {
  if (row < 1 || (column != 1 && column != 3)) return;
  projects::Surcharge& r = head_->surcharges[size_t(row - 1)];
  bool& state = column == 1 ? r.from : r.percent;
  state = !state;
  ShowSurcharges();
}

void TDocumentDaten::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow resets kind and document date, so it may run only for the first show; a later show
  // event must leave the user's input alone.
  if (shown_) return;
  shown_ = true;
  position_->RestorePosition();
  FormShow();
}

void TDocumentDaten::FormShow() {
  const projects::EditorState& editor = projects::Editor();
  // The editor's values are in the core before Prepare runs. The controls are filled after it, so
  // they show what Prepare has written.
  head_->maintenanceMode = editor.MaintenanceMode;
  head_->invoiceNumberOptional = editor.InvoiceNumberOptional;
  head_->callerCustomerAccount = editor.EditorCustomerAccount;
  head_->Prepare(services_.UserSign);
  copperLabel_->setVisible(services_.Controll->Firm().Settings.mitCU);
  copper_->setVisible(services_.Controll->Firm().Settings.mitCU);
  ReadFields();
  ShowOptions();
  ShowSurcharges();
  if (head_->maintenanceMode) {
    for (QToolButton* b : kindButtons_) b->hide();
    // In maintenance mode the kind is fixed, with the buttons hidden so that it cannot be changed
    // by hand.
    SetKind(HeadDocumentKind::RepairInvoice);
  } else {
    SetKind(HeadDocumentKind::None);
  }
  // SetKind(None) leaves the date alone, so today's date is set here for both branches.
  documentDate_->SetDate(double(projects::DayNumber(QDate::currentDate())));
  UpdateAddressButton();
  UpdateWeiterButton();
  if (projectNumber_->text().trimmed().isEmpty())
    projectNumber_->setFocus();
  else
    names_[0]->setFocus();
}

// Choosing a kind sets the document date to today, replacing a date already entered; None only
// hides the panel and keeps the date.
void TDocumentDaten::SetKind(Kind kind) {
  head_->kind = kind;
  ShowKind();
  if (kind != HeadDocumentKind::None)
    documentDate_->SetDate(double(projects::DayNumber(QDate::currentDate())));
}

void TDocumentDaten::ShowKind() {
  const int index = int(head_->kind);
  for (int i = 0; i < 5; ++i) kindButtons_[size_t(i)]->setChecked(index == i + 1);
  const bool shown = head_->kind != HeadDocumentKind::None;
  numberPanel_->setVisible(shown);
  // Without a kind there is no button to take the picture from: index - 1 would lie outside the
  // array.
  if (!shown) return;
  numberLabel_->setText(projects::DocumentNumberCaption(head_->kind));
  kindPicture_->setPixmap(kindButtons_[size_t(index - 1)]->icon().pixmap(24, 24));
}

void TDocumentDaten::DrawProjectNumber() {
  // F7 and direct calls do not pass through the button, so its disabled state is checked here as
  // the lock for every route.
  if (!projectButton_->isEnabled()) return;
  projectButton_->setEnabled(false);
  projectPause_->start();
  head_->DrawProjectNumber();
  UpdateWeiterButton();
}

void TDocumentDaten::DrawDocumentNumber() {
  if (!numberButton_->isEnabled()) return;
  numberButton_->setEnabled(false);
  numberPause_->start();
  // The core starts from the number as typed, and hands the drawn one back in the same field.
  // Without a document kind the text in the control stays as it is.
  head_->documentNumber = documentNumber_->text().trimmed();
  const projects::FirmCounterDraw draw = head_->DrawDocumentNumber();
  if (draw.status != projects::HeadData::kNoDocumentKind)
    documentNumber_->setText(head_->documentNumber);
}

void TDocumentDaten::ProjectNumberLeft() {
  if (head_->projectNumberChanged) {
    // Cleared before the test, so a number is tested once per change. If the test fails, setFocus
    // brings the user back, and the FocusIn branch of eventFilter sets the flag again for the next
    // attempt.
    head_->projectNumberChanged = false;
    if (!head_->TestProjectNumber()) projectNumber_->setFocus();
  }
  UpdateWeiterButton();
}

// Acts as a switch: a second Alt+K leaves the mode. Entering asks the core for a free customer
// number, with the window title showing the progress of the search.
void TDocumentDaten::ToggleNewCustomer() {
  if (head_->newCustomerMode) {
    LeaveNewCustomerMode();
    return;
  }
  setWindowTitle(QStringLiteral("Kundenadresse anlegen/überprüfen"));
  const QString proposal = head_->FindFreeCustomerNumber([this](const QString& progress) {
    setWindowTitle(QStringLiteral("suche freie Kundennummer... ") + progress);
  });
  // "-1" means that no number was found; the address fields are still untouched at this point, and
  // the mode stays off.
  if (proposal == u"-1") {
    setWindowTitle(QStringLiteral("Dokumentendaten"));
    return;
  }
  setWindowTitle(QStringLiteral("Kundenadresse anlegen/überprüfen"));
  TVAccess& project = head_->Project();
  // The old address is cleared and the proposed number entered in the view first; ReadFields then
  // brings both to the screen.
  for (const char* field : {"ANREDE", "BEZEICHN", "BRANCHE", "POSTFACH", "STRASSE", "ORT"})
    project.SetFieldValue(field, std::string());
  project.SetFieldValue("KONTO", proposal.toStdString());
  head_->newCustomerMode = true;
  ReadFields();
  account_->setReadOnly(false);
  names_[0]->setStatusTip(Hint(kName1HintOn));
  names_[0]->setToolTip(Hint(kName1HintOn));
  UpdateAddressButton();
  UpdateWeiterButton();
}

// Resets only the mode and its controls. The address and number typed so far stay in the project
// view.
void TDocumentDaten::LeaveNewCustomerMode() {
  head_->newCustomerMode = false;
  account_->setReadOnly(true);
  searchKey_->hide();
  accountLabel_->setText(QStringLiteral("Kunden-Nr.:"));
  names_[0]->setStatusTip(Hint(kName1HintOff));
  names_[0]->setToolTip(Hint(kName1HintOff));
  setWindowTitle(QStringLiteral("Dokumentendaten"));
  UpdateAddressButton();
  UpdateWeiterButton();
}

void TDocumentDaten::UpdateAddressButton() {
  // Storing is offered once a town is entered. In new-customer mode without a town the button is
  // hidden, since searching is not available then either.
  const bool storing = head_->newCustomerMode && !names_[5]->text().trimmed().isEmpty();
  // The search key is proposed only while its field is hidden. Once it shows, further changes of
  // the town must not overwrite what the user typed there.
  if (storing && !searchKey_->isVisible()) {
    // The firm setting chooses the source: 1 takes "Name1:", any other value "Name2:".
    const bool firstLine = services_.Controll->Firm().Settings.Anschrift_1_2 == 1;
    searchKey_->setText((firstLine ? names_[0] : names_[1])->text().trimmed());
  }
  searchKey_->setVisible(storing);
  accountLabel_->setText(storing ? QStringLiteral("Kunden-Nr.    Suchbegriff:")
                                 : QStringLiteral("Kunden-Nr.:"));
  if (storing) {
    addressButton_->setText(QStringLiteral("Adresse speichern"));
    addressButton_->setToolTip(Hint(kStoreHint));
    addressButton_->setStatusTip(Hint(kStoreHint));
    Colour(addressButton_, Qt::red);
    addressButton_->setEnabled(true);
    addressButton_->show();
    return;
  }
  addressButton_->setText(QStringLiteral("&Adresse suchen "));
  addressButton_->setToolTip(Hint(kSearchHint));
  addressButton_->setStatusTip(Hint(kSearchHint));
  Colour(addressButton_, Qt::yellow);
  addressButton_->setEnabled(true);
  addressButton_->setVisible(!head_->newCustomerMode);
}

void TDocumentDaten::AddressButtonClicked() {
  if (!head_->newCustomerMode) {
    FindCustomer();
    return;
  }
  setWindowTitle(QStringLiteral("Dokumentendaten"));
  // The search key is read before LeaveNewCustomerMode hides its field.
  head_->StoreNewCustomer(searchKey_->text().trimmed());
  LeaveNewCustomerMode();
}

void TDocumentDaten::FindCustomer() {
  if (!services_.ChooseCustomer) return;
  pages_->setCurrentIndex(0);
  // The list moves the view while it pages: only a chosen customer is taken over.
  if (services_.ChooseCustomer(this, head_->Customers())) {
    // Options chosen in the controls go to the core first. ShowOptions below shows the core's
    // values again, so without this step choices not yet handed over would be lost.
    TakeOptions();
    head_->TakeOverCustomer();
    ShowOptions();
    UpdateWeiterButton();
  }
  if (projectNumber_->text().trimmed().isEmpty()) projectNumber_->setFocus();
}

void TDocumentDaten::UpdateWeiterButton() {
  weiter_->setEnabled(head_->WeiterEnabled());
}

// Collects all pending input, lets the core decide, and closes only if it accepts. Otherwise the
// dialog stays open and moves to the field the core names.
void TDocumentDaten::Weiter() {
  // Fields still being edited write their text first.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  surchargeTable_->setCurrentCell(-1, -1);
  TakeSurcharges();
  TakeOptions();
  const projects::WeiterOutcome outcome = head_->Weiter();
  ReadFields();
  if (outcome.accepted) {
    accept();
    return;
  }
  // The page is switched before the focus is set, so that the field is visible when it receives
  // the focus.
  if (outcome.showDefaultsPage) pages_->setCurrentIndex(1);
  if (outcome.focus == projects::HeadDataFocus::PositionStep) positionStep_->setFocus();
  if (outcome.focus == projects::HeadDataFocus::DocumentNumber) {
    pages_->setCurrentIndex(0);
    documentNumber_->setFocus();
  }
}

void TDocumentDaten::Beenden() {
  head_->Finish();
  reject();
}

// accept and reject both end here, so position and reservation are handled however the dialog is
// closed.
void TDocumentDaten::done(int result) {
  position_->SavePosition();
  head_->ReleaseProjectNumber();
  QDialog::done(result);
}

bool TDocumentDaten::eventFilter(QObject* watched, QEvent* event) {
  if (watched == projectNumber_) {
    if (event->type() == QEvent::FocusIn) {
      // Entering the field gives up the reservation of the present number and marks it as changed,
      // so leaving it tests the number again even if nothing was typed.
      head_->ReleaseProjectNumber();
      head_->projectNumberChanged = true;
    } else if (event->type() == QEvent::FocusOut) {
      ProjectNumberLeft();
    } else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F7) {
        DrawProjectNumber();
        // F7 and Alt+K are consumed by returning true; all other events go on to the control.
        return true;
      }
      head_->projectNumberChanged = true;
    }
  } else if (watched == names_[0] && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_K && (key->modifiers() & Qt::AltModifier)) {
      ToggleNewCustomer();
      return true;
    }
  } else if (watched == positionStep_ && event->type() == QEvent::FocusOut) {
    // A rejected step is replaced on screen by the value held in the project view.
    if (!head_->CheckPositionStep()) ReadFields();
  }
  return QDialog::eventFilter(watched, event);
}
