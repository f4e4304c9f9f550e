#include "editor/core/PosBandValues.h"

#include <stdexcept>
#include <string>

#include "ControllKeys.h"
#include "ConvertError.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "editor/core/PosBandRules.h"
#include "editor/core/WKStreamController.h"
#include "projects/core/FieldReads.h"

namespace editor {

namespace {

constexpr char kQuantityMask[] = "0.000";
constexpr char kFactorMask[] = "0.000000";

int Index(int level) {
  if (level < 1 || level > 3)
    throw std::invalid_argument("calculation level " + std::to_string(level) + " is not 1..3");
  return level - 1;
}

std::string Name(const char* base, int level) {
  return base + std::to_string(level);
}
std::string Name(const char* base, int kind, int level) {
  return base + std::to_string(kind) + std::to_string(level);
}

double Round2(double value) {
  return TControllKeys::Round2(value);
}

// Prices meet at the cent as fields store them: a typed 10.10 and a stored 10.10 are one price
// although the field's 6-byte real is not the typed double.
bool SamePrice(double a, double b) {
  return Round2(a) == Round2(b);
}

QString Text(const TVAccess& view, const std::string& field) {
  return projects::fields::Text(view, field);
}

double Number(const TVAccess& view, const std::string& field) {
  return controll::NumberOf(view, field);
}

int Whole(const TVAccess& view, const std::string& field) {
  return int(projects::fields::Whole(view, field));
}

bool Flag(const TVAccess& view, const std::string& field) {
  return projects::fields::Flag(view, field);
}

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

bool IsPercentUnit(const QString& unit) {
  return unit.startsWith(u'%') && !(unit.size() > 1 && unit[1] == u'Z');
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
          controll::FormattedNumberOf(fkt, Name("MULTIPL", n, l), kFactorMask);
  return values;
}

RangeSumsFn StreamRangeSums(const TWKStreamController& stream, const TWKChainBase& chain) {
  return [&stream, chain](const PosRange& r, const QString& own) {
    return stream.SumRange(r.vpLosNr, r.bpLosNr, r.vonBisArt, own, r.bpPosNr, r.vpPosNr,
                           r.bpTitelNr, r.vpTitelNr, chain);
  };
}

QString QuantityField(int teilRecNr) {
  if (teilRecNr < 0 || teilRecNr > 40)
    throw std::invalid_argument("partial invoice " + std::to_string(teilRecNr) + " is not 0..40");
  return QStringLiteral("MENGE%1").arg(teilRecNr + 1, 2, 10, QChar(u'0'));
}

void PosBandValues::Recalculate(const PosCalcContext& ctx, const PosFields& fields) {
  const int l = Index(ctx.level);
  quantity = fields.quantity;
  unit = fields.unit.left(6);
  unitPrice[l] = fields.unitPrice;
  if (!PrintStateCalculated(printState)) return;

  if (IsPercentUnit(unit)) {
    unitPrice = ctx.rangeSums ? ctx.rangeSums(range, fields.number) : LevelValues{};
    total = Round2(unitPrice[l] * 0.01 * quantity);
    return;
  }
  if (fixedPrice[l]) {
    total = Round2(unitPrice[l] * quantity);
    return;
  }

  const double rate = wageRate[l];
  if (rate == 0) {
    net[0][l] = 0;
  } else if (ctx.project.bound) {
    minuteRate[l] =
        (rate * 0.01 * ctx.project.gemKosten + rate + ctx.project.gemKostenDM) * (1.0 / 60);
    if (calculate[l]) net[0][l] = time[0][l] == 0 ? 0 : Round2(minuteRate[l] * time[0][l]);
  }

  std::array<double, 5> part{};
  double sum = 0;
  for (int n = 0; n < 5; ++n) {
    double multiplier = ctx.project.multipl[n][l];
    if (multiplier == 0) multiplier = 1;
    part[n] = Round2(net[n][l] * factor[n][l] * multiplier);
    sum += net[n][l];
  }
  costSum = Round2(sum);
  unitPrice[l] =
      printState == 6 ? part[1] : Round2(part[0] + part[1] + part[2] + part[3] + part[4]);
  total = Round2(unitPrice[l] * quantity);
}

bool PosBandValues::ReconcilePrice(const PosCalcContext& ctx, const PosFields& fields) {
  const int l = Index(ctx.level);
  const double typed = fields.unitPrice;
  bool fixedAtZero = false;
  if (SamePrice(typed, unitPrice[l]) || fixedPrice[l]) {
    Recalculate(ctx, fields);
  } else if (unitPrice[l] == 0) {
    fixedPrice[l] = true;
    unitPrice[l] = typed;
    Recalculate(ctx, fields);
  } else {
    fixedAtZero = AdjustFactors(ctx, fields, typed);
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
    fixedPrice[l] = true;
    PosFields zero = fields;
    zero.unitPrice = 0;
    Recalculate(ctx, zero);
    return true;
  }
  Recalculate(ctx, fields);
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
  return unitText == u"%" ? TControllKeys::RoundReal(price * qty * 0.01, 2)
                          : TControllKeys::RoundReal(price * qty, 2);
}

void PosBandValues::ReadFrom(TVAccess& pos, int teilRecNr) {
  const std::string quantityField = QuantityField(teilRecNr).toStdString();
  const QString kennung = Text(pos, "KENNUNG");
  if (!kennung.isEmpty()) kind = kennung.front();
  posKonto = Text(pos, "POS_KONTO").left(15);
  kontoVLA = Text(pos, "KONTOVLA").left(15);

  try {
    quantity = controll::FormattedNumberOf(pos, quantityField, kQuantityMask);
  } catch (const EConvertError&) {
    quantity = 0;
  }

  tendered = pasteReset ? 0 : Whole(pos, "AUSGESCHRIEBEN");
  bold = !pasteReset && tendered > 0 && Whole(pos, "AUSNRID") > 0;
  mobile = pasteReset ? 0 : Whole(pos, "AUFMASSMOBIL");
  supplement = Flag(pos, "NACHTRAG");

  if (underAlternativeTitle) Set(pos, "STATDR", int64_t(3));

  unit = Text(pos, "EM").left(6);
  gruppe = Text(pos, "GRUPPE").left(10);
  mwst = int16_t(Whole(pos, "MWST"));
  lieferNr = Text(pos, "LIEFERNR").left(10);
  for (int l = 1; l <= 3; ++l) unitPrice[l - 1] = Number(pos, Name("PREIS", l));
  costSum = Number(pos, "EPREIS");
  total = Number(pos, "GESAMT");
  for (int n = 1; n <= 5; ++n)
    for (int l = 1; l <= 3; ++l) {
      net[n - 1][l - 1] = Number(pos, Name("NETTO", n, l));
      time[n - 1][l - 1] = Number(pos, Name("ZEIT", n, l));
      factor[n - 1][l - 1] = controll::FormattedNumberOf(pos, Name("FAKTOR", n, l), kFactorMask);
    }
  for (int l = 1; l <= 3; ++l) {
    calculate[l - 1] = Flag(pos, Name("KALKON", l));
    fixedPrice[l - 1] = Flag(pos, Name("FESTON", l));
    salePrice[l - 1] = Flag(pos, Name("VKON", l));
    wageRate[l - 1] = Number(pos, Name("STDLOHN", l));
  }
  priceUnit = Number(pos, "PREISEINH");
  printState = Whole(pos, "STATDR");
}

void PosBandValues::ReadRange(const TVAccess& pos) {
  range.vpLosNr = Text(pos, "VP_LOSNR");
  range.vpTitelNr = Text(pos, "VP_TITELNR");
  range.vpPosNr = Text(pos, "VP_POSNR");
  range.bpLosNr = Text(pos, "BP_LOSNR");
  range.bpTitelNr = Text(pos, "BP_TITELNR");
  range.bpPosNr = Text(pos, "BP_POSNR");
  range.vonBisArt = Text(pos, "VON_BIS_ART");
}

void PosBandValues::WriteTo(TVAccess& pos, int teilRecNr, bool quantityValid) const {
  const std::string quantityField = QuantityField(teilRecNr).toStdString();
  Set(pos, "EM", unit.left(6));
  Set(pos, "DUMMY1", int64_t(textHeight & 0xFF));
  Set(pos, "DUMMY2", int64_t(textHeight >> 8));
  Set(pos, "LIEFERNR", lieferNr.left(10));
  Set(pos, "VP_LOSNR", range.vpLosNr);
  Set(pos, "VP_TITELNR", range.vpTitelNr);
  Set(pos, "VP_POSNR", range.vpPosNr);
  Set(pos, "BP_LOSNR", range.bpLosNr);
  Set(pos, "BP_TITELNR", range.bpTitelNr);
  Set(pos, "BP_POSNR", range.bpPosNr);
  Set(pos, "VON_BIS_ART", range.vonBisArt);
  if (quantityValid) Set(pos, quantityField, quantity);
  Set(pos, "GRUPPE", gruppe.left(10));
  Set(pos, "STATDR", int64_t(printState));
  Set(pos, "NACHTRAG", supplement);
  Set(pos, "KENNUNG", QString(kind));
  Set(pos, "POS_KONTO", posKonto.left(15));
  Set(pos, "KONTOVLA", kontoVLA.left(15));
  Set(pos, "MWST", int64_t(mwst));
  if (pasteReset) {
    Set(pos, "AUSGESCHRIEBEN", int64_t(0));
    Set(pos, "AUSNRID", int64_t(0));
    Set(pos, "AUFMASSMOBIL", int64_t(0));
  } else {
    Set(pos, "AUSGESCHRIEBEN", int64_t(tendered));
    Set(pos, "AUFMASSMOBIL", int64_t(mobile));
  }
  for (int l = 1; l <= 3; ++l) {
    Set(pos, Name("FESTON", l), fixedPrice[l - 1]);
    Set(pos, Name("KALKON", l), calculate[l - 1]);
    Set(pos, Name("VKON", l), salePrice[l - 1]);
  }
  for (int l = 1; l <= 3; ++l) {
    Set(pos, Name("STDLOHN", l), wageRate[l - 1]);
    Set(pos, Name("PREIS", l), unitPrice[l - 1]);
  }
  Set(pos, "PREISEINH", priceUnit);
  Set(pos, "EPREIS", costSum);
  Set(pos, "GESAMT", total);
  for (int n = 1; n <= 5; ++n)
    for (int l = 1; l <= 3; ++l) {
      Set(pos, Name("NETTO", n, l), net[n - 1][l - 1]);
      Set(pos, Name("ZEIT", n, l), time[n - 1][l - 1]);
      Set(pos, Name("FAKTOR", n, l), factor[n - 1][l - 1]);
    }
}

void PosBandValues::NewPosition(const TVAccess& fkt, TVAccess& pos) {
  kind = u'X';
  Set(pos, "KENNUNG", QStringLiteral("X"));
  for (int n = 1; n <= 5; ++n)
    for (int l = 1; l <= 3; ++l) {
      factor[n - 1][l - 1] = controll::FormattedNumberOf(fkt, Name("FAKTOR", n, l), kFactorMask);
      Set(pos, Name("FAKTOR", n, l), factor[n - 1][l - 1]);
    }
  printState = Whole(fkt, "DRSTAT");
  if (underAlternativeTitle) {
    printState = 3;
    Set(pos, "STATDR", int64_t(3));
  }
  for (int l = 1; l <= 3; ++l) {
    calculate[l - 1] = true;
    Set(pos, Name("KALKON", l), true);
    wageRate[l - 1] = Number(fkt, Name("ANGEBLOHN", l));
    Set(pos, Name("STDLOHN", l), wageRate[l - 1]);
  }
}

}  // namespace editor
