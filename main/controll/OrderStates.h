// The state of a purchase order head (BKO `BStatus`) as the order windows and the record lists
// show it.
#pragma once

#include <QString>

inline QString OrderStateText(int state) {
  switch (state) {
    case 0:
      return QStringLiteral("nicht bestellt");
    case 1:
      return QStringLiteral("bestellt");
    case 2:
      return QStringLiteral("teilbestellt");
    case 3:
      return QStringLiteral("geliefert");
    case 4:
      return QStringLiteral("Teillieferung");
    default:
      return {};
  }
}
