/*
 * Reads, writes and expands SZDD files. The header holds a fixed signature, one byte chosen by the
 * compressor, and the expanded size as a little-endian 32-bit number at offset 10. Expand decodes
 * the LZSS body through a 4096-byte window filled with spaces, starting to write 16 bytes before
 * the window's end. Compressor writes the same body by greedy matching over hash chains, placing
 * each match at the window position the expander will have written it to. SzddExpand passes data
 * without the signature through unchanged.
 */
#include "text/szdd.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr uint8_t kSignature[9] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A'};
constexpr unsigned kWindow = 4096;
constexpr unsigned kWindowMask = kWindow - 1;
constexpr unsigned kStart = kWindow - 16;  // where both sides start writing
constexpr unsigned kMinMatch = 3;
constexpr unsigned kMaxMatch = 18;
// One less than the window: a match never reads the slot it is about to
// overwrite, whatever order an expander reads and writes in.
constexpr size_t kMaxDistance = kWindow - 1;

uint32_t ReadLe32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The largest output an LZSS stream of n bytes can give: a control byte and
// eight pairs (17 bytes) make 144 bytes.
size_t ExpansionLimit(size_t n) { return n / 17 * 144 + 144; }

int Expand(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  const uint32_t declared = ReadLe32(data + 10);
  // The declared size comes from the file, so the buffer is capped at what the stream can possibly
  // produce. A 34-byte file reserves at most 34 / 17 * 144 + 144 = 432 bytes, however large a size
  // it declares.
  const size_t reserve = declared < ExpansionLimit(size) ? declared : ExpansionLimit(size);
  out->clear();
  out->resize(reserve);
  uint8_t* o = out->data();
  size_t produced = 0;
  uint8_t window[kWindow];
  std::memset(window, ' ', sizeof window);
  unsigned pos = kStart;
  size_t i = SZDD_HEADER_SIZE;
  int result = SZDD_OK;
  while (produced < declared) {
    if (i >= size) {
      result = SZDD_TRUNCATED;
      break;
    }
    const unsigned control = data[i++];
    for (unsigned bit = 0; bit < 8 && produced < declared; ++bit) {
      // A set bit marks a literal byte; a clear bit marks a two-byte match.
      if (control >> bit & 1) {
        if (i >= size || produced >= reserve) {
          result = SZDD_TRUNCATED;
          break;
        }
        const uint8_t b = data[i++];
        o[produced++] = b;
        window[pos] = b;
        pos = (pos + 1) & kWindowMask;
      } else {
        if (size - i < 2) {
          result = SZDD_TRUNCATED;
          break;
        }
        // The first byte plus the high nibble of the second give a 12-bit window position, and the
        // low nibble gives the length minus three. For example, bytes 0x34 0x52 copy 5 bytes from
        // position 0x534.
        unsigned from = data[i] | (data[i + 1] & 0xF0u) << 4;
        unsigned length = (data[i + 1] & 0x0Fu) + kMinMatch;
        i += 2;
        // Byte by byte through the window: overlapping matches repeat.
        for (; length && produced < declared; --length) {
          if (produced >= reserve) break;
          const uint8_t b = window[from];
          from = (from + 1) & kWindowMask;
          o[produced++] = b;
          window[pos] = b;
          pos = (pos + 1) & kWindowMask;
        }
        if (length && produced < declared) {
          result = SZDD_TRUNCATED;
          break;
        }
      }
    }
    // The break inside the bit loop ends only that loop; this break ends the stream.
    if (result != SZDD_OK) break;
  }
  // Output produced before a truncation is kept, so the caller gets the partial text together with
  // SZDD_TRUNCATED.
  out->resize(produced);
  return result;
}

// Greedy LZSS over hash chains of three-byte prefixes.
class Compressor {
 public:
  Compressor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  void Run(std::vector<uint8_t>* out) {
    // head_ holds the newest position for each hash, and prev_ links each position to the previous
    // one with the same hash. prev_ is indexed modulo the window, so only the last 4096 positions
    // are remembered.
    head_.assign(kHashSize, kNone);
    prev_.assign(kWindow, kNone);
    size_t i = 0;
    size_t controlAt = 0;
    unsigned bit = 8;
    while (i < size_) {
      if (bit == 8) {
        controlAt = out->size();
        out->push_back(0);
        bit = 0;
      }
      size_t distance = 0;
      const size_t length = FindMatch(i, &distance);
      if (length >= kMinMatch) {
        // The expander writes input byte i at window position kStart + i, so the match source is
        // found there: i = 100 with distance 5 gives (4080 + 95) & 4095 = 79.
        const unsigned from = static_cast<unsigned>((kStart + i - distance) & kWindowMask);
        out->push_back(static_cast<uint8_t>(from & 0xFF));
        out->push_back(static_cast<uint8_t>((from >> 4 & 0xF0) | (length - kMinMatch)));
        for (size_t k = 0; k < length; ++k) Insert(i + k);
        i += length;
      } else {
        (*out)[controlAt] |= static_cast<uint8_t>(1u << bit);
        out->push_back(data_[i]);
        Insert(i);
        ++i;
      }
      ++bit;
    }
  }

