/*
 * Converts between "TPF0" bytes and a StreamObject tree. ReadComponentStream runs a Reader, a
 * recursive descent whose methods share one cursor and return false up the call chain at the first
 * failure; WriteComponentStream runs a Writer, which walks the tree in the same order and appends
 * to one buffer. Both number nesting alike and stop at the same depth limit, and both give the
 * caller a result only after the whole walk has succeeded. The text and floating-point converters
 * at the end serve both directions.
 */
#include "report/core/ComponentStream.h"

#include <QtEndian>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace print {

namespace {

// The array holds five bytes with its closing NUL; reader and writer use only the first four.
constexpr char kSignature[] = "TPF0";

// The characters of the bytes 0x80..0x9F; the five free bytes keep their number.
constexpr std::array<char16_t, 32> kHighCodes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// U+20AC sits at index 0 of the table and becomes 0x80. U+0080 itself is not in the table and
// becomes "?", because that byte already stands for U+20AC.
char EncodeChar(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
  for (size_t i = 0; i < kHighCodes.size(); ++i)
    if (kHighCodes[i] == c) return char(0x80 + i);
  return '?';
}

// A class name is an identifier: it also names the file's resource, which ends at a NUL. Its
// length byte stays below 0xF0, which would open a record's flag prefix.
bool IsClassName(const QString& name) {
  // The characters allowed here are all ASCII, so the character count is also the encoded byte
  // count: at most 239 (0xEF). The empty name is refused because its zero length byte would read
  // as the end of a child list.
  if (name.isEmpty() || name.size() >= 0xF0 || (name[0] >= u'0' && name[0] <= u'9')) return false;
  for (const QChar c : name)
    if (!(c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
          (c >= u'a' && c <= u'z')))
      return false;
  return true;
}

QString StreamError(qint64 offset, const QString& what) {
  return QStringLiteral("Layoutdatei beschädigt bei Byte %1: %2").arg(offset).arg(what);
}

// Cursor over a view of the caller's bytes, which must outlive the reader. Made for one ReadStream
// call, since the counters and the error are not reset.
class Reader {
 public:
  explicit Reader(QByteArrayView data) : data_(data) {}

  bool ReadStream(StreamObject* root) {
    if (data_.size() > kMaxStreamBytes) return Fail(QStringLiteral("zu groß"));
    // The size test has to come first, so that memcmp does not run past a shorter buffer.
    if (data_.size() < 4 || std::memcmp(data_.data(), kSignature, 4) != 0)
      return Fail(QStringLiteral("Kennung \"TPF0\" fehlt"));
    pos_ = 4;
    if (!ReadObject(root, 1)) return false;
    if (pos_ != data_.size()) return Fail(QStringLiteral("Daten nach dem Ende des Formulars"));
    return true;
  }

  const QString& Error() const { return error_; }

 private:
  // Keeps the first message only, with the cursor position at that moment. Returning false lets
  // callers write "return Fail(...)".
  bool Fail(const QString& what) {
    if (error_.isEmpty()) error_ = StreamError(pos_, what);
    return false;
  }

  // Compares with the bytes left instead of adding to pos_, so a huge length cannot overflow the
  // sum. It relies on pos_ staying within 0 and the data size.
  bool Need(qint64 bytes) {
    if (bytes > data_.size() - pos_) return Fail(QStringLiteral("Daten enden vorzeitig"));
    return true;
  }

  // Objects and values recurse on the call stack, so this limit also bounds the stack a stream can
  // use.
  bool Deeper(int depth) {
    if (depth > kMaxStreamDepth) return Fail(QStringLiteral("zu tief verschachtelt"));
    return true;
  }

  // One budget for the whole stream. A property costs two, one for itself and one for its value; a
  // set costs one more for each member and for its closing empty string.
  bool Count() {
    if (++values_ > kMaxStreamValues) return Fail(QStringLiteral("zu viele Werte"));
    return true;
  }

