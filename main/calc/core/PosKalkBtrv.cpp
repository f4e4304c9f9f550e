/*
 * Runs the shared position total over table datasets.
 */
#include "calc/core/PosKalkBtrv.h"

#include "calc/core/KalkFields.h"

void TPos_Kalk_Btrv::CalcPosTotal(TBTRVTable& fkt, TBTRVTable& pos, int level) {
  calc::DatasetFields project(fkt), position(pos);
  // Unqualified, the name would find this member instead.
  calc::CalcPosTotal(*this, project, position, level);
}
