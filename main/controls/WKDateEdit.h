// TWKDateEdit: the suite's date field, a panel with a calendar button and a picture field on the
// template "  .  .    " (mask "dd/mm/yyyy"), bound to a record field in the message style
// (FieldBinding.h).
//
// DateType says how the field stores the date:
// - teString: a text "dd.mm.yy" or "dd.mm.yyyy". Reading completes a two-digit year
//   (ExpandTwoDigitYear); a user's edit writes the date with a two-digit year into a field of at
//   most 9 bytes and with four digits into a longer one (or with no field name).
// - teLongInt: a day number counted from 1 January 1600; shown, never written.
// - teLongInt4: neither read nor written.
// - teDateTime: a date text "dd.mm.yyyy"; shown, never written.
// - teDate: the class library's date value (days since 30.12.1899) as a number text; 0 or an
//   empty text shows no date; an edit writes the day number.
// Edits are written only when they are the user's (typing, keypad steps, a date taken from the
// calendar); reading the field and the setters for code (SetDate, SetDateText, SetText, SetToDay)
// only show. While the user edits, a text that is no complete date empties the field ("  .  .  ",
// for the types that write) and raises no OnChange; a complete date raises OnChange after it was
// written; a complete text with a day the month does not have writes nothing. Leaving the edit
// with a text that is neither empty nor a date reports "Datum falsch!"; the text stays.
//
// Keys of the field: keypad plus and minus step the day (caret 0-1), the month (4-5) or the year
// (7-10); F4 opens the calendar; then OnKeyDown; Enter with AutoAdvanceReturn moves to the next
// control. The calendar (TWKCalendarControl) opens modally under the edit.
#pragma once

#include <QDate>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "FieldBinding.h"

class QToolButton;
class TOvcPictureField;
class TWKDateField;

enum TDateEncode { teString, teLongInt, teLongInt4, teDateTime, teDate };

class TWKDateEdit : public QWidget {
  Q_OBJECT

 public:
  enum TButtonSide { alLeft, alRight };

  explicit TWKDateEdit(QWidget* parent = nullptr);
  ~TWKDateEdit() override;

  bool AutoAdvanceReturn() const { return autoAdvanceReturn_; }
  void SetAutoAdvanceReturn(bool value) { autoAdvanceReturn_ = value; }
  // A non-empty text is shown as a field text of DateType would be.
  void SetText(const QString& text);
  TVAccess* VAccess() const { return binding_.VAccess(); }
  void SetVAccess(TVAccess* access) { binding_.SetVAccess(access); }
  const QString& VAccessField() const { return binding_.VAccessField(); }
  void SetVAccessField(const QString& name) { binding_.SetVAccessField(name); }
  const QPixmap& Glyph() const { return glyph_; }
  void SetGlyph(const QPixmap& glyph);
  TDateEncode DateType() const { return dateType_; }
  void SetDateType(TDateEncode type) { dateType_ = type; }
  bool ToDay() const { return toDay_; }
  // True shows today's date.
  void SetToDay(bool value);
  TButtonSide ButtonLeftRight() const { return buttonSide_; }
  void SetButtonLeftRight(TButtonSide side);
  QColor Color() const;
  void SetColor(const QColor& color);
  bool OnBtrvChanged() const { return onBtrvChanged_; }
  // Any value reads the field again, as WM_READFIELDS does.
  void SetOnBtrvChanged(bool value);
  bool DroppedDown() const { return droppedDown_; }
  // True opens the calendar.
  void SetDroppedDown(bool value);

  std::function<void()> OnChange;
  std::function<void(QKeyEvent*)> OnKeyDown;

  // ---- For code
  // The date value (days since 30.12.1899); 0 for no date; EConvertError for a text that is no
  // date.
  double GetDate() const;
  // 0 shows no date.
  void SetDate(double value);
  // year * 65536 + month * 256 + day; 0 for no date; EConvertError for a text that is no date.
  int GetBtrvDate() const;
  // The text with a two-digit year ("14.12.26").
  QString GetShortDateText() const;
  QString GetDateText() const;
  // Shows a text as a teString field text, whatever DateType is.
  void SetDateText(const QString& text);
  bool HasDate() const;

  TOvcPictureField* Field() const;
  QToolButton* Button() const { return button_; }
  // Opens the calendar now and returns when it has closed.
  void DropDown();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class TWKDateField;
  void ReadField();
  void Show(const QString& text, TDateEncode type);
  void Changed(bool byUser);
  void Left();
  bool FieldKey(QKeyEvent* event);
  bool Writes() const;

  TWKFieldBinding binding_;
  TWKDateField* field_ = nullptr;
  QToolButton* button_ = nullptr;
  QPixmap glyph_;
  bool autoAdvanceReturn_ = true;
  TDateEncode dateType_ = teString;
  bool toDay_ = false;
  TButtonSide buttonSide_ = alLeft;
  bool onBtrvChanged_ = false;
  bool droppedDown_ = false;
  // A date taken from the calendar is the user's edit.
  bool picking_ = false;
};
