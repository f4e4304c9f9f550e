// A sale's entry in the invoice journal on files the catalogue makes from the schemas, in the
// new and the old layout: which sales get one, what it holds, the question before overwriting an
// entry of the same number and customer, and a write that fails.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "ControllTables.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "cash/core/CashJournal.h"
#include "projectdata/core/DocJournal.h"

namespace {

using cash::JournalOutcome;
using cash::SaleHead;
using print::TJournalEntry;

// Enter hands this fixed day over, so the three expected date fields do not depend on the
// machine's clock.
const QDate kToday(2026, 3, 5);

// The tests enter a sale through Enter and read the journal back through Entries, both on the
// controll_ of the base class. The one customer with a record is 10020. Sales to other numbers,
// such as 10030, are entered without one.
class CashJournalTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function. Without this check the lines
    // below would go on with data files that are not set up.
    if (HasFatalFailure()) return;
    TVAccess customer("TEST_DEB");
    customer.SetTableName(TControllTables::TableDef(kTableCustomer)->DdfTable);
    ASSERT_TRUE(controll_.OpenTable(kTableCustomer, customer)) << AllMessages().toStdString();
    customer.Clear();
    customer.SetFieldValue("KZ", std::string("D"));
    customer.SetFieldValue("Konto", std::string("10020"));
    customer.SetFieldValue("Extension", int64_t(0));
    customer.SetFieldValue("Faellig", int64_t(30));
    // Terms code 0214 means 2 % within 14 days. On a sale of 126.00 this gives the cash discount
    // of 2.52 expected below, while the 30 days above become faelligTage.
    customer.SetFieldValue("Zahlung", std::string("0214"));
    ASSERT_EQ(customer.Insert(), 0);
  }

  // Makes the journal a file of the old layout by one entry of another sale.
  void MakeOldJournal() {
    // Called after the journal file was removed, so that this insert makes the file and fixes its
    // layout. A sale entered afterwards finds an old journal and has to be written in that form.
    TVAccess view("TEST_JOU");
    view.SetTableName(TControllTables::TableDef(kTableJournalOld)->DdfTable);
    ASSERT_TRUE(controll_.OpenTable(kTableJournalOld, view));
    view.Clear();
    // Customer and number both differ from those of Sale, so this entry raises no question about
    // overwriting and simply counts as one entry more.
    view.SetFieldValue("DebKonto", std::string("10099"));
    view.SetFieldValue("NrKey", std::string("R-0001"));
    view.SetFieldValue("DruckDatum", std::string("01.03.26"));
    view.SetFieldValue("DatumKey", std::string("01.03.26"));
    ASSERT_EQ(view.Insert(), 0);
  }

  // The figures fit together: 100.00 net with 19.00 and 7.00 VAT make 126.00. The mark "R" is an
  // open invoice and "K" a paid sale. An empty konto is a sale without customer.
  static SaleHead Sale(const char* cash, const char* konto, const char* nr = "R-0815") {
    SaleHead s;
    s.Cash = QString::fromLatin1(cash);
    s.KundenKonto = QString::fromLatin1(konto);
    s.RechnungsNr = QString::fromLatin1(nr);
    s.Name1 = QStringLiteral("MUSTER");
    s.Name2 = QStringLiteral("Muster Bau GmbH");
    s.Name3 = QStringLiteral("Hochbau");
    s.Verkauf = 126.0;
    s.Rabatt = 4.0;
    s.MwSt1 = 19.0;
    s.MwSt2 = 7.0;
    s.MwStPro1 = 19.0;
    s.MwStPro2 = 7.0;
    s.Netto1 = 100.0;
    s.Netto2 = 0;
    s.Kostenstelle = QStringLiteral("12");
    return s;
  }

  // The 8400 comes back as the entry's erloeskonto.
  cash::TJournalResult Enter(const SaleHead& sale) {
    return cash::EnterSaleInJournal(controll_, *messages_, sale, 8400, kToday);
  }

  // The key joins customer and number, as in "10020/R-0815". Two entries with the same pair would
  // fall together here, so the size counts different pairs. A journal that cannot be opened gives
  // an empty map and no failure, which is why the callers compare the size themselves.
  std::map<QString, TJournalEntry> Entries() {
    std::map<QString, TJournalEntry> entries;
    print::TJournalReader reader(controll_);
    if (!reader.Open()) return entries;
    for (bool more = reader.First(); more; more = reader.Next())
      entries[reader.Entry().debKonto + u'/' + reader.Entry().nrKey] = reader.Entry();
    return entries;
  }
};

