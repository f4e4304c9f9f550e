// TBTRVTable: the table layer's dataset. It presents one Btrieve file as records with typed fields
// (its BTRVFields, or the fields generated from the file's keys), so that the dataset base's
// fields, data sources and links work on it. Every engine request goes through BTRVID with the
// table's position block and the client identifier of its database (Database, else the default
// database), and ends in the status check (CheckStatus).
//
// Record buffers (every buffer of the base, the working buffer and the empty-record template):
// the record image of GetRecordSize() bytes as the engine stores it (a btLVAR or btNOTE field is a
// 2-byte length word there, and the size is the file's record length plus 2 for it), then the
// 5-byte bookmark (the record's physical position, unsigned 32-bit little-endian, and a flag
// byte), then the base's calculated-field area. A TrueNull field has its indicator byte at
// Offset - 1 (1: null); new records start with such fields null.
//
// Opening checks the field list, builds the field definitions, opens the file (mode -4 with
// Exclusive, -2 with ReadOnly, else 0; the owner name with its zero; the path in the key buffer,
// at most 254 bytes), reads the file information (Stat), checks that every field fits the
// record (EBTRVBadRecordDef otherwise), rebuilds IndexDefs from the file's keys and selects the
// key of IndexName (none: physical order). Whatever fails after the engine opened the file closes
// it again. Closing answers status 3 (nothing open) as closed too.
//
// Reads carry the lock bias of LockFlags (100, 200, 300, 400); writes, Get Position, Stat, Get
// Percentage and the Get Direct that brings the engine back onto an edited record carry none. A
// read that succeeds asks the engine for the record's position for its bookmark; that request and
// Get Percentage are never raised as errors and leave Status() alone (a position failure other
// than 8 is shown through BTRVShowMessage and gives position 0). Writes (insert, update, delete,
// update chunk) pass the status check only with status 0; a post or delete whose failure
// OnStatusError swallowed ends with EAbort, so that it never passes as done. A post checks the
// required fields first (CheckRequiredFields).
//
// RecordCount is the file's record count from Stat, read again after the table's own posts and
// deletes; RecNo is that count times the engine's percentage of the current record (Get
// Percentage), 0 before the first record.
//
// A table with long fields (btBLOB, btMemo, btLVAR, btNOTE) inserts its record with empty long
// field references and updates only the fixed part (Update Chunk), so that a post never cuts the
// data behind it; contents written through CreateBlobStream (TBTRVStream) go with the post, and
// an edit that ends otherwise drops them.
//
// Keys: FindKey / FindNearest build the key of the current index from values (the segments not
// given take the fill of the operation's direction); a range (the master/detail link fills it)
// restricts the reads to the records whose given leading segments lie between its start and end,
// tested in the engine's own order of each segment (type, case flag, collating sequence,
// direction). Locate and Lookup use the index whose fields are the key fields, else scan from the
// first record; Lookup leaves the cursor where it was. Changing IndexName on an open table keeps
// the current record.
//
// Record chains (Kettung): the first 13 bytes of a chained record are its chain head (kind letter,
// previous, own and next position); the moves then follow the chain from FirstOFS, and a walk that
// reaches a record a second time stops with an error. KettungMove, InsertKettung and
// DeleteKettung read every record they change before the first write and run in one engine
// transaction of the table's client (joining one that is running), so that a failure leaves the
// chain as it was; FirstOFS and LastOFS change, and their events fire, only once it is committed.
//
// Filtering: while Filtered (which an open table keeps off for an empty Filter), every record
// read passes the client filter (TdsDBFilter over Filter and FilterOptions) and then
// OnFilterRecord. ExtendedFilter is the engine's share (TExtendedFilter): derived from the client
// filter whenever Filter or FilterOptions change on an open table and at every open (unless the
// program set a text of its own since), so that filtered reads become extended gets returning
// only records that may pass; the first read starts at the filter's start key on the current
// index, and a walk ends early once a rejected record lies beyond the filter's bounds in key
// order. The client tests its own rejects as they come; for the engine's, an extended get on a
// walk that such a bound can end carries a small reject limit, and when the record the engine
// stopped on lies beyond the bound the scan ends there as at the filter's limit (status 64)
// instead of running on to the file's end. Extended gets and, in the block-read state, block
// fetches fill a read-ahead cache of up to BlockReadSize records per request; the next reads in
// the same direction take from it until the scan's end, and a move the other way, leaving the
// block-read state or a plain read after it first brings the engine back onto the record handed
// out last. A record too long for one answer is read alone.
//
// Errors are EBTRVException with FormatMessage's text; OnStatusError may swallow status errors.
// A table belongs to one thread. The destructor closes and never throws.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "BTRVCodePage.h"
#include "BTRVCreate.h"
#include "BTRVDatabase.h"
#include "BTRVErrors.h"
#include "BTRVFields.h"
#include "BTRVIndexes.h"
#include "DB.h"

