/*
 * Prints the sums block at the end of a document, at most one band per call of Step. Each call
 * parks the detail band, has the totals computed and walks the numbered steps in order until one
 * reports that it is finished or wants another turn; the document ends when every step left has
 * nothing to do. Run maps a step number to its band or method. The steps pass state to each other
 * through the done marks, the pending amounts in the totals, which are set to 0 once handled, and
 * the project fields, which some steps overwrite before activating a band.
 */
#include "documents/core/SummarySteps.h"

#include <cmath>

#include "ControllKeys.h"
#include "VAccess.h"
#include "documents/core/DocPrintContext.h"
#include "documents/core/DocumentTotals.h"
#include "projectdata/core/FieldReads.h"

namespace print {

namespace fields = projects::fields;

namespace {

const QString kAmountMask = QStringLiteral("##,###,###.##");

QString Amount(double value) {
  return FormatNumberByMask(kAmountMask, value);
}

}  // namespace

void TDocSummarySteps::Reset() {
  done_.fill(false);
  firstTaxPass_ = secondTaxPass_ = grossDeductionPrinted_ = billOnce_ = false;
  keptSumme09_ = 0;
}

// Unlike Reset, this leaves grossDeductionPrinted_ and keptSumme09_ as they are, so
// SecondBillSummary still knows that a gross deduction was printed.
void TDocSummarySteps::ClearForRecap() {
  done_.fill(false);
  firstTaxPass_ = secondTaxPass_ = false;
  billOnce_ = false;
}

bool TDocSummarySteps::On(const char* box) const {
  return c_.On(box);
}

bool TDocSummarySteps::Flag(int index) const {
  return c_.totals.present[size_t(index)];
}

// The gross line's flag: Summe07 is written with flag 8 in the VAT transition modes.
bool TDocSummarySteps::GrossFlag() const {
  return c_.run.NetBeforeMode == 0 ? Flag(7) : Flag(8);
}

// The final invoice, "SchlussRech", does not count as partial here; steps that treat it specially
// compare the kind themselves.
bool TDocSummarySteps::PartialKind() const {
  return c_.run.Kind == u"TeilRechnung" || c_.run.Kind == u"AbschlRech";
}

// Accepts a decimal comma: " 12,50 " gives 12.5. Blank or unreadable text gives 0, just like a
// missing project record.
double TDocSummarySteps::FieldValue(const char* field) const {
  if (!c_.views.DBFKT) return 0;
  return QString::fromStdString(c_.views.DBFKT->FieldText(field))
      .trimmed()
      .replace(u',', u'.')
      .toDouble();
}

QString TDocSummarySteps::FieldText(const char* field) const {
  return c_.views.DBFKT ? fields::Text(*c_.views.DBFKT, field) : QString();
}

void TDocSummarySteps::SetField(const char* field, const QString& text) const {
  if (c_.views.DBFKT) SetFieldText(*c_.views.DBFKT, QString::fromLatin1(field), text);
}

bool TDocSummarySteps::Has(const QString& role) const {
  return c_.store.FetchBand(role, false) != nullptr;
}

TQRBand* TDocSummarySteps::Activate(const QString& role) {
  return c_.store.ActivateDetail(role);
}

// Sets every label of that name in the band, ignoring case. Visibility is written along with the
// caption because deduction bands are shared: GrossDeductions hides the percentage that
// PrintNetDeduction shows in the same band.
void TDocSummarySteps::SetLabel(TQRBand& band, const char* varName, const QString& caption,
                                bool show) {
  for (TQRPrintable* element : band.Elements()) {
    auto* label = dynamic_cast<TWKLabel*>(element);
    if (!label || label->VarName.compare(QLatin1String(varName), Qt::CaseInsensitive) != 0)
      continue;
    label->Caption = caption;
    label->Visible = show;
  }
}

void TDocSummarySteps::Step(bool& documentEnd, bool& stay) {
  documentEnd = false;
  stay = true;
  c_.totals.summaryStarted = true;
  // With the box off, the cost-kind steps count as done from the start and cost no calls.
  if (!On("LMFGSCheckBox"))
    for (int i = 1; i <= 5; ++i) done_[size_t(i)] = true;
  if (On("NoSummaryBox")) {
    c_.store.ParkBand(TQRBandType::rbDetail);
    documentEnd = true;
    return;
  }
  c_.store.ParkBand(TQRBandType::rbDetail);
  if (ComputeTotals) ComputeTotals();
  for (int step = 1; step <= kSteps; ++step) {
    if (done_[size_t(step)]) continue;
    // kDone ends the call and retires the step, even if it activated no band. kStay ends the call
    // but runs the same step again next time. kSkip moves on within this call and leaves the step
    // unmarked, so it is asked again on each later call.
    switch (Run(step)) {
      case Outcome::kDone:
        done_[size_t(step)] = true;
        return;
      case Outcome::kStay:
        return;
      case Outcome::kSkip:
        break;
    }
  }
  documentEnd = true;
}

// A false condition or a band the layout lacks still yields kDone: the step is used up and is not
// tried again until the marks are cleared.
TDocSummarySteps::Outcome TDocSummarySteps::Print(int, const QString& role, bool when) {
  if (when && Has(role)) Activate(role);
  return Outcome::kDone;
}

TDocSummarySteps::Outcome TDocSummarySteps::Run(int step) {
  const int mode = c_.run.NetBeforeMode;
  switch (step) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      return CostKind(step);
    case 6:
      return Print(step, QStringLiteral("NettoSummary"), true);
    case 7:
      return Print(step, QStringLiteral("DiscountSummary"), Flag(2));
    case 8:
      return DiscountTotal();
    case 9:
      return NetDeductions();
    case 10:
      return RetentionTotal();
    case 11:
      return PendingNetDeductions();
    case 12:
      return Print(step, QStringLiteral("NettoSummaryTax"), Flag(21));
    case 13:
      return mode == 1 ? Outcome::kDone : TaxLine();
    case 14:
      return Print(step, QStringLiteral("BruttoSummaryTax"), Flag(21));
    case 15:
      return Print(step, QStringLiteral("NettoSummaryTax7"), Flag(21));
    case 16:
      return Print(step, QStringLiteral("TaxSummary7"), Flag(23));
    case 17:
      return Print(step, QStringLiteral("BruttoSummaryTax7"), Flag(24));
    case 18:
      return Print(step, QStringLiteral("BruttoSummary"), mode != 1);
    case 19:
      return Print(step, QStringLiteral("PartSummary"), GrossFlag());
    case 20:
      return BillSummary();
    case 21:
      return GrossDeductions();
    case 22:
    case 23: {
      // One done mark for both: the retention line, or its text once the end tax line is done.
      if (!c_.prepared.HasSaveTextBand) {
        Print(step, QStringLiteral("SaveSummary"), Flag(11));
      } else {
        // Skipping lets steps 24 to 26 run first, and the walk comes back here on a later call.
        // The wait ends in any case, because step 26 reports kDone even when its own condition is
        // false.
        if (!done_[26]) return Outcome::kSkip;
        Print(step, QStringLiteral("SaveText"), Flag(11));
      }
      done_[22] = done_[23] = true;
      return Outcome::kDone;
    }
    case 24:
      return SecondBillSummary();
    case 25:
      return Print(step, QStringLiteral("PartTaxSummary"), mode != 1 && GrossFlag());
    case 26:
      return Print(step, QStringLiteral("EndTaxSummary"),
                   (mode == 0 || mode == 2) && Flag(15) && c_.run.PartialNo > 1);
    case 27:
      return Print(step, QStringLiteral("Skonto"), true);
    case 28:
      done_[28] = true;
      return Print(step, QStringLiteral("MetalSummary"),
                   c_.firm.mitCU && On("CBKupfer") && Flag(16));
    default:
      return Outcome::kDone;
  }
}

