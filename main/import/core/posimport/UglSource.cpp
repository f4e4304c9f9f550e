/*
 * Cuts one fixed-column line into an article and works out its unit price and marked number.
 * ParseUglLine tests the line's kind first, then reads the digit fields through ReadWhole, whose
 * failure ends the line with a message. Nothing is kept between calls.
 */
#include "import/core/posimport/UglSource.h"
#include "import/core/ImportRunSupport.h"

#include "ControllKeys.h"
#include "import/core/posimport/PosText.h"

namespace posimp {

namespace {

// Columns from..to (from 1) of line.
QString Columns(const QString& line, int from, int to) {
  return line.mid(from - 1, to - from + 1);
}

// A digit field; blank counts as 0.
bool ReadWhole(const QString& field, double scale, double& value, QString* error) {
  // The decimals are implied: "00000012500" with scale 0.001 gives 12.5. A field past the line's
  // end arrives empty and so counts 0.
  const QString t = field.trimmed();
  if (t.isEmpty()) {
    value = 0;
    return true;
  }
  bool ok = false;
  const qlonglong n = t.toLongLong(&ok);
  if (!ok) {
    if (error) *error = NoNumberMessage(t);
    return false;
  }
  value = double(n) * scale;
  return true;
}

}  // namespace

std::optional<TUglArticle> ParseUglLine(const QString& raw, TUglMode mode, QString* error) {
  const QString line = importcore::DecodeLine(EncodeAnsi(raw), true);
  TUglArticle a;
  if (mode == TUglMode::Ugl) {
    // A line of another kind leaves error untouched, which is how a caller tells it from a number
    // that cannot be read.
    if (!line.startsWith(QLatin1String("POA")) || line.size() > 200) return std::nullopt;
    a.number = Columns(line, 24, 37).trimmed();
    if (!ReadWhole(Columns(line, 39, 49), 0.001, a.quantity, error)) return std::nullopt;
    a.text1 = Columns(line, 50, 89).trimmed();
    a.text2 = Columns(line, 90, 129).trimmed();
    if (!ReadWhole(Columns(line, 142, 152), 0.01, a.totalPrice, error)) return std::nullopt;
    if (line.size() > 163) a.reference = Columns(line, 163, 180).trimmed();
    return a;
  }
  if (!line.startsWith(u'A')) return std::nullopt;
  a.number = Columns(line, 7, 23).trimmed();
  if (!ReadWhole(Columns(line, 24, 31), 0.001, a.quantity, error)) return std::nullopt;
  return a;
}

double UglUnitPrice(const TUglArticle& article) {
  if (article.quantity == 0 || article.totalPrice == 0) return 0;
  return TControllKeys::Round2(article.totalPrice / article.quantity);
}

QString MarkedNumber(const QString& marker, const QString& number) {
  const QString m = marker.trimmed();
  // Only the marker's first character counts: " AB " and "123" give "A123".
  return m.isEmpty() ? number : m.left(1) + number;
}

}  // namespace posimp
