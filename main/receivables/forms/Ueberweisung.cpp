/*
 * Builds one dialog with a form page and a print page for a bank slip, fills it from an order and
 * a bank context, and prints what its fields then hold. All panels are built up front and their
 * fields and labels are registered by name in two maps, so filling, currency switching and
 * printing address widgets by string. FormShow, run on the first show, reveals the panel, reads
 * the context and fills the fields; BankChange repeats the last two steps. Clicks and special keys
 * arrive in one event filter, which hands them on. Edits made by hand go to the print layout but
 * not back into the order.
 */
#include "receivables/forms/Ueberweisung.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Controll.h"
#include "MessageService.h"
#include "receivables/core/AmountInWords.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/forms/WKGetReportPanel.h"

using namespace receivables;

namespace {

const QString kBankHint = QStringLiteral("Klick = Bank wechseln!");
const QString kCurrencyHint = QStringLiteral("DM / EURO umschalten = BILD hoch / runter");
const QString kChequeCurrencyHint = QStringLiteral("DM / EURO umschalten = Click!");
const QString kEuroCaption = QStringLiteral(" EUR ");
const QString kNoEuroRate =
    QStringLiteral("Im Firmenstamm ist kein Euro-Kurs eingetragen:\nder Betrag bleibt in DM.");

}  // namespace

// The flags leave a title bar without a close box, so Beenden and Escape are the ways out. The
// order's values enter the fields later, in FormShow.
TUeberweisung::TUeberweisung(TUeberweisungServices services, TSlipOrder order, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      services_(std::move(services)),
      order_(std::move(order)) {
  setObjectName(QStringLiteral("Ueberweisung"));
  const QString title = SlipTitle(order_.kind);
  setWindowTitle(title.isEmpty() ? QStringLiteral("Überweisung") : title);
  resize(640, 420);
  auto* layout = new QVBoxLayout(this);
  auto* toolbar = new QHBoxLayout;
  const struct {
    const char* caption;
    const char* name;
    const char* hint;
  } buttons[] = {
      {"Be&enden", "TBBeenden", "Nicht speichern & Programmende"},
      {"&Drucken", "TBDrucken", "Listen drucken"},
      {"&Bearbeiten", "TBBearbeiten", "Überweisung bearbeiten!"},
  };
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setToolTip(QString::fromUtf8(b.hint));
    // QDialog makes its push buttons auto-default, so without this Enter in a field would press
    // one of them.
    button->setAutoDefault(false);
    toolbar->addWidget(button);
  }
  toolbar->addStretch(1);
  layout->addLayout(toolbar);
  // The buttons are found again by object name; a name changed in the table above must change here
  // and in FormShow too, as a failed lookup gives null.
  connect(findChild<QPushButton*>(QStringLiteral("TBBeenden")), &QPushButton::clicked, this,
          &QDialog::reject);
  connect(findChild<QPushButton*>(QStringLiteral("TBDrucken")), &QPushButton::clicked, this,
          &TUeberweisung::TBDruckenClick);
  connect(findChild<QPushButton*>(QStringLiteral("TBBearbeiten")), &QPushButton::clicked, this,
          &TUeberweisung::TBBearbeitenClick);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->addTab(BuildFormPage(), QStringLiteral("Formular"));
  auto* printPage = new QWidget(pages_);
  auto* printLayout = new QHBoxLayout(printPage);
  chooser_ = new print::TWKGetReportPanel(services_.Controll, services_.Output, printPage);
  chooser_->setObjectName(QStringLiteral("WKGetReport1"));
  chooser_->setMinimumWidth(200);
  printLayout->addWidget(chooser_, 1);
  // Without this service printerPanel_ stays null, which is why later calls on it are guarded.
  if (services_.PrinterPanel) {
    printerPanel_ = new print::TPrintSettingsPanel(print::TransferPrintForm(),
                                                   *services_.PrinterPanel, printPage);
    printLayout->addWidget(printerPanel_, 2);
  }
  pages_->addTab(printPage, print::TransferPrintForm().pageCaption);
  layout->addWidget(pages_, 1);

  // Read here for the euro setting, with bank_ still at its initial 1; FormShow reads the context
  // again before filling. The block below needs Field and Label to find their widgets, so it must
  // follow BuildFormPage.
  context_ = Context();
  if (context_.euroKonv) {
    for (const char* name : {"Label29", "Label8"}) {
      QLabel* label = Label(QString::fromLatin1(name));
      label->setText(kEuroCaption);
      label->setToolTip(QString());
    }
    Field(QStringLiteral("DM_Euro"))->setToolTip(QString());
    Field(QStringLiteral("S_DM_EURO"))->setToolTip(QString());
    Field(QStringLiteral("DM_Euro"))->setText(QStringLiteral("EUR"));
    Field(QStringLiteral("S_DM_EURO"))->setText(QStringLiteral("EUR"));
  }
}

