// TWKCheckBox: a check box bound to a record field (message style, FieldBinding.h). On
// WM_READFIELDS it is ticked exactly when the field's text is "True" (case counts: "true" and "1"
// leave it unticked). A click of the user first raises OnClick, so the form's handler still sees
// the old field value, then writes "True" or "False". Reading the field writes nothing.
#pragma once

#include <QCheckBox>
#include <functional>

#include "FieldBinding.h"

class TWKCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  explicit TWKCheckBox(QWidget* parent = nullptr);

  TVAccess* VAccess() const { return binding_.VAccess(); }
  void SetVAccess(TVAccess* access) { binding_.SetVAccess(access); }
  const QString& VAccessField() const { return binding_.VAccessField(); }
  void SetVAccessField(const QString& name) { binding_.SetVAccessField(name); }

  std::function<void()> OnClick;

 protected:
  bool event(QEvent* event) override;

 private:
  void Clicked();

  TWKFieldBinding binding_;
};
