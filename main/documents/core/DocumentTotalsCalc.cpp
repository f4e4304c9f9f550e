/*
 * Turns the collected input into the document's figures in one pass over fixed steps. Amounts are
 * kept in two VAT classes: names ending in N bear vatRate, those ending in S bear vatRate7. Walk
 * fills both, and discount, net deductions and net retention reduce netN_ and netS_ in turn. From
 * VatMode on, net_ carries the single amount that ends as the amount due. Put logs each field
 * write in order, and later steps read some of them back through Value, so moving a step changes
 * the results.
 */
#include <algorithm>
#include <cstdio>

#include "ControllKeys.h"
#include "documents/core/DocumentTotals.h"

namespace print {

namespace {

double Round2(double value) {
  return TControllKeys::Round2(value);
}

double RoundReal(double value) {
  return TControllKeys::RoundReal(value, 2);
}

// Status 1 is missing here and also from Excluded: such a position counts in the net but in no
// cost kind, so its amount ends up in the remainder that CostKinds puts in the fifth line.
bool CountsForCostKinds(int status) {
  return status == 0 || status == 2 || (status >= 4 && status <= 6);
}

bool Excluded(int status) {
  return status == 3 || status == 7;
}

bool OneOf(const QString& kind, std::initializer_list<const char16_t*> kinds) {
  return std::any_of(kinds.begin(), kinds.end(), [&](const char16_t* k) { return kind == k; });
}

class Computation {
 public:
  explicit Computation(const TDocTotalsInput& in) : in_(in) {
    // Reset comes first so that it cannot wipe the surcharge taken from the input.
    r_.kept.Reset();
    r_.kept.titleSurchargeTotal = in.titleSurchargeTotal;
  }

  // Can be called once per object, since the result is moved out at the end. Payments needs the
  // gross from VatAndGross, and VatMode needs the paid sum and the correction, so those steps
  // cannot trade places.
  TDocTotalsResult Run() {
    Walk();
    if (in_.kind == u"AbschlRech") PartialInvoiceLines();
    DocumentNet();
    CostKinds();
    Put("Summe01", netN_ + netS_, 1);
    if (OneOf(in_.kind, {u"Auftrag", u"Angebot"})) Put("AufwNetto", netN_, 1);
    Discount();
    NetDeductions();
    NetRetention();
    VatAndGross();
    Payments();
    Correction();
    VatMode();
    GrossDeductions();
    GrossRetention();
    InvoiceVat();
    Copper();
    r_.kept.amountDue = net_;
    r_.kept.normalVat = normalVat_;
    return std::move(r_);
  }

 private:
  int n() const { return in_.partialNo; }
  bool CumOrTr() const { return in_.cumulative || in_.trMengen; }

  // Logs the rounded value, so Value later returns cents. A zero clears the flag, and a later
  // non-zero write of the same flag does not bring it back.
  void Put(const char* name, double value, int flag) {
    const double rounded = Round2(value);
    r_.fields.push_back({QString::fromLatin1(name), rounded, flag});
    if (rounded == 0 && flag >= 1 && flag <= 25) r_.kept.present[size_t(flag)] = false;
  }
  void Clear(int flag) { r_.kept.present[size_t(flag)] = false; }

