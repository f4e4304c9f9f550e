// The cash register window's payment, journal entry and cash book on the program's service
// object: "&Kassieren" opens "Zahlung" and saves and prints the sale, the save enters invoices
// and paid receipts of a customer in the journal, and the out-bar's "Kassenbuch" and "Aus&gabe"
// reach the cash book section.
#pragma once

#include "cash/core/CashSale.h"
#include "cash/forms/KassenBon.h"

class TForm_Controll;
struct TCashSale;
struct TWKCashBoxServices;

namespace print {
class TReportOutput;
}

namespace cash {

// What the payment dialog is opened with: the sale's sums, the firm's rates of the keys 1 and 3,
// the cost centre and, for an invoice, the cash discount of the customer's terms.
TKassenBonValues PaymentValues(const TCashSale& sale, bool invoiceMode);
// What the save stores from a confirmed dialog and the positions' sums.
SalePayment PaymentOf(const TKassenBonResult& result, const SaleTotals& totals);

// Fills the window's payment, journal and cash book hooks. output: where receipts and invoices
// print (nullptr: they are saved, not printed). controll and output outlive the window.
void InstallCashRegister(TWKCashBoxServices& services, TForm_Controll& controll,
                         print::TReportOutput* output);

}  // namespace cash
