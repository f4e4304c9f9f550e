// Fuzz target of the ELDANORM 96 line parsers: the input is a flag byte and the bytes of a file.
// The flag's bit 0 reads the lines through the OEM table, bit 1 converts from DM. Each line goes
// into the buffer of its kind and through that kind's decoder; the dimension texts' values fill
// the T lines. Every field must stay within its columns, trimmed fields must carry no blank or
// control character at their ends, codes must decode to the format's values, and filling may
// never add a "$".
#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "import/core/ImportRunSupport.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/eldanorm/EldanormDimensions.h"
#include "import/core/eldanorm/EldanormRecords.h"

namespace {

using namespace elda;

void Within(const QString& value, int width) {
  if (value.size() > width) abort();
}

void Trimmed(const QString& value, int width) {
  Within(value, width);
  if (!value.isEmpty() && (value.front().unicode() <= u' ' || value.back().unicode() <= u' '))
    abort();
}

void Finite(double value) {
  if (!std::isfinite(value)) abort();
}

void Line(const QString& text, bool dm) {
  const QChar kind = text.front();
  TEldaBuffer buffer(kind == u'Z' ? kZLineWidth : kLineWidth);
  buffer.Assign(text);
  if (buffer.Text().size() > buffer.Width()) abort();
  switch (kind.unicode()) {
    case u'A': {
      const TEldaA a = ReadA(buffer);
      Trimmed(a.ean, 14);
      Trimmed(a.herstellNr, 15);
      Trimmed(a.grosshandNr, 15);
      Within(a.bezeichnung, 27);
      Within(a.bezeichnung2, 20);
      Within(a.typ, 20);
      break;
    }
    case u'B': {
      const TEldaB b = ReadB(buffer, dm);
      Within(b.warengruppe, 4);
      Trimmed(b.katalogseite, 7);
      Within(b.rabattgruppe, 4);
      Finite(b.preis);
      if (!b.einheit.isEmpty() && UnitOfCode(buffer.Raw(60, 61)) != b.einheit) abort();
      const int unit = PriceUnitOfCode(b.preisEinheitCode);
      if (unit != 1 && unit != 10 && unit != 100 && unit != 1000) abort();
      break;
    }
    case u'Z': {
      TEldaCopper copper;
      ReadZ(buffer, dm, copper);
      Finite(copper.basis);
      Finite(copper.gewicht);
      if (copper.preisEinheit != 0 && copper.preisEinheit != 100) abort();
      break;
    }
    case u'T': {
      const TEldaT t = ReadT(buffer);
      Trimmed(t.textNr, 11);
      Trimmed(t.zeile1, 40);
      Trimmed(t.zeile2, 40);
      Within(t.zeilenNr1, 3);
      QString l1 = t.zeile1, l2 = t.zeile2;
      const qsizetype before = l1.count(u'$') + l2.count(u'$');
      const QStringList values = TEldaDimensions::Values(t.zeile1 + t.zeile2);
      for (const QString& v : values)
        if (v.contains(u'$')) abort();
      TEldaDimensions::FillPlaceholders(values, l1, l2);
      if (l1.count(u'$') + l2.count(u'$') > before) abort();
      break;
    }
    case u'D': {
      const TEldaD d = ReadD(buffer);
      Trimmed(d.referenceNr, 15);
      Trimmed(d.textNr, 11);
      Trimmed(d.zeile1, 40);
      Trimmed(d.zeile2, 40);
      const QString key = d.ReferenceKey();
      if (!key.isEmpty() && key.front() != u'E' && key.front() != u'G' && key.front() != u'H')
        abort();
      break;
    }
    case u'S':
      Trimmed(ReadS(buffer), 4);
      break;
    case u'R': {
      const TEldaR r = ReadR(buffer);
      Within(r.key, 4);
      Within(r.value, 5);
      double multi = 0;
      if (dnorm::DiscountMulti(r.value, r.kind, multi)) Finite(multi);
      break;
    }
    case u'V':
    case u'K': {
      TEldaHeader header;
      if (kind == u'V')
        ReadV(buffer, header);
      else
        ReadK(buffer, header);
      Within(header.infotext, 30);
      Within(header.nameErsteller, 30);
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool oem = data[0] & 1;
  const bool dm = data[0] & 2;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;
    const QString text = importcore::DecodeLine(line, oem);
    if (text.size() != line.size()) abort();
    Line(text, dm);
  }
  return 0;
}