  // Looks without consuming. The loops below need this because a nonzero byte is not a separator
  // but already the first byte of the next entry.
  bool Peek(quint8* byte) {
    if (!Need(1)) return false;
    *byte = quint8(data_[pos_]);
    return true;
  }

  bool Byte(quint8* byte) {
    if (!Peek(byte)) return false;
    ++pos_;
    return true;
  }

  // Reads by copying from the byte address, so values need no alignment in the stream.
  template <typename T>
  bool Number(T* value) {
    if (!Need(sizeof(T))) return false;
    *value = qFromLittleEndian<T>(data_.data() + pos_);
    pos_ += sizeof(T);
    return true;
  }

  bool Bytes(qint64 length, QByteArrayView* bytes) {
    if (!Need(length)) return false;
    *bytes = data_.sliced(pos_, length);
    pos_ += length;
    return true;
  }

  bool ShortString(QString* text) {
    quint8 length = 0;
    QByteArrayView bytes;
    // Byte must run before Bytes, as it fills in the length; the || keeps that order. A zero
    // length gives an empty text and consumes one byte.
    if (!Byte(&length) || !Bytes(length, &bytes)) return false;
    *text = DecodeWindows1252(bytes);
    return true;
  }

  // The 4-byte length of a long string or binary value, within the bytes left.
  bool Length(qint64* length) {
    quint32 raw = 0;
    if (!Number(&raw)) return false;
    // Widened to 64 bits before the comparison, so a raw length of 2^31 or more does not turn
    // negative. Checking here gives a message that names the length.
    if (qint64(raw) > data_.size() - pos_)
      return Fail(QStringLiteral("Länge %1 reicht über das Ende der Daten").arg(raw));
    *length = raw;
    return true;
  }

  // The caller has already consumed the type byte. The narrow sizes are read as signed and widened
  // with their sign: the byte FF as Int8 gives -1.
  bool Integer(quint8 type, qint32* value) {
    switch (ValueType(type)) {
      case ValueType::Int8: {
        qint8 v = 0;
        if (!Number(&v)) return false;
        *value = v;
        return true;
      }
      case ValueType::Int16: {
        qint16 v = 0;
        if (!Number(&v)) return false;
        *value = v;
        return true;
      }
      case ValueType::Int32:
        return Number(value);
      default:
        return Fail(QStringLiteral("Ganzzahl erwartet"));
    }
  }

  bool ReadObject(StreamObject* object, int depth) {
    if (!Deeper(depth)) return false;
    if (++objects_ > kMaxStreamObjects) return Fail(QStringLiteral("zu viele Objekte"));
    quint8 first = 0;
    if (!Peek(&first)) return false;
    // A class name's length byte is below 0xF0, so a high nibble of F can only be the flag prefix.
    if ((first & 0xF0) == 0xF0) {
      // Inheritance flags mean nothing to a layout; a child position follows its flag.
      ++pos_;
      // The position is read only to get past it: for F2 02 05 the flag byte is skipped, 02
      // selects Int8 and the 5 is dropped. Written streams therefore carry no prefix.
      if (first & 0x02) {
        quint8 type = 0;
        qint32 position = 0;
        if (!Byte(&type) || !Integer(type, &position)) return false;
      }
    }
    if (!ShortString(&object->className)) return false;
    // An empty name can still arrive here, from the root record or after a flag prefix, where no
    // loop has tested for zero.
    if (!IsClassName(object->className))
      return Fail(QStringLiteral("ungültiger Klassenname \"%1\"").arg(object->className));
    if (!ShortString(&object->name) || !ReadProperties(&object->properties, depth)) return false;
    // A zero byte ends the children; any other byte is the next child's flag prefix or class name
    // length.
    for (;;) {
      quint8 next = 0;
      if (!Peek(&next)) return false;
      if (next == 0) break;
      // The child is filled in place. The reference stays valid because the recursion adds only to
      // the child's own vectors.
      object->children.emplace_back();
      if (!ReadObject(&object->children.back(), depth + 1)) return false;
    }
    ++pos_;
    return true;
  }

