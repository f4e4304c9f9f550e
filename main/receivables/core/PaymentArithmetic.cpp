/*
 * Derives the dependent amounts of orders, invoice parts and payments from the value just entered.
 * The order functions return fresh values, while the others change the caller's part or payment in
 * place. Whatever can be refused is tested before the first assignment, which is what lets a false
 * result mean that nothing changed. An edited invoice part passes through its amounts, then the
 * retention, then the breakdown of what was paid, because each step reads what the earlier ones
 * wrote.
 */
#include "receivables/core/PaymentArithmetic.h"

#include <QStringList>

#include "ControllKeys.h"

namespace receivables {

namespace {

const QString kCaption = QStringLiteral("Werkora");

double Round2(double value) {
  return TControllKeys::Round2(value);
}

// VAT, RabPro and cash discount are reckoned back from an amount that already holds them; the
// percentage that makes the divisor zero has no such amount.
bool RefusedVatRate(double p, MessageService& messages) {
  // True means refused, with the box already shown; callers must then return without touching
  // their data. The same holds for the two checks below.
  if (p + 100 != 0) return false;
  messages.Show(MessageKind::Error, kCaption,
                QStringLiteral("Ein MwSt-Satz von -100 % ist nicht möglich.\n"
                               "Die Beträge wurden nicht neu berechnet."));
  return true;
}

bool RefusedRabPro(double rabPro, MessageService& messages) {
  if (rabPro + 100 != 0) return false;
  messages.Show(MessageKind::Error, kCaption,
                QStringLiteral("Ein Rabattsatz von -100 % ist nicht möglich.\n"
                               "Die Beträge wurden nicht neu berechnet."));
  return true;
}

bool RefusedDiscountRate(double q, MessageService& messages) {
  if (100 - q != 0) return false;
  messages.Show(MessageKind::Error, kCaption,
                QStringLiteral("Ein Skontosatz von 100 % ist nicht möglich.\n"
                               "Die Zahlung wurde nicht neu berechnet."));
  return true;
}

// With N = 1000 and R = 5 the reduction is 50.
double PriceReduction(const TProjectValues& project) {
  return project.N == 0 ? 0 : Round2(project.N * 0.01 * project.R);
}

// P, Z and V must be set before this call. With Z = 1000, V = 190 and S = 10 the total is 1190 and
// the retention 119.
TOrderValues CompleteOrderValues(const TProjectValues& project, TOrderValues values) {
  values.G = values.Z + values.V;
  values.Retention = project.S == 0 ? 0 : Round2((values.Z + values.V) * 0.01 * project.S);
  return values;
}

// front() needs a non-empty text, so an empty kind is tested as a blank, which is accepted. Case
// counts: "r" is refused.
bool KindLetterAccepted(const QString& kind) {
  const QChar c = kind.isEmpty() ? QChar(u' ') : kind.front();
  return QStringLiteral(" ANRSTX").contains(c);
}

void ShowKindLetters(MessageService& messages) {
  const QStringList lines = {
      QStringLiteral("X = manuell"),
      QStringLiteral("R = Rechnung"),
      QStringLiteral("A = Abschlag"),
      QStringLiteral("T = Teilrechnung"),
      QStringLiteral("S = Schlußrechnung"),
      QStringLiteral("n = MwSt Nachforderung"),
      QString(),
      QStringLiteral("als Kennzeichen möglich!"),
  };
  messages.Show(MessageKind::Information, kCaption, lines.join(u'\n'));
}

// Net and gross from the net at p %.
void AmountsFromNet(TInvoicePart& part, double p) {
  // VAT and gross are each rounded from the unrounded product, not one from the other. A net of
  // 100 at 19 % gives 19 and 119.
  const double net = part.NettoBetrag;
  part.MwStBetrag = Round2(p * net * 0.01);
  part.TeilBetrag = Round2(net + p * net * 0.01);
}

// The rate refers to the gross, so the paid amount is divided, not raised by the rate: 98 paid at
// 2 % gives 98 / 0.98 = 100 and a discount of 2. A rate of 100 would divide by zero and must be
// refused before the call.
void RecalcDiscountFromRate(TPayment& payment) {
  payment.Brutto = Round2(payment.Gezahlt / ((100 - payment.SkontoProz) * 0.01));
  payment.Skonto = payment.Brutto - payment.Gezahlt;
}

}  // namespace

TOrderValues PaymentsWindowOrderValues(const TProjectValues& project, bool flatVat,
                                       const std::vector<TInvoicePart>& parts) {
  TOrderValues values;
  values.P = PriceReduction(project);
  values.Z = project.N - values.P;
  if (flatVat) {
    double sumNet = 0;
    double sumVat = 0;
    for (const TInvoicePart& part : parts) {
      sumNet += part.NettoBetrag;
      sumVat += part.MwStBetrag;
    }
    // The invoices keep the VAT they were written with, and only the net not yet invoiced is
    // charged at M. With Z = 1000, M = 19 and one part of net 400 and VAT 28, V is 0.19 * 600 + 28
    // = 142, against 190 without flat VAT.
    values.V = project.M * 0.01 * Round2(values.Z - sumNet) + sumVat;
  } else {
    values.V = Round2(values.Z * 0.01 * project.M);
  }
  return CompleteOrderValues(project, values);
}

TOrderValues StatementOrderValues(const TProjectValues& project, bool flatVat) {
  TOrderValues values;
  values.P = PriceReduction(project);
  values.Z = project.N - values.P;
  // The flat form equals that of the payments window with no parts loaded.
  values.V = flatVat ? project.M * 0.01 * Round2(values.Z) : Round2(values.Z * 0.01 * project.M);
  return CompleteOrderValues(project, values);
}

bool RecalcInvoicePart(TInvoicePart& part, TInvoicePartColumn column, const TProjectValues& project,
                       double firstVatRate, MessageService& messages) {
  // Leaves before the rate checks and the breakdown, so such a row is neither refused nor
  // recalculated.
  if (column == TInvoicePartColumn::kKindLetter && part.R_Art.startsWith(u'N')) return true;

  // A new part without amounts takes the firm's rate with its first net.
  const bool takesFirstRate = column == TInvoicePartColumn::kNet && part.TeilBetrag == 0 &&
                              part.MwStBetrag == 0 && part.MwStPro == 0;
  // The rate the row is about to have, which may differ from the stored one; the check below has
  // to see this one.
  const double p = takesFirstRate ? firstVatRate : part.MwStPro;
  // Checked before anything changes, so that a refused row stays as it was.
  if (RefusedVatRate(p, messages) || RefusedRabPro(part.RabPro, messages)) return false;

  switch (column) {
    case TInvoicePartColumn::kKindLetter:
      if (!KindLetterAccepted(part.R_Art)) {
        ShowKindLetters(messages);
        part.R_Art = QStringLiteral("X");
      }
      break;
    case TInvoicePartColumn::kNet:
    case TInvoicePartColumn::kVatPercentage:
    case TInvoicePartColumn::kGross:
      messages.Show(MessageKind::Information, kCaption,
                    QStringLiteral("Die Änderung des Rechnungsbetrages sollte über\n"
                                   "den nochmaligen Druck der Rechnung erfolgen!"));
      if (column == TInvoicePartColumn::kNet) {
        // Stored even when the net is 0, and needed by the breakdown at the end, which reads
        // MwStPro and not p.
        part.MwStPro = p;
        if (p != 0 && part.NettoBetrag != 0) AmountsFromNet(part, p);
      } else if (column == TInvoicePartColumn::kVatPercentage) {
        // The net leads when there is one; the gross serves as the source only when the net is 0.
        if (p != 0 && part.NettoBetrag != 0) {
          AmountsFromNet(part, p);
        } else if (p != 0 && part.TeilBetrag != 0) {
          // A gross of 119 at 19 % gives 119 / 119 * 100 = 100 net and 19 VAT.
          const double net = Round2(part.TeilBetrag / (p + 100) * 100);
          part.MwStBetrag = Round2(part.TeilBetrag - net);
          // Taken as the remainder, so that net and VAT add up to the gross.
          part.NettoBetrag = part.TeilBetrag - part.MwStBetrag;
        } else if (p == 0) {
          part.MwStBetrag = 0;
          part.TeilBetrag = part.NettoBetrag;
        }
      } else if (part.TeilBetrag != 0) {
        if (p == 0) {
          // Several VAT rates: the stored VAT share stays.
          part.NettoBetrag = part.TeilBetrag;
        } else {
          const double net = Round2(part.TeilBetrag / (p + 100) * 100);
          part.MwStBetrag = part.TeilBetrag - net;
          part.NettoBetrag = part.TeilBetrag - part.MwStBetrag;
        }
      }
      // Has to follow the amounts, since its base is the net or the gross just computed.
      CalcRetention(part, project);
      break;
    case TInvoicePartColumn::kOther:
      break;
  }
  // The guards above cover the breakdown, so it cannot refuse here.
  return Rechne_ZahlWerte(part, messages);
}

void CalcRetention(TInvoicePart& part, const TProjectValues& project) {
  if (project.S == 0) return;
  const bool onNet = project.SH_Br_Ne == 0 || project.SH_Br_Ne == 2;
  const double base = onNet ? part.NettoBetrag : part.TeilBetrag;
  // At S = 5 a net of 1000 withholds 50; on a gross of 1190 it would be 59.50.
  part.SichWert = Round2(base * 0.01 * project.S);
}

bool Rechne_ZahlWerte(TInvoicePart& part, MessageService& messages) {
  // Tested here as well, because this function can be called on its own, and before the fields
  // below are zeroed.
  if (RefusedVatRate(part.MwStPro, messages) || RefusedRabPro(part.RabPro, messages)) return false;
  part.ZahlSich = 0;
  part.ZahlRech = 0;
  part.ZahlNetto = 0;
  part.ZahlBrutto = part.ZahlBetrag - part.ZahlSich;
  if (part.MwStPro != 0) {
    // The paid amount already holds the VAT, hence the divisor of 100 plus the rate: 119 at 19 %
    // holds 19, which leaves a ZahlNetto of 100.
    part.ZahlMwSt = Round2(part.ZahlBrutto * part.MwStPro / (part.MwStPro + 100));
  }
  part.ZahlNetto = part.ZahlBrutto - part.ZahlMwSt;
  if (part.RabPro != 0) {
    // Reckoned back in the same way from the net: 100 at a RabPro of 25 gives 100 * 25 / 125 = 20,
    // so ZahlRech becomes 80.
    part.ZahlRab = Round2(part.ZahlNetto * part.RabPro / (part.RabPro + 100));
  }
  part.ZahlRech = part.ZahlNetto - part.ZahlRab;
  return true;
}

bool NewPaymentAmounts(TPayment& payment, MessageService& messages) {
  // A rate of 100 is refused only when it would be used; with nothing paid it passes.
  const bool withDiscount = payment.Gezahlt != 0 && payment.SkontoProz != 0;
  if (withDiscount && RefusedDiscountRate(payment.SkontoProz, messages)) return false;
  payment.Brutto = payment.Gezahlt;
  if (withDiscount) RecalcDiscountFromRate(payment);
  return true;
}

bool RecalcPayment(TPayment& payment, TPaymentColumn column, MessageService& messages) {
  // Comes before the rate check, so a payment of 0 is accepted even with a SkontoProz of 100.
  if (payment.Gezahlt == 0) return true;
  switch (column) {
    case TPaymentColumn::kPaid:
    case TPaymentColumn::kDiscountPercentage:
      if (payment.SkontoProz != 0) {
        if (RefusedDiscountRate(payment.SkontoProz, messages)) return false;
        RecalcDiscountFromRate(payment);
      } else {
        payment.Skonto = 0;
        payment.Brutto = payment.Gezahlt;
      }
      break;
    case TPaymentColumn::kDiscountAmount:
      if (payment.Skonto != 0) {
        // Here the amount leads and the rate follows: 98 paid with a discount of 2 gives a gross
        // of 100 and 2 %.
        payment.Brutto = payment.Gezahlt + payment.Skonto;
        // A discount that cancels the payment settles nothing: no percentage of nothing.
        payment.SkontoProz =
            payment.Brutto == 0 ? 0 : Round2(payment.Skonto / payment.Brutto * 100);
      } else {
        payment.SkontoProz = 0;
        payment.Brutto = payment.Gezahlt;
      }
      break;
    case TPaymentColumn::kOther:
      // Restores the gross from the paid amount and discount, so a gross typed by hand does not
      // stay.
      payment.Brutto = payment.Gezahlt + payment.Skonto;
      break;
  }
  return true;
}

}  // namespace receivables
