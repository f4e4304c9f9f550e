/*
 * Translates between the text of a column-to-field connection and its parts, cuts lines into
 * columns and calculates with column values. A connection lists its parts, joined by "&", before
 * an arrow and the target field. Each part starts with a two-digit column number, and 00 marks a
 * constant, which may also be an operator for ApplyOperator. Unusable input comes back as an empty
 * optional or a connection that is not valid.
 */
#include "import/core/dataimport/Connections.h"

#include <cmath>
#include <string>

#include "VAccessText.h"

namespace dataimp {

namespace {

constexpr QChar kQuote = u'"';

bool IsLineEnd(QChar c) {
  return c == u'\r' || c == u'\n';
}

}  // namespace

std::optional<QChar> SeparatorFromText(const QString& text) {
  if (text == kTab) return QChar(u'\t');
  if (text.size() == 1) return text[0];
  return std::nullopt;
}

QString SeparatorText(QChar separator) {
  return separator == u'\t' ? kTab : QString(separator);
}

QString ColumnEntry(int number, const QString& label) {
  // The two digits are what ParseConnection reads back: column 3 becomes "03 | label". The label
  // is inserted last, so a "%1" inside it is not taken for a placeholder.
  return QStringLiteral("%1 | %2").arg(number, 2, 10, QChar(u'0')).arg(label);
}

QString CutFirstColumn(QString& rest, QChar separator, bool quoted) {
  const qsizetype at = rest.indexOf(separator);
  QString column = at < 0 ? rest : rest.left(at);
  rest = at < 0 ? QString() : rest.mid(at + 1);
  if (quoted) column.remove(kQuote);
  column.remove(u'\r');
  column.remove(u'\n');
  return column.trimmed();
}

QStringList ColumnList(const QString& line, QChar separator, bool quoted) {
  QStringList list{kConstantEntry};
  QString rest = line;
  // A line of CR or LF only holds no column.
  QString bare = line;
  bare.remove(u'\r');
  bare.remove(u'\n');
  if (bare.isEmpty()) return list;
  for (int n = 1; n <= kMaxColumn; ++n) {
    // Asked before the cut, because rest is empty afterwards both for the last column and after a
    // trailing separator. With ";" the line "a;" so gives two entries, the second with an empty
    // label.
    const bool last = !rest.contains(separator);
    list << ColumnEntry(n, CutFirstColumn(rest, separator, quoted));
    if (last) break;
  }
  return list;
}

QString GetColumn(QStringView line, int n, QChar separator, bool quoted) {
  TColumnCutter cutter(separator, quoted);
  cutter.SetLine(line);
  return cutter.Column(n);
}

// Stores the line without quotes and separators, and in ends_ where each column stops. With
// quoting and ";" the line "a;b";c becomes the text a;bc with ends 3 and 4, so column 1 is a;b and
// column 2 is c. An empty line still has one empty column.
void TColumnCutter::SetLine(QStringView line) {
  text_.clear();
  text_.reserve(line.size());
  ends_.clear();
  bool inQuotes = false;
  for (const QChar c : line) {
    if (quoted_ && c == kQuote) {
      inQuotes = !inQuotes;
      continue;
    }
    if (c == separator_ && !inQuotes) {
      ends_.push_back(int(text_.size()));
      continue;
    }
    text_ += IsLineEnd(c) ? QChar(u' ') : c;
  }
  ends_.push_back(int(text_.size()));
}

QString TColumnCutter::Column(int n) const {
  if (n < 1 || n > Count()) return {};
  const int begin = n == 1 ? 0 : ends_[size_t(n - 2)];
  return text_.mid(begin, ends_[size_t(n - 1)] - begin);
}

bool TConnectionPart::IsOperator() const {
  return IsConstant() && !constant.isEmpty() && QStringLiteral("%*+-/").contains(constant[0]);
}

TConnection ParseConnection(const QString& text) {
  TConnection connection;
  // The last arrow counts, so a constant may contain one itself.
  const qsizetype arrow = text.lastIndexOf(kArrow);
  if (arrow < 0) return connection;
  connection.field = text.mid(arrow + kArrow.size()).trimmed();
  for (const QString& raw : text.left(arrow).split(u'&')) {
    const QString part = raw.trimmed();
    bool digits = part.size() >= 2;
    int number = 0;
    for (int i = 0; digits && i < 2; ++i) {
      // isDigit() also accepts digits of other scripts; the limit of 128 keeps to 0-9.
      digits = part[i].isDigit() && part[i].unicode() < 128;
      if (digits) number = number * 10 + part[i].digitValue();
    }
    // One part without a leading number voids the whole connection, also when nothing stands
    // before the arrow.
    if (!digits) return TConnection{};
    TConnectionPart p;
    p.column = number;
    if (number == 0) {
      // Only the first bar separates, so the constant may hold more: "00 | a|b" gives "a|b".
      const qsizetype bar = part.indexOf(u'|');
      p.constant = bar < 0 ? QString() : part.mid(bar + 1).trimmed();
    }
    connection.parts.push_back(p);
  }
  connection.valid = true;
  return connection;
}

QString BuildConnection(const QStringList& entries, const QString& field) {
  return entries.join(kJoin) + kArrow + field;
}

bool NeedsConstant(const QString& pending) {
  return pending.contains(kKonstante);
}

QString FillConstant(const QString& pending, const QString& value) {
  QString filled = pending;
  return filled.replace(kKonstante, value.left(kMaxConstant));
}

bool CanRotate(const QString& connection) {
  const qsizetype arrow = connection.indexOf(kArrow);
  return arrow >= 0 && connection.left(arrow).contains(u'&');
}

// Moves the last part to the front: A, B, C becomes C, A, B. Three calls bring three parts back to
// their first order. A text with a single part or no arrow is returned unchanged.
QString RotateParts(const QString& connection) {
  if (!CanRotate(connection)) return connection;
  const qsizetype arrow = connection.indexOf(kArrow);
  const qsizetype amp = connection.left(arrow).lastIndexOf(u'&');
  const QString moved = connection.mid(amp + 1, arrow - amp - 1).trimmed();
  const QString rest = connection.left(amp) + connection.mid(arrow);
  return moved + kJoin + rest;
}

std::optional<double> ParseNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Only digits, signs, separators and an exponent make a number; the kit's parser reads
  // anything else as 0.
  for (const QChar c : t)
    if (!c.isDigit() && !QStringLiteral("+-.,eE").contains(c)) return std::nullopt;
  const std::string utf8 = t.toStdString();
  const TFieldValue value = vaccess_text::ParseValue(utf8, TFieldType::ftFloat);
  const double* number = std::get_if<double>(&value);
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return *number;
}

QString FormatNumber(double value) {
  return QString::fromStdString(vaccess_text::FormatValue(value, TFieldType::ftFloat));
}

// The first character of op is the operator, the rest its operand. No result is given if either
// number cannot be read.
std::optional<QString> ApplyOperator(const QString& op, const QString& value) {
  if (op.isEmpty() || value.isEmpty()) return std::nullopt;
  const std::optional<double> operand = ParseNumber(op.mid(1));
  const std::optional<double> v = ParseNumber(value);
  if (!operand || !v) return std::nullopt;
  double result = 0;
  switch (op[0].unicode()) {
    case u'*':
      result = *v * *operand;
      break;
    case u'/':
      if (*operand == 0) return std::nullopt;
      result = *v / *operand;
      break;
    case u'-':
      result = *v - *operand;
      break;
    case u'+':
      result = *v + *operand;
      break;
    case u'%':
      // Gives the share, not the increased value: 200 with "%19" is 200 * 0.01 * 19 = 38.
      result = *v * 0.01 * *operand;
      break;
    default:
      return std::nullopt;
  }
  // Two finite numbers can still overflow, as 1e308 * 10 does.
  if (!std::isfinite(result)) return std::nullopt;
  return FormatNumber(result);
}

}  // namespace dataimp