  // Properties up to and with the closing zero byte.
  bool ReadProperties(StreamPropertyList* properties, int depth) {
    for (;;) {
      quint8 next = 0;
      if (!Peek(&next)) return false;
      if (next == 0) break;
      StreamProperty property;
      // The name is never empty here, since a zero length byte has just ended the loop. Values lie
      // one level below their owner: those of the root, at depth 1, are at depth 2.
      if (!Count() || !ShortString(&property.name) || !ReadValue(&property.value, depth + 1))
        return false;
      properties->push_back(std::move(property));
    }
    ++pos_;
    return true;
  }

  bool ReadValue(StreamValue* value, int depth) {
    if (!Deeper(depth) || !Count()) return false;
    // Remembered so that a bad type or number is reported at the value's type byte and not behind
    // it.
    const qint64 start = pos_;
    quint8 type = 0;
    if (!Byte(&type)) return false;
    switch (ValueType(type)) {
      // Elements carry their own type byte and may be of mixed types. Zero is free to end the list
      // because no value has type 0.
      case ValueType::List:
        value->kind = StreamValue::Kind::List;
        for (;;) {
          quint8 next = 0;
          if (!Peek(&next)) return false;
          if (next == 0) break;
          value->list.emplace_back();
          if (!ReadValue(&value->list.back(), depth + 1)) return false;
        }
        ++pos_;
        return true;
      case ValueType::Int8:
      case ValueType::Int16:
      case ValueType::Int32:
        value->kind = StreamValue::Kind::Integer;
        return Integer(type, &value->integer);
      case ValueType::Extended: {
        QByteArrayView bytes;
        if (!Bytes(10, &bytes)) return false;
        const std::optional<double> number = ExtendedToDouble(bytes);
        if (!number) {
          pos_ = start;
          return Fail(QStringLiteral("Gleitkommazahl unendlich, ungültig oder zu groß"));
        }
        value->kind = StreamValue::Kind::Extended;
        value->extended = *number;
        return true;
      }
      // Short and long strings end up as the same kind, so the tree does not record which form the
      // stream used.
      case ValueType::String:
        value->kind = StreamValue::Kind::String;
        return ShortString(&value->text);
      case ValueType::LString: {
        qint64 length = 0;
        QByteArrayView bytes;
        if (!Length(&length) || !Bytes(length, &bytes)) return false;
        value->kind = StreamValue::Kind::String;
        value->text = DecodeWindows1252(bytes);
        return true;
      }
      case ValueType::Ident:
        value->kind = StreamValue::Kind::Ident;
        return ShortString(&value->text);
      case ValueType::False:
      case ValueType::True:
        value->kind = StreamValue::Kind::Boolean;
        value->boolean = ValueType(type) == ValueType::True;
        return true;
      case ValueType::Binary: {
        qint64 length = 0;
        QByteArrayView bytes;
        if (!Length(&length) || !Bytes(length, &bytes)) return false;
        value->kind = StreamValue::Kind::Binary;
        // Copies the bytes, so the tree does not depend on the input buffer.
        value->binary = bytes.toByteArray();
        return true;
      }
      // Members are bare short strings without type bytes, and the empty one ends the set.
      case ValueType::Set:
        value->kind = StreamValue::Kind::Set;
        for (;;) {
          QString member;
          if (!Count() || !ShortString(&member)) return false;
          if (member.isEmpty()) return true;
          value->set.append(member);
        }
      case ValueType::Nil:
        value->kind = StreamValue::Kind::Nil;
        return true;
      // Each item is an optional integer, a List byte and a property list with its own closing
      // zero; one more zero ends the collection. Item values are two levels deeper than the
      // collection: at depth 2 it holds values at depth 4.
      case ValueType::Collection:
        value->kind = StreamValue::Kind::Collection;
        for (;;) {
          quint8 next = 0;
          if (!Byte(&next)) return false;
          if (next == 0) return true;
          if (next >= quint8(ValueType::Int8) && next <= quint8(ValueType::Int32)) {
            // An item's optional order index comes before its list.
            qint32 order = 0;
            // The index is dropped and next is reloaded, so the test below sees the byte after it.
            // For 02 05 01 the index is 5 and next becomes 01, the List byte.
            if (!Integer(next, &order) || !Byte(&next)) return false;
          }
          if (next != quint8(ValueType::List))
            return Fail(QStringLiteral("Eintrag einer Sammlung erwartet"));
          value->collection.emplace_back();
          if (!ReadProperties(&value->collection.back(), depth + 1)) return false;
        }
      // Reached when a property name is followed by a zero type byte. Type bytes above 14 match no
      // case and take the same way out.
      case ValueType::End:
        break;
    }
    pos_ = start;
    return Fail(QStringLiteral("unbekannter Werttyp %1").arg(type));
  }

