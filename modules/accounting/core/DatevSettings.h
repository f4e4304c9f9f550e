// The DATEV export's settings per data set and firm: "schnittstellen.ini" (section "Datev") in the
// interface folder, the list of automatic accounts "DATEV_AutoKonten.dat" beside it and the chart
// files "DATA/Datev_skr03.dat", "DATA/Datev_skr04.dat" in the program folder (lines
// "Kontonummer;Beschreibung"). The password is stored enciphered (TSettingsCipher) under the pass
// phrase of the user setting "PasswordKey"; in memory it is plain and is never logged or shown.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace accounting {

struct TDatevSettings {
  int Mandant = 0;
  int BeraterNr = 0;
  QString Passwort;
  int IdNr = 0;
  QString Namenskuerzel;
  int laufendeNr = 0;
  QDate Datum_laufendeNr;
  QString lastPfad;
  bool StandardPfad_verwenden = false;
  QString StandardPfad;
  bool JahrePfad = false;
  bool notExported = false;
  QString Datentraeger;
  int FilterEA = 0;
  // Set by loading: a stored password that did not decipher to at most 4 printable characters
  // (another pass phrase, a changed file). Passwort is then empty and must be entered again.
  bool PasswortUnlesbar = false;
};

// The pass phrase of the stored passwords: the user setting "PasswordKey" under
// "Schnittstellen\Datev", "Quibe58Rostal" when it is not set.
QString DatevPasswordKey();

// Reads the file into settings with the defaults of missing keys; leaves settings as they are
// when the folder cannot be created.
void LoadDatevSettings(const QString& interfaceFolder, const QString& passwordKey,
                       TDatevSettings& settings);
// False when the folder cannot be created or the file not written.
bool SaveDatevSettings(const QString& interfaceFolder, const QString& passwordKey,
                       const TDatevSettings& settings);

// At most 4 printable characters: what may go to DATEV as a password.
bool UsablePassword(const QString& password);

using TAccountLine = std::pair<QString, QString>;  // number, description
// The lines of an account list file (UTF-8, else Windows-1252; CR LF or LF). withoutSeparator:
// a line without ";" becomes ("", line) instead of being dropped. Empty lines are dropped.
std::vector<TAccountLine> ParseAccountList(const QByteArray& bytes, bool withoutSeparator);
// The raw lines of a text file; empty when it is missing or unreadable.
QStringList ReadTextLines(const QString& path);
// Writes "number;description" lines (Windows-1252, CR LF); false on failure.
bool WriteAccountList(const QString& path, const std::vector<TAccountLine>& lines);

}  // namespace accounting
