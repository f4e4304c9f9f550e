#include "maintenance/core/YearChange.h"

#include <array>

#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"

namespace maintenance {

namespace st = btrieve::status;
namespace fields = projects::fields;

namespace {

struct TMonthFields {
  std::array<int, 12> current{};
  std::array<int, 12> previous{};
  int total = -1;
  int totalPrevious = -1;
};

TMonthFields MonthFields(const TVAccess& view, YearPage page) {
  TMonthFields f;
  for (int m = 0; m < 12; ++m) {
    const std::string n = std::to_string(m + 1);
    if (page == YearPage::Material) {
      f.current[m] = view.FieldIndex("UmsatzJ" + n);
      f.previous[m] = view.FieldIndex("UmsatzVJ" + n);
    } else {
      f.current[m] = view.FieldIndex("Umsatzmo" + n);
      f.previous[m] = view.FieldIndex("UmsatzVjMo" + n);
    }
  }
  if (page == YearPage::Customers) {
    f.total = view.FieldIndex("Umsatz");
    f.totalPrevious = view.FieldIndex("UmsatzVJ");
  }
  return f;
}

bool IsCustomer(const TVAccess& view) {
  return fields::Trimmed(view, "KZ") == QLatin1String("D");
}

}  // namespace

QString YearRecordName(const TVAccess& view, YearPage page) {
  if (page == YearPage::Material)
    return fields::Trimmed(view, "M_Konto") + QLatin1Char(' ') + fields::Trimmed(view, "Bezeichn");
  return fields::Trimmed(view, "Konto") + QLatin1Char(' ') + fields::Trimmed(view, "Bezeichn");
}

TYearChangeResult RunYearChange(TVAccess& view, YearPage page, const TYearChangeHooks& hooks) {
  TYearChangeResult result;
  const TMonthFields f = MonthFields(view, page);
  view.Clear();
  view.SetIndexNumber(0);
  if (page == YearPage::Customers) view.SetFieldValue("KZ", std::string("D"));

  TVAccessTransaction transaction(view.Client());
  int inBatch = 0;
  auto commit = [&] {
    if (transaction.Own()) transaction.Commit();
    inBatch = 0;
  };
  for (int16_t s = view.GetGreaterOrEqual();; s = view.GetNext()) {
    if (s != st::kSuccess) {
      if (s != st::kEndOfFile) result.readStatus = s;
      break;
    }
    if (page == YearPage::Customers && !IsCustomer(view)) break;
    if (hooks.Stop && hooks.Stop()) {
      result.stopped = true;
      break;
    }
    if (hooks.Visit) hooks.Visit(view);
    if (inBatch == 0) transaction.Begin();
    for (int m = 0; m < 12; ++m) {
      view.SetFieldValue(f.previous[m], view.FieldValue(f.current[m]));
      view.SetFieldValue(f.current[m], 0.0);
    }
    if (f.total >= 0) {
      view.SetFieldValue(f.totalPrevious, view.FieldValue(f.total));
      view.SetFieldValue(f.total, 0.0);
    }
    if (const int16_t u = view.Update(); u != st::kSuccess) {
      result.refused << QStringLiteral("%1 (Status %2)").arg(YearRecordName(view, page)).arg(u);
    } else {
      ++result.moved;
    }
    if (++inBatch >= kYearChangeBatch) commit();
  }
  commit();
  return result;
}

}  // namespace maintenance
