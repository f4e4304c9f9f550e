#include "calc/core/PosKalk.h"

#include "VAccess.h"
#include "calc/core/KalkFields.h"

TPos_Kalk::TPos_Kalk(const calc::KalkSettings& settings, calc::SupplierPrices* prices)
    : settings_(settings), prices_(prices) {}

TPos_Kalk::~TPos_Kalk() = default;

void TPos_Kalk::CalcFromCatalogue(char, TVAccess&, TVAccess&, TVAccess&) {}

void TPos_Kalk::CalcPosTotal(TVAccess& fkt, TVAccess& pos, int level) {
  calc::ViewFields project(fkt), position(pos);
  calc::CalcPosTotal(*this, project, position, level);
}

void TPos_Kalk::ReadPosition(TVAccess&, TPosKalkRecord&) {}
void TPos_Kalk::ReadProjectSettings(TVAccess&, TPosKalkRecord&) {}
void TPos_Kalk::TakeMaterial(TVAccess&, TVAccess&, TPosKalkRecord&) {}
void TPos_Kalk::TakeService(TVAccess&, TVAccess&, TPosKalkRecord&) {}
void TPos_Kalk::TakeDevice(TVAccess&, TVAccess&, TPosKalkRecord&) {}
void TPos_Kalk::TakeOutsideService(TVAccess&, TVAccess&, TPosKalkRecord&) {}
void TPos_Kalk::TakeWageKind(TVAccess&, TVAccess&, TPosKalkRecord&) {}
void TPos_Kalk::ChooseSupplierPrice(TVAccess&, TVAccess&, TPosKalkRecord&) {}
void TPos_Kalk::WritePosition(TVAccess&, TPosKalkRecord&) {}
void TPos_Kalk::ReadCalcBlock(TVAccess&, TPosKalkRecord&) {}
void TPos_Kalk::WriteCalcBlock(TVAccess&, const TPosKalkRecord&) {}

namespace calc {
void CalcPosTotal(KalkState&, const KalkFields&, KalkFields&, int) {}
}  // namespace calc
