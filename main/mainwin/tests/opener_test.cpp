// The module opener: every module number of the table opens its registered window once and
// brings it back on the next call; the numbers with rules of their own; the entries of modules
// whose windows do not exist; placements and the window menu.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "FormPosi.h"
#include "StartFixture.h"
#include "foundation/modules/ModuleTable.h"

namespace mainwin_test {
namespace {

using namespace menu_positions;

// A module window of the tests: a plain widget that counts its creations and preparations.
struct ModuleCounts {
  // Both maps are keyed by module number, and operator[] starts a missing number at 0, so a module
  // that was never prepared compares equal to 0.
  std::map<int, int> created;
  std::map<int, int> prepared;
};

// The lambdas copy the number and the caption but keep a reference to counts, so counts must
// outlive every use of the factory.
TModuleWindowFactory CountingFactory(int n, ModuleCounts& counts, QString ownCaption = {}) {
  TModuleWindowFactory factory;
  factory.Create = [n, &counts, ownCaption] {
    // Counted at creation, so a second count for a number means a new window and not one brought
    // back.
    ++counts.created[n];
    auto* window = new QWidget;
    window->setFocusPolicy(Qt::StrongFocus);
    // Without an own caption the title is a fixed text that no test passes to OpenModule; a test
    // can thus tell whether the opener replaced the title or left it.
    window->setWindowTitle(ownCaption.isEmpty() ? QStringLiteral("eigener Titel") : ownCaption);
    window->resize(300, 200);
    return window;
  };
  factory.Prepare = [n, &counts](QWidget&) { ++counts.prepared[n]; };
  return factory;
}

class OpenerTest : public ProgramRootTest {
 protected:
  // The program is not started here, so that a test can still set configure_ before it calls
  // StartProgram.
  void SetUp() override {
    ProgramRootTest::SetUp();
    WriteDDFDir();
  }
  // Starts with a window registered for every number of the module table.
  void StartWithAllModules() {
    configure_ = [this](THauptform& form) {
      // Numbers without a table entry are skipped. A number the program has already registered
      // gets the counting factory in place of its own window.
      for (int n = 1; n <= module_ids::kLastModule; ++n)
        if (ModuleInfo(n)) form.Modules().Register(n, CountingFactory(n, counts_));
      form.UpdateMenuItems();
    };
    // ASSERT_TRUE returns without a value, so this helper has to be void; a failure ends the
    // helper and not the test that called it.
    ASSERT_TRUE(StartProgram(Options()));
  }
  TModuleOpener& Opener() { return MainForm()->Opener(); }
  int OpenCount() { return int(Opener().ModuleWindows().size()); }

