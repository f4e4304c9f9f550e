/*
 * Sums an article's stock and weighs a receipt into its average price; StockTotal moves the view
 * and overwrites its record buffer, so a caller showing a record must read it again.
 */
#include "masterdata/core/StockFigures.h"

#include <cmath>

#include "FieldNumbers.h"
#include "VAccess.h"

namespace masterdata::stock {

double StockTotal(TVAccess& lag, const QString& article) {
  const QString wanted = article.trimmed();
  lag.SetIndexNumber(1);
  lag.Clear();
  lag.SetFieldValue("L_KONTO", wanted.toStdString());
  double total = 0;
  for (int16_t status = lag.GetGreaterOrEqual(); status == 0; status = lag.GetNext()) {
    if (QString::fromStdString(lag.FieldText("L_KONTO"))
            .trimmed()
            .compare(wanted, Qt::CaseInsensitive) != 0)
      break;
    const double quantity = controll::NumberOf(lag, "LAGERMENGE");
    total += quantity != 0 ? quantity : controll::NumberOf(lag, "VERBESTAND");
  }
  return total;
}

double MovingAverage(double total, double receipt, double average, double price, double last) {
  const double a = average != 0 ? average : last;
  // A total of 5 with a receipt of -8 keeps the average.
  if (total > 0 && total + receipt < 0) return a;
  if (total < 0) return price;
  // Totals are sums of stored decimals: 0.1 + 0.2 less 0.3 leaves a rest that would divide the
  // weighted mean into nonsense.
  if (std::abs(total + receipt) < kZeroQuantity) return a;
  // 10 units at 2.00 and a receipt of 5 at 3.50 give (17.5 + 20) / 15 = 2.50.
  return (receipt * price + a * total) / (receipt + total);
}

}  // namespace masterdata::stock
