// The order tables over the purchase files themselves: a firm's database with BKO, BPO and the
// address file made from the program's schemas, reached through the exchange's own data module.
// An order read to be sent, an order confirmation taken into its header and positions, a price
// offer for an unknown order, and numbers out of a wholesaler's file that must reach no other
// order.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FakeView.h"
#include "MemoryOrders.h"
#include "PurchaseFiles.h"
#include "wholesale/core/ExchangeRun.h"
#include "wholesale/core/OrderStore.h"
#include "wholesale/core/UGLSettings.h"

namespace {

using namespace wholesale;
using wholesale_test::Answer;
using wholesale_test::FakeView;

class OrderViewsTest : public wholesale_test::PurchaseFilesTest {
 protected:
  void SetUp() override {
    PurchaseFilesTest::SetUp();
    if (HasFatalFailure()) return;
    AddSupplier("K100", "Elektro Nord", "20095 Hamburg");
    AddHead("B1", "K100", "Meier", "12345 Berlin");
    AddHead("B2", "K100", "Schulz", "Weg 2");
    AddLines({{"S", "B1", 3, "A3", 1},
              {"S", "B1", 1, "A1", 2},
              {"S", "B1", 4, "A4", 0},
              {"S", "B1", 2, "A2", 8, 2},
              {"E", "B1", 1, "A1", 2},
              {"E", "B1", 2, "A2", 4, 2},
              {"E", "B1", 3, "A2", 4, 2},
              {"E", "B1", 3, "A3", 1},
              {"S", "B2", 1, "A1", 6},
              {"E", "B2", 1, "A1", 6}});
  }
};

TEST_F(OrderViewsTest, ReadsAnOrderToSend) {
  TDatenbank db(db_->OrderServices());
  std::vector<T_MAT_Data> lines;
  ASSERT_EQ(db.ReadOrderLines("B1", lines), 3);
  EXPECT_EQ(lines[0].Zaehler, 1);
  EXPECT_EQ(lines[1].Zaehler, 2);
  EXPECT_EQ(lines[2].Zaehler, 3);
  EXPECT_EQ(lines[0].Text1, "Kabel 1");
  EXPECT_EQ(lines[0].Text2, "Zeile 2");
  EXPECT_EQ(lines[0].PE, 1);
  EXPECT_DOUBLE_EQ(lines[0].PreisJePE, 20);
  const ADR_set a = db.ReadDeliveryAddress("B1");
  EXPECT_EQ(a.Name1, "Baustelle Süd");
  EXPECT_EQ(a.PLZ, "12345");
  EXPECT_EQ(a.Ort, " Berlin");
  EXPECT_TRUE(db.OrderExists("B1"));
  EXPECT_FALSE(db.OrderExists("B"));
  EXPECT_EQ(db.OrderSupplier("B2"), "K100");
  EXPECT_EQ(db.OrderSupplier("B9"), "NOT FOUND");
  EXPECT_EQ(db.OrderClerk("B1"), "Meier");
  EXPECT_EQ(db.ReadLineTexts("E", "K100", "B1", "A3"),
            std::make_pair(QString("Kabel 3"), QString("Zeile 2")));

  const std::optional<T_KRE_Data> k = db_->FindSupplier("K100");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->Name2, "Elektro Nord");
  EXPECT_EQ(k->PlzOrt, "20095 Hamburg");
  EXPECT_FALSE(db_->FindSupplier("K1"));
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{"Lieferant konnte in der Datenbank nicht gefunden werden!"});
}

TEST_F(OrderViewsTest, TakesAConfirmationIntoTheOrder) {
  const QStringList second = Records("B2");
  // Position 1 confirmed, 2 raised to 10 over E lines of 4 and 4, 3 dropped, one without number.
  TUGL3 doc = Answer("AB", "B1", {{"1", "A1", 2, 36}, {"2", "A2", 10, 100}, {"", "X9", 2, 8}});
  QTemporaryDir ugl;
  TOrderStore(ugl.path()).RememberOrder("B1");
  TDatenbank db(db_->OrderServices());
  ASSERT_TRUE(db.TakeOverDocument(doc, "K100", ugl.path()));
  EXPECT_FALSE(TOrderStore(ugl.path()).IsOrderKnown("B1"));

  EXPECT_EQ(Quantities("B1"),
            QStringList({"E1 A1=2/36", "E2 A2=4/40", "E3 A2=6/60", "E3 A3=0/0", "E5 X9=2/8",
                         "S1 A1=2/36", "S2 A2=10/100", "S3 A3=0/0", "S4 A4=0/0", "S5 X9=2/8"}));
  EXPECT_EQ(Records("B2"), second);

  const std::optional<TOrderHead> h =
      TOrderViews(*db_->Opened("BKO"), *db_->Opened("BPO")).FindHead("B1");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->BStatus, 1);
  EXPECT_DOUBLE_EQ(h->Netto, 144);
  EXPECT_DOUBLE_EQ(h->MwSt, 36 * 0.19 + 100 * 0.07);
  EXPECT_EQ(h->BTermin, QDate(2007, 12, 20));
  EXPECT_EQ(h->Zustaendig, "Meier");
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty());
}

