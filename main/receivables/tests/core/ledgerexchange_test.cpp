// The exchange of personal accounts with the accounting library: the place split and the
// short-name proposal, the hand-over of customers (the bank question, a short name the library
// has already, refusals named at the end, the journal's customers) and the take-over into the
// address file.
#include <gtest/gtest.h>

#include "LedgerFixture.h"
#include "OpenItemFiles.h"
#include "projectdata/core/FieldReads.h"
#include "receivables/core/LedgerExchange.h"

namespace {

using receivables::ExchangeSettings;
using receivables::PlaceParts;
using receivables::TLedgerExchange;
using receivables::TWK_OFCK;

// Each case compares all of PlaceParts, in the order country, postcode, city. Whatever is taken
// for neither country nor postcode has to stay in the city: "A 1010 Wien Innere Stadt" keeps its
// three words there, and "123456 Berlin" goes into the city whole, number included.
TEST(LedgerExchangeRules, PlaceTextsSplitIntoCountryPostcodeAndCity) {
  struct Case {
    const char* ort;
    PlaceParts parts;
  } const cases[] = {
      {"D 12345 Berlin", {"D", "12345", "Berlin"}},
      {"12345 Berlin", {"", "12345", "Berlin"}},
      {"Berlin", {"", "", "Berlin"}},
      {"A 1010 Wien Innere Stadt", {"A", "1010", "Wien Innere Stadt"}},
      {"Bad 12345 Tölz", {"Bad", "12345", "Tölz"}},  // three letters pass for a country code
      {"123456 Berlin", {"", "", "123456 Berlin"}},  // six digits are no postcode
      {"12345", {"", "12345", ""}},
      {"", {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ort);
    EXPECT_EQ(receivables::SplitPlace(c.ort), c.parts);
  }
}

// A proposal has at most eight characters. While there is room the number goes behind the key, so
// MAIER becomes MAIER1 and MAIER9 becomes MAIER910. A full key gives up its tail instead: MUELLER9
// needs two places for the 10 and loses its R, giving MUELLE10. SCHMIDTBAU is first cut to
// SCHMIDTB, whose last letter then makes way for the 1. Blanks around the key do not count.
TEST(LedgerExchangeRules, AShortNameInUseGetsANumberThatFits) {
  struct Case {
    const char* key;
    const char* proposal;
  } const cases[] = {
      {"MAIER9", "MAIER910"}, {"MUELLERX", "MUELLER1"},   {"MUELLER9", "MUELLE10"},
      {"MAIER", "MAIER1"},    {"SCHMIDTBAU", "SCHMIDT1"}, {"BAU12345", "BAU12346"},
      {" LANG ", "LANG1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(receivables::NextShortName(c.key), c.proposal);
  }
}

// Joins two stores: the customer file and messages of the base class, and an accounting root
// folder of its own. The link between them is given the base's message service, which decides the
// order in both SetUp and TearDown.
class LedgerExchangeTest : public receivables_test::OpenItemFiles {
 protected:
  // The base comes first because the link needs its messages, and the library has to be in the
  // root folder before the link is made, since the link's constructor loads it from there.
  void SetUp() override {
    OpenItemFiles::SetUp();
    ASSERT_TRUE(ledger_.root_.isValid());
    ledger_.InstallLedger();
    link_ = std::make_unique<TWK_OFCK>(ledger_.rootDir_, *messages_);
    // This first call has a second use: the take-over test writes into the library's tables by SQL
    // and needs them to exist by then. The answer 1 also shows that the library starts with a
    // debtor 10000, on which the short-name test builds.
    ASSERT_EQ(link_->ExistiertKonto(1, "10000", receivables::kOFCKDebtor, 0), 1);  // the tables
    journal_ = Opened(kTableJournalOld, "JOU_Table");
  }
  // The link goes before the base tears down, because it was made with the message service that
  // belongs to the base.
  void TearDown() override {
    link_.reset();
    OpenItemFiles::TearDown();
  }

  // Adds one debtor to the customer file. The record is cleared first, so without bank the three
  // bank fields stay empty and do not carry over from the customer before. The ASSERT at the end
  // leaves only this helper; the calling test runs on after a failed insert.
  void Customer(const char* konto, const char* key, const char* name, const char* ort, bool bank) {
    customers_->Clear();
    customers_->SetFieldValue("KZ", std::string("D"));
    customers_->SetFieldValue("Konto", std::string(konto));
    customers_->SetFieldValue("Extension", int64_t(0));
    customers_->SetFieldValue("Key", std::string(key));
    customers_->SetFieldValue("Bezeichn", std::string(name));
    customers_->SetFieldValue("Ort", std::string(ort));
    customers_->SetFieldValue("Strasse", std::string("Hauptstr. 1"));
    customers_->SetFieldValue("Faellig", int64_t(14));
    if (bank) {
      customers_->SetFieldValue("Bank", std::string("Sparkasse"));
      // Bank code and account are written with blanks on purpose: the library is expected to
      // receive 10050000 and 12345678.
      customers_->SetFieldValue("Blz", std::string("100 500 00"));
      customers_->SetFieldValue("KontoNr", std::string("12 345 678"));
    }
    ASSERT_EQ(customers_->Insert(), 0);
  }

  void JournalEntry(const char* debKonto, int fMerk) {
    journal_->Clear();
    journal_->SetFieldValue("DebKonto", std::string(debKonto));
    journal_->SetFieldValue("FMerk", int64_t(fMerk));
    ASSERT_EQ(journal_->Insert(), 0);
  }

  // Looks a debtor up by KZ, Konto and Extension, the values Customer sets. Besides returning the
  // key it leaves customers_ standing on the record found, and tests rely on that to change or
  // read further fields. The index is chosen anew because the exchange works on the same table
  // object.
  QString CustomerKey(const char* konto) {
    customers_->Clear();
    customers_->SetIndexNumber(0);
    customers_->SetFieldValue("KZ", std::string("D"));
    customers_->SetFieldValue("Konto", std::string(konto));
    customers_->SetFieldValue("Extension", int64_t(0));
    EXPECT_EQ(customers_->GetEqual(), 0) << konto;
    return projects::fields::Trimmed(*customers_, "Key");
  }

  // The personal accounts handed over.
  QStringList Accounts() {
    // Each row comes back as one text with | between the columns, so an empty column shows as two
    // bars in a row. The join leaves out accounts without a row in personal_accounts; the debtor
    // 10000 found in SetUp is in none of the expected lists.
    return ledger_.Exec(
        "SELECT a.number, a.short_name, a.name, p.postcode, p.city, p.bank_code, p.bank_account,"
        " p.payment_days FROM accounts a JOIN personal_accounts p ON p.kind = a.kind AND"
        " p.number = a.number WHERE a.kind = 4 ORDER BY a.number");
  }

  receivables_test::LedgerRoot ledger_;
  std::unique_ptr<TWK_OFCK> link_;
  std::unique_ptr<TVAccess> journal_;
};

TEST_F(LedgerExchangeTest, CustomersAreHandedOverWithTheBankQuestion) {
  Customer("10001", "ALT", "Alt GmbH", "D 12345 Berlin", true);
  Customer("10002", "BEST", "Best KG", "80331 München", false);
  Customer("10003", "CEDER", "Ceder OHG", "Köln", false);
  Customer("10004", "DORN", "Dorn AG", "Bonn", false);

  // No for the first without bank data, Ignore for the second: the third is not asked.
  messages_->QueueAnswer(MessageAnswer::No);
  messages_->QueueAnswer(MessageAnswer::Ignore);
  TLedgerExchange exchange(*link_, *messages_);
  int shown = 0;
  exchange.onAccount = [&](const TVAccess&) { ++shown; };
  // Three of four: 10001 has bank data, 10003 goes by Ignore and 10004 by the same answer, which
  // acceptAll keeps. Only 10002 stays behind.
  EXPECT_EQ(exchange.HandOverAccounts('D', *customers_, nullptr, ExchangeSettings{}), 3);
  EXPECT_EQ(Texts(MessageKind::Question).size(), 2);
  EXPECT_TRUE(exchange.acceptAll);
  EXPECT_GT(shown, 0);
  EXPECT_EQ(Accounts(),
            QStringList({"10001|ALT|Alt GmbH|12345|Berlin|10050000|12345678|14",
                         "10003|CEDER|Ceder OHG||Köln|||14", "10004|DORN|Dorn AG||Bonn|||14"}));
  // A customer held back at the bank question is not listed as refused: 10002 is missing from the
  // message, unlike an account whose short name was declined.
  EXPECT_EQ(Texts(MessageKind::Information), QStringList({"Übergabe beendet!"}));
}

TEST_F(LedgerExchangeTest, AShortNameInUseIsChangedOnYesAndRefusalsAreNamed) {
  Customer("10005", "MEIER", "Meier jun.", "Bonn", true);  // the library's 10000 is MEIER
  Customer("10006", "OHNE", "", "Bonn", true);             // no name
  Customer("123456789", "LANG", "Zu lang", "Bonn", true);  // no room for the number
  messages_->QueueAnswer(MessageAnswer::Yes);
  TLedgerExchange exchange(*link_, *messages_);
  // Only 10005 gets through. The one queued answer is enough, as the other two are refused without
  // a question.
  EXPECT_EQ(exchange.HandOverAccounts('D', *customers_, nullptr, ExchangeSettings{}), 1);
  EXPECT_EQ(Texts(MessageKind::Question),
            QStringList({"Kürzel existiert\rKürzel in MEIER1 ändern und übergeben?!"}));
  // The changed short name has to arrive on both sides, in the customer file and in the library,
  // or the two would name the same account differently.
  EXPECT_EQ(CustomerKey("10005"), "MEIER1");
  EXPECT_EQ(ledger_.Exec("SELECT short_name FROM accounts WHERE kind = 4 AND number = '10005'"),
            QStringList({"MEIER1"}));
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList({"Übergabe beendet!\r\rNicht übergeben:\r10006: Kein Name\r"
                         "123456789: Unzulässige Konto-Nummer"}));

  // No: the account stays out and is named.
  messages_->Clear();
  // 10005 took MEIER1 in the run before, so this customer now collides with a name that the
  // exchange itself gave out.
  Customer("10007", "MEIER1", "Meier sen.", "Bonn", true);
  messages_->QueueAnswer(MessageAnswer::No);
  exchange.HandOverAccounts('D', *customers_, nullptr, ExchangeSettings{});
  EXPECT_EQ(CustomerKey("10007"), "MEIER1");
  // The customers refused earlier are still in the file and go through this run too, so only the
  // part about 10007 is compared.
  EXPECT_TRUE(Texts(MessageKind::Information)[0].contains("10007: Kürzel existiert"));

  // Bank data the library does not take: the warning, and the account named.
  messages_->Clear();
  Customer("10008", "BANK", "Bank falsch", "Bonn", true);
  // The lookup is more than a check: it puts customers_ on 10008, so that the update below changes
  // this record.
  ASSERT_EQ(CustomerKey("10008"), "BANK");
  customers_->SetFieldValue("Blz", std::string("BLZ 1"));
  ASSERT_EQ(customers_->Update(), 0);
  exchange.HandOverAccounts('D', *customers_, nullptr, ExchangeSettings{});
  EXPECT_EQ(
      Texts(MessageKind::Warning),
      QStringList({"FIBU akzeptiert die Bankverbindung nicht!\rÜberprüfen Sie die "
                   "Bankverbindungen in den Stammdaten!\rDIE DATEN WERDEN NICHT ÜBERNOMMEN!"}));
  EXPECT_TRUE(Texts(MessageKind::Information)[0].contains("10008: Unzulässige Bankverbindung"));
}

TEST_F(LedgerExchangeTest, TheJournalsCustomersAreSentOncePerEntryNotHandedOver) {
  Customer("10001", "ALT", "Alt GmbH", "Berlin", true);
  Customer("10002", "BEST", "Best KG", "Berlin", true);
  JournalEntry("10001", 255);
  TLedgerExchange exchange(*link_, *messages_);
  // Every entry handed over already: nothing to send.
  EXPECT_EQ(exchange.HandOverAccounts('S', *customers_, journal_.get(), ExchangeSettings{}), 0);
  EXPECT_EQ(Texts(MessageKind::Information), QStringList({"Übergabe beendet!"}));
  EXPECT_TRUE(Accounts().isEmpty());

  JournalEntry("10002", 0);
  JournalEntry("10002", 0);
  JournalEntry("99999", 0);  // no such customer
  // The result counts entries and not accounts: the two entries of 10002 give 2 while the library
  // holds one account afterwards. The entry for 99999 adds nothing.
  EXPECT_EQ(exchange.HandOverAccounts('S', *customers_, journal_.get(), ExchangeSettings{}), 2);
  EXPECT_EQ(Accounts().size(), 1);
}

TEST_F(LedgerExchangeTest, TheLibrarysAccountsAreTakenIntoTheAddressFile) {
  // The library knows 10000 as MEIER, so the take-over meets a record with another key and has to
  // overwrite it.
  Address(*customers_, "D", "10000", "ALTKEY");
  ledger_.Exec(
      "INSERT INTO accounts VALUES(4, '20000', 'Neu & Co', 'NEU');"
      "INSERT INTO personal_accounts(kind, number, name2, country, postcode, city, street,"
      " contact, contact_salutation, bank, bank_code, bank_account, payment_days, discount_days,"
      " discount_percent, salutation) VALUES(4, '20000', 'Bauunternehmen', 'D', '12345',"
      " 'Berlin', 'Ring 2', 'Frau Neu', 'z. Hd.', 'Volksbank', '10090000', '4711', 30, 10, '2,5',"
      " 'Firma');");
  // The first setting places the names. With 2 the salutation goes to Anrede, the name to Bezeichn
  // and the second name to Branche. With 1 the name moves up to Anrede and the second name to
  // Bezeichn, Branche stays empty and the salutation "Firma" is dropped. The last setting puts the
  // country before the postcode.
  struct Case {
    const char* name;
    ExchangeSettings settings;
    const char* ort;
    const char* anrede;
    const char* bezeichn;
    const char* branche;
  } const cases[] = {
      {"names in the usual order", ExchangeSettings{2, 1, false}, "12345 Berlin", "Firma",
       "Neu & Co", "Bauunternehmen"},
      {"name first, with the country", ExchangeSettings{1, 1, true}, "D 12345 Berlin", "Neu & Co",
       "Bauunternehmen", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    TLedgerExchange exchange(*link_, *messages_);
    // New and changed records both count. The second case runs on the customer file the first one
    // filled, and still reports 3.
    EXPECT_EQ(exchange.TakeOverAccounts('D', *customers_, c.settings), 3);
    EXPECT_EQ(Texts(MessageKind::Information), QStringList({"Übernahme beendet!"}));
    EXPECT_EQ(CustomerKey("10000"), "MEIER");  // the one there is changed
    // This lookup has to come last, since the checks below read the record it leaves in
    // customers_.
    EXPECT_EQ(CustomerKey("20000"), "NEU");
    const TVAccess& a = *customers_;
    namespace f = projects::fields;
    EXPECT_EQ(f::Trimmed(a, "Ort"), c.ort);
    EXPECT_EQ(f::Trimmed(a, "Anrede"), c.anrede);
    EXPECT_EQ(f::Trimmed(a, "Bezeichn"), c.bezeichn);
    EXPECT_EQ(f::Trimmed(a, "Branche"), c.branche);
    EXPECT_EQ(f::Trimmed(a, "Strasse"), "Ring 2");
    EXPECT_EQ(f::Trimmed(a, "Ansprech"), "z. Hd. Frau Neu");
    EXPECT_EQ(f::Trimmed(a, "Blz"), "10090000");
    EXPECT_EQ(f::Whole(a, "Faellig"), 30);
    EXPECT_EQ(f::Trimmed(a, "Zahlung"), "1003");
    EXPECT_EQ(f::Whole(a, "Mwst"), 1);
  }
}

}  // namespace
