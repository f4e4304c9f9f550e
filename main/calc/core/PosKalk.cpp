/*
 * Computes a project position in two separate steps that work on the fields of record views.
 * CalcFromCatalogue loads the position into Record, lets one of the Take methods overlay it with
 * catalogue data and project settings for all three levels, and writes it back; price per unit and
 * total are not recalculated there. CalcPosTotal then works on a single level straight from the
 * stored fields and picks one of four ways: no price, percentage, fixed price or calculated price.
 * The flags, times and rates set by the takeover decide which way the total goes, so changes to
 * one side have to be checked against the other.
 */
#include "calc/core/PosKalk.h"

#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>

#include "ControllKeys.h"
#include "ControllSettings.h"
#include "ControllTrim.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "calc/core/KalkFields.h"
#include "calc/core/MaterialPrices.h"
#include "calc/core/PosKalkRules.h"
#include "masterdata/core/CatalogueDialogTypes.h"
#include "projectdata/core/FieldReads.h"

namespace {

using calc::CheckLevel;
using calc::IsPercentUnit;
using calc::kFactorMask;
using calc::KindField;
using calc::kQuantityMask;
using calc::LevelField;
using calc::Round2;

// Old records may hold this stray value as a factor; it stands for "no factor given".
constexpr double kTinyFactor = 1.46937E-39;
// A multiplier at or below this counts 1: none was set.
constexpr double kNoMultiplier = 0.00001;

// The names of the fields the total reads and writes on one level, built once: the total runs
// for every position of a project, and field access goes faster by names that stay in place.
struct LevelNames {
  // Kinds count from 1, so entry 0 of each array stays empty. The cost names run to 6 because the
  // fixed-price path also clears the field of kind 6.
  std::string stdLohn, kalkOn, festOn, preis;
  std::string netto[7], zeit[3], faktor[6], multipl[6];  // by kind
};

// The level has to be 1 to 3, which CalcPosTotal checks first; entry 0 holds only empty names. The
// table is built on the first call and the returned reference stays valid afterwards.
const LevelNames& NamesOf(int level) {
  static const auto names = [] {
    std::array<LevelNames, 4> t;
    for (int l = 1; l <= 3; ++l) {
      LevelNames& n = t[size_t(l)];
      n.stdLohn = LevelField("STDLOHN", l);
      n.kalkOn = LevelField("KALKON", l);
      n.festOn = LevelField("FESTON", l);
      n.preis = LevelField("PREIS", l);
      for (int k = 1; k <= 6; ++k) n.netto[k] = KindField("NETTO", k, l);
      for (int k = 1; k <= 2; ++k) n.zeit[k] = KindField("ZEIT", k, l);
      for (int k = 1; k <= 5; ++k) {
        n.faktor[k] = KindField("FAKTOR", k, l);
        n.multipl[k] = KindField("MULTIPL", k, l);
      }
    }
    return t;
  }();
  return names[size_t(level)];
}

// The factor of kind k as the total counts it.
double CountedFactor(const calc::KalkFields& pos, const std::string& field) {
  if (pos.TinyFactorCountsOne()) {
    // The comparison is by ratio, because the stray value is so small that an ordinary absolute
    // tolerance could not tell it from a real 0.
    const double raw = pos.Number(field.c_str());
    if (raw != 0 && std::abs(raw / kTinyFactor - 1) < 1e-5) return 1;
  }
  const double f = pos.MaskedNumber(field.c_str(), kFactorMask);
  // A factor out of range counts 1, for example 100000 or -10000. A factor of 0 is in range and
  // stays 0, which makes the kind worth nothing.
  if (f > 99999.99 || f < -9999.99) return 1;
  return f;
}

// Both paths but the price and total: the wage cost, the costs, factors and values of the kinds.
void CalculatedPath(calc::KalkState& s, const calc::KalkFields& fkt, calc::KalkFields& pos,
                    int level, double quantity) {
  const LevelNames& names = NamesOf(level);
  s.ErgStdLohn = pos.Number(names.stdLohn.c_str());
  const double time = pos.Number(names.zeit[1].c_str());
  const std::string& wageField = names.netto[1];
  const double stored = pos.Number(wageField.c_str());
  const bool calculated = pos.Text(names.kalkOn.c_str()) == QLatin1String("True");
  // Without calculation the stored wage cost stays, with or without a wage rate.
  double wage = stored;
  // The minute rate is set even if the stored wage cost stays, because the fixed-price path later
  // divides by it.
  if (s.ErgStdLohn != 0) {
    const double overhead = fkt.Number("GemKosten");
    const double overheadPerHour = fkt.Number("GemKostenDM");
    s.ErgMinLohn[level] = calc::MinuteRate(s.ErgStdLohn, overhead, overheadPerHour);
    if (calculated) wage = calc::WageNet(s.ErgMinLohn[level], time);
  } else if (calculated) {
    wage = 0;
  }
  // Must be written before the loop below, which reads the cost of kind 1 back from this field; in
  // the other order the price would still contain the old wage.
  pos.SetNumber(wageField.c_str(), wage);

  s.ErgEPreis = 0;
  for (int k = 1; k <= 5; ++k) {
    // The multiplier comes from the project, while cost and factor come from the position.
    double multiplier = fkt.MaskedNumber(names.multipl[k].c_str(), kFactorMask);
    if (multiplier <= kNoMultiplier) multiplier = 1;
    s.ErgMultipl[k] = multiplier;
    s.ErgNetto[k] = pos.Number(names.netto[k].c_str());
    s.ErgFaktor[k] = CountedFactor(pos, names.faktor[k]);
    s.ErgWert[k] = calc::KindValue(s.ErgNetto[k], s.ErgFaktor[k], s.ErgMultipl[k]);
    // This sum takes the bare costs, without factors or multipliers; the selling price is built
    // from the values of the kinds instead.
    s.ErgEPreis += s.ErgNetto[k];
  }
  s.ErgPreis =
      calc::PriceOfKinds(std::span<const double, 5>(s.ErgWert + 1, 5), int(pos.Number("StatDr")));
  s.TRechNr = int16_t(fkt.Number("TRechNr"));
  // The last argument marks a percentage position. CalcPosTotal has already branched off for
  // those, so it is false here.
  s.ErgGesamt = calc::PositionTotal(s.ErgPreis, quantity, false);
}

void FixedPricePath(calc::KalkState& s, const calc::KalkFields& fkt, calc::KalkFields& pos,
                    int level, double quantity) {
  // CalculatedPath overwrites price and total with calculated ones, so the fixed price is kept
  // aside and both are set again afterwards. The call is still needed for the costs, the values of
  // the kinds and the minute rate used below.
  const double fixed = s.ErgPreis;
  CalculatedPath(s, fkt, pos, level, quantity);
  s.ErgPreis = fixed;
  s.ErgGesamt = calc::PositionTotal(fixed, quantity, false);
  s.ErgFestDiff = 0;
  const LevelNames& names = NamesOf(level);
  pos.SetNumber(names.netto[6].c_str(), 0);
  // What the fixed price leaves for wages, in wage minutes at the level's rate.
  double rest = fixed - (s.ErgWert[2] + s.ErgWert[3] + s.ErgWert[4] + s.ErgWert[5]);
  // A zero factor is replaced by 1 in the state as well, which keeps the next division defined.
  if (s.ErgFaktor[1] == 0) s.ErgFaktor[1] = 1;
  // Fixed price 100 with 60 for the other kinds leaves 40; a wage factor of 1.25 makes that 32,
  // and at 0.80 a minute the position has 40 minutes.
  rest = Round2(rest / s.ErgFaktor[1]);
  // Without a minute rate there is nothing to divide by, and the time stored earlier remains.
  if (s.ErgMinLohn[level] != 0) pos.SetNumber(names.zeit[2].c_str(), rest / s.ErgMinLohn[level]);
}

}  // namespace

