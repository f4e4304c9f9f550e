#include "MainPrograms.h"

#include <QDir>
#include <QStandardPaths>

#include "BTRVPaths.h"
#include "MessageService.h"
#include "WinPath.h"

namespace {

const QString kCaption = QStringLiteral("Werkora");

QString WithSeparator(QString dir) {
  if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
  return dir;
}

// The program's file in dir, found whatever its letter case; empty when there is none.
QString FindProgram(const QString& dir, const QString& name) {
  std::string path;
  if (!btrv_paths::FindEntry(WithSeparator(dir).toStdString(), name.toStdString(), false, &path))
    return {};
  return QString::fromStdString(path);
}

void ReportStartFailure(TExecFile* starter) {
  CurrentMessageService().Show(
      MessageKind::Error, kCaption,
      QStringLiteral("Das Programm \"%1\" konnte nicht gestartet werden.\n%2")
          .arg(QDir::toNativeSeparators(starter->CommandLine()), starter->LastErrorText()));
}

}  // namespace

TMainPrograms::TMainPrograms(TMainWindowHost& host) : host_(host) {
  for (TExecFile* starter :
       {&calculator_, &hourlyRate_, &textEditor_, &mobileMeasurement_, &backup_})
    starter->OnFail = &ReportStartFailure;
}

void TMainPrograms::Start(TExecFile& starter, const QString& program,
                          const QStringList& arguments) {
  starter.SetCommandLine(program);
  starter.SetParameters(arguments);
  starter.Execute();
}

void TMainPrograms::StartCalculator() {
  QString program = CalculatorPrograms.value(0);
  for (const QString& candidate : CalculatorPrograms) {
    if (!QStandardPaths::findExecutable(candidate).isEmpty()) {
      program = candidate;
      break;
    }
  }
  Start(calculator_, program, {});
}

void TMainPrograms::StartHourlyRate() {
  const QString dir = host_.Values().ProgramDir;
  QString program = FindProgram(dir, QStringLiteral("WKStdVerrechnung"));
  if (program.isEmpty()) program = WithSeparator(dir) + QStringLiteral("WKStdVerrechnung");
  Start(hourlyRate_, program, {});
}

QStringList TMainPrograms::TextEditorArguments(const QString& pfad5, const QString& pfad8,
                                               const QString& userSettingsDir) {
  QString settings = userSettingsDir;
  settings.replace(u' ', u'?');
  return {pfad5, pfad8, settings};
}

void TMainPrograms::StartTextEditor() {
  const TMainWindowValues v = host_.Values();
  const QString program = FindProgram(v.ProgramDir, QStringLiteral("WKText"));
  if (program.isEmpty()) {
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("WKText wurde nicht gefunden!"));
    return;
  }
  // The firm paths may be written the Windows way; the editor needs the host's folders.
  Start(textEditor_, program,
        TextEditorArguments(MapWinPath(v.Pfad5), MapWinPath(v.Pfad8), v.UserSettingsDir));
}

QStringList TMainPrograms::MobileMeasurementArguments(const QString& programDir,
                                                      const QString& client, const QString& firm) {
  QString dir = programDir;
  if (dir.size() > 1 && dir.endsWith(u'/')) dir.chop(1);
  return {QStringLiteral("d=") + dir, QStringLiteral("m=") + client, QStringLiteral("f=") + firm};
}

void TMainPrograms::StartMobileMeasurement() {
  const TMainWindowValues v = host_.Values();
  const QString program = FindProgram(v.ProgramDir, QStringLiteral("WKSync"));
  if (program.isEmpty()) {
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("WKSync wurde nicht gefunden!"));
    return;
  }
  if (CurrentMessageService().Ask(
          MessageKind::Question, kCaption,
          QStringLiteral("Schnittstelle zum Mobilen Aufmaß (WKSync) starten?"),
          MessageButtons::YesNo, MessageAnswer::Yes) != MessageAnswer::Yes)
    return;
  Start(mobileMeasurement_, program,
        MobileMeasurementArguments(v.ProgramDir, v.ClientName, v.FirmNo));
}

bool TMainPrograms::BackupProgramInstalled() const {
  return !FindProgram(host_.Values().RootDir, QStringLiteral("wksave")).isEmpty();
}

void TMainPrograms::StartBackupProgram() {
  const QString program = FindProgram(host_.Values().RootDir, QStringLiteral("wksave"));
  if (program.isEmpty()) return;
  Start(backup_, program, {});
}
