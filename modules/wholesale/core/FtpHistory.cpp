/*
 * Keeps the history of a folder as a text file that is loaded into a list of names, changed there
 * and written back. TFtpHistoryFile holds the list over a run of additions; the free functions
 * split a full name into folder and file name and load the list anew. FtpHistory offers the lookup
 * and the removal as callbacks.
 */
#include "wholesale/core/FtpHistory.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "foundation/WinPath.h"

namespace wholesale {

namespace {

QString HistoryFile(const QString& folder) {
  return FindExistingPath(folder + QStringLiteral("/ftphistory.dat"));
}

QStringList Load(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QByteArray name = line.endsWith('\r') ? line.chopped(1) : line;
    if (!name.isEmpty()) lines << QString::fromLatin1(name);
  }
  return lines;
}

bool Save(const QString& file, const QStringList& lines) {
  // Written beside and renamed, so that a broken write keeps the old history.
  QSaveFile f(file);
  if (!f.open(QIODevice::WriteOnly)) return false;
  for (const QString& line : lines) f.write(line.toLatin1() + "\r\n");
  return f.commit();
}

}  // namespace

// file_ is declared before lines_ and so is set when Load reads it.
TFtpHistoryFile::TFtpHistoryFile(const QString& folder)
    : file_(HistoryFile(folder)), lines_(Load(file_)) {}

bool TFtpHistoryFile::Add(const QString& name) {
  if (!lines_.contains(name)) {
    // A new name goes at the end: appended, so that a download of many files does not rewrite
    // the history for each.
    QFile f(file_);
    // An empty or missing file may be appended to. If the last line lacks its line end, the new
    // name would run into it, so the whole file is rewritten below.
    const bool endsInLine = f.size() == 0 || [&] {
      QFile tail(file_);
      return tail.open(QIODevice::ReadOnly) && tail.seek(tail.size() - 1) && tail.read(1) == "\n";
    }();
    if (endsInLine && f.open(QIODevice::WriteOnly | QIODevice::Append)) {
      const QByteArray line = name.toLatin1() + "\r\n";
      if (f.write(line) == line.size() && f.flush()) {
        lines_ << name;
        return true;
      }
      return false;
    }
  }
  // A known name moves by a rewrite: A, B, C with A added becomes B, C, A.
  lines_.removeAll(name);
  lines_ << name;
  return Save(file_, lines_);
}

bool AddToFtpHistory(const QString& fullName) {
  const QFileInfo info(fullName);
  return TFtpHistoryFile(info.absolutePath()).Add(info.fileName());
}

bool IsInFtpHistory(const QString& fullName) {
  const QFileInfo info(fullName);
  return Load(HistoryFile(info.absolutePath())).contains(info.fileName());
}

void RemoveFromFtpHistory(const QString& fullName) {
  const QFileInfo info(fullName);
  const QString file = HistoryFile(info.absolutePath());
  QStringList lines = Load(file);
  // Without a match the file is not written.
  if (lines.removeOne(info.fileName())) Save(file, lines);
}

TTransferHistory FtpHistory() {
  TTransferHistory h;
  h.Contains = [](const QString& folder, const QString& name) {
    return IsInFtpHistory(folder + u'/' + name);
  };
  h.Remove = [](const QString& folder, const QString& name) {
    RemoveFromFtpHistory(folder + u'/' + name);
  };
  return h;
}

}  // namespace wholesale
