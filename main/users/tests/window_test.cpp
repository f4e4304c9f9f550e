// The users window on a menu bar of the tests' own: what it reads, the main user's row, deletions
// that wait for saving, renamed users and groups, group rights within the template and their way
// into the users' records, the address kinds, the group list from the right mouse button,
// passwords typed into the grid, the question on closing, and write failures.

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "BenutzerForm.h"
#include "MenuCaptions.h"
#include "UserLogin.h"
#include "UsersFixture.h"

namespace {

using namespace menu_positions;
using namespace users_test;
namespace ur = user_rights;

// Five main menus; menu 0 holds the entries that show as "-".
void BuildMenus(QMenuBar& bar) {
  QMenu* edit = bar.addMenu("Bearbe&iten");
  edit->addAction("&Kopieren");
  edit->addAction("&Einfügen");
  // From here on the entries of menu 0 are the fixed ones, rows 2 to 4, with the separator taking
  // a row of its own. The tests go by position, so an entry added above would move the right of
  // Programmende away from item 4.
  edit->addAction("&Benutzerrechte");
  edit->addSeparator();
  edit->addAction("Programm&ende");
  bar.addMenu("&Ansicht")->addAction("&Symbolleiste");
  bar.addMenu("Ausschrei&bung")->addAction("&Angebot");
  // Has no entries, so choosing it must leave the item list hidden.
  bar.addMenu("Bestellun&g");
  QMenu* data = bar.addMenu("&Daten");
  data->addAction("Betriebs&parameter");
  data->addAction("&Adressen");
  data->addAction("&Materialien");
  // A hidden entry keeps its row and shows as a dash, so the rows of a menu stay in step with the
  // positions of the rights.
  data->addAction("Geheim")->setVisible(false);
}

TEST(MenuCaptionsTest, CaptionsLoseTheirMnemonicsAndFixedEntriesShowAsDash) {
  QMenuBar bar;
  BuildMenus(bar);
  // With the 5 menus above and the one below this makes 14, more than are read.
  for (int i = 0; i < 8; ++i) bar.addMenu(QString("Menü %1").arg(i));
  bar.addMenu("A&&B");
  const auto menus = ReadMenuCaptions(&bar);
  ASSERT_EQ(menus.size(), 11u);  // the rights know eleven main menus
  EXPECT_EQ(menus[0].Entry.Caption, "Bearbeiten");
  QStringList items;
  // The exclamation mark stands for Fixed, so caption and flag are compared in one list.
  for (const TMenuCaption& item : menus[0].Items) items << item.Caption + (item.Fixed ? "!" : "");
  EXPECT_EQ(items, (QStringList{"Kopieren", "Einfügen", "-!", "-!", "-!"}));
  EXPECT_EQ(menus[4].Items[3].Caption, "-");
  EXPECT_EQ(menus[4].Items[1].Caption, "Adressen");
  EXPECT_TRUE(menus[3].Items.empty());
  // A doubled ampersand is a real one and must become a single &, not vanish like a mnemonic. It
  // is checked on an action because the menu of that name is the fourteenth on the bar and is not
  // read.
  QAction both("A&&B");
  EXPECT_EQ(MenuCaptionOf(both).Caption, "A&B");
  EXPECT_TRUE(ReadMenuCaptions(nullptr).empty());
}

// Base for the window tests. A test puts its records and changes the rights template first, then
// calls Form(), works through child widgets found by their object names, and reads the result back
// with Get after saving.
class UsersWindowTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    BuildMenus(bar_);
  }
  void TearDown() override {
    // The window works on the controll, the session and the menu bar, so it goes before the base
    // fixture is taken down. form_ is a QPointer: if the window has already deleted itself after
    // closing, it is null and the delete does nothing.
    delete form_.data();
    UsersTest::TearDown();
  }

  // The tests rely on the rows this gives: Admin 0 and Meier 1 in the grid, Büro 0 and Team 1 in
  // the group list, whatever the order of the records here. Meier's last login and LastMandant are
  // set so that a save that loses them is noticed.
  void PutStandard() {
    TBenRecord meier = UserRecord("Meier", "meier1", "Team");
    meier.lZeit = "02.12.2025 08:00:00";
    meier.lDatum = "02.12.2025";
    meier.LastMandant = "Filiale";
    Put({UserRecord("Admin", "chef", ""), meier, GroupRecord("Team"),
         GroupRecord(QString::fromUtf8("Büro"))});
  }

  TBenutzerForm& Form() {
    form_ = new TBenutzerForm(controll_, session_, "Admin", &bar_);
    // Set before show(), so that the restoring of the window's placement is recorded too, as
    // Benutzer:restore.
    form_->FormPositionHook = [this](QWidget&, const QString& section, TFormPlacement what) {
      placements_ << section + (what == TFormPlacement::Restore ? ":restore" : ":store");
    };
    form_->resize(700, 500);
    form_->show();
    return *form_;
  }
  template <class T>
  T* Child(const char* name) {
    T* child = form_->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QTableView* Grid() { return Child<QTableView>("UsersGrid"); }
  QListWidget* Groups() { return Child<QListWidget>("GroupList"); }
  QListWidget* MainMenus() { return Child<QListWidget>("MainMenuList"); }
  QListWidget* Items() { return Child<QListWidget>("ItemList"); }
  QListWidget* AddressKinds() { return Child<QListWidget>("AddressKindList"); }
  QString Cell(int row, int column) {
    return Grid()->model()->index(row, column).data().toString();
  }
  // Goes through the model as an entry in the grid would, without opening an editor, and expects
  // it to be taken. Entries that must be refused call setData themselves.
  void Edit(int row, int column, const QString& text) {
    EXPECT_TRUE(Grid()->model()->setData(Grid()->model()->index(row, column), text));
  }
  // Makes the row current in the way the widget needs, then sends the key to the widget itself.
  // The page with the widget need not be the one shown; the test for deleting groups uses this.
  void Key(QWidget* widget, int row, Qt::Key key) {
    if (auto* grid = qobject_cast<QTableView*>(widget))
      grid->setCurrentIndex(grid->model()->index(row, 0));
    else if (auto* list = qobject_cast<QListWidget*>(widget))
      list->setCurrentRow(row);
    QTest::keyClick(widget, key);
  }
  void ShowGroupsPage() { form_->findChild<QTabWidget*>()->setCurrentIndex(1); }
  void SelectGroup(const QString& name) {
    ShowGroupsPage();
    const auto found = Groups()->findItems(name, Qt::MatchExactly);
    // The list also holds empty lines, so exactly one hit is asked for. A failed ASSERT leaves
    // only this helper, and the test itself goes on.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    Groups()->setCurrentItem(found[0]);
  }
  void Trigger(const char* action) { Child<QAction>(action)->trigger(); }
  // Writes each line as its text and a sign: + for full access, 0 for none and ~ for read only, so
  // Lieferanten~ means that suppliers can be read but not changed.
  QStringList States(QListWidget* list) {
    QStringList states;
    for (int i = 0; i < list->count(); ++i) {
      const auto s = list->item(i)->checkState();
      states << list->item(i)->text() + (s == Qt::Checked ? "+" : s == Qt::Unchecked ? "0" : "~");
    }
    return states;
  }

  QMenuBar bar_;
  QPointer<TBenutzerForm> form_;
  QStringList placements_;
};

