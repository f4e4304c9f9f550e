/*
 * Draws a narrow button bar and runs its highlight from the keyboard. A tiny edit field holds the
 * focus, and the bar filters that field's events to see keys and the loss of focus. The highlight
 * is a number counted from 1, and one routine carries it over to the buttons' underline and edge.
 * Clicks, Up, Down and focus loss all end in the same deactivation, which locks the edit field
 * until a timer frees it.
 */
#include "WKNCMenue.h"

#include <qdrawutil.h>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

// The picture's width is also where the row of buttons starts.
constexpr int kPictureWidth = 52;
constexpr int kPictureHeight = 12;

// The switch pictures: a slide switch, off and grey while the bar is inactive, on and green
// while it is active.
QPixmap SwitchPixmap(bool active) {
  QPixmap pixmap(kPictureWidth, kPictureHeight);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(1.5, 1.5, kPictureWidth - 3, kPictureHeight - 3);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(active ? QColor(60, 160, 70) : QColor(190, 190, 190));
  p.drawRoundedRect(track, 4.5, 4.5);
  const qreal knobWidth = 18;
  // The track runs from 1.5 to 50.5, so the knob starts at 1.5 when off and at 50.5 - 18 = 32.5
  // when on.
  const QRectF knob(active ? track.right() - knobWidth : track.left(), track.top(), knobWidth,
                    track.height());
  p.setBrush(QColor(250, 250, 250));
  p.drawRoundedRect(knob, 4.5, 4.5);
  return pixmap;
}

}  // namespace

TNCMenueButton::TNCMenueButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  // A click on a button does not take the keyboard focus, so it does not by itself cause a
  // FocusOut in the edit field.
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TNCMenueButton::SetSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  update();
}

void TNCMenueButton::paintEvent(QPaintEvent*) {
  // The style's own text margins would cut the caption of a button 12 pixels high: the panel
  // comes from the style, the caption is drawn across the whole button, above the edge of a
  // selected one so that its underline shows.
  QStylePainter p(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // With the text emptied the style draws the panel alone; the caption follows below.
  option.text.clear();
  p.drawComplexControl(QStyle::CC_ToolButton, option);
  // The raised edge takes two lines on each side.
  if (selected_) qDrawShadeRect(&p, rect(), palette(), /*sunken*/ false, 1);
  p.setFont(font());
  p.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  const QFontMetrics metrics(font());
  // Leaves room under the baseline for the underline and the edge. At height 12 with an underline
  // position and line width of 1 each, the baseline is 12 - 3 - 1 - 1 = 7.
  const int baseline = height() - 3 - metrics.underlinePos() - metrics.lineWidth();
  QRect textRect = rect();
  textRect.setBottom(baseline + metrics.descent());
  p.drawText(textRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextShowMnemonic, text());
}

TWKNCMenue::TWKNCMenue(QWidget* parent) : QFrame(parent) {
  resize(172, 14);
  edit_ = new QLineEdit(this);
  edit_->setGeometry(0, 0, 1, 10);
  edit_->setFrame(false);
  // The keys and the focus loss reach the bar only through this filter.
  edit_->installEventFilter(this);
  picture_ = new QLabel(this);
  picture_->setGeometry(0, 0, kPictureWidth, kPictureHeight);
  ShowSwitch(QStringLiteral("NCSwitch"));
  timer_.setInterval(2000);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { edit_->setEnabled(true); });
}

void TWKNCMenue::ShowSwitch(const QString& name) {
  switchPicture_ = name;
  // A name other than "NCSwitchAC" shows the switch as off.
  picture_->setPixmap(SwitchPixmap(name == QLatin1String("NCSwitchAC")));
}

