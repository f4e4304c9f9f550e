// libFuzzer target: any bytes are read as a mapping file. The file we write of what was read is
// well-formed and reads back to the same mapping, so a second write gives the same bytes.
#include <QXmlStreamReader>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "outlook/core/MappingFile.h"

using namespace outlook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMappingList list;
  ReadMapping(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), list);
  const QByteArray written = MappingFileBytes(list);
  QXmlStreamReader xml(written);
  while (!xml.atEnd()) xml.readNext();
  if (xml.hasError()) std::abort();
  TMappingList again;
  ReadMapping(written, again);
  if (again.Items != list.Items || again.Comment != list.Comment) std::abort();
  if (MappingFileBytes(again) != written) std::abort();
  return 0;
}
