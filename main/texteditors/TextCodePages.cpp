/*
 * Converts between Unicode and the bytes of two code pages through one pair of helpers, and chains
 * an encode with the other page's decode to reinterpret text that was read in the wrong page.
 */
#include "TextCodePages.h"

#include <string>

#include "BTRVCodePage.h"

namespace textpages {

namespace {

QString Decode(TCodePageTable page, const QByteArray& bytes) {
  return QString::fromStdString(
      DecodeCodePage(page, std::string_view(bytes.constData(), size_t(bytes.size()))));
}

QByteArray Encode(TCodePageTable page, const QString& text) {
  const std::string bytes = EncodeCodePage(page, text.toStdString());
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

QString DecodeOem(const QByteArray& bytes) {
  return Decode(TCodePageTable::cp850, bytes);
}

QByteArray EncodeOem(const QString& text) {
  return Encode(TCodePageTable::cp850, text);
}

QString DecodeAnsi(const QByteArray& bytes) {
  return Decode(TCodePageTable::cp1252, bytes);
}

QByteArray EncodeAnsi(const QString& text) {
  return Encode(TCodePageTable::cp1252, text);
}

// The character U+201E encodes to byte 0x84 in Windows-1252, and 0x84 is "ä" in code page 850.
QString OemToAnsi(const QString& text) {
  return DecodeOem(EncodeAnsi(text));
}

QString AnsiToOem(const QString& text) {
  return DecodeAnsi(EncodeOem(text));
}

}  // namespace textpages
