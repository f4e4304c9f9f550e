// The text forms in which the record-access kit hands field values to the module windows and
// takes them back. Windows read and write most fields as text (numbers, flags "True" and "False",
// dates), in the program's German profile: decimal comma, "." as the thousands separator, dates
// "dd.mm.yyyy". These functions are that profile for the kit; they keep no state.
//
// Parsing takes text a user typed or a form built: it never fails and never reads outside the
// text. What does not make a number gives 0, what does not make a date, time or date-time gives
// null (the field is then stored empty).
#pragma once

#include <string>
#include <string_view>

#include "FieldValue.h"

namespace vaccess_text {

inline constexpr char kDecimalSeparator = ',';
inline constexpr char kThousandSeparator = '.';

// The text form of a value of a field of that type: "" for null; texts as they are; integers in
// decimal; Booleans "True" or "False"; reals with at most 15 significant digits and the decimal
// comma ("12,5"); dates "dd.mm.yyyy"; times "hh:mm:ss"; date-times the date and the time, the
// time left out at midnight.
std::string FormatValue(const TFieldValue& value, TFieldType type);

// The value of a text for a field of that type (text fields take the text unchanged):
// - integers and reals: blanks around the text are ignored; with a comma, the comma is the decimal
//   separator and dots group the thousands ("1.234,5"); without one, a single dot is the decimal
//   point ("19.5") and several dots group ("1.234.567"); an empty text gives 0; integers round a
//   fraction half away from zero;
// - Booleans: "True" in any case, or a number that is not 0;
// - dates: "d.m.yyyy" or "d.m.yy" (two-digit years up to 30 in the 2000s, the others in the
//   1900s); times "h:m" or "h:m:s"; date-times a date, a blank and a time.
TFieldValue ParseValue(std::string_view text, TFieldType type);

// A number formatted by a picture as the program's number formats write it:
// up to three sections "positive;negative;zero" (the negative one without its own sign, the zero
// one for a value that shows as 0); in a section "0" is a digit always shown, "#" a digit shown
// when needed, the first "." places the decimal comma, a "," among the integer digits groups the
// thousands, text in quotes and any other character stands before or after the digits as written
// (characters between digit places are left out). The value is first taken to 15 significant
// digits and then rounded half away from zero, so that 1.005 with "0.00" gives "1,01". An empty
// picture gives FormatValue's form.
std::string FormatFloat(std::string_view picture, double value);

}  // namespace vaccess_text
