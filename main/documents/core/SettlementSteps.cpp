/*
 * Prints the settlement part of a document, which sets earlier invoices, payments, retentions and
 * deductions against its totals. It works as a chain of steps: each call parks the detail band,
 * activates at most one new band and sets step_ to the step that runs next. Steps 3, 5 and 9 keep
 * their own number to come back for the next line or deduction. The usual path is 1, 2 when split
 * by rate, 3 to 6, then 8 and 9 when they apply, and 7, which sets 10. The sums in s_ pass from
 * step to step, so the order matters.
 */
#include "documents/core/SettlementSteps.h"

#include <memory>
#include <string>
#include <variant>

#include "ControllKeys.h"
#include "VAccess.h"
#include "documents/core/DocDataLoop.h"
#include "documents/core/DocPrintBinders.h"
#include "projectdata/core/FieldReads.h"

namespace print {

namespace fields = projects::fields;

namespace {

const QString kAmountMask = QStringLiteral("##,###,###.##");
const QString kRateMask = QStringLiteral("##.##");
constexpr double kFixedEuroRate = 1.95583;

double Round2(double value) {
  return TControllKeys::Round2(value);
}

// Takes the net out of a gross amount with the rate in percent: 119 at 19 gives 100.
double NetOf(double gross, double rate) {
  return gross / (rate * 0.01 + 1);
}

QString Amount(double value) {
  return FormatNumberByMask(kAmountMask, value);
}

template <class Element, class Fn>
void ForEach(TQRBand& band, QStringView var, Fn&& fn) {
  for (TQRPrintable* element : band.Elements())
    if (auto* e = dynamic_cast<Element*>(element); e && e->VarName == var) fn(*e);
}

void SetLabel(TQRBand& band, QStringView var, const QString& caption) {
  ForEach<TWKLabel>(band, var, [&](TWKLabel& label) { label.Caption = caption; });
}

void SetAmount(TQRBand& band, QStringView var, double value) {
  SetLabel(band, var, Amount(value));
}

void ShowLabel(TQRBand& band, QStringView var, bool visible) {
  ForEach<TWKLabel>(band, var, [&](TWKLabel& label) { label.Visible = visible; });
}

void ShowDataLabel(TQRBand& band, QStringView var, bool visible) {
  ForEach<TWKDBLabel>(band, var, [&](TWKDBLabel& label) { label.Visible = visible; });
}

// A yes/no field of the project head that counts as yes unless it says no ("False").
bool NotFalse(const TVAccess& view, const std::string& field) {
  const TFieldValue value = view.FieldValue(field);
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return *i != 0;
  if (const double* d = std::get_if<double>(&value)) return *d != 0;
  return QString::fromStdString(view.FieldText(field)).trimmed() != u"False";
}

// Builds names such as "BWV2_Wert" for deduction 2.
std::string Bwv(int j, const char* field) {
  return "BWV" + std::to_string(j) + "_" + field;
}

QChar KindLetter(const TVAccess& zahl) {
  const QString art = fields::Trimmed(zahl, "R_ART");
  // An empty R_ART gives a null character, which matches none of the kinds tested below.
  return art.isEmpty() ? QChar() : art.front();
}

}  // namespace

// Works the deductions out anew from the present SUMME07 on each call, so a change to that field
// also changes them. With k from 1 to 4 the result tells whether that deduction is not zero; with
// 0, whether any of them is.
bool CalcGrossDeductions(const TVAccess& fkt, TDocTotals& totals, int k) {
  const double gross = fields::Real(fkt, "SUMME07");
  for (int j = 1; j <= 4; ++j) {
    // A deduction that is not taken from the gross leaves its slot untouched.
    if (!fields::Flag(fkt, Bwv(j, "VomBrutto"))) continue;
    const double value = fields::Real(fkt, Bwv(j, "Wert"));
    // As a percentage, 3 on a gross of 1190 gives 35.70; otherwise the value is the amount itself.
    totals.netDeductions[size_t(j - 1)] =
        Round2(NotFalse(fkt, Bwv(j, "ProzJN")) ? gross * 0.01 * value : value);
  }
  if (k == 0) {
    for (double slot : totals.netDeductions)
      if (slot != 0) return true;
    return false;
  }
  return k >= 1 && k <= 4 && totals.netDeductions[size_t(k - 1)] != 0;
}

TDocSettlement::TDocSettlement(TDocRunContext& context, int& step) : c_(context), step_(step) {}

// Replacing the whole struct also clears earlierGrossAdded, which the head step leaves alone. The
// remembered design captions and heights outlast the run, because by then the bands carry printed
// values.
void TDocSettlement::Reset() {
  s_ = TSettlementSums{};
  key_.clear();
}

double TDocSettlement::Fkt(const char* field) const {
  return fields::Real(Fkt(), field);
}

void TDocSettlement::SetFkt(const char* field, double value) const {
  Fkt().SetFieldValue(field, value);
}

int TDocSettlement::SecurityMode() const {
  return int(fields::Whole(Fkt(), "SH_BR_NE"));
}

bool TDocSettlement::PlainDownPayment() const {
  return c_.run.Kind == u"AbschlRech" && !c_.run.Cumulative;
}

// A firm rate of 0 means none is set, and the fixed rate steps in. Euro amounts are multiplied by
// it, so 100 becomes 195.583.
double TDocSettlement::EuroRate() const {
  return c_.firm.EuroKurs == 0 ? kFixedEuroRate : c_.firm.EuroKurs;
}

bool TDocSettlement::HasBand(const QString& role) const {
  return c_.store.FetchBand(role, false) != nullptr;
}

// Callers that dereference the result ask HasBand first.
TQRBand* TDocSettlement::Print(const QString& role) {
  return c_.store.ActivateDetail(role);
}

void TDocSettlement::ParkDetail() {
  c_.store.ParkBand(TQRBandType::rbDetail);
}

// ---- The payment lines of the project

bool TDocSettlement::OnProjectLine(bool checkKz) const {
  const TVAccess& zahl = *c_.views.DBZAHL;
  return fields::Trimmed(zahl, "KOMMNR") == key_ &&
         (!checkKz || fields::Trimmed(zahl, "KZ") == u"Z");
}

// Sets key_ for the NextLine calls that follow, so each walk has to begin here.
bool TDocSettlement::FirstLine(bool checkKz) {
  if (!c_.views.DBZAHL || !c_.views.DBFKT) return false;
  TVAccess& zahl = *c_.views.DBZAHL;
  key_ = fields::Trimmed(Fkt(), "KEY");
  // The search values go into the emptied record buffer before the call; the search then stops at
  // the first line equal to or after them, which may belong to another project.
  zahl.Clear();
  zahl.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(key_, 10).toStdString());
  zahl.SetFieldValue("KZ", std::string("Z"));
  zahl.SetIndexNumber(0);
  return zahl.GetGreaterOrEqual() == 0 && OnProjectLine(checkKz);
}

