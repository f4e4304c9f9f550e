/*
 * Gives two flat fields their focus colours and key handling on top of the Ovc base fields. The
 * background colour is kept nowhere but in the widget's palette, which both classes reach through
 * the same two helpers. A key first moves the focus, then goes to OnKeyDown, then to the base
 * class. A handler may delete the field, so a QPointer is checked before the field is touched
 * again.
 */
#include "WKCtrls.h"

#include <QKeyEvent>
#include <QPointer>

#include "FocusMoves.h"

namespace {

constexpr int kBandFieldHeight = 19;

QColor BackColor(const QWidget* widget) {
  return widget->palette().color(QPalette::Base);
}

void SetBackColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, color);
  palette.setColor(QPalette::Disabled, QPalette::Base, color);
  widget->setPalette(palette);
}

void SetUpBandField(QLineEdit* field) {
  field->resize(field->width(), kBandFieldHeight);
  field->setFrame(false);
  SetBackColor(field, QColor(kWKNormalColor));
}

// Raises a key handler; false when the handler took the key away (0) or the field is gone.
template <typename Field>
bool PassKey(Field* field, int& key, const QKeyEvent* event) {
  // TWKNumEdit passes 0 for an Enter it has used, so this yields false even with no handler set.
  if (!field->OnKeyDown) return key != 0;
  QPointer<Field> self(field);
  // The handler can hold a key back but not swap it: another non-zero code is dropped, since the
  // base class gets the original event.
  field->OnKeyDown(field, key, event->modifiers());
  return self && key != 0;
}

}  // namespace

// ---------------------------------------------------------------- TWKEdit

TWKEdit::TWKEdit(QWidget* parent) : TOvcSimpleField(parent) {
  SetUpBandField(this);
}

QColor TWKEdit::Color() const {
  return BackColor(this);
}

void TWKEdit::SetColor(const QColor& color) {
  SetBackColor(this, color);
}

void TWKEdit::focusInEvent(QFocusEvent* event) {
  TOvcSimpleField::focusInEvent(event);
  QPointer<TWKEdit> self(this);
  if (OnEnter) OnEnter(this);
  if (self && Color() == QColor(kWKNormalColor)) SetColor(QColor(kWKFocusColor));
}

void TWKEdit::focusOutEvent(QFocusEvent* event) {
  TOvcSimpleField::focusOutEvent(event);
  QPointer<TWKEdit> self(this);
  if (OnExit) OnExit(this);
  // A colour the band gave the field stays.
  if (self && Color() == QColor(kWKFocusColor)) SetColor(QColor(kWKNormalColor));
}

void TWKEdit::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  const bool moves = IsEnterKey(event) || key == Qt::Key_Down || key == Qt::Key_Up;
  if (moves) {
    QPointer<TWKEdit> self(this);
    SendNextControl(this, key == Qt::Key_Up);
    if (!self) return;
  }
  // After a move the key is done with: the line edit would hand an ignored Enter on to the form.
  if (!PassKey(this, key, event) || moves) {
    // PassKey stands left of the ||, so OnKeyDown also runs for a key that has already moved the
    // focus.
    event->accept();
    return;
  }
  TOvcSimpleField::keyPressEvent(event);
}

// ---------------------------------------------------------------- TWKNumEdit

TWKNumEdit::TWKNumEdit(QWidget* parent) : TOvcPictureField(parent) {
  SetUpBandField(this);
  SetDataType(pftReal);
  SetPictureMask(QStringLiteral("#,###,###.##"));
}

QColor TWKNumEdit::Color() const {
  return BackColor(this);
}

void TWKNumEdit::SetColor(const QColor& color) {
  SetBackColor(this, color);
}

void TWKNumEdit::focusInEvent(QFocusEvent* event) {
  TOvcPictureField::focusInEvent(event);
  QPointer<TWKNumEdit> self(this);
  if (OnEnter) OnEnter(this);
  if (self) SetColor(QColor(kWKFocusColor));
}

// Stands in for the picture field's own leaving steps; the base Exited is not called.
void TWKNumEdit::Exited() {
  QPointer<TWKNumEdit> self(this);
  if (OnExit) OnExit(this);
  if (self) SetColor(QColor(kWKNormalColor));
}

void TWKNumEdit::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  if (IsEnterKey(event)) {
    QPointer<TWKNumEdit> self(this);
    SendNextControl(this);
    if (!self) return;
    // PassKey still raises OnKeyDown, now with 0, and then returns false, so the picture field
    // does not get the Enter unless the handler writes a code back.
    key = 0;
  }
  if (!PassKey(this, key, event)) {
    event->accept();
    return;
  }
  TOvcPictureField::keyPressEvent(event);
}
