// The texts the project service's runs write into their log, the same for every run.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace projects {

// A project number as the log names it: in double quotation marks.
inline QString QuotedProjectNumber(const QString& number) {
  return u'"' + number + u'"';
}

// The time a run begins or ends: "dd.MM.yyyy HH:mm:ss".
inline QString ServiceLogStamp() {
  return QLocale(QLocale::German, QLocale::Germany)
      .toString(QDateTime::currentDateTime(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

}  // namespace projects
