/*
 * Moves orders between the order tables and the wholesaler's documents: reads order lines and
 * delivery address into exchange records, and writes an answer back into the order.
 * TakeOverDocument calls ImportAnswer, which saves the head through WriteOrderHeader and then the
 * lines through WriteOrderLines. The tables hold S lines and E lines; an answered position updates
 * its S line and spreads its quantity over the E lines of the same article. Everything goes
 * through the store in s_.Orders, which may be unset; the methods check it first.
 */
#include "wholesale/core/OrderAccess.h"

#include <QSet>
#include <cmath>

#include "common/core/LibHelpers.h"
#include "wholesale/core/OrderStore.h"

namespace wholesale {

namespace {

const QString kNotDeliverable = QStringLiteral("NICHT LIEFERBAR");
const QString kExportFault = QStringLiteral("Fehler beim Export zu Werkora.");

// Rounded half to even to cents, as the stored text form gives it.
double Round2(double x) {
  // nearbyint uses the current rounding mode, by default half to even: 0.125 gives 12.5 cents and
  // becomes 0.12, while 0.375 becomes 0.38.
  return std::nearbyint(x * 100.0) / 100.0;
}

// In percent: gross 200 and net 150 give 25. A gross of 0 gives no discount instead of a division
// by zero.
double Discount(double gross, double net) {
  return gross == 0 ? 0 : Round2((gross - net) * 100.0 / gross);
}

// The price unit is a power of ten: "2" means a price for 100 pieces. Text that is not a number
// counts as a price for one.
int PriceFactor(const QString& pe) {
  bool ok = false;
  const int code = pe.toInt(&ok);
  return ok ? static_cast<int>(std::floor(std::pow(10.0, code))) : 1;
}

// 20310405 splits into 2031, 4 and 5. Zero or less gives a null date, which the callers take as no
// date told and leave the stored one.
QDate DeliveryDate(int yyyymmdd) {
  return yyyymmdd > 0 ? QDate(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100) : QDate();
}

QString Key(const QString& counter, const QString& article) {
  return counter + u';' + article;
}

}  // namespace

// Takes the first run of digits that other text follows, at most six of them. "12345 Ort" gives
// plz "12345" and ort " Ort", with the blank kept.
void SplitPostcode(const QString& text, QString& plz, QString& ort) {
  ort = text;
  plz.clear();
  QString digits;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isDigit()) {
      digits += text[i];
      continue;
    }
    if (digits.isEmpty()) continue;
    plz = digits.left(6);
    ort.remove(text.indexOf(digits), plz.size());
    return;
  }
}

// Reports the missing store to the user. The simple lookups further down test s_.Orders themselves
// and answer quietly.
bool TDatenbank::Reachable() {
  if (s_.Orders) return true;
  Error(QStringLiteral(
      "Die Bestellungen sind in dieser Installation nicht erreichbar; die Bestellung kann nicht "
      "gelesen oder übernommen werden."));
  return false;
}

int TDatenbank::ReadOrderLines(const QString& orderNo, std::vector<T_MAT_Data>& lines) {
  lines.clear();
  // -1 tells an unreachable store from an order without lines, which gives 0.
  if (!Reachable()) return -1;
  for (const TOrderLine& l : s_.Orders->OrderLines(QStringLiteral("S"), orderNo)) {
    T_MAT_Data m;
    m.Zaehler = l.Counter;
    m.ArtikelNr = l.ArtikelNr;
    m.ArtBestellNr = l.ArtBestellNr;
    const QStringList text = l.Bez.split(u'\n');
    m.SetText1(text.value(0).remove(u'\r'));
    if (text.size() > 1) m.Text2 = text[1].trimmed();
    m.Einheit = l.Einheit;
    // The reverse of PriceFactor: 10, 100 and 1000 become 1, 2 and 3, another value becomes 0, a
    // price for one piece.
    const int pe = l.Preiseinheit == 10     ? 1
                   : l.Preiseinheit == 100  ? 2
                   : l.Preiseinheit == 1000 ? 3
                                            : 0;
    m.PE = pe;
    m.Menge = l.BMenge;
    if (!l.EPreisNull) {
      // EPreis is the price of one piece: with pe 2 and EPreis 0.05 the price for 100 is 5. A line
      // without a price leaves both fields at their defaults.
      m.PreisJePE = std::pow(10.0, pe) * l.EPreis;
      m.Gesamt = m.Menge * l.EPreis;
    }
    m.Rabatt = libframe::FloatText(l.Rabatt);
    // Lines without a positive quantity are left out, such as those WriteOrderLines has set to 0.
    if (!(m.Menge > 0)) continue;
    // Equal counters keep the order they were read in.
    auto at = lines.end();
    while (at != lines.begin() && (at - 1)->Zaehler > m.Zaehler) --at;
    lines.insert(at, m);
  }
  return static_cast<int>(lines.size());
}

