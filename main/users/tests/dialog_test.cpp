// The login dialog offscreen: an installation without clients and firms, the firm chosen before
// the password is checked, the switch to a client's data directory, the client list's faults,
// the user who may not choose the client, the first start without a password, creating a client
// and a firm, cancelling, and the start options.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "MainPasswordDlg.h"
#include "PasswordDlg1.h"
#include "UsersFixture.h"

namespace {

using namespace users_test;
namespace ur = user_rights;

class LoginDialogTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    QDir().mkpath(Root() + "SYSTEM");
  }
  void TearDown() override {
    dialog_.reset();
    QDir::setCurrent(savedCurrent_);
    UsersTest::TearDown();
  }

  void WriteSystemFile(const QString& name, const QByteArray& content) {
    QFile file(Root() + "SYSTEM/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  QByteArray SystemFile(const QString& name) {
    QFile file(Root() + "SYSTEM/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // A further client "Filiale" with its own data directory and dictionary.
  QString AddClient() {
    const QString dir = Root() + "DATA/FILIALE/";
    controll_test::WriteTestDictionary(dir);
    WriteSystemFile("DDF_DIR_Filiale", "DATA\\FILIALE\\\r\nWERKORA\r\n");
    return dir;
  }
  void PutInClient(const std::vector<TBenRecord>& records) {
    const QString saved = controll_.Firm().DDF.DataPath;
    controll_.Firm().DDF.DataPath = Root() + "DATA/FILIALE/";
    Put(records);
    controll_.Firm().DDF.DataPath = saved;
  }

  TPasswordDlg1& Dialog(const QString& user = {}) {
    dialog_ = std::make_unique<TPasswordDlg1>(controll_, session_, QStringLiteral("Admin"));
    dialog_->SetStartArguments({});
    dialog_->LeseDDFFile = [this](const QString& client) {
      read_ << client;
      TDDFEnvironment environment;
      environment.RootDir = Root();
      environment.ProgramDir = Root();
      environment.Messages = &CurrentMessageService();
      return ::LeseDDFFile(environment, client, controll_.Firm().DDF);
    };
    if (!user.isEmpty()) dialog_->SetUserName(user);
    return *dialog_;
  }
  template <class T>
  T* Child(const char* name) {
    T* child = dialog_->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QLineEdit* UserEdit() { return Child<QLineEdit>("UserEdit"); }
  QLineEdit* PasswordEdit() { return Child<QLineEdit>("PasswordEdit"); }
  QComboBox* ClientCombo() { return Child<QComboBox>("ClientCombo"); }
  QComboBox* FirmCombo() { return Child<QComboBox>("FirmCombo"); }
  bool PanelShown(const char* name) { return Child<QWidget>(name)->isVisible(); }

  void Start(TPasswordDlg1& dialog) {
    dialog.Prepare();
    dialog.show();
  }
  void TypePassword(const QString& password) {
    PasswordEdit()->clear();
    QTest::keyClicks(PasswordEdit(), password);
  }

  std::unique_ptr<TPasswordDlg1> dialog_;
  QStringList read_;
  QString savedCurrent_ = QDir::currentPath();
};

TEST_F(LoginDialogTest, WithoutClientsAndFirmsOnlyUserAndPasswordAskAndEnterLogsIn) {
  TBenRecord meier = UserRecord("Meier", "meier1", "Team");
  meier.lZeit = "01.12.2025 07:30:00";
  Put({GroupRecord("Team"), meier});
  TPasswordDlg1& dialog = Dialog("Meier");
  Start(dialog);
  EXPECT_FALSE(PanelShown("ClientPanel"));
  EXPECT_FALSE(PanelShown("FirmPanel"));
  EXPECT_TRUE(PasswordEdit()->text().isEmpty());
  EXPECT_EQ(Child<QLabel>("LastLoginLabel")->text(), "01.12.2025 07:30:00");
  EXPECT_TRUE(Child<QLabel>("LastLoginLabel")->isVisible());

  TypePassword("falsch");
  QTest::keyClick(PasswordEdit(), Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.LoginOK());
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  TypePassword("meier1");
  QTest::keyClick(PasswordEdit(), Qt::Key_Return);
  EXPECT_TRUE(dialog.LoginOK());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(session_.State.UserName, "Meier");
  EXPECT_EQ(controll_.Firm().FirmNo, "1");
  EXPECT_TRUE(session_.State.ClientName.isEmpty());
  EXPECT_FALSE(session_.State.NonStandardClient);
  EXPECT_TRUE(read_.isEmpty());
}

TEST_F(LoginDialogTest, TheFirmIsChosenBeforeThePasswordIsChecked) {
  controll_.Firm().DDF.FirmsInUse = true;
  WriteSystemFile("FIRMEN", "1 Standard\r\n3 Zweig\r\n");
  TBenRecord inFirm1 = UserRecord("Meier", "eins", "Team");
  inFirm1.LastFirma = "3 Zweig";
  Put({GroupRecord("Team"), inFirm1});
  Put({GroupRecord("Team"), UserRecord("Meier", "drei", "Team")}, "3");

  TPasswordDlg1& dialog = Dialog("Meier");
  Start(dialog);
  EXPECT_TRUE(PanelShown("FirmPanel"));
  EXPECT_FALSE(PanelShown("ClientPanel"));
  EXPECT_EQ(FirmCombo()->currentText(), "3 Zweig");
  // Firm 1's password is no password of firm 3.
  TypePassword("eins");
  QTest::keyClick(PasswordEdit(), Qt::Key_Return);
  EXPECT_FALSE(dialog.LoginOK());
  EXPECT_EQ(controll_.Firm().FirmNo, "3");

  FirmCombo()->setCurrentText("7 Fremd");
  Child<QPushButton>("OkButton")->click();
  EXPECT_FALSE(dialog.LoginOK());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, "Firma: 7 Fremd nicht angelegt!");

  FirmCombo()->setCurrentText("3 Zweig");
  TypePassword("drei");
  QTest::keyClick(FirmCombo(), Qt::Key_Return);
  ASSERT_TRUE(dialog.LoginOK()) << AllMessages().toStdString();
  EXPECT_EQ(controll_.Firm().FirmNo, "3");
  EXPECT_TRUE(session_.State.NonStandardClient);
  EXPECT_EQ(Get("B", "Meier", "3")->LastFirma, "3 Zweig");
  EXPECT_TRUE(Get("B", "Meier", "1")->lZeit.isEmpty());

  // "1 Standard" goes back to firm 1.
  TPasswordDlg1& again = Dialog("Meier");
  Start(again);
  FirmCombo()->setCurrentText("1 Standard");
  TypePassword("eins");
  Child<QPushButton>("OkButton")->click();
  ASSERT_TRUE(again.LoginOK()) << AllMessages().toStdString();
  EXPECT_EQ(controll_.Firm().FirmNo, "1");
  EXPECT_FALSE(session_.State.NonStandardClient);

  // Esc in the user field confirms through the same steps: the firm is not skipped.
  TPasswordDlg1& third = Dialog("Meier");
  Start(third);
  FirmCombo()->setCurrentText("3 Zweig");
  TypePassword("drei");
  QTest::keyClick(UserEdit(), Qt::Key_Escape);
  ASSERT_TRUE(third.LoginOK()) << AllMessages().toStdString();
  EXPECT_EQ(controll_.Firm().FirmNo, "3");
}

TEST_F(LoginDialogTest, AClientSwitchesTheDataDirectoryBeforeThePasswordIsChecked) {
  controll_.Firm().DDF.ClientsInUse = true;
  WriteSystemFile("MANDANT", "Standard\r\nFiliale\r\n");
  const QString clientDir = AddClient();
  PutInClient({GroupRecord("Team"), UserRecord("Meier", "meier1", "Team")});

  TPasswordDlg1& dialog = Dialog();
  Start(dialog);
  EXPECT_FALSE(PanelShown("ClientPanel"));
  EXPECT_EQ(UserEdit()->toolTip(), "Mandant wechseln = RETURN");
  QTest::keyClicks(UserEdit(), "Meier");
  QTest::keyClick(UserEdit(), Qt::Key_Return);
  EXPECT_TRUE(PanelShown("ClientPanel"));
  EXPECT_EQ(ClientCombo()->currentText(), "Standard");
  EXPECT_EQ(ClientCombo()->count(), 2);
  TypePassword("meier1");

  ClientCombo()->setCurrentText("Gibtsnicht");
  QTest::keyClick(ClientCombo(), Qt::Key_Return);
  EXPECT_FALSE(dialog.LoginOK());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, "Mandant \"Gibtsnicht\" existiert nicht.");
  EXPECT_TRUE(read_.isEmpty());

  ClientCombo()->setCurrentText("Filiale");
  QTest::keyClick(ClientCombo(), Qt::Key_Return);
  ASSERT_TRUE(dialog.LoginOK()) << AllMessages().toStdString();
  EXPECT_EQ(read_, QStringList{"Filiale"});
  EXPECT_EQ(controll_.Firm().DDF.DataPath, clientDir);
  EXPECT_EQ(session_.State.ClientName, "Filiale");
  EXPECT_TRUE(session_.State.NonStandardClient);
  EXPECT_EQ(Get("B", "Meier")->LastMandant, "Filiale");  // in the client's own users file
}

TEST_F(LoginDialogTest, AClientListWithAFaultyLineWarnsAndOffersTheOthers) {
  controll_.Firm().DDF.ClientsInUse = true;
  WriteSystemFile("MANDANT", "Standard\r\nElfZeichen1\r\n");
  TPasswordDlg1& dialog = Dialog();
  Start(dialog);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Warning);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Achtung: Die Mandantenkonfiguration enthält einen Fehler.\nMindestens ein "
            "Mandantenname ist zu lang. Die Länge eines\nNamen darf 10 Stellen nicht "
            "überschreiten.\n\nKonfigurationsdatei: " +
                Root() + "SYSTEM/MANDANT");
  EXPECT_EQ(ClientCombo()->count(), 1);
  EXPECT_EQ(ClientCombo()->currentText(), "Standard");
}

