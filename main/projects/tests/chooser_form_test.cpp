// The document chooser window offscreen on real engine files, for what its core cannot show: the
// keys of the tree, the release of a refused kind button, the pause of the next-number button and
// the position page built again each time it is shown.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "DataDirFixture.h"
#include "EventWait.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/WKDocAuswahl.h"

namespace {

// The tests fill the tables with a project and its chain records, show the chooser over the same
// views, drive it with clicks and keys and compare its result, its widgets and the recorded
// messages. This key ties the records together: it is the KEY of the project and the KOMMNR of
// each chain record. Records have to be stored before Form is called, and a chain is inserted
// first, linked next and then named by the project's first position. Widgets are found by their
// object names.
const std::string kProject = projects::ProjectKey(QStringLiteral("4711")).toStdString();

// Owns the views that the form is given, so the form must not outlive them. The firm view is the
// test's own and serves to read the counters back.
class ChooserFormTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // Each view gets its table name before it is opened under the table's number. A failed open
    // ends SetUp, and the test body does not run.
    const struct {
      TVAccess* view;
      const char* table;
      TableId number;
    } views[] = {{&positions_, "POS_Table", kTablePosition},
                 {&titles_, "Titel_Table", kTableTitle},
                 {&lots_, "LOS_Table", kTableLot},
                 {&project_, "FKT_Table", kTableProject},
                 {&firm_, "FIR_Table", kTableFirm}};
    for (const auto& v : views) {
      v.view->SetTableName(v.table);
      ASSERT_TRUE(controll_.OpenTable(v.number, *v.view)) << v.table;
    }
    messages_->Clear();  // the firm file written with its defaults
  }
  // The form goes before the base takes down the files, because it works on the fixture's views.
  void TearDown() override {
    form_.reset();
    DataFilesTest::TearDown();
  }

  // The project 4711 with an offer and trechnr - 1 partial invoices, none booked.
  void AddProject(int trechnr, uint32_t erstePos = 0) {
    // All three document numbers are filled, so the offer, the order and the invoice count as
    // present. A first position of 0 means a project without a chain.
    project_.Clear();
    project_.SetFieldValue("KEY", kProject);
    project_.SetFieldValue("BEZEICHN", std::string("Umbau Lager"));
    project_.SetFieldValue("ANGEBOTSNR", std::string("A-100"));
    project_.SetFieldValue("AUFTRAGSNR", std::string("U-100"));
    project_.SetFieldValue("RECHNNR", std::string("R-100"));
    project_.SetFieldValue("TRECHNR", int64_t(trechnr));
    project_.SetFieldValue("ERSTEPOS", int64_t(erstePos));
    ASSERT_EQ(project_.Insert(), 0);
  }

  // A chain record of kind kz through the view of its kind, with its text; its position.
  uint32_t AddRecord(char kz, const char* number, const char* text) {
    // L goes to the lots, T to the titles and any other kind to the positions. The fields for
    // number and text are chosen by the same rule, so 'T' with "01" fills TITELNR and T_BEZ1.
    TVAccess& view = kz == 'L' ? lots_ : kz == 'T' ? titles_ : positions_;
    view.Clear();
    view.SetFieldValue("KZ", std::string(1, kz));
    view.SetFieldValue("KOMMNR", kProject);
    view.SetFieldValue(kz == 'L' ? "LOSNR" : kz == 'T' ? "TITELNR" : "POSNR", std::string(number));
    view.SetFieldValue(kz == 'L' ? "L_BEZ1" : kz == 'T' ? "T_BEZ1" : "POSBEZ1", std::string(text));
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(view.Insert(), 0) << number;
    return view.Position();
  }

  // Links the records in the given order.
  void Link(const std::vector<uint32_t>& at) {
    // Writes a doubly linked chain: for records at a, b and c, the middle one gets VOR a, SELBST b
    // and NAECHST c, and the ends get 0 on their open side. Lots and titles are reached through
    // the position view too, as the three views share one chain file. Calling it again with a
    // longer list rewrites the links, which is how a record is appended.
    for (size_t i = 0; i < at.size(); ++i) {
      positions_.SetPosition(at[i]);
      // The record is read in full first, so that the update changes the three links and keeps
      // number and text.
      ASSERT_EQ(positions_.GetDirect(), 0);
      positions_.SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
      positions_.SetFieldValue("SELBST", int64_t(at[i]));
      positions_.SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0));
      ASSERT_EQ(positions_.Update(), 0);
    }
  }

  // Shown without a modal loop, so the test goes on and can send keys. Each call replaces the
  // form, and pointers to widgets of the former one are then no longer valid.
  TDocAuswahl& Form() {
    form_ = std::make_unique<TDocAuswahl>(controll_, positions_, titles_, lots_, project_);
    form_->show();
    return *form_;
  }
  // Looks the widget up by type and object name. A missing one is recorded as a failure and comes
  // back as null.
  template <typename T>
  T* Child(const char* name) {
    T* child = form_->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  // The top item of the document tree's child with this label.
  QTreeWidgetItem* Node(const QString& label) {
    // Searches just the direct children of the first root. The label is compared as a beginning,
    // because the node's text may go on after it.
    QTreeWidgetItem* root = Child<QTreeWidget>("ProjektTree")->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->text(0).startsWith(label)) return root->child(i);
    ADD_FAILURE() << label.toStdString();
    return nullptr;
  }
  // Reads firm record 1 from the table on each call, so the result is the stored counter and not a
  // value left in the view's buffer.
  QString Counter(const char* field) {
    firm_.Clear();
    firm_.SetIndexNumber(0);
    firm_.SetFieldValue("FirNr", int64_t(1));
    EXPECT_EQ(firm_.GetEqual(), 0);
    return QString::fromStdString(firm_.FieldText(field)).trimmed();
  }

  TVAccess positions_{"VA_POS"}, titles_{"VA_TIT"}, lots_{"VA_LOS"}, project_{"VA_FKT"},
      firm_{"VA_FIR"};
  std::unique_ptr<TDocAuswahl> form_;
};

