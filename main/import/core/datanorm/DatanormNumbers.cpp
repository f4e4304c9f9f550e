/*
 * Gives a material or a service a new article number: it checks the numbers, then moves the main
 * record, its dependent rows and the reference rows inside one transaction. The checks come first
 * and answer with a refusal, a not-found or a failure result before anything is written. Inside
 * the transaction a failing step throws TStepFailure or is reported by the mover, and the
 * transaction is aborted. A material's records are moved by ArticleNumberMover, a service's are
 * copied, inserted under the new number and then deleted here. The views handed in lose their
 * position and buffer contents on the way.
 */
#include "import/core/datanorm/DatanormNumbers.h"

#include <functional>
#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormTransactions.h"
#include "masterdata/core/ArticleNumberMover.h"
#include "masterdata/core/RecordCopies.h"

namespace dnorm {

namespace {

namespace st = btrieve::status;
using masterdata::CheckStep;
using masterdata::TRecordCopy;
using masterdata::TStepFailure;

constexpr int kNumberLength = 15;
// Longer than kNumberLength on purpose of the checks below: a number of 18 characters survives the
// cut whole and is refused, instead of being shortened to 15 and silently stored as a different
// number.
constexpr int kNewNumberCut = 40;
constexpr int kPlaceLength = 15;  // the service's part of KeyLei

QString Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field));
}

TNumberChangeResult Refusal(TNumberChangeResult::Outcome outcome, const TNumberChange& change,
                            const QString& reason = {}) {
  TNumberChangeResult r;
  r.outcome = outcome;
  r.newNumber = change.NewNumber();
  r.notice = NumberChangeRefusal(change.ArtikelNr, change.Kurztext1);
  if (!reason.isEmpty()) r.notice += u' ' + reason;
  return r;
}

// The notice tells the user that nothing was changed, so the callers use this before the
// transaction begins, after an Abort or when Commit failed. An empty file means the transaction
// itself failed, and the text then names it in place of a file.
TNumberChangeResult Failure(const TNumberChange& change, int16_t status, const QString& file) {
  TNumberChangeResult r;
  r.outcome = TNumberChangeResult::Failed;
  r.status = status;
  r.file = file;
  r.newNumber = change.NewNumber();
  r.notice =
      QStringLiteral("Artikelnummeränderung \"%1\" in \"%2\": %3 Status %4, nichts geändert.")
          .arg(change.ArtikelNr.trimmed(), r.newNumber,
               file.isEmpty() ? QStringLiteral("Transaktion,")
                              : QStringLiteral("Fehler in der Datei %1,").arg(file))
          .arg(status);
  return r;
}

// GetEqual on key 0 of `field` := number: 0, 4 (none) or the engine's status.
int16_t ReadByNumber(TVAccess& view, const char* field, const QString& number) {
  // Selects key 0 and clears the buffer before the key field is set, so unsaved changes in the
  // view are lost and leftovers of the last record do not stay in it.
  view.SetIndexNumber(0);
  view.Clear();
  view.SetFieldValue(field, number.toStdString());
  return view.GetEqual();
}

// MAT_REF_Eintragen / LEI_REF_Eintragen: KeyNeu := the new number in every reference row of the
// old one; how many.
int EnterNewNumber(TVAccess& ref, const QString& oldNumber, const QString& newNumber) {
  // Compares the trimmed field with oldNumber as it is, so the caller has to pass it trimmed. The
  // rows are collected before the first update, which keeps the walk along the key apart from the
  // writes.
  const std::vector<TRecordCopy> rows = masterdata::CollectRecords(
      ref, 0, "REF", [&](TVAccess& v) { v.SetFieldValue("KeyAlt", oldNumber.toStdString()); },
      [&](const TVAccess& v) { return Text(v, "KeyAlt").trimmed() == oldNumber; });
  for (const TRecordCopy& row : rows) {
    ref.SetPosition(row.position);
    // Update works on the view's current record, so the row is read again by its position first;
    // this also keeps the other fields of the row as stored.
    CheckStep(ref.GetDirect(), "REF");
    ref.SetFieldValue("KeyNeu", newNumber.toStdString());
    CheckStep(ref.Update(), "REF");
  }
  return int(rows.size());
}

