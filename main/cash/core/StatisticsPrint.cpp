/*
 * Runs the statistics list through a report layout: installing binds every data label to one of
 * four views and sets the report's two events. The start event seeks the first passing record, and
 * the data event then moves the walk on by one record per detail. After each move the customer,
 * project and material views are positioned to match the record in the statistics view, which the
 * labels read directly. SetSelection and Install come before printing, because the walk is built
 * from the stored selection when the print starts.
 */
#include "cash/core/StatisticsPrint.h"

#include <functional>
#include <string>
#include <utility>

#include "VAccess.h"
#include "foundation/PictureMask.h"
#include "report/core/WKLabel.h"

namespace cash {

namespace {

constexpr int kCustomerKey = 0;  // KZ, Konto, Extension
constexpr int kProjectKey = 6;   // KEY
constexpr int kMaterialKey = 0;  // M_Konto

const QString kSum = QStringLiteral("Gesamtsumme");

QString CentsText(int64_t cents) {
  return FormatGermanNumber(double(cents) / 100, 2, true);
}

// Positions view by exact key; a view without a match is cleared, so that its labels print empty.
void Position(TVAccess* view, int key, const std::function<void(TVAccess&)>& fill) {
  // A null view is skipped, so the list still prints when one of the related files is not there.
  // Clear runs before the fill so that no field of the previous match is left in the key.
  if (!view) return;
  view->SetIndexNumber(key);
  view->Clear();
  fill(*view);
  if (view->GetEqual() != 0) view->Clear();
}

}  // namespace

StatisticsListReport::StatisticsListReport(const StatisticsPrintViews& views,
                                           print::TWKQuickRep& report)
    : v_(views), report_(report) {}

void StatisticsListReport::SetSelection(StatSelection selection) {
  selection_ = std::move(selection);
  selection_.blankKindListed = true;
}

void StatisticsListReport::Install() {
  for (print::TQRBand* band : report_.Bands()) {
    for (print::TQRPrintable* element : band->Elements()) {
      auto* label = dynamic_cast<print::TWKCustomLabel*>(element);
      if (!label) continue;
      if (label->VarName == kSum) {
        // The sum is read when the label prints, not when it is bound, so it covers the records
        // taken up to that moment. The lambda holds this object, which must therefore outlive the
        // report's printing.
        label->OnPrint = [this](print::TWKCustomLabel&, QString& value) {
          value = CentsText(totalCents_);
        };
      }
      auto* data = dynamic_cast<print::TWKDBLabel*>(element);
      if (!data || data->VAFieldName.isEmpty()) continue;
      if (data->BaseName == u"Kunden")
        data->VAccess = v_.customers;
      else if (data->BaseName == u"Projekt")
        data->VAccess = v_.projects;
      else if (data->BaseName == u"Material")
        data->VAccess = v_.materials;
      else
        data->VAccess = v_.statistics;
    }
  }
  report_.BeforePrint = [this](print::TWKQuickRep&, bool& print) {
    print = StartStatisticsPrint();
  };
  report_.OnNeedData = [this](print::TWKQuickRep&, bool& more) { more = NextStatisticsRecord(); };
}

bool StatisticsListReport::StartStatisticsPrint() {
  // The state is reset to "ended" before anything can fail: after an early return the data event
  // delivers nothing, and a repeated print starts again from zero.
  firstPositioned_ = false;
  ended_ = true;
  printed_ = 0;
  totalCents_ = 0;
  if (!v_.statistics) return false;
  walk_.emplace(*v_.statistics, selection_);
  if (!walk_->First()) return false;
  ended_ = false;
  firstPositioned_ = true;
  ReadRelated();
  return true;
}

bool StatisticsListReport::NextStatisticsRecord() {
  if (ended_ || !walk_) return false;
  // First() already stands on record one, so the first call must not move. With three records the
  // calls take 1, 2 and 3, and the fourth finds no next one and sets ended_; without the flag
  // record one would be missing from list and sum.
  if (firstPositioned_) {
    firstPositioned_ = false;
  } else if (!walk_->Next()) {
    ended_ = true;
    return false;
  } else {
    ReadRelated();
  }
  Take();
  return true;
}

void StatisticsListReport::ReadRelated() {
  const StatRecord& r = walk_->Record();
  Position(v_.customers, kCustomerKey, [&](TVAccess& view) {
    view.SetFieldValue("Konto", r.DebKonto.toStdString());
    view.SetFieldValue("KZ", std::string("D"));
    view.SetFieldValue("Extension", int64_t(0));
  });
  Position(v_.projects, kProjectKey,
           [&](TVAccess& view) { view.SetFieldValue("KEY", r.KommNr.toStdString()); });
  // Konto names a material only for kind "M". For other kinds the view is cleared, or the labels
  // would go on showing the material of an earlier record.
  if (r.Art == u"M") {
    Position(v_.materials, kMaterialKey,
             [&](TVAccess& view) { view.SetFieldValue("M_Konto", r.Konto.toStdString()); });
  } else if (v_.materials) {
    v_.materials->Clear();
  }
}

void StatisticsListReport::Take() {
  const StatRecord& r = walk_->Record();
  totalCents_ += StatTotalCents(r.Menge, r.EP);
  ++printed_;
}

}  // namespace cash
