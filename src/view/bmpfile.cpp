/*
 * Parses bitmap files held in memory and writes 24-bit ones. ReadBmp checks the headers, the
 * colour table and the pixel area against the buffer's size before reading any pixel. It then
 * builds a local BmpImage of 24-bit bottom-up rows, looking up palette entries for 8-bit files and
 * flipping top-down files, and moves it into *out only on success. ReadBmpFile loads a whole file
 * and hands it to ReadBmp. WriteBmpFile checks the picture's buffer, builds the file bytes with
 * EncodeBmp24 and writes them in one call.
 */
#include "view/bmpfile.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Little-endian field readers and writers. The top byte is widened to uint32_t first because a
// byte of 0x80 or more, shifted by 24 as an int, would overflow.
uint32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}

// The info header sizes writers are known to use: the OS/2 core header and
// the Windows headers up to version 5.
bool KnownHeaderSize(uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
         size == 124;
}

// Allocation without exceptions: a picture too large for memory is refused.
bool Resize(std::vector<uint8_t>* v, size_t size) {
  // assign fills with zeros, so a new picture starts black and its row padding starts as zero.
  try {
    v->assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

// Computed in size_t so BMP_MAX_SIDE widths cannot overflow. E.g. width 1 at 24 bits: (24 + 31) /
// 8 = 6, rounded down to 4. Width 3 at 24 bits: 103 / 8 = 12. Width 2 at 8 bits: 47 / 8 = 5,
// giving 4.
size_t BmpStride(int width, int bitCount) {
  if (width <= 0 || bitCount <= 0) return 0;
  return ((static_cast<size_t>(bitCount) * static_cast<size_t>(width) + 31) / 8) & ~size_t{3};
}

bool MakeBmpImage(BmpImage* image, int width, int height) {
  if (width < 1 || height < 1 || width > static_cast<int>(BMP_MAX_SIDE) ||
      height > static_cast<int>(BMP_MAX_SIDE))
    return false;
  // The sides are set only after the allocation succeeds.
  if (!Resize(&image->pixels, BmpStride(width, 24) * static_cast<size_t>(height))) return false;
  image->width = width;
  image->height = height;
  return true;
}

int ReadBmp(const uint8_t* data, size_t size, BmpImage* out) {
  if (!data || !out) return BMP_BAD_ARGUMENT;
  // 26 bytes cover the file header and a core header, enough to read the pixel offset at byte 10
  // and the header size at byte 14.
  if (size < BMP_FILE_HEADER_SIZE + 12 || data[0] != 'B' || data[1] != 'M') return BMP_NOT_BITMAP;
  const uint32_t offBits = Le32(data + 10);
  const uint32_t headerSize = Le32(data + 14);
  if (!KnownHeaderSize(headerSize)) return BMP_DAMAGED;
  // Every field read below lies inside the header size checked here: the core header is read up to
  // its byte 11, the others up to byte 35.
  if (size < BMP_FILE_HEADER_SIZE + static_cast<size_t>(headerSize)) return BMP_NOT_BITMAP;

  const uint8_t* h = data + BMP_FILE_HEADER_SIZE;
  // int64_t so that negating the most negative 32-bit height cannot overflow.
  int64_t width, height;
  uint32_t planes, bitCount, compression = 0, colorsUsed = 0, entrySize;
  if (headerSize == 12) {  // core header: 16-bit unsigned sides, 3-byte colours
    width = Le16(h + 4);
    height = Le16(h + 6);
    planes = Le16(h + 8);
    bitCount = Le16(h + 10);
    entrySize = 3;
  } else {
    width = static_cast<int32_t>(Le32(h + 4));
    height = static_cast<int32_t>(Le32(h + 8));
    planes = Le16(h + 12);
    bitCount = Le16(h + 14);
    compression = Le32(h + 16);
    colorsUsed = Le32(h + 32);
    entrySize = 4;
  }
  if (planes != 1) return BMP_DAMAGED;
  if (bitCount != 8 && bitCount != 24) return BMP_UNSUPPORTED;
  if (compression != 0) return BMP_UNSUPPORTED;
  // A negative height marks rows stored top-down.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width < 1 || height < 1) return BMP_DAMAGED;
  if (width > BMP_MAX_SIDE || height > BMP_MAX_SIDE) return BMP_UNSUPPORTED;

  // The colour table follows the info header; the pixels may not overlap it.
  const size_t tableStart = BMP_FILE_HEADER_SIZE + static_cast<size_t>(headerSize);
  uint8_t table[256][3] = {};  // blue, green, red; indices past the table stay black
  size_t tableEnd = tableStart;
  if (bitCount == 8) {
    // A colorsUsed of 0 means a full table of 256 entries. Core entries are 3 bytes and others 4,
    // and the first three bytes of each are copied. E.g. 16 colours after a 40-byte header fill
    // bytes 54 to 117, so offBits must be at least 118.
    const uint32_t colors = colorsUsed ? colorsUsed : 256;
    if (colors > 256) return BMP_DAMAGED;
    tableEnd = tableStart + static_cast<size_t>(colors) * entrySize;
    if (tableEnd > size) return BMP_DAMAGED;
    for (uint32_t i = 0; i < colors; ++i)
      std::memcpy(table[i], data + tableStart + i * entrySize, 3);
  }
  // Keeping offBits no larger than size stops size - offBits below from wrapping.
  if (offBits < tableEnd || offBits > size) return BMP_DAMAGED;

  const int w = static_cast<int>(width), ht = static_cast<int>(height);
  const size_t stride = BmpStride(w, static_cast<int>(bitCount));
  // The last row need not carry its padding.
  const size_t lastRow = (static_cast<size_t>(w) * bitCount + 7) / 8;
  // Counted in 64 bits so a large stride cannot wrap. E.g. width 3 at 24 bits and height 2: stride
  // 12 and last row 9, so 21 pixel bytes are needed.
  if (static_cast<uint64_t>(stride) * static_cast<uint64_t>(ht - 1) + lastRow > size - offBits)
    return BMP_DAMAGED;

  BmpImage image;
  // An allocation failure is reported as unsupported.
  if (!MakeBmpImage(&image, w, ht)) return BMP_UNSUPPORTED;
  const size_t outStride = BmpStride(w, 24);
  const uint8_t* pixels = data + offBits;
  for (int row = 0; row < ht; ++row) {
    // Output row 0 is the lowest row, so for a top-down file the source row read is ht - 1 - row.
    const uint8_t* src = pixels + stride * static_cast<size_t>(topDown ? ht - 1 - row : row);
    uint8_t* dst = image.pixels.data() + outStride * static_cast<size_t>(row);
    if (bitCount == 24) {
      // Only the w x 3 pixel bytes are copied; the output padding stays zero.
      std::memcpy(dst, src, static_cast<size_t>(w) * 3);
    } else {
      // Each byte indexes the 256-entry table, so any index stays inside it.
      for (int x = 0; x < w; ++x) std::memcpy(dst + 3 * x, table[src[x]], 3);
    }
  }
  *out = std::move(image);
  return BMP_OK;
}

int ReadBmpFile(const char* path, BmpImage* out) {
  if (!path || !out) return BMP_BAD_ARGUMENT;
  FILE* f = std::fopen(path, "rb");
  if (!f) return BMP_NO_FILE;
  std::vector<uint8_t> data;
  // A failure to seek, size, allocate or read leaves BMP_NO_FILE; the file is closed before
  // decoding.
  int result = BMP_NO_FILE;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long end = std::ftell(f);  // a 32-bit long on Windows: the size limit keeps it in range
    if (end >= 0 && static_cast<unsigned long>(end) <= BMP_MAX_FILE_SIZE &&
        std::fseek(f, 0, SEEK_SET) == 0 && Resize(&data, static_cast<size_t>(end)) &&
        std::fread(data.data(), 1, data.size(), f) == data.size())
      result = BMP_OK;
  }
  std::fclose(f);
  if (result != BMP_OK) return result;
  return ReadBmp(data.data(), data.size(), out);
}

int EncodeBmp24(const uint8_t* bits, int width, int height, std::vector<uint8_t>* out) {
  if (!bits || !out || width < 1 || height < 1 || width > static_cast<int>(BMP_MAX_SIDE) ||
      height > static_cast<int>(BMP_MAX_SIDE))
    return BMP_BAD_ARGUMENT;
  const size_t stride = BmpStride(width, 24);
  const size_t imageSize = stride * static_cast<size_t>(height);
  // 54 header bytes in all; the reserved fields, compression and colour counts stay zero from
  // Resize.
  const size_t headers = BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE;
  if (!Resize(out, headers + imageSize)) return BMP_WRITE_FAILED;
  uint8_t* p = out->data();
  p[0] = 'B';
  p[1] = 'M';
  // E.g. width 3 and height 2: stride 12, image 24 bytes, file 78 bytes, pixels at offset 54.
  Put32(p + 2, static_cast<uint32_t>(headers + imageSize));
  Put32(p + 10, static_cast<uint32_t>(headers));
  uint8_t* h = p + BMP_FILE_HEADER_SIZE;
  Put32(h, BMP_INFO_HEADER_SIZE);
  Put32(h + 4, static_cast<uint32_t>(width));
  // A positive height declares the rows bottom-up, matching BmpImage.
  Put32(h + 8, static_cast<uint32_t>(height));
  Put16(h + 12, 1);
  Put16(h + 14, 24);
  Put32(h + 20, static_cast<uint32_t>(imageSize));
  Put32(h + 24, 2835);  // 72 dots per inch
  Put32(h + 28, 2835);
  // Row padding is written as zeros whatever the source holds there.
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  for (int row = 0; row < height; ++row)
    std::memcpy(p + headers + stride * row, bits + stride * row, rowBytes);
  return BMP_OK;
}

int WriteBmpFile(const char* path, const BmpImage& image) {
  if (!path) return BMP_BAD_ARGUMENT;
  // Checked here because EncodeBmp24 reads stride x height bytes from the buffer without knowing
  // its size.
  if (image.pixels.size() < BmpStride(image.width, 24) * static_cast<size_t>(image.height))
    return BMP_BAD_ARGUMENT;
  std::vector<uint8_t> file;
  int result = EncodeBmp24(image.pixels.data(), image.width, image.height, &file);
  if (result != BMP_OK) return result;
  FILE* f = std::fopen(path, "wb");
  if (!f) return BMP_WRITE_FAILED;
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose's result counts too, since buffered bytes are written out there.
  return std::fclose(f) == 0 && written ? BMP_OK : BMP_WRITE_FAILED;
}