TUeberweisung::~TUeberweisung() = default;

// Registers the edit under its object name and puts the dialog's event filter on it, which is how
// the page and arrow keys reach the dialog. A field created without this helper is missed by
// FillFields and by printing. Names are case-sensitive (s_ is SEPA, S_ is cheque) and must be
// unique across the panels, since a repeated name would replace the earlier entry.
QLineEdit* TUeberweisung::AddField(QWidget* panel, const char* name) {
  auto* edit = new QLineEdit(panel);
  edit->setObjectName(QString::fromLatin1(name));
  fields_[edit->objectName()] = edit;
  edit->installEventFilter(this);
  return edit;
}

// Unlike AddField this installs no event filter; a label that reacts to a click gets it
// separately.
QLabel* TUeberweisung::AddLabel(QWidget* panel, const char* name, const QString& caption) {
  auto* label = new QLabel(caption, panel);
  label->setObjectName(QString::fromLatin1(name));
  labels_[label->objectName()] = label;
  return label;
}

// Gives null for an unknown name and also for a widget already destroyed, because the map holds
// QPointers. Several callers use the result unchecked, so the names they pass must stay
// registered.
QLineEdit* TUeberweisung::Field(const QString& name) const {
  const auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second.data();
}

QLabel* TUeberweisung::Label(const QString& name) const {
  const auto it = labels_.find(name);
  return it == labels_.end() ? nullptr : it->second.data();
}

// U and Z share one panel, and FillFields gives it a different header for each. A letter other
// than these four yields null, and FormShow then reveals no panel.
QWidget* TUeberweisung::Panel(QChar kind) const {
  if (kind == u'U' || kind == u'Z') return transferPanel_;
  if (kind == u'P') return sepaPanel_;
  if (kind == u'S') return chequePanel_;
  return nullptr;
}

QWidget* TUeberweisung::BuildFormPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  transferPanel_ = BuildTransferPanel(page);
  sepaPanel_ = BuildSepaPanel(page);
  chequePanel_ = BuildChequePanel(page);
  // The panels start hidden. Building them whatever the kind lets ShowAmount write to fields of a
  // panel that is not on screen.
  for (QWidget* panel : {transferPanel_, sepaPanel_, chequePanel_}) {
    layout->addWidget(panel);
    panel->hide();
  }
  layout->addStretch(1);
  return page;
}

