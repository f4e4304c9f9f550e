// The wholesalers' order and offer files as a position source: the "POA" lines of a UGL file and
// the "A" lines of a UGS file, cut into the article items of the position import.
#pragma once

#include <QString>
#include <optional>

namespace posimp {

enum class TUglMode { Ugl, Ugs };

// One article line.
struct TUglArticle {
  QString number;  // trimmed, without the supplier marker
  double quantity = 0;
  double totalPrice = 0;  // UGL only
  QString text1, text2;   // UGL only
  QString reference;      // UGL only: the position the article belongs to
};

// The article of a line (decoded, before the OEM conversion), or nothing for a line of another
// kind or a UGL line over 200 characters. error: set when a number cannot be read (then nothing).
std::optional<TUglArticle> ParseUglLine(const QString& line, TUglMode mode, QString* error);

// Total price / quantity to two decimals when both are not 0, else 0.
double UglUnitPrice(const TUglArticle& article);

// The article number looked up and handed on: the marker (when not blank) in front.
QString MarkedNumber(const QString& marker, const QString& number);

}  // namespace posimp
