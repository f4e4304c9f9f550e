// The hand-over of cost vouchers to the suite's accounting library: the booking record byte for
// byte, plain and split bookings as the library stored them, the marks "0", "1", "2" in the
// journal, a refused voucher left at "1", and a run that stops when a taken voucher's mark
// cannot be stored.
#include <gtest/gtest.h>

#include <cstring>

#include "JournalTable.h"
#include "jobcost/core/AccountingTransfer.h"
#include "jobcost/core/CostFilters.h"
#include "receivables/tests/core/LedgerFixture.h"

namespace jobcost_test {
namespace {

using namespace jobcost;
using receivables::TOFCKBooking;

TCostRow Voucher(const char* beleg, const char* konto, const char* kostenstelle) {
  TCostRow v;
  v.Datum = QDate(2024, 3, 5);
  v.BelegNr = QString::fromUtf8(beleg);
  v.BelegBez = QStringLiteral("Schrauben");
  v.FibuKonto = QStringLiteral("3400");
  v.KontoNr = QString::fromUtf8(konto);
  v.Kostenstelle = QString::fromUtf8(kostenstelle);
  v.GesamtPreis = 100;
  v.MwSt = 19;
  return v;
}

std::string Text(const TOFCKBooking& b, int at, int width) {
  return std::string(b.Data() + at, strnlen(b.Data() + at, width));
}

TEST(TransferRecordTest, BookingRecordByteForByte) {
  const TTransferRun run{3, 7, 8400};
  const TOFCKBooking b = TransferRecord(Voucher("R-1", "70012", ""), run);
  EXPECT_EQ(b.Int(0), 3);
  EXPECT_EQ(b.Int(4), 7);
  EXPECT_EQ(b.Int(24), 1);
  EXPECT_EQ(b.Int(28), 2);
  EXPECT_EQ(Text(b, 40, 7), "050324");
  EXPECT_EQ(Text(b, 165, 7), "050324");
  EXPECT_EQ(Text(b, 47, 17), "R-1");
  EXPECT_EQ(Text(b, 64, 36), "Schrauben");
  EXPECT_EQ(Text(b, 100, 8), "3400");
  EXPECT_EQ(Text(b, 108, 8), "70012");
  EXPECT_EQ(Text(b, 116, 13), "119,00");
  EXPECT_EQ(Text(b, 135, 13), "19,00");
  EXPECT_EQ(Text(b, 172, 4), "EUR");
  for (int at : {8, 12, 16, 20, 32, 36, 129, 148, 176, 226, 262}) EXPECT_EQ(b.Data()[at], 0) << at;
  // Without an account, or one that is no number: the firm's revenue account.
  EXPECT_EQ(Text(TransferRecord(Voucher("R-2", "", ""), run), 108, 8), "8400");
  EXPECT_EQ(Text(TransferRecord(Voucher("R-2", "Meier", ""), run), 108, 8), "8400");
  EXPECT_EQ(Text(TransferRecord(Voucher("R-2", "", ""), {3, 7, 0}), 108, 8), "");
}

class TransferTest : public JournalTableTest, public receivables_test::LedgerRoot {
 protected:
  void SetUp() override {
    JournalTableTest::SetUp();
    ASSERT_TRUE(LedgerRoot::root_.isValid());
    InstallLedger();
    receivables::TWK_OFCK link(rootDir_, *messages_);
    ASSERT_EQ(link.ExistiertKonto(1, "3400", receivables::kOFCKGeneralLedger, 0), 0);
    messages_->Clear();
  }
  void TearDown() override {
    EXPECT_FALSE(receivables::TWK_OFCK::LibraryLoaded());
    JournalTableTest::TearDown();
  }

