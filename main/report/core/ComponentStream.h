#pragma once
// The binary component stream of layout files ("TPF0" and one object record): a generic tree of
// objects with their ordered properties. Knows no classes; binding the tree to the report's
// classes is a later step.
//
// Reading checks every length against the bytes left and bounds nesting, counts and sizes, so a
// damaged or hostile file fails with a message and hands out no tree. Writing uses the compact
// form: the smallest integer size, long strings only past 255 bytes. Texts are Windows-1252.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace print {

// The value types of the stream, by their type byte.
enum class ValueType : quint8 {
  End = 0,
  List = 1,
  Int8 = 2,
  Int16 = 3,
  Int32 = 4,
  Extended = 5,
  String = 6,
  Ident = 7,
  False = 8,
  True = 9,
  Binary = 10,
  Set = 11,
  LString = 12,
  Nil = 13,
  Collection = 14,
};

struct StreamProperty;
using StreamPropertyList = std::vector<StreamProperty>;

// One value. The integer sizes and the two string forms are one kind each: the writer picks the
// form from the value.
struct StreamValue {
  enum class Kind { List, Integer, Extended, String, Ident, Boolean, Binary, Set, Nil, Collection };

  Kind kind = Kind::Nil;
  qint32 integer = 0;
  double extended = 0;
  bool boolean = false;
  QString text;                                // String, Ident
  QByteArray binary;                           // Binary
  QStringList set;                             // Set: the identifiers
  std::vector<StreamValue> list;               // List
  std::vector<StreamPropertyList> collection;  // Collection: the items

  static StreamValue Integer(qint32 value);
  static StreamValue Extended(double value);
  static StreamValue String(const QString& value);
  static StreamValue Ident(const QString& value);
  static StreamValue Boolean(bool value);
  static StreamValue Binary(const QByteArray& value);
  static StreamValue Set(const QStringList& value);
  static StreamValue List(std::vector<StreamValue> values);
  static StreamValue Nil();
  static StreamValue Collection(std::vector<StreamPropertyList> items);

  bool operator==(const StreamValue& other) const;
};

struct StreamProperty {
  QString name;  // may be dotted: "Font.Name"
  StreamValue value;
  bool operator==(const StreamProperty& other) const = default;
};

// One object record: the class, the object name (may be empty), the properties in stream order
// and the owned objects.
struct StreamObject {
  QString className;  // an identifier: letters, digits and "_", not a digit first
  QString name;
  StreamPropertyList properties;
  std::vector<StreamObject> children;

  // The first property of that name (exact), or null.
  const StreamValue* Property(const QString& propertyName) const;
  bool operator==(const StreamObject& other) const = default;
};

// Bounds of the reader, far above any layout the designer makes.
inline constexpr int kMaxStreamDepth = 32;            // objects and values nested in each other
inline constexpr int kMaxStreamObjects = 20000;       // object records in one stream
inline constexpr int kMaxStreamValues = 250000;       // values, properties and set members
inline constexpr qint64 kMaxStreamBytes = 256 << 20;  // a stream, and a binary value in it

// The tree of stream, which must hold "TPF0" and exactly one object record. Nothing on damage:
// error then says what and at which byte.
std::optional<StreamObject> ReadComponentStream(QByteArrayView stream, QString* error = nullptr);

// "TPF0" and the record of root. Fails (nothing, with error) on what the reader would refuse: a
// class that is no identifier, a name or identifier longer than 255 bytes, an empty property name
// or set member, a floating-point value that is not finite, nesting deeper than kMaxStreamDepth.
std::optional<QByteArray> WriteComponentStream(const StreamObject& root, QString* error = nullptr);

// The 10-byte extended of a finite double, exactly (every double is an extended).
QByteArray DoubleToExtended(double value);
// The double nearest to a 10-byte extended (ties to even); nothing for infinities, NaNs and
// values beyond the range of double.
std::optional<double> ExtendedToDouble(QByteArrayView bytes);

// Windows-1252, every byte both ways: the five bytes the page leaves free stand for the control
// characters of the same number. Characters outside the page are written as "?".
QString DecodeWindows1252(QByteArrayView bytes);
QByteArray EncodeWindows1252(const QString& text);

}  // namespace print
