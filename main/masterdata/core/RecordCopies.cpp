/*
 * Moves records in three steps: CollectRecords reads them all into memory, InsertCopies writes
 * them under a new key, and DeleteRecords removes the originals. Reading ends before writing
 * starts, so the copies cannot turn up in the same scan.
 */
#include "masterdata/core/RecordCopies.h"

#include <algorithm>
#include <cstring>

#include "VAccess.h"
#include "btrieve_api.h"

namespace masterdata {

namespace st = btrieve::status;

std::vector<TRecordCopy> CollectRecords(TVAccess& view, int key, const char* file,
                                        const std::function<void(TVAccess&)>& start,
                                        const std::function<bool(const TVAccess&)>& belongs) {
  std::vector<TRecordCopy> records;
  view.SetIndexNumber(key);
  view.Clear();
  start(view);
  int16_t status = view.GetGreaterOrEqual();
  while (status == 0 && belongs(view)) {
    records.push_back(
        {view.Position(), {view.RecordBuffer(), view.RecordBuffer() + view.BufferSize()}});
    status = view.GetNext();
  }
  // Status 0 means belongs ended the loop; the two named codes mean the file held no further
  // record.
  if (status != 0 && status != st::kKeyNotFound && status != st::kEndOfFile)
    throw TStepFailure{status, file};
  return records;
}

void CheckStep(int16_t status, const char* file) {
  if (status != 0) throw TStepFailure{status, file};
}

void InsertCopies(TVAccess& view, const std::vector<TRecordCopy>& records, const char* file,
                  const std::function<void(TVAccess&)>& rekey) {
  for (const TRecordCopy& r : records) {
    view.Clear();
    // The smaller size keeps the copy inside the buffer, and Clear has already emptied what lies
    // beyond it.
    std::memcpy(view.RecordBuffer(), r.bytes.data(), std::min(r.bytes.size(), view.BufferSize()));
    rekey(view);
    CheckStep(view.Insert(), file);
  }
}

void DeleteRecords(TVAccess& view, const std::vector<TRecordCopy>& records, const char* file) {
  for (const TRecordCopy& r : records) {
    view.SetPosition(r.position);
    // Delete works on the current record, so the original is first read by its position.
    CheckStep(view.GetDirect(), file);
    CheckStep(view.Delete(), file);
  }
}

}  // namespace masterdata
