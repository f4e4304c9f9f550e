// The hand-over dialog: wires the tabs to the hand-over core. The bound controls write the user's
// edits into the caller's project view; what is not bound (state, numbers, options, "Betrifft",
// dates) lives in the core and is handed to it before it stores.
#include "projects/forms/DocDaten.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "Controll.h"
#include "EventTypes.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "WKBTRControls.h"
#include "WKNumericEdit.h"
#include "WKSpinEdit.h"
#include "WKStringEdit.h"
#include "projectdata/core/FieldReads.h"

using projects::HandOverPanel;
using projects::HandOverState;

namespace {

constexpr int kPanelLeft = 1;
constexpr int kPanelTop = 202;
// Counted as QString::size(), so a line break uses up one of the 250 characters too. The limit is
// enforced by the textChanged handler in Connect().
constexpr int kSubjectLength = 250;
// Indexed in step with nameBoxes_, names_ and the names that projects::InitFirstAdresse() returns.
// Changing the order here would store a line under another line's field.
const char* const kNameFields[4] = {"ANREDE", "BEZEICHN", "BRANCHE", "POSTFACH"};

// A picker without a date yields a null QDate, which is how "no date" reaches the core. ShowDate()
// does the reverse and clears the picker for an invalid date.
QDate PickedDate(const TWKDateTimePicker* picker) {
  return picker->HasDate() ? picker->date() : QDate();
}

void ShowDate(TWKDateTimePicker* picker, const QDate& date) {
  if (date.isValid())
    picker->setDate(date);
  else
    picker->ClearDate();
}

bool IsKey(QEvent* event, int key) {
  return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key;
}

}  // namespace

TDocDaten::TDocDaten(TDocDatenServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("DocDaten"));
  setModal(true);
  // A fixed dialog frame with the help button only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowContextHelpButtonHint);
  // The parameter has been moved into services_, so everything from here on must read the member.
  core_ = std::make_unique<projects::HandOver>(*services_.Controll, CurrentMessageService());
  opened_ = core_->Open();
  // The pages come before Connect(), which dereferences the controls, and before the size
  // constraint, which needs a layout to exist.
  BuildPages();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  position_ = new TFormPosition(this);
  position_->SetIniFileName(services_.SettingsIniFile);
  position_->SetBereich(QStringLiteral("DocDaten"));
  Connect();
}

TDocDaten::~TDocDaten() {
  // The dialog hides after its members are gone, and the focus leaving a field recalculates the
  // gross wages from the rules: nothing is shown from then on.
  loaded_ = false;
}

