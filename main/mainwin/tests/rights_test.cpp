// The rights of a login on the main menu and the toolbar, the rights template of the users window,
// and the main user, to whom no rights apply.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "MenuRights.h"
#include "StartFixture.h"
#include "foundation/modules/ModuleTable.h"

namespace mainwin_test {
namespace {

using namespace menu_positions;
using namespace menu_rights;

// Positions count from 1 while bytes count from 0, so position 4 is byte 3 and a position below 1
// is not allowed. Bytes not named stay kFull; if a position is named twice, the later value wins.
QByteArray RightsWith(std::initializer_list<std::pair<int, uint8_t>> values) {
  QByteArray rights = user_rights::Filled(kFull);
  for (const auto& [position, value] : values) rights[position - 1] = char(value);
  return rights;
}

class RightsTest : public ProgramRootTest {
 protected:
  void SetUp() override {
    ProgramRootTest::SetUp();
    WriteDDFDir();
    // Every module window exists, so that only the rights decide.
    configure_ = [](THauptform& form) {
      for (int n = 1; n <= module_ids::kLastModule; ++n) {
        if (!ModuleInfo(n)) continue;
        TModuleWindowFactory factory;
        factory.Create = [] { return new QWidget; };
        form.Modules().Register(n, factory);
      }
      form.UpdateMenuItems();
    };
  }
  // The answer is queued before the start, since the login takes it from answers_; the rights are
  // in force only after the deferred start has run.
  void LoginWith(const QByteArray& rights, bool mainUser = false) {
    LoginAnswer answer;
    answer.rights = rights;
    answer.mainUser = mainUser;
    answers_.push_back(answer);
    ASSERT_TRUE(StartProgram(Options()));
    ASSERT_TRUE(RunDeferredStart());
  }

