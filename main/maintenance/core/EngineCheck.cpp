#include "maintenance/core/EngineCheck.h"

#include <sys/resource.h>
#include <unistd.h>

#include "UserRegistry.h"

namespace maintenance {

std::vector<TEngineValue> EngineValues(int64_t openFileLimit) {
  return {{QStringLiteral("Max Files:"), openFileLimit, kRequiredOpenFiles},
          {QStringLiteral("Max Handles:"), openFileLimit, kRequiredOpenFiles}};
}

bool AllPass(const std::vector<TEngineValue>& values) {
  for (const TEngineValue& v : values)
    if (!v.Passes()) return false;
  return true;
}

int64_t OpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
  return limit.rlim_cur == RLIM_INFINITY ? INT64_MAX : int64_t(limit.rlim_cur);
}

bool RaiseOpenFileLimit(int64_t minimum) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur != RLIM_INFINITY && int64_t(limit.rlim_cur) < minimum) {
    rlim_t wanted = rlim_t(minimum);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) wanted = limit.rlim_max;
    limit.rlim_cur = wanted;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  }
  return OpenFileLimit() >= minimum;
}

bool MemoryWarningDue(bool enoughMemory, const UserRegistry& registry) {
  return !enoughMemory && !registry.ValueExists(QStringLiteral("Werkora_noMem"));
}

bool ShowAtStart(const UserRegistry& registry) {
  return !registry.ValueExists(QStringLiteral("Werkora"));
}

QString MemoryWarningText(int64_t totalPhysicalBytes) {
  return QStringLiteral("Ihr Rechner hat ") + QString::number(totalPhysicalBytes / 1024) +
         QStringLiteral(
             " KB Arbeitsspeicher\r\rZur korrekten Funktion werden 65536 KB = 64 MB "
             "benötigt!\rWir empfehlen die Aufrüstung Ihres Arbeitsspeichers\rda "
             "Torvanel sonst keine Gewähr für die einwandfreie\rFunktion übernehmen "
             "kann! Verlassen Sie das Programm!\r\r\rIgnorieren = Warnung ignorieren "
             "und Meldung nicht mehr anzeigen!\rAbbruch    = Programm später beenden!");
}

int64_t TotalPhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGE_SIZE);
  return pages > 0 && size > 0 ? int64_t(pages) * size : 0;
}

}  // namespace maintenance
