// The event-bound controls: the access control's events drive only the control assigned last,
// its handlers go with it when it is destroyed, loading and storing by data type, and the date
// pickers with no date, their day count and their keys.

#include <QVBoxLayout>

#include "ControlsFixture.h"
#include "ConvertError.h"
#include "WKBTRControls.h"

namespace controls_test {
namespace {

// Attaches controls to an access control that holds two material records and watches which of them
// its events reach. SetVAccessName installs the control in OnReposition and OnValidate, replacing
// the control that was there, so positioning then loads that one and Update stores it. Controls
// that have lost the events are moved by explicit LoadFromRecord and StoreToRecord calls. The date
// pickers are also tested unbound, for their day count, for empty dates and for the keys that move
// the focus.
class EventBoundTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Add(*mat_, {{"M_Konto", "100"},
                {"Bezeichn", "Schütz"},
                {"Verkauf", 12.5},
                {"Halbzeug", true},
                {"Katalogseite", int64_t(42)},
                {"Anlagedatum", "24.12.25"}});
    Add(*mat_, {{"M_Konto", "200"}, {"Bezeichn", "Relais"}, {"Verkauf", 3.25}});
  }
  // The access control is set last, so type and field name are in place before the first event can
  // arrive. Without a parent argument the form owns the field.
  TWKBTRField* Field(const char* name, TPictureFieldType type, QWidget* parent = nullptr) {
    auto* field = new TWKBTRField(parent ? parent : form_.get());
    field->SetDataType(type);
    field->SetVAFieldName(name);
    field->SetVAccessName(mat_.get());
    return field;
  }
};

TEST_F(EventBoundTest, OnlyTheControlAssignedLastFollowsTheEvents) {
  TWKBTRField* name = Field("Bezeichn", pftString);
  TWKBTRField* price = Field("Verkauf", pftDouble);
  ASSERT_EQ(mat_->GetFirst(), 0);
  EXPECT_EQ(price->AsString(), "12,5");
  EXPECT_EQ(name->AsString(), "");
  name->LoadFromRecord();
  EXPECT_EQ(name->AsString(), "Schütz");

  // Storing runs the last control's store only; the form writes the others.
  price->SetAsString("13,75");
  name->SetAsString("Schütz 3-polig");
  ASSERT_EQ(mat_->Update(), 0);
  // Positioning again loads the saved record, so the checks below see what Update wrote and not
  // what the controls still show.
  ASSERT_EQ(mat_->GetFirst(), 0);
  EXPECT_EQ(Text(*mat_, "Verkauf"), "13,75");
  EXPECT_EQ(Text(*mat_, "Bezeichn"), "Schütz");
}

TEST_F(EventBoundTest, HandlersGoWithTheirControl) {
  TWKBTRField* first = Field("Bezeichn", pftString);
  TWKBTRField* last = Field("Verkauf", pftDouble);
  // Destroying a control that no longer handles the events leaves the last one's handlers.
  delete first;
  ASSERT_EQ(mat_->GetFirst(), 0);
  EXPECT_EQ(last->AsString(), "12,5");
  // This control does own the handlers, and leaving them set would let the next positioning call
  // into a deleted object.
  delete last;
  EXPECT_FALSE(mat_->OnReposition);
  EXPECT_FALSE(mat_->OnValidate);

  // A control never bound touches no access control.
  int repositioned = 0;
  mat_->OnReposition = [&](TVAccess&) { ++repositioned; };
  delete new TWKBTRComboBox(form_.get());
  ASSERT_EQ(mat_->GetFirst(), 0);
  EXPECT_EQ(repositioned, 1);

  // Bound elsewhere, a control leaves the first access control's own handler alone, and one
  // outliving its access control is destroyed safely.
  auto units = OpenTable("Einheiten");
  auto* box = new TWKBTRComboBox(form_.get());
  box->SetVAFieldName("Einheit");
  box->SetVAccessName(units.get());
  // Binding to a second access control must take the handlers off the first one, otherwise moving
  // in units would still load this box.
  box->SetVAccessName(mat_.get());
  EXPECT_FALSE(units->OnReposition);
  box->SetVAccessName(units.get());
  EXPECT_FALSE(mat_->OnReposition);
  units.reset();
  // The access control clears the box's pointer as it goes, so the box's destructor has nothing
  // left to detach from.
  EXPECT_EQ(box->VAccessName(), nullptr);
  delete box;
}

