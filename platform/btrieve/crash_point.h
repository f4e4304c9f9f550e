// Kill points for crash tests. A test runs a child process with WERKORA_CRASH_AT set to the name
// of a point ("name", or "name#N" for its N-th pass, counted from 1); the child kills itself with
// SIGKILL there, as a power cut or a killed process would end it: no destructor, no flush, no
// exit handler runs. Without the variable a point costs a look at the environment.
//
// The engine's Replace Files passes "replace-intent-written" (its intent is on disk, nothing
// renamed yet), "replace-first-rename" (the first copy of the set is in place) and
// "replace-before-intent-removed" (every copy in place, the intent still there). The server store
// passes the same points: before its catalogue transaction commits, after its first rename
// statement, and after the commit.
//
// Header only, so that the engine's shared library and the programs above the table layer share
// the variable without sharing a symbol.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

inline void CrashPoint(const char* name) {
  const char* at = std::getenv("WERKORA_CRASH_AT");
  if (!at || !name) return;
  const size_t n = std::strlen(name);
  if (std::strncmp(at, name, n) != 0 || (at[n] != '\0' && at[n] != '#')) return;
  long pass = 1;
  if (at[n] == '#') {
    char* end = nullptr;
    pass = std::strtol(at + n + 1, &end, 10);
    if (end == at + n + 1 || *end != '\0' || pass < 1) return;
  }
  // Only the named point counts its passes: one named point per run.
  static std::atomic<long> passes{0};
  if (passes.fetch_add(1) + 1 < pass) return;
  ::kill(::getpid(), SIGKILL);
}
