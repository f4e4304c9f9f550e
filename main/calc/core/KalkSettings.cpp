/*
 * Copies firm parameters by value into the calculation's settings, so a later change there takes
 * effect only after another FromFirm, and passes three on for the material price rules.
 */
#include "calc/core/KalkSettings.h"

#include "ControllSettings.h"
#include "GetFir_Para.h"

namespace calc {

KalkSettings KalkSettings::FromFirm(const TFirmSettings& firm) {
  KalkSettings s;
  s.MitLip = firm.MitLip;
  // Derived from MitLip, so exactly one of the two flags is set.
  s.OhneLip = !firm.MitLip;
  s.StlPreis_in_Pos = firm.StlPreis_in_Pos;
  s.Mit_PreisEinh = firm.Mit_PreisEinh;
  s.Geraet_Min = firm.Geraet_Min;
  s.TR_Mengen = firm.TR_Mengen;
  s.Kupferinkl = firm.Kupferinkl;
  s.DEL1 = firm.DEL1;
  s.Euro = firm.Euro;
  return s;
}

TControllFirmSettings KalkSettings::ControllSettings() const {
  TControllFirmSettings firm;
  firm.Kupferinkl = Kupferinkl;
  firm.Mit_PreisEinh = Mit_PreisEinh;
  firm.DEL1 = DEL1;
  return firm;
}

}  // namespace calc