  ModuleCounts counts_;
};

// The windows stay open through the whole loop, so the expected count rises by one per module.
// That also shows that no module closes another or takes over its window.
TEST_F(OpenerTest, EveryModuleOpensOnceAndComesBackOnTheSecondCall) {
  StartWithAllModules();
  MainForm()->Controll().Firm().Settings.mitREBuch = true;
  int open = 0;
  for (int n = 1; n <= module_ids::kLastModule; ++n) {
    const TModuleInfo* info = ModuleInfo(n);
    // 34 and 54 refuse each other, so in one common run the second of them would get no window.
    if (!info || n == 34 || n == 54) continue;  // the exclusive pair has its own test
    SCOPED_TRACE(n);
    const QString caption = QStringLiteral("Modul %1").arg(n);
    MainForm()->OpenModule(n, caption);
    // The name is searched in capitals, while other tests use mixed case such as "BenutzerForm":
    // the search must ignore case.
    QMdiSubWindow* sub = Opener().FindChild(QString::fromLatin1(info->WindowName).toUpper());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(counts_.created[n], 1);
    // For number 7 the title becomes "Modul 7", unless the table lets the module keep the title
    // its factory set.
    EXPECT_EQ(sub->widget()->windowTitle(),
              info->KeepsOwnCaption ? QStringLiteral("eigener Titel") : caption);
    // Preparing belongs to creation: the count is 1 or 0 here and must be the same after the
    // second call below.
    EXPECT_EQ(counts_.prepared[n], info->PreparedAfterCreation ? 1 : 0);
    EXPECT_EQ(OpenCount(), ++open);

    // Minimized first, so that the second call has something to do: it must restore the window and
    // make it active, not just find it.
    sub->showMinimized();
    MainForm()->OpenModule(n, caption);
    EXPECT_EQ(counts_.created[n], 1);
    EXPECT_EQ(counts_.prepared[n], info->PreparedAfterCreation ? 1 : 0);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(MainForm()->MdiArea()->activeSubWindow(), sub);
    EXPECT_EQ(OpenCount(), open);
  }
  // A null override cursor means that each wait cursor set while opening was taken back.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OpenerTest, NumbersWithoutModuleOpenNothing) {
  // All windows are registered, so an empty window list is due to the number and not to a missing
  // factory.
  StartWithAllModules();
  for (int n : {0, 29, 32, 56, 61, 255}) {
    SCOPED_TRACE(n);
    MainForm()->OpenModule(n, QStringLiteral("x"));
    EXPECT_EQ(OpenCount(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

// An empty client name counts as the standard client, just like "Standard"; another name gives the
// error, which quotes that name.
TEST_F(OpenerTest, UsersWindowOnlyForTheStandardClient) {
  StartWithAllModules();
  struct Case {
    QString client;
    bool opens;
  };
  for (const Case& c : {Case{"", true}, Case{"Standard", true}, Case{"Filiale", false}}) {
    SCOPED_TRACE(c.client.toStdString());
    // The error list is compared as a whole, so messages of an earlier round must not remain in
    // it.
    messages_->Clear();
    MainForm()->Login().State.ClientName = c.client;
    MainForm()->OpenModule(25, QStringLiteral("Benutzerverwaltung"));
    EXPECT_EQ(Opener().FindChild("BenutzerForm") != nullptr, c.opens);
    if (!c.opens) {
      EXPECT_EQ(Texts(MessageKind::Error),
                QStringList{"Um die Benutzerrechte zu bearbeiten, müssen Sie sich\n"
                            "als Standardmandant einloggen. Aktueller Mandant: Filiale."});
    }
    // Without this the round for "Filiale" would still find the window opened in the round for
    // "Standard".
    if (QMdiSubWindow* sub = Opener().FindChild("BenutzerForm")) sub->close();
    QApplication::processEvents();
  }
}

// Both orders are tried because the texts differ in their last character: "!" when 54 is open and
// 34 is refused, "." when 34 is open and 54 is refused.
TEST_F(OpenerTest, OpenItemsAndReceiptsBookNeverTogether) {
  StartWithAllModules();
  MainForm()->OpenModule(54, QStringLiteral("Rechnungen - Eingangs-/Ausgangsbuch"));
  MainForm()->OpenModule(34, QStringLiteral("Offene Posten"));
  EXPECT_EQ(Opener().FindChild("OP_Form"), nullptr);
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{"Die Module \"Rechnungsbuch\" und \"Offene Posten\"\n"
                        "dürfen nicht parallel geöffnet werden!"});
  // As long as 54 is open, 34 stays refused; it has to go before the opposite order can be tried.
  Opener().FindChild("EinAusBuch_Form")->close();
  QApplication::processEvents();

  messages_->Clear();
  MainForm()->OpenModule(34, QStringLiteral("Offene Posten"));
  // The second call must bring back the module's own window without an error, so the rule looks at
  // the other module only.
  MainForm()->OpenModule(34, QStringLiteral("Offene Posten"));
  MainForm()->OpenModule(54, QStringLiteral("Rechnungen - Eingangs-/Ausgangsbuch"));
  EXPECT_EQ(Opener().FindChild("EinAusBuch_Form"), nullptr);
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{"Die Module \"Rechnungsbuch\" und \"Offene Posten\"\n"
                        "dürfen nicht parallel geöffnet werden."});
  // Three calls for 34 made one window: the first was refused before the factory ran, the second
  // created it, the third brought it back.
  EXPECT_EQ(counts_.created[34], 1);
}

// The message count follows the steps: 1 after Cancel, 2 after Yes, and still 2 when the window is
// already open or the monitor is off.
TEST_F(OpenerTest, CallMonitorSettingsAskWhileTheMonitorIsOn) {
  StartWithAllModules();
  messages_->Clear();
  bool monitorOn = true;
  // The hook reads monitorOn by reference, so changing the variable later changes the answer
  // without setting a new hook.
  Opener().CallMonitorEnabled = [&monitorOn] { return monitorOn; };
  // The answer is queued first, because the question is asked and answered inside OpenModule.
  messages_->QueueAnswer(MessageAnswer::Cancel);
  MainForm()->OpenModule(58, QStringLiteral("Capi-Einstellungen"));
  EXPECT_EQ(Opener().FindChild("CapiConfig"), nullptr);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].question);
  EXPECT_TRUE(
      messages_->Messages()[0].text.endsWith("Möchten Sie nun die Einstellungen vornehmen?"));

  messages_->QueueAnswer(MessageAnswer::Yes);
  MainForm()->OpenModule(58, QStringLiteral("Capi-Einstellungen"));
  EXPECT_NE(Opener().FindChild("CapiConfig"), nullptr);
  // An open settings window is only brought back.
  MainForm()->OpenModule(58, QStringLiteral("Capi-Einstellungen"));
  EXPECT_EQ(messages_->Messages().size(), 2u);

  // An open window would only be brought back; closing it makes the next call go through the check
  // of the monitor again.
  Opener().FindChild("CapiConfig")->close();
  QApplication::processEvents();
  monitorOn = false;
  MainForm()->OpenModule(58, QStringLiteral("Capi-Einstellungen"));
  EXPECT_NE(Opener().FindChild("CapiConfig"), nullptr);
  EXPECT_EQ(messages_->Messages().size(), 2u);
}

TEST_F(OpenerTest, FactoryErrorReachesTheCallerWithTheCursorRestored) {
  configure_ = [](THauptform& form) {
    TModuleWindowFactory factory;
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a factory that returns a widget.
    factory.Create = []() -> QWidget* { throw std::runtime_error("kaputt"); };
    form.Modules().Register(1, factory);
  };
  ASSERT_TRUE(StartProgram(Options()));
  // Called directly, OpenModule lets the exception through, but only after it has put the cursor
  // back.
  EXPECT_THROW(MainForm()->OpenModule(1, QStringLiteral("Adressen")), std::runtime_error);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Through the menu the error becomes a message.
  MainForm()->MenuEntry(kAdressen)->trigger();
  // The message is the exception's own text, and it appears once: the direct call above reported
  // nothing itself.
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{"kaputt"});
}

TEST_F(OpenerTest, EntriesOfModulesWithoutWindowsStayDisabled) {
  configure_ = [this](THauptform& form) {
    form.Modules().Register(1, CountingFactory(1, counts_));
    // A module whose window is not there: the day-wage orders, taken out of the registry.
    form.Modules().Unregister(module_ids::Tagelohn);
  };
  ASSERT_TRUE(StartProgram(Options()));
  EXPECT_TRUE(MainForm()->MenuEntry(kAdressen)->isEnabled());  // Adressen
  EXPECT_TRUE(MainForm()->ToolbarAction(menu_rights::btnAdressen)->isEnabled());
  EXPECT_TRUE(
      MainForm()->MenuEntry(kBetriebsparameter)->isEnabled());  // Betriebsparameter, of the program
  EXPECT_FALSE(MainForm()->MenuEntry(kRegieauftrag)->isEnabled());
  // The reorganisation is registered by the program's wiring.
  EXPECT_TRUE(MainForm()->MenuEntry(kDateiueberpruefung)->isEnabled());
  // The tender window and the post-calculation are registered by the program's wiring.
  EXPECT_TRUE(MainForm()->MainMenuAction(Ausschreibung)->isEnabled());
  EXPECT_TRUE(MainForm()->ToolbarAction(menu_rights::btnNachkalk)->isEnabled());
  EXPECT_TRUE(MainForm()->MenuEntry(kProgrammBeenden)->isEnabled());  // Programm beenden
  // Menu "&Adressen" twice: one window.
  MainForm()->MenuEntry(kAdressen)->trigger();
  MainForm()->ToolbarAction(menu_rights::btnAdressen)->trigger();
  // The menu entry and the toolbar button lead to the same module number, so the second trigger
  // finds the window of the first.
  EXPECT_EQ(counts_.created[1], 1);
}

TEST_F(OpenerTest, OpeningThePaymentsFromTheMenuForgetsAPendingProject) {
  uint32_t seen = 0;
  configure_ = [&seen](THauptform& form) {
    TModuleWindowFactory factory;
    // Capturing form by reference binds the form itself and not the parameter of configure_, so it
    // stays valid when the factory runs later.
    factory.Create = [&form, &seen] {
      // The value is read inside Create, because what counts is what the window finds while it is
      // being made, not what is left after the call.
      seen = form.State().PendingProjectPosition;
      return new QWidget;
    };
    form.Modules().Register(module_ids::Zahlungen, factory);
  };
  ASSERT_TRUE(StartProgram(Options()));
  // Brought up for a project, the window finds it; from the menu, none is left over.
  MainForm()->State().PendingProjectPosition = 42;
  MainForm()->OpenModule(module_ids::Zahlungen);
  EXPECT_EQ(seen, 42u);
  // Create must run a second time; with the window still open it would only be brought back and
  // seen would keep its 42.
  Opener().ModuleWindows().front()->close();
  // Set again, so that the 0 seen next can only come from the menu's path.
  MainForm()->State().PendingProjectPosition = 42;
  MainForm()->MenuEntry(kZahlungen)->trigger();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(MainForm()->State().PendingProjectPosition, 0u);
}

TEST_F(OpenerTest, WindowThatClosesItselfIsGoneWithItsPlacementStored) {
  StartWithAllModules();
  MainForm()->OpenModule(13, QStringLiteral("Lohnkonten"));
  QMdiSubWindow* sub = Opener().FindChild("LHA_Notebook");
  ASSERT_NE(sub, nullptr);
  sub->setGeometry(25, 35, 330, 250);
  // The geometry is read back instead of reusing the numbers, since the subwindow may adjust what
  // it was asked for.
  const QRect placed = sub->geometry();
  // The inner widget is closed here, not its subwindow; the opener has to notice this, drop its
  // entry and store the placement all the same.
  sub->widget()->close();
  EXPECT_TRUE(WaitFor([this] { return OpenCount() == 0; }));
  // The opener's list and the MDI area's list are separate, and the subwindow may leave the area
  // only after further events.
  EXPECT_TRUE(WaitFor([this] { return MainForm()->MdiArea()->subWindowList().isEmpty(); }));
  MainForm()->OpenModule(13, QStringLiteral("Lohnkonten"));
  // A count of 2 proves that this is a new window, so its position must come from the stored
  // placement.
  EXPECT_EQ(counts_.created[13], 2);
  EXPECT_EQ(Opener().FindChild("LHA_Notebook")->geometry(), placed);
}

TEST_F(OpenerTest, UsersWindowIsTheRealOneWithTheMainMenus) {
  // No configure_ is set, so the window comes from the program's own wiring and not from a
  // counting factory.
  ASSERT_TRUE(StartProgram(Options()));
  EXPECT_TRUE(MainForm()->MenuEntry(kBenutzerrechte)->isEnabled());
  MainForm()->MenuEntry(kBenutzerrechte)->trigger();
  QMdiSubWindow* sub = Opener().FindChild("BenutzerForm");
  ASSERT_NE(sub, nullptr);
  EXPECT_STREQ(sub->widget()->metaObject()->className(), "TBenutzerForm");
  EXPECT_EQ(sub->widget()->windowTitle(), QStringLiteral("Benutzerverwaltung"));
  sub->close();
  EXPECT_TRUE(WaitFor([this] { return OpenCount() == 0; }));
}

TEST_F(OpenerTest, WindowMenuFollowsTheOpenWindows) {
  StartWithAllModules();
  auto windowEntries = [this] {
    QList<bool> enabled;
    // Only the first four entries depend on open windows. The entry for closing is not among them:
    // it is enabled even with no window open.
    for (int j = 0; j < 4; ++j) enabled << MainForm()->MenuEntry({Fenster, j})->isEnabled();
    return enabled;
  };
  EXPECT_EQ(windowEntries(), (QList<bool>{false, false, false, false}));
  EXPECT_TRUE(MainForm()->MenuEntry(kSchliessen)->isEnabled());
  MainForm()->OpenModule(1, QStringLiteral("Adressen"));
  MainForm()->OpenModule(2, QStringLiteral("Material"));
  EXPECT_EQ(windowEntries(), (QList<bool>{true, true, true, true}));

  MainForm()->MenuEntry(kAlleVerkleinern)->trigger();  // Alle verkleinern
  for (QMdiSubWindow* sub : Opener().ModuleWindows()) EXPECT_TRUE(sub->isMinimized());
  // Both windows are minimized now; this call restores and activates the first, so closing the
  // active window must leave the one of module 2.
  MainForm()->OpenModule(1, QStringLiteral("Adressen"));
  MainForm()->MenuEntry(kSchliessen)->trigger();  // Schliessen: the active window
  QApplication::processEvents();
  ASSERT_EQ(OpenCount(), 1);
  EXPECT_EQ(Opener().ModuleWindows().first()->objectName(), QStringLiteral("MaterialVerwaltung"));
  Opener().ModuleWindows().first()->close();
  QApplication::processEvents();
  EXPECT_EQ(windowEntries(), (QList<bool>{false, false, false, false}));
}

TEST_F(OpenerTest, PlacementIsStoredOnCloseAndRestoredOnTheNextOpening) {
  StartWithAllModules();
  MainForm()->OpenModule(7, QStringLiteral("Geräte"));
  QMdiSubWindow* sub = Opener().FindChild("GER_Notebook");
  ASSERT_NE(sub, nullptr);
  sub->setGeometry(40, 30, 320, 240);
  const QRect placed = sub->geometry();
  sub->close();
  QApplication::processEvents();
  // The file must exist while the program is still running: the placement is written when the
  // window closes, not at the program's end.
  EXPECT_TRUE(QFile::exists(UserSettingsDir() + "_Werkora.ini"));

  MainForm()->OpenModule(7, QStringLiteral("Geräte"));
  // The old pointer belongs to the closed window, so it is fetched again.
  sub = Opener().FindChild("GER_Notebook");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->geometry(), placed);
}

