#include "DocumentCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace desktop {

bool IsProgramExtension(const QString& suffix) {
  // The host's launchers and scripts and the extensions the libraries never offer to open.
  static const QStringList kPrograms = {
      QStringLiteral("desktop"), QStringLiteral("sh"),       QStringLiteral("exe"),
      QStringLiteral("bat"),     QStringLiteral("cmd"),      QStringLiteral("com"),
      QStringLiteral("jar"),     QStringLiteral("appimage"), QStringLiteral("msi"),
      QStringLiteral("ps1"),     QStringLiteral("vbs"),      QStringLiteral("scr"),
      QStringLiteral("dll"),     QStringLiteral("inf"),      QStringLiteral("pif"),
      QStringLiteral("reg"),
  };
  return kPrograms.contains(suffix, Qt::CaseInsensitive);
}

namespace {

// A script without an extension or execute permission would still run when the desktop maps it
// to an interpreter.
bool StartsAsScript(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return file.read(2) == "#!";
}

}  // namespace

DocumentOpenCheck CheckDocumentToOpen(const QString& fileName) {
  DocumentOpenCheck check;
  check.fileName = fileName;
  const QFileInfo info(fileName);
  if (fileName.isEmpty() || !info.exists() || info.isDir()) {
    check.decision = DocumentOpening::Missing;
    check.message = QStringLiteral("Datei \"") + fileName + QStringLiteral("\" existiert nicht!");
    return check;
  }
  const QFileDevice::Permissions exec =
      QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  if ((info.permissions() & exec) || IsProgramExtension(info.suffix()) ||
      StartsAsScript(fileName)) {
    check.decision = DocumentOpening::Refused;
    check.message = QStringLiteral("Die Datei \"") + fileName +
                    QStringLiteral("\" ist ein Programm und wird nicht geöffnet.");
    return check;
  }
  check.decision = DocumentOpening::Open;
  return check;
}

}  // namespace desktop
