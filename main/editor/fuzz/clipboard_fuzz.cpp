// libFuzzer target: any bytes are read as a pasted clipboard text (UTF-8), in the program's German
// regional settings. Every line is parsed as a position's clipboard line; a parsed line written
// again and parsed once more must give the same fields, and the lines must come back from both
// blocks of a copy as they went in.
#include <QLocale>
#include <QMimeData>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "editor/core/PosClipboard.h"

namespace {

bool SameNumber(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || a == b;
}

QString WithoutTrailingBlanks(QString text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const QStringList lines = editor::ClipboardLines(text);
  for (const QString& line : lines) {
    if (line.isEmpty()) std::abort();
    editor::ClipboardLineKind(line);
    editor::ClipboardLineNumber(line);
    const std::optional<editor::PosClipboardLine> parsed = editor::ParseClipboardLine(line);
    if (!parsed) {
      if (line.left(255).contains(QStringLiteral("WR"))) std::abort();
      continue;
    }
    const QString again =
        editor::BuildClipboardLine(parsed->source, parsed->number, parsed->quantity,
                                   parsed->unitPrice, parsed->unit, parsed->lines);
    if (again.size() > 255) continue;  // a paste reads no further
    const std::optional<editor::PosClipboardLine> reread = editor::ParseClipboardLine(again);
    if (!reread || reread->kind != u'P' || reread->source != parsed->source ||
        reread->number != parsed->number || !SameNumber(reread->quantity, parsed->quantity) ||
        !SameNumber(reread->unitPrice, parsed->unitPrice) || reread->unit != parsed->unit ||
        reread->lines.size() != parsed->lines.size())
      std::abort();
    for (qsizetype i = 0; i < parsed->lines.size(); ++i)
      if (reread->lines[i] != WithoutTrailingBlanks(parsed->lines[i])) std::abort();
  }

  const std::unique_ptr<QMimeData> copy = editor::ClipboardData(lines);
  if (!editor::HasPositionsFormat(copy.get())) std::abort();
  if (editor::ClipboardLines(copy->text()) != lines) std::abort();
  const QByteArray block = copy->data(editor::kPositionsFormat);
  if (block != editor::ClipboardFormatBlock(lines)) std::abort();
  return 0;
}
