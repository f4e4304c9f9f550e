// The text filters of the journal view's project and cost pages and of the accounting transfer,
// as pure functions of their bars' state. Every value typed or taken from a row reaches the text
// as data (ExactFilter: quoted, its quotes doubled) and is compared as a whole value once the
// text is applied with ApplyExactFilter, so "*" and "?" in a value find only themselves. Dates
// take part only as valid "dd.mm.yyyy" dates; a range takes part only when both its ends are
// given.
#pragma once

#include <QChar>
#include <QString>
#include <string>

namespace jobcost {

// Two entry fields; both ends trimmed.
struct TTextRange {
  QString from, to;
  bool Given() const { return !from.trimmed().isEmpty() && !to.trimmed().isEmpty(); }
};

// The empty text of a masked date field.
inline constexpr char kEmptyDateText[] = "  .  .    ";

// The outcome of a filter: the text, or why there is none (nothing applied then).
struct TFilterText {
  std::string filter;
  QString error;
};

// ---- Project page ("Projekt")

enum class TProjectRange { kNone, kPosition, kCostCentre, kVoucher, kDate };

struct TProjectFilterState {
  QString project;                             // `SortSearchNr`
  TProjectRange range = TProjectRange::kNone;  // the one range button down
  TTextRange position, costCentre, voucher, date;
  QChar kind;  // the down kind button's letter ("L", "M", "F", "G", "S"); null for none
  TTextRange account;
  bool refreshKind = false;  // a kind button was pressed: its account range starts empty
};
TFilterText ProjectFilter(const TProjectFilterState& state);

// ---- Cost page ("Kosten")

enum class TCostRange { kNone, kCostCentre, kVoucher, kFibu };

struct TCostFilterState {
  bool projectDown = false, customerDown = false, dateDown = false;
  TTextRange project, customer, date;
  TCostRange range = TCostRange::kNone;
  TTextRange costCentre, voucher, fibu;
  QChar kind;
  TTextRange account, wageKind, voucherText;
};
// "Daten filtern".
TFilterText CostFilter(const TCostFilterState& state);
// The base filter of a kind button: project (or customer) range, date range, the kind.
TFilterText KindBaseFilter(const TCostFilterState& state, QChar kind);

// A cost-centre entry ("100 Werkstatt") as the journal stores it: its first 8 characters.
QString CostCentreOfEntry(const QString& entry);

// ---- Accounting transfer ("Fibuübergabe")

enum class TTransferList { kNone, kOpen, kAll, kMonth };
std::string TransferFilter(TTransferList list, int month, int year);

// The filter of one project inside another filter (the group footers' bookings).
std::string WithProject(const std::string& filter, const QString& project);

}  // namespace jobcost
