// TVAccess: the record-access control through which module windows read and write one data file.
// A control is a view of one table: it takes the table's structure (fields and keys) from the data
// dictionary in DdfPath under its dictionary table name (TableName), holds one record buffer, and
// moves records between that buffer and the file through a position block of its own.
//
// What a caller may rely on:
// - Fields are read and written in the record buffer by name (without regard to case) or by index
//   (the dictionary's field order, counted from 0); nothing reaches the file before Insert or
//   Update. Text is UTF-8 here and in the data code page in the buffer (code page 850 by default,
//   Converter()). Strings put into fields of other types are read in the kit's text forms
//   (VAccessText.h), so that "1,95583", "True" and "24.12.2025" land as a real, a flag and a date.
// - Every file operation answers the engine's status and leaves it in Status(); no engine status
//   raises. A read that fails leaves the record buffer as it was. Programming errors raise
//   EVAccessError naming the control: an unknown field name or index, a key number the table does
//   not have, a table the dictionary does not know, a dictionary that does not match the file.
// - The structure is read by Init, Open and Clear, whichever comes first (fields exist from then
//   on); changing TableName or DdfPath closes the control and forgets it.
// - A note field (the dictionary's note or lvar type) starts at its offset in the record buffer and
//   runs into the variable part of a file with variable-length records; the bytes of the buffer
//   behind the fixed part are written up to the last one that is not zero, and a read fills what
//   the record does not hold with zeros. BufferToVariable and VariableToBuffer move such bytes.
// - OnReposition is raised after each successful positioning (the Get operations, relative
//   position); OnValidate before Insert and Update, and a handler answering false stops the store
//   with kStatusNotValidated. Each event holds one handler: assigning replaces the one before.
//   Bound controls (TVAccessLink) are told after each positioning and after Clear, before
//   OnReposition.
// A control belongs to one thread. The destructor closes the file and never throws.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BTRVCodePage.h"
#include "BTRVFields.h"
#include "BTRVIndexes.h"
#include "FieldValue.h"

// A programming error in the use of a record-access control.
class EVAccessError : public std::runtime_error {
 public:
  explicit EVAccessError(const std::string& message) : std::runtime_error(message) {}
};

// The status of a store that OnValidate refused. Engine statuses are never negative.
inline constexpr int16_t kStatusNotValidated = -1;

class TBTRVDatabase;
class TVAccess;

// A control bound to the record of a TVAccess (AttachLink).
class TVAccessLink {
 public:
  // The record buffer holds another record (a positioning) or was cleared.
  virtual void RecordChanged(TVAccess& access) = 0;
  // The access control is being destroyed; it forgets the link afterwards.
  virtual void AccessDestroyed(TVAccess& access) = 0;

 protected:
  ~TVAccessLink() = default;
};

class TVAccess {
 public:
  explicit TVAccess(std::string name = {});
  ~TVAccess();
  TVAccess(const TVAccess&) = delete;
  TVAccess& operator=(const TVAccess&) = delete;

  // The component name, used in messages.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

  // ---- The table and its file
  // The dictionary table name (Xf$Name of FILE.DDF).
  const std::string& TableName() const { return tableName_; }
  void SetTableName(const std::string& value);
  // The folder of the dictionary files.
  const std::string& DdfPath() const { return ddfPath_; }
  void SetDdfPath(const std::string& value);
  // The data file. Open and Create take the dictionary's location (and store it here) when
  // RefreshLocations is set or when this is empty.
  const std::string& Location() const { return location_; }
  void SetLocation(const std::string& value) { location_ = value; }
  bool RefreshLocations() const { return refreshLocations_; }
  void SetRefreshLocations(bool value) { refreshLocations_ = value; }
  // Set: a record operation on a closed control answers 3 (file not open). Not set: the operation
  // opens the file first and answers Open's status when that fails.
  bool RequireOpen() const { return requireOpen_; }
  void SetRequireOpen(bool value) { requireOpen_ = value; }
  // The engine client the control's requests go under: that of database, which must outlive the
  // control; null (the default): the default database's, which the other controls and
  // TVAccessTransaction share, so that a transaction of it takes in their changes too. A change
  // closes the control.
  const TBTRVDatabase* Client() const { return client_; }
  void SetClient(const TBTRVDatabase* database);