namespace calc {

void CalcPosTotal(KalkState& s, const KalkFields& fkt, KalkFields& pos, int level) {
  CheckLevel(level);
  // The state is reused from position to position. A percentage position fills none of these, so
  // without the reset it would show the costs of the one before.
  for (int k = 0; k <= 5; ++k) s.ErgNetto[k] = s.ErgFaktor[k] = s.ErgWert[k] = 0;
  for (double& m : s.ErgMinLohn) m = 0;
  s.ErgEPreis = 0;
  s.ErgPreis = 0;

  // A null unit is replaced by blanks, so that rounding and the percentage test below work on a
  // blank unit.
  const QString unit = pos.IsNull("EM") ? QStringLiteral("     ") : pos.Text("EM");
  const double quantity =
      TControllKeys::RoundQuantity(pos.MaskedNumber("Menge01", kQuantityMask), unit);
  const LevelNames& names = NamesOf(level);
  const std::string& priceField = names.preis;
  const double status = pos.Number("StatDr");
  // Status 0 and 2 to 9 are priced; 1, 10 or anything else gets zeros written to its fields, so
  // that no earlier price survives in the record.
  if (status != 0 && !(status >= 2 && status <= 9)) {
    // Subtotals, times and unknown statuses carry no price.
    s.ErgGesamt = 0;
    pos.SetNumber(priceField.c_str(), 0);
    pos.SetNumber("EPreis", 0);
    pos.SetNumber("Gesamt", 0);
    return;
  }
  // For percentage and fixed-price positions the stored price is an input and goes back unchanged;
  // only the calculated path replaces it.
  s.ErgPreis = pos.Number(priceField.c_str());
  // This test has to come before the fixed-price flag: ReadProjectSettings switches that flag on
  // for percentage units, and the fixed-price path would then overwrite wage cost and minutes.
  if (IsPercentUnit(unit))
    s.ErgGesamt = calc::PositionTotal(s.ErgPreis, quantity, true);
  else if (pos.Text(names.festOn.c_str()) == QLatin1String("True"))
    FixedPricePath(s, fkt, pos, level, quantity);
  else
    CalculatedPath(s, fkt, pos, level, quantity);
  pos.SetNumber(priceField.c_str(), s.ErgPreis);
  // Stays 0 for a percentage position, since that branch adds up no costs.
  pos.SetNumber("EPreis", s.ErgEPreis);
  pos.SetNumber("Gesamt", s.ErgGesamt);
}

}  // namespace calc

