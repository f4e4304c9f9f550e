/*
 * Turns a plain record into one insert through a table view, naming each field by its text name.
 * Texts and dates pass through two helpers that skip empty values, so such a field stays as the
 * cleared buffer has it. Numbers are set even when 0, with Zeitgebucht as the one exception.
 */
#include "masterdata/core/CostRecord.h"

#include "VAccess.h"

namespace masterdata {

namespace {

void SetText(TVAccess& view, const char* field, const QString& text) {
  if (!text.isEmpty()) view.SetFieldValue(field, text.toStdString());
}

void SetDate(TVAccess& view, const char* field, const QDate& date) {
  // A null date is not valid, so no text is written for it; 5 March 2024 goes in as "05.03.2024".
  if (date.isValid())
    view.SetFieldValue(field, date.toString(QStringLiteral("dd.MM.yyyy")).toStdString());
}

}  // namespace

QString MonthText(const QDate& date) {
  // Padded to two digits with a zero: March gives "03". A null date has month 0 and gives "00",
  // not an empty text.
  return QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
}

int16_t WriteCostRecord(TVAccess& bel, const TCostRecord& r) {
  // Has to come first: the helpers skip empty values, so a text or date left in the buffer from an
  // earlier record would otherwise go into this one.
  bel.Clear();
  SetDate(bel, "Datum", r.Datum);
  SetDate(bel, "BuchDatum", r.BuchDatum);
  SetDate(bel, "AnlageDatum", r.AnlageDatum);
  SetText(bel, "Monat", r.Monat);
  SetText(bel, "ProjektNr", r.ProjektNr);
  SetText(bel, "KundenNr", r.KundenNr);
  SetText(bel, "BelegNr", r.BelegNr);
  SetText(bel, "BelegBez", r.BelegBez);
  SetText(bel, "Kennung", r.Kennung);
  SetText(bel, "KontoNr", r.KontoNr);
  SetText(bel, "Buchungsart", r.Buchungsart);
  SetText(bel, "KtoBez1", r.KtoBez1);
  SetText(bel, "KtoBez2", r.KtoBez2);
  SetText(bel, "UKennung", r.UKennung);
  SetText(bel, "UKontoNr", r.UKontoNr);
  SetText(bel, "UKtoBez1", r.UKtoBez1);
  SetText(bel, "UKtoBez2", r.UKtoBez2);
  SetText(bel, "FibuKonto", r.FibuKonto);
  SetText(bel, "FibuKtoBez", r.FibuKtoBez);
  SetText(bel, "Kostenstelle", r.Kostenstelle);
  SetText(bel, "KostStBez", r.KostStBez);
  SetText(bel, "PositionsNr", r.PositionsNr);
  SetText(bel, "PosBez", r.PosBez);
  SetText(bel, "Einheit", r.Einheit);
  SetText(bel, "Fibugebucht", r.Fibugebucht);
  bel.SetFieldValue("Zeit", r.Zeit);
  bel.SetFieldValue("Menge", r.Menge);
  bel.SetFieldValue("EinzelPreis", r.EinzelPreis);
  bel.SetFieldValue("GesamtPreis", r.GesamtPreis);
  bel.SetFieldValue("ZulProz", r.ZulProz);
  bel.SetFieldValue("Zulage", r.Zulage);
  bel.SetFieldValue("MwSt", r.MwSt);
  bel.SetFieldValue("MwStPro", r.MwStPro);
  bel.SetFieldValue("SkontoPro", r.SkontoPro);
  bel.SetFieldValue("SkontoTg", int64_t(r.SkontoTg));
  if (r.Zeitgebucht != 0) bel.SetFieldValue("Zeitgebucht", int64_t(r.Zeitgebucht));
  return bel.Insert();
}

}  // namespace masterdata
