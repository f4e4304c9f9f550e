// The symbols a shared library exports, as nm lists them; for the tests that a library built by
// werkora_suite_library shows its entry points and nothing else.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Empty when nm cannot be run or fails.
inline QStringList ExportedSymbols(const QString& library) {
  QProcess nm;
  nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), library});
  if (!nm.waitForFinished() || nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0)
    return {};
  QStringList symbols;
  for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n'))
    if (!line.trimmed().isEmpty()) symbols << line.section(u' ', -1);
  return symbols;
}