// ---------------------------------------------------------------- TPos_Kalk

namespace {

using projects::fields::LowTrimmed;
using projects::fields::Text;
double Number(const TVAccess& view, const std::string& field) {
  return controll::NumberOf(view, field);
}
using projects::fields::Flag;
void SetText(TVAccess& view, const std::string& field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}
void SetNumber(TVAccess& view, const std::string& field, double value) {
  view.SetFieldValue(field, vaccess_text::FormatValue(value, TFieldType::ftFloat));
}
// Flags are stored as text, and CalcPosTotal compares with exactly "True".
void SetFlag(TVAccess& view, const std::string& field, bool on) {
  view.SetFieldValue(field, std::string(on ? "True" : "False"));
}

// The catalogue price per unit: divided by the price unit when the firm's prices are per price
// unit. A price unit not set is written back as 1.
double PerPriceUnit(const calc::KalkSettings& settings, TVAccess& item, double price) {
  // Happens even when the division is switched off, so reading a price can change the catalogue
  // row's buffer.
  if (controll::IsUnset(item, "PreisEinheit")) item.SetFieldValue("PreisEinheit", std::string("1"));
  if (!settings.Mit_PreisEinh) return price;
  const double unit = Number(item, "PreisEinheit");
  // A price of 250 for a price unit of 100 gives 2.50. A stored 0 leaves the price undivided.
  return unit == 0 ? price : price / unit;
}

// The project's fixed-price list of level, 0 for the sales price; outside 0..10 no list.
int FixedPriceList(const TVAccess& fkt, int level) {
  return int(Number(fkt, LevelField("FESTGR", level)));
}
bool IsFixedPriceList(int n) {
  return n >= 1 && n <= 10;
}
std::string FixedPriceField(int n) {
  return "Festpr" + std::to_string(n);
}

}  // namespace

// The supplier price source may be null; ChooseSupplierPrice then leaves the article's own price
// in place.
TPos_Kalk::TPos_Kalk(const calc::KalkSettings& settings, calc::SupplierPrices* prices)
    : settings_(settings), prices_(prices) {}

