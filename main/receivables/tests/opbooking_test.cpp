// Entering, changing, deleting and paying open items in the open items' window on a data
// directory: the record panel's checks and amounts, the address's terms, saving and cancelling,
// the deletion question, both payment panels with their discount and the questions of a settled
// or overpaid item, the history entries and the hand-over of a customer payment, the stop after a
// typed payment date, and an item another process holds or changed meanwhile.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "EventWait.h"
#include "MessageService.h"
#include "VAccess.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/forms/OPDunningPages.h"
#include "receivables/forms/OPForm.h"
#include "receivables/tests/core/OpenItemFiles.h"
#include "receivables/tests/core/RecordLockHolder.h"

namespace {

using receivables::HistoryEntry;
using receivables::OpenItem;
using Button = TOP_Form::Button;

// The messages are compared whole, line breaks included, so a wording changed in the window has to
// be changed here too.
const QString kHeld = QStringLiteral("Datensatz wird bearbeitet!! nur lesen möglich!");
const QString kNotBalanced =
    QStringLiteral("OP ist noch nicht ausgeglichen!\nWollen Sie den OP wirklich löschen?");
const QString kSettled = QStringLiteral("OP ist ausgeglichen!\nWollen Sie den OP ausbuchen?");
const QString kOverpaid =
    QStringLiteral("OP wurde überzahlt!\nWollen Sie den OP trotzdem ausbuchen?");
const QString kNegative = QStringLiteral(
    "Negative Rechnungsbeträge sind im\nDatenträgeraustausch nicht zugelassen!\nBei manuellen "
    "Gutschriften, muss der\nBuchungstext mit \"G, \" beginnen.");

// Today as the day count the tables use, from 30.12.1899 and without a time of day. The values are
// whole numbers, which is why the tests may compare dates exactly.
double Today() {
  return double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// The way back from a day count to the text a date field shows; a fraction of a day is cut off.
QString DateText(double day) {
  return QDate(1899, 12, 30).addDays(qint64(day)).toString(QStringLiteral("dd.MM.yyyy"));
}

// Builds an unpaid item dated ten days ago. "A" gives the customer 10001 with a project, anything
// else the supplier 70001 without one. A gross of 119 gives 100 net and 19 tax; without the last
// two arguments the item has no discount.
OpenItem Item(const char* einAus, const char* number, double gross, int discountPercent = 0,
              double discountUntil = 0) {
  OpenItem item;
  item.EinAus = QString::fromLatin1(einAus);
  const bool outgoing = item.EinAus == receivables::kOutgoing;
  item.Konto = outgoing ? QStringLiteral("10001") : QStringLiteral("70001");
  item.Name = outgoing ? QStringLiteral("Meier") : QStringLiteral("Großhandel Süd");
  item.Buchtext = (outgoing ? QStringLiteral("AR, ") : QStringLiteral("ER, ")) + item.Name;
  item.BelegNr = QString::fromLatin1(number);
  // The hand-over of a payment depends on this number, so tests that expect or exclude a hand-over
  // rest on it.
  item.KommNr = outgoing ? QStringLiteral("4711") : QString();
  item.Belegdatum = Today() - 10;
  item.Brutto[0] = gross;
  item.MwSt[0] = 19;
  item.Netto[0] = gross / 1.19;
  // Taken as the remainder and not from the rate, so net and tax add up to the gross.
  item.Steuer[0] = gross - item.Netto[0];
  item.Nochoffen = gross;
  item.SkontoProz = discountPercent;
  item.SkontoDatum = discountUntil;
  return item;
}

// Drives the open items' window through its click methods and reads the result back from the
// tables. A test stores its items first, then calls Open, selects a record by its position and
// acts on it. What the window asks of other parts of the program is answered or recorded by the
// callbacks set in Open, and messages are answered from a queue.
class OPBookingTest : public receivables_test::OpenItemFiles {
 protected:
  void SetUp() override {
    OpenItemFiles::SetUp();
    // The user's own program key would bring the reorganisation reminder up.
    ASSERT_TRUE(registry_.isValid());
    // The path applies to QSettings objects created afterwards, so it has to be set before the
    // first window is opened.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, registry_.path());
    // A separate access to the history file, used by History() to read what the window wrote.
    history_ = Opened(kTableOph, "OPH_Table");
    // The rate a new item starts with; the net and gross amounts of the entry tests are worked out
    // with it.
    controll_.Firm().Settings.MwStS[0] = 19;
  }

  void TearDown() override {
    // The window goes first, while the files are open and the callbacks' targets exist. The
    // recording members are declared after form_ and would otherwise be destroyed before it.
    form_.reset();
    QApplication::processEvents();
    DataFilesTest::TearDown();
  }

  // Creates the window, shows it and serves events until its Beenden action is enabled. A second
  // call replaces form_, which leaves references from the first one dangling.
  TOP_Form& Open() {
    TOP_FormServices services;
    services.Controll = &controll_;
    services.LoginUserName = [] { return QStringLiteral("Anna"); };
    // Answers the address search without a dialog: it looks for account 10002 of the wanted kind
    // and leaves target on that record. Without such a record it returns false, as a cancelled
    // search would.
    services.ChooseAddress = [this](QWidget*, char kind, TVAccess& target, const QString&) {
      target.SetIndexNumber(0);
      target.Clear();
      target.SetFieldValue("KZ", std::string(1, kind));
      target.SetFieldValue("Konto", std::string("10002"));
      target.SetFieldValue("Extension", int64_t(0));
      return target.GetEqual() == 0;
    };
    // Number and date differ from those of Item(), which has 4711 and ten days ago, so a test can
    // tell that the search filled the fields.
    services.ChooseProject = [](QWidget*) {
      return std::optional<std::pair<QString, double>>({QStringLiteral("4712"), Today() - 3});
    };
    services.ShowProject = [this](QWidget*, const QString& number) { shownProjects_ << number; };
    services.HandOverPayment = [this](QWidget*, const receivables::TPaymentHandOver& payment) {
      handOvers_.push_back(payment);
    };
    services.PrintSlip = [this](QWidget*, const receivables::TSlipOrder& order) {
      slips_.push_back(order);
    };
    form_ = std::make_unique<TOP_Form>(std::move(services));
    form_->show();
    EXPECT_TRUE(
        ServeEventsUntil([this] { return form_->Action(Button::Beenden)->isEnabled(); }, 5000, 10));
    return *form_;
  }

  // Inserts the item and returns its position.
  uint32_t Stored(const OpenItem& item) {
    Insert(item);
    // The position is that of the record just inserted, so no other read through items_ may come
    // in between.
    return items_->Position();
  }

  // Selects the tree node of a stored record. Nodes of other kinds are passed over, so their
  // position value is never compared. If nothing matches, the test is marked failed but goes on
  // with the old selection.
  void Select(uint32_t position) {
    const auto& nodes = form_->Tree().Nodes();
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].kind == receivables::OpenItemNode::Kind::Item && nodes[i].position == position)
        return form_->SelectNode(int(i));
    ADD_FAILURE() << "no node of position " << position;
  }

