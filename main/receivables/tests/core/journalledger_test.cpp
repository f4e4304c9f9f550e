// The journal's bookings in the accounting program against the suite's own library: the bookings
// of one entry as the client's file holds them afterwards, when an entry counts as handed over,
// the refusals a run lists, and the preparation of a run.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "LedgerFixture.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/JournalLedger.h"

namespace {

using receivables::BookJournalEntry;
using receivables::JournalLedgerOutcome;
using receivables::JournalLedgerRun;
using receivables::JournalLedgerServices;
using receivables::TWK_OFCK;

int32_t DateNumber(int year, int month, int day) {
  return year * 65536 + month * 256 + day;
}

// An invoice of 100,00 net and 19,00 VAT on customer 10000 against revenue 8400.
print::TJournalEntry Invoice(const char* number) {
  print::TJournalEntry e;
  e.number = number;
  e.debKonto = "10000";
  e.auftragsNr = "P-1";
  e.druckDatum = DateNumber(2008, 11, 3);
  e.gesamtpreis = 119;
  e.mwstWert[0] = 19;
  e.erloeskonto = 8400;
  return e;
}

class JournalLedgerTest : public receivables_test::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    run_.client = 1;
    run_.batch = 1;
    run_.revenueAccount = 4400;
    run_.vatClaimAccount = 1770;
    run_.costCentreDigits = 5;
    services_.projectText = [](const QString& number) -> std::optional<QString> {
      if (number == "P-1") return QStringLiteral("Badsanierung Meier");
      return std::nullopt;
    };
    services_.beep = [this] { ++beeps_; };
    services_.hint = [this](const QString& text) { hints_ << text; };
  }

  // The library with its tables, which it makes on first use of the client.
  void InstallLedgerWithTables() {
    InstallLedger();
    TWK_OFCK link(rootDir_, messages_);
    ASSERT_EQ(link.ExistiertKonto(1, "10000", receivables::kOFCKDebtor, 0), 1);
  }

  JournalLedgerRun run_;
  JournalLedgerServices services_;
  int beeps_ = 0;
  QStringList hints_;
};

