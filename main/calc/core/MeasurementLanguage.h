// The language of measurement lines, shared by the lines' evaluation (MeasurementLines), the
// measurement text of the prints (MeasurementText) and the formula resolution (FormulaResolver):
// the two storage forms of a line, the preparation of a line for the parser, the partial
// measurement marker and the number texts. Functions without state; none touches a file.
//
// A line is shown in its display form and stored in a storage form in which "SQRT", "Pi", "D" and
// "W" are single bytes of the data code page: B9, D2, D3 and D5. The measurement table replaces
// every occurrence (ConvertLine); the formula catalogue only those not followed by a digit
// (FilterSZ). In memory the storage form holds the four bytes as their code page 850 characters;
// SignBytes and SignText move it between memory and a record's text field, bytes for bytes, since
// the table layer's own conversion would read B9 and D5 as "?". A marker "!" followed by a number
// shows as "___Teilaufmaß: " + number + "___".
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

class TBTRVTextConverter;
class TMathParser;
class TVAccess;

namespace calc {

// The four storage signs in memory: the code page 850 characters of the bytes.
struct MeasurementSigns {
  QChar sqrt, pi, d, w;

  static const MeasurementSigns& Cp850();
  bool Holds(QChar c) const { return c == sqrt || c == pi || c == d || c == w; }
};

inline constexpr int kMaxPartialMeasurements = 40;
inline constexpr int kQuantityIndexes = 41;

// The header that a marker shows as; 12 characters.
inline const QString& PartialHeader() {
  static const QString header = QStringLiteral("Teilaufmaß: ");
  return header;
}

// ---- Storage forms
// The measurement table's form (every occurrence) to storage (true) or to display (false).
QString ConvertLine(const QString& line, bool toStorage);
// The formula catalogue's form: to storage replaces an occurrence only when no digit follows it,
// to display replaces every sign.
QString FilterSZ(const QString& text, bool toStorage);

// A storage form as the bytes of a text field: the signs as their bytes, the rest through the
// converter; and back.
std::string SignBytes(const QString& stored, const TBTRVTextConverter& converter);
QString SignText(std::string_view bytes, const TBTRVTextConverter& converter);
// c is a sign, or the converter writes it as a sign's byte: a line holding it would come back
// with SQRT, Pi, D or W in its place.
bool StoresAsSign(QChar c, const TBTRVTextConverter& converter);
// The bytes of an lstring field of the view's buffer, and writing them (cut to the field).
std::string LStringBytes(const TVAccess& view, const char* field);
void SetLStringBytes(TVAccess& view, const char* field, const std::string& bytes);

// ---- Preparing a line
// Text in double quotes removed, from an opening quote to the next; an unmatched quote alone is
// removed and the text after it stays.
QString RemoveComments(const QString& line);
// Display form when the line holds a marker "!" + digit, commas to points, comments removed.
QString NormalizeLine(const QString& line);
// Trimmed; runs of "+" as one; a leading "+" and the "+" of the first "-+" dropped.
QString CleanSigns(const QString& line);

// The marker test on a normalised line. A line holding "Teilaufmaß: " and longer than 13
// characters is a marker line: number is the one of up to three digits after the header (never
// the line's last character), -1 when none stands there.
struct MarkerTest {
  bool isMarker = false;
  int number = -1;
};
MarkerTest TestMarker(const QString& line);

// ---- Numbers
// Decimals shown for a unit: 3 when it is empty or begins (in upper case) with a blank, "C", "K"
// or "T", else 2.
int UnitDigits(const QString& unit);
// value fixed-point with `digits` decimals at `precision` significant digits and the decimal
// comma, without grouping; beyond precision digits before the comma in scientific notation
// ("1,5E10").
QString FloatText(double value, int precision, int digits);

// Sets the parser's OnGetVar to the one variable of the lines: "PI" in any letter case.
void AnswerPi(TMathParser& parser);
// Sets the parser up for the lines: AnswerPi, and a power only of a base greater than 0 (-2^2
// fails: the minus binds first).
void PrepareLineParser(TMathParser& parser);

// The lines of a text: split at line breaks (LF or CR LF); a final line break ends the last line
// and adds no empty one.
QStringList SplitLines(const QString& text);

}  // namespace calc