// Goes on from wherever the view stands, so nothing else may move DBZAHL between two steps of a
// walk.
bool TDocSettlement::NextLine(bool checkKz) {
  if (!c_.views.DBZAHL) return false;
  return c_.views.DBZAHL->GetNext() == 0 && OnProjectLine(checkKz);
}

// ---- Step 1

void TDocSettlement::SumEarlierInvoicesByRate() {
  s_.oldNet = s_.oldVat = s_.oldRate = s_.oldGross = 0;
  s_.curNet = s_.curVat = s_.curRate = s_.curGross = 0;
  s_.invoiceCounter = 1;
  const TVAccess* zahl = c_.views.DBZAHL;
  for (bool line = FirstLine(true); line && s_.invoiceCounter < c_.run.PartialNo;
       line = NextLine(true), ++s_.invoiceCounter) {
    const double gross = fields::Real(*zahl, "TEILBETRAG");
    const double vat = fields::Real(*zahl, "MWSTBETRAG");
    const double rate = fields::Real(*zahl, "MWSTPRO");
    // Any rate other than 0 and 19 counts as old, so 16 goes to the old side while lines without a
    // rate stay on the current one.
    const bool old = rate != 0 && rate != 19;
    (old ? s_.oldGross : s_.curGross) += gross;
    (old ? s_.oldVat : s_.curVat) += vat;
    (old ? s_.oldNet : s_.curNet) += Round2(gross - vat);
    (old ? s_.oldRate : s_.curRate) = rate;
  }
  // The current side is what the document's totals leave after the old side: a SUMME07 of 11900
  // with 3480 of old gross gives 8420. This way it includes the present document, which the loop
  // does not reach.
  s_.curNet = Fkt("SUMME13") - s_.oldNet;
  s_.curGross = Fkt("SUMME07") - s_.oldGross;
  s_.curVat = Fkt("SUMME06") - s_.oldVat;
}

