// TOP_Form: entering, changing and deleting items in the record panel, and the two payment panels.
#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "MessageService.h"
#include "VAccess.h"
#include "receivables/forms/OPDunningPages.h"
#include "receivables/forms/OPForm.h"

using receivables::OpenItem;
using receivables::OpenItemNode;
using receivables::TBookStatus;
using receivables::TPaymentInput;

namespace {

const QString kCaption = QStringLiteral("Werkora");
const QString kHeldText = QStringLiteral("Datensatz wird bearbeitet!! nur lesen möglich!");
const QString kCheckAmountText = QStringLiteral("Bitte überprüfen Sie den Zahlbetrag!");
const QString kNotBalancedText =
    QStringLiteral("OP ist noch nicht ausgeglichen!\nWollen Sie den OP wirklich löschen?");
const QString kSettledText = QStringLiteral("OP ist ausgeglichen!\nWollen Sie den OP ausbuchen?");
const QString kOverpaidText =
    QStringLiteral("OP wurde überzahlt!\nWollen Sie den OP trotzdem ausbuchen?");
const QString kDeleteColour = QStringLiteral("background-color: rgb(255, 136, 136)");

// The entries of the record panel, with the widths of their fields (0: a number or date).
struct Entry {
  const char* name;
  int width;
};
// This list drives the wiring of the fields, their length limits and the read-only switch. Each
// name has to exist in fields_, because the lookups use at(), which throws for an unknown one.
const Entry kEntries[] = {
    {"Konto", 10},     {"Name", 30},      {"BelegNr", 10},  {"KommNr", 10},     {"Buchtext", 50},
    {"Buchtext2", 50}, {"Belegdatum", 0}, {"Zieldatum", 0}, {"ZlGerWartet", 0}, {"SkontoDatum", 0},
    {"SkontoProz", 0}, {"Brutto1", 0},    {"Mwst1", 0},     {"Netto1", 0},
};
// The dates the document date sets.
const char* const kFollowingDates[] = {"SkontoDatum", "Zieldatum", "ZlGerWartet"};

// The current day as a day number without time of day, counted from 30.12.1899 as 0, the same form
// the item's dates have.
double Today() {
  return double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// Only Yes gives true; the callers treat every other answer as a refusal and write nothing off.
bool AskYes(const QString& text) {
  return CurrentMessageService().Ask(MessageKind::Information, kCaption, text,
                                     MessageButtons::YesNo,
                                     MessageAnswer::Yes) == MessageAnswer::Yes;
}

void Tell(const QString& text) {
  CurrentMessageService().Show(MessageKind::Information, kCaption, text);
}

// What the panel changes of a stored item; its paid sums, dunning and payment-run fields stay as
// stored.
void TakeEntries(const OpenItem& panel, OpenItem& stored) {
  // Only index 0 of the amount arrays is copied, since the panel has one set of amounts. A field
  // added to the panel has to be added here too, or a change to it is lost on saving.
  stored.EinAus = panel.EinAus;
  stored.Konto = panel.Konto;
  stored.Name = panel.Name;
  stored.BelegNr = panel.BelegNr;
  stored.KommNr = panel.KommNr;
  stored.Buchtext = panel.Buchtext;
  stored.Buchtext2 = panel.Buchtext2;
  stored.Belegdatum = panel.Belegdatum;
  stored.Zieldatum = panel.Zieldatum;
  stored.ZlGerWartet = panel.ZlGerWartet;
  stored.SkontoDatum = panel.SkontoDatum;
  stored.SkontoProz = panel.SkontoProz;
  stored.SkontoWert = panel.SkontoWert;
  stored.Brutto[0] = panel.Brutto[0];
  stored.MwSt[0] = panel.MwSt[0];
  stored.Steuer[0] = panel.Steuer[0];
  stored.Netto[0] = panel.Netto[0];
}

// The dunning fields the user changed in the dunning panel; the others stay as stored, which a
// dunning print may have changed since the panel was filled.
void TakeDunningEdits(const OpenItem& panel, const OpenItem& shown, OpenItem& stored) {
  // Compares three states: what the panel holds now, what it was filled with, and what is stored.
  // If it was filled with level 1 and a print has since stored 2, an untouched 1 equals the
  // earlier value and 2 stays; a typed 3 differs and replaces it.
  const auto take = [](const auto& edited, const auto& before, auto& target) {
    if (edited != before) target = edited;
  };
  take(panel.Mahnstufe, shown.Mahnstufe, stored.Mahnstufe);
  take(panel.RADate, shown.RADate, stored.RADate);
  take(panel.Vollstreckgeb, shown.Vollstreckgeb, stored.Vollstreckgeb);
  // The three dunning dates and fees are compared one by one, so editing the second leaves the
  // first and third as stored.
  for (size_t i = 0; i < 3; ++i) {
    take(panel.Mahndate[i], shown.Mahndate[i], stored.Mahndate[i]);
    take(panel.Mahngebuehr[i], shown.Mahngebuehr[i], stored.Mahngebuehr[i]);
  }
}

}  // namespace

// ---- Building and wiring

QWidget* TOP_Form::BuildPaymentPanels(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  termsHint_ = new QLabel(box);
  termsHint_->setObjectName(QStringLiteral("TermsHint"));
  termsHint_->setFrameShape(QFrame::StyledPanel);
  termsHint_->hide();
  layout->addWidget(termsHint_);

  // The amount and the date a row each, the discount percentage and value side by side: the
  // column beside the record panel is narrow at the window's minimum size.
  struct Field {
    const char* label;
    const char* name;
    const char* hint;
    const char* widest;
  };
  struct Button {
    const char* caption;
    const char* name;
    const char* hint;
  };
  // One builder serves both panels. It captures by reference, which is fine because it runs only
  // inside this method; the slots connected in it outlive the call and therefore copy name and
  // customer.
  const auto panel = [&](bool customer, std::initializer_list<Field> fields,
                         std::initializer_list<Button> buttons) {
    auto* group = new QGroupBox(
        customer ? QStringLiteral("AR ausgleichen ") : QStringLiteral("ER ausgleichen "), box);
    group->setObjectName(customer ? QStringLiteral("DebPanel") : QStringLiteral("KrePanel"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    int at = 0;
    for (const Field& f : fields) {
      auto* edit = new QLineEdit(group);
      const QString name = QString::fromLatin1(f.name);
      edit->setObjectName(name);
      edit->setToolTip(QString::fromUtf8(f.hint));
      paymentFields_[name] = edit;
      // Wide enough for the sample text in the current font plus 12 pixels, so a larger font
      // widens the field with it.
      edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString::fromLatin1(f.widest)) +
                            12);
      // The positions 0 to 3 give the rows 0, 1, 2 and 2. The fourth field is the discount value:
      // it gets no label and sits in column 2 beside the percentage, while the fields of the first
      // two rows span both columns.
      const bool value = at == 3;
      const int row = std::min(at++, 2);
      if (!value) grid->addWidget(new QLabel(QString::fromUtf8(f.label), group), row, 0);
      grid->addWidget(edit, row, value ? 2 : 1, 1, row < 2 ? 2 : 1);
      connect(edit, &QLineEdit::editingFinished, this, [this, name] { PaymentFieldLeft(name); });
      // Compared without regard to case, because the two date fields are spelled DEB_Zahldatum and
      // KRE_ZahlDatum.
      if (name.endsWith(QLatin1String("datum"), Qt::CaseInsensitive)) {
        edit->setText(receivables::DateText(Today()));
        // A date typed anew presets the panel again, and the next booking stops once.
        connect(edit, &QLineEdit::textEdited, this, [this, customer](const QString& text) {
          // Waits for a complete date: 01.04.2026 has ten characters, anything shorter is still
          // being typed. The signal comes from typing only, so a date set by the program does not
          // raise checkAmount_.
          if (text.size() <= 9) return;
          checkAmount_ = true;
          PresetPayment(customer);
        });
      }
    }
    auto* buttonGrid = new QGridLayout;
    int placed = 0;
    for (const Button& b : buttons) {
      auto* button = new QPushButton(QString::fromUtf8(b.caption), group);
      button->setObjectName(QString::fromLatin1(b.name));
      button->setToolTip(QString::fromUtf8(b.hint));
      // Two buttons to a row: the third one goes to row 1, column 0.
      buttonGrid->addWidget(button, placed / 2, placed % 2);
      ++placed;
    }
    grid->addLayout(buttonGrid, 3, 0, 1, 3);
    layout->addWidget(group);
    // Both panels start hidden; TBBuchenClick shows the one that fits the item's direction.
    group->hide();
    return group;
  };
  debPanel_ = panel(
      true,
      {{"Zahlbetrag:", "DEBZahlbetrag", "Zahlungsbetrag abzüglich Skonto eintragen!", "999.999,00"},
       {"Zahldatum:", "DEB_Zahldatum", "", "01.04.2026"},
       {"Skonto:", "DebSkProz", "Skonto %", "99,00"},
       {"", "DebSKWert", "Skontobetrag", "9.999,00"}},
      {{"Verbuchen", "SBVerbuchen", "Zahlungsbetrag verbuchen!"},
       {"Ausbuchen", "SBOpAusbuchen", "Offenen Posten ausbuchen!"},
       {"Zahlschein  ", "SBZahlschein", ""}});
  krePanel_ = panel(false,
                    {{"Zahlbetrag:", "KREZahlbetrag",
                      "Skontobetrag wird von diesem Zahlungsbetrag abgezogen!", "999.999,00"},
                     {"Zahldatum:", "KRE_ZahlDatum", "", "01.04.2026"},
                     {"Skonto:", "KreSKProz", "Skonto %", "99,00"},
                     {"", "KreSKWert", "Skontobetrag", "9.999,00"}},
                    {{"Zahlen", "SBzahlen", "Betrag zahlen!"},
                     {"Ausbuchen", "SBOpAusbuchenKre", "Offenen Posten ausbuchen!"},
                     {"&Überweisung", "SBUeberweisung", ""},
                     {"Scheck", "SBScheck", ""}});
  // The names looked up here must match those in the button lists above. For a name that is not
  // there findChild returns null and the button would stay without effect.
  connect(debPanel_->findChild<QPushButton*>(QStringLiteral("SBVerbuchen")), &QPushButton::clicked,
          this, [this] { SBVerbuchenClick(); });
  connect(debPanel_->findChild<QPushButton*>(QStringLiteral("SBOpAusbuchen")),
          &QPushButton::clicked, this, [this] { SBOpAusbuchenClick(true); });
  connect(krePanel_->findChild<QPushButton*>(QStringLiteral("SBzahlen")), &QPushButton::clicked,
          this, [this] { SBzahlenClick(); });
  connect(krePanel_->findChild<QPushButton*>(QStringLiteral("SBOpAusbuchenKre")),
          &QPushButton::clicked, this, [this] { SBOpAusbuchenClick(false); });
  ConnectSlipButtons();
  return box;
}

void TOP_Form::ConnectRecordPanel() {
  // Ties each toolbar action to its handler. Deleting takes two steps: Loeschen asks for
  // confirmation, LoeschenConfirm deletes and NichtLoeschen goes back.
  const std::pair<Button, void (TOP_Form::*)()> handlers[] = {
      {Button::NeuAnlegen, &TOP_Form::TBNeuClick},
      {Button::Aendern, &TOP_Form::TBAendernClick},
      {Button::Speichern, &TOP_Form::TBSpeichernClick},
      {Button::NichtSpeichern, &TOP_Form::TBNSpeichernClick},
      {Button::Loeschen, &TOP_Form::TBLoeschClick},
      {Button::LoeschenConfirm, &TOP_Form::TBLoeschenClick},
      {Button::NichtLoeschen, &TOP_Form::TBN_LoeschenClick},
      {Button::Buchen, &TOP_Form::TBBuchenClick},
  };
  for (const auto& [button, handler] : handlers)
    connect(actions_[button], &QAction::triggered, this, handler);
  for (const Entry& e : kEntries) {
    const QString name = QString::fromLatin1(e.name);
    QLineEdit* edit = fields_.at(name);
    // A width of 0 marks a date or number. Those get no length limit here and are checked when
    // ReadPanel converts them.
    if (e.width > 0) edit->setMaxLength(e.width);
    connect(edit, &QLineEdit::editingFinished, this, [this, name] { FieldLeft(name); });
  }
  directionLabel_->setToolTip(QStringLiteral("Klick = Umschalten Ausgangs-/Eingangsrechnung!"));
  directionLabel_->installEventFilter(this);
  fields_.at(QStringLiteral("Konto"))
      ->setToolTip(QStringLiteral("Rechte Maustaste = Kunde suchen (F2) oder Kundenverwaltung!"));
  for (const char* name : {"Konto", "KommNr"}) {
    QLineEdit* edit = fields_.at(QString::fromLatin1(name));
    edit->installEventFilter(this);
    // The field's own edit menu is replaced. The menu is filled anew at each request, so its
    // captions and enabled entries follow the present direction and whether a new item is being
    // entered.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    const bool account = QLatin1String(name) == QLatin1String("Konto");
    connect(edit, &QWidget::customContextMenuRequested, this,
            [this, edit, account](const QPoint& at) {
              (account ? AccountMenu() : ProjectMenu())->popup(edit->mapToGlobal(at));
            });
  }
  fields_.at(QStringLiteral("KommNr"))
      ->setToolTip(
          QStringLiteral("Rechte Maustaste = Projekt suchen (F2)  oder Projekt anzeigen!"));
}

// Returns null for an unknown name, unlike the at() lookups in the rest of the code, so a caller
// has to check the result.
QLineEdit* TOP_Form::PaymentField(const QString& name) const {
  auto it = paymentFields_.find(name);
  return it == paymentFields_.end() ? nullptr : it->second;
}

void TOP_Form::SetPanelEditable(bool editable) {
  for (const Entry& e : kEntries) fields_.at(QString::fromLatin1(e.name))->setReadOnly(!editable);
  dunningPanel_->SetEditable(editable);
}

// Switching off sets an empty style sheet, which also takes away the blue that ShowDateColours
// gave the three date fields.
void TOP_Form::SetDeleteColour(bool on) {
  for (auto& [name, edit] : fields_) edit->setStyleSheet(on ? kDeleteColour : QString());
}

// Blue marks the dates that follow the document date as long as autoDates_ is on; FieldLeft
// removes it from a single field once that field is left.
void TOP_Form::ShowDateColours() {
  for (const char* name : kFollowingDates)
    fields_.at(QString::fromLatin1(name))
        ->setStyleSheet(autoDates_ ? QStringLiteral("color: blue") : QString());
}

// ---- The record panel

bool TOP_Form::ReadPanel(OpenItem& item) {
  // Starts from the item shown, so that values without a field in the panel, such as the paid
  // sums, are carried along. When false is returned the item is only partly filled, and the
  // callers do not use it.
  item = item_ ? *item_ : OpenItem{};
  const auto text = [this](const char* name) {
    // Only trailing blanks are cut, so leading ones in names and texts stay. The account is
    // trimmed on both sides because it is used as a search key.
    QString t = fields_.at(QString::fromLatin1(name))->text();
    while (t.endsWith(u' ')) t.chop(1);
    return t;
  };
  item.Konto = text("Konto").trimmed();
  item.Name = text("Name");
  item.BelegNr = text("BelegNr");
  item.KommNr = text("KommNr");
  item.Buchtext = text("Buchtext");
  item.Buchtext2 = text("Buchtext2");
  // Names the wrong entry, puts the cursor into its field and returns false, so that a check can
  // end the method with a single return.
  const auto refuse = [this](const char* name, const QString& what) {
    QLineEdit* edit = fields_.at(QString::fromLatin1(name));
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("\"%1\" ist kein gültiger %2.").arg(edit->text(), what));
    edit->setFocus();
    return false;
  };
  const std::pair<const char*, double OpenItem::*> dates[] = {
      {"Belegdatum", &OpenItem::Belegdatum},
      {"Zieldatum", &OpenItem::Zieldatum},
      {"ZlGerWartet", &OpenItem::ZlGerWartet},
      {"SkontoDatum", &OpenItem::SkontoDatum},
  };
  for (const auto& [name, member] : dates) {
    // An unreadable date is refused. Day 0 passes here, while ReadPayment refuses it for a
    // payment.
    const std::optional<double> day = receivables::DayOf(text(name));
    if (!day) return refuse(name, QStringLiteral("Datum"));
    item.*member = *day;
  }
  const std::pair<const char*, double*> amounts[] = {
      {"Brutto1", &item.Brutto[0]},
      {"Mwst1", &item.MwSt[0]},
      {"Netto1", &item.Netto[0]},
  };
  for (const auto& [name, target] : amounts) {
    const std::optional<double> value = receivables::AmountOf(text(name));
    if (!value) return refuse(name, QStringLiteral("Betrag"));
    *target = *value;
  }
  // The percentage is a whole number from 0 to 99, and an empty field counts as 0. An entry such
  // as 2,5 fails in toInt and is refused, and so is 100.
  bool ok = true;
  const QString percent = text("SkontoProz").trimmed();
  item.SkontoProz = percent.isEmpty() ? 0 : percent.toInt(&ok);
  if (!ok || item.SkontoProz < 0 || item.SkontoProz >= 100)
    return refuse("SkontoProz", QStringLiteral("Skontosatz"));
  item.EinAus = outgoing_ ? receivables::kOutgoing : receivables::kIncoming;
  // Derived from the item as a whole, so it has to come after the amounts and the percentage have
  // been read.
  item.SkontoWert = receivables::DiscountValue(item);
  // The dunning panel's fields are the record's like the others.
  QString dunningField;
  // Only outgoing items have dunning values. ReadInto gives back the name of the field it could
  // not read; the panel is shown before that field gets the focus, as a hidden field could not
  // take it.
  if (outgoing_ && !dunningPanel_->ReadInto(item, &dunningField)) {
    QLineEdit* edit = dunningPanel_->Field(dunningField);
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("\"%1\" ist kein gültiger Wert.").arg(edit->text()));
    dunningPanel_->show();
    edit->setFocus();
    return false;
  }
  return true;
}

