// Bitmap files of 8 and 24 bits per pixel (uncompressed), read from memory
// into a 24-bit picture laid out like the page surface, and written back as
// 24-bit files. Everything outside the file is distrusted: a damaged file is
// refused with a code and never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum : unsigned {
  BMP_FILE_HEADER_SIZE = 14,
  BMP_INFO_HEADER_SIZE = 40,
  BMP_MAX_SIDE = 32768,            // wider or higher pictures are refused
  BMP_MAX_FILE_SIZE = 256u << 20,  // files above this are not read into memory
};

enum : int {
  BMP_OK = 0,
  BMP_NOT_BITMAP = 1,   // no "BM" signature, or too short for the headers
  BMP_DAMAGED = 2,      // fields that contradict each other or the file's size
  BMP_UNSUPPORTED = 3,  // a bit count other than 8 or 24, or compression
  BMP_NO_FILE = 4,      // the file cannot be opened or read, or is too large
  BMP_WRITE_FAILED = 5,
  BMP_BAD_ARGUMENT = 6,
};

// A picture of 24-bit pixels: blue, green, red; rows bottom-up (row 0 is the
// lowest on screen), each row padded to BmpStride(width, 24) bytes, as in a
// 24-bit DIB section.
struct BmpImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// Bytes per stored row: (bits per pixel x width + 31) div 8, rounded down to a
// multiple of 4. 0 for a width or bit count that is not positive.
size_t BmpStride(int width, int bitCount);

// Decodes a whole file held in memory. On any failure *out is left as it was.
int ReadBmp(const uint8_t* data, size_t size, BmpImage* out);

// Reads and decodes a file. On any failure *out is left as it was.
int ReadBmpFile(const char* path, BmpImage* out);

// Encodes 24-bit bottom-up rows (stride BmpStride(width, 24)) as a complete
// 24-bit bitmap file, replacing *out.
int EncodeBmp24(const uint8_t* bits, int width, int height, std::vector<uint8_t>* out);

// Writes a picture as a 24-bit bitmap file.
int WriteBmpFile(const char* path, const BmpImage& image);

// Allocates a black picture of the given size; false when a side is not
// within 1 ... BMP_MAX_SIDE.
bool MakeBmpImage(BmpImage* image, int width, int height);
