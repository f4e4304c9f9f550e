// The customers' items and the run options the dunning tests start from.
#pragma once

#include <QDate>

#include "receivables/core/Dunning.h"
#include "receivables/core/OpenItemRecords.h"

namespace receivables_test {

inline double Day(int y, int m, int d) {
  return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// A customer's item marked for dunning: dated 1 February, due 1 March, nothing paid.
inline receivables::OpenItem DunningItem(const char* konto, const char* nr, double open,
                                         int level = 0) {
  receivables::OpenItem item;
  item.EinAus = receivables::kOutgoing;
  item.Konto = QString::fromLatin1(konto);
  item.Name = QStringLiteral("Kunde ") + item.Konto;
  item.BelegNr = QString::fromLatin1(nr);
  item.Buchtext = QStringLiteral("AR, ") + item.Name;
  item.Belegdatum = Day(2026, 2, 1);
  item.Zieldatum = Day(2026, 3, 1);
  item.Brutto[0] = open;
  item.Nochoffen = open;
  item.Mahnstufe = level;
  item.nunmahnen = 1;
  return item;
}

// A run on 31 March with the fees 5, 10 and 15.
inline receivables::TDunningOptions DunningOptions() {
  receivables::TDunningOptions options;
  options.cutOff = Day(2026, 3, 31);
  options.feeCents = {500, 1000, 1500};
  return options;
}

}  // namespace receivables_test
