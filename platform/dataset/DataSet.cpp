/*
 * Keeps a ring of record buffers over a descendant's cursor, and moves, edits and announces the
 * records in it. The ring has bufferCount_ slots and one spare; the first recordCount_ are filled,
 * activeRecord_ is the slot being shown and currentRecord_ the slot the cursor stands on, or -1
 * when unknown. Reads land in the spare, which is then rotated into place. Resync rebuilds the
 * ring around the cursor after a post, cancel or delete. SetState and DataEvent pass changes on to
 * the data sources, whose links in turn decide the ring's size.
 */
#include "DataSet.h"

#include <algorithm>
#include <cstring>

#include "DataLink.h"
#include "DataSource.h"

namespace {

using S = TDataSetState;

bool IsEditMode(S s) {
  return s == S::dsEdit || s == S::dsInsert || s == S::dsSetKey;
}

// Browsing, block reads, dsOldValue and dsCurValue are not in this list, so CheckWriteState
// refuses writes in them.
bool IsWriteState(S s) {
  return IsEditMode(s) || s == S::dsCalcFields || s == S::dsFilter || s == S::dsNewValue ||
         s == S::dsInternalCalc;
}

// How a calculated value lies behind its flag byte: characters, an int64_t, a double or one byte
// of 0 or 1. GetCalcFieldData and SetCalcFieldData must agree on it.
enum class SlotForm : uint8_t { None, Text, Integer, Real, Boolean };

SlotForm SlotFormOf(TFieldType type) {
  switch (type) {
    case TFieldType::ftString:
      return SlotForm::Text;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
      return SlotForm::Integer;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftDateTime:
      return SlotForm::Real;
    case TFieldType::ftBoolean:
      return SlotForm::Boolean;
    default:
      return SlotForm::None;
  }
}

// Restores a value when the scope ends, exceptions included.
template <typename T>
class ScopedRestore {
 public:
  ScopedRestore(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = value; }
  ~ScopedRestore() { slot_ = saved_; }
  ScopedRestore(const ScopedRestore&) = delete;
  ScopedRestore& operator=(const ScopedRestore&) = delete;

 private:
  T& slot_;
  T saved_;
};

}  // namespace

TDataSet::TDataSet() : fieldDefs_(*this), fields_(*this) {}

// The descendant is already destroyed here and its cursor methods are out of reach, so an open
// cursor has to be closed earlier, through CloseForDestruction. The loop relies on DetachDataSet
// taking the source off the list.
TDataSet::~TDataSet() {
  while (!dataSources_.empty()) dataSources_.back()->DetachDataSet();
}

// ---------------------------------------------------------------- opening and closing

void TDataSet::SetActive(bool value) {
  if (value == Active()) return;
  if (value) {
    if (BeforeOpen) BeforeOpen(this);
    try {
      DoInternalOpen();
    } catch (...) {
      // The opening error is kept aside, so that a second failure while cleaning up cannot replace
      // it.
      const std::exception_ptr error = std::current_exception();
      try {
        CloseCursor();
      } catch (...) {
        InternalHandleException(std::current_exception());
      }
      std::rethrow_exception(error);
    }
    // Set only once the ring is filled, so links that turn active on this event find records to
    // show.
    SetState(S::dsBrowse);
    if (AfterOpen) AfterOpen(this);
    if (!IsEmpty()) DoAfterScroll();
  } else {
    if (BeforeClose) BeforeClose(this);
    // The links go inactive while the buffers still exist; CloseCursor frees them afterwards.
    SetState(S::dsInactive);
    CloseCursor();
    if (AfterClose) AfterClose(this);
  }
}

void TDataSet::DoInternalOpen() {
  // Read before InternalOpen, while the count still tells whether fields were supplied beforehand.
  // DestroyFields clears the list on closing only if it was empty here.
  defaultFields_ = fields_.Count() == 0;
  InternalOpen();
  UpdateBufferCount();
  // Reading the first record cleared the flag in ActivateBuffers, though the dataset does stand at
  // its beginning.
  bof_ = true;
}

void TDataSet::CloseCursor() {
  blockReadSize_ = 0;
  // The indices are reset before the buffers are freed, so none of them points into a ring that is
  // gone.
  ClearBuffers();
  SetBufListSize(0);
  // Zero differs from any count UpdateBufferCount can ask for, so the next open allocates and
  // fills the ring again.
  bufferCount_ = 0;
  calcBuffer_ = nullptr;
  struct DefaultFieldsGone {
    TDataSet& ds;
    // Default fields never outlive the cursor, even when the descendant's close fails.
    ~DefaultFieldsGone() {
      ds.DestroyFields();
      ds.defaultFields_ = false;
    }
  } gone{*this};
  InternalClose();
}

