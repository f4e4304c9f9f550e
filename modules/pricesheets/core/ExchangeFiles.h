// The two files the price-sheet bridge hands to the sheet library: the exchange settings (an INI
// file of the project's identification, totals and multipliers) and the position list (one line
// of 21 fields per Los, title, subtotal and position of the project chain).
//
// Both lie in the user's runtime folder and carry the process id in their names, so that two
// users (or two programs) started from one folder never read each other's project; the bridge and
// the library run in one process and name them with the same function. Both are Windows-1252 with
// CR LF, numbers with the decimal comma of the program's German profile and no grouping.
//
// The readers survive any input: a line that does not hold 20 fields or whose numbers do not
// convert fails the whole list with a text saying which line (nothing half-read is handed out).
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class IniFile;

namespace pricesheets {

struct TExchangeFileNames {
  QString Settings;   // "<program>_<pid>_efb.ini"
  QString Positions;  // "<program>_<pid>_pos_efb.txt"
};
// The names for the running program (its file name without extension); runtimeDir empty: the
// user's runtime folder (the temporary folder where the desktop has none).
TExchangeFileNames ExchangeFileNames(const QString& programPath, const QString& runtimeDir = {});
// Removes both files where they exist.
void RemoveExchangeFiles(const TExchangeFileNames& names);

// Shortest general form with up to 15 significant digits and the decimal comma ("1234,5").
QString ExchangeNumber(double value);
// A number of that form (a leading sign, digits, one comma); false for anything else.
bool ParseExchangeNumber(QStringView text, double& value);
inline bool ParseExchangeNumber(const QString& text, double& value) {
  return ParseExchangeNumber(QStringView(text), value);
}

// One line of the position list; the kinds' fields are [0..5] for kinds 1..6.
struct TPositionLine {
  int64_t PosId = 0;
  int Stufe = 0;  // 2 Los, 6 title, 7 position, 14 subtotal
  QString PosNr;
  QString Kurztext;
  double Zeit = 0;
  double Menge = 0;
  QString Mengeneinheit;
  double EP = 0;
  std::array<double, 6> Netto{};
  std::array<double, 6> Faktor{};
  double CUwert = 0;
};

// The line's 21 fields, each followed by ";" (";" in texts travels as "|").
QString FormatPositionLine(const TPositionLine& line);
// A line of 20 or more fields; CUwert only from a 21st. False with error set otherwise.
bool ParsePositionLine(const QString& text, TPositionLine& line, QString& error);

// Writes the lines in Windows-1252 with CR LF; false with error set when the file cannot be
// written.
bool SavePositionList(const QString& path, const QStringList& lines, QString& error);
// Reads every line; false with error set (the system's text for a missing file, or the line that
// fails) and lines left empty.
bool LoadPositionList(const QString& path, std::vector<TPositionLine>& lines, QString& error);
std::vector<TPositionLine> ParsePositionList(const QByteArray& bytes, QString& error, bool& ok);

// Writes a number into the exchange settings ("Zeit=12,5").
bool WriteExchangeNumber(IniFile& ini, const QString& section, const QString& key, double value);
// The number, or def when the key is missing or does not convert.
double ReadExchangeNumber(const IniFile& ini, const QString& section, const QString& key,
                          double def);
// Saves the settings as Windows-1252 with CR LF (the INI layer writes a new file as UTF-8).
bool SaveExchangeSettings(IniFile& ini, QString& error);

}  // namespace pricesheets
