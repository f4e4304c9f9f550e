/*
 * Builds the quick customer entry from a field table and passes what was typed to the cash
 * register, with or without storing it first. The table's record field names become the object
 * names of the edits, and every later access finds its edit by that name. Both buttons end in
 * HandOver, which fills the values and sets the used flag; storing also sets the stored flag,
 * which decides the account a later take-over passes on. Neither button closes the dialog.
 */
#include "cash/forms/AdresseNeu.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Controll.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace {

// One row of the form. The field serves as the edit's object name, and the length limits what can
// be typed, in characters.
struct Entry {
  const char* label;
  const char* field;
  int length;
};
// "*" marks the fields the record needs; the search key is filled from the name when empty.
constexpr Entry kEntries[] = {
    {"Kunden-Nr.: *", "Konto", 8},
    {"Suchbegriff: *", "Key", 15},
    {"Adresse:", "Anrede", 30},
    {"Name: *", "Bezeichn", 30},
    {"", "Branche", 30},
    {"", "Postfach", 30},
    {"Strasse/Nr.: *", "Strasse", 30},
    {"PlZ/Ort: *", "Ort", 30},
    {"Gruppe:", "Gruppe", 8},
    {"Telefon:", "Telefon", 15},
    {"Fax:", "Telefax", 15},
    {"Zahlungsbed.:", "Zahlung", 4},
};

}  // namespace

TWKAdresseNeu::TWKAdresseNeu(TForm_Controll& controll, QPlainTextEdit* addressBox, QWidget* parent)
    : QDialog(parent), controll_(controll), addressBox_(addressBox) {
  setObjectName(QStringLiteral("WKAdresseNeu"));
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  for (const Entry& e : kEntries) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(e.field));
    edit->setMaxLength(e.length);
    form->addRow(QString::fromUtf8(e.label), edit);
    // The VAT key is a spin box and so has no row in the table; testing for the fax field places
    // it between "Fax:" and "Zahlungsbed.:".
    if (QLatin1String(e.field) == QLatin1String("Telefax")) {
      vatKey_ = new QSpinBox(this);
      vatKey_->setObjectName(QStringLiteral("Mwst"));
      vatKey_->setRange(1, 5);
      vatKey_->setValue(1);
      form->addRow(QStringLiteral("MwSt-Schl:"), vatKey_);
    }
  }
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  auto* takeOver = new QPushButton(QStringLiteral("&Übernehmen"), this);
  auto* store = new QPushButton(QStringLiteral("Stammdaten"), this);
  auto* close = new QPushButton(QStringLiteral("&Beenden"), this);
  // Push buttons in a dialog are auto-default, so without these three calls Enter in an edit would
  // press one of them.
  takeOver->setAutoDefault(false);
  store->setAutoDefault(false);
  close->setAutoDefault(false);
  buttons->addWidget(takeOver);
  buttons->addWidget(store);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(takeOver, &QPushButton::clicked, this, &TWKAdresseNeu::TakeOverCustomer);
  connect(store, &QPushButton::clicked, this, &TWKAdresseNeu::StoreCustomer);
  // Closing accepts the dialog whether or not anything was handed over; Used() tells the two
  // apart, the dialog's result does not.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  customers_ = std::make_unique<TVAccess>("AdresseNeu_DEB");
  if (controll_.OpenTable(kTableCustomer, *customers_)) {
    Field("Konto")->setText(cash::NextCustomerNumber(*customers_));
  } else {
    // A null view marks the address file as unavailable. The dialog stays usable for
    // "&Übernehmen"; StoreCustomer tests for null before it writes.
    customers_.reset();
  }
}

TWKAdresseNeu::~TWKAdresseNeu() = default;

// Null for a name that no edit carries, and also for "Mwst", which is a spin box. Text() uses the
// result unchecked, so it may be called only with names from kEntries.
QLineEdit* TWKAdresseNeu::Field(const char* name) const {
  return findChild<QLineEdit*>(QString::fromLatin1(name));
}

QString TWKAdresseNeu::Text(const char* name) const {
  return Field(name)->text().trimmed();
}

void TWKAdresseNeu::Show(MessageKind kind, const QString& text) {
  controll_.Messages().Show(kind, kCaption, text);
}

