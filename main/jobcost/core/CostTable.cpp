/*
 * Loads journal records into rows and derives from them what a cost list shows: cell texts, totals
 * by kind, compressed groups and footer lines. ReadCostRows fills the rows from the table; the
 * totals, Compress and DistinctValues then work on those rows alone and leave them unchanged.
 * TTargetTable collects target and booked quantities under the keys of TargetKey, and
 * KindFooterText looks them up with the same key. Text is trimmed on reading, so later tests for
 * an empty account need no trimming of their own.
 */
#include "jobcost/core/CostTable.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "ExactFilter.h"

namespace jobcost {

namespace {

QDate DateOf(double days) {
  if (days <= 0) return {};
  return QDate(1899, 12, 30).addDays(int64_t(std::floor(days)));
}

QString Lower(const QString& s) {
  return s.trimmed().toLower();
}

}  // namespace

// The names must match those compared in CostCellText, since a name unknown there gives an empty
// cell.
const QStringList& CostColumns() {
  static const QStringList columns = {
      "ProjektNr", "KundenNr", "Kostenstelle", "Datum",    "BelegNr",     "FibuKonto",   "Kennung",
      "KontoNr",   "KtoBez1",  "UKontoNr",     "UKtoBez1", "GesamtPreis", "EinzelPreis", "MwSt",
      "ZulProz",   "Zulage",   "Menge",        "BelegBez", "Zeit",        "PositionsNr", "PosBez"};
  return columns;
}

// German notation with two decimals: 1234.5 becomes "1.234,50".
QString Amount(double value) {
  return QLocale(QLocale::German).toString(value, 'f', 2);
}

QString CostCellText(const TCostRow& r, const QString& f) {
  if (f == u"ProjektNr") return r.ProjektNr;
  if (f == u"KundenNr") return r.KundenNr;
  if (f == u"Kostenstelle") return r.Kostenstelle;
  if (f == u"Datum") return r.Datum.toString(QStringLiteral("dd.MM.yyyy"));
  if (f == u"BelegNr") return r.BelegNr;
  if (f == u"FibuKonto") return r.FibuKonto;
  if (f == u"Kennung") return r.Kennung;
  if (f == u"KontoNr") return r.KontoNr;
  if (f == u"KtoBez1") return r.KtoBez1;
  if (f == u"UKontoNr") return r.UKontoNr;
  if (f == u"UKtoBez1") return r.UKtoBez1;
  if (f == u"GesamtPreis") return Amount(r.GesamtPreis);
  if (f == u"EinzelPreis") return Amount(r.EinzelPreis);
  if (f == u"MwSt") return Amount(r.MwSt);
  if (f == u"ZulProz") return Amount(r.ZulProz);
  if (f == u"Zulage") return Amount(r.Zulage);
  if (f == u"Menge") return Amount(r.Menge);
  if (f == u"BelegBez") return r.BelegBez;
  if (f == u"Zeit") return Amount(r.Zeit);
  if (f == u"PositionsNr") return r.PositionsNr;
  if (f == u"PosBez") return r.PosBez;
  if (f == u"Einheit") return r.Einheit;
  return {};
}

std::vector<TCostRow> ReadCostRows(TBTRVTable& bel, const std::string& filter) {
  if (filter.empty())
    bel.SetFiltered(false);
  else
    ApplyExactFilter(bel, filter);
  struct TextField {
    const char* name;
    QString TCostRow::*member;
  };
  static const TextField texts[] = {
      {"ProjektNr", &TCostRow::ProjektNr},
      {"KundenNr", &TCostRow::KundenNr},
      {"Kostenstelle", &TCostRow::Kostenstelle},
      {"BelegNr", &TCostRow::BelegNr},
      {"FibuKonto", &TCostRow::FibuKonto},
      {"Kennung", &TCostRow::Kennung},
      {"KontoNr", &TCostRow::KontoNr},
      {"KtoBez1", &TCostRow::KtoBez1},
      {"UKontoNr", &TCostRow::UKontoNr},
      {"UKtoBez1", &TCostRow::UKtoBez1},
      {"BelegBez", &TCostRow::BelegBez},
      {"PositionsNr", &TCostRow::PositionsNr},
      {"PosBez", &TCostRow::PosBez},
      {"Einheit", &TCostRow::Einheit},
      {"Fibugebucht", &TCostRow::Fibugebucht},
  };
  struct RealField {
    const char* name;
    double TCostRow::*member;
  };
  static const RealField reals[] = {
      {"GesamtPreis", &TCostRow::GesamtPreis},
      {"EinzelPreis", &TCostRow::EinzelPreis},
      {"MwSt", &TCostRow::MwSt},
      {"ZulProz", &TCostRow::ZulProz},
      {"Zulage", &TCostRow::Zulage},
      {"Menge", &TCostRow::Menge},
      {"Zeit", &TCostRow::Zeit},
  };
  // The fields are looked up once before the loop. A field the table lacks stays in the list as a
  // null pointer, so that index i still fits texts[i] and reals[i]; its member then keeps its
  // initial value.
  std::vector<TField*> textFields, realFields;
  for (const TextField& t : texts) textFields.push_back(bel.FieldByName(t.name));
  for (const RealField& r : reals) realFields.push_back(bel.FieldByName(r.name));
  TField* datum = bel.FieldByName("Datum");
  std::vector<TCostRow> rows;
  // The loop moves the table's own cursor and leaves it at the end, with the filter still set; a
  // caller that needs the old record must return to it.
  for (bel.First(); !bel.Eof(); bel.Next()) {
    TCostRow row;
    for (size_t i = 0; i < textFields.size(); ++i)
      if (textFields[i])
        row.*(texts[i].member) = QString::fromStdString(textFields[i]->AsString()).trimmed();
    for (size_t i = 0; i < realFields.size(); ++i)
      if (realFields[i] && !realFields[i]->IsNull())
        row.*(reals[i].member) = realFields[i]->AsFloat();
    if (datum && !datum->IsNull()) row.Datum = DateOf(datum->AsDateTime());
    // The position identifies the record in the file, so a row can be traced back to it after
    // sorting or filtering.
    row.position = bel.CurrentPosition();
    rows.push_back(std::move(row));
  }
  return rows;
}

void AddToTotals(TBookedValues& totals, const QString& kennung, double gesamtPreis, double zeit) {
  const QString k = kennung.trimmed();
  // `Kennung` must be exactly one letter that CostKindOf knows; other rows are left out of the
  // totals without notice.
  if (k.size() != 1) return;
  const int kind = CostKindOf(k[0]);
  if (kind < 0) return;
  totals.amount[size_t(kind)] += gesamtPreis;
  // Hours are summed for kind 0 only, the one KindFooterText labels "Lohn:"; `Zeit` of other kinds
  // is ignored.
  if (kind == 0) totals.hours += zeit;
}

// Rows without `KontoNr` do not count here, while RowTotals takes them in, so the two sums of the
// same rows can differ.
TBookedValues KindTotals(const std::vector<TCostRow>& rows) {
  TBookedValues t;
  for (const TCostRow& r : rows)
    if (!r.KontoNr.isEmpty()) AddToTotals(t, r.Kennung, r.GesamtPreis, r.Zeit);
  return t;
}

TBookedValues RowTotals(const std::vector<TCostRow>& rows) {
  TBookedValues t;
  for (const TCostRow& r : rows) AddToTotals(t, r.Kennung, r.GesamtPreis, r.Zeit);
  return t;
}

std::vector<TCostRow> Compress(const std::vector<TCostRow>& rows, TCompression mode) {
  // Without compression the rows come back in their own order, including those without `KontoNr`,
  // which the other modes drop.
  if (mode == TCompression::kNone) return rows;
  // The walk's order is key 4: Kennung, KontoNr, Datum.
  std::vector<const TCostRow*> order;
  // The pointers refer into rows, which stays unchanged throughout, so sorting copies no row.
  order.reserve(rows.size());
  for (const TCostRow& r : rows)
    if (!r.KontoNr.isEmpty()) order.push_back(&r);
  // The order decides which row opens a group and lends it its texts and unit price. The sort is
  // stable, so rows equal in all three keys keep the order they were read in.
  std::stable_sort(order.begin(), order.end(), [](const TCostRow* a, const TCostRow* b) {
    if (const int c = a->Kennung.compare(b->Kennung, Qt::CaseInsensitive); c != 0) return c < 0;
    if (const int c = a->KontoNr.compare(b->KontoNr, Qt::CaseInsensitive); c != 0) return c < 0;
    return a->Datum < b->Datum;
  });
  std::vector<TCostRow> out;
  QHash<QString, size_t> index;
  for (const TCostRow* r : order) {
    // Wage rows are grouped by `UKontoNr` in this mode, so one group can span several `KontoNr`
    // and shows the lowest of them; other kinds are still grouped by `KontoNr`.
    const bool byWageKind = mode == TCompression::kWageKind && r->Kennung == u"L";
    // The separator keeps the two parts of the key apart, and lower case matches the sort, which
    // ignores case as well.
    const QString key = Lower(r->Kennung) + u'\x1f' + Lower(byWageKind ? r->UKontoNr : r->KontoNr);
    const auto found = index.constFind(key);
    if (found != index.cend()) {
      TCostRow& group = out[*found];
      group.Menge += r->Menge;
      // The total is worked out anew from the summed quantity and the first row's unit price: 2 at
      // 10.00 followed by a row with 3 gives 5 and 50.00.
      group.GesamtPreis = TControllKeys::Round2(group.Menge * group.EinzelPreis);
      continue;
    }
    // Only the members set below are carried over. `Zeit`, `Zulage`, `ZulProz`, `BelegBez`,
    // `Einheit`, `Fibugebucht` and the position texts stay as a new TCostRow has them, so hours
    // must be totalled from the uncompressed rows.
    TCostRow group;
    group.ProjektNr = r->ProjektNr;
    group.KundenNr = r->KundenNr;
    group.Kostenstelle = r->Kostenstelle;
    group.Datum = r->Datum;
    group.BelegNr = r->BelegNr;
    group.FibuKonto = r->FibuKonto;
    group.Kennung = r->Kennung;
    group.KontoNr = r->KontoNr;
    group.KtoBez1 = r->KtoBez1;
    group.UKontoNr = r->UKontoNr;
    group.UKtoBez1 = r->UKtoBez1;
    group.Menge = r->Menge;
    group.GesamtPreis = r->GesamtPreis;
    group.MwSt = r->MwSt;
    group.EinzelPreis = r->EinzelPreis;
    group.position = r->position;
    // out.size() is the index the group gets from the push_back that follows, so the insert has to
    // come first.
    index.insert(key, out.size());
    out.push_back(std::move(group));
  }
  return out;
}

// Values are compared with regard to case, so "Abc" and "abc" both appear; empty ones are left
// out.
QStringList DistinctValues(const std::vector<TCostRow>& rows, QString TCostRow::*field) {
  QHash<QString, bool> seen;
  QStringList values;
  for (const TCostRow& r : rows) {
    const QString& v = r.*field;
    if (v.isEmpty() || seen.contains(v)) continue;
    seen.insert(v, true);
    values << v;
  }
  values.sort();
  return values;
}

// The project fills the first 10 characters, which lets AddTarget and AddBooked cut it off again
// with left(10). "P1", "M" and "4711" give "P1", eight blanks and "M4711".
QString TargetKey(const QString& project, const QString& kennung, const QString& konto) {
  return TControllKeys::LeftJustify(project.trimmed(), 10) + kennung.trimmed() + konto.trimmed();
}

// Keys are stored in lower case and quantities add up, so several calls with one key build a sum.
// The project is noted as well, for HoldsProject.
void TTargetTable::AddTarget(const QString& key, double quantity) {
  rows_[key.toLower()].menge += quantity;
  projects_.insert(key.left(10).toLower(), true);
}

void TTargetTable::AddBooked(const QString& key, double quantity) {
  rows_[key.toLower()].buchMenge += quantity;
  projects_.insert(key.left(10).toLower(), true);
}

bool TTargetTable::HoldsProject(const QString& project) const {
  return projects_.contains(TControllKeys::LeftJustify(project.trimmed(), 10).toLower());
}

// Null means that neither a target nor a booking was added under the key; after AddBooked alone
// the row exists and its untouched target is returned. The pointer leads into the table and must
// not be kept across a later AddTarget or AddBooked.
const double* TTargetTable::Target(const QString& key) const {
  const auto it = rows_.constFind(key.toLower());
  return it == rows_.cend() ? nullptr : &it->menge;
}

const double* TTargetTable::Booked(const QString& key) const {
  const auto it = rows_.constFind(key.toLower());
  return it == rows_.cend() ? nullptr : &it->buchMenge;
}

// An unknown kind gets no label, but its quantities are still looked up. "---" stands for a key
// the table does not hold, as distinct from a quantity of "0,00".
QString KindFooterText(const TTargetTable& targets, const QString& project, const QString& kennung,
                       const QString& konto) {
  static const char* const kLabels[] = {
      "Lohn:   ", "Material:   ", "Fremdleistung:   ", "Gerät:   ", "Sonstige:   "};
  const QString k = kennung.trimmed();
  const int kind = k.size() == 1 ? CostKindOf(k[0]) : -1;
  const QString key = TargetKey(project, k, konto);
  const auto text = [](const double* v) { return v ? Amount(*v) : QStringLiteral("---"); };
  const QString label = kind < 0 ? QString() : QString::fromUtf8(kLabels[kind]);
  return label + QStringLiteral(" Menge Soll:   ") + text(targets.Target(key)) +
         QStringLiteral("  |  ") + QStringLiteral(" Menge Ist:   ") + text(targets.Booked(key)) +
         QStringLiteral("  |  ") + QStringLiteral(" Gruppe gesamt:   ");
}

double TProjectTargets::ValueSum() const {
  double s = 0;
  for (double v : value) s += v;
  return s;
}

// groupSum is put in as it stands, so the caller must have formatted it; the other figures go
// through Amount here.
QString ProjectFooterText(const TProjectTargets& t, const QString& groupSum) {
  return QStringLiteral("GESAMT ...   Zeit soll:  ") + Amount(t.targetMinutes) +
         QStringLiteral(" Min.  |") + QStringLiteral("  Zeit gebucht:  ") +
         Amount(t.bookedMinutes) + QStringLiteral(" Min.  |") + QStringLiteral("  Wert soll:  ") +
         Amount(t.ValueSum()) + QStringLiteral("  |") + QStringLiteral("  Wert gebucht:  ") +
         groupSum;
}

}  // namespace jobcost
