/*
 * Moves the call monitor's settings between a TCapiConfigData record and an ini file, all under
 * one section. Loading and saving name the same keys, so a key changed on one side must change on
 * the other. Running and PendingCallerKey are not stored: loading keeps the first and clears the
 * second.
 */
#include "CapiConfigData.h"

#include <QDir>
#include <QFileInfo>

#include "IniFile.h"

namespace {
const QString kMain = QStringLiteral("Main");
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

bool LoadCapiConfig(const QString& settingsDir, TCapiConfigData& data) {
  const bool running = data.Running;
  data = TCapiConfigData();
  data.Running = running;
  const QString file = settingsDir + QString::fromLatin1(kCapiConfigFileName);
  // By now the old settings are gone, so a missing file leaves plain defaults rather than the
  // previous values.
  if (!QFileInfo(file).isFile()) return false;
  IniFile ini(file);
  data.Enabled = ini.ReadBool(kMain, QStringLiteral("Enabled"), false);
  data.CapiResetAfterCall = ini.ReadBool(kMain, QStringLiteral("CapiResetAfterCall"), false);
  data.LogCalls = ini.ReadBool(kMain, QStringLiteral("LogCalls"), false);
  data.CheckName = ini.ReadBool(kMain, QStringLiteral("CheckName"), true);
  data.Logfilename = ini.ReadString(kMain, QStringLiteral("Logfilename"));
  data.Amtsholung = ini.ReadString(kMain, QStringLiteral("Amtsholung")).trimmed();
  data.Vorwahl = ini.ReadString(kMain, QStringLiteral("Vorwahl")).trimmed();
  data.LaengeInterneNr = ini.ReadInteger(kMain, QStringLiteral("LaengeInterneNr"), 0);
  // The list has to fit on one ini line, so "|" stands for the line break: "30|31" loads as 30 and
  // 31 with CR LF between them.
  data.MSNList = ini.ReadString(kMain, QStringLiteral("MSNList")).replace(u'|', kCrLf);
  return true;
}

bool SaveCapiConfig(const QString& settingsDir, const TCapiConfigData& data, QString* error) {
  QDir().mkpath(settingsDir);
  IniFile ini(settingsDir + QString::fromLatin1(kCapiConfigFileName));
  ini.WriteBool(kMain, QStringLiteral("Enabled"), data.Enabled);
  ini.WriteBool(kMain, QStringLiteral("CapiResetAfterCall"), data.CapiResetAfterCall);
  ini.WriteBool(kMain, QStringLiteral("LogCalls"), data.LogCalls);
  ini.WriteBool(kMain, QStringLiteral("CheckName"), data.CheckName);
  ini.WriteString(kMain, QStringLiteral("Logfilename"), data.Logfilename);
  ini.WriteString(kMain, QStringLiteral("Amtsholung"), data.Amtsholung);
  ini.WriteString(kMain, QStringLiteral("Vorwahl"), data.Vorwahl);
  ini.WriteInteger(kMain, QStringLiteral("LaengeInterneNr"), data.LaengeInterneNr);
  // Turned back on a copy, so the caller's record keeps its CR LF form.
  QString msn = data.MSNList;
  msn.replace(kCrLf, QStringLiteral("|"));
  ini.WriteString(kMain, QStringLiteral("MSNList"), msn);
  if (ini.Save()) return true;
  if (error) *error = ini.ErrorText();
  return false;
}