void TOP_Form::FieldLeft(const QString& name) {
  // Works only while an item is being entered (mode 2) or changed (mode 4). leaving_ stops
  // re-entry: the messages and focus changes below can make another field report that it was left.
  if ((mode_ != 2 && mode_ != 4) || leaving_) return;
  leaving_ = true;
  OpenItem item;
  if (name == QLatin1String("Konto")) {
    // The account comes first because it sets terms_, and the document date rule then uses them
    // for the dates.
    CheckAccount(false);
    DocumentDateRule();
  } else if (name == QLatin1String("Belegdatum")) {
    DocumentDateRule();
  } else if (ReadPanel(item)) {
    if (name == QLatin1String("Brutto1") || name == QLatin1String("Mwst1") ||
        name == QLatin1String("Netto1")) {
      // Whichever amount was typed leads: a net amount gives the gross, a gross or a new tax rate
      // gives the net. For a net amount the gross is worked out before the check, so that the
      // check sees the new value.
      const bool fromNet = name == QLatin1String("Netto1");
      // A gross from the net is checked as a typed one.
      if (fromNet) receivables::CalcAmounts(item, true);
      if (name != QLatin1String("Mwst1") && receivables::NegativeGrossRefused(item)) {
        Tell(receivables::kNegativeGrossText);
        // The refused gross becomes 0 and the amounts depending on it are worked out again, so the
        // panel shows a consistent set.
        item.Brutto[0] = 0;
        receivables::CalcAmounts(item, false);
        ShowRecord(&item);
        fields_.at(QStringLiteral("Buchtext"))->setFocus();
        // Reset on this early way out too; left set, it would make every later call return at
        // once.
        leaving_ = false;
        return;
      }
      if (!fromNet) receivables::CalcAmounts(item, false);
    } else {
      for (const char* date : kFollowingDates)
        if (name == QLatin1String(date)) fields_.at(name)->setStyleSheet(QString());
    }
    ShowRecord(&item);
  }
  leaving_ = false;
}

