// The award tables as a GAEB window reaches them in award mode: the tender head by its number
// (FVK key 2), the tender's rows along their chain from `ErstePos` (FVP), a bidder's price line by
// FVL key 1, and the window's close with its result word. The exchange opens views of its own on
// the three files, so that the window's reads and writes do not move the tender window's views.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "gaeb/core/AwardExchange.h"

class TBTRVTable;

namespace awards {

// Gives a table of the table layer its schema's fields and keys and opens it by its catalogue
// number; false when it could not be opened (the window's TVergabeServices::OpenTable).
using OpenAwardTable = std::function<bool(int number, const std::string& schema, TBTRVTable&)>;

// What the tender window sets on a GAEB window before its set-up in award mode.
struct GaebRequest {
  QString caption;  // "GAEB 90 Übergabe", "GAEB 2000 Übernahme", ...
  QString phase;    // "81", "83", "86" for an export, "84" for a price import
  QString tender;
  QString bidder;
  uint32_t firstPosition = 0;  // export only: `ErstePos` of the project
  QString project;             // export only
  bool import = false;
  int setup = 0;  // the set-up's kind: 4, 5 or 7 for an export, 2 for the import
  gaeb::TAwardExchange* exchange = nullptr;
};
// Opened; refused because a window of that kind is open already (it is brought to the front);
// or not opened at all.
enum class GaebOpening { Opened, AlreadyOpen, Failed };

class TTenderExchange : public gaeb::TAwardExchange {
 public:
  // onClosed is told the window's result word when it closes.
  TTenderExchange(const OpenAwardTable& open, std::function<void(uint8_t result)> onClosed = {});
  ~TTenderExchange() override;
  TTenderExchange(const TTenderExchange&) = delete;
  TTenderExchange& operator=(const TTenderExchange&) = delete;

  // Whether the three views opened.
  bool Opened() const { return opened_; }

  std::optional<gaeb::AwardHead> FindHead(const QString& ausNr) override;
  int16_t WalkPositions(uint32_t first,
                        const std::function<bool(const gaeb::AwardPosition&)>& visit) override;
  std::optional<gaeb::BidderLine> FindBidderLine(const gaeb::BidderLineKey& key) override;
  int16_t WriteBidderPrices(const gaeb::BidderLine& line) override;
  void Closed(uint8_t importResult) override;

 private:
  struct Tables;
  bool FindLine(const gaeb::BidderLineKey& key);
  gaeb::BidderLine ReadLine() const;

  std::unique_ptr<Tables> t_;
  std::function<void(uint8_t)> onClosed_;
  bool opened_ = false;
};

}  // namespace awards
