/*
 * Turns one position band into a semicolon-separated line and back, and packs such lines for the
 * clipboard. A copy goes from BuildClipboardLine into ClipboardData, which stores the lines both
 * as plain text and under the positions format. In the other direction ClipboardLines splits a
 * text, ParseClipboardLine reads one line, and ReadPasteSource checks the record position found
 * there. The functions share no state, but ReadPasteSource moves the TVAccess it is given.
 */
#include "editor/core/PosClipboard.h"

#include <QLocale>
#include <QMimeData>
#include <QRegularExpression>
#include <vector>

#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

// The regional settings' decimal text, without group separators so that a value is one field.
QLocale Regional() {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale;
}

QString Decimal(double value) {
  // 'f' keeps exponents out, and the shortest form writes just the digits needed to read the same
  // double back: 2.5 becomes "2,5" where the decimal sign is a comma.
  return Regional().toString(value, 'f', QLocale::FloatingPointShortest);
}

double ReadDecimal(const QString& text) {
  bool ok = false;
  const double value = Regional().toDouble(text.trimmed(), &ok);
  return ok ? value : 0;
}

QString RemoveTrailingBlanks(QString text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}

}  // namespace

QString BuildClipboardLine(uint32_t selbst, const QString& number, double quantity,
                           double unitPrice, const QString& unit, const QStringList& shortText) {
  QString line = QStringLiteral("WRP;") + QString::number(selbst) + u';' + number + u';' +
                 Decimal(quantity) + u';' + Decimal(unitPrice) + u';' + unit + u';';
  for (const QString& text : shortText) line += RemoveTrailingBlanks(text) + u';';
  return line;
}

std::optional<PosClipboardLine> ParseClipboardLine(const QString& text) {
  // The cut can leave a last piece without ";", which is then dropped below like any text after
  // the last separator.
  const QString line = text.left(255);
  const qsizetype tag = line.indexOf(QStringLiteral("WR"));
  if (tag < 0) return std::nullopt;
  PosClipboardLine result;
  // "WRP;12;1.1;2,5;10;m;Pipe;" leaves "P;12;1.1;2,5;10;m;Pipe;", so field(1) is "P", field(2) the
  // record position and field(7) the first short text.
  const QString rest = line.mid(tag + 2);
  if (!rest.isEmpty()) result.kind = rest.front();
  QStringList fields = rest.split(u';');
  // Every field ends with ";": what follows the last one is no field.
  if (fields.size() > 1) fields.removeLast();
  const auto field = [&](int n) { return n - 1 < fields.size() ? fields[n - 1] : QString(); };
  bool ok = false;
  const qlonglong source = field(2).trimmed().toLongLong(&ok);
  // Zero, negative, oversized and unreadable positions all become 0, which ReadPasteSource takes
  // as no source.
  result.source = ok && source > 0 && source <= qlonglong(UINT32_MAX) ? uint32_t(source) : 0;
  result.number = field(3);
  result.quantity = ReadDecimal(field(4));
  result.unitPrice = ReadDecimal(field(5));
  result.unit = field(6);
  for (qsizetype n = 7; n <= fields.size(); ++n) result.lines << fields[n - 1];
  return result;
}

PasteSource ReadPasteSource(TVAccess& pos, const PosClipboardLine& line) {
  PasteSource source;
  if (line.source == 0) return source;
  // GetDirect overwrites the record buffer, so its bytes are kept for the case that the record is
  // refused.
  const std::vector<uint8_t> before(pos.RecordBuffer(), pos.RecordBuffer() + pos.BufferSize());
  const uint32_t position = pos.Position();
  pos.SetPosition(line.source);
  if (pos.GetDirect() == 0) {
    const QString kz = projects::fields::Trimmed(pos, "KZ");
    if ((kz == u"P" || kz == u"X") &&
        projects::fields::Trimmed(pos, "POSNR") == line.number.trimmed()) {
      source.taken = true;
      source.position = line.source;
      source.kommNr = projects::fields::Text(pos, "KOMMNR");
      source.losNr = projects::fields::Text(pos, "LOSNR");
      source.titelNr = projects::fields::Text(pos, "TITELNR");
      source.posNr = projects::fields::Text(pos, "POSNR");
      source.kennung = projects::fields::Text(pos, "KENNUNG");
      return source;
    }
  }
  // Reached after a failed read as well as after a mismatch.
  std::copy(before.begin(), before.end(), pos.RecordBuffer());
  pos.SetPosition(position);
  return source;
}

QByteArray ClipboardTextBlock(const QStringList& lines) {
  QByteArray block;
  for (const QString& line : lines) block += line.toLocal8Bit() + "\r\n";
  return block;
}

QByteArray ClipboardFormatBlock(const QStringList& lines) {
  QByteArray block;
  for (const QString& line : lines) block += line.toLocal8Bit() + '\0';
  // Lines "a" and "b" give a, NUL, b, NUL, NUL; an empty list gives a single NUL.
  return block + '\0';
}

std::unique_ptr<QMimeData> ClipboardData(const QStringList& lines) {
  auto data = std::make_unique<QMimeData>();
  data->setData(kPositionsFormat, ClipboardFormatBlock(lines));
  // Going through the local encoding makes the text carry the same characters as the format block,
  // including any replacements.
  data->setText(QString::fromLocal8Bit(ClipboardTextBlock(lines)));
  return data;
}

bool HasPositionsFormat(const QMimeData* data) {
  return data && data->hasFormat(kPositionsFormat);
}

QStringList ClipboardLines(const QString& text) {
  return text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
}

QChar ClipboardLineKind(const QString& line) {
  // Counts from the start of the line, so the tag must stand first; shorter lines give a blank.
  return line.size() >= 3 ? line[2] : QChar(u' ');
}

QString ClipboardLineNumber(const QString& line) {
  // section counts from 0, so index 2 is the third field.
  return line.section(u';', 2, 2);
}

}  // namespace editor