// fromChange is true when a stored item is opened for changing: its booking texts then stay, and
// an unknown account removes nothing. False is passed for a newly entered account, where the texts
// follow the address. Returns false for an empty account, one outside its range, or an unreadable
// panel.
bool TOP_Form::CheckAccount(bool fromChange) {
  // Dropped first, so that no way out leaves the terms of the previous account in force.
  terms_ = {};
  QLineEdit* konto = fields_.at(QStringLiteral("Konto"));
  const QString account = konto->text().trimmed();
  // An empty field is no entry yet; "Speichern" asks for it.
  if (account.isEmpty()) {
    ShowTermsHint();
    return false;
  }
  if (const QString message = receivables::AccountRangeMessage(outgoing_, account);
      !message.isEmpty()) {
    Tell(message);
    // An account that does not belong to this direction is removed at once, and the cursor returns
    // for another try.
    konto->clear();
    konto->setFocus();
    ShowTermsHint();
    return false;
  }
  OpenItem item;
  if (!ReadPanel(item)) return false;
  // The discount percentage is taken from the terms only when the address was found, since
  // TakeAddress fills terms_ just in that case.
  if (TakeAddress(item, !fromChange)) {
    item.SkontoProz = terms_.discountPercent;
    item.SkontoWert = receivables::DiscountValue(item);
  } else if (!fromChange) {
    DropAddressTexts(item);
  }
  ShowRecord(&item);
  ShowTermsHint();
  return true;
}

