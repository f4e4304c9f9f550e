/*
 * Calculates the payment dialog's amounts and marks in functions that keep no state, so each
 * result depends only on the arguments.
 */
#include "cash/core/CashPayment.h"

#include <cmath>

#include "ControllKeys.h"

namespace cash {

namespace {

double Round2(double value) {
  return TControllKeys::Round2(value);
}

// Compares money as whole cents: 19.99 * 100 can come out just below 1999 as a double, and
// rounding brings it back to 1999.
int64_t Cents(double value) {
  return std::llround(value * 100);
}

}  // namespace

TPaymentFigures DiscountFigures(const TPaymentStart& start, double rabattPro, double skontoPro) {
  TPaymentFigures f;
  // Gross 119.00 with tax 19.00, 10 % receipt discount and 2 % cash discount gives 11.90 off,
  // 107.10 to pay, tax 17.10, net 90.00 and a cash discount of 2.14.
  f.rabBetr = Round2(rabattPro * start.brutto / 100);
  f.betrag = Round2(start.brutto - f.rabBetr);
  f.mwSt1 = Round2(start.mwSt1 - rabattPro * start.mwSt1 / 100);
  f.mwSt2 = Round2(start.mwSt2 - rabattPro * start.mwSt2 / 100);
  f.netto = Round2(f.betrag - (f.mwSt1 + f.mwSt2));
  f.skontoBetr = Round2(skontoPro * f.betrag / 100);
  return f;
}

TPaymentFigures OpeningFigures(const TPaymentStart& start, double skontoPro) {
  TPaymentFigures f;
  f.betrag = start.brutto;
  f.mwSt1 = start.mwSt1;
  f.mwSt2 = start.mwSt2;
  f.netto = start.brutto - (start.mwSt1 + start.mwSt2);
  f.skontoBetr = start.brutto * skontoPro / 100;
  return f;
}

double Change(double paid, double toPay) {
  return paid - toPay;
}

bool CanConfirm(bool invoiceMode, double paid) {
  return invoiceMode || paid != 0;
}

QString CashMark(bool withCustomer, double paid, double toPay) {
  // Paying 50 of 80 gives "R" with a customer and "K" without one.
  const bool paidInFull = withCustomer ? Cents(paid) >= Cents(toPay) : paid != 0;
  return paidInFull ? QStringLiteral("K") : QStringLiteral("R");
}

TTermsDiscount TermsDiscount(const QString& code) {
  TTermsDiscount t;
  if (code.size() != 4) return t;
  bool ok = false;
  const double percent = code.left(2).toDouble(&ok);
  t.percent = ok ? percent : 0;
  t.days = code.mid(2, 2);
  return t;
}

}  // namespace cash
