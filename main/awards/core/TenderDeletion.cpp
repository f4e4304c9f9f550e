/*
 * Works through the numbers one at a time, and every number that is not blank ends in exactly one
 * of the four result lists. LockTenderHead decides whether a tender can be touched at all. The
 * steps then share one flag, ok, and the head goes only while that flag still holds. The final
 * message is built from the lists after the loop.
 */
#include "awards/core/TenderDeletion.h"

#include "BTRVTables.h"
#include "awards/core/AwardTables.h"
#include "awards/core/TenderHead.h"

namespace awards {

TenderDeletion DeleteTenders(const QStringList& numbers, const TenderViews& views,
                             TVAccess& project, const AwardServices& services,
                             const std::function<void(const QString& step)>& step) {
  TenderDeletion result;
  TBTRVTable& heads = *views.heads;
  const auto tell = [&](const char* text) {
    if (step) step(QString::fromUtf8(text));
  };
  for (const QString& raw : numbers) {
    const QString number = raw.trimmed();
    if (number.isEmpty()) continue;
    const HeadOpening opening = LockTenderHead(heads, number);
    if (opening.outcome == HeadOpening::Outcome::HeldElsewhere) {
      result.held << number;
      continue;
    }
    if (opening.outcome == HeadOpening::Outcome::NotFound) {
      result.missing << number;
      continue;
    }
    if (!opening.Opened()) {
      result.failed << number;
      continue;
    }
    const QString projectNumber = Text(heads, "KommNr");
    // Kept because the head is fetched again by position before its deletion, whatever the steps
    // in between do to the view.
    const uint32_t headPosition = CurrentRecordPosition(heads);
    bool ok = true;
    tell("Löschen: Preisspiegeldaten...");
    // The call stands left of && so that it runs even after an earlier step failed. A service that
    // is not set counts as done.
    if (services.DeleteTenderPriceLines) ok = services.DeleteTenderPriceLines(number) && ok;
    tell("Löschen: Lieferanten...");
    if (services.DeleteTenderBidders) ok = services.DeleteTenderBidders(number) && ok;
    tell("Löschen: Positionen...");
    {
      TenderChain chain(views, number, projectNumber, services);
      ok = chain.DeleteAll() && ok;
    }
    tell("Prüfen: Ausschreibungsstatus...");
    // Has to follow the deletion of the rows: a mark is cleared only when no tender row refers to
    // its record any more.
    if (!projectNumber.isEmpty() && views.chain)
      RefreshTenderMarks(project, *views.chain, *views.lookup, projectNumber);
    tell("Löschen: Kopfdaten...");
    // After a failed step the head stays, so the tender can still be found by its number and
    // deleted again.
    if (ok) {
      try {
        if (heads.GetDirect(headPosition)) {
          // The dataset moves on to the next head after the delete: without a lock, so that a
          // head held elsewhere does not fail a deletion already done.
          heads.SetLockFlags(0);
          heads.Delete();
        } else {
          ok = false;
        }
      } catch (const std::exception&) {
        ok = false;
      }
    }
    tell("Löschen fertigstellen...");
    if (ok) {
      result.deleted << number;
    } else {
      result.failed << number;
      ReleaseHead(heads);
    }
  }
  heads.SetLockFlags(0);
  QStringList text;
  // One deleted tender is enough for the second headline. The empty strings become blank lines:
  // with B and C held, the headline is followed by a blank line, the heading and "B, C".
  text << (result.deleted.isEmpty() ? QStringLiteral("Es wurde keine Ausschreibung gelöscht.")
                                    : QStringLiteral("Die Ausschreibung(en) wurde(n) gelöscht."));
  if (!result.held.isEmpty())
    text << QString()
         << QStringLiteral("Nicht gelöscht, da an einem anderen Arbeitsplatz in Bearbeitung:")
         << result.held.join(QStringLiteral(", "));
  if (!result.missing.isEmpty())
    text << QString() << QStringLiteral("Nicht gefunden:")
         << result.missing.join(QStringLiteral(", "));
  if (!result.failed.isEmpty())
    text << QString() << QStringLiteral("Nicht vollständig gelöscht:")
         << result.failed.join(QStringLiteral(", "));
  result.message = text.join(QStringLiteral("\r\n"));
  return result;
}

}  // namespace awards
