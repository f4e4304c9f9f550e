// The data import's presets "*.IMP": text files of CR LF lines, the ten header lines (target,
// source, separator, lines to skip and six options) and then the connection lines in list order.
//
// What a caller may rely on:
// - Write gives exactly what Read takes back (header lines and connections).
// - A flag is set only for the exact text "True". A preset ending after line 8 leaves the two
//   master-data options off; one ending earlier is refused (TooShort) and changes nothing.
// - Lines to skip that are no number read as 0. LF-only and CR LF line ends are both read.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dataimp {

struct TImpPreset {
  QString target;                 // the target's item text ("Material")
  QString source;                 // path of the source file
  QString separator = ";";        // "TAB", ";", ",", "|" or a typed character
  int skipLines = 0;              // "ab Zeile lesen"
  bool firstLineData = false;     // "1. Zeile enthält Daten"
  bool dosWin = false;            // "Dos->Win Konvertierung "
  bool quoted = false;            // values in double quotes
  bool computeWage = false;       // "Lohnpreis berechnen"
  bool wageFromMaster = false;    // "Lohnkostenermittlung aus Stammdaten"
  bool deviceFromMaster = false;  // "Geräteermittlung aus Stammdaten"
  QStringList connections;
};

enum class TImpReadResult { Read, TooShort };

// The preset's lines as the file holds them; the last line ends with CR LF.
QByteArray WriteImpPreset(const TImpPreset& preset);
// The preset in data (a file's bytes, UTF-8; bytes that are no UTF-8 are read as Windows-1252,
// the form presets of older installations have). TooShort leaves preset as it was.
TImpReadResult ReadImpPreset(const QByteArray& data, TImpPreset& preset);

}  // namespace dataimp
