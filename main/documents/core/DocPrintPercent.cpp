#include "documents/core/DocPrintPercent.h"

#include <string>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "MessageService.h"
#include "VAccess.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace print {

namespace {

constexpr int kPartials = 40;

using projects::fields::Text;

QString Unit(const TVAccess& view) {
  const QString unit = Text(view, "EM");
  return unit.isEmpty() ? QStringLiteral(" ") : unit;
}

std::string MengeField(int n) {
  return (n < 10 ? "MENGE0" : "MENGE") + std::to_string(n);
}

// Menge01..Menge41 of a record as the print reads them: to 3 decimals, rounded by the unit.
class PrintQuantities : public calc::PositionQuantities {
 public:
  explicit PrintQuantities(const TVAccess& view) : view_(view) {}
  QString Unit() const override { return print::Unit(view_); }
  double Menge(int n) const override {
    if (n < 1 || n > kPartials + 1) return 0;
    const double read = TControllKeys::RoundReal(controll::NumberOf(view_, MengeField(n)), 3);
    return TControllKeys::RoundQuantity(read, Unit());
  }

 private:
  const TVAccess& view_;
};

QString StartEndMessage(const char* which, const QString& ownPosNr) {
  return QStringLiteral(
             "Achtung: Die %1 bei Ermittlung der Prozentpositionen\r\n"
             "wurde nicht gefunden (evtl. gelöscht?!).\r\n"
             "Bitte prüfen Sie die ermittelten Preisangaben.\r\n\r\n"
             "Prozentposition: %2")
      .arg(QLatin1String(which), ownPosNr.trimmed());
}

}  // namespace

double PartialQuantity(const TVAccess& position, int n) {
  if (n < 0 || n > kPartials) return 0;
  return calc::PartialQuantity(PrintQuantities(position), n + 1, false);
}

double RunQuantity(const TVAccess& position, int partialNo, bool cumulative) {
  if (!cumulative || partialNo <= 0) return PartialQuantity(position, partialNo);
  // Summed whatever the unit: the print bills a percentage position's partial percentages too.
  double sum = 0;
  for (int n = 1; n <= partialNo && n <= kPartials; ++n) sum += PartialQuantity(position, n);
  return sum;
}

// The chain as the print values it for calc::PercentBase: shares and prices already rounded and
// converted to euro, quantities as the run reads them, nested percentage positions by their base
// computed again. It ends after the range's end, and tells whether start and end were met.
class PrintChainCursor : public calc::ChainCursor {
 public:
  PrintChainCursor(DocPrintPercent& owner, const calc::PercentRange& range, const QString& ownPosNr,
                   int partialNo, int level)
      : owner_(owner),
        view_(owner.view_),
        source_(owner.view_),
        walker_(source_, owner.run_.firstPosition),
        range_(range),
        ownPosNr_(ownPosNr.trimmed()),
        partialNo_(partialNo),
        level_(std::to_string(level)),
        quantities_(owner.view_) {}

  bool Next() override {
    if (endMet_ || !walker_.Next()) {
      if (walker_.Outcome() == projects::ChainOutcome::kLinkBack ||
          walker_.Outcome() == projects::ChainOutcome::kSelfLink)
        broken_ = true;
      return false;
    }
    position_ = walker_.Current().position;
    const QString losNr = LosNr(), titelNr = TitelNr(), posNr = PosNr();
    if (!startFound_ && losNr == range_.vpLosNr && titelNr == range_.vpTitelNr &&
        posNr == range_.vpPosNr)
      startFound_ = true;
    // The end closes the walk, also when it comes before the start.
    if (losNr == range_.bpLosNr && titelNr == range_.bpTitelNr && posNr == range_.bpPosNr)
      endMet_ = true;
    return true;
  }
  char Kind() const override {
    const std::string kz = view_.FieldText("KZ");
    return kz.empty() ? '\0' : kz.front();
  }
  QString LosNr() const override { return Text(view_, "LOSNR").trimmed(); }
  QString TitelNr() const override { return Text(view_, "TITELNR").trimmed(); }
  QString PosNr() const override { return Text(view_, "POSNR").trimmed(); }
  // Only a percentage position counts itself out, and only when the memo does not know it: a
  // position of the same number printed earlier in another title keeps its base.
  bool IsOwn() const override {
    return IsPercent() && PosNr() == ownPosNr_ && !owner_.memo_.Find(MemoKey());
  }
  int StatDr() const override { return int(controll::NumberOf(view_, "STATDR")); }
  bool Nachtrag() const override {
    return !owner_.run_.supplementsOnly && view_.FieldText("NACHTRAG") == "True";
  }
  QString Unit() const override { return quantities_.Unit(); }
  double Menge(int n) const override { return quantities_.Menge(n); }
  double Price() override { return Euro(TControllKeys::Round2(Number("PREIS" + level_))); }
  double Total() override { return NestedValue(); }
  // The share of cost kind k, already multiplied by its factor (Factor() is then 1), so that the
  // euro conversion sits between the share's rounding and the quantity.
  double Netto(int k) override {
    const std::string kind = std::to_string(k) + level_;
    return Euro(TControllKeys::Round2(Number("NETTO" + kind) * Number("FAKTOR" + kind)));
  }
  double Factor(int) override { return 1; }

