// Reading an order and taking a wholesaler's answer back, on order tables held in memory by key
// values as the purchase views answer them: the order read, the delivery address, the header
// totals and every rule of the position take-over.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>

#include "MemoryOrders.h"
#include "wholesale/core/OrderAccess.h"
#include "wholesale/core/OrderStore.h"

namespace {

using namespace wholesale;
using wholesale_test::Answer;
using wholesale_test::MemoryOrders;

class OrderAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TOrderHead h;
    h.BestellNr = "B1";
    h.LiefNr = "K100";
    h.Zustaendig = "Meier";
    h.LieferOrt = "12345 Berlin";
    orders_.heads["B1"] = h;
    orders_.Add("S", "B1", 1, "A1", 5);
    orders_.Add("E", "B1", 1, "A1", 5);
    orders_.Add("S", "B1", 2, "A2", 3);
    orders_.Add("E", "B1", 2, "A2", 3);
  }
  TDatenbank Db() {
    TOrderServices s;
    s.Orders = &orders_;
    s.VatRates = {19, 7, 16, 5, 10};
    s.FindSupplier = [](const QString& account) -> std::optional<T_KRE_Data> {
      if (account != "K100") return std::nullopt;
      T_KRE_Data k;
      k.LiefNr = "K100";
      k.Name1 = "Elektro Nord";
      k.PlzOrt = "20095 Hamburg";
      return k;
    };
    s.ShowError = [this](const QString& t) { errors_ << t; };
    s.Now = [] { return QDateTime(QDate(2007, 12, 14), QTime(9, 0)); };
    return TDatenbank(s);
  }
  MemoryOrders orders_;
  QStringList errors_;
};

TEST_F(OrderAccessTest, ReadsAnOrderToSend) {
  orders_.lines.clear();
  orders_.Add("S", "B1", 3, "A3", 1);
  orders_.Add("S", "B1", 1, "A1", 2);
  orders_.Add("S", "B1", 4, "A4", 0);
  orders_.Add("S", "B1", 2, "A2", 3);
  orders_.Add("E", "B1", 5, "A5", 3);
  std::vector<T_MAT_Data> lines;
  TDatenbank db = Db();
  ASSERT_EQ(db.ReadOrderLines("B1", lines), 3);
  EXPECT_EQ(lines[0].Zaehler, 1);
  EXPECT_EQ(lines[1].Zaehler, 2);
  EXPECT_EQ(lines[2].Zaehler, 3);
  EXPECT_EQ(lines[0].PE, 1);
  EXPECT_DOUBLE_EQ(lines[0].PreisJePE, 20);
  EXPECT_DOUBLE_EQ(lines[0].Gesamt, 4);
  EXPECT_EQ(lines[0].Text1, "Text 1");
  EXPECT_EQ(lines[0].Text2, "Zeile 2");

  struct Case {
    const char* ort;
    const char* plz;
    const char* town;
  } cases[] = {{"12345 Berlin", "12345", " Berlin"},
               {"Berlin", "", "Berlin"},
               {"Berlin 12345", "", "Berlin 12345"},
               {"D-1234567 Ort", "123456", "D-7 Ort"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ort);
    orders_.heads["B1"].LieferOrt = c.ort;
    const ADR_set a = db.ReadDeliveryAddress("B1");
    EXPECT_EQ(a.PLZ, c.plz);
    EXPECT_EQ(a.Ort, c.town);
  }
  EXPECT_EQ(db.OrderSupplier("B1"), "K100");
  EXPECT_EQ(db.OrderSupplier("B9"), "NOT FOUND");
  EXPECT_EQ(db.OrderClerk("B1"), "Meier");
  EXPECT_EQ(db.ReadLineTexts("S", "K100", "B1", "A2"),
            std::make_pair(QString("Text 2"), QString("Zeile 2")));
}

