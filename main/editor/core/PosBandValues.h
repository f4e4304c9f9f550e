// The values a position band keeps of its record, and the band's own calculation of the
// position on the document's calculation level: the unit price from the five cost kinds with their
// factors and the project's multipliers, the wage net from the project's wage rate and overheads,
// a fixed price, or the sums of a range for a percentage position; the total from unit price and
// quantity; a typed unit price reconciled by scaling the factors.
//
// What a caller may rely on:
// - Levels are 1 to 3 as the project's `AufEbene` holds them; arrays are indexed level - 1 and
//   cost kind - 1 (1 wage, 2 material, 3 outside service, 4 device, 5 other). A level outside
//   1..3 raises std::invalid_argument.
// - Nothing here reads or writes a record except ReadFrom, WriteTo, NewPosition and
//   PosProjectValues::FromRecord, which touch only the buffer of the view they are given.
// - Money is rounded with TControllKeys::Round2, the shown total with RoundReal (2).
// - The rules shared with the position engine (field names, masks, the level check, the wage, the
//   value of a cost kind, the unit price from the kinds, the total) are calc/core/PosKalkRules.h.
// Window-free; main thread only, like the band.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class TVAccess;

namespace editor {

class TWKStreamController;
struct TWKChainBase;

using LevelValues = std::array<double, 3>;
using KindLevelValues = std::array<LevelValues, 5>;

// What the calculation reads of the project record (FKT).
struct PosProjectValues {
  bool bound = false;         // false: no project record; the wage net keeps its value
  double gemKosten = 0;       // `GemKosten`, overhead on wages in percent
  double gemKostenDM = 0;     // `GemKostenDM`, overhead amount per hour
  KindLevelValues multipl{};  // `MULTIPL`<n><L>, read with "0.000000"; 0 stands for 1

  // The values of the record in fkt's buffer; bound is set.
  static PosProjectValues FromRecord(const TVAccess& fkt);
};

// The range of a percentage position (`VP_*`, `BP_*`, `VON_BIS_ART`), as stored.
struct PosRange {
  QString vpLosNr, vpTitelNr, vpPosNr;
  QString bpLosNr, bpTitelNr, bpPosNr;
  QString vonBisArt;
  bool operator==(const PosRange&) const = default;
};

// The sums of levels 1 to 3 over a range; ownNumber is the percentage position's own number.
using RangeSumsFn = std::function<LevelValues(const PosRange& range, const QString& ownNumber)>;

// The stream controller's SumRange over range, with chain for the cost bases.
RangeSumsFn StreamRangeSums(const TWKStreamController& stream, const TWKChainBase& chain);

// What the calculation needs besides the band's values.
struct PosCalcContext {
  int level = 1;             // the document's calculation level
  PosProjectValues project;  // the project's overheads and multipliers
  RangeSumsFn rangeSums;     // empty: every range sums 0
};

// What the band's fields show when a calculation starts: the number field's text, the quantity
// field's value, the unit field's text and the unit price field's value.
struct PosFields {
  QString number;
  double quantity = 0;
  QString unit;
  double unitPrice = 0;
};

struct PosBandValues {
  QChar kind = u'X';  // `Kennung`: "M", "S", "L", "F", "G", "X"; a subtotal "Z"
  QString posKonto;   // `Pos_Konto`, 15
  QString kontoVLA;   // `KontoVLA`, 15, kept
  QString lieferNr;   // `LIEFERNR`, 10
  QString unit;       // `EM`, 6
  QString gruppe;     // `Gruppe`, 10
  int16_t mwst = 0;   // `MwSt`, kept
  double quantity = 0;
  int tendered = 0;         // `ausgeschrieben`
  bool bold = false;        // tendered with `AusNrID` > 0
  int mobile = 0;           // `AufmassMobil`
  bool supplement = false;  // `Nachtrag`
  LevelValues wageRate{};   // `STDLOHN`<L>
  LevelValues unitPrice{};  // `PREIS`<L>
  LevelValues minuteRate{};
  double costSum = 0;  // `EPREIS`
  double total = 0;    // `GESAMT`
  double lastReportedTotal = 0;
  KindLevelValues time{};            // `ZEIT`<n><L>
  KindLevelValues net{};             // `NETTO`<n><L>
  KindLevelValues factor{};          // `FAKTOR`<n><L>
  std::array<bool, 3> calculate{};   // `KALKON`<L>
  std::array<bool, 3> fixedPrice{};  // `FESTON`<L>
  std::array<bool, 3> salePrice{};   // `VKON`<L>
  double priceUnit = 0;              // `PreisEinh`, kept
  int printState = 0;                // `StatDr`
  PosRange range;
  uint16_t textHeight = 0;             // `DUMMY1` low, `DUMMY2` high byte
  bool pasteReset = false;             // the marks are neither read nor kept: written as "0"
  bool underAlternativeTitle = false;  // print state 3 whatever is stored
  bool priceReconciled = false;        // cleared by every activation