TEST_F(LoginDialogTest, AUserWithoutTheClientRightGoesToHisLastClient) {
  controll_.Firm().DDF.ClientsInUse = true;
  WriteSystemFile("MANDANT", "Standard\r\nFiliale\r\n");
  AddClient();
  QByteArray rights = ur::Filled(ur::kFull);
  rights[ur::kClientChoicePosition - 1] = char(ur::kNone);
  TBenRecord meier = UserRecord("Meier", "meier1", "Team", rights);
  meier.LastMandant = "Filiale";
  Put({GroupRecord("Team"), meier});
  PutInClient({GroupRecord("Team"), meier});

  TPasswordDlg1& dialog = Dialog("Meier");
  // Nor can the command line choose for him.
  dialog.SetStartArguments({"m=Standard"});
  Start(dialog);
  EXPECT_FALSE(PanelShown("ClientPanel"));
  EXPECT_EQ(ClientCombo()->currentText(), "Filiale");
  TypePassword("meier1");
  QTest::keyClick(PasswordEdit(), Qt::Key_Return);
  ASSERT_TRUE(dialog.LoginOK()) << AllMessages().toStdString();
  EXPECT_EQ(read_, QStringList{"Filiale"});
  EXPECT_EQ(session_.State.ClientName, "Filiale");
  EXPECT_TRUE(session_.State.NonStandardClient);
}

