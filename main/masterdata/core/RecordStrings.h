// The length-prefixed strings of the fixed-length records of the flat files beside the data (the
// cost centres, the booking presets): one length byte, then the characters in the data code page
// (850), the rest of the field zero. Characters the page lacks are written as "?".
#pragma once

#include <QString>

namespace masterdata {

// Where a string lies in its record: offset and width, the length byte included.
struct TRecordString {
  int offset;
  int width;
};

// At most width - 1 characters, whatever the length byte says.
QString ReadRecordString(const char* record, TRecordString slot);
// Cut to width - 1 bytes; the bytes after the text are left as they are.
void WriteRecordString(char* record, TRecordString slot, const QString& text);

}  // namespace masterdata