TEST_F(ChooserFormTest, EnterOnANodeClosesWithItsTypeAndPartialNumberEscCancels) {
  // A TRECHNR of 3 gives two partial invoices, the nodes used below.
  AddProject(3);
  struct Case {
    const char* label;
    int key;
    int type;
    int partial;
    bool cancelled;
    int result;
  };
  // Enter takes type and partial number from the current node: the second partial invoice gives 4
  // and 2. Escape ignores the node, so type 1 and partial number 99 come back although a partial
  // invoice is current.
  const Case cases[] = {
      {"Angebot", Qt::Key_Return, 1, 0, false, QDialog::Accepted},
      {"Auftrag", Qt::Key_Enter, 2, 0, false, QDialog::Accepted},
      {"2. Teilrechnung", Qt::Key_Return, 4, 2, false, QDialog::Accepted},
      {"1. Teilrechnung", Qt::Key_Escape, 1, 99, true, QDialog::Rejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Form();
    auto* tree = Child<QTreeWidget>("ProjektTree");
    tree->setCurrentItem(Node(QString::fromUtf8(c.label)));
    tree->setFocus();
    // Qt has a key of its own for the Enter of the number pad and reports it with the keypad
    // modifier, so it is sent that way.
    QTest::keyClick(tree, Qt::Key(c.key),
                    c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->result(), c.result);
    EXPECT_EQ(form_->DocumentType(), c.type);
    EXPECT_EQ(form_->PartialNumber(), c.partial);
    EXPECT_EQ(form_->Cancelled(), c.cancelled);
  }
  // Enter on the root chooses nothing.
  Form();
  auto* tree = Child<QTreeWidget>("ProjektTree");
  tree->setCurrentItem(tree->topLevelItem(0));
  // The root is no document. The form stays open, and it counts as cancelled until a document has
  // been chosen.
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_TRUE(form_->Cancelled());
}

TEST_F(ChooserFormTest, ARefusedKindButtonIsReleased) {
  // The project already has an offer, so asking for a new one is refused.
  AddProject(1);
  TDocAuswahl& form = Form();
  auto* offer = Child<QToolButton>("AngebotButton");
  offer->click();
  // A click checks a checkable button by itself; the form has to take that back, in the widget as
  // well as in the core's pressed kind.
  EXPECT_FALSE(offer->isChecked());
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{QStringLiteral("Angebot schon vorhanden.")});
  EXPECT_FALSE(Child<QWidget>("NumberPanel")->isVisible());
  EXPECT_TRUE(Child<QWidget>("LoeschenButton")->isEnabled());
  EXPECT_EQ(form.Chooser().PressedKind(), projects::KindButton::kNone);
  EXPECT_EQ(form.DocumentType(), 1);
}

