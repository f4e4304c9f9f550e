// libFuzzer target: any bytes are read as a GAEB DA 2000 file without the database: lines, head
// sections, the LV head of each `Vergabe`, the pre-passes and the element loop. Every section
// found lies inside the lines and ends after it begins; a refused head gives its message; every
// element kept has a kind and an OZ and one share per share of the head.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gaeb/core/da2000/Da2000Elements.h"
#include "gaeb/core/da2000/Da2000File.h"
#include "gaeb/core/da2000/Da2000Head.h"
#include "gaeb/core/da2000/Da2000PrePasses.h"

namespace d = gaeb::da2000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const d::TLineIndex index(d::PrepareLines(bytes, size % 2 == 0));
  const d::FileHead head = d::ReadFileHead(index, size % 3 == 0, true);
  const int lines = int(index.Lines().size());
  for (const d::VergabeHead& v : head.vergaben) {
    const d::TextRange s = v.section;
    if (s.IsEmpty() || s.end.line > lines || s.begin.line < 0) std::abort();
    const d::TextRange info = index.SectionText(u"LVInfo", s);
    if (!info.IsEmpty() && (info.begin < s.begin || s.end < info.end)) std::abort();
    const d::HeadResult lv = d::AnalyseLvHead(index, info);
    if (!lv.head) {
      if (lv.error.isEmpty()) std::abort();
      continue;
    }
    QStringList section = index.Text(s).split(QStringLiteral("\r\n"));
    for (QString& l : section) l = l.trimmed();
    d::RunPrePasses(section);
    const d::LvReading r = d::ReadElements(section, *lv.head, {});
    for (const d::LvElement& e : r.elements)
      if (e.kind == d::ElementKind::kNone || e.oz.isEmpty() ||
          e.shares.size() != lv.head->ShareCount())
        std::abort();
  }
  return 0;
}
