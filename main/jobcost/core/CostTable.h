// The cost page's table: the journal rows a filter lets through, the booked totals per kind, the
// compression to one row per account (or wage kind) with summed quantities, and the texts of the
// group footers with the target quantities of a project.
//
// What a caller may rely on:
// - Rows are read once per filter; everything else works on the rows, never on the file.
// - The compressed rows are a view: nothing is written back. A row without `KontoNr` is left out;
//   each group's other fields are its first booking's in the order Kennung, KontoNr, Datum.
// - Group keys are compared without regard to case.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "jobcost/core/TargetActual.h"

class TBTRVTable;
class TPos_Kalk;
class TVAccess;

namespace jobcost {

// A journal row as the cost grid shows it.
struct TCostRow {
  QString ProjektNr, KundenNr, Kostenstelle;
  QDate Datum;
  QString BelegNr, FibuKonto, Kennung, KontoNr, KtoBez1, UKontoNr, UKtoBez1;
  double GesamtPreis = 0, EinzelPreis = 0, MwSt = 0, ZulProz = 0, Zulage = 0, Menge = 0;
  QString BelegBez;
  double Zeit = 0;
  QString PositionsNr, PosBez, Einheit, Fibugebucht;
  uint32_t position = 0;  // the journal record's physical position
};

// The grid's columns, in their order.
const QStringList& CostColumns();
// The text of a row's column as the grid shows it (values "#,##0.00").
QString CostCellText(const TCostRow& row, const QString& field);

// Applies filter to the journal view (whole values; an empty text switches the filter off) and
// reads every row it lets through in the view's key order.
std::vector<TCostRow> ReadCostRows(TBTRVTable& bel, const std::string& filter);

// A booking into the totals of its kind (wages also count their hours); another or an empty
// `Kennung` adds nothing.
void AddToTotals(TBookedValues& totals, const QString& kennung, double gesamtPreis, double zeit);
// The totals of a kind analysis: rows without `KontoNr` are not counted.
TBookedValues KindTotals(const std::vector<TCostRow>& rows);
// The totals after a filter: every row.
TBookedValues RowTotals(const std::vector<TCostRow>& rows);

enum class TCompression { kNone, kAccount, kWageKind };
std::vector<TCostRow> Compress(const std::vector<TCostRow>& rows, TCompression mode);

// The distinct non-empty values of the rows' field, sorted (pick lists).
QStringList DistinctValues(const std::vector<TCostRow>& rows, QString TCostRow::*field);

// ---- Group footers

// `Komm_KZ_PosKonto`: the project number left-justified to 10 characters, the kind, the account.
QString TargetKey(const QString& project, const QString& kennung, const QString& konto);

// `MD_Soll`: target and booked quantity per project, kind and account, by key without regard to
// case.
class TTargetTable {
 public:
  void Clear() {
    rows_.clear();
    projects_.clear();
  }
  void AddTarget(const QString& key, double quantity);
  void AddBooked(const QString& key, double quantity);
  // Any row of the project (left-justified number) is held.
  bool HoldsProject(const QString& project) const;
  const double* Target(const QString& key) const;
  const double* Booked(const QString& key) const;

 private:
  struct Row {
    double menge = 0, buchMenge = 0;
  };
  QHash<QString, Row> rows_;
  QHash<QString, bool> projects_;
};

// The text of a kind footer: label, target and booked quantity ("---" when missing), then
// " Gruppe gesamt:   "; empty for a letter that is no kind.
QString KindFooterText(const TTargetTable& targets, const QString& project, const QString& kennung,
                       const QString& konto);

// The target values of the project last computed.
struct TProjectTargets {
  std::array<double, kCostKinds> value{};
  double targetMinutes = 0, bookedMinutes = 0;
  double ValueSum() const;
};
// "GESAMT ...   Zeit soll:  ..." with the group's own sum text.
QString ProjectFooterText(const TProjectTargets& t, const QString& groupSum);
inline constexpr char kProjectNotFound[] = "Projekt nicht gefunden!   ";

// `CalcProjectTargets`: the project's target values per kind and target minutes from its chain
// (every position of kind "P" at the project's calculation level), its booked minutes from its
// bookings within filter. The target and booked quantities per kind and account go into targets
// once per project (when it holds none of the project's rows yet). project stands on key 6 of
// the projects, chain is the chain's view, journal a table view of the journal of its own. 0, or
// the engine's status of the project's read (4: not found) or of its first position's.
int16_t CalcProjectTargets(const QString& projectNr, TVAccess& project, TVAccess& chain,
                           TPos_Kalk& engine, TBTRVTable& journal, const std::string& filter,
                           TTargetTable& targets, TProjectTargets* out);

// "#,##0.00" in the German profile.
QString Amount(double value);

}  // namespace jobcost