// Clears the name and text if the text is exactly what TakeAddress composes: with the name
// Holzbau, "AR, Holzbau" goes, while "Rechnung 12" stays. Both prefixes are tested because the
// direction may already have been switched when this runs.
void TOP_Form::DropAddressTexts(OpenItem& item) {
  // Only what an address put there: a name and text typed by hand stay.
  if (item.Name.isEmpty() || (item.Buchtext != QStringLiteral("AR, ") + item.Name &&
                              item.Buchtext != QStringLiteral("ER, ") + item.Name))
    return;
  item.Name.clear();
  item.Buchtext.clear();
}

// Looks up the account among customers or suppliers and fills name and terms from it, and the
// booking texts if wanted. Without a match it returns false before item or terms_ has been
// touched.
bool TOP_Form::TakeAddress(OpenItem& item, bool texts) {
  TVAccess& addresses = outgoing_ ? *customers_ : *suppliers_;
  addresses.SetIndexNumber(0);
  // The buffer is emptied before the key is set, so nothing of the record read before gets into
  // the search. The letter for the kind, the account and extension 0 make up the key.
  addresses.Clear();
  addresses.SetFieldValue("KZ", std::string(outgoing_ ? "D" : "K"));
  addresses.SetFieldValue("Konto", item.Konto.toStdString());
  addresses.SetFieldValue("Extension", int64_t(0));
  if (addresses.GetEqual() != 0) return false;
  const auto field = [&addresses](const char* name) {
    return QString::fromStdString(addresses.FieldText(name)).trimmed();
  };
  const QString salutation = field("Anrede");
  const QString name1 = field("Bezeichn");
  const bool bySalutation =
      services_.Controll && services_.Controll->Firm().Settings.Anschrift_1_2 == 1;
  // Reads as a choice with two reasons for the salutation: the firm's setting is 1, or the first
  // name field is empty. Without Controll the setting counts as off.
  item.Name = bySalutation || name1.isEmpty() ? salutation : name1;
  if (texts) {
    item.Buchtext = (outgoing_ ? QStringLiteral("AR, ") : QStringLiteral("ER, ")) + item.Name;
    item.Buchtext2.clear();
  }
  // Customers and suppliers keep their payment terms in different fields, so the field is chosen
  // by direction.
  terms_ = receivables::TermsOf(field("Faellig"), field(outgoing_ ? "Zahlung" : "KZahlung"));
  return true;
}

// F2 alone searches for an account. With Alt it refreshes name and texts of the stored item from
// its address, which is written at once without passing through the change mode.
void TOP_Form::KontoKeyDown(QKeyEvent* event) {
  if (event->key() != Qt::Key_F2 || ReadOnly()) return;
  if (event->modifiers() & Qt::AltModifier) {
    // The name and texts of the address again, stored at once.
    if (newItem_ || !item_ || item_->Konto.isEmpty()) return;
    // Kept because Rebuild makes the tree anew and needs the record position to find the item
    // again.
    const std::optional<uint32_t> position = ShownPosition();
    OpenItem stored;
    if (!LockShown(stored)) return;
    const bool found = TakeAddress(stored, true);
    const TBookStatus status = found ? book_->Update(stored) : TBookStatus{};
    // Without an address there is nothing to write, so the lock taken by LockShown has to be given
    // back here.
    if (!found) book_->Release();
    if (!status.Ok()) return Failed(status);
    Rebuild(position);
    return;
  }
  SearchAccount();
}

