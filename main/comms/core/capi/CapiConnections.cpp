/*
 * Keeps a connection's queue of data blocks and the list of connections, both searched front to
 * back, so the first match wins. The list owns each connection through a unique_ptr, so the
 * pointers that Add and the Find methods return stay valid while the list grows and end with
 * Remove.
 */
#include "CapiConnections.h"

#include <algorithm>

bool TB3DataQueue::RemoveByHandle(uint16_t handle) {
  const auto it = std::find_if(blocks_.begin(), blocks_.end(),
                               [&](const TB3DataBlock& b) { return b.Handle == handle; });
  if (it == blocks_.end()) return false;
  blocks_.erase(it);
  return true;
}

int TB3DataQueue::SentCount() const {
  return int(std::count_if(blocks_.begin(), blocks_.end(), [](auto& b) { return b.Sent; }));
}

int TB3DataQueue::UnsentCount() const {
  return int(blocks_.size()) - SentCount();
}

TConnection* TConnections::Add() {
  constexpr uint32_t kLastId = 2147483646;
  uint32_t largest = 0;
  for (const auto& c : items_) largest = std::max(largest, c->Id);
  auto connection = std::make_unique<TConnection>();
  // Ids follow the largest one in the list, not a counter: with 3 and 7 present the next is 8, and
  // an empty list starts at 1.
  connection->Id = largest >= kLastId ? 1 : largest + 1;
  items_.push_back(std::move(connection));
  return items_.back().get();
}

namespace {
template <typename Pred>
TConnection* FindIf(const std::vector<std::unique_ptr<TConnection>>& items, Pred pred) {
  for (const auto& c : items)
    if (pred(*c)) return c.get();
  return nullptr;
}
}  // namespace

TConnection* TConnections::FindByPlci(uint32_t plci) const {
  return FindIf(items_, [&](const TConnection& c) { return c.Plci == plci; });
}

TConnection* TConnections::FindByNcci(uint32_t ncci) const {
  return FindIf(items_, [&](const TConnection& c) { return c.Ncci == ncci; });
}

TConnection* TConnections::FindById(uint32_t id) const {
  return FindIf(items_, [&](const TConnection& c) { return c.Id == id; });
}

TConnection* TConnections::FindByOwner(const void* owner) const {
  return FindIf(items_, [&](const TConnection& c) { return c.Owner == owner; });
}

bool TConnections::Contains(TConnection*& connection) const {
  // Compares addresses without reading through connection, so a pointer kept after its connection
  // was removed can be tested here.
  if (connection && FindIf(items_, [&](const TConnection& c) { return &c == connection; }))
    return true;
  connection = nullptr;
  return false;
}

void TConnections::Remove(TConnection* connection) {
  std::erase_if(items_, [&](const auto& c) { return c.get() == connection; });
}
