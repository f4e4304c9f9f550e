// Fuzz target of the UGL and UGS article lines: the input's first byte picks the kind (even UGL,
// odd UGS), the rest are lines. An article is only read from a line of its kind (a UGL line of
// at most 200 characters), its fields are trimmed, its reference is empty for a line that ends
// before column 164, and its unit price is a finite amount; a line that gives no article and
// no error is of another kind.
#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "import/core/ImportRunSupport.h"
#include "import/core/posimport/PosText.h"
#include "import/core/posimport/UglSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const posimp::TUglMode mode = data[0] % 2 ? posimp::TUglMode::Ugs : posimp::TUglMode::Ugl;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  for (const QString& line : posimp::SplitLines(importcore::DecodeLine(bytes))) {
    QString error;
    const std::optional<posimp::TUglArticle> a = posimp::ParseUglLine(line, mode, &error);
    const bool ugl = mode == posimp::TUglMode::Ugl;
    const bool ofKind =
        ugl ? line.startsWith(QLatin1String("POA")) && line.size() <= 200 : line.startsWith(u'A');
    if (!ofKind && (a || !error.isEmpty())) abort();
    if (a && !error.isEmpty()) abort();
    if (!a) continue;
    if (a->number != a->number.trimmed() || a->text1 != a->text1.trimmed()) abort();
    if (a->number.size() > (ugl ? 14 : 17)) abort();
    if (line.size() <= 163 && !a->reference.isEmpty()) abort();
    if (!ugl && (a->totalPrice != 0 || !a->reference.isEmpty())) abort();
    if (!std::isfinite(posimp::UglUnitPrice(*a))) abort();
    if (posimp::MarkedNumber(QStringLiteral("V"), a->number) != u'V' + a->number) abort();
  }
  return 0;
}
