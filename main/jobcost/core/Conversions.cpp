/*
 * Brings older journal records up to date in two walks, one for `Zeitgebucht` and one for
 * `Fibugebucht`, and shows a reorganisation hint once. RunConversions reads the registry flags
 * first and leaves early when both walks are done. Otherwise each open walk positions the view by
 * its own key and hands the first status to Walk, which steps on with GetNext and updates the
 * records its visitor has changed. The counts of a walk then decide whether its flag is set.
 */
#include "jobcost/core/Conversions.h"

#include "UserRegistry.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "jobcost/core/Journal.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost {

namespace st = btrieve::status;
namespace fields = projects::fields;

namespace {

const QString kHint = QStringLiteral(
    "HINWEIS!\rUm die Ausgabe einer nach Personalnummer und Datum sortierte Liste zu nutzen,\r"
    "führen Sie vor dem Ausdruck, eine Reorganisation der \"Nachkalkulation\" durch!");

struct WalkCount {
  int changed = 0;
  int refused = 0;
  int16_t lastRefusal = 0;
  bool ended = false;  // ran to the end of its records
};

// visit answers whether the record needs an update (and has changed the buffer).
template <typename Visit, typename Stay>
void Walk(TVAccess& bel, int16_t first, Stay stay, Visit visit, WalkCount& count) {
  // The caller has already positioned the view; first is the status of that read, so an empty
  // table ends the walk at once as complete.
  for (int16_t s = first;; s = bel.GetNext()) {
    if (s == st::kEndOfFile || s == st::kKeyNotFound) {
      count.ended = true;
      return;
    }
    if (s != st::kSuccess) {
      // A failed read leaves no position to go on from, so the walk stops with ended still false
      // and its flag stays unset. A refused update further down is only counted, and the walk goes
      // on.
      count.lastRefusal = s;
      ++count.refused;
      return;
    }
    if (!stay()) {
      count.ended = true;
      return;
    }
    if (!visit()) continue;
    if (const int16_t u = bel.Update(); u != st::kSuccess) {
      count.lastRefusal = u;
      ++count.refused;
    } else {
      ++count.changed;
    }
  }
}

}  // namespace

QString ConversionFlagName(const char* stem, QChar firmDigit) {
  return QString::fromLatin1(stem) + firmDigit;
}

TConversionResult RunConversions(UserRegistry& registry, QChar firmDigit, TVAccess& bel,
                                 const TConversionHooks& hooks) {
  const QString timeFlag = ConversionFlagName("BEL mitZeit ", firmDigit);
  const QString fibuFlag = ConversionFlagName("BEL Fibugebucht ", firmDigit);
  const QString sortFlag = ConversionFlagName("BEL PER sort ", firmDigit);
  const bool timeDone = registry.ReadBool(timeFlag, false);
  const bool fibuDone = registry.ReadBool(fibuFlag, false);
  TConversionResult result;
  if (!registry.ReadBool(sortFlag, false)) {
    if (hooks.hint) hooks.hint(kHint);
    result.hintShown = true;
    registry.WriteBool(sortFlag, true);
  }
  if (timeDone && fibuDone) {
    registry.Flush();
    return result;
  }
  if (hooks.wait) hooks.wait(true);
  int16_t lastRefusal = 0;
  // Each walk has its own count, so a refusal here does not keep the `Fibugebucht` flag from being
  // set.
  if (!timeDone) {
    WalkCount count;
    bel.Clear();
    bel.SetIndexNumber(kBelKeyMonth);
    Walk(
        bel, bel.GetFirst(), [] { return true; },
        [&] {
          // Only "L" records whose `Zeitgebucht` is still 0 are touched; a repeated walk passes
          // over those already set to 1.
          if (fields::Trimmed(bel, "Kennung") != u"L" || fields::Whole(bel, "Zeitgebucht") != 0)
            return false;
          bel.SetFieldValue("Zeitgebucht", int64_t(1));
          return true;
        },
        count);
    result.timeWalked = true;
    result.changed += count.changed;
    result.refused += count.refused;
    if (count.refused) lastRefusal = count.lastRefusal;
    if (count.ended && count.refused == 0) registry.WriteBool(timeFlag, true);
  }
  if (!fibuDone) {
    WalkCount count;
    bel.Clear();
    bel.SetIndexNumber(kBelKeyAccount);
    // The key read starts at the first "S" record, and the walk's stay test ends it at the first
    // record of another kind, so the rest of the table is not read.
    bel.SetFieldValue("Kennung", std::string("S"));
    Walk(
        bel, bel.GetGreaterOrEqual(), [&] { return fields::Trimmed(bel, "Kennung") == u"S"; },
        [&] {
          // `Fibugebucht` takes over the number in `gebucht` as text: with `gebucht` 1 and an
          // empty `Fibugebucht` it becomes "1", and the next walk finds both equal.
          const QString state = QString::number(fields::Whole(bel, "gebucht"));
          if (fields::Trimmed(bel, "Fibugebucht") == state) return false;
          bel.SetFieldValue("Fibugebucht", state.toStdString());
          return true;
        },
        count);
    result.fibuWalked = true;
    result.changed += count.changed;
    result.refused += count.refused;
    if (count.refused) lastRefusal = count.lastRefusal;
    if (count.ended && count.refused == 0) registry.WriteBool(fibuFlag, true);
  }
  registry.Flush();
  if (hooks.wait) hooks.wait(false);
  if (result.refused && hooks.error)
    hooks.error(QStringLiteral("Die Überprüfung der Nachkalkulation konnte %1 Datensätze nicht "
                               "ändern (Status %2). Sie wird beim nächsten Öffnen wiederholt.")
                    .arg(result.refused)
                    .arg(lastRefusal));
  return result;
}

}  // namespace jobcost
