/*
 * Carries one print run's totals from the record views to the project record buffer.
 * ReadTotalsInput collects the project head, the walked positions, the partial-invoice lines and
 * the payment lines into one plain input; DocumentTotals turns that into an ordered list of field
 * writes, which TDocTotalsStep::Compute replays into the buffer. Compute can be reached from the
 * band hook and from the summary steps, and the computed mark in the shared run state makes the
 * first caller do the work. The readers move the position, text and payment views, so a caller
 * cannot rely on where those stood before.
 */
#include "documents/core/DocumentTotals.h"

#include <algorithm>
#include <memory>

#include "Controll.h"
#include "ControllKeys.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocPrintBinders.h"
#include "documents/core/DocPrintContext.h"
#include "documents/core/SummarySteps.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace print {

namespace fields = projects::fields;
using projects::ChainOutcome;
using projects::ChainWalker;
using projects::VAccessChainSource;

namespace {

constexpr double kFixedEuroRate = 1.95583;
constexpr int kMaxPaymentLines = 10000;

double Round2(double value) {
  return TControllKeys::Round2(value);
}

// Not the opposite of IsFalse: an empty field, or one with any other text, is neither true nor
// false.
bool IsTrue(const TVAccess& view, const std::string& field) {
  return fields::Trimmed(view, field).compare(u"True", Qt::CaseInsensitive) == 0;
}

bool IsFalse(const TVAccess& view, const std::string& field) {
  return fields::Trimmed(view, field).compare(u"False", Qt::CaseInsensitive) == 0;
}

}  // namespace

void ReadPaymentLines(TVAccess& zahl, const QString& key, std::vector<TDocPaymentLine>& out) {
  zahl.Clear();
  zahl.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(key.trimmed(), 10).toStdString());
  zahl.SetFieldValue("KZ", std::string("Z"));
  zahl.SetIndexNumber(0);
  int16_t status = zahl.GetGreaterOrEqual();
  // The lines of the project, and the one after them on which the view then stands.
  while (status == 0 && int(out.size()) < kMaxPaymentLines) {
    TDocPaymentLine line;
    line.kommNr = fields::Text(zahl, "KOMMNR");
    line.kz = fields::Trimmed(zahl, "KZ");
    line.rArt = fields::Trimmed(zahl, "R_ART");
    line.zahlbetrag = fields::Real(zahl, "ZAHLBETRAG");
    line.skontoBtr = fields::Real(zahl, "SKONTOBTR");
    line.teilbetrag = fields::Real(zahl, "TEILBETRAG");
    line.mwstPro = fields::Real(zahl, "MWSTPRO");
    line.mwstBetrag = fields::Real(zahl, "MWSTBETRAG");
    const bool ours = line.kommNr.trimmed() == key.trimmed() && line.kz == u"Z";
    // Stored before the test for belonging, because the calculation also looks at the line its
    // payment walk stops on, even if that line has another key or kind.
    out.push_back(line);
    if (!ours) break;
    status = zahl.GetNext();
  }
}

// Each number gets its own search. A greater-or-equal read can land on the next existing record,
// so key, kind and number are all compared afterwards. Number 3 is searched as " 3" and compared
// trimmed as "3". Where nothing matches, values and found keep what the caller put there. With a
// rate of 2, a stored 100.00 becomes 50.00.
void ReadPartialInvoiceLines(TVAccess& text, const QString& key, int n,
                             std::array<double, 41>& values, std::array<bool, 41>& found,
                             double euroRate) {
  const QString kommNr = TControllKeys::LeftJustify(key.trimmed(), 10);
  for (int i = 1; i <= n && i <= 40; ++i) {
    text.Clear();
    text.SetFieldValue("KOMMNR", kommNr.toStdString());
    text.SetFieldValue("KZ", std::string("R"));
    text.SetFieldValue("LOSNR", TControllKeys::RightJustify(QString::number(i), 2).toStdString());
    text.SetIndexNumber(0);
    if (text.GetGreaterOrEqual() != 0) continue;
    if (fields::Trimmed(text, "KOMMNR") != key.trimmed() || fields::Trimmed(text, "KZ") != u"R" ||
        fields::Trimmed(text, "LOSNR") != QString::number(i))
      continue;
    double value = fields::Real(text, "WERT");
    if (euroRate != 0) value = Round2(value / euroRate);
    values[size_t(i)] = value;
    found[size_t(i)] = true;
  }
}

