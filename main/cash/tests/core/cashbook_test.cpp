// The cash book over a head and position file held in memory: which receipts it lists and how,
// deleting a receipt with its positions, the marks, and the hand-over against the suite's own
// accounting library, read back from the client's file.
#include <gtest/gtest.h>

#include <QDate>
#include <map>
#include <set>

#include "cash/core/CashBook.h"
#include "cash/core/CashBookModel.h"
#include "receivables/core/OFCK.h"
#include "receivables/tests/core/LedgerFixture.h"

namespace {

using cash::CashBookRow;
using cash::TCashBook;
using cash::TCashHead;

double Day(int y, int m, int d) {
  return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// Heads by position, each key's order by its field, positions by receipt and running number.
class TMemoryCashBookFile : public cash::TCashBookFile {
 public:
  uint32_t Add(TCashHead head, int positions = 0) {
    head.position = next_ += 100;
    for (int i = 1; i <= positions; ++i) lines.insert({head.belegNr, i});
    heads[head.position] = head;
    return head.position;
  }

  int16_t ReadAll(int key, const std::function<void(const TCashHead&)>& take) override {
    keysRead.push_back(key);
    std::vector<TCashHead> ordered;
    for (const auto& [position, head] : heads) ordered.push_back(head);
    std::stable_sort(ordered.begin(), ordered.end(), [key](const TCashHead& a, const TCashHead& b) {
      switch (key) {
        case cash::kCashBookByNumber:
          return a.belegNr < b.belegNr;
        case cash::kCashBookByDate:
          return a.datum < b.datum;
        case cash::kCashBookByAccount:
          return a.kundenKonto < b.kundenKonto;
        default:
          return a.name1 < b.name1;
      }
    });
    for (const TCashHead& head : ordered) take(head);
    return readStatus;
  }
  int16_t ReadAt(uint32_t position, TCashHead& head) override {
    const auto found = heads.find(position);
    if (found == heads.end()) return 43;
    head = found->second;
    return 0;
  }
  int16_t DeleteHeadAt(uint32_t position) override {
    if (deleteStatus != 0) return deleteStatus;
    return heads.erase(position) ? 0 : 43;
  }
  int16_t DeletePosition(const QString& belegNr, int lfdNr) override {
    deletedLines.push_back(lfdNr);
    return lines.erase({belegNr, lfdNr}) ? 0 : 4;
  }
  int16_t WriteHanded(uint32_t position) override {
    if (handedStatus != 0) return handedStatus;
    heads.at(position).gebucht = 2;
    return 0;
  }

  std::map<uint32_t, TCashHead> heads;
  std::set<std::pair<QString, int>> lines;
  std::vector<int> keysRead;
  std::vector<int> deletedLines;
  int16_t readStatus = 0;
  int16_t deleteStatus = 0;
  int16_t handedStatus = 0;

 private:
  uint32_t next_ = 0;
};

TCashHead Head(const char* number, double day, const char* account = "", const char* cash = "K") {
  TCashHead h;
  h.belegNr = QString(number).leftJustified(8);
  h.datum = day;
  h.kundenKonto = QString(account).leftJustified(15);
  h.name1 = QStringLiteral("Herrn");
  h.name2 = QStringLiteral("Meier %1").arg(number);
  h.brutto = 119;
  h.verkauf = 119;
  h.mwSt1 = 19;
  h.cash = cash;
  h.zArt = 4;
  return h;
}

QStringList Numbers(const TCashBook& book) {
  QStringList numbers;
  for (const CashBookRow& row : book.Rows()) numbers << row.belegNr;
  return numbers;
}

QString Marks(const TCashBook& book) {
  QString marks;
  for (const CashBookRow& row : book.Rows()) marks += QString::number(row.mark);
  return marks;
}

class CashBookTest : public ::testing::Test {
 protected:
  TMemoryCashBookFile file_;
  RecordingMessageService messages_;
  TCashBook book_{file_, messages_};
};

// Only paid receipts, in the order of the chosen key, all of them: a list cut at a fixed count
// would hide the later receipts from every hand-over.
TEST_F(CashBookTest, ListsEveryPaidReceiptInTheKeysOrder) {
  file_.Add(Head("K3", Day(2024, 3, 1), "20000"));
  file_.Add(Head("K1", Day(2024, 3, 5), "10000"));
  file_.Add(Head("R2", Day(2024, 3, 2), "10000", "R"));
  file_.Add(Head("K2", Day(2024, 3, 3)));
  const struct {
    int key;
    QStringList numbers;
  } cases[] = {
      {cash::kCashBookByNumber, {"K1", "K2", "K3"}},
      {cash::kCashBookByDate, {"K3", "K2", "K1"}},
      {cash::kCashBookByAccount, {"K2", "K1", "K3"}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(book_.Load(c.key, false));
    EXPECT_EQ(file_.keysRead.back(), c.key);
    EXPECT_EQ(Numbers(book_), c.numbers) << c.key;
  }

  for (int i = 0; i < 600; ++i)
    file_.Add(Head(qPrintable(QStringLiteral("L%1").arg(i, 4, 10, QChar(u'0'))), Day(2025, 1, 1)));
  ASSERT_TRUE(book_.Load(cash::kCashBookByDate, false));
  ASSERT_EQ(book_.Rows().size(), 603u);
  EXPECT_EQ(book_.Rows().back().belegNr, "L0599");
}

TEST_F(CashBookTest, RowCarriesTheHeadsValues) {
  TCashHead h = Head("K1", Day(2024, 3, 5), "10000");
  h.rabattPro = 10;
  h.rabatt = 11.9;
  h.verkauf = 107.1;
  h.mwSt2 = 1.5;
  h.kostenstelle = "17      ";
  h.zArt = 1;
  h.gebucht = 2;
  const uint32_t position = file_.Add(h);
  ASSERT_TRUE(book_.Load(cash::kCashBookByDate, false));
  const CashBookRow& row = book_.Rows().at(0);
  EXPECT_EQ(row.date, "05.03.2024");
  EXPECT_EQ(row.account, "10000");
  EXPECT_EQ(row.name, "Meier K1");
  EXPECT_DOUBLE_EQ(row.verkauf, 107.1);
  EXPECT_DOUBLE_EQ(row.brutto, 119);
  EXPECT_DOUBLE_EQ(row.rabatt, 11.9);
  EXPECT_DOUBLE_EQ(row.mwSt2, 1.5);
  EXPECT_EQ(row.kostenstelle, "17");
  EXPECT_EQ(row.zahlArt, 0);
  EXPECT_EQ(row.mark, cash::kCashBookHanded);
  EXPECT_EQ(row.position, position);
  // Anschrift_1_2: the first name line.
  ASSERT_TRUE(book_.Load(cash::kCashBookByDate, true));
  EXPECT_EQ(book_.Rows().at(0).name, "Herrn");
}

TEST_F(CashBookTest, AFailingReadIsNamed) {
  file_.Add(Head("K1", Day(2024, 3, 5)));
  file_.readStatus = 2;
  EXPECT_FALSE(book_.Load(cash::kCashBookByDate, false));
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, "Das Kassenbuch konnte nicht gelesen werden (Status 2).");
}

TEST_F(CashBookTest, DeletingRemovesTheHeadAndItsPositionsUpToTheFirstGap) {
  file_.Add(Head("K1", Day(2024, 3, 1)), 2);
  const uint32_t second = file_.Add(Head("K2", Day(2024, 3, 2)), 3);
  file_.lines.insert({Head("K2", 0).belegNr, 5});  // behind a gap: stays
  file_.Add(Head("K3", Day(2024, 3, 3)), 1);
  ASSERT_TRUE(book_.Load(cash::kCashBookByDate, false));

  messages_.QueueAnswer(MessageAnswer::No);
  EXPECT_FALSE(book_.DeleteEntry(1));
  EXPECT_EQ(file_.heads.size(), 3u);
  EXPECT_TRUE(file_.deletedLines.empty());

  messages_.QueueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(book_.DeleteEntry(1));
  EXPECT_EQ(messages_.Messages().back().text,
            "Wollen Sie diesen Eintrag aus dem Kassenbuch entfernen?\n"
            "Hinweis: Der zugehörige Kassenbon wird ebenfalls gelöscht.");
  EXPECT_EQ(Numbers(book_), QStringList({"K1", "K3"}));
  EXPECT_EQ(file_.heads.count(second), 0u);
  EXPECT_EQ(file_.deletedLines, std::vector<int>({1, 2, 3, 4}));
  EXPECT_EQ(file_.lines.size(), 4u);  // K1's two, K2's fifth, K3's one
  EXPECT_EQ(file_.lines.count({Head("K2", 0).belegNr, 5}), 1u);
}

TEST_F(CashBookTest, AHeadThatCannotBeDeletedKeepsItsRowAndPositions) {
  file_.Add(Head("K1", Day(2024, 3, 1)), 2);
  ASSERT_TRUE(book_.Load(cash::kCashBookByDate, false));
  file_.deleteStatus = 84;
  messages_.QueueAnswer(MessageAnswer::Yes);
  EXPECT_FALSE(book_.DeleteEntry(0));
  EXPECT_EQ(messages_.Messages().back().text,
            "Der Kassenbon K1 konnte nicht gelöscht werden (Status 84).");
  EXPECT_EQ(book_.Rows().size(), 1u);
  EXPECT_EQ(file_.lines.size(), 2u);
}

TEST_F(CashBookTest, MarksToggleRowsNotHandedOver) {
  TCashHead handed = Head("K2", Day(2024, 3, 2));
  handed.gebucht = 2;
  file_.Add(Head("K1", Day(2024, 3, 1)));
  file_.Add(handed);
  file_.Add(Head("K3", Day(2024, 3, 3)));
  ASSERT_TRUE(book_.Load(cash::kCashBookByDate, false));
  EXPECT_EQ(Marks(book_), "020");

  book_.ToggleAllMarks();
  EXPECT_EQ(Marks(book_), "121");
  book_.ToggleMark(0);  // a click unmarks one row
  book_.ToggleMark(1);  // and leaves a handed-over one
  EXPECT_EQ(Marks(book_), "021");
  book_.ToggleAllMarks();  // the second press unmarks all
  EXPECT_EQ(Marks(book_), "020");
  book_.ToggleMark(2);
  book_.ResetMarkToggle();
  book_.ToggleAllMarks();
  EXPECT_EQ(Marks(book_), "121");
}

// The grid: a click on the check box swaps open and marked and leaves a handed-over row; Entf
// deletes only when pressed twice on the same row.
TEST_F(CashBookTest, TheGridTogglesOneRowAndDeletesOnTheSecondPress) {
  TCashHead handed = Head("K2", Day(2024, 3, 2));
  handed.gebucht = 2;
  file_.Add(Head("K1", Day(2024, 3, 1)));
  file_.Add(handed);
  file_.Add(Head("K3", Day(2024, 3, 3)));
  ASSERT_TRUE(book_.Load(cash::kCashBookByDate, false));
  cash::TCashBookModel model(book_);
  using M = cash::TCashBookModel;
  const QModelIndex first = model.index(0, M::kHanded);
  const QModelIndex second = model.index(1, M::kHanded);
  EXPECT_TRUE(model.setData(first, Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(model.data(first, Qt::CheckStateRole), Qt::PartiallyChecked);
  EXPECT_FALSE(model.flags(second) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.setData(second, Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(model.data(second, Qt::CheckStateRole), Qt::Checked);
  EXPECT_EQ(model.data(model.index(0, M::kSale), Qt::DisplayRole).toString(), "119,00");
  EXPECT_EQ(model.data(model.index(0, M::kPaymentKind), Qt::DisplayRole).toString(), "bar");

  model.PressDelete(2);
  EXPECT_EQ(model.ArmedRow(), 2);
  model.PressDelete(0);  // another row: moves the red row, deletes nothing
  EXPECT_EQ(model.ArmedRow(), 0);
  model.CancelDelete();
  model.PressDelete(0);
  EXPECT_TRUE(messages_.Messages().empty());
  messages_.QueueAnswer(MessageAnswer::Yes);
  model.PressDelete(0);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(Numbers(book_), QStringList({"K2", "K3"}));
}

class CashBookHandOverTest : public receivables_test::LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    InstallLedger();
    receivables::TWK_OFCK link(rootDir_, messages_);
    // The library makes the client's tables on first use.
    ASSERT_EQ(link.ExistiertKonto(1, "10000", receivables::kOFCKDebtor, 0), 1);
  }

  TMemoryCashBookFile file_;
  TCashBook book_{file_, messages_};
  cash::CashBookAccounts accounts_{8400, 1000};
};

// Paid at the counter without customer against the cash account with the receipt's VAT; with a
// customer net on the customer's account, the VAT only for an invoice payment; a cost centre
// splits, carrying the net once; an amount the record cannot hold is refused and stays marked.
TEST_F(CashBookHandOverTest, MarkedRowsAreBookedAndFlagged) {
  file_.Add(Head("K1", Day(2024, 3, 5)));
  TCashHead card = Head("K2", Day(2024, 3, 5), "10000");
  card.zArt = 2;
  file_.Add(card);
  TCashHead invoice = Head("K3", Day(2024, 3, 6), "10000");
  invoice.zArt = 1;
  invoice.kostenstelle = "17";
  file_.Add(invoice);
  TCashHead split = Head("K4", Day(2024, 3, 6));
  split.kostenstelle = "0";  // a plain booking
  file_.Add(split);
  TCashHead costs = Head("K5", Day(2024, 3, 7));
  costs.kostenstelle = "23";
  file_.Add(costs);
  TCashHead huge = Head("K6", Day(2024, 3, 7));
  huge.verkauf = 1e13;
  file_.Add(huge);
  TCashHead unmarked = Head("K7", Day(2024, 3, 8));
  unmarked.gebucht = 2;
  file_.Add(unmarked);

  ASSERT_TRUE(book_.Load(cash::kCashBookByNumber, false));
  book_.ToggleAllMarks();
  messages_.Clear();
  {
    receivables::TWK_OFCK link(rootDir_, messages_);
    InstallChooser();
    chooser_.answers = {0, 1};  // client 1, batch 2
    int32_t batch = 0;
    messages_.QueueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(cash::TransferMarkedBookings(book_, link, &batch, accounts_, {}, messages_), 5);
    EXPECT_EQ(batch, 2);
  }
  EXPECT_EQ(Bookings(), QStringList({
                            "K1|2024-03-05|8400|1000|11900|1900|Kasse|0",
                            "K2|2024-03-05|8400|10000|11900|0|Kasse|0",
                            "K3|2024-03-06|8400|10000|10000|1900|Kasse|1",
                            "  17|10000|6",
                            "K4|2024-03-06|8400|1000|11900|1900|Kasse|0",
                            "K5|2024-03-07|8400|1000|11900|1900|Kasse|1",
                            "  23|10000|6",
                        }));
  EXPECT_EQ(Marks(book_), "2222212");
  for (const auto& [position, head] : file_.heads)
    EXPECT_EQ(head.gebucht, head.belegNr.trimmed() == u"K6" ? 0 : 2) << qPrintable(head.belegNr);
  ASSERT_FALSE(messages_.Messages().empty());
  const QString refusal = messages_.Messages().back().text;
  EXPECT_TRUE(refusal.contains("Beleg K6: " + receivables::TWK_OFCK::StatusText(-12)))
      << refusal.toStdString();
  EXPECT_FALSE(refusal.contains("K1"));
}

TEST_F(CashBookHandOverTest, AFlagNotWrittenIsWarnedButTheRowCountsAsHanded) {
  file_.Add(Head("K1", Day(2024, 3, 5)));
  ASSERT_TRUE(book_.Load(cash::kCashBookByDate, false));
  book_.ToggleAllMarks();
  file_.handedStatus = 80;
  receivables::TWK_OFCK link(rootDir_, messages_);
  EXPECT_EQ(book_.HandOver(link, 1, 1, accounts_), 1);
  EXPECT_EQ(Marks(book_), "2");
  EXPECT_EQ(messages_.Messages().back().text, "Buchungsmerker nicht zurückgeschrieben!\nBeleg K1");
  EXPECT_EQ(Bookings().size(), 1);
}

// Cancelled, or no client chosen: nothing is booked and the marks stay.
TEST_F(CashBookHandOverTest, NothingIsBookedWithoutConfirmationOrClient) {
  file_.Add(Head("K1", Day(2024, 3, 5)));
  ASSERT_TRUE(book_.Load(cash::kCashBookByDate, false));
  book_.ToggleAllMarks();
  receivables::TWK_OFCK link(rootDir_, messages_);
  InstallChooser();
  int32_t batch = 0;
  messages_.QueueAnswer(MessageAnswer::Cancel);
  EXPECT_EQ(cash::TransferMarkedBookings(book_, link, &batch, accounts_, {}, messages_), 0);
  chooser_.answers = {-1};
  messages_.QueueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(cash::TransferMarkedBookings(book_, link, &batch, accounts_, {}, messages_), 0);
  EXPECT_TRUE(Bookings().isEmpty());
  EXPECT_EQ(Marks(book_), "1");
}

}  // namespace
