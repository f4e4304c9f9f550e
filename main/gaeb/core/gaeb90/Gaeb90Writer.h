// The two GAEB 90 writers: the offer (84) and the bill of quantities (81, 83, 86) of a project or
// of an award. They walk a chain of items handed in, ask and show through the surface, and hand
// each finished line to a sink; the file belongs to the caller (Gaeb90Export).
//
// What a caller may rely on:
// - Lines are 80 columns plus CR LF, numbered from 000001 without gap.
// - A value too large for its field, or a line beyond 999999, stops the writer (kOverflow) with
//   the OZ of the item being written; a chain that leads back to an item already passed stops it
//   (kChainLoops); Cancel at the OZ question stops it (kCancelled); a sink that refuses a line
//   stops it (kWriteFailed). Only kDone means the file is complete.
// - The percentage-range table and the title stack have no limit.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "gaeb/core/gaeb90/Gaeb90Format.h"

namespace projects {
class ChainSource;
struct ChainStep;
}  // namespace projects

namespace gaeb {
class TGaebSurface;
class TAwardExchange;
struct AwardPosition;
struct BidderLine;
struct TGaebState;
}  // namespace gaeb

namespace gaeb::gaeb90 {

// A chain record as the writers read it: a project's chain record (lot, title and position
// fields of its views) or an award position with its source values.
struct ChainItem {
  char kz = 0;
  uint32_t position = 0;
  QString kommNr, losNr, titelNr, posNr, kennung, em;
  int statDr = 0;
  double menge = 0, ep = 0, gesamt = 0;
  std::array<double, 3> preis{};  // Preis1..3
  std::array<bool, 3> festOn{}, kalkOn{};
  std::array<double, 3> zeit{};                  // ZEIT11..13
  std::array<std::array<double, 3>, 5> netto{};  // NETTO11..53: cost kind, level
  QStringList bez;  // lot L_Bez1..5, title T_Bez1..2, position PosBez1..2; award Bez1, Bez2
  QString vpLos, vpTitel, vpPos, bpLos, bpTitel, bpPos;  // a percentage position's range
};

// A parts-list material of a position (PMA).
struct PartsMaterial {
  double menge = 0;
  QString einheit, bez1, bez2;
  MaterialPrices prices;
};

// How a walk ended.
enum class WalkEnd : uint8_t { kEnd, kStopped, kChainLoops };
using ItemVisitor = std::function<bool(const ChainItem&)>;  // false stops the walk
using ChainWalk = std::function<WalkEnd(const ItemVisitor&)>;

// A project chain walked with projects::ChainWalker from first; read gives the step's item or
// none when it cannot be read (the walk then ends).
ChainWalk ProjectChainWalk(
    projects::ChainSource& source, uint32_t first,
    std::function<std::optional<ChainItem>(const projects::ChainStep&)> read);

// An award position as the writers read it (its bidder's values are laid over by the caller).
ChainItem FromAward(const AwardPosition& p);
// The awarded bidder's line of p laid over item (quantity, unit, unit price, total); none when
// the bidder has no line for it.
std::optional<BidderLine> OverlayBidderLine(TAwardExchange& award, const QString& bidder,
                                            const QString& ausNr, const AwardPosition& p,
                                            ChainItem& item);

// The lines of an award's leading-text file (a name without drive or folder looked for in
// folder); none for no name, and after "Der Vortext existiert nicht!" or "Fehler beim Lesen der
// Datei: " for a missing or unreadable file.
std::optional<QStringList> AwardTextFile(const QString& einText, const QString& folder,
                                         TGaebSurface& surface);

// The options of the panel "Übergabeparameter".
struct WriterOptions {
  bool preise = false;        // "Preise ausgeben"
  bool kenn82 = false;        // "Zeilenart 82 ausgeben"
  bool kenn83 = false;        // "Zeilenart 83 ausgeben"
  bool lotsAsGroups = true;   // "ZA 10 (Los) als 11 ausgeben"
  bool kurzInLang = false;    // "Kurztext in Langtext ausgeben"
  bool stueckliste = false;   // "Stückliste ausgeben"
  bool punkteAus = false;     // "mit Punkten ausgeben"
  bool originalOZ = true;     // "Original OZ-Maske verwenden"
  bool euro = false;          // "Ausgabe in EURO"
  bool kupfer = false;        // "Kupfer"
  double cuQuote = 0;         // CUEdit; the writer puts DEL1 in when it is 0
  int outputLevel = 1;        // "Ausgabeebene"
  bool winDos = true;         // "Windows->DOS Konvertierung"
  QString vergNr, dvNr, bNr;  // "Vergabenummer:", "DV - Nr.:", "Bieternummer:"
};

struct WriterFirm {
  bool euroKonv = false;
  double euroKurs = 1.95583;
  bool kupferinkl = false;
  double del1 = 0;         // the copper quote
  QString documentFolder;  // Pfad5, with its separator
  QDate today;
};

// The project record as the writers read it.
struct ProjectValues {
  QString key, gaebOS, bTel, aTel;
  std::array<QString, 5> betr;
  double mwst = 0;
};

struct WriterServices {
  // The position recalculated at the output level (CalcPosTotal); absent: as read.
  std::function<void(ChainItem&, int level)> Recalculate;
  // The copper surcharge per unit (level, quote); absent: none.
  std::function<double(const ChainItem&, int level, double quote)> CopperSurcharge;
  // A position's long text, text modules expanded; absent: none.
  std::function<QStringList(const ChainItem&)> LongText;
  // The text of an item of kind "X"; absent: none.
  std::function<QStringList(const ChainItem&)> TextItemText;
  // The text of a leading text item (the first chain record, Kennung "T"); absent: none.
  std::function<QStringList(const ChainItem&)> LeadingText;
  // The parts list of a position; absent: none.
  std::function<QList<PartsMaterial>(const ChainItem&)> PartsList;
  // A derived mask offered for editing ("OZ ändern/bestätigen"); absent: not offered.
  std::function<QString(const QString&)> EditMask;
};

// kReadFailed: a record could not be read as its table describes it (the export's own end).
enum class WriteEnd : uint8_t {
  kDone,
  kCancelled,
  kChainLoops,
  kOverflow,
  kWriteFailed,
  kReadFailed
};

struct WriteResult {
  WriteEnd end = WriteEnd::kDone;
  QString oz;             // kOverflow: the item being written
  int positions = 0;      // positions counted for record 99
  bool lumpSums = false;  // percentage positions written as lump sums (award)
};

// An entry of the percentage-range table.
struct PercentRange {
  QString fromLos, fromTitel, fromPos, toLos, toTitel, toPos, posNr;
};

// The percentage ranges of a hand-over, filled by the price check, marked in writing order.
class PercentRanges {
 public:
  void Clear();
  void Add(const ChainItem& percentPosition);
  bool Empty() const { return entries_.isEmpty(); }
  // "E" inside a range, blank otherwise; the range opens at its from-position and closes after
  // its to-position. wasOpen: a range was open before this position.
  QChar Mark(const QString& los, const QString& titel, const QString& pos, bool* wasOpen);
  double base = 0;  // the totals of the positions marked "E" since the last percentage position