QWidget* TUeberweisung::BuildTransferPanel(QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("PanelUeberweisung"));
  auto* grid = new QGridLayout(panel);
  auto* head = new QHBoxLayout;
  QLabel* bank = AddLabel(panel, "Label15", QString());
  bank->setToolTip(kBankHint);
  bank->installEventFilter(this);
  head->addWidget(bank);
  head->addWidget(AddLabel(panel, "Label17", QString()));
  head->addWidget(AddLabel(panel, "Label16", QString()), 1);
  grid->addLayout(head, 0, 0, 1, 4);
  const std::pair<const char*, const char*> rows[] = {
      {"Empfänger:", "Empfaenger"},
      {"Konto-Nr. des Empfängers:", "Konto"},
      {"Bankleitzahl:", "BLZ"},
      {"bei (Kreditinstitut):", "Bank"},
      {"Verwendungszweck:", "Verwendung1"},
      {"", "Verwendung2"},
      {"Kontoinhaber:", "KontoInhaber"},
      {"Konto-Nr. des Kontoinhabers:", "KontoNrInhaber"},
  };
  int row = 1;
  for (const auto& [caption, name] : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), row, 0);
    // The field takes the current row and then advances it, so caption and field share a line: the
    // eight entries fill rows 1 to 8 and the currency line lands in row 9.
    grid->addWidget(AddField(panel, name), row++, 1, 1, 3);
  }
  grid->addWidget(AddLabel(panel, "Label8", QStringLiteral("DM od. EUR*")), row, 0);
  QLineEdit* currency = AddField(panel, "DM_Euro");
  currency->setToolTip(kCurrencyHint);
  // Read-only keeps typed text out of a value that has to match the currency switch. The page keys
  // still work, because the event filter sees them before the edit does.
  currency->setReadOnly(true);
  currency->setMaximumWidth(60);
  grid->addWidget(currency, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("Betrag:"), panel), row, 2);
  grid->addWidget(AddField(panel, "Wert"), row, 3);
  return panel;
}

QWidget* TUeberweisung::BuildSepaPanel(QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("PanelSepa"));
  auto* grid = new QGridLayout(panel);
  auto* head = new QHBoxLayout;
  QLabel* bank = AddLabel(panel, "Label40", QString());
  bank->setToolTip(kBankHint);
  bank->installEventFilter(this);
  head->addWidget(bank);
  head->addWidget(AddLabel(panel, "Label41", QString()));
  head->addWidget(AddLabel(panel, "Label42", QString()), 1);
  grid->addLayout(head, 0, 0, 1, 4);
  const std::pair<const char*, const char*> rows[] = {
      {"Empfänger:", "s_Empfaenger"},
      {"IBAN:", "s_IBAN"},
      {"BIC:", "s_BIC"},
      {"Verwendungszweck:", "s_Verwendung1"},
      {"", "s_Verwendung2"},
      {"Kontoinhaber:", "s_KontoInhaber"},
      {"IBAN des Kontoinhabers:", "s_IBANInhaber"},
  };
  int row = 1;
  for (const auto& [caption, name] : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), row, 0);
    grid->addWidget(AddField(panel, name), row++, 1, 1, 3);
  }
  // The currency is a fixed label, so this panel offers no way to call SwitchCurrency. After seven
  // entries it stands in row 8.
  grid->addWidget(new QLabel(QStringLiteral("EUR"), panel), row, 0);
  grid->addWidget(new QLabel(QStringLiteral("Betrag:"), panel), row, 2);
  grid->addWidget(AddField(panel, "SepaWert"), row, 3);
  return panel;
}

QWidget* TUeberweisung::BuildChequePanel(QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("PanelScheck"));
  auto* grid = new QGridLayout(panel);
  int row = 0;
  // Advances row by reference, so the order of the calls is the order on screen and, as Qt follows
  // creation order, the default tab order as well.
  const auto line = [&](const char* caption, const char* name) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), row, 0);
    grid->addWidget(AddField(panel, name), row++, 1, 1, 3);
  };
  line("Verwendungszweck:", "S_Verw1");
  line("", "S_Verw2");
  QLabel* currencyLabel = AddLabel(panel, "Label29", QStringLiteral("DM od. EUR*"));
  currencyLabel->setToolTip(kChequeCurrencyHint);
  // QLabel has no clicked signal; the click is caught as a mouse release in eventFilter.
  currencyLabel->installEventFilter(this);
  grid->addWidget(currencyLabel, row, 0);
  QLineEdit* currency = AddField(panel, "S_DM_EURO");
  currency->setToolTip(kCurrencyHint);
  currency->setReadOnly(true);
  currency->setMaximumWidth(60);
  grid->addWidget(currency, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("Betrag:"), panel), row, 2);
  QLineEdit* value = AddField(panel, "S_WERT");
  // editingFinished comes on Enter or loss of focus but not on setText, so ShowAmount has to call
  // ChequeAmountLeft itself after writing the amount.
  connect(value, &QLineEdit::editingFinished, this, &TUeberweisung::ChequeAmountLeft);
  grid->addWidget(value, row++, 3);
  line("Betrag in Worten:", "S_WertInWort1");
  line("", "S_WertInWort2");
  line("an:", "S_Anschr1");
  for (const char* name : {"S_Anschr2", "S_Anschr3", "S_Anschr4", "S_Anschr5"}) line("", name);
  line("Ausstellungsort:", "S_Ort");
  line("Datum:", "S_Date");
  return panel;
}

