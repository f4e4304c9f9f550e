// libFuzzer target: any bytes are read as what a user types into the measurement lines of a
// position. The first byte picks the unit and the quantity index worked on, the rest is the text
// (UTF-8). The lines are evaluated and each one goes through the preparation and the two storage
// forms of the language. The evaluation must answer one result per line, finite values and an
// index within the quantities; a line without storage signs must come back from either storage
// form as it was typed, and a line the store takes (no character that it would write as a sign
// and none the data code page lacks) from the bytes of a record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BTRVCodePage.h"
#include "calc/core/MeasurementLanguage.h"
#include "calc/core/MeasurementLines.h"

namespace {

// A line the storage forms leave alone on the way back: no sign, no marker and no frame of one.
bool PlainLine(const QString& line) {
  const calc::MeasurementSigns& signs = calc::MeasurementSigns::Cp850();
  for (QChar c : line)
    if (signs.Holds(c) || c == u'!' || c == u'_') return false;
  return !line.contains(calc::PartialHeader());
}

// The converter of a record view: code page 850 in the record, Windows-1252 on the screen.
const TBTRVTextConverter& RecordConverter() {
  static const TBTRVTextConverter converter = [] {
    TBTRVTextConverter c;
    c.SetConvertStrings(TConvertStrings::csConvertOEM);
    return c;
  }();
  return converter;
}

// A line the store writes and reads back: every character has a byte of its own in the record.
bool StoredAsTyped(const QString& line) {
  const TBTRVTextConverter& converter = RecordConverter();
  for (QChar c : line) {
    if (calc::StoresAsSign(c, converter)) return false;
    const QString one(c);
    if (QString::fromStdString(converter.FromData(converter.ToData(one.toStdString()))) != one)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const QString kUnits[] = {QString(), QStringLiteral("m"), QStringLiteral("Stk"),
                                   QStringLiteral("kg"), QStringLiteral("m2")};
  const QString unit = kUnits[data[0] % 5];
  const int index = data[0] / 5 - 3;  // below 1 and above 41 too
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

  calc::MeasurementLines m;
  m.SetPosition(unit, index);
  if (m.CurrentIndex() < 1 || m.CurrentIndex() > calc::kQuantityIndexes) std::abort();
  m.Evaluate(text);
  const QStringList lines = calc::SplitLines(text);
  if (m.ResultList().size() != lines.size()) std::abort();
  if (m.LineValues().size() != size_t(lines.size())) std::abort();
  for (double value : m.LineValues())
    if (!std::isfinite(value)) std::abort();
  if (m.HasError() && (m.ErrorLine() < 0 || m.ErrorLine() >= lines.size())) std::abort();
  for (const calc::MeasurementWarning& w : m.Warnings())
    if (w.line < 0 || w.line >= lines.size()) std::abort();

  for (const QString& line : lines) {
    const QString normal = calc::NormalizeLine(line);
    if (calc::RemoveComments(line).contains(u'"')) std::abort();
    const QString clean = calc::CleanSigns(normal);
    if (clean.contains(QStringLiteral("++")) || clean.startsWith(u'+')) std::abort();
    const calc::MarkerTest marker = calc::TestMarker(normal);
    if (marker.number < -1 || marker.number > 999 || (!marker.isMarker && marker.number != -1))
      std::abort();
    if (PlainLine(line)) {
      if (calc::ConvertLine(calc::ConvertLine(line, true), false) != line) std::abort();
      if (calc::FilterSZ(calc::FilterSZ(line, true), false) != line) std::abort();
    }
    calc::ConvertLine(line, false);
    if (StoredAsTyped(line)) {
      const QString stored = calc::ConvertLine(line, true);
      const std::string bytes = calc::SignBytes(stored, RecordConverter());
      if (calc::SignText(bytes, RecordConverter()) != stored) std::abort();
    }
  }
  return 0;
}
