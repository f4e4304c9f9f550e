/*
 * Finds, reads and writes the text file of booking kinds, one a line in code page 850.
 * BookingKindFilePath builds a path that LoadBookingKinds and SaveBookingKinds can take, and the
 * built-in lists can serve as the fallback for loading.
 */
#include "jobcost/core/BookingKinds.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "BTRVCodePage.h"

namespace jobcost {

QString BookingKindFileName(bool newDataFormat) {
  return newDataFormat ? QStringLiteral("wr_BAR_1.Dat") : QStringLiteral("PHWBAR_1.DAT");
}

QString BookingKindFilePath(const QString& firmPath1, const QString& dataPath, bool newDataFormat) {
  QString dir = firmPath1.trimmed().isEmpty() ? dataPath : firmPath1.trimmed();
  // Either slash counts as an ending, so a directory that already closes with one gets no second;
  // an empty directory stays empty and yields the bare file name.
  if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\')) dir += u'/';
  return dir + BookingKindFileName(newDataFormat);
}

QStringList BuiltInBookingKinds() {
  return {QStringLiteral("Lohn"), QStringLiteral("Material"), QStringLiteral("Fremdleistung"),
          QStringLiteral("Geräte"), QStringLiteral("Sonstiges")};
}

QStringList BuiltInAnalysisKinds() {
  return {QStringLiteral("Materialrechnung"), QStringLiteral("Fremdleistungsrechnung"),
          QStringLiteral("Geräterechnung")};
}

QStringList LoadBookingKinds(const QString& path, const QStringList& builtIns) {
  QFile file(path);
  if (!file.exists()) {
    file.open(QIODevice::WriteOnly);
    return builtIns;
  }
  if (!file.open(QIODevice::ReadOnly)) return builtIns;
  QStringList kinds;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    // Entries are saved with "\r\n" but split at "\n", so the "\r" left over must go or it would
    // become part of the kind's name.
    const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
    if (line.trimmed().isEmpty()) continue;
    kinds << QString::fromStdString(
        DecodeCodePage(TCodePageTable::cp850, std::string_view(line.constData(), line.size())));
  }
  return kinds.isEmpty() ? builtIns : kinds;
}

bool SaveBookingKinds(const QString& path, const QStringList& kinds) {
  // QSaveFile collects the text in a temporary file; after a failed write commit() returns false
  // and the old list remains.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QString& kind : kinds) {
    file.write(
        QByteArray::fromStdString(EncodeCodePage(TCodePageTable::cp850, kind.toStdString())));
    file.write("\r\n");
  }
  return file.commit();
}

}  // namespace jobcost
