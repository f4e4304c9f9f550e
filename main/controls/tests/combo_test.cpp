// The table-backed combo box: its list filled from the box table forward, backward, filtered and
// from a start value, the box table's record restored by position afterwards, inserting and
// removing entries, the lock flag, the keys, and the binding to the record's field.

#include <QAbstractItemView>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ControlsFixture.h"
#include "FieldMessages.h"
#include "WKComboBox.h"

namespace controls_test {
namespace {

// Drives a TWKComboBox through showPopup, FillItems and key clicks, then compares its items, its
// text and the record under units_ with the expected ones. SetUp puts nine units in three groups
// into Einheiten and a record with Einheit "km" into MAT_Table; a test that needs the box bound to
// that record connects it to mat_ itself. The box reads its list through units_, so box and test
// share that control's position and field buffer. The form owns box_, before_ and after_, and
// TearDown deletes it while units_ still exists, since units_ goes with the fixture object.
class ComboBoxTest : public ControlsTest {
 protected:
  void SetUp() override {
    // Has to come first: mat_ and form_, used below, are created there.
    ControlsTest::SetUp();
    units_ = OpenTable("Einheiten");
    for (const auto& [group, unit] : std::vector<std::pair<const char*, const char*>>{{"G", "g"},
                                                                                      {"G", "kg"},
                                                                                      {"G", "t"},
                                                                                      {"L", "cm"},
                                                                                      {"L", "km"},
                                                                                      {"L", "m"},
                                                                                      {"L", "mm"},
                                                                                      {"S", "Pak"},
                                                                                      {"S", "St"}})
      Add(*units_, {{"Gruppe", group}, {"Einheit", unit}, {"Text", "Einheit"}});
    Add(*mat_, {{"M_Konto", "100"}, {"Einheit", "km"}});
    ASSERT_EQ(mat_->GetFirst(), 0);
    auto* layout = new QVBoxLayout(form_.get());
    // The edits are created around the box in this order because Qt's focus chain follows creation
    // order; the key test expects Up to reach before_ and Down or Return to reach after_.
    before_ = new QLineEdit(form_.get());
    box_ = new TWKComboBox(form_.get());
    after_ = new QLineEdit(form_.get());
    layout->addWidget(before_);
    layout->addWidget(box_);
    layout->addWidget(after_);
    box_->SetBoxAccessField("Einheit");
    box_->SetBoxAccess(units_.get());
    ShowForm();
  }
  QStringList Items() const {
    QStringList items;
    for (int i = 0; i < box_->count(); ++i) items << box_->itemText(i);
    return items;
  }
  // Opening is what refills the list, so a changed must field, index or duplicate setting shows in
  // Items() after the next Open() and not before.
  void Open() {
    box_->showPopup();
    Settle();
  }
  std::string UnitAt() const { return Text(*units_, "Einheit"); }

