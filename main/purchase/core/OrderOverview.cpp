/*
 * Turns the order tables into display text along two separate paths: a grid of position rows and a
 * memo for one order head. For the grid, the target becomes a filter string and the table's own
 * fields become a column list; both go to the row reader, so the column order is also the cell
 * order. The memo needs just an order number and the head table. Nothing is remembered between
 * calls except the filter and record position left on the tables passed in.
 */
#include "purchase/core/OrderOverview.h"

#include <QDate>
#include <QLocale>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "ExactFilter.h"
#include "Field.h"

namespace purchase {

namespace {

std::string Text(const QString& text) {
  return text.toStdString();
}

QString Trimmed(const TField* field) {
  return field ? QString::fromStdString(field->AsString()).trimmed() : QString();
}

// Day 0 is 30 December 1899, so 45000 gives 15 March 2023. The cast drops the fraction of the day,
// that is the time.
QDate DateOf(double day) {
  return QDate(1899, 12, 30).addDays(qint64(day));
}

}  // namespace

QString OverviewNumber(const QString& number) {
  return number.contains(QLatin1Char('.')) ? number.trimmed()
                                           : TControllKeys::RightJustify(number, 10);
}

// The three common conditions hold for each scope, and a scope adds just one more. They do not
// nest: Position compares PosNr alone, without title or lot.
std::string OverviewFilter(const TOverviewTarget& target, TOverviewScope scope) {
  std::string filter = ExactFilter("SE", "E") + " AND " +
                       ExactFilter("KommNr", Text(target.project.trimmed())) + " AND " +
                       ExactFilter("BuchArt", "1");
  switch (scope) {
    case TOverviewScope::Position:
      return filter + " AND " + ExactFilter("PosNr", Text(OverviewNumber(target.position)));
    case TOverviewScope::Title:
      return filter + " AND " + ExactFilter("TitelNr", Text(OverviewNumber(target.title)));
    case TOverviewScope::Lot:
      return filter + " AND " + ExactFilter("LosNr", Text(target.lot.trimmed()));
  }
  return filter;
}

std::vector<TOverviewColumn> OverviewColumns(const TBTRVTable& positions) {
  std::vector<TOverviewColumn> columns = {
      {"LosNr", QStringLiteral("LosNr"), false, true},
      {"TitelNr", QStringLiteral("TitelNr"), false, true},
      {"PosNr", QStringLiteral("PosNr"), false, true},
      {"BestellNr", QStringLiteral("BestellNr"), false, true},
      {"LieferantNr", QStringLiteral("LieferantNr"), false, true},
      {"BMenge", QStringLiteral("B-Menge"), true, true},
      {"LMenge", QStringLiteral("L-Menge"), true, true},
      {"RMenge", QStringLiteral("R-Menge"), true, true},
      {"Bez", QStringLiteral("Bez"), false, true},
      {"ArtikelNr", QStringLiteral("ArtikelNr"), false, true},
  };
  // The list grows in the loop below, so the number of fixed columns is taken first. Table fields
  // are compared with these alone, ignoring case, and a match is not added a second time as a
  // hidden column.
  const size_t shown = columns.size();
  const TFields& fields = positions.Fields();
  for (int i = 0; i < fields.Count(); ++i) {
    const std::string& name = fields[i]->FieldName();
    bool known = false;
    for (size_t c = 0; c < shown && !known; ++c)
      known = QString::fromStdString(columns[c].field)
                  .compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0;
    if (!known) columns.push_back({name, QString::fromStdString(name), false, false});
  }
  return columns;
}

// 1234.5 becomes "1.234,50".
QString OverviewQuantity(double value) {
  return QLocale(QLocale::German).toString(value, 'f', 2);
}

std::vector<QStringList> ReadOverviewRows(TBTRVTable& positions, const std::string& filter,
                                          const std::vector<TOverviewColumn>& columns) {
  ApplyExactFilter(positions, filter);
  // The fields are looked up once before the walk. Entry c belongs to columns[c], and the row loop
  // relies on that pairing.
  std::vector<TField*> fields;
  fields.reserve(columns.size());
  for (const TOverviewColumn& c : columns) fields.push_back(positions.FieldByName(c.field));
  std::vector<QStringList> rows;
  // The walk starts at the first record the filter admits and leaves the table at its end, so a
  // caller must position it again before using a record.
  for (positions.First(); !positions.Eof(); positions.Next()) {
    QStringList row;
    row.reserve(int(columns.size()));
    for (size_t c = 0; c < columns.size(); ++c)
      row << (columns[c].quantity ? OverviewQuantity(fields[c]->AsFloat())
                                  : QString::fromStdString(fields[c]->AsString()).trimmed());
    rows.push_back(std::move(row));
  }
  return rows;
}

QString OrderHeadMemo(TBTRVTable& heads, const QString& orderNumber) {
  const QString number = orderNumber.trimmed();
  const QString none = QString::fromLatin1(kOverviewNoInfo);
  if (number.isEmpty() || number.contains(QLatin1Char(':'))) return none;
  if (!heads.FindKey({TFieldValue(Text(number))})) return none;
  QStringList lines;
  lines << QStringLiteral("BestellNr : ") + number;
  lines << (heads.FieldByName("BStatus")->AsInteger() == 0 ? QStringLiteral("bestellt : NEIN")
                                                           : QStringLiteral("bestellt : JA"));
  // The deadline's day number of the older layout is 0 once converted: the date field decides.
  if (const TField* deadline = heads.FieldByName("BTermin");
      !deadline->IsNull() && deadline->AsDateTime() > 0)
    lines << QStringLiteral("Termin : ") +
                 DateOf(deadline->AsDateTime()).toString(QStringLiteral("dd.MM.yyyy"));
  // Clerk and address lines appear only when filled, so an empty Name2 leaves no gap between Name1
  // and Strasse.
  if (const QString clerk = Trimmed(heads.FieldByName("Zustaendig")); !clerk.isEmpty())
    lines << QStringLiteral("UZ : ") + clerk;
  lines << QString() << QStringLiteral("----------------") << QStringLiteral("Lieferant:");
  for (const char* field : {"Name1", "Name2", "Strasse", "Ort"})
    if (const QString text = Trimmed(heads.FieldByName(field)); !text.isEmpty()) lines << text;
  return lines.join(QLatin1Char('\n'));
}

}  // namespace purchase