ADR_set TDatenbank::ReadDeliveryAddress(const QString& orderNo) {
  ADR_set a;
  if (!Reachable()) return a;
  const std::optional<TOrderHead> h = s_.Orders->FindHead(orderNo);
  if (!h) return a;
  // The names are shifted by one field: the form of address is Name1 here. WriteOrderHeader stores
  // them the same way round.
  a.Name1 = h->LieferAnrede.left(30);
  a.Name2 = h->Liefername1.left(30);
  a.Name3 = h->LieferName2.left(30);
  a.Strasse = h->LieferStrasse.left(30);
  SplitPostcode(h->LieferOrt.left(30), a.PLZ, a.Ort);
  return a;
}

bool TDatenbank::OrderExists(const QString& orderNo) {
  return s_.Orders && s_.Orders->FindHead(orderNo).has_value();
}

QString TDatenbank::OrderSupplier(const QString& orderNo) {
  const std::optional<TOrderHead> h = s_.Orders ? s_.Orders->FindHead(orderNo) : std::nullopt;
  // Stands for an unknown order and for an unset store alike.
  return h ? h->LiefNr : QStringLiteral("NOT FOUND");
}

QString TDatenbank::OrderClerk(const QString& orderNo) {
  const std::optional<TOrderHead> h = s_.Orders ? s_.Orders->FindHead(orderNo) : std::nullopt;
  return h ? h->Zustaendig : QString();
}

std::pair<QString, QString> TDatenbank::ReadLineTexts(const QString& se, const QString& supplier,
                                                      const QString& orderNo,
                                                      const QString& article) {
  if (!s_.Orders) return {};
  const std::optional<TOrderLine> l = s_.Orders->FindLineByArticle(se, supplier, orderNo, article);
  if (!l) return {};
  const QStringList text = l->Bez.split(u'\n');
  // value gives an empty text when the description has a single line.
  return {text.value(0).remove(u'\r'), text.value(1).remove(u'\r')};
}

bool TDatenbank::ImportAnswer(TUGL3& doc, const QString& supplier) {
  if (supplier.isEmpty()) {
    Error(QStringLiteral("Keine Lieferanten-Daten vorhanden."));
    return false;
  }
  if (!Reachable()) return false;
  if (!WriteOrderHeader(doc, supplier)) {
    // For "PA" the refusal can be the normal case of an offer without an order, so it ends without
    // a message.
    if (doc.Kopf.Auftragsart != QLatin1String("PA"))
      Error(kExportFault + u'\n' +
            QStringLiteral("Der Bestell-Kopf konnte nicht gespeichert werden!"));
    return false;
  }
  if (!WriteOrderLines(doc, supplier)) {
    Error(kExportFault + u'\n' +
          QStringLiteral("Der Bestell-Liste konnte nicht gespeichert werden!"));
    return false;
  }
  return true;
}

