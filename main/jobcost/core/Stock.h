// The one stock withdrawal of job costing: an article's quantity taken out of its store record
// (WR_LAG key 3: article and store) and off the article's own stock quantity. The booking page,
// the journal's corrections and the day-wage booking differ only in the quantity's sign and in how
// they know the article, both given here.
#pragma once

#include <QString>
#include <cstdint>

class TVAccess;

namespace jobcost {

struct TStockWithdrawal {
  QString article;               // the number as the entry holds it
  uint32_t articlePosition = 0;  // the catalogue record it was taken over from; 0: look it up
  double quantity = 0;           // taken out; negative gives back
};

struct TStockResult {
  bool booked = false;      // the article's stock changed
  bool storeFound = false;  // and its store record's
  QString warning;          // the number is no article of the catalogue: nothing changed
  int16_t status = 0;       // an engine status that stopped the withdrawal, else 0
};

// mat is an open view of the materials (table 6), lag of the stock (table 8). The article is
// read from its catalogue position, else found by its number on key 0; a number that is no
// article changes nothing and gives the warning. A missing store record is skipped; quantities
// may go below 0. Both records are read with the no-wait lock and updated in place.
TStockResult WithdrawStock(TVAccess& mat, TVAccess& lag, const TStockWithdrawal& withdrawal);

}  // namespace jobcost
