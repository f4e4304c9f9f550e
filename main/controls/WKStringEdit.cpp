#include "WKStringEdit.h"

#include <QKeyEvent>

#include "FieldMessages.h"
#include "FocusMoves.h"

// ---------------------------------------------------------------- TWKStringEdit

TWKStringEdit::TWKStringEdit(QWidget* parent) : TOvcSimpleField(parent) {
  SetAutoAdvanceUpDown(true);
}

bool TWKStringEdit::event(QEvent* event) {
  if (event->type() == WM_READFIELDS && VAccess()) {
    GuardFieldAccess(VAccessField(), [this] {
      SetHeldLength(binding_.TextLength());
      SetAsString(binding_.Read());
    });
  }
  return TOvcSimpleField::event(event);
}

void TWKStringEdit::keyPressEvent(QKeyEvent* event) {
  if (autoAdvanceReturn_ && IsEnterKey(event)) {
    PostNextControl(this);
    return;
  }
  TOvcSimpleField::keyPressEvent(event);
}

void TWKStringEdit::ContentChanged(bool byUser) {
  if (byUser && VAccess()) GuardFieldAccess(VAccessField(), [this] { binding_.Write(AsString()); });
  if (OnChange) OnChange();
}

// ---------------------------------------------------------------- TWKMaskEdit

TWKMaskEdit::TWKMaskEdit(QWidget* parent) : TOvcPictureField(parent) {}

bool TWKMaskEdit::event(QEvent* event) {
  if (event->type() == WM_READFIELDS && VAccess() && !VAccessField().isEmpty()) {
    GuardFieldAccess(VAccessField(), [this] {
      // A template (a date, a time) has its own length; a text keeps within its field.
      if ((DataType() == pftString || DataType() == pftChar) && !Mask().IsTemplate())
        SetHeldLength(binding_.TextLength());
      SetAsString(binding_.Read());
    });
  }
  return TOvcPictureField::event(event);
}

void TWKMaskEdit::keyPressEvent(QKeyEvent* event) {
  if (autoAdvanceReturn_ && IsEnterKey(event)) {
    PostNextControl(this);
    return;
  }
  TOvcPictureField::keyPressEvent(event);
}

void TWKMaskEdit::FieldChanged(bool byUser) {
  if (byUser && VAccess() && !VAccessField().isEmpty())
    GuardFieldAccess(VAccessField(), [this] { binding_.Write(AsString()); });
  if (OnChange) OnChange();
}