TEST_F(UsersWindowTest, ShowsUsersAndGroupsOfTheFirmWithTheRightsListsHidden) {
  PutStandard();
  Form();
  EXPECT_EQ(form_->windowTitle(), "Benutzerverwaltung");
  EXPECT_EQ(form_->minimumSize(), QSize(580, 420));
  EXPECT_EQ(placements_, QStringList{"Benutzer:restore"});
  // 500 rows are offered although there are two users, so the tests below can enter a new user in
  // row 2.
  EXPECT_EQ(Grid()->model()->rowCount(), 500);
  EXPECT_EQ(Cell(0, TUsersModel::ColName), "Admin");
  EXPECT_EQ(Cell(1, TUsersModel::ColName), "Meier");
  // A stored password shows as eight stars whatever its length; meier1 has six characters. The
  // edit role gives an empty text, so an editor starts without stars or hash.
  EXPECT_EQ(Cell(1, TUsersModel::ColPassword), "********");
  EXPECT_EQ(Grid()->model()->index(1, TUsersModel::ColPassword).data(Qt::EditRole).toString(), "");
  EXPECT_EQ(Cell(1, TUsersModel::ColLastLogin), "02.12.2025 08:00:00");
  EXPECT_EQ(Cell(1, TUsersModel::ColGroup), "Team");
  EXPECT_FALSE(Grid()->model()->flags(Grid()->model()->index(1, TUsersModel::ColLastLogin)) &
               Qt::ItemIsEditable);
  // Two groups give 51 lines, and so does a firm with none, so the length says nothing about the
  // number of groups.
  EXPECT_EQ(Groups()->count(), 51);
  EXPECT_EQ(Groups()->item(0)->text(), "Büro");
  EXPECT_EQ(Groups()->item(1)->text(), "Team");
  EXPECT_FALSE(MainMenus()->isVisible());
  // Reading the records must not count as a change, or closing an untouched window would ask about
  // saving.
  EXPECT_FALSE(form_->Admin().UsersChanged() || form_->Admin().GroupsChanged());
}

