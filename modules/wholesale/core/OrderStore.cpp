/*
 * Keeps a list of order numbers in a text file that is read afresh by each query or change, so no
 * list is held in memory between calls. Changes load the lines, alter the list and write the whole
 * file again.
 */
#include "wholesale/core/OrderStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "common/core/LibHelpers.h"
#include "foundation/WinPath.h"

namespace wholesale {

TOrderStore::TOrderStore(const QString& uglFolder)
    : path_(FindExistingPath(QDir(uglFolder).filePath(QStringLiteral("bestIDbyWR.dat")))) {}

QStringList TOrderStore::Load() const {
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = libframe::FromOemText(file.readAll());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(u'\n');
  // The line end after the last number makes split return an empty last piece; it is dropped, so
  // an empty file gives an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool TOrderStore::Save(const QStringList& lines) {
  error_.clear();
  QString text;
  for (const QString& l : lines) text += l + QStringLiteral("\r\n");
  const QByteArray bytes = libframe::ToOemText(text);
  QSaveFile file(path_);
  // The old file stays in place until commit succeeds.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    error_ = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(path_);
    return false;
  }
  return true;
}

bool TOrderStore::RememberOrder(const QString& orderNo) {
  QStringList lines = Load();
  if (lines.contains(orderNo)) return true;
  lines << orderNo;
  return Save(lines);
}

bool TOrderStore::IsOrderKnown(const QString& orderNo) const {
  return Load().contains(orderNo);
}

bool TOrderStore::ForgetOrder(const QString& orderNo) {
  QStringList lines = Load();
  const qsizetype at = lines.indexOf(orderNo);
  // An unknown order counts as forgotten, without a write.
  if (at < 0) return true;
  lines.removeAt(at);
  return Save(lines);
}

}  // namespace wholesale
