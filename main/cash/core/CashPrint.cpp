/*
 * Prints one sale by exchanging the bands of a report while the engine runs it. TSaleRun parks the
 * exchangeable bands in a second report, the holder, and installs callbacks that the engine calls.
 * ReadSale loads the head and finds the first position; Next then lends one detail band per call
 * until the document is complete. The page callbacks exchange the header in the same way.
 * Afterwards the bands return to the report in their first order and with their first types.
 */
#include "cash/core/CashPrint.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "VAccess.h"
#include "cash/core/CashRecords.h"
#include "report/core/ReportEngine.h"
#include "report/core/WKLabel.h"

namespace cash {

namespace {

using print::TQRBand;
using print::TQRBandType;
using print::TWKCustomLabel;
using print::TWKDBLabel;
using print::TWKQuickRep;

const QString kFirstHeader = QStringLiteral("PageHeader");
const QString kNextHeader = QStringLiteral("2.PageHeader");
const QString kPositionBand = QStringLiteral("Position");
const QString kSumBand = QStringLiteral("BruttoSummary");
const QString kDiscountBand = QStringLiteral("Skonto");
const QString kTextBand = QStringLiteral("Text");
const QString kRunBands[] = {kFirstHeader, kNextHeader,   kPositionBand,
                             kSumBand,     kDiscountBand, kTextBand};

const QString kAddressLines[] = {QStringLiteral("AdrName1"),   QStringLiteral("AdrName2"),
                                 QStringLiteral("AdrName3"),   QStringLiteral("AdrName4"),
                                 QStringLiteral("AdrStrasse"), QStringLiteral("AdrOrt")};
const QString kTaxNumber = QStringLiteral("AdrSteuernummer");

// A band's Hint, when set, takes precedence over its name, so a layout can give a role to a band
// of another name.
QString RoleOf(const TQRBand& band) {
  return band.Hint.isEmpty() ? band.Name() : band.Hint;
}

// One object serves one document: the stage and firstPosition_ move forward and are not set back
// for a second run.
class TSaleRun {
 public:
  TSaleRun(TWKQuickRep& report, TWKQuickRep& holder, const TSalePrintSources& sources)
      : report_(report), holder_(holder), s_(sources) {}

  print::TReportPages Run(uint32_t headPosition) {
    position_ = headPosition;
    Step(10);
    Bind();
    Step(20);
    Park();
    Step(10);
    // A sale that cannot be read, or that has no positions, sets print to false.
    report_.BeforePrint = [this](TWKQuickRep&, bool& print) { print = ReadSale(); };
    report_.OnStartPage = [this](TWKQuickRep&) {
      if (engine_.PageNumber() == 1) Lend(kFirstHeader, TQRBandType::rbPageHeader);
    };
    // Exchanged at the end of page 1, so that page 2 already starts with the follow-on header. A
    // layout without that band has no lent header from then on, because Lend takes the first one
    // back anyway.
    report_.OnEndPage = [this](TWKQuickRep&) {
      if (engine_.PageNumber() == 1) Lend(kNextHeader, TQRBandType::rbPageHeader);
    };
    report_.OnNeedData = [this](TWKQuickRep&, bool& more) { more = Next(); };
    Step(20);
    print::TReportPages pages = engine_.Run(report_);
    Restore();
    return pages;
  }

 private:
  enum class Stage { Positions, Sum, Closing, Done };

  void Step(int step) {
    if (s_.progress) s_.progress(step);
  }

  void Bind() {
    // Both reports are walked, so labels are also bound on bands that already lie in the holder.
    for (TWKQuickRep* list : {&report_, &holder_}) {
      for (TQRBand* band : list->Bands()) {
        for (print::TQRPrintable* element : band->Elements()) {
          if (auto* label = dynamic_cast<TWKDBLabel*>(element)) {
            if (label->BaseName == u"Kasse")
              label->VAccess = s_.heads;
            else if (label->BaseName == u"Position")
              label->VAccess = s_.positions;
          }
          auto* label = dynamic_cast<TWKCustomLabel*>(element);
          if (!label) continue;
          if (label->VarName == kTaxNumber) {
            label->Caption = s_.taxNumber;
            label->OnPrint = [this](TWKCustomLabel&, QString& value) { value = s_.taxNumber; };
          } else if (AddressLine(label->VarName) >= 0) {
            // Collected in the order of the layout, which CloseUpAddress relies on when it adds up
            // the heights of hidden lines.
            address_.push_back(label);
            label->OnPrint = [this](TWKCustomLabel& l, QString& value) {
              value = AddressText(AddressLine(l.VarName));
            };
          }
        }
      }
    }
  }

