// Archives for the tests of the direct download, written with libzip: plain entries, entries
// with any name (also "../x" and "/etc/x") and link entries.
#pragma once

#include <sys/stat.h>
#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <utility>
#include <vector>

namespace direct_test {

struct Entry {
  QByteArray name;
  QByteArray data;
  bool link = false;  // data is the link's target
};

inline QByteArray Zip(const QString& scratch, const std::vector<Entry>& entries) {
  int error = 0;
  const QByteArray path = QFile::encodeName(scratch);
  QFile::remove(scratch);
  zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return {};
  for (const Entry& e : entries) {
    zip_source_t* source =
        zip_source_buffer(archive, e.data.constData(), zip_uint64_t(e.data.size()), 0);
    const zip_int64_t index = zip_file_add(archive, e.name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (e.link)
      zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                       zip_uint32_t(S_IFLNK | 0777) << 16);
  }
  if (zip_close(archive) != 0) return {};
  QFile file(scratch);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// A self-extracting program: starter code in front of an archive.
inline QByteArray SelfExtracting(const QByteArray& zip) {
  return QByteArray("MZ\x90\x00starter code of the program", 30) + QByteArray(200, '\0') + zip;
}

}  // namespace direct_test
