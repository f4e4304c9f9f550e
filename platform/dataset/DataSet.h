// TDataSet: the dataset base class. It keeps the state machine (browse, edit, insert, set-key...),
// a ring of record buffers around the current record, the fields and field definitions, the data
// sources that watch it, and the events; a descendant supplies the records through the protected
// virtual slots below and decides what a buffer holds.
//
// Record buffers. The base asks the descendant for BufferCount() + 1 raw buffers through
// AllocRecordBuffer (the extra one receives reads before they are placed in the ring) and returns
// them through FreeRecordBuffer when the dataset closes or the ring shrinks. A buffer carries the
// record image, the record's bookmark with its TBookmarkFlag, and the calculated-field area
// (CalcFieldsSize() bytes) in a layout of the descendant's choosing. BufferCount() is the largest
// BufferCount of the data links watching the dataset, at least 1. The ring holds up to
// BufferCount() consecutive records; ActiveBuffer() is the current record's.
//
// Which buffer a field reads and writes (GetFieldData/SetFieldData) follows the state, and is the
// descendant's choice: browse and block-read the active buffer (none when IsEmpty()), edit and
// insert the active buffer, calculated fields CalcBuffer(), set-key and filter a buffer the
// descendant keeps (it enters these states with SetTempState or SetKey/EditKey).
//
// Opening calls, in order: BeforeOpen; InternalOpen (the descendant initialises its field
// definitions with InternalInitFieldDefs, calls CreateFields() when DefaultFields(),
// BindFields(true), sets the bookmark size and positions its cursor before the first record); the
// ring is allocated and filled with GetRecord(gmNext); state dsBrowse; AfterOpen; AfterScroll
// unless empty. When InternalOpen or the first reads raise, the base closes the cursor again
// (InternalClose) and passes the exception on; the dataset stays inactive. Closing: BeforeClose;
// state dsInactive (an edit in progress is dropped); the buffers are freed; InternalClose (the
// descendant unbinds with BindFields(false) and calls DestroyFields() when DefaultFields());
// AfterClose.
//
// A descendant's destructor calls CloseForDestruction(): the base cannot reach the descendant's
// slots once the descendant part is gone, so a dataset destroyed while open would leak its buffers.
//
// Errors are EDatabaseError with the dataset's Name() as component ("Name: text"). Notifications
// reach the data sources unless controls are disabled (DisableControls) or the state is
// dsBlockRead; scroll events (BeforeScroll/AfterScroll) are not fired in dsBlockRead either.
// Single-threaded: a dataset, its fields, sources and links belong to one thread.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DBTypes.h"
#include "Field.h"
#include "FieldDefs.h"
#include "FieldValue.h"
#include "Fields.h"
#include "MemoryStream.h"

class TDataSet;
class TDataSource;
class TDataLink;

using TDataSetNotifyEvent = std::function<void(TDataSet*)>;
using TDataSetErrorEvent = std::function<void(TDataSet*, EDatabaseError&, TDataAction&)>;
using TFilterRecordEvent = std::function<void(TDataSet*, bool& accept)>;

class TDataSet {
 public:
  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  // Component name, used as the prefix of error messages.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // --- Opening and state
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  void SetActive(bool value);
  TDataSetState State() const { return state_; }
  // A data field was written since the edit or insert began (in dsEdit and dsInsert).
  bool Modified() const { return modified_; }
  bool CanModify() const { return GetCanModify(); }

