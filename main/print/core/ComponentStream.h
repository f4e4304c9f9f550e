#pragma once
// The binary component stream of layout files: a generic tree of objects with their ordered
// properties, read with every length and count bounded and written in its compact form.

#include <QByteArray>
#include <QString>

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

}  // namespace print
