// Bitmap files come from the installation and from a path the reader types:
// any bytes must be refused or read within bounds, and a picture that was
// read must be safe to tile, fit as the closed book and write back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "view/bmpfile.h"
#include "view/surface.h"

namespace {

void PutField32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}

void Exercise(const uint8_t* data, size_t size) {
  BmpImage image;
  if (ReadBmp(data, size, &image) != BMP_OK) return;
  if (image.width < 1 || image.height < 1 ||
      image.pixels.size() != BmpStride(image.width, 24) * static_cast<size_t>(image.height))
    std::abort();

  std::vector<uint8_t> surface(PixelImageSize(37, 23, 24));
  TileImage({surface.data(), 37, 23, 24}, image);

  uint8_t palette[PALETTE_BYTES], table[SURFACE_COLORS * 4];
  MakePalette(PALETTE_DEFAULT, palette, table);
  for (int bits : {8, 24}) {
    ClosedBook book;
    if (FitClosedBook(&book, image, 16, 12, bits, palette) != SURFACE_OK) std::abort();
    std::vector<uint8_t> page(PixelImageSize(40, 12, bits));
    DrawClosedBook({page.data(), 40, 12, bits}, book, true, 1);
  }

  std::vector<uint8_t> file;
  BmpImage again;
  if (EncodeBmp24(image.pixels.data(), image.width, image.height, &file) != BMP_OK ||
      ReadBmp(file.data(), file.size(), &again) != BMP_OK || again.pixels != image.pixels)
    std::abort();
}

// A file whose headers are mostly consistent, shaped by the first bytes: the
// sides, bit count, colour count and orientation, and one field written with a
// fuzzed value; the rest of the input is the colour table and the pixels.
std::vector<uint8_t> Shaped(const uint8_t* data, size_t size) {
  if (size < 10) return {};
  const int width = 1 + data[0] % 48, height = 1 + data[1] % 48;
  const int bits = data[2] & 1 ? 24 : 8;
  const uint32_t colors = bits == 8 ? data[3] : 0;
  const bool topDown = data[2] & 2;
  const size_t table = bits == 8 ? 4 * (colors ? colors : 256) : 0;
  std::vector<uint8_t> file(54 + table);
  file.insert(file.end(), data + 10, data + size);
  file[0] = 'B';
  file[1] = 'M';
  PutField32(&file[2], static_cast<uint32_t>(file.size()));
  PutField32(&file[10], static_cast<uint32_t>(54 + table));
  PutField32(&file[14], 40);
  PutField32(&file[18], static_cast<uint32_t>(width));
  PutField32(&file[22], static_cast<uint32_t>(topDown ? -height : height));
  file[26] = 1;
  file[28] = static_cast<uint8_t>(bits);
  PutField32(&file[46], colors);
  if (data[4] & 1) {  // damage one field of the headers
    const size_t at = data[5] % 50;
    PutField32(&file[at],
               static_cast<uint32_t>(data[6] | data[7] << 8 | data[8] << 16 | data[9] << 24));
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Exercise(data, size);
  const std::vector<uint8_t> shaped = Shaped(data, size);
  if (!shaped.empty()) Exercise(shaped.data(), shaped.size());
  return 0;
}
