// One job-costing record (table 43) as every writer puts it: the buffer cleared, the fields set by
// name, inserted. Shared by the writers of the receipts book and of purchasing, so that both store
// the same fields in the same forms. Texts are cut to their field widths by the record buffer.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

class TVAccess;

namespace masterdata {

struct TCostRecord {
  QDate Datum;  // a null date leaves the field empty
  QDate BuchDatum;
  QDate AnlageDatum;
  QString Monat;  // two digits
  QString ProjektNr;
  QString KundenNr;
  QString BelegNr;
  QString BelegBez;
  QString Kennung;  // "L" wage, "M" material, "S" other costs ...
  QString KontoNr;
  QString Buchungsart;
  QString KtoBez1;
  QString KtoBez2;
  QString UKennung;
  QString UKontoNr;
  QString UKtoBez1;
  QString UKtoBez2;
  QString FibuKonto;
  QString FibuKtoBez;
  QString Kostenstelle;
  QString KostStBez;
  QString PositionsNr;
  QString PosBez;
  QString Einheit;
  QString Fibugebucht;  // "0", "1", "2"; empty leaves the field empty
  double Zeit = 0;
  double Menge = 0;
  double EinzelPreis = 0;
  double GesamtPreis = 0;
  double ZulProz = 0;
  double Zulage = 0;
  double MwSt = 0;
  double MwStPro = 0;
  double SkontoPro = 0;
  int SkontoTg = 0;
  int Zeitgebucht = 0;  // 1 or 2; 0 leaves the field empty

  bool operator==(const TCostRecord&) const = default;
};

// The month field of a date: "01" to "12".
QString MonthText(const QDate& date);

// Clears bel's buffer, sets every field of the record by name and inserts it. The engine's status
// (0 stored). bel is an open view of table 43.
int16_t WriteCostRecord(TVAccess& bel, const TCostRecord& record);

}  // namespace masterdata
