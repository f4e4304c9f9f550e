// TPos_Kalk: the engine that prices one position of a project. It fills a position's calculation
// fields from a catalogue item and the project's settings (CalcFromCatalogue) and recomputes its
// unit price, cost price and total on one calculation level (CalcPosTotal). It works on the record
// buffers of its caller's views, field by field as text, and never posts: the caller stores the
// position. A field text that is no number raises EConvertError naming the field.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calc/core/KalkSettings.h"

class TVAccess;

namespace masterdata {
struct TLiefPreisInit;
struct TLiefPreisResult;
}  // namespace masterdata

namespace calc {

struct KalkSettings;   // KalkSettings.h: OhneLip/MitLip, StlPreis_in_Pos, Mit_PreisEinh, ...
class SupplierPrices;  // the supplier-price dialog's interface; nullptr: none offered
class KalkFields;      // KalkFields.h: field access over a record view or a dataset

// The catalogue records one position's reconciliation read, so that its further levels take the
// same record without reading it again: level by level the key and the record are the same. A
// caller hands one in for the levels of one position and drops it before the next position.
class CatalogueReads {
 public:
  struct Read {
    const TVAccess* view;
    std::string keyField;
    std::string account;
    bool found;
    uint32_t position;
    std::vector<uint8_t> record;
  };
  // The read of this view, key field and account, or nullptr.
  const Read* Find(const TVAccess& view, const char* keyField, const std::string& account) const;
  void Remember(Read read) { reads_.push_back(std::move(read)); }

 private:
  std::vector<Read> reads_;
};

// The views ReconcilePosition works on; views a kind does not need may be nullptr.
struct ReconcileViews {
  TVAccess* fkt = nullptr;
  TVAccess* sourcePos = nullptr;
  TVAccess* pos = nullptr;
  TVAccess* mat = nullptr;
  TVAccess* lei = nullptr;
  TVAccess* ger = nullptr;
  TVAccess* frm = nullptr;
  TVAccess* lha = nullptr;
  TVAccess* pma = nullptr;
  // nullptr: every level reads its catalogue records itself.
  CatalogueReads* reads = nullptr;
};

// The supplier prices of one article, as the supplier-price dialog offers them.
class SupplierPrices {
 public:
  virtual ~SupplierPrices() = default;
  // Prepares the offer (the choosing mode over the article's suppliers); -1 when nothing can be
  // offered: the dialog is then not shown.
  virtual int Init(const masterdata::TLiefPreisInit& init) = 0;
  // Shows the offer modally; the user's choice is read afterwards.
  virtual void Execute() = 0;
  // What was chosen; an empty supplier: nothing.
  virtual masterdata::TLiefPreisResult Result() const = 0;
};

}  // namespace calc

// The calculation record of a position; arrays count from 1 (index 0 unused), kinds 1..5 (wage,
// material, outside service, device, other) and levels 1..3.
struct TPosKalkRecord {
  QString KZ;       // chain record kind
  int32_t Vor = 0;  // chain links (record positions)
  int32_t Selbst = 0;
  int32_t Naechst = 0;
  QString KommNr;      // project number (trimmed)
  QString LosNr;       // lot number
  QString TitelNr;     // title number
  QString PosNr;       // position number
  char Kennung = ' ';  // cost kind letter: M, S, T, G, F, L, X
  uint8_t Art = 0;     // position type
  QString Konto;       // catalogue key of the item
  QString Gruppe;      // catalogue group
  QString Bez1;        // short texts
  QString Bez2;
  // The calculation block: Menge .. StatDr.
  double Menge[42] = {};     // quantity [1] and the 40 partial quantities [2..41]
  QString Einheit;           // unit
  double EPreis = 0;         // cost price per unit
  double Gesamt = 0;         // total
  double Netto[11][4] = {};  // cost of kind k on level L; only kinds 1..5 are used
  double Zeit[6][4] = {};    // times; Zeit[1][L] the wage minutes
  double Faktor[6][4] = {};  // factor of kind k on level L
  uint8_t KalkOn[4] = {};    // the wage cost comes from time and wage rate
  uint8_t FestOn[4] = {};    // the level's price is a fixed price
  uint8_t VKOn[4] = {};      // sales-price flag
  double Preis[4] = {};      // unit price of level L
  double StdLohn[4] = {};    // hourly wage rate of level L
  double PreisEinh = 0;      // price unit
  uint8_t StatDr = 0;        // print status
  // End of the calculation block.
  uint8_t MwSt = 0;        // VAT key
  QString LieferNr;        // supplier number
  QString MatLagerNr;      // stock place
  QString AkkordTArt;      // piece-rate table kind
  double AkkordPreis = 0;  // piece-rate price
  uint8_t Nachtrag = 0;    // supplement position
  int32_t UnterPosNr = 0;  // sub-position number
  uint8_t UnterPos = 0;    // is a sub-position
};

