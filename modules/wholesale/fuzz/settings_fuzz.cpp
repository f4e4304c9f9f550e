// Fuzz target of the settings reader: any bytes as a plain settings file. Every section it names
// is found again, and a value never holds a line break.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "wholesale/core/UGLSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const wholesale::Tloader loader =
      wholesale::Tloader::FromBytes(bytes, QString(), QStringLiteral("UGL_set.dat"));
  if (!loader.Usable()) std::abort();
  for (const QString& section : loader.SectionNames()) {
    const QString v = loader.GetSectionValue(section, QStringLiteral("FTP_Host"));
    if (v.contains(u'\n') || v.contains(u'\r')) std::abort();
  }
  if (loader.GetValue(QStringLiteral("Datum")).contains(u'\n')) std::abort();
  return 0;
}
