// libFuzzer target: any bytes are read as a year file of the hourly-rate calculator. The record
// is always 3880 bytes; the record's own size and longer files are taken as they stand, the older
// sizes keep their first 344 bytes; the record reads back unchanged from its bytes, every text
// holds at most 255 characters, and the calculations run over whatever it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/StundenDaten.h"
#include "core/StundenRechnen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const TStundenDaten record = TStundenDaten::FromFile(bytes);
  const QByteArray& held = record.Bytes();
  if (held.size() != TStundenDaten::kGroesse) std::abort();
  if (bytes.size() >= TStundenDaten::kGroesse && held != bytes.left(TStundenDaten::kGroesse))
    std::abort();
  if (TStundenDaten::IstAltdatei(bytes.size()) && std::memcmp(held.data(), bytes.data(), 344) != 0)
    std::abort();
  if (TStundenDaten::FromFile(held).Bytes() != held) std::abort();
  for (const TStundenFeld& f : StundenFelder())
    if (f.Art == TStundenArt::Text && record.Text(f.Name).size() > 255) std::abort();
  StundenRechnen(record, {});
  return 0;
}
