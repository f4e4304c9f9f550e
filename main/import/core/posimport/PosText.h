// The position import's text rules shared by its sources: the files' code page on writing (they
// are read by importcore::DecodeLine), the memo's fixed-width columns and the message of a number
// that cannot be read (numbers themselves are read and written by the connection grammar's
// ParseNumber and FormatNumber).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace posimp {

// Text as Windows-1252 bytes; a character outside it becomes "?".
QByteArray EncodeAnsi(const QString& text);

// The lines of a file's content: CR LF, LF or a lone CR end a line; a last line without an end
// counts; no line after a final break.
QStringList SplitLines(const QString& text);

// The value with exactly decimals places and a decimal comma, padded left with blanks to width.
QString RightNumber(double value, int decimals, int width);
// Text padded with blanks on the right to width (longer texts stay whole).
QString LeftPad(const QString& text, int width);

// "'text' ist kein gültiger Gleitkommawert": what a number that cannot be read says.
QString NoNumberMessage(const QString& text);

}  // namespace posimp
