// A stand-in for the price-sheet bridge "wkefb91.so" for the calculation editor's tests: its entry
// writes the arguments it was called with, one a line, into the file named by the environment
// variable WERKORA_EFB_PROBE_FILE.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) void DisplayModalFormEFB(
    uintptr_t window, const char* firmDigit, const char* dataSetName, const char* callerCode,
    const char* sumsText, const char* projectKey, const char* projectName, int32_t firstPosition,
    int32_t level) {
  const char* path = std::getenv("WERKORA_EFB_PROBE_FILE");
  if (!path) return;
  if (FILE* f = std::fopen(path, "w")) {
    std::fprintf(f, "%d\n%s\n%s\n%s\n%s\n%s\n%s\n%d\n%d\n", window != 0 ? 1 : 0, firmDigit,
                 dataSetName, callerCode, sumsText, projectKey, projectName, int(firstPosition),
                 int(level));
    std::fclose(f);
  }
}
