// The band fields: their colours on entering and leaving (a band's own colour kept), the focus
// moves of Enter, Up and Down with the key code the field's key event sees, and the amount mask.

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ControlsFixture.h"
#include "WKCtrls.h"

namespace controls_test {
namespace {

const QColor kBandColor(0xFF, 0xFF, 0xEA);

// A form with a control before and after a band of two text fields and an amount.
class WKCtrlsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    auto* layout = new QVBoxLayout(form_.get());
    before_ = new QLineEdit(form_.get());
    auto* band = new QWidget(form_.get());
    auto* row = new QHBoxLayout(band);
    first_ = new TWKEdit(band);
    second_ = new TWKEdit(band);
    amount_ = new TWKNumEdit(band);
    row->addWidget(first_);
    row->addWidget(second_);
    row->addWidget(amount_);
    after_ = new QLineEdit(form_.get());
    layout->addWidget(before_);
    layout->addWidget(band);
    layout->addWidget(after_);
    Record(first_);
    Record(second_);
    Record(amount_);
    ShowForm();
  }

  // Each event of the field with the colour it found: "enter #ffffff", "exit #ffffb9", "key 0".
  template <typename Field>
  void Record(Field* field) {
    QStringList* log = &events_[field];
    field->OnEnter = [log, field](QWidget*) { *log << "enter " + field->Color().name(); };
    field->OnExit = [log, field](QWidget*) { *log << "exit " + field->Color().name(); };
    field->OnKeyDown = [log](QWidget*, int& key, Qt::KeyboardModifiers) {
      *log << QStringLiteral("key %1").arg(key);
    };
  }
  static QColor ColorOf(QWidget* field) {
    if (auto* edit = qobject_cast<TWKEdit*>(field)) return edit->Color();
    return static_cast<TWKNumEdit*>(field)->Color();
  }
  static void SetColorOf(QWidget* field, const QColor& color) {
    if (auto* edit = qobject_cast<TWKEdit*>(field))
      edit->SetColor(color);
    else
      static_cast<TWKNumEdit*>(field)->SetColor(color);
  }
  static QWidget* Focused() { return QApplication::focusWidget(); }

  QLineEdit* before_ = nullptr;
  TWKEdit* first_ = nullptr;
  TWKEdit* second_ = nullptr;
  TWKNumEdit* amount_ = nullptr;
  QLineEdit* after_ = nullptr;
  std::map<QWidget*, QStringList> events_;
};

TEST_F(WKCtrlsTest, FocusColourOnEnterAndExitKeepsTheBandsColourOnlyInTheTextField) {
  const struct {
    const char* name;
    QWidget* field;
    QColor start;
    QColor focused;
    QColor left;
  } cases[] = {
      {"text field, white", first_, Qt::white, QColor(kWKFocusColor), Qt::white},
      {"text field, band colour", first_, kBandColor, kBandColor, kBandColor},
      {"amount, white", amount_, Qt::white, QColor(kWKFocusColor), Qt::white},
      {"amount, band colour", amount_, kBandColor, QColor(kWKFocusColor), Qt::white},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* field = c.field;
    after_->setFocus();
    SetColorOf(field, c.start);
    events_[field].clear();
    field->setFocus();
    EXPECT_EQ(ColorOf(field), c.focused);
    after_->setFocus();
    EXPECT_EQ(ColorOf(field), c.left);
    // The own events come first, each once.
    EXPECT_EQ(events_[field], QStringList({"enter " + c.start.name(), "exit " + c.focused.name()}));
  }
}

TEST_F(WKCtrlsTest, EnterUpAndDownMoveTheFocusAndTheKeyEventSeesItsCode) {
  const struct {
    const char* name;
    QWidget* from;
    Qt::Key key;
    QWidget* to;
    int seen;
  } cases[] = {
      {"Enter in the text field", first_, Qt::Key_Return, second_, Qt::Key_Return},
      {"Down in the text field", first_, Qt::Key_Down, second_, Qt::Key_Down},
      {"Up in the band's first field", first_, Qt::Key_Up, before_, Qt::Key_Up},
      {"Up in the second field", second_, Qt::Key_Up, first_, Qt::Key_Up},
      {"Down in the last text field", second_, Qt::Key_Down, amount_, Qt::Key_Down},
      {"Enter in the amount", amount_, Qt::Key_Return, after_, 0},
      {"keypad Enter in the amount", amount_, Qt::Key_Enter, after_, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.from->setFocus();
    events_[c.from].clear();
    QTest::keyClick(c.from, c.key);
    Settle();
    EXPECT_EQ(Focused(), c.to);
    // The focus moved first (OnExit once), then the key event came with its code.
    EXPECT_EQ(events_[c.from], QStringList({QStringLiteral("exit ") + QColor(kWKFocusColor).name(),
                                            QStringLiteral("key %1").arg(c.seen)}));
  }
}

TEST_F(WKCtrlsTest, OtherKeysReachTheFieldsAndUpAndDownStayInTheAmount) {
  first_->setFocus();
  QTest::keyClicks(first_, "ab");
  EXPECT_EQ(first_->AsString(), "ab");
  amount_->setFocus();
  QTest::keyClick(amount_, Qt::Key_Down);
  QTest::keyClick(amount_, Qt::Key_Up);
  Settle();
  EXPECT_EQ(Focused(), amount_);
}

TEST_F(WKCtrlsTest, AmountReadsAndWritesARealThroughItsMask) {
  const struct {
    double value;
    const char* shown;
  } cases[] = {{1234.5, "1.234,50"}, {1234567.891, "1.234.567,89"}, {-0.5, "-0,50"}};
  for (const auto& c : cases) {
    amount_->SetAsFloat(c.value);
    EXPECT_EQ(amount_->AsString(), c.shown) << c.value;
  }
  // Typed without separators, shown through the mask once left.
  amount_->setFocus();
  amount_->clear();
  QTest::keyClicks(amount_, "98765,4");
  after_->setFocus();
  EXPECT_EQ(amount_->AsString(), "98.765,40");
  EXPECT_DOUBLE_EQ(amount_->AsFloat(), 98765.4);
}

}  // namespace
}  // namespace controls_test
