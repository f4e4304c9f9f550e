// The payment run window on a data directory: the tree of groups, accounts and items with their
// counts and sums, the text-key menus, the refused execution date of a DTAUS file, a written run
// handing back exactly the items the file took, a SEPA run, a firm bank account that fails its
// check, a failed write that leaves no file and hands back nothing, and the open-items window
// flagging (No) or booking (Ja) exactly the items the written file took.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <memory>

#include "EventWait.h"
#include "GetFir_Para.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKDateEdit.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/core/PaymentRun.h"
#include "receivables/forms/DTAForm.h"
#include "receivables/forms/OPForm.h"
#include "receivables/tests/core/OpenItemFiles.h"

namespace {

using receivables::OpenItem;
using receivables::TRunKind;

// Counts days from 30 December 1899, so that date gives 0, 31 December gives 1 and 1 January 1900
// gives 2. The result is a whole number without a time of day. An invalid date gives 0 as well,
// because daysTo returns 0 for it.
double Day(const QDate& date) {
  return double(QDate(1899, 12, 30).daysTo(date));
}

// Builds an item in memory without storing it; Entry or Insert does that. The name is read as
// UTF-8 because the tests use umlauts in it, the other texts as Latin-1. The amount goes into both
// the gross and the open field, so the item starts out unpaid.
OpenItem Item(const char* einAus, const char* konto, const char* name, const char* number,
              double open) {
  OpenItem item;
  item.EinAus = QString::fromLatin1(einAus);
  item.Konto = QString::fromLatin1(konto);
  item.Name = QString::fromUtf8(name);
  item.Belegdatum = Day(QDate(2026, 3, 2));
  item.BelegNr = QString::fromLatin1(number);
  // The sign is tested before the side, so a negative amount gets "G, " for customers and
  // suppliers alike: -50 for Meier gives "G, Meier". Zero is not negative, so the item R101 gets
  // "AR, ".
  item.Buchtext = (open < 0             ? QStringLiteral("G, ")
                   : item.EinAus == "A" ? QStringLiteral("AR, ")
                                        : QStringLiteral("ER, ")) +
                  item.Name;
  item.Brutto[0] = open;
  item.Nochoffen = open;
  // This due date appears in the item lines of the tree. The tree test builds its expected text
  // from the same 1 April 2026, so both places have to change together.
  item.ZlGerWartet = Day(QDate(2026, 4, 1));
  return item;
}

// A test first stores payees and items, then opens the window on their run-list entries, because
// an entry is built from the position of a stored record. The callbacks given to the window write
// into the members below instead of showing dialogs, and the tests read them from there.
class DTAFormTest : public receivables_test::OpenItemFiles {
 protected:
  // The base set-up comes first because the lines after it use the controller and the messages.
  // The firm gets a bank with Blz and account number but no IBAN, which is the starting point for
  // the DTAUS tests; the SEPA test adds the IBAN and BIC itself.
  void SetUp() override {
    OpenItemFiles::SetUp();
    ASSERT_TRUE(out_.isValid());
    SetFirmBank({{"Bank1", "Kreissparkasse"}, {"Blz1", "37050299"}, {"Konto1", "123456"}});
    // A firm that keeps its books in euro.
    controll_.Firm().Settings.EuroKonv = true;
    // Several tests compare the whole list of messages, so anything reported during set-up must be
    // gone before the window opens.
    messages_->Clear();
  }

  // The window goes first, since it holds a pointer to the controller and callbacks into this
  // fixture. Events still queued are then run before the data files are closed.
  void TearDown() override {
    form_.reset();
    QApplication::processEvents();
    DataFilesTest::TearDown();
  }

  // Writes into the existing firm record, so fields that are not listed keep their values. The
  // SEPA test relies on this: it passes IBAN1 and BIC1, and the bank is still shown with the name
  // Kreissparkasse from SetUp. A failed assertion in here ends this helper but not the calling
  // test.
  void SetFirmBank(std::initializer_list<std::pair<const char*, const char*>> fields) {
    TGetFir_Para parameters(controll_);
    parameters.GetBankData(1);
    TVAccess& firm = parameters.FIR_Get();
    firm.SetFieldValue("Name1", std::string("Elektro Huber"));
    firm.SetFieldValue("Ort", std::string("Musterstadt"));
    for (const auto& [name, value] : fields) firm.SetFieldValue(name, std::string(value));
    ASSERT_EQ(firm.Update(), 0);
  }