// A Context callback, if set, supplies everything. Otherwise the firm record is read, and with
// neither there is just today's date beside the struct's defaults. The result depends on bank_,
// which must be set before the call.
TSlipContext TUeberweisung::Context() const {
  if (services_.Context) return services_.Context(bank_);
  TSlipContext context;
  context.today = QDate::currentDate();
  if (!services_.Controll) return context;
  TForm_Controll& controll = *services_.Controll;
  context.euroKonv = controll.Firm().Settings.EuroKonv;
  context.euroRate = controll.Firm().Settings.EuroKurs;
  TGetFir_Para firm(controll);
  context.bank = firm.GetBankData(bank_);
  // GetFirmAddress hands back four texts at once; the first three are received and dropped, and
  // the town goes into the context.
  QString name1, name2, street;
  firm.GetFirmAddress(name1, name2, street, context.firmTown);
  return context;
}

void TUeberweisung::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event each time the window is shown again; the flag keeps edits made by hand
  // from being overwritten then.
  if (!shown_) FormShow();
}

void TUeberweisung::FormShow() {
  // Set first, so that a direct call made before the window is shown is not repeated by showEvent.
  shown_ = true;
  if (QWidget* panel = Panel(order_.kind)) panel->show();
  bank_ = 1;
  // Context reads bank_ and FillFields reads context_, so bank, context and filling must stay in
  // this order.
  context_ = Context();
  FillFields();
  if (printerPanel_) printerPanel_->Show();
  print::TWKGetReport& chooser = chooser_->Chooser();
  chooser.VASelect = order_.kind;
  chooser.SetDBName(QStringLiteral("OffenePosten"));
  if (services_.Controll) chooser.SetDirectory(services_.Controll->GetFirmPath(9));
  findChild<QPushButton*>(QStringLiteral("TBDrucken"))->setFocus();
}

// Overwrites each field that FillSlipFields names, so text typed by hand is lost on a bank change.
// Both currency switches are passed in and therefore survive it.
void TUeberweisung::FillFields() {
  const QChar kind = order_.kind;
  const TSlipFields fields = FillSlipFields(order_, context_, transferSwitch_, chequeSwitch_);
  // A name without a widget is skipped, so the map may hold more than the panels show.
  for (const auto& [name, text] : fields)
    if (QLineEdit* edit = Field(name)) edit->setText(text);
  const QString bankName = context_.bank.Bank.trimmed();
  // A cheque gets no header text, as neither branch applies to kind S.
  if (kind == u'U' || kind == u'P') {
    const bool sepa = kind == u'P';
    Label(sepa ? QStringLiteral("Label40") : QStringLiteral("Label15"))
        ->setText(QStringLiteral("Überweisungsauftrag an "));
    QLabel* name = Label(sepa ? QStringLiteral("Label42") : QStringLiteral("Label16"));
    QFont font = name->font();
    font.setBold(true);
    font.setPointSize(10);
    name->setFont(font);
    name->setText(bankName);
    Label(sepa ? QStringLiteral("Label41") : QStringLiteral("Label17"))->setText(context_.bank.BLZ);
  } else if (kind == u'Z') {
    Label(QStringLiteral("Label15"))->setText(QStringLiteral("Überweisungsauftrag"));
    Label(QStringLiteral("Label17"))->setText(QStringLiteral(" / Zahlschein"));
    QLabel* name = Label(QStringLiteral("Label16"));
    QFont font = name->font();
    font.setFamily(QStringLiteral("Small Fonts"));
    font.setBold(false);
    font.setPointSize(7);
    name->setFont(font);
    name->setText(QStringLiteral("(Name und Sitz des beauftragten Kreditinstituts)"));
    // The message appears only if name, BLZ and Konto are all empty. It comes after the fields
    // were filled, and again whenever a bank change leads to a bank without data.
    if (context_.bank.Bank.trimmed().isEmpty() && context_.bank.BLZ.isEmpty() &&
        context_.bank.Konto.isEmpty())
      CurrentMessageService().Show(MessageKind::Information, windowTitle(),
                                   QStringLiteral("Bankdaten nicht hinterlegt!!!\nIm Firmenstamm "
                                                  "eintragen\noder manuell ausfüllen!"));
  }
}

