// The pure core of drawing a document or project number from a counter of the firm record: what
// the number field receives and what the counter holds afterwards. Reading and storing the firm
// record (and its lock) is the caller's.
#pragma once

#include <QString>

namespace projects {

struct CounterDraw {
  QString result;   // the number drawn; emptyBase when the counter cannot be counted up
  QString counter;  // the counter's new value, or its old one (trimmed)
};

// The counter value (trimmed; empty counts as emptyBase) is counted up by the firm counters' one
// digit step. A value that ends with a non-digit is not raised: the result is emptyBase and the
// counter stays. emptyBase differs by caller ("00/0000" in the head-data dialog, "99/0000" in the
// document chooser).
CounterDraw NextCounterValue(const QString& value, const QString& emptyBase);

// Whether number, written into the counter, would move it down: both are of one form (the same
// text before their trailing digits, and digits as wide, or the wider without a leading '0' as a
// counter grows past its width) and number counts less. A number of another form (a new series
// the user starts by hand) or an empty counter is never lower.
bool LowersCounter(const QString& counter, const QString& number);

}  // namespace projects