  // Types into a field of the record panel or a payment panel and leaves it.
  void Type(const char* name, const QString& text) {
    // The record panel is searched first, so a name found there hides the same name in a payment
    // panel.
    QLineEdit* edit = form_->Field(QString::fromLatin1(name));
    if (!edit) edit = form_->PaymentField(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
    // setText() does not emit editingFinished, and the window's checks and calculations run on
    // that signal, so leaving the field is signalled by hand.
    emit edit->editingFinished();
  }
  QString Text(const char* name) const {
    QLineEdit* edit = form_->Field(QString::fromLatin1(name));
    if (!edit) edit = form_->PaymentField(QString::fromLatin1(name));
    // An unknown name gives a text no field holds, so the comparison fails instead of a null
    // pointer being used.
    return edit ? edit->text() : QStringLiteral("<none>");
  }

  // Reads the whole file from the first record until a status other than 0. It moves items_, so a
  // position needed later has to be kept by the caller.
  std::vector<OpenItem> Items() {
    std::vector<OpenItem> items;
    for (int16_t s = items_->GetFirst(); s == 0; s = items_->GetNext())
      items.push_back(receivables::OpenItemFromBuffer(*items_));
    return items;
  }
  // Reads one record directly by its position, so it shows what is stored and not what the window
  // displays. Afterwards items_ stands on that record, and an Update() would write to it.
  OpenItem At(uint32_t position) {
    items_->SetPosition(position);
    EXPECT_EQ(items_->GetDirect(), 0);
    return receivables::OpenItemFromBuffer(*items_);
  }
  std::vector<HistoryEntry> History() {
    std::vector<HistoryEntry> entries;
    // Read in the order of this key, on which tests with several payments rely when they take
    // entry 0 as the first booking.
    history_->SetIndexNumber(receivables::kOphKeyId);
    for (int16_t s = history_->GetFirst(); s == 0; s = history_->GetNext())
      entries.push_back(receivables::HistoryEntryFromBuffer(*history_));
    return entries;
  }

  // Collects the messages of every kind in their order. It hides the base's Texts(MessageKind), so
  // an expected empty list excludes errors as well as questions.
  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  // Has to come before the click it is meant for, because the question is asked and answered
  // within that call.
  void Answer(MessageAnswer answer) { messages_->QueueAnswer(answer); }

  QTemporaryDir registry_;
  std::unique_ptr<TVAccess> history_;
  std::unique_ptr<TOP_Form> form_;
  std::vector<receivables::TPaymentHandOver> handOvers_;
  std::vector<receivables::TSlipOrder> slips_;
  QStringList shownProjects_;
};

// ---- Entering

TEST_F(OPBookingTest, ANewItemTakesTheAddressTermsAndIsSaved) {
  Address(*customers_, "D", "10001", "MEIER");
  customers_->SetFieldValue("Bezeichn", std::string("Meier Bau GmbH"));
  customers_->SetFieldValue("Faellig", int64_t(30));
  // The payment code is read as two digits of percent and two of days: "0210" gives 2 % within 10
  // days, as the hint below shows.
  customers_->SetFieldValue("Zahlung", std::string("0210"));
  ASSERT_EQ(customers_->Update(), 0);
  TOP_Form& form = Open();

  form.TBNeuClick();
  // The modes seen in these tests are 1 at rest, 2 for a new item, 3 for deleting, 4 for changing
  // and 5 for a payment.
  EXPECT_EQ(form.ToolbarMode(), 2);
  EXPECT_TRUE(form.NewItemMode());
  EXPECT_FALSE(form.Field(QStringLiteral("Brutto1"))->isReadOnly());
  EXPECT_EQ(Text("Belegdatum"), DateText(Today()));
  EXPECT_EQ(Text("Mwst1"), QStringLiteral("19,00"));
  Type("Konto", QStringLiteral("10001"));
  EXPECT_EQ(Text("Name"), QStringLiteral("Meier Bau GmbH"));
  EXPECT_EQ(Text("Buchtext"), QStringLiteral("AR, Meier Bau GmbH"));
  EXPECT_EQ(Text("SkontoProz"), QStringLiteral("2"));
  EXPECT_EQ(form.TermsHint()->text(), QStringLiteral("Ziel: 30 Tag(e) / Sk: 2%, 10 Tag(e)"));
  EXPECT_FALSE(form.TermsHint()->isHidden());
  // The discount deadline and the due date count from the document date, which is today here: 10
  // and 30 days on.
  EXPECT_EQ(Text("SkontoDatum"), DateText(Today() + 10));
  EXPECT_EQ(Text("Zieldatum"), DateText(Today() + 30));
  EXPECT_EQ(Text("ZlGerWartet"), DateText(Today() + 30));
  Type("BelegNr", QStringLiteral("R500"));
  Type("Brutto1", QStringLiteral("119,00"));
  // 119,00 at 19 % is 100,00 net and 19,00 tax.
  EXPECT_EQ(Text("Netto1"), QStringLiteral("100,00"));
  EXPECT_EQ(Text("Steuer1"), QStringLiteral("19,00"));
  Type("Netto1", QStringLiteral("200,00"));
  // The field left last leads: 200,00 net brings the gross to 238,00, replacing the 119,00 typed
  // before.
  EXPECT_EQ(Text("Brutto1"), QStringLiteral("238,00"));
  form.Action(Button::Speichern)->trigger();
  EXPECT_EQ(Texts(), QStringList());
  EXPECT_EQ(form.ToolbarMode(), 1);
  EXPECT_FALSE(form.NewItemMode());

  const std::vector<OpenItem> items = Items();
  ASSERT_EQ(items.size(), 1u);
  const OpenItem& saved = items[0];
  EXPECT_EQ(saved.EinAus, QStringLiteral("A"));
  EXPECT_EQ(saved.Konto, QStringLiteral("10001"));
  EXPECT_EQ(saved.BelegNr, QStringLiteral("R500"));
  EXPECT_NEAR(saved.Brutto[0], 238, 1e-9);
  EXPECT_NEAR(saved.Netto[0], 200, 1e-9);
  EXPECT_NEAR(saved.Nochoffen, 238, 1e-9);
  // 2 % of the final gross: 238 x 0.02 = 4.76. The whole gross is still outstanding.
  EXPECT_NEAR(saved.SkontoWert, 4.76, 1e-9);
  EXPECT_EQ(saved.SkontoDatum, Today() + 10);
  EXPECT_EQ(form.TotalText(false, 0), QStringLiteral("1"));
  EXPECT_EQ(form.ShownItem()->BelegNr, QStringLiteral("R500"));

  // The next new item proposes the account just saved, with its name and terms.
  form.TBNeuClick();
  EXPECT_EQ(Text("Konto"), QStringLiteral("10001"));
  EXPECT_EQ(Text("Name"), QStringLiteral("Meier Bau GmbH"));
  EXPECT_EQ(Text("Brutto1"), QStringLiteral("0,00"));
  // Cancelled: nothing written.
  form.Action(Button::NichtSpeichern)->trigger();
  EXPECT_EQ(form.ToolbarMode(), 1);
  EXPECT_EQ(Items().size(), 1u);
}

TEST_F(OPBookingTest, TheSearchesOfAccountAndProjectAndAltF2) {
  Address(*customers_, "D", "10002", "BAUER");
  customers_->SetFieldValue("Bezeichn", std::string("Karl Bauer"));
  ASSERT_EQ(customers_->Update(), 0);
  OpenItem item = Item("A", "R100", 119);
  // The stored name is still Meier although 10002 belongs to Karl Bauer, so the refresh by Alt+F2
  // shows.
  item.Konto = QStringLiteral("10002");
  item.Buchtext2 = QStringLiteral("alt");
  const uint32_t position = Stored(item);
  TOP_Form& form = Open();

  Select(position);
  QTest::keyClick(form.Field(QStringLiteral("Konto")), Qt::Key_F2, Qt::AltModifier);
  // Alt+F2 writes at once: the file has the new texts though neither the change mode nor a save
  // was used. The second booking text "alt" is emptied along with it.
  const OpenItem stored = At(position);
  EXPECT_EQ(stored.Name, QStringLiteral("Karl Bauer"));
  EXPECT_EQ(stored.Buchtext, QStringLiteral("AR, Karl Bauer"));
  EXPECT_EQ(stored.Buchtext2, QString());
  EXPECT_EQ(form.ShownItem()->Name, QStringLiteral("Karl Bauer"));

  // The searches are for a new item; the address management has no window handed in.
  const auto enabled = [](QMenu* menu) {
    QList<bool> states;
    for (QAction* action : menu->actions()) states << action->isEnabled();
    return states;
  };
  EXPECT_EQ(enabled(form.AccountMenu()), (QList<bool>{false, false}));
  // The second entry is usable on a shown item because ShowProject is handed in; triggering it
  // passes on the item's own number 4711.
  EXPECT_EQ(enabled(form.ProjectMenu()), (QList<bool>{false, true}));
  form.ProjectMenu()->actions().at(1)->trigger();
  EXPECT_EQ(shownProjects_, QStringList{QStringLiteral("4711")});

  form.TBNeuClick();
  EXPECT_EQ(enabled(form.AccountMenu()), (QList<bool>{true, false}));
  // Emptied first, so the account below can only come from the search.
  form.Field(QStringLiteral("Konto"))->clear();
  QTest::keyClick(form.Field(QStringLiteral("Konto")), Qt::Key_F2);
  EXPECT_EQ(Text("Konto"), QStringLiteral("10002"));
  EXPECT_EQ(Text("Buchtext"), QStringLiteral("AR, Karl Bauer"));
  QTest::keyClick(form.Field(QStringLiteral("KommNr")), Qt::Key_F2);
  EXPECT_EQ(Text("KommNr"), QStringLiteral("4712"));
  // The search returns a date with the project number, and it replaces the document date.
  EXPECT_EQ(Text("Belegdatum"), DateText(Today() - 3));
  EXPECT_EQ(Text("Zieldatum"), DateText(Today() - 3));  // the document-date rule followed
  EXPECT_EQ(Texts(), QStringList());
}

TEST_F(OPBookingTest, AccountsOutsideTheirRangeAreRefused) {
  TOP_Form& form = Open();
  const QString customers = QStringLiteral("Kundennummern müssen im Bereich 10000 - 69999 liegen.");
  const QString suppliers =
      QStringLiteral("Lieferantennummern müssen im Bereich 70000 - 99999 liegen");
  // A refused account gives the message of its direction and an emptied field. An empty account
  // passes silently here and is refused at saving. The fourth account has the letter O in place of
  // a zero.
  struct Case {
    bool incoming;
    const char* konto;
    bool refused;
  } const cases[] = {
      {false, "75000", true}, {false, "5000", true},   {false, "123456", true},
      {false, "1O001", true}, {false, "10001", false}, {true, "10001", true},
      {true, "70001", false}, {false, "", false},      {true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.konto);
    messages_->Clear();
    form.TBNeuClick();
    if (c.incoming) form.LabelEinAusClick();
    // The label switches between the directions, so this holds only if the new item began as
    // outgoing.
    ASSERT_EQ(form.Outgoing(), !c.incoming);
    Type("Konto", QString::fromLatin1(c.konto));
    EXPECT_EQ(Texts(), c.refused ? QStringList{c.incoming ? suppliers : customers} : QStringList());
    EXPECT_EQ(Text("Konto"), c.refused ? QString() : QString::fromLatin1(c.konto));
    form.TBNSpeichernClick();
    // The direction outlasts a cancelled entry. After an incoming case the next new item would
    // start as incoming, so one more is opened, switched back and cancelled.
    if (c.incoming) {
      form.TBNeuClick();
      form.LabelEinAusClick();
      form.TBNSpeichernClick();
    }
  }
  // Saving without an account.
  messages_->Clear();
  form.TBNeuClick();
  form.TBSpeichernClick();
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Bitte Kontonummer eintragen!")});
  // The refused save leaves the entry open, so the account can still be filled in.
  EXPECT_EQ(form.ToolbarMode(), 2);
  EXPECT_TRUE(Items().empty());
}

TEST_F(OPBookingTest, WhatAnAddressFilledInGoesWithItsAccount) {
  Address(*suppliers_, "K", "70001", "LINDNER");
  suppliers_->SetFieldValue("Bezeichn", std::string("Holzbau Lindner"));
  suppliers_->SetFieldValue("Faellig", int64_t(14));
  ASSERT_EQ(suppliers_->Update(), 0);
  TOP_Form& form = Open();
  const auto supplierItem = [&] {
    form.TBNeuClick();
    // Switches to incoming, which takes for granted that the window is set to outgoing. The
    // sections below switch back before they call this again.
    form.LabelEinAusClick();
    Type("Konto", QStringLiteral("70001"));
    ASSERT_EQ(Text("Buchtext"), QStringLiteral("ER, Holzbau Lindner"));
  };

  // Switched to outgoing: the supplier's account, name, text and terms go.
  supplierItem();
  form.LabelEinAusClick();
  EXPECT_TRUE(form.Outgoing());
  EXPECT_EQ(Text("Konto"), QString());
  EXPECT_EQ(Text("Name"), QString());
  EXPECT_EQ(Text("Buchtext"), QString());
  EXPECT_TRUE(form.TermsHint()->isHidden());
  // Cancelled while outgoing, the direction the next supplierItem() starts from.
  form.TBNSpeichernClick();

  // A customer account without an address drops them as well.
  supplierItem();
  form.LabelEinAusClick();
  Type("Konto", QStringLiteral("10009"));
  EXPECT_EQ(Text("Name"), QString());
  EXPECT_EQ(Text("Buchtext"), QString());
  form.TBNSpeichernClick();

  // Texts typed by hand stay.
  supplierItem();
  Type("Buchtext", QStringLiteral("Lieferung Holz"));
  form.LabelEinAusClick();
  // The name was not typed, but it stays too once the booking text was changed by hand.
  EXPECT_EQ(Text("Name"), QStringLiteral("Holzbau Lindner"));
  EXPECT_EQ(Text("Buchtext"), QStringLiteral("Lieferung Holz"));
  EXPECT_EQ(Texts(), QStringList());
}

TEST_F(OPBookingTest, ANegativeGrossNeedsACreditNoteText) {
  TOP_Form& form = Open();
  form.TBNeuClick();
  Type("Konto", QStringLiteral("10001"));
  Type("BelegNr", QStringLiteral("G1"));
  // Without the opening "G, " the text does not mark a credit note, so negative amounts are
  // refused.
  Type("Buchtext", QStringLiteral("AR, Meier"));
  struct Case {
    const char* field;
  } const cases[] = {{"Brutto1"}, {"Netto1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    messages_->Clear();
    Type(c.field, QStringLiteral("-50,00"));
    EXPECT_EQ(Texts(), QStringList{kNegative});
    // Leaving either field with a negative amount sets the gross back to zero; a negative net is
    // refused because it would make the gross negative.
    EXPECT_EQ(Text("Brutto1"), QStringLiteral("0,00"));
  }
  // Typed without leaving the field, the save refuses it and keeps what was typed.
  messages_->Clear();
  // setText() alone does not signal that the field was left, so this amount is first checked by
  // the save.
  form.Field(QStringLiteral("Brutto1"))->setText(QStringLiteral("-50,00"));
  form.TBSpeichernClick();
  EXPECT_EQ(Texts(), QStringList{kNegative});
  EXPECT_EQ(Text("Brutto1"), QStringLiteral("-50,00"));
  EXPECT_TRUE(Items().empty());

  messages_->Clear();
  Type("Buchtext", QStringLiteral("G, Meier"));
  Type("Brutto1", QStringLiteral("-50,00"));
  // -50 / 1.19 = -42.0168, rounded to -42,02.
  EXPECT_EQ(Text("Netto1"), QStringLiteral("-42,02"));
  form.TBSpeichernClick();
  EXPECT_EQ(Texts(), QStringList());
  ASSERT_EQ(Items().size(), 1u);
  // A credit note is outstanding with its negative amount.
  EXPECT_NEAR(Items()[0].Nochoffen, -50, 1e-9);
}

// ---- Changing and deleting

TEST_F(OPBookingTest, TheDunningPanelsFieldsAreStoredWithTheItem) {
  OpenItem dunned = Item("A", "R100", 119);
  dunned.Mahnstufe = 2;
  // A zero stands for a reminder without a date and shows as an empty field.
  dunned.Mahndate = {45000, 45030, 0};
  dunned.Mahngebuehr = {5, 10, 0};
  const uint32_t position = Stored(dunned);
  TOP_Form& form = Open();
  Select(position);
  form.DunningButton()->click();
  EXPECT_EQ(form.DunningPanel()->Field(QStringLiteral("Mahndate3"))->text(), QString());
  EXPECT_TRUE(form.DunningPanel()->Field(QStringLiteral("Mahnstufe"))->isReadOnly());
  form.TBAendernClick();
  ASSERT_EQ(form.ToolbarMode(), 4);
  // Set without leaving the field: the save reads the panel's texts itself.
  form.DunningPanel()->Field(QStringLiteral("Mahnstufe"))->setText(QStringLiteral("3"));
  form.DunningPanel()->Field(QStringLiteral("Mahngebuehr3"))->setText(QStringLiteral("15,00"));
  form.DunningPanel()->Field(QStringLiteral("Mahndate2"))->setText(QString());
  form.TBSpeichernClick();
  EXPECT_EQ(Texts(), QStringList());
  const OpenItem saved = At(position);
  EXPECT_EQ(saved.Mahnstufe, 3);
  // The emptied second date is stored as 0, and the first is unchanged.
  EXPECT_EQ(saved.Mahndate, (std::array<double, 3>{45000, 0, 0}));
  EXPECT_NEAR(saved.Mahngebuehr[2], 15, 1e-9);

  // A fee that is no amount keeps the change open.
  form.TBAendernClick();
  form.DunningPanel()->Field(QStringLiteral("Mahngebuehr1"))->setText(QStringLiteral("fünf"));
  form.TBSpeichernClick();
  EXPECT_EQ(form.ToolbarMode(), 4);
  // The refused save wrote nothing: the record still has the first fee of 5.
  EXPECT_NEAR(At(position).Mahngebuehr[0], 5, 1e-9);
}

TEST_F(OPBookingTest, AChangedGrossKeepsTheOpenAmountTrueToThePayments) {
  OpenItem paid = Item("A", "R100", 119);
  paid.Bezahlt = 50;
  paid.BezahltSkonto = 1;
  // Gross less payment and discount taken: 119 - 50 - 1 = 68.
  paid.Nochoffen = 68;
  paid.Mahnstufe = 2;
  const uint32_t position = Stored(paid);
  TOP_Form& form = Open();
  Select(position);
  form.TBAendernClick();
  ASSERT_EQ(form.ToolbarMode(), 4);
  Type("Brutto1", QStringLiteral("200,00"));
  Type("Buchtext2", QStringLiteral("Nachtrag"));
  form.TBSpeichernClick();
  EXPECT_EQ(Texts(), QStringList());
  const OpenItem saved = At(position);
  EXPECT_NEAR(saved.Brutto[0], 200, 1e-9);
  // Worked out anew from the changed gross: 200 - 50 - 1 = 149. The payment and the dunning level
  // stay as they were.
  EXPECT_NEAR(saved.Nochoffen, 149, 1e-9);
  EXPECT_NEAR(saved.Bezahlt, 50, 1e-9);
  EXPECT_EQ(saved.Mahnstufe, 2);
  EXPECT_EQ(saved.Buchtext2, QStringLiteral("Nachtrag"));
  EXPECT_EQ(form.ToolbarMode(), 1);
}

TEST_F(OPBookingTest, AnItemHeldByAnotherProcessStaysReadOnly) {
  const uint32_t position = Stored(Item("A", "R100", 119));
  TOP_Form& form = Open();
  Select(position);
  receivables_test::RecordLockHolder holder;
  // "0" is the status of a granted lock. From here until Release() the record is held, while the
  // file can still be read.
  ASSERT_EQ(holder.Hold(*items_, position), "0");
  const std::vector<std::function<void()>> steps = {
      [&] { form.TBAendernClick(); },
      [&] { form.TBBuchenClick(); },
      [&] {
        // Deleting takes two clicks, one to mark and one to carry out, and together they give a
        // single message.
        form.TBLoeschClick();
        form.TBLoeschenClick();
      },
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    messages_->Clear();
    steps[i]();
    EXPECT_EQ(Texts(), QStringList{kHeld});
    // A refused step falls back to rest, with the fields locked and no payment panel left open.
    EXPECT_EQ(form.ToolbarMode(), 1);
    EXPECT_TRUE(form.Field(QStringLiteral("Brutto1"))->isReadOnly());
    EXPECT_TRUE(form.PaymentPanel(true)->isHidden());
  }
  EXPECT_EQ(Items().size(), 1u);
  ASSERT_TRUE(holder.Release());
  messages_->Clear();
  // The same change succeeds after the release, so the refusals left no state behind that blocks
  // it.
  form.TBAendernClick();
  EXPECT_EQ(form.ToolbarMode(), 4);
  form.TBNSpeichernClick();
  EXPECT_EQ(Texts(), QStringList());
}

TEST_F(OPBookingTest, DeletingAnUnbalancedItemAsksFirst) {
  OpenItem balanced = Item("A", "R100", 119);
  balanced.Bezahlt = 119;
  balanced.Nochoffen = 0;
  const uint32_t settled = Stored(balanced);
  const uint32_t open = Stored(Item("A", "R101", 238));
  TOP_Form& form = Open();

  Select(open);
  // The first click only marks the record: mode 3 and coloured fields. Nothing is deleted until
  // TBLoeschenClick.
  form.TBLoeschClick();
  EXPECT_EQ(form.ToolbarMode(), 3);
  EXPECT_FALSE(form.Field(QStringLiteral("Konto"))->styleSheet().isEmpty());
  Answer(MessageAnswer::No);
  form.TBLoeschenClick();
  EXPECT_EQ(Texts(), QStringList{kNotBalanced});
  EXPECT_EQ(Items().size(), 2u);
  // Answering No also ends the delete mode and takes the colouring away, so the next try begins
  // with TBLoeschClick again.
  EXPECT_EQ(form.ToolbarMode(), 1);
  EXPECT_TRUE(form.Field(QStringLiteral("Konto"))->styleSheet().isEmpty());

  messages_->Clear();
  form.TBLoeschClick();
  Answer(MessageAnswer::Yes);
  form.TBLoeschenClick();
  EXPECT_EQ(Texts(), QStringList{kNotBalanced});
  ASSERT_EQ(Items().size(), 1u);

  messages_->Clear();
  Select(settled);
  // Nothing is outstanding, so the item goes without a question and no answer is queued.
  form.TBLoeschClick();
  form.TBLoeschenClick();
  EXPECT_EQ(Texts(), QStringList());
  EXPECT_TRUE(Items().empty());
  EXPECT_TRUE(History().empty());  // deleting by hand writes no history
  // The totals follow the deletion without the window being opened again.
  EXPECT_EQ(form.TotalText(false, 0), QStringLiteral("0"));
}

// ---- Payments

TEST_F(OPBookingTest, AtTheMinimumSizeEveryFieldOfAPaymentShowsItsWholeText) {
  for (const bool customer : {true, false}) {
    SCOPED_TRACE(customer ? "AR" : "ER");
    // A five-digit amount with cents makes the amount fields' texts long.
    OpenItem item = Item(customer ? "A" : "E", "R-4711", 12345.67, 2, Today() + 5);
    item.Mahnstufe = 3;
    const uint32_t position = Stored(item);
    TOP_Form& form = Open();
    form.resize(TOP_Form::kMinWidth, TOP_Form::kMinHeight);
    Select(position);
    form.TBBuchenClick();
    ASSERT_FALSE(form.PaymentPanel(customer)->isHidden());
    // Layout changes are posted as events; delivering them now makes the widths read below the
    // final ones.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // A layout that needs more room could have enlarged the window, and the widths would then say
    // nothing about the minimum size.
    ASSERT_EQ(form.size(), QSize(TOP_Form::kMinWidth, TOP_Form::kMinHeight));
    const QWidget* record = form.findChild<QWidget*>(QStringLiteral("RecordPanel"));
    for (const QWidget* panel :
         {static_cast<const QWidget*>(form.PaymentPanel(customer)), record}) {
      for (const QLineEdit* edit : panel->findChildren<QLineEdit*>()) {
        if (!edit->isVisible()) continue;
        // The frame and the line edit's own margin on either side.
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 8)
            << edit->objectName().toStdString() << " " << edit->text().toStdString();
      }
      for (const QWidget* label : panel->findChildren<QWidget*>()) {
        if (!label->isVisible() ||
            !(qobject_cast<const QLabel*>(label) || qobject_cast<const QAbstractButton*>(label)))
          continue;
        // Labels and buttons are measured by their size hint, which includes their own margins.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
      }
    }
    // The payment panel may not squeeze the tree below three lines of text.
    EXPECT_GE(form.TreeView()->viewport()->height(), 3 * form.TreeView()->fontMetrics().height());
    form.TBNSpeichernClick();
    // Closed before the next round stores its item, so the new window reads a file that has it.
    form_.reset();
  }
}

TEST_F(OPBookingTest, ACustomerPaymentInTimeSettlesTheItemWithItsDiscount) {
  const uint32_t position = Stored(Item("A", "R100", 119, 2, Today() + 5));
  TOP_Form& form = Open();
  Select(position);
  form.TBBuchenClick();
  EXPECT_EQ(form.ToolbarMode(), 5);
  EXPECT_FALSE(form.PaymentPanel(true)->isHidden());
  EXPECT_TRUE(form.PaymentPanel(false)->isHidden());
  EXPECT_EQ(Text("DEB_Zahldatum"), DateText(Today()));
  // The deadline is still ahead, so the discount is already off the proposed amount: 2 % of 119 is
  // 2,38, leaving 116,62.
  EXPECT_EQ(Text("DEBZahlbetrag"), QStringLiteral("116,62"));
  EXPECT_EQ(Text("DebSkProz"), QStringLiteral("2,00"));
  EXPECT_EQ(Text("DebSKWert"), QStringLiteral("2,38"));
  // Payment and discount together make 119, which settles the item and brings the question whether
  // to write it off.
  Answer(MessageAnswer::Yes);
  form.SBVerbuchenClick();
  EXPECT_EQ(Texts(), QStringList{kSettled});
  EXPECT_TRUE(Items().empty());
  const std::vector<HistoryEntry> history = History();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_NEAR(history[0].Bezahlt, 116.62, 1e-9);
  EXPECT_NEAR(history[0].SkontoWert, 2.38, 1e-9);
  // The entry has the item's gross, not the sum of money received; payment and discount stand
  // beside it as 116.62 and 2.38.
  EXPECT_NEAR(history[0].Betrag, 119, 1e-9);
  EXPECT_NEAR(history[0].nochOffen, 0, 1e-9);
  EXPECT_EQ(history[0].Zahldatum, Today());
  EXPECT_EQ(history[0].Bearbeitet, QStringLiteral("Anna"));
  EXPECT_EQ(history[0].Status, receivables::kHistoryBooked);
  ASSERT_EQ(handOvers_.size(), 1u);
  EXPECT_EQ(handOvers_[0].projectNumber, QStringLiteral("4711"));
  EXPECT_EQ(handOvers_[0].invoiceNumber, QStringLiteral("R100"));
  // The project receives the payment and its discount as two separate amounts.
  EXPECT_NEAR(handOvers_[0].amount, 116.62, 1e-9);
  EXPECT_NEAR(handOvers_[0].discount, 2.38, 1e-9);
  EXPECT_EQ(handOvers_[0].paymentDateText, DateText(Today()));
  EXPECT_EQ(form.ToolbarMode(), 1);
  EXPECT_TRUE(form.PaymentPanel(true)->isHidden());
}

TEST_F(OPBookingTest, ASupplierPaymentTakesTheDiscountOffTheAmount) {
  const uint32_t position = Stored(Item("E", "L-7", 119, 2, Today() + 5));
  TOP_Form& form = Open();
  Select(position);
  form.TBBuchenClick();
  EXPECT_FALSE(form.PaymentPanel(false)->isHidden());
  // This panel proposes the full 119,00 with the discount beside it, where the customers' panel
  // has already deducted it.
  EXPECT_EQ(Text("KREZahlbetrag"), QStringLiteral("119,00"));
  EXPECT_EQ(Text("KreSKWert"), QStringLiteral("2,38"));
  Type("KreSKProz", QStringLiteral("3"));
  // Percent and amount follow each other: 3 % of 119 is 3,57, and typing 2,38 below brings the
  // percentage back to 2,00.
  EXPECT_EQ(Text("KreSKWert"), QStringLiteral("3,57"));
  Type("KreSKWert", QStringLiteral("2,38"));
  EXPECT_EQ(Text("KreSKProz"), QStringLiteral("2,00"));
  Answer(MessageAnswer::Yes);
  form.SBzahlenClick();
  EXPECT_EQ(Texts(), QStringList{kSettled});
  EXPECT_TRUE(Items().empty());
  const std::vector<HistoryEntry> history = History();
  ASSERT_EQ(history.size(), 1u);
  // The booking deducts the discount itself: 119 - 2.38 = 116.62.
  EXPECT_NEAR(history[0].Bezahlt, 116.62, 1e-9);
  EXPECT_NEAR(history[0].SkontoWert, 2.38, 1e-9);
  EXPECT_TRUE(handOvers_.empty());  // only customers' payments reach a project
}

TEST_F(OPBookingTest, PartialPaymentsAfterTheDeadlineBookWithoutDiscount) {
  const uint32_t position = Stored(Item("A", "R100", 119, 2, Today() - 1));
  TOP_Form& form = Open();
  Select(position);
  form.TBBuchenClick();
  // The deadline was yesterday, so the full amount is proposed and the discount is zero.
  EXPECT_EQ(Text("DEBZahlbetrag"), QStringLiteral("119,00"));
  EXPECT_EQ(Text("DebSKWert"), QStringLiteral("0,00"));
  Type("DEBZahlbetrag", QStringLiteral("100,00"));
  form.SBVerbuchenClick();
  // 19 remain open, so there is no question and the item stays in the file.
  EXPECT_EQ(Texts(), QStringList());
  OpenItem item = At(position);
  EXPECT_NEAR(item.Bezahlt, 100, 1e-9);
  EXPECT_NEAR(item.Nochoffen, 19, 1e-9);
  EXPECT_EQ(form.ShownItem()->BelegNr, QStringLiteral("R100"));  // still selected

  form.TBBuchenClick();
  // The next payment is proposed from what is left, not from the gross.
  EXPECT_EQ(Text("DEBZahlbetrag"), QStringLiteral("19,00"));
  Type("DEBZahlbetrag", QStringLiteral("10,00"));
  form.SBVerbuchenClick();
  item = At(position);
  EXPECT_NEAR(item.Nochoffen, 9, 1e-9);
  const std::vector<HistoryEntry> history = History();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_NEAR(history[0].Betrag, 119, 1e-9);
  EXPECT_NEAR(history[0].nochOffen, 19, 1e-9);
  // The gross goes into the history with the first payment only. Entries of later payments carry
  // 0, so a sum over them counts the invoice once.
  EXPECT_NEAR(history[1].Betrag, 0, 1e-9);
  EXPECT_NEAR(history[1].Bezahlt, 10, 1e-9);
  EXPECT_EQ(handOvers_.size(), 2u);
}

TEST_F(OPBookingTest, AnOverpaymentIsWrittenOffOnlyWhenConfirmed) {
  const uint32_t position = Stored(Item("A", "R100", 119));
  TOP_Form& form = Open();
  Select(position);
  form.TBBuchenClick();
  Type("DEBZahlbetrag", QStringLiteral("150,00"));
  Answer(MessageAnswer::No);
  form.SBVerbuchenClick();
  EXPECT_EQ(Texts(), QStringList{kOverpaid});
  // Refused, the booking leaves no trace: the item, the history and the hand-over are all
  // untouched.
  EXPECT_NEAR(At(position).Nochoffen, 119, 1e-9);
  EXPECT_NEAR(At(position).Bezahlt, 0, 1e-9);
  EXPECT_TRUE(History().empty());
  EXPECT_TRUE(handOvers_.empty());
  // The panel stays open with the 150,00 in it, so the second click needs no new typing.
  EXPECT_EQ(form.ToolbarMode(), 5);

  messages_->Clear();
  Answer(MessageAnswer::Yes);
  form.SBVerbuchenClick();
  EXPECT_EQ(Texts(), QStringList{kOverpaid});
  EXPECT_TRUE(Items().empty());
  ASSERT_EQ(History().size(), 1u);
  // 119 - 150 = -31, recorded as a negative open amount.
  EXPECT_NEAR(History()[0].nochOffen, -31, 1e-9);
  EXPECT_EQ(handOvers_.size(), 1u);
}

TEST_F(OPBookingTest, ATypedPaymentDateStopsTheNextBookingOnce) {
  const uint32_t position = Stored(Item("A", "R100", 119, 2, Today() + 5));
  TOP_Form& form = Open();
  Select(position);
  form.TBBuchenClick();
  QLineEdit* date = form.PaymentField(QStringLiteral("DEB_Zahldatum"));
  // Emptied and then typed key by key, because real key strokes emit textEdited and setText() does
  // not.
  date->clear();
  // Typed past the deadline: the preset follows at once.
  QTest::keyClicks(date, DateText(Today() + 6));
  // The typed date is one day past the deadline, so the proposal rises from 116,62 to 119,00.
  EXPECT_EQ(Text("DEBZahlbetrag"), QStringLiteral("119,00"));
  EXPECT_EQ(Text("DebSKWert"), QStringLiteral("0,00"));
  messages_->Clear();
  // The stop holds for both booking buttons together: this one is halted, and the other then books
  // without a further stop.
  form.SBOpAusbuchenClick(true);
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Bitte überprüfen Sie den Zahlbetrag!")});
  EXPECT_EQ(Items().size(), 1u);
  EXPECT_TRUE(History().empty());
  // Once: the next click books.
  messages_->Clear();
  Answer(MessageAnswer::Yes);
  form.SBVerbuchenClick();
  EXPECT_EQ(Texts(), QStringList{kSettled});
  ASSERT_EQ(History().size(), 1u);
  // The history keeps the typed date, not the day of the booking.
  EXPECT_EQ(History()[0].Zahldatum, Today() + 6);
}

TEST_F(OPBookingTest, WritingOffAsksBeforeAnythingIsWritten) {
  OpenItem part = Item("A", "R100", 119);
  part.Bezahlt = 100;
  part.Nochoffen = 19;
  const uint32_t position = Stored(part);
  TOP_Form& form = Open();
  Select(position);
  form.TBBuchenClick();
  // 15 of the open 19 leave 4, so writing the item off needs a confirmation.
  Type("DEBZahlbetrag", QStringLiteral("15,00"));
  Answer(MessageAnswer::No);
  form.SBOpAusbuchenClick(true);
  EXPECT_EQ(Texts(), QStringList{kNotBalanced});
  EXPECT_EQ(Items().size(), 1u);
  // The question comes before the first write; otherwise a No would leave a history entry for a
  // payment that was not booked.
  EXPECT_TRUE(History().empty());
  EXPECT_TRUE(handOvers_.empty());

  // A second try books once.
  messages_->Clear();
  Answer(MessageAnswer::Yes);
  form.SBOpAusbuchenClick(true);
  EXPECT_EQ(Texts(), QStringList{kNotBalanced});
  // Once confirmed, the item goes although 4 of it were never paid.
  EXPECT_TRUE(Items().empty());
  const std::vector<HistoryEntry> history = History();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_NEAR(history[0].Bezahlt, 15, 1e-9);
  EXPECT_NEAR(history[0].Betrag, 0, 1e-9);  // paid before
  // Writing off records the 19 that stood open before the 15 came in. SBVerbuchenClick records
  // what is left after the payment, as the partial payments above show.
  EXPECT_NEAR(history[0].nochOffen, 19, 1e-9);
  EXPECT_EQ(handOvers_.size(), 1u);
}

TEST_F(OPBookingTest, APaymentAppliesToWhatAnotherProcessStored) {
  const uint32_t position = Stored(Item("A", "R100", 119));
  TOP_Form& form = Open();
  Select(position);
  form.TBBuchenClick();
  Type("DEBZahlbetrag", QStringLiteral("50,00"));
  // Another workstation books 60,00 meanwhile.
  OpenItem other = At(position);
  other.Bezahlt = 60;
  other.Nochoffen = 59;
  // At() has left items_ on this record, so the update goes to it. The window's payment panel
  // still rests on the values read before.
  receivables::OpenItemToBuffer(other, *items_);
  ASSERT_EQ(items_->Update(), 0);
  form.SBVerbuchenClick();
  EXPECT_EQ(Texts(), QStringList());
  const OpenItem booked = At(position);
  // The payment is added to the record as it is stored now: 60 + 50 = 110 paid and 119 - 110 = 9
  // open. With the values read at the start it would have been 50 and 69, and the other payment
  // would be lost.
  EXPECT_NEAR(booked.Bezahlt, 110, 1e-9);
  EXPECT_NEAR(booked.Nochoffen, 9, 1e-9);
  ASSERT_EQ(History().size(), 1u);
  // The item counts as paid before because of the other booking, so the gross is not recorded with
  // this one.
  EXPECT_NEAR(History()[0].Betrag, 0, 1e-9);

  // While it holds the item, nothing is booked.
  form.TBBuchenClick();
  // The lock is taken after the payment was opened, so it is the booking click that meets it and
  // not TBBuchenClick.
  receivables_test::RecordLockHolder holder;
  ASSERT_EQ(holder.Hold(*items_, position), "0");
  messages_->Clear();
  form.SBVerbuchenClick();
  EXPECT_EQ(Texts(), QStringList{kHeld});
  EXPECT_NEAR(At(position).Nochoffen, 9, 1e-9);
  EXPECT_EQ(History().size(), 1u);
}

TEST_F(OPBookingTest, OnlyAnItemWithAProjectHandsItsPaymentOver) {
  OpenItem item = Item("A", "R100", 119);
  // Item() gives an outgoing item a project number; without it the payment has no project to go
  // to.
  item.KommNr.clear();
  const uint32_t without = Stored(item);
  const uint32_t with = Stored(Item("A", "R101", 119));
  TOP_Form& form = Open();
  for (uint32_t position : {without, with}) {
    Select(position);
    form.TBBuchenClick();
    // A part of the 119, so neither booking asks a question.
    Type("DEBZahlbetrag", QStringLiteral("19,00"));
    form.SBVerbuchenClick();
  }
  EXPECT_EQ(Texts(), QStringList());
  // Both payments are in the history, and only the hand-over depends on the project.
  EXPECT_EQ(History().size(), 2u);
  ASSERT_EQ(handOvers_.size(), 1u);
  EXPECT_EQ(handOvers_[0].invoiceNumber, QStringLiteral("R101"));
}

}  // namespace