  // ---- the walk's values
  void Walk() {
    for (const TDocTotalsPosition& p : in_.positions) {
      double& net = p.secondClass ? walkedS_ : walkedN_;
      auto& array = p.secondClass ? arrayS_ : arrayN_;
      auto copper = [&](double q) { return Round2(p.copperPerUnit * q); };
      const double q = p.quantities[size_t(n())];
      // The quantity is the percentage: a base of 1000 with quantity 5 gives 50.00. Neither the
      // supplement rule nor the cost kinds apply, so the amount shows up in the fifth cost-kind
      // line.
      if (p.percent) {
        if (CountsForCostKinds(p.status)) {
          const double value = Round2(p.percentBase * 0.01 * q);
          array[size_t(n())] += value;
          net += value;
        }
        continue;
      }
      const bool counts = p.qualifies && !Excluded(p.status);
      // Copper is added to the second cost kind, material, inside the same rounding.
      auto addCostKinds = [&](double quantity) {
        if (!p.qualifies || !CountsForCostKinds(p.status)) return;
        for (size_t k = 0; k < 5; ++k)
          costKinds_[k] += k == 1 ? Round2(p.costKinds[k] * quantity + copper(quantity))
                                  : Round2(p.costKinds[k] * quantity);
      };
      // Here the quantity of partial invoice n stands alone; earlier quantities are neither summed
      // nor stored.
      if (in_.trMengen) {
        const double value = counts ? Round2(p.unitPrice * q + copper(q)) : 0;
        addCostKinds(q);
        array[size_t(n())] += value;
        net += value;
        continue;
      }
      // With cumulative on, n = 3 and quantities 2, 3 and 4, the total is 9 and is priced once for
      // the net. The arrays below price 2, 3 and 4 separately, so cent rounding can make their sum
      // differ from the net.
      double total = q;
      if (in_.cumulative && n() >= 1) {
        total = 0;
        for (int i = 1; i <= n(); ++i) total += p.quantities[size_t(i)];
      }
      for (int i = 1; i <= n(); ++i) {
        const double qi = p.quantities[size_t(i)];
        if (counts) array[size_t(i)] += Round2(p.unitPrice * qi + copper(qi));
      }
      addCostKinds(total);
      if (counts) net += Round2(p.unitPrice * total + copper(total));
    }
  }

  // Replaces the walked net by the amounts of the partial-invoice lines, all in the N class. The
  // cost kinds from the walk stay, and the fifth line takes up the difference.
  void PartialInvoiceLines() {
    walkedN_ = walkedS_ = 0;
    arrayN_.fill(0);
    arrayS_.fill(0);
    for (int i = 1; i <= n(); ++i) {
      if (!in_.partialInvoiceFound[size_t(i)]) continue;
      arrayN_[size_t(i)] += in_.partialInvoiceLines[size_t(i)];
      if (in_.cumulative) walkedN_ += arrayN_[size_t(i)];
    }
  }

  // With n = 0 the walked sums are the net. Otherwise a class uses its document net if that is not
  // zero, and falls back to the array entry of invoice n. documentNet_ is fixed before the title
  // surcharge is added, and Payments later uses it to decide whether there is anything to set
  // payments against.
  void DocumentNet() {
    const bool useWalked =
        (OneOf(in_.kind, {u"Rechnung", u"AbschlRech", u"TeilRechnung"}) && CumOrTr()) ||
        (in_.kind == u"SchlussRech" && in_.cumulative);
    const double docN = useWalked ? walkedN_ : 0, docS = useWalked ? walkedS_ : 0;
    documentNet_ = docN + docS;
    for (int i = 0; i <= n(); ++i) {
      arrayN_[size_t(i)] = Round2(arrayN_[size_t(i)]);
      arrayS_[size_t(i)] = Round2(arrayS_[size_t(i)]);
    }
    if (n() == 0) {
      netN_ = Round2(walkedN_);
      netS_ = Round2(walkedS_);
    } else {
      netN_ = docN != 0 ? Round2(docN) : arrayN_[size_t(n())];
      netS_ = docS != 0 ? Round2(docS) : arrayS_[size_t(n())];
    }
    netN_ += in_.titleSurchargeTotal;
  }