TDocSummarySteps::Outcome TDocSummarySteps::CostKind(int step) {
  static const char* const fieldsOfKind[5] = {"BRUTTO11", "BRUTTO21", "BRUTTO31", "BRUTTO41",
                                              "BRUTTO51"};
  static const char* const captions[5] = {
      "Gesamtsumme Lohn:", "Gesamtsumme Material:", "Gesamtsumme Fremdl.:", "Gesamtsumme Geräte:",
      "Gesamtsumme Sonstiges:"};
  const double value = FieldValue(fieldsOfKind[step - 1]);
  // Amounts of 0 get no line, so a document without, say, wages shows no line for them.
  if (value == 0 || !Has(QStringLiteral("LMFGSSumme"))) return Outcome::kDone;
  if (TQRBand* band = Activate(QStringLiteral("LMFGSSumme"))) {
    SetLabel(*band, "KalkartBez", QString::fromUtf8(captions[step - 1]));
    SetLabel(*band, "KalkartBetrag", Amount(value));
  }
  return Outcome::kDone;
}

TDocSummarySteps::Outcome TDocSummarySteps::DiscountTotal() {
  if (!Flag(2) || !Has(QStringLiteral("DZSummary"))) return Outcome::kDone;
  TQRBand* band = Activate(QStringLiteral("DZSummary"));
  // The two sums are compared as text. If they match, nothing separates the subtotal from the
  // invoice amount, so the line is renamed to say so.
  if (band && c_.run.NetBeforeMode == 1 && c_.run.Cumulative &&
      FieldText("SUMME03") == FieldText("SUMME12")) {
    for (TQRPrintable* element : band->Elements())
      if (auto* label = dynamic_cast<TWKLabel*>(element))
        if (label->Caption.trimmed() == u"Zwischensumme EUR:")
          label->Caption = QStringLiteral("Rechnungsbetrag EUR:");
  }
  return Outcome::kDone;
}