  QByteArrayView data_;
  // Offset of the next unread byte. It advances only after a successful length check, or past a
  // byte already peeked.
  qint64 pos_ = 0;
  int objects_ = 0;
  int values_ = 0;
  QString error_;
};

// Appends to one buffer as it walks the tree. After a failure the buffer holds a partial stream,
// which the caller must drop.
class Writer {
 public:
  bool WriteStream(const StreamObject& root) {
    out_.append(kSignature, 4);
    return WriteObject(root, 1);
  }

  QByteArray& Out() { return out_; }
  const QString& Error() const { return error_; }

 private:
  bool Fail(const QString& what) {
    if (error_.isEmpty()) error_ = QStringLiteral("Layout nicht schreibbar: %1").arg(what);
    return false;
  }

  // Depth is counted exactly as in the reader, so nesting accepted here is accepted again on
  // reading.
  bool Deeper(int depth) {
    if (depth > kMaxStreamDepth) return Fail(QStringLiteral("zu tief verschachtelt"));
    return true;
  }

  void Type(ValueType type) { out_.append(char(type)); }

  template <typename T>
  void Number(T value) {
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out_.append(bytes, sizeof(T));
  }

  // The limit applies to the encoded bytes, since the length must fit one byte. The message shows
  // at most 40 characters of the text.
  bool ShortString(const QString& text) {
    const QByteArray bytes = EncodeWindows1252(text);
    if (bytes.size() > 255)
      return Fail(QStringLiteral("\"%1\" ist länger als 255 Bytes").arg(text.left(40)));
    out_.append(char(bytes.size()));
    out_.append(bytes);
    return true;
  }

  void Integer(qint32 value) {
    // The smallest signed size that holds the value: 127 takes Int8, 200 takes Int16 (C8 00) and
    // 40000 takes Int32.
    if (value >= -128 && value <= 127) {
      Type(ValueType::Int8);
      Number(qint8(value));
    } else if (value >= -32768 && value <= 32767) {
      Type(ValueType::Int16);
      Number(qint16(value));
    } else {
      Type(ValueType::Int32);
      Number(value);
    }
  }

  bool WriteObject(const StreamObject& object, int depth) {
    if (!Deeper(depth)) return false;
    if (!IsClassName(object.className))
      return Fail(QStringLiteral("ungültiger Klassenname \"%1\"").arg(object.className));
    if (!ShortString(object.className) || !ShortString(object.name) ||
        !WriteProperties(object.properties, depth))
      return false;
    // Children must follow the zero that closes the properties, as the reader tells the two lists
    // apart only by their order.
    for (const StreamObject& child : object.children)
      if (!WriteObject(child, depth + 1)) return false;
    out_.append('\0');
    return true;
  }

  bool WriteProperties(const StreamPropertyList& properties, int depth) {
    for (const StreamProperty& property : properties) {
      // An empty name would be written as a zero byte, which the reader takes for the end of the
      // properties.
      if (property.name.isEmpty()) return Fail(QStringLiteral("Eigenschaft ohne Namen"));
      if (!ShortString(property.name) || !WriteValue(property.value, depth + 1)) return false;
    }
    out_.append('\0');
    return true;
  }