  void CostKinds() {
    static const char* const names[5] = {"Brutto11", "Brutto21", "Brutto31", "Brutto41",
                                         "Brutto51"};
    std::array<double, 5> values = costKinds_;
    // The fifth kind is the remainder, so the five lines add up to the net: with 1000 net and 400,
    // 300, 100 and 50 in the others, it gets 150. Surcharges and percentage positions land here
    // too.
    values[4] = netN_ + netS_ - (values[0] + values[1] + values[2] + values[3]);
    for (size_t k = 0; k < 5; ++k) {
      Put(names[k], values[k], 1);
      TDocCostKindLine& line = r_.kept.costKinds[k];
      line.discounted = in_.discountPercent != 0
                            ? RoundReal(values[k] - in_.discountPercent * values[k] * 0.01)
                            : RoundReal(values[k]);
      line.vat = RoundReal(in_.vatRate * line.discounted * 0.01);
      line.gross = line.discounted + line.vat;
    }
  }

  void Discount() {
    if (!in_.rabattBox) {
      Clear(2);
      return;
    }
    // Each class is rounded by itself, and the shown discount is the sum of both, so it matches
    // what is subtracted. At 5 %, 33.33 in each class gives 1.67 twice, shown as 3.34, where the
    // joint 66.66 would give 3.33.
    const double d1 = Round2(netN_ * 0.01 * in_.discountPercent);
    const double d2 = Round2(netS_ * 0.01 * in_.discountPercent);
    discounted_ = true;
    Put("Summe02", d1 + d2, 2);
    netN_ -= d1;
    netS_ -= d2;
    Put("Summe03", netN_ + netS_, 3);
  }

  void NetDeductions() {
    r_.kept.netAfterDiscount = Round2(netN_ + netS_);
    const bool applies = OneOf(in_.kind, {u"Rechnung", u"SchlussRech"}) ||
                         (OneOf(in_.kind, {u"AbschlRech", u"TeilRechnung"}) && CumOrTr()) ||
                         (OneOf(in_.kind, {u"Angebot", u"Auftrag"}) && in_.cbAbzuege);
    if (!applies) return;
    // Every percentage relates to the net after the discount, not to what earlier deductions left.
    const double base = netN_ + netS_, baseS = netS_;
    bool any = false;
    // A fixed amount comes off the N class alone. A percentage is split: 2 % of 1000, of which 200
    // is second class, is 20, with 4 taken from S and 16 from N.
    for (size_t k = 0; k < 4; ++k) {
      const TDocDeduction& d = in_.deductions[k];
      if (d.fromGross) continue;
      double amount = 0;
      if (!d.percent) {
        amount = Round2(d.value);
        netN_ -= amount;
      } else {
        // The second class bears its own share, so the sum of the two parts is the deduction
        // shown.
        amount = Round2(d.value * 0.01 * base);
        const double second = Round2(d.value * 0.01 * baseS);
        netS_ -= second;
        netN_ -= amount - second;
      }
      r_.kept.netDeductions[k] = amount;
      if (amount != 0) any = true;
    }
    // Without a non-zero deduction these keep their reset values. The saved copies let the recap
    // restore what the summary steps change.
    if (any) {
      r_.kept.netAfterDeductions = r_.kept.netAfterDeductions2 = netN_ + netS_;
      r_.kept.netAfterDeductionsSaved = r_.kept.netAfterDeductions2Saved = netN_ + netS_;
    }
    r_.kept.netDeductionsSaved = r_.kept.netDeductions;
  }

  void NetRetention() {
    // Invoices of kind Rechnung and SchlussRech, offers and orders get no retention from the net.
    // The two classes are rounded separately, as with the discount.
    if (in_.sicherheitBox && in_.retentionBase == 0 &&
        !OneOf(in_.kind, {u"Rechnung", u"SchlussRech", u"Angebot", u"Auftrag"})) {
      const double r1 = Round2(netN_ * 0.01 * in_.retentionPercent);
      const double r2 = Round2(netS_ * 0.01 * in_.retentionPercent);
      netRetention_ = r1 + r2;
      Put("Summe04", netRetention_, 4);
      netN_ -= r1;
      netS_ -= r2;
      r_.kept.netAfterDeductions = netN_ + netS_;
      r_.kept.netAfterDeductionsSaved = r_.kept.netAfterDeductions;
      Put("Summe05", netN_ + netS_, 5);
      return;
    }
    Clear(4);
    // The net AufwNetto and AufwNetto7 are about to get: this run's, not what the buffer held.
    Put("Summe05", discounted_ ? r_.Value(QStringLiteral("Summe03")) : netN_ + netS_, 5);
  }

