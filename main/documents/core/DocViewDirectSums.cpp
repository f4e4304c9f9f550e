/*
 * Adds up a document's positions into its closing sums and hands out the bands that print them,
 * one step per call. NextSummaryBand drives a step counter kept in the shared TDirectRunState.
 * ComputeDocumentTotals, bound to the first step's band, has ReadTotalsInput collect plain values
 * from the views, lets DirectTotals calculate without touching a view, and writes the results to
 * the project's record buffer. The presence flags that come with the amounts decide which later
 * bands print. The calculation needs a finished record feed, because the copper sums and
 * remembered percentage bases come from the run state.
 */
#include "documents/core/DocViewDirectSums.h"

#include <algorithm>

#include "Controll.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "documents/core/DocBandStore.h"
#include "documents/core/DocPrintHooks.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace print {

namespace fields = projects::fields;
using projects::ChainOutcome;
using projects::ChainWalker;
using projects::VAccessChainSource;

namespace {

const QString kAmountMask = QStringLiteral("##,###,###.##");

double Round2(double value) {
  return TControllKeys::Round2(value);
}

bool Is(const QString& name, const char* kind) {
  return name.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
}

// Asked for ordinary positions only; a percentage position is valued before this test is reached.
bool Excluded(int status) {
  return status == 3 || status == 7;
}

// Works through one document's sums as a chain of steps on shared running amounts: f_ and f7_
// carry the two VAT classes, g_ what is left to pay. Each step builds on what the one before left
// there, so their order in Run is part of the calculation. It holds the input by reference and
// gives its result away by move, so an object serves one Run while the input is alive.
class Computation {
 public:
  // The flags start set and are only ever cleared, so a flag shared by several values survives
  // only when none of them rounds to zero.
  explicit Computation(const TDirectTotalsInput& in) : in_(in) {
    r_.totals.present.fill(true);
    r_.totals.present[0] = false;
  }

  TDirectTotalsResult Run() {
    Walk();
    // The down payment settlement swaps the table sums of the walk for the stored partial invoice
    // lines, so it must come after Walk and before DocumentNets picks the net.
    if (Is(in_.documentName, "Abschlrech")) DownPaymentLines();
    DocumentNets();
    static const char* const costKindFields[5] = {"Brutto11", "Brutto21", "Brutto31", "Brutto41",
                                                  "Brutto51"};
    for (size_t k = 0; k < 5; ++k) Put(costKindFields[k], costKinds_[k], 1);
    Put("Summe01", f_ + f7_, 1);
    if (Is(in_.documentName, "Angebot") || Is(in_.documentName, "Auftrag")) Put("AufwNetto", f_, 1);
    // Kept from before the discount, because percentage deductions are taken from this net and not
    // from the reduced one. With a net of 1000, a 10 percent discount and a 5 percent deduction,
    // the net goes to 900 and then to 850, not 855.
    const double net01 = f_, net701 = f7_;
    Discount();
    NetRetention();
    if (Invoice()) NetDeductions(net01, net701);
    Vat();
    Payments();
    if (Invoice()) GrossDeductions();
    GrossRetention();
    VatShare();
    Copper();
    r_.totals.computed = true;
    return std::move(r_);
  }

 private:
  // Indexes the 41 slots of the tables, so it must lie in 0..40; ReadTotalsInput clamps it, and
  // another caller of DirectTotals has to do the same.
  int n() const { return in_.partialNo; }
  bool Invoice() const {
    return Is(in_.documentName, "Rechnung") || Is(in_.documentName, "Schlussrech");
  }

  // Records a field and clears its flag when the rounded value is zero, so 0.004 counts as absent.
  // A name may be put twice, as AufwNetto is; the entries stay in order and the later one wins,
  // both in Value and when the fields are written out.
  double Put(const char* name, double value, int flag) {
    const double rounded = Round2(value);
    r_.fields.push_back({QString::fromLatin1(name), rounded, flag});
    if (rounded == 0) r_.totals.present[size_t(flag)] = false;
    return rounded;
  }
  void Clear(int flag) { r_.totals.present[size_t(flag)] = false; }

