// Labels that stand beside their control and follow it; the currency suffix of the amount label.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <memory>

#include "FieldMessages.h"
#include "WKAttachLabel.h"
#include "WKCurLable.h"

namespace {

// The form is shown in SetUp, so controls added later by a test start hidden. Expected positions
// in the tests start from the edit at 100, 20 with a size of 80 x 21.
class AttachedLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.resize(500, 300);
    edit_ = new QLineEdit(&form_);
    edit_->setObjectName("Edit1");
    edit_->setGeometry(100, 20, 80, 21);
    form_.show();
  }

  // A label of width 40 and height 15 on the form.
  template <class Label>
  Label* NewLabel(const char* name) {
    auto* label = new Label(&form_);
    label->setObjectName(name);
    label->setGeometry(0, 0, 40, 15);
    return label;
  }

  QWidget form_;
  QLineEdit* edit_;
};

// Beside the control a label keeps its own width and takes the control's height; above or below it
// keeps its own height and takes the control's width.
TEST_F(AttachedLabelTest, StandsBesideItsControlOnEverySide) {
  struct Case {
    TDogPosition position;
    QRect expected;  // for the edit at 100, 20, 80 x 21 and separation 1
  };
  // Left: 100 - 40 - 1 = 59. Right: 100 + 80 + 1 = 181. Top: 20 - 15 - 1 = 4. Bottom: 20 + 21 + 1
  // = 42.
  const Case cases[] = {
      {cupLeft, QRect(59, 20, 40, 21)},
      {cupRight, QRect(181, 20, 40, 21)},
      {cupTop, QRect(100, 4, 80, 15)},
      {cupBottom, QRect(100, 42, 80, 15)},
  };
  for (const Case& c : cases) {
    // The label must be gone at the end of each turn, since the edit takes one label of this kind
    // and the next attachment would throw.
    auto label = std::unique_ptr<TWKCurLable>(NewLabel<TWKCurLable>("Label1"));
    label->SetPosition(c.position);
    label->SetAttachedControl(edit_);
    EXPECT_EQ(label->geometry(), c.expected) << c.position;
  }
}

TEST_F(AttachedLabelTest, FollowsItsControl) {
  auto* label = NewLabel<TWKCurLable>("Label1");
  EXPECT_EQ(label->Position(), cupLeft);
  EXPECT_EQ(label->Separation(), 1);
  label->SetAttachedControl(edit_);
  EXPECT_EQ(label->geometry(), QRect(59, 20, 40, 21));
  edit_->move(200, 20);
  EXPECT_EQ(label->geometry(), QRect(159, 20, 40, 21));
  edit_->resize(80, 30);
  EXPECT_EQ(label->geometry(), QRect(159, 20, 40, 30));
  label->SetSeparation(5);
  // The new separation applies at once: 200 - 40 - 5 = 155.
  EXPECT_EQ(label->geometry(), QRect(155, 20, 40, 30));
  label->SetPosition(cupBottom);
  // The top edge is 20 + 30 + 5 = 55. The height is the 30 taken over from the edit while the
  // label stood at its left; the 15 it began with does not come back.
  EXPECT_EQ(label->geometry(), QRect(200, 55, 80, 30));

  // A control inside a panel, the label on the form.
  auto* panel = new QFrame(&form_);
  panel->setGeometry(50, 100, 300, 100);
  auto* inner = new QLineEdit(panel);
  inner->setGeometry(120, 10, 60, 21);
  auto* other = NewLabel<TWKCurLable>("Label2");
  other->SetAttachedControl(inner);
  // The positions must be brought to the label's parent first: the control at 120, 10 in the panel
  // lies at 170, 110 on the form, so the label starts at 170 - 40 - 1 = 129.
  EXPECT_EQ(other->geometry(), QRect(50 + 120 - 40 - 1, 110, 40, 21));
}