  // VAT is rounded per class: 1000 at 19 % and 100 at 7 % give 190 and 7, a gross of 1297. Summe06
  // and ProzBrutto hold the N class VAT alone; the S class VAT is in AufWMwSt7 and in the gross.
  void VatAndGross() {
    Put("AufwNetto7", netS_, 21);
    Put("AufwNetto", netN_, 22);
    Put("Summe13", netN_, 13);
    const double vatS = Round2(netS_ * 0.01 * in_.vatRate7);
    Put("AufWMwSt7", vatS, 23);
    r_.kept.projectVatRate = in_.vatRate;
    normalVat_ = Round2(netN_ * 0.01 * in_.vatRate);
    Put("ProzBrutto", normalVat_, 6);
    Put("Summe06", normalVat_, 6);
    r_.kept.runVat = normalVat_;
    const double grossN = netN_ + normalVat_, grossS = netS_ + vatS;
    Put("AufwBrutto", grossN, 25);
    Put("AufwBrutto7", grossS, 24);
    Put("Summe07", grossN + grossS, 7);
    r_.kept.grossTotal = Round2(grossN + grossS);
    // Kept apart because Payments lowers grossTotal, while GrossRetention may need the gross
    // before payments.
    grossOfVat_ = r_.kept.grossTotal;
    if (in_.reZahlBox) r_.kept.amountToBook = r_.kept.grossTotal;
  }

  // A VAT correction line ("N") drops the 16 % net and the correction found so far.
  void SkipPaymentLine(const TDocPaymentLine* line) {
    if (!line || line->rArt != u"N") return;
    r_.kept.net16 = r_.kept.correction = r_.kept.correctionRate = 0;
  }

  // Takes the lines of the n - 1 earlier invoices. With n = 3, the counter goes from 1 to 3 over
  // two invoice lines and the loop stops, so n of 0 or 1 takes none. A following "N" line leaves
  // the counter alone: for n = 2, an invoice line and its correction are both taken, and the next
  // invoice ends the loop.
  void Payments() {
    TDocTotals& t = r_.kept;
    const bool reads =
        (OneOf(in_.kind, {u"Rechnung", u"AbschlRech", u"TeilRechnung"}) && documentNet_ != 0) ||
        in_.kind == u"SchlussRech";
    if (!reads) return;
    const QString key = in_.key.trimmed();
    size_t at = 0;
    int counter = 1;
    double paidToBook = 0;
    while (at < in_.payments.size()) {
      const TDocPaymentLine& line = in_.payments[at];
      if (line.kommNr.trimmed() != key || line.kz != u"Z" || counter >= n()) break;
      // With this option the money received plus the cash discount is set against the gross;
      // without it, the billed partial amount is.
      if (in_.reZahlBox) {
        paid_ += line.zahlbetrag + line.skontoBtr;
        paidToBook += line.teilbetrag;
      } else {
        paid_ += line.teilbetrag;
      }
      if (line.mwstPro == 3) {
        t.correctionLine = true;
        correctionVat_ += line.mwstBetrag;
      }
      // The 16 % net is the billed amount less its VAT: 1160 with 160 VAT adds 1000.
      if (line.mwstPro == 16) {
        t.vat16 += line.mwstBetrag;
        t.flag16 = true;
        t.net16 += line.teilbetrag - line.mwstBetrag;
      } else if (line.mwstPro == 19) {
        t.vat19 += line.mwstBetrag;
        t.flag19 = true;
      }
      // Saved before the next call, which may zero net16 if this is a correction line.
      if (t.net16 != 0) t.net16Stored = t.net16;
      SkipPaymentLine(&line);
      // A correction line follows the invoice it corrects and is not an invoice of its own: it
      // is taken even after the last earlier invoice's line.
      ++at;
      if (at < in_.payments.size() && in_.payments[at].rArt != u"N") ++counter;
    }
    // This document's own rate counts as well, so one earlier 16 % line is enough to make the run
    // mixed.
    if (in_.vatRate == 19) t.flag19 = true;
    // The line the loop stopped on is checked too, as a correction there drops the 16 % net
    // although its amounts were not added.
    SkipPaymentLine(at < in_.payments.size() ? &in_.payments[at] : nullptr);
    standing_ = at;
    t.grossTotal -= paid_;
    if (t.amountToBook != 0) t.amountToBook -= paidToBook;
  }

