/*
 * Keeps one byte sequence with a single read/write position, first in a memory buffer and later in
 * a temporary file. Write is the only way into Spill, which switches inMemory_ once the buffer
 * outgrows the limit; the other methods branch on that flag. Before the switch buffer_ and
 * position_ hold the state, afterwards the file's own contents and position do.
 */
#include "editor/core/WKStream.h"

#include <QDir>
#include <QTemporaryFile>
#include <cstring>

namespace editor {

TWKStream::TWKStream(qint64 limit) : limit_(limit) {}

TWKStream::~TWKStream() {
  std::lock_guard guard(lock_);
  // QTemporaryFile removes its file when it is destroyed.
  file_.reset();
}

qint64 TWKStream::Write(const void* data, qint64 count) {
  std::lock_guard guard(lock_);
  if (count < 0) return -1;
  if (!inMemory_) {
    const qint64 written = file_->write(static_cast<const char*>(data), count);
    if (written != count) error_ = file_->errorString();
    return written;
  }
  // Keep what the write covers, so that a failed move to the file can undo it.
  const qint64 oldSize = buffer_.size();
  const qint64 oldPosition = position_;
  const qint64 end = position_ + count;
  // With size 10, position 8 and count 5, end is 15 and only the two old bytes at 8 and 9 are
  // saved; a pure append saves none. The undo below puts them back and cuts the buffer to 10.
  const QByteArray overwritten = buffer_.mid(position_, qMin(count, oldSize - position_));
  if (end > oldSize) buffer_.resize(end);
  if (count > 0) std::memcpy(buffer_.data() + position_, data, size_t(count));
  position_ = end;
  if (buffer_.size() > limit_ && !Spill()) {
    std::memcpy(buffer_.data() + oldPosition, overwritten.constData(), size_t(overwritten.size()));
    buffer_.resize(oldSize);
    position_ = oldPosition;
    return -1;
  }
  return count;
}

// Runs with lock_ already held by Write; locking again here would deadlock, as std::mutex is not
// recursive.
bool TWKStream::Spill() {
  // An empty answer means no usable temporary folder; never fall back to the root.
  const QString folder = QDir::tempPath();
  if (folder.isEmpty()) {
    error_ = QStringLiteral("no temporary folder");
    return false;
  }
  auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/Tmp_XXXXXX.FKT"));
  if (!file->open()) {
    error_ = file->errorString();
    return false;
  }
  // Flushing brings out buffered write errors while buffer_ still holds the data. The seek carries
  // over position_, already behind the new bytes, so the next access continues there.
  if (file->write(buffer_) != buffer_.size() || !file->flush() || !file->seek(position_)) {
    error_ = file->errorString();
    return false;  // the file goes with it
  }
  file_ = std::move(file);
  buffer_ = QByteArray();
  position_ = 0;
  inMemory_ = false;
  return true;
}

qint64 TWKStream::Read(void* data, qint64 count) {
  std::lock_guard guard(lock_);
  if (count < 0) return -1;
  if (!inMemory_) {
    const qint64 read = file_->read(static_cast<char*>(data), count);
    if (read < 0) error_ = file_->errorString();
    return read;
  }
  // With size 10, position 8 and count 5 this gives 2.
  const qint64 n = qBound<qint64>(0, buffer_.size() - position_, count);
  if (n > 0) std::memcpy(data, buffer_.constData() + position_, size_t(n));
  position_ += n;
  return n;
}

qint64 TWKStream::Seek(qint64 offset, Origin origin) {
  std::lock_guard guard(lock_);
  const qint64 size = inMemory_ ? buffer_.size() : file_->size();
  const qint64 current = inMemory_ ? position_ : file_->pos();
  const qint64 base = origin == Origin::Begin ? 0 : origin == Origin::Current ? current : size;
  const qint64 target = base + offset;
  // The end itself is a valid target, so appending works, and position_ never passes the buffer's
  // size, which Write's copying relies on.
  if (target < 0 || target > size) return -1;
  if (inMemory_) {
    position_ = target;
  } else if (target != current && !file_->seek(target)) {  // a file seek flushes: only to move
    error_ = file_->errorString();
    return -1;
  }
  return target;
}

qint64 TWKStream::Size() const {
  std::lock_guard guard(lock_);
  return inMemory_ ? buffer_.size() : file_->size();
}

qint64 TWKStream::Position() const {
  std::lock_guard guard(lock_);
  return inMemory_ ? position_ : file_->pos();
}

bool TWKStream::InMemory() const {
  std::lock_guard guard(lock_);
  return inMemory_;
}

QString TWKStream::SpillFileName() const {
  std::lock_guard guard(lock_);
  return inMemory_ ? QString() : file_->fileName();
}

QString TWKStream::ErrorString() const {
  std::lock_guard guard(lock_);
  return error_;
}

}  // namespace editor
