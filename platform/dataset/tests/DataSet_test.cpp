// The dataset base through a small in-memory descendant: records in a vector, a bookmark is the
// record's id, buffers hold one slot per column (flag byte + value), the 5-byte bookmark and the
// calculated-field area, as a table's buffers do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DB.h"

namespace {

using S = TDataSetState;

// Describes one column of the in-memory table. The size counts bytes and matters for strings only;
// the other types have a fixed slot width, see SlotSize.
struct Column {
  std::string name;
  TFieldType type;
  int size = 0;
};

// Implements the slots the dataset base calls, over a vector of rows. The base drives the cursor
// cur_ through InternalFirst, InternalLast, InternalGotoBookmark and GetRecord, which copies a row
// into a record buffer; fields then read and write that buffer through GetFieldData and
// SetFieldData, and InternalPost copies it back into the vector. StateBuffer decides which buffer
// the fields see in the current state.
class MemDataSet : public TDataSet {
 public:
  explicit MemDataSet(std::vector<Column> columns) : columns_(std::move(columns)) {
    SetName("Mem");
  }
  // Closing has to happen here, while this class still exists: in the base destructor the
  // overridden InternalClose could no longer be reached.
  ~MemDataSet() override { CloseForDestruction(); }

  // --- test controls
  void AddRow(const std::vector<TFieldValue>& values) {
    // Ids start at 1 and are never reused, so the bookmark of a deleted row can't come to mean
    // another row. The zeroed image makes the columns without a given value null.
    Row row{nextId_++, std::vector<uint8_t>(RecordSize(), 0), {}};
    for (size_t c = 0; c < values.size() && c < columns_.size(); ++c)
      EncodeSlot(c, row.image.data(), ::IsNull(values[c]) ? nullptr : &values[c]);
    rows_.push_back(std::move(row));
  }
  int64_t StoredInt(size_t row, size_t column) const {
    // The value sits one byte behind the flag and may be unaligned, hence the memcpy. This works
    // for columns with an 8-byte integer value; a null column gives 0, because clearing a slot
    // zeroes it.
    int64_t v = 0;
    std::memcpy(&v, rows_[row].image.data() + SlotOffset(column) + 1, sizeof v);
    return v;
  }
  std::vector<int64_t> StoredColumn(size_t column) const {
    std::vector<int64_t> out;
    for (size_t r = 0; r < rows_.size(); ++r) out.push_back(StoredInt(r, column));
    return out;
  }
  const std::string& StoredMemo(size_t row) const { return rows_[row].memo; }
  void SetCanModify(bool value) { canModify_ = value; }
  using TDataSet::BufferCount;
  using TDataSet::CalcFieldsSize;

  // Makes InternalOpen throw at its very end, after the fields are bound and the cursor counts as
  // open, so the base has something to undo.
  bool failOpen = false;
  // The number of coming InternalPost calls that throw before they touch a row; each failure
  // lowers it by one.
  int postFailures = 0;
  int postCalls = 0;
  std::vector<std::string> calls;  // Internal... slots in order

  void SetFiltered(bool value) override {
    TDataSet::SetFiltered(value);
    // The buffers still hold records read under the old setting, so the dataset is read again from
    // the start. It therefore leaves the current record.
    if (Active()) First();
  }

  // Scans this dataset from the start for the first record whose key field equals the first key
  // value. It takes one key field and one result field, and answers an empty vector when nothing
  // matches. The scan moves the real cursor, hence the bookmark, and controls are disabled so that
  // links don't follow it.
  std::vector<TFieldValue> Lookup(const std::string& keyFields,
                                  const std::vector<TFieldValue>& keyValues,
                                  const std::string& resultFields) override {
    const TBookmark here = GetBookmark();
    std::vector<TFieldValue> result;
    DisableControls();
    for (First(); !Eof(); Next()) {
      if (FieldByName(keyFields)->Value() != keyValues.at(0)) continue;
      result.push_back(FieldByName(resultFields)->Value());
      break;
    }
    GotoBookmark(here);
    EnableControls();
    return result;
  }

  std::unique_ptr<TMemoryStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;

 protected:
  // The parentheses zero the buffer, so a fresh one reads as a record with null in each slot.
  uint8_t* AllocRecordBuffer() override { return new uint8_t[BufferSize()](); }
  void FreeRecordBuffer(uint8_t*& buffer) override {
    delete[] buffer;
    buffer = nullptr;
  }
  // Clears the column slots alone. The bookmark and its flag behind them stay, and InternalPost
  // later needs these to place an inserted row.
  void InternalInitRecord(uint8_t* buffer) override { std::memset(buffer, 0, RecordSize()); }
  void ClearCalcFields(uint8_t* buffer) override {
    std::memset(buffer + CalcOffset(), 0, CalcFieldsSize());
  }
  int GetRecordSize() const override { return static_cast<int>(RecordSize()); }

  // Moves the cursor by the mode and fills the buffer with the row, its id, the flag and the
  // calculated fields. With a filter on, rejected rows are passed over by going round the loop;
  // with rows 1 to 5 and only even ones accepted, gmNext from the start reads 1, rejects it and
  // returns 2.
  TGetResult GetRecord(uint8_t* buffer, TGetMode mode, bool) override {
    const int n = static_cast<int>(rows_.size());
    for (;;) {
      switch (mode) {
        case TGetMode::gmCurrent:
          if (cur_ < 0 || cur_ >= n) return TGetResult::grError;
          break;
        case TGetMode::gmNext:
          // Running off the end parks the cursor at n, one behind the last row, so that a
          // following gmPrior finds the last row. With no rows, -1 >= -1 holds and the end is
          // reported at once.
          if (cur_ >= n - 1) {
            cur_ = n;
            return TGetResult::grEOF;
          }
          ++cur_;
          break;
        case TGetMode::gmPrior:
          // The mirror case: the cursor parks at -1, and the next gmNext returns row 0.
          if (cur_ <= 0) {
            cur_ = -1;
            return TGetResult::grBOF;
          }
          --cur_;
          break;
      }
      const Row& row = rows_[cur_];
      std::memcpy(buffer, row.image.data(), RecordSize());
      std::memcpy(buffer + RecordSize(), &row.id, 4);
      buffer[RecordSize() + 4] = static_cast<uint8_t>(TBookmarkFlag::bfCurrent);
      // Calculated fields are filled before the filter runs, so OnFilterRecord can use them too.
      GetCalcFields(buffer);
      if (!Filtered() || Accepted(buffer)) return TGetResult::grOK;
      // A current read has nowhere to move on to; without this return a rejected record would be
      // read again forever.
      if (mode == TGetMode::gmCurrent) return TGetResult::grError;
    }
  }

  void InternalOpen() override {
    calls.push_back("InternalOpen");
    // Definitions come first, then the fields made from them, then the binding. A caller's own
    // fields skip the creation step.
    InternalInitFieldDefs();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    // Only the 4-byte id is the bookmark. The flag in the fifth byte belongs to the buffer and
    // does not travel with it.
    SetBookmarkSize(4);
    open_ = true;
    // Before the first row, so that the first gmNext reads row 0.
    cur_ = -1;
    // BufferSize includes the area of the calculated fields, so the key buffer is sized after the
    // fields are bound. It has the layout of a record buffer, which lets the same slot code serve
    // both.
    keyBuffer_.assign(BufferSize(), 0);
    if (failOpen) DatabaseError("cannot open", Name());
  }
  void InternalClose() override {
    calls.push_back("InternalClose");
    BindFields(false);
    DestroyFields();
    open_ = false;
  }
  bool IsCursorOpen() const override { return open_; }
  void InternalInitFieldDefs() override {
    FieldDefs().Clear();
    for (const Column& c : columns_) FieldDefs().Add(c.name, c.type, c.size);
  }
  void InternalFirst() override { cur_ = -1; }
  void InternalLast() override { cur_ = static_cast<int>(rows_.size()); }
  void InternalGotoBookmark(const uint8_t* bookmark) override {
    int32_t id;
    std::memcpy(&id, bookmark, 4);
    // A record that is gone leaves the cursor nowhere: the next current read fails.
    cur_ = IndexOf(id);
    // One behind the position used for the end, so it is neither a row nor the usual parking
    // place; a gmCurrent read answers grError there.
    if (cur_ < 0) cur_ = static_cast<int>(rows_.size()) + 1;
  }
  void InternalSetToRecord(uint8_t* buffer) override {
    InternalGotoBookmark(buffer + RecordSize());
  }
  void InternalHandleException(std::exception_ptr) override { ++handledExceptions_; }

  void GetBookmarkData(const uint8_t* buffer, uint8_t* data) const override {
    std::memcpy(data, buffer + RecordSize(), 4);
  }
  void SetBookmarkData(uint8_t* buffer, const uint8_t* data) override {
    std::memcpy(buffer + RecordSize(), data, 4);
  }
  TBookmarkFlag GetBookmarkFlag(const uint8_t* buffer) const override {
    return static_cast<TBookmarkFlag>(buffer[RecordSize() + 4]);
  }
  void SetBookmarkFlag(uint8_t* buffer, TBookmarkFlag flag) override {
    buffer[RecordSize() + 4] = static_cast<uint8_t>(flag);
  }

