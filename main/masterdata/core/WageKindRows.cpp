/*
 * Converts wage-kind records into grid rows and back without touching a file. RowOfRecord joins
 * the two description fields into one text and fills in a missing search key. RecordOfRow divides
 * the text again, computes the total afresh and gives nothing when the text does not fit the two
 * fields.
 */
#include "masterdata/core/WageKindRows.h"

namespace masterdata::wagekinds {

double Total(double wage, double percentSurcharge, double surcharge1, double surcharge2,
             double surcharge3) {
  // The percentage applies to the wage alone, not to the surcharges: wage 20, percent 10 and
  // surcharges 1, 0.5 and 0 give 20 + 2 + 1.5 = 23.5.
  double total = wage;
  if (percentSurcharge != 0) total += wage * percentSurcharge * 0.01;
  return total + surcharge1 + surcharge2 + surcharge3;
}

double Total(const TWageKindRow& row) {
  return Total(row.wage, row.percentSurcharge, row.surcharge1, row.surcharge2, row.surcharge3);
}

QString JoinedDescription(const QString& bezeichn, const QString& bez2) {
  if (bez2.isEmpty()) return bezeichn;
  return bezeichn + QLatin1Char(' ') + bez2;
}

std::optional<TDescriptionLines> SplitDescription(const QString& description) {
  if (description.size() <= kDescriptionLine) return TDescriptionLines{description, {}};
  // The blank may stand right after a full first line: that is how two full lines read back.
  const qsizetype blank = description.lastIndexOf(QLatin1Char(' '), kDescriptionLine);
  if (blank >= 0) {
    TDescriptionLines lines{description.left(blank).trimmed(),
                            description.mid(blank + 1).trimmed()};
    // Only the second part needs the check, as the first ends before index 40 at the latest. With
    // 70 characters and the one blank at index 10 the rest has 59, so the cut below applies and
    // gives 40 and 30.
    if (lines.bez2.size() <= kDescriptionLine) return lines;
  }
  // No blank divides the text into two lines that fit: cut it after 40 characters rather than
  // lose what the second field could not hold.
  TDescriptionLines lines{description.left(kDescriptionLine),
                          description.mid(kDescriptionLine).trimmed()};
  if (lines.bez2.size() > kDescriptionLine) return std::nullopt;
  return lines;
}

QString ShownSearchKey(const QString& key, const QString& bezeichn) {
  return key.isEmpty() ? bezeichn.left(kSearchKeyLength) : key;
}

TWageKindRow RowOfRecord(const TWageKindRecord& r) {
  TWageKindRow row;
  row.firm = r.firma;
  row.number = r.konto;
  // RecordOfRow writes this value back as the key, so a filled-in key becomes a stored one once
  // the row is written.
  row.searchKey = ShownSearchKey(r.key, r.bezeichn);
  row.description = JoinedDescription(r.bezeichn, r.bez2);
  row.group = r.gruppe;
  row.wage = r.lohn;
  row.surcharge1 = r.zul1;
  row.surcharge2 = r.zul2;
  row.surcharge3 = r.zul3;
  row.percentSurcharge = r.zulProz;
  row.factor = r.faktor;
  row.percentMark = r.prozMerk;
  row.total = r.gesamt;
  row.noOverhead = r.kLa;
  row.vatCode = r.mwst;
  row.noTimeTimesQuantity = r.kZk;
  return row;
}

std::optional<TWageKindRecord> RecordOfRow(const TWageKindRow& row) {
  const auto lines = SplitDescription(row.description);
  if (!lines) return std::nullopt;
  TWageKindRecord r;
  r.firma = row.firm;
  r.konto = row.number;
  r.key = row.searchKey;
  r.bezeichn = lines->bezeichn;
  r.bez2 = lines->bez2;
  r.gruppe = row.group;
  r.lohn = row.wage;
  r.zul1 = row.surcharge1;
  r.zul2 = row.surcharge2;
  r.zul3 = row.surcharge3;
  r.zulProz = row.percentSurcharge;
  r.faktor = row.factor;
  r.prozMerk = row.percentMark;
  r.gesamt = Total(row);
  r.kLa = row.noOverhead;
  r.mwst = row.vatCode;
  r.kZk = row.noTimeTimesQuantity;
  return r;
}

}  // namespace masterdata::wagekinds