  static int AddressLine(const QString& varName) {
    for (int i = 0; i < 6; ++i)
      if (varName == kAddressLines[i]) return i;
    return -1;
  }

  QString AddressText(int line) const {
    const QString texts[] = {head_.Name1, head_.Name2,   head_.Name3,
                             head_.Name4, head_.Strasse, head_.PLZOrt};
    return line >= 0 ? texts[line] : QString();
  }

  // Empty name lines are hidden; the lines after them move up by their heights.
  void CloseUpAddress() {
    double shift = 0;
    for (TWKCustomLabel* label : address_) {
      const int line = AddressLine(label->VarName);
      // try_emplace stores the top only on the first visit, so a later call starts from the
      // layout's position and not from one already shifted.
      auto [at, first] = tops_.try_emplace(label, label->size.top);
      label->size.top = at->second;
      label->Visible = true;
      // A new first name line starts another address block, which must not inherit the shift of
      // the block before it.
      if (line == 0) shift = 0;
      if (line < 4 && AddressText(line).trimmed().isEmpty()) {
        label->Visible = false;
        shift += label->size.height;
      } else {
        label->size.top -= shift;
      }
    }
  }

  void Park() {
    original_.clear();
    // Order and types are noted before anything moves, since Restore rebuilds the report from this
    // list.
    for (TQRBand* band : report_.Bands()) original_.push_back({band, band->BandType});
    for (const QString& role : kRunBands) {
      // Walks a copy because RemoveBand changes the report's own list. Only the first band found
      // for a role is parked; bands without one of these roles stay in the report.
      for (TQRBand* band : std::vector<TQRBand*>(report_.Bands())) {
        if (RoleOf(*band) != role) continue;
        report_.RemoveBand(*band);
        holder_.AppendBand(*band);
        break;
      }
    }
  }

  void Restore() {
    // Everything is taken out first, so that appending in the noted order brings back the old
    // sequence.
    for (TQRBand* band : std::vector<TQRBand*>(report_.Bands())) report_.RemoveBand(*band);
    for (auto& [band, type] : original_) {
      holder_.RemoveBand(*band);
      band->BandType = type;
      report_.AppendBand(*band);
    }
    report_.BeforePrint = nullptr;
    report_.OnNeedData = nullptr;
    report_.OnStartPage = nullptr;
    report_.OnEndPage = nullptr;
    for (auto& [label, top] : tops_) {
      label->size.top = top;
      label->Visible = true;
    }
  }

  TQRBand* Held(const QString& role) const {
    for (TQRBand* band : holder_.Bands())
      if (RoleOf(*band) == role) return band;
    return nullptr;
  }

  // Puts the band of role into the report in place of the lent band of that kind; false when
  // the layout has none (the lent one is put back all the same).
  bool Lend(const QString& role, TQRBandType type) {
    // A reference to the member itself, so the assignments below update header_ or detail_. Each
    // kind has at most one band on loan.
    TQRBand*& lent = type == TQRBandType::rbPageHeader ? header_ : detail_;
    // The lent band goes back before the search. Held looks only in the holder, so the position
    // band could not be found for a second position otherwise.
    if (lent) {
      report_.RemoveBand(*lent);
      holder_.AppendBand(*lent);
      lent = nullptr;
    }
    TQRBand* chosen = Held(role);
    if (!chosen) return false;
    holder_.RemoveBand(*chosen);
    // The slot decides the type, whatever the layout says; Restore sets the old type again.
    chosen->BandType = type;
    report_.AppendBand(*chosen);
    lent = chosen;
    return true;
  }

