/*
 * Unpacks a ZIP archive, or a program with one attached, into a folder. UnpackArchive opens it
 * through OpenArchive, then takes the entries in order: each name must pass SafeEntryPath, IsLink
 * and Inside before anything is created for it. Refused entries are noted and passed over, while a
 * read or write error ends the run and leaves the files unpacked so far. The result tells a file
 * that is no archive from one whose unpacking failed.
 */
#include "import/core/direct/DirectUnpack.h"

#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace direct {

namespace {

struct ArchiveClose {
  // Closes the archive without writing changes back, which suits one that is only read.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveClose>;

// The offset of the first local file header, where a self-extracting program's archive starts;
// -1 when there is none.
qint64 EmbeddedStart(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  constexpr qint64 kChunk = 1 << 20;
  qint64 offset = 0;
  QByteArray carry;
  while (!file.atEnd()) {
    const QByteArray chunk = carry + file.read(kChunk);
    const qsizetype at = chunk.indexOf(QByteArrayLiteral("PK\x03\x04"));
    if (at >= 0) return offset - carry.size() + at;
    offset += chunk.size() - carry.size();
    // The signature has four bytes, so the last three are carried into the next chunk in case it
    // is split. With a chunk of 1048576 bytes and a signature at 1048574, the next round finds it
    // at 1 and returns 1048576 - 3 + 1.
    carry = chunk.right(3);
  }
  return -1;
}

Archive OpenArchive(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  int error = 0;
  if (zip_t* archive = zip_open(name.constData(), ZIP_RDONLY, &error)) return Archive(archive);
  // A starter program in front of the archive, whose offsets count from the archive's start.
  const qint64 start = EmbeddedStart(path);
  // A start of 0 gains nothing, as zip_open has already failed on the file from its first byte.
  if (start <= 0) return nullptr;
  zip_error_t zerror;
  zip_error_init(&zerror);
  // The length 0 means up to the end of the file.
  zip_source_t* source = zip_source_file_create(name.constData(), zip_uint64_t(start), 0, &zerror);
  if (!source) return nullptr;
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &zerror);
  zip_error_fini(&zerror);
  if (!archive) {
    // An opened archive owns its source; after a failure the source is still ours to free.
    zip_source_free(source);
    return nullptr;
  }
  return Archive(archive);
}

// The entry's path relative to folder, with "/" between segments; empty when it is refused.
QString SafeEntryPath(const QString& name) {
  QString path = name;
  // Backslashes are turned first, so that "..\a.txt" is seen as a step upwards and refused.
  path.replace(u'\\', u'/');
  if (path.isEmpty() || path.startsWith(u'/') || path.contains(u':')) return {};
  for (const QChar c : path)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return {};
  const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
  if (segments.isEmpty()) return {};
  for (const QString& segment : segments)
    if (segment == QStringLiteral("..") || segment == QStringLiteral(".")) return {};
  // The closing "/" is kept because UnpackArchive tells folders by it: "a//b/" becomes "a/b/".
  return segments.join(u'/') + (path.endsWith(u'/') ? QStringLiteral("/") : QString());
}

bool IsLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  // Archives made on Unix hold the file mode in the upper 16 bits: 0xA1FF0000 shifted is 0xA1FF,
  // whose type bits 0xA000 mean a link.
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// No folder on the way from root to path (inclusive) may be a link: it could lead outside.
bool Inside(const QString& root, const QString& relative) {
  // For "a/b.txt" both "a" and "a/b.txt" are tested, since writing to an existing link would
  // change the file it points to. Parts that do not exist yet pass.
  QString at = root;
  for (const QString& segment : relative.split(u'/', Qt::SkipEmptyParts)) {
    at += u'/' + segment;
    if (QFileInfo(at).isSymLink()) return false;
  }
  return true;
}

}  // namespace

TUnpackResult UnpackArchive(const QString& file, const QString& folder) {
  TUnpackResult result;
  Archive archive = OpenArchive(file);
  if (!archive) return result;
  result.archive = true;
  QDir().mkpath(folder);
  const QString root = QDir(folder).absolutePath();
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    const QString name = raw ? QString::fromUtf8(raw) : QString();
    const QString relative = SafeEntryPath(name);
    // Tested entry by entry, right before writing, so that what earlier entries created is taken
    // into account.
    if (relative.isEmpty() || IsLink(archive.get(), zip_uint64_t(i)) || !Inside(root, relative)) {
      result.refused << name;
      continue;
    }
    const QString target = root + u'/' + relative;
    if (relative.endsWith(u'/')) {
      QDir().mkpath(target);
      continue;
    }
    // An archive need not hold entries for its folders, so the parents are made here.
    QDir().mkpath(QFileInfo(target).absolutePath());
    zip_file_t* entry = zip_fopen_index(archive.get(), zip_uint64_t(i), 0);
    QFile out(target);
    if (!entry || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      if (entry) zip_fclose(entry);
      result.error = QStringLiteral("%1 kann nicht geschrieben werden.").arg(target);
      break;
    }
    // Listed before the data are copied, so a file that breaks off halfway is in `written` too.
    result.written << target;
    char buffer[1 << 16];
    zip_int64_t n = 0;
    bool failed = false;
    while ((n = zip_fread(entry, buffer, sizeof buffer)) > 0)
      if (out.write(buffer, n) != n) {
        failed = true;
        break;
      }
    zip_fclose(entry);
    // A negative count is a read error, which includes a checksum that does not match; 0 is the
    // regular end of the entry.
    if (n < 0 || failed) {
      result.error = QStringLiteral("%1 kann nicht entpackt werden.").arg(name);
      break;
    }
  }
  return result;
}

}  // namespace direct
