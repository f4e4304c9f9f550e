// The connections (calls) a registered CAPI application knows, and the queue of B3 data blocks
// of one connection. Main thread only: the receiving thread never touches them.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

// One B3 data block waiting to be sent or to be confirmed.
struct TB3DataBlock {
  uint16_t Handle = 0;
  QByteArray Data;  // the length is Data.size(), at most 65535
  uint16_t Flags = 0;
  bool Sent = false;
};

class TB3DataQueue {
 public:
  void Add(TB3DataBlock block) { blocks_.push_back(std::move(block)); }
  // Removes the first block with that handle; false when none has it.
  bool RemoveByHandle(uint16_t handle);
  void Clear() { blocks_.clear(); }
  std::vector<TB3DataBlock>& Blocks() { return blocks_; }
  const std::vector<TB3DataBlock>& Blocks() const { return blocks_; }
  int SentCount() const;
  int UnsentCount() const;

 private:
  std::vector<TB3DataBlock> blocks_;
};

// Connection states; one value at a time.
enum TConnectionState : uint16_t {
  csCleared = 0,
  csSetup = 1,
  csActive = 2,
  csB3Setup = 4,
  csB3Active = 8,
  csB3DisconnectRequested = 16,
  csB3Cleared = 32,
};

struct TConnection {
  // Sets the PLCI and, from its low octet, the controller.
  void SetPlci(uint32_t plci) {
    Plci = plci;
    Controller = plci & 0xFF;
  }

  uint32_t Plci = 0;
  uint32_t Controller = 0;
  uint32_t Id = 0;
  const void* Owner = nullptr;       // the object that handles the call
  uint16_t Direction = 0;            // 2 incoming, 1 outgoing
  uint16_t DisconnectInitiator = 0;  // 0 none, 1 this application, 2 the remote side
  uint16_t State = csCleared;
  uint32_t Ncci = 0;
  TB3DataQueue DataQueue;
  bool Sending = false;
};

class TConnections {
 public:
  // The largest id in the list + 1; after 2147483646 comes 1.
  TConnection* Add();
  TConnection* FindByPlci(uint32_t plci) const;
  TConnection* FindByNcci(uint32_t ncci) const;
  TConnection* FindById(uint32_t id) const;
  TConnection* FindByOwner(const void* owner) const;
  // True when connection is in the list; clears the caller's pointer when it is not.
  bool Contains(TConnection*& connection) const;
  void Remove(TConnection* connection);
  int Count() const { return int(items_.size()); }
  TConnection* operator[](int i) const { return items_.at(size_t(i)).get(); }

 private:
  std::vector<std::unique_ptr<TConnection>> items_;
};
