/*
 * Moves warranty records between TWarrantyRecord and the buffer of the GAR view, and inserts,
 * updates, deletes and lists them. A record's position decides its path: ReadWarranty and a
 * successful insert set it, and saving or deleting goes back to the stored record through it.
 * Month counts and the handler index are brought into range both when read and when written, and
 * dates are stored as day numbers.
 */
#include "purchase/core/Warranty.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "VAccess.h"
#include "btrieve_api.h"
#include "purchase/core/OrderTables.h"

namespace purchase {

namespace st = btrieve::status;

namespace {

// Day 0 of the stored day numbers: 1 is 31 December 1899 and 45292 is 1 January 2024.
const QDate kDayZero(1899, 12, 30);

// A fraction of a day is dropped, so 45292.75 is still 1 January 2024. Zero, negative and
// non-finite values give an invalid date, the counterpart of the 0 that DateDay returns for one.
QDate DayDate(double day) {
  if (!std::isfinite(day) || day <= 0) return {};
  return kDayZero.addDays(qint64(std::floor(day)));
}

double DateDay(const QDate& date) {
  return date.isValid() ? double(kDayZero.daysTo(date)) : 0.0;
}

void Put(TVAccess& gar, const char* field, const QString& value) {
  gar.SetFieldValue(field, value.trimmed().toStdString());
}

}  // namespace

int WarrantyMonths(int months) {
  return months < 0 ? 0 : months;
}

QDate WarrantyEnd(const QDate& delivery, int months) {
  if (!delivery.isValid()) return {};
  return delivery.addMonths(WarrantyMonths(months));
}

std::pair<QString, QString> SplitDesignation(const QString& designation) {
  // A CR anywhere wins over an LF, even one standing before it; an LF counts only in a text
  // without a CR.
  const qsizetype brk =
      designation.indexOf(u'\r') >= 0 ? designation.indexOf(u'\r') : designation.indexOf(u'\n');
  if (brk < 0) return {designation.trimmed(), {}};
  // In "Pumpe\r\n230 V" the CR is at 5 and the LF at 6, so the rest starts at 7. Further line
  // breaks stay inside the second part.
  qsizetype rest = brk + 1;
  if (designation.at(brk) == u'\r' && rest < designation.size() && designation.at(rest) == u'\n')
    ++rest;
  return {designation.left(brk).trimmed(), designation.mid(rest).trimmed()};
}

// position stays 0, so SaveWarranty will insert the record. The months start at 0 and the handler
// at index 0, "Hersteller".
TWarrantyRecord WarrantyFromPosition(const QString& article, const QString& order,
                                     const QString& supplier, const QString& supplierName,
                                     const QString& designation, const QDate& today) {
  TWarrantyRecord r;
  r.Artikelnr = article.trimmed();
  r.Bestellnr = order.trimmed();
  r.LiefNr = supplier.trimmed();
  r.LiefName = supplierName.trimmed();
  std::tie(r.Bez1, r.Bez2) = SplitDesignation(designation);
  r.LiefDatum = today;
  return r;
}

TWarrantyRecord ReadWarranty(const TVAccess& gar) {
  TWarrantyRecord r;
  r.position = gar.Position();
  r.Artikelnr = FieldString(gar, "Artikelnr");
  r.Bestellnr = FieldString(gar, "Bestellnr");
  r.LiefDatum = DayDate(FieldNumber(gar, "LiefDatum"));
  r.Bez1 = FieldString(gar, "Bez1");
  r.Bez2 = FieldString(gar, "Bez2");
  r.Herstellernr = FieldString(gar, "Herstellernr");
  r.Hersteller = FieldString(gar, "Hersteller");
  r.LiefNr = FieldString(gar, "LiefNr");
  r.LiefName = FieldString(gar, "LiefName");
  r.Type = FieldString(gar, "Type");
  r.Seriennummer = FieldString(gar, "Seriennummer");
  r.Garantiedauer = WarrantyMonths(int(std::lround(FieldNumber(gar, "Garantiedauer"))));
  // Keeps the value a valid index into kWarrantyHandlers: a stored 7 is read as 2.
  r.Abwicklung = std::clamp(int(FieldNumber(gar, "Abwicklung")), 0, 2);
  return r;
}

void WriteWarranty(const TWarrantyRecord& r, TVAccess& gar) {
  // Clearing also drops what a preceding GetDirect loaded, so a field to be kept through an update
  // must be carried by ReadWarranty and by this function.
  gar.Clear();
  Put(gar, "Artikelnr", r.Artikelnr);
  Put(gar, "Bestellnr", r.Bestellnr);
  gar.SetFieldValue("LiefDatum", DateDay(r.LiefDatum));
  Put(gar, "Bez1", r.Bez1);
  Put(gar, "Bez2", r.Bez2);
  Put(gar, "Herstellernr", r.Herstellernr);
  Put(gar, "Hersteller", r.Hersteller);
  Put(gar, "LiefNr", r.LiefNr);
  Put(gar, "LiefName", r.LiefName);
  Put(gar, "Type", r.Type);
  Put(gar, "Seriennummer", r.Seriennummer);
  gar.SetFieldValue("Garantiedauer", double(WarrantyMonths(r.Garantiedauer)));
  gar.SetFieldValue("Abwicklung", int64_t(std::clamp(r.Abwicklung, 0, 2)));
}

int16_t SaveWarranty(TVAccess& gar, TWarrantyRecord& record) {
  if (record.position == 0) {
    WriteWarranty(record, gar);
    const int16_t s = gar.Insert();
    // With the position set, a second save of the same record updates it instead of inserting a
    // duplicate. After a failed insert it stays 0.
    if (s == st::kSuccess) record.position = gar.Position();
    return s;
  }
  // Positioned on the stored record first, so that the update replaces that one.
  gar.SetPosition(record.position);
  if (const int16_t s = gar.GetDirect(); s != st::kSuccess) return s;
  // Must follow GetDirect, which loads the stored record into the same buffer and would overwrite
  // the new values.
  WriteWarranty(record, gar);
  return gar.Update();
}

int16_t DeleteWarranty(TVAccess& gar, const TWarrantyRecord& record) {
  if (record.position == 0) return st::kKeyNotFound;
  gar.SetPosition(record.position);
  if (const int16_t s = gar.GetDirect(); s != st::kSuccess) return s;
  return gar.Delete();
}

std::vector<TWarrantyRecord> ListWarranties(TVAccess& gar, TWarrantySearch by, const QString& text,
                                            const QDate& date, int limit) {
  std::vector<TWarrantyRecord> rows;
  gar.Clear();
  // The enumerators double as index numbers, so their values must stay equal to the keys of GAR.
  gar.SetIndexNumber(int(by));
  switch (by) {
    case TWarrantySearch::Article:
      Put(gar, "Artikelnr", text);
      break;
    case TWarrantySearch::Designation:
      Put(gar, "Bez1", text);
      break;
    case TWarrantySearch::Serial:
      Put(gar, "Seriennummer", text);
      break;
    case TWarrantySearch::Maker:
      Put(gar, "Herstellernr", text);
      break;
    case TWarrantySearch::Date:
      gar.SetFieldValue("LiefDatum", DateDay(date));
      break;
  }
  // The text sets only the starting point: later records follow up to the limit whether they match
  // it or not. Any status other than success ends the list, and the rows read so far are returned.
  for (int16_t s = gar.GetGreaterOrEqual(); s == st::kSuccess && int(rows.size()) < limit;
       s = gar.GetNext())
    rows.push_back(ReadWarranty(gar));
  return rows;
}

}  // namespace purchase