 private:
  static constexpr unsigned kHashBits = 15;
  static constexpr unsigned kHashSize = 1u << kHashBits;
  static constexpr size_t kNone = SIZE_MAX;
  static constexpr int kMaxChain = 128;

  unsigned Hash(size_t i) const {
    const uint32_t v = data_[i] | data_[i + 1] << 8 | data_[i + 2] << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  void Insert(size_t i) {
    if (i + kMinMatch > size_) return;
    const unsigned h = Hash(i);
    prev_[i & kWindowMask] = head_[h];
    head_[h] = i;
  }

  size_t FindMatch(size_t i, size_t* distance) const {
    if (i + kMinMatch > size_) return 0;
    const size_t limit = size_ - i < kMaxMatch ? size_ - i : kMaxMatch;
    size_t best = 0;
    size_t candidate = head_[Hash(i)];
    for (int chain = 0; chain < kMaxChain && candidate != kNone; ++chain) {
      if (candidate >= i || i - candidate > kMaxDistance) break;
      size_t n = 0;
      while (n < limit && data_[candidate + n] == data_[i + n]) ++n;
      if (n > best) {
        best = n;
        *distance = i - candidate;
        if (n == limit) break;
      }
      const size_t next = prev_[candidate & kWindowMask];
      // A prev_ slot reused by a newer position holds a link that is not older than the candidate,
      // and that ends the chain.
      if (next == kNone || next >= candidate) break;
      candidate = next;
    }
    return best;
  }

  const uint8_t* data_;
  size_t size_;
  std::vector<size_t> head_;
  std::vector<size_t> prev_;
};

}  // namespace

bool IsSzdd(const uint8_t* data, size_t size) {
  return size >= SZDD_HEADER_SIZE && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

int SzddExpand(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  try {
    if (!IsSzdd(data, size)) {
      // Data without the signature is returned as it is, with SZDD_OK.
      out->assign(data, data + size);
      return SZDD_OK;
    }
    return Expand(data, size, out);
  } catch (const std::bad_alloc&) {
    out->clear();
    return SZDD_NO_MEMORY;
  }
}

int SzddCompress(const uint8_t* data, size_t size, char missingChar, std::vector<uint8_t>* out) {
  try {
    out->clear();
    out->reserve(SZDD_HEADER_SIZE + size + size / 8 + 16);
    out->insert(out->end(), kSignature, kSignature + sizeof kSignature);
    out->push_back(static_cast<uint8_t>(missingChar));
    const uint32_t n = static_cast<uint32_t>(size);
    for (int k = 0; k < 4; ++k) out->push_back(static_cast<uint8_t>(n >> (8 * k)));
    Compressor(data, size).Run(out);
    return SZDD_OK;
  } catch (const std::bad_alloc&) {
    out->clear();
    return SZDD_NO_MEMORY;
  }
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  bool ok = true;
  try {
    out->clear();
    // One read of the size the file has now; anything added meanwhile is
    // read on after it.
    long size = -1;
    // When the size cannot be found or the file is empty, nothing is read here and the loop below
    // reads the whole file in 64 KiB pieces.
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::rewind(f);
    if (size > 0) {
      out->resize(static_cast<size_t>(size));
      // A file that shrank since ftell gives fewer bytes, and the vector is cut to what was read.
      out->resize(std::fread(out->data(), 1, out->size(), f));
    }
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
      out->insert(out->end(), buffer, buffer + n);
    ok = !std::ferror(f);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  std::fclose(f);
  return ok;
}

bool WriteWholeFile(const char* path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

int SzddExpandFile(const char* source, const char* copy) {
  std::vector<uint8_t> packed;
  if (!ReadWholeFile(source, &packed)) return EXPAND_OPEN_FAILED;
  std::FILE* f = std::fopen(copy, "wb");
  // The copy is created before expansion. A failed expansion or write therefore leaves it holding
  // nothing or only part of the text, reported as EXPAND_COPY_FAILED.
  if (!f) return EXPAND_OPEN_FAILED;
  std::vector<uint8_t> plain;
  bool ok = SzddExpand(packed.data(), packed.size(), &plain) == SZDD_OK;
  if (ok && !plain.empty()) ok = std::fwrite(plain.data(), 1, plain.size(), f) == plain.size();
  if (std::fclose(f) != 0) ok = false;
  return ok ? EXPAND_OK : EXPAND_COPY_FAILED;
}
