// Fuzz target of the writer's format description ("Datev.ini"): any bytes as the file. Every
// format parsed has its kinds, every field a form; a value checked against each form gives an
// answer, and a second parse gives the same formats.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CarrierFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto formats = self32::ParseCarrierFormats(bytes);
  const auto again = self32::ParseCarrierFormats(bytes);
  if (formats.size() != again.size()) std::abort();
  for (const auto& [name, format] : formats) {
    if (name.isEmpty()) std::abort();
    for (const auto& [kind, record] : format.kinds)
      for (const auto& [field, form] : record.fields) {
        if (record.Field(field) == nullptr) std::abort();
        // An unknown form refuses every value.
        if (form.kind == self32::TValueForm::Unknown && self32::CheckValue(form, field).isEmpty())
          std::abort();
        self32::CheckValue(form, QString::fromUtf8(bytes.left(40)));
      }
  }
  return 0;
}