void TDocDaten::Connect() {
  // The button ids are HandOverState values. Qt emits idClicked for clicks only, so the
  // setChecked() in ShowHeader() does not come back here.
  connect(headerGroup_, &QButtonGroup::idClicked, this,
          [this](int id) { HeaderClicked(HandOverState(id)); });
  connect(orderAuto_, &QToolButton::clicked, this,
          [this] { DrawNumber(QStringLiteral("AuftrNr")); });
  connect(invoiceAuto_, &QToolButton::clicked, this,
          [this] { DrawNumber(QStringLiteral("RechnNr")); });
  // textChanged also fires for setText(), so a number set by DrawNumber() or HeaderClicked()
  // passes through here as well. ShowUnbound() blocks the signal for that reason.
  connect(orderNumber_, &QLineEdit::textChanged, this, [this](const QString& text) {
    core_->orderNumber = text;
    UpdateSaveButton();
  });
  connect(invoiceNumber_, &QLineEdit::textChanged, this, [this](const QString& text) {
    core_->invoiceNumber = text;
    UpdateSaveButton();
  });
  connect(save_, &QPushButton::clicked, this, [this] { Speichern(); });
  connect(beenden_, &QPushButton::clicked, this, [this] { Beenden(); });
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });
  connect(search_, &QPushButton::clicked, this, [this] { SearchCustomer(CustomerAddress); });
  connect(deliverySearch_, &QPushButton::clicked, this,
          [this] { SearchCustomer(DeliveryAddress); });
  connect(invoiceSearch_, &QPushButton::clicked, this, [this] { SearchCustomer(InvoiceAddress); });
  weiter_->setEnabled(false);

  for (size_t i = 0; i < 4; ++i)
    connect(nameBoxes_[i], &QCheckBox::clicked, this, [this] {
      if (loaded_) BuildCustomerText(false);
    });
  // textEdited reports typing only. A text set by the program therefore does not reach
  // NameEdited() and does not change the customer view's buffer.
  connect(names_[2], &QLineEdit::textEdited, this, [this] { NameEdited(2); });
  connect(names_[3], &QLineEdit::textEdited, this, [this] { NameEdited(3); });

  for (int e = 0; e < 3; ++e) {
    Level& level = levels_[size_t(e)];
    // CalcGrossWage() counts levels from 1 while levels_ counts from 0: an edit in levels_[0] asks
    // for level 1.
    level.net->OnChange = [this, e] { CalcGrossWage(e + 1); };
    TWKNumericEdit* percent = level.overheadPercent;
    TWKNumericEdit* amount = level.overheadAmount;
    // The handler passes its own control along so that OverheadChanged() can leave out the field
    // being edited.
    percent->OnChange = [this, percent] { OverheadChanged(percent); };
    amount->OnChange = [this, amount] { OverheadChanged(amount); };
  }

  connect(subject_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = subject_->toPlainText();
    if (text.size() <= kSubjectLength) return;
    QTextCursor cursor = subject_->textCursor();
    // Replacing the text sends the cursor to the start, so its place is kept and capped. With 256
    // characters and the cursor at 253, the text is cut to 250 and the cursor ends at 250; a
    // cursor at 100 stays at 100.
    const int at = std::min(cursor.position(), kSubjectLength);
    // This fires textChanged again from inside the handler. The nested call finds at most 250
    // characters and returns at the length check, so the recursion stops after one step.
    subject_->setPlainText(text.left(kSubjectLength));
    cursor = subject_->textCursor();
    cursor.setPosition(at);
    subject_->setTextCursor(cursor);
  });
  ConnectDates();

  for (QWidget* w : std::initializer_list<QWidget*>{projectNumber_, address_, deliveryAddress_,
                                                    invoiceAddress_, subject_})
    w->installEventFilter(this);
}

void TDocDaten::ConnectDates() {
  // Shared path of the date pickers: the new date goes to the core, then ShowDates() refreshes the
  // other controls from the core's dates. The picker is named as the source so that it is not
  // rewritten under the user's hands.
  const auto onDate = [this](TWKDateTimePicker* picker, auto apply) {
    connect(picker, &QDateEdit::dateChanged, this, [this, picker, apply] {
      // ShowDates() sets this flag while it fills the controls. Without the check, each date it
      // shows would be handed to the core as if the user had entered it.
      if (showingDates_) return;
      apply(PickedDate(picker));
      ShowDates(picker);
    });
  };
  // The handlers below keep a reference to this object, so core_ must not be replaced once the
  // signals are connected.
  projects::HandOver& c = *core_;
  onDate(creationDate_, [&c](const QDate& d) { c.CreationDateChanged(d); });
  onDate(orderDate_, [&c](const QDate& d) {
    c.dates.orderDate = d;
    c.PanelDateChanged();
  });
  onDate(invoiceDate_, [&c](const QDate& d) {
    c.dates.invoiceDate = d;
    c.PanelDateChanged();
  });
  onDate(resubmission_, [&c](const QDate& d) { c.ResubmissionDateChanged(d); });
  onDate(constructionStart_, [&c](const QDate& d) { c.ConstructionStartChanged(d); });
  onDate(completion_, [&c](const QDate& d) { c.CompletionChanged(d); });
  resubmissionDays_->OnChange = [this] {
    // A field emptied on the way to a new number is ignored; the core keeps its days and date
    // until a figure is there.
    if (showingDates_ || resubmissionDays_->text().trimmed().isEmpty()) return;
    core_->ResubmissionDaysChanged(resubmissionDays_->Value());
    ShowDates(resubmissionDays_);
  };
  constructionDays_->OnChange = [this] {
    if (showingDates_) return;
    core_->ConstructionDaysChanged(constructionDays_->Value());
    ShowDates(constructionDays_);
  };
}

