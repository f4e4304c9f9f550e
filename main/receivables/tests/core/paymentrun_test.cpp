// The payment run on open items and addresses of a copied data directory: the groups of a run list
// (a customer's credit note among the credit transfers, nothing for an item with nothing open,
// runs of one account, the 3600 limit), text keys into the C records, purposes, the discount by
// days against the execution date, euro conversion, the bank checks, the protocol, and the files:
// DTAUS bytes against hand-written golden files, a SEPA file the bank's schema accepts, the
// execution-date rules, a cancelled and a failed save, and the items handed back as written.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "MessageService.h"
#include "VAccess.h"
#include "receivables/core/PaymentRun.h"
#include "receivables/tests/core/OpenItemFiles.h"
#include "receivables/tests/core/SepaSchema.h"

namespace {

using receivables_test::ExpectSchemaValid;

using namespace receivables;

// Stands in for the system clock in these tests: SetUp feeds it to the settings, so dates printed
// in the protocol and the checks against today give the same result on any day the tests run.
const QDate kToday(2005, 3, 1);
// Three days after kToday and so inside the 15 days a DTAUS file allows. Discount dates in the
// tests are counted from this day, not from kToday.
const QDate kExecution(2005, 3, 4);

double Day(const QDate& date) {
  return double(QDate(1899, 12, 30).daysTo(date));
}

// Reads the expected bytes of a DTAUS file from the test data. A file that cannot be opened fails
// the test here but does not stop it, and the caller then compares against an empty array.
QByteArray Golden(const char* name) {
  QFile file(QString(RECEIVABLES_TEST_DATA) + "/dtaus/" + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// Gives an empty array when the file cannot be opened, so a file that was not written shows up as
// a failed comparison rather than a crash.
QByteArray Read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The paying firm with valid data for both formats. The spaces in the bank code are deliberate
// input: the checks and the DTAUS file have to cope with "600 501 01" as eight digits.
TBankRecord Firm() {
  TBankRecord firm;
  firm.Name = QStringLiteral("Holzbau Kern GmbH ");
  firm.Bank = QStringLiteral("Sparkasse");
  firm.BLZ = QStringLiteral("600 501 01");
  firm.Konto = QStringLiteral("1234567890");
  firm.IBAN = QStringLiteral("DE12500105170648489890");
  firm.BIC = QStringLiteral("INGDDEFFXXX");
  return firm;
}

// Bank data of one address. IBAN and BIC default to empty, so {"37040044", "1234"} describes a
// payee that can be paid by DTAUS but is refused in a SEPA file.
struct Bank {
  const char* blz;
  const char* konto;
  const char* iban = "";
  const char* bic = "";
};

// Works on the item and address tables opened by OpenItemFiles. A test adds addresses and items
// first, then builds a run with Run(), fills it with the entries AddItem returned and writes it
// through Chooser.
class PaymentRunTest : public receivables_test::OpenItemFiles {
 protected:
  // The base class has to open the tables first. The settings changed here must be complete before
  // a test calls Run(), which hands them to the payment run.
  void SetUp() override {
    OpenItemFiles::SetUp();
    ASSERT_TRUE(dir_.isValid());
    settings_.today = [] { return kToday; };
    settings_.now = [] { return QDateTime(kToday, QTime(10, 0)); };
    settings_.euroKonv = true;
  }

  // Kind "D" goes to the customers' table and anything else to the suppliers'. The failed-insert
  // assertion leaves just this helper, so the calling test carries on without the address.
  void AddAddress(const char* kind, const char* konto, const char* name, const Bank& bank) {
    TVAccess& view = *kind == 'D' ? *customers_ : *suppliers_;
    // Empties the record buffer, so that no field of the address inserted before can slip into
    // this one.
    view.Clear();
    view.SetFieldValue("KZ", std::string(kind));
    view.SetFieldValue("Konto", std::string(konto));
    view.SetFieldValue("Extension", int64_t(0));
    view.SetFieldValue("Key", std::string(name));
    view.SetFieldValue("Bezeichn", std::string(name));
    view.SetFieldValue("Bank", std::string("Volksbank"));
    view.SetFieldValue("Blz", std::string(bank.blz));
    view.SetFieldValue("KontoNr", std::string(bank.konto));
    view.SetFieldValue("IBAN", std::string(bank.iban));
    view.SetFieldValue("BIC", std::string(bank.bic));
    ASSERT_EQ(view.Insert(), 0) << konto;
  }

  // An item dated 01.03.2005; its run-list entry ("L" for "A", "G" for "E").
  QString AddItem(const char* einAus, const char* konto, const char* name, const char* text,
                  const char* number, double open, int percent = 0, double skontoDatum = 0) {
    // Builds the posting text from prefix and name, for example "ER, " and "Elektro Maier" to "ER,
    // Elektro Maier", which is the form PurposeOf takes apart. Gross and open amount are equal, so
    // the item counts as wholly unpaid. A skontoDatum of 0 means that no discount date is set.
    OpenItem item;
    item.EinAus = QString::fromLatin1(einAus);
    item.Konto = QString::fromLatin1(konto);
    item.Name = QString::fromUtf8(name);
    item.Belegdatum = Day(QDate(2005, 3, 1));
    item.BelegNr = QString::fromLatin1(number);
    item.Buchtext = QString::fromUtf8(text) + item.Name;
    item.Brutto[0] = open;
    item.Nochoffen = open;
    item.SkontoProz = percent;
    item.SkontoDatum = skontoDatum;
    Insert(item);
    // The entry is the letter and the record position, such as "G" and 12 to "G12". The position
    // has to be read straight after the insert, while the table still stands on the new record.
    return (item.EinAus == kOutgoing ? u'L' : u'G') + QString::number(items_->Position());
  }

  // The run of the golden files, with a supplier's item of nothing open and a payee whose bank
  // code is short.
  QStringList GoldenRun() {
    // One address for each case: valid bank data, an account number with spaces, and for 10004 a
    // bank code of seven digits, which is refused at writing and not at filling.
    AddAddress("K", "70001", "Elektro Maier", {"37040044", "532013000"});
    AddAddress("K", "70002", "Holz Brandt", {"50010517", "11"});
    AddAddress("K", "70003", "Fliesen Roth", {"37040044", "1234"});
    AddAddress("D", "10001", "Bäckerei Korn", {"50010517", "648489890"});
    AddAddress("D", "10002", "Max Mustermann", {"600 501 01", "74020 51588"});
    AddAddress("D", "10004", "Kurz & Co", {"1234567", "55"});
    // Elements of a braced list are evaluated from left to right, so the items are inserted in
    // this order. Tests rely on the indexes: 0 has a discount, 2 has nothing open, 3 and 5 are
    // credit notes with a negative amount, and 6 belongs to the payee with the short bank code.
    return {
        AddItem("E", "70001", "Elektro Maier", "ER, ", "4711", 100, 2, Day(kExecution.addDays(1))),
        AddItem("E", "70001", "Elektro Maier", "ER, ", "12", 50),
        AddItem("E", "70002", "Holz Brandt", "ER, ", "13", 0),
        AddItem("A", "10001", "Bäckerei Korn", "G, ", "91", -30),
        AddItem("A", "10002", "Max Mustermann", "AR, ", "21", 75.25),
        AddItem("E", "70003", "Fliesen Roth", "G, ", "31", -19.99),
        AddItem("A", "10004", "Kurz & Co", "AR, ", "41", 10)};
  }

  // Gives a fresh run on the same tables, with no groups and nothing written. A test that wants
  // SEPA sets settings_.sepa before this call.
  std::unique_ptr<TPaymentRun> Run() {
    return std::make_unique<TPaymentRun>(*items_, *customers_, *suppliers_, settings_);
  }

  // The input for Write, with the valid firm and the temporary directory. Passing an invalid QDate
  // makes the case of a missing execution date.
  TRunWriteInput Input(const QDate& execution = kExecution) const {
    return {Firm(), execution, QString(), dir_.path()};
  }

  // A chooser that answers `path` and counts the dialogs.
  TRunFileChooser Chooser(const QString& path) {
    // Records the request before answering, so requests_ also counts dialogs that end in a cancel.
    // An empty path is the answer of a user who cancels. The lambda keeps the fixture's address
    // and must not outlive the test.
    return [this, path](const TRunFileRequest& request) {
      requests_.push_back(request);
      return path;
    };
  }

  // Flattens both groups into text lines, indented by level, so that one comparison covers counts,
  // sums, the order of the accounts and the items' node texts.
  static QStringList Tree(const TPaymentRun& run) {
    QStringList lines;
    for (TRunKind kind : {TRunKind::Debit, TRunKind::Credit}) {
      const TRunGroup& group = run.Group(kind);
      lines << QStringLiteral("%1 %2 %3")
                   .arg(kind == TRunKind::Debit ? "Lastschrift" : "Gutschrift")
                   .arg(group.count)
                   .arg(group.sumCents);
      for (const TAccountRun& account : group.accounts) {
        lines << u' ' + account.NodeText();
        for (const TRunItem& item : account.items)
          lines << QStringLiteral("  ") + item.NodeText(kToday);
      }
    }
    return lines;
  }

  // Holds the written files and is deleted with them when the fixture goes, so no test finds the
  // file of another.
  QTemporaryDir dir_;
  TPaymentRunSettings settings_;
  RecordingMessageService messages_;
  // Grows over all writes of a test. A test that checks for "no dialog" after earlier dialogs has
  // to clear it first.
  std::vector<TRunFileRequest> requests_;
};

// Covers which group an item lands in and how neighbours are joined. A positive customer item is a
// debit and a positive supplier item a credit transfer; a negative amount swaps the two, so the
// supplier's credit note 31 becomes a debit and the customer's 91 a credit transfer.
TEST_F(PaymentRunTest, GroupsAccountRunsAndLimit) {
  QStringList list = GoldenRun();
  // The same supplier again after another account: a run of its own.
  list << AddItem("E", "70001", "Elektro Maier", "ER, ", "14", 1);
  auto run = Run();
  ASSERT_EQ(run->Fill(list), TPaymentRun::TFillOutcome::Filled);
  // Sums are signed and taken before discount: the debits give 7525 - 1999 + 1000 = 6526 cents,
  // the credit transfers 10000 + 5000 - 3000 + 100 = 12100. Item 13 has nothing open and does not
  // count. Account 70001 appears twice because 10001 stands between its items; neighbouring items
  // 4711 and 12 share one node.
  EXPECT_EQ(Tree(*run), (QStringList{
                            "Lastschrift 3 6526",
                            " 10002 Max Mustermann",
                            "  04 01.03.2005 21 75,25",
                            " 70003 Fliesen Roth",
                            "  04 01.03.2005 31 -19,99",
                            " 10004 Kurz & Co",
                            "  04 01.03.2005 41 10,00",
                            "Gutschrift 4 12100",
                            " 70001 Elektro Maier",
                            "  51 01.03.2005 4711 100,00",
                            "  51 01.03.2005 12 50,00",
                            " 10001 Bäckerei Korn",
                            "  51 01.03.2005 91 -30,00",
                            " 70001 Elektro Maier",
                            "  51 01.03.2005 14 1,00",
                        }));

  // Keys only of the item's kind.
  EXPECT_FALSE(run->SetTextKey(TRunKind::Credit, 0, 0, TTextKey::Einzug05));
  // The first debit account holds one item, so index 1 is past its end and is answered with false.
  EXPECT_FALSE(run->SetTextKey(TRunKind::Debit, 0, 1, TTextKey::Einzug05));
  EXPECT_TRUE(run->SetTextKey(TRunKind::Debit, 0, 0, TTextKey::Einzug05));
  // The new key shows in the node text at once, without another Fill.
  EXPECT_EQ(run->Group(TRunKind::Debit).accounts[0].items[0].NodeText(kToday),
            "05 01.03.2005 21 75,25");

  // Unreadable entries count towards the limit, and nothing of them is in a group.
  QStringList limit;
  // No item has this position, so the list is as long as allowed and yet yields no payment.
  for (int i = 0; i < kMaxRunEntries; ++i) limit << QStringLiteral("G999999");
  EXPECT_EQ(run->Fill(limit), TPaymentRun::TFillOutcome::Empty);
  limit << list.first();
  // The size check counts list entries, not payments: the one readable entry is the one too many,
  // and the whole list is turned down.
  EXPECT_EQ(run->Fill(limit), TPaymentRun::TFillOutcome::TooMany);
  // The group held four items after the first Fill, so this also shows that nothing of an earlier
  // run is left behind.
  EXPECT_EQ(run->Group(TRunKind::Credit).count, 0);
}

// Tests free functions on records in memory, so no tables are needed and TEST is enough.
TEST(PaymentRunRules, PurposeDiscountAndConversion) {
  OpenItem item;
  item.BelegNr = QStringLiteral("4711");
  item.Belegdatum = Day(QDate(2005, 3, 1));
  // The prefix of the posting text picks the wording: "ER, " and "AR, " give "Rechnung", "G, "
  // gives "Gutschr.", and the name after the prefix drops out. Text without such a prefix is kept
  // whole. The second text goes behind the date.
  const struct {
    const char* text;
    const char* text2;
    const char* purpose;
  } purposes[] = {
      {"ER, Elektro Maier", "", "Rechnung 4711 vom 01.03.2005"},
      {"AR, Korn", "", "Rechnung 4711 vom 01.03.2005"},
      {"G, Korn", "Rest", "Gutschr. 4711 vom 01.03.2005 Rest"},
      {"Miete März", "", "Miete März 4711 vom 01.03.2005"},
  };
  for (const auto& p : purposes) {
    item.Buchtext = QString::fromUtf8(p.text);
    item.Buchtext2 = QString::fromUtf8(p.text2);
    EXPECT_EQ(PurposeOf(item), QString::fromUtf8(p.purpose)) << p.text;
  }

  // Two settings for the amount in the file. With the first it equals the transfer apart from the
  // sign; with the second it is converted, and 195.58 becomes 100.00, in line with the fixed rate
  // of 1.95583 marks to the euro.
  TPaymentRunSettings euro;
  euro.euroKonv = true;
  TPaymentRunSettings converted;
  converted.currencyFlag = true;
  // The discount still applies on the discount date itself and lapses a day later: 100 at 2
  // percent gives 9800 cents on day 0 and 10000 on day -1. Discount and transfer keep the item's
  // sign and currency, while the file amount is positive: -100 gives -200 and -9800 in the record
  // but 9800 in the file. In the last case 2 percent of 195.58 rounds to 391 cents, leaving 19167,
  // which converts to 9800.
  const struct {
    double open;
    int daysAfterExecution;  // of SkontoDatum; 99: none
    const TPaymentRunSettings* settings;
    int64_t discount, transfer, file;
  } cases[] = {
      {100, 1, &euro, 200, 9800, 9800},          {100, 0, &euro, 200, 9800, 9800},
      {100, -1, &euro, 0, 10000, 10000},         {100, 99, &euro, 200, 9800, 9800},
      {-100, 0, &euro, -200, -9800, 9800},       {195.58, -1, &converted, 0, 19558, 10000},
      {195.58, 0, &converted, 391, 19167, 9800},
  };
  for (const auto& c : cases) {
    item.Nochoffen = c.open;
    item.SkontoProz = 2;
    // A date of 0 sets no time limit, so the 2 percent is taken whatever the execution date is.
    item.SkontoDatum =
        c.daysAfterExecution == 99 ? 0 : Day(kExecution.addDays(c.daysAfterExecution));
    // The discount date is held against the execution date and not against today, since the money
    // moves on that day.
    const TItemPayment p = PaymentOf(item, kExecution, *c.settings);
    EXPECT_EQ(p.recordDiscountCents, c.discount) << c.open << " " << c.daysAfterExecution;
    EXPECT_EQ(p.recordTransferCents, c.transfer) << c.open << " " << c.daysAfterExecution;
    EXPECT_EQ(p.fileCents, c.file) << c.open << " " << c.daysAfterExecution;
  }
}

TEST(PaymentRunRules, BankChecks) {
  // Spaces in the IBAN are ignored, and the valid rows have the differing lengths of four
  // countries. DE88 differs from the valid DE89 in a check digit alone, so the right length does
  // not save it. An empty field gives one reason, "nicht eingetragen", without a second one about
  // its length.
  const struct {
    const char* iban;
    const char* bic;
    QStringList reasons;
  } sepa[] = {
      {"DE89 3704 0044 0532 0130 00", "COBADEFF", {}},
      {"DE89370400440532013000", "COBADEFFXXX", {}},
      {"AT611904300234573201", "BKAUATWW", {}},
      {"NL91ABNA0417164300", "ABNANL2A", {}},
      {"BE68539007547034", "GEBABEBB", {}},
      {"DE89370400440532013000", "COBADEFFXX", {"BIC muß 8 oder 11 Stellen lang sein!"}},
      {"DE88370400440532013000", "COBADEFF", {"IBAN ist ungültig!"}},
      {"", "", {"IBAN nicht eingetragen!", "BIC nicht eingetragen!"}},
  };
  for (const auto& c : sepa) {
    TBankRecord payee;
    payee.Bank = QStringLiteral("Bank");
    payee.IBAN = QString::fromLatin1(c.iban);
    payee.BIC = QString::fromLatin1(c.bic);
    EXPECT_EQ(PayeeBankReasons(payee, true), c.reasons) << c.iban << " " << c.bic;
  }
  // The rows keep the length and digit checks apart: "3704004X" has eight characters and
  // "53201-3000" ten, so both pass on length and fail on the digits. The flag false asks for bank
  // code and account number and leaves IBAN and BIC, empty here, unmentioned.
  const struct {
    const char* blz;
    const char* konto;
    QStringList reasons;
  } dtaus[] = {
      {"370 400 44", "532013000", {}},
      {"3704004", "532013000", {"Bankleitzahl muß 8 Stellen lang sein!"}},
      {"3704004X", "532013000", {"Bankleitzahl darf nur aus Ziffern bestehen!"}},
      {"37040044", "12345678901", {"Kontonummer darf max. 10 Stellen lang sein!"}},
      {"37040044", "53201-3000", {"Kontonummer darf nur aus Ziffern bestehen!"}},
      {"", "", {"Bankleitzahl nicht eingetragen!", "Kontonummer nicht eingetragen!"}},
  };
  for (const auto& c : dtaus) {
    TBankRecord payee;
    payee.Bank = QStringLiteral("Bank");
    payee.BLZ = QString::fromLatin1(c.blz);
    payee.Konto = QString::fromLatin1(c.konto);
    EXPECT_EQ(PayeeBankReasons(payee, false), c.reasons) << c.blz << " " << c.konto;
  }

  // The open-items window's lines for a supplier with a BIC of 10.
  TPayeeAddress address;
  address.Anrede = QStringLiteral("Firma");
  address.Bezeichn = QStringLiteral("Elektro Maier");
  address.Bank = QStringLiteral(" Volksbank ");
  address.IBAN = QStringLiteral("DE89 3704 0044 0532 0130 00");
  address.BIC = QStringLiteral("COBADEFFXX");
  // The heading line shows the bank name trimmed and the IBAN without its spaces, and the reasons
  // follow as lines of their own.
  EXPECT_EQ(PayeeBankProblems(QStringLiteral("70001"), address, true),
            (QStringList{"70001 Firma Elektro Maier Bank:\"Volksbank\" BIC:\"COBADEFFXX\" "
                         "IBAN:\"DE89370400440532013000\" überprüfen!!!",
                         "BIC muß 8 oder 11 Stellen lang sein!"}));
  address.BIC = QStringLiteral("COBADEFFXXX");
  // With eleven characters in the BIC nothing is wrong, and the heading line disappears as well,
  // so an empty list means the payee can be paid.
  EXPECT_TRUE(PayeeBankProblems(QStringLiteral("70001"), address, true).isEmpty());

  // The payee's name by the firm's line setting; an empty second line gives way to the first.
  const struct {
    const char* anrede;
    const char* bezeichn;
    int order;
    const char* name;
  } names[] = {
      {"Firma", "Elektro Maier", 2, "Elektro Maier"},
      {"Firma", "Elektro Maier", 1, "Firma"},
      {"Holzbau Lindner GmbH", " ", 2, "Holzbau Lindner GmbH"},
      {"", "Elektro Maier", 1, ""},
  };
  for (const auto& c : names) {
    address.Anrede = QString::fromUtf8(c.anrede);
    address.Bezeichn = QString::fromUtf8(c.bezeichn);
    EXPECT_EQ(PayeeRecord(address, c.order, true).Name, QString::fromUtf8(c.name))
        << c.anrede << "|" << c.bezeichn << "|" << c.order;
  }

  // The firm's bank code of 8 characters that is no number.
  TBankRecord firm = Firm();
  // The same record passes for both formats, which shows that the problems below come from the
  // fields changed there.
  EXPECT_TRUE(FirmBankProblem(firm, false).isEmpty());
  EXPECT_TRUE(FirmBankProblem(firm, true).isEmpty());
  firm.BLZ = QStringLiteral("6005010X");
  firm.Konto.clear();
  // Each reason stands behind the value it is about; the cleared account number has no value, so
  // its reason stands alone on its line.
  EXPECT_EQ(FirmBankProblem(firm, false),
            "ACHTUNG!\n\nSparkasse\n6005010X BLZ darf nur aus Ziffern bestehen!\nKontonummer "
            "nicht eingetragen!\n\nTragen Sie im Firmenstamm die Bankdaten ein!");
  // Bank code and account number are still wrong at this point, but the SEPA check does not look
  // at them and reports the BIC of ten characters alone.
  firm.BIC = QStringLiteral("INGDDEFFXX");
  EXPECT_EQ(FirmBankProblem(firm, true),
            "ACHTUNG!\n\nSparkasse\nDE12500105170648489890\nINGDDEFFXX BIC muß 8 oder 11 "
            "Stellen lang sein!\n\nTragen Sie im Firmenstamm die Bankdaten ein!");
}

// Follows one run from filling to protocol, then uses the same object for a second list. The later
// checks all rest on the first write having succeeded, hence the ASSERTs.
TEST_F(PaymentRunTest, DtausFilesProtocolAndWrittenItems) {
  const QStringList list = GoldenRun();
  auto run = Run();
  ASSERT_EQ(run->Fill(list), TPaymentRun::TFillOutcome::Filled);
  // Has to come before Write, because the key goes into the record. It also turns the protocol's
  // word for item 21 from "Abbuchung" into "Einzug".
  ASSERT_TRUE(run->SetTextKey(TRunKind::Debit, 0, 0, TTextKey::Einzug05));
  const QString path = dir_.filePath(QStringLiteral("DTAUS1"));
  ASSERT_EQ(run->Write(Input(), Chooser(path), messages_), TRunWriteOutcome::Written);
  // One dialog serves both groups, as credit transfers and debits go into the same DTAUS file.
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].title, "Ausgabedatei DTAUS1");
  EXPECT_EQ(requests_[0].fileName, "DTAUS1");
  const QByteArray both = Read(path);
  EXPECT_TRUE(both == Golden("run_both.dta")) << both.toStdString();
  EXPECT_TRUE(run->Written());
  EXPECT_EQ(run->FileName(), "DTAUS1");
  // The payee with the short bank code was left out without a message; the reason is found in the
  // protocol.
  EXPECT_TRUE(messages_.Messages().empty());

  const TKindResult& credit = run->Result(TRunKind::Credit);
  // Amounts count without sign and after discount: 9800 + 5000 + 3000 = 17800 cents. The check
  // sums add up per payment, so account 70001 enters twice: 2 * 532013000 + 648489890 = 1712515890
  // for the account numbers and 2 * 37040044 + 50010517 = 124090605 for the bank codes.
  EXPECT_EQ(credit.count, 3);
  EXPECT_EQ(credit.euroCents, 17800);
  EXPECT_EQ(credit.accountSum, 1712515890);
  EXPECT_EQ(credit.bankCodeSum, 124090605);
  EXPECT_EQ(credit.created, kToday);
  // Of three debits two are written, 7525 + 1999 = 9524 cents.
  EXPECT_EQ(run->Result(TRunKind::Debit).count, 2);
  EXPECT_EQ(run->Result(TRunKind::Debit).euroCents, 9524);

  // Exactly what the file took, with its amounts; the item of nothing open and the refused
  // payee are not among them.
  QStringList written;
  for (const TWrittenItem& w : run->WrittenItems())
    written
        << QStringLiteral("%1 %2 %3").arg(RunEntryText(w.entry)).arg(w.transferred).arg(w.discount);
  // The amounts carry the item's sign here, unlike in the file, so that credit notes can be
  // settled with -30 and -19.99. Item 4711 splits into 98 paid and 2 discount.
  EXPECT_EQ(written, (QStringList{list[0] + " 98 2", list[1] + " 50 0", list[3] + " -30 0",
                                  list[4] + " 75.25 0", list[5] + " -19.99 0"}));

  const QString rule(103, u'_');
  // The total is that of the file, 178,00 + 95,24 = 273,24 from five records. The refused item is
  // listed with its 10,00 but enters neither the count nor the total.
  EXPECT_EQ(run->ProtocolText(kExecution),
            QStringList(
                {
                    "DTA - Protokoll vom: 01.03.2005      Ausführungstermin: 04.03.2005",
                    rule,
                    "Überweisung  Elektro Maier              ",
                    "             37040044 532013000  Rechnung                    Nr.: 4711       "
                    "vom: 01.03.2005      98,00",
                    "Überweisung  Elektro Maier              ",
                    "             37040044 532013000  Rechnung                    Nr.: 12         "
                    "vom: 01.03.2005      50,00",
                    "Überweisung  Bäckerei Korn              ",
                    "             50010517 648489890  Gutschr.                    Nr.: 91         "
                    "vom: 01.03.2005      30,00",
                    "Einzug       Max Mustermann             ",
                    "             60050101 7402051588 Rechnung                    Nr.: 21         "
                    "vom: 01.03.2005      75,25",
                    "Abbuchung    Fliesen Roth               ",
                    "             37040044 1234       Gutschr.                    Nr.: 31         "
                    "vom: 01.03.2005      19,99",
                    "Abbuchung    Kurz & Co                  ",
                    "             Nicht übertragen: Bankleitzahl muß 8 Stellen lang sein!",
                    "             Rechnung                    Nr.: 41         vom: 01.03.2005      "
                    "10,00",
                    rule,
                    "Anzahl Datensätze  :          5",
                    rule,
                    "Summe EURO         :     273,24",
                })
                .join(u'\n'));

  // Without direct debits only the credit-transfer file.
  run->Fill(list.mid(0, 4));
  // The first four entries contain no debit. The refilled run can be written again, and the
  // earlier file at the same path is replaced.
  ASSERT_EQ(run->Write(Input(), Chooser(path), messages_), TRunWriteOutcome::Written);
  EXPECT_TRUE(Read(path) == Golden("run_credits.dta"));
  // The earlier count of 2 must not survive into this write.
  EXPECT_EQ(run->Result(TRunKind::Debit).count, 0);
}

TEST_F(PaymentRunTest, TextKeysIntoTheRecords) {
  AddAddress("K", "70001", "Elektro Maier", {"37040044", "532013000"});
  AddAddress("D", "10002", "Max Mustermann", {"60050101", "7402051588"});
  const QString supplier = AddItem("E", "70001", "Elektro Maier", "ER, ", "12", 50);
  const QString customer = AddItem("A", "10002", "Max Mustermann", "AR, ", "21", 10);
  const struct {
    TTextKey key;
    const char* field;
  } cases[] = {
      {TTextKey::Abbuchung04, "04000"},    {TTextKey::Einzug05, "05000"},
      {TTextKey::Ueberweisung51, "51000"}, {TTextKey::Lohn53, "53000"},
      {TTextKey::VL54, "54000"},           {TTextKey::Kassen56, "56000"},
  };
  for (const auto& c : cases) {
    // The key decides which item is used, since SetTextKey refuses a key of the other kind: the
    // supplier's invoice for credit transfers, the customer's for debits.
    const bool credit = TextKeyFits(c.key, TRunKind::Credit);
    auto run = Run();
    ASSERT_EQ(run->Fill({credit ? supplier : customer}), TPaymentRun::TFillOutcome::Filled);
    ASSERT_TRUE(run->SetTextKey(credit ? TRunKind::Credit : TRunKind::Debit, 0, 0, c.key));
    ASSERT_EQ(run->Write(Input(), Chooser(dir_.filePath("k")), messages_),
              TRunWriteOutcome::Written);
    // Skips the A record of 128 bytes and the first 44 of the C record (4 + 1 + 8 + 8 + 10 + 13)
    // to reach the text key field: two digits of key and three of extension, "51000" for key 51.
    EXPECT_EQ(run->DtausBytes().mid(128 + 44, 5), c.field) << c.field;
    // Code and key must map back to each other for each of the keys.
    EXPECT_EQ(TextKeyOfCode(TextKeyCode(c.key)), c.key);
  }
}

TEST_F(PaymentRunTest, ExecutionDateNoPaymentsCancelAndFailedSave) {
  // Both ends of the DTAUS window count as valid: today and today + 15, here 16.03.2005. A day
  // more is too late for DTAUS but not for SEPA.
  const struct {
    int days;
    bool sepa;
    TExecutionDateCheck check;
  } dates[] = {
      {0, false, TExecutionDateCheck::Ok},
      {15, false, TExecutionDateCheck::Ok},
      {16, false, TExecutionDateCheck::TooLateDtaus},
      {16, true, TExecutionDateCheck::Ok},
      {-1, false, TExecutionDateCheck::BeforeToday},
  };
  for (const auto& d : dates)
    EXPECT_EQ(CheckExecutionDate(kToday.addDays(d.days), kToday, d.sepa), d.check) << d.days;
  // An invalid date is reported as missing and not as lying before today.
  EXPECT_EQ(CheckExecutionDate(QDate(), kToday, true), TExecutionDateCheck::Missing);

  AddAddress("K", "70001", "Elektro Maier", {"37040044", "532013000"});
  const QString item = AddItem("E", "70001", "Elektro Maier", "ER, ", "12", 50);
  const QString path = dir_.filePath(QStringLiteral("DTAUS1"));
  auto run = Run();
  ASSERT_EQ(run->Fill({item}), TPaymentRun::TFillOutcome::Filled);

  // Beyond today + 15 the DTAUS file is refused before any dialog; no date either.
  EXPECT_EQ(run->Write(Input(kToday.addDays(16)), Chooser(path), messages_),
            TRunWriteOutcome::Refused);
  EXPECT_EQ(run->Write(Input(QDate()), Chooser(path), messages_), TRunWriteOutcome::Refused);
  // Stops the test if a message is lacking, as the next lines index into the list.
  ASSERT_EQ(messages_.Messages().size(), 2u);
  EXPECT_EQ(messages_.Messages()[0].text, kExecutionDateTooLateText);
  EXPECT_EQ(messages_.Messages()[1].text, kExecutionDateMissingText);
  EXPECT_TRUE(requests_.empty());

  // Cancelled: nothing written, not marked written.
  EXPECT_EQ(run->Write(Input(), Chooser(QString()), messages_), TRunWriteOutcome::Cancelled);
  // The item stays unpaid as far as the run is concerned, so the same run can be written again, as
  // happens next.
  EXPECT_FALSE(run->Written());
  EXPECT_TRUE(run->WrittenItems().empty());

  // A save that fails leaves no file and nothing written.
  const QString bad = dir_.filePath(QStringLiteral("missing/DTAUS1"));
  // The directory "missing" was never created, so the file cannot be opened for writing.
  EXPECT_EQ(run->Write(Input(), Chooser(bad), messages_), TRunWriteOutcome::Failed);
  EXPECT_FALSE(QFileInfo::exists(bad));
  EXPECT_FALSE(run->Written());
  EXPECT_TRUE(run->WrittenItems().empty());
  EXPECT_EQ(messages_.Messages().back().kind, MessageKind::Error);

  // Only a payee that fails its bank data: no dialog.
  requests_.clear();
  // A bank code of seven digits leaves the run without a payment, although Fill accepts the item.
  AddAddress("K", "70009", "Holz Brandt", {"5001051", "11"});
  auto refused = Run();
  ASSERT_EQ(refused->Fill({AddItem("E", "70009", "Holz Brandt", "ER, ", "13", 5)}),
            TPaymentRun::TFillOutcome::Filled);
  EXPECT_EQ(refused->Write(Input(), Chooser(path), messages_), TRunWriteOutcome::NoPayments);
  EXPECT_TRUE(requests_.empty());
  // None of the writes before got as far as creating this file, so its absence speaks for the last
  // one too.
  EXPECT_FALSE(QFileInfo::exists(path));
  // The protocol can be had without a written file, which is how the reason for the refusal can
  // still be read.
  EXPECT_FALSE(refused->ProtocolText(kExecution).isEmpty());
}

// The SEPA counterpart of the DTAUS test: the same groups, but checked by IBAN and BIC and written
// as credit transfers alone.
TEST_F(PaymentRunTest, SepaFileWithCustomerCreditNote) {
  settings_.sepa = true;
  AddAddress("K", "70001", "Müller & Söhne",
             {"", "", "DE89 3704 0044 0532 0130 00", "COBADEFFXXX"});
  // Complete for DTAUS but without IBAN and BIC, so this payee is refused here.
  AddAddress("K", "70002", "Holz Brandt", {"50010517", "11", "", ""});
  AddAddress("D", "10001", "Bäckerei Korn", {"", "", "AT611904300234573201", "BKAUATWW"});
  // Two of the four entries reach the file, 0 and 2. The discount date of the first is the
  // execution date used below, so its 2 percent is still taken.
  const QStringList list{
      AddItem("E", "70001", "Müller & Söhne", "ER, ", "4711", 100, 2, Day(kToday.addDays(20))),
      AddItem("E", "70002", "Holz Brandt", "ER, ", "13", 40),
      AddItem("A", "10001", "Bäckerei Korn", "G, ", "91", -30),
      // A supplier's credit note would be a direct debit, which the SEPA file does not carry.
      AddItem("E", "70001", "Müller & Söhne", "G, ", "31", -5),
  };
  auto run = Run();
  ASSERT_EQ(run->Fill(list), TPaymentRun::TFillOutcome::Filled);
  const QString path = dir_.filePath(QStringLiteral("SEPA.XML"));
  // Beyond today + 15 is a SEPA file's to carry.
  ASSERT_EQ(run->Write(Input(kToday.addDays(20)), Chooser(path), messages_),
            TRunWriteOutcome::Written)
      << messages_.Messages().back().text.toStdString();
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].fileName, "SEPA-Überweisungen.XML");
  ExpectSchemaValid(path);
  const QString xml = QString::fromUtf8(Read(path));
  // 98.00 for the discounted invoice plus 30.00 for the customer's credit note, whose amount is
  // positive in the file.
  EXPECT_TRUE(xml.contains("<CtrlSum>128.00</CtrlSum>")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<IBAN>AT611904300234573201</IBAN>"));
  EXPECT_TRUE(xml.contains("<ReqdExctnDt>2005-03-21</ReqdExctnDt>"));
  EXPECT_TRUE(xml.contains("<Ustrd>Rechnung 4711 vom 01.03.2005</Ustrd>"));
  EXPECT_EQ(run->Result(TRunKind::Credit).count, 2);
  EXPECT_EQ(run->Result(TRunKind::Credit).euroCents, 12800);

  // Must hold before the entries are indexed. The refused payee and the supplier's credit note are
  // missing, so neither would be settled.
  ASSERT_EQ(run->WrittenItems().size(), 2u);
  EXPECT_EQ(RunEntryText(run->WrittenItems()[0].entry), list[0]);
  EXPECT_EQ(RunEntryText(run->WrittenItems()[1].entry), list[2]);
  const QString protocol = run->ProtocolText(kExecution);
  // Both missing fields are reported, each on its own line below the payee's name.
  EXPECT_TRUE(
      protocol.contains("Holz Brandt                \n             Nicht übertragen: "
                        "IBAN nicht eingetragen!\n             Nicht übertragen: BIC "
                        "nicht eingetragen!"))
      << protocol.toStdString();
  EXPECT_TRUE(protocol.contains("DE89370400440532013000 COBADEFFXXX"));
  EXPECT_TRUE(protocol.contains("Lastschriften enthält die SEPA-Überweisungsdatei nicht."));
}

}  // namespace