TEST_F(LoginDialogTest, TheFirstStartWithoutAPasswordAsksForOneInADialogOfItsOwn) {
  TPasswordDlg1& dialog = Dialog("Admin");
  Start(dialog);
  EXPECT_TRUE(PasswordEdit()->text().isEmpty());
  bool prefilled = true;
  QTimer::singleShot(0, [&] {
    auto* ask = qobject_cast<TMainPasswordDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(ask, nullptr);
    auto* first = ask->findChild<QLineEdit*>("NewPasswordEdit");
    auto* second = ask->findChild<QLineEdit*>("RepeatPasswordEdit");
    prefilled = !first->text().isEmpty() || !second->text().isEmpty();
    QTest::keyClicks(first, "Start#1");
    QTest::keyClicks(second, "Start#2");
    ask->findChild<QPushButton*>("OkButton")->click();  // refused: the two differ
    EXPECT_TRUE(ask->isVisible());
    QTest::keyClicks(first, "Start#1");
    QTest::keyClicks(second, "Start#1");
    ask->findChild<QPushButton*>("OkButton")->click();
  });
  QTest::keyClick(PasswordEdit(), Qt::Key_Return);
  EXPECT_FALSE(prefilled);
  ASSERT_TRUE(dialog.LoginOK()) << AllMessages().toStdString();
  EXPECT_TRUE(session_.State.MainUser);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, "Die beiden Eingaben stimmen nicht überein.");
  const auto admin = Get("B", "Admin");
  ASSERT_TRUE(admin);
  EXPECT_TRUE(PasswordIs(*admin, "Start#1"));
}