void TDocSettlement::PrintSettlementHead() {
  ParkDetail();
  const int mode = c_.run.NetBeforeMode;
  const bool split = mode == 1 || mode == 2;
  if (HasBand(QStringLiteral("AbrHead"))) {
    if (split) {
      // Has to happen before the split, which takes the current gross from SUMME07. The raised
      // value stays in the field, so the later steps work with it too.
      if (mode == 1 && c_.run.Kind != u"SchlussRech" && On("SicherheitBox") &&
          SecurityMode() == 0 && Fkt("SUMME04") != 0)
        SetFkt("SUMME07", Fkt("SUMME07") + Fkt("SUMME10"));
      SumEarlierInvoicesByRate();
    }
    TQRBand& band = *Print(QStringLiteral("AbrHead"));
    // A single rate would be wrong for a document split over two, so its field is hidden and step
    // 2 prints both rates.
    ShowDataLabel(band, u"SumMwStProz", !split);
    // Without an amount in AUFWNETTO7 the four fields for it are hidden. The band is moved to a
    // new page only when it holds at least one other data field.
    if (Fkt("AUFWNETTO7") == 0) {
      static const QStringList kReduced = {"SumNettoPreis7", "SumMwStProz7", "SumMwSt7",
                                           "SumBruttoTax7"};
      bool otherData = false;
      for (TQRPrintable* element : band.Elements())
        if (auto* data = dynamic_cast<TWKDBLabel*>(element)) {
          if (kReduced.contains(data->VarName))
            data->Visible = false;
          else
            otherData = true;
        }
      if (otherData) band.ForceNewPage = true;
    }
  }
  c_.store.ParkBand(TQRBandType::rbColumnHeader);
  // These start values are needed whether or not the form has the band. The invoice counter is set
  // back here because the split above has moved it.
  s_.firstLine = true;
  s_.invoiceCounter = 1;
  s_.sumNet = s_.sumVat = s_.sumGross = 0;
  s_.earlierGross = 0;
  s_.discounts = s_.discountNet = s_.discountVat = 0;
  s_.securities = s_.securityNet = s_.securityVat = 0;
  s_.docSecurityNet = s_.docSecurityVat = 0;
  s_.docSecurityAdded = false;
  s_.deductionsPrinted = 0;
  step_ = split ? 2 : 3;
}

// ---- Step 2

void TDocSettlement::PrintSettlementRateSplit() {
  ParkDetail();
  // Without any gross on either side there is nothing to split, and the step only passes on.
  if ((s_.oldGross != 0 || s_.curGross != 0) && HasBand(QStringLiteral("AbrBillNetto"))) {
    TQRBand& band = *Print(QStringLiteral("AbrBillNetto"));
    SetAmount(band, u"AbrNetto1", s_.oldNet);
    SetAmount(band, u"AbrNetto2", s_.curNet);
    SetAmount(band, u"AbrBrutto1", s_.oldGross);
    SetAmount(band, u"AbrBrutto2", s_.curGross);
    SetLabel(band, u"AbrMwStPro1", FormatNumberByMask(kRateMask, s_.oldRate));
    ForEach<TWKLabel>(band, u"AbrMwStPro2", [&](TWKLabel& label) {
      // Until here curRate holds the rate of the last earlier line on the current side, or 0 when
      // there was none. The label gets 19 in both cases.
      s_.curRate = 19;
      label.Caption = FormatNumberByMask(kRateMask, s_.curRate);
    });
    SetAmount(band, u"AbrMwStWert1", s_.oldVat);
    SetAmount(band, u"AbrMwStWert2", s_.curVat);
  }
  step_ = 3;
}

