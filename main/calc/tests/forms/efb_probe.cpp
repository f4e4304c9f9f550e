// A stand-in for the price-sheet bridge "libwkefb91.so" for the calculation editor's tests: its
// entry writes the arguments it was called with, one a line, into the file named by the
// environment variable WERKORA_EFB_PROBE_FILE.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "LibraryEntryPoints.h"

extern "C" __attribute__((visibility("default"))) void DisplayModalFormEFB(
    QWidget* window, const TShortString* firm, const TShortString* mandant,
    const TShortString* callerCode, const TLongString* sums, const TLongString* kommNr,
    const TLongString* kommNrBez, int32_t erstePos, int32_t level) {
  const char* path = std::getenv("WERKORA_EFB_PROBE_FILE");
  if (!path) return;
  if (FILE* f = std::fopen(path, "w")) {
    const auto put = [f](std::string_view s) { std::fprintf(f, "%s\n", std::string(s).c_str()); };
    std::fprintf(f, "%d\n", window != nullptr ? 1 : 0);
    put(firm->View());
    put(mandant->View());
    put(callerCode->View());
    put(sums->View());
    put(kommNr->View());
    put(kommNrBez->View());
    std::fprintf(f, "%d\n%d\n", int(erstePos), int(level));
    std::fclose(f);
  }
}

static_assert(std::is_same_v<decltype(&DisplayModalFormEFB), TDisplayModalFormEFB>);