// sendEvent() delivers at once and does not take ownership, so the event can live on the stack and
// the control has handled it when this returns. Call it after SetFieldValue() for a control that
// is to show the new value.
void TDocDaten::ReadField(QWidget* control) {
  QEvent readFields(WM_READFIELDS);
  QCoreApplication::sendEvent(control, &readFields);
}

void TDocDaten::ReadFields() {
  for (const auto& [widget, binding] : bound_) ReadField(widget);
  // Gross wages are calculated rather than bound to a field, so they have to be worked out again
  // after the bound controls are read.
  ShowGrossWages();
}

void TDocDaten::LoadProject(TVAccess& project, Mode mode) {
  core_->LoadProject(project, mode);
  // The window that has the project open holds its record: nothing could be stored.
  if (core_->RefuseOpenProject()) {
    // exec() sees this flag and returns Rejected without showing the dialog. loaded_ stays false
    // and no control is bound to the project.
    refused_ = true;
    return;
  }
  for (const auto& [widget, binding] : bound_) binding->SetVAccess(&project);
  // Must be set before ReadFields(), because ShowGrossWages() does nothing while it is false.
  loaded_ = true;
  save_->hide();
  search_->setVisible(mode != Mode::Invoice);
  ReadFields();
  ShowUnbound();
  ShowHeader();
  // A filled "KEY" takes away the searches for the delivery and invoice address. TabChanged()
  // switches only search_, so it does not bring these two back.
  if (!projects::fields::Trimmed(project, "KEY").isEmpty()) {
    deliverySearch_->hide();
    invoiceSearch_->hide();
  }
}

void TDocDaten::ShowUnbound() {
  const projects::HandOver& c = *core_;
  // securityBase is used as an index and must be 0 to 2. TakeUnbound() turns the checked button
  // back into the same number.
  security_[size_t(c.securityBase)]->setChecked(true);
  cumulative_->setChecked(c.cumulativeBilling);
  (c.pricesApart ? splitPrices_ : unitPrices_)->setChecked(true);
  for (Level& level : levels_) level.fixedPrice->setChecked(false);
  for (size_t e = 0; e < 3; ++e) levels_[e].fixedPrice->setChecked(c.fixedPrice[e]);
  subject_->setPlainText(c.SubjectText());
  // Showing the record's numbers is no entry of the user's: "&Speichern" stays as it is.
  const QSignalBlocker blockOrder(orderNumber_);
  const QSignalBlocker blockInvoice(invoiceNumber_);
  orderNumber_->setText(c.orderNumber);
  invoiceNumber_->setText(c.invoiceNumber);
  ShowDates();
}

// Counterpart of ShowUnbound(), run just before the core saves or finishes. The dates are left out
// because the handlers in ConnectDates() have already passed each change on.
void TDocDaten::TakeUnbound() {
  projects::HandOver& c = *core_;
  for (size_t i = 0; i < 3; ++i)
    if (security_[i]->isChecked()) c.securityBase = int(i);
  c.cumulativeBilling = cumulative_->isChecked();
  c.pricesApart = splitPrices_->isChecked();
  for (size_t e = 0; e < 3; ++e) c.fixedPrice[e] = levels_[e].fixedPrice->isChecked();
  c.SetSubjectText(subject_->toPlainText());
  c.orderNumber = orderNumber_->text();
  c.invoiceNumber = invoiceNumber_->text();
}

