/*
 * Writes a fragment index as a pair of text files and reads it back. Writing builds both texts in
 * memory, syncs them to temporaries and renames these over the pair. Reading goes through
 * FragmentIndexExists and ReadWhole to ParseFragmentIndex, which accepts a pair only as a whole.
 * The files are tied together by line number alone, so both must have the same number of lines.
 * Failures come back as results with an error text.
 */
#include "search/core/FragmentIndexFiles.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "DataDirFiles.h"
#include "search/core/FragmentLine.h"

namespace {

// Removes repeated separators as well, "/data//" becoming "/data", but keeps a single character so
// that the root "/" does not turn into an empty path.
QString WithoutTrailingSeparator(QString folder) {
  while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
  return folder;
}

// Reads errno, so it must be called straight after the failed call, before a close or other call
// can overwrite it.
QString Reason(const QString& path, const char* what) {
  return path + QStringLiteral(": ") + QString::fromLatin1(what) + QStringLiteral(" (") +
         QString::fromLocal8Bit(std::strerror(errno)) + u')';
}

// Writes bytes to path and syncs it to the disk.
bool WriteSynced(const QString& path, const std::string& bytes, QString& error) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Reason(path, "cannot be created");
    return false;
  }
  size_t done = 0;
  // One write may take only part of the bytes, so the loop goes on from done. An interrupted call
  // is repeated; a result of 0 counts as failure, as the loop would otherwise never end.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = Reason(path, "cannot be written");
      ::close(fd);
      return false;
    }
    done += size_t(n);
  }
  // The bytes must be on the disk before the caller renames the file; otherwise a crash could
  // leave the final name on incomplete content.
  if (::fsync(fd) != 0) {
    error = Reason(path, "cannot be synced");
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = Reason(path, "cannot be closed");
    return false;
  }
  return true;
}

bool RenameOver(const QString& from, const QString& to, QString& error) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
    return true;
  error = Reason(to, "cannot be replaced");
  return false;
}

// Makes the renames themselves durable. It reports nothing, since the new pair is already in place
// when it runs.
void SyncFolder(const QString& file) {
  const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Lines as a string list of the program reads them: CR LF, LF or a lone CR ends one.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Only a rest without a line end is added here, so a text ending in CR LF gets no extra empty
  // line.
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// Accepts digits only, so "+5" and " 5" are refused while "007" gives 7. On false, position keeps
// its value.
bool ParsePosition(std::string_view text, int32_t& position) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  int64_t value = 0;
  for (char c : text) {
    value = value * 10 + (c - '0');
    // Checked after each digit, so value stays far below the 64-bit limit however long the text
    // is; "2147483648" is refused here.
    if (value > INT32_MAX) return false;
  }
  if (value < 1) return false;
  position = int32_t(value);
  return true;
}

bool ReadWhole(const QString& path, std::string& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  // readAll returns what it got even when reading broke off, so the error state must be checked or
  // a shortened file would pass as whole.
  if (file.error() != QFileDevice::NoError) return false;
  bytes.assign(data.constData(), size_t(data.size()));
  return true;
}

}  // namespace

QString FragmentIndexFolder(bool mm, const QString& dataPath, const QString& rootDir) {
  return WithoutTrailingSeparator(mm ? dataPath : rootDir);
}

QString FragmentIndexFolder(const TDDFSettings& ddf, const QString& rootDir) {
  return FragmentIndexFolder(ddf.ClientsInUse, ddf.DataPath, rootDir);
}

TFragmentIndexNames FragmentIndexNames(char kz, const QString& folder, const QString& firmNo) {
  const TFragmentKind* kind = FragmentKindOf(kz);
  if (!kind) return {};
  const QString stem = folder + u'/' + QString::fromLatin1(kind->Stem) + firmNo;
  return {stem + QStringLiteral(".DAT"), stem + QStringLiteral(".DNT")};
}

bool FragmentIndexExists(const TFragmentIndexNames& names) {
  // The name test comes first because FragmentIndexNames gives empty names for an unknown kind;
  // such a pair counts as not there.
  return !names.IndexFileName.isEmpty() && QFileInfo(names.IndexFileName).isFile() &&
         QFileInfo(names.PositionFileName).isFile();
}

