// The bound text fields of the module windows (message style, FieldBinding.h).
//
// TWKStringEdit is a plain text field: on WM_READFIELDS it shows its field's text as it is, and
// writes its text back whenever the user edits it. TWKMaskEdit does the same through its picture
// mask and only when its field name is not empty. Both raise OnChange after every change of their
// text (also a change from reading the field, which writes nothing), Enter moves to the next
// control when AutoAdvanceReturn is set, and Up and Down move to the previous and next control
// (TWKStringEdit always, TWKMaskEdit with AutoAdvanceUpDown). Without VAccess they neither read
// nor write.
#pragma once

#include <functional>

#include "FieldBinding.h"
#include "OvcFields.h"

class TWKStringEdit : public TOvcSimpleField {
  Q_OBJECT

 public:
  explicit TWKStringEdit(QWidget* parent = nullptr);

  bool AutoAdvanceReturn() const { return autoAdvanceReturn_; }
  void SetAutoAdvanceReturn(bool value) { autoAdvanceReturn_ = value; }
  TVAccess* VAccess() const { return binding_.VAccess(); }
  void SetVAccess(TVAccess* access) { binding_.SetVAccess(access); }
  const QString& VAccessName() const { return binding_.VAccessName(); }
  const QString& VAccessField() const { return binding_.VAccessField(); }
  void SetVAccessField(const QString& name) { binding_.SetVAccessField(name); }

  std::function<void()> OnChange;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void ContentChanged(bool byUser) override;

 private:
  TWKFieldBinding binding_;
  bool autoAdvanceReturn_ = true;
};

class TWKMaskEdit : public TOvcPictureField {
  Q_OBJECT

 public:
  explicit TWKMaskEdit(QWidget* parent = nullptr);

  bool AutoAdvanceReturn() const { return autoAdvanceReturn_; }
  void SetAutoAdvanceReturn(bool value) { autoAdvanceReturn_ = value; }
  TVAccess* VAccess() const { return binding_.VAccess(); }
  void SetVAccess(TVAccess* access) { binding_.SetVAccess(access); }
  const QString& VAccessName() const { return binding_.VAccessName(); }
  const QString& VAccessField() const { return binding_.VAccessField(); }
  void SetVAccessField(const QString& name) { binding_.SetVAccessField(name); }

  std::function<void()> OnChange;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void FieldChanged(bool byUser) override;

 private:
  TWKFieldBinding binding_;
  bool autoAdvanceReturn_ = true;
};
