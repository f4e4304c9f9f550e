// The repricing of a whole project after its multipliers or its calculation level changed: the
// project's chain is walked from its first position along `Naechst` while the records belong to
// the project, and every position ("P") is recalculated on the given levels in that order and
// written back. The walk ends at the end of the chain, at a record that cannot be read, at a
// record of another project or at a link back (ChainWalker); an update that fails ends it too,
// and its status is returned so that the caller can show it. No widgets; main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class TPos_Kalk;
class TVAccess;

namespace calc {

struct RepriceResult {
  size_t updated = 0;           // positions written
  int16_t status = 0;           // the status of the update that failed, else 0
  uint32_t failedPosition = 0;  // where it failed
  QString failedPosNr;          // its PosNr, trimmed
};

// Recalculates each position of the chain from first whose trimmed KommNr equals projectKey
// (trimmed) on levels (in the order given) through engine over the project view fkt and the
// position view pos, and updates it.
RepriceResult RepricePositions(TPos_Kalk& engine, TVAccess& fkt, TVAccess& pos, uint32_t first,
                               const QString& projectKey, const std::vector<int>& levels);

// The levels to reprice: those whose multipliers changed, in the order 3, 2, 1, and the project's
// level (its AUFEBENE) last, also when only the level changed (the user kept a changed level).
std::vector<int> RepriceLevels(const bool multipliersChanged[4], bool levelKept, int projectLevel);

}  // namespace calc
