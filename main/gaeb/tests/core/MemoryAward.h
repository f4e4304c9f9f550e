// An award exchange in memory for the window tests: heads by number, positions walked in the
// order added, bidder lines by key, and the results the closes handed over.
#pragma once

#include <QString>
#include <map>
#include <vector>

#include "gaeb/core/AwardExchange.h"

namespace gaeb_test {

class MemoryAward : public gaeb::TAwardExchange {
 public:
  std::optional<gaeb::AwardHead> FindHead(const QString& ausNr) override {
    const auto it = heads.find(ausNr);
    if (it == heads.end()) return std::nullopt;
    return it->second;
  }
  int16_t WalkPositions(uint32_t,
                        const std::function<bool(const gaeb::AwardPosition&)>& visit) override {
    for (const gaeb::AwardPosition& p : positions)
      if (!visit(p)) break;
    return 0;
  }
  std::optional<gaeb::BidderLine> FindBidderLine(const gaeb::BidderLineKey& key) override {
    for (const gaeb::BidderLine& l : lines)
      if (l.key == key) return l;
    return std::nullopt;
  }
  int16_t WriteBidderPrices(const gaeb::BidderLine& line) override {
    for (gaeb::BidderLine& l : lines)
      if (l.key == line.key) {
        l = line;
        return 0;
      }
    return 4;
  }
  void Closed(uint8_t result) override { closed.push_back(result); }

  std::map<QString, gaeb::AwardHead> heads;
  std::vector<gaeb::AwardPosition> positions;
  std::vector<gaeb::BidderLine> lines;
  std::vector<uint8_t> closed;
};

}  // namespace gaeb_test
