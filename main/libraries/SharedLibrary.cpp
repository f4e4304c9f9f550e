#include "SharedLibrary.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>

#include "BTRVPaths.h"

QString LibraryFileName(const QString& windowsName) {
  QString stem = windowsName;
  if (stem.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) stem.chop(4);
  return QStringLiteral("lib") + stem + QStringLiteral(".so");
}

QString FindLibraryFile(const QString& rootDir, const QString& windowsName) {
  QString dir = QDir(rootDir).absolutePath();
  if (!dir.endsWith(u'/')) dir += u'/';
  std::string path;
  if (!btrv_paths::FindEntry(dir.toStdString(), LibraryFileName(windowsName).toStdString(), false,
                             &path))
    return {};
  return QString::fromStdString(path);
}

bool TSharedLibrary::Open(const QString& path) {
  Close();
  error_.clear();
  // RTLD_NOW: a library whose own dependencies are missing fails here, not at its first call.
  handle_ = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* text = ::dlerror();
    error_ = text ? QString::fromLocal8Bit(text) : path;
    return false;
  }
  return true;
}

void TSharedLibrary::Close() {
  if (!handle_) return;
  ::dlclose(handle_);
  handle_ = nullptr;
}

void* TSharedLibrary::Symbol(const char* name) const {
  return handle_ ? ::dlsym(handle_, name) : nullptr;
}