  // The kind has to fit the view: the tests pass "D" with the customers and "K" with the
  // suppliers. Empty bank fields are allowed and make a payee that a file cannot pay, such as
  // "Ohne Bank".
  void Payee(TVAccess& view, const char* kind, const char* konto, const char* name, const char* blz,
             const char* account, const char* iban = "", const char* bic = "") {
    view.Clear();
    view.SetFieldValue("KZ", std::string(kind));
    view.SetFieldValue("Konto", std::string(konto));
    view.SetFieldValue("Extension", int64_t(0));
    view.SetFieldValue("Key", std::string(konto));
    view.SetFieldValue("Bezeichn", std::string(name));
    view.SetFieldValue("Bank", std::string("Volksbank"));
    view.SetFieldValue("Blz", std::string(blz));
    view.SetFieldValue("KontoNr", std::string(account));
    view.SetFieldValue("IBAN", std::string(iban));
    view.SetFieldValue("BIC", std::string(bic));
    ASSERT_EQ(view.Insert(), 0);
  }

  // Inserts the item and gives its run-list entry.
  QString Entry(char letter, const OpenItem& item) {
    Insert(item);
    // Position is read straight after the insert, while the view still stands on the new record. A
    // record at position 3 with the letter G gives "G3". The letter does not settle the group: the
    // credit note G1 is entered with L and ends up under Gutschrift.
    return QString(QChar(letter)) + QString::number(items_->Position());
  }

  // Opens the window and keeps it in form_, which SetExecution, Label and Field need. The
  // callbacks capture the fixture and read chosen_ when they are called, so a test may set the
  // file name after opening. While chosen_ is empty, the save dialog counts as cancelled.
  TDTAForm& Open(const QStringList& runList) {
    TDTAFormServices services;
    services.Controll = &controll_;
    services.ChooseSaveFile = [this](QWidget*, const receivables::TRunFileRequest& request) {
      requests_ << request.title;
      return chosen_;
    };
    services.PrintSlip = [this](QWidget*, const TDTASlipRequest& slip) { slips_.push_back(slip); };
    // The text is copied out at once, so the tests can look at it later without depending on how
    // long the protocol window keeps its content.
    services.ShowProtocol = [this](TInfo& protocol) {
      protocols_ << protocol.InfoBox->toPlainText();
    };
    form_ = std::make_unique<TDTAForm>(services, runList, false);
    form_->show();
    return *form_;
  }

  // Reads the direct children in tree order, not the levels below them. Comparing the result with
  // a list therefore checks the order as well as the texts.
  static QStringList Children(const QTreeWidgetItem* node) {
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i) texts << node->child(i)->text(0);
    return texts;
  }

  void SetExecution(const QDate& date) { form_->DEAusfDate()->SetDate(Day(date)); }

  // The name must belong to a label in the open window, because the pointer from findChild is used
  // without a test for null. The same holds for Field and its line edits.
  QString Label(const char* name) const {
    return form_->findChild<QLabel*>(QString::fromLatin1(name))->text();
  }
  QString Field(const char* name) const {
    return form_->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
  }

  // The payment files get a folder apart from the data directory, so the failed-write test can
  // expect the whole folder to be empty.
  QTemporaryDir out_;
  QString chosen_;
  QStringList requests_;
  QStringList protocols_;
  std::vector<TDTASlipRequest> slips_;
  std::unique_ptr<TDTAForm> form_;
};