bool TDatenbank::WriteOrderHeader(const TUGL3& doc, const QString& supplier) {
  if (!s_.Orders) return false;
  const QString n = doc.Kopf.AnfrageNr;
  std::optional<TOrderHead> found = s_.Orders->FindHead(n);
  const bool isNew = !found;
  // A price offer never makes an order of its own.
  if (isNew && doc.Kopf.Auftragsart == QLatin1String("PA")) return false;
  // An existing head is the base, so supplier, addresses and texts that are set for new orders
  // only keep their stored values.
  TOrderHead h = found.value_or(TOrderHead());

  // The totals rest on the positions' totals, so that they equal the sum of the lines; a VAT key
  // outside the firm's five rates adds none.
  double net = 0, vat = 0;
  for (int i = 0; i < doc.Positionen.Count(); ++i) {
    const POA_set& p = doc.Positionen.Items(i)->POA;
    const std::optional<TOrderLine> ordered =
        s_.Orders->FindLineByArticle(QStringLiteral("S"), supplier, n, p.ArtikelNr);
    net += p.Gesamtpreis;
    // Keys 1 to 5 select the rates 0 to 4. With a rate of 19 a position of 200 adds 38; a position
    // without an S line counts in the net total only.
    if (ordered && ordered->MwStSchl >= 1 && ordered->MwStSchl <= 5)
      vat += s_.VatRates[static_cast<size_t>(ordered->MwStSchl - 1)] / 100.0 * p.Gesamtpreis;
  }
  h.BestellNr = n;
  if (isNew) {
    // Needed for a new order only; an unset lookup counts as a supplier not found.
    const std::optional<T_KRE_Data> kre =
        s_.FindSupplier ? s_.FindSupplier(supplier) : std::nullopt;
    if (!kre) {
      Error(QStringLiteral("Lieferant konnte in der Datenbank nicht gefunden werden!"));
      return false;
    }
    if (!doc.Adresse) return false;
    h.LiefNr = kre->LiefNr;
    h.Anrede = kre->Name1;
    h.Name1 = kre->Name2;
    h.Name2 = kre->Name3;
    h.Strasse = kre->Strasse;
    h.Ort = kre->PlzOrt;
    h.Kundenbez.clear();
    h.BEZ1 = doc.Kopf.Kundenauftragstext;
    h.BEZ2 = (doc.Ende.Zeile1 + doc.Ende.Zeile2 + doc.Ende.Zeile3 + doc.Ende.Zeile4).trimmed();
    h.LieferNr.clear();
    h.LieferAnrede = doc.Adresse->Name1.trimmed();
    h.Liefername1 = doc.Adresse->Name2.trimmed();
    h.LieferName2 = doc.Adresse->Name3.trimmed();
    h.LieferStrasse = doc.Adresse->Strasse.trimmed();
    h.LieferOrt = doc.Adresse->PLZ.trimmed() + u' ' + doc.Adresse->Ort;
    h.Zustaendig = doc.Kopf.Sachbearbeiter;
    h.UnserZeichen.clear();
    h.Lager.clear();
  }
  h.BStatus = doc.Kopf.Auftragsart == QLatin1String("AB") ? 1 : 0;
  h.Anlage = h.Termin = h.Lieferung = h.Ausgang = 0;
  h.Warenwert = net;
  h.Zuschlag = h.Fracht = h.Gewicht = 0;
  h.Netto = net;
  h.MwSt = vat;
  h.Gesamt = net + vat;
  h.Druck = h.verbuchLager = h.verbuchFibu = h.verbuchStatistik = h.verbuchDirekt =
      h.verbuchNachkalk = h.verbuchOP = h.Streckenlieferung = false;
  h.EinText.clear();
  h.AusText.clear();
  h.BRechNr.clear();
  h.FaelligTage = h.SkontoTage = 0;
  h.SkontoProz = 0;
  h.KZ.clear();
  h.BAnlage = s_.Now();
  const QDate termin = DeliveryDate(doc.Kopf.LieferDatum);
  // Without a valid date an existing order keeps its delivery date.
  if (termin.isValid()) h.BTermin = termin;
  h.BLieferung = QDate();
  h.BAusgang = QDate();
  h.Dummy.clear();
  return s_.Orders->PostHead(h, isNew);
}