// Whether opening computes the field offsets (each field behind the previous one, a TrueNull field
// behind its indicator byte) or takes them as they are.
enum class TFieldOffsets : uint8_t { foAuto, foManual };

// The file flags word of the file specification (btrieve::fileflag bits).
using TBTIFileFlags = uint16_t;

using TBTRVKeyBuffer = std::array<uint8_t, 255>;
// The first 13 bytes of a chained record: KZ (kind letter), Vor, Selbst, Naechst (signed 32-bit
// little-endian positions; 0 = none).
using TVSNBuffer = std::array<uint8_t, 13>;

// Where InsertKettung links the new record: before or after the current one.
enum class TBTRVInsertTyp : uint8_t { iPrior, iNext };
using TOfsChangeEvent = std::function<void(int Ofs)>;
// OK starts false; the handler sets it to let InsertKettung post.
using TOnRecordOKEvent = std::function<void(bool& OK, TDataSet* DataSet)>;

class TBTRVStream;
class TdsDBFilter;
class TExtendedFilter;
class TBTRVReadAhead;

class TBTRVTable : public TDataSet, public IBTRVDataset {
 public:
  TBTRVTable();
  ~TBTRVTable() override;

  // ---- Structure
  TBTRVFields& BTRVFields() { return FBTRVFields; }
  const TBTRVFields& BTRVFields() const { return FBTRVFields; }
  TBTRVIndexes& IndexDefs() { return FIndexDefs; }
  const TBTRVIndexes& IndexDefs() const { return FIndexDefs; }
  TACS& ACS() { return FACS; }
  const TACS& ACS() const { return FACS; }
  TFieldOffsets Offsets() const { return FOffsets; }
  // foAuto computes the offsets at once.
  void SetOffsets(TFieldOffsets value);
  // Structure from the database's dictionary (the dictionary reader's work).
  bool StructFromDDF() const { return FStructFromDDF; }
  void SetStructFromDDF(bool value) { FStructFromDDF = value; }