  // Stores the active buffer as a new row or over the row it was read from, and leaves the cursor
  // on it. The simulated failure comes before any change, so a retry starts from the same state.
  void InternalPost() override {
    ++postCalls;
    calls.push_back("InternalPost");
    if (postFailures > 0) {
      --postFailures;
      DatabaseError("post failed", Name());
    }
    uint8_t* buffer = ActiveBuffer();
    std::vector<uint8_t> image(buffer, buffer + RecordSize());
    if (State() == S::dsInsert) {
      // The default is the end, which serves an append. A buffer flagged bfBOF goes to the front.
      size_t pos = rows_.size();
      const TBookmarkFlag flag = GetBookmarkFlag(buffer);
      if (flag == TBookmarkFlag::bfBOF) pos = 0;
      // The buffer carries the id of the row the insert started on, and the new row takes that
      // row's place. With rows 1, 2, 3 and an insert on 2, IndexOf gives 1 and the order becomes
      // 1, new, 2, 3.
      if (flag == TBookmarkFlag::bfInserted) {
        int32_t before;
        std::memcpy(&before, buffer + RecordSize(), 4);
        const int i = IndexOf(before);
        if (i >= 0) pos = static_cast<size_t>(i);
      }
      rows_.insert(rows_.begin() + pos, Row{nextId_++, std::move(image), pendingMemo_});
      cur_ = static_cast<int>(pos);
    } else {
      // An edit finds its row by the id in the buffer, not by cur_: with several buffers the
      // cursor may stand on another row than the active record.
      int32_t id;
      std::memcpy(&id, buffer + RecordSize(), 4);
      cur_ = IndexOf(id);
      if (cur_ < 0) DatabaseError("lost record", Name());
      rows_[cur_].image = std::move(image);
      // A memo that wasn't written during the edit must keep its stored text, so the flag decides
      // here. An insert needs no such test, as InternalInsert has emptied the pending memo.
      if (memoPending_) rows_[cur_].memo = pendingMemo_;
    }
    ClearPending();
  }
  void InternalDelete() override {
    calls.push_back("InternalDelete");
    if (cur_ < 0 || cur_ >= static_cast<int>(rows_.size())) DatabaseError("no record", Name());
    // The cursor keeps its index, which now belongs to the following row, or lies behind the last
    // one if that was deleted.
    rows_.erase(rows_.begin() + cur_);
  }
  // A memo left pending from an earlier edit must not end up in the new record.
  void InternalInsert() override { ClearPending(); }
  void InternalCancel() override { ClearPending(); }
  void InternalSetKey(bool clear) override {
    // Without clear the earlier key values stay, which is how EditKey continues where SetKey left
    // off.
    if (clear) std::fill(keyBuffer_.begin(), keyBuffer_.end(), 0);
  }

  // Answers whether the field has a value, and fills out unless it is null. Without a buffer for
  // the current state the field reads as null.
  bool GetFieldData(TField* field, TFieldValue* out) override {
    uint8_t* buffer = StateBuffer();
    if (!buffer) return false;
    if (field->FieldKind() != TFieldKind::fkData)
      return GetCalcFieldData(buffer + CalcOffset(), field, out);
    // FieldNo counts from 1 and is -1 for a calculated field, so it may serve as an index only
    // after the field kind has been checked.
    const size_t c = static_cast<size_t>(field->FieldNo() - 1);
    // Memo text lives outside the buffer, so this answers only whether there is some; an empty
    // memo counts as null. The text itself goes through CreateBlobStream.
    if (columns_[c].type == TFieldType::ftMemo) return !CurrentMemo().empty();
    return DecodeSlot(c, buffer, out);
  }
  // Writes into the buffer of the current state; a null value clears the slot. The stored row
  // stays as it is until InternalPost.
  void SetFieldData(TField* field, const TFieldValue* value) override {
    uint8_t* buffer = StateBuffer();
    if (!buffer) return;
    if (field->FieldKind() != TFieldKind::fkData)
      SetCalcFieldData(buffer + CalcOffset(), field, value);
    else
      EncodeSlot(static_cast<size_t>(field->FieldNo() - 1), buffer, value);
    const S s = State();
    // Writes made while calculating or filtering are no edits and must not be announced to links.
    // Key state is not excluded, so a key field's change is reported.
    if (s != S::dsCalcFields && s != S::dsFilter && s != S::dsNewValue && s != S::dsInternalCalc)
      DataEvent(TDataEvent::deFieldChange, reinterpret_cast<intptr_t>(field));
  }

  bool GetCanModify() const override { return canModify_; }
  int GetRecordCount() const override { return static_cast<int>(rows_.size()); }
  int GetRecNo() const override {
    // The number is the row's place in the vector counted from 1, with -1 for an empty dataset.
    // Filtered-out rows are counted as well.
    if (IsEmpty()) return -1;
    int32_t id;
    std::memcpy(&id, ActiveBuffer() + RecordSize(), 4);
    return IndexOf(id) + 1;
  }

 public:
  // Orders by the present place of the rows, not by id, since an inserted row has a higher id than
  // those behind it. Two empty bookmarks are equal, and an empty one sorts after any other.
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override {
    if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
    int32_t x, y;
    std::memcpy(&x, a.data(), 4);
    std::memcpy(&y, b.data(), 4);
    const int ix = IndexOf(x), iy = IndexOf(y);
    return ix < iy ? -1 : ix > iy ? 1 : 0;
  }
  int handledExceptions_ = 0;
  // Memo text written during an edit or insert but not yet posted. The separate flag is needed
  // because an empty pending text is a cleared memo, which differs from one that wasn't touched.
  std::string pendingMemo_;
  bool memoPending_ = false;

 private:
  // The image holds the column slots alone; the memo is kept beside it, and the id serves as the
  // bookmark.
  struct Row {
    int32_t id;
    std::vector<uint8_t> image;
    std::string memo;
  };

  // The first byte of a slot is the flag, 1 for a value and 0 for null. Strings follow with their
  // declared size, other types with 8 bytes, and a memo takes no room in the buffer.
  size_t SlotSize(size_t c) const {
    switch (columns_[c].type) {
      case TFieldType::ftMemo:
        return 0;
      case TFieldType::ftString:
        return 1 + columns_[c].size;
      default:
        return 9;
    }
  }
  // In the standard columns Nr takes bytes 0 to 8, so Name starts at 9 and, with 1 + 20 bytes,
  // Betrag at 30. The slots end at 102.
  size_t SlotOffset(size_t c) const {
    size_t offset = 0;
    for (size_t i = 0; i < c; ++i) offset += SlotSize(i);
    return offset;
  }
  size_t RecordSize() const { return SlotOffset(columns_.size()); }
  // Four bytes of id and one of flag lie between the slots and the calculated fields.
  size_t CalcOffset() const { return RecordSize() + 5; }
  size_t BufferSize() const { return CalcOffset() + CalcFieldsSize(); }

  int IndexOf(int32_t id) const {
    for (size_t i = 0; i < rows_.size(); ++i)
      if (rows_[i].id == id) return static_cast<int>(i);
    return -1;
  }

  // Chooses the buffer that field access means in the current state, so the same field object can
  // read the record, the key or a row under test by the filter. Null means there is nothing to
  // access; fields then read as null and writes have no effect.
  uint8_t* StateBuffer() {
    switch (State()) {
      case S::dsBrowse:
      case S::dsBlockRead:
        // An empty dataset may still have a buffer, but its content is no record.
        return IsEmpty() ? nullptr : ActiveBuffer();
      case S::dsEdit:
      case S::dsInsert:
        return ActiveBuffer();
      case S::dsCalcFields:
        return CalcBuffer();
      case S::dsFilter:
        return filterBuffer_;
      case S::dsSetKey:
        return keyBuffer_.data();
      default:
        return nullptr;
    }
  }

  // Asks OnFilterRecord about a row that isn't the active record yet. The temporary state makes
  // StateBuffer return filterBuffer_, so FieldByName in the handler reads the row being tested.
  bool Accepted(uint8_t* buffer) {
    const TDataSetState saved = SetTempState(S::dsFilter);
    filterBuffer_ = buffer;
    bool accept = true;
    try {
      if (OnFilterRecord) OnFilterRecord(this, accept);
    } catch (...) {
      // The state must go back even when the handler throws, or later field access would keep
      // using the filter's buffer.
      RestoreState(saved);
      throw;
    }
    RestoreState(saved);
    return accept;
  }

  void EncodeSlot(size_t c, uint8_t* image, const TFieldValue* value) {
    uint8_t* slot = image + SlotOffset(c);
    // Clearing first removes the rest of a longer text and sets the flag to null, which is already
    // the whole job when there is no value.
    std::memset(slot, 0, SlotSize(c));
    if (!value || SlotSize(c) == 0) return;
    slot[0] = 1;
    if (const auto* s = std::get_if<std::string>(value))
      std::memcpy(slot + 1, s->data(), std::min<size_t>(s->size(), columns_[c].size));
    if (const auto* i = std::get_if<int64_t>(value)) std::memcpy(slot + 1, i, 8);
    if (const auto* d = std::get_if<double>(value)) std::memcpy(slot + 1, d, 8);
    if (const auto* b = std::get_if<bool>(value)) slot[1] = *b;
  }

  // A false answer means null and leaves out untouched. A null out asks for the flag alone.
  bool DecodeSlot(size_t c, const uint8_t* image, TFieldValue* out) const {
    const uint8_t* slot = image + SlotOffset(c);
    if (slot[0] == 0) return false;
    if (!out) return true;
    switch (columns_[c].type) {
      // A text that fills its slot has no terminator, so the length is limited to the column size.
      case TFieldType::ftString:
        *out = std::string(reinterpret_cast<const char*>(slot + 1),
                           strnlen(reinterpret_cast<const char*>(slot + 1), columns_[c].size));
        break;
      case TFieldType::ftBoolean:
        *out = slot[1] != 0;
        break;
      case TFieldType::ftFloat:
      case TFieldType::ftCurrency:
      case TFieldType::ftBCD:
      case TFieldType::ftDateTime: {
        double d;
        std::memcpy(&d, slot + 1, 8);
        *out = d;
        break;
      }
      // Integers of each width, and dates and times too, are stored as 8-byte integers: day
      // numbers for dates, milliseconds for times.
      default: {
        int64_t i;
        std::memcpy(&i, slot + 1, 8);
        *out = i;
      }
    }
    return true;
  }