// Fills all values from the form except the account, which the caller decides. Empty payment terms
// become "0000". The search key and the group are not among the values and reach only the stored
// record.
void TWKAdresseNeu::HandOver(const QString& account) {
  values_[cash::kQcKonto] = account;
  values_[cash::kQcAnrede] = Text("Anrede");
  values_[cash::kQcBezeichn] = Text("Bezeichn");
  values_[cash::kQcBranche] = Text("Branche");
  values_[cash::kQcPostfach] = Text("Postfach");
  values_[cash::kQcStrasse] = Text("Strasse");
  values_[cash::kQcOrt] = Text("Ort");
  values_[cash::kQcTelefon] = Text("Telefon");
  values_[cash::kQcTelefax] = Text("Telefax");
  values_[cash::kQcMwst] = QString::number(vatKey_->value());
  const QString terms = Text("Zahlung");
  values_[cash::kQcZahlung] = terms.isEmpty() ? QStringLiteral("0000") : terms;
  used_ = true;
}

void TWKAdresseNeu::TakeOverCustomer() {
  QStringList lines;
  if (!Text("Anrede").isEmpty()) lines << Text("Anrede");
  lines << Text("Bezeichn");
  if (!Text("Branche").isEmpty()) lines << Text("Branche");
  if (!Text("Postfach").isEmpty()) lines << Text("Postfach");
  // Name, street and town take a line each even when empty, and a blank line always separates
  // street and town; the other parts are left out when empty. A name, street and town alone give
  // four lines: name, street, blank, town.
  lines << Text("Strasse") << QString() << Text("Ort");
  if (addressBox_) addressBox_->setPlainText(lines.join(u'\n'));
  // The typed account counts only once the customer is stored; before that the sale gets the
  // placeholder, even though the account field already shows a proposed number.
  HandOver(stored_ ? Text("Konto") : cash::kUnstoredCustomer);
}

bool TWKAdresseNeu::StoreCustomer() {
  // Runs before the checks, so the filled key stays in the form even when the customer is refused.
  // The edit cuts it to its 15 characters, so a 30-character name gives its first half.
  if (Text("Key").isEmpty()) Field("Key")->setText(Text("Bezeichn"));
  for (const char* required : {"Konto", "Bezeichn", "Strasse", "Ort"}) {
    if (Text(required).isEmpty()) {
      Show(MessageKind::Error, QStringLiteral("Felder mit * müssen ausgefüllt sein!"));
      Field(required)->setFocus();
      return false;
    }
  }
  // The used-up range proposes no account; "-1" is none.
  if (Text("Konto") == cash::kNoCustomerNumber) {
    Show(MessageKind::Error,
         QStringLiteral("Die Kundennummern %1 bis %2 sind vergeben. Bitte eine freie Kunden-Nr. "
                        "eingeben!")
             .arg(cash::kFirstCustomer)
             .arg(cash::kLastCustomer));
    Field("Konto")->setFocus();
    return false;
  }
  if (!customers_) {
    Show(MessageKind::Error, QStringLiteral("Die Adressdatei kann nicht geöffnet werden."));
    return false;
  }
  cash::QuickCustomerValues values;
  values[cash::kQcKonto] = Text("Konto");
  values[cash::kQcAnrede] = Text("Anrede");
  values[cash::kQcBezeichn] = Text("Bezeichn");
  values[cash::kQcBranche] = Text("Branche");
  values[cash::kQcPostfach] = Text("Postfach");
  values[cash::kQcStrasse] = Text("Strasse");
  values[cash::kQcOrt] = Text("Ort");
  values[cash::kQcTelefon] = Text("Telefon");
  values[cash::kQcTelefax] = Text("Telefax");
  values[cash::kQcMwst] = QString::number(vatKey_->value());
  values[cash::kQcZahlung] = Text("Zahlung").isEmpty() ? QStringLiteral("0000") : Text("Zahlung");
  // Key and group go in as separate arguments because the values have no place for them. On any
  // status but success the function returns before HandOver, so values and flags stay as they were
  // and the cashier can correct the entry and try again.
  const int16_t status =
      cash::InsertQuickCustomer(*customers_, values, Text("Key"), Text("Gruppe"));
  if (status != btrieve::status::kSuccess) {
    Show(
        MessageKind::Error,
        status == btrieve::status::kDuplicateKey
            ? QStringLiteral("Die Kunden-Nr. %1 ist bereits vergeben.").arg(Text("Konto"))
            : QStringLiteral("Der Kunde konnte nicht gespeichert werden (Status %1).").arg(status));
    Field("Konto")->setFocus();
    return false;
  }
  stored_ = true;
  HandOver(Text("Konto"));
  return true;
}
