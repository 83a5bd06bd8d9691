// Conversion between the UTF-8 of files and outside text and the UTF-16
// code units the loaded text is kept in. One unit per character: four-byte
// sequences (outside the 16-bit range) are not carried.
#pragma once

#include <cstdint>

// Lead byte classes by the high four bits of a byte.
enum : int {
  UTF8_ONE = 1,      // 0-7
  UTF8_INVALID = 0,  // 8-B: a stray continuation byte
  UTF8_TWO = 2,      // C-D
  UTF8_THREE = 3,    // E
  UTF8_FOUR = 4,     // F: outside the 16-bit range
};
inline int Utf8LeadClass(unsigned char lead) {
  static constexpr signed char kClass[16] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 2, 2, 3, 4};
  return kClass[lead >> 4];
}

// Error results of the conversions.
enum : int { UTF_MISSING = -1, UTF_NO_ROOM = -2 };

// Encodes every unit separately (1 byte below 0x80, 2 below 0x800, else 3).
// inLength -1: up to and including a 0 terminator. Capacity 0: the bytes
// needed. Returns bytes written; 0 when in is missing; UTF_MISSING when out
// is missing but a capacity is given; UTF_NO_ROOM when the capacity is
// negative or too small (then nothing is written).
int Utf16ToUtf8(char* out, int outCapacity, const uint16_t* in, int inLength);

// Decodes by the lead byte classes; an invalid byte is skipped with a
// message, a four-byte sequence becomes "?" with a message. Returns units
// written (with capacity 0 the units needed); UTF_MISSING when in is missing
// or out is missing but a capacity is given; UTF_NO_ROOM when the capacity is
// negative or too small (then nothing is written).
int Utf8ToUtf16(uint16_t* out, int outCapacity, const char* in, int inLength);

// Units a UTF-16 copy needs: 1 per one- to three-byte sequence, 2 per
// four-byte sequence; an invalid lead byte is reported and counts nothing.
int Utf8UnitCount(const char* bytes, int length);

// Bytes of a 0-terminated UTF-8 string, the terminator included; an invalid
// lead byte is reported and counts one.
int Utf8Length(const char* bytes);
