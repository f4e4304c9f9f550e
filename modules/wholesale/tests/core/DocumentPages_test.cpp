// What the document pages change in the document: the delivery date, the text and cut records of
// a position and an offer's marks.
#include <gtest/gtest.h>

#include "wholesale/core/DocumentPages.h"

namespace {

using namespace wholesale;

TPOS Position(const char* nr, const char* status = "") {
  TPOS p;
  p.POA.PosNr = nr;
  p.POA.PosNr2 = QString("G") + nr;
  p.POA.ArtikelNr = "A";
  p.POA.Menge = 1;
  p.POA.PE = "0";
  p.POA.PosStatus = status;
  return p;
}

TEST(DocumentPages, DeliveryDate) {
  const QDate today(2007, 12, 14);
  EXPECT_TRUE(DeliveryDateTicked(20050001));
  EXPECT_FALSE(DeliveryDateTicked(20050000));
  EXPECT_EQ(DeliveryDateShown(0, today), today);
  EXPECT_EQ(DeliveryDateShown(20071220, today), QDate(2007, 12, 20));
  const QDateTime now(today, QTime(10, 0));
  EXPECT_EQ(DeliveryDateToStore(true, today, now), 0);
  EXPECT_EQ(DeliveryDateToStore(true, today.addDays(1), now), 20071215);
  EXPECT_EQ(DeliveryDateToStore(false, today.addDays(1), now), 0);
  EXPECT_EQ(HeadKindLabel("AB"), "Auftragsbestätigung");
  EXPECT_EQ(HeadKindLabel("XY"), "");
  EXPECT_EQ(PriceUnitText("2"), "100");
  EXPECT_EQ(PriceUnitText("x"), "1");
}

TEST(DocumentPages, TextAndCutRecords) {
  TPOS p = Position("1");
  SetPositionText(p, 1, "Zeile zwei");
  ASSERT_TRUE(p.POT);
  EXPECT_EQ(p.POT->PosNr, "1");
  EXPECT_EQ(p.POT->PosNr2, "G1");
  SetPositionText(p, 1, "");
  EXPECT_FALSE(p.POT);

  SetPositionSize(p, 1, "250");
  ASSERT_TRUE(p.POZ);
  EXPECT_EQ(p.POZ->Hoehe, 250);
  EXPECT_EQ(p.POA.MassKennung, "J");
  SetPositionSize(p, 0, "0");
  SetPositionSize(p, 2, "");
  EXPECT_TRUE(p.POZ);
  SetPositionSize(p, 1, "0");
  EXPECT_FALSE(p.POZ);
  EXPECT_EQ(p.POA.MassKennung, "");
}

TEST(DocumentPages, OfferMarks) {
  TPosList list;
  list.Add(Position("1"));
  list.Add(Position("2", "A"));
  ToggleDeleted(*list.Items(0));
  EXPECT_EQ(list.Items(0)->POA.PosStatus, "L");
  ToggleDeleted(*list.Items(0));
  EXPECT_EQ(list.Items(0)->POA.PosStatus, "");
  EXPECT_FALSE(AcceptAlternative(list, 0));
  ASSERT_TRUE(AcceptAlternative(list, 1));
  EXPECT_EQ(list.Items(1)->POA.PosNr, "1");
  EXPECT_EQ(list.Items(1)->POA.PosStatus, "");
  EXPECT_EQ(list.Items(0)->POA.PosStatus, "L");
}

}  // namespace
