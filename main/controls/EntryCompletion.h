// How the typed edit completes short date and time entries from today and the current time, and
// reads its numbers. No window code.
//
// Dates: the digits of the text are taken (everything else dropped) and completed: none is today;
// d and dd take today's month and year; ddm and ddmm today's year; ddmmy and ddmmyyy the leading
// digits of today's year; ddmmyy the one window for two-digit years (ExpandTwoDigitYear); 8 to 10
// digits give dd, mm and the next four digits; more than 10 stay as they are.
// Times, with seconds: none is now, h, hh, hhm, hhmm, hhmms fill up with zeros, 6 to 8 digits give
// hh:mm:ss from the first six; without seconds: h, hh, hhm fill up, 4 or 5 digits give hh:mm.
// The result text is given also when it is no valid date or time; the answer says whether it is.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

bool CompleteDate(const QString& text, const QDate& today, QString* completed, QDate* date);
bool CompleteTime(const QString& text, const QTime& now, bool seconds, QString* completed,
                  QTime* time);

// The number of the typed edit: "," is the decimal separator ("." is one only in a text without
// a comma and with one dot, as pasted from elsewhere); a minus sign after the first position
// counts as standing in front ("12-" and "1-2" are -12). False when it is no number.
bool ReadEntryNumber(const QString& text, double* value);
// The text with a minus sign after the first position moved to the front.
QString MinusToFront(const QString& text);