  // ---- The file
  // The database whose client identifier and directory the table uses; null: the default one.
  // Setting closes the table and moves its registration.
  TBTRVDatabase* Database() const { return FDatabase; }
  void SetDatabase(TBTRVDatabase* database);
  TBTRVDatabase& GetDatabase() const;
  // The file name (relative names are taken in DatabaseName when the dictionary files are there),
  // or the dictionary's table name with StructFromDDF. A change closes the table.
  const std::string& TableName() const { return FTableName; }
  void SetTableName(const std::string& value);
  // The path the last structure initialisation resolved.
  const std::string& FileName() const { return FFileName; }
  // At most 8 characters; sent with the open request.
  const std::string& FileOwner() const { return FFileOwner; }
  void SetFileOwner(const std::string& value) { FFileOwner = value; }
  // A change closes the table; setting one true clears the other.
  bool Exclusive() const { return FExclusive; }
  void SetExclusive(bool value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // Stored only while inactive; opening takes the file's own flags. While designing, a change of
  // VarRecs needs a long field and KeyOnly exactly one index.
  TBTIFileFlags FileFlags() const { return FFileFlags; }
  void SetFileFlags(TBTIFileFlags value);
  uint16_t PageSize() const { return FPageSize; }
  void SetPageSize(uint16_t value) { FPageSize = value; }
  bool ForcePageSize() const { return FForcePageSize; }
  void SetForcePageSize(bool value) { FForcePageSize = value; }
  // The program's form designer edits the table: field renames reach the index segments, and
  // FileFlags are checked.
  bool Designing() const { return FDesigning; }
  void SetDesigning(bool value) { FDesigning = value; }

  // ---- Current index. The name as IndexDefs spell it; empty: physical order (key number -1). A
  // name set while the table is inactive and has no index definitions is resolved at open; an
  // unknown name raises the index list's "Can't find index with name ...".
  const std::string& IndexName() const { return FIndexName; }
  // On an open table a change ends an edit, cancels a range and reads the current record again
  // under the new key (the first record when it is gone).
  void SetIndexName(const std::string& value);
  // The current index's segment fields joined by ";". Setting selects the first index whose
  // segment fields are exactly these (ignoring case); nothing changes when none is.
  std::string IndexFieldNames() const;
  void SetIndexFieldNames(const std::string& value);
  int KeyNumber() const { return FKeyNumber; }
  // Segments of the index of the key number (0 without one), and the dataset field of segment i
  // of that index, or of the index named IndexName (null when there is none).
  int SegmentCount() const;
  TField* SegmentField(int i) const;
  TField* IndexField(int i) const;

  // ---- Key search. The values are those of the current index's first segments, in order; the
  // segments not given are filled for the operation's direction (0 ascending, 255 descending;
  // reversed for Get Less Than (or Equal)). True when a record was found and the filter accepts
  // it; it then becomes the current record, else the table stays where it was. Without a
  // current index "IndexName not assigned".
  bool FindKey(const std::vector<TFieldValue>& values);      // Get Equal
  bool FindNearest(const std::vector<TFieldValue>& values);  // Get Greater or Equal
  bool SeekKey(uint16_t operation, const std::vector<TFieldValue>& values, int lastIndex);
  // Key builders of the current index into `key`: from values given for segments 0..lastIndex,
  // and from a record buffer (its stored bytes for segments 0..lastIndex; the later segments take
  // their type's lowest or highest value as the fill says). The types without a key form raise
  // "FillKeyBuffer on unsupported data type ..." (or FillRangeKeyBuffer).
  void FillKeyBuffer(TBTRVKeyBuffer& key, const std::vector<TFieldValue>& values,
                     uint16_t operation, int lastIndex);
  void FillRangeKeyBuffer(TBTRVKeyBuffer& key, const uint8_t* keyRecord, uint16_t operation,
                          int lastIndex);
  // 0 when the record lies inside the active range (bounds excluded with KeyExclusive), else 9.
  int16_t CheckRangeCompliance(const uint8_t* record);
  // Restricts the reads to the range of the range records (clears ExtendedFilter) and goes to the
  // first record of it; CancelRange lifts it.
  void ApplyRange();
  void CancelRange();
  bool RangeActive() const { return FRangeActive; }
  bool KeyLookup(uint16_t operation, const std::vector<TFieldValue>& values);
  bool LocateRecord(const std::string& keyFields, const std::vector<TFieldValue>& keyValues,
                    TLocateOptions options);
  bool Locate(const std::string& keyFields, const std::vector<TFieldValue>& keyValues,
              TLocateOptions options) override;
  std::vector<TFieldValue> Lookup(const std::string& keyFields,
                                  const std::vector<TFieldValue>& keyValues,
                                  const std::string& resultFields) override;

  // ---- Master/detail: the table follows the record of MasterSource; the range is the records
  // whose leading fields of the index named IndexName equal MasterFields (";"-separated) of the
  // master. A source that leads back to this table raises "Circular data link".
  TDataSource* MasterSource() const;
  void SetMasterSource(TDataSource* source);
  const std::string& MasterFields() const;
  void SetMasterFields(const std::string& value);
  TDataSource* GetDataSource() const override { return MasterSource(); }

  // ---- Locks: tfMultiLock drops tfSingleLock; the bias is added to every read.
  TLockFlags LockFlags() const { return FLockFlags; }
  void SetLockFlags(TLockFlags value);
  uint16_t LockBias() const { return FLockBias; }

  // ---- Text conversion of text fields (TBTRVTextConverter).
  TConvertStrings ConvertStrings() const { return FConverter.ConvertStrings(); }
  void SetConvertStrings(TConvertStrings value) { FConverter.SetConvertStrings(value); }
  TCodePage CPData() const { return FConverter.CPData(); }
  void SetCPData(TCodePage value) { FConverter.SetCPData(value); }
  TCodePage CPPresentation() const { return FConverter.CPPresentation(); }
  void SetCPPresentation(TCodePage value) { FConverter.SetCPPresentation(value); }
  const TConvertCPEvent& OnConvertCP() const { return FConverter.OnConvertCP; }
  void SetOnConvertCP(TConvertCPEvent handler) { FConverter.OnConvertCP = std::move(handler); }
  const TBTRVTextConverter& Converter() const { return FConverter; }
  std::string ConvertString(bool toOEM, const std::string& source) const;
  static std::string ConvertNational(TCodePage from, TCodePage to, const std::string& source);

  // Range bounds excluded; a change applies an active range again.
  bool KeyExclusive() const { return FKeyExclusive; }
  void SetKeyExclusive(bool value);

  // ---- Record chains. The owner sets FirstOFS (and LastOFS when it knows it; 0: found by the
  // last-record move) before walking; the chain edits update both and report every change.
  bool Kettung() const { return FKettung; }
  void SetKettung(bool value) { FKettung = value; }
  TBTRVInsertTyp InsertKettungArt() const { return FInsertKettungArt; }
  void SetInsertKettungArt(TBTRVInsertTyp value) { FInsertKettungArt = value; }
  int FirstOFS() const { return FFirstOFS; }
  void SetFirstOFS(int value) { FFirstOFS = value; }
  int LastOFS() const { return FLastOFS; }
  void SetLastOFS(int value) { FLastOFS = value; }
  // Moves the record at vonOfs directly before the record at nachOfs; nothing for 0, equal
  // positions or a record already there. Status() tells the outcome (a record that cannot be read
  // leaves everything unwritten).
  void KettungMove(int vonOfs, int nachOfs);
  // Posts the record being inserted (an insert is begun when none is) once OnRecordOK agrees, and
  // links it before (iPrior) or after (iNext) the current record, which it then stands on. The
  // final status (0: done), or -1 when nothing was posted.
  int InsertKettung();
  // Deletes the current record and links its neighbours to each other; the status (0: done).
  int DeleteKettung();
  TOfsChangeEvent OnFirstOfsChanged, OnLastOfsChanged, AfterInsertKettung, AfterDeleteKettung;
  TOnRecordOKEvent OnRecordOK;

  // ---- Filtering. Setting Filtered on an open table ends an edit and goes to the first record
  // when filtering comes on; Filter and FilterOptions (SetFilterText, SetFilterOptions) derive
  // the extended filter again on an open table and go to the first record while Filtered.
  void SetFiltered(bool value) override;
  void SetFilterOptions(TFilterOptions options) override;
  const std::string& ExtendedFilter() const;
  // A text of the program's own, kept until Filter or FilterOptions change on an open table.
  void SetExtendedFilter(const std::string& value);

  // ---- Status and messages
  // The status of the last checked engine request.
  int16_t Status() const { return FStatus; }
  // Passes Status() when it is silent (write: only 0), else reports it through StatusError with
  // "Name (Status: n on TableName)".
  void CheckStatus(bool write = false);
  // Raises EBTRVException(FormatMessage(text)) unless OnStatusError clears raiseException.
  void StatusError(const std::string& text);
  // "Name: text(TableName)."
  std::string FormatMessage(const std::string& text) const;

  // ---- Positions
  // Get Position (22); 0 when there is none (status 8) or on failure (shown, not raised).
  uint32_t GetPositionBookmark();
  uint32_t CurrentPosition() { return GetPositionBookmark(); }
  // Reads the record at the position into the working buffer and shows it; true on status 0.
  bool GetDirect(uint32_t position);
  // Reads the record at the position into buffer (its bookmark the position) and takes its chain
  // head into VSN; Status() tells the outcome.
  void ReadChainRecord(uint32_t position, uint8_t* buffer);
  // The record chain heads: of the record last read by position, and of the record last added.
  const TVSNBuffer& VSN() const { return FVSN; }
  const TVSNBuffer& LastVSN() const { return FLastVSN; }

  // ---- Structure from the file's keys (the open file's kept Stat answer)
  void BuildIndexDefs();
  void GenerateFields();
  static TBTRVDataType BtrieveTypeToDataType(uint8_t code, uint16_t length);

  // ---- Creation. The table must be inactive. The file is created from BTRVFields, IndexDefs, ACS
  // and FileFlags (PageSize with ForcePageSize, else the analysis's choice) and is never replaced:
  // true when it was created; false when it exists already (status 59, the file left as it is) or
  // OnStatusError swallowed the failure. Callers that create missing files then open it.
  bool CreateTable();
  // The page-size analysis of the definitions; with showAnalysis the report is shown, captioned
  // "Analisys of table " + Name(). FileFlags are unchanged.
  TAnalyzeRec AnalyzeRecord(bool showAnalysis);
  void ShowAnalysis() { AnalyzeRecord(true); }

  // Closes, copies the definitions, the properties and the events of source, and opens when the
  // source is open.
  void Assign(const TBTRVTable& source);

  // ---- Dataset operations
  // Goes to the record at that share of the record count (nothing on an empty table).
  void SetRecNo(int value) override;
  void Post() override;
  // A TBTRVStream over a long field of the current record; null for any other field.
  std::unique_ptr<TMemoryStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
  // First/Last (restart) or Next/Prior; false only when the move raised.
  bool FindRecord(bool restart, bool goForward) override;

  // Fired when a new record is begun, after LastVSN took the chain head of the record the cursor
  // was on (the table's own OnNewRecord; a program's handler there takes its place).
  std::function<void(TBTRVTable*)> OnAddRecord;
  TStatusErrorEvent OnStatusError;

  // ---- IBTRVDataset
  void CloseForDatabase() override;
  void DatabaseDestroyed(TBTRVDatabase* database) override;

 protected:
  uint8_t* AllocRecordBuffer() override;
  void FreeRecordBuffer(uint8_t*& buffer) override;
  void InternalInitRecord(uint8_t* buffer) override;
  void ClearCalcFields(uint8_t* buffer) override;
  int GetRecordSize() const override { return FRecordSize; }
  TGetResult GetRecord(uint8_t* buffer, TGetMode mode, bool doCheck) override;

  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return FIsOpen; }
  void InternalInitFieldDefs() override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalGotoBookmark(const uint8_t* bookmark) override;
  void InternalSetToRecord(uint8_t* buffer) override;
  void InternalHandleException(std::exception_ptr error) override;

