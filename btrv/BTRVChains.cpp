// TBTRVTable: record chains. The moves along a chain, and the three edits that keep its links:
// KettungMove, InsertKettung and DeleteKettung.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "BTRVBytes.h"
#include "BTRVTables.h"
#include "btrieve_api.h"

namespace {

namespace op = btrieve::op;
namespace st = btrieve::status;
using DS = TDataSetState;

constexpr size_t kChunkHeaderSize = 20;
constexpr uint32_t kChunkDirect = 0x80000000u;

using btrv_bytes::LoadLE32;
using btrv_bytes::StoreLE32;

// The links of a chain head (TVSNBuffer layout), at the start of a record or in a head buffer.
uint32_t Vor(const uint8_t* head) {
  return LoadLE32(head + 1);
}
uint32_t Selbst(const uint8_t* head) {
  return LoadLE32(head + 5);
}
uint32_t Naechst(const uint8_t* head) {
  return LoadLE32(head + 9);
}
void SetVor(uint8_t* head, uint32_t v) {
  StoreLE32(head + 1, v);
}
void SetNaechst(uint8_t* head, uint32_t v) {
  StoreLE32(head + 9, v);
}

// A record a chain edit needs and could not read: the edit ends with that read's status before
// anything is written.
struct ChainReadFailed {};

}  // namespace

// One engine transaction around a chain edit, for the table's client. When the database (or a
// caller through it) runs one already, the edit is part of that one and this object neither ends
// nor aborts it. Destroyed without Commit, it aborts.
class TBTRVTable::ChainTransaction {
 public:
  explicit ChainTransaction(TBTRVTable& table) : table_(table) {}
  ~ChainTransaction() {
    try {
      Abort();
    } catch (...) {
      // Nothing leaves a destructor; the engine ends a client's transaction with its session.
    }
  }
  ChainTransaction(const ChainTransaction&) = delete;
  ChainTransaction& operator=(const ChainTransaction&) = delete;

  // False when the engine refused to begin (its status in the table, after the status check).
  bool Begin() {
    TBTRVDatabase& db = table_.GetDatabase();
    if (db.InTransaction()) return true;
    const uint16_t code = db.TransactionType() == ttConcurent
                              ? uint16_t(op::kBeginTransaction + 1000)
                              : op::kBeginTransaction;
    const int16_t status = Request(code);
    if (status == st::kSuccess) {
      own_ = true;
      return true;
    }
    // Begun by someone else for this client: the edit joins it.
    if (status == st::kTransactionActive) return true;
    table_.FStatus = status;
    table_.CheckStatus(true);
    return false;
  }
  // The status of End Transaction (0 when the edit joined another transaction).
  int16_t Commit() {
    if (!own_) return st::kSuccess;
    own_ = false;
    return Request(op::kEndTransaction);
  }
  void Abort() {
    if (!own_) return;
    own_ = false;
    Request(op::kAbortTransaction);
  }

 private:
  int16_t Request(uint16_t code) {
    uint8_t none = 0;
    uint16_t length = 0;
    TBTRVKeyBuffer scratch{};
    return table_.Call(code, &none, length, scratch.data(), 0);
  }

  TBTRVTable& table_;
  bool own_ = false;
};

// ---------------------------------------------------------------- reading along the chain

void TBTRVTable::ReadChainRecord(uint32_t position, uint8_t* buffer) {
  const TVSNBuffer saved = FVSN;
  GetDirectInto(position, buffer);
  if (FStatus != st::kSuccess) return;
  // The position asked for is the record's position: no request needed for the bookmark.
  StoreLE32(buffer + FRecordSize, position);
  buffer[FRecordSize + 4] = uint8_t(TBookmarkFlag::bfCurrent);
  FVSN.fill(0);
  std::memcpy(FVSN.data(), buffer, std::min<size_t>(FVSN.size(), size_t(FRecordSize)));
  if (Selbst(FVSN.data()) == 0) FVSN = saved;
}

void TBTRVTable::ChainLoops(uint32_t position) const {
  Raise("Record chain runs in a circle: position " + std::to_string(position) +
        " is reached a second time");
}