  bool WriteValue(const StreamValue& value, int depth) {
    if (!Deeper(depth)) return false;
    switch (value.kind) {
      case StreamValue::Kind::List:
        Type(ValueType::List);
        for (const StreamValue& item : value.list)
          if (!WriteValue(item, depth + 1)) return false;
        out_.append('\0');
        return true;
      case StreamValue::Kind::Integer:
        Integer(value.integer);
        return true;
      case StreamValue::Kind::Extended:
        // Infinities and NaNs would get the exponent 0x7FFF, which ExtendedToDouble rejects.
        if (!std::isfinite(value.extended))
          return Fail(QStringLiteral("Gleitkommazahl nicht endlich"));
        Type(ValueType::Extended);
        out_.append(DoubleToExtended(value.extended));
        return true;
      case StreamValue::Kind::String: {
        // Encoded first, because the form depends on the byte count: 255 bytes still fit the
        // one-byte length, 256 need the long form. A surrogate pair shrinks to one byte, so the
        // character count would not do.
        const QByteArray bytes = EncodeWindows1252(value.text);
        if (bytes.size() > 255) {
          Type(ValueType::LString);
          Number(quint32(bytes.size()));
        } else {
          Type(ValueType::String);
          out_.append(char(bytes.size()));
        }
        out_.append(bytes);
        return true;
      }
      // Identifiers have no long form, so ShortString fails beyond 255 bytes.
      case StreamValue::Kind::Ident:
        Type(ValueType::Ident);
        return ShortString(value.text);
      case StreamValue::Kind::Boolean:
        Type(value.boolean ? ValueType::True : ValueType::False);
        return true;
      case StreamValue::Kind::Binary:
        Type(ValueType::Binary);
        Number(quint32(value.binary.size()));
        out_.append(value.binary);
        return true;
      case StreamValue::Kind::Set:
        Type(ValueType::Set);
        for (const QString& member : value.set) {
          // An empty member would end the set early, and the reader would take the members after
          // it for other data.
          if (member.isEmpty()) return Fail(QStringLiteral("leeres Element einer Menge"));
          if (!ShortString(member)) return false;
        }
        out_.append('\0');
        return true;
      case StreamValue::Kind::Nil:
        Type(ValueType::Nil);
        return true;
      case StreamValue::Kind::Collection:
        Type(ValueType::Collection);
        for (const StreamPropertyList& item : value.collection) {
          // Marks the start of an item and is written without an order index. WriteProperties adds
          // the item's closing zero; the zero after the loop closes the collection.
          Type(ValueType::List);
          if (!WriteProperties(item, depth + 1)) return false;
        }
        out_.append('\0');
        return true;
    }
    return Fail(QStringLiteral("unbekannte Wertart"));
  }

  QByteArray out_;
  QString error_;
};

}  // namespace

// The factories set the kind and its one matching field; the other fields keep their defaults.
StreamValue StreamValue::Integer(qint32 value) {
  StreamValue v;
  v.kind = Kind::Integer;
  v.integer = value;
  return v;
}

StreamValue StreamValue::Extended(double value) {
  StreamValue v;
  v.kind = Kind::Extended;
  v.extended = value;
  return v;
}

StreamValue StreamValue::String(const QString& value) {
  StreamValue v;
  v.kind = Kind::String;
  v.text = value;
  return v;
}

StreamValue StreamValue::Ident(const QString& value) {
  StreamValue v;
  v.kind = Kind::Ident;
  v.text = value;
  return v;
}

StreamValue StreamValue::Boolean(bool value) {
  StreamValue v;
  v.kind = Kind::Boolean;
  v.boolean = value;
  return v;
}

StreamValue StreamValue::Binary(const QByteArray& value) {
  StreamValue v;
  v.kind = Kind::Binary;
  v.binary = value;
  return v;
}

StreamValue StreamValue::Set(const QStringList& value) {
  StreamValue v;
  v.kind = Kind::Set;
  v.set = value;
  return v;
}