TEST_F(UsersWindowTest, TheMainUserStaysAndOtherDeletionsWaitForSaving) {
  PutStandard();
  Form();
  Key(Grid(), 0, Qt::Key_Delete);
  // Pressed twice because the first press on a user only arms the deletion; the main user must
  // survive the second as well.
  Key(Grid(), 0, Qt::Key_Delete);
  EXPECT_EQ(Cell(0, TUsersModel::ColName), "Admin");

  Key(Grid(), 1, Qt::Key_Delete);  // armed: the cell turns red, nothing is gone
  EXPECT_EQ(Grid()->palette().color(QPalette::Highlight), QColor(Qt::red));
  EXPECT_EQ(Cell(1, TUsersModel::ColName), "Meier");
  QTest::keyClick(Grid(), Qt::Key_Delete);
  EXPECT_NE(Grid()->palette().color(QPalette::Highlight), QColor(Qt::red));
  EXPECT_EQ(Cell(1, TUsersModel::ColName), "");
  EXPECT_TRUE(Get("B", "Meier"));
  Trigger("SaveAction");
  EXPECT_FALSE(Get("B", "Meier"));
  EXPECT_TRUE(Get("B", "Admin"));

  // An empty row goes at once; Insert opens one.
  Edit(1, TUsersModel::ColName, "Neu");
  Key(Grid(), 1, Qt::Key_Insert);
  EXPECT_EQ(Cell(1, TUsersModel::ColName), "");
  EXPECT_EQ(Cell(2, TUsersModel::ColName), "Neu");
  // The rows below move up, so Neu comes back from row 2 to row 1.
  Key(Grid(), 1, Qt::Key_Delete);
  EXPECT_EQ(Cell(1, TUsersModel::ColName), "Neu");
}

