/*
 * Gathers the supplier assignments of one project into a sorted list and turns that list into a
 * tree of suppliers and their positions. SetupEnquiryTable and PrepareEnquiryList come first,
 * because ReadEnquiries relies on the table's key and on the list keeping duplicates. The list
 * holds record positions, not copies of the records, so BuildEnquiryTree goes back to the position
 * view through ReadEnquiryPosition for the texts. That view is shared: a read leaves it on another
 * record than before.
 */
#include "purchase/core/PriceEnquiry.h"

#include <QLocale>
#include <algorithm>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "ExactFilter.h"
#include "VAccess.h"
#include "WKClasses.h"
#include "btrieve_api.h"
#include "purchase/core/OrderTables.h"

namespace purchase {
namespace {

std::string Text(const QString& text) {
  return text.toStdString();
}

QString Field(TBTRVTable& table, const char* name) {
  return QString::fromStdString(table.FieldByName(name)->AsString());
}

// The sort is stable, so nodes whose texts differ only in case keep the order in which they were
// added.
void SortNodes(std::vector<TEnquiryNode>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(), [](const TEnquiryNode& a, const TEnquiryNode& b) {
    return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
  });
}

}  // namespace

void SetupEnquiryTable(TBTRVTable& paf, const QString& fileName) {
  paf.SetTableName(fileName.toStdString());
  paf.SetConvertStrings(TConvertStrings::csConvertOEM);
  paf.SetIndexName(kPafSupplierKey);
}

std::string EnquiryFilter(const QString& projectKey) {
  return ExactFilter("ProjektNr", Text(projectKey.trimmed()));
}

void PrepareEnquiryList(TSortList& list) {
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::dupAccept);
}

uint32_t EntryPosition(const TSortList& list, int index) {
  return uint32_t(reinterpret_cast<uintptr_t>(list.GetObject(index)));
}

// "70010-Stahl-Bau" gives "70010": the cut is at the first hyphen, so hyphens in the name do not
// matter. A text without a hyphen comes back whole.
QString EntrySupplier(const QString& entryText) {
  return entryText.section(QLatin1Char('-'), 0, 0).trimmed();
}

int ReadEnquiries(TBTRVTable& paf, TVAccess& positions, const QString& projectKey,
                  TSortList& list) {
  list.Clear();
  ApplyExactFilter(paf, EnquiryFilter(projectKey));
  const QString project = TControllKeys::LeftJustify(projectKey, 10);
  int skipped = 0;
  for (paf.First(); !paf.Eof(); paf.Next()) {
    positions.SetIndexNumber(0);
    // Cleared for each assignment so that nothing of the record read before is left in the key
    // fields.
    positions.Clear();
    positions.SetFieldValue("KZ", std::string("P"));
    positions.SetFieldValue("Art", std::string("0"));
    // The widths are part of the match: GetEqual compares whole key values, so each part is
    // brought to its fixed length, 10 for KommNr, PosNr and TitelNr and 2 for LosNr.
    positions.SetFieldValue("KommNr", Text(project));
    positions.SetFieldValue("PosNr",
                            Text(TControllKeys::JustifyKey(Field(paf, "PositionsNr"), 10)));
    positions.SetFieldValue("LosNr", Text(TControllKeys::LeftJustify(Field(paf, "LosNr"), 2)));
    positions.SetFieldValue("TitelNr", Text(TControllKeys::JustifyKey(Field(paf, "TitelNr"), 10)));
    // Any status but success counts as skipped, and the run goes on with the next assignment.
    if (positions.GetEqual() != btrieve::status::kSuccess) {
      ++skipped;
      continue;
    }
    const QString text = Field(paf, "LieferantNr") + QLatin1Char('-') + Field(paf, "LiefName");
    // The object slot carries the number itself, cast to pointer size. It points to no object and
    // must not be dereferenced or freed; EntryPosition casts it back.
    list.AddObject(text, reinterpret_cast<void*>(uintptr_t(positions.Position())));
  }
  return skipped;
}

bool ReadEnquiryPosition(TVAccess& positions, uint32_t position, TEnquiryPositionText& out) {
  // Root and supplier nodes carry 0, so it is refused before the view is moved. On false, out
  // keeps what it held.
  if (position == 0) return false;
  positions.SetPosition(position);
  if (positions.GetDirect() != btrieve::status::kSuccess) return false;
  out.posNr = FieldString(positions, "PosNr");
  out.bez1 = FieldString(positions, "Posbez1");
  out.bez2 = FieldString(positions, "Posbez2");
  out.menge = QLocale(QLocale::German).toString(FieldNumber(positions, "Menge01"));
  return true;
}

TEnquiryNode BuildEnquiryTree(const TSortList& list, TVAccess& positions,
                              const QString& projectKey) {
  TEnquiryNode root{QStringLiteral("Projekt : ") + projectKey, 0, {}};
  // From the last entry to the first, a run of equal texts at a time.
  for (int i = list.Count() - 1; i >= 0;) {
    const QString text = list.Get(i);
    TEnquiryNode supplier{QStringLiteral("Lieferant:") + text.left(40), 0, {}};
    // The inner loop alone moves i on. Its first test holds for the text just taken, so each outer
    // pass uses up at least one entry.
    for (; i >= 0 && list.Get(i) == text; --i) {
      TEnquiryPositionText p;
      const uint32_t position = EntryPosition(list, i);
      // The supplier's node is added even when none of its positions could be read; it then has no
      // children.
      if (!ReadEnquiryPosition(positions, position, p)) continue;
      supplier.children.push_back({p.posNr + QLatin1Char(' ') + p.bez1, position, {}});
    }
    SortNodes(supplier.children);
    root.children.push_back(std::move(supplier));
  }
  SortNodes(root.children);
  return root;
}

QString NoEnquiriesMessage(const QString& projectKey) {
  return QStringLiteral("Im Projekt \"") + projectKey.trimmed() +
         QStringLiteral(
             "\" sind keine Lieferanten angelegt worden.\r\n"
             "Sie können im Erfassen einer Position über die Funktion F6 Lieferanten "
             "zuordnen.");
}

}  // namespace purchase
