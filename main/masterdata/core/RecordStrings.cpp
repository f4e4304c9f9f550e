/*
 * Converts between length-prefixed cp850 fields inside a raw record and QString; reading looks
 * characters up directly, writing goes through a reverse table built once on first use.
 */
#include "masterdata/core/RecordStrings.h"

#include <algorithm>
#include <array>
#include <string>

#include "BTRVCodePage.h"

namespace masterdata {

namespace {

// The data code page's bytes of the characters it holds; -1 for the others.
const std::array<int16_t, 0x10000>& ReverseTable() {
  static const std::array<int16_t, 0x10000> table = [] {
    std::array<int16_t, 0x10000> t;
    t.fill(-1);
    // Running downwards makes the lowest byte win if the page maps two bytes to one character.
    for (int b = 255; b >= 0; --b) t[CodePageChar(TCodePageTable::cp850, uint8_t(b))] = int16_t(b);
    return t;
  }();
  return table;
}

}  // namespace

QString ReadRecordString(const char* record, TRecordString slot) {
  // The length byte is read as unsigned and capped, so a byte of 200 in a field of width 31 yields
  // 30 characters and the read stays inside the field.
  const int length = std::min(int(uint8_t(record[slot.offset])), slot.width - 1);
  const char* bytes = record + slot.offset + 1;
  QString text(length, Qt::Uninitialized);
  QChar* out = text.data();
  for (int i = 0; i < length; ++i)
    out[i] = QChar(CodePageChar(TCodePageTable::cp850, uint8_t(bytes[i])));
  return text;
}

void WriteRecordString(char* record, TRecordString slot, const QString& text) {
  char* bytes = record + slot.offset + 1;
  const int room = slot.width - 1;
  const auto& table = ReverseTable();
  int length = 0;
  for (const QChar c : text) {
    // One character without a byte sends the whole text through EncodeCodePage. Nothing has been
    // written by then, because this loop checks the text before the next one stores it.
    if (table[c.unicode()] < 0) {
      // Characters the page lacks become "?" the way every other text of the data does.
      std::string encoded = EncodeCodePage(TCodePageTable::cp850, text.toStdString());
      encoded.resize(std::min(encoded.size(), size_t(room)));
      record[slot.offset] = char(uint8_t(encoded.size()));
      std::copy(encoded.begin(), encoded.end(), bytes);
      return;
    }
  }
  for (const QChar c : text) {
    if (length == room) break;
    bytes[length++] = char(uint8_t(table[c.unicode()]));
  }
  record[slot.offset] = char(uint8_t(length));
}

}  // namespace masterdata