  // While editing or inserting, pending text hides the stored one. A new record without pending
  // text has an empty memo; otherwise the row is found by the id in the active buffer.
  std::string CurrentMemo() const {
    const S s = State();
    if ((s == S::dsEdit || s == S::dsInsert) && memoPending_) return pendingMemo_;
    if (s == S::dsInsert || IsEmpty()) return {};
    int32_t id;
    std::memcpy(&id, ActiveBuffer() + RecordSize(), 4);
    const int i = IndexOf(id);
    return i < 0 ? std::string() : rows_[i].memo;
  }
  void ClearPending() {
    pendingMemo_.clear();
    memoPending_ = false;
  }

  friend class MemBlobStream;
  std::vector<Column> columns_;
  std::vector<Row> rows_;
  int32_t nextId_ = 1;
  int cur_ = -1;
  bool open_ = false;
  bool canModify_ = true;
  // Borrowed from GetRecord for the duration of one filter call; it isn't owned here.
  uint8_t* filterBuffer_ = nullptr;
  std::vector<uint8_t> keyBuffer_;
};

// Hands what was written to the record's pending memo when released, as a table's stream does.
class MemBlobStream : public TMemoryStream {
 public:
  // Keeps a reference to the dataset and writes to it on destruction, so the stream must be
  // released before the dataset goes.
  MemBlobStream(MemDataSet& owner, TBlobStreamMode mode) : owner_(owner), mode_(mode) {}
  ~MemBlobStream() override {
    // A stream opened for reading must not mark the memo as changed, or the next post would take
    // its text as new.
    if (mode_ == TBlobStreamMode::bmRead) return;
    owner_.pendingMemo_ = ToString();
    owner_.memoPending_ = true;
  }

 private:
  MemDataSet& owner_;
  TBlobStreamMode mode_;
};

// Outside bmWrite the stream starts with the present text, pending or stored. The field isn't
// looked at, as a row has room for a single memo.
std::unique_ptr<TMemoryStream> MemDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  auto stream = std::make_unique<MemBlobStream>(*this, mode);
  if (mode != TBlobStreamMode::bmWrite) {
    stream->Write(CurrentMemo());
    // The fill left the position at the end, where a reader would get nothing.
    stream->SetPosition(0);
  }
  return stream;
}

// Records what reaches a data link.
class RecordingLink : public TDataLink {
 public:
  // One word per notification, in order of arrival. Tests compare the joined text, so both an
  // extra and a missing notification fail.
  std::vector<std::string> log;
  // Emptying the log means that each check covers just the steps since the previous call.
  std::string Take() {
    std::string all;
    for (const std::string& s : log) all += (all.empty() ? "" : " ") + s;
    log.clear();
    return all;
  }

 protected:
  void ActiveChanged() override { log.push_back(Active() ? "active" : "inactive"); }
  void EditingChanged() override { log.push_back(Editing() ? "editing" : "browsing"); }
  void RecordChanged(TField* field) override {
    log.push_back("record:" + (field ? field->FieldName() : std::string("-")));
  }
  void DataSetChanged() override { log.push_back("changed"); }
  void DataSetScrolled(int distance) override {
    log.push_back("scrolled:" + std::to_string(distance));
  }
  void UpdateData() override { log.push_back("update"); }
  void CheckBrowseMode() override { log.push_back("check"); }
};

// The order counts: tests reach columns by index, StoredColumn(0) being Nr, and AddRows fills the
// first two.
std::vector<Column> StandardColumns() {
  return {{"Nr", TFieldType::ftInteger},       {"Name", TFieldType::ftString, 20},
          {"Betrag", TFieldType::ftFloat},     {"Aktiv", TFieldType::ftBoolean},
          {"Datum", TFieldType::ftDate},       {"Zeit", TFieldType::ftTime},
          {"Stempel", TFieldType::ftDateTime}, {"Klein", TFieldType::ftSmallint},
          {"Wort", TFieldType::ftWord},        {"Gross", TFieldType::ftLargeint},
          {"Notiz", TFieldType::ftMemo}};
}

class MemFixture : public ::testing::Test {
 protected:
  MemFixture() : ds(StandardColumns()) {}

  // Rows are numbered from 1 with names R1, R2 and so on; the remaining columns are null. Nr
  // equals the record number as long as nothing is inserted or deleted.
  void AddRows(int n) {
    for (int i = 1; i <= n; ++i) ds.AddRow({int64_t{i}, std::string("R") + std::to_string(i)});
  }
  // Writes every dataset event into the log, by name.
  void RecordEvents() {
    // The inner lambda copies the name but reaches the log through the fixture, so the handlers
    // may be used while the fixture exists.
    auto rec = [this](const char* name) {
      return [this, name](TDataSet*) { events.push_back(name); };
    };
    ds.BeforeOpen = rec("BeforeOpen");
    ds.AfterOpen = rec("AfterOpen");
    ds.BeforeClose = rec("BeforeClose");
    ds.AfterClose = rec("AfterClose");
    ds.BeforeInsert = rec("BeforeInsert");
    ds.AfterInsert = rec("AfterInsert");
    ds.BeforeEdit = rec("BeforeEdit");
    ds.AfterEdit = rec("AfterEdit");
    ds.BeforePost = rec("BeforePost");
    ds.AfterPost = rec("AfterPost");
    ds.BeforeCancel = rec("BeforeCancel");
    ds.AfterCancel = rec("AfterCancel");
    ds.BeforeDelete = rec("BeforeDelete");
    ds.AfterDelete = rec("AfterDelete");
    ds.BeforeScroll = rec("BeforeScroll");
    ds.AfterScroll = rec("AfterScroll");
    ds.OnNewRecord = rec("OnNewRecord");
  }
  std::string TakeEvents() {
    std::string all;
    for (const std::string& s : events) all += (all.empty() ? "" : " ") + s;
    events.clear();
    return all;
  }
  // Makes the ring hold the given number of records, as a grid's link would.
  void UseBuffers(int count) {
    source.SetDataSet(&ds);
    wide.SetBufferCount(count);
    wide.SetDataSource(&source);
  }
  int Nr() { return ds.FieldByName("Nr")->AsInteger(); }
  // Turns an exception into its text, so one comparison checks both that an operation fails and
  // why. An operation that succeeds gives a text no error message uses.
  std::string ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(no error)";
  }

  // Declared before the source and the link, so it is destroyed after them.
  MemDataSet ds;
  TDataSource source;
  RecordingLink wide;
  std::vector<std::string> events;
};

// ------------------------------------------------------------------ opening and fields

class DataSetOpen : public MemFixture {};

// Runs once on an empty table and once with two rows. AfterScroll needs a record to arrive at, so
// the empty open goes without it, and Bof and Eof are then both true. Default fields are made anew
// by each open and gone after the close.
TEST_F(DataSetOpen, EventsInOrderAndDefaultFieldsLiveWhileOpen) {
  RecordEvents();
  for (int rows : {0, 2}) {
    SCOPED_TRACE(rows);
    AddRows(rows);
    ds.Open();
    EXPECT_EQ(TakeEvents(), rows ? "BeforeOpen AfterOpen AfterScroll" : "BeforeOpen AfterOpen");
    EXPECT_EQ(ds.State(), S::dsBrowse);
    EXPECT_EQ(ds.IsEmpty(), rows == 0);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.Eof(), rows == 0);
    ASSERT_EQ(ds.FieldCount(), 11);
    EXPECT_EQ(ds.Fields()[0]->FieldNo(), 1);
    EXPECT_EQ(ds.Fields()[10]->FieldNo(), 11);
    EXPECT_NE(dynamic_cast<TMemoField*>(ds.FieldByName("Notiz")), nullptr);
    EXPECT_NE(dynamic_cast<TSmallintField*>(ds.FieldByName("Klein")), nullptr);
    EXPECT_EQ(ds.BlobFieldCount(), 1);
    ds.Close();
    EXPECT_EQ(TakeEvents(), "BeforeClose AfterClose");
    EXPECT_EQ(ds.State(), S::dsInactive);
    EXPECT_EQ(ds.FieldCount(), 0);
  }
}

// InternalOpen has already bound fields and opened the cursor when it throws, so InternalClose
// must run to undo that. Handlers hear BeforeOpen alone: there was no open to complete and none to
// close. The second open shows that nothing was left behind.
TEST_F(DataSetOpen, FailedOpenClosesTheCursorAgainAndStaysInactive) {
  RecordEvents();
  ds.failOpen = true;
  EXPECT_EQ(ErrorOf([&] { ds.Open(); }), "Mem: cannot open");
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.calls, (std::vector<std::string>{"InternalOpen", "InternalClose"}));
  EXPECT_EQ(TakeEvents(), "BeforeOpen");
  EXPECT_EQ(ds.FieldCount(), 0);
  ds.failOpen = false;
  ds.Open();
  EXPECT_TRUE(ds.Active());
}

