// Fuzz target of the ZVEH 01/96 line parsers: the input is a flag byte and the bytes of a file.
// The flag's low bit asks for the DOS code page. The file is read line by line straight from the
// file and from its copy in memory: both must hand the same lines. Every line is parsed as each
// record kind: every field must stay within its width, trimmed fields carry no blanks at their
// ends, and a line must parse as it does with blanks up to its buffer's end (the columns it lacks
// are empty). The C records go into a reference list, which must find each block it took.
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "import/core/ImportRunSupport.h"
#include "import/core/zveh/ZvehRecords.h"
#include "import/core/zveh/ZvehRun.h"

namespace {

using namespace zveh;

void Field(const QString& value, int width, bool trimmed) {
  if (value.size() > width) abort();
  if (trimmed && value != value.trimmed()) abort();
}

void Check(const QString& line, TZvehReferences& refs) {
  const QString padded = line + QString(134, u' ');
  const TZvehV v = ParseV(line);
  Field(v.Infotext1, 30, true);
  Field(v.Infotext2, 30, true);
  Field(v.Copyright, 30, true);
  Field(v.Waehrung, 3, true);
  Field(v.Version, 4, true);
  if (v != ParseV(padded)) abort();
  const TZvehK k = ParseK(line);
  Field(k.ILNErsteller, 13, true);
  Field(k.NameErsteller, 30, true);
  Field(k.ILNEmpfaenger, 13, true);
  Field(k.NameEmpfaenger, 30, true);
  if (k != ParseK(padded)) abort();
  const TZvehH h = ParseH(line);
  Field(h.VerarbKz, 1, false);
  Field(h.LeistungsNr, 14, true);
  Field(h.ILN, 7, true);
  Field(h.Infotext, 20, true);
  Field(h.Zeit, 7, false);
  Field(h.Material, 8, false);
  const TZvehH hp = ParseH(padded);
  if (h.LeistungsNr != hp.LeistungsNr || h.Infotext != hp.Infotext ||
      ReadAmount(h.Zeit) != ReadAmount(hp.Zeit) ||
      ReadAmount(h.Material) != ReadAmount(hp.Material))
    abort();
  const TZvehT t = ParseT(line);
  for (const TZvehTextBlock& b : t.Block) {
    Field(b.Art, 1, false);
    Field(b.ZeilenNr, 3, false);
    Field(b.Text, 40, true);
  }
  const TZvehC c = ParseC(line);
  Field(c.NrArt, 1, false);
  for (const TZvehRefBlock& b : c.Block) {
    Field(b.Flag, 1, false);
    Field(b.RefNr, 8, true);
    Field(b.MaterialNr, 15, true);
  }
  const TZvehM m = ParseM(line);
  Field(m.LeistungsNr, 14, true);
  for (const TZvehPart& p : m.Teil) {
    Field(p.Flag, 1, false);
    Field(p.RefNr, 14, true);
    Field(p.Menge, 6, false);
  }
  if (line.startsWith(u'C')) {
    refs.Add(c);
    for (const TZvehRefBlock& b : c.Block)
      if (!b.Empty() && !refs.Find(b.RefNr)) abort();
  }
}

std::vector<QByteArray> Lines(const QString& path, bool inMemory) {
  TZvehLines lines;
  if (!lines.Open(path, inMemory)) abort();
  std::vector<QByteArray> read;
  QByteArray line;
  while (lines.Next(line)) read.push_back(line);
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("zvehnorm.000"));
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
    file.write(bytes);
  }
  const std::vector<QByteArray> fromFile = Lines(path, false);
  if (fromFile != Lines(path, true)) abort();
  TZvehReferences refs;
  for (const QByteArray& bytesOfLine : fromFile) {
    const QString line = importcore::DecodeLine(bytesOfLine, data[0] & 1);
    if (line.size() != bytesOfLine.size()) abort();
    Check(line, refs);
  }
  return 0;
}