  bool ReadSale() {
    TVAccess& heads = *s_.heads;
    heads.SetPosition(position_);
    if (heads.GetDirect() != 0) return false;
    head_ = SaleHeadFromBuffer(heads);
    // Needs the head just read, since it hides lines by their texts.
    CloseUpAddress();
    TVAccess& positions = *s_.positions;
    positions.SetIndexNumber(kKspKeyNumber);
    positions.Clear();
    positions.SetFieldValue("BelegNr", head_.BelegNr.toStdString());
    // The search can also end on a position of a following sale, so the number is compared.
    // pending_ then tells Next that the view already stands on the first position.
    pending_ = positions.GetGreaterOrEqual() == 0 && SameSale();
    if (!pending_) return false;
    stage_ = Stage::Positions;
    return true;
  }

  bool SameSale() const {
    return QString::fromStdString(s_.positions->FieldText("BelegNr")).trimmed() ==
           head_.BelegNr.trimmed();
  }

  // Each true makes the engine print the band lent last. A paid receipt with two positions and no
  // cash discount gives Position twice, then BruttoSummary, then Text, and the call after that
  // returns false.
  bool Next() {
    for (;;) {
      switch (stage_) {
        case Stage::Positions:
          if (!pending_) {
            stage_ = Stage::Sum;
            continue;
          }
          // The position view stands on the record the band prints; the next is read after.
          if (!firstPosition_) {
            // Reading stops at the end of the file, on an error, or at the first position of
            // another sale; the sum follows in each case.
            pending_ = s_.positions->GetNext() == 0 && SameSale();
            if (!pending_) {
              stage_ = Stage::Sum;
              continue;
            }
          }
          firstPosition_ = false;
          // Without a position band in the layout the document goes straight on to the sum.
          if (!Lend(kPositionBand, TQRBandType::rbDetail)) {
            stage_ = Stage::Sum;
            continue;
          }
          return true;
        case Stage::Sum:
          // The stage advances before the band is lent, so the next call cannot print the sum
          // again. A layout without a sum band ends here and gets no closing band either.
          stage_ = Stage::Closing;
          if (!Lend(kSumBand, TQRBandType::rbDetail)) {
            stage_ = Stage::Done;
            return false;
          }
          return true;
        case Stage::Closing: {
          stage_ = Stage::Done;
          // NaN differs from 0 and would choose the discount band, so a value that is not finite
          // counts as no discount.
          const double discount = std::isfinite(head_.Skonto) ? head_.Skonto : 0;
          // The cash discount goes first: a paid receipt that has one gets the discount band and
          // not the text band.
          if (discount != 0) return Lend(kDiscountBand, TQRBandType::rbDetail);
          if (head_.Cash == kPaid) return Lend(kTextBand, TQRBandType::rbDetail);
          return false;
        }
        case Stage::Done:
          return false;
      }
    }
  }

  TWKQuickRep& report_;
  TWKQuickRep& holder_;
  // Held by reference, so the caller's sources must live as long as the run.
  const TSalePrintSources& s_;
  print::TReportEngine engine_;
  uint32_t position_ = 0;
  SaleHead head_;
  // Starting at Done means Next delivers nothing until ReadSale has succeeded.
  Stage stage_ = Stage::Done;
  bool pending_ = false;
  bool firstPosition_ = true;
  TQRBand* header_ = nullptr;
  TQRBand* detail_ = nullptr;
  std::vector<TWKCustomLabel*> address_;
  std::map<TWKCustomLabel*, double> tops_;
  std::vector<std::pair<TQRBand*, TQRBandType>> original_;
};

}  // namespace

print::TReportPages RunSaleDocument(print::TWKQuickRep& report, print::TWKQuickRep& holder,
                                    const TSalePrintSources& sources, uint32_t headPosition) {
  // The run dereferences both views, so without either of them the result is an empty set of pages
  // and the report is left untouched.
  if (!sources.heads || !sources.positions) return {};
  TSaleRun run(report, holder, sources);
  return run.Run(headPosition);
}

}  // namespace cash