  void GetBookmarkData(const uint8_t* buffer, uint8_t* data) const override;
  // Stores the position only: the flag is the base's (bfInserted for a new record in front of the
  // bookmarked one).
  void SetBookmarkData(uint8_t* buffer, const uint8_t* data) override;
  TBookmarkFlag GetBookmarkFlag(const uint8_t* buffer) const override;
  void SetBookmarkFlag(uint8_t* buffer, TBookmarkFlag flag) override;

  void InternalPost() override;
  void InternalDelete() override;
  void InternalAddRecord(uint8_t* buffer, bool append) override;

  bool GetFieldData(TField* field, TFieldValue* out) override;
  void SetFieldData(TField* field, const TFieldValue* value) override;
  // Key editing (SetKey, EditKey) edits the record of a key lookup: cleared to the empty record
  // or as left by the last key given.
  void InternalSetKey(bool clear) override;

  bool GetCanModify() const override { return !FReadOnly; }
  int GetRecordCount() const override;
  int GetRecNo() const override;
  void DataEvent(TDataEvent event, intptr_t info) override;
  void SetFilterText(const std::string& text) override;

 private:
  // The long-field streams and the filters work on the table's buffers and engine calls.
  friend class TBTRVStream;
  friend class TdsDBFilter;
  friend class TExtendedFilter;

