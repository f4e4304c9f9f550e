/*
 * Holds a position's figures between two buffer transfers: ReadFrom or NewPosition fills the
 * members, WriteTo puts them back, and the update itself is left to the caller. Recalculate is the
 * centre: it takes the shown field values first and then picks one way to the price, which is
 * kept, summed over a range, fixed, or built from the cost kinds. ReconcilePrice, AdjustFactors
 * and ToggleFixedPrice change flags or factors and get their result by running it again. The
 * calculation level selects one of three columns.
 */
#include "editor/core/PosBandValues.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "ControllKeys.h"
#include "ConvertError.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "calc/core/PosKalkRules.h"
#include "editor/core/PosBandRules.h"
#include "editor/core/WKStreamController.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

using calc::kFactorMask;
using calc::KindField;
using calc::kQuantityMask;
using calc::LevelField;
using calc::Round2;

// The range fields of a percentage position and where the band keeps them.
constexpr std::pair<const char*, QString PosRange::*> kRangeFields[] = {
    {"VP_LOSNR", &PosRange::vpLosNr},      {"VP_TITELNR", &PosRange::vpTitelNr},
    {"VP_POSNR", &PosRange::vpPosNr},      {"BP_LOSNR", &PosRange::bpLosNr},
    {"BP_TITELNR", &PosRange::bpTitelNr},  {"BP_POSNR", &PosRange::bpPosNr},
    {"VON_BIS_ART", &PosRange::vonBisArt},
};

// Turns a level 1..3 into an array index 0..2. The calculation methods call it first, so a bad
// level raises before a member has changed.
int Index(int level) {
  calc::CheckLevel(level);
  return level - 1;
}

// Prices meet at the cent as fields store them: a typed 10.10 and a stored 10.10 are one price
// although the field's 6-byte real is not the typed double.
bool SamePrice(double a, double b) {
  return Round2(a) == Round2(b);
}

using projects::fields::Text;

double Number(const TVAccess& view, const std::string& field) {
  return controll::NumberOf(view, field);
}

using projects::fields::Flag;
using projects::fields::Whole;

// The overload decides how a value is written. Text must arrive as a QString, because a plain
// string literal would convert to bool; an int needs the int64_t cast, because it fits three
// overloads equally well.
void Set(TVAccess& view, const std::string& field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}
void Set(TVAccess& view, const std::string& field, double value) {
  view.SetFieldValue(field, value);
}
void Set(TVAccess& view, const std::string& field, int64_t value) {
  view.SetFieldValue(field, value);
}
void Set(TVAccess& view, const std::string& field, bool value) {
  view.SetFieldValue(field, value);
}

}  // namespace

PosProjectValues PosProjectValues::FromRecord(const TVAccess& fkt) {
  PosProjectValues values;
  values.bound = true;
  values.gemKosten = Number(fkt, "GEMKOSTEN");
  values.gemKostenDM = Number(fkt, "GEMKOSTENDM");
  for (int n = 1; n <= 5; ++n)
    for (int l = 1; l <= 3; ++l)
      values.multipl[n - 1][l - 1] =
          controll::FormattedNumberOf(fkt, KindField("MULTIPL", n, l), kFactorMask);
  return values;
}

RangeSumsFn StreamRangeSums(const TWKStreamController& stream, const TWKChainBase& chain) {
  // The stream is held by reference and must outlive the function, while chain is copied. The
  // arguments do not follow the order of PosRange, and a mix-up among the QStrings would still
  // compile.
  return [&stream, chain](const PosRange& r, const QString& own) {
    return stream.SumRange(r.vpLosNr, r.bpLosNr, r.vonBisArt, own, r.bpPosNr, r.vpPosNr,
                           r.bpTitelNr, r.vpTitelNr, chain);
  };
}

QString QuantityField(int teilRecNr) {
  if (teilRecNr < 0 || teilRecNr > 40)
    throw std::invalid_argument("partial invoice " + std::to_string(teilRecNr) + " is not 0..40");
  // The field number is one higher than the index: 0 gives MENGE01 and 9 gives MENGE10. ReadFrom
  // and WriteTo ask for the name first, so a bad index leaves band and buffer untouched.
  return QStringLiteral("MENGE%1").arg(teilRecNr + 1, 2, 10, QChar(u'0'));
}

