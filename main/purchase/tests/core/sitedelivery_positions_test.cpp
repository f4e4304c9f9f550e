// Site delivery note positions: keys between neighbours, position numbers, shifting and
// renumbering on the LBP file, an article taken over from the catalogue, and UGS files.
#include <gtest/gtest.h>

#include <cmath>

#include "SiteDeliveryFiles.h"
#include "btrieve_api.h"

namespace purchase_test {
namespace {

using purchase::TDeliveryPosition;
using purchase::TInsertMode;

// Covers the order and the numbering of a note's positions. A position has two marks: PosRecNo, a
// decimal key that sorts it and leaves room for insertions, and Posnr, the number shown. The pure
// functions for both are tested first, then their use on the LBP file, where PlaceNewPosition
// picks key and number and may rewrite stored rows before InsertPosition adds the new one. The
// remaining tests fill a position from the catalogue, read one back and take apart a UGS file.
TEST(SiteDeliveryKeyTest, ANewKeyLiesStrictlyBetweenItsNeighbours) {
  // 0 stands for no neighbour. Without an upper one the next whole number follows: 10000.7 gives
  // 10001. Between two keys the last decimal place in use is stepped, so 10000.25 gives 10000.26;
  // where that would reach the upper key, a further place is opened, as 10000.9 below 10001 gives
  // 10000.91. nullopt means that there is no room.
  const struct {
    double lower, upper;
    std::optional<double> key;
  } cases[] = {
      {0, 0, 10000},           {10000, 0, 10001},          {10000.7, 0, 10001},
      {10000, 10001, 10000.1}, {10000, 10000.1, 10000.01}, {10000.25, 10001, 10000.26},
      {0, 10000, 9999.9},      {0, 9999.9, 9999.8},        {10000.9, 10001, 10000.91},
      {5, 5, std::nullopt},    {0, 1, std::nullopt},       {10000, 10000.0000000001, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lower << " " << c.upper);
    // Compares exactly, so a key has to be the very double that its decimal notation gives,
    // without a remainder from adding fractions.
    EXPECT_EQ(purchase::NewPositionKey(c.lower, c.upper), c.key);
  }
}

// Only the part behind the last point counts, and it keeps its leading zeros: "1.09" gives "1.10".
// "7a" counts by its leading digits and loses the letter. "abc" comes back unchanged without being
// a failure, while an empty number gives "001" and is marked as failed.
TEST(SiteDeliveryNumberTest, TheLastSegmentCountsOn) {
  const struct {
    const char* from;
    const char* next;
  } cases[] = {{"000", "001"},  {"001", "002"},     {"009", "010"}, {"099", "100"},
               {"999", "1000"}, {"1.001", "1.002"}, {"12", "13"},   {"7a", "8"},
               {"abc", "abc"},  {"1.09", "1.10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    const auto next = purchase::NextPositionNumber(QString::fromLatin1(c.from));
    EXPECT_EQ(next.number, QString::fromLatin1(c.next));
    EXPECT_FALSE(next.failed);
  }
  const auto empty = purchase::NextPositionNumber(QString());
  EXPECT_EQ(empty.number, QStringLiteral("001"));
  EXPECT_TRUE(empty.failed);
}

class SiteDeliveryPositionsTest : public SiteDeliveryFiles {
 protected:
  const QString project_ = QStringLiteral("P-1");
  const QString note_ = QStringLiteral("L1");

  // Places and inserts a position next to current as the grid does; the new row.
  TDeliveryPosition Insert(TInsertMode mode, const TDeliveryPosition* current = nullptr) {
    // Without a current row, key 0 and an empty number are passed. The call may also renumber or
    // move rows already in the file.
    const purchase::TInsertPlace place =
        purchase::PlaceNewPosition(*lbp_, project_, note_, mode, current ? current->PosRecNo : 0,
                                   current ? current->Posnr : QString());
    TDeliveryPosition row;
    row.Auftragsnr = project_;
    row.Lieferscheinnr = note_;
    row.PosRecNo = place.key;
    row.Posnr = place.number;
    // Without a usable key nothing is stored; the row goes back to the caller with that key.
    if (place.key > 0) {
      EXPECT_EQ(purchase::InsertPosition(*lbp_, row), 0);
    }
    return row;
  }
  // Reads the note from the file again. Rows returned by Insert are copies, and their numbers or
  // keys can be out of date after a later insertion.
  std::vector<TDeliveryPosition> Rows() { return purchase::NotePositions(*lbp_, project_, note_); }
  QStringList Numbers() {
    QStringList numbers;
    for (const TDeliveryPosition& row : Rows()) numbers << row.Posnr;
    return numbers;
  }
  std::vector<double> Keys() {
    std::vector<double> keys;
    for (const TDeliveryPosition& row : Rows()) keys.push_back(row.PosRecNo);
    return keys;
  }
};

TEST_F(SiteDeliveryPositionsTest, AppendedPositionsCountOnFromTheFirst) {
  const TDeliveryPosition first = Insert(TInsertMode::Append);
  const TDeliveryPosition second = Insert(TInsertMode::Append, &first);
  EXPECT_EQ(first.PosRecNo, 10000);
  EXPECT_EQ(first.Posnr, QStringLiteral("001"));
  EXPECT_EQ(second.PosRecNo, 10001);
  EXPECT_EQ(second.Posnr, QStringLiteral("002"));
  EXPECT_EQ(purchase::LastPositionNumber(*lbp_, project_, note_), QStringLiteral("002"));
  // A note without positions gives "000", from which counting on leads to "001".
  EXPECT_EQ(purchase::LastPositionNumber(*lbp_, project_, QStringLiteral("L2")),
            QStringLiteral("000"));
}

TEST_F(SiteDeliveryPositionsTest, InsertingBeforeTheFirstGoesBelowIt) {
  TDeliveryPosition current = Insert(TInsertMode::Append);
  // With nothing below, the key steps down by a tenth: 10000, 9999.9, 9999.8. Each new row takes
  // "001" and pushes the others up.
  for (double expected : {9999.9, 9999.8}) {
    current = Insert(TInsertMode::Before, &current);
    EXPECT_DOUBLE_EQ(current.PosRecNo, expected);
  }
  EXPECT_EQ(Numbers(), (QStringList{"001", "002", "003"}));
}

TEST_F(SiteDeliveryPositionsTest, TakeOversBetweenTwoPositionsFillTheGapInOrder) {
  TDeliveryPosition current = Insert(TInsertMode::Append);
  Insert(TInsertMode::Append, &current);
  std::vector<double> keys;
  for (int i = 0; i < 10; ++i) {
    // The row just inserted becomes the current one, so the ten rows stand in the order in which
    // they came.
    current = Insert(TInsertMode::After, &current);
    keys.push_back(current.PosRecNo);
  }
  // Nine tenths fit below 10001. The tenth row cannot step to 10001, which is taken, and gets
  // 10000.91.
  const std::vector<double> expected{10000.1, 10000.2, 10000.3, 10000.4, 10000.5,
                                     10000.6, 10000.7, 10000.8, 10000.9, 10000.91};
  ASSERT_EQ(keys.size(), expected.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_DOUBLE_EQ(keys[i], expected[i]) << i;
  // Ten rows went in between two, so the old second position is now the twelfth.
  EXPECT_EQ(Numbers().back(), QStringLiteral("012"));
}

TEST_F(SiteDeliveryPositionsTest, WithoutRoomTheFollowingKeysAreSpreadFirst) {
  const TDeliveryPosition first = Insert(TInsertMode::Append);
  Insert(TInsertMode::Append, &first);
  for (int i = 1; i <= 10; ++i) {
    // The first row stays current here, so each new row squeezes in directly behind it and needs
    // one more decimal place: 10000.1, 10000.01 and so on.
    const TDeliveryPosition row = Insert(TInsertMode::After, &first);
    EXPECT_DOUBLE_EQ(row.PosRecNo, 10000 + std::pow(10.0, -i)) << i;
  }
  // 15 significant digits leave no room below 10000.0000000001.
  const TDeliveryPosition placed = Insert(TInsertMode::After, &first);
  // The rows behind the first are moved to whole keys, which opens the gap again for 10000.1.
  EXPECT_DOUBLE_EQ(placed.PosRecNo, 10000.1);
  const std::vector<double> keys = Keys();
  ASSERT_EQ(keys.size(), 13u);
  EXPECT_EQ(keys[0], 10000);
  EXPECT_DOUBLE_EQ(keys[1], 10000.1);
  // The eleven rows that followed now have the keys 10001 to 10011; their order is unchanged.
  for (size_t k = 2; k < keys.size(); ++k) EXPECT_EQ(keys[k], 10000.0 + double(k - 1)) << k;
  EXPECT_EQ(Numbers().front(), QStringLiteral("001"));
  EXPECT_EQ(Numbers()[1], QStringLiteral("002"));
  EXPECT_EQ(Numbers().back(), QStringLiteral("013"));
}

TEST_F(SiteDeliveryPositionsTest, InsertingBeforeShiftsTheNumbersAndDeletingShiftsThemBack) {
  TDeliveryPosition current = Insert(TInsertMode::Append);
  for (int i = 0; i < 2; ++i) current = Insert(TInsertMode::Append, &current);
  const TDeliveryPosition second = Rows()[1];
  ASSERT_EQ(second.Posnr, QStringLiteral("002"));
  const TDeliveryPosition inserted = Insert(TInsertMode::Before, &second);
  EXPECT_EQ(inserted.Posnr, QStringLiteral("002"));
  EXPECT_EQ(Numbers(), (QStringList{"001", "002", "003", "004"}));
  // Only the number of the old second row moved on to "003"; its key stayed.
  EXPECT_EQ(Rows()[2].PosRecNo, second.PosRecNo);
  // The row is read afresh for the deletion. The numbers behind it close up, again without a
  // change of keys.
  ASSERT_EQ(purchase::DeletePosition(*lbp_, Rows()[1]), 0);
  EXPECT_EQ(Numbers(), (QStringList{"001", "002", "003"}));
  EXPECT_EQ(Rows()[1].PosRecNo, second.PosRecNo);
}

TEST_F(SiteDeliveryPositionsTest, RenumberingStartsFromTheNumberEntered) {
  TDeliveryPosition current = Insert(TInsertMode::Append);
  for (int i = 0; i < 2; ++i) current = Insert(TInsertMode::Append, &current);
  EXPECT_TRUE(purchase::RenumberAllPositions(*lbp_, project_, note_, QStringLiteral("010")));
  EXPECT_EQ(Numbers(), (QStringList{"010", "011", "012"}));
  // A blank start number is refused before anything is written.
  EXPECT_FALSE(purchase::RenumberAllPositions(*lbp_, project_, note_, QStringLiteral(" ")));
  EXPECT_EQ(Numbers(), (QStringList{"010", "011", "012"}));
}

TEST_F(SiteDeliveryPositionsTest, AnArticleBringsItsPriceTextsAndStock) {
  AddMaterial("R1", 10.0, 0);
  AddMaterial("R2", 10.0, 2, 0, "L-01");
  AddMaterial("R3", 100.0, 0, 100);
  // The total is 3 x the price. R2 comes to 10.00 / 2 = 5.00. R3 costs 100.00 / 100 = 1.00 per
  // unit, and 100.00 when perUnit is off.
  const struct {
    const char* article;
    bool perUnit;
    double price, total;
    const char* kind;
  } cases[] = {
      {"R1", false, 10.00, 30.00, "0"},
      {"R2", false, 5.00, 15.00, "1"},
      {"R3", true, 1.00, 3.00, "0"},
      {"R3", false, 100.00, 300.00, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.article);
    // Places mat_ on the article's record, from which FillFromMaterial then reads.
    ASSERT_TRUE(purchase::FindMaterial(*mat_, QString::fromLatin1(c.article), 0));
    TDeliveryPosition row;
    purchase::FillFromMaterial(*mat_, 3, QStringLiteral("14.03.2026"), c.perUnit, row);
    EXPECT_EQ(row.Preis, c.price);
    EXPECT_EQ(row.Gesamt, c.total);
    EXPECT_EQ(row.Menge, 3);
    EXPECT_EQ(row.PosKonto, QString::fromLatin1(c.article));
    EXPECT_EQ(row.PosBez1, QStringLiteral("Rohr ") + QString::fromLatin1(c.article));
    EXPECT_EQ(row.EM, QStringLiteral("m"));
    EXPECT_EQ(row.Kennung, QStringLiteral("M"));
    EXPECT_EQ(row.BuchArt, QString::fromLatin1(c.kind));
    EXPECT_EQ(row.Datum, QStringLiteral("14.03.2026"));
  }
  EXPECT_FALSE(purchase::FindMaterial(*mat_, QStringLiteral("R9"), 0));
  EXPECT_FALSE(purchase::FindMaterial(*mat_, QString(), 0));
}

TEST_F(SiteDeliveryPositionsTest, AStoredPositionReadsBackWithItsDoubles) {
  TDeliveryPosition row;
  row.Auftragsnr = project_;
  row.Lieferscheinnr = note_;
  row.PosRecNo = 10000.25;
  row.Menge = 2.125;
  row.Preis = 10.4;
  row.Gesamt = 22.1;
  row.gebucht = true;
  row.BuchArt = QStringLiteral("1");
  row.BelegBezeichnung = QStringLiteral("Baustelle Süd");
  ASSERT_EQ(purchase::InsertPosition(*lbp_, row), 0);
  const std::vector<TDeliveryPosition> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  // Compared without tolerance: 22.1 has no exact binary form, so it comes back equal only if the
  // full double was stored.
  EXPECT_EQ(rows[0].PosRecNo, 10000.25);
  EXPECT_EQ(rows[0].Menge, 2.125);
  EXPECT_EQ(rows[0].Gesamt, 22.1);
  EXPECT_TRUE(rows[0].gebucht);
  EXPECT_EQ(rows[0].BelegBezeichnung, QStringLiteral("Baustelle Süd"));
  // Pins the length of the record, so that a change of the layout is noticed.
  EXPECT_EQ(lbp_->RecordLength(), 260u);
}

TEST(SiteDeliveryUgsTest, ArticleLinesAreTakenAndAQuantityNotANumberIsNamed) {
  // An article line has "A" and five more characters, 17 characters of article number and 8 digits
  // of quantity in thousandths: 00002500 is 2.5. What follows the quantity is ignored, and the
  // last line is taken without a line break.
  const QByteArray file = QByteArray("K header line\r\n") + "A12345" +
                          QByteArray("4711").leftJustified(17, ' ') + "00002500" + "rest\r\n" +
                          "B ignored\r\n" + "A12345" + QByteArray("4712").leftJustified(17, ' ') +
                          "0000ABCD\r\n" + "A12345" + QByteArray("4713").leftJustified(17, ' ') +
                          "00001000";
  const purchase::TUgsFile ugs = purchase::ReadUgs(file);
  // Counts the article lines including the rejected one; the K and B lines are not among them.
  EXPECT_EQ(ugs.read, 3);
  ASSERT_EQ(ugs.articles.size(), 2u);
  EXPECT_EQ(ugs.articles[0].article, QStringLiteral("4711"));
  EXPECT_DOUBLE_EQ(ugs.articles[0].quantity, 2.5);
  EXPECT_EQ(ugs.articles[1].article, QStringLiteral("4713"));
  EXPECT_DOUBLE_EQ(ugs.articles[1].quantity, 1.0);
  ASSERT_EQ(ugs.rejected.size(), 1);
  EXPECT_TRUE(ugs.rejected[0].contains(QStringLiteral("4712")));
}

}  // namespace
}  // namespace purchase_test