// Runs neither BeforeClose nor AfterClose, unlike SetActive(false), and lets no exception out.
void TDataSet::CloseForDestruction() noexcept {
  try {
    if (Active()) {
      SetState(S::dsInactive);
      CloseCursor();
    }
  } catch (...) {
    try {
      InternalHandleException(std::current_exception());
    } catch (...) {
      // Nothing may leave a destructor; the handler itself failed.
    }
  }
}

void TDataSet::InitFieldDefs() {
  if (!IsCursorOpen()) InternalInitFieldDefs();
}

// ---------------------------------------------------------------- fields

std::vector<TField*> TDataSet::GetFieldList(std::string_view names) const {
  // Empty parts are skipped. "ID; Name;" gives ID, then Name without its blank, and the empty
  // piece after the last semicolon adds nothing.
  std::vector<TField*> result;
  size_t pos = 0;
  while (pos <= names.size()) {
    size_t end = names.find(';', pos);
    if (end == std::string_view::npos) end = names.size();
    std::string_view name = names.substr(pos, end - pos);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (!name.empty()) result.push_back(FieldByName(name));
    pos = end + 1;
  }
  return result;
}

void TDataSet::CreateFields() {
  for (int i = 0; i < fieldDefs_.Count(); ++i) fieldDefs_[i].CreateField(*this);
}

void TDataSet::DestroyFields() {
  if (defaultFields_) fields_.Clear();
}

void TDataSet::BindFields(bool binding) {
  // Both totals are rebuilt from zero, so binding twice does not add up, and unbinding leaves them
  // at zero.
  calcFieldsSize_ = 0;
  blobFieldCount_ = 0;
  for (int i = 0; i < fields_.Count(); ++i) {
    TField* f = fields_[i];
    if (!binding) {
      f->fieldNo_ = 0;
      f->offset_ = 0;
      continue;
    }
    if (f->FieldKind() != TFieldKind::fkData) {
      if (f->DataSize() == 0)
        DatabaseError("Field '" + f->FieldName() + "' cannot be calculated", name_);
      f->fieldNo_ = -1;
      f->offset_ = calcFieldsSize_;
      // The extra byte is the flag that tells a value from null. Two calculated fields of 8 and 20
      // bytes get offsets 0 and 9, and the area is 30 bytes long.
      calcFieldsSize_ += f->DataSize() + 1;
    } else {
      const TFieldDef* def = fieldDefs_.Find(f->FieldName());
      if (!def) DatabaseError("Field '" + f->FieldName() + "' not found", name_);
      // A field made beforehand may no longer fit the definition of the same name; it is refused
      // here, before its data is read as the wrong type.
      if (def->DataType() != f->DataType())
        DatabaseError("Type mismatch for field '" + f->FieldName() + "'", name_);
      f->fieldNo_ = def->FieldNo();
    }
    if (f->IsBlob()) ++blobFieldCount_;
  }
}

void TDataSet::CheckRequiredFields() const {
  for (int i = 0; i < fields_.Count(); ++i) {
    const TField* f = fields_[i];
    if (f->Required() && !f->ReadOnly() && f->FieldKind() == TFieldKind::fkData && f->IsNull())
      DatabaseError("Field '" + f->FieldName() + "' must have a value");
  }
}

void TDataSet::CheckWriteState() const {
  if (!IsWriteState(state_)) DatabaseError(dbmsg::kNotInEditMode, name_);
}

// Returns false for a null value. With out null it only tells whether the slot holds a value.
bool TDataSet::GetCalcFieldData(const uint8_t* calcArea, const TField* field, TFieldValue* out) {
  if (out) *out = TFieldValue{};
  if (!calcArea || !field || calcArea[field->Offset()] == 0) return false;
  const uint8_t* p = calcArea + field->Offset() + 1;
  const size_t n = static_cast<size_t>(field->DataSize());
  if (!out) return true;
  switch (SlotFormOf(field->DataType())) {
    case SlotForm::Text:
      *out = std::string(reinterpret_cast<const char*>(p),
                         strnlen(reinterpret_cast<const char*>(p), n));
      break;
    // Copied with memcpy because the flag bytes leave the slots unaligned. Eight bytes are read
    // for a smallint just as for a largeint.
    case SlotForm::Integer: {
      int64_t v;
      std::memcpy(&v, p, sizeof v);
      *out = v;
      break;
    }
    case SlotForm::Real: {
      double v;
      std::memcpy(&v, p, sizeof v);
      *out = v;
      break;
    }
    case SlotForm::Boolean:
      *out = p[0] != 0;
      break;
    case SlotForm::None:
      return false;
  }
  return true;
}

