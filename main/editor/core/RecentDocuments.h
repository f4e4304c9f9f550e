// The four projects saved last, offered by the editor's recent-documents button: the values "D1"
// to "D4" of the user's registry key "WRDOC\Documents", each the project number left-justified to
// 10 characters, a blank and the project's name. D4 is the newest; missing values read as empty.
#pragma once

#include <QString>
#include <QStringList>

namespace editor {

class RecentDocuments {
 public:
  static constexpr int kCount = 4;
  static constexpr const char* kSubKey = "WRDOC\\Documents";

  // D1 to D4, always four entries.
  static QStringList Load();
  // Adds the project as D4 unless its number is among the entries already: the others move up and
  // the old D1 is dropped. Answers the entries afterwards (unchanged when it was among them).
  static QStringList Add(const QString& key, const QString& bezeichn);
  // The project number of an entry, as the key holds it (its first 10 characters).
  static QString ProjectKeyOf(const QString& entry) { return entry.left(10); }
};

}  // namespace editor
