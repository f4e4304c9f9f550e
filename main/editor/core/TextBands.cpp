/*
 * Supplies the keys, chain ends and heights that text bands work with. Both chain searches end in
 * the same walk to the last reachable record, while the fitting of a text field is plain
 * arithmetic without a view.
 */
#include "editor/core/TextBands.h"

#include <algorithm>

#include "ControllKeys.h"
#include "VAccess.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

using projects::fields::Trimmed;

// The last position a walk from first hands out (0: none).
uint32_t LastReached(TVAccess& chainView, uint32_t first) {
  projects::VAccessChainSource source(chainView);
  projects::ChainWalker walker(source, first);
  uint32_t last = 0;
  while (walker.Next()) last = walker.Current().position;
  return last;
}

}  // namespace

TextKeys TextKeysOf(const TVAccess& view, int chainPosition) {
  TextKeys keys{QString(), QString(), QString::number(chainPosition)};
  if (Trimmed(view, "KENNUNG") != u"T") return keys;
  keys.losNr = Trimmed(view, "LOSNR");
  keys.titelNr = Trimmed(view, "TITELNR");
  keys.posNr = Trimmed(view, "POSNR");
  // The position is replaced by a number under its title: title "1.02" with position "1.02.10"
  // gives "1.02.!00".
  if (!keys.titelNr.isEmpty() && keys.posNr.startsWith(keys.titelNr))
    keys.posNr = keys.titelNr + QStringLiteral(".!00");
  return keys;
}

uint32_t ChainEnd(TVAccess& chainView, uint32_t first) {
  return first == 0 ? 0 : LastReached(chainView, first);
}

std::optional<uint32_t> FindInvoiceTextChain(TVAccess& chainView, const QString& kommNr,
                                             int teilRecNr) {
  const QString number = QString::number(teilRecNr);
  chainView.SetIndexNumber(0);
  chainView.Clear();
  chainView.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kommNr, 10).toStdString());
  chainView.SetFieldValue("KZ", std::string("R"));
  chainView.SetFieldValue("LOSNR", number.toStdString());
  // The search may land on the next higher key, so project, kind and invoice number are compared
  // before the record counts as found.
  if (chainView.GetGreaterOrEqual() != 0) return std::nullopt;
  if (Trimmed(chainView, "KOMMNR") != kommNr.trimmed() || Trimmed(chainView, "KZ") != u"R" ||
      Trimmed(chainView, "LOSNR") != number)
    return std::nullopt;
  // The first record found was read already: the walk can end no earlier.
  const uint32_t first = chainView.Position();
  const uint32_t last = LastReached(chainView, first);
  return last != 0 ? last : first;
}

void WriteTextHeight(TVAccess& view, int height) {
  // Height 300 is stored as 44 and 1 and reads back as 1 * 256 + 44. Only 16 bits are kept, so
  // heights must lie between 0 and 65535.
  view.SetFieldValue("DUMMY1", int64_t(height & 0xFF));
  view.SetFieldValue("DUMMY2", int64_t((height >> 8) & 0xFF));
}

int ReadTextHeight(const TVAccess& view) {
  // The masks keep a byte that reads as negative from setting higher bits.
  return int(projects::fields::Whole(view, "DUMMY1") & 0xFF) |
         int((projects::fields::Whole(view, "DUMMY2") & 0xFF) << 8);
}

TextFit FitTextHeight(int requested, int bodyHeight, int top, int bandHeight, bool freeText) {
  TextFit fit;
  fit.fieldHeight = std::min(requested, bodyHeight - top - 1);
  // The band is 5 higher than its field. When that holds already, no band height is given and the
  // flags stay false.
  if (bandHeight != fit.fieldHeight + 5) {
    const int limit = bodyHeight - top - (freeText ? 6 : 5);
    // Body 1000, top 900, project text: a request of 200 is first cut to 99, exceeds the limit of
    // 95, and gives band 100 and field 95 with scrolling. A request of 80 gives band 85.
    if (limit < fit.fieldHeight) {
      fit.bandHeight = bodyHeight - top;
      fit.fieldHeight = *fit.bandHeight - 5;
      fit.scrollMode = true;
      fit.continues = !freeText;
    } else {
      fit.bandHeight = fit.fieldHeight + 5;
    }
  }
  if (!freeText && fit.fieldHeight < 1) fit.fieldHeight = 21;
  return fit;
}

}  // namespace editor