TEST_F(JournalLedgerTest, OneEntryIsBookedAsItsKindWants) {
  InstallLedgerWithTables();
  struct Case {
    const char* name;
    print::TJournalEntry entry;
    QStringList bookings;
    bool projectMissing = false;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"plain", Invoice("RE-1"), {"RE-1|2008-11-03|10000|8400|11900|1900|Badsanierung Meier|0"}});
  {
    print::TJournalEntry e = Invoice("RE-2");
    e.kostenstelle = 17;
    cases.push_back(
        {"split with cost centre",
         e,
         {"RE-2|2008-11-03|10000|8400|11900|1900|Badsanierung Meier|1", "  00017|10000|0"}});
  }
  {
    print::TJournalEntry e = Invoice("GS-3");
    e.gesamtpreis = -238;
    e.mwstWert[0] = -38;
    cases.push_back({"credit note after an invoice",
                     e,
                     {"GS-3|2008-11-03|10000|8400|-23800|-3800|Gutschrift|0"}});
  }
  {
    print::TJournalEntry e = Invoice("K-4");
    e.auftragsNr = "Kasse";
    e.erloeskonto = 0;  // the run's revenue account
    cases.push_back({"counter sale without project",
                     e,
                     {"K-4|2008-11-03|10000|4400|11900|1900|Ausgangsrechnung|0"},
                     true});
  }
  {
    // 50,00 claim inside the gross and the VAT: booked apart, on its own account.
    print::TJournalEntry e = Invoice("RE-5");
    e.gesamtpreis = 169;
    e.mwstWert[0] = 69;
    e.mwstNachf = 50;
    cases.push_back({"VAT claim",
                     e,
                     {"RE-5|2008-11-03|10000|8400|11900|1900|Badsanierung Meier|0",
                      "RE-5|2008-11-03|10000|1770|5000|0|MwSt Nachforderung|0"}});
    e.number = "RE-6";
    e.kostenstelle = 17;
    cases.push_back(
        {"VAT claim with cost centre",
         e,
         {"RE-6|2008-11-03|10000|8400|11900|1900|Badsanierung Meier|1", "  00017|10000|0",
          "RE-6|2008-11-03|10000|1770|5000|0|MwSt Nachforderung|1", "  00017|5000|6"}});
  }
  {
    // The VAT of all five groups, or the first alone.
    print::TJournalEntry e = Invoice("RE-7");
    e.gesamtpreis = 126;
    e.mwstWert[2] = 7;
    cases.push_back(
        {"VAT of all groups", e, {"RE-7|2008-11-03|10000|8400|12600|2600|Badsanierung Meier|0"}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM cost_lines; DELETE FROM booking_lines; DELETE FROM bookings;");
    messages_.Clear();
    beeps_ = 0;
    TWK_OFCK link(rootDir_, messages_);
    const JournalLedgerOutcome outcome =
        BookJournalEntry(link, run_, c.entry, services_, messages_);
    EXPECT_TRUE(outcome.handed);
    EXPECT_TRUE(outcome.refusals.empty());
    EXPECT_EQ(Bookings(), c.bookings);
    if (c.projectMissing) {
      ASSERT_EQ(messages_.Messages().size(), 1u);
      EXPECT_EQ(messages_.Messages()[0].text,
                "Projekt nicht gefunden\nÜbernahme Buchungstext nicht möglich");
      EXPECT_EQ(beeps_, 1);
    } else {
      EXPECT_TRUE(messages_.Messages().empty());
      EXPECT_EQ(beeps_, 0);
    }
  }
}

TEST_F(JournalLedgerTest, ARefusedBookingLeavesTheEntryUnmarkedAndIsListed) {
  InstallLedgerWithTables();
  TWK_OFCK link(rootDir_, messages_);

  // No customer account: the invoice is refused, and its claim is not booked without it.
  print::TJournalEntry noAccount = Invoice("RE-8");
  noAccount.debKonto = "";
  noAccount.gesamtpreis = 169;
  noAccount.mwstWert[0] = 69;
  noAccount.mwstNachf = 50;
  JournalLedgerOutcome outcome = BookJournalEntry(link, run_, noAccount, services_, messages_);
  EXPECT_FALSE(outcome.handed);
  EXPECT_FALSE(outcome.claimBooked);
  EXPECT_EQ(receivables::RefusalLines(outcome.refusals),
            QStringList({"Beleg RE-8: Unzulässige Konto-Nummer"}));
  EXPECT_TRUE(Bookings().isEmpty());

  // A refused split part ends the entry's booking: nothing stored, nothing marked.
  noAccount.kostenstelle = 17;
  outcome = BookJournalEntry(link, run_, noAccount, services_, messages_);
  EXPECT_FALSE(outcome.handed);
  EXPECT_EQ(outcome.refusals.size(), 1u);
  EXPECT_TRUE(Bookings().isEmpty());

  // The claim refused after the invoice: the invoice stays handed over, the claim is listed.
  run_.vatClaimAccount = 0;
  print::TJournalEntry claim = Invoice("RE-9");
  claim.gesamtpreis = 169;
  claim.mwstWert[0] = 69;
  claim.mwstNachf = 50;
  outcome = BookJournalEntry(link, run_, claim, services_, messages_);
  EXPECT_TRUE(outcome.handed);
  EXPECT_FALSE(outcome.claimBooked);
  EXPECT_EQ(receivables::RefusalLines(outcome.refusals),
            QStringList({"Beleg RE-9 (MwSt Nachforderung): Unzulässiges Gegenkonto"}));
  EXPECT_EQ(Bookings().size(), 1);
}

TEST_F(JournalLedgerTest, ASplitCountsOnlyOnceItIsClosed) {
  InstallLedgerWithTables();
  TWK_OFCK link(rootDir_, messages_);
  print::TJournalEntry e = Invoice("RE-10");
  e.kostenstelle = 17;

  // Another workstation writes into the client's file: the split's parts are taken, its close
  // cannot store it.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(rootDir_ + "Mandant1.sqlite").constData(), &other),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const JournalLedgerOutcome outcome = BookJournalEntry(link, run_, e, services_, messages_);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_FALSE(outcome.handed);
  EXPECT_EQ(receivables::RefusalLines(outcome.refusals),
            QStringList({"Beleg RE-10: Datenbank-Fehler"}));
  EXPECT_TRUE(Bookings().isEmpty());
}

TEST_F(JournalLedgerTest, TheRunIsPreparedWithRevenueAccountAndBatch) {
  InstallLedger();
  TWK_OFCK link(rootDir_, messages_);
  InstallChooser();

  // No revenue account in the firm: the account choice over 0 to 9999, then the batch.
  run_.revenueAccount = 0;
  chooser_.answers = {1, 1};
  ASSERT_TRUE(receivables::PrepareJournalLedgerRun(link, run_, services_, messages_));
  EXPECT_EQ(run_.revenueAccount, 8400);
  EXPECT_EQ(run_.batch, 2);
  EXPECT_EQ(chooser_.caption, "Stapel wählen");
  EXPECT_EQ(hints_, QStringList({"In den Firmendaten ist kein Erlöskonto eingetragen! Wählen Sie "
                                 "ein Erlöskonto!",
                                 "Wählen Sie den gewünschten Buchungsstapel!"}));
  EXPECT_TRUE(messages_.Messages().empty());

  // A cancelled choice keeps the batch chosen before; a client the library does not know is
  // told.
  chooser_.answers = {-1};
  ASSERT_TRUE(receivables::PrepareJournalLedgerRun(link, run_, services_, messages_));
  EXPECT_EQ(run_.batch, 2);
  run_.client = 2;
  ASSERT_TRUE(receivables::PrepareJournalLedgerRun(link, run_, services_, messages_));
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, "Unzulässige Mandanten-Nummer");
  EXPECT_EQ(run_.batch, 2);
}

TEST_F(JournalLedgerTest, AStatusOtherThanReadyIsShownAndChoosesNoBatch) {
  struct Case {
    const char* name;
    bool partial;  // a library without OFCK_Status
    const char* begins;
  } const cases[] = {
      {"no settings file", false, "Ini-Fehler"},
      {"incompatible library", true,
       "Die Kommunikation mit der Ledgra wurde unerwartet "
       "abgebrochen.\r\n\r\nEs wurde zwar eine "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(LibraryPath());
    ASSERT_TRUE(QFile::copy(c.partial ? OFCK_PARTIAL_LIBRARY : OFCK_LIBRARY, LibraryPath()));
    messages_.Clear();
    hints_.clear();
    TWK_OFCK link(rootDir_, messages_);
    run_.batch = 0;
    EXPECT_FALSE(receivables::PrepareJournalLedgerRun(link, run_, services_, messages_));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_TRUE(messages_.Messages()[0].text.startsWith(c.begins))
        << messages_.Messages()[0].text.toStdString();
    EXPECT_EQ(run_.batch, 0);
    EXPECT_TRUE(hints_.isEmpty());
  }
}

}  // namespace