StreamValue StreamValue::List(std::vector<StreamValue> values) {
  StreamValue v;
  v.kind = Kind::List;
  v.list = std::move(values);
  return v;
}

// Nil is the default kind, so a default-constructed value is already complete.
StreamValue StreamValue::Nil() {
  return StreamValue();
}

StreamValue StreamValue::Collection(std::vector<StreamPropertyList> items) {
  StreamValue v;
  v.kind = Kind::Collection;
  v.collection = std::move(items);
  return v;
}

// Compares only the field that belongs to the kind; leftovers in other fields do not count. An
// Ident and a String with the same text differ by kind.
bool StreamValue::operator==(const StreamValue& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case Kind::List:
      return list == other.list;
    case Kind::Integer:
      return integer == other.integer;
    case Kind::Extended:
      // Bit for bit: 0 and -0 differ.
      return std::bit_cast<quint64>(extended) == std::bit_cast<quint64>(other.extended);
    case Kind::String:
    case Kind::Ident:
      return text == other.text;
    case Kind::Boolean:
      return boolean == other.boolean;
    case Kind::Binary:
      return binary == other.binary;
    case Kind::Set:
      return set == other.set;
    case Kind::Nil:
      return true;
    case Kind::Collection:
      return collection == other.collection;
  }
  return false;
}

// The pointer refers into properties and is valid only until that vector changes. With duplicate
// names the later ones are not reachable this way.
const StreamValue* StreamObject::Property(const QString& propertyName) const {
  for (const StreamProperty& property : properties)
    if (property.name == propertyName) return &property.value;
  return nullptr;
}

std::optional<StreamObject> ReadComponentStream(QByteArrayView stream, QString* error) {
  Reader reader(stream);
  StreamObject root;
  if (!reader.ReadStream(&root)) {
    // error is written only on failure; after a success it keeps whatever the caller had in it.
    if (error) *error = reader.Error();
    return std::nullopt;
  }
  return root;
}

std::optional<QByteArray> WriteComponentStream(const StreamObject& root, QString* error) {
  Writer writer;
  if (!writer.WriteStream(root)) {
    if (error) *error = writer.Error();
    return std::nullopt;
  }
  // Moves the buffer out instead of copying it; the writer is local and not used afterwards.
  return std::move(writer.Out());
}

// A double's bits: sign, 11 exponent bits (bias 1023), 52 fraction bits with a hidden leading 1
// unless the exponent is 0. An extended: 64 mantissa bits with the leading bit explicit, then 15
// exponent bits (bias 16383) and the sign.
QByteArray DoubleToExtended(double value) {
  // For 1.0 the exponent field is 1023 and the fraction 0, giving the biased exponent 16383 and
  // the mantissa 2^63. Zero matches none of the branches and keeps only its sign, so -0 survives.
  const quint64 bits = std::bit_cast<quint64>(value);
  const quint16 sign = (bits >> 63) ? 0x8000 : 0;
  const int exponent = int((bits >> 52) & 0x7FF);
  const quint64 fraction = bits & ((quint64(1) << 52) - 1);
  quint64 mantissa = 0;
  int biased = 0;
  if (exponent == 0x7FF) {
    // Not written: the writer refuses non-finite values before.
    biased = 0x7FFF;
    mantissa = (quint64(1) << 63) | (fraction << 11);
  } else if (exponent != 0) {
    // Swaps one bias for the other. The shift by 11 moves the 52 fraction bits up to just below
    // the explicit leading bit, bit 63.
    biased = exponent - 1023 + 16383;
    mantissa = (quint64(1) << 63) | (fraction << 11);
  } else if (fraction != 0) {
    // A subnormal double, fraction * 2^-1074, is a normal extended.
    const int top = 63 - std::countl_zero(fraction);
    // Shifts the highest set bit up to bit 63. For the smallest subnormal, fraction 1, top is 0,
    // the mantissa 2^63 and the exponent -1074 + 16383 = 15309.
    mantissa = fraction << (63 - top);
    biased = top - 1074 + 16383;
  }
  char bytes[10];
  qToLittleEndian<quint64>(mantissa, bytes);
  qToLittleEndian<quint16>(quint16(sign | biased), bytes + 8);
  return QByteArray(bytes, 10);
}