// Five entries cover both groups, two accounts on one side, a credit note and an item with nothing
// open. The first half checks the tree and its sums, the second half the menus and the change of a
// text key.
TEST_F(DTAFormTest, TheTreeHoldsTheGroupsByAccountRunsAndTheMenusSetTheTextKey) {
  Payee(*customers_, "D", "10001", "Meier", "37050198", "1111");
  Payee(*suppliers_, "K", "70001", "Großhandel Süd", "37060590", "2222");
  const QString due = QDate(2026, 4, 1).toString(QStringLiteral("dd.MM.yyyy"));
  const QStringList runList = {
      Entry('G', Item("E", "70001", "Großhandel Süd", "L-7", 500)),
      Entry('G', Item("E", "70001", "Großhandel Süd", "L-8", 1234.5)),
      Entry('L', Item("A", "10001", "Meier", "R100", 238)),
      Entry('L', Item("A", "10001", "Meier", "G1", -50)),  // a credit note is paid out
      Entry('L', Item("A", "10001", "Meier", "R101", 0)),  // nothing open: in no group
  };
  TDTAForm& form = Open(runList);
  EXPECT_TRUE(Texts(MessageKind::Information).isEmpty()) << AllMessages().toStdString();
  QTreeWidget* tree = form.OPTreeView();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  QTreeWidgetItem* debit = tree->topLevelItem(0);
  QTreeWidgetItem* credit = tree->topLevelItem(1);
  EXPECT_EQ(debit->text(0), "Lastschrift");
  EXPECT_EQ(credit->text(0), "Gutschrift");
  EXPECT_EQ(Children(debit), QStringList{"10001 Meier"});
  EXPECT_EQ(Children(debit->child(0)), QStringList{"04 " + due + " R100 238,00"});
  EXPECT_EQ(Children(credit), QStringList({"70001 Großhandel Süd", "10001 Meier"}));
  EXPECT_EQ(Children(credit->child(0)),
            QStringList({"51 " + due + " L-7 500,00", "51 " + due + " L-8 1.234,50"}));
  EXPECT_EQ(Children(credit->child(1)), QStringList{"51 " + due + " G1 -50,00"});
  EXPECT_EQ(Label("Label20"), "1");
  EXPECT_EQ(Label("Label21"), "3");
  EXPECT_EQ(Field("NE_AR"), "238,00");
  // The credit note counts with its minus sign on the paying side: 500.00 + 1,234.50 - 50.00 =
  // 1,684.50. The count of 3 above includes it, while R101 with nothing open appears in neither
  // count.
  EXPECT_EQ(Field("NE_ER"), "1.684,50");
  EXPECT_TRUE(form.TBWrite()->isEnabled());
  EXPECT_FALSE(form.TBDruck()->isEnabled());

  // An account node shows its payee and what would be paid.
  tree->setCurrentItem(credit->child(0));
  // The two items of the account add up: 500.00 + 1,234.50 = 1,734.50. Item sets no discount, so
  // nothing is taken off.
  EXPECT_EQ(Field("BBetrag"), "1.734,50");
  EXPECT_TRUE(form.Memo2()->toPlainText().contains("Großhandel Süd"));

  // The menu follows the selected node's kind; a key entry changes the item's key.
  const struct {
    // An item node gets the key menu of its own side, while group and account nodes share the tree
    // menu. The table holds one item of each side, a group and an account.
    QTreeWidgetItem* node;
    QMenu* menu;
  } menus[] = {{credit->child(0)->child(1), form.CreditKeyMenu()},
               {debit->child(0)->child(0), form.DebitKeyMenu()},
               {credit, form.TreeMenu()},
               {debit->child(0), form.TreeMenu()}};
  for (const auto& m : menus) {
    tree->setCurrentItem(m.node);
    EXPECT_EQ(form.ShowMenuFor(), m.menu) << m.node->text(0).toStdString();
  }
  tree->setCurrentItem(credit->child(0)->child(1));
  // The action is found by its visible text, so renaming the entry stops the test at the assertion
  // below rather than triggering a null pointer.
  QAction* lohn = nullptr;
  for (QAction* action : form.CreditKeyMenu()->actions())
    if (action->text() == "53 Lohn,-Gehalt,-Renten") lohn = action;
  ASSERT_TRUE(lohn);
  lohn->trigger();
  // The new key has to reach both the node's text and the run's own data. Account 0 and item 1
  // name the same item in both, so the tree must keep the order of the run.
  EXPECT_EQ(credit->child(0)->child(1)->text(0), "53 " + due + " L-8 1.234,50");
  EXPECT_EQ(form.Run()->Group(TRunKind::Credit).accounts[0].items[1].key,
            receivables::TTextKey::Lohn53);
}

