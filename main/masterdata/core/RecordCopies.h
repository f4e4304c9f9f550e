// Moving records of an article from one key to another inside a caller's transaction: read what
// belongs to it, write each copy with its key changed, then delete the originals where they lay.
// A step the engine refuses throws TStepFailure with the status and the file, so that the caller
// aborts its transaction and names the step.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TVAccess;

namespace masterdata {

// One record as read: where it lies and its bytes.
struct TRecordCopy {
  uint32_t position = 0;
  std::vector<uint8_t> bytes;
};

// A failed step: the engine's status and the file it failed on.
struct TStepFailure {
  int16_t status;
  const char* file;  // "" for the transaction itself
};

// The records of one file that belong together, in key order: `start` puts the key to read
// greater or equal from into the cleared buffer, `belongs` tells whether the record read is still
// one of them. Throws for a read that ends otherwise than by running out.
std::vector<TRecordCopy> CollectRecords(TVAccess& view, int key, const char* file,
                                        const std::function<void(TVAccess&)>& start,
                                        const std::function<bool(const TVAccess&)>& belongs);

// Throws for a status other than 0.
void CheckStep(int16_t status, const char* file);

// Writes a copy of each record, its bytes as read with `rekey` applied to the buffer.
void InsertCopies(TVAccess& view, const std::vector<TRecordCopy>& records, const char* file,
                  const std::function<void(TVAccess&)>& rekey);

// Deletes the records where they were read.
void DeleteRecords(TVAccess& view, const std::vector<TRecordCopy>& records, const char* file);

}  // namespace masterdata
