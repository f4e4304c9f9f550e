// TEditN: an edit with a value type (EditType) that filters what is typed, completes short date
// and time entries on leaving (EntryCompletion.h), formats numbers on leaving, colours itself by
// focus, can widen itself while focused (WidthOnFocus) and shows its whole text in the hint window
// (THintController) when the text is wider than the edit. TBtrEdit binds it to a record field
// (message style, FieldBinding.h).
//
// The value is held in every form: AsString, AsInteger, AsFloat, AsDate (today at first) and
// AsTime (the time of creation). A number text is read on every change (a number beyond the
// integer range or no number at all is reported with the range message and counts as 0); dates
// and times on leaving. A date or time that cannot be completed is reported ("Datum falsch!",
// "Zeit falsch!"), stays as typed in red and keeps the focus; the values stay as they were. A
// floating number is shown with EditPrecision decimals on leaving, rounded commercially.
//
// Keys with AutoUpDown: Enter raises OnReturn (when set) or moves to the next control, Up and Down
// move to the previous and next one. Escape puts back the text the edit had on entering; Insert
// switches overwrite mode (text in FontColorOnOverWrite). An edit may be linked to an outside
// value (SetLink): entering shows it, leaving stores the value of the edit's type back.
//
// TBtrEdit reads its field on WM_READFIELDS by EditType and writes the value of its text whenever
// the user changes it (dates and times only once they are complete and valid), reading writes
// nothing. Enter moves on with AutoAdvanceReturn also when AutoUpDown is off.
#pragma once

#include <QDate>
#include <QTime>
#include <functional>
#include <variant>

#include "FieldBinding.h"
#include "OvcFields.h"

enum TEditTypes { etString, etInteger, etFloat, etDate, etTime };
enum TEditAlign { etAlignRight, etAlignLeft, etAlignCenter, etAlignNone, etAlignValue };

// An outside value an edit shows and takes back.
using TEditNLink = std::variant<std::monostate, QString*, int*, double*, QDate*, QTime*>;

class TEditN : public TWKLineEdit {
  Q_OBJECT

 public:
  explicit TEditN(QWidget* parent = nullptr);
  ~TEditN() override;

  TEditTypes EditType() const { return editType_; }
  void SetEditType(TEditTypes type);
  TEditAlign EditAlign() const { return editAlign_; }
  void SetEditAlign(TEditAlign align);
  int EditLengthAlign() const { return editLengthAlign_; }
  void SetEditLengthAlign(int length) { editLengthAlign_ = length; }
  int EditPrecision() const { return editPrecision_; }
  void SetEditPrecision(int precision) { editPrecision_ = precision; }

  const QString& AsString() const { return asString_; }
  void SetAsString(const QString& value);
  int AsInteger() const { return asInteger_; }
  void SetAsInteger(int value);
  double AsFloat() const { return asFloat_; }
  void SetAsFloat(double value);
  const QDate& AsDate() const { return asDate_; }
  void SetAsDate(const QDate& value);
  const QTime& AsTime() const { return asTime_; }
  void SetAsTime(const QTime& value);

  bool TimeSeconds() const { return timeSeconds_; }
  void SetTimeSeconds(bool value);
  bool FirstCharUpper() const { return firstCharUpper_; }
  void SetFirstCharUpper(bool value) { firstCharUpper_ = value; }
  const QString& FirstCharUpList() const { return firstCharUpList_; }
  void SetFirstCharUpList(const QString& value) { firstCharUpList_ = value; }
  int WidthOnFocus() const { return widthOnFocus_; }
  void SetWidthOnFocus(int width) { widthOnFocus_ = width; }
  bool AutoUpDown() const { return autoUpDown_; }
  void SetAutoUpDown(bool value) { autoUpDown_ = value; }
  QColor ColorOnFocus, ColorOnNotFocus, ColorOnEnabled;
  QColor FontColorOnFocus, FontColorOnNotFocus, FontColorOnOverWrite;
  bool TextHint() const { return textHint_; }
  void SetTextHint(bool value) { textHint_ = value; }

  void SetLink(const TEditNLink& link);
  bool Overwrite() const { return overwrite_; }
  // The last date or time left behind could not be completed.
  bool Invalid() const { return invalid_; }
  // The hint check: true when the text is wider than the edit.
  bool TextOverflows() const;

  std::function<void()> OnEnter;
  std::function<void()> OnExit;
  std::function<void()> OnChange;
  std::function<void()> OnReturn;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void ContentChanged(bool byUser) override;
  // After the values followed a change; byUser also for the completions on leaving.
  virtual void ValueChanged(bool byUser) {}
  // Enter, Up or Down; true when used up.
  virtual bool MoveKey(QKeyEvent* event);
  // The value of the type shown as linking shows it.
  void ShowValue();

 private:
  bool RefusedChar(QChar c) const;
  void SetColors(const QColor& back, const QColor& text);
  void ReadNumber();
  void Leave();
  void Pad();
  void SetTextKeepingCaret(const QString& text);

  TEditTypes editType_ = etString;
  TEditAlign editAlign_ = etAlignNone;
  int editLengthAlign_ = 0;
  int editPrecision_ = 0;
  QString asString_;
  int asInteger_ = 0;
  double asFloat_ = 0;
  QDate asDate_;
  QTime asTime_;
  bool timeSeconds_ = false;
  bool firstCharUpper_ = false;
  QString firstCharUpList_ = QStringLiteral(" (");
  int widthOnFocus_ = 0;
  int widthBeforeFocus_ = -1;
  bool autoUpDown_ = true;
  bool textHint_ = true;
  TEditNLink link_;
  QString textOnEnter_;
  bool overwrite_ = false;
  bool invalid_ = false;
  bool cleaning_ = false;
  bool leaving_ = false;
};

class TBtrEdit : public TEditN {
  Q_OBJECT

 public:
  explicit TBtrEdit(QWidget* parent = nullptr);

  bool AutoAdvanceReturn() const { return autoAdvanceReturn_; }
  void SetAutoAdvanceReturn(bool value) { autoAdvanceReturn_ = value; }
  TVAccess* VAccess() const { return binding_.VAccess(); }
  void SetVAccess(TVAccess* access) { binding_.SetVAccess(access); }
  const QString& VAccessName() const { return binding_.VAccessName(); }
  const QString& VAccessField() const { return binding_.VAccessField(); }
  void SetVAccessField(const QString& name) { binding_.SetVAccessField(name); }

 protected:
  bool event(QEvent* event) override;
  void ValueChanged(bool byUser) override;
  bool MoveKey(QKeyEvent* event) override;

 private:
  void ReadField();

  TWKFieldBinding binding_;
  bool autoAdvanceReturn_ = true;
};