// The three sales run once on each layout, six runs in all, and each run starts from a journal of
// its own.
TEST_F(CashJournalTest, WhichSalesGetAnEntryAndWhatItHoldsInEitherLayout) {
  struct Case {
    const char* name;
    const char* cash;
    const char* konto;
    bool entry;
    int opUebernahme;
    bool discount;
  };
  // A sale gets an entry when it is an open invoice or names a customer. The cash discount goes
  // only with the open invoice, and opUebernahme is 1 only for the paid one.
  const Case cases[] = {
      {"invoice", "R", "10020", true, 0, true},
      {"paid receipt with customer", "K", "10020", true, 1, false},
      {"paid receipt without customer", "K", "", false, 0, false},
  };
  for (const bool old : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (old ? ", old layout" : ", new layout"));
      // Without this the entry of the previous run would still be there. The same customer and
      // number would then raise the question, and the layout would stay that of the earlier file.
      controll_test::RemoveDataFile(DataPath() + QStringLiteral("WR_JOU_1.DAT"));
      if (old) MakeOldJournal();
      // 1 on the old layout, from MakeOldJournal, and 0 on the new one, where the sale itself
      // makes the file.
      const size_t before = Entries().size();
      const cash::TJournalResult result = Enter(Sale(c.cash, c.konto));
      EXPECT_EQ(result.outcome, c.entry ? JournalOutcome::Inserted : JournalOutcome::NoEntry);
      const auto entries = Entries();
      ASSERT_EQ(entries.size(), before + (c.entry ? 1 : 0));
      if (!c.entry) continue;
      const auto it = entries.find(QString::fromLatin1(c.konto) + QStringLiteral("/R-0815"));
      // An ASSERT, because the next line reads through the iterator.
      ASSERT_NE(it, entries.end());
      const TJournalEntry& e = it->second;
      EXPECT_EQ(e.oldLayout, old);
      EXPECT_EQ(e.auftragsNr, u"Kasse");
      EXPECT_EQ(e.debName, u"Muster Bau GmbH");  // the firm writes the address from line 2
      EXPECT_EQ(e.debBranche, u"Hochbau");
      EXPECT_EQ(e.debKey, u"MUSTER");
      EXPECT_EQ(e.druckNr, u"R-0815");
      // The old layout is expected to give this field back empty, so there the number is found in
      // druckNr alone.
      EXPECT_EQ(e.drucknummer, old ? QString() : QStringLiteral("R-0815"));
      EXPECT_EQ(e.druckDatum, print::DateTimeToBtrvDate(kToday));
      EXPECT_EQ(e.datumKey, print::DateTimeToBtrvDate(kToday));
      EXPECT_EQ(e.auftragsDat, print::DateTimeToBtrvDate(kToday));
      EXPECT_DOUBLE_EQ(e.warenwert, 100.0);
      EXPECT_DOUBLE_EQ(e.rabattWert, 4.0);
      EXPECT_DOUBLE_EQ(e.mwstProzent[0], 19.0);
      EXPECT_DOUBLE_EQ(e.mwstWert[1], 7.0);
      EXPECT_EQ(e.mwstSchl[0], 1);
      EXPECT_EQ(e.mwstSchl[1], 3);
      EXPECT_DOUBLE_EQ(e.einzelBtr[0], 100.0);
      EXPECT_DOUBLE_EQ(e.gesamtpreis, 126.0);
      EXPECT_EQ(e.faelligTage, 30);
      EXPECT_EQ(e.skonto, c.discount ? QStringLiteral("2") : QString());
      EXPECT_NEAR(e.skontoWert, c.discount ? 2.52 : 0, 1e-9);  // a 6-byte real
      // These three are compared for the new layout only.
      if (!old) {
        EXPECT_EQ(e.skontoTage, c.discount ? 14 : 0);
        EXPECT_EQ(e.dbWaehrung, 1);
        EXPECT_FALSE(e.euroJn);
      }
      EXPECT_EQ(e.erloeskonto, 8400);
      // The sale holds the cost centre as the text "12", the journal holds it as a number.
      EXPECT_EQ(e.kostenstelle, 12);
      EXPECT_EQ(e.opUebernahme, c.opUebernahme);
    }
  }
  EXPECT_TRUE(questions_.isEmpty());
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

