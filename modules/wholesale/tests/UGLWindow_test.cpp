// The exchange window offscreen with recorded messages: the buttons of each page, the head data
// page's delivery date, the size fields' keys, an offer's marks from the list's menu, the group
// dialogs without groups and with a new supplier, and the close box.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "MessageService.h"
#include "wholesale/core/UGLSettings.h"
#include "wholesale/forms/GroupDialogs.h"
#include "wholesale/forms/UGLMainGUI.h"

namespace {

using namespace wholesale;

// A window without database over a folder with the single group Nord. The clock is fixed and the
// group choice answered by a hook, so no dialog waits for input.
class UGLWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    // The closing slash is needed, because file names are appended to the folder directly.
    ugl_ = dir_.path() + "/UGL1/";
    QDir().mkpath(ugl_);
    Tsaver s(ugl_ + "UGL_set2.dat", "KLAWUDE", false);
    s.PutSectionValue("Nord", "LieferantNr", true, "70001");
    s.PutSectionValue("Nord", "KundenNr", true, "4711");
    s.PutSectionValue("Nord", "LiefNr", true, "900100");
    ASSERT_TRUE(s.Save());
    TUGLWindowServices services;
    services.Run.UGLFolder = ugl_;
    services.Run.PassPhrase = "KLAWUDE";
    // The delivery date test depends on this day: it is the date proposed when the document has
    // none.
    services.Run.Today = [] { return QDate(2007, 12, 14); };
    services.Run.Now = [] { return QDateTime(QDate(2007, 12, 14), QTime(10, 0)); };
    services.Run.ChooseGroup = [](int) {
      return std::optional<TGrpData>(TGrpData{"Nord", "70001"});
    };
    window_ = std::make_unique<TForm_UGL_MainGUI>(nullptr, services);
  }
  void TearDown() override {
    // The window goes first, so that its destructor still runs with the recording service
    // installed.
    window_.reset();
    SetMessageService(nullptr);
  }
  // The article number follows from the position number, so Position("2", "A") has article A2 and
  // the status A.
  TPOS Position(const char* nr, const char* status) {
    TPOS p;
    p.POA.PosNr = nr;
    p.POA.ArtikelNr = QString("A") + nr;
    p.POA.Menge = 1;
    p.POA.PE = "0";
    p.POA.PosStatus = status;
    return p;
  }

  QTemporaryDir dir_;
  QString ugl_;
  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TForm_UGL_MainGUI> window_;
};