 private:
  QList<PercentRange> entries_;
  std::optional<PercentRange> open_;
};

// The OZ question's text for a number that is no GAEB number.
QString OzQuestion(const QString& number);
// True when CheckOZ must ask for number (a character other than digit, "." or blank before its
// last one).
bool OzNeedsQuestion(const QString& number);

class TGaeb90Writer {
 public:
  using Sink = std::function<bool(const QByteArray&)>;

  TGaeb90Writer(TGaebState& state, TGaebSurface& surface, WriterOptions& options, WriterFirm firm,
                WriterServices services, PercentRanges& ranges, Sink sink);

  // The offer (84) of the project's chain; mask as ChooseMask chose it (nine places). The mask
  // is handed back in project.gaebOS when its first "P" is not its first place.
  WriteResult WriteOffer(ProjectValues& project, const QString& mask, const ChainWalk& chain);
  // The bill of quantities of the project (83).
  WriteResult WriteProjectLV(const ProjectValues& project, const QString& mask,
                             const ChainWalk& chain);
  // The bill of quantities of an award (81, 83, 86 by state.ExchangePhase) from its head and
  // positions; for 86 the awarded bidder's line of each position gives its values. The mask is
  // derived from the award's positions.
  WriteResult WriteAwardLV(TAwardExchange& award);

  // Unit price and total of a position at the output level (copper, recalculation, fixed-price
  // euro conversion).
  std::pair<double, double> PositionPrices(ChainItem& item);

  // The mask: the stored one when "Original OZ-Maske verwenden" is ticked and it is not empty,
  // else derived from the positions (the warning for more than nine places shown).
  QString ChooseMask(const QString& stored, const ChainWalk& chain);
  QString DeriveMaskOf(const ChainWalk& chain, bool project);

 private:
  struct Run;
  bool Emit(Run& run, const QString& type, const std::optional<QString>& data);
  TGaebState& state_;
  TGaebSurface& surface_;
  WriterOptions& options_;
  WriterFirm firm_;
  WriterServices services_;
  PercentRanges& ranges_;
  Sink sink_;
};

}  // namespace gaeb::gaeb90
