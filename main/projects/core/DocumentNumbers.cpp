/*
 * Raises a counter text by one; when CountUp gives nothing, the field gets the base and the
 * counter stays.
 */
#include "projects/core/DocumentNumbers.h"

#include "GetFir_Para.h"

namespace projects {

CounterDraw NextCounterValue(const QString& value, const QString& emptyBase) {
  QString current = value.trimmed();
  if (current.isEmpty()) current = emptyBase;
  const QString next = CountUp(current);
  if (next.isEmpty()) return {emptyBase, current};
  return {next, next};
}

}  // namespace projects