// The reference rows placing parts in the service's parts list follow it to its new number.
void MovePlaces(TVAccess& ref, const QString& oldService, const QString& newService) {
  // Both numbers are brought to the fixed width of the service part. With the blanks included in
  // the comparison, service "L1" does not match the places of service "L12".
  const QString oldPlace = TControllKeys::LeftJustify(oldService, kPlaceLength);
  const QString newPlace = TControllKeys::LeftJustify(newService, kPlaceLength);
  const std::vector<TRecordCopy> rows = masterdata::CollectRecords(
      ref, 2, "REF", [&](TVAccess& v) { v.SetFieldValue("KeyLei", oldPlace.toStdString()); },
      [&](const TVAccess& v) { return Text(v, "KeyLei").startsWith(oldPlace); });
  for (const TRecordCopy& row : rows) {
    ref.SetPosition(row.position);
    CheckStep(ref.GetDirect(), "REF");
    // Replaces the first 15 characters and carries over the rest, so the position within the parts
    // list stays the same under the new service.
    const QString place = newPlace + Text(ref, "KeyLei").mid(kPlaceLength);
    ref.SetFieldValue("KeyLei", place.toStdString());
    CheckStep(ref.Update(), "REF");
  }
}

// The records of kind `kind` keyed (kennung, Pos_konto, Naechst) by `number` in key 0 order.
std::vector<TRecordCopy> ArticleRows(TVAccess& view, const char* file, const char* kind,
                                     const QString& number) {
  return masterdata::CollectRecords(
      view, 0, file,
      [&](TVAccess& v) {
        v.SetFieldValue("kennung", std::string(kind));
        v.SetFieldValue("Pos_konto", number.toStdString());
        // Zero starts the walk at the lowest Naechst of the article; it goes on while kind and
        // number match, so the rows come in their stored sequence.
        v.SetFieldValue("Naechst", int64_t(0));
      },
      [&](const TVAccess& v) {
        return Text(v, "kennung") == QLatin1String(kind) &&
               Text(v, "Pos_konto").trimmed() == number;
      });
}

}  // namespace

// Opens another view on the same table, with its own position and buffer, so a lookup through it
// leaves the first view where it stands. Without a client the new view uses that of the given one.
// The view is returned even when opening failed, so the caller must check status before using it.
std::unique_ptr<TVAccess> OpenSecondView(const TVAccess& view, int16_t& status,
                                         const TBTRVDatabase* client) {
  auto second = std::make_unique<TVAccess>(view.Name() + "_Zweit");
  second->SetClient(client ? client : view.Client());
  second->SetTableName(view.TableName());
  second->SetDdfPath(view.DdfPath());
  second->SetLocation(view.Location());
  second->SetRefreshLocations(view.RefreshLocations());
  second->Converter() = view.Converter();
  status = second->Open();
  return second;
}

QString TNumberChange::NewNumber() const {
  // Kennzeichen "AB" with Kurztext1 " 123 " gives "AB123". The result is empty when both are
  // blank, which the callers refuse as an invalid number.
  return (Kennzeichen + Kurztext1.trimmed()).left(kNewNumberCut).trimmed();
}

QString NumberChangeRefusal(const QString& oldNumber, const QString& kurztext1) {
  return QStringLiteral(
             "Artikelnummeränderung nicht möglich: \"%1\" kann nicht in \"%2\" geändert werden.")
      .arg(oldNumber.trimmed(), kurztext1.trimmed());
}