// The window has to be exposed before measuring, because the viewport gets its real width only
// through the layout. The document margin lies on both sides of the text and is taken off twice;
// what is left must hold 103 digits.
TEST_F(DTAFormTest, TheProtocolShowsAWholeLine) {
  TInfo& protocol = *Open({}).Protocol();
  protocol.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&protocol));
  QTextEdit* box = protocol.InfoBox;
  const int line = box->fontMetrics().horizontalAdvance(QString(103, u'0'));
  EXPECT_GE(box->viewport()->width() - 2 * box->document()->documentMargin(), line);
}

TEST_F(DTAFormTest, NothingToPayIsToldAndWritingStaysDisabled) {
  TDTAForm& form = Open({Entry('L', Item("A", "10001", "Meier", "R101", 0))});
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{TDTAForm::kNoEntriesText});
  EXPECT_FALSE(form.TBWrite()->isEnabled());
}

// The limit is checked before the save dialog: at 16 days no file name is even asked for. The
// dates are counted from the current day because the limit moves with it. The second try uses the
// same window, so a refusal must not block a later write.
TEST_F(DTAFormTest, ADtausExecutionDateBeyondFifteenDaysIsRefusedAndNothingIsWritten) {
  Payee(*suppliers_, "K", "70001", "Großhandel Süd", "37060590", "2222");
  TDTAForm& form = Open({Entry('G', Item("E", "70001", "Großhandel Süd", "L-7", 500))});
  chosen_ = out_.filePath(QStringLiteral("DTAUS1"));
  SetExecution(QDate::currentDate().addDays(16));
  form.TBWriteClick();
  EXPECT_TRUE(Texts(MessageKind::Error)
                  .join(u'\n')
                  .contains("Das Ausführungsdatum darf höchstens 15 Tage nach dem heutigen Datum "
                            "liegen."))
      << AllMessages().toStdString();
  EXPECT_TRUE(requests_.isEmpty());
  EXPECT_FALSE(QFile::exists(chosen_));
  EXPECT_FALSE(form.Written());

  // Fifteen days are allowed.
  messages_->Clear();
  SetExecution(QDate::currentDate().addDays(15));
  form.TBWriteClick();
  EXPECT_TRUE(form.Written()) << AllMessages().toStdString();
  EXPECT_TRUE(QFile::exists(chosen_));
}

// Two suppliers enter the run, one with bank data and one without. The one without is named in the
// protocol and missing from the slip, the file's count and the hand-back, so the open-items window
// would not book it.
TEST_F(DTAFormTest, AWrittenRunHandsBackExactlyTheItemsTheFileTook) {
  Payee(*suppliers_, "K", "70001", "Großhandel Süd", "37060590", "2222");
  Payee(*suppliers_, "K", "70002", "Ohne Bank", "", "");
  OpenItem discounted = Item("E", "70001", "Großhandel Süd", "L-7", 100);
  discounted.SkontoProz = 2;
  // The discount date lies one day after the execution date, so the 2 % still applies when the run
  // is paid today.
  discounted.SkontoDatum = Day(QDate::currentDate().addDays(1));
  const QString paid = Entry('G', discounted);
  const QString refused = Entry('G', Item("E", "70002", "Ohne Bank", "X-1", 300));
  TDTAForm& form = Open({paid, refused});
  chosen_ = out_.filePath(QStringLiteral("DTAUS1"));
  SetExecution(QDate::currentDate());
  form.TBWriteClick();
  ASSERT_TRUE(form.Written()) << AllMessages().toStdString();
  EXPECT_EQ(requests_, QStringList{"Ausgabedatei DTAUS1"});
  EXPECT_TRUE(QFile::exists(chosen_));
  ASSERT_EQ(protocols_.size(), 1);
  EXPECT_TRUE(protocols_[0].contains("Ohne Bank")) << protocols_[0].toStdString();
  EXPECT_TRUE(form.TBDruck()->isEnabled());
  form.TBDruckClick();
  ASSERT_EQ(slips_.size(), 1u);
  EXPECT_EQ(slips_[0].credit.count, 1);
  // 100.00 less 2 % is 98.00, which the slip carries as 9800 cents. The hand-back further down
  // splits the same item into 98.0 transferred and 2.0 discount, which together make up the open
  // amount.
  EXPECT_EQ(slips_[0].credit.euroCents, 9800);
  EXPECT_EQ(slips_[0].fileName, "DTAUS1");
  EXPECT_EQ(slips_[0].placeAndDate,
            "Musterstadt, den " + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));

  // Closing asks nothing: the open-items window asks about booking.
  messages_->Clear();
  form.reject();
  EXPECT_EQ(AllMessages(), "");
  const auto back = form.HandBack();
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  // Turning the handed-back entry into text must give the string that Entry returned, so the
  // result points to the very record that was put into the run.
  EXPECT_EQ(receivables::RunEntryText((*back)[0].entry), paid);
  EXPECT_DOUBLE_EQ((*back)[0].transferred, 98.0);
  EXPECT_DOUBLE_EQ((*back)[0].discount, 2.0);
}

