// libFuzzer target: any bytes, padded or cut to the record's size, are read as a directory
// record. Each text stays within its field (at most its width in characters), the entries of one
// person merge into at most as many as were read, and the hand-over text has its eleven lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "phoneplugin/core/Verzeichnis.h"

using namespace phoneplugin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray record(reinterpret_cast<const char*>(data), qsizetype(size));
  record = record.leftJustified(qsizetype(kVerzeichnisSatzGroesse), '\0', true);
  const TDaten d = ReadDirectoryRecord(reinterpret_cast<const uint8_t*>(record.constData()));
  if (d.Anrede.size() > 10 || d.Firma.size() > 120 || d.Name.size() > 120 ||
      d.Vorname.size() > 30 || d.Zusatz.size() > 120 || d.PLZ.size() > 10 || d.Ort.size() > 70 ||
      d.Strasse.size() > 57 || d.URL.size() > 60 || d.EMail.size() > 60 || d.Telefon.size() > 31 ||
      d.Telefax.size() > 31 || d.Handy.size() > 31)
    std::abort();
  std::vector<TDaten> list{d, d, d};
  CombineEntries(list);
  if (list.empty() || list.size() > 3) std::abort();
  if (HandOverText(d).count("\r\n") < 11) std::abort();
  return 0;
}
