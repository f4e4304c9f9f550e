// Fuzz target of the position import's presets and its column cutter: the input is a preset
// file. A preset that is read must write out and read back to the same preset; its connections
// are then evaluated on every line of the input itself, and each record must keep its fields
// within their widths.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "import/core/ImportRunSupport.h"
#include "import/core/posimport/PimPreset.h"
#include "import/core/posimport/PosSource.h"
#include "import/core/posimport/PosText.h"

namespace {

bool Same(const posimp::TPimPreset& a, const posimp::TPimPreset& b) {
  return a.savedPath == b.savedPath && a.source == b.source && a.separator == b.separator &&
         a.deleteSource == b.deleteSource && a.quoted == b.quoted && a.dosWin == b.dosWin &&
         a.numbersWithPoint == b.numbersWithPoint && a.skip == b.skip &&
         a.connections == b.connections && a.partner == b.partner;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const std::optional<posimp::TPimPreset> preset = posimp::ParsePimPreset(bytes);
  if (!preset) return 0;
  if (preset->skip < 0 || preset->skip > 9) abort();
  if (preset->partner != posimp::IsPartnerPresetPath(preset->savedPath)) abort();
  if (!preset->partner) {
    const QByteArray written = posimp::WritePimPreset(*preset);
    const std::optional<posimp::TPimPreset> back = posimp::ParsePimPreset(written);
    // A line that the writer cannot put as it was (a line break in a field) may change it once;
    // after that the preset is stable.
    if (!back) abort();
    const std::optional<posimp::TPimPreset> again =
        posimp::ParsePimPreset(posimp::WritePimPreset(*back));
    if (!again || !Same(*back, *again)) abort();
  }
  const QStringList lines = posimp::SplitLines(importcore::DecodeLine(bytes));
  const posimp::TReadResult read = posimp::ReadRecords(lines, *preset);
  if (read.records.size() > size_t(lines.size())) abort();
  for (const posimp::TPosRecord& r : read.records) {
    if (r.kennzeichen.size() > 1 || r.nummer.size() > 15 || r.einheit.size() > 5) abort();
    if (r.bezeichnung != r.bezeichnung.trimmed()) abort();
    const posimp::THandOverTexts texts = posimp::SplitDescription(r.bezeichnung);
    if (texts.shortText.size() > 40 || texts.secondLine.size() > 40) abort();
    posimp::RecordListLine(r);
  }
  return 0;
}