bool WriteFragmentIndex(const TFragmentIndexNames& names, const TFragmentIndex& index,
                        QString& error) {
  if (index.Lines.size() != index.Positions.size()) {
    error = names.IndexFileName + QStringLiteral(": lines and positions differ in number");
    return false;
  }
  std::string lines;
  std::string positions;
  size_t size = 0;
  // Two bytes more per line for CR LF.
  for (const std::string& line : index.Lines) size += line.size() + 2;
  lines.reserve(size);
  // An estimate of seven digits plus CR LF; longer positions only make the string grow.
  positions.reserve(index.Positions.size() * 9);
  char digits[16];
  for (size_t i = 0; i < index.Lines.size(); ++i) {
    lines += index.Lines[i];
    lines += "\r\n";
    const auto end = std::to_chars(digits, digits + sizeof digits, index.Positions[i]).ptr;
    positions.append(digits, end);
    positions += "\r\n";
  }
  // The temporaries lie beside the pair, so that the renames stay on one file system.
  const QString indexTemp = names.IndexFileName + QStringLiteral(".new");
  const QString positionTemp = names.PositionFileName + QStringLiteral(".new");
  // The && chain stops at the first failure, so error describes that one and no rename happens
  // unless both temporaries are complete.
  const bool written =
      WriteSynced(indexTemp, lines, error) && WriteSynced(positionTemp, positions, error);
  // The index file last: until it is renamed, a reader still finds the old pair or none.
  const bool renamed = written && RenameOver(positionTemp, names.PositionFileName, error) &&
                       RenameOver(indexTemp, names.IndexFileName, error);
  if (!renamed) {
    QFile::remove(indexTemp);
    QFile::remove(positionTemp);
    return false;
  }
  // One call serves both files, since FragmentIndexNames puts them in the same folder.
  SyncFolder(names.IndexFileName);
  return true;
}

TFragmentReadResult ParseFragmentIndex(std::string_view indexBytes,
                                       std::string_view positionBytes) {
  TFragmentReadResult result;
  // Set before any check, so a refused pair still carries an empty index and never a null one.
  result.Index = EmptyFragmentIndex();
  const std::vector<std::string_view> lines = SplitLines(indexBytes);
  const std::vector<std::string_view> positions = SplitLines(positionBytes);
  if (lines.size() != positions.size()) {
    result.Result = TFragmentReadResult::Faulty;
    result.Error =
        QStringLiteral("%1 lines against %2 positions").arg(lines.size()).arg(positions.size());
    return result;
  }
  auto index = std::make_shared<TFragmentIndex>();
  index->Positions.resize(positions.size());
  // Positions are checked before any line is copied, so a faulty pair costs little. The error
  // counts lines from 1, as i + 1.
  for (size_t i = 0; i < positions.size(); ++i) {
    if (!ParsePosition(positions[i], index->Positions[i])) {
      result.Result = TFragmentReadResult::Faulty;
      result.Error = QStringLiteral("position line %1 is no record position").arg(i + 1);
      return result;
    }
  }
  index->Lines.reserve(lines.size());
  for (std::string_view line : lines) index->Lines.emplace_back(line);
  // Two empty files have equal counts of 0 and arrive here as Loaded with no entries.
  result.Result = TFragmentReadResult::Loaded;
  result.Index = std::move(index);
  return result;
}

TFragmentReadResult ReadFragmentIndex(const TFragmentIndexNames& names) {
  TFragmentReadResult result;
  result.Index = EmptyFragmentIndex();
  // Returns the default outcome, Missing. A file that disappears after this test fails in
  // ReadWhole and is reported as Faulty instead.
  if (!FragmentIndexExists(names)) return result;
  std::string lines;
  std::string positions;
  if (!ReadWhole(names.IndexFileName, lines) || !ReadWhole(names.PositionFileName, positions)) {
    result.Result = TFragmentReadResult::Faulty;
    result.Error = names.IndexFileName + QStringLiteral(": cannot be read");
    return result;
  }
  return ParseFragmentIndex(lines, positions);
}
