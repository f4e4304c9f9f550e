#pragma once
// A byte stream that lives in memory until it grows past a limit and then moves, once, to a
// temporary file of its own for the rest of its life. The layout records of a long document do
// not all fit in memory comfortably, but most documents never reach the limit.
//
// The spill file is created exclusively in the user's temporary folder ("Tmp_XXXXXX.FKT" in
// QDir::tempPath()), so no two streams share one and no other program can slip a file in under
// its name; it is deleted with the stream.
//
// Every operation takes the stream's own lock, so a single read, write or seek is whole. A caller
// that seeks and then reads or writes holds a lock of its own around the pair (the controller's
// lock, always taken before this one).

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <mutex>

class QTemporaryFile;

namespace editor {

class TWKStream {
 public:
  enum class Origin { Begin, Current, End };

  // The largest size the memory buffer may reach; one more byte moves the stream to its file.
  static constexpr qint64 kDefaultLimit = 256000;

  explicit TWKStream(qint64 limit = kDefaultLimit);
  // Releases the buffer, or closes and deletes the spill file.
  ~TWKStream();
  TWKStream(const TWKStream&) = delete;
  TWKStream& operator=(const TWKStream&) = delete;

  // Writes count bytes at the position and moves it behind them; count, or -1 on failure. A write
  // that makes the memory buffer larger than the limit moves the stream to its spill file; when
  // the file cannot be created or filled the stream stays in memory exactly as it was before the
  // write (nothing of it kept, the position unchanged) and ErrorString() tells why.
  qint64 Write(const void* data, qint64 count);
  // Reads up to count bytes from the position; the number read (0 at the end), -1 on failure.
  qint64 Read(void* data, qint64 count);
  // The new position, or -1 (position unchanged) when it would lie outside 0..Size().
  qint64 Seek(qint64 offset, Origin origin = Origin::Begin);

  qint64 Size() const;
  qint64 Position() const;
  qint64 Limit() const { return limit_; }
  bool InMemory() const;
  // The spill file's full name; empty while the stream is in memory.
  QString SpillFileName() const;
  // Why the last failed operation failed; empty when none failed.
  QString ErrorString() const;

 private:
  bool Spill();

  mutable std::mutex lock_;
  QByteArray buffer_;
  qint64 position_ = 0;  // in the buffer while in memory
  std::unique_ptr<QTemporaryFile> file_;
  bool inMemory_ = true;
  const qint64 limit_;
  QString error_;
};

}  // namespace editor
