// A directory record as the directory program hands it over, built field by field.
#pragma once

#include <QByteArray>
#include <cstring>

#include "phoneplugin/core/Verzeichnis.h"

namespace phoneplugin_test {

struct TSatz {
  QByteArray bytes = QByteArray(phoneplugin::kVerzeichnisSatzGroesse, '\x01');
  TSatz() {
    // Every field zero-terminated at first; the bytes between the fields stay unread.
    for (int offset : {8, 18, 138, 258, 408, 528, 538, 652, 698, 711, 721, 736, 756, 816})
      bytes[offset] = '\0';
  }
  // The text (Windows-1252 bytes) at offset, zero-terminated when it leaves room.
  TSatz& Set(int offset, int width, const QByteArray& text) {
    std::memset(bytes.data() + offset, 0, size_t(width));
    std::memcpy(bytes.data() + offset, text.constData(), size_t(std::min<int>(width, text.size())));
    return *this;
  }
  const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(bytes.constData()); }
};

// Offsets and widths of the fields.
inline constexpr int kAnrede[] = {8, 10}, kFirma[] = {18, 120}, kName[] = {138, 120},
                     kVorname[] = {258, 30}, kZusatz[] = {408, 120}, kPlz[] = {528, 10},
                     kOrt[] = {538, 70}, kStrasse[] = {652, 46}, kHausNr[] = {698, 10},
                     kVorwahl[] = {711, 10}, kArt[] = {721, 15}, kNummer[] = {736, 20},
                     kUrl[] = {756, 60}, kEMail[] = {816, 60};

inline TSatz& Put(TSatz& s, const int (&field)[2], const QByteArray& text) {
  return s.Set(field[0], field[1], text);
}

}  // namespace phoneplugin_test
