// Saving a sale on real engine files: the numbers drawn from firm record 1 and the draws that
// give none, the head and position records, the stock bookings, a failure at each write, and two
// tills selling one article at the same time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "btrieve_api.h"
#include "cash/tests/core/CashFiles.h"
#include "projectdata/core/FirmCounter.h"

namespace cash_test {
namespace {

namespace st = btrieve::status;

// The files, the views on them and helpers such as Save, Reset and SetCounter come from the base
// class, so a test here only fills in records and checks the results.
class SaveSaleTest : public CashFiles {};

// The digits at the end are counted up and keep their width, so 0815 gives 0816, but they may
// grow, as 999 gives 1000. An empty counter starts the series at 00/0001.
TEST_F(SaveSaleTest, ReceiptNumbersFromTheCounter) {
  struct Case {
    const char* counter;
    const char* number;  // empty: none drawn
  };
  const Case cases[] = {
      {"00/0000", "00/0001"},
      {"K-0099", "K-0100"},
      {"0815", "0816"},
      {"999", "1000"},
      {"", "00/0001"},
      // Would give "00/0000" again, a number already on file.
      {"K-00A", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    // The expected record counts start from empty files, so what the previous case saved has to go
    // first.
    Reset();
    SetCounter("KassenNr", c.counter);
    const size_t before = 0;
    const cash::SaveResult result = Save({ArticleRow("X", 1)});
    const QString number = QString::fromLatin1(c.number);
    // When no number can be drawn the sale stops before its first record: the result carries an
    // empty number, the counter keeps its text and the user gets one error message.
    EXPECT_EQ(result.saved, !number.isEmpty());
    EXPECT_EQ(result.head.BelegNr, number);
    if (number.isEmpty()) {
      EXPECT_EQ(Heads().size(), before);
      EXPECT_EQ(Counter("KassenNr"), QString::fromLatin1(c.counter));
      EXPECT_EQ(Texts(MessageKind::Error).size(), 1) << AllMessages().toStdString();
    } else {
      EXPECT_EQ(Counter("KassenNr"), number);
      EXPECT_EQ(Heads().size(), before + 1);
      EXPECT_EQ(AllMessages(), QString());
    }
  }
}

TEST_F(SaveSaleTest, NothingIsWrittenWhileAnotherWorkstationHoldsTheFirmRecord) {
  SetCounter("KassenNr", "K-0001");
  TVAccess* other = firm_.get();
  // The lock is taken through a view of its own, separate from the one the sale uses, so that it
  // acts as a second user of the firm file.
  auto holder = View("FIR_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableFirm, *holder));
  holder->SetFieldValue("FirNr", std::string("1"));
  // The bias asks for a lock on this one record without waiting. Status 0 confirms that the lock
  // is held, otherwise the refusal checked below would prove nothing.
  ASSERT_EQ(holder->GetEqual(btrieve::op::kBiasSingleNoWait), 0);

  const cash::SaveResult result = Save({ArticleRow("X", 1)});
  EXPECT_FALSE(result.saved);
  EXPECT_FALSE(result.headStored);
  // A busy firm record is reported as information, not as an error, because the sale can simply be
  // tried again.
  EXPECT_EQ(Texts(MessageKind::Information), QStringList(projects::FirmRecordBusyMessage()));
  holder->Unlock();
  EXPECT_TRUE(Heads().empty());
  EXPECT_TRUE(Positions().empty());
  EXPECT_EQ(Counter("KassenNr"), QStringLiteral("K-0001"));
  (void)other;
}

// Two sales share the files. The first has no customer and draws only a receipt number. The second
// has one, is marked as an invoice and draws a number from each counter.
TEST_F(SaveSaleTest, HeadAndPositionsWithAndWithoutCustomer) {
  SetCounter("KassenNr", "K-0009");
  SetCounter("RechnNr", "R-0041");
  AddMaterial("A1", "L1", 10);
  cash::SaleRow reduced = cash::RowFromCatalogue(cash::kService, "S1", "Montage", "vor Ort", "Std",
                                                 2, 50, saleFirm_.rates);
  // The discount is set after the catalogue row was built, so the row has to be computed again: 50
  // net at 7 % is 53.50, less 5.35 is 48.15, and the VAT contained in that is 3.15.
  reduced.discountPercent = 10;
  cash::ComputeRow(reduced, saleFirm_.rates);
  cash::SaleRow longText = ArticleRow("A1", 3);
  longText.text = QString(100, u'x');

  cash::SalePayment payment;
  // The head takes its amounts from the payment and does not add up the rows: the two rows come to
  // 35.70 + 48.15 = 83.85, while the stored Brutto is the 85.68 given here.
  payment.Brutto = 85.68;
  payment.Rabattpro = 0;
  payment.Verkauf = 85.68;
  payment.MwSt1 = 5.70;
  payment.MwSt2 = 3.15;
  payment.gross1 = 35.70;
  payment.gross2 = 48.15;
  payment.Cash = cash::kPaid;
  payment.ZArt = cash::kPayCard;
  payment.Kostenstelle = QStringLiteral("700");
  payment.SkontoTg = QStringLiteral("0");
  const cash::SaveResult paid = Save({longText, reduced}, nullptr, payment);
  ASSERT_TRUE(paid.saved) << AllMessages().toStdString();

  // The fields are filled by position, so the empty strings are needed to bring the street and the
  // town into their own fields.
  const cash::SaleCustomer customer{"10457", "Herrn",       "Max Muster",       "",
                                    "",      "Hauptstr. 1", "12345 Musterstadt"};
  payment.Cash = cash::kInvoice;
  payment.ZArt = cash::kPayInvoice;
  const cash::SaveResult invoiced = Save({ArticleRow("A1", 1)}, &customer, payment);
  ASSERT_TRUE(invoiced.saved) << AllMessages().toStdString();

  const std::vector<cash::SaleHead> heads = Heads();
  ASSERT_EQ(heads.size(), 2u);
  const cash::SaleHead& h = heads[0];
  EXPECT_EQ(h.BelegNr, "K-0010");
  EXPECT_EQ(h.RechnungsNr, QString());
  EXPECT_EQ(h.KundenKonto, QString());
  EXPECT_DOUBLE_EQ(h.Datum, kToday);
  EXPECT_EQ(h.PDatum, "15.03.2024");
  EXPECT_DOUBLE_EQ(h.Brutto, 85.68);
  // The net amounts are gross less VAT for the two groups: 35.70 - 5.70 = 30.00 and 48.15 - 3.15 =
  // 45.00.
  EXPECT_DOUBLE_EQ(h.Netto1, 30.00);
  EXPECT_DOUBLE_EQ(h.Netto2, 45.00);
  EXPECT_DOUBLE_EQ(h.MwStPro1, 19);
  EXPECT_DOUBLE_EQ(h.MwStPro2, 7);  // the rate of key 3
  EXPECT_EQ(h.Cash, "K");
  EXPECT_EQ(h.ZArt, cash::kPayCard);
  EXPECT_EQ(h.Kostenstelle, "700");
  EXPECT_EQ(h.gebucht, cash::kNotHandedOver);

  const cash::SaleHead& i = heads[1];
  EXPECT_EQ(i.BelegNr, "K-0011");
  EXPECT_EQ(i.RechnungsNr, "R-0042");
  EXPECT_EQ(i.KundenKonto, "10457");
  EXPECT_EQ(i.Name1, "Herrn");
  EXPECT_EQ(i.Name2, "Max Muster");
  EXPECT_EQ(i.Strasse, "Hauptstr. 1");
  EXPECT_EQ(i.PLZOrt, "12345 Musterstadt");
  EXPECT_EQ(i.Cash, "R");
  EXPECT_EQ(Counter("RechnNr"), "R-0042");

  const std::vector<cash::SalePosition> positions = Positions();
  ASSERT_EQ(positions.size(), 3u);
  EXPECT_EQ(positions[0].BelegNr, "K-0010");
  EXPECT_EQ(positions[0].LfdNr, "1");
  // The text of 100 characters is cut to 80 for the position record, and the sale is still saved.
  EXPECT_EQ(positions[0].Bez1, QString(80, u'x'));
  EXPECT_DOUBLE_EQ(positions[0].Menge, 3);
  EXPECT_DOUBLE_EQ(positions[0].Verkaufspreis, 35.70);
  const cash::SalePosition& s = positions[1];
  EXPECT_EQ(s.LfdNr, "2");
  EXPECT_EQ(s.KZ, "S");
  EXPECT_EQ(s.Konto, "S1");
  EXPECT_EQ(s.Bez1, "Montage\r\nvor Ort");
  EXPECT_EQ(s.Einheit, "Std");
  // Einzelpreis is the gross price before the discount, Rabatt the amount taken off, and
  // Verkaufspreis the total of the row.
  EXPECT_DOUBLE_EQ(s.Einzelpreis, 53.50);
  EXPECT_DOUBLE_EQ(s.RabattPro, 10);
  EXPECT_DOUBLE_EQ(s.Rabatt, 5.35);
  EXPECT_DOUBLE_EQ(s.Verkaufspreis, 48.15);
  EXPECT_EQ(s.Mwstschl, 2);
  EXPECT_DOUBLE_EQ(s.Mwst, 3.15);
  EXPECT_DOUBLE_EQ(s.GESAMTPREIS, 0);
  EXPECT_EQ(positions[2].BelegNr, "K-0011");
  // Both sales book on the same material: 10 - 3 - 1 = 6.
  EXPECT_DOUBLE_EQ(MaterialQuantity("A1"), 6);
}

// The limit is checked before the first write, so the refused sale leaves no head behind. The same
// rows less one are then accepted.
TEST_F(SaveSaleTest, TwoHundredPositionsAreRefusedAnd199Stored) {
  std::vector<cash::SaleRow> rows(199, ArticleRow("none", 1));
  rows.push_back(ArticleRow("none", 1));
  EXPECT_FALSE(Save(rows).headStored);
  EXPECT_EQ(Texts(MessageKind::Error), QStringList(cash::TooManyPositionsMessage()));
  EXPECT_TRUE(Heads().empty());

  rows.pop_back();
  ASSERT_TRUE(Save(rows).saved) << AllMessages().toStdString();
  const std::vector<cash::SalePosition> positions = Positions();
  ASSERT_EQ(positions.size(), 199u);
  QStringList numbers;
  for (const auto& p : positions) numbers << p.LfdNr;
  // The numbers are stored as text and sort as 1, 10, 100 and so on. Sorting both lists the same
  // way makes the comparison independent of the order in which the file returns them, and still
  // shows a missing or doubled number.
  numbers.sort();
  QStringList expected;
  for (int n = 1; n <= 199; ++n) expected << QString::number(n);
  expected.sort();
  EXPECT_EQ(numbers, expected);
}

// The place in the material record decides which stock record is booked. A sale of 3 lowers the
// first two stock values by 3 and raises the third by 3, so 8, 7, 1 becomes 5, 4, 4. Without a
// stock record the material is still booked, and an article without a material record gets its
// position only.
TEST_F(SaveSaleTest, StockAndMaterialQuantities) {
  AddMaterial("A1", "L1", 10);
  AddStock("A1", "L1", 8, 7, 1);
  AddStock("A1", "L2", 50, 50, 0);  // another place: untouched
  AddMaterial("A2", "L9", 4);       // no stock record at its place
  ASSERT_TRUE(Save({ArticleRow("A1", 3), ArticleRow("A2", 1), ArticleRow("unknown", 1)}).saved)
      << AllMessages().toStdString();
  EXPECT_DOUBLE_EQ(MaterialQuantity("A1"), 7);
  EXPECT_EQ(Stock("A1", "L1"), (std::vector<double>{5, 4, 4}));
  EXPECT_EQ(Stock("A1", "L2"), (std::vector<double>{50, 50, 0}));
  EXPECT_DOUBLE_EQ(MaterialQuantity("A2"), 3);

  // Taken back: a negative quantity raises the stock and lowers the outflow.
  ASSERT_TRUE(Save({ArticleRow("A1", -2)}).saved);
  EXPECT_DOUBLE_EQ(MaterialQuantity("A1"), 9);
  EXPECT_EQ(Stock("A1", "L1"), (std::vector<double>{7, 6, 2}));
  EXPECT_EQ(Positions().size(), 4u);
  // No record stays locked: another workstation takes each at once.
  auto other = View("MAT_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *other));
  other->SetFieldValue("M_Konto", std::string("A1"));
  EXPECT_EQ(other->GetEqual(btrieve::op::kBiasSingleNoWait), 0);
}

// The writes are not rolled back: what was stored before the failing one stays. When the material
// update fails, the stock has already gone from 8 to 6 while the material still shows 10. The
// second row is not reached, so there is at most one position.
TEST_F(SaveSaleTest, AFailedWriteStopsTheRestWithItsTable) {
  struct Case {
    const char* name;
    uint16_t operation;
    int nth;  // of that operation in the save
    const char* table;
    size_t heads, positions;
    double material;
    double stock;
  };
  // Writes in order: firm update, KSH insert, KSP insert, LAG update, MAT update.
  const Case cases[] = {
      {"head", btrieve::op::kInsert, 1, "KSH_Table", 0, 0, 10, 8},
      {"position", btrieve::op::kInsert, 2, "KSP_Table", 1, 0, 10, 8},
      {"stock", btrieve::op::kUpdate, 2, "LAG_Table", 1, 1, 10, 8},
      {"material", btrieve::op::kUpdate, 3, "MAT_Table", 1, 1, 10, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    SetCounter("KassenNr", "K-0001");
    AddMaterial("A1", "L1", 10);
    AddStock("A1", "L1", 8, 8, 0);
    cash::SaveResult result;
    {
      // The counting starts after the test has filled its files, so only the writes of the save
      // are counted. The counter is declared before the tap because the tap's function refers to
      // it, and the inner block ends the tap before the checks read the files.
      int seen = 0;
      controll_test::EngineTap tap([&](uint16_t op, const char*) -> std::optional<int16_t> {
        // The chosen call reports a full disk, while the other calls go through to the engine.
        if (op == c.operation && ++seen == c.nth) return st::kDiskFull;
        return std::nullopt;
      });
      result = Save({ArticleRow("A1", 2), ArticleRow("A1", 1)});
    }
    EXPECT_FALSE(result.saved);
    // The result tells the two failures apart: after a stored head the sale exists in part,
    // although saved is false.
    EXPECT_EQ(result.headStored, c.heads == 1);
    const QStringList errors = Texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1) << AllMessages().toStdString();
    EXPECT_TRUE(errors[0].contains(QString::fromLatin1(c.table))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Status %1").arg(st::kDiskFull)));
    EXPECT_EQ(Heads().size(), c.heads);
    EXPECT_EQ(Positions().size(), c.positions);
    EXPECT_DOUBLE_EQ(MaterialQuantity("A1"), c.material);
    EXPECT_DOUBLE_EQ(Stock("A1", "L1")[0], c.stock);
    // A head that could not be stored gives its number back.
    EXPECT_EQ(Counter("KassenNr"), c.heads == 0 ? "K-0001" : "K-0002");
  }
}

// Two separate processes book on the same records at once. If one till wrote back a quantity it
// had read before the other's booking, that booking would be lost and the material would end above
// 1000 - sold.
TEST_F(SaveSaleTest, TwoTillsSellingOneArticleLoseNoBooking) {
  AddMaterial("A1", "L1", 1000);
  AddStock("A1", "L1", 1000, 1000, 0);
  // The seller program has to lie in the directory of the test program.
  const QString seller = QCoreApplication::applicationDirPath() + "/cash_sale_seller";
  // The arguments go by position: the definition path, the five data files, the article and a
  // count of 40.
  const QStringList args = {QString::fromStdString(firm_->DdfPath()),
                            QString::fromStdString(firm_->Location()),
                            QString::fromStdString(heads_->Location()),
                            QString::fromStdString(positions_->Location()),
                            QString::fromStdString(materials_->Location()),
                            QString::fromStdString(stock_->Location()),
                            QStringLiteral("A1"),
                            QStringLiteral("40")};
  QProcess first, second;
  first.start(seller, args);
  // Both are started before either is waited for, otherwise the sales would run one after the
  // other and not compete.
  second.start(seller, args);
  ASSERT_TRUE(first.waitForFinished(60000));
  ASSERT_TRUE(second.waitForFinished(60000));
  ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
  ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  // A sale refused while the other till drew its number is not counted.
  const int sold = first.readAllStandardOutput().trimmed().toInt() +
                   second.readAllStandardOutput().trimmed().toInt();
  EXPECT_GT(sold, 40);
  const std::vector<cash::SaleHead> heads = Heads();
  EXPECT_EQ(int(heads.size()), sold);
  EXPECT_EQ(int(Positions().size()), sold);
  // A counted sale stands for one head, one position and one unit of the article, so the four
  // files can be checked against the same number.
  EXPECT_DOUBLE_EQ(MaterialQuantity("A1"), 1000 - sold);
  EXPECT_EQ(Stock("A1", "L1"), (std::vector<double>{1000.0 - sold, 1000.0 - sold, double(sold)}));
}

}  // namespace
}  // namespace cash_test
