/*
 * Moves the four copy options between the editor's state, a TCopyOptions value and a settings
 * file. Loading and saving work on the caller's value alone, so loaded options take effect only
 * once they are passed to SetCurrentCopyOptions.
 */
#include "search/core/CopyOptions.h"

#include <QFileInfo>

#include "IniFile.h"
#include "projectdata/core/EditorState.h"

TCopyOptions CurrentCopyOptions() {
  const projects::EditorState& e = projects::Editor();
  // The values are matched by position, so their order must follow that of TCopyOptions.
  return {e.KopieMitAufmass, e.StdLohnAusZielProjekt, e.KopiePosFakt, e.KopieNewFestpreis};
}

void SetCurrentCopyOptions(const TCopyOptions& options) {
  projects::EditorState& e = projects::Editor();
  e.KopieMitAufmass = options.KopieMitAufmass;
  e.StdLohnAusZielProjekt = options.StdLohnAusZielProjekt;
  e.KopiePosFakt = options.KopiePosFakt;
  e.KopieNewFestpreis = options.KopieNewFestpreis;
}

void ResetCopyOptions() {
  SetCurrentCopyOptions({});
}

bool LoadCopyOptions(const QString& iniFile, TCopyOptions& options) {
  if (!QFileInfo::exists(iniFile)) return false;
  const IniFile ini(iniFile);
  const QString s = QString::fromLatin1(kCopyOptionsSection);
  // A key missing from an existing file sets its option to 0 or false, whatever options held
  // before; only a missing file leaves options unchanged.
  options.KopiePosFakt = ini.ReadInteger(s, QStringLiteral("KopiePosFakt"), 0);
  options.StdLohnAusZielProjekt = ini.ReadBool(s, QStringLiteral("StdLohnAusZielProjekt"), false);
  options.KopieMitAufmass = ini.ReadBool(s, QStringLiteral("KopieMitAufmass"), false);
  options.KopieNewFestpreis = ini.ReadBool(s, QStringLiteral("KopieNewFestpreis"), false);
  return true;
}

bool SaveCopyOptions(const QString& iniFile, const TCopyOptions& options) {
  IniFile ini(iniFile);
  const QString s = QString::fromLatin1(kCopyOptionsSection);
  // Section, key names and value kinds must match LoadCopyOptions; KopiePosFakt is an integer, the
  // others are booleans.
  ini.WriteInteger(s, QStringLiteral("KopiePosFakt"), options.KopiePosFakt);
  ini.WriteBool(s, QStringLiteral("StdLohnAusZielProjekt"), options.StdLohnAusZielProjekt);
  ini.WriteBool(s, QStringLiteral("KopieMitAufmass"), options.KopieMitAufmass);
  ini.WriteBool(s, QStringLiteral("KopieNewFestpreis"), options.KopieNewFestpreis);
  return ini.Save();
}