void TWKNCMenue::SetButtonsNum(int count) {
  // The old buttons are deleted at once, so pointers obtained from Button must not be used after
  // this call.
  for (TNCMenueButton* button : buttons_) delete button;
  buttons_.clear();
  count = std::clamp(count, 0, kMaxButtons);
  QFont font(QStringLiteral("Small Fonts"), 7, QFont::Bold);
  for (int index = 1; index <= count; ++index) {
    auto* button = new TNCMenueButton(this);
    // With a picture 52 wide the first button starts at x = 53, the second at 123 and the ninth at
    // 613. The bar is not widened here; its owner has to make room.
    button->setGeometry(picture_->width() + kButtonWidth * (index - 1) + 1, 1, kButtonWidth,
                        kButtonHeight);
    button->setFont(font);
    // A button without a name is still shown, with no caption, until UpdateButtons hides it.
    if (index <= buttonsName_.size()) button->setText(buttonsName_[index - 1]);
    connect(button, &QToolButton::clicked, this, [this, button] { ButtonClicked(button); });
    button->show();
    buttons_.push_back(button);
  }
  // A highlight past the new last button is dropped; a lower one passes to the new button at the
  // same place.
  if (highlighted_ > count) highlighted_ = 0;
  DrawHighlight();
}

void TWKNCMenue::UpdateButtons() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (qsizetype(i) < buttonsName_.size()) {
      buttons_[i]->setText(buttonsName_[i]);
      buttons_[i]->show();
    } else {
      buttons_[i]->hide();
    }
  }
}

void TWKNCMenue::DrawHighlight() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const bool on = int(i) + 1 == highlighted_;
    QFont font = buttons_[i]->font();
    font.setUnderline(on);
    buttons_[i]->setFont(font);
    buttons_[i]->SetSelected(on);
  }
}

void TWKNCMenue::SetFocus() {
  highlighted_ = ButtonsNum() > 0 ? 1 : 0;
  DrawHighlight();
  // isVisibleTo also holds for a bar whose window is not shown yet, provided nothing between them
  // is hidden.
  if (edit_->isEnabled() && edit_->isVisibleTo(window())) {
    ShowSwitch(QStringLiteral("NCSwitchAC"));
    edit_->setFocus(Qt::OtherFocusReason);
  }
}

void TWKNCMenue::Deactivate() {
  // Disabling the focused edit field below sends it a FocusOut, which leads back here through the
  // filter; the flag ends that inner call.
  if (deactivating_) return;
  deactivating_ = true;
  highlighted_ = 0;
  DrawHighlight();
  ShowSwitch(QStringLiteral("NCSwitch"));
  edit_->setEnabled(false);
  // Starting a running timer begins the interval afresh, so the lock counts from the last
  // deactivation.
  timer_.start();
  deactivating_ = false;
}

void TWKNCMenue::ButtonClicked(TNCMenueButton* button) {
  // The handler runs before the deactivation, so a SetFocus called inside it is undone right
  // after.
  if (OnButtonClick) OnButtonClick(button, button->text());
  Deactivate();
}

bool TWKNCMenue::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_) return QFrame::eventFilter(watched, event);
  if (event->type() == QEvent::FocusOut) {
    Deactivate();
  } else if (event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int key = keyEvent->key();
    // Tab and Backtab go on to the edit field for the usual change of focus, and OnKeyDown does
    // not see them.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
    switch (key) {
      case Qt::Key_Left:
        // The highlight stops at both ends and does not wrap round.
        if (highlighted_ > 1) --highlighted_;
        break;
      case Qt::Key_Right:
        if (highlighted_ < ButtonsNum()) ++highlighted_;
        break;
      case Qt::Key_Up:
      case Qt::Key_Down:
        // OnKeyDown is still called for Up and Down, with the highlight already at 0.
        Deactivate();
        break;
      default:
        break;
    }
    DrawHighlight();
    // The handler gets a reference to the local key after the bar has acted on it, so changing it
    // has no effect here.
    if (OnKeyDown) OnKeyDown(this, key, keyEvent->modifiers());
    // The edit field only holds the focus: nothing typed belongs in it.
    return true;
  }
  return QFrame::eventFilter(watched, event);
}
