// The entry fields the bound controls are built on.
//
// TWKLineEdit is a line edit that tells the user's edits from text set in code: ContentChanged
// runs for every change of the text, with byUser true while the edit handles a key, mouse, drop,
// input-method or context-menu event (typing, pasting, deleting, undoing). Bound controls write
// their field only for the user's edits, so that showing a record never changes it. A bound text
// field tells it how many characters its field holds (SetHeldLength): the maximum length then
// stays within that, and an input that goes beyond the maximum length (a character typed into a
// full field, a paste longer than the room left) is refused as a whole with a message, so that
// nothing is cut unseen, neither here nor when the record is stored.
//
// TOvcSimpleField is the plain text field: AsString, and with AutoAdvanceUpDown Up and Down move
// the focus to the previous and next control.
//
// TOvcPictureField is the field that shows a value through a mask (PictureMask.h) by DataType:
// numbers are typed freely (digits, one decimal comma, a leading minus) and shown through the mask
// when the field is left; dates and times are typed over their template ("  .  .    "), the
// separators staying in place; texts keep to the mask's length; flags show "Ja" or "Nein". Leaving
// the field raises OnExit, then AfterExit.
#pragma once

#include <QLineEdit>
#include <functional>

#include "PictureMask.h"

class TWKLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TWKLineEdit(QWidget* parent = nullptr);

  bool InUserInput() const { return userInput_ > 0; }
  // The characters the bound field holds; 0 (the default) for no field's limit.
  int HeldLength() const { return heldLength_; }
  void SetHeldLength(int length);

 protected:
  bool event(QEvent* event) override;
  virtual void ContentChanged(bool byUser) {}

 private:
  void InputRejected();

  int userInput_ = 0;
  int heldLength_ = 0;
  // An input cut at the maximum length during the user's event; the text before that event.
  bool cut_ = false;
  QString before_;
  int beforeCursor_ = 0;
};

class TOvcSimpleField : public TWKLineEdit {
  Q_OBJECT

 public:
  explicit TOvcSimpleField(QWidget* parent = nullptr);

  QString AsString() const { return text(); }
  void SetAsString(const QString& value) { setText(value); }
  bool AutoAdvanceUpDown() const { return autoAdvanceUpDown_; }
  void SetAutoAdvanceUpDown(bool value) { autoAdvanceUpDown_ = value; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool autoAdvanceUpDown_ = false;
};

class TOvcPictureField : public TWKLineEdit {
  Q_OBJECT

 public:
  explicit TOvcPictureField(QWidget* parent = nullptr);

  TPictureFieldType DataType() const { return dataType_; }
  void SetDataType(TPictureFieldType type);
  const QString& PictureMask() const { return mask_.Mask(); }
  void SetPictureMask(const QString& mask);
  const TPictureMask& Mask() const { return mask_; }
  // Right-justified text (amounts), else left.
  bool RightJustify() const { return alignment() & Qt::AlignRight; }
  void SetRightJustify(bool value);
  bool AutoAdvanceUpDown() const { return autoAdvanceUpDown_; }
  void SetAutoAdvanceUpDown(bool value) { autoAdvanceUpDown_ = value; }

  // The content as text: numbers through the mask, dates and times on their template, texts cut
  // to the mask. Setting a number text that is no number shows it as it is.
  QString AsString() const { return text(); }
  void SetAsString(const QString& value);
  // The value of a number field: 0 for an empty text or one that is no number.
  double AsFloat() const;
  void SetAsFloat(double value);
  qint64 AsInteger() const;
  void SetAsInteger(qint64 value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  // Whether the text reads as a number of the field (always true for other types).
  bool HoldsNumber() const;

  std::function<void()> OnExit;
  std::function<void()> AfterExit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void ContentChanged(bool byUser) override;
  // Every change of the text, once it stands on its template.
  virtual void FieldChanged(bool byUser) {}
  // After the text took its shown form on leaving: OnExit, then AfterExit.
  virtual void Exited();

 private:
  bool TemplateKey(QKeyEvent* event);
  bool NumberKey(QKeyEvent* event);
  bool FlagKey(QKeyEvent* event);
  void Reformat();

  TPictureFieldType dataType_ = pftString;
  TPictureMask mask_;
  bool autoAdvanceUpDown_ = false;
  bool conforming_ = false;
};