TEST_F(DataSetOpen, FieldLookupByNameIgnoresCase) {
  ds.Open();
  EXPECT_EQ(ds.FieldByName("nAME"), ds.Fields()[1]);
  EXPECT_EQ(ds.FindField("Nope"), nullptr);
  EXPECT_EQ(ErrorOf([&] { ds.FieldByName("Nope"); }), "Mem: Field 'Nope' not found");
  // Blanks after the semicolon are no part of the name.
  EXPECT_EQ(ds.GetFieldList("Nr; Betrag"),
            (std::vector<TField*>{ds.FieldByName("Nr"), ds.FieldByName("Betrag")}));
  EXPECT_EQ(ErrorOf([&] { ds.Fields().Add(std::make_unique<TIntegerField>("X")); }),
            "Mem: Cannot perform this operation on an open dataset");
}

// Fields added before the open are used in place of default ones, bind to columns whatever the
// case of their names, and survive the close. A calculated field has no column and so no field
// number.
TEST_F(DataSetOpen, PersistentFieldsBindByNameAndType) {
  auto* nr = ds.Fields().Add(std::make_unique<TIntegerField>("NR"));
  auto* calc = ds.Fields().Add(std::make_unique<TFloatField>("Doppelt"));
  calc->SetFieldKind(TFieldKind::fkCalculated);
  EXPECT_EQ(ErrorOf([&] { ds.Fields().Add(std::make_unique<TIntegerField>("nr")); }),
            "Mem: Duplicate field name 'nr'");
  ds.Open();
  EXPECT_EQ(ds.FieldCount(), 2);  // persistent fields only
  EXPECT_EQ(nr->FieldNo(), 1);
  EXPECT_EQ(calc->FieldNo(), -1);
  // One flag byte and the 8 bytes of the float.
  EXPECT_EQ(ds.CalcFieldsSize(), 9);
  ds.Close();
  EXPECT_EQ(ds.FieldCount(), 2);  // they outlive the cursor

  struct Case {
    std::unique_ptr<TField> field;
    const char* error;
  };
  Case cases[] = {{std::make_unique<TStringField>("Nr"), "Mem: Type mismatch for field 'Nr'"},
                  {std::make_unique<TIntegerField>("Fehlt"), "Mem: Field 'Fehlt' not found"}};
  for (Case& c : cases) {
    // Each case gets its own dataset, because a field that can't bind would stay in the list and
    // make later opens fail as well.
    MemDataSet other(StandardColumns());
    other.Fields().Add(std::move(c.field));
    EXPECT_EQ(ErrorOf([&] { other.Open(); }), c.error);
    EXPECT_FALSE(other.Active());
  }
}

// ------------------------------------------------------------------ navigation

// The same walk with a ring of one buffer (a table read record by record) and of three (a grid).
class DataSetNavigation : public MemFixture, public ::testing::WithParamInterface<int> {};

// Each step starts where the one before ended, so their order matters. The moved count tells how
// far MoveBy really got: 5 from record 4 gives 1, and -9 from record 4 gives -3. Bof and Eof
// appear when a move meets an end or First or Last is called, not merely by standing on the
// outermost record.
TEST_P(DataSetNavigation, WalksThroughTheRecordsWithBofAndEof) {
  UseBuffers(GetParam());
  AddRows(5);
  ds.Open();
  EXPECT_EQ(ds.BufferCount(), GetParam());
  struct Step {
    const char* name;
    std::function<int()> move;
    int moved, nr;
    bool bof, eof;
  };
  const Step steps[] = {
      {"open", [] { return 0; }, 0, 1, true, false},
      {"next",
       [&] {
         ds.Next();
         return 0;
       },
       0, 2, false, false},
      {"moveby 2", [&] { return ds.MoveBy(2); }, 2, 4, false, false},
      {"moveby 5", [&] { return ds.MoveBy(5); }, 1, 5, false, true},
      {"next at eof", [&] { return ds.MoveBy(1); }, 0, 5, false, true},
      {"prior",
       [&] {
         ds.Prior();
         return 0;
       },
       0, 4, false, false},
      {"moveby -9", [&] { return ds.MoveBy(-9); }, -3, 1, true, false},
      {"prior at bof", [&] { return ds.MoveBy(-1); }, 0, 1, true, false},
      {"last",
       [&] {
         ds.Last();
         return 0;
       },
       0, 5, false, true},
      {"moveby -2", [&] { return ds.MoveBy(-2); }, -2, 3, false, false},
      {"first",
       [&] {
         ds.First();
         return 0;
       },
       0, 1, true, false},
      {"moveby 3", [&] { return ds.MoveBy(3); }, 3, 4, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.move(), s.moved);
    EXPECT_EQ(Nr(), s.nr);
    EXPECT_EQ(ds.Bof(), s.bof);
    EXPECT_EQ(ds.Eof(), s.eof);
    // Holds because the rows are numbered 1 to 5 in their stored order.
    EXPECT_EQ(ds.RecNo(), s.nr);
  }
  EXPECT_EQ(ds.RecordCount(), 5);
}

TEST_P(DataSetNavigation, ScrollEventsOnlyForMoves) {
  UseBuffers(GetParam());
  AddRows(2);
  ds.Open();
  RecordEvents();
  ds.Next();
  EXPECT_EQ(TakeEvents(), "BeforeScroll AfterScroll");
  ds.Next();  // already at the end: Eof set, nothing moved
  EXPECT_TRUE(ds.Eof());
  // Of these two calls the first has to look for a further record and announces one scroll pair.
  // Once Eof is set, the second returns without events.
  ds.Next();
  EXPECT_EQ(TakeEvents(), "BeforeScroll AfterScroll");
  ds.First();
  ds.Last();
  EXPECT_EQ(TakeEvents(), "BeforeScroll AfterScroll BeforeScroll AfterScroll");
}

TEST_P(DataSetNavigation, EmptyDatasetHasNoRecord) {
  UseBuffers(GetParam());
  ds.Open();
  // The unary plus turns each lambda into a plain function pointer, which gives the list one
  // common type.
  for (auto move : {+[](TDataSet& d) { d.First(); }, +[](TDataSet& d) { d.Last(); },
                    +[](TDataSet& d) { d.Next(); }}) {
    move(ds);
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.FieldByName("Nr")->IsNull());
    EXPECT_TRUE(ds.GetBookmark().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Buffers, DataSetNavigation, ::testing::Values(1, 3));

// ------------------------------------------------------------------ editing

class DataSetEditing : public MemFixture, public ::testing::WithParamInterface<int> {};

// Fields write to the buffer, so the stored rows change with Post alone. The second edit shows the
// reverse: Cancel brings back 20 on screen and leaves the rows as they were.
TEST_P(DataSetEditing, EditPostAndCancelWithEventsAndStates) {
  UseBuffers(GetParam());
  AddRows(3);
  ds.Open();
  ds.Next();
  RecordEvents();
  ds.Edit();
  EXPECT_EQ(TakeEvents(), "BeforeEdit AfterEdit");
  EXPECT_EQ(ds.State(), S::dsEdit);
  EXPECT_FALSE(ds.Modified());
  ds.FieldByName("Nr")->SetAsInteger(20);
  EXPECT_TRUE(ds.Modified());
  ds.Post();
  EXPECT_EQ(TakeEvents(), "BeforePost AfterPost");
  EXPECT_EQ(ds.State(), S::dsBrowse);
  EXPECT_EQ(Nr(), 20);
  EXPECT_EQ(ds.StoredColumn(0), (std::vector<int64_t>{1, 20, 3}));

  ds.Edit();
  ds.FieldByName("Nr")->SetAsInteger(99);
  ds.Cancel();
  EXPECT_EQ(TakeEvents(), "BeforeEdit AfterEdit BeforeCancel AfterCancel");
  EXPECT_EQ(Nr(), 20);
  EXPECT_EQ(ds.StoredColumn(0), (std::vector<int64_t>{1, 20, 3}));
}

TEST_P(DataSetEditing, InsertGoesBeforeTheCurrentRecordAppendAfterTheLast) {
  UseBuffers(GetParam());
  AddRows(3);
  ds.OnNewRecord = [](TDataSet* d) { d->FieldByName("Name")->SetAsString("neu"); };
  ds.Open();
  ds.Next();  // on 2
  ds.Insert();
  EXPECT_EQ(ds.State(), S::dsInsert);
  // OnNewRecord has already set Name, yet that must not count as a change, or leaving an untouched
  // insert would store it.
  EXPECT_FALSE(ds.Modified());  // the new record's defaults are no change
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "neu");
  EXPECT_TRUE(ds.FieldByName("Nr")->IsNull());
  ds.FieldByName("Nr")->SetAsInteger(15);
  ds.Post();
  EXPECT_EQ(ds.StoredColumn(0), (std::vector<int64_t>{1, 15, 2, 3}));
  EXPECT_EQ(Nr(), 15);
  // Moving on from the new record must reach 2, the row it was put before; this fails if the ring
  // is not read again around the new row.
  ds.Next();
  EXPECT_EQ(Nr(), 2);

  ds.First();
  ds.Append();
  ds.FieldByName("Nr")->SetAsInteger(40);
  ds.Post();
  EXPECT_EQ(ds.StoredColumn(0), (std::vector<int64_t>{1, 15, 2, 3, 40}));
  EXPECT_EQ(Nr(), 40);
  ds.Prior();
  EXPECT_EQ(Nr(), 3);
}

