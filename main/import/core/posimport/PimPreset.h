// The position import's preset file "*.PIM" and the separator text it shares with the window.
//
// Lines (CR LF): 1 the path the preset was saved under, 2 the source file, 3 the separator text,
// 4 "delete source" and "values in quotes", 5 "DOS to Windows" and "numbers with '.'" (each two
// words "True"/"false" joined by one blank), 6 the lines to skip as one digit, then the
// connections. A preset whose line 1 names a file "PALLUND.PIM" is the partner catalogue's: only
// lines 1 and 2 count, line 2 names the XML file.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

namespace posimp {

inline constexpr char kDefaultPresetName[] = "DEFAULT.PIM";
inline constexpr char kPartnerPresetName[] = "PALLUND.PIM";

struct TPimPreset {
  QString savedPath;
  QString source;
  QString separator = QStringLiteral(";");
  bool deleteSource = false;
  bool quoted = false;
  bool dosWin = false;
  bool numbersWithPoint = false;
  int skip = 0;  // 0 to 9
  QStringList connections;
  bool partner = false;  // set by the reader from line 1
};

// The file name of a path written with "\" or "/".
QString PathFileName(const QString& path);
// Whether the path's file name is "PALLUND.PIM" in any case.
bool IsPartnerPresetPath(const QString& savedPath);

// The two option words of lines 4 and 5: the first is on for "TRUE", "TRUE TRUE" and
// "TRUE FALSE", the second for "TRUE TRUE" and "FALSE TRUE" (compared in upper case).
bool FirstWordOn(const QString& line);
bool SecondWordOn(const QString& line);

// The content of a preset file (Windows-1252). A file with fewer than two lines is refused
// (nothing). A sixth line of other than one digit is the first connection (skip 0).
std::optional<TPimPreset> ParsePimPreset(const QByteArray& content);
// Lines 1 to 6 and the connections, CR LF after each, in Windows-1252.
QByteArray WritePimPreset(const TPimPreset& preset);

}  // namespace posimp
