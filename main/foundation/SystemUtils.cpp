#include "SystemUtils.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QSysInfo>

#include <vector>

#include "RegionalGuard.h"

QString GetWindowsVersionName() {
  return QSysInfo::prettyProductName().trimmed();
}

bool HasFreeMemory(int64_t bytes) {
  // MemAvailable counts what can be had without swapping, page cache included.
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (meminfo.open(QIODevice::ReadOnly)) {
    while (!meminfo.atEnd()) {
      const QByteArray line = meminfo.readLine();
      if (!line.startsWith("MemAvailable:")) continue;
      bool ok = false;
      const qint64 kilobytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
      if (ok) return kilobytes * 1024 >= bytes;
    }
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return false;
  return static_cast<int64_t>(info.freeram + info.bufferram) * info.mem_unit >= bytes;
}

QString GetSystemPath(int kind) {
  QString path;
  const auto location = [](QStandardPaths::StandardLocation where) {
    return QStandardPaths::writableLocation(where);
  };
  switch (kind) {
    case 0:
      path = location(QStandardPaths::DesktopLocation);
      break;
    case 1:
    case 2:
      path = location(QStandardPaths::ApplicationsLocation);
      break;
    case 3:
      path = location(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
      break;
    case 4:
      path = location(QStandardPaths::DocumentsLocation);
      break;
    case 5:
      path = location(QStandardPaths::GenericConfigLocation);
      break;
    case 6:
    case 17:
      path = location(QStandardPaths::GenericDataLocation);
      break;
    case 7:
      path = location(QStandardPaths::FontsLocation);
      break;
    case 11:
      path = location(QStandardPaths::GenericCacheLocation);
      break;
    case 20:
      path = location(QStandardPaths::TempLocation);
      break;
    default:
      break;  // Windows folders without a counterpart here
  }
  if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
  return path;
}

QDateTime GetFileDateTime(const QString& fileName) {
  const QFileInfo file(fileName);
  return file.exists() ? file.lastModified() : QDateTime();
}

int64_t GetFileLength(const QString& fileName) {
  const QFileInfo file(fileName);
  return file.exists() && !file.isDir() ? file.size() : -1;
}

QString GetFileKindText(uint32_t fileType, uint32_t fileSubtype) {
  static const char* const kDrivers[] = {
      "Unknown Driver",    "Printer Driver", "Keyboard Driver",      "Language Driver",
      "Display Driver",    "Mouse Driver",   "Network Driver",       "System Driver",
      "InstallableDriver", "Sound Driver",   "Communications Driver"};
  static const char* const kFonts[] = {"Unknown Font", "Raster Font", "Vector Font",
                                       "Truetype Font"};
  switch (fileType) {
    case 0:
      return QStringLiteral("Unknown");
    case 1:
      return QStringLiteral("Application");
    case 2:
      return QStringLiteral("DLL");
    case 3:
      return fileSubtype < std::size(kDrivers) ? QString(kDrivers[fileSubtype]) : QString();
    case 4:
      return fileSubtype < std::size(kFonts) ? QString(kFonts[fileSubtype]) : QString();
    case 5:
      return QStringLiteral("Virtual Defice Identifier = ") +
             QStringLiteral("%1").arg(fileSubtype, 8, 16, QChar(u'0')).toUpper();
    case 7:
      return QStringLiteral("Static-link Library");
    default:
      return QString();
  }
}

QString GetFileTypeName(const QString& fileName) {
  const QFileInfo file(fileName);
  if (!file.exists()) return QString();
  return QMimeDatabase().mimeTypeForFile(file).comment();
}

void ReadFileVersionInfo(const QString& fileName, TFileVersionInfo& info) {
  info = TFileVersionInfo{};
  info.TypeName = GetFileTypeName(fileName);

  const QFileInfo file(fileName);
  if (QCoreApplication::instance() && file.exists() &&
      file.canonicalFilePath() ==
          QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()) {
    info.CompanyName = QCoreApplication::organizationName();
    info.ProductName = QCoreApplication::applicationName();
    info.FileVersion = QCoreApplication::applicationVersion();
    info.ProductVersion = info.FileVersion;
    info.OriginalFilename = file.fileName();
    info.FileKind = GetFileKindText(1, 0);
  }

  if (!file.exists() || file.isDir()) {
    info.Size = -1;
    return;
  }
  const QLocale german = GermanLocale();
  const auto sized = [&german](int64_t value, const char* unit) {
    return german.toString(static_cast<qlonglong>(value)) + u' ' + QLatin1String(unit);
  };
  info.Size = GetFileLength(fileName);
  info.SizeText = sized(info.Size, "Bytes");
  const int64_t kilobytes = info.Size / 1024;
  if (kilobytes >= 1024) {
    info.ShortSizeText = sized(kilobytes / 1024, "MB");
  } else if (info.Size < 1024) {
    info.ShortSizeText = info.SizeText;
  } else {
    info.ShortSizeText = sized(kilobytes, "KB");
  }
  info.FileDate = GetFileDateTime(fileName);
}

bool DeleteToRecycleBin(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) return false;
  return QFile::moveToTrash(fileName);
}

namespace {

class KeyEventEater : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        return true;
      default:
        return QObject::eventFilter(watched, event);
    }
  }
};

}  // namespace

void FlushKeyboardQueue() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  // Key events reach the application only while events are processed; they are swallowed on
  // the way, everything else is delivered as it would have been.
  KeyEventEater eater;
  application->installEventFilter(&eater);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  application->removeEventFilter(&eater);
}

QString GetLoginName() {
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(::geteuid());
}
