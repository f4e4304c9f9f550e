// TWKSpinEdit: an integer entry with up and down buttons, bound to a record field (message style,
// FieldBinding.h). WM_READFIELDS shows the field's text as it is; each change the user makes
// (typing, the buttons, Shift+Up and Shift+Down, the correction on leaving) writes the text back.
//
// Value reads the text as an integer (MinValue for an empty text or one that is no integer);
// setting it limits the number to MinValue..MaxValue (equal limits: no limit) and remembers it as
// LastValue. The buttons and Shift+Up / Shift+Down step by Increment (a beep in a read-only edit).
// Typing takes digits, "+", "-" and the decimal comma; other characters, and with EditorEnabled
// cleared every character and Backspace, are refused with a beep, and paste and cut do nothing.
// Enter moves to the next control (Shift+Enter steps down), Up and Down to the previous and next
// one. Leaving corrects a value outside the limits to the nearest limit.
#pragma once

#include <functional>

#include "FieldBinding.h"
#include "OvcFields.h"

class QToolButton;

class TWKSpinButton : public QWidget {
  Q_OBJECT

 public:
  explicit TWKSpinButton(QWidget* parent = nullptr);

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

  std::function<void()> OnUpClick;
  std::function<void()> OnDownClick;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

class TWKSpinEdit : public TWKLineEdit {
  Q_OBJECT

 public:
  explicit TWKSpinEdit(QWidget* parent = nullptr);

  int Value() const;
  void SetValue(int value);
  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }
  int Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }
  int LastValue() const { return lastValue_; }
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool value) { editorEnabled_ = value; }
  bool AutoAdvanceReturn() const { return autoAdvanceReturn_; }
  void SetAutoAdvanceReturn(bool value) { autoAdvanceReturn_ = value; }
  bool AutoAdvanceUpDown() const { return autoAdvanceUpDown_; }
  void SetAutoAdvanceUpDown(bool value) { autoAdvanceUpDown_ = value; }
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool value) { autoSelect_ = value; }
  TVAccess* VAccess() const { return binding_.VAccess(); }
  void SetVAccess(TVAccess* access) { binding_.SetVAccess(access); }
  const QString& VAccessField() const { return binding_.VAccessField(); }
  void SetVAccessField(const QString& name) { binding_.SetVAccessField(name); }

  void StepUp();
  void StepDown();
  TWKSpinButton* Button() const { return button_; }

  std::function<void()> OnChange;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void ContentChanged(bool byUser) override;

 private:
  int Limited(int value) const;
  void Step(int delta);
  // Runs a change of the edit's own that counts as the user's (buttons, correction on leaving).
  void AsUser(const std::function<void()>& change);

  TWKFieldBinding binding_;
  TWKSpinButton* button_;
  int minValue_ = 0;
  int maxValue_ = 0;
  int increment_ = 1;
  int lastValue_ = 0;
  bool editorEnabled_ = true;
  bool autoAdvanceReturn_ = true;
  bool autoAdvanceUpDown_ = true;
  bool autoSelect_ = true;
  bool asUser_ = false;
};