TEST_F(ChooserFormTest, TheNextNumberButtonRestsASecondAfterEachPress) {
  // Not through AddProject, which fills in an offer number: with one present the offer button
  // would be refused and no number field shown.
  project_.Clear();
  project_.SetFieldValue("KEY", kProject);
  ASSERT_EQ(project_.Insert(), 0);
  Form();
  Child<QToolButton>("AngebotButton")->click();
  auto* button = Child<QToolButton>("NextNumberButton");
  auto* number = Child<QLineEdit>("NumberEdit");
  ASSERT_TRUE(number->isVisible());
  const QString before = Counter("AngebNr");

  button->click();
  const QString first = number->text();
  EXPECT_FALSE(first.isEmpty());
  // The number is stored in the firm's counter as soon as it is drawn, not only when the form is
  // accepted.
  EXPECT_EQ(Counter("AngebNr"), first);
  // Within the pause neither the button nor F7 draws again.
  button->click();
  // The key is tried besides the button, since disabling the button alone would not stop a
  // shortcut handled elsewhere.
  QTest::keyClick(number, Qt::Key_F7);
  EXPECT_EQ(number->text(), first);
  EXPECT_EQ(Counter("AngebNr"), first);
  EXPECT_NE(first, before);

  // The events must be served while waiting, or the timer that enables the button again would
  // never fire.
  EXPECT_TRUE(ServeEventsUntil([&] { return button->isEnabled(); }, 3000, 20));
  QTest::keyClick(number, Qt::Key_F7);
  EXPECT_NE(number->text(), first);
  EXPECT_EQ(Counter("AngebNr"), number->text());
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(ChooserFormTest, ThePositionPageIsBuiltEachTimeItIsShown) {
  // The chain comes before the project, because the project stores the position of its first
  // record.
  std::vector<uint32_t> chain = {AddRecord('L', "01", "Rohbau"), AddRecord('T', "01", "Mauern"),
                                 AddRecord('P', "0010", "Mauerwerk")};
  Link(chain);
  AddProject(1, chain[0]);
  Form();
  auto* pages = Child<QTabWidget>("Pages");
  auto* tree = Child<QTreeWidget>("PositionTree");
  pages->setCurrentIndex(1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->text(0).startsWith(QStringLiteral("4711")));
  // The flat chain becomes a tree: the title hangs below the lot before it and the position below
  // that title. Lots and titles are bold, positions are not.
  ASSERT_EQ(root->childCount(), 1);
  QTreeWidgetItem* lot = root->child(0);
  EXPECT_EQ(lot->text(0), QStringLiteral("01 Rohbau"));
  EXPECT_TRUE(lot->font(0).bold());
  ASSERT_EQ(lot->childCount(), 1);
  EXPECT_TRUE(lot->child(0)->font(0).bold());
  ASSERT_EQ(lot->child(0)->childCount(), 1);
  EXPECT_FALSE(lot->child(0)->child(0)->font(0).bold());

  // The editor adds a position meanwhile; the page shows it when it is shown again.
  chain.push_back(AddRecord('P', "0020", "Putz"));
  // The new record is linked in behind the old last one, whose NAECHST changes from 0 to the new
  // position.
  Link(chain);
  // Leaving the page and coming back is what has it built again; the chain was changed without the
  // form being told.
  pages->setCurrentIndex(0);
  pages->setCurrentIndex(1);
  // Fetched again, since the items of the former tree are gone after the rebuild.
  root = tree->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 1);
  ASSERT_EQ(root->child(0)->childCount(), 1);
  QTreeWidgetItem* title = root->child(0)->child(0);
  ASSERT_EQ(title->childCount(), 2);
  EXPECT_TRUE(title->child(1)->text(0).startsWith(QStringLiteral("0020 Putz\\")));
}

}  // namespace