TPos_Kalk::~TPos_Kalk() = default;

// Whatever the chosen Take method does not set goes back as it was read, such as the quantities,
// the keys and the chain links.
void TPos_Kalk::CalcFromCatalogue(char kind, TVAccess& fkt, TVAccess& catalogue, TVAccess& pos) {
  // Checked before anything is touched, so an unknown kind leaves both Record and the position as
  // they were.
  if (kind != 'M' && kind != 'S' && kind != 'G' && kind != 'F' && kind != 'L')
    throw std::invalid_argument(std::string("CalcFromCatalogue: unbekannte Art ") + kind);
  Record = {};
  ReadPosition(pos, Record);
  switch (kind) {
    case 'M':
      TakeMaterial(fkt, catalogue, Record);
      break;
    case 'S':
      TakeService(fkt, catalogue, Record);
      break;
    case 'G':
      TakeDevice(fkt, catalogue, Record);
      break;
    case 'F':
      TakeOutsideService(fkt, catalogue, Record);
      break;
    default:
      TakeWageKind(fkt, catalogue, Record);
      break;
  }
  WritePosition(pos, Record);
}

// This object is itself the calculation state, so the results can be read from its Erg members
// after the call. The total works on the same field buffers the caller passes in.
void TPos_Kalk::CalcPosTotal(TVAccess& fkt, TVAccess& pos, int level) {
  calc::ViewFields project(fkt), position(pos);
  calc::CalcPosTotal(*this, project, position, level);
}

void TPos_Kalk::ReadPosition(TVAccess& pos, TPosKalkRecord& r) {
  r.KZ = Text(pos, "KZ");
  r.Vor = int32_t(Number(pos, "VOR"));
  r.Selbst = int32_t(Number(pos, "SELBST"));
  r.Naechst = int32_t(Number(pos, "Naechst"));
  // The keys are held trimmed in the record; WritePosition pads them to their stored width again.
  r.KommNr = LowTrimmed(pos, "KommNr");
  r.LosNr = LowTrimmed(pos, "LOSNR");
  r.TitelNr = LowTrimmed(pos, "TitelNR");
  r.PosNr = LowTrimmed(pos, "PosNr");
  r.Art = uint8_t(Number(pos, "Art"));
  const QString kennung = Text(pos, "KENNUNG");
  // An empty mark becomes a blank, so that there is always one character to write back.
  r.Kennung = kennung.isEmpty() ? ' ' : kennung[0].toLatin1();
  r.Konto = Text(pos, "Pos_Konto");
  r.Gruppe = Text(pos, "Gruppe");
  ReadCalcBlock(pos, r);
  r.Bez1 = Text(pos, "PosBez1");
  r.Bez2 = Text(pos, "PosBez2");
  r.MwSt = uint8_t(Number(pos, "MwSt"));
  r.LieferNr = Text(pos, "LieferNr");
  r.MatLagerNr = Text(pos, "MatLagerNr");
  r.AkkordTArt = Text(pos, "Akkord_T_Art");
  r.AkkordPreis = Number(pos, "Akkord_Preis");
  r.Nachtrag = Flag(pos, "Nachtrag");
  r.UnterPosNr = int32_t(Number(pos, "UnterPosNr"));
  r.UnterPos = uint8_t(Number(pos, "UnterPos"));
}