// Lets the user pick an address for a new item. The chooser leaves the chosen record in target,
// and the account is read from there.
void TOP_Form::SearchAccount() {
  if (!newItem_ || !services_.ChooseAddress) return;
  TVAccess& target = outgoing_ ? *customers_ : *suppliers_;
  if (!services_.ChooseAddress(this, outgoing_ ? 'D' : 'K', target, QString())) return;
  fields_.at(QStringLiteral("Konto"))
      ->setText(QString::fromStdString(target.FieldText("Konto")).trimmed());
  // Setting the text does not emit editingFinished, so the steps for a left field, from the range
  // check to the dates, are started by hand.
  FieldLeft(QStringLiteral("Konto"));
  fields_.at(QStringLiteral("KommNr"))->setFocus();
}

void TOP_Form::SearchProject() {
  if (!newItem_ || !services_.ChooseProject) return;
  const auto chosen = services_.ChooseProject(this);
  if (!chosen) return;
  fields_.at(QStringLiteral("KommNr"))->setText(chosen->first);
  // A project date of 0 means there is none, and the document date already entered stays.
  // Otherwise it is taken over and the dates depending on it follow.
  if (chosen->second != 0) {
    fields_.at(QStringLiteral("Belegdatum"))->setText(receivables::DateText(chosen->second));
    FieldLeft(QStringLiteral("Belegdatum"));
  }
}

QMenu* TOP_Form::AccountMenu() {
  if (!accountMenu_) accountMenu_ = new QMenu(this);
  // The menu is kept and refilled. Clearing deletes the old actions together with their
  // connections, so nothing fires twice.
  accountMenu_->clear();
  QAction* search = accountMenu_->addAction(outgoing_ ? QStringLiteral("Kunden suchen")
                                                      : QStringLiteral("Lieferanten suchen"));
  search->setStatusTip(outgoing_ ? QStringLiteral("Kunde neu suchen!")
                                 : QStringLiteral("Lieferant neu suchen!"));
  // Greyed out under the same conditions under which SearchAccount would return without doing
  // anything.
  search->setEnabled(newItem_ && services_.ChooseAddress);
  connect(search, &QAction::triggered, this, [this] { SearchAccount(); });
  QAction* manage = accountMenu_->addAction(outgoing_ ? QStringLiteral("Kundenverwaltung")
                                                      : QStringLiteral("Lieferantenverwaltung"));
  manage->setStatusTip(outgoing_ ? QStringLiteral("Kundenverwaltung aufrufen!")
                                 : QStringLiteral("Lieferantenverwaltung aufrufen!"));
  manage->setEnabled(bool(services_.OpenAddressWindow));
  connect(manage, &QAction::triggered, this, [this] {
    const QString account = fields_.at(QStringLiteral("Konto"))->text().trimmed();
    if (account.isEmpty()) return;
    // The address window gets the kind and the account in one key, cut to 20 characters: customer
    // 10000 becomes D10000.
    services_.OpenAddressWindow(
        this, ((outgoing_ ? QStringLiteral("D") : QStringLiteral("K")) + account).left(20));
  });
  return accountMenu_;
}

QMenu* TOP_Form::ProjectMenu() {
  if (!projectMenu_) projectMenu_ = new QMenu(this);
  projectMenu_->clear();
  QAction* search = projectMenu_->addAction(QStringLiteral("Projekt suchen"));
  search->setStatusTip(QStringLiteral("Projekt suchen!"));
  search->setEnabled(newItem_ && services_.ChooseProject);
  connect(search, &QAction::triggered, this, [this] { SearchProject(); });
  QAction* show = projectMenu_->addAction(QStringLiteral("Projekt anzeigen"));
  show->setStatusTip(QStringLiteral("Projektexplorer aufrufen!"));
  show->setEnabled(bool(services_.ShowProject));
  connect(show, &QAction::triggered, this, [this] {
    // Read when the entry is chosen, not when the menu is built; an empty project number opens
    // nothing.
    const QString project = fields_.at(QStringLiteral("KommNr"))->text().trimmed();
    if (!project.isEmpty()) services_.ShowProject(this, project);
  });
  return projectMenu_;
}

// Without terms the hint text is empty, and the label is hidden so that it takes no room above the
// payment panels.
void TOP_Form::ShowTermsHint() {
  const QString hint = receivables::TermsHint(terms_);
  termsHint_->setText(hint);
  termsHint_->setVisible(!hint.isEmpty());
}

// Applies the document date to the dates that depend on it, using terms_ and autoDates_. Both must
// be set before the call. If the panel cannot be read it stays as it is.
void TOP_Form::DocumentDateRule() {
  OpenItem item;
  if (!ReadPanel(item)) return;
  receivables::ApplyDocumentDate(item, terms_, autoDates_);
  ShowRecord(&item);
  ShowDateColours();
}

// Switches a new item between outgoing and incoming; a stored item keeps its direction. The order
// matters: the labels set the new direction first, and the range check, address search and dates
// that follow all go by it.
void TOP_Form::LabelEinAusClick() {
  if (!newItem_) return;
  SetDirectionLabels(!outgoing_);
  if (item_) item_->EinAus = outgoing_ ? receivables::kOutgoing : receivables::kIncoming;
  // The account and what its address filled in belong to the other side.
  QLineEdit* konto = fields_.at(QStringLiteral("Konto"));
  // An account valid for the other side as well is kept and looked up again there; any other one
  // is cleared, with the name and text that its address had filled in.
  if (!receivables::AccountRangeMessage(outgoing_, konto->text().trimmed()).isEmpty())
    konto->clear();
  if (!konto->text().trimmed().isEmpty()) {
    CheckAccount(false);
  } else {
    terms_ = {};
    OpenItem item;
    if (ReadPanel(item)) {
      DropAddressTexts(item);
      ShowRecord(&item);
    }
    ShowTermsHint();
  }
  DocumentDateRule();
}

// Ends entering, changing or paying: the lock is returned and the flags, payment panels and
// colours are reset. The toolbar mode is left to the caller, which sets the one that comes next.
void TOP_Form::LeaveEditing() {
  if (book_) book_->Release();
  newItem_ = false;
  changing_ = false;
  autoDates_ = false;
  checkAmount_ = false;
  HidePaymentPanels();
  SetDeleteColour(false);
  ShowTermsHint();
  // A new record shown: its payment date is today again.
  paymentFields_.at(QStringLiteral("DEB_Zahldatum"))->setText(receivables::DateText(Today()));
}