namespace calc {

// The state both engines share: the calculation record and the results of CalcPosTotal.
struct KalkState {
  TPosKalkRecord Record;
  int16_t TRechNr = 0;        // the project's partial-invoice number (calculated path)
  double ErgMultipl[6] = {};  // multiplier of kind k on the level
  double ErgNetto[6] = {};    // cost of kind k
  double ErgFaktor[6] = {};   // factor of kind k
  double ErgWert[6] = {};     // value of kind k: Round2(cost * factor * multiplier)
  double ErgMinLohn[4] = {};  // wage cost per minute of level L, overheads included
  double ErgStdLohn = 0;      // hourly wage rate of the level
  double ErgEPreis = 0;       // cost price: the sum of the costs
  double ErgPreis = 0;        // unit price
  double ErgGesamt = 0;       // total
  double ErgFestDiff = 0;     // set by the fixed-price path
};

// The position total on level (1..3) over any field access: writes PREIS<L>, EPreis and Gesamt
// (by path NETTO1<L>, NETTO6<L>, ZEIT2<L>) into pos and leaves the results in state. Raises
// std::invalid_argument for a level other than 1..3.
void CalcPosTotal(KalkState& state, const KalkFields& fkt, KalkFields& pos, int level);

}  // namespace calc

class TPos_Kalk : public calc::KalkState {
 public:
  explicit TPos_Kalk(const calc::KalkSettings& settings, calc::SupplierPrices* prices = nullptr);
  ~TPos_Kalk();
  TPos_Kalk(const TPos_Kalk&) = delete;
  TPos_Kalk& operator=(const TPos_Kalk&) = delete;

  // Fills the position's calculation fields from the catalogue item of kind ('M' material, 'S'
  // service, 'G' device, 'F' outside service, 'L' wage kind) and the project's settings.
  void CalcFromCatalogue(char kind, TVAccess& fkt, TVAccess& catalogue, TVAccess& pos);
  // Recomputes the position's unit price, cost price and total on level (1..3).
  void CalcPosTotal(TVAccess& fkt, TVAccess& pos, int level);
  // Brings a stored position in line with the master data (PosKalkReconcile.cpp).
  void ReconcilePosition(const QString& kommNr, const QString& losNr, const QString& titelNr,
                         const QString& posNr, const calc::ReconcileViews& views, int level,
                         bool takePrices, bool updateRows, QStringList& messages);
  // Prices a percentage position from the range of positions it names (PosKalkPercent.cpp).
  void CalcPercentPosition(TVAccess& fkt, TVAccess& pos, int level, bool partialInvoice);
  // The firm settings the engine works with.
  const calc::KalkSettings& Settings() const { return settings_; }

  // ---- The steps of CalcFromCatalogue, on a calculation record.
  // The position's chain fields, numbers, texts and calculation block.
  void ReadPosition(TVAccess& pos, TPosKalkRecord& record);
  // The project's print status, fixed-price flags, offer wage rates and factors.
  void ReadProjectSettings(TVAccess& fkt, TPosKalkRecord& record);
  // A material item (MAT).
  void TakeMaterial(TVAccess& fkt, TVAccess& mat, TPosKalkRecord& record);
  // A service item (LEI).
  void TakeService(TVAccess& fkt, TVAccess& lei, TPosKalkRecord& record);
  // A device item (GER).
  void TakeDevice(TVAccess& fkt, TVAccess& ger, TPosKalkRecord& record);
  // An outside service item (FRM).
  void TakeOutsideService(TVAccess& fkt, TVAccess& frm, TPosKalkRecord& record);
  // A wage kind (LHA).
  void TakeWageKind(TVAccess& fkt, TVAccess& lha, TPosKalkRecord& record);
  // Offers the material's supplier prices; without a supplier-price service nothing happens.
  void ChooseSupplierPrice(TVAccess& fkt, TVAccess& mat, TPosKalkRecord& record);
  // Writes the record into the position's buffer.
  void WritePosition(TVAccess& pos, TPosKalkRecord& record);
  // Reads the calculation block (Menge .. StatDr) of the position.
  void ReadCalcBlock(TVAccess& pos, TPosKalkRecord& block);
  // Writes the calculation block into the position's buffer.
  void WriteCalcBlock(TVAccess& pos, const TPosKalkRecord& block);

 private:
  // The calculation block, its unit only withUnit.
  void WriteBlock(TVAccess& pos, const TPosKalkRecord& block, bool withUnit);

  calc::KalkSettings settings_;
  calc::SupplierPrices* prices_;
};
