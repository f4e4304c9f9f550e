// The values of the calculation print: what a position row and a parts-list line write into the
// buffers and labels, and the summary of the whole project at the end of a run. Nothing of it is
// stored.
#include <string>

#include "ControllKeys.h"
#include "ControllSettings.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "calc/core/MaterialPrices.h"
#include "calc/core/PosKalk.h"
#include "calc/core/PosKalkRules.h"
#include "calc/print/CalcPrintRun.h"
#include "projectdata/core/FieldReads.h"

namespace calc {

namespace fields = projects::fields;

namespace {

std::string Kind(int k) {
  return std::to_string(k);
}

// Factors and multipliers as the engine reads them: by the mask "0.000000".
double FactorOf(const TVAccess& view, const std::string& field) {
  return controll::FormattedNumberOf(view, field, kFactorMask);
}

const QString kLineAmountMask = QStringLiteral("##,###,###.##");
const QString kLineQuantityMask = QStringLiteral("#######.##");

}  // namespace

// Works on the engine's results, so the engine must have priced the current position before. When
// nachtrag_ is set, positions count only if there is a selection.
void CalcPrintRun::AddSummarySums(double q, int statDr) {
  if ((nachtrag_ && selectionSize_ == 0) || IsNonAdding(statDr)) return;
  const std::string l = L();
  timeSum_ += TControllKeys::Round2(q * PosReal("ZEIT1" + l));
  // A fixed price has no factors to average, so the position is left out of calculated_ and
  // factor_. Its total goes into the fifth gross sum alone, without being multiplied by q.
  if (fields::Flag(*views_.pos, "FESTON" + l)) {
    for (int k = 1; k <= 5; ++k) netto_[k] += TControllKeys::Round2(q * engine_.ErgNetto[k]);
    brutto_[5] += engine_.ErgGesamt;
    return;
  }
  ++calculated_;
  for (int k = 1; k <= 5; ++k) {
    netto_[k] += TControllKeys::Round2(q * engine_.ErgNetto[k]);
    // A factor of 0 counts as 1, in the rest of the row too.
    if (engine_.ErgFaktor[k] == 0) engine_.ErgFaktor[k] = 1;
    // WriteSummary divides this sum by calculated_: factors of 1.2 and 0 add up to 2.2 and average
    // 1.1.
    factor_[k] += engine_.ErgFaktor[k];
    brutto_[k] += TControllKeys::Round2(q * engine_.ErgWert[k]);
  }
}

// Does nothing unless the firm calculates copper separately from its prices; positions of status
// 3, 5 and 7 are left out. The rules give weight and value for one unit, and q scales them to the
// position.
void CalcPrintRun::AddCopper(double q, int statDr) {
  if (!firm_.mitCU || firm_.Kupferinkl || statDr == 3 || statDr == 5 || statDr == 7) return;
  TControllFirmSettings copper;
  copper.DEL1 = firm_.DEL1;
  copper.Kupferinkl = firm_.Kupferinkl;
  copper.Mit_PreisEinh = firm_.Mit_PreisEinh;
  double value = 0, weight = 0;
  PositionCopperValue(copper, *views_.pos, *views_.mat, *views_.stk, Level(), project_.copperQuote,
                      value, weight);
  cuWeight_ += q * weight;
  cuValue_ += q * value;
}

// Fills the position and project buffers from the engine's results and returns the position's
// minutes in t. The order matters: the level-1 names are filled first, because later steps read
// and change them.
void CalcPrintRun::PositionValues(double q, int statDr, double& t) {
  TVAccess& pos = *views_.pos;
  const std::string l = L();

  // The layouts use the level-1 names whatever level is printed.
  if (Level() != 1) {
    for (int k = 1; k <= 5; ++k) {
      SetPos("NETTO" + Kind(k) + "1", engine_.ErgNetto[k]);
      SetPos("FAKTOR" + Kind(k) + "1", engine_.ErgFaktor[k]);
      SetFkt("MULTIPL" + Kind(k) + "1", controll::NumberOf(*views_.fkt, "MULTIPL" + Kind(k) + l));
    }
    // At level 2, for example, ZEIT12 is copied to ZEIT11 and PREIS2 to PREIS1. At level 1 these
    // fields already are the right ones.
    SetPos("ZEIT11", PosReal("ZEIT1" + l));
    SetPos("PREIS1", PosReal("PREIS" + l));
  }

  const bool percent = IsPercentUnit(fields::Text(pos, "EM"));
  double p = 0;
  if (percent) {
    // The sum is written back into one of its own terms, so the buffer must be freshly read for
    // each position; a second call at level 1 would add the other term again.
    p = PosReal("NETTO51") + PosReal("NETTO7" + l);
    SetPos("NETTO51", p);
  }

  double zeit = PosReal("ZEIT1" + l);
  if (timeFactor_ != 1.0) {
    // The scaled time goes into the level's own field and into the level-1 name, so layouts see
    // the same time under both.
    zeit *= timeFactor_;
    SetPos("ZEIT1" + l, zeit);
    SetPos("ZEIT11", zeit);
  }
  t = TControllKeys::Round2(q * zeit);
  SetPos("ZEIT51", t);
  if (options.MinPreis != 0) SetPos("ZEIT52", t * options.MinPreis);

  const QString status = StatusText(statDr);
  // In the time list, statuses 1, 3 and 8 lose their time, and 7 and 9 do so unless CBZeit is set.
  // Since t is a reference, the caller gets the 0 as well.
  if (mode == CalcPrintMode::kTime && (statDr == 1 || statDr == 3 || statDr == 8 ||
                                       (!options.CBZeit && (statDr == 7 || statDr == 9)))) {
    t = 0;
    SetPos("ZEIT51", 0);
  }

  const double gesamt = engine_.ErgGesamt;
  const double epreis = engine_.ErgEPreis;
  if (percent) {
    SetPos("SD01", p);
    SetPos("SD02", gesamt);
    SetPos("SD03", gesamt - p);
    SetPos("SD04", gesamt);
    SetPos("SD05", gesamt - p);
  } else {
    // The fields hold unit cost, unit price, their difference, the total and the total's margin.
    // With q 10, cost 8, price 10 and total 100 they are 8, 10, 2, 100 and 20. A percent position
    // has no unit cost, so p takes its place above.
    SetPos("SD01", epreis);
    SetPos("SD02", engine_.ErgPreis);
    SetPos("SD03", engine_.ErgPreis - epreis);
    SetPos("SD04", gesamt);
    SetPos("SD05", gesamt - q * epreis);
  }

  const bool nonAdding = IsNonAdding(statDr);
  // The running sum adds up cost, not price: q 10 at cost 8 adds 80. It is written to the project
  // buffer for non-adding positions too, so their row shows the sum reached so far.
  if (!nonAdding) runningSum_ = controll::Stored(runningSum_ + (percent ? p : q * epreis));
  SetFkt("Summe01", runningSum_);

  const auto zeroAuxiliary = [this] {
    for (const char* field : {"SD01", "SD02", "SD03", "SD04", "SD05"}) SetPos(field, 0);
  };
  if (fields::Flag(pos, "FESTON" + l)) {
    // A non-adding fixed price also loses its GESAMT, the field AddPositionValue reads in the
    // modes that sum amounts. Without a fixed price only the auxiliary fields are cleared and
    // GESAMT stays.
    if (nonAdding) {
      pos.SetFieldValue("StatAnz", FixedPriceStatusText(statDr).toStdString());
      zeroAuxiliary();
      SetPos("GESAMT", 0);
    } else {
      pos.SetFieldValue("StatAnz", (status + QStringLiteral(" Festpreis")).toStdString());
    }
  } else {
    pos.SetFieldValue("StatAnz", status.toStdString());
    if (nonAdding) zeroAuxiliary();
  }
}

// Prices the parts-list line the view stands on, with the factors of the position and the
// multipliers of the project, so both buffers must belong to that line.
void CalcPrintRun::PartsLineValues(print::TQRBand& band) {
  const TVAccess& stk = *views_.stk;
  const std::string l = L();
  const QString art1 = fields::Text(stk, "Art1");
  const double perUnit = LineQuantity(stk, Level());
  const double m = parts_.Multiplier();
  const double quantity = PartsQuantity(*views_.pos, project_.partialCount, project_.vob);

  double cost = 0, values = 0;
  for (int k = 1; k <= 5; ++k) {
    double price = controll::NumberOf(stk, "Preis" + Kind(k) + "_" + l);
    const double factor = FactorOf(*views_.pos, "FAKTOR" + Kind(k) + l);
    const double multiplier = FactorOf(*views_.fkt, "MULTIPL" + Kind(k) + l);
    double value = 0;
    if (k == 1 && art1 == u"L") {
      // An hourly price of 60 with 10 percent overhead and an amount of 2 becomes 68, or about
      // 1.13 per minute at factor and multiplier 1. Ohne_Kalk leaves out both kinds of overhead.
      if (!fields::Flag(stk, "Ohne_Kalk"))
        price = price + price * 0.01 * project_.overheadPercent + project_.overheadAmount;
      // The wage price is per hour, the line counts minutes.
      value = price * factor * multiplier / 60;
    } else {
      value = price * factor * multiplier;
    }
    // The net price is summed before factor and multiplier and is not divided by 60, so for a wage
    // line it stays the hourly price, overhead included.
    cost += price;
    values += value;
  }
  // Rounded before the quantity is applied, so the printed total equals the printed unit price
  // times the quantity: 0.333 becomes 0.33, and 100 units give 33.00, not 33.30.
  const double perPositionUnit = TControllKeys::Round2(values * perUnit * m);
  const double total = perPositionUnit * quantity;
  const double lineQuantity = quantity * perUnit * m;
  // Puts the quantity for the whole position into the buffer: 5 units with 2 pieces each and a
  // list multiplier of 3 give 30.
  views_.stk->SetFieldValue("Menge" + l, lineQuantity);

  // Answers false for a name that is not a price and leaves the caption alone, so other labels on
  // the band keep their text.
  const auto amountOf = [&](const QString& name, QString* caption) {
    if (name == u"StkEinzelpreis")
      *caption = print::FormatNumberByMask(kLineAmountMask, perPositionUnit);
    else if (name == u"StkGesamtpreis")
      *caption = print::FormatNumberByMask(kLineAmountMask, total);
    else if (name == u"StkNettopreis")
      *caption = print::FormatNumberByMask(kLineAmountMask, cost);
    else
      return false;
    return true;
  };
  for (print::TQRPrintable* element : band.Elements()) {
    QString caption;
    // Data labels get their prices whatever CBSTKPreis says; the option governs the plain labels
    // only.
    if (auto* data = dynamic_cast<print::TWKDBLabel*>(element)) {
      if (data->VarName == u"StkGESMenge")
        data->Caption = print::FormatNumberByMask(kLineQuantityMask, lineQuantity);
      else if (amountOf(data->VarName, &caption))
        data->Caption = caption;
    } else if (auto* label = dynamic_cast<print::TWKLabel*>(element)) {
      if (!amountOf(label->VarName, &caption)) continue;
      // Shown again when a later run asks for the prices.
      label->Visible = options.CBSTKPreis;
      if (options.CBSTKPreis) label->Caption = caption;
    }
  }
}

// Belongs after the last position, when the sums are complete. The results go under the level-1
// names, whatever level was printed.
void CalcPrintRun::WriteSummary() {
  SetFkt("CU_Gewicht", cuWeight_);
  SetFkt("CU_Wert", cuValue_);
  SetFkt("ZEIT1", timeSum_);
  for (int k = 1; k <= 5; ++k) {
    const std::string field = Kind(k) + "1";
    SetFkt("NETTO" + field, netto_[k]);
    // Without calculated positions there is nothing to average.
    const bool average = netto_[k] != 0 && brutto_[k] != 0 && calculated_ > 0;
    SetFkt("MULTIPL" + field, average ? factor_[k] / calculated_ : 0);
    SetFkt("BRUTTO" + field, brutto_[k]);
  }
}

}  // namespace calc
