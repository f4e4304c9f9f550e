// The calculation's price rules for materials: the calculated purchase price of a material, its
// copper surcharge at a copper quote, and the copper weight and surcharge of a project position.
//
// They work on the record buffers of record-access controls; nothing is posted, the caller stores
// the record. Numbers are read and written as the service object's field arithmetic does
// (FieldNumbers.h): a field text that is no number raises EConvertError naming the field, an
// unknown field EVAccessError, and then nothing has been written. Amounts are rounded with
// TControllKeys::Round2. The firm's values come from the settings the caller hands in; one that
// the firm-parameter reader has not filled raises EFirmSettingMissing before anything changes.
// The service object offers these as its members (TControllArithmetic), with its own settings.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct TControllFirmSettings;
class TVAccess;

// A read of a record-access control ended with an engine status other than "not found".
class ERecordReadError : public std::runtime_error {
 public:
  ERecordReadError(const std::string& control, int16_t status);
  int16_t Status() const { return status_; }

 private:
  int16_t status_;
};

namespace calc {

// The calculated purchase price KalkEK of the material record: Einkauf raised by (f - 1) *
// Einkauf for each surcharge factor Zus_Faktor1..4 (read to 3 decimals; KalkFaktor does not
// enter), rounded; withOverhead adds M_GemKosten percent, rounded; withCopper adds the
// CopperSurcharge per price unit when the firm's Kupferinkl is on, at the quote of source's
// KupferWert, or without a source the firm's DEL1. KalkFaktor and factors that are empty or
// "0" are written back as "1". Needs Kupferinkl (and DEL1 without a source) only withCopper.
void CalcMaterialPurchasePrice(const TControllFirmSettings& firm, const TVAccess* source,
                               TVAccess& material, bool withOverhead, bool withCopper);
// The copper surcharge Round2 (Werks_Gewicht2 * (quote - Werks_Basis2) / 100 /
// Werks_PreisEinh2), times PreisEinheit when withPriceUnit; both units count 1 when 0. A
// copper weight of 0 gives 0.
double CopperSurcharge(const TVAccess& material, bool withPriceUnit, double quote);
// The copper weight and surcharge of the project position record: kind "M" from its material
// (M_Konto = Pos_Konto, read equal on the material control's current key); kinds "S" and "X"
// summed over the parts of the position in the parts list (key 0 from Naechst 1, while the
// parts belong to the position) that are materials, times their quantity Menge<level>, each
// part's surcharge rounded. Surcharges are per unit when the firm's Mit_PreisEinh is on, per
// price unit otherwise. Other kinds, and materials or parts lists not found, give 0. Positions
// the material and parts controls and leaves them there. Raises ERecordReadError for any other
// failed read (then both are 0), std::invalid_argument for a level other than 1..3.
void PositionCopperValue(const TControllFirmSettings& firm, const TVAccess& position,
                         TVAccess& material, TVAccess& parts, int level, double quote,
                         double& surcharge, double& weight);

}  // namespace calc