// Fills the date controls from the core, except the source, which already holds the user's entry.
// A call without a source refreshes them all. guaranteeDue_ is display only: it is filled here but
// ConnectDates() gives it no handler.
void TDocDaten::ShowDates(const QWidget* source) {
  const projects::HandOverDates& d = core_->dates;
  showingDates_ = true;
  const std::pair<TWKDateTimePicker*, QDate> pickers[] = {{creationDate_, d.creation},
                                                          {orderDate_, d.orderDate},
                                                          {invoiceDate_, d.invoiceDate},
                                                          {resubmission_, d.resubmission},
                                                          {constructionStart_, d.constructionStart},
                                                          {completion_, d.completion},
                                                          {guaranteeDue_, d.guaranteeDue}};
  for (const auto& [picker, date] : pickers)
    if (picker != source) ShowDate(picker, date);
  if (source != resubmissionDays_) resubmissionDays_->SetValue(d.resubmissionDays);
  if (source != constructionDays_) constructionDays_->SetValue(d.constructionDays);
  showingDates_ = false;
}

void TDocDaten::ShowHeader() {
  // The core's state decides, not the button just clicked: if HeaderClick() leaves the state as it
  // was, the check mark goes back to the old section. A state without a button changes nothing.
  if (QAbstractButton* b = headerGroup_->button(int(core_->state))) b->setChecked(true);
  // The section of the current document state stands out.
  for (QAbstractButton* b : headerGroup_->buttons()) {
    QFont font = b->font();
    font.setBold(b->isChecked());
    b->setFont(font);
  }
}

void TDocDaten::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can receive several show events. The preparation below runs for the first one only,
  // so a later one neither moves the window nor hides an open panel.
  if (shown_) return;
  shown_ = true;
  position_->RestorePosition();
  core_->Prepare();
  copperPanel_->setVisible(services_.Controll->Firm().Settings.mitCU);
  // Comes after Prepare() so that the wages shown are calculated by the prepared core.
  ShowGrossWages();
  addressTarget_ = NoTarget;
  weiter_->setEnabled(false);
  orderPanel_->hide();
  invoicePanel_->hide();
  // The core keeps its own record of which panels are open, so these flags have to change together
  // with the frames hidden above.
  core_->orderPanelShown = core_->invoicePanelShown = false;
}

void TDocDaten::HeaderClicked(State clicked) {
  if (!loaded_) return;
  const projects::HeaderOutcome outcome = core_->HeaderClick(clicked);
  ShowHeader();
  // Setting the text runs the textChanged handler, which also updates the save button.
  if (outcome.orderNumberSet) orderNumber_->setText(core_->orderNumber);
  ShowPanel(outcome.panel);
}

void TDocDaten::ShowPanel(HandOverPanel panel) {
  if (panel == HandOverPanel::None) return;
  QFrame* frame = panel == HandOverPanel::Order ? orderPanel_ : invoicePanel_;
  frame->move(kPanelLeft, kPanelTop);
  frame->show();
  // Both panels are placed at the same spot above the page; the one asked for last has to come to
  // the front.
  frame->raise();
  // The core has set the panel's date to today.
  ShowDates();
}

void TDocDaten::UpdateSaveButton() {
  // This only ever shows the button. It is hidden again by LoadProject(), not by emptying a
  // number.
  if (core_->SaveVisible()) save_->show();
}

// "AuftrNr" draws an order number; any other name is treated as the invoice counter.
void TDocDaten::DrawNumber(const QString& counterField) {
  if (counterField == u"AuftrNr") {
    core_->DrawOrderNumber();
    orderNumber_->setText(core_->orderNumber);
  } else {
    core_->DrawInvoiceNumber();
    invoiceNumber_->setText(core_->invoiceNumber);
  }
  // Needed in addition to the textChanged handler, since setText() emits nothing when the drawn
  // number equals the text already shown.
  UpdateSaveButton();
}

void TDocDaten::DrawByKey() {
  DrawNumber(core_->mode == Mode::Invoice ? QStringLiteral("RechnNr") : QStringLiteral("AuftrNr"));
}

// Takes a level from 1 to 3; level 3 is shown in levels_[2]. Until a project is loaded it answers
// 0 and leaves the field alone.
double TDocDaten::CalcGrossWage(int level) {
  if (!loaded_) return 0;
  const double gross = core_->CalcGrossWage(level);
  levels_[size_t(level - 1)].gross->SetAsFloat(gross);
  return gross;
}

void TDocDaten::ShowGrossWages() {
  if (!loaded_) return;
  for (int e = 1; e <= 3; ++e) CalcGrossWage(e);
}

