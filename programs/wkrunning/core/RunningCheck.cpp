/*
 * Walks the numbered folders of a process root, turns each into a program name and compares it
 * with a fixed list of names; the first match ends the walk. RunRunningCheck makes the exit code
 * from that result and, unless silenced, passes one text to the callback. Nothing but constant
 * lists is kept between calls, so each call sees the process table afresh.
 */
#include "RunningCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QStringList& SuiteProgramNames() {
  static const QStringList names{QStringLiteral("WERKMAIN"), QStringLiteral("WKWARTUNG"),
                                 QStringLiteral("WKSYNC")};
  return names;
}

QString ProcessProgramName(const QString& processDir) {
  QString target = QFile::symLinkTarget(processDir + QStringLiteral("/exe"));
  if (!target.isEmpty()) {
    // A program whose file was replaced while it runs still runs.
    static const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted)) target.chop(deleted.size());
    return QFileInfo(target).fileName();
  }
  QFile comm(processDir + QStringLiteral("/comm"));
  if (!comm.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

std::optional<QString> FindRunningSuiteProgram(const QString& procRoot) {
  const QDir root(procRoot);
  const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& entry : entries) {
    bool isPid = false;
    entry.toLongLong(&isPid);
    // The whole folder name must be a number: "4711" is taken, "self" is skipped.
    if (!isPid) continue;
    const QString name = ProcessProgramName(root.filePath(entry));
    // Upper case serves the comparison alone; the name is returned as spelled. The whole name must
    // match, so "werkmain2" is no hit.
    if (!name.isEmpty() && SuiteProgramNames().contains(name.toUpper())) return name;
  }
  return std::nullopt;
}

QString RunningMessageText() {
  return QStringLiteral(
      "Es wurde festgestellt, dass Werkora® bzw. Werkora®-Wartung noch aktiv sind.\r\n"
      "Bitte beenden Sie diese Programme und klicken Sie auf OK um das Setup fortzusetzen\r\n"
      "oder auf Abbrechen das Setup zu beenden.");
}

int RunRunningCheck(const QStringList& arguments, const QString& procRoot,
                    const std::function<void(const QString&)>& tell) {
  if (!FindRunningSuiteProgram(procRoot)) return 0;
  const bool silent =
      !arguments.isEmpty() && arguments.first().toUpper() == QStringLiteral("NOMSG");
  if (!silent && tell) tell(RunningMessageText());
  return 1;
}
