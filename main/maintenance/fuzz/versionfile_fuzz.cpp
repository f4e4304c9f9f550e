// libFuzzer target: any body of the update's version file is read and, when usable, judged
// against a running version; a file name it lets through must be a safe single segment.
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "maintenance/core/UpdateVersionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString name = dir.filePath("v.ini");
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data), qint64(size));
  file.close();
  maintenance::TUpdateVersionInfo info;
  if (!maintenance::LoadVersionFile(name, info)) return 0;
  maintenance::JudgeUpdate(info, "9.1.5.0", "9.1");
  for (const auto& entry : info.Files)
    if (!maintenance::IsSafeUpdateFileName(entry.Name) || entry.Size < 1) std::abort();
  return 0;
}