// Works in stages that build on each other: remove undeliverable positions, make the numbers
// unique, update known lines, zero dropped ones, add new ones. The first two change doc itself,
// and the caller sees that. A line that cannot be posted ends the method at once.
bool TDatenbank::WriteOrderLines(TUGL3& doc, const QString& supplier) {
  if (!s_.Orders) return false;
  TOrderTables& t = *s_.Orders;
  const QString n = doc.Kopf.AnfrageNr;
  const QString S = QStringLiteral("S"), E = QStringLiteral("E");
  const bool confirmation = doc.Kopf.Auftragsart == QLatin1String("AB");
  const QDate termin = DeliveryDate(doc.Kopf.LieferDatum);

  // Backwards, because a deletion moves the later positions down and a forward loop would skip
  // one.
  for (int i = doc.Positionen.Count() - 1; i >= 0; --i) {
    const POA_set& p = doc.Positionen.Items(i)->POA;
    if (p.ArtikelNr == kNotDeliverable || p.PosStatus == u'L' || p.PosStatus == u'A')
      doc.Positionen.Delete(i);
  }
  // Position numbers: repeated or not a number are given new ones behind the greatest.
  QSet<QString> seen;
  long long m = 0;
  for (int i = 0; i < doc.Positionen.Count(); ++i) {
    QString& nr = doc.Positionen.Items(i)->POA.PosNr;
    // Nine digits at most, so that toInt below cannot overflow. The first position with a number
    // keeps it, a repeated one is emptied and numbered anew.
    if (seen.contains(nr) || !libframe::IsDigits(nr) || nr.size() > 9) {
      nr.clear();
      continue;
    }
    seen.insert(nr);
    m = std::max(m, nr.toLongLong());
  }
  std::vector<TOrderLine> sLines = t.Lines(S, n, supplier);
  // Stored counters count too, so that a new number cannot hit another position's line: 10, 10, 20
  // with a stored counter 30 turns the second 10 into 31.
  for (const TOrderLine& l : sLines) m = std::max<long long>(m, l.Counter);
  for (int i = 0; i < doc.Positionen.Count(); ++i) {
    QString& nr = doc.Positionen.Items(i)->POA.PosNr;
    if (nr.isEmpty()) nr = QString::number(++m);
  }

  for (int i = 0; i < doc.Positionen.Count(); ++i) {
    const POA_set& p = doc.Positionen.Items(i)->POA;
    const int k = PriceFactor(p.PE);
    std::optional<TOrderLine> ordered = t.FindLine(S, n, p.PosNr.toInt());
    // A position without an S line is left to the last stage.
    if (!ordered) continue;
    // Remembered before the line is renamed, as the E lines are still found under the old article.
    const QString oldArticle = ordered->ArtBestellNr;
    TOrderLine& o = *ordered;
    o.BMenge = p.Menge;
    o.Preiseinheit = k;
    o.RMenge = o.BMenge;
    // Preis is for k pieces: 500 for 100 gives 5 for one.
    o.EPreis = Round2(p.Preis / k);
    o.EPreisNull = false;
    o.Rabatt = Discount(p.Preis / k * o.BMenge, p.Gesamtpreis);
    o.GPreis = Round2(p.Gesamtpreis);
    if (termin.isValid()) o.LiefTermin = termin;
    o.NaechsterLiefTermin = 0;
    o.Status = 0;
    o.bestellen = 1;
    o.posBestellt = false;
    if (!t.PostLine(o)) return false;
    if (oldArticle != p.ArtikelNr) {
      const QString bez = (p.Text1 + p.Text2).left(80);
      // The S line and its E lines take the new article together, before the E lines are looked up
      // under that article below.
      std::vector<TOrderLine> renamed{o};
      for (const TOrderLine& e : t.Lines(E, n, supplier, oldArticle)) renamed.push_back(e);
      for (TOrderLine& r : renamed) {
        r.ArtBestellNr = r.ArtikelNr = p.ArtikelNr;
        r.Bez = bez;
        if (!t.PostLine(r)) return false;
      }
    }
    // The confirmed quantity fills the confirmed lines in turn; what is left goes on the last.
    std::vector<TOrderLine> eLines = t.Lines(E, n, supplier, p.ArtikelNr);
    double q = p.Menge;
    double lastR = 0;
    for (TOrderLine& e : eLines) {
      const double r = std::trunc(e.BMenge);
      lastR = r;
      if (q >= r) {
        q -= r;
      } else {
        e.BMenge = q;
        q = 0;
      }
      e.Preiseinheit = k;
      e.RMenge = e.BMenge;
      e.EPreis = Round2(p.Preis / k);
      e.EPreisNull = false;
      // The line's share of the position's total by quantity; a position of quantity 0 has no
      // share to compute.
      e.GPreis = p.Menge == 0 ? 0 : Round2(p.Gesamtpreis / p.Menge * e.BMenge);
      e.Rabatt = Discount(p.Menge * p.Preis / k, p.Gesamtpreis);
      if (termin.isValid()) e.LiefTermin = termin;
      e.NaechsterLiefTermin = 0;
      e.Status = 0;
      e.bestellen = 1;
      e.posBestellt = confirmation;
      if (!t.PostLine(e)) return false;
    }
    // Something is left only when the last line was filled completely, so lastR is the quantity it
    // holds and the remainder is added to it.
    if (q != 0 && !eLines.empty()) {
      TOrderLine& last = eLines.back();
      last.BMenge = q + lastR;
      last.RMenge = last.BMenge;
      last.Rabatt = Discount(p.Menge * p.Preis / k, p.Gesamtpreis);
      last.GPreis = p.Menge == 0 ? 0 : Round2(p.Gesamtpreis / p.Menge * last.BMenge);
      if (!t.PostLine(last)) return false;
    }
  }

  // Lines the wholesaler dropped: the S line and its own E lines (same counter and article).
  QSet<QString> answered;
  for (int i = 0; i < doc.Positionen.Count(); ++i) {
    const POA_set& p = doc.Positionen.Items(i)->POA;
    answered.insert(Key(p.PosNr, p.ArtikelNr));
  }
  // Read again, because the first stage may have given lines another article, which is part of the
  // key.
  sLines = t.Lines(S, n, supplier);
  QSet<QString> sKeys;
  for (TOrderLine& l : sLines) {
    const QString key = Key(QString::number(l.Counter), l.ArtBestellNr);
    sKeys.insert(key);
    if (answered.contains(key)) continue;
    // A dropped line stays in the order with quantity and total 0.
    l.BMenge = 0;
    l.GPreis = 0;
    if (!t.PostLine(l)) return false;
    for (TOrderLine& e : t.Lines(E, n, supplier, l.ArtBestellNr)) {
      // The same article may stand under another counter; those E lines belong to a different
      // position.
      if (e.Counter != l.Counter) continue;
      e.BMenge = 0;
      e.GPreis = 0;
      if (!t.PostLine(e)) return false;
    }
  }

  // Positions the order does not hold yet: an S and an E line each.
  for (int i = 0; i < doc.Positionen.Count(); ++i) {
    const POA_set& p = doc.Positionen.Items(i)->POA;
    // sKeys comes from the S lines just read, so positions updated above are skipped here.
    if (sKeys.contains(Key(p.PosNr, p.ArtikelNr))) continue;
    const int k = PriceFactor(p.PE);
    // Both lines carry the same values; they differ in SE and in posBestellt, which is set for the
    // E line.
    for (const QString& se : {S, E}) {
      TOrderLine l;
      l.SE = se;
      l.posBestellt = se == E;
      l.Kennung = QStringLiteral("M");
      l.Counter = p.PosNr.toInt();
      l.BestellNr = n;
      l.LieferantNr = supplier;
      l.ArtikelNr = l.ArtBestellNr = p.ArtikelNr;
      l.Bez = (p.Text1 + p.Text2).left(80);
      l.BMenge = p.Menge;
      l.Preiseinheit = k;
      l.RMenge = l.BMenge;
      l.EPreis = Round2(p.Preis / k);
      l.Rabatt = Discount(p.Preis / k * l.BMenge, p.Gesamtpreis);
      l.GPreis = Round2(p.Gesamtpreis);
      if (termin.isValid()) l.LiefTermin = termin;
      l.bestellen = 1;
      if (!t.PostLine(l)) return false;
    }
  }
  return true;
}

bool TDatenbank::TakeOverDocument(TUGL3& doc, const QString& supplier, const QString& uglFolder) {
  const bool ok = ImportAnswer(doc, supplier);
  // The stored order is given up only after a confirmation has been written completely; after
  // other answers or a failure it stays.
  if (ok && doc.Kopf.Auftragsart == QLatin1String("AB"))
    TOrderStore(uglFolder).ForgetOrder(doc.Kopf.AnfrageNr);
  return ok;
}

}  // namespace wholesale