void TDataSet::SetCalcFieldData(uint8_t* calcArea, const TField* field, const TFieldValue* value) {
  if (!calcArea || !field) return;
  uint8_t* slot = calcArea + field->Offset();
  const size_t n = static_cast<size_t>(field->DataSize());
  // Flag and value are wiped first, so a null value, or one of another type than the slot takes,
  // leaves the field null. An int64_t given to a float field is not converted.
  std::memset(slot, 0, n + 1);
  if (!value) return;
  uint8_t* p = slot + 1;
  switch (SlotFormOf(field->DataType())) {
    case SlotForm::Text:
      if (const auto* s = std::get_if<std::string>(value)) {
        // With "Grüße" and room for 3 bytes, the cut would fall between the two bytes of ü; len
        // steps back to 2 and "Gr" is stored.
        size_t len = std::min(s->size(), n);
        // Cut at a character boundary, never inside a UTF-8 sequence.
        if (len < s->size())
          while (len > 0 && (static_cast<unsigned char>((*s)[len]) & 0xC0) == 0x80) --len;
        std::memcpy(p, s->data(), len);
        slot[0] = 1;
      }
      break;
    case SlotForm::Integer:
      if (const auto* v = std::get_if<int64_t>(value)) {
        std::memcpy(p, v, sizeof *v);
        slot[0] = 1;
      }
      break;
    case SlotForm::Real:
      if (const auto* v = std::get_if<double>(value)) {
        std::memcpy(p, v, sizeof *v);
        slot[0] = 1;
      }
      break;
    case SlotForm::Boolean:
      if (const auto* v = std::get_if<bool>(value)) {
        p[0] = *v ? 1 : 0;
        slot[0] = 1;
      }
      break;
    case SlotForm::None:
      break;
  }
}

void TDataSet::GetCalcFields(uint8_t* buffer) {
  if (calcFieldsSize_ == 0 || !buffer) return;
  // In this state, and with calcBuffer_ set, field writes go to the given buffer's calculated
  // part. Both are restored even when a handler throws.
  ScopedRestore<TDataSetState> state(state_, S::dsCalcFields);
  ScopedRestore<uint8_t*> calc(calcBuffer_, buffer);
  ClearCalcFields(buffer);
  // Lookup fields are filled in list order and before OnCalcFields, so the handler can use them. A
  // lookup field keyed on another lookup field must come after it, or it reads a null key.
  for (int i = 0; i < fields_.Count(); ++i) {
    TField* f = fields_[i];
    if (f->FieldKind() != TFieldKind::fkLookup) continue;
    // Stays null when the lookup dataset is closed or has no match, and so clears the field.
    TFieldValue result;
    TDataSet* source = f->LookupDataSet();
    if (source && source->Active()) {
      std::vector<TFieldValue> keys;
      for (TField* key : GetFieldList(f->KeyFields())) keys.push_back(key->Value());
      std::vector<TFieldValue> found =
          source->Lookup(f->LookupKeyFields(), keys, f->LookupResultField());
      if (!found.empty()) result = found.front();
    }
    f->SetValue(result);
  }
  if (OnCalcFields) OnCalcFields(this);
}

void TDataSet::UpdateCalcFields() {
  if (state_ != S::dsSetKey && calcFieldsSize_ > 0 && recordCount_ > 0)
    GetCalcFields(ActiveBuffer());
}

// ---------------------------------------------------------------- state

void TDataSet::SetState(TDataSetState value) {
  if (state_ == value) return;
  state_ = value;
  // A new state starts unmodified. Code that needs the old flag has to read it before calling
  // SetState.
  modified_ = false;
  DataEvent(TDataEvent::deUpdateState, 0);
}

TDataSetState TDataSet::SetTempState(TDataSetState value) {
  // Sends no notification, and DataEvent stays silent towards the sources while this stack is not
  // empty. Each call needs its RestoreState, in reverse order, or the links hear nothing more.
  tempModified_.push_back(modified_);
  const TDataSetState old = state_;
  state_ = value;
  return old;
}

void TDataSet::RestoreState(TDataSetState value) {
  state_ = value;
  if (!tempModified_.empty()) {
    modified_ = tempModified_.back();
    tempModified_.pop_back();
  }
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(dbmsg::kDataSetClosed, name_);
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError(dbmsg::kDataSetOpen, name_);
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) DatabaseError(dbmsg::kDataSetReadOnly, name_);
}

void TDataSet::DoBeforeScroll() {
  if (state_ != S::dsBlockRead && BeforeScroll) BeforeScroll(this);
}

void TDataSet::DoAfterScroll() {
  if (state_ != S::dsBlockRead && AfterScroll) AfterScroll(this);
}

void TDataSet::SetBlockReadSize(int value) {
  if (value > 0) {
    CheckActive();
    // A pending edit is posted or cancelled first, since block reading replaces the edit state.
    if (state_ != S::dsBlockRead) CheckBrowseMode();
    blockReadSize_ = value;
    SetState(S::dsBlockRead);
  } else {
    blockReadSize_ = 0;
    if (state_ == S::dsBlockRead) {
      SetState(S::dsBrowse);
      // The links were not told of the records passed during the block read, so they have to read
      // everything anew.
      DataEvent(TDataEvent::deDataSetChange, 0);
    }
  }
}

