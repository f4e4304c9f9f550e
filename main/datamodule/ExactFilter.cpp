/*
 * Builds filter texts in which the field name stands bare and the value quoted, so the name is
 * checked first, and hands a finished text to a dataset together with the comparison option it
 * relies on.
 */
#include "ExactFilter.h"

#include <stdexcept>

#include "BTRVFilter.h"
#include "DataSet.h"

namespace {

// The filter language's field names: a letter, "$", "." or "_", then also digits, "+" and "-".
bool IsFieldName(std::string_view name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool lead =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '$' || c == '.' || c == '_';
    const bool later = (c >= '0' && c <= '9') || c == '+' || c == '-';
    // Digits and signs count only after the first character: "Konto1" passes, "1Konto" is refused.
    if (!lead && !(i > 0 && later)) return false;
  }
  return true;
}

}  // namespace

std::string ExactFilter(std::string_view field, std::string_view value) {
  if (!IsFieldName(field))
    throw std::invalid_argument("ExactFilter: no field name: " + std::string(field));
  return std::string(field) + '=' + filter_format::QuoteString(value);
}

std::string ExactRangeFilter(std::string_view field, std::string_view from, std::string_view to) {
  if (!IsFieldName(field))
    throw std::invalid_argument("ExactFilter: no field name: " + std::string(field));
  const std::string name(field);
  // The parentheses keep the range one unit when a caller joins it with other conditions.
  return '(' + name + ">=" + filter_format::QuoteString(from) + " AND " + name +
         "<=" + filter_format::QuoteString(to) + ')';
}

void ApplyExactFilter(TDataSet& dataset, const std::string& filter) {
  // Starting from the dataset's own options keeps what the caller set, such as foCaseInsensitive.
  TFilterOptions options = dataset.FilterOptions();
  options.Include(TFilterOption::foNoPartialCompare);
  dataset.SetFilterOptions(options);
  dataset.SetFilter(filter);
  dataset.SetFiltered(true);
}