void TDocDaten::OverheadChanged(QWidget* edited) {
  // Rereading a field may fire its OnChange and lead back here. The flag ends that at once, so one
  // edit causes one round: the five other fields are read, then the wages are recalculated.
  if (syncingOverhead_ || !loaded_) return;
  // The three levels show the one pair of overhead fields: the others follow the edit.
  syncingOverhead_ = true;
  for (Level& level : levels_)
    for (QWidget* w : std::initializer_list<QWidget*>{level.overheadPercent, level.overheadAmount})
      if (w != edited) ReadField(w);
  syncingOverhead_ = false;
  ShowGrossWages();
}

void TDocDaten::TakeRevenueAccount() {
  if (!loaded_) return;
  core_->Project().SetFieldValue("ERLOESKTO", core_->FirmRevenueAccount());
  ReadField(revenueAccount_);
}

void TDocDaten::SearchCustomer(AddressTarget target) {
  if (!loaded_) return;
  addressTarget_ = target;
  if (!services_.ChooseCustomer) return;
  // The list moves the view while it pages: only a chosen customer is taken over.
  if (services_.ChooseCustomer(this, core_->Customers())) TakeOverAddress(target);
}

void TDocDaten::TakeOverAddress(AddressTarget target) {
  if (!loaded_) return;
  addressTarget_ = target;
  TVAccess& customer = core_->Customers();
  // Delivery and invoice address only receive the text. Account, discounts and VAT come from the
  // main customer alone, and NoTarget falls through to the return below.
  if (target == DeliveryAddress || target == InvoiceAddress) {
    (target == DeliveryAddress ? deliveryAddress_ : invoiceAddress_)
        ->setPlainText(projects::InitAdresse(customer));
    return;
  }
  if (target != CustomerAddress) return;
  TVAccess& project = core_->Project();
  // The project's current "MWST" goes in and the rate to store comes back in values.vat.
  const projects::CustomerValues values =
      core_->TakeOverCustomer(customer, projects::fields::Real(project, "MWST"));
  project.SetFieldValue("KONTO", values.account.toStdString());
  for (size_t i = 0; i < 3; ++i)
    project.SetFieldValue("GRRABATT" + std::to_string(i + 1), values.discounts[i]);
  project.SetFieldValue("MWST", values.vat);
  BuildCustomerText(true);
  for (QWidget* w :
       std::initializer_list<QWidget*>{account_, discounts_[0], discounts_[1], discounts_[2], vat_})
    ReadField(w);
  projectNumber_->setFocus();
}

// Rebuilds the address text from the customer view and the ticked lines. With takeOver the names,
// street and town are also written to the project; without it only the text, our sign and the
// enabled state of the name fields change.
void TDocDaten::BuildCustomerText(bool takeOver) {
  std::array<bool, 4> ticked{};
  for (size_t i = 0; i < 4; ++i) ticked[i] = nameBoxes_[i]->isChecked();
  const projects::AddressLines lines = projects::InitFirstAdresse(core_->Customers(), ticked);
  TVAccess& project = core_->Project();
  const QString sign = projects::fields::Text(project, "U_ZCHN");
  project.SetFieldValue("U_ZCHN", projects::OurSign(sign, services_.UserSign).toStdString());
  ReadField(ourSign_);
  address_->setPlainText(lines.text);
  for (size_t i = 0; i < 4; ++i) names_[i]->setEnabled(lines.enabled[i]);
  if (!takeOver) return;
  for (size_t i = 0; i < 4; ++i)
    project.SetFieldValue(kNameFields[i], lines.names[i].toStdString());
  project.SetFieldValue("STRASSE", lines.street.toStdString());
  project.SetFieldValue("ORT", lines.town.toStdString());
  for (QWidget* w :
       std::initializer_list<QWidget*>{names_[0], names_[1], names_[2], names_[3], street_, town_})
    ReadField(w);
}