void SetFieldText(TVAccess& view, const QString& field, const QString& text) {
  const std::string name = field.toStdString();
  view.SetFieldValue(name, vaccess_text::ParseValue(text.toStdString(), view.FieldType(name)));
}

// The flag is cleared but not set again here: a zero write followed by a non-zero write of the
// same field leaves it cleared. 0.004 counts as zero because the test uses the rounded value. A
// flag outside 1 to 25 means that the write has no flag.
void PutRoundedField(TVAccess& fkt, const QString& field, double value, int flag,
                     std::array<bool, 26>& present) {
  SetFieldText(fkt, field, RoundedFieldText(value));
  if (Round2(value) == 0 && flag >= 1 && flag <= 25) present[size_t(flag)] = false;
}

TDocTotalsInput ReadTotalsInput(TDocRunContext& c) {
  TDocTotalsInput in;
  const TDocRunState& run = c.run;
  in.kind = run.Kind;
  // The number indexes arrays of 41 entries here and in the calculation, so it must stay within 0
  // to 40.
  in.partialNo = std::clamp(run.PartialNo, 0, 40);
  in.cumulative = run.Cumulative;
  in.netBeforeMode = run.NetBeforeMode;
  in.hasSaveTextBand = c.prepared.HasSaveTextBand;
  in.trMengen = c.firm.TR_Mengen;
  in.rabattBox = c.On("RabattBox");
  in.sicherheitBox = c.On("SicherheitBox");
  in.cbAbzuege = c.On("cbAbzuege");
  in.reZahlBox = c.On("ReZahlBox");
  in.titleSurchargeTotal = c.totals.titleSurchargeTotal;
  in.copperValueSum = c.shared.CopperValueSum;
  in.copperWeightSum = c.shared.CopperWeightSum;
  // Without a project record the head values, positions and payments keep their defaults, and the
  // totals are computed from the run state and options alone.
  if (!c.views.DBFKT) return in;
  TVAccess& fkt = *c.views.DBFKT;
  in.key = fields::Text(fkt, "KEY");
  in.discountPercent = fields::Real(fkt, "GRRABATT1");
  in.vatRate = fields::Real(fkt, "MWST");
  in.vatRate7 = fields::Real(fkt, "MWST7");
  in.retentionPercent = fields::Real(fkt, "SICHERHEIT");
  in.retentionBase = int(fields::Whole(fkt, "SH_BR_NE"));
  for (int k = 1; k <= 4; ++k) {
    const std::string prefix = "BWV" + std::to_string(k) + "_";
    TDocDeduction& d = in.deductions[size_t(k - 1)];
    d.fromGross = IsTrue(fkt, prefix + "VOMBRUTTO");
    // An empty field counts as a percentage; a fixed amount needs an explicit "False".
    d.percent = !IsFalse(fkt, prefix + "PROZJN");
    d.value = fields::Real(fkt, prefix + "WERT");
  }

  const bool euro = c.On("EuroBox");
  // A rate of 0 means none is set, and dividing by it below would ruin the amounts.
  const double euroRate = c.firm.EuroKurs == 0 ? kFixedEuroRate : c.firm.EuroKurs;
  const bool onlySupplements = c.On("CBNachtrag");
  const bool copperShare = c.On("CBKupfer") && c.firm.mitCU && !c.firm.Kupferinkl;
  const int level = run.PrintLevel;

  if (c.views.DBPOS) {
    TVAccess& pos = *c.views.DBPOS;
    std::unique_ptr<TVAccess> material;
    // The material records are needed just for copper that is not already in the prices. If the
    // table cannot be opened, the walk goes on and the copper per unit stays 0.
    if (c.firm.mitCU && !c.firm.Kupferinkl && c.views.DBSTK) {
      material = std::make_unique<TVAccess>("DBMAT");
      material->SetTableName("MAT_Table");
      if (!c.controll.OpenTable(kTableMaterial, *material)) material.reset();
    }
    VAccessChainSource source(pos);
    ChainWalker walker(source, uint32_t(fields::Whole(fkt, "ERSTEPOS")));
    while (walker.Next()) {
      const QString kz = fields::Trimmed(pos, "KZ");
      const char kind = kz.isEmpty() ? '\0' : char(kz.front().unicode());
      // The selection is tested for every kind of record, before the "P" test, and skips the
      // record alone; the walk continues along the chain.
      if (c.hooks.IsSelectedInPositionTree &&
          !c.hooks.IsSelectedInPositionTree(kind, walker.Current().position))
        continue;
      if (kind != 'P') continue;
      TDocTotalsPosition p;
      const QString nachtrag = fields::Trimmed(pos, "NACHTRAG");
      // A position whose NACHTRAG is neither "True" nor "False" qualifies in neither mode.
      p.qualifies = (nachtrag.compare(u"True", Qt::CaseInsensitive) == 0 && onlySupplements) ||
                    (nachtrag.compare(u"False", Qt::CaseInsensitive) == 0 && !onlySupplements);
      p.status = int(fields::Whole(pos, "STATDR"));
      p.secondClass = fields::Whole(pos, "MWST") == 3;
      p.percent = fields::Text(pos, "EM").startsWith(u'%');
      // Must run before ErgWert is read: it fills the results for this record, and they are taken
      // from index 1 to 5 into 0 to 4.
      c.calc.CalcPosTotal(fkt, pos, level);
      for (size_t k = 0; k < 5; ++k) {
        p.costKinds[k] = c.calc.ErgWert[k + 1];
        if (euro) p.costKinds[k] = Round2(p.costKinds[k] / euroRate);
      }
      // Rounded to cents before and again after the conversion, so the quantity is later
      // multiplied by a price in whole cents: at a rate of 2, 10.01 becomes 5.005 and is then
      // rounded.
      p.unitPrice = Round2(fields::Real(pos, "PREIS" + std::to_string(level)));
      if (euro) p.unitPrice = Round2(p.unitPrice / euroRate);
      if (material) {
        double value = 0, weight = 0;
        c.controll.PositionCopperValue(pos, *material, *c.views.DBSTK, level, run.CopperQuote,
                                       value, weight);
        if (euro) value = Round2(value / euroRate);
        if (copperShare) p.copperPerUnit = value;
      }
      for (int i = 0; i <= 40; ++i) p.quantities[size_t(i)] = PartialQuantity(pos, i);
      if (p.percent) {
        const QString key = PercentMemo::Key(
            fields::Text(pos, "LOSNR"), fields::Text(pos, "TITELNR"), fields::Text(pos, "POSNR"));
        // If the memo has no entry for this position the base stays 0, and the position adds
        // nothing to the net.
        if (const double* base = c.percentMemo.Find(key)) p.percentBase = *base;
      }
      in.positions.push_back(p);
    }
    // The positions collected before the broken link stay in the input, so the totals still cover
    // them.
    if (walker.Outcome() == ChainOutcome::kLinkBack ||
        walker.Outcome() == ChainOutcome::kSelfLink) {
      // The data loop met the same cycle and said so already unless it stopped before it.
      if (!c.lookAhead.ChainBroken()) c.messages.ShowError(kBrokenChainMessage);
    }
  }
  if (in.kind == u"AbschlRech" && c.views.DBTEXT)
    ReadPartialInvoiceLines(*c.views.DBTEXT, in.key, in.partialNo, in.partialInvoiceLines,
                            in.partialInvoiceFound, euro ? euroRate : 0);
  if (c.views.DBZAHL) ReadPaymentLines(*c.views.DBZAHL, in.key, in.payments);
  return in;
}