  void Walk() {
    for (const TDocTotalsPosition& p : in_.positions) {
      auto& table = p.secondClass ? table7_ : table_;
      double& document = p.secondClass ? document7_ : document_;
      const double qn = p.quantities[size_t(n())];
      // A percentage position takes its quantity as the percentage: a base of 2000 and a quantity
      // of 5 give 100. It adds nothing to the cost kinds.
      if (p.percent) {
        const double value = Round2(Round2(p.percentBase) * 0.01 * qn);
        table[size_t(n())] += value;
        document += value;
        continue;
      }
      const bool counts = p.qualifies && !Excluded(p.status);
      // The copper share is rounded by itself before it joins the price. At a price of 12.50,
      // copper of 0.333 and a quantity of 3, 0.999 becomes 1.00 and the value is 38.50. A position
      // that does not count is worth 0.
      auto value = [&](double q) {
        return counts ? Round2(p.unitPrice * q + Round2(p.copperPerUnit * q)) : 0.0;
      };
      // Only the second cost kind, written as Brutto21, carries the copper share.
      auto addCostKinds = [&](double q) {
        for (size_t k = 0; k < 5; ++k)
          costKinds_[k] += k == 1 ? Round2(p.costKinds[k] * q + Round2(p.copperPerUnit * q))
                                  : Round2(p.costKinds[k] * q);
      };
      // With this setting the quantity of slot n is used as it stands; nothing is added up over
      // the earlier partial invoices.
      if (in_.trMengen) {
        addCostKinds(qn);
        table[size_t(n())] += value(qn);
        document += value(qn);
        continue;
      }
      double q = qn;
      // In a VOB project the document value covers the quantities of the partial invoices 1 to n
      // together: 2, 3 and 5 at n = 3 are valued as 10, while the table below still gets three
      // separate values.
      if (in_.vob && n() >= 1) {
        q = 0;
        for (int k = 1; k <= n(); ++k) q += p.quantities[size_t(k)];
      }
      for (int k = 1; k <= n(); ++k) table[size_t(k)] += value(p.quantities[size_t(k)]);
      addCostKinds(q);
      document += value(q);
    }
  }

  void DownPaymentLines() {
    table_.fill(0);
    table7_.fill(0);
    for (int k = 1; k <= n(); ++k)
      if (in_.partialInvoiceFound[size_t(k)])
        table_[size_t(k)] += in_.partialInvoiceLines[size_t(k)];
  }

  // Chooses the net the later steps start from. Without a partial invoice it is the document sum.
  // With one, it is the cumulative document sum for the kinds listed here if that is not zero,
  // otherwise the table slot of partial invoice n. documentNet_ stays behind for Payments, which
  // tests it again.
  void DocumentNets() {
    const QString& kind = in_.documentName;
    const bool withDocument =
        ((Is(kind, "Rechnung") || Is(kind, "TeilRechnung")) && (in_.vob || in_.trMengen)) ||
        (Is(kind, "Schlussrech") && in_.vob);
    documentNet_ = withDocument ? document_ : 0;
    const double n7 = withDocument ? document7_ : 0;
    for (int k = 0; k <= n(); ++k) {
      table_[size_t(k)] = Round2(table_[size_t(k)]);
      table7_[size_t(k)] = Round2(table7_[size_t(k)]);
    }
    if (n() == 0) {
      f_ = Round2(document_);
      f7_ = Round2(document7_);
    } else if (documentNet_ != 0) {
      f_ = Round2(documentNet_);
      f7_ = Round2(n7);
    } else {
      f_ = table_[size_t(n())];
      f7_ = table7_[size_t(n())];
    }
  }

  // The two classes are discounted and rounded separately, then shown as one amount. A zero
  // discount clears flag 2, which drops both the discount band and the net after it.
  void Discount() {
    const double d = Round2(f_ * 0.01 * in_.discountPercent);
    const double d7 = Round2(f7_ * 0.01 * in_.discountPercent);
    Put("Summe02", d + d7, 2);
    f_ -= d;
    f7_ -= d7;
    Put("Summe03", f_ + f7_, 3);
  }

