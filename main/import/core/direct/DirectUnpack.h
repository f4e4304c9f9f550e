// Unpacking a downloaded Datanorm archive (libzip). Suppliers ship ZIP archives and
// self-extracting programs; a program is never started: when it holds a ZIP archive (after its
// starter code) that archive is read, else it is refused.
//
// What a caller may rely on: nothing is written outside folder. An entry with an absolute path,
// a drive, a ".." segment, a control character or a link, and an entry whose place in folder is
// a link already, is refused and named in `refused`; the other entries are written (their
// folders made). `written` holds the paths of the files written, for deleting them later.
#pragma once

#include <QString>
#include <QStringList>

namespace direct {

struct TUnpackResult {
  bool archive = false;  // the file is (or holds) a ZIP archive that could be read
  QStringList written;   // full paths
  QStringList refused;   // entry names
  QString error;         // a write that failed; what was written before stays listed
};

TUnpackResult UnpackArchive(const QString& file, const QString& folder);

}  // namespace direct