// An insert leaves the current record and its cancel returns to it, which is why both announce a
// scroll. After a cancelled append the dataset stands on the last record, not on 2 where Append
// was called.
TEST_P(DataSetEditing, CancelledInsertReturnsToWhereItStarted) {
  UseBuffers(GetParam());
  AddRows(3);
  ds.Open();
  RecordEvents();
  ds.Next();
  TakeEvents();
  ds.Insert();
  EXPECT_EQ(TakeEvents(), "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll");
  ds.Cancel();
  EXPECT_EQ(TakeEvents(), "BeforeCancel BeforeScroll AfterCancel AfterScroll");
  EXPECT_EQ(Nr(), 2);
  ds.Append();
  ds.Cancel();
  EXPECT_EQ(Nr(), 3);
  EXPECT_EQ(ds.StoredColumn(0), (std::vector<int64_t>{1, 2, 3}));
}

// Deleting 2 shows 3, which has moved up. Deleting 3 then has no successor, so the new last record
// 1 becomes current, and with the last one gone a further delete is refused.
TEST_P(DataSetEditing, DeleteMovesToTheNextOrTheNewLastRecord) {
  UseBuffers(GetParam());
  AddRows(3);
  ds.Open();
  RecordEvents();
  ds.Next();
  TakeEvents();
  ds.Delete();
  EXPECT_EQ(TakeEvents(), "BeforeDelete BeforeScroll AfterDelete AfterScroll");
  EXPECT_EQ(Nr(), 3);
  ds.Delete();
  EXPECT_EQ(Nr(), 1);
  ds.Delete();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_EQ(ErrorOf([&] { ds.Delete(); }),
            "Mem: Cannot perform this operation on an empty dataset");
}

// Moving away ends an edit by itself: with nothing modified it is cancelled, otherwise posted.
// Either way that happens before the scroll is announced, so handlers see the old record finished
// first.
TEST_P(DataSetEditing, LeavingAnEditPostsOnlyWhatChanged) {
  UseBuffers(GetParam());
  AddRows(3);
  ds.Open();
  RecordEvents();
  ds.Edit();
  ds.Next();  // nothing changed: cancelled
  EXPECT_EQ(TakeEvents(), "BeforeEdit AfterEdit BeforeCancel AfterCancel BeforeScroll AfterScroll");
  ds.Edit();
  ds.FieldByName("Nr")->SetAsInteger(22);
  ds.Next();
  EXPECT_EQ(TakeEvents(), "BeforeEdit AfterEdit BeforePost AfterPost BeforeScroll AfterScroll");
  EXPECT_EQ(ds.StoredColumn(0), (std::vector<int64_t>{1, 22, 3}));
  EXPECT_EQ(Nr(), 3);
}

INSTANTIATE_TEST_SUITE_P(Buffers, DataSetEditing, ::testing::Values(1, 3));

class DataSetEditRules : public MemFixture {};

// There is no record to edit, so Edit starts an insert, and the post then adds a row.
TEST_F(DataSetEditRules, EditOfAnEmptyDatasetInserts) {
  ds.Open();
  ds.Edit();
  EXPECT_EQ(ds.State(), S::dsInsert);
  ds.FieldByName("Nr")->SetAsInteger(1);
  ds.Post();
  EXPECT_EQ(ds.StoredColumn(0), (std::vector<int64_t>{1}));
}

TEST_F(DataSetEditRules, StateErrors) {
  AddRows(1);
  EXPECT_EQ(ErrorOf([&] { ds.First(); }), "Mem: Cannot perform this operation on a closed dataset");
  ds.Open();
  EXPECT_EQ(ErrorOf([&] { ds.Post(); }), "Mem: Dataset not in edit or insert mode");
  ds.SetCanModify(false);
  // The four operations share one signature and are called through member pointers. The refusal
  // must come before a state change, which the check for dsBrowse afterwards confirms.
  for (auto op : {&TDataSet::Edit, &TDataSet::Insert, &TDataSet::Append, &TDataSet::Delete})
    EXPECT_EQ(ErrorOf([&] { (ds.*op)(); }), "Mem: Cannot modify a read-only dataset");
  EXPECT_EQ(ds.State(), S::dsBrowse);
}

// daFail passes on the original error and daAbort replaces it; both leave the dataset in its edit
// so the user can go on. daRetry calls InternalPost again: one failure is set up, so the second
// call succeeds and two are counted.
TEST_F(DataSetEditRules, PostErrorHandlerChoosesFailAbortOrRetry) {
  AddRows(1);
  ds.Open();
  struct Case {
    TDataAction action;
    const char* outcome;
    S state;
    int calls;
  };
  for (const Case& c : {Case{TDataAction::daFail, "Mem: post failed", S::dsEdit, 1},
                        Case{TDataAction::daAbort, "Operation aborted", S::dsEdit, 1},
                        Case{TDataAction::daRetry, "(no error)", S::dsBrowse, 2}}) {
    ds.postCalls = 0;
    ds.postFailures = 1;
    std::string seen;
    ds.OnPostError = [&](TDataSet*, EDatabaseError& e, TDataAction& action) {
      seen = e.what();
      action = c.action;
    };
    ds.Edit();
    ds.FieldByName("Nr")->SetAsInteger(7);
    EXPECT_EQ(ErrorOf([&] { ds.Post(); }), c.outcome);
    EXPECT_EQ(seen, "Mem: post failed");
    EXPECT_EQ(ds.State(), c.state);
    EXPECT_EQ(ds.postCalls, c.calls);
    // Ends the edit that fail and abort leave open, so the next case starts from browsing. The
    // retry comes last, hence 7 is stored once the loop ends.
    ds.Cancel();
  }
  EXPECT_EQ(ds.StoredColumn(0), (std::vector<int64_t>{7}));
}

// ------------------------------------------------------------------ field access

class DataSetFields : public MemFixture {
 protected:
  // The tests start inside an edit of record R1, as most of them write fields. Those that need
  // another state cancel first.
  void SetUp() override {
    AddRows(1);
    ds.Open();
    ds.Edit();
  }
  TField* F(const char* name) { return ds.FieldByName(name); }
};

TEST_F(DataSetFields, WritingOutsideAnEditRaises) {
  ds.Cancel();
  EXPECT_EQ(ErrorOf([&] { F("Name")->SetAsString("x"); }), "Mem: Dataset not in edit mode.");
  EXPECT_EQ(ErrorOf([&] { F("Nr")->Clear(); }), "Mem: Dataset not in edit mode.");
  EXPECT_EQ(F("Name")->AsString(), "R1");
}