void PosBandValues::Recalculate(const PosCalcContext& ctx, const PosFields& fields) {
  const int l = Index(ctx.level);
  quantity = fields.quantity;
  unit = fields.unit.left(6);
  // Set before the branches, because a kept or fixed price simply is this field value; the other
  // branches overwrite it.
  unitPrice[l] = fields.unitPrice;
  if (!PrintStateCalculated(printState)) return;

  if (calc::IsPercentUnit(unit)) {
    unitPrice = ctx.rangeSums ? ctx.rangeSums(range, fields.number) : LevelValues{};
    total = calc::PositionTotal(unitPrice[l], quantity, true);
    return;
  }
  if (fixedPrice[l]) {
    total = calc::PositionTotal(unitPrice[l], quantity, false);
    return;
  }

  // The band's own wage rule: a rate of 0 clears the net, calculated or not; no project keeps it.
  const double rate = wageRate[l];
  if (rate == 0) {
    net[0][l] = 0;
  } else if (ctx.project.bound) {
    // The minute rate follows the project even when calculate is off; only the net then keeps its
    // value.
    minuteRate[l] = calc::MinuteRate(rate, ctx.project.gemKosten, ctx.project.gemKostenDM);
    if (calculate[l]) net[0][l] = calc::WageNet(minuteRate[l], time[0][l]);
  }

  std::array<double, 5> part{};
  double sum = 0;
  for (int n = 0; n < 5; ++n) {
    // Only a multiplier of exactly 0 counts 1 here; the engine also takes tiny ones as unset.
    double multiplier = ctx.project.multipl[n][l];
    if (multiplier == 0) multiplier = 1;
    // Factor and multiplier enter the price only: sum adds the bare nets, so costSum stays free of
    // them.
    part[n] = calc::KindValue(net[n][l], factor[n][l], multiplier);
    sum += net[n][l];
  }
  // The band keeps its cost sum and unit price at the cent, as its fields show them.
  costSum = Round2(sum);
  unitPrice[l] = Round2(calc::PriceOfKinds(part, printState));
  total = calc::PositionTotal(unitPrice[l], quantity, false);
}

bool PosBandValues::ReconcilePrice(const PosCalcContext& ctx, const PosFields& fields) {
  const int l = Index(ctx.level);
  const double typed = fields.unitPrice;
  bool fixedAtZero = false;
  if (SamePrice(typed, unitPrice[l]) || fixedPrice[l]) {
    Recalculate(ctx, fields);
  } else if (unitPrice[l] == 0) {
    // The flag has to be set before Recalculate, or the cost kinds would replace the typed price.
    // The result stays false, as it reports only a price fixed at 0.
    fixedPrice[l] = true;
    unitPrice[l] = typed;
    Recalculate(ctx, fields);
  } else {
    fixedAtZero = AdjustFactors(ctx, fields, typed);
    // Rounding to the cent can leave the scaled price beside the typed one; a second pass then
    // starts from the price reached. No third follows, so a remaining difference stays and
    // unitPrice holds the calculated value.
    if (!SamePrice(unitPrice[l], typed)) {
      PosFields shown = fields;
      shown.unitPrice = unitPrice[l];
      fixedAtZero = AdjustFactors(ctx, shown, typed) || fixedAtZero;
    }
  }
  priceReconciled = true;
  return fixedAtZero;
}

