// Small text helpers of the table layer for column reports (the page-size analysis): numbers
// padded with zeros, runs of one character, texts fitted to a column. Widths count bytes; the
// reports they serve are plain ASCII.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Alignment of FitText, and the end that cutting keeps: right (the right end), left (the left
// end), centre (the part beginning at (length - width) / 2).
enum class TBTRVTextAlign : uint8_t { taRight = 0, taLeft = 1, taCenter = 2 };

// value in decimal, padded on the left with "0" to width ("7", 2 -> "07"); never cut.
std::string ZeroPad(int64_t value, int width);

// ch repeated count times; empty for count <= 0.
std::string RepeatChar(char ch, int count);

// text filled with fill to width: on the left (taRight), on the right (taLeft) or on both sides
// (taCenter, the odd fill character on the left). A longer text is cut to width when cut is set,
// keeping the end the alignment names, and left whole otherwise.
std::string FitText(std::string_view text, int width, TBTRVTextAlign align, char fill = ' ',
                    bool cut = false);

// A percentage as the analysis reports it: rounded to three significant digits, then written with
// two decimals and the given decimal separator (12.345 -> "12,30", 0.12345 -> "0,12").
std::string FormatPercent(long double value, char decimalSeparator = ',');
