// The GAEB 90 line format as both the reader and the writers see it: the 80-column line, the
// field encodings, the item numbers (OZ) and their mask, and the data part (columns 3-74) of
// every record the writers produce. Pure functions without state.
//
// Columns are 1-based and inclusive as the format counts them. A record's data is always exactly
// 72 characters; an amount or counter that does not fit its field makes the record builder
// answer none, so that a writer can stop before a file is replaced.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace gaeb::gaeb90 {

inline constexpr int kLineWidth = 80;
inline constexpr int kDataWidth = 72;
inline constexpr int kMaxRecords = 999999;
inline constexpr int kMaskPlaces = 9;

// ---- Field encodings

// Leading blanks and control characters removed (code 21 stays), then padded or cut to width.
QString Text(const QString& text, int width);
QString Blanks(int width);
// |value| rounded to decimals, written without separator, zero-filled on the left to width;
// none when it reaches 10^(width - decimals).
std::optional<QString> Amount(double value, int width, int decimals = 2);
// A whole number zero-filled to width; none when negative or wider.
std::optional<QString> Counter(int64_t value, int width);
// Blank for zero and positive values, "-" for negative ones.
QChar ZeroBlankSign(double value);
// Blank for values above zero, "-" otherwise (zero gets "-").
QChar PositiveBlankSign(double value);
QChar Flag(bool set);
// "dd.mm.yy".
QString Date(const QDate& date);

// ---- Lines

// Type (2 characters), data padded or cut to 72, record number as 6 digits: 80 characters.
QString Line(const QString& type, const QString& data, int recordNo);
// The line in the file's bytes, CR LF appended: code page 850 when winDos, else Windows-1252.
QByteArray EncodeLine(const QString& line, bool winDos);
// One line of a file (without its line end) as text: from code page 850 when dosWin, else
// Windows-1252.
QString DecodeLine(const QByteArray& bytes, bool dosWin);
// Columns first..last of a line; what the line holds of them when it is shorter.
QString Columns(const QString& line, int first, int last);

// ---- Files per data kind ("81", "83", "84", "86")

struct SaveFileKind {
  QString filter, proposed, extension;
};
std::optional<SaveFileKind> SaveFileKindOf(const QString& dataKind);

// ---- Values of a position

// A unit of five or more characters: "Stck" for "STüCK" or "STCK." in upper case (only a-z
// raised), else its first four characters; shorter units stay.
QString LvUnit(const QString& unit);
// Record 21's position kind by StatDr: 1 "NNH", 3 "ANN", 7 "NEN", others "NNN".
QString PositionKind(int statDr);

// ---- OZ mask and item numbers
// A mask is held as its nine places ("1" lot, "2" title, "P" position, "I" index, "0" spare; a
// read mask may hold "3" and "4"). Record 00 adds "90".

// The places filled with "0" (or cut) to nine.
QString MaskPlaces(const QString& mask);
// Every "3" as "P": how the writers read a mask after record 00.
QString MaskAfterHeader(const QString& mask);

enum class OzLevel : uint8_t { kLot = 1, kTitle = 2, kPosition = 3 };

// The OZ of a lot, title or position from the numbers as stored (title number beginning with the
// lot number, position number with the title number). width 0 adds no blanks on the right.
QString BuildOZ(OzLevel level, const QString& losNr, const QString& titelNr, const QString& posNr,
                const QString& mask, int width);
// The number of record 20 for items of kind "T" or "Z", padded to 9. withDots: "mit Punkten
// ausgeben".
QString TextItemNumber(const QString& posNr, const QString& titelNr, const QString& mask,
                       bool withDots);

// A position record as mask derivation reads it.
struct MaskSource {
  QString losNr, titelNr, posNr, kennung;
};
struct DerivedMask {
  QString mask;          // the derived places before filling, cut to nine
  bool tooLong = false;  // the derivation gave more than nine places
};
DerivedMask DeriveMask(const QList<MaskSource>& positions);

// ---- Record data (columns 3-74)

struct HeaderValues {
  bool offer = false;
  QString dataKind;  // "81", "83", "84", "86"
  QString mask;      // nine places
  // offer only
  QString awardNo, dvNo, bidderNo, vergNr, dvNr;
};
QString Record00(const HeaderValues& v);
// LV: the date in 43-50; the offer leaves it blank (pass an invalid date).
QString Record01(const QString& betr1, const QDate& date);
QString Record02Or03Lv(const QString& betr);
// The offer's 02 (Betr2, Betr3) and 03 (Betr4, Betr5).
QString Record02Or03Offer(const QString& first, const QString& second);
QString Record04(const QString& bidderNumber);
QString Record08(bool euro);
QString RecordBlank();  // 82, T0, T9, and 20 of a free text
QString RecordT1(const QString& line);
QString Record10(const QString& lotOz, const QString& designation);
QString Record11(const QString& oz, bool bereich);
QString Record12(const QString& designation);
std::optional<QString> Record20Item(const QString& number, QChar kennung, double amount);

struct PositionValues {
  QString oz;
  QString kind = QStringLiteral("NNN");
  QChar rangeMark = QLatin1Char(' ');
  std::optional<double> quantity;  // none: columns 23-38 blank
  QString unit;
  QChar kennung = QLatin1Char(' ');
};
std::optional<QString> Record21(const PositionValues& v);

struct PriceValues {
  QString oz;
  std::optional<double> unitPrice, total;  // none: blank
  bool positiveBlankSigns = false;         // award export
  std::optional<double> rate, base;        // a percentage position's rate and base
};
std::optional<QString> Record23(const PriceValues& v);
std::optional<QString> Record24(int number, double quantity, const QString& unit);

struct MaterialPrices {
  QString art, konto, einheit, mwst;
  std::array<double, 5> preis{};
  double fakt1 = 0;
};
std::optional<QString> Record81(const MaterialPrices& v);
QString Record25(const QString& text);
QString Record26(const QString& line);
// 31 and the LV's 33: a leading blank of the OZ stays as one blank.
QString RecordGroupEnd(const QString& oz);
// The offer's lot total; lotOz as built (one or two characters).
std::optional<QString> Record33Offer(const QString& lotOz, const QString& mask, double net,
                                     double rate);

struct CalcValues {
  std::array<bool, 3> kalkOn{}, festOn{};
  int statDr = 0;
  double zeit = 0;
  std::array<double, 5> netto{};  // cost kinds 1..5 at the output level
};
std::optional<QString> Record83(const CalcValues& v);
std::optional<QString> Record99Lv(int positions);
std::optional<QString> Record99Offer(double net, double rate, int positions);
// The offer's gross: net times (100 + rate) / 100 rounded to 2; zero when rate or net is zero.
double Gross(double net, double rate);

}  // namespace gaeb::gaeb90
