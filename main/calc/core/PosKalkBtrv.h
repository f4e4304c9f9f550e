// TPos_Kalk_Btrv: the position total for code that reads the project chain through table-layer
// datasets instead of record views. The same state as TPos_Kalk (its calculation record stays
// empty here) and the same rule, with the dataset's values unmasked; it takes nothing over from
// the catalogues and posts nothing.
#pragma once

#include "calc/core/PosKalk.h"

class TBTRVTable;

class TPos_Kalk_Btrv : public calc::KalkState {
 public:
  // Writes Preis<L>, EPreis and Gesamt (by path Netto1<L>, Netto6<L>, Zeit2<L>) into the current
  // record of pos, which the caller has put into edit or insert, on level (1..3).
  void CalcPosTotal(TBTRVTable& fkt, TBTRVTable& pos, int level);
};