TEST_F(UsersWindowTest, GroupRightsFollowTheTemplateAndReachTheUsersOfTheGroup) {
  PutStandard();
  // The template must be set before the window is built. It overrides the group: Ausschreibung
  // shows no access below although Team's record has full rights.
  ur::Set(session_.RightsTemplate, ur::MenuPosition(Ausschreibung), ur::kTemplateNever);
  ur::Set(session_.RightsTemplate, ur::MenuPosition(Bestellung), ur::kTemplateAlways);
  Form();
  SelectGroup("Team");
  ASSERT_TRUE(MainMenus()->isVisible());
  EXPECT_EQ(States(MainMenus()),
            (QStringList{"Bearbeiten+", "Ansicht+", "Ausschreibung0", "Bestellung+", "Daten+"}));
  // Menu 0 shows its tick but does not let it be changed.
  EXPECT_FALSE(MainMenus()->item(0)->flags() & Qt::ItemIsUserCheckable);

  struct Case {
    int menu;
    Qt::CheckState set;
    Qt::CheckState shown;
    uint8_t stored;
  };
  const Case cases[] = {
      {4, Qt::PartiallyChecked, Qt::Checked, ur::kFull},  // 255: no read-only
      {3, Qt::Unchecked, Qt::Checked, ur::kFull},         // 100: always usable
      {2, Qt::Checked, Qt::Unchecked, ur::kNone},         // 101: never usable
      {4, Qt::Unchecked, Qt::Unchecked, ur::kNone},
  };
  // The last case takes menu 4 away, and what is saved and checked below rests on that, so it must
  // stay last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    // The window corrects the state within this call. PartiallyChecked on menu 4 is already
    // Checked when the next line reads it.
    MainMenus()->item(c.menu)->setCheckState(c.set);
    EXPECT_EQ(MainMenus()->item(c.menu)->checkState(), c.shown);
    // Group 1 is Team, behind Büro. Positions of rights count from 1, so menu 4 is position 5.
    EXPECT_EQ(form_->Admin().Right(1, c.menu + 1), c.stored);
  }
  // The hint speaks of the last change, menu 4 without access.
  EXPECT_EQ(form_->Hint(), "Kein Zugriff");
  Trigger("SaveAction");
  ASSERT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  const auto team = Get("G", "Team");
  const auto meier = Get("B", "Meier");
  ASSERT_TRUE(team && meier);
  EXPECT_EQ(ur::At(team->Zk, 5), ur::kNone);
  EXPECT_EQ(meier->Zk, team->Zk);
  EXPECT_EQ(meier->lZeit, "02.12.2025 08:00:00");  // the last login is not written here
  EXPECT_EQ(meier->LastMandant, "Filiale");

  // Meier's next login has menu 4 and, through the shared byte, item 4 of menu 0 disabled.
  TUserLogin login(controll_, session_, "Admin");
  ASSERT_TRUE(login.Open());
  ASSERT_EQ(login.CheckPasswort("Meier", "meier1", {}), TLoginCheck::Ok);
  EXPECT_EQ(ur::At(session_.State.UserRights, ur::ItemPosition(kProgrammBeenden)), ur::kNone);
}

TEST_F(UsersWindowTest, ItemsOfAMainMenuAndTheAddressKinds) {
  PutStandard();
  // This value lets the item be set to read only, which the test above saw turned into full access
  // for menu 4.
  ur::Set(session_.RightsTemplate, ur::ItemPosition(kAdressen), ur::kTemplateAny);
  Form();
  SelectGroup("Team");
  MainMenus()->setCurrentRow(3);  // "Bestellung" has no items
  EXPECT_FALSE(Items()->isVisible());
  MainMenus()->setCurrentRow(4);
  ASSERT_TRUE(Items()->isVisible());
  EXPECT_EQ(States(Items()),
            (QStringList{"Betriebsparameter+", "Adressen+", "Materialien+", "-+"}));
  Items()->item(1)->setCheckState(Qt::PartiallyChecked);
  EXPECT_EQ(form_->Admin().Right(1, ur::ItemPosition(kAdressen)), ur::kRead);
  ASSERT_TRUE(AddressKinds()->isVisible());
  // This is how the group's record comes: full for customers, read only for suppliers, none for
  // personnel.
  EXPECT_EQ(States(AddressKinds()), (QStringList{"Kunden+", "Lieferanten~", "Personal0"}));
  AddressKinds()->item(2)->setCheckState(Qt::Checked);
  // Without access to Adressen the address kinds are hidden, but their values stay: the right for
  // Personal set just before is still saved as full.
  Items()->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(AddressKinds()->isVisible());

  // A main menu taken away hides its items.
  MainMenus()->item(4)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(Items()->isVisible());
  Trigger("SaveAction");
  const auto team = Get("G", "Team");
  ASSERT_TRUE(team);
  EXPECT_EQ(team->Address, (std::array<uint8_t, 3>{ur::kFull, ur::kRead, ur::kFull}));
  EXPECT_EQ(ur::At(team->Zk, ur::ItemPosition(kAdressen)), ur::kNone);
}

