// A stand-in for the sheet library in the bridge's tests: DisplayEFBForm copies both exchange
// files (named as the bridge names them, so the test process's) into the folder that
// WERKORA_EFB_SHEETS_COPY names, with the caller code beside them.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "LibraryEntryPoints.h"

extern "C" __attribute__((visibility("default"))) void DisplayEFBForm(
    void*, QWidget*, int32_t, int32_t, const TShortString*, const TShortString* callerCode) {
  const QString target = qEnvironmentVariable("WERKORA_EFB_SHEETS_COPY");
  const QString source = qEnvironmentVariable("WERKORA_EFB_SHEETS_FROM");
  if (target.isEmpty()) return;
  for (const QString& suffix : {QStringLiteral("_efb.ini"), QStringLiteral("_pos_efb.txt")}) {
    const QString stem = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                         u'_' + QString::number(QCoreApplication::applicationPid());
    QFile::copy(QDir(source).filePath(stem + suffix), QDir(target).filePath("copy" + suffix));
  }
  QFile code(QDir(target).filePath("caller.txt"));
  if (code.open(QIODevice::WriteOnly)) code.write(callerCode->View().data(), callerCode->Length);
}