int TDataSet::RecordCount() const {
  CheckActive();
  return GetRecordCount();
}

int TDataSet::RecNo() const {
  CheckActive();
  return GetRecNo();
}

// ---------------------------------------------------------------- notifications

void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
  bool notify = !ControlsDisabled() && tempModified_.empty() && state_ != S::dsBlockRead;
  switch (event) {
    case TDataEvent::deFieldChange: {
      TField* field = reinterpret_cast<TField*>(info);
      // Only stored fields make the record modified; writing a calculated one gives nothing to
      // post.
      if (field && field->FieldKind() == TFieldKind::fkData) modified_ = true;
      if (field && state_ != S::dsSetKey) field->Change();
      UpdateCalcFields();
      break;
    }
    case TDataEvent::deLayoutChange:
      // Kept for EnableControls, which then sends this in place of the plain deDataSetChange.
      if (ControlsDisabled()) enableEvent_ = TDataEvent::deLayoutChange;
      break;
    case TDataEvent::deUpdateState:
      if (ControlsDisabled()) {
        // The sources learn only whether the dataset is open; the rest follows on enabling.
        event = TDataEvent::deDisabledStateChange;
        info = state_ != S::dsInactive;
        notify = true;
        stateChangedWhileDisabled_ = true;
        // After a close the links cannot assume the same fields, so enabling has to announce a
        // layout change even if the dataset was opened again.
        if (state_ == S::dsInactive) enableEvent_ = TDataEvent::deLayoutChange;
      }
      break;
    default:
      break;
  }
  if (!notify) return;
  // Goes by index, since a handler that adds a data source would invalidate iterators into the
  // vector.
  for (size_t i = 0; i < dataSources_.size(); ++i) dataSources_[i]->DataEvent(event, info);
}

void TDataSet::DisableControls() {
  // Only the outermost call records the state; nested ones just count.
  if (disableCount_ == 0) {
    disableState_ = state_;
    enableEvent_ = TDataEvent::deDataSetChange;
    stateChangedWhileDisabled_ = false;
  }
  ++disableCount_;
}

void TDataSet::EnableControls() {
  // A surplus call is ignored and does not drive the count below zero.
  if (disableCount_ == 0) return;
  if (--disableCount_ != 0) return;
  // Also when the state came back to where it was: the sources saw only the close.
  if (disableState_ != state_ || stateChangedWhileDisabled_)
    DataEvent(TDataEvent::deUpdateState, 0);
  // Sent only if the dataset was open both before and after. One closed and reopened in between
  // sends deUpdateState and then deLayoutChange.
  if (disableState_ != S::dsInactive && state_ != S::dsInactive) DataEvent(enableEvent_, 0);
}

void TDataSet::AddDataSource(TDataSource* source) {
  dataSources_.push_back(source);
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source),
                     dataSources_.end());
  // The departed source may have had the link with the most rows, so the ring can shrink.
  UpdateBufferCount();
}

bool TDataSet::IsLinkedTo(const TDataSource* dataSource) const {
  // A chain of masters longer than any real one can only be a circle already.
  for (int depth = 0; dataSource && depth < 1000; ++depth) {
    const TDataSet* dataSet = dataSource->DataSet();
    if (!dataSet) return false;
    if (dataSet == this) return true;
    dataSource = dataSet->GetDataSource();
  }
  // Null means the chain of masters ended without meeting this dataset. Anything else means the
  // depth limit was reached, which counts as linked.
  return dataSource != nullptr;
}

// ---------------------------------------------------------------- buffer ring

uint8_t* TDataSet::ActiveBuffer() const {
  // Null only when there is no ring. On an open but empty dataset this is slot 0, which holds no
  // record.
  return buffers_.empty() ? nullptr : buffers_[activeRecord_];
}

void TDataSet::SetBufListSize(int value) {
  while (static_cast<int>(buffers_.size()) > value) {
    FreeRecordBuffer(buffers_.back());
    buffers_.pop_back();
  }
  // With the room reserved, push_back cannot fail after AllocRecordBuffer has handed over a buffer
  // that nothing else would free.
  buffers_.reserve(value);
  while (static_cast<int>(buffers_.size()) < value) buffers_.push_back(AllocRecordBuffer());
}

void TDataSet::ShiftLinks(int delta) {
  for (TDataSource* source : dataSources_)
    for (TDataLink* link : source->links_) {
      if (!link->active_) continue;
      // The window keeps to the same records when they change slots; UpdateRange then pulls it
      // back into the ring if need be.
      link->firstRecord_ += delta;
      link->UpdateRange();
    }
}

