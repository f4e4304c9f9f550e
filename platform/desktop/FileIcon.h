// The icon the desktop shows for a file.
#pragma once

#include <QIcon>
#include <QString>

namespace desktop {

// The icon of the file's type in the icon theme, else the style's file or folder icon; the null
// icon when the file does not exist.
QIcon GetFileIcon(const QString& file);

}  // namespace desktop
