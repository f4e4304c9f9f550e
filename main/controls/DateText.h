// The date texts of the date controls: "dd.mm.yyyy" and "dd.mm.yy" as the date edit shows and
// stores them, with the one window for two-digit years of the date component (ExpandTwoDigitYear:
// 40..99 are 1940..1999, 0..39 are 2000..2039); a four-digit year is always taken whole. Also the
// day numbers the controls exchange and the keypad steps. No window code.
#pragma once

#include <QDate>
#include <QString>

// Day 0 of the class library's date value (double: days, the time of day as the fraction).
inline const QDate kDateValueEpoch{1899, 12, 30};
// Day 0 of the day numbers counted from 1 January 1600.
inline const QDate kStDateEpoch{1600, 1, 1};

// "dd.mm.yy" or "dd.mm.yyyy" (blanks around ignored, one or two digits for day and month):
// false for any other text and for a day the month does not have.
bool ParseDateText(const QString& text, QDate* date);
// "dd.mm.yyyy".
QString DateText(const QDate& date);

// A stored text with a two-digit year ("14.12.26", 5 to 8 characters, the first a digit 0-3 and
// the fourth 0 or 1) with the century put in front of its last two characters; others unchanged.
QString WithCentury(const QString& text);

// The text a field of fieldSize bytes receives for the shown date text (0: no field): a field of
// at most 9 bytes gets a two-digit year, a longer one four digits; blanks are trimmed. A blank
// text stays blank.
QString FitDateToField(const QString& text, int fieldSize);

enum class TDateStep { NextDay, PreviousDay, NextMonth, PreviousMonth, NextYear, PreviousYear };
// The date text one step on, as "dd.mm.yyyy"; months and years keep the day where the new month
// has it and take the month's last day otherwise. A text that is no date, or a result outside the
// years 1 to 2299, leaves the text unchanged.
QString StepDateText(const QString& text, TDateStep step);

// Which part of "dd.mm.yyyy" a keypad step changes for the caret before character p (0: before
// the first): 0-1 the day, 4-5 the month, 7-10 the year; false elsewhere.
bool StepForCaret(int p, bool forward, TDateStep* step);

// year * 65536 + month * 256 + day.
int BtrvDate(const QDate& date);
// Where the calendar drop-down opens: 4 pixels below the edit's lower left corner, moved left to
// stay 180 pixels from the screen's right edge and up by 190 when 172 pixels do not fit below.
QPoint CalendarPosition(const QRect& editOnScreen, const QSize& screen);
