// A recording stand-in for the record engine, for the filter and block-read tests: the table tests'
// fake (table_fake_engine.h) with the extended operations, over records that begin with their
// 32-bit key Nr.
//
// Extended gets and steps (36 to 39) ignore the filter terms: they answer the records that follow
// the cursor ("UC": from the cursor's own record), as many as the request's extractor asks and
// the data buffer holds, the last one cut with status 22 when it does not fit, 9 at the end; the
// cursor ends on the last record answered. Scripted ExtendedSteps replace that, one per request.
// GetGreaterOrEqual lands on the first record whose Nr is not below the key's; the other key
// seeks find nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "btrieve_api.h"
#include "table_fake_engine.h"

namespace filter_test {

namespace op = btrieve::op;
namespace st = btrieve::status;

using table_test::AddStandardFields;
using table_test::EngineCall;
using table_test::KeySegment;
using table_test::LE32;
using table_test::MessageOf;
using table_test::ProbeTable;
using table_test::PutLE16;
using table_test::PutLE32;
using table_test::StandardRecord;
using table_test::StandardStat;
using table_test::StatAnswer;

// A scripted answer of an extended operation: `records` whole records from the cursor, then
// (with cut) the next one cut short; the status answered.
struct ExtendedStep {
  int16_t status = 0;
  int records = 0;
  bool cut = false;
};

class FakeEngine : public table_test::FakeEngine {
 public:
  std::deque<ExtendedStep> extendedSteps;

  // The extended requests recorded since `from`.
  std::vector<const EngineCall*> Extended(size_t from = 0) const {
    std::vector<const EngineCall*> found;
    for (size_t i = from; i < calls.size(); ++i)
      if (calls[i].op % 100 >= op::kGetNextExtended &&
          calls[i].op % 100 <= op::kStepPreviousExtended)
        found.push_back(&calls[i]);
    return found;
  }
  // The marker ("UC" or "EG") of a recorded extended request.
  static std::string Marker(const EngineCall& call) { return call.dataIn.substr(2, 2); }

 protected:
  // The number of records a request's extractor asks for, or -1 for a malformed request.
  static int RequestedRecords(const uint8_t* data, uint32_t len) {
    if (len < 8) return -1;
    const uint32_t total = data[0] | data[1] << 8;
    const uint32_t terms = data[6] | data[7] << 8;
    uint32_t at = 8;
    for (uint32_t t = 0; t < terms; ++t) {
      if (at + 7 > total) return -1;
      at += 7 + (data[at + 1] | data[at + 2] << 8);
    }
    if (at + 2 > total || total > len) return -1;
    return data[at] | data[at + 1] << 8;
  }

  int16_t RunExtended(uint16_t operation, uint8_t* data, uint32_t* len) {
    const bool forward = operation == op::kGetNextExtended || operation == op::kStepNextExtended;
    const int wanted = RequestedRecords(data, *len);
    if (wanted <= 0) return st::kInvalidDescriptor;
    const bool fromCurrent = data[2] == 'U' && data[3] == 'C';
    ExtendedStep step{0, wanted, false};
    const bool scripted = !extendedSteps.empty();
    if (scripted) {
      step = extendedSteps.front();
      extendedSteps.pop_front();
    }
    const uint32_t room = *len;
    std::string answer(2, '\0');
    int at = gap >= 0 ? (forward ? gap : gap - 1)
                      : (fromCurrent ? cursor : (forward ? cursor + 1 : cursor - 1));
    if (cursor < 0 && gap < 0) at = forward ? 0 : int(records.size()) - 1;
    int16_t status = st::kSuccess;
    uint16_t count = 0;
    // Appends the record, cut when asked or when it does not fit; true when it went whole.
    auto add = [&](int index, bool cut) {
      const std::string& r = records[size_t(index)].second;
      cursor = index;
      gap = -1;
      if (answer.size() + 6 > room) return false;
      size_t take = std::min<size_t>(r.size(), room - answer.size() - 6);
      if (cut) take = std::min(take, r.size() / 2);
      std::string head(6, '\0');
      PutLE16(head, 0, uint16_t(take));
      PutLE32(head, 2, records[size_t(index)].first);
      answer += head + r.substr(0, take);
      ++count;
      return take == r.size();
    };
    for (int whole = 0;;) {
      const bool cutHere = step.cut && whole == step.records;
      if (whole >= step.records && !cutHere) break;
      if (at < 0 || at >= int(records.size())) {
        status = st::kEndOfFile;
        break;
      }
      if (!add(at, cutHere)) {
        status = st::kDataBufferLength;
        break;
      }
      ++whole;
      at += forward ? 1 : -1;
    }
    if (scripted && step.status != 0) status = step.status;
    PutLE16(answer, 0, count);
    std::memcpy(data, answer.data(), answer.size());
    *len = uint32_t(answer.size());
    return status;
  }

  int16_t Run(uint16_t operation, uint8_t* data, uint32_t* len) override {
    switch (operation) {
      case op::kGetNextExtended:
      case op::kGetPreviousExtended:
      case op::kStepNextExtended:
      case op::kStepPreviousExtended:
        return RunExtended(operation, data, len);
      case op::kGetGreaterOrEqual: {
        if (pendingKey_.size() < 4) return st::kEndOfFile;
        const int32_t key = int32_t(LE32(pendingKey_, 0));
        for (size_t i = 0; i < records.size(); ++i)
          if (int32_t(LE32(records[i].second, 0)) >= key) return Land(int(i), data, len);
        return st::kEndOfFile;
      }
      default:
        return table_test::FakeEngine::Run(operation, data, len);
    }
  }
};

using FakeEngineTest = table_test::BasicFakeEngineTest<FakeEngine>;

}  // namespace filter_test