  // --- Navigation. Each one first ends an edit (CheckBrowseMode) and fires BeforeScroll and
  // AfterScroll around the move.
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves by up to distance records; answers how far it moved (negative backwards). Bof/Eof are
  // set when a move runs into the beginning or end.
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return activeRecord_ >= recordCount_; }
  // The number of records as the descendant counts them (GetRecordCount); -1 when it cannot.
  int RecordCount() const;
  // 1-based number of the current record as the descendant tells it (GetRecNo; -1 unknown).
  int RecNo() const;
  // Goes to the record with that number; the base cannot and ignores it.
  virtual void SetRecNo(int value) {}

  // --- Editing
  // Insert: a new record in front of the current one; Append: after the last one. Both fire
  // BeforeInsert, BeforeScroll, OnNewRecord (state dsInsert; Modified is false afterwards),
  // AfterInsert, AfterScroll. Edit on an empty dataset inserts.
  void Insert();
  void Append();
  void Edit();
  // Post writes an edit or insert (InternalPost), Cancel drops it (InternalCancel); both then
  // return to dsBrowse and read the current record again. In dsSetKey both end key editing.
  // Post outside dsEdit, dsInsert and dsSetKey raises "Dataset not in edit or insert mode".
  virtual void Post();
  virtual void Cancel();
  // Deletes the current record (InternalDelete), then shows the record the cursor was left on
  // (or the next, or the prior one). In dsInsert or dsSetKey it cancels instead.
  void Delete();
  // Ends an edit: posts it when Modified, cancels it otherwise; ends key editing.
  void CheckBrowseMode();
  // Links write their pending edits into the record (deUpdateRecord).
  void UpdateRecord();
  // Reads the records in view again around the current one (after InternalRefresh).
  void Refresh();

  // --- Buffer ring and cursor (for descendants' own positioning operations)
  // Fills the ring again from the descendant's current cursor position. rmExact: that record
  // must exist ("Record not found" otherwise); rmCenter: the record goes to the middle of the ring
  // instead of keeping its slot.
  void Resync(TResyncMode mode);
  // Brings the descendant's cursor onto the active record (InternalSetToRecord) unless it is known
  // to be there.
  void UpdateCursorPos();
  // Tells the base that the descendant's cursor moved on its own.
  void CursorPosChanged() { currentRecord_ = -1; }

  // --- Bookmarks
  // The active record's bookmark; empty when there is none (empty dataset, record being inserted).
  TBookmark GetBookmark() const;
  // Goes to the bookmarked record (InternalGotoBookmark, then the ring around it, centred); an
  // empty bookmark does nothing.
  void GotoBookmark(const TBookmark& bookmark);
  void FreeBookmark(TBookmark& bookmark) { bookmark.clear(); }
  // True when the bookmark has the descendant's size and the dataset is open; descendants that
  // can tell a record that no longer exists override it.
  virtual bool BookmarkValid(const TBookmark& bookmark) const;
  // -1, 0 or 1 as a comes before, with or after b; the base knows no order and answers 0.
  virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) const { return 0; }
  // The active record has a bookmark: browsing or editing a record read from the cursor.
  bool BookmarkAvailable() const;

  // --- Controls
  // While disabled, no notification reaches the data sources; enabling the last time sends the
  // pending state change and one deDataSetChange (deLayoutChange when the layout changed or the
  // dataset was closed meanwhile). Calls nest.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ != 0; }

  // --- Fields
  TFields& Fields() { return fields_; }
  const TFields& Fields() const { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  TField* FindField(std::string_view name) const { return fields_.FindField(name); }
  // Raises "<Name>: Field '<name>' not found".
  TField* FieldByName(std::string_view name) const { return fields_.FieldByName(name); }
  // The fields named in a ";"-separated list, each as FieldByName finds it.
  std::vector<TField*> GetFieldList(std::string_view names) const;
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  const TFieldDefs& FieldDefs() const { return fieldDefs_; }
  // Bytes of the calculated-field area of a buffer (set by BindFields).
  int CalcFieldsSize() const { return calcFieldsSize_; }
  int BlobFieldCount() const { return blobFieldCount_; }
  // The fields were created from the field definitions at open (no persistent fields existed).
  bool DefaultFields() const { return defaultFields_; }

  // --- Key editing: enter dsSetKey to give key values through the fields; Post or Cancel ends it.
  // SetKey starts from an empty key, EditKey from the last one (InternalSetKey does the work).
  virtual void SetKey();
  virtual void EditKey();

  // --- Filtering. The base stores the properties; the descendant applies them in GetRecord (and
  // calls OnFilterRecord there, in dsFilter).
  const std::string& Filter() const { return filterText_; }
  void SetFilter(const std::string& text) { SetFilterText(text); }
  bool Filtered() const { return filtered_; }
  virtual void SetFiltered(bool value) { filtered_ = value; }
  TFilterOptions FilterOptions() const { return filterOptions_; }
  virtual void SetFilterOptions(TFilterOptions options) { filterOptions_ = options; }

  // Records per descendant read while in dsBlockRead. A value above 0 ends an edit and enters
  // dsBlockRead (links are not notified, scroll events not fired); 0 returns to dsBrowse and sends
  // one deDataSetChange.
  int BlockReadSize() const { return blockReadSize_; }
  void SetBlockReadSize(int value);

  // --- Searching (the base finds nothing)
  // Goes to the first record whose fields (names separated by ";") equal the values.
  virtual bool Locate(const std::string& keyFields, const std::vector<TFieldValue>& keyValues,
                      TLocateOptions options) {
    return false;
  }
  // The values of resultFields of the record whose keyFields equal keyValues, without moving;
  // empty when there is none.
  virtual std::vector<TFieldValue> Lookup(const std::string& keyFields,
                                          const std::vector<TFieldValue>& keyValues,
                                          const std::string& resultFields) {
    return {};
  }
  // restart: from the first (forward) or last record; otherwise the next or prior one. The
  // answer is the descendant's (the base answers false).
  virtual bool FindRecord(bool restart, bool goForward) { return false; }

  // A stream over a blob or memo field of the current record, owned by the caller. bmRead holds
  // the content; a write stream hands its content to the record when it is released (the
  // descendant's stream class does that). The base has no blobs and answers null.
  virtual std::unique_ptr<TMemoryStream> CreateBlobStream(TField* field, TBlobStreamMode mode) {
    return nullptr;
  }

  // --- Master/detail
  // The data source this dataset follows (its master), if any.
  virtual TDataSource* GetDataSource() const { return nullptr; }
  // Following the data source's dataset, its data source's dataset and so on reaches this
  // dataset: making it this dataset's master would close a circle.
  bool IsLinkedTo(const TDataSource* dataSource) const;

  // --- Events
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnCalcFields, OnNewRecord;
  TDataSetErrorEvent OnDeleteError, OnEditError, OnPostError;
  TFilterRecordEvent OnFilterRecord;

 protected:
  // --- Record buffers (descendant)
  virtual uint8_t* AllocRecordBuffer() = 0;
  virtual void FreeRecordBuffer(uint8_t*& buffer) = 0;
  // Fills a new record buffer as an empty record (its calculated fields are cleared after).
  virtual void InternalInitRecord(uint8_t* buffer) = 0;
  // Zeroes the calculated-field area of the buffer.
  virtual void ClearCalcFields(uint8_t* buffer) {}
  // The size of the record image; the base does not use it.
  virtual int GetRecordSize() const { return 0; }

  // Reads the record at (gmCurrent), after (gmNext) or before (gmPrior) the cursor into the
  // buffer, moving the cursor onto it: grOK, or grBOF/grEOF when there is none (the cursor is then
  // at the crack), grError for a gmCurrent without a record. It stores the bookmark (bfCurrent),
  // calls GetCalcFields(buffer) and skips records the filter rejects. doCheck: raise errors
  // rather than answer grError (the descendant may ignore it).
  virtual TGetResult GetRecord(uint8_t* buffer, TGetMode mode, bool doCheck) = 0;

  // --- Cursor (descendant)
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual bool IsCursorOpen() const = 0;
  // Fills FieldDefs() from the descendant's structure.
  virtual void InternalInitFieldDefs() = 0;
  virtual void InternalFirst() = 0;  // cursor before the first record
  virtual void InternalLast() = 0;   // cursor after the last record
  virtual void InternalGotoBookmark(const uint8_t* bookmark) = 0;
  // Cursor onto the buffer's record; for a bfInserted buffer onto the record its bookmark names.
  virtual void InternalSetToRecord(uint8_t* buffer) = 0;
  virtual void InternalRefresh() {}
  // An exception that cannot be passed on (closing during destruction, the close after a failed
  // open) is handed here.
  virtual void InternalHandleException(std::exception_ptr error) = 0;

  // --- Bookmarks (descendant): BookmarkSize() bytes inside each buffer.
  virtual void GetBookmarkData(const uint8_t* buffer, uint8_t* data) const = 0;
  virtual void SetBookmarkData(uint8_t* buffer, const uint8_t* data) = 0;
  virtual TBookmarkFlag GetBookmarkFlag(const uint8_t* buffer) const = 0;
  virtual void SetBookmarkFlag(uint8_t* buffer, TBookmarkFlag flag) = 0;
  int BookmarkSize() const { return bookmarkSize_; }
  void SetBookmarkSize(int size) { bookmarkSize_ = size; }

  // --- Editing (descendant). The base calls these through the error events, with the cursor
  // brought onto the active record first (UpdateCursorPos).
  // Writes the active buffer: a new record in dsInsert (bookmark flag bfInserted: in front of the
  // bookmarked record; bfEOF: at the end; bfBOF: into an empty dataset), the changed record in
  // dsEdit. Afterwards the cursor is on the written record.
  virtual void InternalPost() = 0;
  // Deletes the record at the cursor and leaves the cursor on a neighbour (or a crack).
  virtual void InternalDelete() = 0;
  // Adds the record in the buffer (append: at the end); no base operation calls it. The default
  // posts the active buffer.
  virtual void InternalAddRecord(uint8_t* buffer, bool append) { InternalPost(); }
  virtual void InternalInsert() {}  // a new record has been set up in the active buffer
  virtual void InternalEdit() {}    // an edit is about to begin
  virtual void InternalCancel() {}  // an edit or insert is being dropped
  // Prepares the key buffer for key editing: cleared (SetKey) or as last given (EditKey).
  virtual void InternalSetKey(bool clear) {}

  // --- Field data (descendant). Values are in the kind's form of FieldValue.h both ways (the base
  // converts before SetFieldData); blob and memo contents go through CreateBlobStream instead.
  // GetFieldData answers whether the field is not null and, with out, stores the value there.
  virtual bool GetFieldData(TField* field, TFieldValue* out) = 0;
  // Writes the value (null: value is nullptr) into the buffer the state addresses, then reports
  // the change with DataEvent(deFieldChange, field) unless the state is dsCalcFields, dsFilter,
  // dsNewValue or dsInternalCalc. TField has already run CheckWriteState and its own checks.
  virtual void SetFieldData(TField* field, const TFieldValue* value) = 0;
  // Raises "<Name>: Dataset not in edit mode." unless the state allows field writes (dsEdit,
  // dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue, dsInternalCalc).
  void CheckWriteState() const;
  // Values of calculated and lookup fields in a buffer's calculated-field area (see TField's
  // Offset and DataSize): descendants call these from GetFieldData / SetFieldData.
  static bool GetCalcFieldData(const uint8_t* calcArea, const TField* field, TFieldValue* out);
  static void SetCalcFieldData(uint8_t* calcArea, const TField* field, const TFieldValue* value);

  // --- Properties the descendant overrides
  virtual bool GetCanModify() const { return true; }
  virtual int GetRecordCount() const { return -1; }
  virtual int GetRecNo() const { return -1; }
  virtual void SetFilterText(const std::string& text) { filterText_ = text; }

  // --- Notifications. Descendants that override call the base. The base: deFieldChange sets
  // Modified for data fields, fires the field's OnChange (not in dsSetKey) and recomputes the
  // calculated fields of the active buffer; then every event goes to the data sources (see the
  // class comment).
  virtual void DataEvent(TDataEvent event, intptr_t info);

  // --- Helpers for descendants
  void SetState(TDataSetState value);  // with deUpdateState
  // Switches the state for internal reads and writes without notifying anyone; RestoreState with
  // the answer goes back (Modified is kept across).
  TDataSetState SetTempState(TDataSetState value);
  void RestoreState(TDataSetState value);
  void SetModified(bool value) { modified_ = value; }
  void CheckActive() const;     // "Cannot perform this operation on a closed dataset"
  void CheckInactive() const;   // "Cannot perform this operation on an open dataset"
  void CheckCanModify() const;  // "Cannot modify a read-only dataset"
  // Raises "Field '<name>' must have a value" for the first required data field that is null.
  void CheckRequiredFields() const;
  // Creates a field per definition (the default fields), binds or unbinds the fields (FieldNo,
  // calculated-field offsets, CalcFieldsSize; a data field without definition raises "Field
  // '<name>' not found", one of another type "Type mismatch for field '<name>'"), and frees the
  // default fields.
  void CreateFields();
  void BindFields(bool binding);
  void DestroyFields();
  // Clears and computes the calculated and lookup fields of the buffer (ClearCalcFields, lookup
  // values, OnCalcFields) in dsCalcFields with CalcBuffer() = buffer. Nothing without such fields.
  void GetCalcFields(uint8_t* buffer);
  void DoBeforeScroll();
  void DoAfterScroll();
  // Closes without events and hands any error to InternalHandleException; never throws.
  void CloseForDestruction() noexcept;

  uint8_t* ActiveBuffer() const;
  uint8_t* CalcBuffer() const { return calcBuffer_; }
  int BufferCount() const { return bufferCount_; }

 private:
  friend class TField;
  friend class TFieldDefs;
  friend class TDataSource;
  friend class TDataLink;

  void DoInternalOpen();
  void CloseCursor();
  void InitFieldDefs();
  void InitRecord(uint8_t* buffer);
  void BeginInsertAppend();
  void EndInsertAppend();
  void EndKeyEditing();
  void BeginKeyEditing(bool clear);
  void CheckOperation(void (TDataSet::*operation)(), const TDataSetErrorEvent& onError);
  void DoDelete() { InternalDelete(); }
  void DoPost() { InternalPost(); }
  void DoEdit() { InternalEdit(); }
  void UpdateCalcFields();

  // Ring management.
  void SetBufListSize(int value);
  void SetBufferCount(int value);
  void UpdateBufferCount();
  void SetCurrentRecord(int index);
  void MoveBuffer(int from, int to);
  void ActivateBuffers();
  void ClearBuffers();
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();
  void SetActiveRecord(int index);
  void ShiftLinks(int delta);

  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);

  std::string name_;
  TDataSetState state_ = TDataSetState::dsInactive;
  bool modified_ = false;
  bool bof_ = true;
  bool eof_ = true;
  bool defaultFields_ = false;
  bool filtered_ = false;
  std::string filterText_;
  TFilterOptions filterOptions_;
  int blockReadSize_ = 0;
  int bookmarkSize_ = 0;
  int calcFieldsSize_ = 0;
  bool hasCalcFields_ = false;
  int blobFieldCount_ = 0;

  std::vector<uint8_t*> buffers_;  // bufferCount_ + 1 once open
  int bufferCount_ = 0;
  int recordCount_ = 0;     // records in the ring
  int activeRecord_ = 0;    // slot of the current record
  int currentRecord_ = -1;  // slot the descendant's cursor is on; -1 unknown
  uint8_t* calcBuffer_ = nullptr;

  int disableCount_ = 0;
  TDataSetState disableState_ = TDataSetState::dsInactive;
  TDataEvent enableEvent_ = TDataEvent::deDataSetChange;
  bool stateChangedWhileDisabled_ = false;
  std::vector<bool> tempModified_;

  TFieldDefs fieldDefs_;
  TFields fields_;
  std::vector<TDataSource*> dataSources_;
};
