#include "import/core/dataimport/ImpPreset.h"

#include <QStringDecoder>

namespace dataimp {

namespace {

constexpr int kHeaderLines = 10;
constexpr int kLeastLines = 8;

QString Flag(bool on) {
  return on ? QStringLiteral("True") : QStringLiteral("False");
}

QString Decode(const QByteArray& data) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(data);
  if (!utf8.hasError()) return text;
  QStringDecoder latin(QStringConverter::Latin1);
  // Windows-1252 differs from Latin-1 only in 0x80..0x9F, which presets do not use for text.
  return latin(data);
}

}  // namespace

QByteArray WriteImpPreset(const TImpPreset& preset) {
  QStringList lines{preset.target,
                    preset.source,
                    preset.separator,
                    QString::number(preset.skipLines),
                    Flag(preset.firstLineData),
                    Flag(preset.dosWin),
                    Flag(preset.quoted),
                    Flag(preset.computeWage),
                    Flag(preset.wageFromMaster),
                    Flag(preset.deviceFromMaster)};
  lines += preset.connections;
  QByteArray data;
  for (const QString& line : lines) data += line.toUtf8() + "\r\n";
  return data;
}

TImpReadResult ReadImpPreset(const QByteArray& data, TImpPreset& preset) {
  QString text = Decode(data);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(u'\n');
  // The line end of the last line leaves one empty piece behind.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.size() < kLeastLines) return TImpReadResult::TooShort;
  auto flag = [&lines](int i) { return i < lines.size() && lines[i] == QStringLiteral("True"); };
  TImpPreset read;
  read.target = lines[0];
  read.source = lines[1];
  read.separator = lines[2];
  bool number = false;
  read.skipLines = lines[3].trimmed().toInt(&number);
  if (!number) read.skipLines = 0;
  read.firstLineData = flag(4);
  read.dosWin = flag(5);
  read.quoted = flag(6);
  read.computeWage = flag(7);
  read.wageFromMaster = flag(8);
  read.deviceFromMaster = flag(9);
  for (int i = kHeaderLines; i < lines.size(); ++i) read.connections << lines[i];
  preset = read;
  return TImpReadResult::Read;
}

}  // namespace dataimp
