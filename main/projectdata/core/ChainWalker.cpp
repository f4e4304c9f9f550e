/*
 * Follows a project chain from record to record and assigns records to lots and titles.
 * ChainWalker::Next has its source read a position, takes the head decoded from the record bytes
 * and keeps `naechst` for the following call, so a bad link shows only one call later. The sources
 * hide how a view and a table report a failed read; the walker sees a status.
 */
#include "projectdata/core/ChainWalker.h"

#include <utility>

#include "BTRVBytes.h"
#include "BTRVTables.h"
#include "VAccess.h"

namespace projects {

using btrv_bytes::LoadLE32;
using btrv_bytes::StoreLE32;

ChainHead ChainHead::FromRecord(const uint8_t* record) {
  ChainHead head;
  head.kz = char(record[0]);
  head.vor = int32_t(LoadLE32(record + 1));
  head.selbst = int32_t(LoadLE32(record + 5));
  head.naechst = int32_t(LoadLE32(record + 9));
  return head;
}

void ChainHead::ToRecord(uint8_t* record) const {
  record[0] = uint8_t(kz);
  StoreLE32(record + 1, uint32_t(vor));
  StoreLE32(record + 5, uint32_t(selbst));
  StoreLE32(record + 9, uint32_t(naechst));
}

// ---------------------------------------------------------------- sources

int16_t VAccessChainSource::ReadDirect(uint32_t position) {
  view_.SetPosition(position);
  return view_.GetDirect();
}

ChainHead VAccessChainSource::Head() const {
  // A buffer too short for a head gives an empty one, whose `naechst` of 0 ends the walk after
  // this record.
  if (view_.BufferSize() < ChainHead::kSize) return {};
  return ChainHead::FromRecord(view_.RecordBuffer());
}

const uint8_t* VAccessChainSource::Record() const {
  return view_.RecordBuffer();
}

size_t VAccessChainSource::RecordSize() const {
  return view_.BufferSize();
}

int16_t TableChainSource::ReadDirect(uint32_t position) {
  // The walk takes the status as its outcome; the table must not raise it meanwhile.
  TStatusErrorEvent kept =
      std::exchange(table_.OnStatusError, [](TBTRVTable*, int16_t, bool& raise) { raise = false; });
  try {
    table_.GetDirect(position);
  } catch (...) {
    // An exception must not leave the silent handler in place, or later errors on this table would
    // not raise.
    table_.OnStatusError = std::move(kept);
    throw;
  }
  table_.OnStatusError = std::move(kept);
  return table_.Status();
}

ChainHead TableChainSource::Head() const {
  return ChainHead::FromRecord(table_.VSN().data());
}

// ---------------------------------------------------------------- walker

ChainWalker::ChainWalker(ChainSource& source, uint32_t first) : source_(source), next_(first) {}

void ChainWalker::End(ChainOutcome outcome, uint32_t position) {
  outcome_ = outcome;
  endPosition_ = position;
}

bool ChainWalker::Next() {
  if (Ended()) return false;
  if (next_ == 0) {
    End(ChainOutcome::kEnd, 0);
    return false;
  }
  if (!passed_.empty()) {
    const auto seen = passed_.find(next_);
    if (seen != passed_.end()) {
      linkTargetIndex_ = seen->second;
      // The test runs before the read, so `current_` is still the record that holds the link.
      // Positions 100, 200, 100 end with kLinkBack and target index 0; 200 linking to 200 gives
      // kSelfLink.
      End(next_ == current_.position ? ChainOutcome::kSelfLink : ChainOutcome::kLinkBack, next_);
      return false;
    }
  }
  const int16_t status = source_.ReadDirect(next_);
  if (status != 0) {
    status_ = status;
    End(ChainOutcome::kReadFailed, next_);
    return false;
  }
  // Taken before `current_` is overwritten below, because the new record's `VOR` is compared with
  // it.
  const uint32_t previous = passed_.empty() ? 0 : current_.position;
  ChainStep step;
  step.position = next_;
  step.index = passed_.size();
  step.head = source_.Head();
  step.record = source_.Record();
  step.recordSize = source_.RecordSize();
  if (checkLinks_) {
    step.selbstDisagrees = uint32_t(step.head.selbst) != step.position;
    step.vorDisagrees = uint32_t(step.head.vor) != previous;
  }
  passed_.emplace(step.position, step.index);
  current_ = step;
  next_ = uint32_t(step.head.naechst);
  return true;
}

// ---------------------------------------------------------------- groups

ChainGroup ChainGroups::Add(uint32_t position, char kz) {
  if (kz == 'L') {
    // The title goes back to 0: after a lot at 10 and a title at 20, a lot at 40 gives {40, 0}.
    current_ = {position, 0};
  } else if (kz == 'T') {
    current_.title = position;
  }
  return current_;
}

}  // namespace projects
