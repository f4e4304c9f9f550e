/*
 * Converts a position import preset between its line-based file and TPimPreset. The meaning of a
 * line depends on its place, so reader and writer must keep the same order.
 */
#include "import/core/posimport/PimPreset.h"
#include "import/core/ImportRunSupport.h"

#include "import/core/posimport/PosText.h"

namespace posimp {

namespace {

// The mixed case is the file's form; the reader compares in upper case and accepts either.
QString Word(bool on) {
  return on ? QStringLiteral("True") : QStringLiteral("false");
}

}  // namespace

QString PathFileName(const QString& path) {
  // Without a separator both searches give -1, and mid(0) returns the whole text. For "C:\a/b.PIM"
  // the later cut is at 4, leaving "b.PIM".
  const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
  return path.mid(cut + 1);
}

bool IsPartnerPresetPath(const QString& savedPath) {
  return PathFileName(savedPath.trimmed()).toUpper() == QLatin1String(kPartnerPresetName);
}

bool FirstWordOn(const QString& line) {
  const QString u = line.trimmed().toUpper();
  return u == u"TRUE" || u == u"TRUE TRUE" || u == u"TRUE FALSE";
}

bool SecondWordOn(const QString& line) {
  const QString u = line.trimmed().toUpper();
  return u == u"TRUE TRUE" || u == u"FALSE TRUE";
}

std::optional<TPimPreset> ParsePimPreset(const QByteArray& content) {
  const QStringList lines = SplitLines(importcore::DecodeLine(content));
  if (lines.size() < 2) return std::nullopt;
  TPimPreset preset;
  preset.savedPath = lines[0].trimmed();
  preset.source = lines[1].trimmed();
  preset.partner = IsPartnerPresetPath(preset.savedPath);
  if (preset.partner) return preset;
  // Not trimmed, unlike the two paths: a blank may itself be the separator.
  if (lines.size() > 2) preset.separator = lines[2];
  if (lines.size() > 3) {
    preset.deleteSource = FirstWordOn(lines[3]);
    preset.quoted = SecondWordOn(lines[3]);
  }
  if (lines.size() > 4) {
    preset.dosWin = FirstWordOn(lines[4]);
    preset.numbersWithPoint = SecondWordOn(lines[4]);
  }
  qsizetype first = 5;
  // "3" is a skip count, while "12" or a connection text fails the test and is read as the first
  // connection.
  if (lines.size() > 5 && lines[5].size() == 1 && lines[5][0].isDigit()) {
    preset.skip = lines[5][0].digitValue();
    first = 6;
  }
  for (qsizetype i = first; i < lines.size(); ++i)
    if (!lines[i].trimmed().isEmpty()) preset.connections << lines[i];
  return preset;
}

QByteArray WritePimPreset(const TPimPreset& preset) {
  QStringList lines{preset.savedPath,
                    preset.source,
                    preset.separator,
                    Word(preset.deleteSource) + u' ' + Word(preset.quoted),
                    Word(preset.dosWin) + u' ' + Word(preset.numbersWithPoint),
                    QString::number(std::clamp(preset.skip, 0, 9))};
  lines << preset.connections;
  QByteArray out;
  for (const QString& line : lines) out += EncodeAnsi(line) + "\r\n";
  return out;
}

}  // namespace posimp
