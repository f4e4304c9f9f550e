// Small text services shared by the main program: replacing, splitting a line into fields,
// cleaning text taken from web feeds and HTML, and numbers as strings of binary digits.
//
// Every function works on whatever text it is given (outside input included): no failure case,
// no state. The texts are Unicode (QString); Utf8UmlautsToAnsi alone works on raw bytes, because it
// repairs bytes that were never decoded.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>

// Flags of StrReplace.
inline constexpr int kReplaceAll = 1;
inline constexpr int kIgnoreCase = 2;

// The source with the first (or, with kReplaceAll, every) occurrence of pattern replaced; with
// kIgnoreCase the search ignores letter case. The text between matches comes from the source as it
// stands. An empty pattern leaves the source unchanged.
QString StrReplace(const QString& source, const QString& pattern, const QString& replacement,
                   int flags);

// The n-th field (1-based) of text split at separator, or empty when there are fewer fields or n is
// below 1.
QString GetToken(const QString& text, QChar separator, int n);

// Removes the first "<![CDATA[" and then the first "]]>", both found without regard to case.
void StripCData(QString& text);

// Replaces the two-byte UTF-8 forms of ä ö ü Ä Ö Ü § ´ ² ³ ß é by their Windows-1252 bytes.
// The byte pairs are matched exactly: matching them without regard to case would also hit the lead
// bytes of three-byte sequences (0xE2, 0xE3 are the lower case of 0xC2, 0xC3) and break them.
void Utf8UmlautsToAnsi(QByteArray& text);

// Replaces the named entities the feeds use, tabs and line breaks (by blanks), double blanks, and
// every numeric entity "&#n;" or "&#xh;" that names a Unicode character by that character. Anything
// that is not such an entity stays as it stands.
void DecodeHtmlEntities(QString& text);

// The value of a string of "0" and "1" digits; any other character counts as 0, and only the last
// 32 characters are meaningful.
int32_t BinStrToInt(const QString& text);

// The 32 bits of value, most significant first, without leading zero bytes: 5 gives "00000101",
// 256 "0000000100000000", 0 thirty-two zeros.
QString IntToBinStr(int32_t value);
