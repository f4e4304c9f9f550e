/*
 * Lists and sorts a customer's archive lines and deletes archive rows or printed documents by
 * date. Both deletions work in two passes: they walk an index and note record positions, then go
 * back to each position to read and delete, so the walk does not run over records that are
 * disappearing. A failure is noted in the result and the rest go on. Archive rows are deleted one
 * by one, while a printed document goes as a unit, its rows and its head in one transaction.
 */
#include "jobcost/core/DayWageArchive.h"

#include <algorithm>

#include "VAccess.h"
#include "btrieve_api.h"
#include "jobcost/core/DayWageRecords.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost::daywage {

namespace st = btrieve::status;
namespace fields = projects::fields;

std::vector<TArchiveLine> ArchiveLines(TVAccess& archive, const QString& customer) {
  std::vector<TArchiveLine> lines;
  archive.Clear();
  archive.SetFieldValue("KundenNr", customer.toStdString());
  archive.SetIndexNumber(kArchiveByCustomer);
  // Starts at the first key not below the customer's and ends at the first row of another
  // customer, so a customer without archive rows gives an empty list.
  for (int16_t s = archive.GetGreaterOrEqual();
       s == st::kSuccess && fields::Trimmed(archive, "KundenNr") == customer.trimmed();
       s = archive.GetNext()) {
    TArchiveLine l;
    l.customer = fields::Trimmed(archive, "KundenNr");
    l.invoiceNo = fields::Trimmed(archive, "RechnungsNr");
    l.deliveryNo = fields::Trimmed(archive, "LieferscheinNr");
    l.kind = fields::Trimmed(archive, "PosTyp");
    l.date = fields::Trimmed(archive, "PrintDatum");
    l.account = fields::Trimmed(archive, "Konto");
    l.text1 = fields::Trimmed(archive, "Bezeichnung1");
    l.text2 = fields::Trimmed(archive, "Bezeichnung2");
    l.unit = fields::Trimmed(archive, "Einheit");
    l.quantity = fields::Real(archive, "Menge");
    l.price = fields::Real(archive, "Einzelpreis");
    l.total = fields::Real(archive, "GesamtPreis");
    lines.push_back(l);
  }
  return lines;
}

void SortArchiveLines(std::vector<TArchiveLine>& lines, int column) {
  const auto text = [column](const TArchiveLine& l) -> const QString& {
    switch (column) {
      case 0:
        return l.customer;
      case 1:
        return l.invoiceNo;
      case 2:
        return l.date;
      default:
        return l.kind;
    }
  };
  // Checked before the sort because text() would take an unknown column as the kind.
  if (column < 0 || column > 3) return;
  // Lines with a text are lifted out, sorted and put back into the places they came from: "b", "",
  // "a" becomes "a", "", "b". Dates compare as text, so "02.01.2024" comes before "15.12.2023".
  std::vector<size_t> places;
  std::vector<TArchiveLine> filled;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!text(lines[i]).isEmpty()) {
      places.push_back(i);
      filled.push_back(lines[i]);
    }
  // Stable, so lines with equal texts keep the order they had before.
  std::stable_sort(filled.begin(), filled.end(), [&](const TArchiveLine& a, const TArchiveLine& b) {
    return text(a).compare(text(b), Qt::CaseInsensitive) < 0;
  });
  for (size_t i = 0; i < places.size(); ++i) lines[places[i]] = filled[i];
}

TDeleteResult DeleteArchiveRows(TVAccess& archive, const QDate& from, const QDate& to) {
  TDeleteResult r;
  std::vector<uint32_t> doomed;
  archive.Clear();
  archive.SetIndexNumber(kArchiveByDate);
  for (int16_t s = archive.GetFirst(); s == st::kSuccess; s = archive.GetNext())
    if (InRange(DateOf(fields::Real(archive, "Datum")), from, to))
      doomed.push_back(archive.Position());
  for (uint32_t at : doomed) {
    archive.SetPosition(at);
    // Delete works on the current record, so the row is read first; a failed read is reported like
    // a failed delete.
    int16_t s = archive.GetDirect();
    if (s == st::kSuccess) s = archive.Delete();
    if (s == st::kSuccess)
      ++r.deleted;
    else
      r.failures << QStringLiteral("Archivzeile %1 (Status: %2)").arg(at).arg(s);
  }
  return r;
}

TDeleteResult DeletePrintedDocuments(TVAccess& heads, TVAccess& rows, const QString& status,
                                     const QDate& from, const QDate& to,
                                     const std::function<void()>& progress) {
  TDeleteResult r;
  // A status other than kDeliveryPrinted is handled as an invoice, with the invoice's date and
  // number fields.
  const char* dateField = status == QLatin1String(kDeliveryPrinted) ? "LiefDatum" : "ReDatum";
  const char* numberField =
      status == QLatin1String(kDeliveryPrinted) ? "LieferscheinNr" : "RechnungsNr";
  struct Doomed {
    uint32_t position;
    QString customer, belegNr, number;
  };
  std::vector<Doomed> doomed;
  heads.Clear();
  heads.SetIndexNumber(kHeadByStatus);
  for (int16_t s = heads.GetFirst(); s == st::kSuccess; s = heads.GetNext()) {
    if (progress) progress();
    if (fields::Trimmed(heads, "Status") != status) continue;
    if (!InRange(DateOfText(fields::Trimmed(heads, dateField)), from, to)) continue;
    doomed.push_back({heads.Position(), fields::Trimmed(heads, "KundenKonto"),
                      fields::Trimmed(heads, "BelegNr"), fields::Trimmed(heads, numberField)});
  }
  for (const Doomed& d : doomed) {
    // A document without its internal number would take the open order's rows with it.
    if (d.belegNr.isEmpty()) {
      r.failures << QStringLiteral("%1 ohne Belegnummer").arg(d.number);
      continue;
    }
    // One transaction per document: a failure undoes this one, while those committed before it
    // stay deleted.
    TVAccessTransaction transaction(heads.Client());
    // A failed Begin stays in s, which skips both deletions and leads to the failure branch.
    int16_t s = transaction.Begin();
    std::vector<uint32_t> own;
    rows.Clear();
    rows.SetFieldValue("KundenNr", d.customer.toStdString());
    rows.SetFieldValue("BelegNr", d.belegNr.toStdString());
    rows.SetFieldValue("Datum", kFirstDateNumber);
    rows.SetIndexNumber(kRowByDate);
    for (int16_t g = rows.GetGreaterOrEqual();
         g == st::kSuccess && fields::Trimmed(rows, "BelegNr") == d.belegNr &&
         fields::Trimmed(rows, "KundenNr") == d.customer;
         g = rows.GetNext())
      own.push_back(rows.Position());
    for (size_t i = 0; s == st::kSuccess && i < own.size(); ++i) {
      rows.SetPosition(own[i]);
      s = rows.GetDirect();
      if (s == st::kSuccess) s = rows.Delete();
    }
    // The head goes last, and not at all once one of its rows could not be deleted.
    if (s == st::kSuccess) {
      heads.SetPosition(d.position);
      s = heads.GetDirect();
      if (s == st::kSuccess) s = heads.Delete();
    }
    if (s == st::kSuccess) s = transaction.Commit();
    if (s != st::kSuccess) {
      transaction.Abort();
      r.failures << QStringLiteral("%1 (Status: %2)").arg(d.number).arg(s);
      continue;
    }
    // Counted after the commit, so an undone document adds neither to deleted nor to rows.
    ++r.deleted;
    r.rows += int(own.size());
  }
  return r;
}

}  // namespace jobcost::daywage