// ---- Step 3

void TDocSettlement::PrintEarlierInvoice() {
  ParkDetail();
  const int partialNo = c_.run.PartialNo;
  bool taken = false;
  if (s_.firstLine) {
    s_.billNo = 1;
    s_.firstLine = false;
    if (FirstLine(true)) {
      taken = s_.invoiceCounter < partialNo || KindLetter(*c_.views.DBZAHL) == u'N';
      ++s_.invoiceCounter;
    }
  } else if (NextLine(true)) {
    ++s_.billNo;
    const bool claim = KindLetter(*c_.views.DBZAHL) == u'N';
    taken = s_.invoiceCounter < partialNo || claim;
    // A claim is not a partial invoice of its own, so it must not use up one of the numbers before
    // PartialNo.
    if (!claim) ++s_.invoiceCounter;
  }
  if (!taken) {
    step_ = 4;
    return;
  }
  step_ = 3;
  // Without the band the lines are still walked one by one, but nothing is summed.
  if (!HasBand(QStringLiteral("AbrBill"))) return;

  const TVAccess& zahl = *c_.views.DBZAHL;
  const double gross = fields::Real(zahl, "TEILBETRAG");
  const double vat = fields::Real(zahl, "MWSTBETRAG");
  const double net = Round2(gross - vat);
  s_.sumNet += net;
  s_.sumVat += vat;
  s_.sumGross += gross;
  // Kept apart from sumGross, which step 4 clears for the payments; AddEarlierGrossOnce needs this
  // sum later.
  s_.earlierGross += gross;

  // Every label follows the line's own kind, wherever it stands on the band.
  const QChar letter = KindLetter(zahl);
  TQRBand& band = *Print(QStringLiteral("AbrBill"));
  ForEach<TWKLabel>(band, u"AbrTeilrechBez", [&](TWKLabel& label) {
    // The caption is overwritten on each line, so the first one seen is remembered per label. A
    // line of another kind can then show the form's own text again and not that of the line
    // before.
    const QString& design = designCaptions_.try_emplace(&label, label.Caption).first->second;
    label.Caption = letter == u'A'   ? QStringLiteral("Abschlagsrech.")
                    : letter == u'N' ? QStringLiteral("Nachforderung")
                    : letter == u'T' ? QStringLiteral("Teilrechnung")
                                     : design;
  });
  SetLabel(band, u"Zaehler", QString::number(s_.billNo) + u'.');
  SetAmount(band, u"AbrReBrutto", gross);
  SetAmount(band, u"AbrReNetto", net);
  ShowLabel(band, u"AbrReNetto", letter != u'N');
  SetLabel(band, u"AbrMwStSatz", FormatNumberByMask(kRateMask, fields::Real(zahl, "MWSTPRO")));
  // That claim has been invoiced already.
  if (letter == u'N') c_.totals.correction = c_.totals.correctionRate = 0;
}

// ---- Step 4

