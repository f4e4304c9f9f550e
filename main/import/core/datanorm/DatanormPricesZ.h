// The Z records of the Datanorm take-over into materials: additional data of an article that
// complete the new material waiting in the material buffer (processing flag "N") or change an
// existing material at once (flag "A"). Four layouts act: 1 a price, 4 the copper weight basis,
// 5 a surcharge that becomes a factor on the purchase price, 6 a copper surcharge valid for a
// bracket of the copper quotation; the others are consumed without effect.
//
// What a caller may rely on:
// - The handlers work on the material view and the supplier-price view handed in (opened by the
//   caller, alive while the handlers live); the supplier-price view is null when the firm keeps
//   no supplier prices. They move the views' positions and buffers; they never close them.
// - A "N" record changes only the buffer, and only when the buffer holds the record's article:
//   a record of another article (one the product-group filter skipped) is consumed without
//   effect, so that it can never change the article assembled before it. The take-over writes
//   the buffer later.
// - An "A" record changes a material that exists, and writes it (and the supplier's price row,
//   when that row was found) at once; a record of a number that is no material is skipped.
// - Amounts are written as texts with 2 decimals (the layout-1 price of a new material, in
//   hundredths already, as the number it is); a factor field left at "0" becomes "1". Empty or
//   non-numeric amounts and price kinds count as 0.
// - A read other than "not found" or a write the engine refuses is told to the host with the
//   article number and the status, and the run goes on.
// - The purchase price rule of the service object may raise (a field that is no number, a firm
//   setting not read); the record has then changed the buffer but nothing has been written.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "import/core/datanorm/DatanormPrices.h"

class TControllArithmetic;
class TVAccess;

namespace dnorm {

// A Z record as the reader hands it: the common fields and Z6 to Z14 as the file gives them.
struct DatanormZRecord {
  QString ArtikelNr;      // with the supplier's prefix, the material number
  QString OrigArtikelNr;  // as the file gives it, the supplier's order number; empty: ArtikelNr
  QString ZArt;           // the layout, "1" to "6"
  QString Z6, Z7, Z8, Z9, Z10, Z11, Z12, Z13, Z14;
};

// The run's record flags that the handlers read and set.
struct DatanormZFlags {
  bool SatzGelesen = false;      // the reader's record is still to be used
  bool SatzOffen = false;        // a material in the buffer is still to be written
  bool NeuAusAenderung = false;  // a change record created the article; written before the next
};

// The options of the import window and the firm values the handlers read.
struct DatanormZSettings {
  QString LiefNr;          // the chosen supplier's account, as its price rows carry it
  double CopperQuote = 0;  // the firm's DEL1
  bool CBRab = false;      // "Rabattgruppen berücksichtigen"
  bool CBReiss = false;    // "Nettopreis + Rabatt"
};

// What the handlers ask and tell their run.
class DatanormZHost {
 public:
  virtual ~DatanormZHost() = default;
  // The supplier's discount group of that code; nothing when the supplier has none of it.
  virtual std::optional<DatanormDiscountGroup> FindDiscountGroup(const QString& code) = 0;
  // The copper values of the material for the copper panel ("Kupferwerte"), to be shown on the
  // main thread.
  virtual void ShowCopperValues(double basis, double weight, double priceUnit) = 0;
  // The engine answered status to a read or write of the article in that table ("MAT", "LIP").
  virtual void EngineRefused(const QString& table, const QString& articleNo, int16_t status) = 0;
};

class TDatanormZRecords {
 public:
  // controll computes the calculated purchase price with its firm settings (Kupferinkl, and
  // DEL1 when that is on).
  TDatanormZRecords(TVAccess& material, TVAccess* supplierPrices,
                    const TControllArithmetic& controll, DatanormZHost& host,
                    DatanormZSettings settings);

  // A record of the material waiting in the buffer; consumes it.
  void ZSatz_Neu(const DatanormZRecord& z, DatanormZFlags& flags);
  // A record of an existing material; consumes it.
  void ZSatz_Aendern(const DatanormZRecord& z, DatanormZFlags& flags);

  // The pieces of layout 6, as the handlers use them.

  // The weight factor (Z13 / 100) x (Z14 / 1000) when the copper quotation lies within Z10..Z11
  // (both bounds belong to it), nothing otherwise. Sets the designation Zus_FBez2 "KUPFER <Z13 in
  // kg> kg", cut to the field. With change the material is read first, and a number that is no
  // material gives nothing.
  std::optional<double> Kupfer_Pruefen(const DatanormZRecord& z, bool change);
  // The surcharge amount on the material in the buffer, by Z8 on its list ("1") or net ("2")
  // price: a factor Zus_Faktor2 added ("3" in Z7) or taken off ("4"), or, when that price is 0,
  // the amount as the price and the other one computed from it with the material's discounts.
  void Metallzuschlag_Anwenden(const DatanormZRecord& z, double amount);

 private:
  bool HoldsArticle(const DatanormZRecord& z) const;
  void ChangeRecord(const DatanormZRecord& z, DatanormZFlags& flags);
  bool ZSatz_Lesen(const DatanormZRecord& z);
  void ZSatz_Speichern(const DatanormZRecord& z, DatanormZFlags& flags);
  void Preise_Schreiben(double ek, double vk, double r1, double r2);
  void CopperBasis(const DatanormZRecord& z);
  void Surcharge(const DatanormZRecord& z);
  void CalcPurchasePrice();

  TVAccess& mat_;
  TVAccess* lip_;
  const TControllArithmetic& controll_;
  DatanormZHost& host_;
  DatanormZSettings settings_;
  bool lipFound_ = false;  // ZSatz_Lesen found the supplier's price row
  bool pending_ = false;   // a change record meets its article still assembled in the buffer
};

}  // namespace dnorm