// Each case writes a field in one form and reads its text, within the same edit. A halfway value
// goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and currency keeps four decimals. A
// date drops the time of a date-time and a time drops its day.
TEST_F(DataSetFields, ConversionsBetweenValueForms) {
  struct Case {
    const char* field;
    std::function<void(TField*)> write;
    const char* text;
  };
  const Case cases[] = {
      {"Nr", [](TField* f) { f->SetAsString(" 42 "); }, "42"},
      {"Nr", [](TField* f) { f->SetAsFloat(2.5); }, "2"},  // halves to even
      {"Nr", [](TField* f) { f->SetAsFloat(3.5); }, "4"},
      {"Nr", [](TField* f) { f->SetAsBoolean(true); }, "1"},
      {"Nr", [](TField* f) { f->SetValue(std::string("-7")); }, "-7"},
      {"Gross", [](TField* f) { f->SetAsString("5000000000"); }, "5000000000"},
      {"Betrag", [](TField* f) { f->SetAsString("1234.5"); }, "1234.5"},
      {"Betrag", [](TField* f) { f->SetAsString("0.1"); }, "0.1"},
      {"Betrag", [](TField* f) { f->SetAsInteger(3); }, "3"},
      {"Betrag", [](TField* f) { f->SetAsCurrency(1.23456); }, "1.2346"},
      {"Betrag", [](TField* f) { f->SetAsFloat(1e20); }, "1e+20"},
      {"Aktiv", [](TField* f) { f->SetAsString("t"); }, "True"},
      {"Aktiv", [](TField* f) { f->SetAsString("FALSE"); }, "False"},
      {"Aktiv", [](TField* f) { f->SetAsString("1"); }, "True"},
      {"Aktiv", [](TField* f) { f->SetAsInteger(0); }, "False"},
      {"Datum", [](TField* f) { f->SetAsString("2024-02-29"); }, "2024-02-29"},
      {"Datum", [](TField* f) { f->SetAsDateTime(45351.75); }, "2024-02-29"},
      {"Datum", [](TField* f) { f->SetValue(int64_t{0}); }, "1899-12-30"},
      {"Zeit", [](TField* f) { f->SetAsString("13:45:10.5"); }, "13:45:10.500"},
      {"Zeit", [](TField* f) { f->SetAsDateTime(45351.25); }, "06:00:00"},
      {"Stempel", [](TField* f) { f->SetAsString("2024-02-29 06:00"); }, "2024-02-29 06:00:00"},
      {"Stempel", [](TField* f) { f->SetAsString("2024-02-29"); }, "2024-02-29"},
      {"Stempel", [](TField* f) { f->SetAsDateTime(-1.25); }, "1899-12-29 06:00:00"},
      {"Name", [](TField* f) { f->SetAsFloat(0.1); }, "0.1"},
      {"Name", [](TField* f) { f->SetAsBoolean(false); }, "False"},
      {"Name", [](TField* f) { f->SetAsDateTime(45351.25); }, "2024-02-29 06:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " -> " + c.text);
    c.write(F(c.field));
    EXPECT_EQ(F(c.field)->AsString(), c.text);
    EXPECT_EQ(F(c.field)->DisplayText(), c.text);
  }
  // Reading across forms.
  F("Datum")->SetAsString("2024-02-29");
  EXPECT_EQ(F("Datum")->AsDateTime(), 45351.0);
  // The raw value of a date is its day number and that of a time is milliseconds, while AsDateTime
  // expresses both as days: 06:00 is 21600000 raw and 0.25 as a date-time.
  EXPECT_EQ(F("Datum")->Value(), TFieldValue(int64_t{45351}));
  F("Zeit")->SetAsString("06:00");
  EXPECT_EQ(F("Zeit")->AsDateTime(), 0.25);
  EXPECT_EQ(F("Zeit")->Value(), TFieldValue(int64_t{6 * 3600 * 1000}));
  F("Betrag")->SetAsFloat(2.5);
  EXPECT_EQ(F("Betrag")->AsInteger(), 2);
  EXPECT_TRUE(F("Betrag")->AsBoolean());
  F("Name")->SetAsString("12");
  EXPECT_EQ(F("Name")->AsInteger(), 12);
  EXPECT_EQ(F("Name")->AsFloat(), 12.0);
  F("Name")->SetAsString("Ja");
  // Reading a text that is no known true word gives false and raises nothing, unlike writing such
  // a text to a boolean field.
  EXPECT_FALSE(F("Name")->AsBoolean());
  F("Name")->SetAsString("Yes");
  EXPECT_TRUE(F("Name")->AsBoolean());
}

// A refused write names the field and either the text or the range. The value 1 shifted by 40 is
// 1099511627776, which exceeds 32 bits but fits the large integer field.
TEST_F(DataSetFields, RefusedConversionsAndRanges) {
  struct Case {
    std::function<void()> op;
    const char* error;
  };
  const Case cases[] = {
      {[&] { F("Nr")->SetAsString("12a"); }, "'12a' is not a valid integer value for field 'Nr'"},
      {[&] { F("Betrag")->SetAsString("1,5"); },
       "'1,5' is not a valid floating point value for field 'Betrag'"},
      {[&] { F("Aktiv")->SetAsString("ja"); },
       "'ja' is not a valid boolean value for field 'Aktiv'"},
      {[&] { F("Datum")->SetAsString("2023-02-29"); },
       "'2023-02-29' is not a valid date value for field 'Datum'"},
      {[&] { F("Zeit")->SetAsString("24:00"); },
       "'24:00' is not a valid time value for field 'Zeit'"},
      {[&] { F("Klein")->SetAsInteger(40000); },
       "40000 is not a valid value for field 'Klein'. The allowed range is -32768 to 32767"},
      {[&] { F("Wort")->SetAsInteger(-1); },
       "-1 is not a valid value for field 'Wort'. The allowed range is 0 to 65535"},
      {[&] { F("Nr")->SetAsLargeInt(int64_t{1} << 40); },
       "1099511627776 is not a valid value for field 'Nr'. The allowed range is -2147483648 to "
       "2147483647"},
      {[&] { F("Aktiv")->SetAsDateTime(1.0); }, "Cannot access field 'Aktiv' as type DateTime"},
      {[&] { F("Datum")->SetAsBoolean(true); }, "Cannot access field 'Datum' as type Boolean"},
      {[&] {
         F("Gross")->SetAsLargeInt(int64_t{1} << 40);
         // The value is stored without complaint; it is the narrower read that must refuse it
         // rather than cut it off.
         F("Gross")->AsInteger();
       },
       "1099511627776 is not a valid value for field 'Gross'. The allowed range is -2147483648 to "
       "2147483647"},
      {[&] {
         F("Datum")->SetAsString("2024-01-01");
         F("Datum")->AsBoolean();
       },
       "Cannot access field 'Datum' as type Boolean"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.op), c.error);
}

// A new record without defaults has null in its fields. Null reads as an empty text, zero or
// false, so these results alone can't tell it from a real value; IsNull can.
TEST_F(DataSetFields, NullValues) {
  ds.Cancel();
  ds.Insert();
  for (const char* name : {"Nr", "Name", "Betrag", "Aktiv", "Datum", "Stempel", "Notiz"}) {
    SCOPED_TRACE(name);
    TField* f = F(name);
    EXPECT_TRUE(f->IsNull());
    EXPECT_TRUE(IsNull(f->Value()));
    EXPECT_EQ(f->AsString(), "");
    EXPECT_EQ(f->AsFloat(), 0.0);
    EXPECT_FALSE(f->AsBoolean());
  }
  F("Nr")->SetAsInteger(5);
  EXPECT_FALSE(F("Nr")->IsNull());
  F("Nr")->SetAsString("");  // an empty text clears a number
  EXPECT_TRUE(F("Nr")->IsNull());
  F("Name")->SetAsString("x");
  F("Name")->Clear();
  EXPECT_TRUE(F("Name")->IsNull());
  F("Betrag")->SetValue(TFieldValue{});
  EXPECT_TRUE(F("Betrag")->IsNull());
}

TEST_F(DataSetFields, ReadOnlyFieldIsWritableOnlyInKeyState) {
  F("Nr")->SetReadOnly(true);
  EXPECT_EQ(ErrorOf([&] { F("Nr")->SetAsInteger(3); }), "Field 'Nr' cannot be modified");
  EXPECT_FALSE(F("Nr")->CanModify());
  EXPECT_TRUE(F("Name")->CanModify());
  ds.Cancel();
  // In key state the write goes to the key buffer and not to the record, so read-only doesn't
  // apply. After the cancel the record still shows 1.
  ds.SetKey();
  F("Nr")->SetAsInteger(3);
  EXPECT_EQ(Nr(), 3);
  ds.Cancel();
  EXPECT_EQ(Nr(), 1);
}

// While OnValidate runs the field already reads as the new value, although it isn't accepted yet.
// A throw there discards it: the field reads "good" again and OnChange isn't called for the
// refused text.
TEST_F(DataSetFields, OnValidateSeesTheNewValueAndMayRefuseItOnChangeFollows) {
  std::vector<std::string> log;
  F("Name")->OnValidate = [&](TField* f) {
    log.push_back("validate:" + f->AsString());
    if (f->AsString() == "bad") throw EDatabaseError("refused");
  };
  F("Name")->OnChange = [&](TField* f) { log.push_back("change:" + f->AsString()); };
  F("Name")->SetAsString("good");
  EXPECT_EQ(ErrorOf([&] { F("Name")->SetAsString("bad"); }), "refused");
  EXPECT_EQ(F("Name")->AsString(), "good");
  EXPECT_EQ(log, (std::vector<std::string>{"validate:good", "change:good", "validate:bad"}));
}

// ------------------------------------------------------------------ blobs

class DataSetBlob : public MemFixture {};

// Written text stays pending with the dataset and reaches the row at Post. Cancelling after a
// Clear drops the pending empty memo, so the stored text shows again. The field pointer stays
// usable throughout, as default fields live until the close.
TEST_F(DataSetBlob, MemoTravelsThroughStreamsAndPostsWithTheRecord) {
  AddRows(2);
  ds.Open();
  TField* memo = ds.FieldByName("Notiz");
  EXPECT_TRUE(memo->IsBlob());
  EXPECT_TRUE(memo->IsNull());
  EXPECT_EQ(ErrorOf([&] { memo->SetAsString("x"); }), "Mem: Dataset not in edit mode.");
  ds.Edit();
  memo->SetAsString("Zeile 1\nZeile 2");
  EXPECT_TRUE(ds.Modified());
  EXPECT_EQ(memo->AsString(), "Zeile 1\nZeile 2");
  ds.Post();
  EXPECT_EQ(ds.StoredMemo(0), "Zeile 1\nZeile 2");
  ds.Next();
  EXPECT_TRUE(memo->IsNull());
  ds.Prior();
  EXPECT_EQ(memo->AsString(), "Zeile 1\nZeile 2");
  ds.Edit();
  memo->Clear();
  EXPECT_TRUE(memo->IsNull());
  ds.Cancel();
  EXPECT_EQ(memo->AsString(), "Zeile 1\nZeile 2");
}

// ------------------------------------------------------------------ bookmarks

class DataSetBookmarks : public MemFixture, public ::testing::WithParamInterface<int> {};

// A bookmark is the 4-byte id, so one of another length is invalid. It survives moves and a
// cancelled insert, but once its row is deleted, going there raises an error.
TEST_P(DataSetBookmarks, GoBackToABookmarkedRecord) {
  UseBuffers(GetParam());
  AddRows(5);
  ds.Open();
  ds.MoveBy(3);
  const TBookmark four = ds.GetBookmark();
  ASSERT_EQ(four.size(), 4u);
  EXPECT_TRUE(ds.BookmarkValid(four));
  // A single byte where four are expected.
  EXPECT_FALSE(ds.BookmarkValid(TBookmark{1}));
  ds.First();
  const TBookmark one = ds.GetBookmark();
  EXPECT_EQ(ds.CompareBookmarks(one, four), -1);
  EXPECT_EQ(ds.CompareBookmarks(four, one), 1);
  EXPECT_EQ(ds.CompareBookmarks(four, four), 0);
  ds.GotoBookmark(four);
  EXPECT_EQ(Nr(), 4);
  ds.Next();
  EXPECT_EQ(Nr(), 5);
  ds.GotoBookmark({});  // none: stays
  EXPECT_EQ(Nr(), 5);

  ds.Insert();
  EXPECT_TRUE(ds.GetBookmark().empty());  // a record being inserted has none
  ds.Cancel();
  ds.GotoBookmark(four);
  ds.Delete();
  EXPECT_EQ(ErrorOf([&] { ds.GotoBookmark(four); }), "Mem: Record not found");
}

INSTANTIATE_TEST_SUITE_P(Buffers, DataSetBookmarks, ::testing::Values(1, 3));

// ------------------------------------------------------------------ data links and sources

class DataSetLinks : public MemFixture {
 protected:
  // Source and link are attached before the open, so each test sees the opening from the link's
  // side.
  void SetUp() override {
    AddRows(5);
    source.SetDataSet(&ds);
    link.SetDataSource(&source);
  }
  RecordingLink link;
};

TEST_F(DataSetLinks, LinkFollowsStateRecordsAndEdits) {
  std::vector<std::string> sourceLog;
  source.OnStateChange = [&](TDataSource* s) {
    sourceLog.push_back("state:" + std::to_string(static_cast<int>(s->State())));
  };
  source.OnDataChange = [&](TDataSource*, TField* f) {
    sourceLog.push_back("data:" + (f ? f->FieldName() : std::string("-")));
  };
  ds.Open();
  EXPECT_EQ(link.Take(), "active");
  // The source reports the state by its number, and first the state, then the data. The dash
  // stands for a change of the record as a whole.
  EXPECT_EQ(sourceLog, (std::vector<std::string>{"state:1", "data:-"}));
  ds.Next();
  EXPECT_EQ(link.Take(), "check scrolled:1");
  ds.Edit();
  // Before a move or an edit the link is asked to finish its own work, hence the leading "check".
  // Starting an edit reports the whole record; a field write then names just that field.
  EXPECT_EQ(link.Take(), "check editing record:-");
  ds.FieldByName("Name")->SetAsString("x");
  EXPECT_EQ(link.Take(), "record:Name");
  ds.Post();
  // The link is told to hand over its data before the record is stored, so that a control's
  // pending input isn't lost.
  EXPECT_EQ(link.Take(), "update check browsing changed");
  ds.First();
  EXPECT_EQ(link.Take(), "check changed");
  ds.FieldByName("Name")->FocusControl();
  ds.Close();
  EXPECT_EQ(link.Take(), "inactive");
}

// Disabling nests, so two calls need two enables. What happened in between is not replayed: the
// link gets one summary of where things stand now, here an edit in progress.
TEST_F(DataSetLinks, DisabledControlsHearNothingUntilEnabledOnce) {
  ds.Open();
  link.Take();
  ds.DisableControls();
  ds.DisableControls();
  ds.Next();
  ds.Edit();
  ds.FieldByName("Name")->SetAsString("x");
  ds.Post();
  ds.Edit();
  ds.EnableControls();
  EXPECT_EQ(link.Take(), "");  // still disabled once
  ds.EnableControls();
  EXPECT_EQ(link.Take(), "editing changed");
  ds.Cancel();
  link.Take();

  // A close goes through at once, so links let go of the dataset; the open waits for enabling.
  ds.DisableControls();
  ds.Close();
  EXPECT_EQ(link.Take(), "inactive");
  ds.Open();
  EXPECT_EQ(link.Take(), "");
  ds.EnableControls();
  EXPECT_EQ(link.Take(), "active changed");
  EXPECT_FALSE(ds.ControlsDisabled());
}

// The link sees three records at a time and ActiveRecord is the current one's place among them.
// MoveBy(2) stays within records 1 to 3; the next step shifts the window to 2, 3, 4 and leaves the
// place at 2.
TEST_F(DataSetLinks, MultiRecordLinkSeesAWindowOfTheRing) {
  link.SetBufferCount(3);
  ds.Open();
  EXPECT_EQ(ds.BufferCount(), 3);
  EXPECT_EQ(link.RecordCount(), 3);
  EXPECT_EQ(link.ActiveRecord(), 0);
  ds.MoveBy(2);
  EXPECT_EQ(link.ActiveRecord(), 2);
  link.Take();
  ds.Next();  // the ring scrolls by one record, the window with it
  EXPECT_EQ(link.Take(), "check scrolled:1");
  EXPECT_EQ(link.ActiveRecord(), 2);
  EXPECT_EQ(Nr(), 4);
  std::vector<int> rows;
  for (int row = 0; row < link.RecordCount(); ++row) {
    // Changing the active record redirects field reads to another buffer without moving the
    // dataset. It has to be set back afterwards, or later reads would come from the wrong row.
    link.SetActiveRecord(row);
    rows.push_back(Nr());
  }
  link.SetActiveRecord(2);
  EXPECT_EQ(rows, (std::vector<int>{2, 3, 4}));
  ds.Prior();
  ds.Prior();
  ds.Prior();
  EXPECT_EQ(link.ActiveRecord(), 0);
  EXPECT_EQ(Nr(), 1);
  // Shrinking the ring must keep the buffer with the current record, wherever that lies.
  link.SetBufferCount(1);
  EXPECT_EQ(ds.BufferCount(), 1);
  EXPECT_EQ(Nr(), 1);
  ds.Next();
  EXPECT_EQ(Nr(), 2);
}

// For its links a disabled source looks like a closed dataset, and moves made meanwhile aren't
// reported. Edit through the link is refused when the source has AutoEdit off or the link is
// read-only; a refusal is a false answer, not an error.
TEST_F(DataSetLinks, SourceEnabledAndAutoEdit) {
  ds.Open();
  link.Take();
  source.SetEnabled(false);
  EXPECT_EQ(link.Take(), "inactive");
  ds.Next();
  EXPECT_EQ(link.Take(), "");
  source.SetEnabled(true);
  EXPECT_EQ(link.Take(), "active");
  source.SetAutoEdit(false);
  EXPECT_FALSE(link.Edit());
  EXPECT_EQ(ds.State(), S::dsBrowse);
  source.SetAutoEdit(true);
  link.SetReadOnly(true);
  EXPECT_FALSE(link.Edit());
  link.SetReadOnly(false);
  EXPECT_TRUE(link.Edit());
  EXPECT_EQ(ds.State(), S::dsEdit);
}

// A link that goes away gives back the buffers it asked for, so the ring falls from 4 to 1. A
// dataset that goes away clears the source's pointer, so neither source nor link keeps the address
// of a destroyed object.
TEST_F(DataSetLinks, DestroyingEitherSideDetaches) {
  ds.Open();
  {
    auto other = std::make_unique<RecordingLink>();
    other->SetBufferCount(4);
    other->SetDataSource(&source);
    EXPECT_EQ(ds.BufferCount(), 4);
  }
  EXPECT_EQ(ds.BufferCount(), 1);
  {
    auto temp = std::make_unique<MemDataSet>(StandardColumns());
    source.SetDataSet(temp.get());
    temp->Open();
  }
  EXPECT_EQ(source.DataSet(), nullptr);
  EXPECT_EQ(source.State(), S::dsInactive);
  EXPECT_FALSE(link.Active());
}

// ------------------------------------------------------------------ master/detail

class DataSetMasterDetail : public MemFixture {
 protected:
  // The detail follows the master's Nr; it reads the key from the link's fields.
  class Detail : public MemDataSet {
   public:
    Detail() : MemDataSet(StandardColumns()), link(this) { SetName("Detail"); }
    TDataSource* GetDataSource() const override { return link.DataSource(); }
    TMasterDataLink link;
  };

  // The detail is opened and linked while the master is still closed, so the log stays empty until
  // a test opens the master.
  void SetUp() override {
    AddRows(3);
    detail.AddRow({int64_t{1}});
    source.SetDataSet(&ds);
    detail.link.SetFieldNames("Nr");
    detail.link.OnMasterChange = [this](TMasterDataLink* l) {
      // The first linked field is read when the notification arrives, so the entry shows the
      // master value that applies at that moment.
      log.push_back("change:" + l->Fields().at(0)->AsString());
    };
    detail.link.OnMasterDisable = [this](TMasterDataLink*) { log.push_back("disable"); };
    detail.Open();
    detail.link.SetDataSource(&source);
  }
  Detail detail;
  std::vector<std::string> log;
};

// Opening the master gives the first entry and Next the second.
TEST_F(DataSetMasterDetail, MasterChangesReachTheDetail) {
  ds.Open();
  EXPECT_EQ(log, (std::vector<std::string>{"change:1"}));
  ds.Next();
  ds.Edit();
  ds.FieldByName("Name")->SetAsString("x");  // not a master field
  ds.FieldByName("Nr")->SetAsInteger(20);
  ds.Post();
  ds.Close();
  // Beginning the edit changes the record as a whole, the write changes a master field, the post
  // reads the record again; the name is no master field.
  EXPECT_EQ(log, (std::vector<std::string>{"change:1", "change:2", "change:2", "change:20",
                                           "change:20", "disable"}));
}

// The detail's edit belongs to the master record being left, so it has to be posted before the
// master moves. Without that, the 5 would be stored while another master record is current.
TEST_F(DataSetMasterDetail, MasterLeavingItsEditEndsTheDetailsFirst) {
  ds.Open();
  detail.Edit();
  detail.FieldByName("Nr")->SetAsInteger(5);
  ds.Next();
  EXPECT_EQ(detail.State(), S::dsBrowse);
  EXPECT_EQ(detail.StoredColumn(0), (std::vector<int64_t>{5}));
}

// The detail takes its master from this source, so showing the detail in it would make the detail
// its own master. The refusal comes before the change: the source still shows ds. A named source
// puts its name in front of the message.
TEST_F(DataSetMasterDetail, CircularLinksAreRefused) {
  EXPECT_TRUE(detail.IsLinkedTo(&source) == false);
  TDataSource onDetail(&detail);
  onDetail.SetName("OnDetail");
  EXPECT_TRUE(detail.IsLinkedTo(&onDetail));  // the detail as its own master
  EXPECT_TRUE(source.IsLinkedTo(&detail));
  EXPECT_EQ(ErrorOf([&] { source.SetDataSet(&detail); }), "Circular data link");
  source.SetName("Src");
  EXPECT_EQ(ErrorOf([&] { source.SetDataSet(&detail); }), "Src: Circular data link");
  EXPECT_EQ(source.DataSet(), &ds);
}

// A failed list must not be kept in part: Nr exists, yet the link holds no fields after the error.
TEST_F(DataSetMasterDetail, UnknownMasterFieldRaises) {
  ds.Open();
  EXPECT_EQ(ErrorOf([&] { detail.link.SetFieldNames("Nr;Fehlt"); }),
            "Mem: Field 'Fehlt' not found");
  EXPECT_TRUE(detail.link.Fields().empty());
}

// ------------------------------------------------------------------ filter

class DataSetFilter : public MemFixture, public ::testing::WithParamInterface<int> {};

// Walking rows 1 to 5 under a filter for even numbers gives 2 and 4. The handler must see dsFilter
// each time, because that state makes its field reads use the row under test; afterwards the
// dataset has to be browsing again.
TEST_P(DataSetFilter, OnFilterRecordDecidesWhatTheDescendantShows) {
  UseBuffers(GetParam());
  AddRows(5);
  ds.Open();
  std::vector<S> statesSeen;
  ds.OnFilterRecord = [&](TDataSet* d, bool& accept) {
    statesSeen.push_back(d->State());
    accept = d->FieldByName("Nr")->AsInteger() % 2 == 0;
  };
  ds.SetFiltered(true);
  std::vector<int> seen;
  for (; !ds.Eof(); ds.Next()) seen.push_back(Nr());
  EXPECT_EQ(seen, (std::vector<int>{2, 4}));
  EXPECT_FALSE(statesSeen.empty());
  EXPECT_TRUE(
      std::all_of(statesSeen.begin(), statesSeen.end(), [](S s) { return s == S::dsFilter; }));
  EXPECT_EQ(ds.State(), S::dsBrowse);

  ds.OnFilterRecord = [](TDataSet*, bool& accept) { accept = false; };
  // Setting another handler doesn't read anything again, so First is needed before the new rule
  // shows.
  ds.First();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Eof());
  ds.SetFiltered(false);
  EXPECT_EQ(Nr(), 1);
  EXPECT_TRUE(ds.Filter().empty());
  // This descendant filters through the handler alone, so the text and options are checked just
  // for being kept.
  ds.SetFilter("Nr > 1");
  ds.SetFilterOptions({TFilterOption::foCaseInsensitive});
  EXPECT_EQ(ds.Filter(), "Nr > 1");
  EXPECT_TRUE(ds.FilterOptions().Contains(TFilterOption::foCaseInsensitive));
  EXPECT_FALSE(ds.FilterOptions().Contains(TFilterOption::foNoPartialCompare));
}

