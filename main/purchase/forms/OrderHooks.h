// The purchase order window's hooks that purchasing serves itself: the order chooser and the
// range deletion, the goods receipt of a committed row, the order's state after it and the
// supplier's invoice of a delivered order ("Bestellwerte", shown as the window's services say),
// the reconciliation of project prices and the warranty window. The project search and the order
// print stay the caller's; the open items of the invoice wait for the receivables side.
#pragma once

#include "purchase/forms/WKBestellung.h"

class TForm_Controll;

namespace purchase {

// Fills those members of hooks. The views the bookings need are opened through the catalogue when
// first used and live as long as the hooks; controll outlives them.
void AddPurchaseHooks(TWKBestellungHooks& hooks, TForm_Controll& controll);

}  // namespace purchase