TEST_F(OrderViewsTest, NumbersOfTheAnswerReachNoOtherOrder) {
  const QStringList first = Records("B1");
  const QStringList second = Records("B2");
  for (const char* n : {"B2'", "B*", "B1' OR '1'='1", "*"}) {
    SCOPED_TRACE(n);
    TUGL3 doc = Answer("AB", n, {{"1", "A1", 9, 9}});
    TDatenbank(db_->OrderServices()).ImportAnswer(doc, "K100");
    EXPECT_EQ(Records("B1"), first);
    EXPECT_EQ(Records("B2"), second);
  }
  for (const char* article : {"A1'", "A*", "A1' OR '1'='1"}) {
    SCOPED_TRACE(article);
    TUGL3 doc = Answer("PA", "B1", {{"1", article, 9, 9}, {"2", "A2", 8, 16}, {"3", "A3", 1, 2}});
    ASSERT_TRUE(TDatenbank(db_->OrderServices()).ImportAnswer(doc, "K100"));
    EXPECT_EQ(Records("B2"), second);
  }
}

TEST_F(OrderViewsTest, APriceOfferForAnUnknownOrderWritesNothing) {
  const QStringList lines = Records("B9");
  TBTRVTable& heads = *db_->Opened("BKO");
  const int before = heads.RecordCount();
  TUGL3 doc = Answer("PA", "B9", {{"1", "A1", 1, 1}});
  EXPECT_FALSE(TDatenbank(db_->OrderServices()).ImportAnswer(doc, "K100"));
  EXPECT_EQ(db_->Opened("BKO")->RecordCount(), before);
  EXPECT_EQ(Records("B9"), lines);
  EXPECT_TRUE(AllMessages().isEmpty());
}

TEST_F(OrderViewsTest, SupplierListSearch) {
  AddSupplier("70001", "Elektro Nord", "Hamburg");
  AddSupplier("70002", "elektro Süd", "München");
  AddSupplier("70003", "O'Brien Elektro", "Kiel");
  auto accounts = [&](const QString& name, const QString& town, const QString& account) {
    QStringList out;
    for (const T_KRE_Data& k :
         db_->Suppliers(TUGLDatabase::SupplierFilter(name, town, account, ""), true))
      out << k.LiefNr;
    return out;
  };
  EXPECT_EQ(accounts("", "", ""), QStringList({"70001", "70002", "70003", "K100"}));
  EXPECT_EQ(accounts("ELEKTRO", "", ""), QStringList({"70001", "70002", "K100"}));
  EXPECT_EQ(accounts("elektro", "m", ""), QStringList{"70002"});
  EXPECT_EQ(accounts("", "", "7000"), QStringList({"70001", "70002", "70003"}));
  EXPECT_EQ(accounts("O'Brien", "", ""), QStringList{"70003"});
  EXPECT_EQ(accounts("x') OR (Konto = '", "", ""), QStringList{});
  // The last search stays on the view; a supplier outside it is still found by its account.
  EXPECT_EQ(accounts("O'Brien", "", ""), QStringList{"70003"});
  const std::optional<T_KRE_Data> outside = db_->FindSupplier("70001");
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->Name2, "Elektro Nord");
  EXPECT_TRUE(db_->Opened("KRE")->Filtered());
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty());
  EXPECT_EQ(TUGLDatabase::SupplierFilter("N", "", "", "S"),
            "(KZ = 'K') AND (((Anrede = 'N*') OR (Bezeichn = 'N*') OR (Branche = 'N*') OR "
            "(Postfach = 'N*')) AND (Ort = '*') AND (Konto = '*') AND (key = 'S*'))");
}