TEST_F(AttachedLabelTest, AControlCarriesOneLabelOfEachKind) {
  auto* first = NewLabel<TWKAttachLabel>("LabelMenge");
  first->SetAttachedControl(edit_);
  auto* secondEdit = new QLineEdit(&form_);
  secondEdit->setGeometry(100, 80, 80, 21);
  secondEdit->show();
  auto* second = NewLabel<TWKAttachLabel>("LabelPreis");
  second->SetAttachedControl(secondEdit);
  // Without a second argument the query looks for a TWKAttachLabel; the other kind has to be
  // named.
  EXPECT_EQ(QueryAttachedLabel(edit_), first);
  EXPECT_EQ(QueryAttachedLabel(secondEdit), second);
  EXPECT_EQ(QueryAttachedLabel(&form_), nullptr);

  try {
    second->SetAttachedControl(edit_);
    ADD_FAILURE() << "a second label was attached";
  } catch (const EAttachLabelError& e) {
    // The message names the label that already holds the control, which tells the developer where
    // to look.
    EXPECT_TRUE(QString::fromStdString(e.what()).contains("LabelMenge")) << e.what();
  }
  // Nothing changed: the second label still follows its own control.
  EXPECT_EQ(second->AttachedControl(), secondEdit);
  EXPECT_EQ(QueryAttachedLabel(edit_), first);
  secondEdit->move(200, 80);
  // 200 - 40 - 1 = 159. The refused attachment must be found out before the old one is given up,
  // or the label would no longer follow.
  EXPECT_EQ(second->x(), 159);

  // A caption on the other side is a label of the other kind.
  auto* caption = NewLabel<TWKCurLable>("Caption");
  caption->SetAttachedControl(edit_);
  EXPECT_EQ(QueryAttachedLabel(edit_, TAttachedLabelKind::CurLable), caption);
  EXPECT_EQ(QueryAttachedLabel(edit_), first);
  auto* secondCaption = NewLabel<TWKCurLable>("Caption2");
  EXPECT_THROW(secondCaption->SetAttachedControl(edit_), EAttachLabelError);
  // A label that had no control before the refusal has none after it.
  EXPECT_EQ(secondCaption->AttachedControl(), nullptr);

  // Attaching the same control again is no change.
  EXPECT_NO_THROW(first->SetAttachedControl(edit_));
  // Detached, the control is free for another label.
  first->SetAttachedControl(nullptr);
  EXPECT_EQ(QueryAttachedLabel(edit_), nullptr);
  EXPECT_NO_THROW(second->SetAttachedControl(edit_));
  // Moving a label to another control frees the one it leaves.
  EXPECT_EQ(QueryAttachedLabel(secondEdit), nullptr);
  EXPECT_EQ(QueryAttachedLabel(edit_, TAttachedLabelKind::CurLable), caption);
}

TEST_F(AttachedLabelTest, EitherMayBeDestroyedFirst) {
  auto* label = NewLabel<TWKAttachLabel>("Label1");
  label->SetAttachedControl(edit_);
  // The destroyed label must take itself off the control; otherwise the query and the move below
  // would reach a dead object.
  delete label;
  EXPECT_EQ(QueryAttachedLabel(edit_), nullptr);
  edit_->move(10, 10);  // nothing left to follow it

  auto* again = NewLabel<TWKAttachLabel>("Label2");
  again->SetAttachedControl(edit_);
  delete edit_;
  // The label outlives its control, so its pointer has to be cleared when the control goes.
  // SetPosition then finds nothing to place beside and must cope with that.
  EXPECT_EQ(again->AttachedControl(), nullptr);
  again->SetPosition(cupRight);  // nothing to place beside
  delete again;
}

TEST_F(AttachedLabelTest, AmountLabelShowsTheCurrencySuffix) {
  auto* label = NewLabel<TWKAttachLabel>("LabelBetrag");
  EXPECT_EQ(label->Currency(), curNone);
  // The caption is the text, a space and the suffix. With no text and no currency the space alone
  // remains.
  EXPECT_EQ(label->text(), " ");
  label->SetPosition(cupRight);
  label->SetCurrency(curDM);
  label->SetAttachedControl(edit_);
  EXPECT_EQ(label->text(), " DM");
  EXPECT_EQ(label->geometry(), QRect(181, 20, 40, 21));
  edit_->setGeometry(120, 30, 90, 25);
  // The label follows position and height of the edit: 120 + 90 + 1 = 211.
  EXPECT_EQ(label->geometry(), QRect(211, 30, 40, 25));

  label->SetText("Preis");
  struct Case {
    TCurrency currency;
    const char* caption;
  };
  // The label keeps its state from case to case, so each suffix must replace the one before. The
  // last case takes it away and leaves the space.
  const Case cases[] = {
      {curEuro, "Preis EUR"}, {curDollar, "Preis $"}, {curPount, "Preis £"},
      {curDM, "Preis DM"},    {curNone, "Preis "},
  };
  for (const Case& c : cases) {
    // The form's currency switch reaches the label as a message.
    TCurrencyChangeEvent event({1.95583, curEuro, c.currency});
    // sendEvent delivers before it returns, so the event may live on the stack and the result can
    // be checked right after.
    QCoreApplication::sendEvent(label, &event);
    EXPECT_EQ(label->Currency(), c.currency);
    EXPECT_EQ(label->text(), QString::fromUtf8(c.caption));
  }
  // The text is kept apart from the shown caption, so no suffix has found its way into it.
  EXPECT_EQ(label->Text(), "Preis");
}

}  // namespace
