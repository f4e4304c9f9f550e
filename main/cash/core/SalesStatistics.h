// The sales statistics without windows: the STA record (one per invoiced catalogue article of a
// booked invoice), the selection of the list and of its print, the walk over a key, the rows the
// window shows, the column order by sort, the grid's hint and the deletion of one record.
//
// The walk reads the key of the sort and starts at the lower bound of the key's first field and
// ends past its upper one, so a narrow range reads only its part of the file; every record is
// still tested against the whole selection. Texts compare trimmed; empty texts and texts with
// leading blanks sort before every other, so the walk reads those before it seeks.
#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TVAccess;

namespace cash {

struct StatRecord {
  QString Konto;     // catalogue number of the article
  QString DebKonto;  // customer account
  double Datum = 0;  // invoice date, day number
  QString KommNr;    // project number
  int TRNummer = 0;  // partial invoice
  QString Art;       // "S", "M", "L", "F", "G", "X"
  QString Bez1, Bez2;
  double Menge = 0;
  double EP = 0;
};

StatRecord StatRecordFromBuffer(const TVAccess& view);
void StatRecordToBuffer(const StatRecord& record, TVAccess& view);

// "Sortierung nach:" in its order; each reads its own key.
enum class StatSort { Datum, Kunde, Projekt, Konto };
inline constexpr const char* kStatSortTexts[] = {"Datum", "Kundennummer", "Projektnummer",
                                                 "Art.-Lei.-Nummer"};
int StatKey(StatSort sort);

// "Buchungs-KZ (Art):" in its order, "Alle" first; the letter of an entry (null for "Alle").
inline constexpr const char* kStatKindTexts[] = {"Alle",    "Leistung",      "Material",
                                                 "Lohnart", "Fremdleistung", "Gerät"};
QChar StatKindLetter(int entry);

struct StatSelection {
  StatSort sort = StatSort::Datum;
  QChar kind;  // null: every kind
  // Date-time numbers; none: open.
  std::optional<double> from, to;
  QString kundeVon, kundeBis, projektVon, projektBis, kontoVon, kontoBis;
  // The window never lists a record without a kind; the print does under "Alle".
  bool blankKindListed = false;
};

bool StatPasses(const StatRecord& record, const StatSelection& selection);

// Walks the STA view over the selection; First and Next leave the passing record in the view.
// A read that fails ends the walk; Status() tells it (0 at the end of the file).
class StatWalk {
 public:
  StatWalk(TVAccess& view, StatSelection selection);
  bool First();
  bool Next();
  const StatRecord& Record() const { return record_; }
  int16_t Status() const { return status_; }

 private:
  bool Settle(int16_t status);
  // The first field of the key, as the key orders it: the stored text and the trimmed one.
  QString Lower() const;
  QString Upper() const;

  TVAccess& view_;
  StatSelection s_;
  // The record's field indexes, looked up once: the walk reads every record of its range.
  std::array<int, 10> fields_{};
  StatRecord record_;
  int16_t status_ = 0;
  bool seekPending_ = false;
};

// A row of the window's list.
struct StatRow {
  uint32_t position = 0;
  QString Konto, DebKonto, Datum, KommNr;
  int TRNummer = 0;
  QString Art;
  QString Bezeichnung;  // Bez1, or Bez1, a line break and Bez2
  double Menge = 0, EP = 0;
};
inline constexpr int kStatMaxRows = 2000;
inline constexpr int kStatMinRows = 40;

StatRow StatRowOf(const StatRecord& record, uint32_t position);
// At most kStatMaxRows rows of the walk; the walk's status is returned (0: read to the end or to
// the limit).
int16_t ReadStatRows(TVAccess& view, const StatSelection& selection, std::vector<StatRow>& rows);

// The table's columns: the first four rotate with the sort.
enum class StatColumn { Datum, Kunde, Komm, Konto, Bezeichnung, Menge, EP, TR, Art };
inline constexpr int kStatColumns = 9;
std::array<StatColumn, kStatColumns> StatColumnOrder(StatSort sort);
QString StatColumnTitle(StatColumn column);
QString StatCellText(const StatRow& row, StatColumn column);

// Menge times EP in whole cents.
int64_t StatTotalCents(double menge, double ep);
// The table's hint on a cell of that column ("Gesamtpreis = 10,00", the project's double-click);
// empty elsewhere.
QString StatHint(const StatRow& row, StatColumn column);

// Deletes the record stored at position; the status of the direct read or of the delete.
int16_t DeleteStatRecord(TVAccess& view, uint32_t position);

}  // namespace cash
