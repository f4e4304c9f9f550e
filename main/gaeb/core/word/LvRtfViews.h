// The bill-of-quantities export on the window's record views: the project's values and recipient
// block from the project record, the chain walked through the second chain cursor, prices
// recalculated by the position calculation, copper from the material and parts lists, long texts
// from the text tables.
#pragma once

#include "gaeb/core/word/LvRtfBody.h"

class TPos_Kalk;
class TVAccess;
struct TControllFirmSettings;

namespace gaeb {
struct TGaebTables;
}

namespace gaeb::word {

LvRtfProject ReadLvRtfProject(const TVAccess& fkt);
LvRtfRecipient ReadLvRtfRecipient(const TVAccess& fkt);
// AUFEBENE, 1 when it holds no level.
int ProjectLevel(const TVAccess& fkt);

// The chain, texts and, with kalk, the recalculation; with firm the copper per unit (none while
// the firm's Kupferinkl is on). Status, progress and cancel are the window's to add.
LvRtfServices ViewLvRtfServices(TGaebTables& tables, TPos_Kalk* kalk,
                                const TControllFirmSettings* firm);

}  // namespace gaeb::word
