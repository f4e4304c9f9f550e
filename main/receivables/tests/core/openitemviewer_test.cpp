// The open-items viewer's rows: the own open items of one account in order of document date, at
// most 1,000 of them, with the balance of all its outstanding amounts; and the items the
// accounting library delivers, a blank gross among them.
#include <gtest/gtest.h>

#include <QDate>

#include "LedgerFixture.h"
#include "OpenItemFiles.h"
#include "receivables/core/OFCK.h"
#include "receivables/core/OpenItemViewer.h"

namespace {

using receivables::OpenItem;
using receivables::OpenItemView;
using receivables::OpenItemViewFirm;
using receivables::OpenItemViewRow;
using receivables::ReadOwnOpenItems;

// Serial day numbers count from 30 December 1899, so 1 January 1900 is 2. Whole numbers are whole
// days, which is why the tests can add 30 or a loop counter to a date.
double Day(int year, int month, int day) {
  return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// Builds an item that agrees with itself: the paid amount is gross minus open, so 238 with 38 open
// has 200 paid. The dunning level and dates stay at their defaults unless a test sets them.
OpenItem Item(const char* einAus, const char* konto, const char* number, double date, double gross,
              double open) {
  OpenItem item;
  item.EinAus = einAus;
  item.Konto = konto;
  item.BelegNr = number;
  item.Belegdatum = date;
  // The expected due dates follow from this: 10.01.2024 plus 30 days is 09.02.2024, and 01.03.2024
  // gives 31.03.2024.
  item.ZlGerWartet = date + 30;
  item.Buchtext = QStringLiteral("AR, Meier");
  item.Brutto[0] = gross;
  item.Nochoffen = open;
  item.Bezahlt = gross - open;
  return item;
}

class OwnOpenItemsTest : public receivables_test::OpenItemFiles {};

TEST_F(OwnOpenItemsTest, TheAccountsItemsComeInDateOrderWithTheirDunningDates) {
  OpenItem late = Item("A", "10000", "RE-2", Day(2024, 3, 1), 119, 119);
  late.Mahnstufe = 2;
  // Level 2 must pick the second of these dates, so the row for RE-2 shows 15.04.2024 and not
  // 01.04.2024.
  late.Mahndate = {Day(2024, 4, 1), Day(2024, 4, 15), 0};
  OpenItem early = Item("A", "10000", "RE-1", Day(2024, 1, 10), 238, 38);
  OpenItem legal = Item("A", "10000", "RE-3", Day(2024, 5, 1), 50, 50);
  legal.Mahnstufe = 6;  // beyond the levels with a date of their own
  legal.RADate = Day(2024, 7, 1);
  OpenItem undated = Item("A", "10000", "RE-4", Day(2024, 6, 1), 10, 10);
  undated.Mahnstufe = 1;  // a reminder without its date
  // RE-2 goes in before the older RE-1, so insertion order cannot pass for date order. The last
  // two items share the earliest date but differ in account or in "A"/"E"; if the selection let
  // them through, they would head the list.
  for (const OpenItem& item :
       {late, early, legal, undated, Item("A", "10001", "RE-9", Day(2024, 1, 1), 1, 1),
        Item("E", "10000", "ER-1", Day(2024, 1, 1), 7, 7)})
    Insert(item);

  // The blanks around the account number have to be trimmed for the items of "10000" to be found.
  // The rate of 0 does no harm because a converted firm's balance is not divided by it.
  const OpenItemView view = ReadOwnOpenItems(*items_, receivables::kOFCKDebtor, " 10000 ",
                                             OpenItemViewFirm{true, 0}, *messages_);
  ASSERT_TRUE(view.ready);
  const std::vector<OpenItemViewRow> expected = {
      {"RE-1", "10.01.2024", "09.02.2024", 238, 38, "", "AR, Meier", 200, ""},
      {"RE-2", "01.03.2024", "31.03.2024", 119, 119, "", "AR, Meier", 0, "15.04.2024"},
      {"RE-3", "01.05.2024", "31.05.2024", 50, 50, "", "AR, Meier", 0, "01.07.2024"},
      {"RE-4", "01.06.2024", "01.07.2024", 10, 10, "", "AR, Meier", 0, ""},
  };
  EXPECT_EQ(view.rows, expected);
  // What is still owed, not the gross of the rows.
  EXPECT_EQ(view.balance, 217);
  // 38 + 119 + 50 + 10 = 217, whereas the gross amounts would add up to 417. For a converted firm
  // both balances are the same figure.
  EXPECT_EQ(view.euroBalance, 217);
  EXPECT_TRUE(AllMessages().isEmpty());

  // The same account number exists on both sides; the account kind alone decides that the "E" item
  // is read here and the four "A" items are not.
  const OpenItemView supplier = ReadOwnOpenItems(*items_, receivables::kOFCKCreditor, "10000",
                                                 OpenItemViewFirm{true, 0}, *messages_);
  ASSERT_EQ(supplier.rows.size(), 1u);
  EXPECT_EQ(supplier.rows[0].number, "ER-1");
}

TEST_F(OwnOpenItemsTest, NoItemsOrNoAccountShowTheMessage) {
  Insert(Item("A", "10000", "RE-1", Day(2024, 1, 10), 1, 1));
  // "1000" is a prefix of the stored account "10000" and must find nothing: the number has to
  // match as a whole.
  for (const char* account : {"", "10002", "1000"}) {
    SCOPED_TRACE(account);
    // The service keeps its messages between passes, and the check below compares the whole list,
    // so each pass has to start with an empty one.
    messages_->Clear();
    const OpenItemView view = ReadOwnOpenItems(*items_, receivables::kOFCKDebtor, account,
                                               OpenItemViewFirm{}, *messages_);
    EXPECT_FALSE(view.ready);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(Texts(MessageKind::Information), QStringList({"Keine offene Posten gefunden!"}));
  }
}

// The limit applies to the rows, not to the sum: 1,200 items with 0.50 open give 600, while the
// 1,000 rows shown would give only 500.
TEST_F(OwnOpenItemsTest, TheFirstThousandOfMoreAreShownAndAllAreOwed) {
  // 1,200 items, entered newest first: the rows are the 1,000 oldest.
  for (int i = 1200; i >= 1; --i)
    Insert(Item("A", "10000", QByteArray::number(i).constData(), Day(2020, 1, 1) + i, 1, 0.5));
  const OpenItemView view = ReadOwnOpenItems(*items_, receivables::kOFCKDebtor, "10000",
                                             OpenItemViewFirm{true, 0}, *messages_);
  // Stops the test on a wrong count, since front() and back() must not be called on an empty
  // vector.
  ASSERT_EQ(view.rows.size(), 1000u);
  EXPECT_EQ(view.rows.front().number, "1");
  // As text, "1000" would sort right after "100", so finding it last confirms that the rows follow
  // the date and not the document number.
  EXPECT_EQ(view.rows.back().number, "1000");
  EXPECT_DOUBLE_EQ(*view.balance, 600);
}

TEST_F(OwnOpenItemsTest, TheEuroBalanceDividesByTheRateUnlessConverted) {
  // The open amounts are chosen to add up to 195.58, which divided by 1.95583 is 99.9985 and reads
  // 100,00 with two decimals. That is why the balances are compared as amount texts and not as
  // exact numbers.
  Insert(Item("A", "10000", "RE-1", Day(2001, 1, 10), 200, 95.58));
  Insert(Item("A", "10000", "RE-2", Day(2001, 2, 10), 100, 100));
  const OpenItemView old = ReadOwnOpenItems(*items_, receivables::kOFCKDebtor, "10000",
                                            OpenItemViewFirm{false, 1.95583}, *messages_);
  EXPECT_EQ(receivables::TOFCKBooking::AmountText(*old.balance), "195,58");
  EXPECT_EQ(receivables::TOFCKBooking::AmountText(*old.euroBalance), "100,00");
  // The rate is still given here, but the converted flag takes precedence and the balance stays
  // 195,58.
  const OpenItemView converted = ReadOwnOpenItems(*items_, receivables::kOFCKDebtor, "10000",
                                                  OpenItemViewFirm{true, 1.95583}, *messages_);
  EXPECT_EQ(receivables::TOFCKBooking::AmountText(*converted.euroBalance), "195,58");
}

class LedgerOpenItemsTest : public receivables_test::LedgerTest {};

TEST_F(LedgerOpenItemsTest, TheLibrarysItemsAreShownAsDelivered) {
  InstallLedger();
  receivables::TWK_OFCK link(rootDir_, messages_);
  // This call has to come before the INSERT, which would otherwise find no open_items table.
  ASSERT_EQ(link.ExistiertKonto(1, "10000", receivables::kOFCKDebtor, 0), 1);  // makes the tables
  // The library's amounts are whole cents (11900 becomes 119) and its dates ISO texts, an empty
  // one staying empty in the row. The last item belongs to another account and must not appear
  // among those of "10000".
  Exec(
      "INSERT INTO open_items(kind, account, document_number, document_date, due_date, text,"
      " gross, outstanding, currency, dunning_date) VALUES"
      " (4, '10000', 'RE-7', '2024-03-01', '2024-03-31', 'Ausgangsrechnung', 11900, 4900, 'EUR',"
      "  '2024-04-15'),"
      " (4, '10000', 'RE-5', '2024-01-01', '', 'Abschlag', NULL, 2500, 'EUR', ''),"
      " (4, '84001234', 'RE-6', '2024-01-01', '', '', 100, 100, 'EUR', '');");

  const OpenItemView view =
      receivables::ReadLedgerOpenItems(link, 1, receivables::kOFCKDebtor, "10000", messages_);
  ASSERT_TRUE(view.ready);
  // RE-7 stays ahead of the older RE-5: unlike the own items, these rows keep the order of
  // delivery.
  const std::vector<OpenItemViewRow> expected = {
      {"RE-7", "01.03.2024", "31.03.2024", 119, 49, "EUR", "Ausgangsrechnung", 70, "15.04.2024"},
      // A blank gross: none, and paid is minus what is open.
      {"RE-5", "01.01.2024", "", 0, 25, "EUR", "Abschlag", -25, ""},
  };
  EXPECT_EQ(view.rows, expected);
  EXPECT_EQ(view.euroBalance, 0);  // nothing booked on the account
  EXPECT_TRUE(messages_.Messages().empty());

  // An account without items shows an empty table; one the library does not know, the message;
  // an empty one, nothing at all.
  EXPECT_TRUE(
      receivables::ReadLedgerOpenItems(link, 1, receivables::kOFCKGeneralLedger, "8400", messages_)
          .ready);
  const OpenItemView unknown =
      receivables::ReadLedgerOpenItems(link, 1, receivables::kOFCKDebtor, "77777", messages_);
  EXPECT_FALSE(unknown.ready);
  const OpenItemView empty =
      receivables::ReadLedgerOpenItems(link, 1, receivables::kOFCKDebtor, "  ", messages_);
  EXPECT_FALSE(empty.ready);
  // One message for the three calls above: the account without items and the blank one add none,
  // the unknown one adds this text.
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, "Keine offene Posten gefunden!");

  // A client the library does not have: its status text.
  messages_.Clear();
  // The message has to be the library's own status text, not the general one about no open items
  // being found.
  EXPECT_FALSE(
      receivables::ReadLedgerOpenItems(link, 5, receivables::kOFCKDebtor, "10000", messages_)
          .ready);
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, "Unzulässige Mandanten-Nummer");
}

TEST_F(LedgerOpenItemsTest, TheFirstThousandDeliveredAreShown) {
  InstallLedger();
  receivables::TWK_OFCK link(rootDir_, messages_);
  ASSERT_EQ(link.ExistiertKonto(1, "10000", receivables::kOFCKDebtor, 0), 1);
  // The recursion stops at 1,200, so 200 items lie beyond the limit. They carry no dates; which
  // ones are shown depends on the order of delivery alone.
  Exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200)"
      " INSERT INTO open_items(kind, account, document_number, gross, outstanding)"
      " SELECT 4, '10000', 'RE-' || i, 100, 100 FROM n;");
  const OpenItemView view =
      receivables::ReadLedgerOpenItems(link, 1, receivables::kOFCKDebtor, "10000", messages_);
  ASSERT_EQ(view.rows.size(), 1000u);
  EXPECT_EQ(view.rows.front().number, "RE-1");
  EXPECT_EQ(view.rows.back().number, "RE-1000");
}

}  // namespace