bool TDocSummarySteps::PrintNetDeduction() {
  TDocTotals& t = c_.totals;
  const QString& kind = c_.run.Kind;
  const bool offer = kind == u"Angebot" || kind == u"Auftrag";
  // Handles one pending amount per call: first the four single deductions, then a subtotal. With
  // slots 0, 50, 0, 30, the first call takes 50 and the second 30. The return value says whether
  // an amount was taken, not whether a band was there to show it.
  for (int k = 1; k <= 4; ++k) {
    double& deduction = t.netDeductions[size_t(k - 1)];
    if (deduction == 0) continue;
    deduction = std::fabs(deduction);
    if (TQRBand* band = Has(QStringLiteral("NettoSubstract"))
                            ? Activate(QStringLiteral("NettoSubstract"))
                            : nullptr) {
      const std::string bez = "BWV" + std::to_string(k) + "_BEZ";
      SetLabel(*band, "NettoAbzugBez", FieldText(bez.c_str()));
      SetLabel(*band, "NettoAbzug", Amount(deduction));
      // The percentage relates to this run's net after the discount; without one it stays empty.
      const double base = t.netAfterDiscount;
      // A deduction of 50 from a net of 1000 shows as 5 %. The check for 0 avoids a division by
      // zero.
      SetLabel(*band, "NettoAbzugProz",
               base == 0
                   ? QString()
                   : Amount(TControllKeys::Round2(deduction / base * 100)) + QStringLiteral(" %"));
    }
    // Clearing the slot is what moves the next call on to the following deduction; without it the
    // step would repeat the same line endlessly.
    deduction = 0;
    return true;
  }
  if ((PartialKind() || (offer && On("cbAbzuege"))) && t.netAfterDeductions2 != 0) {
    if (TQRBand* band = Has(QStringLiteral("NettoSubstractSummary"))
                            ? Activate(QStringLiteral("NettoSubstractSummary"))
                            : nullptr)
      SetLabel(*band, "NettoAbzugSumme", Amount(std::fabs(t.netAfterDeductions2)));
    t.netAfterDeductions2 = 0;
    return true;
  }
  if (!PartialKind() && !offer && t.netAfterDeductions != 0) {
    if (TQRBand* band = Has(QStringLiteral("NettoSubstractSummary"))
                            ? Activate(QStringLiteral("NettoSubstractSummary"))
                            : nullptr) {
      const QString mwst = FieldText("MWST").trimmed();
      // A VAT rate of "0" makes this the invoice amount, since no tax follows; a blank rate counts
      // as not known and keeps the subtotal caption.
      const bool noVat = !mwst.isEmpty() && mwst.toDouble() == 0;
      SetLabel(*band, "NettoAbzugSummeBez",
               noVat ? QStringLiteral("Rechnungsbetrag:") : QStringLiteral("Zwischensumme:"));
      SetLabel(*band, "NettoAbzugSumme", Amount(std::fabs(t.netAfterDeductions)));
    }
    t.netAfterDeductions = 0;
    return true;
  }
  return false;
}

