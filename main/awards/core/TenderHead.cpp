/*
 * Covers the life of a tender head: finding a free number, filling the head from a project,
 * creating it, opening it under a lock, saving and releasing it. Engine errors in the lookups go
 * through Guarded, which turns them into a status, and that status picks the notice the caller
 * gets. LockTenderHead and ReleaseHead form a pair, and SaveHeadInterim renews the lock in
 * between. The recently used tenders are kept apart from the tables, in the user's registry.
 */
#include "awards/core/TenderHead.h"

#include <QFileInfo>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "DocumentPaths.h"
#include "UserRegistry.h"
#include "VAccess.h"
#include "awards/core/AwardTables.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/FirmCounter.h"
#include "projectdata/core/ProjectRecords.h"

namespace awards {

namespace st = btrieve::status;
namespace fr = projects::fields;

namespace {

const QString kRecentSubKey = QStringLiteral("WRDOC\\Documents");
constexpr int kRecentCount = 4;
// A recent entry is one string of two padded fields, the number in the first 16 characters and the
// project behind it. LoadRecentTenders cuts at the same width, so another value here would misread
// entries already stored.
constexpr int kRecentNumberWidth = 16;
constexpr int kRecentProjectWidth = 10;
constexpr qsizetype kMaxTextFileName = 128;
const QChar Q = u'"';

QString NewModeTail() {
  return QStringLiteral("Öffnen nicht möglich! Sie befinden sich\r\njetzt im Modus ") + Q +
         kNewTenderMode + Q + QStringLiteral(".");
}

// The status of a read that raised, or of the last engine request.
template <typename F>
int16_t Guarded(TBTRVTable& table, F&& read, bool* found) {
  try {
    *found = read();
    // A search without a hit may leave the status at 0. It is reported as key not found, so 0 from
    // here means a record was found.
    return *found ? 0 : (table.Status() != 0 ? table.Status() : int16_t(st::kKeyNotFound));
  } catch (const std::exception&) {
    *found = false;
    // An exception can also come with status 0; -1 then keeps it from passing as a success, and
    // callers treat it as a general failure.
    return table.Status() != 0 ? table.Status() : int16_t(-1);
  }
}

}  // namespace

bool HeldElsewhere(int16_t status) {
  // 81: the engine's lock error; 84: a record another workstation holds.
  return status == 81 || status == st::kRecordLocked;
}

// A number comes back only with an empty notice. The lock is tested before the other statuses to
// give the busy message, and stored counts only once the status is 0. Whether a head already uses
// the number is not checked here; CreateTenderHead does that.
TenderNumberDraw DrawTenderNumber(TVAccess& firm) {
  const projects::FirmCounterDraw draw =
      projects::DrawFirmCounter(firm, QStringLiteral("AusSchreibNr"), QStringLiteral("0"));
  if (HeldElsewhere(draw.status)) return {{}, Notice::Info(projects::FirmRecordBusyMessage())};
  if (draw.status != 0)
    return {{},
            Notice::Error(QStringLiteral("Es kann keine neue Nummer vergeben werden (Status: %1).")
                              .arg(draw.status))};
  if (!draw.stored)
    return {
        {},
        Notice::Info(QStringLiteral("Die letzte Ausschreibungsnummer ") + Q + draw.previous + Q +
                     QStringLiteral(" kann nicht fortgesetzt werden.\r\nBitte vergeben Sie "
                                    "die Nummer manuell."))};
  return {draw.number, {}};
}

// Moves the view it is given to another index and record, so pass one whose place does not matter,
// not the view on the open head.
Notice CheckNewTenderNumber(TBTRVTable& lookup, const QString& number) {
  const QString trimmed = number.trimmed();
  if (trimmed.isEmpty())
    return Notice::Error(QStringLiteral("Bitte eine Ausschreibungsnummer vergeben!"));
  if (trimmed.contains(u':'))
    return Notice::Error(QStringLiteral("Die Ausschreibungsnummer enthält ungültige Zeichen!"));
  lookup.SetIndexName(kHeadByNumber);
  bool found = false;
  const int16_t status = Guarded(
      lookup, [&] { return lookup.FindKey({trimmed.toStdString()}); }, &found);
  if (found)
    return Notice::Error(QStringLiteral("Die Ausschreibungsnummer ") + Q + trimmed + Q +
                         QStringLiteral(" ist bereits vergeben!"));
  // Only these two statuses prove that the number is free. With any other the search itself
  // failed, and the number is refused rather than risk a second head with it.
  if (status != st::kKeyNotFound && status != st::kEndOfFile)
    return Notice::Error(
        QStringLiteral("Die Ausschreibungsnummer kann nicht geprüft werden (Status: %1).")
            .arg(status));
  return {};
}

// Splits at the first blank, and only when the part before it is a whole number: "01234 Bad Ort"
// gives "01234" and "Bad Ort", the leading zero kept because the text is returned. "Bad Ort" and
// "D-01234 Ort" stay whole as the town, and so does "01234" alone, which has no blank.
PostcodeTown SplitPostcodeTown(const QString& text) {
  const QString trimmed = text.trimmed();
  const qsizetype blank = trimmed.indexOf(u' ');
  if (blank > 0) {
    const QString first = trimmed.left(blank).trimmed();
    bool whole = false;
    first.toLongLong(&whole);
    if (whole) return {first, trimmed.mid(blank + 1).trimmed()};
  }
  return {{}, trimmed};
}

// The tender number is not set here; the caller has to supply it before CreateTenderHead. The
// order of the four names matters, as they are written to Name1 to Name4 by their index.
TenderHeadData HeadFromProject(const TVAccess& project) {
  TenderHeadData d;
  d.project = fr::Trimmed(project, "KEY");
  d.account = fr::Trimmed(project, "KONTO");
  d.names = {fr::Trimmed(project, "ANREDE"), fr::Trimmed(project, "BEZEICHN"),
             fr::Trimmed(project, "BRANCHE"), fr::Trimmed(project, "POSTFACH")};
  d.street = fr::Trimmed(project, "STRASSE");
  const PostcodeTown place = SplitPostcodeTown(fr::Text(project, "ORT"));
  d.postcode = place.postcode;
  d.town = place.town;
  for (int i = 0; i < 5; ++i)
    d.subjects[size_t(i)] = fr::Trimmed(project, "BETR" + std::to_string(i + 1));
  d.ourSign = fr::Trimmed(project, "U_ZCHN");
  return d;
}

Notice ProjectAlreadyTendered(const TVAccess& project, TBTRVTable& lookup) {
  if (fr::Whole(project, "Ausgeschrieben") == 0) return {};
  lookup.SetIndexName(kHeadByProject);
  bool found = false;
  Guarded(
      lookup,
      [&] {
        // The key has to be formed by ProjectKey, as CreateTenderHead does for KommNr, or the
        // search would miss heads of the same project.
        return lookup.FindKey({projects::ProjectKey(fr::Trimmed(project, "KEY")).toStdString()});
      },
      &found);
  if (!found) return {};
  return Notice::Info(
      QStringLiteral("Einige Positionen dieses Projektes werden\r\nbereits von einer anderen "
                     "Ausschreibung genutzt."));
}

Notice CreateTenderHead(TBTRVTable& heads, TBTRVTable& lookup, const TenderHeadData& data,
                        double vatRate, const QDate& today, TVAccess* project) {
  // Both refusals come before the first write, so a missing or used number or a missing project
  // leaves the tables unchanged.
  if (Notice n = CheckNewTenderNumber(lookup, data.number); n.Shown()) return n;
  if (data.project.trimmed().isEmpty())
    return Notice::Error(QStringLiteral("Bitte ein Projekt auswählen!"));
  if (project && project->Active() && fr::Whole(*project, "ShowExpImp") == 1) {
    project->SetFieldValue("ShowExpImp", int64_t(0));
    // The update ends the lock of the chosen project; it is read under it again.
    if (project->Update() == 0) project->GetDirect(btrieve::op::kBiasSingleNoWait);
  }
  try {
    heads.SetIndexName(kHeadById);
    heads.Append();
    SetText(heads, "AusNr", data.number.trimmed());
    SetText(heads, "KommNr", projects::ProjectKey(data.project));
    SetText(heads, "Konto", data.account);
    static const char* const kNames[] = {"Name1", "Name2", "Name3", "Name4"};
    for (size_t i = 0; i < 4; ++i) SetText(heads, kNames[i], data.names[i]);
    SetText(heads, "Strasse", data.street);
    SetText(heads, "Plz", data.postcode);
    SetText(heads, "Ort", data.town);
    static const char* const kSubjects[] = {"Betr1", "Betr2", "Betr3", "Betr4", "Betr5"};
    for (size_t i = 0; i < 5; ++i) SetText(heads, kSubjects[i], data.subjects[i]);
    SetText(heads, "UZeichen", data.ourSign);
    heads.FieldByName("Datum")->SetAsDateTime(DateDays(today));
    // 0 at both ends stands for a tender without positions. The chain events fill the ends in once
    // rows are inserted.
    SetInteger(heads, "ErstePos", 0);
    SetInteger(heads, "LetztePos", 0);
    SetReal(heads, "MwstProz", vatRate);
    heads.Post();
  } catch (const std::exception&) {
    // A failure can leave the view in the middle of the insert. Cancel drops the half-filled
    // record; otherwise a later Post, such as the one in ReleaseHead, would try to write it.
    if (heads.State() != TDataSetState::dsBrowse) heads.Cancel();
    return Notice::Error(
        QStringLiteral("Beim Erstellen der Ausschreibung ist ein Fehler aufgetreten!\r\nSollte der "
                       "Fehler wiederholt auftreten, wenden Sie sich\r\nbitte an den Support "
                       "(siehe Hilfe/Info). "));
  }
  return {};
}

TextFileName StoredTextFileName(const QString& name, const QString& pfad5) {
  const QString stored = StripDocumentPath(name, pfad5).toLower();
  // The limit applies to the form that is stored, not to the name as passed in. On refusal the
  // stored name is empty, so callers have to look at the notice first.
  if (stored.size() > kMaxTextFileName)
    return {{}, Notice::Error(QStringLiteral("Der Dateiname ist zu lang."))};
  return {stored, {}};
}

QString ShownTextFileName(const QString& stored) {
  if (stored.trimmed().isEmpty()) return QStringLiteral("(nicht verwendet)");
  QString name = stored.trimmed();
  // With forward slashes QFileInfo finds the last part on any platform: "texte\vor.doc" is shown
  // as "vor.doc".
  name.replace(u'\\', u'/');
  return QFileInfo(name).fileName();
}

QString TextFilePath(const QString& stored, const QString& rootDir, const QString& pfad5) {
  return ExpandDocumentPath(stored, rootDir, pfad5);
}

TextFileName SetHeadTextFile(TBTRVTable& heads, TextKind kind, const QString& name,
                             const QString& pfad5) {
  TextFileName result = StoredTextFileName(name, pfad5);
  if (result.notice.Shown()) return result;
  try {
    // Edit is called only from browse state, so changes already pending stay in the same buffer.
    // Nothing is posted here: the name reaches the table with the next Post, in SaveHeadInterim or
    // ReleaseHead.
    if (heads.State() == TDataSetState::dsBrowse) heads.Edit();
    SetText(heads, kind == TextKind::Opening ? "Eintext" : "Austext", result.stored);
  } catch (const std::exception&) {
    return {{}, Notice::Error(QStringLiteral("Fehler beim Speichern von Vor/Abschlußtext!"))};
  }
  return result;
}

Notice SaveHeadInterim(TBTRVTable& heads, const QString& number) {
  const Notice lost = Notice::Error(
      QStringLiteral("Beim Zwischenspeichern der Ausschreibung ist ein\r\nFehler aufgetreten. "
                     "Versuchen Sie die Ausschreibung\r\nerneut zu öffnen.\r\n\r\nSie befinden "
                     "sich jetzt im Modus ") +
      Q + kNewTenderMode + Q + QStringLiteral("."));
  try {
    if (heads.State() != TDataSetState::dsBrowse) heads.Post();
  } catch (const std::exception&) {
    // Drops the pending changes, so the view is back in browse state when the caller switches to
    // the new tender mode.
    heads.Cancel();
    return lost;
  }
  // Reading the head again by its number puts it back under the lock after the Post. If that
  // fails, the caller no longer holds the tender, hence the same notice as for a failed Post.
  if (!LockTenderHead(heads, number).Opened()) return lost;
  return {};
}

QList<RecentTender> LoadRecentTenders() {
  UserRegistry registry(kRecentSubKey);
  QList<RecentTender> list;
  QStringList seen;
  // Counts the entries taken, not the values read. With V1 and V2 equal, the second is skipped and
  // reading goes on until four different entries are found or a value is missing or empty. A value
  // of blanks only is skipped and does not end the list.
  for (int i = 1; list.size() < kRecentCount; ++i) {
    const QString name = QStringLiteral("V%1").arg(i);
    if (!registry.ValueExists(name)) break;
    const QString entry = registry.ReadString(name);
    if (entry.isEmpty()) break;
    if (entry.trimmed().isEmpty() || seen.contains(entry)) continue;
    seen << entry;
    list.push_back(
        {entry.left(kRecentNumberWidth).trimmed(), entry.mid(kRecentNumberWidth).trimmed()});
  }
  return list;
}

bool RecordRecentTender(const QString& number, const QString& project) {
  const QString entry = TControllKeys::LeftJustify(number.trimmed(), kRecentNumberWidth) +
                        TControllKeys::LeftJustify(project.trimmed(), kRecentProjectWidth);
  if (entry.trimmed().isEmpty()) return true;
  // A tender already in the list keeps its place; it is not moved to the front.
  for (const RecentTender& r : LoadRecentTenders())
    if (r.number == number.trimmed() && r.project == project.trimmed()) return true;
  UserRegistry registry(kRecentSubKey);
  // Shifts from the end: V3 goes to V4, V2 to V3, V1 to V2. The other way round, V1 would be
  // copied into every place.
  for (int i = kRecentCount; i > 1; --i)
    registry.WriteString(QStringLiteral("V%1").arg(i),
                         registry.ReadString(QStringLiteral("V%1").arg(i - 1)));
  registry.WriteString(QStringLiteral("V1"), entry);
  return registry.Flush();
}

HeadOpening LockTenderHead(TBTRVTable& heads, const QString& number) {
  const QString trimmed = number.trimmed();
  // The flags must be set before the search, because it is the read itself that takes the lock.
  // After a hit they stay set, so later reads on this view lock too until ReleaseHead or the
  // caller resets them.
  heads.SetLockFlags(tfSingleLock);
  heads.SetIndexName(kHeadByNumber);
  bool found = false;
  const int16_t status = Guarded(
      heads, [&] { return heads.FindKey({trimmed.toStdString()}); }, &found);
  if (found) return {HeadOpening::Outcome::Opened, 0, {}};
  // Without a hit there is no head to hold, and the view goes back to reading without locks.
  heads.SetLockFlags(0);
  if (HeldElsewhere(status))
    return {HeadOpening::Outcome::HeldElsewhere, status,
            Notice::Error(QStringLiteral("Die Ausschreibung ") + Q + trimmed + Q +
                          QStringLiteral(" ist bereits in Bearbeitung.\r\n") + NewModeTail())};
  if (status == st::kKeyNotFound || status == st::kEndOfFile)
    return {HeadOpening::Outcome::NotFound, status,
            Notice::Error(QStringLiteral("Die Ausschreibung wurde nicht gefunden!"))};
  return {
      HeadOpening::Outcome::Failed, status,
      Notice::Error(QStringLiteral("Die Ausschreibung konnte nicht geöffnet werden (Status: %1).")
                        .arg(status))};
}

// Pending changes are written before the handle closes. The flags are cleared first so that
// reopening takes no new lock. Do not count on the view standing on the same head afterwards; look
// it up again.
void ReleaseHead(TBTRVTable& heads) {
  heads.SetLockFlags(0);
  if (!heads.Active()) return;
  if (heads.State() != TDataSetState::dsBrowse) heads.Post();
  // The table layer has no unlock of its own: closing its handle ends the lock it holds.
  heads.Close();
  heads.Open();
}

}  // namespace awards