  // The text conversion of string fields (csConvertOEM: data code page 850).
  TBTRVTextConverter& Converter() { return converter_; }
  const TBTRVTextConverter& Converter() const { return converter_; }

  // ---- Creation of a missing file
  // 0: the page-size analysis of the structure chooses.
  uint16_t PageSize() const { return pageSize_; }
  void SetPageSize(uint16_t value) { pageSize_ = value; }
  // Free space kept on the pages of variable-length records: below 10 the engine's own 5, else
  // 10, 20 or 30 percent (the value rounded down to one of them).
  int PercentFreeSpace() const { return percentFreeSpace_; }
  void SetPercentFreeSpace(int value) { percentFreeSpace_ = value; }
  // Pages preallocated with the preallocation flag.
  uint16_t PreallocatedPages() const { return preallocatedPages_; }
  void SetPreallocatedPages(uint16_t value) { preallocatedPages_ = value; }
  // One file flag of the engine (btrieve::fileflag): kVarRecs, kBlankTruncation, kPreallocation,
  // kDataCompression or kKeyOnly; other flags raise. Variable-length records are also set by a
  // note field of the structure.
  bool FileFlag(uint16_t flag) const { return (fileFlags_ & flag) == flag; }
  void SetFileFlag(uint16_t flag, bool on);
  // Creates the file at the location (as Open takes it) from the structure, the page size, the
  // file flags, the free space and the preallocation. Never replaces a file: one that exists
  // answers 59 and stays as it is. The file is not opened.
  int16_t Create();

  // ---- Opening
  // Reads the structure when it is not read yet and makes the record buffer blank.
  void Init();
  // Opens the file in the normal mode (an open control is closed first); 0, or the engine's status
  // (12 missing file, 11 a name that is empty or longer than 254 bytes, 35 missing directory...).
  int16_t Open();
  int16_t Close();
  bool Active() const { return open_; }

  // ---- Fields of the record buffer
  int FieldCount() const { return fields_.Count(); }
  // The index of the field of that name, for reads and writes by index in loops; an unknown name
  // raises.
  int FieldIndex(std::string_view name) const;
  TFieldValue FieldValue(std::string_view name) const;
  TFieldValue FieldValue(int index) const;
  // Long binary fields (lvar, blob, memo) read as null and refuse a value: their bytes move with
  // BufferToVariable and VariableToBuffer.
  void SetFieldValue(std::string_view name, const TFieldValue& value);
  void SetFieldValue(int index, const TFieldValue& value);
  // The field's value in the kit's text form; reals to the precision of their stored type (12
  // significant digits for a 6-byte real), so that 1.95583 reads "1,95583".
  std::string FieldText(std::string_view name) const;
  std::string FieldText(int index) const;
  // The bytes a field's value is read from (a true-null field's indicator byte first), so that a
  // loop can tell whether it changed without converting it.
  std::string_view FieldData(int index) const;
  // Numbers formatted by a picture ("#,###0.000", vaccess_text::FormatFloat), other fields in
  // their text form; a null number gives "".
  std::string FormatFieldValue(std::string_view name, std::string_view picture) const;
  TFieldType FieldType(std::string_view name) const;
  // The most characters a text field holds (a longer text is cut when written); 0 for a field of
  // another type, whose text has no fixed length.
  int FieldTextLength(std::string_view name) const;
  // The type the field is stored as (btReal48...), for a loop that reads a field's bytes itself.
  TBTRVDataType FieldDataType(int index) const;