TDocSummarySteps::Outcome TDocSummarySteps::NetDeductions() {
  TDocTotals& t = c_.totals;
  const bool offer = c_.run.Kind == u"Angebot" || c_.run.Kind == u"Auftrag";
  auto anyDeduction = [&t] {
    for (double d : t.netDeductions)
      if (d != 0) return true;
    return t.netAfterDeductions2 != 0;
  };
  // A pending value that no line takes would hold the step forever: it stays only while a line
  // printed.
  if ((PartialKind() || (offer && On("cbAbzuege"))) && anyDeduction() && PrintNetDeduction())
    return Outcome::kStay;
  // Offers and orders can leave netAfterDeductions set, because PrintNetDeduction takes that
  // amount only for other kinds. It then returns false, and the step goes on to its closing line
  // instead of staying.
  if (!PartialKind() && t.netAfterDeductions != 0 && PrintNetDeduction()) return Outcome::kStay;
  return Print(9, QStringLiteral("SaveSummary"), Flag(4));
}

TDocSummarySteps::Outcome TDocSummarySteps::RetentionTotal() {
  if (!Has(QStringLiteral("SZSummary")) || !Flag(4)) return Outcome::kDone;
  TDocTotals& t = c_.totals;
  // In this mode step 18 prints no gross line, so it is printed here. The retention is subtracted
  // from the field first: 1000 less 50 leaves 950 for the band. Reporting kDone keeps the
  // subtraction from being made again on the next call.
  if (c_.run.NetBeforeMode == 1) {
    if (On("SicherheitBox") && FieldValue("SH_BR_NE") == 0)
      SetField("SUMME07", RoundedFieldText(FieldValue("SUMME07") - FieldValue("SUMME10")));
    if (Has(QStringLiteral("BruttoSummary"))) Activate(QStringLiteral("BruttoSummary"));
    return Outcome::kDone;
  }
  // A negative subtotal of a partial invoice is turned positive in the totals and in the field
  // alike, so -950 becomes 950 in both.
  if (PartialKind() && t.netAfterDeductions < 0) {
    t.netAfterDeductions = -t.netAfterDeductions;
    SetField("SUMME05", RoundedFieldText(t.netAfterDeductions));
  }
  if (t.netAfterDeductions != 0) Activate(QStringLiteral("SZSummary"));
  return Outcome::kDone;
}

TDocSummarySteps::Outcome TDocSummarySteps::PendingNetDeductions() {
  // Takes up what step 9 left for the other kinds, such as an invoice with single deductions but a
  // netAfterDeductions of 0. The step never reports kDone, so it keeps looking for pending amounts
  // on each later call.
  if (PartialKind()) return Outcome::kSkip;
  const TDocTotals& t = c_.totals;
  bool pending = t.netAfterDeductions != 0;
  for (double d : t.netDeductions) pending = pending || d != 0;
  if (pending && PrintNetDeduction()) return Outcome::kStay;
  return Outcome::kSkip;
}

TDocSummarySteps::Outcome TDocSummarySteps::TaxLine() {
  TDocTotals& t = c_.totals;
  const QString role = QStringLiteral("TaxSummary");
  // Two tax lines need two calls, since a call activates one band: the first pass shows the 16 %
  // part and stays, the second shows the 19 % part and finishes. The fields are written before the
  // band is activated and keep the values of the second pass.
  if (c_.run.NetBeforeMode == 2 && (t.flag16 || t.flag19)) {
    if (!firstTaxPass_) {
      firstTaxPass_ = true;
      SetField("MWST", QStringLiteral("16"));
      SetField("SUMME06", RoundedFieldText(t.vat16));
      t.runVat = t.vat16;
      if (Has(role)) Activate(role);
      return Outcome::kStay;
    }
    secondTaxPass_ = true;
    SetField("MWST", QStringLiteral("19"));
    // The second line gets the remainder, so both lines add up to the whole tax: 350 in total with
    // 160 at 16 % leaves 190.
    const double rest = t.normalVat - t.vat16;
    SetField("SUMME06", RoundedFieldText(rest));
    t.runVat = rest;
    if (Has(role)) Activate(role);
    return Outcome::kDone;
  }
  if (Has(role)) Activate(role);
  return Outcome::kDone;
}

