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

#include "documents/core/DocBandStore.h"
#include "jobcost/core/Disposition.h"
#include "jobcost/core/TargetActual.h"

namespace print {
class TQRBand;
class TWKQuickRep;
}  // namespace print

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
// The journal, project and cost tables; the three disposition lists.
bool TableKind(TListKind kind);
bool DispositionKind(TListKind kind);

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
  QString posNr;          // trimmed `PosNr`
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

// A journal record of a table print: where it stands and its account (the grouping).
struct TJournalLine {
  uint32_t position = 0;
  QString account;
  // A compressed cost-table row: its quantity and total replace the record's.
  bool compressed = false;
  double menge = 0, gesamtPreis = 0;
};

// The journal's records a table print walks: the project table the project's records on key 2
// (project, date); the journal and cost tables every record, on key 4 (kind, account, date) when
// grouped by account, else on key 0 (month, date). A failed read other than the end ends the
// walk with the status in *status.
std::vector<TJournalLine> JournalLines(TVAccess& journal, TListKind kind, const QString& projectKey,
                                       bool byAccount, int16_t* status = nullptr);

// What one list prints. The views are borrowed and must outlive the run.
struct TListSource {
  TListKind kind = TListKind::kJournal;
  TPrintAddress address;
  // Table kinds: the journal view the layout's fields read, positioned on each record in turn;
  // byAccount prints a "ZwSummary" after each account's records.
  TVAccess* journal = nullptr;
  std::vector<TJournalLine> records;
  bool byAccount = false;
  TBookedValues tableTotals;
  // Target/actual list: the chain's position view, positioned on each printed position.
  TVAccess* positions = nullptr;
  TTargetActualList targetActual;
  // Disposition lists: the rows as built; the run prints those DispositionPrintRows accepts.
  std::vector<TDispoRow> dispoRows;
  bool withoutZero = false;
};

// The run of one evaluation list on the report of a loaded layout: installs the report's and the
// bands' events (the page header's address names, the detail's and the summary's values by the
// list kind) and walks the source record by record. The grouped table print parks every detail
// band and brings "Detail" or "ZwSummary" in for each record; a detail band without a name is
// "Detail". The report keeps its bands in its container; the run only moves them between the
// report and its holding store. Going, the run takes its events off the report.
class TEvaluationListRun {
 public:
  TEvaluationListRun(print::TWKQuickRep& report, TListSource source);
  ~TEvaluationListRun();
  TEvaluationListRun(const TEvaluationListRun&) = delete;
  TEvaluationListRun& operator=(const TEvaluationListRun&) = delete;

  // The detail bands' roles in the order they were brought in for printing.
  const QStringList& PrintedBands() const { return printed_; }
  // Why the run ended early (a record that could not be read); empty otherwise.
  const QString& Error() const { return error_; }

 private:
  void Start();
  bool Next();
  bool NextGrouped();
  bool ReadJournal(const TJournalLine& line);
  void FillHeader(print::TQRBand& band) const;
  void FillDetail(print::TQRBand& band) const;
  void FillSummary(print::TQRBand& band) const;

  print::TWKQuickRep& report_;
  TListSource source_;
  std::vector<const TDispoRow*> dispo_;
  print::TDocBandStore store_;
  std::vector<print::TQRBand*> hooked_;
  QStringList printed_;
  QString error_;
  size_t next_ = 0;
  const TTargetActualLine* line_ = nullptr;
  const TDispoRow* row_ = nullptr;
  QString lastAccount_;
  bool closed_ = false;  // the current account's "ZwSummary" has printed
};

}  // namespace jobcost
