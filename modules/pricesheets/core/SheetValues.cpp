/*
 * Computes the fields of sheets 221 and 222 and the rows of the position sheets. Recalculate works
 * on a map from field name to display text: a result is rounded, stored as text and parsed again
 * by later formulas, so the sheets add up from the figures they show. The order of its statements
 * is therefore part of the calculation. FillPositionSheets stands apart from that map; it looks
 * selected ids up in a TPositionTable and builds the rows of both position sheets from the same
 * totals.
 */
#include "pricesheets/core/SheetValues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "pricesheets/core/ExchangeFiles.h"

namespace pricesheets {

namespace {

// Both ends are included: "x", 2, 5 gives x2 to x5, and from above to gives an empty list.
QStringList Numbered(const char* stem, int from, int to) {
  QStringList names;
  for (int n = from; n <= to; ++n) names << QString::fromLatin1(stem) + QString::number(n);
  return names;
}

// The sheet's fields while one pass runs.
class Pass {
 public:
  explicit Pass(TSheetFields& fields) : fields_(fields) {}

  // A field that is not in the map reads as 0, like one whose text is no amount.
  double V(const QString& name) const { return ParseAmount(fields_.value(name)); }
  void Set(const QString& name, double value, int decimals = 2) {
    // A divisor the sheets leave unguarded (a wage overhead of -100 %) shows 0,00 instead of
    // a text that is no amount.
    if (!std::isfinite(value)) value = 0;
    // From here on only the rounded figure exists: 31.578947 is stored as "31,58", and a later V
    // returns 31.58.
    fields_[name] = AmountText(RoundTo(decimals, value), decimals);
  }
  // zero guard on `guard`
  void SetGuarded(const QString& name, double guard, double value) {
    // The caller has already evaluated value, so a division by a zero guard has produced an
    // infinity or NaN by now; it is dropped here in favour of 0.
    Set(name, guard == 0 ? 0 : value);
  }
  // Copies the text, so the target keeps the source's decimals and cannot differ from it by
  // rounding.
  void Copy(const QString& from, const QString& to) { fields_[to] = fields_.value(from); }

