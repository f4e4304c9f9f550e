// The exchange end to end through its window and the real transfer: an order of the purchase
// files written into the out box and uploaded to the loopback FTP peer, the wholesaler's
// confirmation of it placed on the peer, fetched into the in box, opened, looked at and taken over
// into the order's positions.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

#include "EventWait.h"
#include "core/PurchaseFiles.h"
#include "ftp/FtpTestSupport.h"
#include "wholesale/core/FtpClient.h"
#include "wholesale/core/FtpHistory.h"
#include "wholesale/core/OrderStore.h"
#include "wholesale/core/OrderViews.h"
#include "wholesale/core/UGLSettings.h"
#include "wholesale/forms/FtpMessage.h"
#include "wholesale/forms/UGLMainGUI.h"

namespace {

using namespace wholesale;
using ftp_test::Get;
using ftp_test::LoopbackFtpServer;

constexpr int kTransferMs = 30000;

class ExchangeEndToEndTest : public wholesale_test::PurchaseFilesTest {
 protected:
  void SetUp() override {
    PurchaseFilesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(server_.Ready()) << server_.Error().toStdString();
    // The wholesaler's folders: orders go to "out", answers come from "in".
    server_.Folder("out");
    server_.Folder("in");
    AddSupplier("K100", "Elektro Nord", "20095 Hamburg");
    AddHead("B1", "K100", "Meier", "12345 Berlin");
    AddLines({{"S", "B1", 1, "A1", 2},
              {"S", "B1", 2, "A2", 8, 2},
              {"E", "B1", 1, "A1", 2},
              {"E", "B1", 2, "A2", 8, 2}});
    Tsaver groups(db_->UGLFolder + "UGL_set2.dat", "KLAWUDE", false);
    const QList<std::pair<const char*, QString>> values = {
        {"LieferantNr", "K100"},
        {"KundenNr", "4711"},
        {"LiefNr", "900100"},
        {"FTP_aktiv", "1"},
        {"FTP_Passiv", "1"},
        {"FTP_Host", "127.0.0.1"},
        {"FTP_Port", QString::number(server_.Port())},
        {"FTP_User", "kunde"},
        {"FTP_Pass", "geheim"},
        {"FTP_Import", "out"},
        {"FTP_Export", "in"}};
    for (const auto& [key, value] : values) groups.PutSectionValue("Nord", key, true, value);
    ASSERT_TRUE(groups.Save());
  }

  TUGLWindowServices Services() {
    TUGLWindowServices s;
    s.Database = db_.get();
    // Every question answered Yes: upload, look at the confirmation, take it over.
    s.Run.Ask.AskYesNo = [this](const QString& q) {
      questions_ << q;
      return true;
    };
    s.Run.Ask.Info = [this](const QString& t) { infos_ << t; };
    s.Run.Ask.Error = [](const QString& t) { ADD_FAILURE() << t.toStdString(); };
    s.Run.OpenDatabase = [this] { return std::make_unique<TDatenbank>(db_->OrderServices()); };
    s.Run.ChooseGroupForSupplier = [](const QString& account) {
      return std::optional<TGrpData>(TGrpData{"Nord", account});
    };
    // The transfer window as FtpTransferWindow shows it, closed by its button after the end step.
    s.Run.ShowTransfer = [this](const TFtpJob& job) {
      TForm_FTP_Message window(nullptr,
                               [this] { return std::make_unique<TFtpClient>(server_.CaFile()); });
      window.Prepare(job);
      window.show();
      EXPECT_TRUE(ServeEventsUntil([&] { return window.Finished(); }, kTransferMs, 20));
      window.Button1->click();
      EXPECT_FALSE(window.isVisible());
      transfers_ << window.Outcome().FileCount;
      memos_ << window.Memo_Status->toPlainText();
      return window.Outcome();
    };
    s.Run.History = FtpHistory();
    s.Run.UGLFolder = db_->UGLFolder;
    s.Run.PassPhrase = "KLAWUDE";
    s.Run.Today = [] { return QDate(2007, 12, 14); };
    return s;
  }