  uint32_t AddVoucher(const char* beleg, const char* konto, const char* kostenstelle,
                      const char* mark = "0") {
    masterdata::TCostRecord r = Booking("4711", "S", konto, QDate(2024, 3, 5), 1, 100);
    r.BelegNr = QString::fromUtf8(beleg);
    r.BelegBez = QStringLiteral("Schrauben");
    r.FibuKonto = QStringLiteral("3400");
    r.Kostenstelle = QString::fromUtf8(kostenstelle);
    r.MwSt = 19;
    const uint32_t at = Add(r);
    EXPECT_EQ(WriteTransferMark(*bel_, at, QString::fromUtf8(mark).toInt()), 0);
    return at;
  }
  std::vector<TCostRow> List(TTransferList list = TTransferList::kMonth) {
    table_->SetIndexName("4");
    return ReadCostRows(*table_, TransferFilter(list, 3, 2024));
  }
  // The marks of the journal's vouchers in the list's order (key 4: by account), with `gebucht`
  // beside each.
  QString Marks() {
    QString marks;
    for (const TCostRow& r : List()) {
      bel_->SetPosition(r.position);
      EXPECT_EQ(bel_->GetDirect(), 0);
      marks += r.Fibugebucht;
      EXPECT_EQ(std::get<int64_t>(bel_->FieldValue("gebucht")), r.Fibugebucht.toInt())
          << r.BelegNr.toStdString();
    }
    return marks;
  }
};

TEST_F(TransferTest, MonthListAndMarkingTwice) {
  AddVoucher("R1", "70012", "");
  AddVoucher("R2", "", "");  // no account: never marked
  AddVoucher("R3", "70013", "", "2");
  Add(Booking("4711", "M", "A1", QDate(2024, 3, 5)));
  Add(Booking("4711", "S", "7", QDate(2024, 4, 5)));
  std::vector<TCostRow> rows = List();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(MarkVouchers(*bel_, rows, true, nullptr), 0);
  EXPECT_EQ(Marks(), "012");
  rows = List();
  EXPECT_EQ(MarkVouchers(*bel_, rows, false, nullptr), 0);
  EXPECT_EQ(Marks(), "002");
  EXPECT_EQ(List(TTransferList::kOpen).size(), 0u);
  EXPECT_EQ(List(TTransferList::kAll).size(), 4u);
}

// The split call sequence as the library stored it: the gross amount on the booking line, the
// net amount on its cost line with the mark 6; a voucher the library refuses stays "1"; one
// without a cost centre is booked plain.
TEST_F(TransferTest, MarkedVouchersAreHandedOver) {
  AddVoucher("R1", "70012", "17");
  AddVoucher("R2", "70012", "");
  AddVoucher("R3", "70012", "0");
  AddVoucher("R4", "123456789", "");  // an account wider than the library's field
  std::vector<TCostRow> rows = List();
  MarkVouchers(*bel_, rows, true, nullptr);
  TTransferRun run{0, 1, 8400};
  {
    receivables::TWK_OFCK link(rootDir_, *messages_);
    InstallChooser();
    chooser_.answers = {0, 1};  // client 1, stack 2
    QString label;
    const TTransferOutcome out = RunTransfer(
        link, *bel_, rows, &run, {nullptr, {}, [&](const QString& l) { label = l; }}, *messages_);
    EXPECT_EQ(out.handed, 3);
    EXPECT_TRUE(out.stopped.isEmpty());
    ASSERT_EQ(out.refused.size(), 1);
    EXPECT_TRUE(out.refused[0].startsWith("Beleg R4: ")) << out.refused[0].toStdString();
    EXPECT_EQ(run.client, 1);
    EXPECT_EQ(run.batch, 2);
    EXPECT_TRUE(label.startsWith("1 | ")) << label.toStdString();
  }
  EXPECT_EQ(Bookings(), QStringList({
                            "R1|2024-03-05|3400|70012|11900|1900|Schrauben|1",
                            "  17|10000|6",
                            "R2|2024-03-05|3400|70012|11900|1900|Schrauben|0",
                            "R3|2024-03-05|3400|70012|11900|1900|Schrauben|0",
                        }));
  EXPECT_EQ(Marks(), "1222");
}

// The library took R1 but its mark cannot be stored: the run stops there and names R1; R2 stays
// "1" and is not handed over.
TEST_F(TransferTest, AMarkNotStoredStopsTheRun) {
  const uint32_t first = AddVoucher("R1", "70012", "", "1");
  AddVoucher("R2", "70012", "", "1");
  std::vector<TCostRow> rows = List();
  bel_->SetPosition(first);
  ASSERT_EQ(bel_->GetDirect(), 0);
  ASSERT_EQ(bel_->Delete(), 0);
  receivables::TWK_OFCK link(rootDir_, *messages_);
  const TTransferOutcome out = TransferMarked(link, *bel_, rows, {1, 1, 8400});
  EXPECT_EQ(out.handed, 1);
  EXPECT_TRUE(out.stopped.startsWith("Beleg R1 wurde übergeben")) << out.stopped.toStdString();
  EXPECT_EQ(Bookings().size(), 1);
  EXPECT_EQ(Marks(), "1");
}

TEST_F(TransferTest, WithoutTheLibraryNothingIsHandedOver) {
  AddVoucher("R1", "70012", "", "1");
  std::vector<TCostRow> rows = List();
  QFile::remove(LibraryPath());
  receivables::TWK_OFCK link(rootDir_, *messages_);
  messages_->Clear();
  TTransferRun run;
  EXPECT_EQ(RunTransfer(link, *bel_, rows, &run, {}, *messages_).handed, 0);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, QString::fromUtf8(kNoLibrary));
  EXPECT_EQ(Marks(), "1");
}

}  // namespace
}  // namespace jobcost_test