void TBTRVTable::ChainFirst(uint8_t* buffer) {
  // No first position: the chain is empty.
  if (FFirstOFS == 0) {
    FStatus = st::kEndOfFile;
    return;
  }
  ReadChainRecord(uint32_t(FFirstOFS), buffer);
  if (FStatus != st::kSuccess) return;
  FChainWalk.clear();
  FChainWalk.insert(uint32_t(FFirstOFS));
  FChainWalkTail = uint32_t(FFirstOFS);
  FChainWalkForward = true;
}

void TBTRVTable::ChainLast(uint8_t* buffer) {
  std::memset(buffer, 0, size_t(FBufferSize));
  FChainWalk.clear();
  if (FLastOFS != 0) {
    ReadChainRecord(uint32_t(FLastOFS), buffer);
    if (FStatus == st::kSuccess) {
      FChainWalk.insert(uint32_t(FLastOFS));
      FChainWalkTail = uint32_t(FLastOFS);
      FChainWalkForward = false;
    }
    return;
  }
  // No chain known.
  if (FFirstOFS == 0) {
    FStatus = st::kEndOfFile;
    return;
  }
  // Walk to the end from the current record, or from the first one when there is none (nothing
  // read yet, or the record is gone).
  uint8_t* work = FDataBuf.data();
  uint32_t position = Selbst(FVSN.data());
  if (position != 0) ReadChainRecord(position, work);
  if (position == 0 || FStatus != st::kSuccess) {
    position = uint32_t(FFirstOFS);
    ReadChainRecord(position, work);
  }
  std::unordered_set<uint32_t> seen{position};
  while (FStatus == st::kSuccess && Naechst(FVSN.data()) != 0) {
    const uint32_t next = Naechst(FVSN.data());
    if (!seen.insert(next).second) ChainLoops(next);
    ReadChainRecord(next, work);
  }
  FLastOFS = int(Selbst(FVSN.data()));
  if (OnLastOfsChanged) OnLastOfsChanged(FLastOFS);
  if (FStatus != st::kSuccess) return;
  std::memcpy(buffer, work, size_t(FBufferSize));
  FChainWalk.insert(uint32_t(FLastOFS));
  FChainWalkTail = uint32_t(FLastOFS);
  FChainWalkForward = false;
}

void TBTRVTable::ChainStep(uint8_t* buffer, bool forward) {
  const uint32_t from = Selbst(FVSN.data());
  const uint32_t to = forward ? Naechst(FVSN.data()) : Vor(FVSN.data());
  // No neighbour: the end of the chain (the engine would answer 43 for position 0).
  if (to == 0) {
    FStatus = st::kEndOfFile;
    return;
  }
  if (FChainWalk.empty() || FChainWalkForward != forward || FChainWalkTail != from) {
    FChainWalk.clear();
    FChainWalk.insert(from);
    FChainWalkForward = forward;
  }
  if (FChainWalk.count(to)) ChainLoops(to);
  ReadChainRecord(to, buffer);
  if (FStatus == st::kInvalidRecordAddress) FStatus = st::kEndOfFile;
  if (FStatus != st::kSuccess) return;
  FChainWalk.insert(to);
  FChainWalkTail = to;
}

// ---------------------------------------------------------------- editing the chain

void TBTRVTable::ApplyOfsChanges(const std::vector<OfsChange>& changes) {
  for (const OfsChange& change : changes) {
    if (change.first) {
      FFirstOFS = change.value;
      if (OnFirstOfsChanged) OnFirstOfsChanged(change.value);
    } else {
      FLastOFS = change.value;
      if (OnLastOfsChanged) OnLastOfsChanged(change.value);
    }
  }
}