// ---- The run's totals step

class TDocTotalsStep {
 public:
  explicit TDocTotalsStep(TDocRunContext& context) : c_(context) {}

  void Compute() {
    TDocTotals& totals = c_.totals;
    if (totals.computed) return;
    // Set before the work starts, so that a call arriving while the totals are being computed
    // returns at once.
    totals.computed = true;
    const TDocTotalsInput input = ReadTotalsInput(c_);
    TDocTotalsResult result = DocumentTotals(input);
    // The kept values replace the whole state below, so the two marks that belong to the run
    // rather than to the calculation are carried over first.
    result.kept.computed = true;
    result.kept.summaryStarted = totals.summaryStarted;
    totals = result.kept;
    if (TVAccess* fkt = c_.views.DBFKT) {
      for (const TDocTotalsField& f : result.fields)
        PutRoundedField(*fkt, f.name, f.value, f.flag, totals.present);
      // The buffer's rate changes after the calculation has read it. From here on the project
      // record shows 16, while the run remembers the old rate.
      if (result.rateMovedTo16) {
        c_.run.VatRate = result.previousVatRate;
        SetFieldText(*fkt, QStringLiteral("MWST"), QStringLiteral("16"));
      }
    }
    // Both follow-up steps are optional and come last, when the buffer already holds the new
    // totals. Booking also needs a real print and a document number.
    if (c_.steps.FillSkontoBand) c_.steps.FillSkontoBand();
    if (c_.run.Printing && c_.steps.BookPrintedDocument && NumberGiven())
      c_.steps.BookPrintedDocument();
  }

