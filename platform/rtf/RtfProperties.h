// What the RTF reader keeps in a document's formats beyond Qt's own properties, and the writer
// reads back: protected text, the RTF of pictures and embedded objects as they were read.
#pragma once

#include <QTextFormat>

namespace rtf {

enum RtfProperty {
  // bool: the characters refuse edits (\protect).
  kProtectedProperty = QTextFormat::UserProperty + 0x5200,
  // QByteArray on an image format: the picture's group ("{\pict...}"), written back as it is.
  kPictureProperty,
  // QByteArray: the "{\object...}" group the characters are the shown result of.
  kObjectProperty,
  // int: which object of the document (neighbouring objects of equal bytes stay two).
  kObjectIdProperty,
};

// True when the format's characters must not be edited: protected text or an object's result.
inline bool IsGuarded(const QTextFormat& format) {
  return format.boolProperty(kProtectedProperty) || format.hasProperty(kObjectIdProperty);
}

}  // namespace rtf
