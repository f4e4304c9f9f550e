// The stock figures of an article that the material window and the stock dialog share: the total
// over its stock records and the moving average purchase price of a receipt.
#pragma once

#include <QString>

class TVAccess;

namespace masterdata::stock {

// The total stock quantity of the article: the sum over its stock records (LAG key 1 from the
// article number while L_KONTO, trimmed, equals it) of LAGERMENGE, or VERBESTAND where LAGERMENGE
// is 0. Leaves lag on key 1 past the article; 0 without records. Reads take no locks.
double StockTotal(TVAccess& lag, const QString& article);

// A total nearer to 0 than this counts as 0.
inline constexpr double kZeroQuantity = 1e-9;

// The average purchase price after a receipt of `receipt` units at `price` onto a total of
// `total` units at an average of `average` (an average of 0 counts as the last purchase price
// `last`): kept when a positive total turns negative, the price when the total was negative, kept
// when the new total is 0, else the weighted mean.
double MovingAverage(double total, double receipt, double average, double price, double last);

}  // namespace masterdata::stock