  // The VAT of the earlier lines: at 16 %, at 19 % and the corrections billed at 3 %.
  double EarlierVat() const { return r_.kept.vat16 + r_.kept.vat19 + correctionVat_; }

  // With no 19 % involved there is nothing to adjust. In the mixed case the correction is the
  // three points between the rates: 1000 of 16 % net gives 30.00.
  void Correction() {
    TDocTotals& t = r_.kept;
    if (t.flag16 && !t.flag19) t.net16 = 0;
    if (t.flag16 && t.flag19) t.correction = Round2(t.net16 * 0.01 * 3);
  }

  // Without normal VAT the rate stays. The input is read-only, so the move is recorded in the
  // result for the caller, and InvoiceVat consults it as well.
  void MoveRateTo16() {
    if (normalVat_ == 0) return;
    r_.rateMovedTo16 = true;
    r_.previousVatRate = in_.vatRate;
  }

  // Modes 1 and 2 start again from the net before VAT and payments, and rebuild VAT and gross.
  // Mode 0 keeps the gross left after payments. Any other mode also keeps that amount but writes
  // none of these fields.
  void VatMode() {
    TDocTotals& t = r_.kept;
    const double before = netN_ + netS_;
    net_ = t.grossTotal;
    switch (in_.netBeforeMode) {
      case 0:
        Put("Summe08", paid_, 8);
        Put("Summe09", t.grossTotal, 9);
        Put("Summe10", EarlierVat() + (t.correctionLine ? t.correction : 0), 10);
        break;
      case 1:
        net_ = before;
        Put("Summe06", t.vat16 + t.vat19, 6);
        t.runVat = t.vat16 + t.vat19;
        net_ += normalVat_;
        Put("Summe07", net_, 8);
        grossOfVat_ = net_;
        Put("Summe08", paid_ - normalVat_, 8);
        Put("Summe09", net_ - paid_, 9);
        net_ -= paid_;
        Put("Summe10", normalVat_, 10);
        MoveRateTo16();
        break;
      case 2:
        net_ = before;
        if (in_.vatRate != 19) {
          Put("Summe06", normalVat_, 6);
          t.runVat = normalVat_;
          net_ += normalVat_;
          Put("Summe07", net_, 8);
          grossOfVat_ = net_;
          Put("Summe08", paid_, 8);
          Put("Summe09", net_ - paid_, 9);
          MoveRateTo16();
          Put("Summe10", normalVat_, 10);
        } else {
          // Net already billed at 16 % keeps its VAT and the rest bears 19 %: with 3000 net, 1000
          // of it at 16 % with 160 VAT, this gives 380 + 160 = 540.
          normalVat_ = Round2((net_ - t.net16) * 0.01 * 19) + t.vat16;
          Put("ProzBrutto", normalVat_, 6);
          Put("Summe06", normalVat_, 6);
          t.runVat = normalVat_;
          net_ += normalVat_;
          Put("Summe07", net_, 8);
          grossOfVat_ = net_;
          const double settled = paid_ + (t.correctionLine ? t.correction : 0);
          Put("Summe08", settled, 8);
          Put("Summe09", net_ - settled, 9);
          net_ -= paid_;
          Put("Summe10", t.vat16 + t.vat19, 10);
        }
        break;
      default:
        break;
    }
    const double runRate = r_.rateMovedTo16 ? r_.previousVatRate : in_.vatRate;
    if (runRate == 19 && t.net16 != 0) {
      t.correctionRate = 3;
      t.correction = Round2(t.net16 * 0.01 * 3);
    }
    // Mode 2 shows no separate correction; at 19 % the 16 % share is already part of normalVat_.
    if (in_.netBeforeMode == 2) t.correctionRate = t.correction = 0;
  }