void TBTRVTable::WriteChainHead(uint32_t position, const uint8_t* record) {
  BackOntoRecord(position);
  if (FStatus != st::kSuccess) return;
  if (VarRecs() || HasLongFields()) {
    // A record with data behind its fixed part was read cut: only its links are written.
    constexpr uint32_t kLinksOffset = 1, kLinksLength = 12;
    uint8_t request[kChunkHeaderSize + kLinksLength] = {};
    StoreLE32(request, kChunkDirect);
    StoreLE32(request + 4, 1);
    StoreLE32(request + 8, kLinksOffset);
    StoreLE32(request + 12, kLinksLength);
    std::memcpy(request + kChunkHeaderSize, record + kLinksOffset, kLinksLength);
    uint16_t length = sizeof request;
    FStatus = Call(op::kUpdateChunk, request, length, FKeyBuffer.data(), int8_t(FKeyNumber));
  } else {
    uint16_t length = FDataBufLen;
    std::vector<uint8_t> whole(record, record + FDataBufLen);
    FStatus = Call(op::kUpdate, whole.data(), length, FKeyBuffer.data(), int8_t(FKeyNumber));
  }
  CheckStatus(true);
}

void TBTRVTable::KettungMove(int vonOfs, int nachOfs) {
  if (vonOfs == 0 || nachOfs == 0 || vonOfs == nachOfs) return;
  CheckActive();
  CheckBrowseMode();
  if (FRecordSize < int(sizeof(TVSNBuffer))) return;
  const uint32_t a = uint32_t(vonOfs), b = uint32_t(nachOfs);

  ChainTransaction transaction(*this);
  if (!transaction.Begin()) return;
  // The reads move the engine away from the dataset's record.
  CursorPosChanged();
  // Every record the move changes, read whole before the first write; the heads as read.
  std::map<uint32_t, std::vector<uint8_t>> records;
  std::map<uint32_t, TVSNBuffer> asRead;
  auto record = [&](uint32_t position) -> uint8_t* {
    auto it = records.find(position);
    if (it != records.end()) return it->second.data();
    std::vector<uint8_t> data(size_t(FBufferSize), 0);
    ReadChainRecord(position, data.data());
    if (FStatus != st::kSuccess) throw ChainReadFailed{};
    TVSNBuffer head;
    std::memcpy(head.data(), data.data(), head.size());
    asRead[position] = head;
    return records.emplace(position, std::move(data)).first->second.data();
  };

  std::vector<OfsChange> changes;
  try {
    TVSNBuffer A, B;
    std::memcpy(A.data(), record(a), A.size());
    std::memcpy(B.data(), record(b), B.size());
    if (Vor(B.data()) == Selbst(A.data())) return;  // already there

    // Close the gap at a's old place.
    const uint32_t pa = Vor(A.data()), na = Naechst(A.data()), pb = Vor(B.data());
    if (pa != 0) {
      SetNaechst(record(pa), na);
    } else if (na != 0) {
      uint8_t* successor = record(na);
      SetVor(successor, 0);
      changes.push_back({true, int(Selbst(successor))});
    }
    if (na != 0) {
      SetVor(record(na), pa);
    } else if (pa != 0) {
      uint8_t* predecessor = record(pa);
      SetNaechst(predecessor, 0);
      changes.push_back({false, int(Selbst(predecessor))});
    }
    // Link a in front of b.
    uint8_t* ra = record(a);
    uint8_t* rb = record(b);
    if (pb != 0) {
      uint8_t* p = record(pb);
      SetNaechst(p, Selbst(A.data()));
      SetVor(ra, Selbst(p));
    } else {
      SetVor(ra, 0);
      changes.push_back({true, int(Selbst(A.data()))});
    }
    SetVor(rb, Selbst(A.data()));
    SetNaechst(ra, Selbst(B.data()));

    for (const auto& [position, data] : records) {
      if (std::memcmp(data.data(), asRead[position].data(), sizeof(TVSNBuffer)) == 0) continue;
      WriteChainHead(position, data.data());
      if (FStatus != st::kSuccess) return;  // swallowed by OnStatusError; the move is undone
    }
  } catch (const ChainReadFailed&) {
    return;
  }
  const int16_t committed = transaction.Commit();
  if (committed != st::kSuccess) {
    FStatus = committed;
    CheckStatus(true);
    return;
  }
  ApplyOfsChanges(changes);
  GetDirect(a);
}

bool TBTRVTable::GoToChainRecord(uint32_t position) {
  if (GetDirect(position)) return true;
  throw ChainReadFailed{};
}

