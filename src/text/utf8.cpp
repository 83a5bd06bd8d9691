/*
 * Converts between UTF-8 bytes and 16-bit units, one unit per character, and counts the units or
 * bytes a conversion needs. Both conversions take two passes: the first sizes the output, and a
 * capacity of 0 returns that size, so a caller can ask for the size and then convert into a buffer
 * of it. Nothing is written unless the whole result fits. Faults in the input are reported through
 * ShowMessage as they are met, and the walk goes on past them.
 */
#include "text/utf8.h"

#include <cstdio>
#include <cstring>

#include "app/report.h"

namespace {

// Formats one unsigned value into an 80-byte message and shows it with no owner window.
void Report(const char* format, unsigned value) {
  char text[80];
  std::snprintf(text, sizeof text, format, value);
  ShowMessage(nullptr, text, nullptr, RPT_OK);
}

// A negative length takes the string up to and including its 0 terminator, so the terminator is
// converted too: "ab" with -1 gives 3 bytes.
size_t InputLength(const char* in, int length) {
  return length < 0 ? std::strlen(in) + 1 : static_cast<size_t>(length);
}

// One decoding walk serves both the count and the conversion, so the two can
// never disagree; messages only while writing, so a count-then-convert pair
// reports each fault once.
template <bool kWrite>
size_t DecodeUtf8(uint16_t* out, const unsigned char* in, size_t n) {
  size_t units = 0;
  size_t i = 0;
  while (i < n) {
    const unsigned char lead = in[i];
    const int cls = Utf8LeadClass(lead);
    if (cls == UTF8_ONE) {
      if (kWrite) out[units] = lead;
      ++units;
      ++i;
      continue;
    }
    if (cls == UTF8_FOUR) {
      if (kWrite) {
        Report("got surrogate pair; ignoring\n", 0);
        out[units] = '?';
      }
      ++units;
      // The four-byte case skips up to four bytes without looking at them, fewer at the end of the
      // input, and stands for one unit.
      i += n - i < 4 ? n - i : 4;
      continue;
    }
    // A sequence cut off by the end of the input counts as a stray byte: the
    // continuation bytes are never read beyond the input.
    if (cls == UTF8_INVALID || n - i < static_cast<size_t>(cls)) {
      if (kWrite) Report("invalid byte 0x%02X in UTF-8 sequence, ignoring it!\n", lead);
      ++i;
      continue;
    }
    // Continuation bytes give their low six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, and E2 82
    // AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
    if (kWrite) {
      unsigned value;
      if (cls == UTF8_TWO)
        value = (lead & 0x1Fu) << 6 | (in[i + 1] & 0x3Fu);
      else
        value = (lead & 0x0Fu) << 12 | (in[i + 1] & 0x3Fu) << 6 | (in[i + 2] & 0x3Fu);
      out[units] = static_cast<uint16_t>(value);
    }
    ++units;
    i += cls;
  }
  return units;
}

// Bytes one unit takes in Utf16ToUtf8, e.g. 0x41 gives 1, 0xE9 gives 2 and 0x20AC gives 3.
int UnitBytes(uint16_t unit) { return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3; }

}  // namespace

int Utf16ToUtf8(char* out, int outCapacity, const uint16_t* in, int inLength) {
  if (!in) return 0;
  if (!out && outCapacity != 0) return UTF_MISSING;
  if (outCapacity < 0) return UTF_NO_ROOM;
  size_t n;
  // A negative length counts the units up to the 0 and then the 0 itself.
  if (inLength < 0) {
    n = 0;
    while (in[n]) ++n;
    ++n;
  } else {
    n = static_cast<size_t>(inLength);
  }
  size_t needed = 0;
  // Sizing before writing lets the capacity check below refuse a short buffer before any byte is
  // written.
  for (size_t i = 0; i < n; ++i) needed += UnitBytes(in[i]);
  if (outCapacity == 0) return static_cast<int>(needed);
  if (needed > static_cast<size_t>(outCapacity)) return UTF_NO_ROOM;
  unsigned char* o = reinterpret_cast<unsigned char*>(out);
  for (size_t i = 0; i < n; ++i) {
    const unsigned u = in[i];
    if (u < 0x80) {
      *o++ = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      *o++ = static_cast<unsigned char>(0xC0 | u >> 6);
      *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else {
      // Each half of a surrogate pair is still encoded on its own as three bytes after the
      // message, so a pair takes six.
      if (u >= 0xD800 && u <= 0xDFFF)
        Report("encountered part of a surrogate pair : ignoring\n", 0);
      *o++ = static_cast<unsigned char>(0xE0 | u >> 12);
      *o++ = static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    }
  }
  return static_cast<int>(needed);
}

int Utf8ToUtf16(uint16_t* out, int outCapacity, const char* in, int inLength) {
  if (!in) return UTF_MISSING;
  if (!out && outCapacity != 0) return UTF_MISSING;
  if (outCapacity < 0) return UTF_NO_ROOM;
  const size_t n = InputLength(in, inLength);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(in);
  // A capacity-0 call therefore reports nothing.
  const size_t needed = DecodeUtf8<false>(nullptr, bytes, n);
  if (outCapacity == 0) return static_cast<int>(needed);
  if (needed > static_cast<size_t>(outCapacity)) return UTF_NO_ROOM;
  return static_cast<int>(DecodeUtf8<true>(out, bytes, n));
}

int Utf8UnitCount(const char* bytes, int length) {
  if (!bytes) return 0;
  const size_t n = InputLength(bytes, length);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
  int units = 0;
  size_t i = 0;
  while (i < n) {
    const unsigned char lead = in[i];
    const int cls = Utf8LeadClass(lead);
    // Unlike the decoder, this also refuses bytes F8-FF, as well as stray continuation bytes.
    if (cls == UTF8_INVALID || lead >= 0xF8) {
      Report("invalid byte 0x%02X in UTF-8 sequence!\n", lead);
      ++i;
      continue;
    }
    // A four-byte sequence counts 2 units, the size of a surrogate pair. A sequence cut short by
    // the end of the input still counts its units here, and the step is clamped to the bytes left.
    units += cls == UTF8_FOUR ? 2 : 1;
    const size_t step = cls == UTF8_FOUR ? 4 : static_cast<size_t>(cls);
    i += n - i < step ? n - i : step;
  }
  return units;
}

int Utf8Length(const char* bytes) {
  if (!bytes) return 0;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
  int count = 0;
  size_t i = 0;
  for (;;) {
    const unsigned char lead = in[i];
    // The terminator is counted in the result.
    if (lead == 0) return count + 1;
    const int cls = Utf8LeadClass(lead);
    if (cls == UTF8_INVALID || lead >= 0xF8) {
      Report("invalid first byte value 0x%02X in UTF-8 sequence!\n", lead);
      ++count;
      ++i;
      continue;
    }
    const int step = cls == UTF8_FOUR ? 4 : cls;
    // Never past the terminator, whatever the lead byte promised.
    int k = 1;
    while (k < step && in[i + k] != 0) ++k;
    // A lead byte whose sequence meets the terminator counts only the bytes before it: "A", C3, 0
    // gives 1 + 1 + 1 = 3.
    count += k;
    i += k;
  }
}
