// One engine transaction of a database's client around a run of writes, so that the run costs one
// commit rather than one a record. It begins only when the client runs none yet (it never joins
// or ends one of someone else's); left without Commit it commits or aborts, as it was made.
#pragma once

#include <cstdint>

class TBTRVDatabase;

class TBTRVClientTransaction {
 public:
  enum class OnLeave { Commit, Abort };

  TBTRVClientTransaction(TBTRVDatabase& database, OnLeave onLeave)
      : database_(database), onLeave_(onLeave) {}
  ~TBTRVClientTransaction();
  TBTRVClientTransaction(const TBTRVClientTransaction&) = delete;
  TBTRVClientTransaction& operator=(const TBTRVClientTransaction&) = delete;

  // False when none was begun here (the client runs one already, or the engine refused): the
  // writes then go on as they would without this object.
  bool Begin();
  // The status of End Transaction; 0 when none was begun here.
  int16_t Commit();
  void Abort();
  bool Own() const { return own_; }

 private:
  int16_t Request(uint16_t code);

  TBTRVDatabase& database_;
  OnLeave onLeave_;
  bool own_ = false;
};
