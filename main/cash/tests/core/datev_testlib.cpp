// A stand-in for the accounting export library: startDatevExport writes its arguments, one a
// line, to the file the environment variable WERKORA_DATEV_ARGS names (window given or not, firm,
// client, help file, caller code, entry list, first and last day), and then changes the current
// folder, as the real library may.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "LibraryEntryPoints.h"

extern "C" void startDatevExport(QWidget* wnd, const TShortString* firm,
                                 const TShortString* mandant, const TLongString* helpFile,
                                 const TLongString* callerCode, const TLongString* entryList,
                                 double dateFrom, double dateTo) {
  const char* path = std::getenv("WERKORA_DATEV_ARGS");
  if (!path) return;
  FILE* file = std::fopen(path, "w");
  if (!file) return;
  const auto line = [file](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fputc('\n', file);
  };
  line(wnd ? "window" : "no window");
  line(firm->View());
  line(mandant->View());
  line(helpFile->View());
  line(callerCode->View());
  line(entryList->View());
  line(std::to_string(dateFrom));
  line(std::to_string(dateTo));
  std::fclose(file);
  if (::chdir("/") != 0) return;
}
