// Trimming as the service object's text rules mean it: every character of code 32 or less counts
// as blank (control characters and line breaks included, the no-break space not).
#pragma once

#include <QString>

inline bool IsLowChar(QChar c) {
  return c.unicode() <= 32;
}

inline QString TrimLow(const QString& s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && IsLowChar(s[begin])) ++begin;
  while (end > begin && IsLowChar(s[end - 1])) --end;
  return s.mid(begin, end - begin);
}