// Starts from order_.amount each time, not from the text on screen. Switching back and forth
// therefore adds up no rounding, but an amount typed by hand is replaced.
void TUeberweisung::ShowAmount(bool cheque) {
  if (cheque) {
    const auto [currency, value] = SlipAmount(order_.amount, chequeSwitch_, context_);
    Field(QStringLiteral("S_DM_EURO"))->setText(currency);
    Field(QStringLiteral("S_WERT"))->setText(value);
    ChequeAmountLeft();
    return;
  }
  const auto [currency, value] = SlipAmount(order_.amount, transferSwitch_, context_);
  Field(QStringLiteral("DM_Euro"))->setText(currency);
  Field(QStringLiteral("Wert"))->setText(value);
  // The SEPA amount has no switch of its own and follows transferSwitch_.
  Field(QStringLiteral("SepaWert"))->setText(value);
}

void TUeberweisung::SwitchCurrency(bool cheque) {
  // A firm that has converted knows only euro.
  if (context_.euroKonv) return;
  // The negated comparison refuses NaN as well as zero and negative rates.
  if (!(context_.euroRate > 0)) {
    CurrentMessageService().Show(MessageKind::Error, windowTitle(), kNoEuroRate);
    return;
  }
  // Taken by reference, so the toggle changes the member itself. Cheque and transfer keep separate
  // states.
  bool& on = cheque ? chequeSwitch_ : transferSwitch_;
  on = !on;
  ShowAmount(cheque);
}

// Text that cannot be put into words brings an error and leaves the earlier words standing, since
// the return comes before the write.
void TUeberweisung::ChequeAmountLeft() {
  const QString text = Field(QStringLiteral("S_WERT"))->text();
  const std::optional<QString> words = AmountTextInWords(text);
  if (!words) {
    CurrentMessageService().Show(MessageKind::Error, kNoAmountWordsCaption,
                                 NoAmountWordsMessage(text.trimmed()));
    return;
  }
  Field(QStringLiteral("S_WertInWort1"))->setText(*words);
}

void TUeberweisung::BankChange() {
  // Toggles between 1 and 2. The context has to be read anew before FillFields, which would
  // otherwise show the old bank again.
  bank_ = bank_ == 1 ? 2 : 1;
  context_ = Context();
  FillFields();
}

void TUeberweisung::TBBearbeitenClick() {
  pages_->setCurrentIndex(0);
  const char* first = order_.kind == u'S'   ? "S_Verw1"
                      : order_.kind == u'P' ? "s_Empfaenger"
                                            : "Empfaenger";
  if (QLineEdit* edit = Field(QString::fromLatin1(first))) edit->setFocus();
}