  // ---- Calculation

  // Unit price [L] and total from fields: the field values are taken first (quantity, unit cut
  // to 6, unit price [L]); print states 1 and 10 and above keep them; a unit "%..." other than
  // "%Z..." sums its range into unit price [1..3]; a fixed price multiplies; otherwise the cost
  // kinds. Afterwards the band shows unitPrice[L - 1] and total.
  void Recalculate(const PosCalcContext& ctx, const PosFields& fields);

  // The typed unit price (fields.unitPrice) against the calculation: equal or fixed recalculates,
  // over a price of 0 it fixes the typed price, otherwise the factors are scaled (twice when the
  // first pass leaves a difference). Sets priceReconciled. True when the price of level L became
  // fixed at 0 through AdjustFactors (the band writes `FESTON`<L> "True", marks itself modified and
  // shows the fixed-price look); a price fixed in the third step is written with the band.
  bool ReconcilePrice(const PosCalcContext& ctx, const PosFields& fields);

  // Scales every non-zero factor of a non-zero net of level L so that the unit price moves to
  // typed; typed 0 fixes the price at 0 (answers true, as ReconcilePrice). Nothing for a fixed
  // price or a price that equals typed already.
  bool AdjustFactors(const PosCalcContext& ctx, const PosFields& fields, double typed);

  // F7 in the unit price field: releases a fixed price of level L unless keep is set or the
  // record's unit (recordUnit, trimmed) is "%", else fixes it; then Recalculate. Answers the new
  // fixed flag, which the band writes as `FESTON`<L> into the POS buffer.
  bool ToggleFixedPrice(const PosCalcContext& ctx, const PosFields& fields, bool keep,
                        const QString& recordUnit);

  // The total shown while the quantity is typed: Round2 of unit price × quantity, × 0.01 when
  // the unit is exactly "%". Changes no value.
  static double ShownTotal(double unitPrice, double quantity, const QString& unit);

  // ---- Record

  // The calculation values of pos's record (LoadFromRecord steps 1 to 5): the quantity of
  // `Menge`<teilRecNr + 1>, the marks unless pasteReset, the print state (3 under an alternative
  // title, written into `StatDr` of pos). teilRecNr outside 0..40 raises std::invalid_argument.
  void ReadFrom(TVAccess& pos, int teilRecNr);

  // The range fields of pos's record (read when a record is bound and after the percentage
  // dialog; a reload from a dialog's view keeps the band's range).
  void ReadRange(const TVAccess& pos);

  // Writes the values into pos's buffer, no update: `EM`, `DUMMY1`/`DUMMY2`, `LIEFERNR`, the
  // range, the quantity (when quantityValid), `Gruppe`, `StatDr`, `Nachtrag`, `Kennung`,
  // `Pos_Konto`, `KontoVLA`, `MwSt`, the marks ("0" each when pasteReset; `AusNrID` else
  // untouched), the flags, wage rates and prices of the levels, `PreisEinh`, `EPREIS`, `GESAMT`,
  // the nets, times and factors. Numbers, texts and short text are the band's.
  void WriteTo(TVAccess& pos, int teilRecNr, bool quantityValid = true) const;

  // The values of a new position from the project record and into pos's buffer: kind "X" (also
  // `Kennung`), the project's factors (`FAKTOR`<n><L>), print state `DrStat` (3 under an
  // alternative title, `StatDr` "3"), calculate on (`KALKON`<L> "True") and the wage rates
  // `ANGEBLOHN`<L> (into `STDLOHN`<L>). The rest of the buffer is left as the caller cleared it.
  void NewPosition(const TVAccess& fkt, TVAccess& pos);
};

// The field name of the quantity shown for teilRecNr: "MENGE01" .. "MENGE41"; outside 0..40
// raises std::invalid_argument.
QString QuantityField(int teilRecNr);

}  // namespace editor
