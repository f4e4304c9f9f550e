// The service object's text and stream operations: splitting and joining texts, the code pages of
// the data files, and the length-prefixed strings of streams. All static and without state.
//
// Texts are Unicode in memory (QString); the operations that exist for byte texts of a code page
// (AnsiToOem, Utf8ToCodePage, stream strings) take and give QByteArray.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

class QIODevice;
class TMemoryStream;

// A stream that ends before the data it announces.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stream that does not take all that is written.
class EWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TControllText {
 public:
  // ---- Text operations (ControllText.cpp) ----
  // "Trimmed" below removes every character of code 32 or less at both ends.

  // Splits a long text into two fields of max characters: at its first line break when both
  // lines fit, else (line breaks made blanks) after the last blank, ",", "-", "." or "/" within
  // max characters (rest then ends with one blank), else hard at max. Returns false when the rest
  // (without trailing blanks) is longer than max, so that the caller knows text would be lost.
  static bool SplitText(const QString& text, int max, QString& first, QString& rest);
  // Lines joined by one blank: every CR LF, LF and lone CR is a break, the parts are trimmed and
  // empty ones dropped. A text without a break is returned as it is.
  static QString JoinLines(const QString& text);
  static QString RemoveBlanks(const QString& text);
  // "dd.mm.yyyy" -> "dd.mm.yy" for a text of exactly 10 characters; others unchanged.
  static QString ShortYearDate(const QString& text);
  // The date-time (days since 30.12.1899) of a packed date year * 65536 + month * 256 + day;
  // 0 (no date) and years from 2300 on give 0; any other impossible date raises EConvertError.
  static double BtrvDateToDateTime(int32_t packed);
  // UTF-8 bytes to Windows-1252 bytes. Two- and three-byte sequences give their character (the
  // bytes after a lead byte are taken as they come); any other byte from 128 on stands, with as
  // many following bytes as its leading one bits announce, for one replacement byte; characters
  // outside Windows-1252 become the replacement too. Never reads past the end.
  static QByteArray Utf8ToCodePage(const QByteArray& utf8, char replacement);
  // Windows-1252 <-> code page 850 (the data files' texts), byte for byte: the result has the
  // length of the input; a character the other page lacks becomes "?".
  static QByteArray AnsiToOem(const QByteArray& text);
  static QByteArray OemToAnsi(const QByteArray& text);

  // ---- Stream strings (ControllStreams.cpp) ----
  // A 4-byte little-endian signed length, then that many bytes. A length of 0 or below reads as
  // an empty text. A length beyond the bytes left in the stream raises EReadError before anything
  // is allocated or read (the position is then after the length); a stream that ends inside the
  // length raises too. Writing raises EWriteError when the stream takes less.
  static QByteArray ReadStreamString(QIODevice& stream);
  static QByteArray ReadStreamString(TMemoryStream& stream);
  static void WriteStreamString(QIODevice& stream, const QByteArray& text);
  static void WriteStreamString(TMemoryStream& stream, const QByteArray& text);

 protected:
  TControllText() = default;
  ~TControllText() = default;
};
