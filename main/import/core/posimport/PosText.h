// The position import's text rules shared by its sources: the files' code page, numbers as the
// German regional settings write them, fixed-width list columns.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace posimp {

// Bytes of a Windows-1252 file (first converted from code page 850 when oem) as text.
QString DecodeAnsi(const QByteArray& bytes, bool oem = false);
// Text as Windows-1252 bytes; a character outside it becomes "?".
QByteArray EncodeAnsi(const QString& text);

// The lines of a file's content: CR LF, LF or a lone CR end a line; a last line without an end
// counts; no line after a final break.
QStringList SplitLines(const QString& text);

// A number as the user's files write it: the German form ("1.234,5", "-3,25") or, failing that,
// a decimal point ("1.19"). Blanks around it are ignored; nothing for an empty or other text.
std::optional<double> ParseNumber(const QString& text);
// The German decimal form with up to ten decimals and no thousands separator.
QString FormatNumber(double value);
// The value with exactly decimals places and a decimal comma, padded left with blanks to width.
QString RightNumber(double value, int decimals, int width);
// Text padded with blanks on the right to width (longer texts stay whole).
QString LeftPad(const QString& text, int width);

// "'text' ist kein gültiger Gleitkommawert": what a number that cannot be read says.
QString NoNumberMessage(const QString& text);

}  // namespace posimp
