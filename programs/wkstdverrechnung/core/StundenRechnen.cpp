/*
 * Turns the values of one year record into cost totals, hourly rates and wage averages.
 * StundenRechnen runs four steps that share one result object, and their order matters: the
 * capacity step subtracts azK and uses GK from the two steps before it, and the wage step compares
 * its average with SVS. The steps look values up by name in the record and do not change it.
 */
#include "StundenRechnen.h"

#include <cmath>

#include "CommercialRound.h"
#include "ControllKeys.h"

namespace {

// Material and Einzelkosten count towards GK here, so KapazitaetRechnen has to take them out
// again. MatZS is a percentage and is not in the list.
constexpr const char* kKosten[] = {
    "Material",    "Lohn",        "FrLeistungen", "Hilfsstoffe", "Versicherung", "Gebuehren",
    "SRBeratung",  "Buerokosten", "Miete",        "Leasing",     "Energiekost",  "Kreditkosten",
    "Reparaturen", "GAufwand",    "Werbung",      "KfzKosten",   "Reisekosten",  "Einzelkosten",
    "Steuern",     "GGueter",     "sonstKosten",  "EigenLohn",   "ZinsEigenKap", "Abschreibung",
    "EigeneMiete", "Wagnis"};

constexpr const char* kAzubiKosten[] = {"azGehalt",    "azSonstGeld", "azAnteile", "azFrLeistung",
                                        "azBeitrGG",   "azKostAusb",  "azUeBKost", "azKostLehrg",
                                        "azKostLehrr", "azKostZP",    "azKostGP",  "azKostSonst"};

constexpr const char* kAzubiAusfall[] = {"azWTage",  "azFeiertage", "azUrlaubstag", "azKranktage",
                                         "azBSTage", "azUeBUnterw", "azSonstAusft"};

constexpr const char* kAusfall[] = {"WTage", "Feiertage", "Urlaubstage", "Ausfalltage",
                                    "Krankheitstag"};

// A result as its shown text reads back.
double Shown(double value) {
  return AtFifteenDigits(value);
}

template <size_t N>
double Sum(const TStundenDaten& data, const char* const (&names)[N]) {
  double sum = 0;
  for (const char* name : names) sum += data.Wert(name);
  return sum;
}

}  // namespace

double Runden(double value) {
  const double rounded = TControllKeys::RoundReal(value, 2);
  // Infinity and NaN must come back as they are: AzubiSatzRechnen recognises a failed division by
  // them.
  if (!std::isfinite(rounded) || std::abs(rounded) >= 1e13) return rounded;
  // The rounding hands back the value as a 6-byte real holds it; the window shows the decimal.
  return std::round(rounded * 100) / 100;
}

QString AlsText(double value) {
  // Negative zero also compares equal to 0, so "-0" is not displayed.
  if (value == 0) return QStringLiteral("0");
  QString text = QString::number(value, 'g', 15);
  text.replace(u'.', u',');
  text.replace(QStringLiteral("e+"), QStringLiteral("E"));
  text.replace(u'e', u'E');
  return text;
}

double AlsZahl(const QString& text) {
  QString t = text.trimmed();
  t.replace(u',', u'.');
  bool ok = false;
  const double value = t.toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0;
}

void GesamtkostenRechnen(const TStundenDaten& data, TStundenErgebnisse& r) {
  r.GK = Shown(Sum(data, kKosten));
}

void AzubiSatzRechnen(const TStundenDaten& data, TStundenErgebnisse& r) {
  r.azK = Shown(Sum(data, kAzubiKosten));
  r.azATage = data.Wert("azTage") - Sum(data, kAzubiAusfall);
  r.azAStdJahr = Shown(r.azATage * data.Wert("azTStd"));
  r.AzubiSatzUnlogisch = false;
  const double prodStd = data.Wert("azProdStd");
  // With no hours or no productive share there is nothing to divide by; azStdvs keeps the value it
  // came in with and no warning is raised.
  if (r.azAStdJahr == 0 || prodStd == 0) return;
  // Example: costs of 12000, 1600 hours a year and 50 % productive time give 12000 / 800 = 15.
  const double satz = Runden(r.azK / (r.azAStdJahr * (prodStd / 100)));
  if (std::isfinite(satz))
    r.azStdvs = satz;
  else
    r.AzubiSatzUnlogisch = true;
}

void KapazitaetRechnen(const TStundenDaten& data, TStundenErgebnisse& r) {
  r.Arbeitstage = data.Wert("TageJahr") - Sum(data, kAusfall);
  r.JKapStd = Shown(r.Arbeitstage * data.Wert("Arbeitsstd") * data.Wert("Beschaeftigte"));
  r.FaktStunden = Runden(r.JKapStd * data.Wert("KorrekturFakt"));
  if (r.FaktStunden == 0) return;
  const double material = data.Wert("Material");
  // Example: GK 100000, Material 20000 with MatZS 10, Einzelkosten 3000 and azK 5000 leave 70000;
  // over 2000 FaktStunden that is an SVS of 35.
  const double umlage =
      r.GK - material - material / 100 * data.Wert("MatZS") - data.Wert("Einzelkosten") - r.azK;
  r.SVS = Runden(umlage / r.FaktStunden);
}

void MittellohnRechnen(const TStundenDaten& data, TStundenErgebnisse& r) {
  r.AnzG = r.SLG = r.SGG = 0;
  for (int n = 0; n < 11; ++n) {
    const std::string row = std::to_string(n + 1);
    const double anz = data.Wert("Anz" + row);
    const double sl = data.Wert("SL" + row);
    r.SG[n] = Shown(anz * sl);
    r.AnzG += anz;
    r.SLG += sl;
    r.SGG += r.SG[n];
  }
  r.SLG = Shown(r.SLG);
  r.SGG = Shown(r.SGG);
  // Fewer people in the groups than Beschaeftigte raises no warning.
  r.AnzahlWarnung = r.AnzG > data.Wert("Beschaeftigte");
  r.BM = r.AnzG != 0 ? Runden(r.SGG / r.AnzG) : 0;
  // The surcharge of SVS over the average wage in percent: SVS 45 and BM 15 give (3 - 1) * 100 =
  // 200.
  r.LK = r.BM != 0 ? Runden((r.SVS / r.BM - 1) * 100) : 0;
}

TStundenErgebnisse StundenRechnen(const TStundenDaten& data, const TStundenErgebnisse& previous) {
  TStundenErgebnisse r;
  // Both must be set before the steps run, because a step that cannot compute its rate returns
  // without writing it.
  r.azStdvs = previous.azStdvs;
  r.SVS = previous.SVS;
  GesamtkostenRechnen(data, r);
  AzubiSatzRechnen(data, r);
  KapazitaetRechnen(data, r);
  MittellohnRechnen(data, r);
  return r;
}
