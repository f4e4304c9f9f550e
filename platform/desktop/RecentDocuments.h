// The desktop's list of recent documents: recently-used.xbel in the user's data folder, shared
// with the other programs of the session.
#pragma once

#include <QDateTime>
#include <QString>

namespace desktop {

// The path of the list.
QString RecentDocumentsFile();

// Adds file (or, when listed, marks it used again) with its MIME type and this program. Other
// programs' entries stay as they are; a list that cannot be read is left alone and false returned.
bool AddToRecentDocs(const QString& file, const QDateTime& now = QDateTime::currentDateTimeUtc());

}  // namespace desktop