// Clicked on the form page, this turns to the print page, picks a layout and prints straight on
// without waiting for a choice. Clicked on the print page, it skips that step and prints the
// layout selected there. A completed run ends on the form page, so the next click begins with the
// first layout again.
void TUeberweisung::TBDruckenClick() {
  print::TWKGetReport& chooser = chooser_->Chooser();
  if (pages_->currentIndex() == 0) {
    pages_->setCurrentIndex(1);
    chooser.ShowFirstLayout();
    // The mask lists the classic order first; a SEPA order printed on it would lose IBAN and BIC.
    if (order_.kind == u'P') {
      print::TWKFileList& list = chooser.FileList();
      const QStringList& items = list.Items();
      for (int i = 0; i < items.size(); ++i)
        if (items[i].contains(u"SEPA", Qt::CaseInsensitive)) {
          // The first match wins; if no entry contains SEPA, the choice made by ShowFirstLayout
          // stands.
          list.SetItemIndex(i);
          break;
        }
    }
  }
  print::TWKLayoutForm* form = chooser.GetReportForm();
  // Returning here leaves the print page open, because the switch back to the form page is at the
  // end.
  if (!form || !chooser.Report()) return;
  print::TWKQuickRep& report = *chooser.Report();
  // Handlers set earlier on this report are removed, so that neither runs during engine.Run.
  report.BeforePrint = nullptr;
  report.OnNeedData = nullptr;
  // Collects the fields of all three panels, hidden ones included; the kind is passed along with
  // them to SlipLayoutValues.
  TSlipFields shown;
  for (const auto& [name, edit] : fields_)
    if (edit) shown[name] = edit->text();
  const QString missing =
      FillSlipLayout(*form, SlipLayoutValues(order_.kind, shown, context_.today));
  MessageService& messages = CurrentMessageService();
  // Tests for a null string, not an empty one: an empty but non-null text would still bring the
  // message.
  if (!missing.isNull())
    messages.Show(MessageKind::Information, kNoAmountWordsCaption, NoAmountWordsMessage(missing));
  // Applied before engine.Run, so the pages are produced from a report that already carries the
  // panel's settings.
  if (printerPanel_) printerPanel_->ApplyPanelToReport(report);
  print::TReportEngine engine;
  print::TReportPages pages = engine.Run(report);
  pages.title = windowTitle();
  QString error;
  const bool printed = PrintFormPages(services_, printerPanel_, pages, error);
  // A false result with an empty error text passes without a message.
  if (!printed && !error.isEmpty()) messages.Show(MessageKind::Error, windowTitle(), error);
  pages_->setCurrentIndex(0);
}

// Moves the focus for the pairs of field and key in the table and consumes the key. Down in
// S_Verw2 goes to S_DM_EURO; Up in S_Verw2 has no entry, gives false and is handled as usual. The
// table names cheque fields only, so the other panels are not affected.
bool TUeberweisung::ChequeArrow(QObject* watched, int key) {
  const struct {
    const char* from;
    int key;
    const char* to;
  } moves[] = {
      {"S_Date", Qt::Key_Down, "S_Anschr1"},    {"S_Anschr1", Qt::Key_Up, "S_Date"},
      {"S_Anschr5", Qt::Key_Down, "S_Verw1"},   {"S_Verw2", Qt::Key_Down, "S_DM_EURO"},
      {"S_WertInWort1", Qt::Key_Up, "S_Verw2"},
  };
  for (const auto& m : moves) {
    if (m.key != key || watched->objectName() != QLatin1String(m.from)) continue;
    Field(QString::fromLatin1(m.to))->setFocus();
    return true;
  }
  return false;
}

// Clicks are acted on but still passed to the base class, whereas a handled key returns true and
// goes no further.
bool TUeberweisung::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    const QString name = watched->objectName();
    if (name == u"Label15" || name == u"Label40") BankChange();
    if (name == u"Label29") SwitchCurrency(true);
  } else if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const QString name = watched->objectName();
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      if (name == u"DM_Euro" || name == u"S_DM_EURO") {
        // Both page keys do the same toggle, whatever their direction. The key is consumed even
        // when SwitchCurrency refuses.
        SwitchCurrency(name == u"S_DM_EURO");
        return true;
      }
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && ChequeArrow(watched, key)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

// QDialog's accept and reject both end in done, so this call is made for the Beenden button as
// well as for Escape.
void TUeberweisung::done(int result) {
  ReturnToRootFolder(services_.Controll);
  QDialog::done(result);
}

namespace receivables {

void ShowTransferSlip(QWidget* parent, const TUeberweisungServices& services,
                      const TSlipOrder& order) {
  // The window lives until exec returns and holds its own copies of services and order, so text
  // typed into it ends with this call.
  TUeberweisung window(services, order, parent);
  window.exec();
}

}  // namespace receivables