// An order of the purchase files sent as an out-box file, and the wholesaler's confirmation of it,
// put into the in box as a transfer would, taken into the order's positions.
TEST_F(OrderViewsTest, AnOrderGoesOutAndItsConfirmationComesBack) {
  const QString ugl = db_->UGLFolder;
  {
    Tsaver groups(ugl + "UGL_set2.dat", "KLAWUDE", false);
    groups.PutSectionValue("Nord", "LieferantNr", true, "K100");
    groups.PutSectionValue("Nord", "KundenNr", true, "4711");
    groups.PutSectionValue("Nord", "LiefNr", true, "900100");
    ASSERT_TRUE(groups.Save());
  }
  FakeView view;
  QStringList questions;
  TUGLRunServices s;
  s.Ask.AskYesNo = [&](const QString& q) {
    questions << q;
    return false;
  };
  s.Ask.Info = [](const QString&) {};
  s.Ask.Error = [](const QString& t) { ADD_FAILURE() << t.toStdString(); };
  s.OpenDatabase = [this] { return std::make_unique<TDatenbank>(db_->OrderServices()); };
  s.ChooseGroupForSupplier = [](const QString& account) {
    return std::optional<TGrpData>(TGrpData{"Nord", account});
  };
  s.UGLFolder = ugl;
  s.PassPhrase = "KLAWUDE";
  s.Today = [] { return QDate(2007, 12, 14); };
  TUGLExchange run(s, view);
  run.OrderList = {"B1"};
  run.ProcessNextOrder();
  ASSERT_EQ(view.shown, QStringList{"head"});
  ASSERT_EQ(run.CurrentDocument.Positionen.Count(), 3);
  // What the head data page stores.
  run.CurrentDocument.Kopf.KundenNr = run.CurrentGroup.UGL_KundenNr;
  run.CurrentDocument.Kopf.LieferantenNr = run.CurrentGroup.UGL_LiefNr;
  run.CurrentDocument.Kopf.Version = "02.00";
  run.Next();
  run.Next();
  ASSERT_EQ(view.page, TUGLPage::Send);
  run.SendKind = "BE";
  run.Next();
  EXPECT_EQ(view.page, TUGLPage::End);
  const QString box = ugl + "K100/";
  TUGL3 sent;
  ASSERT_TRUE(sent.LoadFromFile(box + "A0071214.001"));
  EXPECT_EQ(sent.Kopf.AnfrageNr, "B1");
  EXPECT_EQ(sent.Kopf.Auftragsart, "BE");
  EXPECT_TRUE(TOrderStore(ugl).IsOrderKnown("B1"));

  // The confirmation: the wholesaler's file of the same order with kind "AB" and 3 of article A3.
  QFile out(box + "A0071214.001");
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  QByteArray bytes = out.readAll();
  bytes.replace(0, 26, bytes.left(26).replace(23, 2, "AB"));
  {
    QFile in(box + "B0071215.001");
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(bytes);
  }
  run.EndChoice = TUGLExchange::TEndChoice::Boxes;
  run.Next();
  EXPECT_EQ(view.page, TUGLPage::Boxes);
  run.RefreshBoxes();
  ASSERT_EQ(run.Boxes.InBox.Count(), 1);
  view.selectedIn = 0;
  run.InBoxActive = true;
  run.OpenButton();
  // Not looked at again: the question answered No takes it over at once.
  EXPECT_EQ(run.CurrentDocument.Kopf.Auftragsart, "AB");
  ASSERT_GE(questions.size(), 2);
  EXPECT_EQ(questions.last(), "Soll die Bestellung jetzt nach Werkora exportiert werden?");
  run.TakeOver();
  EXPECT_FALSE(TOrderStore(ugl).IsOrderKnown("B1"));
  const std::optional<TOrderHead> h =
      TOrderViews(*db_->Opened("BKO"), *db_->Opened("BPO")).FindHead("B1");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->BStatus, 1);
  // The confirmed totals are in the positions (the fixture's lines had none); the line of
  // quantity 0 was not sent and so counts as dropped.
  EXPECT_EQ(Quantities("B1"), QStringList({"E1 A1=2/4", "E2 A2=4/8", "E3 A2=4/8", "E3 A3=1/2",
                                           "S1 A1=2/4", "S2 A2=8/16", "S3 A3=1/2", "S4 A4=0/0"}));
}

}  // namespace
