// TWKConvertDate holds one date and converts it between the forms the system stores and shows:
// a date-time (days since 30.12.1899, time of day as the fraction), German texts with and without
// dots, the packed 4-byte date of the records, a day number counted from 1.1.0001, and its day,
// month and year. Every property is a view of the one value AsDate; 0 stands for no date.
//
// No date packs to 0, counts as day number 0, reads as 0 from the integer parts and as an empty
// text from every text form. Years keep their century in every form that has room for it; a year
// given with one or two digits goes through ExpandTwoDigitYear. Years from 2300 on are rejected.
//
// Texts come from outside: a setter either stores a valid date (or no date) or raises
// EConvertError and leaves the value unchanged, as each setter states.
#pragma once

#include <QString>
#include <cstdint>

#include "ConvertError.h"

// The one window for two-digit years: 40..99 mean 1940..1999, 0..39 mean 2000..2039.
int ExpandTwoDigitYear(int year);

class TWKConvertDate {
 public:
  // Starts with the current date and time.
  TWKConvertDate();

  double AsDate() const { return date_; }
  void SetAsDate(double value) { date_ = value; }

  // year * 65536 + month * 256 + day. Setting 0, a zero part or a year from 2300 on gives no
  // date; an impossible date raises.
  int32_t AsLong4() const;
  void SetAsLong4(int32_t packed);

  // "dd.mm.yyyy"; "00.00.00" for a value no calendar date can be made of. Setting splits at the
  // dots and keeps only the digits of each part; a missing or empty part, or more than three
  // parts, raises; month 0 counts as 1; a year from 2300 on or an impossible date gives no date.
  QString AsString() const;
  void SetAsString(const QString& text);

  // "dd.mm.yy". Setting takes the day from characters 1-2, the month from 4-5 and the year from
  // character 7 on (each trimmed); a bad part, a year from 2300 on or an impossible date raises.
  QString AsShortString() const;
  void SetAsShortString(const QString& text);

  // Days from 1.1.0001 (day 1). Setting a number before that or past 2299 gives no date.
  int32_t AsBTRVDate() const;
  void SetAsBTRVDate(int32_t dayNumber);

  // "ddmmyy" and "ddmmyyyy". Both setters take 8 (ddmmyyyy), 7 (dmmyyyy), 6 (ddmmyy) or 5
  // (dmmyy) digits; any other length, a bad part, a year from 2300 on or an impossible date
  // raises.
  QString AsNoDot() const;
  void SetAsNoDot(const QString& text);
  QString AsNoDotLong() const;
  void SetAsNoDotLong(const QString& text) { SetAsNoDot(text); }

  // The month with two digits, the year with its digits. Setting keeps the other parts (at
  // midnight); an empty text gives no date; a bad number, an impossible date or a year from 2300
  // on raises.
  QString AsMonthString() const;
  void SetAsMonthString(const QString& text);
  QString AsYearString() const;
  void SetAsYearString(const QString& text);

  // Setting the day does nothing for 0, for no date, for a negative day, or from 2300 on; a day
  // past the month's end gives the first of the following month.
  int AsDayInt() const;
  void SetAsDayInt(int day);

  // Setting the month does nothing for 0 or no date; above 12 it carries into the year. An
  // impossible date (31 April), a negative month or a year from 2300 on raises.
  int AsMonthInt() const;
  void SetAsMonthInt(int month);

  // Setting the year (taken modulo 65536) does nothing for 0; a year from 2300 on or 29 February
  // of a common year raises.
  int AsYearInt() const;
  void SetAsYearInt(int year);

  // Reading moves the date one month back (the day lowered to the end of a shorter month), stores
  // it at midnight and returns it; no date, a failure or a year from 2300 on stores and returns 0.
  double AsMonthDEC();
  void SetAsMonthDEC(double value) { date_ = value; }

 private:
  bool IsNoDate() const;
  // The calendar parts of date_; false when no calendar date can be made of it.
  bool Decode(int& year, int& month, int& day) const;

  double date_;
};