  LoopbackFtpServer server_;
  QStringList questions_, infos_;
  QList<int> transfers_;
  // The transfer windows' status memos, for the failure output.
  QStringList memos_;
};

TEST_F(ExchangeEndToEndTest, AnOrderGoesOutOverFtpAndItsConfirmationComesBackIntoTheOrder) {
  TForm_UGL_MainGUI w(nullptr, Services());
  w.show();
  w.Run().OrderList = {"B1"};
  w.Run().ProcessNextOrder();
  ASSERT_EQ(w.Page(), TUGLPage::HeadData);
  ASSERT_EQ(w.Run().CurrentDocument.Positionen.Count(), 2);
  w.Button_Next->click();
  ASSERT_EQ(w.Page(), TUGLPage::PositionTexts);
  w.Button_Next->click();
  ASSERT_EQ(w.Page(), TUGLPage::Send);
  w.SpeedButton_Bestellung->click();
  ASSERT_EQ(w.Page(), TUGLPage::End);

  // Written, remembered and uploaded: the server holds the out-box file byte for byte.
  const QString box = db_->UGLFolder + "K100/";
  EXPECT_EQ(questions_, QStringList{"Soll die erstellte Datei über FTP hochgeladen werden?"});
  EXPECT_EQ(infos_.value(0),
            "Die Daten wurden im Ausgangs-Verzeichnis gespeichert.\nDateiname: "
            "A0071214.001");
  EXPECT_EQ(transfers_, QList<int>{1}) << memos_.join("\n--\n").toStdString();
  const QString uploaded = server_.Folder("out") + "/A0071214.001";
  EXPECT_EQ(Get(uploaded), Get(box + "A0071214.001"));
  EXPECT_TRUE(IsInFtpHistory(box + "A0071214.001"));
  EXPECT_TRUE(TOrderStore(db_->UGLFolder).IsOrderKnown("B1"));

  // The wholesaler confirms the order with a new price of A2 and a delivery date.
  TUGL3 answer;
  ASSERT_TRUE(answer.LoadFromFile(uploaded));
  EXPECT_EQ(answer.Kopf.AnfrageNr, "B1");
  EXPECT_EQ(answer.Kopf.Auftragsart, "BE");
  answer.Kopf.Auftragsart = "AB";
  answer.Kopf.LieferDatum = 20071220;
  ASSERT_EQ(answer.Positionen.Count(), 2);
  POA_set& a2 = answer.Positionen.Items(1)->POA;
  ASSERT_EQ(a2.ArtikelNr, "A2");
  a2.Preis = 2.5;
  a2.Gesamtpreis = 20;
  ASSERT_TRUE(answer.SaveToFile(server_.Folder("in") + "/B0071215.001"));

  // Back to the boxes, fetched: the file is in the in box and gone from the server.
  questions_.clear();
  infos_.clear();
  w.SpeedButton2->click();
  ASSERT_EQ(w.Page(), TUGLPage::Boxes);
  ASSERT_TRUE(w.Action_Fetch->isEnabled());
  w.Action_Fetch->trigger();
  EXPECT_EQ(transfers_, QList<int>({1, 1})) << memos_.join("\n--\n").toStdString();
  EXPECT_FALSE(QFile::exists(server_.Folder("in") + "/B0071215.001"));
  EXPECT_TRUE(IsInFtpHistory(box + "B0071215.001"));
  ASSERT_EQ(w.InBoxList->topLevelItemCount(), 1);

  // Opened, looked at page by page, and taken into the order.
  w.InBoxList->topLevelItem(0)->setSelected(true);
  w.Action_Open->trigger();
  EXPECT_EQ(w.Run().CurrentDocument.Kopf.Auftragsart, "AB");
  ASSERT_EQ(w.Page(), TUGLPage::HeadData);
  w.Button_Next->click();
  ASSERT_EQ(w.Page(), TUGLPage::PositionDetails);
  w.Button_Next->click();
  EXPECT_EQ(w.Page(), TUGLPage::End);
  EXPECT_EQ(questions_,
            QStringList({"Sie haben eine Auftragsbestätigung eingelesen!\nVor dem Übergeben an "
                         "Werkora noch mal betrachten?",
                         "Soll die Bestellung jetzt nach Werkora exportiert werden?"}));
  EXPECT_EQ(infos_, QStringList{"Es wurde eine \nAuftragsbestätigung\neingelesen."});

  EXPECT_FALSE(TOrderStore(db_->UGLFolder).IsOrderKnown("B1"));
  const std::optional<TOrderHead> h =
      TOrderViews(*db_->Opened("BKO"), *db_->Opened("BPO")).FindHead("B1");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->BStatus, 1);
  EXPECT_EQ(h->BTermin, QDate(2007, 12, 20));
  EXPECT_DOUBLE_EQ(h->Netto, 4 + 20);
  EXPECT_EQ(Quantities("B1"), QStringList({"E1 A1=2/4", "E2 A2=8/20", "S1 A1=2/4", "S2 A2=8/20"}));
}

}  // namespace
