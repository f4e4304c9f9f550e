// The price changes of a Datanorm file (P records "A", target materials): new list and purchase
// prices and discounts of up to three articles a line, written into the chosen supplier's price
// row (LIP) and, when the material is the supplier's, into the material (MAT).
//
// What a caller may rely on:
// - An article is found through the supplier's price row (LIP key 2: supplier and order number)
//   or, when the firm keeps no supplier prices, through the material itself; an article that is
//   not found, or an empty slot, is passed over without a message.
// - A material of another supplier keeps its prices; only the supplier's price row changes.
// - With "Festpreis neu berechnen" the fixed prices become the new purchase price times their
//   factors; a new purchase price of 0 leaves them as they are.
// - A read other than "not found" and a write the engine refuses are told to the host with the
//   table, the article number and the status; the next article goes on.
// - The views are the caller's; their positions and buffers move.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "import/core/datanorm/DatanormRun.h"

class TControllArithmetic;
class TVAccess;

namespace dnorm {

struct TDiscountGroupFound;

// One article slot of a P record, as the reader gives it.
struct TPSatzArticle {
  QString ArtikelNr;  // with the supplier's prefix when the reader puts it; empty: unused slot
  QString PreisKz;    // "1" list price, "2" net purchase price, "3" factory price
  QString Preis;      // in hundredths
  QString RabattKz1, Rabatt1, RabattKz2, Rabatt2, RabattKz3, Rabatt3;
};
using TPSatzRecord = std::array<TPSatzArticle, 3>;

struct TPSatzSettings {
  QString LiefNr;
  QString Kennzeichen;  // the supplier's marker with "Lieferantenkennzeichen ", else empty
  bool keepSupplierPrices = true;  // OhneLip is "False"
  bool CBPRB = false;              // "Rabattgruppen berücksichtigen"
  TDatanormRecompute RGBerMerk = TDatanormRecompute::Rabatt;
  bool CBMFestPr = false;     // "Festpreis neu berechnen"
  bool CBPreisRueck = false;  // "EK+VK / Einheit zurückrechnen"
  QString today;              // "dd.mm.yyyy", the price row's Aenderung
  QString todayShort;         // "dd.mm.yy", the material's NeuDatum
};

class TPSatzHost {
 public:
  virtual ~TPSatzHost() = default;
  // FindDiscountGroup: the supplier's discount group of that code.
  virtual TDiscountGroupFound FindDiscountGroup(const QString& code) = 0;
  // The engine answered status to a read or write of the article in that table ("MAT", "LIP").
  virtual void EngineRefused(const QString& table, const QString& articleNo, int16_t status) = 0;
  // MAT_Anzeigen of the material just written (the buffer of the material view).
  virtual void ShowMaterial() {}
};

class TDatanormPSatz {
 public:
  // controll computes the calculated purchase price (without copper and overhead). lip is null
  // while the firm keeps no supplier prices.
  TDatanormPSatz(TVAccess& mat, TVAccess* lip, const TControllArithmetic& controll,
                 TPSatzHost& host, TPSatzSettings settings);

  // MAT_PSatz: the three slots in turn.
  void MAT_PSatz(const TPSatzRecord& record);

 private:
  struct Work;
  void Article(int i, const TPSatzArticle& p);
  // A field's index, looked up once per name (names are literals: their address keys them).
  int F(const TVAccess& view, const char* name);

  TVAccess& mat_;
  TVAccess* lip_;
  const TControllArithmetic& controll_;
  TPSatzHost& host_;
  TPSatzSettings settings_;
  std::unordered_map<const char*, int> matSlots_, lipSlots_;
};

}  // namespace dnorm
