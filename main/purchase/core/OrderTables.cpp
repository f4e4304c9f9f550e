/*
 * Gives the purchase code its access by field name to the order tables, the walks over an order's
 * or project's positions, and the deletion of a whole order. Both position walks go through Walk,
 * which seeks the first matching key and reads on until the key changes. DeleteOrder combines the
 * position and text deletions with that of the head in one transaction. The functions work in the
 * caller's views, changing their key number, buffer and current record.
 */
#include "purchase/core/OrderTables.h"

#include <string>
#include <variant>

#include "VAccess.h"
#include "btrieve_api.h"

namespace purchase {

namespace st = btrieve::status;

QString FieldString(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

double FieldNumber(const TVAccess& view, const char* field) {
  // The field's type decides the branch; a value of none of the four types, such as null, reaches
  // the final 0.
  const TFieldValue value = view.FieldValue(field);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  if (const bool* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  if (const std::string* s = std::get_if<std::string>(&value)) {
    bool ok = false;
    const double d = QString::fromStdString(*s).trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? d : 0;
  }
  return 0;
}

int16_t FindOrder(TVAccess& heads, const QString& number, uint16_t lock) {
  heads.SetIndexNumber(0);
  heads.SetFieldValue("BestellNr", number.trimmed().toStdString());
  return heads.GetEqual(lock);
}

namespace {

// Walks a key from its first record of (SE, value) while both stay the same; the end of the
// file or a key not found ends the walk without fault.
int16_t Walk(TVAccess& positions, int key, const char* field, const QString& value,
             const char* view, const std::function<bool(TVAccess&)>& visit) {
  const QString wanted = value.trimmed();
  positions.SetIndexNumber(key);
  // Clearing first keeps values of the previously read record out of the search key.
  positions.Clear();
  positions.SetFieldValue("SE", std::string(view));
  positions.SetFieldValue(field, wanted.toStdString());
  // Counter is the last part of the key, so starting at 0 brings the positions in ascending
  // Counter order.
  positions.SetFieldValue("Counter", int64_t(0));
  for (int16_t s = positions.GetGreaterOrEqual();; s = positions.GetNext()) {
    if (s == st::kEndOfFile || s == st::kKeyNotFound) return st::kSuccess;
    if (s != st::kSuccess) return s;
    // Greater-or-equal may land on a foreign record: if order 100 has no positions, the first hit
    // could belong to 101. The test therefore comes before every visit.
    if (FieldString(positions, "SE") != QLatin1String(view) ||
        FieldString(positions, field) != wanted)
      return st::kSuccess;
    if (!visit(positions)) return st::kSuccess;
  }
}

}  // namespace

int16_t ForEachOrderPosition(TVAccess& positions, const QString& number, const char* view,
                             const std::function<bool(TVAccess&)>& visit) {
  return Walk(positions, kBpoOrderKey, "BestellNr", number, view, visit);
}

int16_t ForEachProjectPosition(TVAccess& positions, const QString& project, const char* view,
                               const std::function<bool(TVAccess&)>& visit) {
  return Walk(positions, kBpoProjectKey, "KommNr", project, view, visit);
}

int16_t DeleteOrderPositions(TVAccess& positions, const QString& number) {
  for (const char* view : {kSingleView, kCollectedView}) {
    // A deleted record leaves no position to go on from: each round starts the walk anew.
    for (;;) {
      int16_t deleted = st::kSuccess;
      bool found = false;
      const int16_t s = ForEachOrderPosition(positions, number, view, [&](TVAccess& p) {
        found = true;
        deleted = p.Delete();
        return false;
      });
      // The walk reports 0 when the visitor stops it, so a failed Delete shows only in deleted and
      // needs its own check. A round that finds nothing ends the loop for this view.
      if (s != st::kSuccess) return s;
      if (deleted != st::kSuccess) return deleted;
      if (!found) break;
    }
  }
  return st::kSuccess;
}

int16_t DeleteOrderTexts(TVAccess& texts, const QString& number) {
  const QString wanted = number.trimmed();
  for (;;) {
    texts.SetIndexNumber(kBxnOrderKey);
    texts.Clear();
    texts.SetFieldValue("BANummer", wanted.toStdString());
    // Starting from the lowest 32-bit value also reaches texts with a negative Counter.
    texts.SetFieldValue("Counter", int64_t(INT32_MIN));
    const int16_t s = texts.GetGreaterOrEqual();
    if (s == st::kEndOfFile || s == st::kKeyNotFound) return st::kSuccess;
    if (s != st::kSuccess) return s;
    // Each round seeks afresh, so the first record of another order means that no text of this one
    // is left.
    if (FieldString(texts, "BANummer") != wanted) return st::kSuccess;
    if (const int16_t d = texts.Delete(); d != st::kSuccess) return d;
  }
}

QString OrderWriteFaultText(const QString& lead, const TOrderWriteFault& fault) {
  return lead + QStringLiteral("\r\nTabelle: %1, Status: %2").arg(fault.table).arg(fault.status);
}

TOrderWriteFault DeleteOrder(TVAccess& heads, TVAccess& positions, TVAccess* texts,
                             const QString& number) {
  TVAccessTransaction transaction;
  if (const int16_t s = transaction.Begin(); s != st::kSuccess) return {QStringLiteral("BPO"), s};
  if (const int16_t s = DeleteOrderPositions(positions, number); s != st::kSuccess)
    return {QStringLiteral("BPO"), s};
  if (texts) {
    if (const int16_t s = DeleteOrderTexts(*texts, number); s != st::kSuccess)
      return {QStringLiteral("BXN"), s};
  }
  // The head goes last, and this lookup makes it the current record that Delete then removes.
  // Every failure returns before the commit is reached, naming the table it occurred in.
  if (const int16_t s = FindOrder(heads, number); s != st::kSuccess)
    return {QStringLiteral("BKO"), s};
  if (const int16_t s = heads.Delete(); s != st::kSuccess) return {QStringLiteral("BKO"), s};
  if (const int16_t s = transaction.Commit(); s != st::kSuccess) return {QStringLiteral("BKO"), s};
  return {};
}

}  // namespace purchase
