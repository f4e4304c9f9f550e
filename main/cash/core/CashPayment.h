#pragma once
// The payment dialog's arithmetic: the receipt discount and the cash discount from the values the
// window hands over, the change, and what the confirmation stores (Cash, ZArt).

#include <QString>

namespace cash {

// The values the window hands the dialog.
struct TPaymentStart {
  double brutto = 0;  // sum of the position totals
  double mwSt1 = 0;
  double mwSt2 = 0;
};

// The dialog's amounts after a change of the receipt discount or the cash-discount rate.
struct TPaymentFigures {
  double rabBetr = 0;  // receipt discount amount
  double betrag = 0;   // amount to pay
  double mwSt1 = 0;
  double mwSt2 = 0;
  double netto = 0;
  double skontoBetr = 0;
};

// The highest receipt discount the dialog takes.
inline constexpr double kMaxReceiptDiscount = 99.99;

// Always from the values handed over, so a discount changed twice does not compound.
TPaymentFigures DiscountFigures(const TPaymentStart& start, double rabattPro, double skontoPro);

// The amounts as the dialog opens: no discount, the cash discount not rounded.
TPaymentFigures OpeningFigures(const TPaymentStart& start, double skontoPro);

// Amount paid less amount to pay, not rounded; negative while too little is paid.
double Change(double paid, double toPay);

// Whether "Kasse F8" may confirm: an invoice always, a receipt once something is paid.
bool CanConfirm(bool invoiceMode, double paid);

// "K" (paid) or "R" (invoice, becomes an open item). Without a customer anything paid closes the
// sale; with one only an amount that covers the amount to pay does, so that the rest of a part
// payment still reaches the open items.
QString CashMark(bool withCustomer, double paid, double toPay);

// The payment kind as stored in ZArt: the section of "ZahlungsArt" plus 1.
enum class PaymentKind { Rechnung = 1, Karte = 2, Scheck = 3, Bar = 4 };

// The cash discount of a customer's payment terms: a code of exactly 4 characters gives the rate
// from its first two (0 when they are no number) and the days from its last two.
struct TTermsDiscount {
  double percent = 0;
  QString days = QStringLiteral("0");
};
TTermsDiscount TermsDiscount(const QString& code);

}  // namespace cash
