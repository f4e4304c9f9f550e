// What the benchmark programs share: the clock, the best run kept per case, the numbers they read
// from the environment, a fatal error, the temporary folder their files live in, and a file opened
// on the engine directly (below the table layer). Each program is one translation unit, so the
// state here (the best runs) is that program's own.
#pragma once

#include <benchmark/benchmark.h>
#include <errno.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <system_error>

#include "BTRVAPI32.h"
#include "btrieve_api.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// Seconds since `t0`.
inline double Since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Ends the program with status 2, the program's name before the message.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
  std::exit(2);
}

// A number from the environment in (0, 100]; `fallback` when unset, fatal when anything else.
inline double EnvNumber(const char* name, double fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (*end != '\0' || !(v > 0 && v <= 100))
    Fail(std::string(name) + " must be a number above 0 and at most 100, not '" + text + "'");
  return v;
}

// The runs of each case: WK_BENCH_REPS, `fallback` when unset, at least one.
inline int EnvReps(int fallback) {
  return std::max(1, static_cast<int>(EnvNumber("WK_BENCH_REPS", fallback)));
}

// `count` times WK_BENCH_SCALE (default 1), rounded and held within [lowest, highest].
inline size_t ScaledCount(size_t count, size_t lowest, size_t highest) {
  const double scale = EnvNumber("WK_BENCH_SCALE", 1);
  return std::clamp<size_t>(std::llround(double(count) * scale), lowest, highest);
}

// Keeps `seconds` in `best` when it is shorter or nothing is kept yet (0).
inline void KeepShortest(double& best, double seconds) {
  if (best == 0 || seconds < best) best = seconds;
}

// The best (shortest) run of a case and the number of operations it timed; ops 0: not run yet.
struct Best {
  double seconds = 0;
  size_t ops = 0;
};

// The best run per case name.
inline std::map<std::string, Best> g_best;

// One timed run of case `name`: the iteration's manual time, kept when it is the case's best so
// far. Answers the case's best run.
inline const Best& KeepBest(benchmark::State& state, const std::string& name, double seconds,
                            size_t ops) {
  state.SetIterationTime(seconds);
  Best& b = g_best[name];
  if (b.ops == 0 || seconds < b.seconds) b = {seconds, ops};
  return b;
}

// Microseconds per operation of a case's best run.
inline double PerOp(const Best& b) {
  return b.seconds * 1e6 / static_cast<double>(b.ops);
}

// The best (shortest) run of each side of a comparison, in seconds.
struct Sides {
  double ours = 0, peer = 0;
};

// Runs `once` per iteration (each side once, answering their seconds), times ours and keeps the
// shortest of each side; sets the counters `oursCounter` and `peerCounter` (ms) and "ratio" of
// the best runs and answers them.
inline Sides TimeAgainstPeer(benchmark::State& state, const char* oursCounter,
                             const char* peerCounter, const std::function<Sides()>& once) {
  Sides best;
  for (auto _ : state) {
    const Sides run = once();
    state.SetIterationTime(run.ours);
    KeepShortest(best.ours, run.ours);
    KeepShortest(best.peer, run.peer);
  }
  state.counters[oursCounter] = best.ours * 1e3;
  state.counters[peerCounter] = best.peer * 1e3;
  state.counters["ratio"] = best.ours / best.peer;
  return best;
}

// One line of a ratio table: the engine's case against its peer's, with the target ratio.
struct RatioRow {
  const char* label;
  const char* engine;
  const char* peer;
  double target;
};

// Prints each row's time per operation of both cases, their ratio and the target ("missed"
// above it); "not run" for a row whose cases did not run.
inline void PrintRatioRows(std::initializer_list<RatioRow> rows) {
  for (const RatioRow& row : rows) {
    auto e = g_best.find(row.engine), s = g_best.find(row.peer);
    if (e == g_best.end() || s == g_best.end()) {
      std::printf("%-34s %12s\n", row.label, "not run");
      continue;
    }
    const double ratio = e->second.seconds / s->second.seconds;
    std::printf("%-34s %12.2f %12.2f %8.2f %7s%.1f%s\n", row.label, PerOp(e->second),
                PerOp(s->second), ratio, "<= ", row.target, ratio <= row.target ? "" : "  missed");
  }
}

// A fresh folder below the system's temporary one, named `prefix` and a unique suffix, removed
// with everything in it when this goes. Fatal when it cannot be made.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string tmpl = (base / (prefix + ".XXXXXX")).string();
    if (ec || !::mkdtemp(tmpl.data())) Fail("cannot make a temporary directory");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Registers a case that times itself (KeepBest sets each run's time): `reps` runs, shown in ms.
inline void RegisterTimed(const char* name, void (*run)(benchmark::State&), int reps) {
  benchmark::RegisterBenchmark(name, run)->UseManualTime()->Iterations(reps)->Unit(
      benchmark::kMillisecond);
}

// The result line of a case that reads lines against a splitter writing through SQLite: what it
// read (its line count included), then both sides' rates from their best runs and their ratio.
inline void PrintLineRates(const std::string& what, double lines, int reps, double ours,
                           double peer) {
  std::printf(
      "\n%s, best of %d runs: run %.0f lines/s, splitter + SQLite %.0f lines/s (ratio %.2f, "
      "target <= 3)\n",
      what.c_str(), reps, lines / ours, lines / peer, ours / peer);
}

// The result line of a case timed against SQLite: what it did, then both sides' best runs in
// milliseconds and their ratio.
inline void PrintMsRatio(const std::string& what, int reps, const Sides& best) {
  std::printf("\n%s, best of %d runs: ours %.1f ms, SQLite %.1f ms (ratio %.2f, target <= 3)\n",
              what.c_str(), reps, best.ours * 1e3, best.peer * 1e3, best.ours / best.peer);
}

// Registers a case measured by the runs of another one: one pass that reports the time kept.
inline void RegisterMeasured(const char* name, void (*run)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, run)->UseManualTime()->Iterations(1)->Unit(
      benchmark::kMillisecond);
}

// A file opened through BTRV with its own position block, closed when this goes. Opening is fatal
// when the engine refuses.
class EngineFile {
 public:
  explicit EngineFile(const std::string& path) {
    if (path.size() >= key_.size()) Fail("path too long for a key buffer: " + path);
    std::memcpy(key_.data(), path.data(), path.size());
    uint8_t none = 0;
    uint16_t length = 0;
    if (const int16_t status = Call(btrieve::op::kOpen, &none, length); status != 0)
      Fail("cannot open " + path + ": status " + std::to_string(status));
  }
  ~EngineFile() {
    uint8_t none = 0;
    uint16_t length = 0;
    Call(btrieve::op::kClose, &none, length);
  }
  EngineFile(const EngineFile&) = delete;
  EngineFile& operator=(const EngineFile&) = delete;

  // One request on the file; answers the status.
  int16_t Call(uint16_t operation, void* data, uint16_t& length, int8_t keyNumber = 0) {
    return BTRV(operation, block_.data(), data, length, key_.data(), keyNumber);
  }
  // Inserts the record; fatal on any status but 0.
  void Insert(uint8_t* record, uint16_t length) {
    if (const int16_t status = Call(btrieve::op::kInsert, record, length); status != 0)
      Fail("insert answered status " + std::to_string(status));
  }

 private:
  std::array<uint8_t, 128> block_{};
  std::array<uint8_t, 256> key_{};
};

}  // namespace bench
