// libFuzzer target: any bytes, read as ANSI text and cut into lines, are written as a one-line
// and as a multi-line element through the GAEB 2000 line writer. No value may end its element
// early or open or close a section, the trailer must count what was written, and decoding the
// references of each value gives the text back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TextCodePages.h"
#include "gaeb/core/da2000/Da2000Format.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gaeb::da2000;
  const QString text = textpages::DecodeAnsi(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  QStringList parts = text.split(QLatin1Char('\n'));
  for (QString& p : parts) p.remove(QLatin1Char('\r'));
  QStringList lines;
  TLineWriter writer(
      [&](const QByteArray& bytes) {
        Require(bytes.endsWith("\r\n"));
        lines << textpages::DecodeAnsi(bytes.chopped(2));
        return true;
      },
      false);
  Require(writer.Begin(QStringLiteral("GAEB")));
  Require(writer.Element(QStringLiteral("Bez"), parts.join(QLatin1Char(' '))));
  Require(writer.ElementLines(QStringLiteral("Langtext"), parts));
  Require(writer.Finish());

  int elements = 0;
  QStringList values;
  QString open;
  for (int i = 1; i + 1 < lines.size(); ++i) {
    QString line = lines[i].mid(1);  // the one blank of GAEB's depth
    const QString lower = line.toLower();
    Require(!lower.contains(QLatin1String("#begin[")) && !lower.contains(QLatin1String("#end[")));
    Require(lower.count(QLatin1String("[end]")) <= 1);
    Require(!line.contains(QLatin1Char('\t')) && !line.contains(QLatin1Char('|')));
    if (line.startsWith(QLatin1String("[Bez]")) || line.startsWith(QLatin1String("[Langtext]")))
      line = line.mid(line.indexOf(QLatin1Char(']')) + 1);
    if (line.endsWith(QLatin1String("[end]"))) {
      ++elements;
      values << open + line.chopped(5);
      open.clear();
    } else {
      open += line + QLatin1Char('\n');
    }
  }
  Require(elements == 2);
  Require(lines.last() == QStringLiteral("#end[GAEB]1|2"));
  Require(DecodeReferences(values[0]) == parts.join(QLatin1Char(' ')));
  Require(DecodeReferences(values[1]) == parts.join(QLatin1Char('\n')));
  return 0;
}
