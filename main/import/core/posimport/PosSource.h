// The position import's delimited sources: the column list of a file, the connections that fill
// a position record from a line, the file read into records, the clipboard's article list, the
// lines of an LTZ file, and the texts a record is handed on with.
//
// What a caller may rely on:
// - Records have no fixed number: a file of any length is read whole.
// - A connection's target is the field after its last " > " (one of the seven target names); a
//   connection to another field fills nothing.
// - Reading never throws: a quantity (or price) that cannot be read stops the file there with the
//   platform's message; the records read before stay.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

#include "import/core/posimport/PimPreset.h"

namespace posimp {

// One position as read (the transfer record).
struct TPosRecord {
  QString kennzeichen;  // one character at most
  QString nummer;       // 15 characters at most
  QString einheit;      // 5 characters at most
  QString bezeichnung;
  double menge = 0;
  double ek = 0;
  double vk = 0;
  QString lagerplatz;  // 15 characters at most; from the clipboard only
};

// The seven targets in list order.
const QStringList& TargetNames();

// How a file is cut into columns.
struct TColumnRules {
  QChar separator = u';';
  bool quoted = false;  // one double quote is removed from each end of a column
};

// Column n (from 1) of line: columns end at every separator (quotes do not protect it); empty
// when the line has fewer columns.
QString PosColumn(const QString& line, int n, const TColumnRules& rules);

// The column list of a first line: "00 | KONSTANTE", then "NN | text" per column (double
// quotes, CR and LF removed, trimmed), numbers 01 to 99.
QStringList ColumnList(const QString& firstLine, QChar separator);

// The value a connection gives for a line, and the field it goes to (empty: none of the seven).
struct TConnectionValue {
  QString target;
  QString value;
};
TConnectionValue EvalConnection(const QString& connection, const QString& line,
                                const TColumnRules& rules, bool numbersWithPoint);

// The outcome of reading a source.
struct TReadResult {
  std::vector<TPosRecord> records;
  QString error;  // the message that stopped the read (empty: read to the end)
};

// The lines of a source (already decoded) into records by the preset's connections; skip N of 2
// or more drops N - 1 lines first. Blank lines give no record.
TReadResult ReadRecords(const QStringList& lines, const TPimPreset& preset);

// The memo line of a record.
QString RecordListLine(const TPosRecord& record);

// The clipboard's article list: first line "ARTIKEL;MENGE;PREIS;ARTIKELNUMMER;LAGERSTELLPLATZ",
// then per non-blank line Bezeichnung, Menge, EK, Nummer and storage place.
struct TClipboardResult {
  enum Outcome { Read, WrongFormat, Broken };
  Outcome outcome = Read;
  std::vector<TPosRecord> records;
};
TClipboardResult ReadClipboardText(const QString& text);

inline constexpr char kClipboardHeader[] = "ARTIKEL;MENGE;PREIS;ARTIKELNUMMER;LAGERSTELLPLATZ";
inline constexpr char kNoClipboardText[] = "Kein entsprechendes Clipboard - Format(Daten) gefunden";
inline constexpr char kWrongClipboard[] =
    "Falsches Clipboard - Format(Daten) oder keine Daten gefunden!";
inline constexpr char kBrokenClipboard[] =
    "Ein Fehler ist durch ein falsches Clipboard - Format(Daten) aufgetreten";

// The texts a description is handed on with: the short text of at most 40 characters, a second
// line of at most 40 when what follows is longer than 40, and the rest as the long text.
struct THandOverTexts {
  QString shortText;
  QString secondLine;
  QString longText;
};
THandOverTexts SplitDescription(const QString& description);

// One line of an LTZ file: kind letter; the text ("L", "T") or the number (other kinds);
// quantity; time. With fewer fields the last one is the time.
struct TLtzLine {
  QString kind;
  QString textOrNumber;
  double quantity = 0;
  double time = 0;
  bool blank = false;  // an empty line
};
// Nothing in error when the numbers could be read; else the message.
TLtzLine ParseLtzLine(const QString& line, QString* error);

}  // namespace posimp
