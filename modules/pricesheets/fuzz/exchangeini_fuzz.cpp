// Fuzz target of the exchange settings reader: any bytes as the INI file, read into the sheets'
// totals and header texts, and the sheets computed from them; multipliers are 1 or more than 0
// after a [SUM] section, and nothing a sheet shows is a text that is no amount.
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "IniFile.h"
#include "pricesheets/core/SheetData.h"
#include "pricesheets/core/SheetValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pricesheets;
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("x_efb.ini"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  IniFile ini(path);
  const TData d = ReadSheetData(ini);
  (void)ReadHeaderTexts(ini);
  if (ini.SectionExists(QStringLiteral("SUM")) && d.Lohn.Multi == 0) std::abort();
  TSheetFields fields;
  Recalculate(d, fields);
  Recalculate(d, fields);
  for (auto it = fields.cbegin(); it != fields.cend(); ++it)
    if (it.value().contains(u'n') || it.value().contains(u'i')) std::abort();  // nan, inf
  return 0;
}