  // Takes the retention from the net only when shBrNe is 0 and the kind is no invoice.
  // GrossRetention needs shBrNe 1, so one document never has both, and either one may write
  // Summe04.
  void NetRetention() {
    if (in_.shBrNe == 0 && !Invoice()) {
      const double s = Round2(0.01 * in_.retentionPercent * f_);
      const double s7 = Round2(0.01 * in_.retentionPercent * f7_);
      Put("Summe04", s + s7, 4);
      f_ -= s;
      f7_ -= s7;
    } else {
      Clear(4);
    }
    // Without a retention from the net this is this run's net after the discount (never what
    // the record buffer held of an earlier document).
    Put("Summe05", f_ + f7_, 5);
  }

  // A fixed amount comes off the first class alone, while a percentage is applied to both. The
  // deductions go to the totals rather than to fields, since DeductionLines prints them from
  // there.
  void NetDeductions(double net01, double net701) {
    bool any = false;
    for (size_t i = 0; i < 4; ++i) {
      const TDocDeduction& d = in_.deductions[i];
      if (d.fromGross) continue;
      double amount = d.value, amount7 = 0;
      if (d.percent) {
        amount = Round2(d.value * net01 * 0.01);
        amount7 = Round2(d.value * net701 * 0.01);
      }
      f_ -= amount;
      f7_ -= amount7;
      // The line shows what the net lost, both rates together.
      r_.totals.netDeductions[i] = Round2(amount + amount7);
      if (r_.totals.netDeductions[i] != 0) any = true;
    }
    if (any) r_.totals.netAfterDeductions = Round2(f_ + f7_);
  }

  // From here on f_ and f7_ hold gross amounts. Each class is taxed and rounded alone: 100 at 19
  // percent and 50 at 7 percent give 119.00 and 53.50, so Summe07 is 172.50.
  void Vat() {
    Put("AufwNetto7", f7_, 21);
    Put("AufwNetto", f_, 22);
    Put("Summe13", f_, 13);
    const double t7 = Round2(f7_ * 0.01 * in_.vatRate7);
    Put("AufWMwSt7", t7, 23);
    const double t = Round2(f_ * 0.01 * in_.vatRate);
    Put("ProzBrutto", t, 6);
    Put("Summe06", t, 6);
    f_ += t;
    f7_ += t7;
    Put("AufwBrutto", f_, 25);
    Put("AufwBrutto7", f7_, 24);
    gross_ = Put("Summe07", f_ + f7_, 7);
    g_ = gross_;
  }

  // Deducts the payments made before partial invoice n, so at n = 3 at most two lines count and at
  // n = 1 none. The reading stops at the first line with another key or kind, which means the
  // document's lines must stand together at the front of the list.
  void Payments() {
    const QString& kind = in_.documentName;
    double p = 0, p7 = 0;
    const bool applies =
        ((Is(kind, "Rechnung") || Is(kind, "TeilRechnung")) && documentNet_ != 0) ||
        Is(kind, "Schlussrech");
    if (applies) {
      int count = 0;
      for (const TDocPaymentLine& line : in_.payments) {
        if (++count >= n()) break;
        if (line.kommNr.trimmed() != in_.key.trimmed() || line.kz.trimmed() != u"Z") break;
        p += line.teilbetrag;
        p7 += line.mwstBetrag;
      }
    }
    // Written for every kind: a kind that deducts no payments shows none, and its flag is clear.
    g_ -= p;
    Put("Summe08", p, 8);
    Put("Summe09", g_, 9);
    Put("Summe10", p7, 10);
  }