TEST_F(DTAFormTest, AFailedWriteShowsTheErrorLeavesNoFileAndHandsBackNothing) {
  Payee(*suppliers_, "K", "70001", "Großhandel Süd", "37060590", "2222");
  TDTAForm& form = Open({Entry('G', Item("E", "70001", "Großhandel Süd", "L-7", 500))});
  // A folder that is not there cannot take the file.
  chosen_ = out_.filePath(QStringLiteral("fehlt/DTAUS1"));
  SetExecution(QDate::currentDate());
  form.TBWriteClick();
  EXPECT_FALSE(form.Written());
  EXPECT_FALSE(Texts(MessageKind::Error).isEmpty());
  EXPECT_FALSE(QFile::exists(chosen_));
  // The whole folder is listed, not just the chosen name, so a partly written file under another
  // name would also be noticed.
  EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
  EXPECT_FALSE(form.TBDruck()->isEnabled());
  EXPECT_TRUE(protocols_.isEmpty());

  form.reject();
  EXPECT_FALSE(form.HandBack());
}

// An IBAN and BIC on the firm's bank switch the window to SEPA. Of the three entries only the
// supplier's has what a credit transfer needs; the other two must be left out of the file and of
// the hand-back.
TEST_F(DTAFormTest, SepaBankDataWriteTheCreditTransfersOfPayeesWithValidIbanAndBic) {
  SetFirmBank({{"IBAN1", "DE02 1203 0000 0000 2020 51"}, {"BIC1", "BYLADEM1001"}});
  Payee(*suppliers_, "K", "70001", "Großhandel Süd", "", "", "DE89370400440532013000",
        "COBADEFFXXX");
  Payee(*customers_, "D", "10001", "Meier", "37050198", "1111");
  const QString supplier = Entry('G', Item("E", "70001", "Großhandel Süd", "L-7", 500));
  TDTAForm& form = Open({supplier, Entry('L', Item("A", "10001", "Meier", "G1", -50)),
                         Entry('L', Item("A", "10001", "Meier", "R100", 238))});
  EXPECT_TRUE(form.Sepa());
  // The IBAN was stored with blanks between its groups and is shown here without them.
  EXPECT_EQ(form.Bankverbindung()->itemText(0),
            "Kreissparkasse DE02120300000000202051 BYLADEM1001");
  EXPECT_TRUE(form.TBWrite()->isEnabled()) << AllMessages().toStdString();
  SetExecution(QDate::currentDate().addDays(30));  // no DTAUS limit for a SEPA file

  // A cancelled dialog writes nothing and still shows the protocol.
  form.TBWriteClick();
  EXPECT_EQ(requests_, QStringList{"Ausgabedatei SEPA"});
  EXPECT_FALSE(form.Written());
  ASSERT_EQ(protocols_.size(), 1);

  chosen_ = out_.filePath(QStringLiteral("SEPA-Überweisungen.XML"));
  form.TBWriteClick();
  ASSERT_TRUE(form.Written()) << AllMessages().toStdString();
  QFile file(chosen_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray xml = file.readAll();
  EXPECT_TRUE(xml.contains("<IBAN>DE89370400440532013000</IBAN>"));
  EXPECT_TRUE(xml.contains("<NbOfTxs>1</NbOfTxs>"));
  // The customer's credit note has no IBAN, the direct debit no place in the file: both named.
  ASSERT_EQ(protocols_.size(), 2);
  // The second protocol is the one of the written run; the first came from the cancelled dialog
  // before it.
  EXPECT_TRUE(protocols_[1].contains("Meier")) << protocols_[1].toStdString();

  form.reject();
  const auto back = form.HandBack();
  ASSERT_TRUE(back && back->size() == 1u);
  EXPECT_EQ(receivables::RunEntryText((*back)[0].entry), supplier);
}

// The first bank's Blz has 4 digits instead of 8, while the second bank is complete. Calling the
// change handler with index 1 stands for choosing the second bank, and the check has to run again
// at that point to enable writing.
TEST_F(DTAFormTest, AFirmBankThatFailsTheCheckDisablesWritingUntilTheOtherPasses) {
  SetFirmBank({{"Blz1", "3705"}, {"Bank2", "Volksbank"}, {"Blz2", "37060590"}, {"Konto2", "77"}});
  Payee(*suppliers_, "K", "70001", "Großhandel Süd", "37060590", "2222");
  TDTAForm& form = Open({Entry('G', Item("E", "70001", "Großhandel Süd", "L-7", 500))});
  EXPECT_TRUE(Texts(MessageKind::Information).join(u'\n').contains("BLZ muß 8 Stellen lang sein!"))
      << AllMessages().toStdString();
  EXPECT_FALSE(form.TBWrite()->isEnabled());
  form.cb_BankverbindungChange(1);
  EXPECT_TRUE(form.TBWrite()->isEnabled());
}

TEST_F(DTAFormTest, MoreThan3600EntriesAreToldAndLeaveOnlyTheRoots) {
  QStringList runList;
  // The loop includes the limit itself, which gives one entry more than kMaxRunEntries. No records
  // stand behind these entries; the count alone must lead to the message.
  for (int i = 0; i <= receivables::kMaxRunEntries; ++i) runList << QStringLiteral("G%1").arg(i);
  TDTAForm& form = Open(runList);
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{receivables::kTooManyEntriesText});
  EXPECT_EQ(form.OPTreeView()->topLevelItem(0)->childCount(), 0);
  EXPECT_EQ(form.OPTreeView()->topLevelItem(1)->childCount(), 0);
}

