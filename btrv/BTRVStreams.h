// The long fields of a TBTRVTable as in-memory streams: btBLOB and btMemo (TBTRVBlobStream; an
// 8-byte head at the field's offset: the content's length and its offset in the record) and btLVAR
// and btNOTE (TBTRVLVARStream; a 2-byte length at the offset, the content behind it, at most the
// field's Size - 4 bytes). Every transfer is one engine request of at most 12,288 bytes.
//
// Loading reads the field's content of the record that the table's state addresses in chunks (Get
// Direct/Chunk) and leaves the engine on the record it stood on. Saving writes the whole stream
// into the engine's current record with Update Chunk; the stored length is the larger of the old
// one and the bytes written, so a save never shrinks a content (the post sets the lengths first).
// Every request ends in the table's status check; writes pass only with status 0, and a save that
// OnStatusError let pass stops there, with the failing status in the table's Status().
//
// During an edit or insert the table keeps one pending stream per written field (the table's
// list); a write stream hands its content to it when it is released, and the post writes them: in
// one request when the whole record is shorter than 12,288 bytes, otherwise the fixed part first,
// then each content in pieces, then the record is cut behind the last byte. A cancel, delete or
// close drops them. A btLVAR or btNOTE content longer than Size - 4 is never cut: its hand-over
// is refused (nothing new is stored) and the next field change or post raises the error.
//
// A stream belongs to its table's thread and is released before the table is destroyed. Its
// destructor never throws: a write stream without a pending stream to take its content is
// reported through the table's message path.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BTRVFields.h"
#include "DB.h"

class TBTRVTable;

class TBTRVStream : public TMemoryStream {
 public:
  ~TBTRVStream() override;

  // The dataset field (null for a stream the post made for a field without one), its definition,
  // the open mode and the field's offset in the record.
  TField* Field() const { return FField; }
  const TBTRVField& FieldDef() const { return *FFieldDef; }
  TBlobStreamMode Mode() const { return FMode; }
  uint16_t FieldOffset() const { return FFieldDef->Offset(); }

  // Fills the stream with the field's content of the record the table's state addresses (nothing
  // for a new record); the position ends at 0.
  virtual void LoadFromRecord();
  // Writes the whole stream into the engine's current record and answers the bytes written;
  // raises when the content does not fit the field.
  virtual int64_t SaveToRecord();

  // ---- The table's side.
  // The stream CreateBlobStream hands out: null for a field that is not a long field of the
  // table. Outside an edit or insert, and for bmRead, it holds the content (a pending one when the
  // field was written during this edit). Writing modes during an edit or insert get the field a
  // pending stream; bmReadWrite starts from the current content, bmWrite empty.
  static std::unique_ptr<TMemoryStream> Create(TBTRVTable& table, TField* field,
                                               TBlobStreamMode mode);
  // The post of a record with pending streams, in place of the table's insert or update.
  static void PostPending(TBTRVTable& table, uint8_t* record, bool inserting);
  static bool HasPending(const TBTRVTable& table);
  static void FreePending(TBTRVTable& table) noexcept;
  // Whether the field's pending content is not empty; nothing when it has none.
  static std::optional<bool> PendingNotNull(const TBTRVTable& table, const TField* field);
  // Raises the refusal of the field's last hand-over once (after a field write).
  static void RaiseRefused(TBTRVTable& table, const TField* field);

 protected:
  TBTRVStream(TBTRVTable& table, TField* field, int fieldNo, const TBTRVField& def,
              TBlobStreamMode mode);

  // The field's head in the record: its width, the content's length and where the content starts.
  virtual int HeadSize() const = 0;
  virtual uint32_t ContentLength(const uint8_t* record) const = 0;
  virtual uint64_t ContentStart(const uint8_t* record) const = 0;
  // The largest content, -1 for no limit (set by a descendant's constructor: the destructor's
  // hand-over asks it when the descendant is gone).
  void SetMaxSize(int64_t value) { FMaxSize = value; }
  int64_t MaxContentSize() const { return FMaxSize; }
  // Why a content of that size cannot be stored; empty when it can.
  std::string ContentRefusal(int64_t size) const;
  // The save without the content check (the post writes contents loaded from the record as they
  // are).
  virtual int64_t WriteContent() = 0;

