// The GAEB DA 2000 writer of a project's bill of quantities (83) or offer (84): one walk of the
// chain handed in, each line through the line writer into a sink; the file belongs to the caller.
//
// What a caller may rely on:
// - The file is well-formed however the run ends: a Cancel at an OZ question (a position's own
//   sections closed first), a refusing sink or a chain leading back closes every open section
//   and writes the trailer; only kDone means the run succeeded.
// - The percentage-range table has no limit.
// - Every text value passes the first escaping layer, RTF and pre-text lines included.
// - "Ausgabe in Euro" converts the cost shares like the unit price.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <functional>
#include <optional>

#include "gaeb/core/da2000/Da2000Format.h"
#include "gaeb/core/gaeb90/Gaeb90Writer.h"

namespace gaeb {
class TGaebSurface;
class TAwardExchange;
}  // namespace gaeb

namespace gaeb::da2000 {

using gaeb90::ChainItem;
using gaeb90::ChainWalk;
using gaeb90::WriteEnd;
using gaeb90::WriteResult;

// The window's options as the export reads them.
struct ExportOptions {
  bool winDos = false;      // "Nach DOS konvertieren"
  int outputLevel = 1;      // "Ausgabeebene"
  bool preise = true;       // "Preise ausgeben"
  bool kupfer = false;      // "Kupfer"
  double cuQuote = 0;       // "DEL:"
  bool mitTexten = true;    // "Kurz-/Langtext ausgeben"
  bool epAnteile = false;   // "Mit Einzelpreisanteilen"
  bool euro = false;        // "Ausgabe in Euro"
  bool kurzInLang = false;  // "Kurztext in Langtext"
  bool mitRtf = false;      // "Texte mit RTF-Formatierung"
  bool originalOZ = false;  // "Original OZ-Maske verwenden"
  QString phase = QStringLiteral("83");
  bool awardMode = false;
};

// A level of the structure stored at import (GAE Typ<n>, Bez<n>, len<n>).
struct StoredLevel {
  QString typ, bez;
  int len = 0;
};

struct ExportServices {
  // Recalculation, copper, plain long texts (modules expanded), free text rows and the leading
  // text record's pre-text as the GAEB 90 writer takes them.
  gaeb90::WriterServices base;
  // Netto × Faktor × Multipl of each cost kind at a level, before rounding; absent: no cost
  // shares are written.
  std::function<std::array<double, 5>(const ChainItem&, int level)> CostShares;
  // The RTF source of a position's, free text row's or pre-text's text when it is stored as RTF.
  std::function<std::optional<QString>(const ChainItem&)> RtfText;
};

struct ExportHeader {
  gaeb90::ProjectValues project;
  QString mask;                              // "0" removed
  std::optional<QList<StoredLevel>> stored;  // the GAE record's structure when its mask is used
  QString programVersion;                    // empty: none known
  QDate today;
  QTime now;
  double euroKurs = 1.95583;
  bool kupferinkl = false;
};

// Cut RTF source into lines: at "\par" found within 200 characters (the character after it
// kept), else at 80, grown to the next blank inside a word; trimmed, CR and LF removed, empty
// lines dropped.
QStringList CutRtfLines(const QString& source);
// Plain lines reflowed to 72 columns.
QStringList ReflowPreText(const QStringList& lines);

// What the award export reads beside the award: its number, the awarded bidder (86), the first
// award position and the folder for a pre-text file named without folder.
struct AwardInput {
  QString awardNumber, bidderAccount;
  uint32_t firstPos = 0;
  QString textFolder;  // Pfad5, with its separator
};

// The award's positions from first as a chain of items (FromAward), for an OZ mask when the
// award's project gives none.
ChainWalk AwardPositionsWalk(TAwardExchange& award, uint32_t first);

class TDa2000Writer {
 public:
  TDa2000Writer(TGaebSurface& surface, const ExportOptions& options, ExportServices services,
                TLineWriter::Sink sink);

  WriteResult WriteProjectLV(const ExportHeader& header, const ChainWalk& chain);

  // The award's bill (81, 83 from its positions, 86 with the awarded bidder's values); OZ and
  // texts always from the award positions. header.project is not read.
  WriteResult WriteAwardLV(TAwardExchange& award, const AwardInput& input,
                           const ExportHeader& header);

  // The chain's percentage positions counted into the range table (no limit); positions counted.
  int AnalyseSurchargeRanges(const ChainWalk& chain);
  // Unit price and total at the output level (copper, recalculation, euro).
  struct Prices {
    double ep = 0, gb = 0, material = 0, copper = 0;
  };
  Prices CalcExportPrice(ChainItem& item, const ExportHeader& header);

 private:
  struct Run;
  TGaebSurface& surface_;
  ExportOptions options_;
  ExportServices services_;
  TLineWriter::Sink sink_;
  gaeb90::PercentRanges ranges_;
};

}  // namespace gaeb::da2000
