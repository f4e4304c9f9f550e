// What the evaluation prints of the post-calculation fill into the layouts' text elements, by
// the elements' variable names: the project's address and subject lines on every page header,
// the target/actual list's position and summary values, the disposition rows, the journal
// tables' date and totals; and the order of the bands of the journal grouped by account.
//
// The target/actual list values its positions exactly as the target/actual run does (the same
// walk, quantities and rules), so list, chart and panel agree: a position the run does not count
// prints without values and adds nothing to the totals.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "jobcost/core/Disposition.h"
#include "jobcost/core/TargetActual.h"

namespace jobcost {

// The list kinds of the page "Listen".
enum class TListKind { kJournal, kProject, kCost, kTargetActual, kDispoMat, kDispoFrm, kMatDispo };

struct TListKindInfo {
  TListKind kind;
  const char* caption;
  const char* dataArea;  // the layout chooser's data area
  char select;           // its selection character (the chooser makes the file mask of both)
};
const std::vector<TListKindInfo>& ListKinds();
const TListKindInfo& ListKindInfo(TListKind kind);

// The page header's names: address lines 0..6 of the project and its subject lines.
struct TPrintAddress {
  std::array<QString, 7> lines;  // Key + " " + Konto, Anrede, Bezeichn, Branche, Postfach, ...
  std::array<QString, 5> subjects;
  std::optional<QString> Value(const QString& name) const;
};
TPrintAddress PrintAddressOf(const TVAccess& project);

// One printed position of the target/actual list.
struct TTargetActualLine {
  uint32_t position = 0;  // where the chain record stands
  bool counted = false;   // false: printed without values
  TValueSet offered, invoiced;
  TBookedValues booked;
  std::array<double, kCostKinds> diff{};
  double diffSum = 0, hoursDiff = 0;
  double q2 = 0;
  // The value of a `BelSI...` name; empty for any other name.
  std::optional<double> Value(const QString& name) const;
};

struct TTargetActualTotals {
  TValueSet offered, invoiced;  // invoiced only over positions with an invoiced quantity
  TBookedValues booked;
  TBookedValues bookedWithoutPosition;
  TSummary panel;  // the summary panel's differences as last shown
  std::optional<double> Value(const QString& name) const;
};

struct TTargetActualList {
  std::vector<TTargetActualLine> lines;
  TTargetActualTotals totals;
  QString error;
};
// panel: the summary panel as last shown (offered or invoiced basis).
TTargetActualList BuildTargetActualList(const TRunViews& views, TPos_Kalk& engine,
                                        const TControllFirmSettings& firm,
                                        const TRunProject& project, const TBookingIndex& index,
                                        const TSummary& panel);

// The disposition rows the list prints, in order: H's acceptance; a row with an empty account
// ends the list. withoutZero: "ohne 0-Mengen drucken" ticked leaves out external-service rows
// ordered 0.
std::vector<const TDispoRow*> DispositionPrintRows(const std::vector<TDispoRow>& rows,
                                                   TListKind kind, bool withoutZero);
// `BelDPArtikelNr`, `BelDPEinheit`, `BelDPBezeichnung1`, `BelDPBezeichnung2`, `BelDPLiefNr`.
std::optional<QString> DispoText(const TDispoRow& row, const QString& name);
// `BelDPMenge`, `BelDPMengeAuf`, `BelDPMengeBuc`, `BelDPEPreis`, `BelDPVPreis`, `BelDPGPreis`.
std::optional<double> DispoNumber(const TDispoRow& row, const QString& name);

// The bands the account-grouped journal prints for the accounts of its records in order:
// "Detail" per record, "ZwSummary" after each account's last record.
QStringList GroupedJournalBands(const QStringList& accounts);

// `BelLohn` ... `BelZeit` of the table kinds' summary.
std::optional<double> TableSummaryValue(const TBookedValues& values, const QString& name);

}  // namespace jobcost
