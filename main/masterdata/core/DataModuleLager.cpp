/*
 * Keeps a fixed array of location entries in step with the records of the list view. Loading reads
 * the records in the order of key 0; inserting, changing and deleting write the record first and
 * touch the array only after status 0. Each entry carries its record's position, which deleting
 * uses to find the record again. The array always has MaxLager slots with the filled ones in
 * front, so searches stop at the first empty slot. BuildStockList and LoadStockList work on the
 * views alone, so the array shows newly built records only after LoadEntries. Both views must be
 * set before the methods that read or write records.
 */
#include "masterdata/core/DataModuleLager.h"

#include <set>

#include "ControllKeys.h"
#include "VAccess.h"

namespace masterdata {

namespace {

// The normal end of a walk: LoadEntries turns it into 0, and BuildStockList takes it as the sign
// that every record was read.
constexpr int16_t kEndOfFile = 9;

QString Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

void SetText(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

// Entry returns a reference, so a row out of range needs an object that outlives the call.
const TLagerEntry kEmptyEntry;

}  // namespace

TDataModuleLager::TDataModuleLager() : entries_(size_t(MaxLager)) {}

QString TDataModuleLager::Cut(const QString& text, int length) {
  // The second trim removes a blank the cut may leave at the end: "Halle Nord" cut to 6 is "Halle
  // " and becomes "Halle".
  return text.trimmed().left(length).trimmed();
}

const TLagerEntry& TDataModuleLager::Entry(int row) const {
  return row >= 1 && row <= MaxLager ? entries_[size_t(row - 1)] : kEmptyEntry;
}

int TDataModuleLager::Count() const {
  int n = 0;
  while (n < MaxLager && !entries_[size_t(n)].Empty()) ++n;
  return n;
}

TLagerEntry TDataModuleLager::EntryFromRecord() const {
  TLagerEntry e;
  e.position = liste_->Position();
  e.number = Cut(Text(*liste_, "Konto"), kNumberLength);
  e.key = Cut(Text(*liste_, "Key"), kKeyLength);
  e.name = Cut(Text(*liste_, "Name"), kNameLength);
  e.place = Cut(Text(*liste_, "Ort"), kPlaceLength);
  return e;
}

int16_t TDataModuleLager::LoadEntries() {
  // Emptied first, so a shorter list leaves no old entries behind. After a failed read the array
  // holds what was read up to then.
  entries_.assign(size_t(MaxLager), TLagerEntry());
  liste_->SetIndexNumber(0);
  int n = 0;
  int16_t status = liste_->GetFirst();
  for (; status == 0 && n < MaxLager; status = liste_->GetNext()) {
    TLagerEntry e = EntryFromRecord();
    if (!e.Empty()) entries_[size_t(n++)] = std::move(e);
  }
  // A full array counts as success whatever the read after the last stored entry returned.
  status_ = status == kEndOfFile || n == MaxLager ? 0 : status;
  return status_;
}

int16_t TDataModuleLager::DeleteEntry(int row) {
  if (row < 1 || row > MaxLager || entries_[size_t(row - 1)].Empty()) return 0;
  // Delete works on the current record, so the record is first made current through its stored
  // position.
  liste_->SetPosition(entries_[size_t(row - 1)].position);
  int16_t status = liste_->GetDirect();
  if (status == 0) status = liste_->Delete();
  status_ = status;
  if (status != 0) return status;
  entries_.erase(entries_.begin() + (row - 1));
  // Refills the slot that erase took away; the other methods index up to MaxLager without asking
  // for the size.
  entries_.emplace_back();
  return 0;
}

int16_t TDataModuleLager::BuildStockList(const std::function<void(int done, int total)>& progress) {
  // Reset at the start, so a run that breaks off after an earlier complete one does not leave it
  // true.
  makeOK_ = false;
  const int total = lager_->RecordCount();
  std::set<QString> seen;
  lager_->SetIndexNumber(0);
  int done = 0;
  int16_t status = lager_->GetFirst();
  for (; status == 0; status = lager_->GetNext()) {
    const QString number = Text(*lager_, "LAGERNR");
    // The second member is true only the first time a number is added: records numbered 10, 10, 20
    // give two inserts, with the name and place of the first 10.
    if (!number.isEmpty() && seen.insert(number).second) {
      const QString name = Text(*lager_, "LAGERNAME");
      liste_->Clear();
      SetText(*liste_, "Konto", number);
      SetText(*liste_, "Key", name.isEmpty() ? Text(*lager_, "LAGERKEY") : name);
      SetText(*liste_, "Name", name);
      SetText(*liste_, "Ort", Text(*lager_, "LAGERORT"));
      if (const int16_t stored = liste_->Insert(); stored != 0) return status_ = stored;
    }
    // Also called for records that were skipped, so done counts records and not locations.
    if (progress) progress(++done, total);
  }
  if (status != kEndOfFile) return status_ = status;
  makeOK_ = true;
  return status_ = 0;
}

bool TDataModuleLager::LoadStockList() {
  lagerListe_.clear();
  liste_->SetIndexNumber(0);
  int16_t status = liste_->GetFirst();
  // Kept before the loop overwrites status; an empty list therefore gives false.
  const bool read = status == 0;
  for (; status == 0; status = liste_->GetNext()) {
    const QString number = Text(*liste_, "Konto");
    if (number.isEmpty()) continue;
    // Numbers are padded or cut to exactly 10 characters, so the name starts at the twelfth
    // character of every line.
    lagerListe_ << number.leftJustified(kNumberLength, u' ', true) + u' ' + Text(*liste_, "Name");
  }
  return read;
}

int TDataModuleLager::FindNumberPrefix(const QString& text) const {
  // An empty text is a prefix of everything and finds row 1 if that is filled. The comparison is
  // case-sensitive.
  for (int i = 0; i < MaxLager && !entries_[size_t(i)].Empty(); ++i)
    if (entries_[size_t(i)].number.startsWith(text)) return i + 1;
  return 0;
}

int TDataModuleLager::FindKeyPrefix(const QString& text) const {
  for (int i = 0; i < MaxLager && !entries_[size_t(i)].Empty(); ++i)
    if (entries_[size_t(i)].key.startsWith(text)) return i + 1;
  return 0;
}

int TDataModuleLager::FindNumber(const QString& number) const {
  const QString wanted = number.trimmed();
  if (wanted.isEmpty()) return 0;
  for (int i = 0; i < MaxLager && !entries_[size_t(i)].Empty(); ++i)
    if (entries_[size_t(i)].number == wanted) return i + 1;
  return 0;
}

bool TDataModuleLager::NumberInList(const QString& number) {
  const QString wanted = TControllKeys::LeftJustify(number, kNumberLength).trimmed();
  if (wanted.isEmpty()) return false;
  liste_->SetIndexNumber(0);
  liste_->Clear();
  SetText(*liste_, "Konto", wanted);
  return liste_->GetEqual() == 0;
}

int TDataModuleLager::SortedRow(const QString& number) const {
  for (int i = 0; i < MaxLager; ++i) {
    const TLagerEntry& e = entries_[size_t(i)];
    // With 10, 20, 30 stored, 25 gives row 3 and 40 gives row 4, the first empty one. As text,
    // "100" comes before "20".
    if (e.Empty() || e.number.compare(number) >= 0) return i + 1;
  }
  return 0;
}

TLocationSave TDataModuleLager::InsertLocation(const TLagerEntry& entry) {
  // Cleared before any check, so a refused save does not report the row of the one before.
  savedRow_ = 0;
  TLagerEntry e;
  e.number = Cut(TControllKeys::LeftJustify(entry.number, kNumberLength), kNumberLength);
  e.key = Cut(entry.key, kKeyLength);
  e.name = Cut(entry.name, kNameLength);
  e.place = Cut(entry.place, kPlaceLength);
  if (e.number.isEmpty()) return TLocationSave::EmptyNumber;
  if (e.key.isEmpty()) return TLocationSave::MissingKey;
  const int row = SortedRow(e.number);
  // If the number is in the array, its sorted row is the one holding it, so one comparison is
  // enough.
  if (row > 0 && entries_[size_t(row - 1)].number == e.number) return TLocationSave::NumberExists;
  // A full array shows only the first MaxLager numbers; behind them LLI itself decides.
  if (row == 0 && NumberInList(e.number)) return TLocationSave::NumberExists;

  liste_->Clear();
  SetText(*liste_, "Konto", e.number);
  SetText(*liste_, "Key", e.key);
  SetText(*liste_, "Name", e.name);
  SetText(*liste_, "Ort", e.place);
  if (const int16_t status = liste_->Insert(); status != 0) {
    status_ = status;
    return TLocationSave::StoreFailed;
  }
  e.position = liste_->Position();
  if (row > 0) {
    // The vector grows by one for a moment; pop_back brings it back to MaxLager, dropping an empty
    // slot or, when full, the last entry, whose record stays in the list.
    entries_.insert(entries_.begin() + (row - 1), std::move(e));
    entries_.pop_back();
    savedRow_ = row;
  }
  return TLocationSave::Saved;
}

TLocationSave TDataModuleLager::ChangeLocation(const TLagerEntry& entry) {
  savedRow_ = 0;
  const QString number =
      Cut(TControllKeys::LeftJustify(entry.number, kNumberLength), kNumberLength);
  if (number.isEmpty()) return TLocationSave::EmptyNumber;
  const int row = FindNumber(number);
  // Kept sorted like every new one, so that the duplicate check of later inserts still holds.
  if (row == 0) return InsertLocation(entry);

  liste_->SetIndexNumber(0);
  liste_->Clear();
  SetText(*liste_, "Konto", number);
  // Reads the whole record into the buffer, so the fields not set below go back unchanged with the
  // update.
  if (const int16_t status = liste_->GetEqual(); status != 0) {
    status_ = status;
    return TLocationSave::NotFound;
  }
  TLagerEntry& e = entries_[size_t(row - 1)];
  // A record key "Hauptlager Nord Halle 3" is held here as "Hauptlager Nord"; if that comes back
  // unchanged, the two are equal and the long key stays.
  const QString key = Cut(entry.key, kKeyLength);
  // The entry holds 15 characters of a key the built list may have filled to 30.
  if (key != e.key) SetText(*liste_, "Key", key);
  SetText(*liste_, "Name", Cut(entry.name, kNameLength));
  SetText(*liste_, "Ort", Cut(entry.place, kPlaceLength));
  if (const int16_t status = liste_->Update(); status != 0) {
    status_ = status;
    return TLocationSave::StoreFailed;
  }
  // Reached only after the update succeeded. The number is not changed, so the entry keeps its
  // sorted place.
  e.key = key;
  e.name = Cut(entry.name, kNameLength);
  e.place = Cut(entry.place, kPlaceLength);
  e.position = liste_->Position();
  savedRow_ = row;
  return TLocationSave::Saved;
}

}  // namespace masterdata
