// The order chooser's rules on data files made from the schemas: what each kind lists, the
// deletion of selected orders and of a creation-date range with a head another workstation holds,
// the long texts that go with their order, and the last number chosen.
#include <gtest/gtest.h>

#include "OrderFiles.h"
#include "btrieve_api.h"
#include "purchase/core/OrderSearch.h"

namespace purchase_test {
namespace {

namespace st = btrieve::status;

// The tests build orders from a head, positions in two views and long texts, run the listing or
// deletion functions over them, and compare both the returned outcome and what the files still
// hold. Records are inserted through heads_, positions_ and texts_, and the same objects are then
// handed to the function under test. A held order is locked through check_ instead, so the
// deletion meets a lock that its own head access does not have. The last test works without files
// on the last order number, which is kept between calls and therefore has to be set back.
class OrderSearchTest : public OrderFiles {
 protected:
  // Without a valid date, the default, BAnlage stays as Clear left it. The ASSERT leaves this
  // helper and not the calling test, so after a failed insert the test still runs on.
  void AddHead(const QString& number, const QString& kz, const QDate& created = {}) {
    heads_->Clear();
    heads_->SetFieldValue("BestellNr", number.toStdString());
    heads_->SetFieldValue("LiefNr", std::string("K1"));
    heads_->SetFieldValue("KZ", kz.toStdString());
    if (created.isValid())
      heads_->SetFieldValue("BAnlage",
                            created.toString(QStringLiteral("dd.MM.yyyy")).toStdString());
    ASSERT_EQ(heads_->Insert(), 0) << number.toStdString();
  }
  // An order with both views of positions and a text in one record and one in two.
  void AddOrder(const QString& number, const QDate& created = {}, const QString& kz = {}) {
    AddHead(number, kz, created);
    AddPositions(number, purchase::kSingleView, 3);
    AddPositions(number, purchase::kCollectedView, 2);
    AddText(number, 1);
    AddChunkedText(number, 2);
  }
  // Both records carry the same number and Counter and differ in Naechst, 0 and 1. A deletion that
  // took one record for each text would leave the second one behind.
  void AddChunkedText(const QString& number, int counter) {
    for (int chunk = 0; chunk < 2; ++chunk) {
      texts_->Clear();
      texts_->SetFieldValue("BANummer", number.toStdString());
      texts_->SetFieldValue("Counter", int64_t(counter));
      texts_->SetFieldValue("Naechst", int64_t(chunk));
      ASSERT_EQ(texts_->Insert(), 0);
    }
  }
  // Texts of the order by key 1.
  int TextsOf(const QString& number) {
    // Walks the whole key and compares each number, so leftovers are found wherever they lie. The
    // loop ends on the first status other than 0, which also covers an empty file.
    int count = 0;
    texts_->SetIndexNumber(purchase::kBxnOrderKey);
    for (int16_t s = texts_->GetFirst(); s == 0; s = texts_->GetNext())
      if (purchase::FieldString(*texts_, "BANummer") == number) ++count;
    return count;
  }
  // Holds the head as another workstation does.
  void HoldElsewhere(const QString& number) {
    // The bias asks for a single-record lock and an immediate answer instead of a wait. The lock
    // stays with check_ after the return, so it is still there when the deletion runs.
    ASSERT_EQ(purchase::FindOrder(*check_, number, btrieve::op::kBiasSingleNoWait), 0);
  }
  // Whether the order is there whole: head, both views, both texts.
  void ExpectWhole(const QString& number) {
    // The head is looked up without a lock bias, so an order still held through check_ can be
    // found too. Three text records are expected: one from AddText and two from AddChunkedText.
    SCOPED_TRACE(number.toStdString());
    EXPECT_EQ(purchase::FindOrder(*heads_, number), 0);
    EXPECT_EQ(Counters(number, purchase::kSingleView), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Counters(number, purchase::kCollectedView), (std::vector<int>{1, 2}));
    EXPECT_EQ(TextsOf(number), 3);
  }
  void ExpectGone(const QString& number) {
    SCOPED_TRACE(number.toStdString());
    // Asks for this one status, so a lookup that fails for another reason does not pass as a
    // deletion.
    EXPECT_EQ(purchase::FindOrder(*heads_, number), st::kKeyNotFound);
    EXPECT_TRUE(Counters(number, purchase::kSingleView).empty());
    EXPECT_TRUE(Counters(number, purchase::kCollectedView).empty());
    EXPECT_EQ(TextsOf(number), 0);
  }
};

TEST_F(OrderSearchTest, EachKindListsItsHeads) {
  AddHead(QStringLiteral("B1"), {});
  AddHead(QStringLiteral("B2"), QStringLiteral("P"));
  AddHead(QStringLiteral("B3"), QStringLiteral("X"));
  AddHead(QStringLiteral("B4"), {});
  // "B" leaves out just the project head B2, "P" lists just that one. The empty letter and the
  // unknown "Z" both come down to heads with a blank KZ, so B3 with its "X" drops out.
  const struct {
    const char* letter;
    QStringList listed;
  } cases[] = {
      {"B", {"B1", "B3", "B4"}},  // the purchase order window's delete mode
      {"P", {"B2"}},              // the project order window
      {"", {"B1", "B4"}},         // the purchase order window's choose mode
      {"Z", {"B1", "B4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    // Starts at a value that is not success, so the check for 0 holds only if the reading sets it.
    int16_t status = -1;
    QStringList listed;
    for (const auto& row : purchase::ReadOrderHeads(
             *heads_, purchase::OrderKindOf(QString::fromLatin1(c.letter)), &status)) {
      listed << row.BestellNr;
      EXPECT_NE(row.position, 0u);
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(listed, c.listed);
  }
}

TEST_F(OrderSearchTest, AHeldOrderOfThreeSelectedKeepsEverything) {
  for (const char* n : {"B1", "B2", "B3"}) AddOrder(QString::fromLatin1(n));
  // The held order stands in the middle: B3 can only be deleted if the run goes on after the
  // refusal of B2.
  HoldElsewhere(QStringLiteral("B2"));

  const purchase::TOrderDeletion outcome =
      purchase::DeleteOrders(*heads_, *positions_, *texts_,
                             {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")});
  EXPECT_EQ(outcome.deleted, (QStringList{"B1", "B3"}));
  EXPECT_EQ(outcome.kept, (QStringList{"B2"}));
  ExpectGone(QStringLiteral("B1"));
  ExpectGone(QStringLiteral("B3"));
  ExpectWhole(QStringLiteral("B2"));
  EXPECT_EQ(purchase::DeletionReport(outcome),
            QStringLiteral("Löschen der Projektbestellungen beendet.\n\n"
                           "Folgende Bestellungen wurden gelöscht:\nB1, B3\n\n"
                           "Folgende Bestellungen konnten nicht gelöscht werden:\nB2"));
}

TEST_F(OrderSearchTest, AnOrderDeletedMeanwhileIsNamedAsNotDeleted) {
  AddOrder(QStringLiteral("B1"));
  // B9 has no head and comes first, so B1 shows that a missing order does not end the run.
  const purchase::TOrderDeletion outcome = purchase::DeleteOrders(
      *heads_, *positions_, *texts_, {QStringLiteral("B9"), QStringLiteral("B1")});
  EXPECT_EQ(outcome.deleted, (QStringList{"B1"}));
  EXPECT_EQ(outcome.kept, (QStringList{"B9"}));
  EXPECT_EQ(Count(*positions_), 0);
}

TEST_F(OrderSearchTest, TheRangeTakesItsDaysWholeAndSkipsProjectAndHeldOrders) {
  // B1 and B2 lie on the two limits of the range, B6 and B3 one day outside them. B4 and B5 lie
  // inside, but one is a project order and the other is held.
  AddOrder(QStringLiteral("B1"), QDate(2026, 1, 1));
  AddOrder(QStringLiteral("B2"), QDate(2026, 1, 31));
  AddOrder(QStringLiteral("B3"), QDate(2026, 2, 1));
  AddOrder(QStringLiteral("B4"), QDate(2026, 1, 15), QStringLiteral("P"));
  AddOrder(QStringLiteral("B5"), QDate(2026, 1, 10));
  AddOrder(QStringLiteral("B6"), QDate(2025, 12, 31));
  HoldElsewhere(QStringLiteral("B5"));

  const purchase::TOrderDeletion outcome = purchase::DeleteOrderRange(
      *heads_, *positions_, *texts_, QDate(2026, 1, 1), QDate(2026, 1, 31));
  EXPECT_EQ(outcome.deleted, (QStringList{"B1", "B2"}));
  // The project order B4 is passed over silently: it appears neither here nor among the deleted,
  // whereas the held B5 is named.
  EXPECT_EQ(outcome.kept, (QStringList{"B5"}));
  ExpectGone(QStringLiteral("B1"));
  ExpectGone(QStringLiteral("B2"));
  for (const char* n : {"B3", "B4", "B5", "B6"}) ExpectWhole(QString::fromLatin1(n));
  EXPECT_EQ(purchase::RangeDeletionReport(outcome),
            QStringLiteral("Löschvorgang erfolgreich beendet!\n\n"
                           "Folgende Bestellungen konnten nicht gelöscht werden:\nB5"));
  EXPECT_EQ(purchase::RangeDeletionReport({}), QStringLiteral("Löschvorgang beendet!"));
}

TEST(OrderSearchTexts, LastNumberHintListAndQuestion) {
  // Holds only while no number has been set earlier in the same process; the reset further down
  // keeps that true for a repeated run.
  EXPECT_EQ(purchase::LastNumberHint(), QStringLiteral("keine \"letzte\" Bestellnummer!"));
  purchase::SetLastOrderNumber(QStringLiteral(" 00/0042 "));
  EXPECT_EQ(purchase::LastOrderNumber(), QStringLiteral("00/0042"));
  EXPECT_EQ(purchase::LastNumberHint(), QStringLiteral("Bestellnummer: 00/0042 anwählen!"));
  purchase::SetLastOrderNumber({});

  // 30 numbers of 7 characters: past 200 characters each further one starts a line.
  QStringList numbers;
  for (int i = 0; i < 30; ++i) numbers << QStringLiteral("00/%1").arg(i, 4, 10, QChar(u'0'));
  // Each number takes 9 characters with its separator, so the text ends at 196 after 22 numbers
  // and at 205 after 23. The first break therefore falls shortly after 200.
  const QString list = purchase::OrderNumberList(numbers);
  const qsizetype firstBreak = list.indexOf(u'\n');
  EXPECT_GT(firstBreak, 200);
  EXPECT_LT(firstBreak, 212);
  // 30 numbers have 29 separators; those that are not ", " before the first break must be line
  // breaks.
  EXPECT_EQ(list.count(u'\n'), 29 - list.left(firstBreak).count(QStringLiteral(", ")));

  EXPECT_EQ(purchase::DeleteQuestion(1),
            QStringLiteral("ACHTUNG!\r1 selektierte Bestellung löschen?"));
  EXPECT_EQ(purchase::DeleteQuestion(3),
            QStringLiteral("ACHTUNG!\r3 selektierte Bestellungen löschen?"));
}

}  // namespace
}  // namespace purchase_test
