// The bill of quantities of a project as one six-column table in a typed document: designation
// lines, heading row, a row per lot, title, position, long text and free text of the chain, sums
// of titles and lots, net, VAT and gross, the copper content, the pre-text and the closing text;
// and the export run around it (page, recipient block, body, saving the file).
//
// What a caller may rely on:
// - The chain's first record is the pre-text record when its Kennung is "T" (it writes no row of
//   its own); every other record, the first included, is written by its kind.
// - A cancel seen before a chain record ends the body there, without the closing rows; the
//   partial document is still saved and, when asked, deleted afterwards.
// - Amounts are written with German separators ("1.234,50").
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "gaeb/core/gaeb90/Gaeb90Writer.h"

namespace gaeb::word {

class TWordDocument;

// The page "Einstellungen".
struct LvRtfOptions {
  bool kurztext = true;       // "Kurztext ausgeben"
  bool langtext = true;       // "Langtext ausgeben"
  bool vortext = true;        // "Vortext ausgeben"
  bool endtext = true;        // "Endtext ausgeben"
  bool titelsumme = true;     // "Titelsumme ausgeben"
  bool lossumme = true;       // "Lossumme ausgeben"
  bool textAufloesen = true;  // "Text auflösen"
  bool kupfer = false;        // "Mit Kupferanteil"
  double cuQuote = 0;         // "DEL:"
  int level = 1;              // "Ausgabeebene"
  bool ohneRahmen = false;    // "Tabelle ohne Rahmen"
};

// The project record's values the body writes (FKT).
struct LvRtfProject {
  std::array<QString, 5> betr;
  double mwst = 0;
};

// The recipient block (the page "Exportieren").
struct LvRtfRecipient {
  QString name1, name2, name3, strasse, ort, projectNo, date;
};

struct CopperPerUnit {
  double surcharge = 0, weight = 0;
};

struct LvRtfServices {
  gaeb90::ChainWalk chain;
  // The position recalculated at the level; absent: its prices as read.
  std::function<void(gaeb90::ChainItem&, int level)> Recalculate;
  // Copper surcharge and weight per unit at the level and quote; absent: none.
  std::function<CopperPerUnit(const gaeb90::ChainItem&, int level, double quote)> Copper;
  // The long text of a position or free text (kind: its Kennung), rich, else plain; with
  // expand its text modules expanded ("Text auflösen").
  std::function<QStringList(const gaeb90::ChainItem&, bool expand)> LongText;
  // The project's pre-text or closing text of that chain record.
  std::function<QStringList(const gaeb90::ChainItem&)> ProjectText;
  std::function<void(const QString&)> ShowStatus;
  // Advances the progress display and lets the window answer (the cancel button acts).
  std::function<void()> StepProgress;
  std::function<bool()> CancelRequested;
};

enum class BodyEnd : uint8_t { kDone, kCancelled, kNothing };

// The body at the document's cursor. kNothing when the chain has no record to read.
BodyEnd WriteDocumentBody(TWordDocument& doc, const LvRtfProject& project,
                          const LvRtfOptions& options, const LvRtfServices& services);

enum class ExportEnd : uint8_t { kDone, kCancelled, kFailed };
struct ExportResult {
  ExportEnd end = ExportEnd::kFailed;
  QString error;  // kFailed: "Fehler beim Exportieren!" and the reason
};

// Page setup, recipient block and body, saved to path. A cancelled run's file is deleted when
// deleteOnCancel.
ExportResult RunLvRtfExport(const QString& path, const LvRtfRecipient& recipient,
                            const LvRtfProject& project, const LvRtfOptions& options,
                            const LvRtfServices& services, bool deleteOnCancel);

// "#,##0.00" with German separators.
QString Amount(double value);
// A unit as the table shows it: longer than four characters it becomes "Stck" for "Stück" and
// "Stck." in any case of a to z, else its first four characters.
QString TableUnit(const QString& unit);

}  // namespace gaeb::word
