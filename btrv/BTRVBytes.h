// Little-endian numbers in record, key and request buffers, the byte order of the engine's data.
// The caller makes sure the bytes are there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace btrv_bytes {

// The first n bytes (at most 8) as an unsigned number.
inline uint64_t LoadLE(const uint8_t* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = n; i-- > 0;) v = (v << 8) | p[i];
  return v;
}

// v in n bytes: its low n bytes, zeros past the eighth.
inline void StoreLE(uint8_t* p, size_t n, uint64_t v) {
  for (size_t i = 0; i < n; ++i, v >>= 8) p[i] = uint8_t(v);
}

inline uint16_t LoadLE16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t LoadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void StoreLE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

inline void StoreLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace btrv_bytes
