// Little-endian field access for the on-disk records, whatever the host.
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t GetLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t GetLe32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t GetLeInt(const uint8_t* p) { return static_cast<int32_t>(GetLe32(p)); }
inline double GetLeDouble(const uint8_t* p) {
  uint64_t bits = GetLe32(p) | static_cast<uint64_t>(GetLe32(p + 4)) << 32;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

inline void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}
inline void PutLeInt(uint8_t* p, int32_t v) { PutLe32(p, static_cast<uint32_t>(v)); }
inline void PutLeDouble(uint8_t* p, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  PutLe32(p, static_cast<uint32_t>(bits));
  PutLe32(p + 4, static_cast<uint32_t>(bits >> 32));
}

// A fixed text field: copied whole, and always terminated in memory, so a
// damaged file can never leave an unterminated string behind.
inline void GetTextField(const uint8_t* p, char* out, unsigned size) {
  std::memcpy(out, p, size);
  out[size - 1] = 0;
}
inline void PutTextField(uint8_t* p, const char* text, unsigned size) {
  std::memcpy(p, text, size);
}