// The record position of the item selected in the tree. Nothing is returned without a selection,
// without an item in the panel, or when the selected node is a group and not an item.
std::optional<uint32_t> TOP_Form::ShownPosition() const {
  const int node = CurrentNode();
  if (node < 0 || !item_) return std::nullopt;
  const OpenItemNode& n = model_->Tree().Node(node);
  if (n.kind != OpenItemNode::Kind::Item) return std::nullopt;
  return n.position;
}

// Locks the item shown and puts it into stored. After true the caller owns the lock and has to end
// it with an update, a deletion or a release. After false the reason has been told, except when no
// item was selected.
bool TOP_Form::LockShown(OpenItem& stored, bool showHeld) {
  const std::optional<uint32_t> position = ShownPosition();
  if (!position) return false;
  stored = *item_;
  const TBookStatus status = book_->Lock(*position, stored);
  if (status.Ok()) return true;
  if (status.HeldElsewhere()) {
    // Saving passes false here, because showing the held record would overwrite what the user has
    // typed.
    if (showHeld) ShowRecord(&stored);
    Tell(kHeldText);
  } else {
    Failed(status);
  }
  return false;
}

void TOP_Form::Failed(const TBookStatus& status) {
  CurrentMessageService().Show(MessageKind::Error, kCaption, status.Text());
}

// Builds the tree again and selects the item by its record position, since node indexes are not
// stable across a rebuild. Without a position, or when the item is no longer in the tree, nothing
// is selected and only the buttons are updated.
void TOP_Form::Rebuild(std::optional<uint32_t> position) {
  BuildTree();
  const std::vector<OpenItemNode>& nodes = model_->Tree().Nodes();
  for (size_t i = 0; position && i < nodes.size(); ++i) {
    if (nodes[i].kind == OpenItemNode::Kind::Item && nodes[i].position == *position) {
      SelectNode(int(i));
      return;
    }
  }
  EnableRecordButtons();
}

// ---- New, change, save, cancel

void TOP_Form::TBNeuClick() {
  if (ReadOnly() || busy_) return;
  const std::optional<OpenItem> shown = item_;
  LeaveEditing();
  newItem_ = true;
  terms_ = {};
  ShowTermsHint();
  OpenItem item;
  // The last saved account is remembered for each direction separately, with outgoing_ as the
  // index. TBSpeichernClick sets it.
  const QString last = lastAccount_[outgoing_];
  if (!last.isEmpty() && shown) {
    // Several invoices of one account in a row are quicker to enter when name, text, discount and
    // dates of the item shown are carried over. Without a last account the dates start from today.
    item.Name = shown->Name;
    item.SkontoProz = shown->SkontoProz;
    item.SkontoDatum = shown->SkontoDatum;
    item.Buchtext = shown->Buchtext;
    item.Zieldatum = shown->Zieldatum;
    item.ZlGerWartet = shown->ZlGerWartet;
  } else {
    item.Zieldatum = Today();
    item.SkontoDatum = Today();
  }
  item.Konto = last;
  item.EinAus = outgoing_ ? receivables::kOutgoing : receivables::kIncoming;
  item.Belegdatum = Today();
  if (services_.Controll) item.MwSt[0] = services_.Controll->Firm().Settings.MwStS[0];
  item.SkontoWert = receivables::DiscountValue(item);
  ShowRecord(&item);
  SetToolbarMode(2);
  // Set before the rule runs, so that the dates of a new item follow its document date from the
  // start. The account is checked before that because it supplies the terms.
  autoDates_ = true;
  if (!item.Konto.isEmpty()) CheckAccount(false);
  DocumentDateRule();
  fields_.at(QStringLiteral("Konto"))->setFocus();
}

void TOP_Form::TBAendernClick() {
  if (ReadOnly() || busy_) return;
  OpenItem stored;
  // The lock stays from here until LeaveEditing or the saving, so nobody else can change the item
  // while it is being edited.
  if (!LockShown(stored)) return;
  changing_ = true;
  autoDates_ = false;
  terms_ = {};
  ShowRecord(&stored);
  SetToolbarMode(4);
  ShowDateColours();
  CheckAccount(true);
  fields_.at(QStringLiteral("Brutto1"))->setFocus();
  // Switched on last: while the panel is being filled the stored dates have to stay and show no
  // blue. From now on they follow when the account or the document date is left.
  autoDates_ = true;
}

void TOP_Form::TBSpeichernClick() {
  if (!newItem_ && !changing_) return;
  // A toolbar button takes no focus: the field being typed in is left first.
  for (const auto& [name, edit] : fields_)
    if (edit->hasFocus()) FieldLeft(name);
  OpenItem item;
  if (!ReadPanel(item)) return;
  QLineEdit* konto = fields_.at(QStringLiteral("Konto"));
  // Asked only here, because CheckAccount lets an empty field be left without a message.
  if (item.Konto.isEmpty()) {
    Tell(QStringLiteral("Bitte Kontonummer eintragen!"));
    konto->setFocus();
    return;
  }
  // Checked again, as the last entry may not have been corrected. Unlike in CheckAccount the entry
  // stays in the field.
  if (const QString message = receivables::AccountRangeMessage(outgoing_, item.Konto);
      !message.isEmpty()) {
    Tell(message);
    konto->setFocus();
    return;
  }
  if (receivables::NegativeGrossRefused(item)) {
    Tell(receivables::kNegativeGrossText);
    fields_.at(QStringLiteral("Buchtext"))->setFocus();
    return;
  }
  std::optional<uint32_t> position = ShownPosition();
  TBookStatus status;
  if (newItem_) {
    uint32_t inserted = 0;
    status = book_->Insert(item, inserted);
    // A new item has no node in the tree yet; the position returned by Insert is what Rebuild
    // selects it by.
    position = inserted;
  } else {
    // Applied to what is stored: the paid sums may have moved since the panel was filled.
    // Taken again, should a failed try have lost it; the panel keeps what was typed.
    OpenItem stored;
    if (!LockShown(stored, false)) return;
    TakeEntries(item, stored);
    if (item_) TakeDunningEdits(item, *item_, stored);
    status = book_->Update(stored);
  }
  // After a failure the mode and the typed values stay, so the user can try to save again.
  if (!status.Ok()) {
    Failed(status);
    return;
  }
  lastAccount_[outgoing_] = item.Konto;
  LeaveEditing();
  Rebuild(position);
  SetToolbarMode(1);
}