TEST_F(LoginDialogTest, OnlyTheMainUserWithHisPasswordCreatesAClient) {
  controll_.Firm().DDF.ClientsInUse = true;
  WriteSystemFile("MANDANT", "Standard\r\n");
  Put({GroupRecord("Team"), UserRecord("Admin", "chef", ""), UserRecord("Meier", "m", "Team")});
  QStringList opened;
  TPasswordDlg1& dialog = Dialog("Meier");
  dialog.OpenNotesEditor = [&](const QString& folder, const QString& filter, const QString& file) {
    opened << folder << filter << file;
    QDir::setCurrent(folder);
  };
  Start(dialog);
  ClientCombo()->setCurrentText("Neu");
  QTest::mouseDClick(Child<QLabel>("ClientLabel"), Qt::LeftButton);
  EXPECT_TRUE(messages_->Messages().empty());  // not the main user: nothing happens

  UserEdit()->setText("Admin");
  QTest::keyClick(UserEdit(), Qt::Key_Return);
  ClientCombo()->setCurrentText("Neu");
  TypePassword("falsch");
  QTest::mouseDClick(Child<QLabel>("ClientLabel"), Qt::LeftButton);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_FALSE(messages_->Messages()[0].question);
  EXPECT_TRUE(read_.isEmpty());

  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Yes);
  TypePassword("chef");
  QTest::mouseDClick(Child<QLabel>("ClientLabel"), Qt::LeftButton);
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_EQ(messages_->Messages()[0].text,
            "Der Mandant: Neu ist nicht angelegt!\nWollen Sie diesen anlegen?");
  EXPECT_EQ(read_, QStringList{"Neu"});
  EXPECT_TRUE(QFile::exists(Root() + "SYSTEM/DDF_DIR_Neu"));
  EXPECT_EQ(SystemFile("MANDANT"), "Standard\r\nNeu\r\n");
  EXPECT_EQ(opened, (QStringList{Root() + "SYSTEM/", "|DDF Dateien(*.)|*.", "DDF_DIR_Neu"}));
  EXPECT_EQ(QDir::currentPath() + "/", Root());
  EXPECT_EQ(dialog.Login().FoundUser().LastMandant, "Neu");

  // A name that could be a path is refused.
  messages_->Clear();
  ClientCombo()->setCurrentText("../x");
  QTest::mouseDClick(Child<QLabel>("ClientLabel"), Qt::LeftButton);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_EQ(read_, QStringList{"Neu"});
}