void TBTRVTable::SetChainFields(const std::vector<std::pair<const char*, int>>& links) {
  Edit();
  for (const auto& [name, value] : links) FieldByName(name)->SetAsInteger(value);
  Post();
}

void TBTRVTable::RestoreAfterFailedChainEdit(uint32_t position) {
  // The transaction is undone; the dataset shows what the file holds again. A failure here is
  // not the one to report: the edit's own error is passed on by the caller.
  try {
    if (State() == DS::dsEdit || State() == DS::dsInsert) Cancel();
    if (position != 0) {
      GetDirect(position);
    } else {
      First();
    }
  } catch (...) {
  }
}

int TBTRVTable::InsertKettung() {
  CheckActive();
  uint32_t V = 0, S = 0, N = 0;
  if (FFirstOFS != 0) {
    V = Vor(FVSN.data());
    S = Selbst(FVSN.data());
    N = Naechst(FVSN.data());
  }
  bool ok = false;
  if (OnRecordOK) OnRecordOK(ok, this);
  if (!ok) {
    // Nothing is posted; the current record is read again.
    if (S != 0) {
      if (State() == DS::dsBrowse) {
        GetDirect(S);
      } else {
        ReadChainRecord(S, FDataBuf.data());
      }
    }
    return -1;
  }

  ChainTransaction transaction(*this);
  if (!transaction.Begin()) return -1;
  std::vector<OfsChange> changes;
  bool posted = false;
  try {
    // The current record and its neighbour on the side of the new one, as the file holds them
    // now, before anything is written.
    if (S != 0) {
      ReadChainRecord(S, FDataBuf.data());
      if (FStatus != st::kSuccess) throw ChainReadFailed{};
      V = Vor(FVSN.data());
      N = Naechst(FVSN.data());
      const uint32_t neighbour = FInsertKettungArt == TBTRVInsertTyp::iPrior ? V : N;
      if (neighbour != 0) {
        std::vector<uint8_t> scratch(size_t(FBufferSize), 0);
        ReadChainRecord(neighbour, scratch.data());
        if (FStatus != st::kSuccess) throw ChainReadFailed{};
        ReadChainRecord(S, FDataBuf.data());
        if (FStatus != st::kSuccess) throw ChainReadFailed{};
      }
    }
    CursorPosChanged();
    if (State() != DS::dsInsert) Insert();
    try {
      Post();
    } catch (const EAbort&) {
      return -1;  // a refused post that OnStatusError swallowed: the insert stays open
    }
    posted = true;
    // The posted record is the active one after the post's resynchronisation.
    const uint32_t n = LoadLE32(ActiveBuffer() + FRecordSize);
    const int ni = int(n), si = int(S), vi = int(V), nexti = int(N);
    if (V == 0 && S == 0 && N == 0) {
      SetChainFields({{"Selbst", ni}, {"Vor", 0}, {"Naechst", 0}});
      changes.push_back({false, ni});
      changes.push_back({true, ni});
    } else if (FInsertKettungArt == TBTRVInsertTyp::iPrior && V == 0) {
      SetChainFields({{"Selbst", ni}, {"Vor", 0}, {"Naechst", si}});
      GoToChainRecord(S);
      SetChainFields({{"Vor", ni}});
      changes.push_back({true, ni});
    } else if (FInsertKettungArt == TBTRVInsertTyp::iPrior) {
      SetChainFields({{"Selbst", ni}, {"Vor", vi}, {"Naechst", si}});
      GoToChainRecord(V);
      SetChainFields({{"Naechst", ni}});
      GoToChainRecord(S);
      SetChainFields({{"Vor", ni}});
    } else if (N != 0) {
      SetChainFields({{"Selbst", ni}, {"Vor", si}, {"Naechst", nexti}});
      GoToChainRecord(S);
      SetChainFields({{"Naechst", ni}});
      GoToChainRecord(N);
      SetChainFields({{"Vor", ni}});
    } else {
      SetChainFields({{"Selbst", ni}, {"Vor", si}, {"Naechst", 0}});
      changes.push_back({false, ni});
      GoToChainRecord(S);
      SetChainFields({{"Naechst", ni}});
    }
    GoToChainRecord(n);
    StoreLE32(FLastVSN.data() + 1, uint32_t(FieldByName("Vor")->AsInteger()));
    StoreLE32(FLastVSN.data() + 5, uint32_t(FieldByName("Selbst")->AsInteger()));
    StoreLE32(FLastVSN.data() + 9, uint32_t(FieldByName("Naechst")->AsInteger()));
  } catch (const ChainReadFailed&) {
    const int16_t status = FStatus;
    transaction.Abort();
    if (posted) RestoreAfterFailedChainEdit(S);
    FStatus = status;
    return -1;
  } catch (const EAbort&) {
    const int16_t status = FStatus;
    transaction.Abort();
    RestoreAfterFailedChainEdit(S);
    FStatus = status;
    return -1;
  } catch (...) {
    transaction.Abort();
    if (posted) RestoreAfterFailedChainEdit(S);
    throw;
  }
  const int16_t committed = transaction.Commit();
  if (committed != st::kSuccess) {
    RestoreAfterFailedChainEdit(S);
    FStatus = committed;
    CheckStatus(true);
    return -1;
  }
  ApplyOfsChanges(changes);
  if (FStatus == st::kSuccess && AfterInsertKettung)
    AfterInsertKettung(int(Selbst(FLastVSN.data())));
  return FStatus;
}