void TPos_Kalk::ReadCalcBlock(TVAccess& pos, TPosKalkRecord& b) {
  // The arrays are used from index 1, matching the numbers in the field names, and WriteBlock runs
  // over the same ranges. A field added to one of the two has to be added to the other, or it is
  // lost or overwritten with its default.
  for (int i = 1; i <= 41; ++i) {
    const std::string field = (i < 10 ? "Menge0" : "Menge") + std::to_string(i);
    // Quantities and factors are read through their masks, other numbers directly; what the mask
    // yields is also what gets written back.
    b.Menge[i] = controll::FormattedNumberOf(pos, field, kQuantityMask);
  }
  b.Einheit = Text(pos, "EM");
  for (int l = 1; l <= 3; ++l) b.Preis[l] = Number(pos, LevelField("PREIS", l));
  b.EPreis = Number(pos, "EPREIS");
  b.Gesamt = Number(pos, "GESAMT");
  for (int k = 1; k <= 5; ++k)
    for (int l = 1; l <= 3; ++l) {
      b.Netto[k][l] = Number(pos, KindField("NETTO", k, l));
      b.Zeit[k][l] = Number(pos, KindField("ZEIT", k, l));
      b.Faktor[k][l] = controll::FormattedNumberOf(pos, KindField("FAKTOR", k, l), kFactorMask);
    }
  for (int l = 1; l <= 3; ++l) {
    b.KalkOn[l] = Flag(pos, LevelField("KALKON", l));
    b.FestOn[l] = Flag(pos, LevelField("FESTON", l));
    b.VKOn[l] = Flag(pos, LevelField("VKON", l));
  }
  for (int l = 1; l <= 3; ++l) b.StdLohn[l] = Number(pos, LevelField("STDLOHN", l));
  b.PreisEinh = Number(pos, "PreisEinh");
  b.StatDr = uint8_t(Number(pos, "StatDr"));
}

// Writes the unit unconditionally, unlike WritePosition, which keeps one that is already there.
void TPos_Kalk::WriteCalcBlock(TVAccess& pos, const TPosKalkRecord& b) {
  WriteBlock(pos, b, true);
}

void TPos_Kalk::WriteBlock(TVAccess& pos, const TPosKalkRecord& b, bool withUnit) {
  for (int i = 1; i <= 41; ++i) {
    const std::string field = (i < 10 ? "Menge0" : "Menge") + std::to_string(i);
    SetNumber(pos, field, b.Menge[i]);
  }
  if (withUnit) SetText(pos, "EM", b.Einheit);
  for (int l = 1; l <= 3; ++l) SetNumber(pos, LevelField("PREIS", l), b.Preis[l]);
  SetNumber(pos, "EPREIS", b.EPreis);
  SetNumber(pos, "GESAMT", b.Gesamt);
  for (int k = 1; k <= 5; ++k)
    for (int l = 1; l <= 3; ++l) {
      SetNumber(pos, KindField("NETTO", k, l), b.Netto[k][l]);
      SetNumber(pos, KindField("ZEIT", k, l), b.Zeit[k][l]);
      SetNumber(pos, KindField("FAKTOR", k, l), b.Faktor[k][l]);
    }
  for (int l = 1; l <= 3; ++l) {
    SetFlag(pos, LevelField("KALKON", l), b.KalkOn[l]);
    SetFlag(pos, LevelField("FESTON", l), b.FestOn[l]);
    SetFlag(pos, LevelField("VKON", l), b.VKOn[l]);
  }
  for (int l = 1; l <= 3; ++l) SetNumber(pos, LevelField("STDLOHN", l), b.StdLohn[l]);
  SetNumber(pos, "PreisEinh", b.PreisEinh);
  SetNumber(pos, "StatDr", b.StatDr);
}

void TPos_Kalk::WritePosition(TVAccess& pos, TPosKalkRecord& r) {
  SetText(pos, "KZ", r.KZ);
  SetNumber(pos, "VOR", r.Vor);
  SetNumber(pos, "SELBST", r.Selbst);
  SetNumber(pos, "Naechst", r.Naechst);
  // The widths and the kind of justification are part of the key: order number 10, lot 2, title
  // and position 10 each. Other padding would make the stored keys differ from those of the
  // remaining records.
  SetText(pos, "KommNr", TControllKeys::LeftJustify(r.KommNr, 10));
  SetText(pos, "LOSNR", TControllKeys::LeftJustify(r.LosNr, 2));
  SetText(pos, "TitelNR", TControllKeys::JustifyKey(r.TitelNr, 10));
  SetText(pos, "PosNr", TControllKeys::JustifyKey(r.PosNr, 10));
  SetNumber(pos, "Art", r.Art);
  SetText(pos, "KENNUNG", QString(QLatin1Char(r.Kennung)));
  SetText(pos, "Pos_Konto", r.Konto);
  SetText(pos, "Gruppe", r.Gruppe);
  // A unit the position already has stays.
  const bool withUnit = LowTrimmed(pos, "EM").isEmpty();
  // The decision rests on the position's own unit field, because the record may by now hold the
  // unit of the catalogue row.
  WriteBlock(pos, r, withUnit);
  SetText(pos, "PosBez1", r.Bez1);
  SetText(pos, "PosBez2", r.Bez2);
  SetNumber(pos, "MwSt", r.MwSt);
  SetText(pos, "LieferNr", r.LieferNr);
  SetText(pos, "MatLagerNr", r.MatLagerNr);
  SetText(pos, "Akkord_T_Art", r.AkkordTArt);
  SetNumber(pos, "Akkord_Preis", r.AkkordPreis);
  SetFlag(pos, "Nachtrag", r.Nachtrag);
  SetNumber(pos, "UnterPosNr", r.UnterPosNr);
  SetNumber(pos, "UnterPos", r.UnterPos);
}