// Each case enters R-0815 for two customers and then once more for the first one. The amount tells
// which version stands in the journal: 126.00 is the first, 50.00 the second.
TEST_F(CashJournalTest, AnEntryOfTheSameNumberAndCustomerIsOverwrittenOnlyAfterYes) {
  struct Case {
    const char* name;
    MessageAnswer answer;
    bool opLedgra;
    JournalOutcome outcome;
    double gesamtpreis;
    bool hint;
  };
  const Case cases[] = {
      {"No keeps the entry", MessageAnswer::No, false, JournalOutcome::Kept, 126.0, false},
      {"Yes overwrites", MessageAnswer::Yes, false, JournalOutcome::Overwritten, 50.0, true},
      {"open items kept outside", MessageAnswer::Yes, true, JournalOutcome::Overwritten, 50.0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controll_test::RemoveDataFile(DataPath() + QStringLiteral("WR_JOU_1.DAT"));
    // With the open items kept outside, the hint to check them has to stay away after overwriting.
    controll_.Firm().Settings.OPLedgra = c.opLedgra;
    ASSERT_EQ(Enter(Sale("R", "10020")).outcome, JournalOutcome::Inserted);
    // The same number for another customer is another entry.
    ASSERT_EQ(Enter(Sale("R", "10030")).outcome, JournalOutcome::Inserted);
    // Drops what the two first entries may have left, so that the question is message 0 and the
    // hint message 1.
    messages_->Clear();
    messages_->QueueAnswer(c.answer);
    SaleHead again = Sale("K", "10020");
    again.Verkauf = 50.0;
    EXPECT_EQ(Enter(again).outcome, c.outcome);
    ASSERT_EQ(messages_->Messages().size(), c.hint ? 2u : 1u);
    EXPECT_EQ(messages_->Messages()[0].text,
              QStringLiteral("Beleg im Journal schon vorhanden!\nWollen Sie überschreiben?"));
    if (c.hint) {
      EXPECT_EQ(messages_->Messages()[1].text,
                QStringLiteral("Überprüfen Sie die Offenen Posten!"));
    }
    const auto entries = Entries();
    // Still two: overwriting replaces the entry and adds none, and the other customer's entry
    // keeps its amount.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_DOUBLE_EQ(entries.at(QStringLiteral("10020/R-0815")).gesamtpreis, c.gesamtpreis);
    EXPECT_DOUBLE_EQ(entries.at(QStringLiteral("10030/R-0815")).gesamtpreis, 126.0);
  }
  // The last case leaves the setting switched on.
  controll_.Firm().Settings.OPLedgra = false;
}

TEST_F(CashJournalTest, AFailedWriteIsReportedWithItsStatus) {
  controll_test::RemoveDataFile(DataPath() + QStringLiteral("WR_JOU_1.DAT"));
  // Done before the tap is set, as this insert has to succeed. It leaves one entry to count at the
  // end.
  MakeOldJournal();
  cash::TJournalResult result;
  {
    // Only the insert is given a status of its own; the other operations get none, so the failure
    // comes from the write and not from opening or reading the journal.
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == 2) return int16_t(80);  // insert
      return std::nullopt;
    });
    result = Enter(Sale("R", "10020"));
  }
  EXPECT_EQ(result.outcome, JournalOutcome::Failed);
  EXPECT_EQ(result.status, 80);
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{
                QStringLiteral("Der Journaleintrag konnte nicht geschrieben werden (Status 80).")});
  // The tap ended with its block, so the journal is read without it. The one entry is that of
  // MakeOldJournal; the failed sale left nothing behind.
  EXPECT_EQ(Entries().size(), 1u);
}

}  // namespace
