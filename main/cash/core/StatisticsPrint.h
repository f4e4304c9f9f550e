// The statistics list print without windows: the records of the selection, in the order of its
// key, through a loaded layout of the area "Statistik". Before the report prints, the first
// passing record is sought (none: nothing prints); each detail reads the next one.
//
// Data labels of base name "Kunden" show the record's customer (the address of kind "D" with the
// record's account), "Projekt" its project (project key 6 on `KommNr`) and "Material", for kind
// "M", its material (`M_Konto` = `Konto`); every other data label reads the statistics record. A
// view without a match holds no record, so its labels print empty. A label "Gesamtsumme" shows
// the sum of `Menge` times `EP` over the printed records, kept in cents.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "cash/core/SalesStatistics.h"

class TVAccess;

namespace print {
class TWKQuickRep;
}

namespace cash {

struct StatisticsPrintViews {
  TVAccess* statistics = nullptr;  // STA
  TVAccess* customers = nullptr;   // the address file as customers
  TVAccess* projects = nullptr;    // FKT
  TVAccess* materials = nullptr;   // MAT
};

class StatisticsListReport {
 public:
  StatisticsListReport(const StatisticsPrintViews& views, print::TWKQuickRep& report);
  void SetSelection(StatSelection selection);
  // Binds the layout's data labels and sets the report's events.
  void Install();

  // The report's events.
  bool StartStatisticsPrint();
  bool NextStatisticsRecord();

  int Printed() const { return printed_; }
  int64_t TotalCents() const { return totalCents_; }

 private:
  void ReadRelated();
  void Take();

  StatisticsPrintViews v_;
  print::TWKQuickRep& report_;
  StatSelection selection_;
  std::optional<StatWalk> walk_;
  bool firstPositioned_ = false;
  bool ended_ = true;
  int printed_ = 0;
  int64_t totalCents_ = 0;
};

}  // namespace cash