  enum class TInternalMove : uint8_t { imBOF, imEOF, imOnRecord };
  enum class TDirection : uint8_t { dForward, dBackward };
  struct NewRecordHandler;

  [[noreturn]] void Raise(const std::string& text) const;
  const uint8_t* ClientId() const;
  int16_t Call(uint16_t operation, void* data, uint16_t& dataLength, void* keyBuffer,
               int8_t keyNumber);
  bool VarRecs() const;
  bool HasLongFields() const;

  // Opening and structure.
  void CheckFieldList() const;
  std::string ResolveFileName() const;
  void ComputeOffsets();
  void ReadFileInformation();
  void LayOutRecord(uint16_t recordLength);
  void BuildEmptyRecord();
  std::string KeptStat() const;

  // Reads.
  TGetResult Move(uint8_t* buffer, TGetMode mode);
  void FirstRead(uint8_t* buffer);
  void LastRead(uint8_t* buffer);
  void NextRead(uint8_t* buffer);
  void PriorRead(uint8_t* buffer);
  void ReadBy(uint16_t operation, uint8_t* buffer);
  void DirectRead(uint32_t position, uint8_t* buffer);
  // Get Direct of the record at `position` into `buffer` (over an empty record), the status
  // stored and checked; nothing else is touched.
  void GetDirectInto(uint32_t position, uint8_t* buffer);
  void StoreReadPosition(uint8_t* buffer);
  bool RecordAccepted(uint8_t* buffer);
  // The range seek of the first and last reads.
  void RangeRead(uint16_t operation, bool fromStart, uint8_t* buffer);
  uint8_t* FieldBuffer() const;
  // Runs `action` with the fields reading `buffer` (the dataset in its filter state); the state
  // and the buffer the fields read come back afterwards, also when it throws.
  template <class Action>
  void WithFieldsOn(uint8_t* buffer, Action&& action) {
    uint8_t* const saved = FCustomFilterBuffer;
    FCustomFilterBuffer = buffer;
    const TDataSetState state = SetTempState(TDataSetState::dsFilter);
    try {
      action();
    } catch (...) {
      RestoreState(state);
      FCustomFilterBuffer = saved;
      throw;
    }
    RestoreState(state);
    FCustomFilterBuffer = saved;
  }

