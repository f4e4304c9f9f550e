// The service object's field arithmetic: operations that catalogue and calculation windows share
// on the record buffers of their record-access controls. The copper surcharge and purchase-price
// rules are the calculation's (calc/core/MaterialPrices.h); the service object offers them as its
// own members because the windows call them on it, and those members are defined in calc_core:
// a caller of them links it.
#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

#include "ControllSettings.h"

class TVAccess;

// An operation needs a firm setting that the firm-parameter reader has not read yet.
class EFirmSettingMissing : public std::runtime_error {
 public:
  explicit EFirmSettingMissing(const QString& setting);
  const QString& Setting() const { return setting_; }

 private:
  QString setting_;
};

class TControllArithmetic : public virtual TControllSettings {
 public:
  // ---- Field arithmetic (ControllArithmetic.cpp) ----
  // Nothing is posted, the form stores the record. A number is read from a field as the kit gives
  // it: numeric fields as they are, text fields as German number texts (an empty text is 0); a
  // text that is no number, or a flag, raises EConvertError naming the field, and then nothing
  // has been written. An unknown field name raises EVAccessError. Amounts are 6-byte reals and
  // are written as texts with the decimal comma. Operations that need a firm setting the reader
  // has not filled raise EFirmSettingMissing before they change anything.

  // A op B, where A is field1 of data when field1 is not empty, else value1 (B likewise).
  // "+", "-", "*"; "/" (A unchanged when B is 0); "%" A * B / 100; "P" (1 - A / B) * 100
  // (A unchanged when B is 0); "D" the difference of A to B in percent (0 when equal, +100 or
  // -100 against B = 0); "R" Round2 (A); any other operation leaves A unchanged. A is then
  // rounded to `decimals` places: with 2 as RoundReal does; with other counts the stored value
  // is rounded to nearest as it lies, so that 2.0005, stored just below the half, gives 2.000.
  // A non-empty resultField receives A as text with 2 decimals ("P": with `decimals`).
  static double CalcFields(TVAccess& data, const QString& resultField, const QString& field1,
                           double value1, const QString& field2, double value2, int decimals,
                           char operation);
  // price per the material's PreisEinheit (2 decimals) when the firm's Mit_PreisEinh is on,
  // else price itself. An empty or "0" PreisEinheit is written back as "1".
  double PricePerPriceUnit(TVAccess& material, double price) const;

  // ---- Copper surcharge and purchase price (calc_core) ----
  // calc::CalcMaterialPurchasePrice, calc::CopperSurcharge and calc::PositionCopperValue with
  // this object's firm settings; their contracts are in calc/core/MaterialPrices.h.
  void CalcMaterialPurchasePrice(const TVAccess* source, TVAccess& material, bool withOverhead,
                                 bool withCopper) const;
  static double CopperSurcharge(const TVAccess& material, bool withPriceUnit, double quote);
  void PositionCopperValue(const TVAccess& position, TVAccess& material, TVAccess& parts, int level,
                           double quote, double& surcharge, double& weight) const;

 protected:
  TControllArithmetic() = default;
  ~TControllArithmetic() = default;
};