void TDocSettlement::PrintEarlierInvoiceSummary() {
  ParkDetail();
  if (HasBand(QStringLiteral("AbrBillSummary"))) {
    const double v = Fkt("SUMME06");
    const double g = Fkt("SUMME07");
    const double n = Round2(g - v);
    const double claim = c_.totals.correction;
    // A plain down payment stands for itself, so its own amounts are shown in full. Otherwise the
    // earlier invoices come off: 5950 less 2380 leaves 3570.
    const bool plain = PlainDownPayment();
    TQRBand& band = *Print(QStringLiteral("AbrBillSummary"));
    SetAmount(band, u"AbrReNettoSumme", s_.sumNet);
    SetAmount(band, u"AbrReMwStSumme", s_.sumVat);
    SetAmount(band, u"AbrReBruttoSumme", s_.sumGross);
    SetAmount(band, u"AbrReDifNetto", plain ? Round2(n) : Round2(n - s_.sumNet));
    // The claim comes off VAT and gross but not off the net, because it consists of VAT alone. It
    // is 0 when step 3 met a line of kind N.
    SetAmount(band, u"AbrReDifMwSt", plain ? Round2(v) : Round2(v - s_.sumVat - claim));
    SetAmount(band, u"AbrReDifBrutto", plain ? Round2(g) : Round2(g - s_.sumGross - claim));
    const bool showClaim = claim != 0 && c_.run.NetBeforeMode != 1 && c_.run.NetBeforeMode != 2;
    SetLabel(band, u"AbrReMwStNachforderungProz",
             FormatNumberByMask(kRateMask, c_.totals.correctionRate));
    SetAmount(band, u"AbrReMwStNachforderung", claim);
    // This is the gross before the claim is taken off.
    SetAmount(band, u"AbrReMwStNachforderungBrutto", Round2(g - s_.sumGross));
    for (QStringView var : {u"AbrNachforderungUmsatzsteuerBez", u"AbrReMwStNachforderungProz",
                            u"AbrReMwStNachforderung", u"AbrReMwStNachforderungBrutto"})
      ShowLabel(band, var, showClaim);
  }
  // The payments use the same sums, so these start again from zero here, and firstLine makes step
  // 5 search for the first line anew. The invoice counter keeps its value, which step 5 still
  // needs.
  s_.firstLine = true;
  s_.sumNet = s_.sumVat = s_.sumGross = 0;
  s_.discounts = s_.discountNet = s_.discountVat = 0;
  s_.securities = s_.securityNet = s_.securityVat = 0;
  s_.docSecurityNet = s_.docSecurityVat = 0;
  s_.docSecurityAdded = false;
  step_ = 5;
}

// ---- Step 5

void TDocSettlement::PrintPayment() {
  ParkDetail();
  const QString& kind = c_.run.Kind;
  const int partialNo = c_.run.PartialNo;
  bool taken = false;
  if (s_.firstLine) {
    s_.paymentNo = 1;
    s_.firstLine = false;
    // Unlike the invoices, payments are read without the test on KZ, so each line of the project
    // counts.
    taken = FirstLine(false);
  } else if (NextLine(false)) {
    ++s_.paymentNo;
    const bool claim = KindLetter(*c_.views.DBZAHL) == u'N';
    // This document's own line is no payment to list.
    taken = !((kind == u"TeilRechnung" || kind == u"AbschlRech") && s_.paymentNo == partialNo &&
              s_.invoiceCounter >= partialNo && !claim);
    // A claim takes no number in the list, so the next payment gets the one it would have had
    // without it.
    if (claim) --s_.paymentNo;
  }
  if (!taken) {
    step_ = 6;
    return;
  }
  step_ = 5;
  if (!HasBand(QStringLiteral("AbrPayment"))) return;

  TVAccess& zahl = *c_.views.DBZAHL;
  const double p = fields::Real(zahl, "ZAHLBETRAG");
  const double s = fields::Real(zahl, "SKONTOBTR");
  const double security = fields::Real(zahl, "SICHERHEIT");
  const double r = fields::Real(zahl, "MWSTPRO");
  double net = 0, vat = p;
  if (KindLetter(zahl) == u'N') {
    // An additional claim is paid as VAT only; the band's data labels show it so.
    zahl.SetFieldValue("ZAHLNETTO", 0.0);
    zahl.SetFieldValue("ZAHLMWST", p);
  } else {
    net = fields::Real(zahl, "ZAHLNETTO");
    vat = fields::Real(zahl, "ZAHLMWST");
  }
  s_.sumNet += net;
  s_.sumVat += vat;
  s_.sumGross += p;
  s_.discounts += s;
  if (s != 0) {
    // A discount is a gross amount and is split at the rate of its own line: 119 at 19 is 100 net
    // and 19 VAT.
    s_.discountNet += NetOf(s, r);
    s_.discountVat += s - NetOf(s, r);
  }
  if (On("SicherheitBox") && SecurityMode() == 1) {
    // The document's own retention, split once for the whole settlement.
    const double document = Fkt("SUMME04");
    // SUMME04 belongs to the document and not to a line. The flag keeps a second payment from
    // adding it again, so the split uses the rate of the first line that gets here.
    if (document != 0 && !s_.docSecurityAdded) {
      s_.docSecurityNet += NetOf(document, r);
      s_.docSecurityVat += document - NetOf(document, r);
      s_.docSecurityAdded = true;
    }
    s_.securities += security;
    if (security != 0) {
      s_.securityNet += NetOf(security, r);
      s_.securityVat += security - NetOf(security, r);
    }
  }
  // A line without a payment prints no band, but its discount and retention have been added above.
  if (p > 0) {
    TQRBand& band = *Print(QStringLiteral("AbrPayment"));
    SetLabel(band, u"Zaehler", QString::number(s_.paymentNo) + u'.');
  }
}