 private:
  TSheetFields& fields_;
};

QString S(const char* name) {
  return QString::fromLatin1(name);
}

}  // namespace

// Every dot counts as grouping: "1.234,50" gives 1234.5, but "12.5" gives 125. Empty or unreadable
// text gives 0.
double ParseAmount(const QString& text) {
  if (text.isEmpty()) return 0;
  QString t = text;
  t.remove(u'.');
  double v = 0;
  return ParseExchangeNumber(t, v) ? v : 0;
}

QString AmountText(double value, int decimals) {
  // Clears the sign of a negative zero, which would print as "-0,00". RoundTo(2, -0.001) returns
  // such a value, so callers should round before formatting.
  if (value == 0) value = 0;
  // Sheet 223 shows ten of these per row: written directly, with the German grouping.
  char buffer[400];
  // The largest double needs 309 digits in fixed form, so the buffer has ample room for sign,
  // point and the two or three decimals used here.
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
  const char* digits = buffer + (buffer[0] == '-' ? 1 : 0);
  const char* point = std::find(digits, static_cast<const char*>(end), '.');
  QString text;
  text.reserve(qsizetype(end - buffer) + (point - digits) / 3 + 1);
  if (digits != buffer) text += u'-';
  for (const char* c = digits; c != point; ++c) {
    text += QLatin1Char(*c);
    // Counts the digits still to come before the point: in 1234567 six remain after the 1 and
    // three after the 4, giving "1.234.567".
    const auto left = point - c - 1;
    if (left > 0 && left % 3 == 0) text += u'.';
  }
  if (point != end) {
    text += u',';
    for (const char* c = point + 1; c != end; ++c) text += QLatin1Char(*c);
  }
  return text;
}

// Input fields holding percentages: Recalculate only rewrites them in its own format. WagnisGewinn
// starts at 2 because number 1 is computed.
const QStringList& PercentFields() {
  static const QStringList names = [] {
    QStringList n{S("pEdit_a1_Lohnnebenkosten1")};
    n << Numbered("pEdit_a1_Baustellengemeinkosten", 1, 5)
      << Numbered("pEdit_a1_WagnisGewinn", 2, 5) << Numbered("pEdit_a1_betriebsbezWagnis", 1, 5)
      << Numbered("pEdit_a1_leistungsbezWagnis", 1, 5);
    n << S("pEdit_b1_Lohnnebenkosten2") << S("pEdit_b2_Stoffkosten3")
      << S("pEdit_b2_Geraetekosten3") << S("pEdit_b2_SonstigeKosten3")
      << S("pEdit_b2_Nachunternehmerleistungen3");
    return n;
  }();
  return names;
}

// Input fields holding amounts. Of the split fields just 2 and 3 belong here; 1 and 4 are written
// by Recalculate.
const QStringList& AmountFields() {
  static const QStringList names = [] {
    QStringList n{S("eEdit_b2_LohnkostenHilfsloehne2"),
                  S("eEdit_b2_LohnkostenHilfsloehne3"),
                  S("eEdit_b2_Gehaltskosten"),
                  S("eEdit_b2_Vorhalten"),
                  S("eEdit_b2_Transport"),
                  S("eEdit_b2_Sonderkosten"),
                  S("eEdit_b2_AllgemeineGeschaeftskosten"),
                  S("eEdit_b2_betriebsbezWagnis"),
                  S("eEdit_b2_leistungsbezWagnis")};
    for (const char* stem :
         {"eEdit_b2_Zus_eLohnkosten", "eEdit_b2_Zus_Stoffkosten", "eEdit_b2_Zus_Geraetekosten",
          "eEdit_b2_Zus_sKosten", "eEdit_b2_Zus_NachUnterLeist"})
      n << Numbered(stem, 2, 3);
    return n;
  }();
  return names;
}

// Derived by running Recalculate once on empty data and taking the names that are not inputs, so a
// field newly set there joins the list by itself. Recalculate must not call this function, as the
// static would then be initialised from within itself.
const QStringList& ComputedFields() {
  static const QStringList names = [] {
    TSheetFields fields;
    Recalculate(TData{}, fields);
    QStringList n;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
      if (!PercentFields().contains(it.key()) && !AmountFields().contains(it.key())) n << it.key();
    n.sort();
    return n;
  }();
  return names;
}

void Recalculate(const TData& d, TSheetFields& fields) {
  Pass p(fields);
  // Brings the inputs into display form before they are used: "12,5" becomes "12,50", and missing
  // or unreadable ones become "0,00".
  for (const QStringList* list : {&PercentFields(), &AmountFields()})
    for (const QString& name : *list) p.Set(name, p.V(name));

  const double hours = d.Zeit_Std;
  // ---- 221, page 1: wages
  const QString KL = S("eEdit_a1_Kalkulationslohn"), VL = S("eEdit_a1_Verrechnungslohn"),
                ML = S("eEdit_a1_Mittellohn");
  // With 100 hours, a wage gross of 5000, a wage net of 4000 and 2 of AllgemeineNebenkosten per
  // hour, VL is 50,00 and KL is (4000 - 200) / 100 = 38,00. Without hours both are 0.
  p.SetGuarded(VL, hours, d.Lohn.Brutto2 / hours);
  p.SetGuarded(KL, hours, (d.Lohn.Netto - hours * d.AllgemeineNebenkosten) / hours);
  // Continuing that example, 50 / 38 gives 31,58 percent, and the next line turns the rounded
  // percentage back into 12,00.
  p.SetGuarded(S("pEdit_a1_ZuschlagKalkulationslohn1"), p.V(KL), p.V(VL) / p.V(KL) * 100 - 100);
  p.Set(S("eEdit_a1_ZuschlagKalkulationslohn2"),
        p.V(S("pEdit_a1_ZuschlagKalkulationslohn1")) / 100 * p.V(KL));
  // With LohnKosten_Proz at 90, ML is 38 / 190 * 100 = 20,00. The supplements are then 90 percent
  // in total: if 10 are entered as Lohnnebenkosten, 80 remain for Lohnzusatzkosten, and 16,00 and
  // 2,00 lead from 20,00 back to 38,00.
  p.Set(ML, p.V(KL) / (d.LohnKosten_Proz + 100) * 100);
  p.SetGuarded(S("pEdit_a1_Lohnzusatzkosten1"), p.V(ML),
               p.V(KL) / p.V(ML) * 100 - 100 - p.V(S("pEdit_a1_Lohnnebenkosten1")));
  p.Set(S("eEdit_a1_Lohnzusatzkosten2"), p.V(S("pEdit_a1_Lohnzusatzkosten1")) / 100 * p.V(ML));
  p.Set(S("eEdit_a1_Lohnnebenkosten2"), p.V(S("pEdit_a1_Lohnnebenkosten1")) / 100 * p.V(ML));

  // ---- 221, page 2: costs by kind
  p.Set(S("eEdit_a2_EigeneLohnkosten2"), d.Lohn.Brutto2);
  p.Set(S("eEdit_a2_Stoffkosten3"), d.Material.Brutto2);
  p.Set(S("eEdit_a2_Geraetekosten3"), d.Geraete.Brutto2);
  p.Set(S("eEdit_a2_SonstigeKosten3"), d.Sonstige.Brutto2);
  p.Set(S("eEdit_a2_Nachunternehmerleistung3"), d.Fremdleistungen.Brutto2);
  p.Set(S("eEdit_a2_Stoffkosten1"), d.Material.Netto);
  p.Set(S("eEdit_a2_Geraetekosten1"), d.Geraete.Netto);
  p.Set(S("eEdit_a2_SonstigeKosten1"), d.Sonstige.Netto);
  p.Set(S("eEdit_a2_Nachunternehmerleistung1"), d.Fremdleistungen.Netto);
  p.Copy(VL, S("eEdit_a2_EigeneLohnkosten3"));
  p.Set(S("zEdit_a2_EigeneLohnkosten4"), hours, 3);
  static const char* const kKinds221[] = {"Stoffkosten", "Geraetekosten", "SonstigeKosten",
                                          "Nachunternehmerleistung"};
  // The names differ in their first letter and last digit: e…1 is net, e…3 gross and p…2 the
  // surcharge. Net 200 and gross 250 give 25,00 percent; a net of 0 gives 0.
  for (const char* kind : kKinds221) {
    const QString stem = S("Edit_a2_") + S(kind);
    const double net = p.V(u'e' + stem + u'1');
    p.SetGuarded(u'p' + stem + u'2', net, p.V(u'e' + stem + u'3') / net * 100 - 100);
  }
  // Adds the rounded amounts shown above it, so the column adds up exactly as displayed.
  p.Set(S("eEdit_a2_Angebotssumme3"),
        p.V(S("eEdit_a2_EigeneLohnkosten2")) + p.V(S("eEdit_a2_Stoffkosten3")) +
            p.V(S("eEdit_a2_Geraetekosten3")) + p.V(S("eEdit_a2_SonstigeKosten3")) +
            p.V(S("eEdit_a2_Nachunternehmerleistung3")));

  // ---- 221, page 1: surcharge table
  p.Copy(S("pEdit_a1_ZuschlagKalkulationslohn1"), S("pEdit_a1_Gesamtzuschlaege1"));
  // Needs the percentages of page 2, which is why this part of page 1 comes after it.
  p.Copy(S("pEdit_a2_Stoffkosten2"), S("pEdit_a1_Gesamtzuschlaege2"));
  p.Copy(S("pEdit_a2_Geraetekosten2"), S("pEdit_a1_Gesamtzuschlaege3"));
  p.Copy(S("pEdit_a2_SonstigeKosten2"), S("pEdit_a1_Gesamtzuschlaege4"));
  p.Copy(S("pEdit_a2_Nachunternehmerleistung2"), S("pEdit_a1_Gesamtzuschlaege5"));
  // In the example (50 - 38 - 2) / 38 gives 26,32 percent, less the two risk shares entered. It
  // has to be set before the loop below, which subtracts it.
  p.SetGuarded(S("pEdit_a1_WagnisGewinn1"), p.V(KL),
               (p.V(VL) - p.V(KL) - d.AllgemeineNebenkosten) / p.V(KL) * 100 -
                   p.V(S("pEdit_a1_betriebsbezWagnis1")) - p.V(S("pEdit_a1_leistungsbezWagnis1")));
  // What the other shares leave of the total surcharge: 31,58 - 26,32 = 5,26 for wages when the
  // remaining inputs are 0. For 2 to 5 WagnisGewinn is an input.
  for (int n = 1; n <= 5; ++n) {
    const QString i = QString::number(n);
    p.Set(S("pEdit_a1_AllgemeineGeschaeftskosten") + i,
          p.V(S("pEdit_a1_Gesamtzuschlaege") + i) - p.V(S("pEdit_a1_Baustellengemeinkosten") + i) -
              p.V(S("pEdit_a1_WagnisGewinn") + i) - p.V(S("pEdit_a1_betriebsbezWagnis") + i) -
              p.V(S("pEdit_a1_leistungsbezWagnis") + i));
  }

  // ---- 222
  const QString KK = S("eEdit_b1_Kalkulationskosten");
  p.SetGuarded(KK, hours, (d.Lohn.Netto - hours * d.AllgemeineNebenkosten) / hours);
  p.Set(S("eEdit_b1_Mittellohn"), p.V(KK) / (d.LohnKosten_Proz + 100) * 100);
  p.Copy(KK, S("eEdit_b1_UmlageAufLohn1"));
  p.Copy(KK, S("eEdit_b2_EigeneLohnkosten1"));
  p.Set(S("eEdit_b2_EigeneLohnkosten2"), hours, 3);
  // Multiplies the displayed hours by the displayed hourly cost, so the product can differ
  // slightly from the wage net in d.
  p.Set(S("eEdit_b2_EigeneLohnkosten3"),
        p.V(S("eEdit_b2_EigeneLohnkosten2")) * p.V(S("eEdit_b2_EigeneLohnkosten1")));
  p.Set(S("eEdit_b2_Stoffkosten1"), d.Material.Netto);
  p.Set(S("eEdit_b2_Geraetekosten1"), d.Geraete.Netto);
  p.Set(S("eEdit_b2_SonstigeKosten1"), d.Sonstige.Netto);
  p.Set(S("eEdit_b2_Nachunternehmerleistungen1"), d.Fremdleistungen.Netto);
  p.Set(S("eEdit_b2_EinzelkostenTeilleistungen1"),
        p.V(S("eEdit_b2_EigeneLohnkosten3")) + p.V(S("eEdit_b2_Stoffkosten1")) +
            p.V(S("eEdit_b2_Geraetekosten1")) + p.V(S("eEdit_b2_SonstigeKosten1")) +
            p.V(S("eEdit_b2_Nachunternehmerleistungen1")));
  p.Set(S("eEdit_b2_Baustellengemeinkosten"),
        p.V(S("eEdit_b2_LohnkostenHilfsloehne2")) + p.V(S("eEdit_b2_LohnkostenHilfsloehne3")) +
            p.V(S("eEdit_b2_Gehaltskosten")) + p.V(S("eEdit_b2_Vorhalten")) +
            p.V(S("eEdit_b2_Transport")) + p.V(S("eEdit_b2_Sonderkosten")));
  // The offer sum of the pass before: written below.
  const double offerBefore = p.V(S("eEdit_b2_Angebotssumme"));
  // On a first pass over an empty map offerBefore is 0, so this and the Umlage below come out as
  // negative costs; a further pass with the same data uses the sum stored at the end of the first.
  p.Set(S("eEdit_b2_WagnisGewinn"), offerBefore - p.V(S("eEdit_b2_AllgemeineGeschaeftskosten")) -
                                        p.V(S("eEdit_b2_Baustellengemeinkosten")) -
                                        p.V(S("eEdit_b2_EinzelkostenTeilleistungen1")));
  p.Set(S("eEdit_b2_Gewinn"), p.V(S("eEdit_b2_WagnisGewinn")) -
                                  p.V(S("eEdit_b2_betriebsbezWagnis")) -
                                  p.V(S("eEdit_b2_leistungsbezWagnis")));
  p.Set(S("eEdit_b2_UmlageAufEinzelkosten"),
        offerBefore - p.V(S("eEdit_b2_EinzelkostenTeilleistungen1")));
  p.Copy(S("eEdit_b2_UmlageAufEinzelkosten"), S("eEdit_b2_EinzelkostenTeilleistungen2"));
  // Turns the entered percentages into amounts on the net costs. It must run before the wage line
  // below, which receives what these four leave.
  for (const char* kind :
       {"Nachunternehmerleistungen", "SonstigeKosten", "Geraetekosten", "Stoffkosten"}) {
    const QString stem = S("Edit_b2_") + S(kind);
    p.Set(u'e' + stem + u'4', p.V(u'p' + stem + u'3') / 100 * p.V(u'e' + stem + u'1'));
  }
  // Wages carry the rest of the Umlage: with 1500 to spread and 300 on the other kinds, 1200
  // remain. On own wages of 3800 that is 31,58 percent.
  p.Set(S("eEdit_b2_EigeneLohnkosten5"),
        p.V(S("eEdit_b2_EinzelkostenTeilleistungen2")) -
            p.V(S("eEdit_b2_Nachunternehmerleistungen4")) - p.V(S("eEdit_b2_SonstigeKosten4")) -
            p.V(S("eEdit_b2_Geraetekosten4")) - p.V(S("eEdit_b2_Stoffkosten4")));
  const double own3 = p.V(S("eEdit_b2_EigeneLohnkosten3"));
  p.SetGuarded(S("pEdit_b2_EigeneLohnkosten4"), own3,
               (p.V(S("eEdit_b2_EigeneLohnkosten5")) + own3) / own3 * 100 - 100);
  // Summed from the unrounded totals, unlike eEdit_a2_Angebotssumme3, so the two can differ by a
  // cent or two. Written after its readers, it serves the next pass.
  p.Set(S("eEdit_b2_Angebotssumme"), d.Lohn.Brutto2 + d.Material.Brutto2 +
                                         d.Fremdleistungen.Brutto2 + d.Geraete.Brutto2 +
                                         d.Sonstige.Brutto2);
  static const char* const kSplit[][2] = {
      {"eEdit_b2_Zus_eLohnkosten", "eEdit_b2_EigeneLohnkosten5"},
      {"eEdit_b2_Zus_Stoffkosten", "eEdit_b2_Stoffkosten4"},
      {"eEdit_b2_Zus_Geraetekosten", "eEdit_b2_Geraetekosten4"},
      {"eEdit_b2_Zus_sKosten", "eEdit_b2_SonstigeKosten4"},
      {"eEdit_b2_Zus_NachUnterLeist", "eEdit_b2_Nachunternehmerleistungen4"}};
  // Field 1 takes the kind's amount, 2 and 3 are entered shares and 4 the remainder: 100 - 30 - 20
  // = 50. The amounts must be final before this loop.
  for (const auto& pair : kSplit) {
    const QString stem = S(pair[0]);
    p.Copy(S(pair[1]), stem + u'1');
    p.Set(stem + u'4', p.V(stem + u'1') - p.V(stem + u'2') - p.V(stem + u'3'));
  }
  p.Copy(S("pEdit_b2_EigeneLohnkosten4"), S("pEdit_b1_UmlageAufLohn2"));
  // 31,58 percent of 38,00 is 12,00, and with KK added the hourly rate is 50,00 again.
  p.Set(S("eEdit_b1_UmlageAufLohn3"),
        p.V(S("pEdit_b1_UmlageAufLohn2")) / 100 * p.V(S("eEdit_b1_UmlageAufLohn1")));
  p.Set(S("eEdit_b1_Verrechnungslohn"), p.V(S("eEdit_b1_UmlageAufLohn3")) + p.V(KK));
  const double ml2 = p.V(S("eEdit_b1_Mittellohn"));
  p.SetGuarded(S("pEdit_b1_Lohnzusatzkosten2"), ml2,
               p.V(KK) / ml2 * 100 - 100 - p.V(S("pEdit_b1_Lohnnebenkosten2")));
  p.Set(S("eEdit_b1_Lohnzusatzkosten"), p.V(S("pEdit_b1_Lohnzusatzkosten2")) / 100 * ml2);
  p.Set(S("eEdit_b1_Lohnnebenkosten"), p.V(S("pEdit_b1_Lohnnebenkosten2")) / 100 * ml2);
}

// The index stores places in lines_, and the first line wins when an id occurs twice.
TPositionTable::TPositionTable(std::vector<TPositionLine> lines) : lines_(std::move(lines)) {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (!index_.contains(lines_[i].PosId)) index_.insert(lines_[i].PosId, i);
}

// Null for an unknown id. The pointer leads into the table's own lines and is valid only as long
// as the table.
const TPositionLine* TPositionTable::Find(int64_t posId) const {
  const auto it = index_.constFind(posId);
  return it == index_.cend() ? nullptr : &lines_[*it];
}

void FillPositionSheets(const TData& d, const TPositionTable& table, const TIntList& selection,
                        bool hours, std::vector<TPositionRow>& without,
                        std::vector<TPositionRow>& with) {
  without.clear();
  with.clear();
  const auto money = [](double v) { return AmountText(v); };
  for (int i = 0; i < selection.Count(); ++i) {
    const TPositionLine* l = table.Find(selection.GetInteger(i));
    // Selected Lose, titles, subtotals and ids without a line are passed over in silence, so there
    // can be fewer rows than selected entries.
    if (!l || (l->Stufe != 7 && l->Stufe != 8)) continue;
    std::array<double, 6> r{};  // the net costs at two decimals
    for (int k = 0; k < 6; ++k) r[size_t(k)] = RoundTo(2, l->Netto[size_t(k)]);
    const auto& f = l->Faktor;
    const double v1 = RoundTo(2, r[0] * f[0] * d.Lohn.Multi);
    // Copper is added after factor and multiplier, so it is not marked up, but it is rounded
    // together with the material amount.
    const double v2 = RoundTo(2, r[1] * f[1] * d.Material.Multi + l->CUwert);
    const double v3 = RoundTo(2, r[2] * f[2] * d.Fremdleistungen.Multi);
    const double v4 = RoundTo(2, r[3] * f[3] * d.Geraete.Multi);
    // The fifth and sixth kinds share one column, which is why both net costs are taken off in the
    // sum below.
    const double v5 = RoundTo(2, r[4] * f[4] * d.Sonstige.Multi + r[5] * f[5] * d.Weiteres_Multi);
    // The surcharge alone: net 60 raised to 75 gives 15, and an EP of 100 then shows a price of
    // 115.
    const double s = v1 - r[0] + v2 - r[1] + v3 - r[2] + v4 - r[3] + v5 - r[4] - r[5];
    QString quantity = AmountText(RoundTo(3, l->Menge), 3);
    // Drops a single trailing zero: 12.5 shows as "12,50", while 1.234 keeps its three decimals.
    if (quantity.endsWith(u'0')) quantity.chop(1);
    const QString time = AmountText(RoundTo(3, hours ? l->Zeit / 60 : l->Zeit), 3).remove(u'.');
    TPositionRow row{l->PosNr, {l->Kurztext, quantity, l->Mengeneinheit, time}};
    TPositionRow second = row;
    const double price = RoundTo(2, l->EP + s);
    // The first row has no column for v3, yet its price still contains that amount; both rows show
    // the same price.
    row.Columns << money(v1) << money(v2) << money(v4) << money(v5) << money(price);
    second.Columns << money(v1) << money(v2) << money(v4) << money(v3) << money(v5) << money(price);
    without.push_back(std::move(row));
    with.push_back(std::move(second));
  }
}

// Ten widths, matching the position number and the nine texts of a row in without.
const std::vector<int>& PosListeWidths() {
  static const std::vector<int> w{74, 144, 58, 40, 49, 49, 49, 63, 51, 93};
  return w;
}

// Eleven widths: the rows in with hold one text more, the v3 amount.
const std::vector<int>& PosListeFremdlWidths() {
  static const std::vector<int> w{74, 144, 58, 40, 49, 49, 49, 50, 50, 51, 59};
  return w;
}

}  // namespace pricesheets
