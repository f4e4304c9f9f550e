/*
 * Keeps the projects saved last as strings in the user's registry. Adding one loads the whole
 * list, looks for its number, and only when that is new shifts the entries and writes all values
 * back.
 */
#include "editor/core/RecentDocuments.h"

#include "ControllKeys.h"
#include "UserRegistry.h"

namespace editor {

namespace {

QString ValueName(int i) {
  return QStringLiteral("D%1").arg(i + 1);
}

}  // namespace

QStringList RecentDocuments::Load() {
  const UserRegistry registry(QString::fromLatin1(kSubKey));
  QStringList entries;
  for (int i = 0; i < kCount; ++i) entries << registry.ReadString(ValueName(i));
  return entries;
}

QStringList RecentDocuments::Add(const QString& key, const QString& bezeichn) {
  QStringList entries = Load();
  const QString number = key.trimmed();
  for (const QString& entry : entries) {
    if (ProjectKeyOf(entry).trimmed() == number) return entries;
  }
  // Load gives kCount entries even when values are missing, so one removed and one appended keeps
  // entries[i] in range below.
  entries.removeFirst();
  entries << TControllKeys::LeftJustify(key, 10) + u' ' + bezeichn;
  UserRegistry registry(QString::fromLatin1(kSubKey));
  for (int i = 0; i < kCount; ++i) registry.WriteString(ValueName(i), entries[i]);
  registry.Flush();
  return entries;
}

}  // namespace editor