// ---- Step 6

void TDocSettlement::AddEarlierGrossOnce() {
  if (s_.earlierGrossAdded) return;
  SetFkt("SUMME07", Fkt("SUMME07") + s_.earlierGross);
  s_.earlierGrossAdded = true;
}

void TDocSettlement::PrintPaymentSummary() {
  ParkDetail();
  const int mode = SecurityMode();
  if (HasBand(QStringLiteral("AbrPaySummary"))) {
    // Comes before SUMME07 is read, so that the amount due covers the earlier invoices whose
    // payments are taken off below.
    if (PlainDownPayment()) AddEarlierGrossOnce();
    const double g = Fkt("SUMME07");
    const double d = mode != 0 ? Fkt("SUMME04") : 0;
    const double r = Fkt("MWST");
    // What is still to be paid: a gross of 11900 less 5950 paid and a discount of 119 leaves 5831,
    // which at 19 is 4900 net and 931 VAT.
    double difference = g - s_.sumGross - s_.discounts - d;
    if (!c_.prepared.HasSaveTextBand) difference -= s_.securities;
    const double a = Round2(difference);
    const double aNet = a != 0 && r != 0 ? NetOf(a, r) : 0;
    const double aVat = a != 0 && r != 0 ? a - aNet : 0;

    TQRBand& band = *Print(QStringLiteral("AbrPaySummary"));
    // The height is always worked out from the remembered design. Taking 30 off the current height
    // would shrink the band again on each print, from 120 to 90 and then to 60.
    const double design = designHeights_.try_emplace(&band, band.size.height).first->second;
    // Without a security mode the band loses the line of the retention, when it has that line.
    bool securityLine = false;
    ForEach<TWKDBLabel>(band, u"AbrZahlSicherheit", [&](TWKDBLabel& label) {
      label.Visible = mode != 0;
      securityLine = true;
    });
    band.size.height = mode != 0 || !securityLine ? design : std::max(0.0, design - 30);
    for (QStringView var : {u"AbrZahlNettoSumme", u"SummeAbzZahlNetto"})
      SetAmount(band, var, s_.sumNet);
    for (QStringView var : {u"AbrZahlMwStSumme", u"SummeAbzZahlMwSt"})
      SetAmount(band, var, s_.sumVat);
    for (QStringView var : {u"AbrZahlBruttoSumme", u"AbrZahlungen"})
      SetAmount(band, var, s_.sumGross);
    SetAmount(band, u"AbrSkontoNetto", s_.discountNet);
    SetAmount(band, u"AbrSkontoMwSt", s_.discountVat);
    SetAmount(band, u"AbrSkonto", s_.discounts);
    SetAmount(band, u"AbrSicherheit", s_.securities);
    ShowLabel(band, u"AbrSicherheit", s_.securities != 0 && mode != 0);
    SetAmount(band, u"AbrZahlbetrag", a);
    SetAmount(band, u"AbrZahlbetragNetto", aNet);
    SetAmount(band, u"AbrZahlbetragMwSt", aVat);
    const auto shown = [&](QStringView var, double value) {
      SetAmount(band, var, value);
      ShowLabel(band, var, value != 0 && mode != 0);
    };
    shown(u"AbrgezSicherheitNetto", s_.securityNet);
    shown(u"AbrgezSicherheitMwSt", s_.securityVat);
    shown(u"AbrSicherheitNetto", s_.docSecurityNet);
    shown(u"AbrSicherheitMwSt", s_.docSecurityVat);
    // Converted from the unrounded difference, so the amount is rounded only once.
    SetAmount(band, u"AbrZahlbetragDM", Round2(EuroRate() * difference));
    ShowLabel(band, u"AbrTextSicherheit", s_.securities != 0);
    ShowLabel(band, u"AbrTextSicherheit1", mode != 0);
  }
  s_.deductionsPrinted = 0;
  const QString& kind = c_.run.Kind;
  // The retention goes first when it applies; step 8 itself then continues with the deductions.
  if (On("SicherheitBox") && (mode == 1 || kind == u"Rechnung" || kind == u"SchlussRech")) {
    step_ = 8;
    return;
  }
  NextAfterDeductions();
}