// Call it after the unit is set, since the percentage test reads it, and before any adjustment for
// a single kind: it overwrites status, factors, wage rates and flags on all levels, and later
// changes to these are meant to win.
void TPos_Kalk::ReadProjectSettings(TVAccess& fkt, TPosKalkRecord& r) {
  r.StatDr = uint8_t(Number(fkt, "DrStat"));
  const bool percent = IsPercentUnit(r.Einheit);
  for (int l = 1; l <= 3; ++l) {
    r.FestOn[l] = Flag(fkt, LevelField("FESTON", l));
    r.StdLohn[l] = Number(fkt, LevelField("ANGEBLOHN", l));
    for (int k = 1; k <= 5; ++k)
      r.Faktor[k][l] = controll::FormattedNumberOf(fkt, KindField("FAKTOR", k, l), kFactorMask);
    // A percentage position keeps its stored price on every level, whatever the project says about
    // fixed prices.
    if (percent) r.FestOn[l] = 1;
    r.VKOn[l] = 0;
    // Calculation is on by default, so the total derives the wage cost from time and rate;
    // TakeWageKind switches it off in one case.
    r.KalkOn[l] = 1;
  }
}

void TPos_Kalk::TakeMaterial(TVAccess& fkt, TVAccess& mat, TPosKalkRecord& r) {
  r.Kennung = 'M';
  r.Konto = Text(mat, "M_Konto");
  r.Gruppe = Text(mat, "Gruppe");
  r.Bez1 = Text(mat, "Bezeichn");
  r.Bez2 = Text(mat, "Bez2");
  r.MatLagerNr = Text(mat, "LagerPlatz");
  r.Einheit = Text(mat, "Einheit");
  ReadProjectSettings(fkt, r);
  r.PreisEinh = Number(mat, "PreisEinheit");
  // The position never stores a price unit of 0.
  if (r.PreisEinh == 0) r.PreisEinh = 1;
  r.MwSt = uint8_t(Number(mat, "MwSt"));
  // Has to run before KalkEK is read below, so that the cost taken over reflects this call and not
  // an earlier state of the row.
  calc::CalcMaterialPurchasePrice(settings_.ControllSettings(), &fkt, mat, true, true);
  const double purchase = Number(mat, "KalkEK");
  const double calcFactor = controll::FormattedNumberOf(mat, "KalkFaktor", kFactorMask);
  for (int l = 1; l <= 3; ++l) {
    r.Zeit[1][l] = Round2(Number(mat, "Zeit"));
    r.Netto[1][l] = Round2(Number(mat, "PreisZeit"));
    // Kind 2 is the material cost; the wage part of the article goes into kind 1 above.
    r.Netto[2][l] = PerPriceUnit(settings_, mat, purchase);
    const int n = FixedPriceList(fkt, l);
    // A list from 1 to 10 only counts with the fixed-price flag on, while list 0 takes the sales
    // price in either case. For other values the price read from the position stays.
    if (r.FestOn[l] && IsFixedPriceList(n))
      r.Preis[l] = Round2(PerPriceUnit(settings_, mat, Number(mat, FixedPriceField(n))));
    if (n == 0) r.Preis[l] = Round2(PerPriceUnit(settings_, mat, Number(mat, "Verkauf")));
    // The article's own factor beats the project's: with 1.20 here and 1.15 in the project, 1.20
    // is used. Both 0 and 1 mean that the article has none.
    if (calcFactor != 0 && calcFactor != 1) r.Faktor[2][l] = calcFactor;
  }
  r.LieferNr = Text(mat, "LiefNr");
  // Comes last because a chosen supplier replaces the supplier number, the material cost and
  // possibly the price set above.
  if (settings_.MitLip) ChooseSupplierPrice(fkt, mat, r);
}

