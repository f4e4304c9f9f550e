// The GAEB DA 2000 import: a file of the phases 81, 83, 84 or 86 becomes a new project (the
// project record, the record of its OZ structure, the chain of lots, titles, positions and text
// records with their prices and long texts, the window's tree).
//
// What a caller may rely on:
// - Every check before "GAEB2000 - Daten übernehmen!?" (format, phase, OZ structure, the
//   questions) and a No to it write nothing.
// - The project and GAE records are inserted first and checked: a failure stops the import
//   before any chain record with "Projekt konnte nicht angelegt werden (Status " + n + ").".
// - Every later store is checked; a failed import, and one stopped at "Ordnungszahl nicht
//   angegeben.", removes what it wrote through RemoveProject and ends with ImportResult 2 and
//   "Übernahme abgebrochen."; ImportResult 1 and "Übernahme beendet." only for a complete one.
// - Only the first `Vergabe` section is read; each further one is named in the hint window.
// - CurrencyMode starts at 0 for every file.
// - Long texts are stored as RTF (Arial 8) in the rich-text table.
// - In award mode (a bidder's 84 into the award) nothing but the bidder's price lines is written:
//   each position is looked up by lot, title and OZ, by lot and title exchanged, and without dots
//   by the dotted numbers; a position the award lacks is named in the hint window; a price line
//   that is not stored fails the import.
// Main thread only; surface.ProcessEvents() runs after every element.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "gaeb/core/ChainTakeOver.h"
#include "gaeb/core/GaebSurface.h"
#include "gaeb/core/da2000/Da2000Elements.h"
#include "gaeb/core/da2000/Da2000File.h"
#include "gaeb/core/gaeb90/Gaeb90Reader.h"

class TVAccess;

namespace gaeb {

struct TGaebState;
struct TGaebTables;

namespace da2000 {

// The options of the panel "Übernahmeparameter".
struct ReaderOptions {
  bool hinweistexte = true;  // "Hinweistexte übernehmen"
  bool preise = true;        // "Preise übernehmen"
  bool punkte = true;        // "Punkte verwenden"
  bool dosWin = true;        // "Nach Windows konvertieren"
  enum class PriceKind { kFestpreis, kSonstiges, kShares } priceKind = PriceKind::kSonstiges;
  bool mengeEintragen = false;  // "Feste Menge:"
  double eintragMenge = 0;
  bool kurzInLang = false;         // "Kurz- in Langtext übernehmen"
  bool langInKurz = false;         // "Lang- in Kurztext übernehmen"
  bool nullenLeerzeichen = false;  // "Nullen mit Leerzeichen ersetzen", award price import only
};

using ReaderFirm = gaeb90::ReaderFirm;
using ReaderServices = gaeb90::ReaderServices;

class TDa2000Reader : private TChainTakeOver {
 public:
  TDa2000Reader(TGaebState& state, TGaebTables& tables, TGaebSurface& surface,
                ReaderOptions& options, ReaderFirm firm, ReaderServices services);
  ~TDa2000Reader();

  void Read(const QByteArray& file);

  // The status line at the end: "Übernahme beendet." or "Übernahme abgebrochen.".
  using TChainTakeOver::Status;
  // The status of the store that stopped the import; 0 when none did.
  using TChainTakeOver::FailedStatus;

 private:
  bool ReadLv(const VergabeHead& vergabe, const TLineIndex& index, const QString& infoText);
  bool CreateProject(const LvHead& head, const VergabeHead& vergabe);
  void ContractText(const QStringList& lines);
  bool StoreElement(const LvElement& e, const LvHead& head);
  bool StoreLotOrTitle(const LvElement& e);
  bool StorePosition(const LvElement& e, const LvHead& head);
  bool StoreAwardPrices(const LvElement& e, const LvHead& head);
  bool StoreHintRecord(const QString& shortText, const QString& longText);
  bool StoreLongText(TVAccess& view, const QString& kind, const QString& losNr,
                     const QString& titelNr, const QString& text);
  double Convert(double price) const;

  void Finish(bool done);

  ReaderOptions& options_;
  ReaderFirm firm_;
  ReaderServices services_;

  QString projectName_, projectLabel_;
  bool dots_ = true;
  QChar textKind_;
  QStringList shareNames_;
};

}  // namespace da2000
}  // namespace gaeb
