/*
 * Reads tender heads for the search window and turns row texts into tender numbers. ReadTenderList
 * walks the whole head table, while TenderInfoText looks up one head by number. Both switch the
 * table to the tender-number index and move its current record, so the caller must not rely on
 * either afterwards. The two list functions work on strings alone and drop group rows through
 * IsTenderRow.
 */
#include "awards/core/TenderSearch.h"

#include "BTRVTables.h"
#include "awards/core/AwardTables.h"

namespace awards {

namespace {

// A field the table lacks counts as null, so callers can go straight to FieldByName after a true
// result.
bool NotNull(const TBTRVTable& t, const char* field) {
  const TField* f = t.FindField(field);
  return f && !f->IsNull();
}

}  // namespace

std::vector<TenderListRow> ReadTenderList(TBTRVTable& heads) {
  std::vector<TenderListRow> rows;
  heads.SetIndexName(kHeadByNumber);
  for (heads.First(); !heads.Eof(); heads.Next()) {
    TenderListRow r;
    r.number = Text(heads, "AusNr");
    r.project = Text(heads, "KommNr");
    // A null date leaves r.date as a default QDate, which is invalid.
    if (NotNull(heads, "Datum")) r.date = DaysDate(heads.FieldByName("Datum")->AsDateTime());
    static const char* const kNames[] = {"Name1", "Name2", "Name3", "Name4"};
    for (int i = 0; i < 4; ++i) r.names[i] = Text(heads, kNames[i]);
    r.street = Text(heads, "Strasse");
    r.postcode = Text(heads, "Plz");
    r.town = Text(heads, "Ort");
    static const char* const kSubjects[] = {"Betr1", "Betr2", "Betr3", "Betr4", "Betr5"};
    for (int i = 0; i < 5; ++i) r.subjects[i] = Text(heads, kSubjects[i]);
    r.account = Text(heads, "Konto");
    rows.push_back(std::move(r));
  }
  return rows;
}

bool IsTenderRow(const QString& number) {
  const QString t = number.trimmed();
  return !t.isEmpty() && !t.contains(u':');
}

QString TenderInfoText(TBTRVTable& heads, const QString& number) {
  const QString none = QStringLiteral("Keine Infos");
  if (!IsTenderRow(number)) return none;
  // A lookup that throws gives the same answer as a number without a head, so the info panel needs
  // no error path.
  try {
    heads.SetIndexName(kHeadByNumber);
    if (!heads.FindKey({number.trimmed().toStdString()})) return none;
  } catch (const std::exception&) {
    return none;
  }
  QStringList lines;
  lines << QStringLiteral("Ausschreibung: ") + Text(heads, "AusNr")
        << QStringLiteral("Projekt: ") + Text(heads, "KommNr")
        << QStringLiteral("Kunde: ") + Text(heads, "Konto");
  if (NotNull(heads, "Datum"))
    lines << QStringLiteral("Datum: ") + DaysDate(heads.FieldByName("Datum")->AsDateTime())
                                             .toString(QStringLiteral("dd.MM.yyyy"))
          << QString();
  lines << QString() << QStringLiteral("----------------") << QStringLiteral("Adresse:");
  for (const char* f : {"Name1", "Name2", "Name3", "Name4", "Strasse"})
    if (!Text(heads, f).isEmpty()) lines << Text(heads, f);
  QString place;
  // With postcode 12345 and town Ulm the line reads "12345 Ulm"; a missing part is left out, and
  // with both missing no line is added.
  if (NotNull(heads, "Plz")) place = Text(heads, "Plz") + u' ';
  if (!Text(heads, "Ort").isEmpty())
    lines << place + Text(heads, "Ort");
  else if (!place.isEmpty())
    lines << place;
  lines << QString() << QStringLiteral("----------------") << QStringLiteral("Betreffzeilen:");
  for (const char* f : {"Betr1", "Betr2", "Betr3", "Betr4", "Betr5"})
    if (NotNull(heads, f)) lines << Text(heads, f);
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString TenderSearchSelection(const QStringList& chosen) {
  QStringList numbers;
  for (const QString& n : chosen)
    if (IsTenderRow(n)) numbers << n.trimmed();
  return numbers.join(QStringLiteral("\r\n"));
}

QStringList AddToDeletionList(QStringList& list, const QStringList& chosen) {
  QStringList added;
  for (const QString& n : chosen) {
    const QString t = n.trimmed();
    // The check runs against the growing list, so a number chosen twice is added once: list {A1}
    // and chosen { A1, B2, B2} add B2 alone.
    if (!IsTenderRow(t) || list.contains(t)) continue;
    list << t;
    added << t;
  }
  return added;
}

}  // namespace awards
