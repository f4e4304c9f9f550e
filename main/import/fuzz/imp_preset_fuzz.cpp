// Fuzz target of the data import's presets and column cutter: the input is a flag byte, a column
// byte and text. The flag's two low bits choose the separator (";", ",", tab, "|"), bit 2 quoting.
// Bit 2 also reads the lines as code page 850. The text is read as a preset ".IMP": a preset read
// must come back the same after writing and reading it again. Each of its lines is cut into
// columns: the run's cut (GetColumn) and the cutter must agree for every column, without quoting
// the columns joined again must give the line (CR and LF as blanks), the column list must stay
// within 99 columns, and each line parsed as a connection (and rotated, and its operator applied)
// must not fail.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "import/core/dataimport/Connections.h"
#include "import/core/dataimport/DataImportRun.h"
#include "import/core/dataimport/ImpPreset.h"

namespace {

using namespace dataimp;

bool Same(const TImpPreset& a, const TImpPreset& b) {
  return a.target == b.target && a.source == b.source && a.separator == b.separator &&
         a.skipLines == b.skipLines && a.firstLineData == b.firstLineData && a.dosWin == b.dosWin &&
         a.quoted == b.quoted && a.computeWage == b.computeWage &&
         a.wageFromMaster == b.wageFromMaster && a.deviceFromMaster == b.deviceFromMaster &&
         a.connections == b.connections;
}

void CheckLine(const QString& line, QChar separator, bool quoted, int n) {
  TColumnCutter cutter(separator, quoted);
  cutter.SetLine(line);
  for (int i = 0; i <= cutter.Count() + 1; ++i)
    if (GetColumn(line, i, separator, quoted) != cutter.Column(i)) abort();
  if (GetColumn(line, n, separator, quoted) != cutter.Column(n)) abort();
  if (!quoted) {
    QStringList columns;
    for (int i = 1; i <= cutter.Count(); ++i) columns << cutter.Column(i);
    QString blanks = line;
    blanks.replace(u'\r', u' ').replace(u'\n', u' ');
    if (columns.join(separator) != blanks) abort();
  }
  const QStringList list = ColumnList(line, separator, quoted);
  if (list.isEmpty() || list.size() > kMaxColumn + 1 || list[0] != kConstantEntry) abort();
  const TConnection connection = ParseConnection(line);
  if (connection.valid && connection.parts.empty()) abort();
  for (const TConnectionPart& part : connection.parts) {
    if (part.column < 0 || part.column > 99) abort();
    if (part.IsOperator()) (void)ApplyOperator(part.constant, cutter.Column(1));
  }
  const QString rotated = RotateParts(line);
  if (!CanRotate(line) && rotated != line) abort();
  (void)ParseNumber(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const QChar kSeparators[] = {u';', u',', u'\t', u'|'};
  const QChar separator = kSeparators[data[0] & 3];
  const bool quoted = data[0] & 4;
  const int n = data[1] % 101;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

  TImpPreset preset;
  if (ReadImpPreset(bytes, preset) == TImpReadResult::Read) {
    TImpPreset again;
    if (ReadImpPreset(WriteImpPreset(preset), again) != TImpReadResult::Read) abort();
    if (!Same(preset, again)) abort();
  }
  for (const QByteArray& raw : bytes.split('\n'))
    CheckLine(DecodeSourceLine(raw, quoted), separator, quoted, n);
  return 0;
}
