// Filters on stored values. A value that reaches a filter text (an account, a project number, a
// name) is data, not part of the filter language: ExactFilter puts it into single quotes with its
// quotes doubled, and ApplyExactFilter switches the table's text comparison to whole values, so
// that "*" and "?" in a value are characters like any other rather than patterns. Texts compare
// as the table reads them: a fixed-width text field without its trailing blanks.
//
// Callers join several ExactFilter texts with AND, OR and parentheses and apply the whole text
// once. The field name is the program's own; one that is not a plain field name raises
// std::invalid_argument.
#pragma once

#include <string>
#include <string_view>

class TDataSet;

// "field='value'", the value's quotes doubled.
std::string ExactFilter(std::string_view field, std::string_view value);
// "(field>='from' AND field<='to')", both values quoted as ExactFilter quotes them.
std::string ExactRangeFilter(std::string_view field, std::string_view from, std::string_view to);

// Sets filter as the dataset's Filter, with whole-value comparison (foNoPartialCompare added to
// its options, the others kept), and switches filtering on.
void ApplyExactFilter(TDataSet& dataset, const std::string& filter);
