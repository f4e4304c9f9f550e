// Booking a printed site delivery note: stock and material of a stock position, the job-costing
// record of every position and gebucht in one transaction per position; a position booked before
// asks, and "Nein" keeps the stock; a stock record held elsewhere books nothing of its position.
#include <gtest/gtest.h>

#include "SiteDeliveryFiles.h"
#include "projectdata/core/FieldReads.h"
#include "purchase/core/CostJournal.h"

namespace purchase_test {
namespace {

using purchase::TDeliveryPosition;
using purchase::TRebookAnswer;

// Fixture with a delivery note of two positions: three pieces of R1 taken from place L-01, and a
// text position without article or stock. Tests book it with Book and read stock, journal and
// flags back.
class SiteDeliveryBookingTest : public SiteDeliveryFiles {
 protected:
  void SetUp() override {
    // The base class has to be set up first, since AddMaterial and mat_ are used right after it.
    SiteDeliveryFiles::SetUp();
    lag_ = Opened(kTableStock, "LAG_Table");
    AddMaterial("R1", 10, 0, 0, "L-01");
    // Update writes the current record, so this must directly follow AddMaterial, which leaves the
    // new material in mat_.
    mat_->SetFieldValue("Lagermenge", 10.0);
    ASSERT_EQ(mat_->Update(), 0);
    lag_->Clear();
    lag_->SetFieldValue("LAGERNR", std::string("L-01"));
    lag_->SetFieldValue("L_KONTO", std::string("R1"));
    lag_->SetFieldValue("LAGERMENGE", 10.0);
    lag_->SetFieldValue("VERBESTAND", 10.0);
    ASSERT_EQ(lag_->Insert(), 0);
    // Filled before the AddPosition calls, which copy project and note number from the head.
    head_.Kommnr = QStringLiteral("P-1");
    head_.Lieferscheinnr = QStringLiteral("L1");
    head_.Key = QStringLiteral("D1000");
    head_.Datum = QStringLiteral("14.03.2026");
    AddPosition(10000, "R1", "1", 3);
    AddPosition(10001, "", "0", 2);
  }
  void TearDown() override {
    // The stock view belongs to this class and is closed before the base class clears up.
    lag_.reset();
    SiteDeliveryFiles::TearDown();
  }
  // Kind "1" also gets the storage place; any other kind leaves it empty.
  void AddPosition(double key, const char* article, const char* kind, double quantity) {
    TDeliveryPosition row;
    row.Auftragsnr = head_.Kommnr;
    row.Lieferscheinnr = head_.Lieferscheinnr;
    row.PosRecNo = key;
    row.PosKonto = QString::fromLatin1(article);
    row.PosBez1 = QStringLiteral("Text");
    row.LagerKeyL = *kind == '1' ? QStringLiteral("L-01") : QString();
    row.BuchArt = QString::fromLatin1(kind);
    row.Menge = quantity;
    row.Preis = 10;
    row.Gesamt = 10 * quantity;
    ASSERT_EQ(purchase::InsertPosition(*lbp_, row), 0);
  }
  purchase::TNoteBookingResult Book(TRebookAnswer answer = TRebookAnswer::None) {
    purchase::TBelCostJournal journal(*bel_);
    // Cleared per booking, so the size of asked_ is the number of questions of the latest call.
    asked_.clear();
    return purchase::BookPrintedNote({lbp_.get(), lag_.get(), mat_.get(), &journal}, head_,
                                     [&](const QString& text) {
                                       // The same answer is given to every question of one
                                       // booking.
                                       asked_ << text;
                                       return answer;
                                     });
  }
  // Besides returning the quantity it leaves lag_ on the stock record. Tests read further fields
  // of that record straight afterwards, so Stock has to be called first.
  double Stock() {
    lag_->SetIndexNumber(3);
    lag_->SetFieldValue("L_KONTO", std::string("R1"));
    lag_->SetFieldValue("LAGERNR", std::string("L-01"));
    EXPECT_EQ(lag_->GetEqual(), 0);
    return projects::fields::Real(*lag_, "LAGERMENGE");
  }
  double MaterialStock() {
    EXPECT_TRUE(purchase::FindMaterial(*mat_, QStringLiteral("R1"), 0));
    return projects::fields::Real(*mat_, "Lagermenge");
  }
  // The flags come in the order NotePositions delivers, here the stock position before the text
  // position.
  std::vector<bool> Booked() {
    std::vector<bool> flags;
    for (const auto& row : purchase::NotePositions(*lbp_, head_.Kommnr, head_.Lieferscheinnr))
      flags.push_back(row.gebucht);
    return flags;
  }

