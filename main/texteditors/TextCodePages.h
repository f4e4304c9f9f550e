// The two code pages of the program's text files, for text held in Unicode: OEM (code page 850,
// the DOS texts and the data files) and ANSI (Windows-1252, the note files). A character that the
// target page lacks becomes "?".
//
// The conversions between the pages work as the old programs converted byte texts in place: the
// text is taken as the bytes it has in one page and read in the other. OemToAnsi repairs a DOS
// text that was read as ANSI; AnsiToOem undoes that.
#pragma once

#include <QByteArray>
#include <QString>

namespace textpages {

QString DecodeOem(const QByteArray& bytes);
QByteArray EncodeOem(const QString& text);
QString DecodeAnsi(const QByteArray& bytes);
QByteArray EncodeAnsi(const QString& text);

// DecodeOem(EncodeAnsi(text)) and DecodeAnsi(EncodeOem(text)).
QString OemToAnsi(const QString& text);
QString AnsiToOem(const QString& text);

}  // namespace textpages
