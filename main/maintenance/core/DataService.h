// The data maintenance of the catalogues: a run over a range of materials or services that writes
// the entered values and options into every selected record and recalculates its prices, or
// deletes the selected records with what depends on them. No windows: the data maintenance window
// hands in its views (opened on the worker's client), the options and the firm's values, and gets
// the display, progress and the end report through hooks.
//
// - Selection: the records from the from-entry of the sort field on, in the order of its key,
//   while the sort field is not above the to-entry; an empty to-entry reads to the end of the
//   file. Texts compare as the key orders them (data code page bytes, letter case folded where
//   the key ignores it).
// - A refused update, insert or deletion is named in the result and the run goes on; a failed read
//   ends the selection. Writes go in engine transactions of at most kDataServiceBatch records.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "ControllSettings.h"
#include "maintenance/core/DataServiceRules.h"
#include "masterdata/core/WKLMA_RWK.h"

class TVAccess;

namespace maintenance {

inline constexpr int kDataServiceBatch = 500;

// A range of one text field; an empty `to` has no upper bound.
struct TTextRange {
  QString from;
  QString to;
};

// The views of a run, opened by the caller; those a run does not use may be null.
struct TDataServiceViews {
  TVAccess* mat = nullptr;       // MAT
  TVAccess* lip = nullptr;       // LIP
  TVAccess* lag = nullptr;       // LAG
  TVAccess* ltx = nullptr;       // LTX
  TVAccess* lxn = nullptr;       // LXN
  TVAccess* lei = nullptr;       // LEI: the services processed
  TVAccess* leiParts = nullptr;  // LEI again: parts that are services
  TVAccess* lma = nullptr;       // LMA
  TVAccess* lha = nullptr;       // LHA
  TVAccess* frm = nullptr;       // FRM
  TVAccess* ger = nullptr;       // GER
};

// The firm's values a run reads.
struct TDataServiceFirm {
  masterdata::TWKLMAFirmValues calc;               // MittelLohn, NK_P_Direkt, NK_DM_Allgem
  std::array<std::array<double, 3>, 5> factors{};  // Fakt11..Fakt53, 0 counts as 1
  bool supplierPrices = false;                     // OhneLip "False"
  bool perPriceUnit = false;                       // Mit_PreisEinh
  double copperQuote = 0;                          // DEL1
  TControllFirmSettings settings;                  // for the calculated purchase price
};

enum class MaterialSort { Number = 0, SearchKey = 1, StorePlace = 2, Ean = 3 };

// The page "Material"; a number of 0 and an empty text count as not entered.
struct TMaterialOptions {
  bool deletion = false;
  MaterialSort sort = MaterialSort::Number;
  TTextRange number, order, goodsGroup, discountGroup, group;
  QString supplier;        // OvcKre
  QString revenueAccount;  // OvcErloesKto

  QString vat, revenue, newGroup, unit;  // M_Mwst, M_ErloesKto, M_Gruppe, M_Einheit
  std::array<QString, 4> surchargeNames;
  std::array<double, 4> surchargeFactors{};
  double overhead = 0;
  bool overheadAlways = false;  // the confirmed 0
  double calcFactor = 0;
  double salePrice = 0, purchasePrice = 0, averagePurchase = 0, specialPurchase = 0;
  QString priceFormula;  // EK_Fakt
  bool recalcSale = false, recalcPurchase = false;
  bool fixedPrices = false;
  TFixedLevels fixedPanel;  // M_FF1..M_FF10, M_FP1..M_FP10
  bool copperInFixed = false;
  bool surcharge = false;
  double surchargeFactor = 0;  // EKZu
  bool labourPrice = false;
  bool changeStock = false, zeroInOut = false, stockQuantityFlag = false;
  QString stockNumber, stockName, stockPlace;
  double stockQuantity = 0;
  bool stockReconcile = false;
  bool mainSupplier = false;  // cbLipinMat
};

// The page "Leistung".
struct TServiceOptions {
  bool deletion = false;
  bool bySearchKey = false;
  TTextRange number, group;
  bool fixedPrices = false;
  ServiceFixedMode fixedMode = ServiceFixedMode::None;
  std::array<double, 10> fixedEntries{};
  bool wage = false;             // CBLohn
  bool takeTexts = false;        // CBBez
  bool pricesFromParts = false;  // CBNeuLeiPreis
  bool materialOnly = false;     // cbxMatAusStckliste
  bool salePrice = false;        // CBLeiVK
  int saleLevel = 0;             // 0: none chosen
  double saleFactor = 0;
};

struct TDataServiceHooks {
  // Asked after every record; true ends the run after it. A pause may wait in it.
  std::function<bool()> Stop;
  // True while a pause is asked for: the run stores what it wrote before it asks Stop.
  std::function<bool()> Pausing;
  // The display fields of a record being processed (in the order of the page's display).
  std::function<void(const QStringList&)> Visit;
  // The progress counter 0..100 after every read.
  std::function<void(int)> Progress;
  // The date of Neudatum; unset: today.
  std::function<QDate()> Today;
};

struct TDataServiceResult {
  int selected = 0;     // matching records processed
  QStringList refused;  // writes the engine refused, with their status
  QStringList report;   // parts not found
  bool assignmentOK = true;
  bool stopped = false;
  int16_t readStatus = 0;  // the read that ended the selection, when no end of file
  // The fixed-price factors a run took from a copper material (rule P), for the panel.
  std::optional<std::array<double, 10>> loadedFactors;
};

// The start checks that need no question: the price formula and the stock location. Empty when
// the run may start, else the refusal.
QString CheckMaterialStart(const TMaterialOptions& options);

TDataServiceResult RunMaterials(const TDataServiceViews& views, const TMaterialOptions& options,
                                const TDataServiceFirm& firm, const TDataServiceHooks& hooks = {});
TDataServiceResult RunServices(const TDataServiceViews& views, const TServiceOptions& options,
                               const TDataServiceFirm& firm, const TDataServiceHooks& hooks = {});

// Deletes the long-text lines of kind and number from n = 1 on while they follow each other;
// true when one was deleted. A refused deletion is added to `refused` when given.
bool DeleteLongTexts(TVAccess& view, const QString& kind, const QString& number,
                     QStringList* refused = nullptr);

// The display fields of the pages: materials M_Konto, Key, Bezeichn, Bez2, Einkauf, Verkauf,
// LagerPlatz; services L_Konto, Key, Bezeichn, Bez2, Gruppe, Zeit1, Netto1..Netto5, EP.
const QStringList& MaterialDisplayFields();
const QStringList& ServiceDisplayFields();

}  // namespace maintenance
