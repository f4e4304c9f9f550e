// The current user's registry key of the program, "SOFTWARE\Torvanel\Werkora", and its subkeys,
// kept in QSettings of organisation "Torvanel" and application "Werkora" (native format: a file
// in the user's configuration folder on Linux).
//
// A subkey is given relative to the program key, its parts separated by "\" or "/"
// ("1.0\Tips"). Value names must not contain "\" or "/": such a name reads as missing and is not
// written. Values keep their type as far as the store can tell: an integer written reads back as
// that integer, a Boolean as true or false.
//
// Writes reach the store at Flush or when the object goes; Flush reports whether the store could
// be written. Nothing raises. One object per thread (QSettings is reentrant, not thread-safe).
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

class UserRegistry {
 public:
  explicit UserRegistry(const QString& subKey = {});

  QString ReadString(const QString& name, const QString& def = {}) const;
  // The number of the value, or def when it is missing or not a whole number.
  int ReadInteger(const QString& name, int def) const;
  // true/false as written, any number as number != 0; def when missing or neither.
  bool ReadBool(const QString& name, bool def) const;

  bool WriteString(const QString& name, const QString& value);
  bool WriteInteger(const QString& name, int value);
  bool WriteBool(const QString& name, bool value);

  bool ValueExists(const QString& name) const;
  void DeleteValue(const QString& name);
  // The value names directly under this key.
  QStringList ValueNames() const;

  // Writes pending changes; false when the store cannot be written or read (ErrorText says why).
  bool Flush();
  QString ErrorText() const;

 private:
  static bool UsableName(const QString& name);

  mutable QSettings settings_;
};