void TDataSet::SetBufferCount(int value) {
  if (value == bufferCount_) return;
  if (value < bufferCount_ && recordCount_ > 0) {
    // Keep the slots the links show, as far as they fit, and always the active record.
    int first = activeRecord_;
    for (TDataSource* source : dataSources_)
      for (TDataLink* link : source->links_)
        if (link->active_) first = std::min(first, link->firstRecord_);
    // The links' topmost slot gives way if the active record would not fit. Going from 5 slots to
    // 2 with slot 4 active, first must be at least 3.
    first = std::max(first, activeRecord_ - value + 1);
    // The spare counts as a slot here, so i + first goes up to bufferCount_, the last index of the
    // old ring.
    first = std::clamp(first, 0, bufferCount_ + 1 - value);
    // A rotation leaves the slots above i + first where they were, so the next buffer is still
    // found at its old index.
    for (int i = 0; i < value; ++i) MoveBuffer(i + first, i);
    activeRecord_ -= first;
    recordCount_ = std::clamp(recordCount_ - first, 0, value);
    // The cursor itself has not moved, only the numbering. If its slot was dropped, the place
    // becomes unknown.
    if (currentRecord_ != -1) currentRecord_ -= first;
    if (currentRecord_ < 0 || currentRecord_ >= recordCount_) currentRecord_ = -1;
    ShiftLinks(-first);
  }
  // One more than the ring shows: GetNextRecord and GetPriorRecord read into the spare, so a
  // failed read does not damage a filled slot.
  SetBufListSize(value + 1);
  bufferCount_ = value;
  GetNextRecords();
  // Records added in front push the others to higher slots, so the windows move along by the
  // number read.
  ShiftLinks(GetPriorRecords());
}

void TDataSet::UpdateBufferCount() {
  if (!IsCursorOpen()) return;
  // A dataset without links still needs one slot for its active record.
  int count = 1;
  for (TDataSource* source : dataSources_)
    for (TDataLink* link : source->links_) count = std::max(count, link->bufferCount_);
  SetBufferCount(count);
}

void TDataSet::SetCurrentRecord(int index) {
  // Saves a reposition when the cursor is already there, which makes stepping through records in
  // order cheap.
  if (currentRecord_ == index) return;
  uint8_t* buffer = buffers_[index];
  switch (GetBookmarkFlag(buffer)) {
    case TBookmarkFlag::bfCurrent:
    // An inserted buffer carries the bookmark of the record it stands in front of, so the cursor
    // goes to that neighbour.
    case TBookmarkFlag::bfInserted:
      InternalSetToRecord(buffer);
      break;
    case TBookmarkFlag::bfBOF:
      InternalFirst();
      break;
    case TBookmarkFlag::bfEOF:
      InternalLast();
      break;
  }
  currentRecord_ = index;
}

// Rotates pointers without copying records: with A B C D, moving 3 to 0 gives D A B C, and moving
// 0 to 3 gives B C D A. Adjusting activeRecord_ and currentRecord_ is left to the caller.
void TDataSet::MoveBuffer(int from, int to) {
  if (from == to) return;
  uint8_t* buffer = buffers_[from];
  if (from < to)
    std::move(buffers_.begin() + from + 1, buffers_.begin() + to + 1, buffers_.begin() + from);
  else
    std::move_backward(buffers_.begin() + to, buffers_.begin() + from, buffers_.begin() + from + 1);
  buffers_[to] = buffer;
}

void TDataSet::ActivateBuffers() {
  // The ring now holds exactly one record, in slot 0, with the cursor on it.
  recordCount_ = 1;
  activeRecord_ = 0;
  currentRecord_ = 0;
  bof_ = false;
  eof_ = false;
}

void TDataSet::ClearBuffers() {
  recordCount_ = 0;
  activeRecord_ = 0;
  currentRecord_ = -1;
  // Both flags set at once mark an empty dataset. The buffers themselves stay allocated.
  bof_ = true;
  eof_ = true;
}

bool TDataSet::GetNextRecord() {
  // The read continues from the last filled slot, wherever the cursor was left. On an empty ring
  // the caller has placed the cursor.
  if (recordCount_ > 0) SetCurrentRecord(recordCount_ - 1);
  TGetResult result;
  try {
    result = GetRecord(buffers_[recordCount_], TGetMode::gmNext, true);
  } catch (...) {
    // After a failed read the cursor need not be on the remembered slot any more, so that slot
    // must not be relied on.
    CursorPosChanged();
    throw;
  }
  if (result != TGetResult::grOK) {
    CursorPosChanged();
    return false;
  }
  // With 5 slots all filled, the record lies in spare slot 5; rotating 0 to 5 puts it in slot 4
  // and makes the oldest buffer the new spare. activeRecord_ is not touched, so by then it names
  // the following record.
  if (recordCount_ == 0)
    ActivateBuffers();
  else if (recordCount_ < bufferCount_)
    ++recordCount_;
  else
    MoveBuffer(0, recordCount_);
  currentRecord_ = recordCount_ - 1;
  return true;
}

