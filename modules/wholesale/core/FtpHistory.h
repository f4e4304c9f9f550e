// Which files of a box folder went through FTP: "ftphistory.dat" in the file's folder (found in
// any letter case), one file name a line, no name twice after an addition. Every call reads and
// writes the whole file; a missing file is an empty history.
#pragma once

#include <QString>
#include <QStringList>

#include "wholesale/core/UGLDocument.h"

namespace wholesale {

// The history of one folder, read once: for a run of additions (a download of many files).
class TFtpHistoryFile {
 public:
  explicit TFtpHistoryFile(const QString& folder);
  // Moves the name to the end and saves; false when the history could not be written.
  bool Add(const QString& name);

 private:
  QString file_;
  QStringList lines_;
};

// fullName: the file's full name; its folder holds the history.
// Moves the name to the end of the history; false when the history could not be written.
bool AddToFtpHistory(const QString& fullName);
bool IsInFtpHistory(const QString& fullName);
// Removes the first line equal to the name, only when it is there.
void RemoveFromFtpHistory(const QString& fullName);

// The box lists' view of the history.
TTransferHistory FtpHistory();

}  // namespace wholesale