bool PosBandValues::AdjustFactors(const PosCalcContext& ctx, const PosFields& fields,
                                  double typed) {
  const int l = Index(ctx.level);
  if (fixedPrice[l] || SamePrice(unitPrice[l], typed)) return false;
  if (typed == 0) {
    // A typed 0 would be the divisor of the ratio below, so the price is fixed instead; the copied
    // fields carry the 0 into Recalculate.
    fixedPrice[l] = true;
    PosFields zero = fields;
    zero.unitPrice = 0;
    Recalculate(ctx, zero);
    return true;
  }
  Recalculate(ctx, fields);
  // A calculated 100 against a typed 125 gives 0.8, and a factor of 1.2 becomes 1.2 / 0.8 = 1.5. A
  // calculated 0 gives ratio 1, which leaves the factors alone.
  const double ratio = unitPrice[l] == 0 ? 1 : unitPrice[l] / typed;
  if (ratio != 0)
    for (int n = 0; n < 5; ++n)
      if (net[n][l] != 0 && factor[n][l] != 0) factor[n][l] /= ratio;
  PosFields shown = fields;
  shown.unitPrice = unitPrice[l];
  Recalculate(ctx, shown);
  return false;
}

bool PosBandValues::ToggleFixedPrice(const PosCalcContext& ctx, const PosFields& fields, bool keep,
                                     const QString& recordUnit) {
  const int l = Index(ctx.level);
  fixedPrice[l] = keep || !fixedPrice[l] || recordUnit.trimmed() == u"%";
  Recalculate(ctx, fields);
  return fixedPrice[l];
}

double PosBandValues::ShownTotal(double price, double qty, const QString& unitText) {
  // A price of 200 at a quantity of 5 shows 1000, or 10 with the unit "%".
  return unitText == u"%" ? TControllKeys::RoundReal(price * qty * 0.01, 2)
                          : TControllKeys::RoundReal(price * qty, 2);
}

void PosBandValues::ReadFrom(TVAccess& pos, int teilRecNr) {
  const std::string quantityField = QuantityField(teilRecNr).toStdString();
  const QString kennung = Text(pos, "KENNUNG");
  // An empty field keeps the kind the band already had.
  if (!kennung.isEmpty()) kind = kennung.front();
  posKonto = Text(pos, "POS_KONTO").left(15);
  kontoVLA = Text(pos, "KONTOVLA").left(15);

  // A quantity that cannot be converted counts as 0 and loading goes on.
  try {
    quantity = controll::FormattedNumberOf(pos, quantityField, kQuantityMask);
  } catch (const EConvertError&) {
    quantity = 0;
  }

  tendered = pasteReset ? 0 : Whole(pos, "AUSGESCHRIEBEN");
  bold = !pasteReset && tendered > 0 && Whole(pos, "AUSNRID") > 0;
  mobile = pasteReset ? 0 : Whole(pos, "AUFMASSMOBIL");
  supplement = Flag(pos, "NACHTRAG");

  // Has to come before STATDR is read at the end, so that printState picks up the 3 as well.
  if (underAlternativeTitle) Set(pos, "STATDR", int64_t(3));

  unit = Text(pos, "EM").left(6);
  gruppe = Text(pos, "GRUPPE").left(10);
  mwst = int16_t(Whole(pos, "MWST"));
  lieferNr = Text(pos, "LIEFERNR").left(10);
  for (int l = 1; l <= 3; ++l) unitPrice[l - 1] = Number(pos, LevelField("PREIS", l));
  costSum = Number(pos, "EPREIS");
  total = Number(pos, "GESAMT");
  for (int n = 1; n <= 5; ++n)
    for (int l = 1; l <= 3; ++l) {
      net[n - 1][l - 1] = Number(pos, KindField("NETTO", n, l));
      time[n - 1][l - 1] = Number(pos, KindField("ZEIT", n, l));
      factor[n - 1][l - 1] =
          controll::FormattedNumberOf(pos, KindField("FAKTOR", n, l), kFactorMask);
    }
  for (int l = 1; l <= 3; ++l) {
    calculate[l - 1] = Flag(pos, LevelField("KALKON", l));
    fixedPrice[l - 1] = Flag(pos, LevelField("FESTON", l));
    salePrice[l - 1] = Flag(pos, LevelField("VKON", l));
    wageRate[l - 1] = Number(pos, LevelField("STDLOHN", l));
  }
  priceUnit = Number(pos, "PREISEINH");
  printState = Whole(pos, "STATDR");
}

void PosBandValues::ReadRange(const TVAccess& pos) {
  for (const auto& [field, member] : kRangeFields) range.*member = Text(pos, field);
}