TNumberChangeResult ChangeMaterialNumber(const TNumberChangeFiles& files,
                                         const TNumberChange& change) {
  const QString oldNumber = change.ArtikelNr.trimmed();
  const QString newNumber = change.NewNumber();
  if (newNumber.isEmpty() || oldNumber.isEmpty())
    return Refusal(TNumberChangeResult::NumberInvalid, change,
                   QStringLiteral("Bitte die Artikelnummer angeben!"));
  TVAccess& lookup = *files.matLookup;
  // Asked through the lookup view, so mat is not moved by this check. An unchanged number is found
  // here as well and refused as existing.
  const int16_t exists = ReadByNumber(lookup, "M_Konto", newNumber);
  if (exists == 0) return Refusal(TNumberChangeResult::NumberExists, change);
  if (exists != st::kKeyNotFound) return Failure(change, exists, QStringLiteral("MAT"));
  TVAccess& mat = *files.mat;
  const int16_t found = ReadByNumber(mat, "M_Konto", oldNumber);
  // An unknown article is no error: the result carries no notice. As the length is checked after
  // this, a number that is too long is reported just for an article that exists.
  if (found == st::kKeyNotFound) {
    TNumberChangeResult none;
    none.outcome = TNumberChangeResult::NotFound;
    return none;
  }
  if (found != 0) return Failure(change, found, QStringLiteral("MAT"));
  if (newNumber.size() > kNumberLength)
    return Refusal(
        TNumberChangeResult::NumberInvalid, change,
        QStringLiteral("Die Artikelnummer hat höchstens %1 Zeichen!").arg(kNumberLength));

  TViewTransaction transaction(mat);
  if (const int16_t begun = transaction.Begin(); begun != 0) return Failure(change, begun, {});
  // The mover joins this transaction: its writes stand or fall with the reference rows'.
  masterdata::ArticleNumberMover mover({&mat, &lookup, files.lag, files.lip, files.ltx, files.lxn});
  const masterdata::TArticleMoveResult moved = mover.Move(oldNumber, newNumber, true);
  // The lookup above ran before the transaction began, so the number can have been taken since.
  // This is answered as a refusal, like the earlier check, and not as an engine failure.
  if (moved.outcome == masterdata::TArticleMoveResult::NumberExists) {
    transaction.Abort();
    return Refusal(TNumberChangeResult::NumberExists, change);
  }
  if (!moved.Ok()) {
    transaction.Abort();
    return Failure(change, moved.status, moved.file);
  }
  TNumberChangeResult result;
  result.newNumber = newNumber;
  try {
    if (change.ReferenzAktiv && files.ref)
      result.referenceEntries = EnterNewNumber(*files.ref, oldNumber, newNumber);
  } catch (const TStepFailure& failure) {
    // Takes back the mover's writes together with the reference rows already changed. The old
    // number is then read again, so mat stands on the article as it was.
    transaction.Abort();
    ReadByNumber(mat, "M_Konto", oldNumber);
    return Failure(change, failure.status, QString::fromLatin1(failure.file));
  }
  if (const int16_t committed = transaction.Commit(); committed != 0) {
    ReadByNumber(mat, "M_Konto", oldNumber);
    return Failure(change, committed, {});
  }
  return result;
}

