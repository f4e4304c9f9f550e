// The tree of a project's lots, titles and positions in chain order, as the document chooser and
// the explorer show it. Built from a walk of the chain, never sorted by numbers: a title hangs
// under the last lot met (the root before any), a position under the last title met in the walk
// (the root before any), even when a new lot has begun since.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "projectdata/core/ChainWalker.h"

class TVAccess;

namespace projects {

struct PositionNode {
  enum class Kind { kLot, kTitle, kPosition };
  Kind kind = Kind::kPosition;
  int parent = -1;  // index of the parent node; -1 for the root
  QString text;     // lot: LOSNR + " " + L_BEZ1; title: TITELNR + " " + T_BEZ1;
                    // position: POSNR + " " + POSBEZ1 + "\" + its physical position in decimal
  uint32_t position = 0;  // the record's physical position
};

struct PositionTree {
  QString rootText;                 // KEY + " " + BEZEICHN of the project
  std::vector<PositionNode> nodes;  // in walk order
  ChainOutcome outcome = ChainOutcome::kEnd;
  int16_t status = 0;  // of a failed read (of the chain or of a lot or title), else 0
};

// Walks from firstPosition (`ERSTEPOS`) through positions (a view of the chain file); a lot or
// title is read again through lots / titles at the same position for its texts. Records of other
// kinds are passed over. A failed read ends the walk; what was read stays.
PositionTree BuildPositionTree(TVAccess& positions, TVAccess& lots, TVAccess& titles,
                               uint32_t firstPosition, const QString& rootText);

// The physical position after the last "\" of a node text (a description may hold one itself);
// 0 when there is none or what follows it is not all digits.
uint32_t PositionOfNodeText(const QString& text);

}  // namespace projects
