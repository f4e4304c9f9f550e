// The rules of entering and paying an open item: the account ranges compared as numbers, the
// amounts of the record panel (a changed gross keeps Nochoffen true to the paid sums), the
// terms of an address, the payment panels' presets and discount arithmetic, the settled test and
// the history entry; and the storing of items and history, including a record another process
// holds.

#include <gtest/gtest.h>

#include <QDate>
#include <memory>
#include <vector>

#include "btrieve_api.h"
#include "receivables/core/OpenItemBooking.h"
#include "receivables/tests/core/OpenItemFiles.h"
#include "receivables/tests/core/RecordLockHolder.h"

namespace {

using namespace receivables;
namespace st = btrieve::status;

// Item dates are plain doubles counting days from 30.12.1899, so 1 January 1900 is 2 and dates can
// be compared or shifted by adding days. Zero serves as "no date", which is also what DayOf
// returns for an empty text.
double Day(int year, int month, int day) {
  return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// Builds an item as if its gross had been typed: CalcAmounts with false derives tax and net from
// Brutto[0] at 19%. Percent and deadline are set after that call, which therefore does not see
// them. RecomputeStillOpen comes last, so Nochoffen starts at the full gross, nothing being paid
// yet.
OpenItem Invoice(const char* einAus, double gross, int discountPercent, double discountUntil) {
  OpenItem item;
  item.EinAus = QString::fromLatin1(einAus);
  // The account has to suit the direction: 10001 lies in the customer range, 70001 in the supplier
  // range.
  item.Konto = item.EinAus == kOutgoing ? QStringLiteral("10001") : QStringLiteral("70001");
  item.BelegNr = QStringLiteral("R100");
  item.KommNr = QStringLiteral("4711");
  item.Belegdatum = Day(2026, 3, 2);
  item.Brutto[0] = gross;
  item.MwSt[0] = 19;
  CalcAmounts(item, false);
  item.SkontoProz = discountPercent;
  item.SkontoDatum = discountUntil;
  RecomputeStillOpen(item);
  return item;
}

TEST(OpenItemBookingTest, AccountsAreComparedAsNumbers) {
  // The messages are compared in full, down to the full stop that only the customer text has.
  const QString customers = QStringLiteral("Kundennummern müssen im Bereich 10000 - 69999 liegen.");
  const QString suppliers =
      QStringLiteral("Lieferantennummern müssen im Bereich 70000 - 99999 liegen");
  struct Case {
    bool outgoing;
    const char* konto;
    bool fits;
  } const cases[] = {
      {true, "10000", true},  {true, "69999", true},   {true, " 10001 ", true},
      {true, "75000", false}, {true, "5000", false},   {true, "123456", false},
      {true, "", false},      {true, "1000A", false},  {false, "70000", true},
      {false, "99999", true}, {false, "10001", false}, {false, "100000", false},
  };
  // "5000" and "123456" are the telling rows: as texts both sort between "10000" and "69999", so a
  // text comparison would accept them. Blanks around a number do no harm, while an empty text or a
  // trailing letter is refused.
  for (const Case& c : cases) {
    const QString message = AccountRangeMessage(c.outgoing, QString::fromLatin1(c.konto));
    EXPECT_EQ(message, c.fits ? QString() : c.outgoing ? customers : suppliers) << c.konto;
  }
}

TEST(OpenItemBookingTest, TheAmountsFollowTheLeftField) {
  struct Case {
    double rate;
    bool fromNet;
    double entered;
    double gross, vat, net;
  } const cases[] = {
      {19, false, 119.00, 119.00, 19.00, 100.00},
      {19, true, 100.00, 119.00, 19.00, 100.00},
      {0, true, 50.00, 50.00, 0, 50.00},
      {0, false, 50.00, 50.00, 0, 50.00},
  };
  // With fromNet the 100.00 grows to 119.00; without it the 119.00 is split into 100.00 and 19.00.
  // The discount value is taken from the gross either way, 2% of 119 being 2.38, and with nothing
  // paid the whole gross is open.
  for (const Case& c : cases) {
    OpenItem item;
    item.MwSt[0] = c.rate;
    item.SkontoProz = 2;
    (c.fromNet ? item.Netto[0] : item.Brutto[0]) = c.entered;
    CalcAmounts(item, c.fromNet);
    EXPECT_NEAR(item.Brutto[0], c.gross, 1e-9) << c.entered;
    EXPECT_NEAR(item.Steuer[0], c.vat, 1e-9) << c.entered;
    EXPECT_NEAR(item.Netto[0], c.net, 1e-9) << c.entered;
    EXPECT_NEAR(item.SkontoWert, c.gross * 0.02, 1e-9);
    EXPECT_NEAR(item.Nochoffen, c.gross, 1e-9);
  }
  // A changed gross of a partly paid item leaves what is still open true to the payments.
  OpenItem paid = Invoice("A", 119, 0, 0);
  paid.Bezahlt = 50;
  paid.BezahltSkonto = 1;
  paid.Brutto[0] = 200;
  CalcAmounts(paid, false);
  // Granted discount counts like money received: 200 - 50 - 1 = 149.
  EXPECT_NEAR(paid.Nochoffen, 149, 1e-9);
}

TEST(OpenItemBookingTest, ANegativeGrossNeedsACreditNoteText) {
  OpenItem item;
  item.Brutto[0] = -50;
  // The blank after the comma is part of the expected beginning, so "G,Meier" is refused although
  // it differs from "G, Meier" by that one character.
  for (const auto& [text, refused] :
       {std::pair{"G, Meier", false}, std::pair{"AR, Meier", true}, std::pair{"G,Meier", true}}) {
    item.Buchtext = QString::fromLatin1(text);
    EXPECT_EQ(NegativeGrossRefused(item), refused) << text;
  }
  // The text matters only below zero: the same "AR, Meier" that was refused at -50 passes at 50.
  item.Brutto[0] = 50;
  item.Buchtext = QStringLiteral("AR, Meier");
  EXPECT_FALSE(NegativeGrossRefused(item));
}

TEST(OpenItemBookingTest, TermsComeFromTheAddressAndSetTheDates) {
  // The second text packs two numbers into four digits once its blanks are trimmed: 02 is the
  // percent, 10 the days. With three digits, as in "021" below, it cannot be split and gives no
  // discount terms; a due text that is no number gives 0 days.
  const TPaymentTerms terms = TermsOf(QStringLiteral("30"), QStringLiteral(" 0210 "));
  EXPECT_EQ(terms.dueDays, 30);
  EXPECT_EQ(terms.discountPercent, 2);
  EXPECT_EQ(terms.discountDays, 10);
  EXPECT_EQ(TermsHint(terms), QStringLiteral("Ziel: 30 Tag(e) / Sk: 2%, 10 Tag(e)"));
  const TPaymentTerms none = TermsOf(QStringLiteral("x"), QStringLiteral("021"));
  EXPECT_EQ(none.dueDays + none.discountPercent + none.discountDays, 0);
  EXPECT_EQ(TermsHint(none), QString());
  // Without due days the hint drops its "Ziel" part together with the separator.
  EXPECT_EQ(TermsHint({0, 3, 14}), QStringLiteral("Sk: 3%, 14 Tag(e)"));

  OpenItem item;
  item.Belegdatum = Day(2026, 3, 2);
  // Counted from 2 March, 10 discount days end on 12 March and 30 due days on 1 April; the
  // expected payment date equals the due date.
  ApplyDocumentDate(item, terms, true);
  EXPECT_EQ(item.SkontoDatum, Day(2026, 3, 12));
  EXPECT_EQ(item.Zieldatum, Day(2026, 4, 1));
  EXPECT_EQ(item.ZlGerWartet, Day(2026, 4, 1));
  // Without automatic dates only a missing discount deadline follows the document date.
  OpenItem kept;
  kept.Belegdatum = Day(2026, 5, 1);
  kept.Zieldatum = Day(2026, 6, 1);
  ApplyDocumentDate(kept, terms, false);
  // The missing deadline becomes the document date itself; the 10 discount days are not added,
  // which would give 11 May.
  EXPECT_EQ(kept.SkontoDatum, Day(2026, 5, 1));
  EXPECT_EQ(kept.Zieldatum, Day(2026, 6, 1));
}

TEST(OpenItemBookingTest, PaymentsPresetBookAndSettle) {
  const double deadline = Day(2026, 3, 12);
  struct Case {
    const char* name;
    const char* einAus;
    double paymentDate;
    double amount, discount;  // preset
    double bezahlt, skonto;   // after booking the preset
    TSettlement settlement;
  } const cases[] = {
      {"customer in time", "A", Day(2026, 3, 12), 116.62, 2.38, 116.62, 2.38, TSettlement::Settled},
      {"customer late", "A", Day(2026, 3, 13), 119.00, 0, 119.00, 0, TSettlement::Settled},
      {"supplier in time", "E", Day(2026, 3, 10), 119.00, 2.38, 116.62, 2.38, TSettlement::Settled},
      {"supplier late", "E", Day(2026, 4, 1), 119.00, 0, 119.00, 0, TSettlement::Settled},
  };
  for (const Case& c : cases) {
    OpenItem item = Invoice(c.einAus, 119, 2, deadline);
    const bool outgoing = item.EinAus == kOutgoing;
    // The two directions mean different things by amount. A customer's amount is what arrives
    // after the discount, 119 - 2.38 = 116.62; a supplier's is the full 119 with the discount
    // still inside. The deadline day itself still counts as in time.
    const TPaymentInput p = outgoing ? CustomerPreset(item, c.paymentDate, std::nullopt)
                                     : SupplierPreset(item, c.paymentDate, item.Nochoffen);
    EXPECT_NEAR(p.amount, c.amount, 1e-9) << c.name;
    EXPECT_NEAR(p.discount, c.discount, 1e-9) << c.name;
    // Booking evens out that difference: for a supplier the discount is taken off the amount
    // first, so both directions end with 116.62 paid and 2.38 discount. Passing the wrong
    // direction would book the discount wrongly.
    ApplyPayment(item, outgoing, p);
    EXPECT_NEAR(item.Bezahlt, c.bezahlt, 1e-9) << c.name;
    EXPECT_NEAR(item.BezahltSkonto, c.skonto, 1e-9) << c.name;
    EXPECT_EQ(SettlementOf(item), c.settlement) << c.name;
    EXPECT_FALSE(StillOpen(item)) << c.name;
  }
  // Late, an amount typed by hand is kept.
  const OpenItem late = Invoice("A", 119, 2, deadline);
  EXPECT_DOUBLE_EQ(CustomerPreset(late, deadline + 1, 50.0).amount, 50.0);

  OpenItem part = Invoice("A", 119, 0, 0);
  ApplyPayment(part, true, {100, 0, 0});
  EXPECT_EQ(SettlementOf(part), TSettlement::Partial);
  EXPECT_NEAR(part.Nochoffen, 19, 1e-9);
  // Payments add up: 100 + 20 is 1 more than the gross of 119.
  ApplyPayment(part, true, {20, 0, 0});
  EXPECT_EQ(SettlementOf(part), TSettlement::Overpaid);
}

TEST(OpenItemBookingTest, DiscountArithmeticOfBothPanels) {
  // The customer amount is already reduced, so the discount is worked out from the remaining 98%:
  // 116.62 * 2 / 98 = 2.38. The percent goes back over the sum of both, 2.38 / 119.
  EXPECT_NEAR(CustomerDiscount(116.62, 2), 2.38, 1e-9);
  EXPECT_DOUBLE_EQ(CustomerDiscount(116.62, 0), 0);
  EXPECT_DOUBLE_EQ(CustomerDiscount(116.62, 100), 0);  // no division by zero
  EXPECT_NEAR(CustomerPercent(116.62, 2.38), 2, 1e-9);
  EXPECT_DOUBLE_EQ(CustomerPercent(0, 0), 0);
  // The supplier amount is the undiscounted one, so 2% is taken from 119 directly. An amount of 0
  // yields 0 percent instead of a division by zero.
  EXPECT_NEAR(SupplierDiscount(119, 2), 2.38, 1e-12);
  EXPECT_NEAR(SupplierPercent(119, 2.38), 2, 1e-12);
  EXPECT_DOUBLE_EQ(SupplierPercent(0, 2.38), 0);
}

TEST(OpenItemBookingTest, TheFirstHistoryEntryCarriesTheGross) {
  OpenItem item = Invoice("A", 119, 2, Day(2026, 3, 12));
  item.ZlGerWartet = Day(2026, 4, 1);
  // The time is handed in rather than read from the clock, so the text in bearbeitetAm can be
  // checked to the second.
  const QDateTime now(QDate(2026, 3, 20), QTime(14, 5, 9));
  // The payment is applied before the entry is made, because the entry takes nochOffen from the
  // item: 119 - 50 = 69.
  ApplyPayment(item, true, {50, 0, 0});
  const HistoryEntry first =
      HistoryEntryOf(item, kHistoryBooked, 50, 0, 0, Day(2026, 3, 20), QStringLiteral("Anna"), now);
  EXPECT_DOUBLE_EQ(first.Betrag, 119);
  EXPECT_DOUBLE_EQ(first.Bezahlt, 50);
  EXPECT_DOUBLE_EQ(first.nochOffen, 69);
  EXPECT_EQ(first.bearbeitetAm, QStringLiteral("20.03.2026 14:05:09"));
  EXPECT_EQ(first.Bearbeitet, QStringLiteral("Anna"));
  EXPECT_EQ(first.Status, kHistoryBooked);
  EXPECT_EQ(first.ZlgErwartet, item.ZlGerWartet);
  EXPECT_EQ(first.KommNr, QStringLiteral("4711"));
  // Here 50 had been paid before, so this is a later entry and Betrag stays 0; adding up Betrag
  // over an item's history thus counts the gross once.
  const HistoryEntry second = HistoryEntryOf(item, kHistoryBooked, 19, 0, 50, Day(2026, 3, 21),
                                             QStringLiteral("Anna"), now);
  EXPECT_DOUBLE_EQ(second.Betrag, 0);

  EXPECT_TRUE(HandOverOf(Invoice("A", 10, 0, 0), {10, 0, 0}, 0));
  OpenItem withoutProject = item;
  // Invoice fills in KommNr, so it has to be emptied here to reach the refusal.
  withoutProject.KommNr.clear();
  EXPECT_FALSE(HandOverOf(withoutProject, {10, 0, 0}, 0));
}

TEST(OpenItemBookingTest, FieldTextsReadBack) {
  EXPECT_EQ(AmountOf(QStringLiteral("1.190,50")), 1190.5);
  // An empty field is a valid 0, whereas an unreadable one yields no value; callers have to keep
  // the two apart. DayOf makes the same distinction below, with 31 February as the unreadable
  // case.
  EXPECT_EQ(AmountOf(QStringLiteral("")), 0.0);
  EXPECT_FALSE(AmountOf(QStringLiteral("12x")));
  // An amount that rounds to zero loses its minus sign too.
  EXPECT_EQ(FieldAmount(-0.001), QStringLiteral("0,00"));
  EXPECT_EQ(DayOf(QStringLiteral("02.03.2026")), Day(2026, 3, 2));
  EXPECT_EQ(DayOf(QStringLiteral("02.03.26")), Day(2026, 3, 2));
  EXPECT_EQ(DayOf(QString()), 0.0);
  EXPECT_FALSE(DayOf(QStringLiteral("31.02.2026")));
}

// ---- Storing through the files

class OpenItemBookTest : public receivables_test::OpenItemFiles {
 protected:
  void SetUp() override {
    OpenItemFiles::SetUp();
    history_ = Opened(kTableOph, "OPH_Table");
  }

  uint32_t Stored(const OpenItem& item) {
    Insert(item);
    // The position is read straight after the insert, while the new record is still the current
    // one; another read through items_ would change it.
    return items_->Position();
  }

  // The book gets this table by reference, so it has to live longer than the book in a test.
  std::unique_ptr<TVAccess> history_;
};

TEST_F(OpenItemBookTest, ALockedItemIsUpdatedDeletedAndItsHistoryAppended) {
  const uint32_t position = Stored(Invoice("A", 119, 0, 0));
  TOpenItemBook book(*items_, *history_);
  OpenItem item;
  ASSERT_TRUE(book.Lock(position, item).Ok());
  ApplyPayment(item, true, {100, 0, 0});
  item.Nochoffen = 0;  // stale on purpose: the update writes the invariant
  ASSERT_TRUE(book.Update(item).Ok());
  // The record is read from the file again, since the item in memory still holds the stale 0; 119
  // - 100 leaves 19.
  items_->SetPosition(position);
  ASSERT_EQ(items_->GetDirect(), 0);
  EXPECT_NEAR(OpenItemFromBuffer(*items_).Nochoffen, 19, 1e-9);

  ASSERT_TRUE(book.AppendHistory(HistoryEntryOf(item, kHistoryBooked, 100, 0, 0, 1, {}, {})).Ok());
  ASSERT_EQ(history_->GetFirst(), 0);
  EXPECT_DOUBLE_EQ(HistoryEntryFromBuffer(*history_).Bezahlt, 100);

  // Without a lock nothing is written.
  EXPECT_EQ(book.Update(item).status, st::kInvalidOperation);
  EXPECT_EQ(book.Delete().status, st::kInvalidOperation);
  ASSERT_TRUE(book.Lock(position, item).Ok());
  // Reading another record in between does not move the write.
  const uint32_t other = Stored(Invoice("A", 50, 0, 0));
  // Both items have the same number and account, so only the position tells them apart. The insert
  // went through the table the book also uses and moved its current record; Delete still has to
  // hit the locked one.
  ASSERT_NE(other, position);
  ASSERT_TRUE(book.Delete().Ok());
  items_->SetPosition(other);
  EXPECT_EQ(items_->GetDirect(), 0);
  items_->SetPosition(position);
  EXPECT_NE(items_->GetDirect(), 0);
}

TEST_F(OpenItemBookTest, AnItemHeldByAnotherProcessIsOnlyRead) {
  const uint32_t position = Stored(Invoice("E", 238, 0, 0));
  receivables_test::RecordLockHolder holder;
  ASSERT_EQ(holder.Hold(*items_, position), "0");
  TOpenItemBook book(*items_, *history_);
  OpenItem item;
  // Lock fills the item even when it fails, so the status must be checked before anything is
  // changed.
  const TBookStatus held = book.Lock(position, item);
  EXPECT_TRUE(held.HeldElsewhere()) << held.status;
  EXPECT_DOUBLE_EQ(item.Brutto[0], 238);  // shown as stored
  EXPECT_EQ(held.Text(),
            QStringLiteral("Fehler beim Speichern des offenen Postens (OP_Table, Status %1).")
                .arg(held.status));
  // The failed Lock leaves the book without a record to write, so Delete is refused as if Lock had
  // never been called.
  EXPECT_EQ(book.Delete().status, st::kInvalidOperation);
  ASSERT_TRUE(holder.Release());
  EXPECT_TRUE(book.Lock(position, item).Ok());
  // Gives the lock back without a write, since no Update or Delete follows to end it.
  book.Release();
}

}  // namespace