  // Filtering and the read-ahead cache.
  void ClearReadAhead();
  bool ExtendedScanApplies() const;
  void DeriveExtendedFilter();
  bool ReadAheadMove(TDirection direction, uint8_t* buffer);
  void ReadAhead(TDirection direction, const char* marker, uint8_t* buffer);
  void TakeReadAhead(uint8_t* buffer);
  void ReadCutRecord(uint32_t position);
  void RepositionAfterReadAhead();
  bool PassedFilterBound(uint8_t* buffer, TGetMode mode);
  bool EngineKeyPassedFilterBound(bool forward);
  uint8_t* CalcArea(uint8_t* buffer) const { return buffer + FRecordSize + kBookmarkSize; }

  // Keys. A segment of the current index as the engine compares it: its field, and its bytes in
  // the record as one or two parts (a TrueNull field's indicator byte first), each with the type,
  // flags and collating sequence (-1: none) of its key segment specification.
  struct KeyPart {
    uint16_t offset = 0;  // in the record, 0-based
    uint16_t width = 0;
    uint16_t flags = 0;
    uint8_t type = 0;
    int acs = -1;
  };
  struct KeySegment {
    const TBTRVField* field = nullptr;
    std::vector<KeyPart> parts;
    int width = 0;  // bytes in a key buffer
  };
  const std::vector<KeySegment>& KeyPlan();
  void BuildKeyPlan();
  static uint8_t FillByte(uint16_t operation, bool descending);
  void KeyFromRecord(const uint8_t* record, std::string* raw);
  int CompareKeys(const uint8_t* a, const uint8_t* b, int lastIndex);
  void SelectIndex(const std::string& name);
  bool SelectIndexForFields(const std::string& keyFields);
  void KeepRecordAfterIndexChange();
  // Resync around the record the engine is on; when the active buffer is the dataset's only one,
  // it already holds that record and it is not read again.
  void ResyncKeepingRecord(TResyncMode mode);
  // The record a seek or a search found (in `buffer`) becomes the current one, centred, and the
  // scroll ends.
  void ShowFoundRecord(const uint8_t* buffer);
  bool RecordMatches(const std::vector<TField*>& fields, const std::vector<TFieldValue>& values,
                     TLocateOptions options);
  bool ScanForRecord(const std::string& keyFields, const std::vector<TFieldValue>& keyValues,
                     TLocateOptions options);
  void FillRangeRecords();
  void BuildRangeKeys();
  void MasterChanged();
  void MasterDisabled();

  // Chains.
  class ChainTransaction;
  struct OfsChange {
    bool first;
    int value;
  };
  void ChainFirst(uint8_t* buffer);
  void ChainLast(uint8_t* buffer);
  void ChainStep(uint8_t* buffer, bool forward);
  [[noreturn]] void ChainLoops(uint32_t position) const;
  bool GoToChainRecord(uint32_t position);
  // Edits the current record: each named link field takes its value; then posts.
  void SetChainFields(const std::vector<std::pair<const char*, int>>& links);
  void WriteChainHead(uint32_t position, const uint8_t* record);
  void ApplyOfsChanges(const std::vector<OfsChange>& changes);
  void RestoreAfterFailedChainEdit(uint32_t position);

