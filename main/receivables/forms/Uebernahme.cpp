/*
 * Runs the exchange of addresses with the accounting program from one window. The first show opens
 * the table views and has the client chosen, which creates the library link and the exchange
 * object; only then can a run be started. A run works synchronously inside the click handler.
 * After each account the exchange calls back, the window shows the address and processes pending
 * events, and that is how a cancel or close gets through during a run. The chosen client is kept
 * in the exchange object and copied into the settings of each run.
 */
#include "receivables/forms/Uebernahme.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllTables.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"
#include "receivables/core/LedgerExchange.h"
#include "receivables/core/OFCK.h"

namespace {

// These names serve as table field names in ShowAddress and as captions and object names in Panel,
// so changing one for its caption also changes which field is read. The count must match the
// arrays of seven line edits.
const char* const kPanelFields[7] = {"Konto",   "Key",     "Anrede", "Bezeichn",
                                     "Branche", "Strasse", "Ort"};

}  // namespace

// Builds the controls only. Views and library link wait for the first show, so constructing the
// window opens no table.
TUebernahmeForm::TUebernahmeForm(TUebernahmeServices services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setObjectName(QStringLiteral("UebernahmeForm"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);

  auto* layout = new QVBoxLayout(this);
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("Header"));
  header->setAutoFillBackground(true);
  QPalette white = header->palette();
  white.setColor(QPalette::Window, Qt::white);
  header->setPalette(white);
  auto* headLayout = new QHBoxLayout(header);
  auto* title = new QLabel(QStringLiteral("Ledgra - Datenaustausch"), header);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 4);
  title->setFont(bold);
  headLayout->addWidget(title, 1);
  headLayout->addWidget(new QLabel(QStringLiteral("Mandant:"), header));
  label2_ = new QLabel(header);
  label2_->setObjectName(QStringLiteral("Label2"));
  label3_ = new QLabel(header);
  label3_->setObjectName(QStringLiteral("Label3"));
  headLayout->addWidget(label2_);
  headLayout->addWidget(label3_);
  layout->addWidget(header);

  auto* middle = new QHBoxLayout;
  auto* group = new QGroupBox(QStringLiteral("Import / Export"), this);
  group->setObjectName(QStringLiteral("RGUE"));
  auto* groupLayout = new QVBoxLayout(group);
  modes_ = new QButtonGroup(this);
  const QString captions[] = {
      QStringLiteral("Kunden Import"), QStringLiteral("Kunden Export (alle)"),
      QStringLiteral("Kunden Export (Journal)"), QStringLiteral("Lieferanten Import"),
      QStringLiteral("Lieferanten Export")};
  // The button ids 0 to 4 are the values of the enum Mode, so the captions must stay in the enum's
  // order.
  for (int i = 0; i < 5; ++i) {
    auto* button = new QRadioButton(captions[i], group);
    modes_->addButton(button, i);
    groupLayout->addWidget(button);
  }
  // setChecked emits no idClicked, so this preselection does not run RGUEClick.
  modes_->button(0)->setChecked(true);
  connect(modes_, &QButtonGroup::idClicked, this, [this](int id) { RGUEClick(id); });
  countryInPlace_ = new QCheckBox(QStringLiteral("Landeskennzeichen"), group);
  countryInPlace_->setObjectName(QStringLiteral("CBLK"));
  countryInPlace_->setToolTip(QStringLiteral("Landeskennung in den Ort übernehmen?"));
  groupLayout->addWidget(countryInPlace_);
  middle->addWidget(group);
  customerPanel_ = Panel(QStringLiteral("Kunde:"), customerFields_);
  supplierPanel_ = Panel(QStringLiteral("Lieferant:"), supplierFields_);
  middle->addWidget(customerPanel_, 1);
  middle->addWidget(supplierPanel_, 1);
  layout->addLayout(middle, 1);

  auto* buttons = new QHBoxLayout;
  start_ = new QPushButton(QStringLiteral("&Starten"), this);
  start_->setObjectName(QStringLiteral("SB_Uebernahme"));
  // Stays disabled until ChooseClient has got through to the library.
  start_->setEnabled(false);
  mandant_ = new QPushButton(QStringLiteral("&Mandant"), this);
  mandant_->setObjectName(QStringLiteral("SBMandant"));
  mandant_->setToolTip(QStringLiteral("Mandant neu suchen!"));
  cancel_ = new QPushButton(QStringLiteral("&Abbruch"), this);
  cancel_->setObjectName(QStringLiteral("SBAbbruch"));
  close_ = new QPushButton(QStringLiteral("B&eenden"), this);
  close_->setObjectName(QStringLiteral("Button_Beenden"));
  for (QPushButton* b : {start_, mandant_, cancel_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  connect(start_, &QPushButton::clicked, this, [this] { SB_UebernahmeClick(); });
  connect(mandant_, &QPushButton::clicked, this, [this] { ChooseClient(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { SBAbbruchClick(); });
  connect(close_, &QPushButton::clicked, this, [this] {
    // In the main window the module's frame closes, and with it this window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->close();
    else
      close();
  });
  cancel_->hide();
  countryInPlace_->setVisible(true);
  supplierPanel_->hide();
}

// The exchange was built on *link_, so it goes first. A view pointer is null if the window was
// never shown or its table could not be opened.
TUebernahmeForm::~TUebernahmeForm() {
  exchange_.reset();
  link_.reset();
  for (auto* view : {customers_.get(), suppliers_.get(), journal_.get()})
    if (view && view->Active()) view->Close();
}

QGroupBox* TUebernahmeForm::Panel(const QString& title, std::array<QLineEdit*, 7>& fields) {
  auto* panel = new QGroupBox(title, this);
  auto* form = new QFormLayout(panel);
  for (int i = 0; i < 7; ++i) {
    fields[size_t(i)] = new QLineEdit(panel);
    fields[size_t(i)]->setReadOnly(true);
    fields[size_t(i)]->setObjectName(QString::fromLatin1(kPanelFields[i]));
    form->addRow(QString::fromLatin1(kPanelFields[i]) + u':', fields[size_t(i)]);
  }
  return panel;
}

int TUebernahmeForm::Mode() const {
  return modes_->checkedId();
}

// Checking a button from code emits no click signal, so RGUEClick is called by hand to switch the
// panels; for an export it also shows the notice.
void TUebernahmeForm::SetMode(int mode) {
  if (QAbstractButton* b = modes_->button(mode)) b->setChecked(true);
  RGUEClick(mode);
}

// Before the first ChooseClient there is no exchange object, and the answer is 1.
int32_t TUebernahmeForm::Client() const {
  return exchange_ ? exchange_->client : 1;
}

void TUebernahmeForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  // Set before the work below, so a further show event arriving while the client is being chosen
  // does not start it again.
  shownOnce_ = true;
  if (services_.Controll) {
    customers_ = std::make_unique<TVAccess>("DEB_Aus");
    suppliers_ = std::make_unique<TVAccess>("KRE_Aus");
    journal_ = std::make_unique<TVAccess>("JOU_AUS");
    // A view that fails to open is dropped, and a null address view later makes SB_UebernahmeClick
    // return without a run.
    if (!print::OpenCatalogueView(*services_.Controll, kTableCustomer, *customers_))
      customers_.reset();
    if (!print::OpenCatalogueView(*services_.Controll, kTableSupplier, *suppliers_))
      suppliers_.reset();
    if (!print::OpenCatalogueView(*services_.Controll, kTableJournalOld, *journal_))
      journal_.reset();
  }
  customerPanel_->show();
  supplierPanel_->hide();
  cancel_->hide();
  countryInPlace_->hide();
  // The client from the firm settings, or 1 without a controller, is shown first; a choice in
  // ChooseClient replaces it.
  const int32_t fibuMandant =
      services_.Controll ? services_.Controll->Firm().Settings.FibuMandant : 1;
  label2_->setText(QString::number(receivables::LedgerClient(fibuMandant)));
  ChooseClient();
}

void TUebernahmeForm::closeEvent(QCloseEvent* event) {
  // A close can arrive in the middle of a run because onAccount processes events. Going on with it
  // could destroy the exchange object while its run is still working.
  if (running_) {
    // The run is on the stack below this event: it stops at its next account, the window stays.
    SBAbbruchClick();
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TUebernahmeForm::ChooseClient() {
  MessageService& messages = CurrentMessageService();
  // Link and exchange are created together on the first call and kept, so "&Mandant" reuses them
  // and a non-null exchange_ implies a link_.
  if (!link_) {
    const QString root = services_.Controll ? services_.Controll->Environment().RootDir : QString();
    link_ = std::make_unique<receivables::TWK_OFCK>(root, messages);
    exchange_ = std::make_unique<receivables::TLedgerExchange>(*link_, messages);
    const int32_t fibuMandant =
        services_.Controll ? services_.Controll->Firm().Settings.FibuMandant : 1;
    exchange_->client = receivables::LedgerClient(fibuMandant);
    // Called from inside a run. Processing events repaints the panel and delivers a click on
    // "&Abbruch", but it also lets other handlers of this window run before the exchange
    // continues.
    exchange_->onAccount = [this](const TVAccess& address) {
      ShowAddress(address);
      QApplication::processEvents();
    };
  }
  if (!link_->Available()) return;
  // Start is locked while the library is checked and the client chosen; if Ready fails, it stays
  // locked until a later call gets through.
  start_->setEnabled(false);
  if (!link_->Ready(MessageKind::Error)) return;
  QString name;
  // Three outcomes: a negative result is a status code shown as text, 0 keeps the client as it
  // was, and a positive result is the new client number. With client 3 set, a result of 0 leaves 3
  // and a result of 7 makes it 7.
  const int32_t result = link_->HoleMandantenNr(this, &name);
  if (result < 0) {
    messages.Show(MessageKind::Question, kCaption, receivables::TWK_OFCK::StatusText(result));
  } else if (result > 0) {
    exchange_->client = result;
    receivables::SetLedgerClient(result);
    label2_->setText(QString::number(result));
    label3_->setText(name.trimmed());
  }
  start_->setEnabled(true);
}

void TUebernahmeForm::RGUEClick(int mode) {
  countryInPlace_->setVisible(mode == kCustomersImport || mode == kSuppliersImport);
  // Relies on the enum's order, customers before suppliers: kJournalExport is 2 and still shows
  // the customer panel, kSuppliersImport is 3 and shows the supplier panel.
  const bool customers = mode <= kJournalExport;
  customerPanel_->setVisible(customers);
  supplierPanel_->setVisible(!customers);
  if (mode == kCustomersExport || mode == kJournalExport || mode == kSuppliersExport)
    CurrentMessageService().Show(
        MessageKind::Information, kCaption,
        QStringLiteral("Werkora arbeitet mit doppelten Suchbegriffen / Kontokürzel!\rBitte "
                       "überprüfen Sie in der Fibu \"Grundeinstellungen,Bedienung\"\rob gleiche "
                       "bzw. doppelte Kontokürzel zugelassen sind!"));
}

// Start and client choice are hidden during a run because clicks are still delivered then: a
// second run or a change of client could otherwise begin inside the first. The flag is what
// closeEvent checks.
void TUebernahmeForm::Running(bool running) {
  running_ = running;
  cancel_->setVisible(running);
  start_->setVisible(!running);
  mandant_->setVisible(!running);
}

void TUebernahmeForm::SB_UebernahmeClick() {
  if (!link_ || !link_->Available() || !exchange_) return;
  const int mode = Mode();
  TVAccess* addresses = mode <= kJournalExport ? customers_.get() : suppliers_.get();
  if (!addresses) return;
  // Filled anew for each run, so the latest client choice and the state of the check box apply.
  receivables::ExchangeSettings settings;
  if (services_.Controll) settings.anschrift12 = services_.Controll->Firm().Settings.Anschrift_1_2;
  settings.fibuMandant = exchange_->client;
  settings.countryInPlace = countryInPlace_->isChecked();
  Running(true);
  // 'D' goes with the customer view, 'K' with the supplier view and 'S' with the customers picked
  // through the journal, the one case that passes the journal view along. Each call returns only
  // when its run is over, so Running(false) comes after the last account.
  switch (mode) {
    case kCustomersImport:
      exchange_->TakeOverAccounts('D', *addresses, settings);
      break;
    case kCustomersExport:
      exchange_->HandOverAccounts('D', *addresses, nullptr, settings);
      break;
    case kJournalExport:
      exchange_->HandOverAccounts('S', *addresses, journal_.get(), settings);
      break;
    case kSuppliersImport:
      exchange_->TakeOverAccounts('K', *addresses, settings);
      break;
    case kSuppliersExport:
      exchange_->HandOverAccounts('K', *addresses, nullptr, settings);
      break;
    default:
      break;
  }
  Running(false);
}

// Reached through the event processing in onAccount. It only sets the flag and tells the link to
// end fetching; the run itself returns later in SB_UebernahmeClick, which restores the buttons.
void TUebernahmeForm::SBAbbruchClick() {
  if (!exchange_) return;
  exchange_->cancel = true;
  link_->BeendeHolen();
}

// Position i in kPanelFields and in the panel's array stand for the same field, since Panel filled
// the array in that order.
void TUebernahmeForm::ShowAddress(const TVAccess& address) {
  std::array<QLineEdit*, 7>& fields = Mode() <= kJournalExport ? customerFields_ : supplierFields_;
  for (int i = 0; i < 7; ++i)
    fields[size_t(i)]->setText(projects::fields::Trimmed(address, kPanelFields[i]));
}
