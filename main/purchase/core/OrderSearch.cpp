/*
 * Reads order heads into plain rows, formats them for display and deletes orders by number or by
 * creation date. Listing and range deletion share one walk over the heads, which moves the
 * caller's view and overwrites its record buffer. Both deletions end in DeleteLocked, one order at
 * a time, and its answer sorts each number into deleted or kept; the report functions turn those
 * two lists into text. The last chosen number is the only state kept between calls.
 */
#include "purchase/core/OrderSearch.h"

#include "VAccess.h"
#include "btrieve_api.h"
#include "purchase/core/OrderTables.h"

namespace purchase {

namespace st = btrieve::status;

// Case and outer blanks are ignored: " p" gives Project, while an empty or unknown letter falls
// through to Plain.
TOrderKind OrderKindOf(const QString& letter) {
  const QString l = letter.trimmed().toUpper();
  if (l == QLatin1String("B")) return TOrderKind::NotProject;
  if (l == QLatin1String("P")) return TOrderKind::Project;
  return TOrderKind::Plain;
}

// The kinds overlap: an empty KZ is listed by NotProject and Plain, "P" by Project alone, and any
// other mark such as "X" by NotProject alone.
bool KindLists(TOrderKind kind, const QString& kz) {
  const QString k = kz.trimmed().toUpper();
  switch (kind) {
    case TOrderKind::NotProject:
      return k != QLatin1String("P");
    case TOrderKind::Project:
      return k == QLatin1String("P");
    case TOrderKind::Plain:
      return k.isEmpty();
  }
  return false;
}

namespace {

// The second format accepts days and months without a leading zero, such as 5.3.2024. Text that
// fits neither yields an invalid date, which callers must test with isValid().
QDate FieldDate(const TVAccess& view, const char* field) {
  const QString text = FieldString(view, field);
  QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
  if (!date.isValid()) date = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
  return date;
}

// Copies the values out of the record buffer, because the next read of the walk overwrites it.
TOrderHeadRow HeadRow(const TVAccess& h) {
  TOrderHeadRow row;
  row.position = h.Position();
  row.BestellNr = FieldString(h, "BestellNr");
  row.LiefNr = FieldString(h, "LiefNr");
  row.Name1 = FieldString(h, "Name1");
  row.KommNr = FieldString(h, "KommNr");
  row.Liefername1 = FieldString(h, "Liefername1");
  row.BEZ1 = FieldString(h, "BEZ1");
  row.BEZ2 = FieldString(h, "BEZ2");
  row.BAnlage = FieldDate(h, "BAnlage");
  row.BTermin = FieldDate(h, "BTermin");
  row.BStatus = int(FieldNumber(h, "BStatus"));
  row.Anrede = FieldString(h, "Anrede");
  row.Name2 = FieldString(h, "Name2");
  row.Strasse = FieldString(h, "Strasse");
  row.Ort = FieldString(h, "Ort");
  row.Zustaendig = FieldString(h, "Zustaendig");
  row.KZ = FieldString(h, "KZ");
  return row;
}

// Reads every head by key 0; visit answers false to stop.
int16_t ForEachHead(TVAccess& heads, const std::function<bool(TVAccess&)>& visit) {
  heads.SetIndexNumber(0);
  for (int16_t s = heads.GetFirst();; s = heads.GetNext()) {
    // The end of the file is the normal end and becomes 0, as does a stop by visit; any other
    // status goes back to the caller as a read that broke off.
    if (s == st::kEndOfFile) return st::kSuccess;
    if (s != st::kSuccess) return s;
    if (!visit(heads)) return st::kSuccess;
  }
}

// Returned by reference so that the setter writes into the same string the getter reads.
QString& LastNumber() {
  static QString number;
  return number;
}

// One order, locked first: a head held elsewhere keeps everything.
bool DeleteLocked(TVAccess& heads, TVAccess& positions, TVAccess& texts, const QString& number) {
  TVAccessTransaction transaction;
  if (transaction.Begin() != st::kSuccess) return false;
  // The no-wait lock makes a head held elsewhere fail at once instead of blocking. A number
  // without a head fails here too, so in both cases no position or text has been touched yet.
  if (FindOrder(heads, number, btrieve::op::kBiasSingleNoWait) != st::kSuccess) {
    transaction.Abort();
    return false;
  }
  if (DeleteOrder(heads, positions, &texts, number).Failed()) {
    transaction.Abort();
    return false;
  }
  // A refused commit counts as not deleted, so the number is reported as kept.
  return transaction.Commit() == st::kSuccess;
}

}  // namespace

std::vector<TOrderHeadRow> ReadOrderHeads(TVAccess& heads, TOrderKind kind, int16_t* status) {
  std::vector<TOrderHeadRow> rows;
  // The visitor never stops the walk itself. After a read error the rows gathered so far are still
  // returned, and only status tells that the list is incomplete.
  const int16_t s = ForEachHead(heads, [&](TVAccess& h) {
    if (KindLists(kind, FieldString(h, "KZ"))) rows.push_back(HeadRow(h));
    return true;
  });
  if (status) *status = s;
  return rows;
}

QStringList OrderInfoLines(const TOrderHeadRow& row) {
  QStringList lines;
  auto add = [&](const QString& lead, const QString& value) {
    if (!value.trimmed().isEmpty()) lines << lead + value.trimmed();
  };
  // An invalid date becomes an empty string, which add then drops together with its lead.
  auto date = [](const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
  };
  add(QStringLiteral("Bestellnr. :"), row.BestellNr);
  add(QStringLiteral("Status     :"), OrderStateText(row.BStatus));
  add(QStringLiteral("Anlage     :"), date(row.BAnlage));
  add(QStringLiteral("Termin     :"), date(row.BTermin));
  add(QStringLiteral("Lieferant  :"), row.LiefNr);
  for (const QString* line : {&row.Anrede, &row.Name1, &row.Name2, &row.Strasse, &row.Ort})
    add({}, *line);
  add(QStringLiteral("Sachbearbeiter:"), row.Zustaendig);
  // These two lines bypass add and therefore appear even when both subject fields are empty.
  lines << QStringLiteral("---") << QStringLiteral("Betreff:");
  add({}, row.BEZ1);
  add({}, row.BEZ2);
  return lines;
}

QString LastOrderNumber() {
  return LastNumber();
}

void SetLastOrderNumber(const QString& number) {
  // Trimming comes before the cut, so leading blanks do not use up the ten characters. A blank
  // number clears the memory, and the hint then says that there is none.
  LastNumber() = number.trimmed().left(10);
}

QString LastNumberHint() {
  const QString number = LastOrderNumber();
  if (number.isEmpty()) return QStringLiteral("keine \"letzte\" Bestellnummer!");
  return QStringLiteral("Bestellnummer: ") + number + QStringLiteral(" anwählen!");
}

TOrderDeletion DeleteOrders(TVAccess& heads, TVAccess& positions, TVAccess& texts,
                            const QStringList& numbers) {
  TOrderDeletion outcome;
  // Each order has its own transaction, so one that fails leaves the others deleted. Blank entries
  // appear in neither list; a number given twice lands in deleted first and then in kept, since
  // its head is gone the second time.
  for (const QString& n : numbers) {
    const QString number = n.trimmed();
    if (number.isEmpty()) continue;
    (DeleteLocked(heads, positions, texts, number) ? outcome.deleted : outcome.kept) << number;
  }
  return outcome;
}

TOrderDeletion DeleteOrderRange(TVAccess& heads, TVAccess& positions, TVAccess& texts,
                                const QDate& from, const QDate& to) {
  // Collected first: deleting while walking the key would lose the walk's place.
  QStringList numbers;
  ForEachHead(heads, [&](TVAccess& h) {
    if (FieldString(h, "KZ").toUpper() == QLatin1String("P")) return true;
    const QDate created = FieldDate(h, "BAnlage");
    // A head without a readable creation date is never collected, and a range whose start lies
    // after its end matches nothing.
    if (created.isValid() && created >= from && created <= to)
      numbers << FieldString(h, "BestellNr");
    return true;
  });
  return DeleteOrders(heads, positions, texts, numbers);
}

QString OrderNumberList(const QStringList& numbers) {
  QString text;
  for (const QString& n : numbers) {
    // The length tested is that of the whole text so far, not of the current line. With numbers of
    // 8 characters, 20 of them make 198, so the 21st still joins the first line (208) and from the
    // 22nd on each gets its own line.
    if (!text.isEmpty()) text += text.size() > 200 ? QStringLiteral(",\n") : QStringLiteral(", ");
    text += n;
  }
  return text;
}

QString DeletionReport(const TOrderDeletion& outcome) {
  QString text = QStringLiteral("Löschen der Projektbestellungen beendet.\n\n");
  if (!outcome.deleted.isEmpty())
    text += QStringLiteral("Folgende Bestellungen wurden gelöscht:\n") +
            OrderNumberList(outcome.deleted) + QStringLiteral("\n\n");
  if (!outcome.kept.isEmpty())
    text += QStringLiteral("Folgende Bestellungen konnten nicht gelöscht werden:\n") +
            OrderNumberList(outcome.kept);
  // Trimming removes the blank lines left at the end when no order was kept.
  return text.trimmed();
}

QString RangeDeletionReport(const TOrderDeletion& outcome) {
  QString text = outcome.deleted.isEmpty() ? QStringLiteral("Löschvorgang beendet!")
                                           : QStringLiteral("Löschvorgang erfolgreich beendet!");
  if (!outcome.kept.isEmpty())
    text += QStringLiteral("\n\nFolgende Bestellungen konnten nicht gelöscht werden:\n") +
            OrderNumberList(outcome.kept);
  return text;
}

QString DeleteQuestion(int count) {
  return QStringLiteral("ACHTUNG!\r") + QString::number(count) +
         (count < 2 ? QStringLiteral(" selektierte Bestellung löschen?")
                    : QStringLiteral(" selektierte Bestellungen löschen?"));
}

}  // namespace purchase