namespace {

// ---- Bank forms

TEST_F(OPBookingTest, TheSlipButtonsHandOverTheShownItemTheSupplierAndThePanelsAmount) {
  suppliers_->Clear();
  suppliers_->SetFieldValue("KZ", std::string("K"));
  suppliers_->SetFieldValue("Konto", std::string("70077"));
  suppliers_->SetFieldValue("Extension", int64_t(0));
  suppliers_->SetFieldValue("Bank", std::string("Volksbank"));
  // Bank code and account number are stored with spaces and reach the slip without them.
  suppliers_->SetFieldValue("Blz", std::string("700 901 00"));
  suppliers_->SetFieldValue("KontoNr", std::string("99 88"));
  ASSERT_EQ(suppliers_->Insert(), 0);
  OpenItem bill = Item("E", "L-7", 119);
  // An account of its own ties the bill to the address just inserted.
  bill.Konto = QStringLiteral("70077");
  const uint32_t supplier = Stored(bill);
  const uint32_t customer = Stored(Item("A", "R-1", 200, 2, Today() + 5));
  // Reaches the window through form_ and not through a reference, because every round below opens
  // a new one.
  const auto click = [this](bool customerPanel, const char* name) {
    form_->PaymentPanel(customerPanel)->findChild<QPushButton*>(QString::fromLatin1(name))->click();
  };
  for (bool sepa : {false, true}) {
    SCOPED_TRACE(sepa);
    slips_.clear();
    // Set before the window is opened, so it is in force from its creation.
    controll_.Firm().Settings.SepaBankData = sepa;
    TOP_Form& form = Open();
    Select(supplier);
    form.TBBuchenClick();
    // Less than the open 119, so the slips show whether they take the panel's amount or the
    // item's.
    Type("KREZahlbetrag", QStringLiteral("100,00"));
    click(false, "SBUeberweisung");
    click(false, "SBScheck");
    Select(customer);
    form.TBBuchenClick();
    EXPECT_EQ(form.PaymentPanel(true)->findChild<QPushButton*>("SBZahlschein")->isHidden(), sepa);
    // click() works on a hidden button as long as it is enabled, so three slips arrive in both
    // rounds.
    click(true, "SBZahlschein");
    ASSERT_EQ(slips_.size(), 3u);
    // The bank data setting turns the transfer slip from U into P; the cheque stays S either way.
    EXPECT_EQ(slips_[0].kind, sepa ? u'P' : u'U');
    EXPECT_EQ(slips_[1].kind, u'S');
    for (int i : {0, 1}) {
      EXPECT_EQ(slips_[i].item.BelegNr, QStringLiteral("L-7"));
      EXPECT_DOUBLE_EQ(slips_[i].amount, 100);
      ASSERT_TRUE(slips_[i].address);
      EXPECT_EQ(slips_[i].address->Bank, QStringLiteral("Volksbank"));
      EXPECT_EQ(slips_[i].address->BLZ, QStringLiteral("70090100"));
      EXPECT_EQ(slips_[i].address->KontoNr, QStringLiteral("9988"));
    }
    EXPECT_EQ(slips_[2].kind, u'Z');
    EXPECT_EQ(slips_[2].item.BelegNr, QStringLiteral("R-1"));
    // The customer's slip goes without an address, where both slips of the supplier carry one.
    EXPECT_FALSE(slips_[2].address);
    // The slip has the proposed amount with the discount off, 200 - 4 = 196. A field that cannot
    // be read gives -1 and fails the comparison.
    EXPECT_DOUBLE_EQ(slips_[2].amount, receivables::AmountOf(Text("DEBZahlbetrag")).value_or(-1));
    // Closed before the next round changes the setting.
    form_.reset();
  }
  controll_.Firm().Settings.SepaBankData = false;
  // Printing a slip books nothing.
  EXPECT_EQ(Items().size(), 2u);
}

}  // namespace