void TOP_Form::TBNSpeichernClick() {
  // Remembered first, then used to fill the panel again from the tree.
  const int node = CurrentNode();
  LeaveEditing();
  SetToolbarMode(1);
  // Nothing written: the panel shows the item as stored, or nothing.
  NodeChanged(node);
  toolbar_->setFocus();
}

// ---- Deleting

void TOP_Form::TBLoeschClick() {
  // Only the first step: the panel turns red and the toolbar asks. Nothing is locked or written
  // before TBLoeschenClick.
  if (ReadOnly() || !ShownPosition()) return;
  SetToolbarMode(3);
  SetDeleteColour(true);
}

void TOP_Form::TBN_LoeschenClick() {
  SetToolbarMode(1);
  SetDeleteColour(false);
}

void TOP_Form::TBLoeschenClick() {
  if (pages_->currentIndex() == 2) return;
  OpenItem stored;
  bool deleted = false;
  // Whether the item is still open is judged by the record just locked, not by the one shown,
  // since a payment may have been booked elsewhere in the meantime.
  if (LockShown(stored)) {
    if (!receivables::StillOpen(stored) || AskYes(kNotBalancedText)) {
      const TBookStatus status = book_->Delete();
      deleted = status.Ok();
      if (!deleted) Failed(status);
    } else {
      // A refusal leaves the item as it is, but the lock has to be returned.
      book_->Release();
    }
  }
  SetDeleteColour(false);
  SetToolbarMode(1);
  // After a deletion the node is gone, so the tree is rebuilt without a selection. Otherwise the
  // item is shown again.
  if (deleted)
    Rebuild(std::nullopt);
  else
    NodeChanged(CurrentNode());
}

// ---- Payments

void TOP_Form::HidePaymentPanels() {
  // The pointers are tested because they are null until BuildPaymentPanels has run.
  if (debPanel_) debPanel_->hide();
  if (krePanel_) krePanel_->hide();
}

void TOP_Form::TBBuchenClick() {
  if (ReadOnly() || busy_) return;
  OpenItem stored;
  if (!LockShown(stored)) return;
  // Only looked at: the booking reads it again.
  book_->Release();
  LeaveEditing();
  ShowRecord(&stored);
  // An amount left from an earlier payment must not count as typed for this item.
  typedByHand_ = false;
  SetToolbarMode(5);
  const bool customer = stored.EinAus == receivables::kOutgoing;
  // SupplierPreset starts from the amount in the field, so the open amount has to stand there
  // before the preset. The customer's preset starts from the item itself.
  if (!customer)
    paymentFields_.at(QStringLiteral("KREZahlbetrag"))
        ->setText(receivables::FieldAmount(stored.Nochoffen));
  PresetPayment(customer);
  PaymentPanel(customer)->show();
  paymentFields_.at(customer ? QStringLiteral("DEBZahlbetrag") : QStringLiteral("KREZahlbetrag"))
      ->setFocus();
}

// Fills amount, percentage and discount for the payment date. An incomplete or unreadable date
// leaves the fields alone. Texts set here emit neither textEdited nor editingFinished, so the
// preset does not trigger itself.
void TOP_Form::PresetPayment(bool customer) {
  if (!item_) return;
  const auto field = [this](const char* name) {
    return paymentFields_.at(QString::fromLatin1(name));
  };
  const QString date = field(customer ? "DEB_Zahldatum" : "KRE_ZahlDatum")->text().trimmed();
  if (date.size() <= 9) return;
  const std::optional<double> day = receivables::DayOf(date);
  if (!day) return;
  TPaymentInput p;
  if (customer) {
    std::optional<double> typed;
    // An amount entered by the user is passed along, so a new date does not simply replace it with
    // the preset one. Unreadable text counts as not typed.
    if (typedByHand_) typed = receivables::AmountOf(field("DEBZahlbetrag")->text());
    p = receivables::CustomerPreset(*item_, *day, typed);
  } else {
    p = receivables::SupplierPreset(
        *item_, *day, receivables::AmountOf(field("KREZahlbetrag")->text()).value_or(0));
  }
  field(customer ? "DEBZahlbetrag" : "KREZahlbetrag")->setText(receivables::FieldAmount(p.amount));
  field(customer ? "DebSkProz" : "KreSKProz")->setText(receivables::FieldAmount(p.percent));
  field(customer ? "DebSKWert" : "KreSKWert")->setText(receivables::FieldAmount(p.discount));
}

// Keeps percentage and discount value in step: leaving the amount or the percentage works out the
// value, and leaving the value works out the percentage. Customers and suppliers use different
// formulas.
void TOP_Form::PaymentFieldLeft(const QString& name) {
  const bool customer = debPanel_->isAncestorOf(paymentFields_.at(name));
  const auto field = [this](const char* n) { return paymentFields_.at(QString::fromLatin1(n)); };
  QLineEdit* amountField = field(customer ? "DEBZahlbetrag" : "KREZahlbetrag");
  QLineEdit* percentField = field(customer ? "DebSkProz" : "KreSKProz");
  QLineEdit* valueField = field(customer ? "DebSKWert" : "KreSKWert");
  // Unreadable text counts as 0 here without a message; ReadPayment reports it when the payment is
  // booked.
  const double amount = receivables::AmountOf(amountField->text()).value_or(0);
  const double percent = receivables::AmountOf(percentField->text()).value_or(0);
  const double value = receivables::AmountOf(valueField->text()).value_or(0);
  const auto set = [](QLineEdit* edit, double v) { edit->setText(receivables::FieldAmount(v)); };
  if (customer) {
    if (name == QLatin1String("DEBZahlbetrag")) {
      // From here on PresetPayment treats the amount as the user's own, until TBBuchenClick opens
      // the next payment.
      typedByHand_ = true;
      set(valueField, receivables::CustomerDiscount(amount, percent));
    } else if (name == QLatin1String("DebSkProz")) {
      if (amount != 0 && percent != 0)
        set(valueField, receivables::CustomerDiscount(amount, percent));
    } else if (name == QLatin1String("DebSKWert")) {
      if (amount != 0 && value != 0) set(percentField, receivables::CustomerPercent(amount, value));
    }
    return;
  }
  // For a supplier a percentage of 0 also sets the value to 0. If only the amount is missing, the
  // value stays as it is.
  if (name == QLatin1String("KREZahlbetrag") || name == QLatin1String("KreSKProz")) {
    if (amount != 0 && percent != 0)
      set(valueField, receivables::SupplierDiscount(amount, percent));
    else if (percent == 0)
      set(valueField, 0);
  } else if (name == QLatin1String("KreSKWert")) {
    if (value != 0) set(percentField, receivables::SupplierPercent(amount, value));
  }
}