TEST_F(LoginDialogTest, AFirmEntryNeedsTheMainUserADigitAndAName) {
  controll_.Firm().DDF.FirmsInUse = true;
  Put({GroupRecord("Team"), UserRecord("Meier", "meier1", "Team"),
       UserRecord("Admin", "chef", "")});
  TPasswordDlg1& dialog = Dialog("Meier");
  Start(dialog);
  EXPECT_EQ(SystemFile("FIRMEN"), "1 Standard\r\n");  // a missing list is created
  EXPECT_EQ(FirmCombo()->currentText(), "1 Standard");

  // Another user, and the main user without his password, add nothing.
  TypePassword("meier1");
  FirmCombo()->setCurrentText("5 Zweig");
  QTest::mouseDClick(Child<QLabel>("FirmLabel"), Qt::LeftButton);
  EXPECT_TRUE(messages_->Messages().empty());
  UserEdit()->setText("Admin");
  QTest::keyClick(UserEdit(), Qt::Key_Return);
  TypePassword("falsch");
  FirmCombo()->setCurrentText("5 Zweig");
  QTest::mouseDClick(Child<QLabel>("FirmLabel"), Qt::LeftButton);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith("Eine Firma kann nur der Hauptbenutzer"));
  EXPECT_EQ(SystemFile("FIRMEN"), "1 Standard\r\n");

  messages_->Clear();
  TypePassword("chef");
  messages_->QueueAnswer(MessageAnswer::Yes);
  FirmCombo()->setCurrentText("Zweig");
  QTest::mouseDClick(Child<QLabel>("FirmLabel"), Qt::LeftButton);
  ASSERT_EQ(messages_->Messages().size(), 2u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Die Firma: Zweig ist nicht angelegt!\nDie Dateien werden (wenn nicht vorhanden)\n "
            "beim Programmstart angelegt!\n\nWICHTIG!\nTragen Sie im Firmenstamm die richtigen "
            "Werte ein!\n\nWollen Sie diese Firma nun anlegen?");
  EXPECT_EQ(messages_->Messages()[1].text,
            "Firma: >Zweig< kann nicht angelegt werden!\nBitte eine Nummer von 1..9 und ein "
            "Namen vergeben!");
  EXPECT_EQ(SystemFile("FIRMEN"), "1 Standard\r\n");

  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Yes);
  FirmCombo()->setCurrentText("5 Zweig");
  QTest::mouseDClick(Child<QLabel>("FirmLabel"), Qt::LeftButton);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(SystemFile("FIRMEN"), "1 Standard\r\n5 Zweig\r\n");
  EXPECT_EQ(FirmCombo()->count(), 2);
}

TEST_F(LoginDialogTest, CancelEndsWithoutLogin) {
  Put({GroupRecord("Team"), UserRecord("Meier", "meier1", "Team")});
  TPasswordDlg1& dialog = Dialog("Meier");
  Start(dialog);
  TypePassword("meier1");
  Child<QPushButton>("CancelButton")->click();
  EXPECT_FALSE(dialog.LoginOK());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(Get("B", "Meier")->lZeit.isEmpty());
}

TEST_F(LoginDialogTest, TheStartOptionsPresetClientAndFirmTheFirstTime) {
  controll_.Firm().DDF.ClientsInUse = true;
  controll_.Firm().DDF.FirmsInUse = true;
  WriteSystemFile("MANDANT", "Standard\r\nFiliale\r\n");
  WriteSystemFile("FIRMEN", "1 Standard\r\n3 Zweig\r\n");
  TPasswordDlg1& dialog = Dialog("Meier");
  dialog.SetStartArguments({"lwtest", "M=Filiale", "f=3 Zweig", "m=Anders"});
  Start(dialog);
  EXPECT_EQ(ClientCombo()->currentText(), "Filiale");
  EXPECT_EQ(FirmCombo()->currentText(), "3 Zweig");
  // Later lookups show the user's own last choice.
  UserEdit()->setText("Schulz");
  QTest::keyClick(UserEdit(), Qt::Key_Return);
  EXPECT_EQ(ClientCombo()->currentText(), "Standard");
  EXPECT_EQ(FirmCombo()->currentText(), "1 Standard");
}

}  // namespace
