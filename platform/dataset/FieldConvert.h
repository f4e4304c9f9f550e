// Conversions between the value forms of FieldValue.h and their parts and texts.
//
// Day numbers count from 30.12.1899 (day 0) in the proleptic Gregorian calendar; years 1 to 9999
// are valid. A date-time is a double: its whole part the day number, the magnitude of its fraction
// the time of day (so -1.25 is 29.12.1899 06:00, as the system's date-times have always been).
//
// Texts are locale-free: numbers with "." and without grouping, dates "yyyy-mm-dd", times
// "hh:mm:ss" with ".zzz" when the milliseconds are not 0, date-times the date, a blank and the
// time (the time left out at midnight). German display is the program's business, not this layer's.
// Parsers take untrusted text: they answer false for anything that is not exactly such a text
// (blanks around it allowed) and never read outside it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dbconvert {

constexpr int64_t kMsPerDay = 86'400'000;

// False for an impossible date (month 1..12, the month's days, years 1..9999).
bool EncodeDayNumber(int year, int month, int day, int64_t* dayNumber);
// False (parts untouched) when the day lies outside years 1..9999.
bool DecodeDayNumber(int64_t dayNumber, int* year, int* month, int* day);

// The day number and the milliseconds of the day of a date-time (ms rounded to the nearest; a time
// that rounds to 24:00 belongs to the next day). False for NaN, infinities and days outside
// years 1..9999.
bool SplitDateTime(double dateTime, int64_t* dayNumber, int64_t* msOfDay);
double ComposeDateTime(int64_t dayNumber, int64_t msOfDay);

std::string FormatInteger(int64_t value);
// The shortest text of at most 15 significant digits: "0.1", "1234.5", "1e+20", "-0.001".
std::string FormatFloat(double value);
std::string FormatDate(int64_t dayNumber);    // "" when outside years 1..9999
std::string FormatTime(int64_t msOfDay);      // taken modulo one day
std::string FormatDateTime(double dateTime);  // "" when SplitDateTime fails

// Parsers: blanks around the text are allowed; anything else that does not fit gives false.
bool ParseInteger(std::string_view text, int64_t* value);
bool ParseFloat(std::string_view text, double* value);      // finite values only
bool ParseDate(std::string_view text, int64_t* dayNumber);  // "yyyy-mm-dd"
// "hh:mm", "hh:mm:ss" or "hh:mm:ss.zzz" (1 to 3 digits of fraction), hours 0..23.
bool ParseTime(std::string_view text, int64_t* msOfDay);
// A date, a time (day 0) or a date, a blank or "T", and a time.
bool ParseDateTime(std::string_view text, double* dateTime);

}  // namespace dbconvert
