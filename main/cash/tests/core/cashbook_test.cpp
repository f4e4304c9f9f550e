// The cash book on the head and position files of a test's data directory: which receipts it
// lists and how, deleting a receipt with its positions, the marks, the grid, and the hand-over
// against the suite's own accounting library, read back from the client's file.
#include <gtest/gtest.h>

#include <QDate>

#include "CashFiles.h"
#include "cash/core/CashBook.h"
#include "cash/core/CashBookFile.h"
#include "cash/core/CashBookModel.h"
#include "receivables/core/OFCK.h"
#include "receivables/tests/core/LedgerFixture.h"

namespace {

using cash::CashBookRow;
using cash::SaleHead;
using cash::TCashBook;

double Day(int y, int m, int d) {
  return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// The files with the failures a test asks for.
class TFaultyFile : public cash::TKshCashBookFile {
 public:
  using TKshCashBookFile::TKshCashBookFile;
  // The real read runs first, so take still receives the receipts before the wished status
  // replaces the result. This is a read that fails after it has delivered rows.
  int16_t ReadAll(int key, const std::function<void(const SaleHead&, uint32_t)>& take) override {
    const int16_t status = TKshCashBookFile::ReadAll(key, take);
    return readStatus != 0 ? readStatus : status;
  }
  // Here a wished failure skips the real call, so the head is still in the file afterwards, as
  // with a delete that was refused.
  int16_t DeleteHeadAt(uint32_t position) override {
    return deleteStatus != 0 ? deleteStatus : TKshCashBookFile::DeleteHeadAt(position);
  }
  int16_t WriteHanded(uint32_t position) override {
    return handedStatus != 0 ? handedStatus : TKshCashBookFile::WriteHanded(position);
  }
  // Zero lets the real result through. Another value applies to each later call until the test
  // resets it.
  int16_t readStatus = 0;
  int16_t deleteStatus = 0;
  int16_t handedStatus = 0;
};

// The default is a cash receipt the book lists: 119 gross with 19 VAT, hence 100 net. Name1 is the
// same for all of them and Name2 ends in the number, which tells apart the two ways of showing
// names.
SaleHead Head(const char* number, double day, const char* account = "", const char* kind = "K") {
  SaleHead h;
  h.BelegNr = number;
  h.Datum = day;
  h.KundenKonto = account;
  h.Name1 = QStringLiteral("Herrn");
  h.Name2 = QStringLiteral("Meier %1").arg(number);
  h.Brutto = 119;
  h.Verkauf = 119;
  h.MwSt1 = 19;
  h.Cash = kind;
  h.ZArt = cash::kPayCash;
  return h;
}

QStringList Numbers(const TCashBook& book) {
  QStringList numbers;
  for (const CashBookRow& row : book.Rows()) numbers << row.belegNr;
  return numbers;
}

// One digit per row in list order: 0 open, 1 marked, 2 handed over. "021" is an open, a
// handed-over and a marked row.
QString Marks(const TCashBook& book) {
  QString marks;
  for (const CashBookRow& row : book.Rows()) marks += QString::number(row.mark);
  return marks;
}

class CashBookTest : public cash_test::CashFiles {
 protected:
  void SetUp() override {
    CashFiles::SetUp();
    file_ = std::make_unique<TFaultyFile>(*heads_, *positions_);
    book_ = std::make_unique<TCashBook>(*file_, *messages_);
  }
  void TearDown() override {
    // Taken down in reverse: the book works on file_, and file_ on the views that the base class
    // set up.
    book_.reset();
    file_.reset();
    CashFiles::TearDown();
  }

  // Stores the head and then positions numbered from 1 without a gap; a test that needs a gap
  // calls AddPosition itself. The book shows the receipt after a Load.
  void Add(const SaleHead& head, int positions = 0) {
    cash::SaleHeadToBuffer(head, *heads_);
    ASSERT_EQ(heads_->Insert(), 0) << qPrintable(head.BelegNr);
    for (int i = 1; i <= positions; ++i) AddPosition(head.BelegNr, i);
  }
  void AddPosition(const QString& number, int lfdNr) {
    cash::SalePosition p;
    p.BelegNr = number;
    p.LfdNr = QString::number(lfdNr);
    p.KZ = cash::kService;
    p.Menge = 1;
    cash::SalePositionToBuffer(p, *positions_);
    ASSERT_EQ(positions_->Insert(), 0);
  }
  // Receipt number/running number of every position.
  QStringList PositionKeys() {
    QStringList keys;
    for (const cash::SalePosition& p : Positions()) keys << p.BelegNr + u'/' + p.LfdNr;
    return keys;
  }
  // K1, K2 handed over, K3, listed by date.
  void LoadThreeWithTheSecondHanded() {
    // By date the rows are 0 for K1, 1 for K2 and 2 for K3. The assertion at the end leaves just
    // this helper, so callers check HasFatalFailure before they use the rows.
    SaleHead handed = Head("K2", Day(2024, 3, 2));
    handed.gebucht = cash::kHandedOver;
    Add(Head("K1", Day(2024, 3, 1)));
    Add(handed);
    Add(Head("K3", Day(2024, 3, 3)));
    ASSERT_TRUE(book_->Load(cash::kKshKeyDate, false));
  }
  // Reads the flag from the head file and not from the book's rows, so it shows what was really
  // written. -1 means there is no such receipt, to keep that apart from 0, open.
  int Handed(const char* number) {
    for (const SaleHead& h : Heads())
      if (h.BelegNr == QLatin1String(number)) return h.gebucht;
    return -1;
  }

  // Declared before book_, so that it is destroyed after it even if TearDown did not run to its
  // end.
  std::unique_ptr<TFaultyFile> file_;
  std::unique_ptr<TCashBook> book_;
};

// Only paid receipts, in the order of the chosen key, all of them: a list cut at a fixed count
// would hide the later receipts from every hand-over.
TEST_F(CashBookTest, ListsEveryPaidReceiptInTheKeysOrder) {
  // Stored out of order on purpose, so no key gets its order from the insertion alone. R2 has kind
  // "R" and must be missing under each key.
  Add(Head("K3", Day(2024, 3, 1), "20000"));
  Add(Head("K1", Day(2024, 3, 5), "10000"));
  Add(Head("R2", Day(2024, 3, 2), "10000", "R"));
  Add(Head("K2", Day(2024, 3, 3)));
  SaleHead named = Head("K4", Day(2024, 3, 4));
  // "Firma" sorts before "Herrn", so K4 leads by name. The other three share Name1 and are
  // expected in the order they were stored: K3, K1, K2.
  named.Name1 = QStringLiteral("Firma");
  Add(named);
  const struct {
    int key;
    QStringList numbers;
  } cases[] = {
      {cash::kKshKeyNumber, {"K1", "K2", "K3", "K4"}},
      {cash::kKshKeyDate, {"K3", "K2", "K4", "K1"}},
      {cash::kKshKeyAccount, {"K2", "K4", "K1", "K3"}},
      {cash::kKshKeyName, {"K4", "K3", "K1", "K2"}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(book_->Load(c.key, false));
    EXPECT_EQ(Numbers(*book_), c.numbers) << c.key;
  }

  // The numbers are padded to four digits, so text order is number order, and L sorts behind K.
  // With the four paid receipts above that makes 604 rows, the last of them L0599.
  for (int i = 0; i < 600; ++i)
    Add(Head(qPrintable(QStringLiteral("L%1").arg(i, 4, 10, QChar(u'0'))), Day(2025, 1, 1)));
  ASSERT_TRUE(book_->Load(cash::kKshKeyNumber, false));
  ASSERT_EQ(book_->Rows().size(), 604u);
  EXPECT_EQ(book_->Rows().back().belegNr, "L0599");
}

TEST_F(CashBookTest, RowCarriesTheHeadsValues) {
  // The values fit together: 10 % of 119 is 11.90, which leaves 107.10. Each field has its own
  // value, so a mix-up of sale, gross and discount would show.
  SaleHead h = Head("K1", Day(2024, 3, 5), "10000");
  h.Rabattpro = 10;
  h.Rabatt = 11.9;
  h.Verkauf = 107.1;
  h.MwSt2 = 1.5;
  h.Kostenstelle = "17";
  h.ZArt = cash::kPayInvoice;
  h.gebucht = cash::kHandedOver;
  Add(h);
  ASSERT_TRUE(book_->Load(cash::kKshKeyDate, false));
  const CashBookRow& row = book_->Rows().at(0);
  EXPECT_EQ(row.date, "05.03.2024");
  EXPECT_EQ(row.belegNr, "K1");
  EXPECT_EQ(row.account, "10000");
  EXPECT_EQ(row.name, "Meier K1");
  EXPECT_DOUBLE_EQ(row.verkauf, 107.1);
  EXPECT_DOUBLE_EQ(row.brutto, 119);
  EXPECT_DOUBLE_EQ(row.rabattPro, 10);
  EXPECT_DOUBLE_EQ(row.rabatt, 11.9);
  EXPECT_DOUBLE_EQ(row.mwSt2, 1.5);
  EXPECT_EQ(row.kostenstelle, "17");
  EXPECT_EQ(row.zahlArt, 0);
  EXPECT_EQ(row.mark, cash::kHandedOver);
  SaleHead read;
  // The row keeps the record position of its head. Deleting and flagging address the file by such
  // a position, so it has to lead back to the same receipt.
  ASSERT_EQ(file_->ReadAt(row.position, read), 0);
  EXPECT_EQ(read.BelegNr, "K1");
  // Anschrift_1_2: the first name line.
  ASSERT_TRUE(book_->Load(cash::kKshKeyDate, true));
  EXPECT_EQ(book_->Rows().at(0).name, "Herrn");
}

TEST_F(CashBookTest, AFailingReadIsNamed) {
  Add(Head("K1", Day(2024, 3, 5)));
  // K1 is still delivered by the faulty read, so Load has to go by the status and not by whether
  // rows arrived.
  file_->readStatus = 2;
  EXPECT_FALSE(book_->Load(cash::kKshKeyDate, false));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Das Kassenbuch konnte nicht gelesen werden (Status 2).");
}

TEST_F(CashBookTest, DeletingRemovesTheHeadAndItsPositionsUpToTheFirstGap) {
  // Seven positions in all: two, three and one with the heads, and the extra 5 of K2. By date K2
  // is row 1. Its positions are removed from 1 upwards until number 4 is missing, so 5 remains.
  Add(Head("K1", Day(2024, 3, 1)), 2);
  Add(Head("K2", Day(2024, 3, 2)), 3);
  AddPosition("K2", 5);  // behind a gap: stays
  Add(Head("K3", Day(2024, 3, 3)), 1);
  ASSERT_TRUE(book_->Load(cash::kKshKeyDate, false));

  // The answer is queued beforehand because the question is asked inside DeleteEntry. With No, the
  // file has to stay as it was.
  messages_->QueueAnswer(MessageAnswer::No);
  EXPECT_FALSE(book_->DeleteEntry(1));
  EXPECT_EQ(Heads().size(), 3u);
  EXPECT_EQ(PositionKeys().size(), 7);

  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(book_->DeleteEntry(1));
  EXPECT_EQ(messages_->Messages().back().text,
            "Wollen Sie diesen Eintrag aus dem Kassenbuch entfernen?\n"
            "Hinweis: Der zugehörige Kassenbon wird ebenfalls gelöscht.");
  EXPECT_EQ(Numbers(*book_), QStringList({"K1", "K3"}));
  QStringList left;
  for (const SaleHead& h : Heads()) left << h.BelegNr;
  EXPECT_EQ(left, QStringList({"K1", "K3"}));
  EXPECT_EQ(PositionKeys(), QStringList({"K1/1", "K1/2", "K2/5", "K3/1"}));
}

TEST_F(CashBookTest, AHeadThatCannotBeDeletedKeepsItsRowAndPositions) {
  Add(Head("K1", Day(2024, 3, 1)), 2);
  ASSERT_TRUE(book_->Load(cash::kKshKeyDate, false));
  // The user agrees, but the head cannot be removed. Its positions must then stay too, or the
  // receipt would be left in the book without its lines.
  file_->deleteStatus = 84;
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_FALSE(book_->DeleteEntry(0));
  EXPECT_EQ(messages_->Messages().back().text,
            "Der Kassenbon K1 konnte nicht gelöscht werden (Status 84).");
  EXPECT_EQ(book_->Rows().size(), 1u);
  EXPECT_EQ(Heads().size(), 1u);
  EXPECT_EQ(PositionKeys().size(), 2);
}

TEST_F(CashBookTest, MarksToggleRowsNotHandedOver) {
  LoadThreeWithTheSecondHanded();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Marks(*book_), "020");

  // Marking all turns each open row into 1 and passes over the handed-over one: "020" becomes
  // "121".
  book_->ToggleAllMarks();
  EXPECT_EQ(Marks(*book_), "121");
  book_->ToggleMark(0);  // a click unmarks one row
  book_->ToggleMark(1);  // and leaves a handed-over one
  EXPECT_EQ(Marks(*book_), "021");
  // Row 0 is open again by now, yet this press unmarks. The direction follows from the press
  // before and not from the state of the rows.
  book_->ToggleAllMarks();  // the second press unmarks all
  EXPECT_EQ(Marks(*book_), "020");
  book_->ToggleMark(2);
  // After the reset the next press marks. Row 2 is already marked and stays so, which shows that
  // the press sets marks and does not swap each row.
  book_->ResetMarkToggle();
  book_->ToggleAllMarks();
  EXPECT_EQ(Marks(*book_), "121");
}

// The grid: a click on the check box swaps open and marked and leaves a handed-over row; Entf
// deletes only when pressed twice on the same row.
TEST_F(CashBookTest, TheGridTogglesOneRowAndDeletesOnTheSecondPress) {
  LoadThreeWithTheSecondHanded();
  if (HasFatalFailure()) return;
  cash::TCashBookModel model(*book_);
  using M = cash::TCashBookModel;
  // The check box has three states: unchecked is open, partially checked is marked, checked is
  // handed over. A click sends Checked, but the row just becomes marked.
  const QModelIndex first = model.index(0, M::kHanded);
  const QModelIndex second = model.index(1, M::kHanded);
  EXPECT_TRUE(model.setData(first, Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(model.data(first, Qt::CheckStateRole), Qt::PartiallyChecked);
  EXPECT_FALSE(model.flags(second) & Qt::ItemIsUserCheckable);
  // The row is barred twice: its flags offer no check box to click, and setData refuses the change
  // even when it is called directly.
  EXPECT_FALSE(model.setData(second, Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(model.data(second, Qt::CheckStateRole), Qt::Checked);
  EXPECT_EQ(model.data(model.index(0, M::kSale), Qt::DisplayRole).toString(), "119,00");
  EXPECT_EQ(model.data(model.index(0, M::kPaymentKind), Qt::DisplayRole).toString(), "bar");

  model.PressDelete(2);
  EXPECT_EQ(model.ArmedRow(), 2);
  model.PressDelete(0);  // another row: moves the red row, deletes nothing
  EXPECT_EQ(model.ArmedRow(), 0);
  // Row 0 is armed at this point. Without the cancel the next press on it would count as the
  // second one and ask at once.
  model.CancelDelete();
  model.PressDelete(0);
  EXPECT_TRUE(messages_->Messages().empty());
  messages_->QueueAnswer(MessageAnswer::Yes);
  model.PressDelete(0);
  // The second press in a row on row 0 asks and, after Yes, deletes K1. The model's row count
  // follows the book.
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(Numbers(*book_), QStringList({"K2", "K3"}));
}

class CashBookHandOverTest : public CashBookTest, public receivables_test::LedgerRoot {
 protected:
  void SetUp() override {
    CashBookTest::SetUp();
    ASSERT_TRUE(LedgerRoot::root_.isValid());
    InstallLedger();
    // This link lives until the end of SetUp; each test opens its own. Account 10000 has to exist
    // in client 1, as the bookings of receipts with a customer go to it.
    receivables::TWK_OFCK link(rootDir_, *messages_);
    // The library makes the client's tables on first use.
    ASSERT_EQ(link.ExistiertKonto(1, "10000", receivables::kOFCKDebtor, 0), 1);
  }
  void TearDown() override {
    // Links are locals of the tests and are gone by now, so the library must be unloaded. A link
    // kept beyond its test fails here.
    EXPECT_FALSE(receivables::TWK_OFCK::LibraryLoaded());
    CashBookTest::TearDown();
  }

  // In the expected bookings 8400 is the third value of each line, and 1000 takes the place of the
  // customer's account where a receipt has none.
  cash::CashBookAccounts accounts_{8400, 1000};
};

// Paid at the counter without customer against the cash account with the receipt's VAT; with a
// customer net on the customer's account, the VAT only for an invoice payment; a cost centre
// splits, carrying the net once; "0" books plain; an amount the record cannot hold is refused,
// named and stays marked.
TEST_F(CashBookHandOverTest, MarkedRowsAreBookedAndFlagged) {
  Add(Head("K1", Day(2024, 3, 5)));
  SaleHead card = Head("K2", Day(2024, 3, 5), "10000");
  card.ZArt = cash::kPayCard;
  Add(card);
  SaleHead invoice = Head("K3", Day(2024, 3, 6), "10000");
  invoice.ZArt = cash::kPayInvoice;
  invoice.Kostenstelle = "17";
  Add(invoice);
  SaleHead zero = Head("K4", Day(2024, 3, 6));
  zero.Kostenstelle = "0";
  Add(zero);
  SaleHead costs = Head("K5", Day(2024, 3, 7));
  costs.Kostenstelle = "23";
  Add(costs);
  SaleHead huge = Head("K6", Day(2024, 3, 7));
  // The amount is booked in hundredths, so this is 1e15, more than the record holds. K6 is refused
  // with status -12 while the others go through.
  huge.Verkauf = 1e13;
  Add(huge);
  SaleHead handed = Head("K7", Day(2024, 3, 8));
  handed.gebucht = cash::kHandedOver;
  Add(handed);

  ASSERT_TRUE(book_->Load(cash::kKshKeyNumber, false));
  book_->ToggleAllMarks();
  messages_->Clear();
  {
    receivables::TWK_OFCK link(rootDir_, *messages_);
    // The answers are indexes from zero, used in the order of the choices: 0 is the first client,
    // 1 the second batch. Of seven receipts K7 is already handed over and K6 refused, which leaves
    // five.
    InstallChooser();
    chooser_.answers = {0, 1};  // client 1, batch 2
    int32_t batch = 0;
    messages_->QueueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(cash::TransferMarkedBookings(*book_, link, &batch, accounts_, {}, *messages_), 5);
    EXPECT_EQ(batch, 2);
  }
  // Amounts are in hundredths. K3, an invoice, is split into 10000 net and 1900 VAT; K2, paid by
  // card, has 11900 and no VAT. The last value counts the indented cost centre lines that follow.
  EXPECT_EQ(Bookings(), QStringList({
                            "K1|2024-03-05|8400|1000|11900|1900|Kasse|0",
                            "K2|2024-03-05|8400|10000|11900|0|Kasse|0",
                            "K3|2024-03-06|8400|10000|10000|1900|Kasse|1",
                            "  17|10000|6",
                            "K4|2024-03-06|8400|1000|11900|1900|Kasse|0",
                            "K5|2024-03-07|8400|1000|11900|1900|Kasse|1",
                            "  23|10000|6",
                        }));
  // K6 is the sixth row and keeps mark 1, so it can be handed over again. A mark lives in the row
  // alone: in the file K6 still has 0.
  EXPECT_EQ(Marks(*book_), "2222212");
  for (const SaleHead& h : Heads())
    EXPECT_EQ(h.gebucht, h.BelegNr == u"K6" ? 0 : 2) << qPrintable(h.BelegNr);
  ASSERT_FALSE(messages_->Messages().empty());
  const QString refusal = messages_->Messages().back().text;
  EXPECT_TRUE(refusal.contains("Beleg K6: " + receivables::TWK_OFCK::StatusText(-12)))
      << refusal.toStdString();
  EXPECT_FALSE(refusal.contains("K1"));
}

TEST_F(CashBookHandOverTest, AFlagNotWrittenIsWarnedButTheRowCountsAsHanded) {
  Add(Head("K1", Day(2024, 3, 5)));
  ASSERT_TRUE(book_->Load(cash::kKshKeyDate, false));
  book_->ToggleAllMarks();
  // The booking is already made when the flag fails to be written. The row must count as handed
  // over all the same, or the next hand-over would book the receipt a second time.
  file_->handedStatus = 80;
  receivables::TWK_OFCK link(rootDir_, *messages_);
  EXPECT_EQ(book_->HandOver(link, 1, 1, accounts_), 1);
  EXPECT_EQ(Marks(*book_), "2");
  EXPECT_EQ(messages_->Messages().back().text, "Buchungsmerker nicht zurückgeschrieben!\nBeleg K1");
  EXPECT_EQ(Bookings().size(), 1);
}

// Cancelled, or no client chosen: nothing is booked and the marks stay.
TEST_F(CashBookHandOverTest, NothingIsBookedWithoutConfirmationOrClient) {
  Add(Head("K1", Day(2024, 3, 5)));
  ASSERT_TRUE(book_->Load(cash::kKshKeyDate, false));
  book_->ToggleAllMarks();
  receivables::TWK_OFCK link(rootDir_, *messages_);
  InstallChooser();
  int32_t batch = 0;
  // The first run ends at the question, before the chooser has been given an answer. The row stays
  // marked, so the second run has something to hand over.
  messages_->QueueAnswer(MessageAnswer::Cancel);
  EXPECT_EQ(cash::TransferMarkedBookings(*book_, link, &batch, accounts_, {}, *messages_), 0);
  // -1 is a chooser closed without a choice. The user has confirmed this time, so it is the
  // missing client that stops the run.
  chooser_.answers = {-1};
  messages_->QueueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(cash::TransferMarkedBookings(*book_, link, &batch, accounts_, {}, *messages_), 0);
  EXPECT_TRUE(Bookings().isEmpty());
  EXPECT_EQ(Marks(*book_), "1");
  EXPECT_EQ(Handed("K1"), 0);
}

}  // namespace
