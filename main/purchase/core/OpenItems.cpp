/*
 * Works out an invoice's VAT and gross and maps the confirmed values to an open-item record.
 * OpenItemOf copies both amounts as they stand, so RecalcInvoiceAmounts must run after the last
 * change of net or rate.
 */
#include "purchase/core/OpenItems.h"

#include <cmath>

#include "purchase/core/OrderRows.h"

namespace purchase {

namespace {

// Day 0 of the day numbers the open items keep.
const QDate kDayZero(1899, 12, 30);

}  // namespace

void RecalcInvoiceAmounts(TInvoiceValues& values) {
  values.vat = Round2(values.net * values.vatPercent / 100);
  values.gross = values.net + values.vat;
}

TOpenItem OpenItemOf(const TInvoiceValues& values, const QString& supplier, const QString& name,
                     const QString& projectKey) {
  // 1 January 1900 becomes 2; an invalid date gives 0, as daysTo does.
  const auto day = [](const QDate& date) { return double(kDayZero.daysTo(date)); };
  TOpenItem item;
  item.Konto = supplier;
  item.Name = name;
  item.Belegdatum = day(values.invoiceDate);
  item.BelegNr = values.invoiceNumber;
  item.Buchtext = QStringLiteral("ER, ") + name;
  item.KommNr = projectKey;
  item.EinAus = receivables::kIncoming;
  item.Repeat = 0;
  item.Faellig = values.dueDays;
  item.Zieldatum = day(values.invoiceDate.addDays(values.dueDays));
  item.ZlGerWartet = item.Zieldatum;
  item.SkontoDatum = day(values.invoiceDate.addDays(values.discountDays));
  // Only the percentage is rounded: 2.5 is stored as 3, while SkontoWert on 119 gross still uses
  // 2.5 and gives 2.975.
  item.SkontoProz = int(std::lround(values.discountPercent));
  item.SkontoWert = values.gross * 0.01 * values.discountPercent;
  item.Brutto[0] = values.gross;
  item.MwSt[0] = values.vatPercent;
  item.Steuer[0] = values.vat;
  item.Netto[0] = values.net;
  item.Nochoffen = values.gross;
  item.Bezahlt = 0;
  return item;
}

}  // namespace purchase