bool TDocSettlement::GrossDeductions(int k) {
  return c_.views.DBFKT && CalcGrossDeductions(Fkt(), c_.totals, k);
}

void TDocSettlement::NextAfterDeductions() {
  // Step 9 counts up before it prints, so it has to start from 0. Asking for deduction 0 tells
  // whether any exists; if none does, the end follows directly.
  s_.deductionCounter = 0;
  step_ = GrossDeductions(0) ? 9 : 7;
}

// ---- Step 8

void TDocSettlement::PrintSecurityDeduction() {
  ParkDetail();
  const TDocRunState& run = c_.run;
  const bool partial = run.Kind == u"AbschlRech" || run.Kind == u"TeilRechnung";
  // Cumulative partial invoices after the first, and a "TeilRechnung" of a firm with TR_Mengen
  // set, get no retention line. The deductions that follow are still printed.
  const bool skipped = (run.Cumulative && run.PartialNo > 1 && partial) ||
                       (c_.firm.TR_Mengen && run.Kind == u"TeilRechnung");
  if (!skipped && HasBand(QStringLiteral("AbrSubstract"))) {
    // SICHERHEIT is a percentage of the gross: 5 on 11900 gives 595. The amount is added to
    // deductionsPrinted, which step 7 takes off the final sum.
    const double amount = Fkt("SICHERHEIT") * Fkt("SUMME07") * 0.01;
    s_.deductionsPrinted += amount;
    if (amount != 0) {
      TQRBand& band = *Print(QStringLiteral("AbrSubstract"));
      SetAmount(band, u"AbrAbzug", amount);
      SetLabel(band, u"AbrAbzugBezeichnung",
               fields::Trimmed(Fkt(), "SICHERHEIT") + QStringLiteral(" % Sicherheit:"));
    }
  }
  NextAfterDeductions();
}

// ---- Step 9

