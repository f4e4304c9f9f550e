// The helper set the libraries compile in: text padding and cutting, number and date texts, the
// OEM conversion of whole texts, folder creation, the desktop's folders and two readers of a
// table field. No state; conversions that fail raise EConvertError (IsDigits turns that into
// false). Positions are 1-based where a routine takes them, as the libraries' callers count.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

class TBTRVTable;

namespace libframe {

// Characters from..to (inclusive) of s; empty when s is shorter than from.
QString CopyRange(const QString& s, int from, int to);
// s followed by blanks up to width; a longer s unchanged.
QString PadRight(const QString& s, int width);
// "0" put in front of / appended to s up to width; never cuts.
QString PadZeroLeft(const QString& s, int width);
QString PadZeroRight(const QString& s, int width);
// start with left put in front and right behind count times.
QString WrapRepeat(const QString& start, const QString& left, const QString& right, int count);
// fill in front of / behind s once for every character s lacks to width.
QString PadLeftWith(const QString& s, const QString& fill, int width);
QString PadRightWith(const QString& s, const QString& fill, int width);
bool HasText(const QString& s);

// The data code page of the libraries' exchange files: cp850; characters with no place in it
// become "?".
QByteArray ToOemText(const QString& s);
QString FromOemText(const QByteArray& oem);
// The lines of a text file the libraries read beside the main program's: UTF-8 when valid, else
// Windows-1252; CR LF, LF or CR; no empty last line.
QStringList SplitLines(const QByteArray& bytes);

QString IntText(int n);
// Up to 15 significant digits in the current locale's number format.
QString FloatText(double x);
// 0 for the empty text; raises EConvertError for a text that is no 32-bit whole number.
int StrToIntOrZero(const QString& s);
bool IsDigits(const QString& s);
// Rounded half to even to decimals and written in the German format with at least two digits
// after the comma.
QString FormatDecimal(int decimals, double x);
// decimals digits after the separator (at least one; negative: one or two), current locale.
QString FormatWithDecimals(int decimals, double x);
// 14.03.2007
QString DateText(const QDate& d);
// "d.m.y" (text after a third point ignored); raises EConvertError for no valid date.
QDate TextToDate(const QString& s);

// Creates path with its missing parents; whether it exists afterwards. False for "".
bool ForceFolder(const QString& path);
// The desktop folder of a kind (ending in "/"), empty for kinds without one here: 0 desktop,
// 4 documents, 5 the configuration folder (its "Werkora/" is the suite's settings folder), 8 the
// folder of recently-used.xbel, 10 cache, 15 templates, 16 data, 19 temporary files.
QString ShellFolder(int kind);

// The field's text / number; "" / 0 when the table is missing or closed, the name empty or the
// field null. An unknown name raises as the layer does.
QString FieldText(const TBTRVTable* table, const QString& fieldName);
double FieldNumber(const TBTRVTable* table, const QString& fieldName);

}  // namespace libframe