  // Percentages refer to the full gross in Summe07, not to what payments or earlier deductions
  // have left. Summe09 is already recorded and keeps the amount before these deductions.
  void GrossDeductions() {
    bool any = false;
    for (size_t i = 0; i < 4; ++i) {
      const TDocDeduction& d = in_.deductions[i];
      if (!d.fromGross) continue;
      const double amount = d.percent ? d.value * gross_ * 0.01 : d.value;
      g_ -= amount;
      r_.totals.grossDeductions[i] = amount;
      if (amount != 0) any = true;
    }
    if (any) r_.totals.amountAfterGrossDeductions = g_;
  }

  // The retention is a share of the full gross, whatever has been paid. If it does not apply, flag
  // 11 is cleared, and with it go the retention text and the second bill band.
  void GrossRetention() {
    const QString& kind = in_.documentName;
    const bool applies = in_.shBrNe == 1 && (Is(kind, "Auftrag") || Is(kind, "TeilRechnung") ||
                                             Is(kind, "Abschlrech") || Is(kind, "Schlussrech") ||
                                             Is(kind, "Rechnung"));
    if (!applies) {
      Clear(11);
      return;
    }
    Put("Summe04", Round2(gross_ * 0.01 * in_.retentionPercent), 11);
    Put("Summe12", g_, 12);
  }

  // Extracts the VAT contained in the remaining amount, from the second partial invoice on: 1190
  // at 19 percent is 1190 - 1190 / 1.19 = 190. The whole amount is treated at the first rate.
  void VatShare() {
    if (in_.vatRate != 0 && n() >= 2)
      Put("Summe15", g_ - g_ / (1 + in_.vatRate * 0.01), 15);
    else
      Clear(15);
  }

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

  const TDirectTotalsInput& in_;
  TDirectTotalsResult r_;
  std::array<double, 41> table_{}, table7_{};
  double document_ = 0, document7_ = 0;
  std::array<double, 5> costKinds_{};
  double documentNet_ = 0;  // N
  double f_ = 0, f7_ = 0;   // the running nets of the two rates
  double gross_ = 0;        // Summe07 as written
  double g_ = 0;            // the gross as payments and deductions leave it
};

// Changes each label of the band that carries the name, so a layout may repeat it or leave it out.
void SetLabel(TQRBand& band, const char* varName, const QString& caption) {
  for (TQRPrintable* element : band.Elements()) {
    auto* label = dynamic_cast<TWKLabel*>(element);
    if (label && label->VarName.compare(QLatin1String(varName), Qt::CaseInsensitive) == 0)
      label->Caption = caption;
  }
}

}  // namespace

// Searches from the end, so a field put more than once answers with its last value; an unknown
// name gives 0, which Written can tell from a real zero.
double TDirectTotalsResult::Value(const QString& name) const {
  for (auto it = fields.rbegin(); it != fields.rend(); ++it)
    if (it->name.compare(name, Qt::CaseInsensitive) == 0) return it->value;
  return 0;
}