int TBTRVTable::DeleteKettung() {
  CheckActive();
  CheckBrowseMode();
  if (IsEmpty()) DatabaseError(dbmsg::kDataSetEmpty, Name());
  const uint32_t self = LoadLE32(ActiveBuffer() + FRecordSize);

  ChainTransaction transaction(*this);
  if (!transaction.Begin()) return FStatus;
  std::vector<OfsChange> changes;
  TVSNBuffer H{};
  bool deleted = false;
  try {
    // The record's links as the file holds them, and both neighbours, before anything is
    // written.
    ReadChainRecord(self, FDataBuf.data());
    if (FStatus != st::kSuccess) throw ChainReadFailed{};
    H = FVSN;
    const uint32_t V = Vor(H.data()), N = Naechst(H.data());
    std::vector<uint8_t> scratch(size_t(FBufferSize), 0);
    for (const uint32_t neighbour : {V, N}) {
      if (neighbour == 0) continue;
      ReadChainRecord(neighbour, scratch.data());
      if (FStatus != st::kSuccess) throw ChainReadFailed{};
    }
    CursorPosChanged();
    Delete();
    deleted = true;
    if (V != 0 && N != 0) {
      GoToChainRecord(V);
      SetChainFields({{"Naechst", int(N)}});
      GoToChainRecord(N);
      SetChainFields({{"Vor", int(V)}});
    } else if (N != 0) {
      GoToChainRecord(N);
      changes.push_back({true, int(Selbst(FVSN.data()))});
      SetChainFields({{"Vor", 0}});
    } else if (V != 0) {
      GoToChainRecord(V);
      changes.push_back({false, int(Selbst(FVSN.data()))});
      SetChainFields({{"Naechst", 0}});
    } else {
      changes.push_back({true, 0});
      changes.push_back({false, 0});
    }
  } catch (const ChainReadFailed&) {
    const int16_t status = FStatus;
    transaction.Abort();
    if (deleted) RestoreAfterFailedChainEdit(self);
    FStatus = status;
    return status;
  } catch (const EAbort&) {
    const int16_t status = FStatus;
    transaction.Abort();
    RestoreAfterFailedChainEdit(self);
    FStatus = status;
    return status;
  } catch (...) {
    transaction.Abort();
    RestoreAfterFailedChainEdit(self);
    throw;
  }
  const int16_t committed = transaction.Commit();
  if (committed != st::kSuccess) {
    RestoreAfterFailedChainEdit(self);
    FStatus = committed;
    CheckStatus(true);
    return committed;
  }
  // Done: whatever the dataset read afterwards (the end of an emptied chain) is not the edit's.
  FStatus = st::kSuccess;
  ApplyOfsChanges(changes);
  if (AfterDeleteKettung) AfterDeleteKettung(int(Selbst(H.data())));
  return FStatus;
}
