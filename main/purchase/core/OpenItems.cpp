#include "purchase/core/OpenItems.h"

#include "purchase/core/OrderRows.h"

namespace purchase {

void RecalcInvoiceAmounts(TInvoiceValues& values) {
  values.vat = Round2(values.net * values.vatPercent / 100);
  values.gross = values.net + values.vat;
}

TOpenItem OpenItemOf(const TInvoiceValues& values, const QString& supplier, const QString& name,
                     const QString& projectKey) {
  TOpenItem item;
  item.Konto = supplier;
  item.Name = name;
  item.Belegdatum = values.invoiceDate;
  item.BelegNr = values.invoiceNumber;
  item.Buchtext = QStringLiteral("ER, ") + name;
  item.KommNr = projectKey;
  item.EinAus = QStringLiteral("E");
  item.Repeat = QStringLiteral("0");
  item.Faellig = values.dueDays;
  item.Zieldatum = values.invoiceDate.addDays(values.dueDays);
  item.ZlGerWartet = item.Zieldatum;
  item.SkontoDatum = values.invoiceDate.addDays(values.discountDays);
  item.SkontoProz = values.discountPercent;
  item.SkontoWert = values.gross * 0.01 * values.discountPercent;
  item.Brutto1 = values.gross;
  item.Mwst1 = values.vatPercent;
  item.Steuer1 = values.vat;
  item.Netto1 = values.net;
  item.Nochoffen = values.gross;
  item.Bezahlt = 0;
  return item;
}

}  // namespace purchase
