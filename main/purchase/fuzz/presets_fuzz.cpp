// libFuzzer target: any bytes read as a booking presets file give, for every record, presets that
// write back and read again unchanged, and a user search that stays inside the records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "purchase/core/BookingPresets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using purchase::TBookingPresetsFile;
  const QByteArray records =
      TBookingPresetsFile::Padded(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (records.size() % TBookingPresetsFile::kRecordSize != 0) std::abort();
  const int count = int(records.size() / TBookingPresetsFile::kRecordSize);
  for (int i = 0; i < count; ++i) {
    const auto presets = TBookingPresetsFile::Decode(
        records.constData() + qsizetype(i) * TBookingPresetsFile::kRecordSize);
    const QByteArray back = TBookingPresetsFile::Encode(presets);
    if (TBookingPresetsFile::Decode(back.constData()) != presets) std::abort();
    const int found = TBookingPresetsFile::FindUser(records, presets.user);
    if (found < i + 1 || found > count) std::abort();
  }
  return 0;
}