  std::unique_ptr<TVAccess> lag_;
  purchase::TDeliveryNoteHead head_;
  QStringList asked_;
};

TEST_F(SiteDeliveryBookingTest, AStockPositionLeavesTheStockAndEveryPositionIsJournalled) {
  const purchase::TNoteBookingResult result = Book();
  EXPECT_EQ(result.booked, 2);
  EXPECT_TRUE(result.refused.isEmpty());
  EXPECT_EQ(Stock(), 7);
  // Reads from the record Stock has just fetched: 10 - 3 = 7 left and 3 gone out.
  EXPECT_EQ(projects::fields::Real(*lag_, "VERBESTAND"), 7);
  EXPECT_EQ(projects::fields::Real(*lag_, "ABGANG"), 3);
  EXPECT_EQ(MaterialStock(), 7);  // BuchArt "0" changes no stock
  EXPECT_EQ(Count(*bel_), 2);
  EXPECT_EQ(Booked(), (std::vector<bool>{true, true}));
  const QHash<QString, double> booked = purchase::BookedMaterial(*bel_, QStringLiteral("P-1"));
  // The material is looked up in lower case, although the article was entered as "R1".
  EXPECT_EQ(booked.value(QStringLiteral("r1")), 3);
  EXPECT_TRUE(asked_.isEmpty());
}

TEST_F(SiteDeliveryBookingTest, PrintingAgainAsksAndNeinKeepsTheStock) {
  Book();
  const purchase::TNoteBookingResult no = Book(TRebookAnswer::None);
  EXPECT_EQ(no.booked, 0);
  // Both positions are already booked, yet one question is enough: after this answer the second is
  // not asked about.
  ASSERT_EQ(asked_.size(), 1);
  EXPECT_TRUE(asked_[0].startsWith(
      QStringLiteral("Lager und Nachkalkulation schon gebucht!\rArtikel:R1 Lager:L-01")));
  EXPECT_EQ(Stock(), 7);
  EXPECT_EQ(Count(*bel_), 2);

  const purchase::TNoteBookingResult all = Book(TRebookAnswer::All);
  EXPECT_EQ(all.booked, 2);
  EXPECT_EQ(asked_.size(), 1);  // "Ja" asks no more
  // Booking again takes the three pieces a second time, 7 - 3 = 4.
  EXPECT_EQ(Stock(), 4);

  Book(TRebookAnswer::ThisOne);
  EXPECT_EQ(asked_.size(), 2);  // "OK" asks again at the next booked one
}

TEST_F(SiteDeliveryBookingTest, AStockRecordHeldElsewhereBooksNothingOfItsPosition) {
  {
    // Locks the stock file for the length of this block; the checks after it read with the holder
    // gone.
    Holder holder(File("WR_LAG_1.DAT"), "lockfirst");
    ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
    const purchase::TNoteBookingResult result = Book();
    // The refusal covers one position: the text position needs no stock record and is still
    // booked.
    EXPECT_EQ(result.booked, 1);
    ASSERT_EQ(result.refused.size(), 1);
    EXPECT_TRUE(result.refused[0].contains(QStringLiteral("Lager R1 / L-01")));
  }
  EXPECT_EQ(Stock(), 10);
  // The material stock must be unchanged too, or the two quantities would drift apart.
  EXPECT_EQ(MaterialStock(), 10);
  EXPECT_EQ(Count(*bel_), 1);  // only the position without stock
  EXPECT_EQ(Booked(), (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace purchase_test