TEST_F(EventBoundTest, FieldLoadsAndStoresByDataType) {
  ASSERT_EQ(mat_->GetFirst(), 0);
  const struct {
    const char* field;
    TPictureFieldType type;
    const char* mask;
    const char* shown;
    const char* stored;  // after storing what was shown
  } cases[] = {
      {"Bezeichn", pftString, "", "Schütz", "Schütz"},
      {"Bezeichn", pftChar, "", "S", "S"},
      {"Verkauf", pftDouble, "###.##", "12,50", "12,5"},
      {"Verkauf", pftReal, "", "12,5", "12,5"},
      {"Katalogseite", pftLongInt, "", "42", "42"},
      {"Halbzeug", pftBoolean, "", "Ja", "True"},
      {"Bezeichn", pftDouble, "###.##", "", "0"},  // no number: the control is emptied
      {"Anlagedatum", pftDate, "dd/mm/yy", "7 .  .  ", "24.12.25"},  // neither read nor written
  };
  for (const auto& c : cases) {
    auto field = std::make_unique<TWKBTRField>();
    field->SetDataType(c.type);
    field->SetPictureMask(c.mask);
    field->SetVAFieldName(c.field);
    field->SetVAccessName(mat_.get());
    // The 7 makes an untouched control visible: a load that does nothing leaves it standing, as in
    // the date row, where the mask turns it into day 7 with empty month and year.
    field->SetAsString("7");
    field->LoadFromRecord();
    EXPECT_EQ(field->AsString(), c.shown) << c.field << " " << c.type;
    EXPECT_TRUE(field->StoreToRecord());
    EXPECT_EQ(Text(*mat_, c.field), c.stored) << c.field << " " << c.type;
    // Positions again so that the next row does not start from the value just stored, such as the
    // single S of the pftChar row.
    ASSERT_EQ(mat_->GetFirst(), 0);
  }
  // A flag is written back.
  TWKBTRField* flag = Field("Halbzeug", pftBoolean);
  flag->LoadFromRecord();
  QTest::keyClick(flag, Qt::Key_N);
  flag->StoreToRecord();
  EXPECT_EQ(Text(*mat_, "Halbzeug"), "False");
  // Binding accepts a name the table does not have; the error comes with the first load.
  TWKBTRField* unknown = Field("Gibtsnicht", pftString);
  EXPECT_THROW(unknown->LoadFromRecord(), EVAccessError);
}

TEST_F(EventBoundTest, ComboBoxShowsAndWritesItsText) {
  auto* box = new TWKBTRComboBox(form_.get());
  box->SetVAFieldName("Bezeichn");
  box->SetVAccessName(mat_.get());
  ASSERT_EQ(mat_->GetFirst(), 0);
  EXPECT_EQ(box->currentText(), "Schütz");
  // This box is the only bound control, so Update stores the new text and each positioning loads
  // it with no explicit call. It has no items, so the text need not come from a list.
  box->setEditText("Schütz neu");
  ASSERT_EQ(mat_->Update(), 0);
  ASSERT_EQ(mat_->GetNext(), 0);
  EXPECT_EQ(box->currentText(), "Relais");
  ASSERT_EQ(mat_->GetFirst(), 0);
  EXPECT_EQ(box->currentText(), "Schütz neu");
}