TDocSummarySteps::Outcome TDocSummarySteps::BillSummary() {
  if (!Has(QStringLiteral("BillSummary")) || !GrossFlag()) return Outcome::kDone;
  const QString& kind = c_.run.Kind;
  const bool securityMode1 = On("SicherheitBox") && FieldValue("SH_BR_NE") == 1;
  QString role;
  if (Flag(11)) {
    if (c_.run.NetBeforeMode == 1 || c_.run.NetBeforeMode == 2)
      role = QStringLiteral("PZSummaryNetto");
    else if (securityMode1 &&
             (kind == u"AbschlRech" || kind == u"SchlussRech" || kind == u"TeilRechnung"))
      role = QStringLiteral("BillSummary");
    else
      role = QStringLiteral("PZSummary");
    // With a retention text band, the second bill line is dropped and SUMME09 already takes the
    // value of SUMME12 here, unless a gross deduction was made. For kinds other than the final
    // invoice, marking step 26 done also releases the retention text, which waits for that mark.
    if (c_.prepared.HasSaveTextBand) {
      if (kind != u"SchlussRech") done_[25] = done_[26] = true;
      keptSumme09_ = FieldValue("SUMME09");
      if (!c_.totals.grossDeductionMade) SetField("SUMME09", FieldText("SUMME12"));
      done_[24] = true;
    }
  } else {
    role = QStringLiteral("BillSummary");
    if (kind == u"SchlussRech") {
      // The mark is shared with SecondBillSummary, so a final invoice shows this line in only one
      // of the two places.
      if (billOnce_) return Outcome::kDone;
      billOnce_ = true;
    }
  }
  if (Has(role)) Activate(role);
  return Outcome::kDone;
}

TDocSummarySteps::Outcome TDocSummarySteps::GrossDeductions() {
  TDocTotals& t = c_.totals;
  for (int k = 1; k <= 4; ++k) {
    double& deduction = t.grossDeductions[size_t(k - 1)];
    if (deduction == 0) continue;
    if (Has(QStringLiteral("NettoSubstract"))) {
      if (TQRBand* band = Activate(QStringLiteral("NettoSubstract"))) {
        const std::string bez = "BWV" + std::to_string(k) + "_BEZ";
        SetLabel(*band, "NettoAbzugBez", FieldText(bez.c_str()));
        SetLabel(*band, "NettoAbzug", Amount(std::fabs(deduction)));
        SetLabel(*band, "NettoAbzugProz", QString(), false);
      }
      // Set only if the layout has the band; SecondBillSummary uses it to decide whether a second
      // bill line is needed after the deductions.
      grossDeductionPrinted_ = true;
    }
    // Cleared even without a band, so the step always moves on. The sum follows in a call of its
    // own after the last single deduction.
    deduction = 0;
    return Outcome::kStay;
  }
  if (t.grossDeductionSum != 0) {
    if (Has(QStringLiteral("NettoSubstractSummary"))) {
      if (TQRBand* band = Activate(QStringLiteral("NettoSubstractSummary"))) {
        SetLabel(*band, "NettoAbzugSummeBez", QStringLiteral("Zahlungsbetrag:"));
        SetLabel(*band, "NettoAbzugSumme", Amount(std::fabs(t.grossDeductionSum)));
      }
      grossDeductionPrinted_ = true;
    }
    t.grossDeductionSum = 0;
    return Outcome::kStay;
  }
  return Outcome::kSkip;
}

TDocSummarySteps::Outcome TDocSummarySteps::SecondBillSummary() {
  if (!Has(QStringLiteral("BillSummary"))) return Outcome::kDone;
  keptSumme09_ = FieldValue("SUMME09");
  // Without a retention or a printed gross deduction, the amount from step 20 still stands and
  // needs no second line.
  if (!Flag(11) && !grossDeductionPrinted_) return Outcome::kDone;
  const QString& kind = c_.run.Kind;
  QString role = QStringLiteral("BillSummary");
  if (((On("SicherheitBox") && FieldValue("SH_BR_NE") == 1) || c_.run.PartialNo == 1) &&
      (kind == u"AbschlRech" || kind == u"TeilRechnung") &&
      Has(QStringLiteral("BillSummarySichBrutto")))
    role = QStringLiteral("BillSummarySichBrutto");
  // SUMME09 is changed before the checks for the final invoice below, so the field takes the new
  // value even when no band follows.
  if (!(c_.totals.grossDeductionMade && c_.prepared.HasSaveTextBand))
    SetField("SUMME09", FieldText("SUMME12"));
  if (kind == u"SchlussRech") {
    // A final invoice with partial number 1 gets no second bill line, and with a higher number
    // only if step 20 has not already used the shared mark.
    if (c_.run.PartialNo == 1 && role == u"BillSummary") return Outcome::kDone;
    if (billOnce_) return Outcome::kDone;
    billOnce_ = true;
  }
  Activate(role);
  return Outcome::kDone;
}

}  // namespace print
