/*
 * Keeps a check box and a record field in step, reading on WM_READFIELDS and writing after a
 * click.
 */
#include "WKCheckBox.h"

#include "FieldMessages.h"

TWKCheckBox::TWKCheckBox(QWidget* parent) : QCheckBox(parent) {
  // setChecked does not emit clicked, so loading the field writes nothing back.
  connect(this, &QCheckBox::clicked, this, &TWKCheckBox::Clicked);
}

bool TWKCheckBox::event(QEvent* event) {
  if (event->type() == WM_READFIELDS && VAccess()) {
    GuardFieldAccess(VAccessField(),
                     [this] { setChecked(binding_.Read() == QLatin1String("True")); });
  }
  return QCheckBox::event(event);
}

void TWKCheckBox::Clicked() {
  if (OnClick) OnClick();
  if (VAccess()) {
    GuardFieldAccess(VAccessField(), [this] {
      binding_.Write(isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    });
  }
}
