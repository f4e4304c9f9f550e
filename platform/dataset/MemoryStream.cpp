/*
 * A growing byte buffer with one position shared by reading, writing and seeking. The position may
 * lie beyond the end: reading there gives nothing, while writing fills the gap.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

size_t TMemoryStream::Read(void* buffer, size_t count) {
  // The test also keeps the subtraction below from wrapping when the position is past the end.
  if (position_ >= data_.size() || count == 0) return 0;
  const size_t n = std::min(count, data_.size() - position_);
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  // Written as a subtraction because position_ + count could wrap; the first test keeps the
  // subtraction itself valid.
  if (count > data_.max_size() || position_ > data_.max_size() - count)
    throw std::length_error("TMemoryStream: size out of range");
  const size_t end = position_ + count;
  // Bytes between the old end and the position become zero: size 3, position 5 and 2 bytes written
  // give size 7, with bytes 3 and 4 zero.
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + position_, buffer, count);
  position_ = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = Position();
  if (origin == TSeekOrigin::soEnd) base = Size();
  int64_t target = 0;
  // An overflowing sum is held at the nearer limit. Seeking never resizes the data.
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
  position_ = target < 0 ? 0 : static_cast<size_t>(target);
  return Position();
}

void TMemoryStream::SetSize(int64_t size) {
  if (size < 0) size = 0;
  if (static_cast<uint64_t>(size) > data_.max_size())
    throw std::length_error("TMemoryStream: size out of range");
  // The position is left alone and may end up past the new end.
  data_.resize(static_cast<size_t>(size));
}

void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}

int64_t TMemoryStream::CopyFrom(TMemoryStream& source, int64_t count) {
  if (&source == this) {
    // Copying a stream into itself would read what it writes; take a snapshot first.
    TMemoryStream copy;
    // Writing can also reallocate data_, which would leave the source pointer dangling.
    copy.data_ = data_;
    copy.position_ = position_;
    return CopyFrom(copy, count);
  }
  // A count of 0 or less means the whole source from its start, wherever its position was.
  if (count <= 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const size_t available =
      source.position_ < source.data_.size() ? source.data_.size() - source.position_ : 0;
  const size_t n = std::min(static_cast<uint64_t>(count), static_cast<uint64_t>(available));
  Write(source.data_.data() + source.position_, n);
  source.position_ += n;
  return static_cast<int64_t>(n);
}