std::optional<double> ExtendedToDouble(QByteArrayView bytes) {
  if (bytes.size() != 10) return std::nullopt;
  const quint64 mantissa = qFromLittleEndian<quint64>(bytes.data());
  const quint16 head = qFromLittleEndian<quint16>(bytes.data() + 8);
  const bool negative = head & 0x8000;
  const int biased = head & 0x7FFF;
  if (biased == 0x7FFF) return std::nullopt;
  const quint64 signBit = negative ? quint64(1) << 63 : 0;
  // A zero mantissa is zero whatever the exponent. It must leave here, since the code below counts
  // on a leading one bit.
  if (mantissa == 0) return std::bit_cast<double>(signBit);

  // value = mantissa * 2^scale; its leading bit is worth 2^top.
  const int scale = (biased == 0 ? 1 : biased) - 16383 - 63;
  // Also right for mantissas whose bit 63 is clear. For 1.0 (mantissa 2^63, biased 16383) scale is
  // -63 and top 0; the unit is then -52, the shift 11 and units 2^52.
  const int top = scale + 63 - std::countl_zero(mantissa);
  if (top > 1023) return std::nullopt;
  // The unit of the double's last bit, and mantissa counted in that unit, rounded to even.
  const int unit = std::max(top - 52, -1074);
  // Number of low mantissa bits to round away. It is zero or negative when the mantissa has at
  // least 11 leading zeros and nothing is lost.
  const int shift = unit - scale;
  quint64 units = 0;
  if (shift <= 0) {
    units = mantissa << -shift;  // fewer than 53 bits: exact
  } else if (shift <= 64) {
    // A 64-bit shift by 64 is undefined in C++, hence the special case: nothing is kept and the
    // whole mantissa is the rest. Beyond 64 the value is below half a unit, so units stays 0.
    const quint64 kept = shift == 64 ? 0 : mantissa >> shift;
    const quint64 rest = shift == 64 ? mantissa : mantissa & ((quint64(1) << shift) - 1);
    const quint64 half = quint64(1) << (shift - 1);
    // A tie goes up only if kept is odd: 2 and a half units become 2, 3 and a half become 4.
    units = kept + ((rest > half || (rest == half && (kept & 1))) ? 1 : 0);
  }
  // Underflow gives a zero that keeps the sign, not a failure.
  if (units == 0) return std::bit_cast<double>(signBit);
  // Below 2^52 the unit is -1074, so units is directly the fraction field with exponent 0. A
  // subnormal rounded up to exactly 2^52 goes on below and gets exponent 1, the smallest normal
  // double.
  if (units < (quint64(1) << 52)) return std::bit_cast<double>(signBit | units);  // subnormal
  int exponent = unit + 52 + 1023;
  // Rounding up carried into a 54th bit. Halving is exact here, and the exponent makes up for it.
  if (units == (quint64(1) << 53)) {
    units >>= 1;
    ++exponent;
  }
  // Catches values that passed the test of top but were rounded up to 2^1024.
  if (exponent > 2046) return std::nullopt;
  return std::bit_cast<double>(signBit | (quint64(exponent) << 52) |
                               (units & ((quint64(1) << 52) - 1)));
}

QString DecodeWindows1252(QByteArrayView bytes) {
  // Each byte becomes exactly one character, so the loop fills the whole uninitialized buffer.
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) {
    const quint8 b = quint8(c);
    *out++ = QChar(b >= 0x80 && b < 0xA0 ? kHighCodes[b - 0x80] : char16_t(b));
  }
  return text;
}

QByteArray EncodeWindows1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A character beyond the 16-bit range is one "?".
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    // For a pair c is still the high surrogate, which is not in the table and so gives the single
    // "?". A lone surrogate gives "?" too.
    bytes.append(EncodeChar(c.unicode()));
  }
  return bytes;
}

}  // namespace print
