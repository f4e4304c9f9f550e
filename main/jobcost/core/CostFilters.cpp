/*
 * Turns the state of the filter bars into filter text for the journal. Each builder collects
 * conditions in a list, and Join links those that are not empty with AND, so a part that does not
 * apply can simply be an empty string. A date that cannot be read ends the building at once and
 * returns an error in place of a filter. The builders keep no state between calls.
 */
#include "jobcost/core/CostFilters.h"

#include <QDate>
#include <QStringList>
#include <vector>

#include "ExactFilter.h"

namespace jobcost {

namespace {

std::string Std(const QString& text) {
  return text.trimmed().toStdString();
}

std::string Range(const char* field, const TTextRange& r) {
  return ExactRangeFilter(field, Std(r.from), Std(r.to));
}

// The mask's dots remain when nothing is typed, so a text of only dots and spaces counts as empty
// too.
bool EmptyDate(const QString& text) {
  return text == QLatin1String(kEmptyDateText) || text.trimmed().isEmpty() ||
         QString(text).remove(u'.').trimmed().isEmpty();
}

// A date range of two masked fields: nothing when either is empty, an error when one is no date.
TFilterText DateRange(const TTextRange& r) {
  // This comes before the validity check: an impossible date beside an empty field gives no range
  // and no error.
  if (EmptyDate(r.from) || EmptyDate(r.to)) return {};
  const QString format = QStringLiteral("dd.MM.yyyy");
  for (const QString& text : {r.from, r.to})
    if (!QDate::fromString(text.trimmed(), format).isValid())
      return {{}, QStringLiteral("\"%1\" ist kein gültiges Datum!").arg(text.trimmed())};
  // From "01.02.2024" to "29.02.2024" gives (Datum>="01.02.2024" AND Datum<="29.02.2024"), both
  // days included.
  return {"(Datum>=\"" + Std(r.from) + "\" AND Datum<=\"" + Std(r.to) + "\")", {}};
}

std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!joined.empty()) joined += " AND ";
    joined += p;
  }
  return joined;
}

std::string Kind(QChar kind) {
  // A null kind gives an empty part, which Join leaves out.
  return kind.isNull() ? std::string() : ExactFilter("Kennung", QString(kind).toStdString());
}

}  // namespace

// The name in an entry must not begin before the ninth character, or its start would be taken into
// the number: "100     Werkstatt" gives "100".
QString CostCentreOfEntry(const QString& entry) {
  return entry.left(8).trimmed();
}

TFilterText ProjectFilter(const TProjectFilterState& s) {
  std::vector<std::string> parts{ExactFilter("ProjektNr", Std(s.project))};
  switch (s.range) {
    case TProjectRange::kPosition:
      if (s.position.Given()) parts.push_back(Range("PositionsNr", s.position));
      break;
    case TProjectRange::kCostCentre:
      if (s.costCentre.Given()) parts.push_back(Range("Kostenstelle", s.costCentre));
      break;
    case TProjectRange::kVoucher:
      if (s.voucher.Given()) parts.push_back(Range("BelegNr", s.voucher));
      break;
    case TProjectRange::kDate: {
      TFilterText date = DateRange(s.date);
      if (!date.error.isEmpty()) return date;
      parts.push_back(date.filter);
      break;
    }
    case TProjectRange::kNone:
      break;
  }
  // A kind button pressed starts with its account range empty; "Daten filtern" keeps the kind
  // only together with an account range.
  const bool accounts = !s.refreshKind && s.account.Given();
  // With refreshKind set the kind stands alone and an account range still in the fields is
  // ignored.
  if (s.refreshKind) parts.push_back(Kind(s.kind));
  if (accounts) {
    parts.push_back(Kind(s.kind));
    parts.push_back(Range("KontoNr", s.account));
  }
  return {Join(parts), {}};
}

TFilterText CostFilter(const TCostFilterState& s) {
  std::vector<std::string> parts;
  // While projectDown is set the customer range is not looked at, even when the project range
  // lacks an end.
  if (s.projectDown) {
    if (s.project.Given()) parts.push_back(Range("ProjektNr", s.project));
  } else if (s.customer.Given()) {
    parts.push_back(Range("KundenNr", s.customer));
  }
  if (s.dateDown) {
    TFilterText date = DateRange(s.date);
    if (!date.error.isEmpty()) return date;
    parts.push_back(date.filter);
  }
  switch (s.range) {
    case TCostRange::kCostCentre:
      if (s.costCentre.Given())
        parts.push_back(ExactRangeFilter("Kostenstelle", Std(CostCentreOfEntry(s.costCentre.from)),
                                         Std(CostCentreOfEntry(s.costCentre.to))));
      break;
    case TCostRange::kVoucher:
      if (s.voucher.Given()) parts.push_back(Range("BelegNr", s.voucher));
      break;
    case TCostRange::kFibu:
      if (s.fibu.Given()) parts.push_back(Range("FibuKonto", s.fibu));
      break;
    case TCostRange::kNone:
      break;
  }
  if (!s.kind.isNull()) {
    parts.push_back(Kind(s.kind));
    if (s.account.Given()) parts.push_back(Range("KontoNr", s.account));
    // The wage kind range applies to kind "L" only and the voucher text range to kind "M" only;
    // values left in these fields under another kind have no effect.
    if (s.kind == u'L' && s.wageKind.Given()) parts.push_back(Range("UKontoNr", s.wageKind));
    if (s.kind == u'M' && s.voucherText.Given()) parts.push_back(Range("BelegBez", s.voucherText));
  }
  return {Join(parts), {}};
}

// Here a project range that lacks an end gives way to the customer range, unlike in CostFilter.
// The kind comes from the argument; s.kind is not read.
TFilterText KindBaseFilter(const TCostFilterState& s, QChar kind) {
  std::vector<std::string> parts;
  if (s.projectDown && s.project.Given())
    parts.push_back(Range("ProjektNr", s.project));
  else if (s.customer.Given())
    parts.push_back(Range("KundenNr", s.customer));
  if (s.dateDown) {
    TFilterText date = DateRange(s.date);
    if (!date.error.isEmpty()) return date;
    parts.push_back(date.filter);
  }
  parts.push_back(Kind(kind));
  return {Join(parts), {}};
}

std::string TransferFilter(TTransferList list, int month, int year) {
  const std::string kind = ExactFilter("Kennung", "S");
  switch (list) {
    case TTransferList::kMonth: {
      // A month outside 1 to 12 is taken as 1. `Monat` is compared as two digits without a year,
      // so the date range has to supply it: month 3 of 2024 gives "03" and the dates 01.01.2024 to
      // 31.12.2024.
      if (month < 1 || month > 12) month = 1;
      const std::string y = std::to_string(year);
      return ExactFilter("Monat",
                         QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')).toStdString()) +
             " AND Datum>=\"01.01." + y + "\" AND Datum<=\"31.12." + y + "\" AND " + kind;
    }
    case TTransferList::kOpen:
      return kind + " AND " + ExactFilter("Fibugebucht", "1");
    case TTransferList::kAll:
    case TTransferList::kNone:
      break;
  }
  return kind;
}

std::string WithProject(const std::string& filter, const QString& project) {
  // The brackets keep the given filter together as one condition, whatever operators it holds,
  // before the project is added with AND.
  return Join({filter.empty() ? std::string() : '(' + filter + ')',
               ExactFilter("ProjektNr", Std(project))});
}

}  // namespace jobcost
