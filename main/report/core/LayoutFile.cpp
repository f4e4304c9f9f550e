#include "report/core/LayoutFile.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include "WinPath.h"

namespace print {

namespace {

constexpr quint8 kResourceMark = 0xFF;
constexpr quint16 kResourceType = 10;
constexpr quint16 kResourceFlags = 0x1030;

void Fill(QString* error, const QString& text) {
  if (error) *error = text;
}

}  // namespace

std::optional<StreamObject> ReadLayoutBytes(QByteArrayView file, QString* error) {
  const QByteArrayView head = file.first(qMin<qsizetype>(file.size(), kMaxLayoutHeader));
  if (head.size() < 3 || quint8(head[0]) != kResourceMark ||
      qFromLittleEndian<quint16>(head.data() + 1) != kResourceType) {
    Fill(error, kInvalidStreamFormat);
    return std::nullopt;
  }
  // The name's NUL, then flags and length, all within the header's bytes.
  const qsizetype nul = head.indexOf('\0', 3);
  if (nul < 0 || nul + 7 > head.size()) {
    Fill(error, kInvalidStreamFormat);
    return std::nullopt;
  }
  const qsizetype start = nul + 7;
  const quint32 length = qFromLittleEndian<quint32>(file.data() + nul + 3);
  if (qint64(length) > file.size() - start) {
    Fill(error, QStringLiteral("Layoutdatei beschädigt: der Stream (%1 Bytes) reicht über das "
                               "Dateiende (%2 Bytes)")
                    .arg(length)
                    .arg(file.size()));
    return std::nullopt;
  }
  return ReadComponentStream(file.sliced(start, length), error);
}

std::optional<QByteArray> WriteLayoutBytes(const StreamObject& root, QString* error) {
  const std::optional<QByteArray> stream = WriteComponentStream(root, error);
  if (!stream) return std::nullopt;
  QByteArray file;
  file.append(char(kResourceMark));
  char word[2];
  qToLittleEndian<quint16>(kResourceType, word);
  file.append(word, 2);
  file.append(EncodeWindows1252(root.className.toUpper().left(kMaxResourceName)));
  file.append('\0');
  qToLittleEndian<quint16>(kResourceFlags, word);
  file.append(word, 2);
  const qsizetype lengthAt = file.size();
  file.append(4, '\0');
  file.append(*stream);
  qToLittleEndian<quint32>(quint32(stream->size()), file.data() + lengthAt);
  return file;
}

std::optional<StreamObject> ReadLayoutTreeFile(const QString& fileName, QString* error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Fill(error, QStringLiteral("Die Layoutdatei \"%1\" lässt sich nicht öffnen: %2")
                    .arg(fileName, file.errorString()));
    return std::nullopt;
  }
  if (file.size() > kMaxStreamBytes + kMaxLayoutHeader) {
    Fill(error, QStringLiteral("Die Layoutdatei \"%1\" ist zu groß.").arg(fileName));
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    Fill(error, QStringLiteral("Die Layoutdatei \"%1\" lässt sich nicht lesen: %2")
                    .arg(fileName, file.errorString()));
    return std::nullopt;
  }
  return ReadLayoutBytes(bytes, error);
}

bool WriteLayoutTreeFile(const QString& fileName, const StreamObject& root, QString* error) {
  const std::optional<QByteArray> bytes = WriteLayoutBytes(root, error);
  if (!bytes) return false;
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
    Fill(error, QStringLiteral("Die Layoutdatei \"%1\" lässt sich nicht schreiben: %2")
                    .arg(fileName, file.errorString()));
    return false;
  }
  return true;
}

QString ResolveLayoutPath(const QString& fileName, const QString& rootDir) {
  if (IsRootedWinPath(fileName) || rootDir.isEmpty()) return MapWinPath(fileName);
  QString root = rootDir;
  if (!root.endsWith(u'/') && !root.endsWith(u'\\')) root += u'/';
  return MapWinPath(root + fileName);
}

}  // namespace print