INSTANTIATE_TEST_SUITE_P(Buffers, DataSetFilter, ::testing::Values(1, 3));

// ------------------------------------------------------------------ calculated and lookup fields

class DataSetCalcFields : public MemFixture {};

// Calculated values live in their own area of each buffer and are worked out again on reading a
// record and on changing a field during an edit. They can't be written from outside, and a new
// record leaves them null because the handler returns when Nr is null.
TEST_F(DataSetCalcFields, OnCalcFieldsFillsCalculatedFieldsForEveryRecordAndEdit) {
  AddRows(3);
  ds.Fields().Add(std::make_unique<TIntegerField>("Nr"));
  ds.Fields().Add(std::make_unique<TStringField>("Name", 10));
  auto* twice = ds.Fields().Add(std::make_unique<TFloatField>("Doppelt"));
  twice->SetFieldKind(TFieldKind::fkCalculated);
  auto* label = ds.Fields().Add(std::make_unique<TStringField>("Anzeige", 5));
  label->SetFieldKind(TFieldKind::fkCalculated);
  ds.OnCalcFields = [](TDataSet* d) {
    TField* nr = d->FieldByName("Nr");
    if (nr->IsNull()) return;
    d->FieldByName("Doppelt")->SetAsFloat(nr->AsInteger() * 2);
    d->FieldByName("Anzeige")->SetAsString(nr->AsInteger() == 2 ? "äääää" : "#" + nr->AsString());
  };
  UseBuffers(3);
  ds.Open();
  // The float takes a flag and 8 bytes, the text a flag and its 5 bytes.
  EXPECT_EQ(ds.CalcFieldsSize(), 9 + 6);
  EXPECT_EQ(twice->AsFloat(), 2.0);
  EXPECT_EQ(label->AsString(), "#1");
  ds.Next();
  EXPECT_EQ(twice->AsFloat(), 4.0);
  // The character ä has two bytes in UTF-8, so five bytes would end in the middle of the third;
  // the cut goes back to four bytes, two whole characters.
  EXPECT_EQ(label->AsString(), "ää");  // cut to 5 bytes at a character boundary
  ds.Edit();
  ds.FieldByName("Nr")->SetAsInteger(10);
  EXPECT_EQ(twice->AsFloat(), 20.0);
  ds.Cancel();
  EXPECT_EQ(twice->AsFloat(), 4.0);
  EXPECT_EQ(ErrorOf([&] { twice->SetAsFloat(1); }), "Mem: Dataset not in edit mode.");
  EXPECT_FALSE(twice->CanModify());
  ds.Insert();
  EXPECT_TRUE(twice->IsNull());
  ds.Cancel();
}

