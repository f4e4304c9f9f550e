// libFuzzer target: any bytes are read as a converter's answer file. Every record holds at most
// twelve values, each within its field's width, and a line written back from a record's values in
// quotes reads as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/IbanDateien.h"

using namespace kontowandel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const TIbanRueckSatz& record : ParseIbanRueck(bytes)) {
    QStringList quoted;
    for (int f = 0; f < TIbanRueckSatz::FeldAnzahl; ++f) {
      const QString& value = record.Werte[f];
      if (value.size() > IbanRueckFeldBreite(f)) std::abort();
      if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) std::abort();
      quoted << QLatin1Char('"') +
                    QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                    QLatin1Char('"');
    }
    const QStringList again = SplitIbanRueckZeile(quoted.join(QLatin1Char(';')));
    if (again.size() != TIbanRueckSatz::FeldAnzahl) std::abort();
    for (int f = 0; f < TIbanRueckSatz::FeldAnzahl; ++f) {
      if (again[f] != record.Werte[f]) std::abort();
    }
  }
  return 0;
}
