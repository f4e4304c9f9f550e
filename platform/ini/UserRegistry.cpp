/*
 * Stores named values of one settings group in QSettings and reads them back with a default. The
 * constructor turns the subkey into a group once, and the other methods work relative to it. Names
 * pass UsableName before they reach the store, so a name cannot lead into another group. Numbers
 * and Booleans are read through the value's text, since a file store hands back text whatever type
 * was written.
 */
#include "UserRegistry.h"

namespace {

// Both separators become "/" and empty parts vanish, so "1.0\Tips" and "/1.0/Tips/" name the same
// group "1.0/Tips".
QString GroupOf(QString subKey) {
  subKey.replace(u'\\', u'/');
  QStringList parts = subKey.split(u'/', Qt::SkipEmptyParts);
  return parts.join(u'/');
}

}  // namespace

UserRegistry::UserRegistry(const QString& subKey)
    : settings_(QStringLiteral("Torvanel"), QStringLiteral("Werkora")) {
  const QString group = GroupOf(subKey);
  if (!group.isEmpty()) settings_.beginGroup(group);
}

bool UserRegistry::UsableName(const QString& name) {
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\');
}

QString UserRegistry::ReadString(const QString& name, const QString& def) const {
  if (!UsableName(name) || !settings_.contains(name)) return def;
  return settings_.value(name).toString();
}

int UserRegistry::ReadInteger(const QString& name, int def) const {
  if (!UsableName(name) || !settings_.contains(name)) return def;
  bool ok = false;
  // A stored "1.5" or a Boolean's "true" fails here and gives def.
  const int value = settings_.value(name).toString().trimmed().toInt(&ok);
  return ok ? value : def;
}

bool UserRegistry::ReadBool(const QString& name, bool def) const {
  if (!UsableName(name) || !settings_.contains(name)) return def;
  const QString text = settings_.value(name).toString().trimmed();
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  // The wider type lets a number beyond the int range, such as 4294967296, still count as true.
  const qlonglong number = text.toLongLong(&ok);
  return ok ? number != 0 : def;
}

bool UserRegistry::WriteString(const QString& name, const QString& value) {
  if (!UsableName(name)) return false;
  settings_.setValue(name, value);
  return true;
}

bool UserRegistry::WriteInteger(const QString& name, int value) {
  if (!UsableName(name)) return false;
  settings_.setValue(name, value);
  return true;
}

bool UserRegistry::WriteBool(const QString& name, bool value) {
  if (!UsableName(name)) return false;
  settings_.setValue(name, value);
  return true;
}

bool UserRegistry::ValueExists(const QString& name) const {
  return UsableName(name) && settings_.contains(name);
}

void UserRegistry::DeleteValue(const QString& name) {
  // The check matters most here: QSettings::remove with an empty name would clear the whole group.
  if (UsableName(name)) settings_.remove(name);
}

QStringList UserRegistry::ValueNames() const {
  return settings_.childKeys();
}

bool UserRegistry::Flush() {
  settings_.sync();
  return settings_.status() == QSettings::NoError;
}

QString UserRegistry::ErrorText() const {
  switch (settings_.status()) {
    case QSettings::NoError:
      return {};
    case QSettings::AccessError:
      return settings_.fileName() + QStringLiteral(": cannot be written");
    case QSettings::FormatError:
      return settings_.fileName() + QStringLiteral(": unreadable settings");
  }
  return {};
}
