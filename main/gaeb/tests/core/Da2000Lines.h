// Checks on a written GAEB DA 2000 file, counted by the format's own rule rather than by the
// writer: every section closed in order, each line indented by the sections open, and a trailer
// whose counters match the lines above it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "gaeb/core/da2000/Da2000Format.h"

namespace gaeb_test {

struct Da2000Check {
  bool wellFormed = false;
  QString problem;
  int sections = 0, elements = 0;  // counted from the lines
  QStringList lines;               // decoded, without CR LF
};

inline Da2000Check CheckDa2000(const QByteArray& bytes, bool oem = false) {
  Da2000Check r;
  if (!bytes.endsWith("\r\n")) {
    r.problem = QStringLiteral("no CR LF at the end");
    return r;
  }
  const QList<QByteArray> raw = bytes.left(bytes.size() - 1).split('\n');
  QStringList open;
  for (int i = 0; i < raw.size(); ++i) {
    QByteArray b = raw[i];
    if (!b.endsWith('\r')) {
      r.problem = QStringLiteral("line %1 without CR").arg(i + 1);
      return r;
    }
    b.chop(1);
    const QString line = gaeb::da2000::DecodeLine(b, oem);
    r.lines << line;
    const bool last = i == raw.size() - 1;
    const QString lower = line.toLower();
    if (!last) {
      if (lower.contains(QLatin1String("#end[")))
        ++r.sections;
      else if (lower.contains(QLatin1String("[end]")))
        ++r.elements;
    }
    const QString body = line.trimmed();
    int depth = int(open.size());
    if (body.startsWith(QLatin1String("#end["))) --depth;
    // Continuation lines of a text may begin with blanks of their own.
    const bool tagged = body.startsWith(QLatin1Char('#')) || body.startsWith(QLatin1Char('['));
    if (tagged && !last && line != QString(std::max(depth, 0), QLatin1Char(' ')) + body) {
      r.problem = QStringLiteral("line %1 indented wrongly: %2").arg(i + 1).arg(line);
      return r;
    }
    if (body.startsWith(QLatin1String("#begin["))) {
      open << body.mid(7, body.indexOf(QLatin1Char(']')) - 7);
    } else if (body.startsWith(QLatin1String("#end["))) {
      const QString name = body.mid(5, body.indexOf(QLatin1Char(']')) - 5);
      if (open.isEmpty() || open.last() != name) {
        r.problem = QStringLiteral("line %1 closes %2, open: %3")
                        .arg(i + 1)
                        .arg(name, open.join(QLatin1Char('/')));
        return r;
      }
      open.removeLast();
    }
  }
  const QString trailer = r.lines.isEmpty() ? QString() : r.lines.last();
  const QString expected = QStringLiteral("#end[GAEB]%1|%2").arg(r.sections + 1).arg(r.elements);
  if (trailer != expected) {
    r.problem = QStringLiteral("trailer %1, counted %2").arg(trailer, expected);
    return r;
  }
  if (!open.isEmpty()) {
    r.problem = QStringLiteral("left open: ") + open.join(QLatin1Char('/'));
    return r;
  }
  r.wellFormed = true;
  return r;
}

}  // namespace gaeb_test
