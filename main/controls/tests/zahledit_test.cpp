// The number edit: its display forms, the bare number while focused, the range check on leaving,
// and the characters it takes.

#include <QVBoxLayout>

#include "ControlsFixture.h"
#include "ZahlEdit.h"

namespace controls_test {
namespace {

TEST(ZahlEditDisplayTest, ShowsEachKindFormatted) {
  // A currency amount is grouped even with interpunktion off, while a plain number needs it on.
  // Halves round away from zero: 1234.5 without decimals gives 1235, and -0.005 gives "-0,01".
  const struct {
    TZahlType kind;
    bool interpunktion;
    int nachkomma;
    double value;
    const char* shown;
  } cases[] = {
      {Prozent, false, 2, 12.5, "12,50%"},
      {Zahl, false, 2, 1234.5, "1234,50"},
      {Zahl, true, 2, 1234.5, "1.234,50"},
      {Waehrung, false, 2, 1234.5, "1.234,50 €"},
      {Zahl, false, 0, 1234.5, "1235"},
      {Zahl, false, 2, -0.005, "-0,01"},
      {Zahl, true, 3, -1234567.8915, "-1.234.567,892"},
  };
  for (const auto& c : cases) {
    TZahlEdit edit;
    edit.SetZahlenart(c.kind);
    edit.SetInterpunktion(c.interpunktion);
    edit.SetNachkomma(c.nachkomma);
    edit.SetWert(c.value);
    EXPECT_EQ(edit.text(), c.shown) << c.value;
  }
  TZahlEdit percent;
  percent.SetZahlenart(Prozent);
  // Choosing Prozent also sets the length and the range: 9999,99 takes exactly 7 characters.
  EXPECT_EQ(percent.maxLength(), 7);
  EXPECT_EQ(percent.Min_Wert(), -9999.99);
  EXPECT_EQ(percent.Max_Wert(), 9999.99);
}

class ZahlEditTest : public ControlsTest {
 protected:
  // after_ is created and focused first, so the edit starts out in its display state. With just
  // these two controls, moving on from the edit wraps round to after_.
  void SetUp() override {
    ControlsTest::SetUp();
    auto* layout = new QVBoxLayout(form_.get());
    after_ = new QLineEdit(form_.get());
    edit_ = new TZahlEdit(form_.get());
    layout->addWidget(after_);
    layout->addWidget(edit_);
    ShowForm();
    after_->setFocus();
  }
  TZahlEdit* edit_ = nullptr;
  QLineEdit* after_ = nullptr;
};

TEST_F(ZahlEditTest, EditsTheBareNumberAndShowsItFormattedAgain) {
  edit_->SetInterpunktion(true);
  edit_->SetWert(1234.5);
  edit_->setFocus();
  EXPECT_EQ(edit_->Wert(), 1234.5);
  // The thousands separator stays in the text during editing when Interpunktion is on; what
  // changes on entering is the alignment, left here and right again after leaving.
  EXPECT_EQ(edit_->text(), "1.234,50");
  EXPECT_TRUE(edit_->alignment() & Qt::AlignLeft);
  edit_->selectAll();
  QTest::keyClicks(edit_, "-77,5");
  after_->setFocus();
  EXPECT_EQ(edit_->Wert(), -77.5);
  // Leaving takes over the value and formats it, so the typed "-77,5" gains its second decimal.
  EXPECT_EQ(edit_->text(), "-77,50");
  EXPECT_TRUE(edit_->alignment() & Qt::AlignRight);

  // Escape goes back to the text of the entry.
  edit_->setFocus();
  // The 9 alters the text of the entry, and Escape has to bring back what stood there when the
  // focus came in.
  QTest::keyClicks(edit_, "9");
  QTest::keyClick(edit_, Qt::Key_Escape);
  EXPECT_EQ(edit_->text(), "-77,50");
}

TEST_F(ZahlEditTest, OutOfRangeIsReportedAndKeepsTheFocus) {
  edit_->setFocus();
  edit_->selectAll();
  QTest::keyClicks(edit_, "1000000000");
  after_->setFocus();
  // The refused entry, just above the limit 999999999,99, must not become the value.
  EXPECT_EQ(edit_->Wert(), 0.0);
  // The message, the returned focus and the selection are checked after Settle(). With the whole
  // text selected, the next key replaces the bad entry.
  Settle();
  EXPECT_EQ(MessageTexts(),
            QStringList{"Ergebnis nicht im Bereich -999999999,99 und 999999999,99"});
  EXPECT_EQ(QApplication::focusWidget(), edit_);
  EXPECT_EQ(edit_->selectedText(), edit_->text());
}

TEST_F(ZahlEditTest, TakesOnlyWhatMakesANumber) {
  // A lowest value of 0 rules out the minus sign.
  edit_->SetMin_Wert(0);
  edit_->setFocus();
  edit_->selectAll();
  // The letter, the second comma, the minus and the point are dropped. The 5 and the 6 are dropped
  // as well, because two decimals are already there, which leaves "12,34".
  QTest::keyClicks(edit_, "1a2,3,45-.6");
  EXPECT_EQ(edit_->text(), "12,34");
  // Deleting the last character fills in the lowest value.
  edit_->setText("5");
  edit_->setCursorPosition(1);
  QTest::keyClick(edit_, Qt::Key_Backspace);
  EXPECT_EQ(edit_->text(), "0,00");
  // The filled-in value is selected, so the next digit typed replaces it and is not added to it.
  EXPECT_EQ(edit_->selectedText(), "0,00");
  // A lone separator starts a number.
  edit_->clear();
  QTest::keyClick(edit_, Qt::Key_Comma);
  EXPECT_EQ(edit_->text(), "0,0");
  EXPECT_EQ(edit_->selectedText(), ",");

  // With negative values allowed again, the minus is taken at the very start of the text and
  // refused behind the 5.
  edit_->SetMin_Wert(-10);
  edit_->setText("5");
  edit_->setCursorPosition(1);
  QTest::keyClick(edit_, Qt::Key_Minus);  // not in front
  EXPECT_EQ(edit_->text(), "5");
  edit_->setCursorPosition(0);
  QTest::keyClick(edit_, Qt::Key_Minus);
  EXPECT_EQ(edit_->text(), "-5");
  // Without decimals the comma has no place in the number, and leaving adds none: the text stays
  // "-5".
  edit_->SetNachkomma(0);
  QTest::keyClick(edit_, Qt::Key_Comma);
  EXPECT_EQ(edit_->text(), "-5");
  QTest::keyClick(edit_, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), after_);
  EXPECT_EQ(edit_->text(), "-5");
}

}  // namespace
}  // namespace controls_test