  // The table, for the descendants (the friendship of the table is this class's only).
  // The record buffer the table's state addresses; null when there is none or the field's head
  // does not fit it.
  uint8_t* RecordBuffer() const;
  // The bytes of the record before its long field contents.
  uint32_t FixedLength() const;
  // Update Chunk (key number -2) with the request; the status is stored and checked as a write.
  bool UpdateChunk(std::vector<uint8_t>& request);
  // Copies what of n bytes written at that record offset lies in the record buffer (a btLVAR
  // buffer carries the content's first bytes), so that a later post of the fixed part writes
  // them back as they are.
  void MirrorIntoRecord(uint8_t* record, uint64_t at, const uint8_t* bytes, size_t n) const;
  // Writes `size` bytes of the content, from `start` in the record on, in pieces of what one
  // Update Chunk carries; each request rewrites the field's head too, its length (the first
  // `lengthSize` bytes) grown to cover what is written. Answers the bytes written.
  int64_t WriteChunks(uint8_t* record, uint64_t start, uint64_t size, size_t lengthSize);
  [[noreturn]] void Raise(const std::string& text) const;

  static constexpr uint32_t kChunkBufferSize = 12288;
  static constexpr uint32_t kChunkRandom = 0x80000000u;
  static constexpr uint32_t kChunkTruncate = 0x80000004u;
  static constexpr size_t kDescriptorHead = 8;  // subfunction and count
  static constexpr size_t kDescriptorEntry = 12;

 private:
  static std::unique_ptr<TBTRVStream> Make(TBTRVTable& table, TField* field, int fieldNo,
                                           TBlobStreamMode mode);
  static TBTRVStream* FindPending(const TBTRVTable& table, int fieldNo);
  static void SmallPost(TBTRVTable& table, uint8_t* record, bool inserting);
  static void LargePost(TBTRVTable& table, uint8_t* record, bool inserting);
  static bool WriteFixedPart(TBTRVTable& table, uint8_t* record, bool inserting);
  void HandOver();
  void Report(std::exception_ptr error) noexcept;
  bool IsVarTail() const;

  TBTRVTable& FTable;
  TField* FField;
  int FFieldNo;
  const TBTRVField* FFieldDef;
  TBlobStreamMode FMode;
  // One of the table's pending streams (it hands nothing over).
  bool FPending = false;
  // Its content goes to the field's pending stream when it is released.
  bool FHandsOver = false;
  // A pending stream's refused hand-over, raised by the next field change or post.
  std::string FRefused;
  int64_t FMaxSize = -1;
};

// btBLOB and btMemo.
class TBTRVBlobStream : public TBTRVStream {
 public:
  TBTRVBlobStream(TBTRVTable& table, TField* field, int fieldNo, const TBTRVField& def,
                  TBlobStreamMode mode)
      : TBTRVStream(table, field, fieldNo, def, mode) {}

 protected:
  int HeadSize() const override { return 8; }
  uint32_t ContentLength(const uint8_t* record) const override;
  uint64_t ContentStart(const uint8_t* record) const override;
  int64_t WriteContent() override;
};

// btLVAR and btNOTE: at most MaxSize() bytes.
class TBTRVLVARStream : public TBTRVStream {
 public:
  TBTRVLVARStream(TBTRVTable& table, TField* field, int fieldNo, const TBTRVField& def,
                  TBlobStreamMode mode);
  int64_t MaxSize() const { return MaxContentSize(); }

 protected:
  int HeadSize() const override { return 2; }
  uint32_t ContentLength(const uint8_t* record) const override;
  uint64_t ContentStart(const uint8_t* record) const override;
  int64_t WriteContent() override;
};