  bool StartFound() const { return startFound_; }
  bool EndFound() const { return endMet_; }
  bool Broken() const { return broken_; }

 private:
  bool IsPercent() const { return Unit().startsWith(QLatin1Char('%')); }
  QString MemoKey() const {
    return PercentMemo::Key(Text(view_, "LOSNR"), Text(view_, "TITELNR"), Text(view_, "POSNR"));
  }
  double Number(const std::string& field) const { return controll::NumberOf(view_, field); }
  double Euro(double value) const {
    const PercentRun& run = owner_.run_;
    if (!run.euro || run.euroRate == 0) return value;
    return TControllKeys::Round2(value / run.euroRate);
  }

  double NestedValue() {
    const double percent = PartialQuantity(view_, partialNo_);
    double base = 0;
    PercentProgress& progress = owner_.progress_;
    if (const double* known = owner_.memo_.Find(MemoKey())) {
      base = *known;
    } else if (progress.inProgress.contains(ownPosNr_)) {
      if (!progress.warned) {
        owner_.messages_.ShowError(
            QStringLiteral("Achtung: Es wurde ein überkreuzter Bezug zweier Prozentpositionen\r\n"
                           "gefunden. Bitte prüfen Sie die ermittelten Preisangaben.\r\n\r\n"
                           "Prozentposition: ") +
            ownPosNr_);
        progress.warned = true;
      }
    } else {
      const calc::PercentRange nested = calc::PercentRange::Read(view_);
      const QString nestedPosNr = Text(view_, "POSNR");
      progress.inProgress.insert(ownPosNr_);
      base = owner_.PercentBase(nested, nestedPosNr, partialNo_, std::stoi(level_));
      // The base is known now: a later valuation of this position starts afresh.
      progress.inProgress.remove(ownPosNr_);
      view_.Clear();
      view_.SetPosition(position_);
      view_.GetDirect();
    }
    return TControllKeys::Round2(base * 0.01 * percent);
  }

  DocPrintPercent& owner_;
  TVAccess& view_;
  projects::VAccessChainSource source_;
  projects::ChainWalker walker_;
  const calc::PercentRange& range_;
  QString ownPosNr_;
  int partialNo_;
  std::string level_;
  PrintQuantities quantities_;
  uint32_t position_ = 0;
  bool startFound_ = false;
  bool endMet_ = false;
  bool broken_ = false;
};

double DocPrintPercent::PercentBase(const calc::PercentRange& range, const QString& ownPosNr,
                                    int partialNo, int level) {
  PrintChainCursor cursor(*this, range, ownPosNr, partialNo, level);
  const calc::PartialInvoice partial{partialNo + 1, run_.cumulative};
  const double base = calc::PercentBase(cursor, range, &partial);
  if (cursor.Broken()) messages_.ShowError(kBrokenChainMessage);
  if (run_.rangeWarnings && !cursor.StartFound())
    messages_.ShowError(StartEndMessage("Startposition", ownPosNr));
  if (run_.rangeWarnings && !cursor.EndFound())
    messages_.ShowError(StartEndMessage("Endposition", ownPosNr));
  return base;
}

}  // namespace print