void TDocSettlement::PrintGrossDeduction() {
  ParkDetail();
  // One deduction per call, numbers 1 to 4. One that is zero prints nothing and leaves the step at
  // 9, so the next call tries the following number.
  const int k = ++s_.deductionCounter;
  if (k > 4) {
    step_ = 7;
    return;
  }
  step_ = 9;
  if (!HasBand(QStringLiteral("AbrSubstract")) || !GrossDeductions(k)) return;
  const double amount = c_.totals.netDeductions[size_t(k - 1)];
  const double rate = Fkt("MWST");
  // The VAT contained in the amount: 119 at 19 has a net of 100 and so 19 VAT.
  const double vat = rate * NetOf(amount, rate) * 0.01;
  s_.deductionsPrinted += amount;
  TQRBand& band = *Print(QStringLiteral("AbrSubstract"));
  SetAmount(band, u"AbrAbzug", amount);
  SetAmount(band, u"AbrAbzugMwSt", vat);
  ShowLabel(band, u"AbrAbzugMwSt", vat != 0);
  SetLabel(band, u"AbrAbzugBezeichnung", fields::Text(Fkt(), Bwv(k, "Bez")));
}

// ---- Step 7

void TDocSettlement::PrintSettlementEnd() {
  ParkDetail();
  // No step is bound for 10 below, so the settlement ends here even when the form has no end band.
  step_ = 10;
  if (!HasBand(QStringLiteral("AbrEndSummary"))) return;
  const TDocRunState& run = c_.run;
  const bool partial = run.Kind == u"AbschlRech" || run.Kind == u"TeilRechnung";
  const double d = SecurityMode() != 0 ? Fkt("SUMME04") : 0;
  // Must run before SUMME07 is read. Step 6 may already have added the earlier invoices, in which
  // case this changes nothing.
  if (partial && !run.Cumulative && !c_.firm.TR_Mengen) AddEarlierGrossOnce();
  const double g = Fkt("SUMME07");
  // Partial invoices also take off the document's retention and those of the payment lines. Other
  // documents take off only payments, discounts and the deductions printed in steps 8 and 9.
  const double e =
      partial ? Round2(g - (d + s_.sumGross + s_.discounts + s_.securities + s_.deductionsPrinted))
              : Round2(g - (s_.sumGross + s_.discounts + s_.deductionsPrinted));
  // Split at the project's rate.
  const double rate = Fkt("MWST");
  // A rest of 1190 at 19 splits into 1000 net and 190 VAT.
  const double net = e != 0 ? e / ((rate + 100) * 0.01) : 0;
  const double vat = e != 0 ? rate * 0.01 * net : 0;
  TQRBand& band = *Print(QStringLiteral("AbrEndSummary"));
  SetAmount(band, u"AbrEndSummeNetto", net);
  SetAmount(band, u"AbrEndSumme", e);
  SetAmount(band, u"AbrEndSummeMwSt", vat);
  SetAmount(band, u"AbrEndSummeDM", EuroRate() * e);
}

// ---- Binding

void BindSettlement(TDocBindTarget& target) {
  // The settlement holds a reference to the loop's own step counter, so setting step_ is what
  // tells the loop where to go on. The loop has to outlive it.
  auto settlement = std::make_shared<TDocSettlement>(target.context, target.loop.SettlementStep());
  target.keep.push_back(settlement);
  TDocSettlement* s = settlement.get();
  auto& steps = target.steps.SettlementSteps;
  // Step n sits at index n - 1. The numbers are not the printing order: steps 8 and 9 come before
  // 7.
  steps[0] = [s] { s->PrintSettlementHead(); };
  steps[1] = [s] { s->PrintSettlementRateSplit(); };
  steps[2] = [s] { s->PrintEarlierInvoice(); };
  steps[3] = [s] { s->PrintEarlierInvoiceSummary(); };
  steps[4] = [s] { s->PrintPayment(); };
  steps[5] = [s] { s->PrintPaymentSummary(); };
  steps[6] = [s] { s->PrintSettlementEnd(); };
  steps[7] = [s] { s->PrintSecurityDeduction(); };
  steps[8] = [s] { s->PrintGrossDeduction(); };
  // The reset bound before this one is kept and runs first.
  target.steps.ResetPageAndTotals = [before = target.steps.ResetPageAndTotals, s] {
    if (before) before();
    s->Reset();
  };
}

}  // namespace print