TEST_F(UsersWindowTest, AFirmWithoutGroupsOffersAnEmptyLineForTheFirst) {
  Put({UserRecord("Admin", "chef", "")});
  Form();
  ShowGroupsPage();
  EXPECT_EQ(Groups()->count(), 51);
  EXPECT_EQ(Groups()->item(0)->text(), "");
  Groups()->setCurrentRow(0);
  EXPECT_FALSE(MainMenus()->isVisible());
  // Giving the line a name turns it into a group with full rights, and the rights lists appear
  // without a new selection.
  Groups()->item(0)->setText("Lager");
  EXPECT_TRUE(MainMenus()->isVisible());
  Trigger("SaveAction");
  const auto group = Get("G", "Lager");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->Zk, ur::Filled(ur::kFull));
  EXPECT_EQ(group->Address, (std::array<uint8_t, 3>{ur::kFull, ur::kFull, ur::kFull}));
}

TEST_F(UsersWindowTest, RenamedUsersAndGroupsReplaceTheirRecords) {
  PutStandard();
  Form();
  Edit(1, TUsersModel::ColName, "Maier");
  // Had the users kept the old name, Meier would point to a group that is gone after saving, and
  // his login would be refused.
  Groups()->item(1)->setText("Montage");
  EXPECT_EQ(Cell(1, TUsersModel::ColGroup), "Montage");  // the group's users follow
  Trigger("SaveAction");
  ASSERT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  EXPECT_FALSE(Get("B", "Meier"));
  EXPECT_FALSE(Get("G", "Team"));
  ASSERT_TRUE(Get("G", "Montage"));
  const auto maier = Get("B", "Maier");
  ASSERT_TRUE(maier);
  EXPECT_EQ(maier->Gruppe, "Montage");
  EXPECT_EQ(maier->lZeit, "02.12.2025 08:00:00");
  // The record under the new name takes the password hash along, so a renamed user logs in as
  // before.
  EXPECT_TRUE(PasswordIs(*maier, "meier1"));

  // Names stay unique, and the main user keeps his.
  Edit(2, TUsersModel::ColName, "Neu");
  // Row 1 already bears the name Maier, and row 0 is the main user. Each refusal gives one
  // message, hence the two counted below.
  EXPECT_FALSE(Grid()->model()->setData(Grid()->model()->index(2, 0), "Maier"));
  EXPECT_FALSE(Grid()->model()->setData(Grid()->model()->index(0, 0), "Chef"));
  EXPECT_EQ(Cell(0, 0), "Admin");
  EXPECT_EQ(messages_->Messages().size(), 2u);
}

TEST_F(UsersWindowTest, AGroupInUseCannotBeDeleted) {
  PutStandard();
  Form();
  // Team still has Meier, so the first press is refused with a message.
  Key(Groups(), 1, Qt::Key_Delete);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Die Nutzergruppe \"Team\" ist noch Benutzern zugeordnet und kann nicht gelöscht "
            "werden.");
  EXPECT_EQ(Groups()->item(1)->text(), "Team");
  // Nobody belongs to Büro, so one press is enough, unlike for a user. The list closes up and Team
  // moves to row 0, while the record of Büro stays until SaveAction.
  Key(Groups(), 0, Qt::Key_Delete);
  EXPECT_EQ(Groups()->item(0)->text(), "Team");
  EXPECT_TRUE(Get("G", "Büro"));
  Trigger("SaveAction");
  EXPECT_FALSE(Get("G", "Büro"));
  EXPECT_TRUE(Get("G", "Team"));
}