void TPos_Kalk::ChooseSupplierPrice(TVAccess& fkt, TVAccess& mat, TPosKalkRecord& r) {
  const QString article = Text(mat, "M_Konto");
  // Each early return in this method leaves the supplier and prices from the article row in force.
  if (TrimLow(article).isEmpty() || !prices_) return;
  masterdata::TLiefPreisInit init;
  init.callerTable = &fkt;
  init.convert = settings_.Euro;
  init.articleNo = article;
  init.supplierNo = Text(mat, "LiefNr");
  if (prices_->Init(init) < 0) return;
  prices_->Execute();
  const masterdata::TLiefPreisResult chosen = prices_->Result();
  const QString supplier = chosen.supplierNo;
  if (supplier.isEmpty()) return;
  r.LieferNr = supplier;
  // The chosen prices are taken as they come, without another division by the price unit. The
  // sales price is replaced only for list 0, so a price from a fixed list survives.
  for (int l = 1; l <= 3; ++l) {
    r.Netto[2][l] = chosen.calculatedPurchasePrice;
    if (FixedPriceList(fkt, l) == 0) r.Preis[l] = chosen.salesPricePerUnit;
  }
}

void TPos_Kalk::TakeService(TVAccess& fkt, TVAccess& lei, TPosKalkRecord& r) {
  r.Kennung = 'S';
  r.Konto = Text(lei, "L_Konto");
  r.Gruppe = Text(lei, "Gruppe");
  r.Bez1 = Text(lei, "Bezeichn");
  r.Bez2 = Text(lei, "Bez2");
  r.Einheit = Text(lei, "Einheit");
  r.MwSt = uint8_t(Number(lei, "MwSt"));
  ReadProjectSettings(fkt, r);
  // Evaluated after the project settings, which would otherwise overwrite the status 5 set here.
  const double status = Number(lei, "StatDr");
  if (status == 1) {
    r.Kennung = 'T';
    r.Art = 1;
  } else if (status == 2) {
    r.StatDr = 5;
  }
  r.AkkordTArt = Text(lei, "Tab_Art");
  // An empty field keeps the piecework price the position already had; a stored 0 replaces it.
  if (!LowTrimmed(lei, "Netto9").isEmpty()) r.AkkordPreis = Number(lei, "Netto9");
  // Both overheads are needed to work back from wage cost to hourly rate. A cost of 30 for 40
  // minutes is 45 an hour; less 5 overhead per hour that is 40, and with 60 percent overhead 40 /
  // 160 x 100 gives a rate of 25.
  const double overhead = Number(fkt, "GemKosten");
  const double overheadPerHour = Number(fkt, "GemKostenDM");
  for (int l = 1; l <= 3; ++l) {
    r.Zeit[1][l] = Number(lei, "Zeit1");
    for (int k = 1; k <= 5; ++k) r.Netto[k][l] = Number(lei, "Netto" + std::to_string(k));
    const int n = FixedPriceList(fkt, l);
    if (r.FestOn[l] && IsFixedPriceList(n)) {
      const double v = Number(lei, FixedPriceField(n));
      // A service without a price in the chosen list falls back to calculation; with the flag left
      // on, the total would use 0 as its fixed price.
      if (v == 0) r.FestOn[l] = 0;
      r.Preis[l] = v;
    }
    if (n == 0) r.Preis[l] = Round2(Number(lei, "VK"));
    // The hourly rate that reproduces the service's wage cost.
    if (settings_.StlPreis_in_Pos && r.Netto[1][l] != 0 && r.Zeit[1][l] != 0)
      r.StdLohn[l] =
          Round2(r.Netto[1][l] * 60 / r.Zeit[1][l] - overheadPerHour) / (overhead + 100) * 100;
  }
}