bool TDataSet::GetPriorRecord() {
  if (recordCount_ > 0) SetCurrentRecord(0);
  TGetResult result;
  try {
    result = GetRecord(buffers_[recordCount_], TGetMode::gmPrior, true);
  } catch (...) {
    CursorPosChanged();
    throw;
  }
  if (result != TGetResult::grOK) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0) {
    ActivateBuffers();
  } else {
    // The new record goes in front and the rest move up by one. While the ring grows,
    // activeRecord_ follows its record; in a full ring the last record drops into the spare and
    // activeRecord_ keeps its number.
    MoveBuffer(recordCount_, 0);
    if (recordCount_ < bufferCount_) {
      ++recordCount_;
      ++activeRecord_;
    }
  }
  currentRecord_ = 0;
  return true;
}

int TDataSet::GetNextRecords() {
  int n = 0;
  while (recordCount_ < bufferCount_ && GetNextRecord()) ++n;
  return n;
}

int TDataSet::GetPriorRecords() {
  int n = 0;
  while (recordCount_ < bufferCount_ && GetPriorRecord()) ++n;
  return n;
}

void TDataSet::SetActiveRecord(int index) {
  // Other indices are ignored without an error. Slot 0 is allowed even when the dataset is empty.
  if (index >= 0 && index < std::max(recordCount_, 1)) activeRecord_ = index;
}

void TDataSet::UpdateCursorPos() {
  if (recordCount_ > 0) SetCurrentRecord(activeRecord_);
}

void TDataSet::Resync(TResyncMode mode) {
  CheckActive();
  uint8_t* spare = buffers_[recordCount_];
  // In exact mode a record that cannot be read is an error. Otherwise the next record, or failing
  // that the prior one, takes its place, as after deleting the last record.
  if (mode.Contains(TResyncModeFlag::rmExact)) {
    CursorPosChanged();
    if (GetRecord(spare, TGetMode::gmCurrent, true) != TGetResult::grOK)
      DatabaseError(dbmsg::kRecordNotFound, name_);
  } else if (GetRecord(spare, TGetMode::gmCurrent, false) != TGetResult::grOK &&
             GetRecord(spare, TGetMode::gmNext, false) != TGetResult::grOK &&
             GetRecord(spare, TGetMode::gmPrior, false) != TGetResult::grOK) {
    // Neither the record nor a neighbour could be read, so the dataset is shown as empty.
    ClearBuffers();
    DataEvent(TDataEvent::deDataSetChange, 0);
    return;
  }
  // The number of records wanted above the current one, taken before ActivateBuffers resets
  // activeRecord_. Centring in a ring of 5 asks for 2; otherwise the record keeps its row.
  int count = mode.Contains(TResyncModeFlag::rmCenter) ? (bufferCount_ - 1) / 2 : activeRecord_;
  MoveBuffer(recordCount_, 0);
  ActivateBuffers();
  try {
    while (count > 0 && GetPriorRecord()) --count;
    // Fills up below, then above if the end came too soon. With 5 slots, 2 records above and only
    // 1 below, the second pass reads 1 more and the active slot becomes 3.
    GetNextRecords();
    GetPriorRecords();
  } catch (...) {
    // The old ring is gone by now, so the links must be told even though the error goes on.
    DataEvent(TDataEvent::deDataSetChange, 0);
    throw;
  }
  DataEvent(TDataEvent::deDataSetChange, 0);
}