TEST_F(UsersWindowTest, TheGroupListOfTheRightMouseButtonAssignsGroupAndRights) {
  PutStandard();
  Form();
  Edit(2, TUsersModel::ColName, "Neu");
  const QRect cell = Grid()->visualRect(Grid()->model()->index(2, TUsersModel::ColGroup));
  // visualRect gives coordinates within the viewport, so the click must go there and not to the
  // grid, whose headers would shift it.
  QTest::mouseClick(Grid()->viewport(), Qt::RightButton, {}, cell.center());
  auto* popup = Child<QListWidget>("GroupPopup");
  ASSERT_TRUE(popup->isVisible());
  // Only the two named groups are offered, not the empty lines of the group list.
  EXPECT_EQ(popup->count(), 2);
  popup->setCurrentRow(1);
  QTest::keyClick(popup, Qt::Key_Return);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(Cell(2, TUsersModel::ColGroup), "Team");
  // The choice copies the rights of the group into the user at once, before anything is saved.
  EXPECT_EQ(form_->Admin().Users()[2].Zk, ur::Filled(ur::kFull));
  EXPECT_EQ(form_->Admin().Users()[2].Address,
            (std::array<uint8_t, 3>{ur::kFull, ur::kRead, ur::kNone}));

  QTest::mouseClick(Grid()->viewport(), Qt::RightButton, {}, cell.center());
  QTest::keyClick(popup, Qt::Key_Escape);
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(UsersWindowTest, APasswordTypedIntoTheGridIsStoredAsHashOnly) {
  PutStandard();
  Form();
  Edit(2, TUsersModel::ColName, "Neu");
  Edit(2, TUsersModel::ColPassword, "neu-pw");
  // A password just typed shows one star for each character, six for neu-pw; after saving it shows
  // the eight of a stored one.
  EXPECT_EQ(Cell(2, TUsersModel::ColPassword), "******");
  Edit(1, TUsersModel::ColPassword, "");  // an empty entry keeps the password
  Trigger("SaveAction");
  const auto neu = Get("B", "Neu");
  ASSERT_TRUE(neu);
  EXPECT_TRUE(neu->Kennwort.isEmpty());
  EXPECT_TRUE(PasswordIs(*neu, "neu-pw"));
  EXPECT_TRUE(PasswordIs(*Get("B", "Meier"), "meier1"));
  EXPECT_EQ(Cell(2, TUsersModel::ColPassword), "********");
}

TEST_F(UsersWindowTest, ClosingWithChangesAsksAndNoDiscardsThem) {
  PutStandard();
  Form();
  Edit(1, TUsersModel::ColSign, "MEI");
  Key(Grid(), 1, Qt::Key_Delete);
  Key(Grid(), 1, Qt::Key_Delete);
  // The question comes up inside trigger(), so its answer has to be waiting before that.
  messages_->QueueAnswer(MessageAnswer::No);
  Trigger("CloseAction");
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, "Datenänderung speichern!?");
  EXPECT_TRUE(messages_->Messages()[0].question);
  // The closed window is deleted through a deferred event, which is normally handled by an event
  // loop. None runs here, so it is sent by hand before form_ can be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form_.isNull());
  EXPECT_EQ(placements_, (QStringList{"Benutzer:restore", "Benutzer:store"}));
  ASSERT_TRUE(Get("B", "Meier"));
  EXPECT_EQ(Get("B", "Meier")->Kurzzeichen, "");

  // A new window reads the records again, so Meier is back in row 1 in spite of the deletion
  // above.
  Form();
  Edit(1, TUsersModel::ColSign, "MEI");
  messages_->QueueAnswer(MessageAnswer::Yes);
  Trigger("CloseAction");
  EXPECT_EQ(Get("B", "Meier")->Kurzzeichen, "MEI");
}

TEST_F(UsersWindowTest, AFailedWriteIsReportedAndStaysPending) {
  PutStandard();
  Form();
  Edit(2, TUsersModel::ColName, "Neu");
  {
    // The tap holds only within this block, so the insert fails here and gets through at the close
    // below.
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kInsert) return int16_t(18);
      return std::nullopt;
    });
    EXPECT_FALSE(form_->SaveData());
  }
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_TRUE(messages_->Messages().back().text.endsWith("Status: 18 (Insert)"));
  // If the failed change no longer counted as one, closing would drop Neu without a question.
  EXPECT_TRUE(form_->Admin().UsersChanged());
  messages_->Clear();
  // A close now asks again; Yes writes what failed before.
  messages_->QueueAnswer(MessageAnswer::Yes);
  Trigger("CloseAction");
  EXPECT_TRUE(Get("B", "Neu"));
}

}  // namespace