TNumberChangeResult ChangeServiceNumber(const TNumberChangeFiles& files,
                                        const TNumberChange& change) {
  const QString oldNumber = change.ArtikelNr.trimmed();
  const QString newNumber = change.NewNumber();
  TVAccess& lei = *files.lei;
  if (oldNumber.isEmpty()) {
    TNumberChangeResult none;
    none.outcome = TNumberChangeResult::NotFound;
    return none;
  }
  // Unlike for a material, the old number is looked up before the new one is judged, so an unknown
  // service is reported as not found even when the new number is empty or too long.
  const int16_t found = ReadByNumber(lei, "L_Konto", oldNumber);
  if (found == st::kKeyNotFound) {
    TNumberChangeResult none;
    none.outcome = TNumberChangeResult::NotFound;
    return none;
  }
  if (found != 0) return Failure(change, found, QStringLiteral("LEI"));
  if (newNumber.isEmpty())
    return Refusal(TNumberChangeResult::NumberInvalid, change,
                   QStringLiteral("Bitte die Artikelnummer angeben!"));
  if (newNumber.size() > kNumberLength)
    return Refusal(
        TNumberChangeResult::NumberInvalid, change,
        QStringLiteral("Die Artikelnummer hat höchstens %1 Zeichen!").arg(kNumberLength));
  // A change of case alone, such as "ab1" to "AB1", counts as an existing number and is refused
  // without a read.
  if (newNumber.compare(oldNumber, Qt::CaseInsensitive) == 0)
    return Refusal(TNumberChangeResult::NumberExists, change);
  const int16_t exists = ReadByNumber(lei, "L_Konto", newNumber);
  if (exists == 0) return Refusal(TNumberChangeResult::NumberExists, change);
  if (exists != st::kKeyNotFound) return Failure(change, exists, QStringLiteral("LEI"));

  // Btrieve transactions belong to a client, so the writes through ltx, lxn, lma and ref are
  // covered only while these views run on the same client as lei.
  TViewTransaction transaction(lei);
  if (const int16_t begun = transaction.Begin(); begun != 0) return Failure(change, begun, {});
  TNumberChangeResult result;
  result.newNumber = newNumber;
  try {
    // The check for the new number went through this same view and replaced its buffer, so the old
    // service has to be read again before it is copied.
    CheckStep(ReadByNumber(lei, "L_Konto", oldNumber), "LEI");
    const TRecordCopy service{lei.Position(),
                              {lei.RecordBuffer(), lei.RecordBuffer() + lei.BufferSize()}};
    // All dependent rows are gathered before the first insert, with their positions, since the
    // deletes further down need the original rows and not the new copies. ltx must be present; lxn
    // and lma may be null and then count as having no rows.
    const std::vector<TRecordCopy> lines = ArticleRows(*files.ltx, "LTX", "S", oldNumber);
    const std::vector<TRecordCopy> chunks =
        files.lxn ? ArticleRows(*files.lxn, "LXN", "S", oldNumber) : std::vector<TRecordCopy>{};
    const std::vector<TRecordCopy> parts =
        files.lma ? ArticleRows(*files.lma, "LMA", "S", oldNumber) : std::vector<TRecordCopy>{};
    const std::string number = newNumber.toStdString();
    // Changes just the number in a copy; kennung, Naechst and the contents stay, so three text
    // lines reappear as three lines in the same order.
    const auto rekey = [&](TVAccess& v) { v.SetFieldValue("Pos_konto", number); };
    // Every copy is written before anything of the old number goes.
    masterdata::InsertCopies(*files.ltx, lines, "LTX", rekey);
    if (files.lxn) masterdata::InsertCopies(*files.lxn, chunks, "LXN", rekey);
    if (files.lma) masterdata::InsertCopies(*files.lma, parts, "LMA", rekey);
    masterdata::InsertCopies(lei, {service}, "LEI",
                             [&](TVAccess& v) { v.SetFieldValue("L_Konto", number); });
    masterdata::DeleteRecords(*files.ltx, lines, "LTX");
    if (files.lxn) masterdata::DeleteRecords(*files.lxn, chunks, "LXN");
    if (files.lma) masterdata::DeleteRecords(*files.lma, parts, "LMA");
    masterdata::DeleteRecords(lei, {service}, "LEI");
    if (files.ref) {
      if (change.ReferenzAktiv)
        result.referenceEntries = EnterNewNumber(*files.ref, oldNumber, newNumber);
      // Runs even when ReferenzAktiv is off: that option governs the entry of the new number in
      // KeyNeu, while the places belong to the service's parts list and would otherwise still
      // point to the deleted number.
      MovePlaces(*files.ref, oldNumber, newNumber);
    }
  } catch (const TStepFailure& failure) {
    transaction.Abort();
    return Failure(change, failure.status, QString::fromLatin1(failure.file));
  }
  if (const int16_t committed = transaction.Commit(); committed != 0)
    return Failure(change, committed, {});
  // The old record is gone, so lei is set on the renumbered service for the caller.
  ReadByNumber(lei, "L_Konto", newNumber);
  return result;
}

}  // namespace dnorm