  // Writes.
  void BackOntoRecord(uint32_t position);
  void PostWithLongFields(uint8_t* record, bool inserting);
  // A write whose failure OnStatusError swallowed did not happen all the same: the post or delete
  // ends with EAbort (silently) instead of passing as done.
  void AbortUnlessDone() const;
  int ReadRecordCount();

  static constexpr int kBookmarkSize = 5;

  TBTRVFields FBTRVFields;
  TBTRVIndexes FIndexDefs;
  TACS FACS;
  TBTRVTextConverter FConverter;

  TVSNBuffer FVSN{};
  TVSNBuffer FLastVSN{};
  int16_t FStatus = 0;
  std::array<uint8_t, 128> FPosBlock{};
  std::vector<uint8_t> FDataBuf;
  uint16_t FDataBufLen = 0;
  TBTRVKeyBuffer FKeyBuffer{};
  int FKeyNumber = -1;
  bool FSkipResync = false;
  std::vector<uint8_t> FEmptyBuffer;
  std::vector<uint8_t> FStatusBuffer;
  uint16_t FStatusBufLen = 0;
  bool FCallBStat = false;
  std::string FTableName;
  std::string FFileOwner;
  std::string FFileName;
  bool FIsOpen = false;
  int FRecordSize = 0;
  int FBufferSize = 0;
  TDataSetState LastState = TDataSetState::dsInactive;
  TInternalMove FInternalMove = TInternalMove::imBOF;
  TDirection FDirection = TDirection::dForward;
  std::string FIndexName;
  uint8_t* FCustomFilterBuffer = nullptr;
  std::unique_ptr<TdsDBFilter> FCustomFilter;
  std::unique_ptr<TExtendedFilter> FExtendedFilter;
  // The extended filter's text came from the client filter, not from the program.
  bool FExtendedDerived = false;
  std::unique_ptr<TBTRVReadAhead> FBlockBuffers;
  std::vector<uint8_t> FExtendedRequest;
  bool FStructFromDDF = false;
  uint16_t FPageSize = 4096;
  bool FForcePageSize = false;
  TFieldOffsets FOffsets = TFieldOffsets::foAuto;
  TBTRVDatabase* FDatabase = nullptr;
  bool FKeyExclusive = false;
  bool FExclusive = false;
  bool FReadOnly = false;
  TLockFlags FLockFlags = 0;
  uint16_t FLockBias = 0;
  TBTIFileFlags FFileFlags = 0;
  bool FDesigning = false;

  // Key search and ranges: the range records (stored form), the index of their last given
  // segment, the keys built from them, and the record of a key lookup.
  std::vector<uint8_t> FStartKeyBuffer, FEndKeyBuffer, FGotoKeyBuffer;
  // The one of those records that the fields read and write in the set-key state.
  uint8_t* FSetKeyBuffer = nullptr;
  int FStartKeyNFields = -1;
  int FEndKeyNFields = -1;
  TBTRVKeyBuffer FRangeStart{}, FRangeEnd{};
  bool FRangeActive = false;
  // The segments of the current key as the engine orders them (from the file's key
  // specifications), built for FKeyPlanKey; the collating sequences of the open file.
  std::vector<KeySegment> FKeyPlan;
  int FKeyPlanKey = -2;
  std::vector<std::array<uint8_t, 256>> FACSTables;
  std::unique_ptr<TMasterDataLink> FMasterLink;

  // Record chains.
  bool FKettung = false;
  TBTRVInsertTyp FInsertKettungArt = TBTRVInsertTyp::iNext;
  int FFirstOFS = 0;
  int FLastOFS = 0;
  // The positions the current walk along the chain has passed (one direction from its start),
  // and the walk's last position: a walk that comes back to one of them runs in a circle.
  std::unordered_set<uint32_t> FChainWalk;
  uint32_t FChainWalkTail = 0;
  bool FChainWalkForward = true;
  // Streams written during an edit or insert, saved by the post and dropped by a cancel.
  std::vector<TBTRVStream*> FBlobStreams;
};
