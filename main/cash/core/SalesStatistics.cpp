/*
 * Lists sales statistics records in a chosen order, turns them into display rows and deletes
 * single ones. StatWalk steps the caller's view along the key of the sort, using the bounds of
 * that key to start late and stop early, while StatPasses checks the full selection on each record
 * in between. ReadStatRows drives the walk and stores each record's position in its row, which is
 * what DeleteStatRecord later needs to find it again. The column functions work on finished rows
 * and do not touch the view.
 */
#include "cash/core/SalesStatistics.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <variant>

#include "ControllTrim.h"
#include "VAccess.h"
#include "foundation/PictureMask.h"
#include "projectdata/core/DocSearchInfo.h"

namespace cash {

namespace {

// The engine's status for running past the last record. Settle treats it as a normal end, not as
// an error.
constexpr int16_t kEndOfFile = 9;

// These values index kFieldNames and the array made by IndexesOf, so both lists must keep the same
// order; the assertion below checks only their length.
enum Field { kKonto, kDebKonto, kDatum, kKommNr, kTRNummer, kArt, kBez1, kBez2, kMenge, kEP };
const char* const kFieldNames[] = {"Konto", "DebKonto", "Datum", "KommNr", "TRNummer",
                                   "Art",   "Bez1",     "Bez2",  "Menge",  "EP"};

// Accepts both numeric forms a field can arrive in; a value of another type counts as 0.
double Real(const TFieldValue& value) {
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}

std::string S(const QString& text) {
  return text.toStdString();
}

using FieldIndexes = std::array<int, std::size(kFieldNames)>;
static_assert(std::tuple_size_v<FieldIndexes> == 10, "StatWalk keeps one index per field");

// Resolves the names once, so a walk reads each record by index without searching for names again.
FieldIndexes IndexesOf(const TVAccess& view) {
  FieldIndexes at{};
  for (size_t i = 0; i < std::size(kFieldNames); ++i) at[i] = view.FieldIndex(kFieldNames[i]);
  return at;
}

QString Raw(const TVAccess& view, int index) {
  return QString::fromStdString(view.FieldText(index));
}

// The fields used for selection are trimmed here, so later comparisons need not do it. Bez1 and
// Bez2 keep their blanks until StatRowOf.
StatRecord Read(const TVAccess& view, const FieldIndexes& f) {
  StatRecord r;
  r.Konto = TrimLow(Raw(view, f[kKonto]));
  r.DebKonto = TrimLow(Raw(view, f[kDebKonto]));
  r.Datum = Real(view.FieldValue(f[kDatum]));
  r.KommNr = TrimLow(Raw(view, f[kKommNr]));
  r.TRNummer = int(Real(view.FieldValue(f[kTRNummer])));
  r.Art = TrimLow(Raw(view, f[kArt]));
  r.Bez1 = Raw(view, f[kBez1]);
  r.Bez2 = Raw(view, f[kBez2]);
  r.Menge = Real(view.FieldValue(f[kMenge]));
  r.EP = Real(view.FieldValue(f[kEP]));
  return r;
}

// The field of the record the sort's key starts with.
Field FirstField(StatSort sort) {
  switch (sort) {
    case StatSort::Kunde:
      return kDebKonto;
    case StatSort::Projekt:
      return kKommNr;
    case StatSort::Konto:
      return kKonto;
    default:
      return kDatum;
  }
}

// An empty bound is open and both bounds are included. The order is that of text, not of numbers:
// "100" lies between "10" and "20", "3" does not.
bool InTextRange(const QString& value, const QString& from, const QString& to) {
  const QString low = TrimLow(from);
  const QString high = TrimLow(to);
  return (low.isEmpty() || value >= low) && (high.isEmpty() || value <= high);
}

// Empty texts and texts with leading blanks sort before every other text of a key; their
// trimmed values may still lie in the range.
bool BeforeTexts(const QString& stored) {
  return stored.isEmpty() || stored.front() <= u' ';
}

}  // namespace

StatRecord StatRecordFromBuffer(const TVAccess& view) {
  return Read(view, IndexesOf(view));
}

// Fills only the view's buffer; writing the record is a separate step for the caller.
void StatRecordToBuffer(const StatRecord& r, TVAccess& view) {
  view.SetFieldValue("Konto", S(r.Konto));
  view.SetFieldValue("DebKonto", S(r.DebKonto));
  view.SetFieldValue("Datum", r.Datum);
  view.SetFieldValue("KommNr", S(r.KommNr));
  view.SetFieldValue("TRNummer", int64_t(r.TRNummer));
  view.SetFieldValue("Art", S(r.Art));
  view.SetFieldValue("Bez1", S(r.Bez1));
  view.SetFieldValue("Bez2", S(r.Bez2));
  view.SetFieldValue("Menge", r.Menge);
  view.SetFieldValue("EP", r.EP);
}

int StatKey(StatSort sort) {
  switch (sort) {
    case StatSort::Kunde:
      return 2;
    case StatSort::Projekt:
      return 3;
    case StatSort::Konto:
      return 0;
    default:
      return 1;
  }
}

// Entries 1 to 5 give a letter, others a null character, which StatPasses takes as no restriction
// on the kind.
QChar StatKindLetter(int entry) {
  static const char16_t letters[] = {u'S', u'M', u'L', u'F', u'G'};
  if (entry < 1 || entry > int(std::size(letters))) return {};
  return QChar(letters[entry - 1]);
}

bool StatPasses(const StatRecord& r, const StatSelection& s) {
  // Records without a kind pass only when blankKindListed is set and no kind is chosen.
  if (r.Art.isEmpty() && !(s.blankKindListed && s.kind.isNull())) return false;
  if (!s.kind.isNull() && r.Art != QString(s.kind)) return false;
  if (s.from && r.Datum < *s.from) return false;
  if (s.to && r.Datum > *s.to) return false;
  return InTextRange(r.DebKonto, s.kundeVon, s.kundeBis) &&
         InTextRange(r.KommNr, s.projektVon, s.projektBis) &&
         InTextRange(r.Konto, s.kontoVon, s.kontoBis);
}

// ---- The walk

StatWalk::StatWalk(TVAccess& view, StatSelection selection)
    : view_(view), s_(std::move(selection)), fields_(IndexesOf(view)) {}

// The date sort has no text bound; its limits are taken directly from the selection's from and to.
QString StatWalk::Lower() const {
  switch (s_.sort) {
    case StatSort::Kunde:
      return TrimLow(s_.kundeVon);
    case StatSort::Projekt:
      return TrimLow(s_.projektVon);
    case StatSort::Konto:
      return TrimLow(s_.kontoVon);
    default:
      return {};
  }
}

QString StatWalk::Upper() const {
  switch (s_.sort) {
    case StatSort::Kunde:
      return TrimLow(s_.kundeBis);
    case StatSort::Projekt:
      return TrimLow(s_.projektBis);
    case StatSort::Konto:
      return TrimLow(s_.kontoBis);
    default:
      return {};
  }
}

bool StatWalk::First() {
  view_.SetIndexNumber(StatKey(s_.sort));
  // Clears old field values so that they cannot take part in the seek.
  view_.Clear();
  seekPending_ = false;
  int16_t status = 0;
  if (s_.sort == StatSort::Datum) {
    // Dates have no leading-blank case, so the walk can start right at the lower limit.
    if (s_.from) {
      view_.SetFieldValue("Datum", *s_.from);
      status = view_.GetGreaterOrEqual();
    } else {
      status = view_.GetFirst();
    }
  } else {
    // Texts with leading blanks come first in the key; they are read before the seek.
    seekPending_ = !Lower().isEmpty();
    status = view_.GetFirst();
  }
  return Settle(status);
}

// Continues from the view's current record, so First has to come before it and the caller must not
// move the view in between.
bool StatWalk::Next() {
  return Settle(view_.GetNext());
}

// Moves on from the record just read until one passes, the upper bound is exceeded or the engine
// reports a status. With lower bound "200" and stored values " 300", "100" and "250", the first is
// checked as "300" and passes, "100" triggers the seek, and the seek lands on "250".
bool StatWalk::Settle(int16_t status) {
  const FieldIndexes& f = fields_;
  const Field first = FirstField(s_.sort);
  const QString upper = Upper();
  while (status == 0) {
    record_ = Read(view_, f);
    if (first == kDatum) {
      // Records come in ascending order, so nothing after this one can match. The status is still
      // 0 here, which makes it a normal end.
      if (s_.to && record_.Datum > *s_.to) break;
    } else if (!BeforeTexts(Raw(view_, f[first]))) {
      const QString& value = first == kDebKonto ? record_.DebKonto
                             : first == kKommNr ? record_.KommNr
                                                : record_.Konto;
      if (!upper.isEmpty() && value > upper) break;
      if (seekPending_) {
        // Reset before the test, so there is at most one seek per First, even when the first
        // ordinary text already lies in the range.
        seekPending_ = false;
        const QString lower = Lower();
        if (value < lower) {
          view_.Clear();
          view_.SetFieldValue(kFieldNames[first], S(lower));
          // The lowest possible date makes the seek land on the first record of the lower value,
          // whatever its date.
          view_.SetFieldValue("Datum", -DBL_MAX);
          status = view_.GetGreaterOrEqual();
          // Goes back to the loop's test, as the seek may have failed or found a record that still
          // has to be read and checked.
          continue;
        }
      }
    }
    if (StatPasses(record_, s_)) {
      status_ = 0;
      return true;
    }
    status = view_.GetNext();
  }
  // After a false result, 0 means the list simply ended and another value is the engine's error.
  status_ = status == kEndOfFile ? 0 : status;
  return false;
}

// ---- Rows

StatRow StatRowOf(const StatRecord& r, uint32_t position) {
  StatRow row;
  row.position = position;
  row.Konto = r.Konto.left(15);
  row.DebKonto = r.DebKonto.left(10);
  row.Datum = docsearch::DayText(r.Datum);
  row.KommNr = r.KommNr.left(10);
  row.TRNummer = r.TRNummer;
  row.Art = r.Art.left(1);
  const QString second = TrimLow(r.Bez2);
  // "Rohr" and "DN 50" become two lines; an empty second text adds no line break. The limit of 82
  // characters that follows includes the break.
  row.Bezeichnung = second.isEmpty() ? r.Bez1.trimmed() : r.Bez1.trimmed() + u'\n' + second;
  row.Bezeichnung = row.Bezeichnung.left(82);
  row.Menge = r.Menge;
  row.EP = r.EP;
  return row;
}

// Rows read before an error stay in the list. The status does not tell a list cut off at
// kStatMaxRows from a complete one.
int16_t ReadStatRows(TVAccess& view, const StatSelection& selection, std::vector<StatRow>& rows) {
  rows.clear();
  StatWalk walk(view, selection);
  // The position is taken before Next moves the view, so it belongs to the row just added.
  for (bool found = walk.First(); found && int(rows.size()) < kStatMaxRows; found = walk.Next())
    rows.push_back(StatRowOf(walk.Record(), view.Position()));
  return walk.Status();
}

// ---- Columns

std::array<StatColumn, kStatColumns> StatColumnOrder(StatSort sort) {
  using C = StatColumn;
  // Only the first four places depend on the sort: its own column leads, followed by the date and
  // the remaining two.
  std::array<StatColumn, kStatColumns> order = {
      C::Datum, C::Kunde, C::Komm, C::Konto, C::Bezeichnung, C::Menge, C::EP, C::TR, C::Art};
  switch (sort) {
    case StatSort::Kunde:
      order[0] = C::Kunde, order[1] = C::Datum, order[2] = C::Komm, order[3] = C::Konto;
      break;
    case StatSort::Projekt:
      order[0] = C::Komm, order[1] = C::Datum, order[2] = C::Kunde, order[3] = C::Konto;
      break;
    case StatSort::Konto:
      order[0] = C::Konto, order[1] = C::Datum, order[2] = C::Kunde, order[3] = C::Komm;
      break;
    default:
      break;
  }
  return order;
}

QString StatColumnTitle(StatColumn column) {
  // Indexed by the value of StatColumn, so the titles must follow the order of that enumeration.
  static const char* const titles[] = {"Datum", "Kunde", "Komm.", "Konto", "Bezeichnung",
                                       "Menge", "EP",    "TR",    "Art"};
  return QString::fromLatin1(titles[int(column)]);
}

QString StatCellText(const StatRow& row, StatColumn column) {
  switch (column) {
    case StatColumn::Datum:
      return row.Datum;
    case StatColumn::Kunde:
      return row.DebKonto;
    case StatColumn::Komm:
      return row.KommNr;
    case StatColumn::Konto:
      return row.Konto;
    case StatColumn::Bezeichnung:
      return row.Bezeichnung.left(100);
    case StatColumn::Menge:
      return FormatGermanNumber(row.Menge, 2, true);
    case StatColumn::EP:
      return FormatGermanNumber(row.EP, 2, true);
    case StatColumn::TR:
      return QString::number(row.TRNummer);
    case StatColumn::Art:
      return row.Art;
  }
  return {};
}

// Halves round away from zero: 1.5 times 2.25 is 337.5 cents and gives 338. An infinite or
// undefined product gives 0, since rounding it to an integer would have no defined result.
int64_t StatTotalCents(double menge, double ep) {
  const double total = menge * ep * 100;
  return std::isfinite(total) ? int64_t(std::llround(total)) : 0;
}

QString StatHint(const StatRow& row, StatColumn column) {
  if (column == StatColumn::Menge || column == StatColumn::EP)
    return QStringLiteral("Gesamtpreis = ") +
           FormatGermanNumber(double(StatTotalCents(row.Menge, row.EP)) / 100, 2, false);
  if (column == StatColumn::Komm) return QStringLiteral("Doppelklick = Projekt anzeigen");
  return {};
}

int16_t DeleteStatRecord(TVAccess& view, uint32_t position) {
  view.SetPosition(position);
  // Delete removes the current record, so it may run only after GetDirect has made the wanted one
  // current. Otherwise the failing status is returned and nothing is deleted.
  const int16_t status = view.GetDirect();
  return status == 0 ? view.Delete() : status;
}

}  // namespace cash