bool TDirectTotalsResult::Written(const QString& name) const {
  for (const TDocTotalsField& f : fields)
    if (f.name.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

TDirectTotalsResult DirectTotals(const TDirectTotalsInput& input) {
  return Computation(input).Run();
}

// ---- Reading and writing

TDirectSums::TDirectSums(TDirectViews& views, const TDirectOptions& options, TDirectRunState& state,
                         TDocBandStore& store, TForm_Controll& controll,
                         const calc::KalkSettings& kalkSettings, MessageService& messages)
    : views_(views),
      options_(options),
      state_(state),
      store_(store),
      controll_(controll),
      messages_(messages),
      calc_(kalkSettings) {}

bool TDirectSums::CopperApplies() const {
  return options_.firm.mitCU && !options_.firm.Kupferinkl;
}

// Uses the surcharge left by the position handled last, so it is only meaningful while that
// position is the current one.
double TDirectSums::CopperShareOfValue(double q) const {
  if (!options_.copperInPrice || !CopperApplies()) return 0;
  return Round2(copperSurcharge_ * q);
}

// Walks the caller's position view along the chain and leaves it on another record than before.
// Everything the calculation needs is copied into the result, which no longer depends on where the
// views stand.
TDirectTotalsInput TDirectSums::ReadTotalsInput() {
  TDirectTotalsInput in;
  in.documentName = options_.documentName;
  in.partialNo = std::clamp(options_.partialNo, 0, 40);
  in.vob = state_.vob;
  in.trMengen = options_.firm.TR_Mengen;
  in.shBrNe = state_.shBrNe;
  in.copperValueSum = state_.copperValueSum;
  in.copperWeightSum = state_.copperWeightSum;
  TVAccess& fkt = views_.project;
  in.key = fields::Text(fkt, "KEY");
  in.discountPercent = fields::Real(fkt, "GRRABATT1");
  in.retentionPercent = fields::Real(fkt, "SICHERHEIT");
  in.vatRate = fields::Real(fkt, "MWST");
  in.vatRate7 = fields::Real(fkt, "MWST7");
  for (int k = 1; k <= 4; ++k) {
    const std::string prefix = "BWV" + std::to_string(k) + "_";
    TDocDeduction& d = in.deductions[size_t(k - 1)];
    // The two switches have opposite defaults: anything but True means a deduction from the net,
    // and anything but False means a percentage. An empty pair therefore reads as a percentage of
    // the net.
    d.fromGross =
        fields::Trimmed(fkt, prefix + "VOMBRUTTO").compare(u"True", Qt::CaseInsensitive) == 0;
    d.percent = fields::Trimmed(fkt, prefix + "PROZJN").compare(u"False", Qt::CaseInsensitive) != 0;
    d.value = fields::Real(fkt, prefix + "WERT");
  }

  const int level = std::clamp(options_.level, 1, 3);
  const std::string priceField = "PREIS" + std::to_string(level);
  TVAccess& pos = views_.positions;
  VAccessChainSource source(pos);
  ChainWalker walker(source, uint32_t(fields::Whole(fkt, "ERSTEPOS")));
  while (walker.Next()) {
    const QString kz = fields::Trimmed(pos, "KZ");
    // The chain also links records of other kinds, such as lots, titles and texts; only positions
    // carry amounts.
    if (!kz.startsWith(u'P')) continue;
    TDocTotalsPosition p;
    p.qualifies = fields::Trimmed(pos, "NACHTRAG").compare(u"False", Qt::CaseInsensitive) == 0;
    p.status = int(fields::Whole(pos, "STATDR"));
    p.secondClass = fields::Whole(pos, "MWST") == 3;
    p.percent = fields::Text(pos, "EM").startsWith(u'%');
    calc_.CalcPosTotal(fkt, pos, level);
    // These results belong to the calculation just run for this position, so they must be taken
    // before the next one; ErgWert is read from index 1.
    for (size_t k = 0; k < 5; ++k) p.costKinds[k] = calc_.ErgWert[k + 1];
    p.unitPrice = fields::Real(pos, priceField);
    // Reset for each position, so that one without copper does not inherit the surcharge of the
    // one before.
    copperSurcharge_ = 0;
    if (CopperApplies()) {
      double weight = 0;
      controll_.PositionCopperValue(pos, views_.material, views_.parts, level, state_.copperQuote,
                                    copperSurcharge_, weight);
    }
    p.copperPerUnit = options_.copperInPrice && CopperApplies() ? copperSurcharge_ : 0;
    for (int i = 0; i <= 40; ++i) p.quantities[size_t(i)] = PartialQuantity(pos, i);
    if (p.percent) {
      const QString key = PercentMemo::Key(fields::Text(pos, "LOSNR"), fields::Text(pos, "TITELNR"),
                                           fields::Text(pos, "POSNR"));
      // Prefers the base remembered during the print, so that the total agrees with the printed
      // line; without one the position's own price serves as base.
      const double* base = state_.memo.Find(key);
      p.percentBase = base ? *base : p.unitPrice;
    }
    in.positions.push_back(p);
  }
  // A chain that loops is reported, but the totals are still calculated from the positions reached
  // up to that point.
  if (walker.Outcome() == ChainOutcome::kLinkBack || walker.Outcome() == ChainOutcome::kSelfLink)
    messages_.Show(MessageKind::Error, QStringLiteral("Werkora"), kBrokenChainMessage);

  if (Is(in.documentName, "Abschlrech"))
    ReadPartialInvoiceLines(views_.texts, in.key, in.partialNo, in.partialInvoiceLines,
                            in.partialInvoiceFound);
  ReadPaymentLines(views_.payments, in.key, in.payments);
  return in;
}

void TDirectSums::ComputeDocumentTotals(TQRBand&, bool& printBand) {
  printBand = true;
  // A second call must not recompute: the deduction steps clear amounts in these totals as they
  // print, and a new result would bring them back. ResetRun empties the totals, so the next run
  // calculates again.
  if (state_.totals.computed) return;
  const TDirectTotalsResult result = DirectTotals(ReadTotalsInput());
  // Has to precede the writing of the fields, which is handed the flags of this run.
  state_.totals = result.totals;
  for (const TDocTotalsField& f : result.fields)
    PutRoundedField(views_.project, f.name, f.value, f.flag, state_.totals.present);
  FillSkontoBand();
}

// Moves the caller's customer view to the project's account with KZ D, so whatever reads that view
// afterwards gets the record found here. The label is blanked so that no earlier caption stays on
// the band.
void TDirectSums::FillSkontoBand() {
  TVAccess& customers = views_.customers;
  customers.Clear();
  customers.SetFieldValue("KONTO", fields::Text(views_.project, "KONTO").toStdString());
  customers.SetFieldValue("KZ", std::string("D"));
  customers.SetIndexNumber(0);
  customers.GetGreaterOrEqual();
  if (TQRBand* band = store_.FetchBand(QStringLiteral("Skonto"), false))
    SetLabel(*band, "SumSkontoText", QString());
}

// A band the layout lacks is not an error: the result is nullptr and the step passes without
// printing.
TQRBand* TDirectSums::Print(const QString& role, bool condition) {
  if (!condition || !store_.FetchBand(role, false)) return nullptr;
  return store_.ActivateDetail(role);
}

// Prints one deduction per call and returns false to have the same step called again. With amounts
// of 50, 0, 20, 0 and 930 after them, the first call prints 50, the second 20, and the third
// prints 930 and returns true. The arguments are the run's own totals, so clearing them is what
// records the progress.
bool TDirectSums::DeductionLines(std::array<double, 4>& amounts, double& after, bool gross) {
  for (size_t i = 0; i < 4; ++i) {
    if (amounts[i] == 0) continue;
    const double amount = amounts[i];
    // Cleared even if the layout has no band for it; otherwise the step would repeat forever.
    amounts[i] = 0;
    if (TQRBand* band = Print(QStringLiteral("NettoSubstract"))) {
      const std::string caption = "BWV" + std::to_string(i + 1) + "_BEZ";
      SetLabel(*band, "NettoAbzugBez", fields::Text(views_.project, caption));
      SetLabel(*band, "NettoAbzug", FormatNumberByMask(kAmountMask, amount));
    }
    return false;
  }
  if (after != 0) {
    if (TQRBand* band = Print(QStringLiteral("NettoSubstractSummary"))) {
      if (gross) SetLabel(*band, "NettoAbzugSummeBez", QStringLiteral("Zahlungsbetrag:"));
      SetLabel(*band, "NettoAbzugSumme", FormatNumberByMask(kAmountMask, after));
    }
    after = 0;
  }
  return true;
}

// Returns whether the step is finished. The numbers passed to Flag are those given to Put in the
// calculation, so both places must change together. The first step has to stay first, since its
// band triggers the calculation that sets the flags.
bool TDirectSums::RunStep(int step) {
  TDirectTotals& t = state_.totals;
  switch (step) {
    case 1:
      Print(QStringLiteral("NettoSummary"));
      return true;
    case 2:
      Print(QStringLiteral("DiscountSummary"), Flag(2));
      return true;
    case 3:
      Print(QStringLiteral("DZSummary"), Flag(2));
      return true;
    case 4:
      Print(QStringLiteral("SaveSummary"), Flag(4));
      return true;
    case 5:
      Print(QStringLiteral("SZSummary"), Flag(4));
      return true;
    case 6:
      return DeductionLines(t.netDeductions, t.netAfterDeductions, false);
    case 7:
      // Flag 21 stands for a net in the second VAT class; without one, the split by rate is
      // dropped and only the common tax and gross bands remain.
      Print(QStringLiteral("NettoSummaryTax"), Flag(21));
      return true;
    case 8:
      Print(QStringLiteral("TaxSummary"));
      return true;
    case 9:
      Print(QStringLiteral("BruttoSummaryTax"), Flag(21));
      return true;
    case 10:
      Print(QStringLiteral("NettoSummaryTax7"), Flag(21));
      return true;
    case 11:
      Print(QStringLiteral("TaxSummary7"), Flag(23));
      return true;
    case 12:
      Print(QStringLiteral("BruttoSummaryTax7"), Flag(24));
      return true;
    case 13:
      Print(QStringLiteral("BruttoSummary"));
      return true;
    case 14:
      Print(QStringLiteral("PartSummary"), Flag(8));
      return true;
    case 15:
      if (store_.FetchBand(QStringLiteral("BillSummary"), false) && Flag(8)) {
        // With both payments and a retention from the gross, one combined band replaces the bill
        // band, and NextSummaryBand then leaves out steps 18 to 20.
        if (Flag(11)) {
          Print(QStringLiteral("PZSummary"));
          combinedBill_ = true;
        } else {
          Print(QStringLiteral("BillSummary"));
        }
      }
      return true;
    case 16:
      return DeductionLines(t.grossDeductions, t.amountAfterGrossDeductions, true);
    case 17:
      Print(QStringLiteral("SaveText"), Flag(11));
      return true;
    case 18:
      if (Flag(11)) {
        // Overwrites SUMME09 in the record buffer before the band goes out, so the amount after
        // payments is gone from there afterwards. Flag 11 being set means that SUMME12 was written
        // in this run.
        SetFieldText(views_.project, QStringLiteral("SUMME09"),
                     fields::Text(views_.project, "SUMME12"));
        Print(QStringLiteral("BillSummary"));
      }
      return true;
    case 19:
      Print(QStringLiteral("PartTaxSummary"), Flag(8));
      return true;
    case 20:
      Print(QStringLiteral("EndTaxSummary"), Flag(15) && Flag(8));
      return true;
    case 21:
      Print(QStringLiteral("Skonto"));
      return true;
    case 22:
      Print(QStringLiteral("MetalSummary"), options_.firm.mitCU && Flag(16));
      return true;
    default:
      state_.summaryDone = true;
      return true;
  }
}

void TDirectSums::NextSummaryBand() {
  state_.summaryDone = false;
  state_.summaryRunning = true;
  state_.summaryBegun = true;
  // Takes away the band of the previous call first, so a step whose condition fails prints nothing
  // instead of repeating it.
  store_.ParkBand(TQRBandType::rbDetail);
  if (state_.summaryStep == 0) {
    state_.summaryStep = 1;
    combinedBill_ = false;
  }
  constexpr int kLastStep = 23;
  // Once the block has ended, every later call finds it done again.
  if (state_.summaryStep > kLastStep) {
    state_.summaryDone = true;
    return;
  }
  // An unfinished deduction step keeps its number and is entered again on the next call.
  if (!RunStep(state_.summaryStep)) return;
  ++state_.summaryStep;
  // Step 17 still prints; the jump takes effect when the counter reaches 18.
  if (combinedBill_ && state_.summaryStep >= 18 && state_.summaryStep <= 20)
    state_.summaryStep = 21;
}

// The calls capture this object, so it must stay at its address for as long as the steps can be
// called.
void TDirectSums::Bind(TDirectSteps& steps) {
  steps.ComputeDocumentTotals = [this](TQRBand& band, bool& printBand) {
    ComputeDocumentTotals(band, printBand);
  };
  steps.NextSummaryBand = [this] { NextSummaryBand(); };
}

}  // namespace print