TEST_F(EventBoundTest, DatePickerKeepsNoDateAsNoDate) {
  auto* picker = new TWKBTRDateTimePicker(form_.get());
  picker->SetVAFieldName("Anlagedatum");
  picker->SetVAccessName(mat_.get());
  ASSERT_EQ(mat_->GetFirst(), 0);
  EXPECT_EQ(picker->DateString(), "24.12.2025");
  EXPECT_EQ(picker->date(), QDate(2025, 12, 24));

  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"  .  .  ", ""}, {"0", ""}, {"", ""}, {"kein Datum", ""}, {"01.02.24", "01.02.2024"}};
  for (const auto& c : cases) {
    // A real date is put in before each load, so an empty result must come from the load itself.
    picker->SetDateString("24.12.2025");
    mat_->SetFieldValue("Anlagedatum", std::string(c.stored));
    picker->LoadFromRecord();
    EXPECT_EQ(picker->DateString(), c.shown) << c.stored;
    EXPECT_EQ(picker->HasDate(), *c.shown != 0);
  }
  picker->ClearDate();
  picker->StoreToRecord();
  EXPECT_EQ(Text(*mat_, "Anlagedatum"), "");
  // Setting an impossible date from code throws, whereas loading unreadable text from the record
  // just leaves the picker without a date.
  EXPECT_THROW(picker->SetDateString("31.02.2026"), EConvertError);

  // The unbound picker ignores an empty text.
  TWKDateTimePicker plain;
  plain.SetDateString("05.03.2026");
  plain.SetDateString("");
  EXPECT_EQ(plain.DateString(), "05.03.2026");
}

TEST_F(EventBoundTest, DaysUntilCountsWholeDaysForward) {
  TWKBTRDateTimePicker picker;
  picker.SetDateString("01.03.2026");
  // The end day is not counted in: 1 to 31 March gives 30. Past days and the same day give 0, and
  // long spans are capped: the hundred years to 2126 are 36524 days but yield 30001.
  const struct {
    QDate until;
    int days;
  } cases[] = {{QDate(2026, 3, 31), 30},
               {QDate(2026, 2, 1), 0},
               {QDate(2026, 3, 1), 0},
               {QDate(2126, 3, 1), 30001},
               {QDate(2026, 3, 2), 1}};
  for (const auto& c : cases) EXPECT_EQ(picker.DaysUntil(c.until), c.days) << c.until.toString();
  picker.ClearDate();
  EXPECT_EQ(picker.DaysUntil(QDate(2026, 3, 31)), 0);
}

TEST_F(EventBoundTest, KeysMoveBetweenControls) {
  auto* layout = new QVBoxLayout(form_.get());
  // Qt's focus chain follows the order of creation, so the expected neighbours below depend on
  // these widgets being created in this order.
  auto* before = new QLineEdit(form_.get());
  auto* box = new TWKBTRComboBox(form_.get());
  auto* picker = new TWKBTRDateTimePicker(form_.get());
  auto* plain = new TWKDateTimePicker(form_.get());
  auto* after = new QLineEdit(form_.get());
  for (QWidget* w : std::initializer_list<QWidget*>{before, box, picker, plain, after})
    layout->addWidget(w);
  box->addItems({"a", "b"});
  ShowForm();
  const struct {
    QWidget* from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QWidget* to;
  } cases[] = {
      {box, Qt::Key_Down, Qt::NoModifier, picker},
      {box, Qt::Key_Up, Qt::NoModifier, before},
      {box, Qt::Key_Down, Qt::ShiftModifier, box},
      {picker, Qt::Key_Return, Qt::NoModifier, plain},
      {picker, Qt::Key_Down, Qt::NoModifier, plain},
      {picker, Qt::Key_Backspace, Qt::NoModifier, box},
      {plain, Qt::Key_Up, Qt::NoModifier, picker},
      {plain, Qt::Key_Down, Qt::NoModifier, after},
      {plain, Qt::Key_Backspace, Qt::NoModifier, picker},
  };
  for (const auto& c : cases) {
    c.from->setFocus();
    QTest::keyClick(c.from, c.key, c.modifiers);
    EXPECT_EQ(QApplication::focusWidget(), c.to)
        << c.from->metaObject()->className() << " key " << c.key;
  }
  // Down with Shift changed the entry from a to b and kept the focus. The plain Down and Up before
  // it moved the focus and left the entry alone.
  EXPECT_EQ(box->currentText(), "b");
}

}  // namespace
}  // namespace controls_test
