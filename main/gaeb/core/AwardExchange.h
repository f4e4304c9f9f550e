// The award tables as the exchange windows reach them in award mode: the award head by its
// number, the award's positions along their chain, a bidder's price line by key 1, and the close
// event that hands the window's ImportResult back. The award module implements it over its files
// (heads FVK, positions FVP, bidders' prices FVL); the windows only use it. Without an
// implementation the windows have no award mode.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace gaeb {

// An award head (FVK, key 2 `AusNr`).
struct AwardHead {
  QString ausNr, kommNr;
  uint32_t erstePos = 0, letztePos = 0;
  QString einText;  // name of a leading-text file
  QString name1, name2, name3, strasse, plz, ort, datum;
  QString betr1, betr2, betr3;
};

// An award position (FVP), a record of the award's chain.
struct AwardPosition {
  QString kz;
  uint32_t vor = 0, selbst = 0, naechst = 0;
  QString kommNr, losNr, titelNr, posNr;
  double menge = 0, ep = 0, gesamt = 0;
  QString einheit, bez1, bez2;
  // Further fields by name, as stored.
  QHash<QString, QString> more;
};

// Key 1 of a bidder's price line (FVL), each part as the key holds it (justified).
struct BidderLineKey {
  QString liefNr, ausNr, kz, losNr, titelNr, posNr;
  bool operator==(const BidderLineKey&) const = default;
};

// A bidder's price line (FVL): what the order export reads and the price import writes.
struct BidderLine {
  BidderLineKey key;
  QString kommNr, einheit, bez1, bez2;
  double menge = 0, posGPreis = 0;
  double lohn = 0, material = 0, fremdlei = 0, geraet = 0, sonstiges = 0;
  bool festpreis = false;
  double ep = 0, gesamt = 0, posProz = 0;
};

class TAwardExchange {
 public:
  virtual ~TAwardExchange() = default;

  // The head of award ausNr; none when it is missing.
  virtual std::optional<AwardHead> FindHead(const QString& ausNr) = 0;
  // Walks the award's positions from first along `NAECHST`, handing each to visit until it
  // answers false. 0 when the walk reached the chain's end; a chain leading back to a position
  // already passed ends it with kChainLoops; a read that fails with its status.
  static constexpr int16_t kChainLoops = -1;
  virtual int16_t WalkPositions(uint32_t first,
                                const std::function<bool(const AwardPosition&)>& visit) = 0;
  // The bidder's line of that key; none when it is missing.
  virtual std::optional<BidderLine> FindBidderLine(const BidderLineKey& key) = 0;
  // Stores the prices of the line found by its key (Lohn, Material, Fremdlei, Geraet,
  // Sonstiges, Festpreis, EP, Gesamt, PosProz); 0 or the engine's status.
  virtual int16_t WriteBidderPrices(const BidderLine& line) = 0;
  // The window closes with its ImportResult (0 nothing, 1 done, 2 failed).
  virtual void Closed(uint8_t importResult) = 0;
};

}  // namespace gaeb