  // Undoes what the summary steps used up, so that the recap can print the same figures again. The
  // deductions come back from their saved copies. For partial invoices, and for offers and orders
  // with cbAbzuege on, the net after deductions is read from SUMME05 in the buffer instead.
  void Restore(double keptSumme09) {
    TDocTotals& t = c_.totals;
    TVAccess* fkt = c_.views.DBFKT;
    if (fkt) SetFieldText(*fkt, QStringLiteral("SUMME09"), RoundedFieldText(keptSumme09));
    t.netDeductions = t.netDeductionsSaved;
    t.netAfterDeductions2 = t.netAfterDeductions2Saved;
    t.grossDeductions = t.grossDeductionsSaved;
    t.grossDeductionSum = t.grossDeductionSumSaved;
    t.netAfterGrossDeductions = t.netAfterGrossDeductionsSaved;
    const QString& kind = c_.run.Kind;
    const bool fromField = kind == u"TeilRechnung" || kind == u"AbschlRech" ||
                           ((kind == u"Angebot" || kind == u"Auftrag") && c_.On("cbAbzuege"));
    t.netAfterDeductions =
        fromField && fkt ? fields::Real(*fkt, "SUMME05") : t.netAfterDeductionsSaved;
  }

 private:
  bool NumberGiven() const {
    const QString field = NumberFieldOfKind(c_.run.Kind);
    // A kind without a number field counts as not numbered and is not booked.
    if (field.isEmpty() || !c_.views.DBFKT) return false;
    return !fields::Trimmed(*c_.views.DBFKT, field.toStdString()).isEmpty();
  }

  TDocRunContext& c_;
};

// The closures hold raw pointers to the two step objects and a reference to the context.
// target.keep owns the objects, so it and the context must outlive every hook and step set here.
void BindDocumentTotals(TDocBindTarget& target) {
  auto step = std::make_shared<TDocTotalsStep>(target.context);
  auto summary = std::make_shared<TDocSummarySteps>(target.context);
  target.keep.push_back(step);
  target.keep.push_back(summary);
  TDocTotalsStep* s = step.get();
  TDocSummarySteps* sum = summary.get();
  TDocRunContext& context = target.context;

  target.hooks.ComputeDocumentTotals = [s](TQRBand&, bool&) { s->Compute(); };
  sum->ComputeTotals = [s] { s->Compute(); };
  target.steps.PrintSummaryStep = [sum](bool& documentEnd, bool& stay) {
    sum->Step(documentEnd, stay);
  };
  target.steps.RestoreTotalsForRecap = [s, sum] {
    sum->ClearForRecap();
    s->Restore(sum->KeptSumme09());
  };
  // Reports true when both 16 % and 19 % occur; otherwise normalVat is left untouched.
  target.steps.MixedVatPayments = [&context](double& normalVat) {
    if (!context.totals.flag16 || !context.totals.flag19) return false;
    normalVat = context.totals.normalVat;
    return true;
  };
  target.steps.ResetTotalsMark = [&context] { context.totals.computed = false; };
  // Wraps the step bound earlier instead of replacing it. The old function is captured before the
  // assignment, so the new one calls it and not itself.
  target.steps.ResetPageAndTotals = [previous = target.steps.ResetPageAndTotals, sum] {
    if (previous) previous();
    sum->Reset();
  };
}

}  // namespace print