void TDocDaten::NameEdited(int line) {
  if (!loaded_) return;
  // The text shows the edited line; the customer record itself is never stored.
  core_->Customers().SetFieldValue(line == 2 ? "Branche" : "Postfach",
                                   names_[size_t(line)]->text().toStdString());
  // Passing false keeps the name fields from being reread, so the one being typed in is not
  // overwritten.
  BuildCustomerText(false);
}

void TDocDaten::TabChanged(int index) {
  addressTarget_ = NoTarget;
  // Index 3 has no case and leaves focus and search button as the previous tab set them.
  switch (index) {
    case 0:
      search_->setVisible(core_->mode != Mode::Invoice);
      names_[1]->setFocus();
      break;
    case 1:
      baseDiscount_->setFocus();
      search_->hide();
      break;
    case 2:
      levels_[0].net->setFocus();
      search_->hide();
      break;
    case 4:
      search_->hide();
      break;
    default:
      break;
  }
}

void TDocDaten::CommitEdits() {
  // Taking the focus away sends the control its focus-out event at once, so one that writes its
  // entry on being left has done so before the core stores.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
}

void TDocDaten::Speichern() {
  if (!loaded_) return;
  // The order matters: pending entries first, then the unbound values, then the store. Swapped,
  // the core would save without the latest input.
  CommitEdits();
  TakeUnbound();
  const projects::CloseOutcome outcome = core_->Save();
  if (!outcome.close) {
    // Only a failed store is remembered. When the core merely declines to close, Beenden() will
    // try to finish again next time.
    if (outcome.failed) storeFailed_ = true;
    ReadFields();
    return;
  }
  orderPanel_->hide();
  invoicePanel_->hide();
  // Set before closing so that a reject() arriving on the way out stops at the start of Beenden().
  closing_ = true;
  QDialog::accept();
}

void TDocDaten::Beenden() {
  if (closing_) return;
  // Applies after a failed store from either button: the next attempt to leave closes without
  // calling Finish().
  if (loaded_ && storeFailed_) {
    // Trying again would fail again and trap the user: leave, with no number kept from the try.
    core_->GiveBackNumbers();
  } else if (loaded_) {
    CommitEdits();
    TakeUnbound();
    const projects::CloseOutcome outcome = core_->Finish();
    if (!outcome.close) {
      if (outcome.failed) storeFailed_ = true;
      ReadFields();
      return;
    }
  }
  closing_ = true;
  // The base class has to be called by name. Our own reject() would lead back to Beenden(), return
  // because closing_ is set, and leave the dialog open.
  QDialog::reject();
}

int TDocDaten::exec() {
  if (refused_) return Rejected;
  return QDialog::exec();
}

// Qt calls this for Escape and for closing the window, so those ways out also finish the project
// and can be held back by the core.
void TDocDaten::reject() {
  Beenden();
}

// Accepting and rejecting both pass through here, so the position is saved either way, while the
// window is still showing.
void TDocDaten::done(int result) {
  position_->SavePosition();
  QDialog::done(result);
}

bool TDocDaten::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool text = watched == address_ || watched == deliveryAddress_ ||
                    watched == invoiceAddress_ || watched == subject_;
  if (text && (key->modifiers() & Qt::AltModifier) &&
      (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
    // Alt+Down moves to the next control and Alt+Up to the previous one, which leaves the plain
    // arrow keys to the cursor in the text.
    focusNextPrevChild(key->key() == Qt::Key_Down);
    return true;
  }
  // The subject keeps its normal keys, so Return still starts a new line there. The shortcuts
  // below apply to the project number and the three address texts.
  if (watched == subject_) return QDialog::eventFilter(watched, event);
  if (IsKey(event, Qt::Key_Escape)) {
    Beenden();
    return true;
  }
  // F2 searches the customer whether or not "&Suchen " is shown.
  if (IsKey(event, Qt::Key_F2)) {
    SearchCustomer(CustomerAddress);
    return true;
  }
  // Return would press the disabled "&Weiter".
  if (IsKey(event, Qt::Key_Return) || IsKey(event, Qt::Key_Enter)) return true;
  if (IsKey(event, Qt::Key_F7)) {
    DrawByKey();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
