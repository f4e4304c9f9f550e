// What the main window hosts: the libraries and programs of its menus, the news ticker, the call
// monitor and the internal mail, as they stand after the login on a fresh root (no library, no
// CAPI adapter, no feed server).
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>

#include "CallMonitorPanel.h"
#include "CapiConfigData.h"
#include "MailController.h"
#include "MenuRights.h"
#include "NewMailDialog.h"
#include "StartFixture.h"
#include "SuiteLibraries.h"
#include "TickerPanel.h"
#include "WKMessenger.h"
#include "foundation/modules/ModuleIds.h"

namespace mainwin_test {
namespace {

using namespace menu_positions;
using namespace menu_rights;

class CommsTest : public ProgramRootTest {
 protected:
  void SetUp() override {
    ProgramRootTest::SetUp();
    WriteDDFDir();
  }
  void StartAndLogin(const QByteArray& rights = user_rights::Filled(kFull)) {
    LoginAnswer answer;
    answer.rights = rights;
    answers_.push_back(answer);
    ASSERT_TRUE(StartProgram(Options()));
    ASSERT_TRUE(RunDeferredStart());
    messages_->Clear();
  }
};

TEST_F(CommsTest, LibrariesThatAreMissingAnswerWithTheirMessages) {
  StartAndLogin();
  // The document management stays disabled without its library.
  EXPECT_FALSE(MainForm()->ToolbarAction(btnDokumente)->isEnabled());
  EXPECT_FALSE(MainForm()->MenuEntry(kDokumente)->isEnabled());
  EXPECT_FALSE(MainForm()->Libraries().DocumentLibraryReady());

  struct Case {
    TMenuPos entry;
    const char* text;
  };
  const Case cases[] = {
      {kUGL, "Die UGL-Schnittstelle konnte nicht geladen werden."},
      {kMareon, "Die Mareon-Schnittstelle konnte nicht geladen werden."},
      // The system information names the file it tried.
      {kInfo, " kann nicht geladen werden!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    messages_->Clear();
    MainForm()->MenuEntry(c.entry)->trigger();
    ASSERT_EQ(Texts(MessageKind::Error).size(), 1);
    EXPECT_TRUE(Texts(MessageKind::Error).first().endsWith(QString::fromUtf8(c.text)));
    EXPECT_EQ(QDir::currentPath() + u'/', Root());
  }
}

TEST_F(CommsTest, MissingLibraryIsReportedEvenWhenTheRightsForbidTheEntry) {
  // The load test comes first: without the library the message shows whatever the rights say.
  StartAndLogin(user_rights::Filled(kFull));
  MainForm()->SetPermitted(MainForm()->MenuEntry(kUGL), false);
  MainForm()->Libraries().miUGLClick(QStringLiteral("miUGL"));
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{"Die UGL-Schnittstelle konnte nicht geladen werden."});
}

TEST_F(CommsTest, HostValuesAreTheProgramWideState) {
  StartAndLogin();
  const TMainWindowValues values = MainForm()->Values();
  EXPECT_EQ(values.RootDir, Root());
  EXPECT_EQ(values.DataPath, DataPath());
  EXPECT_EQ(values.FirmNo, QStringLiteral("1"));
  EXPECT_EQ(values.UserName, QStringLiteral("Meier"));
  EXPECT_EQ(values.UserSettingsDir, UserSettingsDir());
  EXPECT_EQ(values.HelpFile, QString());
  EXPECT_FALSE(MainForm()->IsModuleOpen(module_ids::WKBelegBook));
  EXPECT_TRUE(MainForm()->EntryUsable(TMainEntry::UGL));
  MainForm()->SetEntryEnabled(TMainEntry::UGL, false);
  EXPECT_FALSE(MainForm()->EntryUsable(TMainEntry::UGL));
}

TEST_F(CommsTest, TickerFollowsItsMenuEntryAndTheRights) {
  struct Case {
    const char* name;
    uint8_t right;
    bool settings;
    bool entry;
  };
  const Case cases[] = {
      {"usable", kFull, true, true},
      {"read-only: the settings go", kRead, false, true},
      {"not usable: no ticker", kNone, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAndLogin([&c] {
      QByteArray rights = user_rights::Filled(kFull);
      rights[ItemPosition(kNewsticker) - 1] = char(c.right);
      return rights;
    }());
    EXPECT_EQ(MainForm()->MenuEntry(kNewsticker)->isEnabled(), c.entry);
    EXPECT_EQ(MainForm()->Ticker().SettingsAction()->isEnabled(), c.settings);
    if (!c.entry) {
      EXPECT_FALSE(MainForm()->Ticker().Panel()->isVisible());
      EXPECT_FALSE(MainForm()->Ticker().ShowAction()->isChecked());
    }
    EXPECT_TRUE(MainForm()->Ticker().MayUpdate());
    MainForm()->Modules().Register(1,
                                   TModuleWindowFactory{[] { return new QWidget; }, {}, {}, false});
    MainForm()->OpenModule(1, QStringLiteral("Adressen"));
    EXPECT_FALSE(MainForm()->Ticker().MayUpdate());
    start_.reset();
  }
}

TEST_F(CommsTest, CallMonitorWithoutAdapterShowsItsStateAndOpensItsSettings) {
  StartAndLogin();
  EXPECT_EQ(MainForm()->StatusPanel(2)->text(), QStringLiteral("kein Capi"));
  EXPECT_EQ(MainForm()->StatusPanel(2)->width(), 80);
  EXPECT_FALSE(MainForm()->CallMonitor().CallBar()->isVisible());

  MainForm()->MenuEntry(kCapiEinstellungen)->trigger();
  QMdiSubWindow* sub = MainForm()->Opener().FindChild("CapiConfig");
  ASSERT_NE(sub, nullptr);
  EXPECT_STREQ(sub->widget()->metaObject()->className(), "TCapiConfig");
  EXPECT_EQ(sub->widget()->windowTitle(), QStringLiteral("Capi-Einstellungen"));
  sub->close();
  ASSERT_TRUE(WaitFor([this] { return MainForm()->Opener().ModuleWindows().isEmpty(); }));

  // With the monitor switched on the settings ask first.
  MainForm()->CallMonitor().Config().Enabled = true;
  messages_->QueueAnswer(MessageAnswer::No);
  MainForm()->MenuEntry(kCapiEinstellungen)->trigger();
  EXPECT_EQ(MainForm()->Opener().FindChild("CapiConfig"), nullptr);
  EXPECT_EQ(messages_->Messages().size(), 1u);
  MainForm()->CallMonitor().Config() = TCapiConfigData();
}

TEST_F(CommsTest, CallMonitorSettingsFollowProgramEndRights) {
  QByteArray rights = user_rights::Filled(kFull);
  rights[ItemPosition(kProgrammBeenden) - 1] = char(kNone);
  StartAndLogin(rights);
  EXPECT_FALSE(MainForm()->CallMonitor().SettingsAction()->isEnabled());
  EXPECT_FALSE(MainForm()->MenuEntry(kProgrammBeenden)->isEnabled());
}

TEST_F(CommsTest, MemoFromTheMessengerIsStoredInTheUsersMailFolder) {
  StartAndLogin();
  const QString exchange = Root() + "EXCHANGE/";
  QDir().mkpath(exchange);
  TMailSettings settings = MainForm()->Mail().Settings;
  EXPECT_EQ(settings.UserName, QStringLiteral("Meier"));
  settings.Pfad23 = exchange;
  MainForm()->Mail().Settings = settings;
  ASSERT_TRUE(MainForm()->Messenger().OnNewMemo);
  MainForm()->Messenger().OnNewMemo(&MainForm()->Messenger(), "Schulz | PC2", "17.12.2026 10:15:00",
                                    {"Bitte zurückrufen"});
  const QStringList files = QDir(exchange + "MAIL/Meier").entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1) << Texts().join("\n").toStdString();
  EXPECT_TRUE(files.first().endsWith(".WRM"));
  EXPECT_TRUE(MainForm()->Mail().Panel()->toPlainText().contains("Nachricht!"));
}

TEST_F(CommsTest, MailDialogComesBackWhereItWasClosed) {
  StartAndLogin();
  int shown = 0;
  QRect closedAt, openedAt;
  MainForm()->Mail().ExecDialog = [&](TNewMailDialog& dialog) {
    dialog.show();
    openedAt = dialog.geometry();
    if (shown++ == 0) dialog.move(dialog.pos() - QPoint(37, 23));
    closedAt = dialog.geometry();
    static_cast<QDialog&>(dialog).done(0);
  };
  MainForm()->Mail().WriteMessage();
  const QRect first = closedAt;
  MainForm()->Mail().ReadMessages();
  EXPECT_EQ(openedAt, first);
}

TEST_F(CommsTest, MailPanelShowsTheStationAfterTheStart) {
  StartAndLogin();
  EXPECT_EQ(MainForm()->Mail().Panel()->toPlainText(),
            MainForm()->Messenger().Computer() + "\n" + MainForm()->Messenger().User());
}

}  // namespace
}  // namespace mainwin_test