// The key value 1 has no row in the lookup table, so the field is null there; 2 finds "Zwei". The
// search is done by Lookup of the other dataset, which must be open.
TEST_F(DataSetCalcFields, LookupFieldTakesItsValueFromTheLookupDataset) {
  AddRows(2);
  MemDataSet names({{"Nr", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 10}});
  names.AddRow({int64_t{2}, std::string("Zwei")});
  names.Open();
  ds.Fields().Add(std::make_unique<TIntegerField>("Nr"));
  auto* lookup = ds.Fields().Add(std::make_unique<TStringField>("Bezeichnung", 10));
  lookup->SetFieldKind(TFieldKind::fkLookup);
  lookup->SetLookupDataSet(&names);
  lookup->SetKeyFields("Nr");
  lookup->SetLookupKeyFields("Nr");
  lookup->SetLookupResultField("Name");
  ds.Open();
  EXPECT_TRUE(lookup->IsNull());
  ds.Next();
  EXPECT_EQ(lookup->AsString(), "Zwei");
}

// ------------------------------------------------------------------ block read and key state

class DataSetBlockRead : public MemFixture {};

// Block reading steps through the records quietly: neither events nor link notifications arrive,
// and the source still reports browsing. Ending it sends links one "changed", so that they show
// the record where the reading stopped.
TEST_F(DataSetBlockRead, BlockReadMovesWithoutTellingControls) {
  AddRows(5);
  RecordingLink link;
  source.SetDataSet(&ds);
  link.SetDataSource(&source);
  ds.Open();
  link.Take();
  RecordEvents();
  ds.Edit();
  ds.FieldByName("Nr")->SetAsInteger(11);
  // The pending 11 is posted before the state changes; otherwise the edit would be lost or left
  // half open.
  ds.SetBlockReadSize(50);  // ends the edit first
  EXPECT_EQ(ds.StoredColumn(0)[0], 11);
  EXPECT_EQ(ds.State(), S::dsBlockRead);
  TakeEvents();
  link.Take();
  std::vector<int> seen;
  for (; !ds.Eof(); ds.Next()) seen.push_back(Nr());
  EXPECT_EQ(seen, (std::vector<int>{11, 2, 3, 4, 5}));
  EXPECT_EQ(TakeEvents(), "");
  EXPECT_EQ(link.Take(), "");
  EXPECT_EQ(source.State(), S::dsBrowse);
  ds.SetBlockReadSize(0);
  EXPECT_EQ(ds.State(), S::dsBrowse);
  EXPECT_EQ(link.Take(), "changed");
  EXPECT_EQ(Nr(), 5);
}

class DataSetKey : public MemFixture {};

// In key state the fields read and write the key buffer, though links are notified as in an edit.
// Post keeps the key and returns to the record, where Nr is still 1. EditKey brings the 7 back and
// SetKey clears it.
TEST_F(DataSetKey, KeyStateWritesTheKeyBufferNotTheRecord) {
  AddRows(2);
  RecordingLink link;
  source.SetDataSet(&ds);
  link.SetDataSource(&source);
  ds.Open();
  link.Take();
  ds.SetKey();
  EXPECT_EQ(ds.State(), S::dsSetKey);
  EXPECT_EQ(link.Take(), "check editing changed");
  EXPECT_TRUE(ds.FieldByName("Nr")->IsNull());
  ds.FieldByName("Nr")->SetAsInteger(7);
  ds.Post();
  EXPECT_EQ(link.Take(), "record:Nr update check browsing changed");
  EXPECT_EQ(Nr(), 1);
  ds.EditKey();  // keeps the key given before
  EXPECT_EQ(Nr(), 7);
  ds.Cancel();
  ds.SetKey();  // starts from an empty one
  EXPECT_TRUE(ds.FieldByName("Nr")->IsNull());
  // In key state Delete just leaves that state. Both rows are still there, so the current record
  // wasn't touched.
  ds.Delete();  // cancels key editing
  EXPECT_EQ(ds.State(), S::dsBrowse);
  EXPECT_EQ(ds.StoredColumn(0), (std::vector<int64_t>{1, 2}));
}

}  // namespace
