/*
 * Asks QFileIconProvider for the icon, after turning away an empty or missing path.
 */
#include "FileIcon.h"

#include <QFileIconProvider>
#include <QFileInfo>

namespace desktop {

QIcon GetFileIcon(const QString& file) {
  const QFileInfo info(file);
  if (file.isEmpty() || !info.exists()) return {};
  return QFileIconProvider().icon(info);
}

}  // namespace desktop