TEST_F(OrderAccessTest, TakesOverTheAnswersPositions) {
  struct Case {
    const char* name;
    std::function<void(MemoryOrders&)> prepare;
    TUGL3 answer;
    std::function<void(MemoryOrders&)> check;
  } cases[] = {
      {"confirmed quantities and prices",
       {},
       Answer("AB", "B1", {{"1", "A1", 5, 90}, {"2", "A2", 3, 30}}),
       [](MemoryOrders& o) {
         const TOrderLine& s = o.Line("S", "B1", 1);
         EXPECT_DOUBLE_EQ(s.BMenge, 5);
         EXPECT_DOUBLE_EQ(s.EPreis, 18);
         EXPECT_DOUBLE_EQ(s.GPreis, 90);
         EXPECT_EQ(s.LiefTermin, QDate(2007, 12, 20));
         EXPECT_TRUE(o.Line("E", "B1", 1).posBestellt);
         EXPECT_EQ(o.heads["B1"].BStatus, 1);
       }},
      {"article changed renames S and E line",
       {},
       Answer("AB", "B1", {{"1", "A1", 5, 90}, {"2", "NEU-2", 3, 30}}),
       [](MemoryOrders& o) {
         EXPECT_EQ(o.Line("S", "B1", 2).ArtBestellNr, "NEU-2");
         EXPECT_EQ(o.Line("S", "B1", 2).ArtikelNr, "NEU-2");
         EXPECT_EQ(o.Line("E", "B1", 2).ArtBestellNr, "NEU-2");
         EXPECT_DOUBLE_EQ(o.Line("E", "B1", 2).BMenge, 3);
       }},
      {"position without number after counter 7",
       [](MemoryOrders& o) { o.Add("S", "B1", 7, "A7", 1); },
       Answer("AB", "B1",
              {{"1", "A1", 5, 90}, {"2", "A2", 3, 30}, {"7", "A7", 1, 1}, {"", "X9", 2, 8}}),
       [](MemoryOrders& o) {
         EXPECT_EQ(o.Line("S", "B1", 8).ArtikelNr, "X9");
         EXPECT_EQ(o.Line("S", "B1", 8).Kennung, "M");
         EXPECT_FALSE(o.Line("S", "B1", 8).posBestellt);
         EXPECT_TRUE(o.Line("E", "B1", 8).posBestellt);
         EXPECT_DOUBLE_EQ(o.Line("E", "B1", 8).GPreis, 8);
       }},
      {"dropped S line and only its E lines", [](MemoryOrders& o) { o.Add("E", "B1", 9, "A2", 4); },
       Answer("AB", "B1", {{"1", "A1", 5, 90}}),
       [](MemoryOrders& o) {
         EXPECT_DOUBLE_EQ(o.Line("S", "B1", 2).BMenge, 0);
         EXPECT_DOUBLE_EQ(o.Line("S", "B1", 2).GPreis, 0);
         EXPECT_DOUBLE_EQ(o.Line("E", "B1", 2).BMenge, 0);
         EXPECT_DOUBLE_EQ(o.Line("E", "B1", 9).BMenge, 4);
       }},
      {"10 over 4 and 4",
       [](MemoryOrders& o) {
         o.Line("E", "B1", 1).BMenge = 4;
         TOrderLine second = o.Line("E", "B1", 1);
         second.Id = -1;
         second.Counter = 1;
         o.PostLine(second);
       },
       Answer("AB", "B1", {{"1", "A1", 10, 100}, {"2", "A2", 3, 30}}),
       [](MemoryOrders& o) {
         std::vector<double> q;
         for (const TOrderLine& l : o.lines)
           if (l.SE == "E" && l.Counter == 1) q.push_back(l.BMenge);
         EXPECT_EQ(q, (std::vector<double>{4, 6}));
         EXPECT_DOUBLE_EQ(o.lines.back().GPreis, 60);
       }},
      {"quantity 0 is kept",
       {},
       Answer("AB", "B1", {{"1", "A1", 0, 0}, {"2", "A2", 3, 30}}),
       [](MemoryOrders& o) {
         EXPECT_DOUBLE_EQ(o.Line("S", "B1", 1).BMenge, 0);
         EXPECT_DOUBLE_EQ(o.Line("S", "B1", 1).Rabatt, 0);
       }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    orders_.lines.clear();
    orders_.Add("S", "B1", 1, "A1", 5);
    orders_.Add("E", "B1", 1, "A1", 5);
    orders_.Add("S", "B1", 2, "A2", 3);
    orders_.Add("E", "B1", 2, "A2", 3);
    if (c.prepare) c.prepare(orders_);
    ASSERT_TRUE(Db().ImportAnswer(c.answer, "K100"));
    c.check(orders_);
    EXPECT_TRUE(errors_.isEmpty());
  }
}

TEST_F(OrderAccessTest, HeaderTotalsRestOnThePositions) {
  orders_.lines.clear();
  for (int key = 1; key <= 7; ++key)
    if (key <= 5 || key == 7)
      orders_.Add("S", "B1", key, qPrintable(QString("A%1").arg(key)), 1, key);
  TUGL3 doc = Answer("AB", "B1",
                     {{"1", "A1", 1, 100},
                      {"2", "A2", 1, 100},
                      {"3", "A3", 1, 100},
                      {"4", "A4", 1, 100},
                      {"5", "A5", 1, 100},
                      {"7", "A7", 1, 100}});
  ASSERT_TRUE(Db().WriteOrderHeader(doc, "K100"));
  const TOrderHead& h = orders_.heads["B1"];
  EXPECT_DOUBLE_EQ(h.Netto, 600);
  EXPECT_DOUBLE_EQ(h.Warenwert, 600);
  EXPECT_DOUBLE_EQ(h.MwSt, 19 + 7 + 16 + 5 + 10);
  EXPECT_DOUBLE_EQ(h.Gesamt, 657);
  EXPECT_EQ(h.LieferOrt, "12345 Berlin");  // an existing header keeps its address
  EXPECT_EQ(h.BTermin, QDate(2007, 12, 20));

  // A new order takes the supplier and the document's address.
  TUGL3 fresh = Answer("AB", "B2", {{"1", "A1", 1, 10}});
  fresh.Ende.Zeile1 = " Danke ";
  ASSERT_TRUE(Db().WriteOrderHeader(fresh, "K100"));
  EXPECT_EQ(orders_.heads["B2"].Anrede, "Elektro Nord");
  EXPECT_EQ(orders_.heads["B2"].LieferOrt, "10115 Berlin");
  EXPECT_EQ(orders_.heads["B2"].BEZ2, "Danke");
}

TEST_F(OrderAccessTest, RefusalsWriteNothing) {
  const int before = orders_.writes;
  TUGL3 offer = Answer("PA", "B9", {{"1", "A1", 1, 1}});
  EXPECT_FALSE(Db().ImportAnswer(offer, "K100"));
  EXPECT_TRUE(errors_.isEmpty());
  TUGL3 unknownSupplier = Answer("AB", "B9", {{"1", "A1", 1, 1}});
  EXPECT_FALSE(Db().ImportAnswer(unknownSupplier, "K999"));
  EXPECT_EQ(errors_.value(0), "Lieferant konnte in der Datenbank nicht gefunden werden!");
  EXPECT_EQ(errors_.value(1),
            "Fehler beim Export zu Werkora.\nDer Bestell-Kopf konnte nicht gespeichert werden!");
  EXPECT_FALSE(Db().ImportAnswer(unknownSupplier, ""));
  EXPECT_EQ(errors_.value(2), "Keine Lieferanten-Daten vorhanden.");
  EXPECT_EQ(orders_.writes, before);

  TOrderServices none;
  none.ShowError = [this](const QString& t) { errors_ << t; };
  TDatenbank absent(none);
  std::vector<T_MAT_Data> lines;
  EXPECT_EQ(absent.ReadOrderLines("B1", lines), -1);
  EXPECT_FALSE(absent.ImportAnswer(unknownSupplier, "K100"));
  EXPECT_EQ(errors_.size(), 5);
  EXPECT_TRUE(errors_.last().contains("nicht erreichbar"));
}

TEST_F(OrderAccessTest, CraftedNumbersLeaveOtherOrdersAlone) {
  orders_.Add("S", "B2", 1, "A1", 5);
  orders_.Add("E", "B2", 1, "A1", 5);
  TOrderHead other = orders_.heads["B1"];
  other.BestellNr = "B2";
  orders_.heads["B2"] = other;
  auto snapshot = [this] {
    QStringList s;
    for (const TOrderLine& l : orders_.lines)
      if (l.BestellNr == "B2")
        s << QStringLiteral("%1%2%3%4%5")
                 .arg(l.SE)
                 .arg(l.Counter)
                 .arg(l.ArtBestellNr)
                 .arg(l.BMenge)
                 .arg(l.GPreis);
    return s.join('|') + orders_.heads["B2"].LiefNr + QString::number(orders_.heads["B2"].Netto);
  };
  const QString before = snapshot();
  for (const char* crafted : {"B1' OR '1'='1", "*", "B2 OR BestellNr='B1"}) {
    SCOPED_TRACE(crafted);
    TUGL3 a = Answer("AB", crafted, {{"1", "A1", 9, 9}});
    Db().ImportAnswer(a, "K100");
    TUGL3 b = Answer("AB", "B1", {{"1", crafted, 9, 9}, {"2", "A2' OR ''='", 1, 1}});
    Db().ImportAnswer(b, "K100");
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(OrderAccessTest, ConfirmationIsForgottenByTheStore) {
  QTemporaryDir dir;
  TOrderStore store(dir.path());
  store.RememberOrder("B1");
  TUGL3 offer = Answer("PA", "B1", {{"1", "A1", 5, 90}});
  ASSERT_TRUE(Db().TakeOverDocument(offer, "K100", dir.path()));
  EXPECT_TRUE(store.IsOrderKnown("B1"));
  TUGL3 confirmation = Answer("AB", "B1", {{"1", "A1", 5, 90}});
  ASSERT_TRUE(Db().TakeOverDocument(confirmation, "K100", dir.path()));
  EXPECT_FALSE(store.IsOrderKnown("B1"));
}

}  // namespace
