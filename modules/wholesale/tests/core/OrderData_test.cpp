// The ordered lines and suppliers the exchange carries, the filling of a document from an order
// and the memory of orders sent.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "wholesale/core/OrderStore.h"
#include "wholesale/core/UGLDocument.h"

namespace {

using namespace wholesale;

// Checks how order lines, supplier records and the list of sent orders turn into text, positions
// and file bytes, each test building its own data. The line tests go from T_MAT_Data, whose text
// is split on entry, to the narrower fields of a TUGL3 position. The store test is one sequence on
// one file, so each expected content depends on the calls before it.
TEST(OrderDataTest, FirstTextLineSplitsAfter41Characters) {
  struct Case {
    int length;
    int text1, text2;
  } cases[] = {{41, 41, 0}, {45, 41, 4}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    T_MAT_Data m;
    m.SetText1(QString(c.length, u'x'));
    EXPECT_EQ(m.Text1.size(), c.text1);
    EXPECT_EQ(m.Text2.size(), c.text2);
  }
  T_MAT_Data m;
  m.SetText1(QString(45, u'x'));
  // Text2 is a plain field: a direct assignment replaces the four characters that the split left
  // in it.
  m.Text2 = "neu";
  EXPECT_EQ(m.Text2, "neu");
}

TEST(OrderDataTest, SupplierDetailsShowEveryLabel) {
  T_KRE_Data empty;
  EXPECT_EQ(empty.DetailText(),
            "Lief.Nr :\t\t\r\n\r\nName1 : \t\r\nName2 : \t\r\nName3 : \t\r\nName4 : \t\r\n\r\n"
            "Strasse : \t\r\nPlz/Ort : \t\r\n\r\nKundennr : \t\r\n\r\nTelefon : \t\r\n\r\n"
            "Ansprech. : \t\r\nDurchwahl : \t");
  T_KRE_Data s;
  s.LiefNr = "70001";
  s.Durchwahl = "-12";
  EXPECT_TRUE(s.DetailText().startsWith("Lief.Nr :\t\t70001\r\n"));
  EXPECT_TRUE(s.DetailText().endsWith("Durchwahl : \t-12"));
}

TEST(OrderDataTest, OrderLinesBecomePositions) {
  T_MAT_Data line;
  line.Zaehler = 3;
  line.ArtBestellNr = "1234567890123456";
  line.SetText1(QString(41, u'a') + "bb");
  line.Rabatt = "12,5";
  line.Menge = 3;
  line.PreisJePE = 45.5;
  line.Gesamt = 136.5;
  line.PE = 2;
  line.Einheit = "Stck";
  T_MAT_Data copy = line;
  copy.Menge = 7;
  EXPECT_EQ(line.Menge, 3);
  T_MAT_Data badDiscount = line;
  badDiscount.Rabatt = "viel";
  T_MAT_Data noQuantity = line;
  noQuantity.Menge = 0;

  TUGL3 doc;
  // Two of three lines arrive: quantity 0 drops a line, while the unreadable discount "viel" keeps
  // its line with discount 0.
  EXPECT_EQ(doc.FillFromOrderLines({line, badDiscount, noQuantity}), 2);
  const POA_set& p = doc.Positionen.Items(0)->POA;
  EXPECT_EQ(p.PosNr, "3");
  EXPECT_EQ(p.ArtikelNr, "123456789012345");
  // The line holds 41 letters, the position 40; the 41st is lost and does not move into Text2.
  EXPECT_EQ(p.Text1, QString(40, u'a'));
  EXPECT_EQ(p.Text2, "bb");
  EXPECT_DOUBLE_EQ(p.Rabatt1, 12.5);
  EXPECT_EQ(p.PE, "2");
  EXPECT_EQ(p.Einheit, "Stc");
  EXPECT_DOUBLE_EQ(doc.Positionen.Items(1)->POA.Rabatt1, 0);
}

TEST(OrderStoreTest, RemembersEachOrderOnceAndForgetsIt) {
  QTemporaryDir dir;
  const QString file = dir.filePath("bestIDbyWR.dat");
  // The marker tells a file that does not exist from an empty one, so the first check shows that
  // asking creates nothing.
  auto content = [&] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  };
  TOrderStore store(dir.path());
  EXPECT_FALSE(store.IsOrderKnown("B1"));
  EXPECT_EQ(content(), "<none>");
  EXPECT_TRUE(store.RememberOrder("B1"));
  EXPECT_EQ(content(), "B1\r\n");
  store.RememberOrder("B1");
  // Order numbers compare exactly: other case or a trailing blank makes another order.
  store.RememberOrder("b1");
  store.RememberOrder("B1 ");
  store.RememberOrder("B2");
  EXPECT_EQ(content(), "B1\r\nb1\r\nB1 \r\nB2\r\n");
  EXPECT_TRUE(store.IsOrderKnown("B1 "));
  EXPECT_FALSE(store.IsOrderKnown("B3"));

  const QDateTime before = QFileInfo(file).lastModified();
  store.ForgetOrder("B3");
  EXPECT_EQ(content(), "B1\r\nb1\r\nB1 \r\nB2\r\n");
  // Rewriting the same bytes would pass the content check; the time stamp is there to show it.
  EXPECT_EQ(QFileInfo(file).lastModified(), before);
  store.ForgetOrder("b1");
  EXPECT_EQ(content(), "B1\r\nB1 \r\nB2\r\n");
  EXPECT_TRUE(HasPendingOrders({"B9"}));
  EXPECT_FALSE(HasPendingOrders({}));
}

}  // namespace
