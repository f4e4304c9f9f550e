// An in-memory byte stream: the form in which blob and memo contents travel between a dataset and
// its fields (TDataSet::CreateBlobStream). A descendant's blob stream derives from it and loads or
// saves the record's content around it; the caller owns every stream it is handed.
//
// The position may be set beyond the end: reading there gives nothing, writing there first fills
// the gap with zero bytes. Positions below 0 are taken as 0. Nothing here throws except
// std::bad_alloc / std::length_error when memory runs out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

class TMemoryStream {
 public:
  TMemoryStream() = default;
  virtual ~TMemoryStream() = default;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  // Copies up to count bytes from the position on; answers how many and advances by them.
  size_t Read(void* buffer, size_t count);
  // Writes count bytes at the position (growing the stream) and advances by them.
  size_t Write(const void* buffer, size_t count);
  size_t Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // The new position.
  int64_t Seek(int64_t offset, TSeekOrigin origin);

  int64_t Position() const { return static_cast<int64_t>(position_); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  int64_t Size() const { return static_cast<int64_t>(data_.size()); }
  // Cuts or extends (with zeros); the position is kept, also beyond the new end.
  void SetSize(int64_t size);
  void Clear();  // size and position 0

  const uint8_t* Memory() const { return data_.data(); }
  // The whole content, whatever the position.
  std::string ToString() const { return std::string(data_.begin(), data_.end()); }

  // Appends count bytes of source at this stream's position, reading source from its position;
  // count 0 copies the whole source from its start. Answers the bytes copied.
  int64_t CopyFrom(TMemoryStream& source, int64_t count = 0);

 protected:
  std::vector<uint8_t> data_;
  size_t position_ = 0;
};