void TPos_Kalk::TakeDevice(TVAccess& fkt, TVAccess& ger, TPosKalkRecord& r) {
  r.Kennung = 'G';
  r.Konto = Text(ger, "G_Konto");
  r.Gruppe = Text(ger, "Gruppe");
  r.Bez1 = Text(ger, "Bezeichn");
  r.Bez2 = Text(ger, "Bez2");
  r.Einheit = Text(ger, "Einheit");
  r.MwSt = uint8_t(Number(ger, "MwSt"));
  ReadProjectSettings(fkt, r);
  double rate = Number(ger, "StdSatz");
  // An hourly rate of 90 becomes 1.50 per minute, unrounded. Rate and unit have to change
  // together, and the unit set here reaches the position only if it had none.
  if (settings_.Geraet_Min) {
    rate /= 60;
    r.Einheit = QStringLiteral("Min.");
  } else {
    r.Einheit = QStringLiteral("Std.");
  }
  for (int l = 1; l <= 3; ++l) r.Netto[4][l] = rate;
}

void TPos_Kalk::TakeOutsideService(TVAccess& fkt, TVAccess& frm, TPosKalkRecord& r) {
  r.Kennung = 'F';
  r.Konto = Text(frm, "F_Konto");
  r.Gruppe = Text(frm, "Gruppe");
  r.Bez1 = Text(frm, "Bezeichn");
  r.Bez2 = Text(frm, "Bez2");
  r.Einheit = Text(frm, "Einheit");
  r.MwSt = uint8_t(Number(frm, "MwSt"));
  ReadProjectSettings(fkt, r);
  for (int l = 1; l <= 3; ++l) {
    // The price is the cost of kind 3, while the time goes to kind 1, where the total turns it
    // into wage cost at the project's rate.
    r.Netto[3][l] = Number(frm, "Preis");
    r.Zeit[1][l] = Number(frm, "Zeit");
  }
}

void TPos_Kalk::TakeWageKind(TVAccess& fkt, TVAccess& lha, TPosKalkRecord& r) {
  r.Kennung = 'L';
  r.Konto = Text(lha, "Konto");
  r.Gruppe = Text(lha, "Gruppe");
  r.Bez1 = Text(lha, "Bezeichn");
  r.Bez2 = Text(lha, "Bez2");
  // No unit is taken from the wage row, so the percentage test uses the unit the position already
  // has.
  ReadProjectSettings(fkt, r);
  const double overhead = Number(fkt, "GemKosten");
  const double overheadPerHour = Number(fkt, "GemKostenDM");
  const bool noOverhead = Flag(lha, "K_L_a");
  for (int l = 1; l <= 3; ++l) {
    double p = Number(lha, "Lohn");
    const double percent = Number(lha, "ZulProz");
    // The percentage applies to the base wage only, before the fixed bonuses: 20 plus 10 percent
    // is 22, and a bonus of 1 makes 23.
    if (percent != 0) p += 0.01 * percent * p;
    for (const char* bonus : {"Zul1", "Zul2", "Zul3"}) p += Number(lha, bonus);
    // Stored before overhead, because the total adds the overhead itself when it forms the minute
    // rate.
    r.StdLohn[l] = p;
    // Sixty minutes make one unit of the position one hour, so the cost below is an hourly cost.
    r.Zeit[1][l] = 60;
    // Without overhead the calculation must be off, or the total would replace this cost by one
    // that includes it. Otherwise 23 with 50 percent and 2 per hour becomes 23 + 11.50 + 2 =
    // 36.50.
    if (noOverhead)
      r.KalkOn[l] = 0;
    else
      p += 0.01 * p * overhead + overheadPerHour;
    r.Netto[1][l] = Round2(p);
    // The fixed price includes the wage factor and is rounded; without the flag the price is only
    // provisional, since the total calculates it anew.
    r.Preis[l] = r.FestOn[l] ? Round2(p * r.Faktor[1][l]) : p;
  }
}