 public:
  // These are public because the check lambdas sit in a test class derived from this one and call
  // them through a RightsTest&, where protected members could not be reached.
  bool Menu(int i) { return MainForm()->MainMenuAction(i)->isEnabled(); }
  bool Entry(TMenuPos entry) { return MainForm()->MenuEntry(entry)->isEnabled(); }
  bool Button(int b) { return MainForm()->ToolbarAction(b)->isEnabled(); }
};

// One byte can rule several things at once: position 4 closes a main menu and also an entry that
// lies in another one.
TEST_F(RightsTest, SharedBytesOfMainMenuZero) {
  struct Case {
    const char* name;
    int position;
    std::function<void(RightsTest&)> check;
  };
  const Case cases[] = {
      {"position 4: Bestellung and Benutzerrechte", 4,
       [](RightsTest& t) {
         EXPECT_FALSE(t.Menu(Bestellung));
         EXPECT_FALSE(t.Entry(kBenutzerrechte));
         EXPECT_TRUE(t.Menu(Daten));
       }},
      {"position 5: Daten with its buttons and Programm beenden", 5,
       [](RightsTest& t) {
         EXPECT_FALSE(t.Menu(Daten));
         EXPECT_FALSE(t.Button(btnAdressen));
         EXPECT_FALSE(t.Button(btnMaterialien));
         EXPECT_FALSE(t.Button(btnLeistungen));
         EXPECT_TRUE(t.Button(btnErfassen));
         EXPECT_FALSE(t.Entry(kProgrammBeenden));
       }},
      {"positions 1 and 2 never close main menus 0 and 1", 1,
       [](RightsTest& t) {
         EXPECT_TRUE(t.Menu(Bearbeiten));
         EXPECT_TRUE(t.Menu(Projekte));
         EXPECT_FALSE(t.Entry(kCapiEinstellungen));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Position 2 is closed in every round, so the last case tests positions 1 and 2 together and
    // each round can check the printer entry.
    LoginWith(RightsWith({{c.position, kNone}, {2, kNone}}));
    c.check(*this);
    EXPECT_FALSE(Entry(kDruckerEinstellungen));  // position 2
    // The running program is taken down, so that the next round can start a new one with other
    // rights.
    start_.reset();
  }
}

TEST_F(RightsTest, EntriesTakeTheirButtonsAlong) {
  LoginWith(RightsWith({{ItemPosition(kErfassen), kNone},
                        {ItemPosition(kKalkulation), kNone},
                        {ItemPosition(kMassenberechnung), kNone},
                        {ItemPosition(kUebersichtProjekte), kNone},
                        {ItemPosition(kNachkalkulation), kNone},
                        {ItemPosition(kAdressen), kNone},
                        {ItemPosition(kMaterialien), kNone},
                        {ItemPosition(kLeistungen), kNone}}));
  for (int b : {btnErfassen, btnKalkulation, btnAufmass, btnUebersicht, btnNachkalk, btnAdressen,
                btnMaterialien, btnLeistungen})
    EXPECT_FALSE(Button(b)) << b;
  // No right for this button was withdrawn, so it shows that the toolbar is not disabled as a
  // whole.
  EXPECT_TRUE(Button(btnBeenden));
  EXPECT_FALSE(Entry(kErfassen));
  EXPECT_FALSE(Entry(kLeistungen));
  // An entry of the same menu that was not named stays usable: the rights work entry by entry.
  EXPECT_TRUE(Entry(kGeraete));
  // The users window is for the main user only.
  EXPECT_FALSE(Entry(kBenutzerrechte));
}

TEST_F(RightsTest, ReadOnlyValuesSetTheModulesFlags) {
  LoginWith(RightsWith({{MenuPosition(Ausschreibung), kRead},
                        {MenuPosition(OffenePosten), kRead},
                        {ItemPosition(kEinAusgangsbuch), kRead},
                        {ItemPosition(kBetriebsparameter), kRead},
                        {ItemPosition(kAdressen), kRead},
                        {ItemPosition(kGeraete), kRead},
                        {ItemPosition(kLagerliste), kRead},
                        {ItemPosition(kNewsticker), kRead}}));
  // Eight values are read-only but seven flags are expected. The whole array is compared, so a
  // flag set too many fails as well as a missing one.
  std::array<bool, kReadOnlyFlagCount> expected{};
  for (int flag : {0, 1, 2, 6, 19, 20, 22}) expected[size_t(flag)] = true;
  EXPECT_EQ(MainForm()->State().ReadOnlyFlags, expected);
  // Read-only leaves the entries usable: the module window refuses changes itself.
  EXPECT_TRUE(Entry(kAdressen));
  EXPECT_TRUE(Menu(Ausschreibung));
  // Except the ticker's settings.
  EXPECT_FALSE(MainForm()->TickerSettingsAction()->isEnabled() &&
               MainForm()->Permitted(MainForm()->TickerSettingsAction()));
}

TEST_F(RightsTest, ReadOnlyAtPositionThreeIsTheMaterialsFlagNotTheAwards) {
  // PlanUserRights works on the bytes alone, so no program is started. The second argument tells
  // it which items a main menu has; here none, so only the main menu positions matter.
  const TRightsPlan plan =
      PlanUserRights(RightsWith({{3, kRead}}), [](int) { return std::vector<int>{}; });
  std::array<bool, kReadOnlyFlagCount> expected{};
  expected[1] = true;
  EXPECT_EQ(plan.ReadOnly, expected);
  // A menu missing from the plan is left as built, which is not the same as one entered with
  // false.
  EXPECT_EQ(plan.Menus.count(Ausschreibung), 0u);
}

TEST_F(RightsTest, UnknownValuesLeaveTheEntryAsBuilt) {
  // 7 and 0 are both unknown values. In particular 0 does not mean "no right", so a byte left at
  // zero closes nothing.
  const TRightsPlan plan = PlanUserRights(
      RightsWith({{ItemPosition(kAdressen), 7}, {ItemPosition(kMaterialien), 0}}), [](int i) {
        return i == Daten ? std::vector<int>{kAdressen.item, kMaterialien.item}
                          : std::vector<int>{};
      });
  EXPECT_EQ(plan.Entries.count({Daten, kAdressen.item}), 0u);
  EXPECT_EQ(plan.Entries.count({Daten, kMaterialien.item}), 0u);
  // Outside the string nothing is said either.
  const TRightsPlan shorter = PlanUserRights(QByteArray(10, char(kFull)), [](int i) {
    return i == Hilfe ? std::vector<int>{kNewsticker.item} : std::vector<int>{};
  });
  EXPECT_EQ(shorter.Entries.count({Hilfe, kNewsticker.item}), 0u);
  EXPECT_FALSE(shorter.TickerSettingsDisabled);
}

TEST_F(RightsTest, DisabledDataMenuAlsoTakesTheCallMonitorSettings) {
  // The items 0 to 4 are listed because the plan speaks only of items it is told about, and the
  // entry checked below has to be among them.
  const TRightsPlan plan = PlanUserRights(RightsWith({{MenuPosition(Daten), kNone}}), [](int i) {
    return i == Bearbeiten ? std::vector<int>{0, 1, 2, 3, 4} : std::vector<int>{};
  });
  EXPECT_TRUE(plan.CallMonitorSettingsDisabled);
  // at() throws when the key is missing, so this checks that the plan names the menu and also that
  // it closes it.
  EXPECT_EQ(plan.Menus.at(Daten), false);
  EXPECT_EQ(plan.Entries.at({Bearbeiten, kProgrammBeenden.item}), false);
}

TEST_F(RightsTest, TemplateOfTheUsersWindow) {
  // Every byte of the login is kFull, so each other value found below was put there by the
  // building of the template and not by the user's rights.
  LoginWith(user_rights::Filled(kFull));
  const QByteArray& t = MainForm()->Login().RightsTemplate;
  ASSERT_EQ(t.size(), 255);
  // Turns a position into its byte, for instance 7 into byte 6. The cast matters because char may
  // be signed and a large value would then compare as negative.
  auto at = [&t](int position) { return uint8_t(t[position - 1]); };
  // The main menus after the shared positions were overwritten.
  for (int p : {1, 2, 3, 4, 5, 6, 8, 9, 11}) EXPECT_EQ(at(p), kFull) << p;
  EXPECT_EQ(at(7), kRead);
  EXPECT_EQ(at(10), kNone);
  // Projekte: the receipts book; Daten and Kasse: read-only for all; Fenster forced.
  EXPECT_EQ(at(ItemPosition(kEinAusgangsbuch)), kRead);
  EXPECT_EQ(at(ItemPosition(kMetallliste)), kFull);
  for (int j = 0; j < 10; ++j) EXPECT_EQ(at(ItemPosition(Daten, j)), kRead) << j;
  for (int j = 0; j < 5; ++j) EXPECT_EQ(at(ItemPosition(Fenster, j)), kNone) << j;
  // Hilfe.
  const std::pair<TMenuPos, uint8_t> help[] = {{kInhalt, kNone},
                                               {kTipps, kNone},
                                               {kHilfeFrei2, kFull},
                                               {kHilfeLinie3, kFull},
                                               {kDatenbankueberpruefung, kNone},
                                               {kRechner, kFull},
                                               {kExterneProgramme, kFull},
                                               {kHauptsteuerung, kNone},
                                               {kAutomatischesUpdate, kFull},
                                               {kNewsticker, kRead}};
  for (const auto& [entry, value] : help) EXPECT_EQ(at(ItemPosition(entry)), value) << entry.item;
}

TEST_F(RightsTest, TheMainUserIsExempt) {
  // The rights string closes everything, so each entry that is still enabled is due to the
  // mainUser flag alone.
  LoginWith(user_rights::Filled(kNone), /*mainUser=*/true);
  for (int i = 0; i < kMainMenus; ++i) EXPECT_TRUE(Menu(i)) << i;
  EXPECT_TRUE(Entry(kBenutzerrechte));
  EXPECT_TRUE(Entry(kAdressen));
  EXPECT_TRUE(Button(btnAdressen));
  std::array<bool, kReadOnlyFlagCount> none{};
  // The exemption covers the read-only flags too: none may be set.
  EXPECT_EQ(MainForm()->State().ReadOnlyFlags, none);
}

// The first start of a firm through the real login dialog: the installation's main user sets his
// password, is logged in, and keeps every entry.
class FirstLoginTest : public RightsTest {
 protected:
  // Works the real dialog instead of taking an answer from answers_, so a login through this
  // fixture runs the program's own checks.
  void Login(TPasswordDlg1& dialog) override {
    auto* user = dialog.findChild<QLineEdit*>("UserEdit");
    auto* password = dialog.findChild<QLineEdit*>("PasswordEdit");
    ASSERT_NE(user, nullptr);
    ASSERT_NE(password, nullptr);
    // The preset texts are kept before the test types its own, otherwise the check for an empty
    // password would see the new one.
    presetUser_ = user->text();
    presetPassword_ = password->text();
    // Must be set before the click, because the click logs in at once and asks for the new
    // password on the way.
    dialog.Login().AskMainPassword = [] { return std::optional<QString>("geheim"); };
    password->setText("geheim");
    dialog.show();
    dialog.findChild<QPushButton*>("OkButton")->click();
  }
  QString presetUser_;
  // Starts non-empty, so the later check for an empty text passes only if Login really ran and
  // found the field empty.
  QString presetPassword_ = "?";
};

TEST_F(FirstLoginTest, MainUserOfAFreshRootLogsInWithTheNewPassword) {
  ASSERT_TRUE(StartProgram(Options()));
  ASSERT_TRUE(RunDeferredStart());
  EXPECT_EQ(presetUser_, QStringLiteral("Admin"));
  EXPECT_TRUE(presetPassword_.isEmpty());
  EXPECT_TRUE(MainForm()->Login().State.LoginOK);
  EXPECT_TRUE(MainForm()->Login().State.MainUser);
  EXPECT_EQ(MainForm()->StatusPanel(1)->text(), QStringLiteral("Login: Admin"));
  EXPECT_TRUE(Entry(kBenutzerrechte));
  EXPECT_TRUE(MainForm()->isVisible());
  // No end of the program was reported, so the window is visible because the login succeeded and
  // the start went through.
  EXPECT_EQ(ends_, 0);
}

}  // namespace
}  // namespace mainwin_test
