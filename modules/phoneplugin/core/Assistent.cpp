#include "Assistent.h"

#include <QDir>
#include <QFileInfo>

#include "IniFile.h"
#include "WinPath.h"
#include "phoneplugin/core/Uebernahme.h"

namespace phoneplugin {

namespace {

QString SettingsFile(const QString& hostDir) {
  return QDir(hostDir).filePath(QString::fromLatin1(kEinstellungsDatei));
}

}  // namespace

QString ReadProgPfad(const QString& hostDir) {
  IniFile ini(SettingsFile(hostDir));
  return ini.ReadString(QStringLiteral("Werkora"), QStringLiteral("ProgPfad"));
}

bool WriteProgPfad(const QString& hostDir, const QString& pfad) {
  if (pfad.trimmed().isEmpty() || !QFileInfo(pfad).isDir()) return false;
  IniFile ini(SettingsFile(hostDir));
  return ini.WriteString(QStringLiteral("Werkora"), QStringLiteral("ProgPfad"), pfad) && ini.Save();
}

bool CheckProgramFolder(const QString& pfad) {
  if (pfad.trimmed().isEmpty()) return false;
  QString folder = pfad.trimmed();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return QFileInfo(FindExistingPath(folder + QStringLiteral("SYSTEM/DDF_DIR"))).isFile();
}

QString StartForKind(int art, const QString& start) {
  const TArtBereich* range = ArtBereich(art);
  if (!range) return start;
  bool ok = false;
  const qint64 n = start.trimmed().toLongLong(&ok);
  if (ok && n >= range->Von && n <= range->Bis) return start;
  return QString::number(range->Von);
}

QString NumberingErrors(int art, bool automatik, const QString& start, const QString& step) {
  QString lines;
  const TArtBereich* range = ArtBereich(art);
  if (!range) lines += QStringLiteral("  Typ des Kontaktes wurde nicht ausgewählt!\n");
  if (automatik && start.trimmed().isEmpty())
    lines += QStringLiteral("  Bitte den Startwert der IDs festlegen!\n");
  bool stepOk = false;
  if (step.trimmed().toLongLong(&stepOk) < 1 || !stepOk)
    lines += QStringLiteral("  Bitte den Schrittwert der IDs festlegen (min. 1)!\n");
  bool startOk = false;
  const qint64 n = start.trimmed().toLongLong(&startOk);
  if (automatik && range && !start.trimmed().isEmpty() &&
      (!startOk || n < range->Von || n > range->Bis)) {
    static const char* const kinds[3][2] = {
        {"    Debitoren dürfen nur ID´s zwischen", "    10.000 und 69.999 haben!"},
        {"    Kreditoren dürfen nur ID´s zwischen", "    70.000 und 99.999 haben!"},
        {"    Personal darf nur ID´s zwischen", "    1 und 9.999 haben!"}};
    lines += QStringLiteral("  Der Startwert der ID ist nicht zulässig!\n") +
             QString::fromUtf8(kinds[art][0]) + QLatin1Char('\n') +
             QString::fromUtf8(kinds[art][1]) + QLatin1Char('\n');
  }
  if (lines.isEmpty()) return {};
  return QStringLiteral("Fehlende bzw. falsche Angaben : \n") + lines;
}

}  // namespace phoneplugin