TEST_F(UGLWindowTest, ButtonsPerPage) {
  TForm_UGL_MainGUI& w = *window_;
  // With an empty order list the run asks the ChooseGroup hook and ends up on the box page.
  w.Run().ProcessNextOrder();
  EXPECT_EQ(w.Page(), TUGLPage::Boxes);
  EXPECT_EQ(w.L_Gruppe->text(), "Gruppe - 70001 - Nord");
  // SetUp stores no FTP values for the group and passes no EditFtpSettings, so all three actions
  // stay disabled.
  EXPECT_FALSE(w.Action_Send->isEnabled());
  EXPECT_FALSE(w.Action_Fetch->isEnabled());
  EXPECT_FALSE(w.Action_Settings->isEnabled());
  w.ShowHeadData(true);
  EXPECT_TRUE(w.Button_Next->isEnabled());
  EXPECT_FALSE(w.Button_Prev->isEnabled());
  // The flags are enquiry, call-off and order, in this order, so only the order button may be
  // enabled.
  w.ShowSendPage(false, false, true);
  EXPECT_FALSE(w.Button_Next->isEnabled());
  EXPECT_FALSE(w.Button_Prev->isEnabled());
  EXPECT_FALSE(w.SpeedButton_Anfrage->isEnabled());
  EXPECT_TRUE(w.SpeedButton_Bestellung->isEnabled());
  w.ShowEndPage();
  EXPECT_FALSE(w.Button_Next->isEnabled());
  EXPECT_EQ(w.SpeedButton1->text(), "andere Gruppe auswählen");
  // "B&eenden" on the box page leads to the end page; "Programm Beenden" ends without a question.
  w.ShowBoxes();
  w.Button_Close->click();
  EXPECT_EQ(w.Page(), TUGLPage::End);
  w.SpeedButton3->click();
  EXPECT_TRUE(w.Run().Closing);
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(UGLWindowTest, HeadDataDeliveryDate) {
  TForm_UGL_MainGUI& w = *window_;
  w.Run().SetGroup({"Nord", "70001"});
  // Dates are numbers of the form yyyymmdd. This one has month 00 and is no calendar date, yet the
  // box is ticked, since the value is not 0.
  w.Run().CurrentDocument.Kopf.LieferDatum = 20050001;
  w.ShowHeadData(true);
  EXPECT_TRUE(w.Check_Lieferdatum->isChecked());
  // The test puts no customer number into the document; 4711 comes from the group's section.
  EXPECT_EQ(w.L_KundenNr->text(), "4711");
  w.Run().CurrentDocument.Kopf.LieferDatum = 0;
  w.ShowHeadData(true);
  EXPECT_FALSE(w.Check_Lieferdatum->isChecked());
  EXPECT_FALSE(w.Date_Lieferdatum->isEnabled());
  EXPECT_EQ(w.Date_Lieferdatum->date(), QDate(2007, 12, 14));
  w.Check_Lieferdatum->setChecked(true);
  EXPECT_TRUE(w.Date_Lieferdatum->isEnabled());
  ASSERT_TRUE(w.StoreHeadData());
  // The date field still shows the fixed today, 14 December 2007, which is stored as no date
  // although the box is ticked. The next day is stored as 20071215.
  EXPECT_EQ(w.Run().CurrentDocument.Kopf.LieferDatum, 0);
  w.Date_Lieferdatum->setDate(QDate(2007, 12, 15));
  ASSERT_TRUE(w.StoreHeadData());
  EXPECT_EQ(w.Run().CurrentDocument.Kopf.LieferDatum, 20071215);
  // Storing also completes the head: the version is filled in and the supplier number is the
  // group's LiefNr.
  EXPECT_EQ(w.Run().CurrentDocument.Kopf.Version, "02.00");
  EXPECT_EQ(w.Run().CurrentDocument.Kopf.LieferantenNr, "900100");
}

TEST_F(UGLWindowTest, PositionPages) {
  TForm_UGL_MainGUI& w = *window_;
  TUGL3& doc = w.Run().CurrentDocument;
  doc.Kopf.Auftragsart = "PA";
  doc.Positionen.Add(Position("1", ""));
  doc.Positionen.Add(Position("2", "A"));
  w.ShowPositionTexts();
  // The edit fields work on the selected row, so a position must be current before anything is
  // typed.
  w.ListView_PosText->setCurrentItem(w.ListView_PosText->topLevelItem(0));
  QTest::keyClicks(w.Edit_Size[1], "1x2");
  EXPECT_EQ(w.Edit_Size[1]->text(), "12");
  // The first size typed creates the position's POZ and sets MassKennung to J; a size of 0, with
  // no other size left, removes the POZ again. POT follows the text lines in the same way.
  ASSERT_TRUE(doc.Positionen.Items(0)->POZ);
  EXPECT_EQ(doc.Positionen.Items(0)->POA.MassKennung, "J");
  w.Edit_Size[1]->setText("0");
  EXPECT_FALSE(doc.Positionen.Items(0)->POZ);
  QTest::keyClicks(w.Edit_Txt[0], "Zeile");
  ASSERT_TRUE(doc.Positionen.Items(0)->POT);
  w.Edit_Txt[0]->clear();
  EXPECT_FALSE(doc.Positionen.Items(0)->POT);

  w.ShowPositionDetails();
  EXPECT_TRUE(w.Button_setPreiseToDB->isEnabled());
  // The row colour comes from PosStatus: A gives light green, L gives red.
  EXPECT_EQ(w.ListView_PosDetails->topLevelItem(1)->background(0).color(), QColor(180, 255, 180));
  w.ListView_PosDetails->setCurrentItem(w.ListView_PosDetails->topLevelItem(0));
  w.Menu_Delete->trigger();
  // Deleting only marks the position with L and keeps it in the list, so a second trigger can take
  // the mark back.
  EXPECT_EQ(doc.Positionen.Items(0)->POA.PosStatus, "L");
  EXPECT_EQ(w.ListView_PosDetails->topLevelItem(0)->background(0).color(), QColor(Qt::red));
  w.Menu_Delete->trigger();
  EXPECT_EQ(doc.Positionen.Items(0)->POA.PosStatus, "");
  w.ListView_PosDetails->setCurrentItem(w.ListView_PosDetails->topLevelItem(1));
  w.Menu_Alternative->trigger();
  // The second position takes over number 1 from the one above it, which is marked L in turn; both
  // stay at their places in the list.
  EXPECT_EQ(doc.Positionen.Items(1)->POA.PosNr, "1");
  EXPECT_EQ(doc.Positionen.Items(0)->POA.PosStatus, "L");
}

TEST_F(UGLWindowTest, GroupDialogs) {
  QTemporaryDir empty;
  TGroupStore none(empty.path(), "KLAWUDE", LibraryGroupHooks(nullptr));
  TGrpWahl noGroups(nullptr, none);
  // Run replaces the modal loop, so the test plays the user and returns the dialog's result code.
  noGroups.Run = [](QDialog&) { return int(QDialog::Rejected); };
  EXPECT_FALSE(noGroups.Choose(0));
  EXPECT_EQ(noGroups.C_Gruppen->item(0)->text(), "(Keine Gruppen)");
  EXPECT_FALSE(noGroups.B_OK->isEnabled());
  EXPECT_FALSE(noGroups.B_del->isEnabled());

  TGroupHooks hooks = LibraryGroupHooks(nullptr);
  hooks.FindSupplier = [](const QString& account) {
    T_KRE_Data k;
    k.LiefNr = account;
    return std::optional<T_KRE_Data>(k);
  };
  TGroupStore store(ugl_, "KLAWUDE", hooks);
  TGrpWahl choice(nullptr, store);
  choice.Run = [&](QDialog&) {
    choice.B_OK->click();
    return choice.result();
  };
  // Only one group exists, yet the argument 5 still leaves Nord selected for the OK click.
  const std::optional<TGrpData> g = choice.Choose(5);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GroupName, "Nord");
  EXPECT_EQ(g->LieferantNr, "70001");

  TCreGrp create(nullptr, store);
  create.FindSupplier = [](const QString& account) {
    T_KRE_Data k;
    k.LiefNr = account;
    // The name must arrive trimmed, and a customer number of 0 counts as none, so its field stays
    // empty.
    k.Name2 = "  Haustechnik West ";
    k.KundenNr = "0";
    return std::optional<T_KRE_Data>(k);
  };
  create.Run = [&](QDialog&) {
    EXPECT_EQ(create.Edit_Name->text(), "Haustechnik West");
    EXPECT_EQ(create.Edit_KundenNr->text(), "");
    EXPECT_FALSE(create.B_getLieferant->isEnabled());
    // The first OK is refused with a message because the customer number is empty; the second,
    // after 815 is entered, closes the dialog with success.
    create.B_OK->click();
    EXPECT_EQ(messages_->Messages().back().text,
              "Bitte geben Sie die Kunden-Nummer beim Lieferanten an.");
    create.Edit_KundenNr->setText("815");
    create.B_OK->click();
    return create.result();
  };
  EXPECT_TRUE(create.CreateForSupplier("70003"));
  // The store that was already open lists the new group behind the existing one.
  EXPECT_EQ(store.Names(), QStringList({"Nord", "Haustechnik West"}));
}

}  // namespace