// Strict where PaymentFieldLeft is lenient: the first unreadable entry is told, gets the focus and
// ends the reading. Payment may then be partly filled and is not to be used.
bool TOP_Form::ReadPayment(bool customer, TPaymentInput& payment, double& date) {
  const std::pair<const char*, double*> amounts[] = {
      {customer ? "DEBZahlbetrag" : "KREZahlbetrag", &payment.amount},
      {customer ? "DebSkProz" : "KreSKProz", &payment.percent},
      {customer ? "DebSKWert" : "KreSKWert", &payment.discount},
  };
  for (const auto& [name, target] : amounts) {
    QLineEdit* edit = paymentFields_.at(QString::fromLatin1(name));
    const std::optional<double> value = receivables::AmountOf(edit->text());
    if (!value) {
      CurrentMessageService().Show(
          MessageKind::Error, kCaption,
          QStringLiteral("\"%1\" ist kein gültiger Betrag.").arg(edit->text()));
      edit->setFocus();
      return false;
    }
    *target = *value;
  }
  QLineEdit* dateField = paymentFields_.at(customer ? QStringLiteral("DEB_Zahldatum")
                                                    : QStringLiteral("KRE_ZahlDatum"));
  const std::optional<double> day = receivables::DayOf(dateField->text());
  // Day 0 is refused as well, because the history entry and the hand-over both carry the payment
  // date.
  if (!day || *day == 0) {
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("\"%1\" ist kein gültiges Zahldatum.").arg(dateField->text()));
    dateField->setFocus();
    return false;
  }
  date = *day;
  return true;
}

// Stops exactly one booking after a new date was typed, as the preset may have changed the amount.
// The first click shows the message and clears the flag; the second one goes through.
bool TOP_Form::AmountToCheck(bool customer) {
  if (!checkAmount_) return false;
  checkAmount_ = false;
  Tell(kCheckAmountText);
  paymentFields_.at(customer ? QStringLiteral("DEBZahlbetrag") : QStringLiteral("KREZahlbetrag"))
      ->setFocus();
  return true;
}

void TOP_Form::BookPayment(bool customer) {
  if (ReadOnly() || !item_ || AmountToCheck(customer)) return;
  TPaymentInput payment;
  double date = 0;
  if (!ReadPayment(customer, payment, date)) return;
  // With amount and percentage given, a customer's discount is worked out afresh and replaces the
  // value in the field. A supplier's is taken as entered.
  if (customer && payment.amount != 0 && payment.percent != 0)
    payment.discount = receivables::CustomerDiscount(payment.amount, payment.percent);
  const std::optional<uint32_t> position = ShownPosition();
  OpenItem booked;
  if (!LockShown(booked)) return;
  // Read before ApplyPayment changes the item, because the history entry needs the sum paid until
  // now.
  const double previouslyPaid = booked.Bezahlt;
  receivables::ApplyPayment(booked, customer, payment);
  bool writeOff = false;
  // A partial payment is simply stored. On a settled item No still books the payment and keeps the
  // item; on an overpaid one No cancels the booking, and nothing is written.
  switch (receivables::SettlementOf(booked)) {
    case receivables::TSettlement::Partial:
      break;
    case receivables::TSettlement::Settled:
      writeOff = AskYes(kSettledText);
      break;
    case receivables::TSettlement::Overpaid:
      if (!AskYes(kOverpaidText)) {
        book_->Release();
        paymentFields_
            .at(customer ? QStringLiteral("DEBZahlbetrag") : QStringLiteral("KREZahlbetrag"))
            ->setFocus();
        return;
      }
      writeOff = true;
      break;
  }
  // Written off means that the record is deleted in place of being updated; the payment then lives
  // on in the history entry.
  const TBookStatus status = writeOff ? book_->Delete() : book_->Update(booked);
  if (!status.Ok()) {
    Failed(status);
    return;
  }
  HidePaymentPanels();
  // Runs only after the item was written, and works on the local copy, which is still there when
  // the record was deleted.
  WriteHistoryAndHandOver(booked, customer, payment, date, previouslyPaid);
  // A written-off item cannot be selected again, so no position is passed for it.
  Rebuild(writeOff ? std::nullopt : position);
  SetToolbarMode(1);
}

// Removes the item without applying the payment to it. The entered payment goes only into the
// history and the hand-over, and the sum paid before is therefore the stored one.
void TOP_Form::SBOpAusbuchenClick(bool customer) {
  if (ReadOnly() || !item_ || AmountToCheck(customer)) return;
  TPaymentInput payment;
  double date = 0;
  if (!ReadPayment(customer, payment, date)) return;
  OpenItem stored;
  if (!LockShown(stored)) return;
  // Asked before anything is written: No leaves the item and its history as they were.
  if (receivables::StillOpen(stored) && !AskYes(kNotBalancedText)) {
    book_->Release();
    return;
  }
  const TBookStatus status = book_->Delete();
  if (!status.Ok()) {
    Failed(status);
    return;
  }
  HidePaymentPanels();
  WriteHistoryAndHandOver(stored, customer, payment, date, stored.Bezahlt);
  Rebuild(std::nullopt);
  SetToolbarMode(1);
}

void TOP_Form::WriteHistoryAndHandOver(const OpenItem& item, bool customer,
                                       const TPaymentInput& payment, double paymentDate,
                                       double previouslyPaid) {
  // Without the service the history entry carries an empty user name.
  const QString user = services_.LoginUserName ? services_.LoginUserName() : QString();
  const TBookStatus status = book_->AppendHistory(receivables::HistoryEntryOf(
      item, receivables::kHistoryBooked, receivables::PaidOf(customer, payment), payment.discount,
      previouslyPaid, paymentDate, user, QDateTime::currentDateTime()));
  // If the entry cannot be written, the error is told and no hand-over follows.
  if (!status.Ok()) {
    Failed(status);
    return;
  }
  // Only customer payments are handed over, and only when a receiver is set. HandOverOf may return
  // nothing, in which case there is nothing to pass on.
  if (!customer || !services_.HandOverPayment) return;
  if (const auto handOver = receivables::HandOverOf(item, payment, paymentDate))
    services_.HandOverPayment(this, *handOver);
}