TEST_F(OpenerTest, ClosingTheMainWindowClosesTheModuleWindowsUnlessOneRefuses) {
  // One variable is shared by reference down to the open window, so setting it to false later lets
  // the same window agree to close.
  bool refuse = true;
  configure_ = [this, &refuse](THauptform& form) {
    form.Modules().Register(1, CountingFactory(1, counts_));
    TModuleWindowFactory keeper;
    keeper.Create = [&refuse] {
      struct Keeper : QWidget {
        explicit Keeper(bool& refuse) : refuse_(refuse) {}
        void closeEvent(QCloseEvent* e) override {
          // A close event arrives accepted, so only the refusal needs a call.
          if (refuse_) e->ignore();
        }
        bool& refuse_;
      };
      return static_cast<QWidget*>(new Keeper(refuse));
    };
    form.Modules().Register(2, keeper);
  };
  ASSERT_TRUE(StartProgram(Options()));
  MainForm()->OpenModule(1, QStringLiteral("Adressen"));
  MainForm()->OpenModule(2, QStringLiteral("Material"));
  EXPECT_FALSE(MainForm()->close());
  EXPECT_TRUE(MainForm()->isVisible());
  // The window of module 1 would agree to close, yet it stays too: one refusal keeps all module
  // windows open.
  EXPECT_EQ(OpenCount(), 2);
  refuse = false;
  EXPECT_TRUE(MainForm()->close());
  QApplication::processEvents();
  EXPECT_EQ(OpenCount(), 0);
  EXPECT_GE(ends_, 1);
}

}  // namespace
}  // namespace mainwin_test