  // All percentages relate to the same gross left after payments, not to what earlier deductions
  // left: on 1190, 2 % is 23.80, and a fixed 50 brings the total to 73.80. Summe12 is written even
  // if no deduction was made.
  void GrossDeductions() {
    TDocTotals& t = r_.kept;
    const bool applies =
        OneOf(in_.kind, {u"Rechnung", u"SchlussRech"}) ||
        (OneOf(in_.kind, {u"Angebot", u"Auftrag"}) && in_.cbAbzuege) ||
        (OneOf(in_.kind, {u"AbschlRech", u"TeilRechnung"}) && CumOrTr() && n() < 2);
    if (!applies) return;
    bool any = false;
    for (size_t k = 0; k < 4; ++k) {
      const TDocDeduction& d = in_.deductions[k];
      if (!d.fromGross) continue;
      // Every deduction is shown and subtracted in cents.
      const double amount = Round2(d.percent ? d.value * t.grossTotal * 0.01 : d.value);
      t.grossDeductions[k] = amount;
      t.grossDeductionSum += amount;
      net_ -= amount;
      if (amount != 0) any = true;
    }
    t.grossDeductionsSaved = t.grossDeductions;
    t.grossDeductionSumSaved = t.grossDeductionSum;
    if (any) {
      t.grossDeductionMade = true;
      t.netAfterGrossDeductions = in_.kind == u"SchlussRech" ? net_ : 0;
      t.netAfterGrossDeductionsSaved = t.netAfterGrossDeductions;
    }
    Put("Summe12", net_, 12);
  }

  void GrossRetention() {
    TDocTotals& t = r_.kept;
    const bool applies = in_.sicherheitBox && in_.retentionBase == 1 &&
                         OneOf(in_.kind, {u"Auftrag", u"Angebot", u"TeilRechnung", u"AbschlRech",
                                          u"SchlussRech", u"Rechnung"});
    if (!applies) {
      Clear(11);
      return;
    }
    const bool partial = OneOf(in_.kind, {u"TeilRechnung", u"AbschlRech"});
    // This takes back the gross deductions already subtracted from net_; the loop near the end
    // subtracts them again after the retention. From n = 2 on these kinds have no gross
    // deductions, so that loop changes nothing.
    if (partial && n() < 2) net_ = grossOfVat_;
    // NetRetention acts for retentionBase 0 alone, so this starts at 0 here and stays 0 when the
    // percentage is 0.
    double retention = netRetention_;
    const double percent = in_.retentionPercent;
    if (percent != 0) {
      double base = net_;
      if (in_.kind == u"SchlussRech" && in_.hasSaveTextBand)
        base = r_.Value(QStringLiteral("Summe07"));
      else if (t.grossDeductionMade)
        base = t.grossTotal;
      // After a gross deduction the base is the gross before it, so the deduction does not lower
      // the retention: 5 % of 1190 is 59.50 either way.
      retention = Round2(base * 0.01 * percent);
      if (in_.kind != u"SchlussRech" && (in_.netBeforeMode == 1 || in_.netBeforeMode == 2))
        retention = Round2(net_ * 0.01 * percent);
    }
    // The same field as the net retention but under flag 11, which tells the two kinds of
    // retention apart.
    Put("Summe04", retention, 11);
    // With a save text band the retention is shown while the amount due stays undiminished.
    if (!in_.hasSaveTextBand) net_ -= retention;
    if (partial)
      for (double d : t.grossDeductions) net_ -= d;
    Put("Summe12", net_, 12);
  }