  // The current field, chosen by name or index: its name as the dictionary spells it and its size
  // in bytes ("" and 0 while none is chosen).
  const std::string& FieldName() const;
  void SetFieldName(std::string_view name);
  int FieldIndex() const { return currentField_; }
  void SetFieldIndex(int index);
  uint16_t FieldSize() const;

  // The record buffer and the length a store of it writes (the fixed part, and for variable-length
  // records the bytes behind it up to the last one that is not zero).
  const uint8_t* RecordBuffer() const { return buffer_.data(); }
  uint8_t* RecordBuffer() {
    // Whoever holds the pointer may write anywhere at any time: from now on every byte counts.
    handedOut_ = true;
    return buffer_.data();
  }
  size_t BufferSize() const { return buffer_.size(); }
  uint16_t RecordLength() const;

  // Makes the record buffer blank (zeros; true-null fields null).
  void Clear();

  // ---- Key and position
  // The key the Get operations follow (0 at first). A number the table has no key for raises.
  int IndexNumber() const { return indexNumber_; }
  void SetIndexNumber(int value);
  // The physical position of the current record (0: none); set, it is the position GetDirect
  // reads.
  uint32_t Position() const;
  void SetPosition(uint32_t value) {
    position_ = value;
    positionDue_ = false;
  }
  int16_t Status() const { return status_; }

  // ---- Record operations. The key searches take the key's fields from the record buffer. `lock`
  // is a lock bias of the engine (btrieve::op::kBiasSingleNoWait...), 0 for none.
  int16_t GetEqual(uint16_t lock = 0);
  int16_t GetNext(uint16_t lock = 0);
  int16_t GetPrevious(uint16_t lock = 0);
  int16_t GetGreaterOrEqual(uint16_t lock = 0);
  int16_t GetLessOrEqual(uint16_t lock = 0);
  int16_t GetFirst(uint16_t lock = 0);
  int16_t GetLast(uint16_t lock = 0);
  // Reads the record at Position.
  int16_t GetDirect(uint16_t lock = 0);
  // Goes to the record at that share of the current key's order, in ten-thousandths (0 to 10000).
  int16_t SetRelativePosition(int tenThousandths);
  // The file's record count, -1 when it cannot be read (Status tells why).
  int32_t RecordCount();
  // Releases the record locks of the control.
  int16_t Unlock();

  int16_t Insert();
  int16_t Update();
  int16_t Delete();

  // ---- Events and bound controls
  std::function<void(TVAccess& sender)> OnReposition;
  std::function<bool(TVAccess& sender)> OnValidate;

  // A link is told until it is detached or the control is destroyed; attaching twice adds once.
  void AttachLink(TVAccessLink* link);
  void DetachLink(TVAccessLink* link);

 private:
  friend size_t VariableToBuffer(TVAccess& access, const void* source, size_t length,
                                 size_t offset);

  struct Key {
    int number = 0;
    std::vector<int> fields;  // indexes into fields_, in segment order
  };

  [[noreturn]] void Fail(const std::string& text) const;
  const TBTRVField& FieldAt(int index) const;
  int FieldIndexOf(std::string_view name) const;
  TFieldValue ReadField(const TBTRVField& field) const;
  void WriteField(const TBTRVField& field, const TFieldValue& value);
  const Key* FindKey(int number) const;

  void LoadStructure();
  void ForgetStructure();
  // The length of the fixed part a new file gets from the structure.
  uint16_t StructureRecordLength() const;
  void LayOutBuffer(uint16_t fixedLength, bool varRecs);
  // The bytes of buffer_ from the start that may not be zero; all behind are.
  size_t UsedEnd() const { return handedOut_ ? buffer_.size() : used_; }
  void MarkUsed(size_t end) { used_ = std::min(std::max(used_, end), buffer_.size()); }
  // Takes `got` bytes of readBuffer_ as the record; the rest of the buffer becomes zeros.
  void TakeRead(size_t got);
  std::string FileLocation();