// ---------------------------------------------------------------- navigation

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  // With no filled slot GetNextRecord does not reposition, and so reads from where InternalFirst
  // put the cursor.
  ClearBuffers();
  try {
    InternalFirst();
    GetNextRecord();
    GetNextRecords();
  } catch (...) {
    bof_ = true;
    DataEvent(TDataEvent::deDataSetChange, 0);
    throw;
  }
  // ActivateBuffers cleared the flag when the first record was read, so it is set again here.
  bof_ = true;
  DataEvent(TDataEvent::deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalLast();
    GetPriorRecord();
    // The last record moves up a slot with every record read, and activeRecord_ goes with it; in a
    // full ring of 5 it ends in slot 4.
    GetPriorRecords();
  } catch (...) {
    eof_ = true;
    DataEvent(TDataEvent::deDataSetChange, 0);
    throw;
  }
  eof_ = true;
  DataEvent(TDataEvent::deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Next() {
  MoveBy(1);
}

void TDataSet::Prior() {
  MoveBy(-1);
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  // Moving on past an end already reached does nothing, and runs no scroll events.
  if (!((distance > 0 && !eof_) || (distance < 0 && !bof_))) return 0;
  DoBeforeScroll();
  bof_ = false;
  eof_ = false;
  int moved = 0;
  int shift = 0;  // how far the records moved within the ring
  try {
    while (distance > 0) {
      if (activeRecord_ < recordCount_ - 1) {
        ++activeRecord_;
      } else {
        // Noted before the read, because GetNextRecord may raise recordCount_. Only a full ring
        // moves its records down.
        const bool full = recordCount_ == bufferCount_;
        if (!GetNextRecord()) {
          // The flag comes from a failed step beyond the last record, so merely arriving on that
          // record leaves it false.
          eof_ = true;
          break;
        }
        if (full) --shift;
        activeRecord_ = recordCount_ - 1;
      }
      --distance;
      ++moved;
    }
    while (distance < 0) {
      if (activeRecord_ > 0) {
        --activeRecord_;
      } else {
        if (!GetPriorRecord()) {
          bof_ = true;
          break;
        }
        // The records move up whether or not the ring was full, so the shift counts in both cases.
        ++shift;
        // GetPriorRecord may have raised the index along with the old record; the new one is in
        // slot 0.
        activeRecord_ = 0;
      }
      ++distance;
      --moved;
    }
  } catch (...) {
    DataEvent(TDataEvent::deDataSetScroll, shift);
    throw;
  }
  // With 3 filled slots, slot 1 active and enough records to follow, MoveBy(3) first steps to slot
  // 2, then reads two: shift is -2 and the result 3.
  DataEvent(TDataEvent::deDataSetScroll, shift);
  DoAfterScroll();
  return moved;
}

// ---------------------------------------------------------------- bookmarks

bool TDataSet::BookmarkAvailable() const {
  return (state_ == S::dsBrowse || state_ == S::dsEdit || state_ == S::dsInsert ||
          state_ == S::dsBlockRead) &&
         !IsEmpty() && GetBookmarkFlag(ActiveBuffer()) == TBookmarkFlag::bfCurrent;
}

TBookmark TDataSet::GetBookmark() const {
  if (!BookmarkAvailable() || bookmarkSize_ <= 0) return {};
  TBookmark bookmark(static_cast<size_t>(bookmarkSize_));
  GetBookmarkData(ActiveBuffer(), bookmark.data());
  return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  InternalGotoBookmark(bookmark.data());
  // rmExact makes a vanished record an error, where the plain mode would settle on a neighbour.
  Resync({TResyncModeFlag::rmExact, TResyncModeFlag::rmCenter});
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  // Compares only the length, so a bookmark to a record since deleted still passes; GotoBookmark
  // then raises the error.
  return Active() && bookmarkSize_ > 0 && bookmark.size() == static_cast<size_t>(bookmarkSize_);
}

// ---------------------------------------------------------------- editing

void TDataSet::CheckOperation(void (TDataSet::*operation)(), const TDataSetErrorEvent& onError) {
  for (;;) {
    try {
      // Repeated on every attempt, since an error handler that asks for daRetry may have moved the
      // cursor.
      UpdateCursorPos();
      (this->*operation)();
      return;
    } catch (EDatabaseError& error) {
      // Without a handler, or with one that leaves the action alone, the error is raised. daRetry
      // falls through to the next round of the loop.
      TDataAction action = TDataAction::daFail;
      if (onError) onError(this, error, action);
      if (action == TDataAction::daFail) throw;
      if (action == TDataAction::daAbort) throw EAbort();
    }
  }
}

void TDataSet::InitRecord(uint8_t* buffer) {
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  SetBookmarkFlag(buffer, TBookmarkFlag::bfInserted);
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  if (BeforeInsert) BeforeInsert(this);
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
  // Comes before OnNewRecord, so that the handler can write default values into the fields.
  SetState(S::dsInsert);
  try {
    if (OnNewRecord) OnNewRecord(this);
  } catch (...) {
    UpdateCursorPos();
    SetState(S::dsBrowse);
    Resync({});
    throw;
  }
  // Defaults set by the handler do not count as changes, so CheckBrowseMode cancels a new record
  // nobody touched instead of posting it.
  modified_ = false;
  DataEvent(TDataEvent::deDataSetChange, 0);
  if (AfterInsert) AfterInsert(this);
  DoAfterScroll();
}

void TDataSet::Insert() {
  BeginInsertAppend();
  // Taken before the rotation, after which the active slot holds the new buffer.
  const TBookmark current = GetBookmark();
  // The spare buffer takes the active slot; the records from there on move up by one.
  MoveBuffer(recordCount_, activeRecord_);
  // The cursor's record moved up a slot together with the others.
  if (currentRecord_ >= activeRecord_) ++currentRecord_;
  uint8_t* buffer = ActiveBuffer();
  InitRecord(buffer);
  if (recordCount_ == 0)
    SetBookmarkFlag(buffer, TBookmarkFlag::bfBOF);
  else if (!current.empty())
    SetBookmarkData(buffer, current.data());
  // In a full ring the last record drops into the spare. A B C with slot 1 active becomes A, new,
  // B, and a cursor known to be on C is then unknown.
  if (recordCount_ < bufferCount_) ++recordCount_;
  if (currentRecord_ >= recordCount_) currentRecord_ = -1;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  uint8_t* buffer = buffers_[0];
  InitRecord(buffer);
  // Makes the first GetPriorRecord place the cursor after the last record, so the slots above fill
  // with the end of the dataset.
  SetBookmarkFlag(buffer, TBookmarkFlag::bfEOF);
  recordCount_ = 1;
  bof_ = false;
  GetPriorRecords();
  // Reading the rows above moved the cursor away, so it is put back to the end for InternalInsert.
  InternalLast();
  currentRecord_ = activeRecord_;  // the cursor at the end belongs to the appended buffer
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Edit() {
  if (state_ == S::dsEdit || state_ == S::dsInsert) return;
  // There is nothing to edit in an empty dataset, so a new record is begun.
  if (recordCount_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  if (BeforeEdit) BeforeEdit(this);
  CheckOperation(&TDataSet::DoEdit, OnEditError);
  GetCalcFields(ActiveBuffer());
  SetState(S::dsEdit);
  DataEvent(TDataEvent::deRecordChange, 0);
  if (AfterEdit) AfterEdit(this);
}

void TDataSet::UpdateRecord() {
  if (!IsEditMode(state_)) DatabaseError(dbmsg::kNotEditing, name_);
  DataEvent(TDataEvent::deUpdateRecord, 0);
}

void TDataSet::Post() {
  // Links write their pending input first, so BeforePost and the post itself see the final values.
  UpdateRecord();
  switch (state_) {
    case S::dsEdit:
    case S::dsInsert:
      DataEvent(TDataEvent::deCheckBrowseMode, 0);
      if (BeforePost) BeforePost(this);
      // An error leaves from here with the state unchanged, so the edit stays open and can be
      // corrected.
      CheckOperation(&TDataSet::DoPost, OnPostError);
      SetState(S::dsBrowse);
      Resync({});
      if (AfterPost) AfterPost(this);
      break;
    case S::dsSetKey:
      EndKeyEditing();
      break;
    default:
      break;
  }
}

void TDataSet::Cancel() {
  switch (state_) {
    case S::dsEdit:
    case S::dsInsert: {
      DataEvent(TDataEvent::deCheckBrowseMode, 0);
      if (BeforeCancel) BeforeCancel(this);
      // Noted before SetState changes the state. Dropping an insert lands on another record, which
      // counts as a scroll; dropping an edit does not.
      const bool scrolls = state_ == S::dsInsert;
      if (scrolls) DoBeforeScroll();
      UpdateCursorPos();
      InternalCancel();
      SetState(S::dsBrowse);
      Resync({});
      if (AfterCancel) AfterCancel(this);
      if (scrolls) DoAfterScroll();
      break;
    }
    case S::dsSetKey:
      EndKeyEditing();
      break;
    default:
      break;
  }
}

void TDataSet::Delete() {
  CheckActive();
  // An unposted record or a key entry has nothing stored to delete, so cancelling it is enough.
  if (state_ == S::dsInsert || state_ == S::dsSetKey) {
    Cancel();
    return;
  }
  if (recordCount_ == 0) DatabaseError(dbmsg::kDataSetEmpty, name_);
  CheckCanModify();
  DataEvent(TDataEvent::deCheckBrowseMode, 0);
  if (BeforeDelete) BeforeDelete(this);
  DoBeforeScroll();
  CheckOperation(&TDataSet::DoDelete, OnDeleteError);
  SetState(S::dsBrowse);
  // The record that followed moves into the same row, or the prior one if the last was deleted.
  Resync({});
  if (AfterDelete) AfterDelete(this);
  DoAfterScroll();
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(TDataEvent::deCheckBrowseMode, 0);
  switch (state_) {
    case S::dsEdit:
    case S::dsInsert:
      // Must precede the test of modified_: input still held by a link sets the flag only when
      // written into its field.
      UpdateRecord();
      if (modified_)
        Post();
      else
        Cancel();
      break;
    case S::dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  // Puts the cursor on the shown record, so that the rebuilt ring centres on it and not on the
  // slot last read.
  UpdateCursorPos();
  InternalRefresh();
  Resync({});
}

// ---------------------------------------------------------------- key editing

void TDataSet::BeginKeyEditing(bool clear) {
  CheckBrowseMode();
  InternalSetKey(clear);
  SetState(S::dsSetKey);
  // The record in view is now the key being entered, which the state event alone does not make
  // links redraw.
  DataEvent(TDataEvent::deDataSetChange, 0);
}

void TDataSet::SetKey() {
  BeginKeyEditing(true);
}

void TDataSet::EditKey() {
  BeginKeyEditing(false);
}

void TDataSet::EndKeyEditing() {
  DataEvent(TDataEvent::deCheckBrowseMode, 0);
  SetState(S::dsBrowse);
  // The links show the key values until told to go back to the record. Nothing here moves the
  // cursor or searches.
  DataEvent(TDataEvent::deDataSetChange, 0);
}
