/*
 * Steps counter texts through CountUp and compares them by their trailing digits, touching no
 * record.
 */
#include "projectdata/core/DocumentNumbers.h"

#include "GetFir_Para.h"

namespace projects {

CounterDraw NextCounterValue(const QString& value, const QString& emptyBase) {
  QString current = value.trimmed();
  if (current.isEmpty()) current = emptyBase;
  const QString next = CountUp(current);
  // Result and counter differ only on this path, and DrawFirmCounter takes the difference as the
  // sign of a refusal.
  if (next.isEmpty()) return {emptyBase, current};
  return {next, next};
}

namespace {

struct CounterParts {
  QString prefix;
  QString digits;
};

CounterParts PartsOf(const QString& text) {
  // isDigit also accepts digits of other scripts, hence the limit to codes below 128. "24/0099"
  // splits into "24/" and "0099".
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isDigit() && text[end - 1].unicode() < 128) --end;
  return {text.left(end), text.mid(end)};
}

}  // namespace

bool LowersCounter(const QString& counter, const QString& number) {
  const CounterParts c = PartsOf(counter.trimmed());
  const CounterParts n = PartsOf(number.trimmed());
  if (c.digits.isEmpty() || n.digits.isEmpty() || c.prefix != n.prefix) return false;
  if (c.digits.size() != n.digits.size()) {
    const QString& wider = c.digits.size() > n.digits.size() ? c.digits : n.digits;
    if (wider.startsWith(u'0')) return false;
  }
  // Compared as digit texts, so that no width overflows: strip leading zeros, then by length.
  const auto significant = [](const QString& d) {
    // The last digit is kept, so "0000" becomes "0" and not an empty text.
    qsizetype i = 0;
    while (i + 1 < d.size() && d[i] == u'0') ++i;
    return d.mid(i);
  };
  const QString cs = significant(c.digits);
  const QString ns = significant(n.digits);
  // For the counter "24/0100" and the number "24/0099" this compares "100" with "99", and the
  // shorter is lower. An equal number is not lower.
  if (ns.size() != cs.size()) return ns.size() < cs.size();
  return ns < cs;
}

}  // namespace projects