  int16_t Call(uint16_t operation, void* data, uint16_t& length, int8_t keyNumber);
  bool EnsureOpen();
  void BuildKey();
  int16_t Read(uint16_t operation, uint16_t lock, bool withKey);
  int16_t Store(uint16_t operation);
  uint32_t ReadPosition();
  void Repositioned();

  std::string name_;
  std::string tableName_;
  std::string ddfPath_;
  std::string location_;
  bool refreshLocations_ = true;
  bool requireOpen_ = false;
  TBTRVTextConverter converter_;

  uint16_t pageSize_ = 0;
  int percentFreeSpace_ = 0;
  uint16_t preallocatedPages_ = 0;
  uint16_t fileFlags_ = 0;

  // The structure from the dictionary.
  bool structureRead_ = false;
  TBTRVFields fields_;
  // Callers name their fields with the same literals over and over: the last index found for the
  // text at an address, checked against the text itself (the address may hold another one now).
  struct NameHit {
    const char* at = nullptr;
    std::string name;
    int index = -1;
  };
  mutable std::array<NameHit, 64> nameHits_{};
  TBTRVIndexes indexes_;
  std::vector<Key> keys_;
  std::string dictionaryLocation_;

  // The record buffer and the file.
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> readBuffer_;
  // A blank record has zeros but for these indicator bytes of true-null fields.
  std::vector<size_t> nullIndicators_;
  // Clearing a large record whole on every use costs more than the work on it: only the bytes
  // before used_ (buffer_) and readUsed_ (readBuffer_) can be other than zero.
  size_t used_ = 0;
  size_t readUsed_ = 0;
  bool handedOut_ = false;
  uint16_t fixedLength_ = 0;
  bool varRecs_ = false;
  bool open_ = false;
  std::array<uint8_t, 128> positionBlock_{};
  std::array<uint8_t, 255> keyBuffer_{};
  int indexNumber_ = 0;
  // A move asks the engine for the new position only when someone wants it (Position); until
  // then positionDue_ is set. The engine's cursor stays on that record meanwhile, since a failed
  // operation leaves it where it was.
  mutable uint32_t position_ = 0;
  mutable bool positionDue_ = false;
  int16_t status_ = 0;
  bool multipleLocks_ = false;
  int currentField_ = -1;
  const TBTRVDatabase* client_ = nullptr;

  std::vector<TVAccessLink*> links_;
};

// A transaction of the client every control works under (the default database's), or of the
// client given (a worker's controls work under their own), so that the stores of several controls
// land whole or not at all. Begin joins a transaction that is running already for the client (its
// owner then ends it, and Commit and Abort leave it alone); the destructor aborts a transaction
// that was begun here and not committed, and never throws.
class TVAccessTransaction {
 public:
  TVAccessTransaction() = default;
  // client null: the default database's.
  explicit TVAccessTransaction(const TBTRVDatabase* client) : client_(client) {}
  ~TVAccessTransaction();
  TVAccessTransaction(const TVAccessTransaction&) = delete;
  TVAccessTransaction& operator=(const TVAccessTransaction&) = delete;

  // 0 when begun or joined, else the engine's status (nothing begun).
  int16_t Begin();
  // 0 when stored (or joined), else the status of End Transaction.
  int16_t Commit();
  // Undoes every change since Begin; 0, or the engine's status.
  int16_t Abort();
  // True between a Begin of its own and its Commit or Abort.
  bool Own() const { return own_; }

 private:
  int16_t Request(uint16_t operation);
  const TBTRVDatabase* client_ = nullptr;
  bool own_ = false;
};

// Copies `length` bytes of the record buffer from `offset` on into `target` and answers how many
// it copied: fewer when the buffer ends before, 0 from an offset at or behind its end.
size_t BufferToVariable(const TVAccess& access, void* target, size_t length, size_t offset);
// Copies `length` bytes of `source` into the record buffer from `offset` on, as far as the buffer
// goes, and answers how many it copied.
size_t VariableToBuffer(TVAccess& access, const void* source, size_t length, size_t offset);