// Runs the way from the marked items to the written file and back twice, first answering No and
// then Yes. L-7 is payable with a discount and L-8 has nothing open, so both are marked but only
// L-7 may change.
TEST_F(DTAFormTest, TheOpenItemsWindowFlagsAndBooksExactlyTheItemsTheWrittenFileTook) {
  QTemporaryDir registry;
  ASSERT_TRUE(registry.isValid());
  // Points the user's settings to a temporary folder, so the window neither reads nor changes real
  // ones. QSettings objects that already exist are not affected, so this has to come before a
  // window is made.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, registry.path());
  for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    const bool book = answer == MessageAnswer::Yes;
    SCOPED_TRACE(book ? "Ja" : "Nein");
    Payee(*suppliers_, "K", "70001", "Großhandel Süd", "37060590", "2222");
    OpenItem discounted = Item("E", "70001", "Großhandel Süd", "L-7", 100);
    discounted.SkontoProz = 2;
    discounted.SkontoDatum = Day(QDate::currentDate().addDays(1));
    Insert(discounted);
    // The ID is taken from the buffer right after the insert, before the next insert replaces it.
    // It is needed later to look for a record that may be gone.
    const int32_t paidId = int32_t(receivables::RealField(*items_, "ID"));
    Insert(Item("E", "70001", "Großhandel Süd", "L-8", 0));  // nothing to pay: not in the file
    const int32_t leftId = int32_t(receivables::RealField(*items_, "ID"));

    TOP_FormServices services;
    services.Controll = &controll_;
    // Plays the user's part in the payment window: open it on the list handed over, set the date,
    // write and close. The result goes back to the open-items window, which decides from it what
    // to flag or book.
    services.PaymentRun = [this](QWidget* parent, const TPaymentRunHandOver& handOver) {
      TDTAFormServices dta;
      dta.Controll = &controll_;
      dta.ChooseSaveFile = [this](QWidget*, const receivables::TRunFileRequest&) {
        return out_.filePath(QStringLiteral("DTAUS1"));
      };
      dta.ShowProtocol = [](TInfo&) {};
      TDTAForm window(dta, handOver.runList, handOver.currencyFlag, parent);
      window.show();
      window.DEAusfDate()->SetDate(Day(QDate::currentDate()));
      window.TBWriteClick();
      window.reject();
      return window.HandBack();
    };
    auto opForm = std::make_unique<TOP_Form>(services);
    opForm->show();
    ASSERT_TRUE(ServeEventsUntil(
        [&] { return opForm->Action(TOP_Form::Button::Beenden)->isEnabled(); }, 5000, 10));
    for (const char* number : {"L-7", "L-8"})
      opForm->ToggleTransferMark(opForm->Tree().FindText(QString::fromLatin1(number)));
    ASSERT_EQ(opForm->MarkedCount(), 2);
    // The answer has to be queued before the click, because the booking question is asked while
    // TBDTAClick is still running.
    messages_->QueueAnswer(answer);
    opForm->TBDTAClick();
    EXPECT_TRUE(QFile::exists(out_.filePath(QStringLiteral("DTAUS1"))))
        << AllMessages().toStdString();

    // The item the file took: flagged and open after No, booked with its discount and gone
    // after Ja. The one it left out stays as it was.
    items_->SetIndexNumber(receivables::kOpKeyId);
    items_->Clear();
    items_->SetFieldValue("ID", int64_t(paidId));
    if (book) {
      // A non-zero result means no record with this ID was found: the booked item has left the
      // open items. After No it must still be there.
      EXPECT_NE(items_->GetEqual(), 0);
    } else {
      ASSERT_EQ(items_->GetEqual(), 0);
      const OpenItem stored = receivables::OpenItemFromBuffer(*items_);
      EXPECT_TRUE(stored.DTA);
      EXPECT_DOUBLE_EQ(stored.Nochoffen, 100.0);
    }
    const OpenItem left = StoredItem(leftId);
    EXPECT_FALSE(left.DTA);
    auto history = Opened(kTableOph, "OPH_Table");
    std::vector<receivables::HistoryEntry> entries;
    history->SetIndexNumber(receivables::kOphKeyId);
    // Reads the whole history, so an entry wrongly made for L-8 would show up in the count. The
    // expected count is 0 after No and 1 after Yes.
    for (int16_t st = history->GetFirst(); st == 0; st = history->GetNext())
      entries.push_back(receivables::HistoryEntryFromBuffer(*history));
    ASSERT_EQ(entries.size(), book ? 1u : 0u);
    if (book) {
      EXPECT_EQ(entries[0].BelegNr, "L-7");
      EXPECT_DOUBLE_EQ(entries[0].Bezahlt, 98.0);
      EXPECT_DOUBLE_EQ(entries[0].SkontoWert, 2.0);
    }

    // The next round starts on fresh files.
    opForm.reset();
    QApplication::processEvents();
    for (TVAccess* view : {items_.get(), suppliers_.get(), history.get()}) {
      // Deleting the first record makes the next one the first, so the loop ends when the view is
      // empty. The window was closed before this. Without the emptying, the second round would
      // meet the flagged item and the payee of the first.
      view->SetIndexNumber(0);
      while (view->GetFirst() == 0) ASSERT_EQ(view->Delete(), 0);
    }
    QFile::remove(out_.filePath(QStringLiteral("DTAUS1")));
    messages_->Clear();
  }
}

}  // namespace