  std::unique_ptr<TVAccess> units_;
  TWKComboBox* box_ = nullptr;
  QLineEdit* before_ = nullptr;
  QLineEdit* after_ = nullptr;
};

TEST_F(ComboBoxTest, ListsTheWholeTableOrOneGroup) {
  int dropDowns = 0;
  box_->OnDropDown = [&] { ++dropDowns; };
  Open();
  // Without a chosen index the order is Gruppe, then Einheit: the G units, the L units, the S
  // units.
  EXPECT_EQ(Items(), QStringList({"g", "kg", "t", "cm", "km", "m", "mm", "Pak", "St"}));
  EXPECT_EQ(dropDowns, 1);
  // The table stands on the first record again.
  EXPECT_EQ(UnitAt(), "g");
  box_->hidePopup();

  // The value and the table field it applies to are set under the same number, 1. With both given
  // the list is filtered; the next test sets the value alone, which makes it a start value.
  box_->SetBoxMustField(1, "L");
  box_->SetBoxAccessMustField(1, "Gruppe");
  Open();
  EXPECT_EQ(Items(), QStringList({"cm", "km", "m", "mm"}));
  box_->hidePopup();

  // A group without records lists nothing, not the entries of the group before.
  box_->SetBoxMustField(1, "X");
  Open();
  EXPECT_EQ(Items(), QStringList());
}

// With a value but no field to match it, the list begins at that value and runs to the end of the
// index. By Einheit alone the nine units stand as Pak, St, cm, g, kg, km, m, mm, t, capitals
// before small letters.
TEST_F(ComboBoxTest, StartValueListFillsBackwardFromTheFirstItem) {
  box_->SetBoxAccessIndex(1);  // by Einheit alone
  box_->SetBoxMustField(1, "t");
  Open();
  EXPECT_EQ(Items(), QStringList({"t"}));
  QTest::keyClick(box_->view(), Qt::Key_Up);
  // Up on the first item replaces the list with the eight units before "t". Row 7 is "mm", the
  // direct predecessor, so the selection moves on without a gap.
  EXPECT_EQ(Items(), QStringList({"Pak", "St", "cm", "g", "kg", "km", "m", "mm"}));
  EXPECT_EQ(box_->view()->currentIndex().row(), 7);
  box_->hidePopup();

  // Fewer than eight earlier records: none selected.
  box_->SetBoxMustField(1, "kg");
  Open();
  EXPECT_EQ(Items(), QStringList({"kg", "km", "m", "mm", "t"}));
  // Up loads earlier records just from the first item, so the selection is put there first. Four
  // units precede "kg", less than a full load of eight.
  box_->view()->setCurrentIndex(box_->model()->index(0, 0));
  QTest::keyClick(box_->view(), Qt::Key_Up);
  EXPECT_EQ(Items(), QStringList({"Pak", "St", "cm", "g"}));
  EXPECT_FALSE(box_->view()->currentIndex().isValid());

  // Down on the last item loads what follows it; with nothing behind it the list stays.
  box_->view()->setCurrentIndex(box_->model()->index(3, 0));
  // Row 3 is "g", the last item of the short list; the next load starts behind it at "kg" and
  // selects row 0.
  QTest::keyClick(box_->view(), Qt::Key_Down);
  EXPECT_EQ(Items(), QStringList({"kg", "km", "m", "mm", "t"}));
  EXPECT_EQ(box_->view()->currentIndex().row(), 0);
  QTest::keyClick(box_->view(), Qt::Key_End);
  QTest::keyClick(box_->view(), Qt::Key_Down);
  EXPECT_EQ(Items(), QStringList({"kg", "km", "m", "mm", "t"}));
}

TEST_F(ComboBoxTest, FillRestoresTheBoxRecordByPosition) {
  box_->SetBoxAccessIndex(1);
  Open();
  box_->hidePopup();
  // The fill starts behind the current item: with "cm" current, the list runs from "g" to "t" and
  // leaves out Pak, St and "cm" itself.
  box_->setCurrentIndex(2);  // "cm"
  // The table is placed on a record other than the current item, so that UnitAt() tells a restored
  // position from one the fill left behind.
  units_->SetFieldValue("Einheit", std::string("kg"));
  ASSERT_EQ(units_->GetEqual(), 0);
  box_->FillItems(TWKComboBox::fdForward);
  EXPECT_EQ(Items(), QStringList({"g", "kg", "km", "m", "mm", "t"}));
  EXPECT_EQ(UnitAt(), "kg");
  EXPECT_TRUE(messages_->Messages().empty());

  // The record went meanwhile: the way back fails and says so.
  auto other = std::make_unique<TVAccess>("other");
  other->SetDdfPath(dir_.Path());
  other->SetTableName("Einheiten");
  ASSERT_EQ(other->Open(), 0);
  other->SetFieldValue("Gruppe", std::string("G"));
  other->SetFieldValue("Einheit", std::string("kg"));
  ASSERT_EQ(other->GetEqual(), 0);
  ASSERT_EQ(other->Delete(), 0);
  box_->setCurrentIndex(0);
  box_->FillItems(TWKComboBox::fdForward);
  EXPECT_EQ(MessageTexts(), QStringList{"Fehler beim Auslesen des Datensatzes."});
}

TEST_F(ComboBoxTest, DuplicatesOnlyWhenAllowed) {
  // The same Einheit under another Gruppe is accepted by the table, so "m" occurs twice when read
  // by Einheit alone.
  Add(*units_, {{"Gruppe", "Z"}, {"Einheit", "m"}});
  box_->SetBoxAccessIndex(1);
  Open();
  EXPECT_EQ(Items().count("m"), 1);
  box_->hidePopup();
  box_->SetDuplicates(true);
  Open();
  EXPECT_EQ(Items().count("m"), 2);
}

TEST_F(ComboBoxTest, InsertAddsARecordOfItsOwnAndListsItOnSuccess) {
  box_->SetBoxMustField(1, "L");
  box_->SetBoxAccessMustField(1, "Gruppe");
  Open();
  box_->hidePopup();
  // The buffer holds another record's text: the new record does not take it over.
  units_->SetFieldValue("Text", std::string("fremd"));
  box_->setEditText("dm");
  // Answers are queued before the key click, because the question is asked and answered while the
  // click is being handled.
  messages_->QueueAnswer(MessageAnswer::No);
  QTest::keyClick(box_, Qt::Key_Insert);
  EXPECT_FALSE(Items().contains("dm"));
  messages_->QueueAnswer(MessageAnswer::Yes);
  QTest::keyClick(box_, Qt::Key_Insert);
  // A new entry goes to the end of the list at first; reopening reads the table again and puts
  // "dm" in key order behind "cm".
  EXPECT_EQ(Items().last(), "dm");
  EXPECT_EQ(MessageTexts(), QStringList({"Eintrag einfügen?", "Eintrag einfügen?"}));
  Open();
  EXPECT_EQ(Items(), QStringList({"cm", "dm", "km", "m", "mm"}));
  box_->hidePopup();
  units_->SetFieldValue("Gruppe", std::string("L"));
  units_->SetFieldValue("Einheit", std::string("dm"));
  // Finding the record under Gruppe "L" also shows that the insert took the group from the must
  // field, as the user typed just "dm".
  ASSERT_EQ(units_->GetEqual(), 0);
  EXPECT_EQ(Text(*units_, "Text"), "");

  // A failing insert (the key exists) is reported and not listed.
  box_->clear();
  box_->setEditText("cm");
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Yes);
  QTest::keyClick(box_, Qt::Key_Insert);
  EXPECT_EQ(Items(), QStringList());
  // The size is asserted because the next line reads the second message, which would not exist if
  // the failure went unreported.
  ASSERT_EQ(MessageTexts().size(), 2);
  EXPECT_EQ(MessageTexts()[1], "Der Eintrag kann nicht eingefügt werden (Status: 5).");
}

TEST_F(ComboBoxTest, CtrlDeleteRemovesFromTheListOnly) {
  box_->SetVAccess(mat_.get());
  box_->SetVAccessField("Einheit");
  Open();
  box_->hidePopup();
  SendReadFields(form_.get());
  EXPECT_EQ(box_->currentText(), "km");
  messages_->QueueAnswer(MessageAnswer::Yes);
  QTest::keyClick(box_, Qt::Key_Delete, Qt::ControlModifier);
  // The entry leaves the list, and the emptied text goes into the bound field of mat_. The record
  // in Einheiten stays, so the next opening lists "km" again.
  EXPECT_FALSE(Items().contains("km"));
  EXPECT_EQ(box_->currentText(), "");
  EXPECT_EQ(Text(*mat_, "Einheit"), "");
  EXPECT_EQ(messages_->Messages().back().kind, MessageKind::Warning);
  Open();
  EXPECT_TRUE(Items().contains("km"));
}

TEST_F(ComboBoxTest, FollowsTheRecordAndWritesPicksAfterOnChange) {
  box_->SetVAccess(mat_.get());
  box_->SetVAccessField("Einheit");
  std::string seen;
  box_->OnChange = [&] { seen = Text(*mat_, "Einheit"); };
  SendReadFields(form_.get());
  // The list has not been filled yet: a value read from the record is shown even when no item
  // matches it.
  EXPECT_EQ(box_->currentText(), "km");
  EXPECT_EQ(Text(*mat_, "Einheit"), "km");
  Open();
  box_->hidePopup();
  // Deselecting from code does not reach the record. It still holds "km", so the read finds that
  // item again at row 4, behind g, kg, t and cm.
  box_->setCurrentIndex(-1);
  SendReadFields(form_.get());  // the text stands in the list now
  EXPECT_EQ(box_->currentIndex(), 4);
  QTest::keyClick(box_, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(box_->currentText(), "m");
  // OnChange ran while the record still held the old unit; the pick was stored after it returned.
  EXPECT_EQ(seen, "km");
  EXPECT_EQ(Text(*mat_, "Einheit"), "m");
  box_->lineEdit()->selectAll();
  // "dm" is not in the list: typed text is stored as it stands, without having to match an item.
  QTest::keyClicks(box_, "dm");
  EXPECT_EQ(Text(*mat_, "Einheit"), "dm");
}

TEST_F(ComboBoxTest, KeysMoveBetweenControlsWhileTheListIsClosed) {
  box_->setFocus();
  QTest::keyClick(box_, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), after_);
  box_->setFocus();
  QTest::keyClick(box_, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), before_);
  box_->setFocus();
  QTest::keyClick(box_, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), after_);
  // With both switches off the keys leave the focus where it is; the list stays closed throughout.
  box_->SetAutoAdvanceUpDown(false);
  box_->SetAutoAdvanceReturn(false);
  box_->setFocus();
  QTest::keyClick(box_, Qt::Key_Down);
  QTest::keyClick(box_, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), box_);
}

TEST_F(ComboBoxTest, LockedBoxTakesNoTypingButSelects) {
  // True locks the box and false unlocks it. The widget itself stays enabled for Qt, so it can
  // still take keys and open its list; the lock shows as grey text on white.
  box_->SetEnabled(true);
  EXPECT_TRUE(box_->isEnabled());
  EXPECT_EQ(box_->lineEdit()->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(box_->lineEdit()->palette().color(QPalette::Base), QColor(Qt::white));
  QTest::keyClicks(box_, "xyz");
  EXPECT_EQ(box_->currentText(), "");
  Open();
  EXPECT_EQ(box_->count(), 9);
  box_->hidePopup();
  box_->setCurrentIndex(0);
  // Shift+Down still picks the next item under the lock, from "g" to "kg".
  QTest::keyClick(box_, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(box_->currentText(), "kg");
  box_->SetEnabled(false);
  QTest::keyClicks(box_, "x");
  // Unlocked again, the typed letter is added behind the picked text.
  EXPECT_EQ(box_->currentText(), "kgx");
}

}  // namespace
}  // namespace controls_test
