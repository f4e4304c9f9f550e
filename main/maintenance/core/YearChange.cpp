/*
 * Moves the monthly turnover figures of the current year into the fields of the previous year and
 * keeps the year of the last change in firm record 1. RunYearChange walks the table on key 0 and
 * updates record by record, grouped into transactions. It does not look at the stored year itself:
 * a second run would copy the zeros of the first over the previous year's figures, so callers need
 * LastChangeYear before it and SetLastChangeYear after it. ProbeExclusive tells beforehand whether
 * the file is in use.
 */
#include "maintenance/core/YearChange.h"

#include <array>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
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

// The field positions are looked up once here, so the walk need not search 24 names for each
// record. Only the customers have yearly totals; for the materials both totals stay -1, which
// RunYearChange takes as "none".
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

const char* YearField(YearPage page) {
  return page == YearPage::Material ? "JWMaterial" : "JWDebitoren";
}

int16_t ReadFirmRecord(TVAccess& firm, uint16_t lock) {
  firm.Clear();
  firm.SetIndexNumber(0);
  firm.SetFieldValue("FirNr", int64_t(1));
  return firm.GetEqual(lock);
}

bool IsCustomer(const TVAccess& view) {
  return fields::Trimmed(view, "KZ") == QLatin1String("D");
}

}  // namespace

int LastChangeYear(TVAccess& firm, YearPage page) {
  if (ReadFirmRecord(firm, 0) != st::kSuccess) return 0;
  return int(fields::Real(firm, YearField(page)));
}

int16_t SetLastChangeYear(TVAccess& firm, YearPage page, int year) {
  if (const int16_t s = ReadFirmRecord(firm, btrieve::op::kBiasSingleNoWait); s != st::kSuccess)
    return s;
  firm.SetFieldValue(YearField(page), int64_t(year));
  const int16_t s = firm.Update();
  // After a failed update the record is still locked from the read, so the lock is given back
  // here.
  if (s != st::kSuccess) firm.Unlock();
  return s;
}

int16_t ProbeExclusive(const std::string& path) {
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  // The path has to be shorter than the buffer, so that at least one of its zero bytes is left to
  // end the name.
  if (path.empty() || path.size() >= key.size()) return st::kInvalidFileName;
  std::copy(path.begin(), path.end(), key.begin());
  const uint8_t* client = TBTRVDatabase::DefaultDatabase().ClientRec().data();
  uint8_t none = 0;
  uint16_t length = 0;
  const int16_t s = BTRVID(btrieve::op::kOpen, block.data(), &none, length, key.data(),
                           btrieve::mode::kExclusive, client);
  if (s == st::kSuccess)
    BTRVID(btrieve::op::kClose, block.data(), &none, length, key.data(), 0, client);
  return s;
}

QString TableInUseMessage(YearPage page) {
  return QStringLiteral(
             "Die %1datei wird an einem anderen Arbeitsplatz oder in einem anderen Fenster "
             "benutzt (Status 88).\rDer Jahreswechsel kann erst gestartet werden, wenn sie "
             "überall geschlossen ist.")
      .arg(page == YearPage::Material ? QStringLiteral("Material") : QStringLiteral("Adressen"));
}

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
  // Puts the start of the walk at the first key of kind "D"; the walk ends at the first record of
  // another kind.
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
    // The transaction begins only when there is a record to change, so a walk that finds nothing
    // opens none.
    if (inBatch == 0) transaction.Begin();
    for (int m = 0; m < 12; ++m) {
      // The copy has to come before the zero, or the previous year would receive 0 as well.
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
    // Refused records count too. With 1200 records, commits follow after 500 and 1000, and the one
    // behind the loop takes the last 200. That last commit also runs after a stop or a read error,
    // so records already moved stay moved.
    if (++inBatch >= kYearChangeBatch) commit();
  }
  commit();
  return result;
}

}  // namespace maintenance
