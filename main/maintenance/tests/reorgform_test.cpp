// The reorganisation window on real files: the refusals of the safety panel (another module
// window, the firm file held by another process), a whole run with its protocol file, the typed
// stop and "sto"+Esc+"p", the end of the program after the message, two runs a second apart, and
// the chain checker from the picture.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "DataDirFixture.h"
#include "EventWait.h"
#include "TableIds.h"
#include "VAccess.h"
#include "maintenance/forms/RecordCheckForm.h"
#include "maintenance/forms/ReorgForm.h"
#include "widgets/Hinweis.h"

namespace {

class ReorgFormTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    auto ger = View("GER_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableDevice, *ger));
    for (const char* n : {"G1", "G2"}) {
      ger->Clear();
      ger->SetFieldValue("G_Konto", std::string(n));
      ASSERT_EQ(ger->Insert(), 0);
    }
    // The firm file, as the program has it before the window opens.
    auto firm = View("FIR_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableFirm, *firm));
  }
  std::unique_ptr<TReorgForm> Window(int others = 0) {
    TReorgFormServices services;
    services.Controll = &controll_;
    services.OtherModuleWindows = [others] { return others; };
    services.EndApplication = [this] { ++ends_; };
    services.ShowProtocol = [this](TInfo&) { ++protocolsShown_; };
    return std::make_unique<TReorgForm>(services);
  }
  // The device entry alone, from the selection.
  void RunDevices(TReorgForm& form) {
    form.B_AReorgClick();
    for (int i = 0; i < form.List()->count(); ++i)
      form.List()->item(i)->setCheckState(
          form.List()->item(i)->text() == u"Geräte" ? Qt::Checked : Qt::Unchecked);
    messages_->QueueAnswer(MessageAnswer::Yes);
    form.B_ARStartClick();
  }
  int ends_ = 0;
  int protocolsShown_ = 0;
};

TEST_F(ReorgFormTest, AnotherModuleWindowOnlyLetsTheWindowClose) {
  auto form = Window(1);
  form->FormActivate();
  EXPECT_TRUE(form->Memo()->toPlainText().contains(
      QStringLiteral("- Sie müssen alle Programmteile schließen,")));
  EXPECT_EQ(form->SafetyButton()->text(), QStringLiteral("Fenster schließen"));
  EXPECT_FALSE(form->RestartRequired());
  form->SB1Click();
  EXPECT_EQ(ends_, 0);
}

TEST_F(ReorgFormTest, ThePicturesShiftRightClickOpensTheChainChecker) {
  TReorgFormServices services;
  services.Controll = &controll_;
  services.OtherModuleWindows = [] { return 0; };
  QStringList keys;
  services.ShowChainCheck = [&keys](QWidget*, const QString& key) { keys << key; };
  TReorgForm form(services);
  auto* image = form.findChild<QLabel*>(QStringLiteral("Image1"));
  ASSERT_NE(image, nullptr);
  QTest::mouseClick(image, Qt::RightButton);
  QTest::mouseClick(image, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_TRUE(keys.isEmpty());
  // Before the first project routine there is no project to name.
  QTest::mouseClick(image, Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(keys, QStringList{QString()});
}

TEST_F(ReorgFormTest, FirmFileHeldByAnotherProcessRefuses) {
  QProcess holder;
  // A second process holds the firm file exclusively until its input ends.
  holder.setProgram(QCoreApplication::applicationFilePath());
  holder.setArguments({QStringLiteral("--gtest_filter=ReorgHolder.Hold")});
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("REORG_HOLD_FILE"),
             controll_.GetTableFileName(kTableFirm, QStringLiteral("FIR")));
  holder.setProcessEnvironment(env);
  holder.start();
  ASSERT_TRUE(holder.waitForStarted());
  QByteArray said;
  ASSERT_TRUE(ServeEventsUntil(
      [&] {
        said += holder.readAllStandardOutput();
        return said.contains("held\n") || holder.state() == QProcess::NotRunning;
      },
      20000, 10));
  ASSERT_TRUE(said.contains("held\n")) << said.toStdString();
  auto form = Window();
  form->FormActivate();
  EXPECT_TRUE(form->Memo()->toPlainText().contains(
      QStringLiteral("- Auf die Datenbank wird noch zugegriffen.")));
  EXPECT_EQ(form->SafetyButton()->text(), QStringLiteral("Fenster schließen"));
  // The program gave up its own firm file for the test: it ends with the window.
  EXPECT_TRUE(form->RestartRequired());
  holder.closeWriteChannel();
  EXPECT_TRUE(holder.waitForFinished(20000));
}

TEST_F(ReorgFormTest, RunSavesTheProtocolAndClosingEndsTheProgram) {
  {
    auto form = Window();
    form->FormActivate();
    ASSERT_TRUE(form->RestartRequired()) << form->Memo()->toPlainText().toStdString();
    form->SB1Click();
    RunDevices(*form);
    EXPECT_EQ(protocolsShown_, 1);
    const QString first = form->ProtocolFile();
    ASSERT_FALSE(first.isEmpty()) << AllMessages().toStdString();
    EXPECT_TRUE(
        form->Protocol().Lines().join(u'\n').contains(QStringLiteral("erfolgreich reorganisiert")))
        << form->Protocol().Lines().join(u'\n').toStdString();
    // The next second gives the next file.
    const QDateTime next = QDateTime::currentDateTime().addSecs(1);
    ASSERT_TRUE(ServeEventsUntil([&] { return QDateTime::currentDateTime() >= next; }, 3000, 10));
    RunDevices(*form);
    EXPECT_NE(form->ProtocolFile(), first);
    EXPECT_EQ(
        QDir(Root() + QStringLiteral("DATA")).entryList({QStringLiteral("Reorg_*.txt")}).size(), 2);
    form->close();
    EXPECT_EQ(ends_, 1);
    EXPECT_TRUE(Texts(MessageKind::Information)
                    .join(u'\n')
                    .contains(QStringLiteral("ist es erforderlich die Anwendung neu zu starten.")));
  }
}

TEST_F(ReorgFormTest, TypedStopAsksAndEscStartsTheWordAgain) {
  for (bool withEsc : {true, false}) {
    SCOPED_TRACE(withEsc);
    auto form = Window();
    form->FormActivate();
    form->SB1Click();
    bool typed = false;
    form->OnPump = [&] {
      if (typed) return;
      typed = true;
      if (withEsc) {
        QTest::keyClicks(form.get(), QStringLiteral("sto"));
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QTest::keyClicks(form.get(), QStringLiteral("p"));
      } else {
        messages_->QueueAnswer(MessageAnswer::Yes);
        QTest::keyClicks(form.get(), QStringLiteral("stop"));
      }
    };
    messages_->Clear();
    RunDevices(*form);
    const QString protocol = form->Protocol().Lines().join(u'\n');
    EXPECT_EQ(protocol.contains(QStringLiteral("Abbruch der Reorganisation durch den Benutzer")),
              !withEsc)
        << protocol.toStdString();
    int asked = 0;
    for (const auto& m : messages_->Messages()) asked += m.text == u"Reorg wirklich abbrechen?";
    EXPECT_EQ(asked, withEsc ? 0 : 1);
    form->close();
  }
}

// The record check window: due only with an old file that holds records, then converted with the
// end button shown.
TEST_F(ReorgFormTest, RecordCheckWindowConvertsWhatIsDue) {
  TRecordCheckForm form(controll_);
  EXPECT_FALSE(form.CheckDue());
  {
    auto pma = View("PMA_Table526");
    ASSERT_TRUE(controll_.OpenTable(kTablePositionParts526, *pma));
    pma->Clear();
    pma->SetFieldValue("KommNr", std::string("P1"));
    ASSERT_EQ(pma->Insert(), 0);
  }
  ASSERT_TRUE(form.CheckDue());
  EXPECT_TRUE(form.EndButton()->isHidden());
  EXPECT_TRUE(form.RunConversion());
  EXPECT_EQ(form.StatusLabel()->text(), QStringLiteral("Dateiüberprüfung erfolgreich beendet!"));
  EXPECT_EQ(form.Meter()->value(), 100);
  EXPECT_FALSE(form.EndButton()->isHidden());
  EXPECT_FALSE(form.CheckDue());
}

}  // namespace

// The second process of FirmFileHeldByAnotherProcessRefuses; skipped unless started by it.
TEST(ReorgHolder, Hold) {
  const QByteArray file = qgetenv("REORG_HOLD_FILE");
  if (file.isEmpty()) GTEST_SKIP();
  controll_test::ExclusiveHold hold(QString::fromUtf8(file));
  ASSERT_EQ(hold.Status(), 0);
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  char buffer[16];
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
}