void PosBandValues::WriteTo(TVAccess& pos, int teilRecNr, bool quantityValid) const {
  const std::string quantityField = QuantityField(teilRecNr).toStdString();
  Set(pos, "EM", unit.left(6));
  // The height is split into bytes: 300 is 1 × 256 + 44, so DUMMY1 gets 44 and DUMMY2 gets 1.
  // ReadFrom does not restore it, so the member must be set before writing.
  Set(pos, "DUMMY1", int64_t(textHeight & 0xFF));
  Set(pos, "DUMMY2", int64_t(textHeight >> 8));
  Set(pos, "LIEFERNR", lieferNr.left(10));
  for (const auto& [field, member] : kRangeFields) Set(pos, field, range.*member);
  if (quantityValid) Set(pos, quantityField, quantity);
  Set(pos, "GRUPPE", gruppe.left(10));
  Set(pos, "STATDR", int64_t(printState));
  Set(pos, "NACHTRAG", supplement);
  Set(pos, "KENNUNG", QString(kind));
  Set(pos, "POS_KONTO", posKonto.left(15));
  Set(pos, "KONTOVLA", kontoVLA.left(15));
  Set(pos, "MWST", int64_t(mwst));
  // The member bold is not written: it derives from AUSNRID, which is cleared on a reset and
  // otherwise left as the buffer has it.
  if (pasteReset) {
    Set(pos, "AUSGESCHRIEBEN", int64_t(0));
    Set(pos, "AUSNRID", int64_t(0));
    Set(pos, "AUFMASSMOBIL", int64_t(0));
  } else {
    Set(pos, "AUSGESCHRIEBEN", int64_t(tendered));
    Set(pos, "AUFMASSMOBIL", int64_t(mobile));
  }
  for (int l = 1; l <= 3; ++l) {
    Set(pos, LevelField("FESTON", l), fixedPrice[l - 1]);
    Set(pos, LevelField("KALKON", l), calculate[l - 1]);
    Set(pos, LevelField("VKON", l), salePrice[l - 1]);
  }
  for (int l = 1; l <= 3; ++l) {
    Set(pos, LevelField("STDLOHN", l), wageRate[l - 1]);
    Set(pos, LevelField("PREIS", l), unitPrice[l - 1]);
  }
  Set(pos, "PREISEINH", priceUnit);
  Set(pos, "EPREIS", costSum);
  Set(pos, "GESAMT", total);
  for (int n = 1; n <= 5; ++n)
    for (int l = 1; l <= 3; ++l) {
      Set(pos, KindField("NETTO", n, l), net[n - 1][l - 1]);
      Set(pos, KindField("ZEIT", n, l), time[n - 1][l - 1]);
      Set(pos, KindField("FAKTOR", n, l), factor[n - 1][l - 1]);
    }
}

// Fills only what the project record supplies, plus kind and the calculate flags. Nets, times,
// prices and fixed flags stay as they are, so values of an earlier position would carry over.
void PosBandValues::NewPosition(const TVAccess& fkt, TVAccess& pos) {
  kind = u'X';
  Set(pos, "KENNUNG", QStringLiteral("X"));
  for (int n = 1; n <= 5; ++n)
    for (int l = 1; l <= 3; ++l) {
      factor[n - 1][l - 1] =
          controll::FormattedNumberOf(fkt, KindField("FAKTOR", n, l), kFactorMask);
      Set(pos, KindField("FAKTOR", n, l), factor[n - 1][l - 1]);
    }
  printState = Whole(fkt, "DRSTAT");
  // Only this case puts STATDR into the buffer here; the project's own state gets there with
  // WriteTo.
  if (underAlternativeTitle) {
    printState = 3;
    Set(pos, "STATDR", int64_t(3));
  }
  for (int l = 1; l <= 3; ++l) {
    calculate[l - 1] = true;
    Set(pos, LevelField("KALKON", l), true);
    wageRate[l - 1] = Number(fkt, LevelField("ANGEBLOHN", l));
    Set(pos, LevelField("STDLOHN", l), wageRate[l - 1]);
  }
}

}  // namespace editor