  // The VAT of this invoice is the VAT on the cumulated net less that of earlier invoices: 570
  // less 190 and 190 leaves 190. In mode 1 with a correction it is taken out of the remaining
  // gross instead, so 1160 at 16 % contains 160.
  void InvoiceVat() {
    TDocTotals& t = r_.kept;
    const double rate = r_.rateMovedTo16 ? 16 : in_.vatRate;
    if (rate != 0 && CumOrTr() && (n() >= 2 || t.grossDeductionMade)) {
      double vat = normalVat_ - (in_.netBeforeMode == 0 ? EarlierVat() : t.vat16 + t.vat19);
      if (t.correction != 0) {
        if (in_.netBeforeMode == 0)
          vat =
              t.net16 != 0 ? normalVat_ - EarlierVat() : normalVat_ - (EarlierVat() + t.correction);
        else if (in_.netBeforeMode == 1 || in_.netBeforeMode == 2)
          vat = net_ - net_ / (1 + rate * 0.01);
      }
      Put("Summe15", vat, 15);
      t.runVat = vat;
    } else {
      Clear(15);
    }
    SkipPaymentLine(standing_ < in_.payments.size() ? &in_.payments[standing_] : nullptr);
  }

  // A zero sum is not written, so the buffer keeps whatever the field held; the cleared flag alone
  // marks it as absent.
  void Copper() {
    if (in_.copperValueSum != 0)
      Put("CU_WERT", in_.copperValueSum, 16);
    else
      Clear(16);
    if (in_.copperWeightSum != 0)
      Put("CU_GEWICHT", in_.copperWeightSum, 17);
    else
      Clear(17);
  }

  // A reference, not a copy: the input has to live as long as this object.
  const TDocTotalsInput& in_;
  TDocTotalsResult r_;
  double walkedN_ = 0, walkedS_ = 0;
  std::array<double, 41> arrayN_{}, arrayS_{};
  std::array<double, 5> costKinds_{};
  double documentNet_ = 0;
  double netN_ = 0, netS_ = 0;
  bool discounted_ = false;
  double netRetention_ = 0;
  double normalVat_ = 0;
  double grossOfVat_ = 0;
  double paid_ = 0;
  double net_ = 0;
  size_t standing_ = 0;
  double correctionVat_ = 0;
};

}  // namespace

// Searched from the end so that the latest write wins. Case is ignored, so "SUMME03" finds
// "Summe03".
double TDocTotalsResult::Value(const QString& name) const {
  for (auto it = fields.rbegin(); it != fields.rend(); ++it)
    if (it->name.compare(name, Qt::CaseInsensitive) == 0) return it->value;
  return 0;
}

// A field written as 0 counts as written, which Value alone cannot tell.
bool TDocTotalsResult::Written(const QString& name) const {
  return std::any_of(fields.begin(), fields.end(), [&](const TDocTotalsField& f) {
    return f.name.compare(name, Qt::CaseInsensitive) == 0;
  });
}

TDocTotalsResult DocumentTotals(const TDocTotalsInput& input) {
  return Computation(input).Run();
}

// 1234.5 becomes "1234,50" with five leading blanks. Longer numbers exceed the width instead of
// being cut to it.
QString RoundedFieldText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%12.2f", Round2(value));
  QString text = QString::fromLatin1(buffer);
  const qsizetype dot = text.indexOf(u'.');
  if (dot >= 0) text[dot] = u',';
  return text;
}

}  // namespace print
