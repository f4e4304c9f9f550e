// Fuzz target of the update information a supplier's server answers: any bytes must give an
// answer (usable or not) whose rows carry consecutive numbers, and every `DateiName` that the
// comparison derives from a row's path must be a bare name inside the download folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "import/core/direct/DirectFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  direct::TUpdateInfo info = direct::ParseUpdateInfo(bytes);
  if (!info.usable && !info.files.empty()) abort();
  for (size_t i = 0; i < info.files.size(); ++i)
    if (info.files[i].ID != int(i) + 1) abort();
  direct::CompareWithLast(info.files, std::nullopt);
  for (const direct::TDirectFile& file : info.files) {
    const QString& name = file.DateiName;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':') ||
        name == QStringLiteral("..") || name == QStringLiteral(".") || name.size() > 64)
      abort();
    if (file.Update != 0) abort();
  }
  return 0;
}
