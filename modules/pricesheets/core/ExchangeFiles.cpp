/*
 * Turns positions and numbers into the text of two exchange files and back. A position list goes
 * through FormatPositionLine and SavePositionList to disk and returns through LoadPositionList,
 * which hands the bytes to ParsePositionList and each line to ParsePositionLine. Numbers in both
 * files share one notation with a decimal comma, independent of the locale. Both files are written
 * as Windows-1252 with CR LF line ends, and the settings must pass through SaveExchangeSettings to
 * get that form. Failures come back as a result plus an error text.
 */
#include "pricesheets/core/ExchangeFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "BTRVCodePage.h"
#include "IniFile.h"

namespace pricesheets {

namespace {

// The lists are mostly plain ASCII: that part is copied, only the rest goes through the code
// page's table.
QByteArray ToAnsi(const QString& text) {
  const bool ascii =
      std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
  if (ascii) return text.toLatin1();
  return QByteArray::fromStdString(
      EncodeCodePage(TCodePageTable::cp1252, text.toUtf8().toStdString()));
}

QString FromAnsi(const QByteArray& bytes) {
  // Windows-1252 has one byte per character, so the length is known beforehand and the buffer is
  // filled in place.
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char b : bytes) {
    const auto byte = static_cast<uint8_t>(b);
    *out++ =
        byte < 0x80 ? QChar(char16_t(byte)) : QChar(CodePageChar(TCodePageTable::cp1252, byte));
  }
  return text;
}

// The semicolon separates the fields, so inside a text it is written as a bar. Reading turns every
// bar into a semicolon, so a bar typed by the user also comes back as one.
QString ListText(QString text) {
  return text.replace(u';', u'|');
}

bool WriteAnsiFile(const QString& path, const QString& text, QString& error) {
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed write
  // leaves the earlier file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(ToAnsi(text)) < 0 || !file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

// The process id keeps programs running side by side apart, and callers within one process get the
// same names. For /opt/prog with process 4711 the settings file is prog_4711_efb.ini. An empty
// runtimeDir falls back to the user's runtime folder, then to the temporary folder.
TExchangeFileNames ExchangeFileNames(const QString& programPath, const QString& runtimeDir) {
  QString dir = runtimeDir;
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  const QString stem = QDir(dir).filePath(QFileInfo(programPath).completeBaseName() + u'_' +
                                          QString::number(QCoreApplication::applicationPid()));
  return {stem + QStringLiteral("_efb.ini"), stem + QStringLiteral("_pos_efb.txt")};
}

// A file that does not exist is no error here, so a repeated call does no harm.
void RemoveExchangeFiles(const TExchangeFileNames& names) {
  QFile::remove(names.Settings);
  QFile::remove(names.Positions);
}

QString ExchangeNumber(double value) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[32];
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives 0,3. From 1e15 on the
  // exponent form appears, as 1e+15, which ParseExchangeNumber also reads.
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
  QString text(qsizetype(end - buffer), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char* c = buffer; c != end; ++c) *out++ = QLatin1Char(*c == '.' ? ',' : *c);
  return text;
}

bool ParseExchangeNumber(QStringView text, double& value) {
  text = text.trimmed();
  // The lists hold many numbers: converted without allocating.
  char buffer[64];
  // Each accepted character takes one byte of the buffer, so 64 or more characters are refused
  // before anything is copied.
  if (text.isEmpty() || text.size() >= qsizetype(sizeof buffer)) return false;
  qsizetype n = 0;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    // A point is refused and not taken as a decimal or thousands separator: 1.234 fails, 1,234 is
    // read as 1.234. The character check below also keeps out inf and nan.
    if (u == u'.') return false;
    if (!(u >= u'0' && u <= u'9') && u != u',' && u != u'-' && u != u'+' && u != u'e' && u != u'E')
      return false;
    buffer[n++] = u == u',' ? '.' : char(u);
  }
  // from_chars does not accept a leading plus sign, so it is skipped.
  const char* first = buffer + (buffer[0] == '+' ? 1 : 0);
  double v = 0;
  const auto [ptr, ec] = std::from_chars(first, buffer + n, v);
  // The whole text must be used up: 1,2,3 stops at the second comma and fails, as does 1e999 for
  // its range. value is untouched on failure.
  if (ec != std::errc() || ptr != buffer + n || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// The order of the calls is the file format; ParsePositionLine reads by index, so both must change
// together. Every field, the last included, is followed by a semicolon.
QString FormatPositionLine(const TPositionLine& l) {
  QString line;
  line.reserve(96 + l.Kurztext.size());
  const auto add = [&line](const QString& field) {
    line += field;
    line += u';';
  };
  add(QString::number(l.PosId));
  add(QString::number(l.Stufe));
  add(ListText(l.PosNr));
  add(ListText(l.Kurztext));
  add(ExchangeNumber(l.Zeit));
  add(ExchangeNumber(l.Menge));
  add(ListText(l.Mengeneinheit));
  add(ExchangeNumber(l.EP));
  for (double n : l.Netto) add(ExchangeNumber(n));
  for (double x : l.Faktor) add(ExchangeNumber(x));
  add(ExchangeNumber(l.CUwert));
  return line;
}

bool ParsePositionLine(const QString& text, TPositionLine& line, QString& error) {
  QList<QStringView> f = QStringView(text).split(u';');
  // The closing semicolon yields an empty piece after the last field, which does not count.
  if (!f.isEmpty() && f.last().isEmpty()) f.removeLast();
  // Twenty fields are enough: CUwert, the twenty-first, may be absent and then keeps its initial
  // value.
  if (f.size() < 20) {
    error = QStringLiteral("Die Zeile hat %1 statt 21 Felder.").arg(f.size());
    return false;
  }
  TPositionLine l;
  bool ok = false;
  l.PosId = f[0].trimmed().toLongLong(&ok);
  const auto number = [&](int i, double& v) {
    if (ParseExchangeNumber(f[i], v)) return true;
    error = QStringLiteral("\"%1\" ist keine gültige Gleitkommazahl.").arg(f[i]);
    return false;
  };
  if (!ok) {
    error = QStringLiteral("\"%1\" ist kein gültiger Integerwert.").arg(f[0]);
    return false;
  }
  l.Stufe = f[1].trimmed().toInt(&ok);
  if (!ok) {
    error = QStringLiteral("\"%1\" ist kein gültiger Integerwert.").arg(f[1]);
    return false;
  }
  // The length is cut before the bars are turned back; as one character replaces one, the limit
  // holds afterwards too.
  l.PosNr = f[2].left(50).toString().replace(u'|', u';');
  l.Kurztext = f[3].left(9000).toString().replace(u'|', u';');
  l.Mengeneinheit = f[6].left(20).toString().replace(u'|', u';');
  if (!number(4, l.Zeit) || !number(5, l.Menge) || !number(7, l.EP)) return false;
  // The six net values stand in fields 8 to 13 and the six factors in 14 to 19, so k = 0 reads
  // fields 8 and 14.
  for (int k = 0; k < 6; ++k)
    if (!number(8 + k, l.Netto[k]) || !number(14 + k, l.Faktor[k])) return false;
  if (f.size() > 20 && !number(20, l.CUwert)) return false;
  // The caller's line is assigned only once every field has been read.
  line = l;
  return true;
}

bool SavePositionList(const QString& path, const QStringList& lines, QString& error) {
  QString text;
  for (const QString& l : lines) text += l + QStringLiteral("\r\n");
  return WriteAnsiFile(path, text, error);
}

std::vector<TPositionLine> ParsePositionList(const QByteArray& bytes, QString& error, bool& ok) {
  std::vector<TPositionLine> result;
  ok = true;
  const QStringList lines = FromAnsi(bytes).split(u'\n');
  for (int i = 0; i < lines.size(); ++i) {
    QString text = lines[i];
    if (text.endsWith(u'\r')) text.chop(1);
    // The line break after the last line leaves one empty piece, which ends the list; an empty
    // file gives an empty list. A blank line further up is an error, since it has no fields.
    if (text.isEmpty() && i == lines.size() - 1) break;
    TPositionLine line;
    QString why;
    if (!ParsePositionLine(text, line, why)) {
      error = QStringLiteral("Zeile %1: %2").arg(i + 1).arg(why);
      ok = false;
      // One bad line discards the whole list, so callers do not get part of a project.
      return {};
    }
    result.push_back(std::move(line));
  }
  return result;
}

bool LoadPositionList(const QString& path, std::vector<TPositionLine>& lines, QString& error) {
  lines.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Datei %1 nicht gefunden").arg(QDir::toNativeSeparators(path));
    return false;
  }
  bool ok = false;
  lines = ParsePositionList(file.readAll(), error, ok);
  return ok;
}

bool WriteExchangeNumber(IniFile& ini, const QString& section, const QString& key, double value) {
  return ini.WriteString(section, key, ExchangeNumber(value));
}

double ReadExchangeNumber(const IniFile& ini, const QString& section, const QString& key,
                          double def) {
  if (!ini.ValueExists(section, key)) return def;
  double v = 0;
  // The default serves for a missing key and for text that is not a number.
  return ParseExchangeNumber(ini.ReadString(section, key), v) ? v : def;
}

bool SaveExchangeSettings(IniFile& ini, QString& error) {
  // The settings are saved first, then read back as bytes and rewritten in the exchange form, so
  // this must come after the last change to ini.
  if (!ini.Save()) {
    error = ini.ErrorText();
    return false;
  }
  QFile file(ini.FileName());
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  // A file that was Windows-1252 already stays so through the layer.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // The decoding runs as its result is assigned to text, so hasError can be asked only after this
  // line.
  QString text = utf8(bytes);
  if (utf8.hasError()) text = FromAnsi(bytes);
  // CR LF is first reduced to LF, because expanding directly would turn an existing CR LF into CR
  // CR LF.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
  return WriteAnsiFile(ini.FileName(), text, error);
}

}  // namespace pricesheets
