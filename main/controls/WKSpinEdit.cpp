#include "WKSpinEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "FieldMessages.h"
#include "FocusMoves.h"

// ---------------------------------------------------------------- TWKSpinButton

TWKSpinButton::TWKSpinButton(QWidget* parent) : QWidget(parent) {
  setFixedSize(15, 17);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  for (QToolButton* button : {up_, down_}) {
    button->setArrowType(button == up_ ? Qt::UpArrow : Qt::DownArrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setIconSize(QSize(7, 4));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(button);
  }
  connect(up_, &QToolButton::clicked, this, [this] {
    if (OnUpClick) OnUpClick();
  });
  connect(down_, &QToolButton::clicked, this, [this] {
    if (OnDownClick) OnDownClick();
  });
}

// ---------------------------------------------------------------- TWKSpinEdit

TWKSpinEdit::TWKSpinEdit(QWidget* parent) : TWKLineEdit(parent), button_(new TWKSpinButton(this)) {
  setText(QStringLiteral("0"));
  setTextMargins(0, 0, button_->width() + 2, 0);
  setMinimumHeight(fontMetrics().height() + fontMetrics().height() / 4 + 4 + 2);
  button_->OnUpClick = [this] {
    StepUp();
    setFocus();
  };
  button_->OnDownClick = [this] {
    StepDown();
    setFocus();
  };
}

int TWKSpinEdit::Limited(int value) const {
  if (minValue_ == maxValue_) return value;
  return std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

int TWKSpinEdit::Value() const {
  bool ok = false;
  const int value = text().trimmed().toInt(&ok);
  return ok ? value : minValue_;
}

void TWKSpinEdit::SetValue(int value) {
  lastValue_ = Limited(value);
  setText(QString::number(lastValue_));
}

void TWKSpinEdit::AsUser(const std::function<void()>& change) {
  asUser_ = true;
  change();
  asUser_ = false;
}

void TWKSpinEdit::Step(int delta) {
  if (isReadOnly()) {
    QApplication::beep();
    return;
  }
  AsUser([&] { SetValue(Value() + delta); });
}

void TWKSpinEdit::StepUp() {
  Step(increment_);
}
void TWKSpinEdit::StepDown() {
  Step(-increment_);
}

bool TWKSpinEdit::event(QEvent* event) {
  if (event->type() == WM_READFIELDS && VAccess())
    GuardFieldAccess(VAccessField(), [this] { setText(binding_.Read()); });
  return TWKLineEdit::event(event);
}

void TWKSpinEdit::ContentChanged(bool byUser) {
  if ((byUser || asUser_) && VAccess())
    GuardFieldAccess(VAccessField(), [this] { binding_.Write(text()); });
  if (OnChange) OnChange();
}

void TWKSpinEdit::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const int key = event->key();
  if (IsEnterKey(event)) {
    if (shift) {
      StepDown();
      return;
    }
    if (autoAdvanceReturn_) {
      SendNextControl(this);
      return;
    }
  } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
    if (shift) {
      key == Qt::Key_Up ? StepUp() : StepDown();
      return;
    }
    if (autoAdvanceUpDown_) {
      SendNextControl(this, key == Qt::Key_Up);
      return;
    }
  } else if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
    if (!editorEnabled_ || isReadOnly()) return;
  } else if (key == Qt::Key_Backspace) {
    if (!editorEnabled_) {
      QApplication::beep();
      return;
    }
  } else if (const QString typed = event->text();
             typed.size() == 1 && typed[0].isPrint() &&
             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const QChar c = typed[0];
    const bool allowed = c.isDigit() || c == u'+' || c == u'-' || c == u',';
    if (!editorEnabled_ || !allowed) {
      QApplication::beep();
      return;
    }
  }
  TWKLineEdit::keyPressEvent(event);
}

void TWKSpinEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (!editorEnabled_ || isReadOnly()) {
    for (QAction* action : menu->actions()) {
      const QString name = action->objectName();
      if (name == QLatin1String("edit-paste") || name == QLatin1String("edit-cut"))
        action->setEnabled(false);
    }
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TWKSpinEdit::focusInEvent(QFocusEvent* event) {
  TWKLineEdit::focusInEvent(event);
  if (autoSelect_ && event->reason() != Qt::MouseFocusReason) selectAll();
}

void TWKSpinEdit::focusOutEvent(QFocusEvent* event) {
  TWKLineEdit::focusOutEvent(event);
  if (text().trimmed().isEmpty()) return;
  const int value = Value();
  if (Limited(value) != value) AsUser([&] { SetValue(value); });
}

void TWKSpinEdit::resizeEvent(QResizeEvent* event) {
  TWKLineEdit::resizeEvent(event);
  button_->setGeometry(width() - button_->width() - 2, 2, button_->width(), height() - 4);
}
