/*
 * Does the pixel work of the page surface: it builds the bitmap info header and the palettes,
 * composes the background copy, copies rows between buffers, allocates the surface's own blocks,
 * and fits and draws the closed-book picture. ComposeBackground drives the background helpers in a
 * fixed order: TileImage, then FillSolid or ShadeBackground, then DrawFrameAndSpine. FitClosedBook
 * uses ScaleDown and NearestPaletteIndex, and LoadClosedBook reuses its result while the room and
 * bit count stay the same. Every buffer is rows of BmpStride bytes, and sizes pass ValidSize or
 * PixelImageSize before any byte is written.
 */
#include "view/surface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/report.h"

namespace {

// Writes values little-endian, least significant byte first, as the bitmap header fields are
// stored.
void HeaderPut16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void HeaderPut32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}

// Each side must lie in 1 .. BMP_MAX_SIDE; every size computed in this code is gated by this test,
// directly or through PixelImageSize or Usable.
bool ValidSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= static_cast<int>(BMP_MAX_SIDE) &&
         height <= static_cast<int>(BMP_MAX_SIDE);
}

size_t Stride(const PixelBuffer& b) { return BmpStride(b.width, b.bitCount); }

// Only 8- and 24-bit buffers with non-null bits are drawn into; the other bit counts make the
// public functions return early or report SURFACE_BAD_SIZE.
bool Usable(const PixelBuffer& b) {
  return b.bits && ValidSize(b.width, b.height) && (b.bitCount == 8 || b.bitCount == 24);
}

// Ramps of the default palette: start and step of red, green and blue.
const uint8_t kRamps[16][6] = {
    {0, 0, 0, 0, 0, 17},     {64, 0, 0, 16, 255, 0},   {0, 17, 0, 0, 0, 0},
    {0, 0, 0, 17, 0, 0},     {0, 17, 0, 17, 0, 17},    {135, 8, 64, 8, 32, 8},
    {127, 8, 127, 8, 0, 17}, {127, 8, 0, 17, 127, 8},  {32, 0, 0, 17, 0, 17},
    {64, 9, 0, 17, 64, 9},   {135, 8, 96, 9, 64, 8},   {127, 7, 127, 7, 195, 4},
    {64, 0, 135, 8, 135, 8}, {135, 8, 192, 0, 135, 8}, {96, 8, 127, 8, 96, 8},
    {127, 8, 96, 8, 96, 8},
};

// Turns std::bad_alloc into false so callers can report SURFACE_NO_MEMORY; on success the vector
// holds size zero bytes.
bool Assign(std::vector<uint8_t>* v, size_t size) {
  try {
    v->assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Folds ASCII letters only, and the strings match only if both end at the same point, so "page"
// against "page.bmp" is false.
bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char ca = *a, cb = *b;
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  return *a == *b;
}

// Area-averaging reduction, so thin gold lines of the cover survive.
void ScaleDown(const BmpImage& src, BmpImage* dst) {
  // Each destination pixel averages the source box [x0, x1) x [y0, y1) with x0 = x * srcWidth /
  // dstWidth; for a width of 10 reduced to 4, the boxes start at 0, 2, 5 and 7 and the last ends
  // at 10.
  const size_t srcStride = BmpStride(src.width, 24), dstStride = BmpStride(dst->width, 24);
  for (int y = 0; y < dst->height; ++y) {
    const int y0 = static_cast<int>(static_cast<int64_t>(y) * src.height / dst->height);
    int y1 = static_cast<int>(static_cast<int64_t>(y + 1) * src.height / dst->height);
    // Keeps every box at least one row (and below, one column) deep, so n is never 0 even when a
    // destination side is not smaller than the source's.
    y1 = std::max(y1, y0 + 1);
    uint8_t* out = dst->pixels.data() + dstStride * y;
    for (int x = 0; x < dst->width; ++x) {
      const int x0 = static_cast<int>(static_cast<int64_t>(x) * src.width / dst->width);
      int x1 = static_cast<int>(static_cast<int64_t>(x + 1) * src.width / dst->width);
      x1 = std::max(x1, x0 + 1);
      uint32_t sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const uint8_t* in = src.pixels.data() + srcStride * sy + 3 * x0;
        for (int sx = x0; sx < x1; ++sx, in += 3)
          for (int k = 0; k < 3; ++k) sum[k] += in[k];
      }
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      // Adding n / 2 before dividing rounds to nearest: a sum of 5 over n = 2 gives 3, not 2.
      for (int k = 0; k < 3; ++k) out[3 * x + k] = static_cast<uint8_t>((sum[k] + n / 2) / n);
    }
  }
}

}  // namespace

const char kBackgroundImageMessage[] =
    "Can't load default background image: ..\\images\\page.bmp\nYou should reinstall Tarva "
    "software";

// Returns 0 for any invalid size, which the copy functions below use as their single gate.
size_t PixelImageSize(int width, int height, int bitCount) {
  if (!ValidSize(width, height)) return 0;
  return BmpStride(width, bitCount) * static_cast<size_t>(height);
}

// Field offsets follow the bitmap info header: 0 its size, 4 width, 8 height, 12 planes, 14 bit
// count, 20 image size, 32 colours used; compression at 16 stays 0 from the memset, and the colour
// table after byte 40 is not touched.
int FillSurfaceHeader(uint8_t header[SURFACE_HEADER_SIZE], int width, int height, int bitCount) {
  if (!ValidSize(width, height)) return SURFACE_BAD_SIZE;
  if (bitCount != 8 && bitCount != 24) return SURFACE_BAD_BITS;
  std::memset(header, 0, SURFACE_INFO_SIZE);
  HeaderPut32(header, SURFACE_INFO_SIZE);
  HeaderPut32(header + 4, static_cast<uint32_t>(width));
  HeaderPut32(header + 8, static_cast<uint32_t>(height));  // positive: rows bottom-up
  HeaderPut16(header + 12, 1);
  HeaderPut16(header + 14, static_cast<uint32_t>(bitCount));
  HeaderPut32(header + 20, static_cast<uint32_t>(PixelImageSize(width, height, bitCount)));
  HeaderPut32(header + 32, SURFACE_COLORS);
  return SURFACE_OK;
}

// Unknown modes, PALETTE_SAVED included, leave palette as it is and only copy it into the colour
// table.
void MakePalette(int mode, uint8_t palette[PALETTE_BYTES], uint8_t colorTable[SURFACE_COLORS * 4]) {
  for (int i = 0; i < static_cast<int>(SURFACE_COLORS); ++i) {
    uint8_t* rgb = palette + 3 * i;
    if (mode == PALETTE_DEFAULT) {
      // The default palette is 16 ramps of 16 entries: entry i uses ramp i / 16 at position j = i
      // % 16, each component being start + j * step, truncated to 8 bits by the cast.
      const uint8_t* ramp = kRamps[i / 16];
      const int j = i % 16;
      for (int k = 0; k < 3; ++k) rgb[k] = static_cast<uint8_t>(ramp[2 * k] + j * ramp[2 * k + 1]);
    } else if (mode == PALETTE_SPECTRUM) {
      // Spectrum entries take 3 bits of red, 3 of green and 2 of blue from the index: i = 77 gives
      // red 32 * 5 = 160, green 32 * 1 = 32, blue 64 * 1 = 64.
      rgb[0] = static_cast<uint8_t>(32 * (i % 8));
      rgb[1] = static_cast<uint8_t>(32 * ((i / 8) % 8));
      rgb[2] = static_cast<uint8_t>(64 * (i / 64));
    } else if (mode == PALETTE_GRAYSCALE) {
      rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(i);
    }
    // The colour table stores each entry as blue, green, red, 0, the reverse of the palette's
    // order.
    uint8_t* entry = colorTable + 4 * i;
    entry[0] = rgb[2];
    entry[1] = rgb[1];
    entry[2] = rgb[0];
    entry[3] = 0;
  }
}

void MakeLogPaletteEntries(const uint8_t palette[PALETTE_BYTES],
                           uint8_t entries[LOGPALETTE_ENTRY_BYTES]) {
  for (int i = 0; i < static_cast<int>(SURFACE_COLORS); ++i) {
    std::memcpy(entries + 4 * i, palette + 3 * i, 3);
    entries[4 * i + 3] = 0x04;  // PC_NOCOLLAPSE
  }
}

// Scans all 256 entries on every call; FitClosedBook caches the results because a picture would
// repeat this per pixel.
int NearestPaletteIndex(const uint8_t palette[PALETTE_BYTES], int red, int green, int blue) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < static_cast<int>(SURFACE_COLORS); ++i) {
    const int dr = palette[3 * i] - red, dg = palette[3 * i + 1] - green,
              db = palette[3 * i + 2] - blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

void FillSolid(const PixelBuffer& dst, const uint8_t palette[PALETTE_BYTES], int index) {
  if (!Usable(dst)) return;
  // Masking keeps the index, and so the palette lookup, within 0..255.
  index &= 0xFF;
  const size_t stride = Stride(dst);
  uint8_t* first = dst.bits;
  if (dst.bitCount == 8) {
    std::memset(first, index, static_cast<size_t>(dst.width));
  } else {
    const uint8_t bgr[3] = {palette[3 * index + 2], palette[3 * index + 1], palette[3 * index]};
    for (int x = 0; x < dst.width; ++x) std::memcpy(first + 3 * x, bgr, 3);
  }
  // Only the first row is built; it is then copied whole, padding included, to every later row.
  for (int y = 1; y < dst.height; ++y) std::memcpy(first + stride * y, first, stride);
}

int TileImage(const PixelBuffer& dst, const BmpImage& image) {
  if (!Usable(dst)) return SURFACE_BAD_SIZE;
  if (dst.bitCount != 24) return SURFACE_BAD_BITS;
  const size_t imageStride = BmpStride(image.width, 24);
  // A picture too short for its own rows is refused, and ComposeBackground then fills the plain
  // colour instead.
  if (image.width < 1 || image.height < 1 ||
      image.pixels.size() < imageStride * static_cast<size_t>(image.height))
    return SURFACE_NO_IMAGE;
  const size_t stride = Stride(dst);
  const size_t rowBytes = static_cast<size_t>(dst.width) * 3;
  const size_t pieceBytes = static_cast<size_t>(image.width) * 3;
  for (int y = 0; y < dst.height; ++y) {
    uint8_t* row = dst.bits + stride * y;
    if (y >= image.height) {  // the rows repeat: copy the one a picture height below
      std::memcpy(row, row - stride * image.height, rowBytes);
      continue;
    }
    const uint8_t* src = image.pixels.data() + imageStride * y;
    // Repeats the picture row across the surface, cutting the last piece: a surface 100 pixels
    // wide over a 40-pixel picture takes pieces at 0, 40 and 80, the last only 20 pixels wide.
    for (size_t x = 0; x < rowBytes; x += pieceBytes)
      std::memcpy(row + x, src, std::min(pieceBytes, rowBytes - x));
  }
  return SURFACE_OK;
}

int ShadeBackground(const PixelBuffer& dst, const uint8_t rgb[3], bool overImage) {
  if (!Usable(dst)) return SURFACE_BAD_SIZE;
  if (dst.bitCount != 24) return SURFACE_BAD_BITS;
  const int w = dst.width, h = dst.height, half = w / 2;
  // A surface one pixel wide or high would divide by zero; it gets the
  // smallest divisor instead.
  const double ratio = static_cast<double>(w) / h;
  const double s1 = 145.0 / std::max(half, 1);
  const double s2 = 255.0 / w;
  const double s3 = 255.0 / std::max(h / 2, 1);
  const int color[3] = {rgb[2], rgb[1], rgb[0]};  // in the pixels' byte order
  const size_t stride = Stride(dst);
  double r = 0;
  for (int y = 0; y < h; ++y) {
    // a and b are this row's distances from the bottom and top, scaled to column units by the
    // aspect ratio; u and v change direction at the columns where x passes b and a.
    const double a = y * ratio, b = (h - y - 1) * ratio;
    double u = s1 * a + 110, v = 365 - s1 * a, c = r;
    uint8_t* p = dst.bits + stride * y;
    for (int x = 0; x < w; ++x, p += 3) {
      u += b > x ? s2 : -s2;
      v += a > x ? s2 : -s2;
      // c rises by s1 per column over the left half and falls over the right half, starting each
      // row from r.
      c += x < half ? s1 : -s1;
      // The shade is the sum of three ramps quartered by the shift; the clamp below keeps the
      // stored value in 0..255 whatever the shade is.
      const int shade = static_cast<int>(u + v + c) >> 2;
      for (int k = 0; k < 3; ++k) {
        int value;
        if (overImage) {
          const int sum = p[k] + color[k] + shade;
          // Averages pixel, colour and shade: 200, 100 and 150 give 450 / 3 = 150.
          value = sum >= 768 ? 255 : sum / 3;
        } else {
          const int sum = color[k] + shade;
          value = sum >= 512 ? 255 : sum / 2;
        }
        p[k] = static_cast<uint8_t>(std::clamp(value, 0, 255));
      }
    }
    // r climbs for the lower half of the rows and falls after, so rows near the middle start their
    // c ramp highest.
    r += y < h / 2 ? s3 : -s3;
  }
  return SURFACE_OK;
}

void DrawFrameAndSpine(const PixelBuffer& dst, const uint8_t palette[PALETTE_BYTES],
                       int backgroundIndex) {
  if (!Usable(dst)) return;
  const int bpp = dst.bitCount / 8;
  uint8_t shades[5][3];  // the pixel bytes of shade k
  uint8_t spine[5][3];
  const uint8_t* color = palette + 3 * (backgroundIndex & 0xFF);
  for (int k = 0; k < 5; ++k) {
    if (bpp == 3) {
      for (int c = 0; c < 3; ++c)
        shades[k][c] = static_cast<uint8_t>(color[2 - c] * (200 - 40 * k) / 255);
    } else {
      const int grey = 40 * (k + 1);
      shades[k][0] = static_cast<uint8_t>(NearestPaletteIndex(palette, grey, grey, grey));
    }
    // Each spine byte is 1 when the shade byte is above 1 and 0 otherwise, so the spine is black
    // or nearly so.
    for (int c = 0; c < bpp; ++c) spine[k][c] = shades[k][c] > 1 ? 1 : 0;
  }
  const int w = dst.width, h = dst.height;
  const size_t stride = Stride(dst);
  auto put = [&](int x, int y, const uint8_t* px) {
    if (x >= 0 && x < w && y >= 0 && y < h)
      std::memcpy(dst.bits + stride * y + static_cast<size_t>(x) * bpp, px, bpp);
  };
  // Each edge gets five columns, the outermost taking shades[4]; the spine takes five columns
  // centred on w / 2, from w / 2 - 2 to w / 2 + 2, and put drops anything outside the surface.
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < 5; ++i) {
      put(i, y, shades[4 - i]);
      put(w - 1 - i, y, shades[4 - i]);
      put(w / 2 - 2 + i, y, spine[i]);
    }
  // Band k runs from column k to w - 1 - k, so the horizontal bands overlap the vertical ones
  // corner to corner.
  for (int k = 0; k < 5; ++k)
    for (int x = k; x <= w - 1 - k; ++x) {
      put(x, k, shades[4 - k]);
      put(x, h - 1 - k, shades[4 - k]);
    }
}

// Tiling comes first so shading can blend over it; at 8 bits the image and the colorized option
// are ignored. A failed tile falls back to the solid fill, and the frame and spine are drawn last,
// over everything.
int ComposeBackground(const PixelBuffer& dst, const BackgroundSetup& setup) {
  if (!Usable(dst)) return SURFACE_BAD_SIZE;
  if (!setup.palette) return SURFACE_NO_IMAGE;
  const bool deep = dst.bitCount == 24;
  const BmpImage* image = deep ? setup.image : nullptr;
  if (image && TileImage(dst, *image) != SURFACE_OK) image = nullptr;
  if (deep && setup.colorized) {
    const uint8_t* rgb = setup.palette + 3 * (setup.backgroundIndex & 0xFF);
    if (!image) FillSolid(dst, setup.palette, setup.backgroundIndex);
    ShadeBackground(dst, rgb, image != nullptr);
  } else if (!image) {
    FillSolid(dst, setup.palette, setup.backgroundIndex);
  }
  if (setup.bookView) DrawFrameAndSpine(dst, setup.palette, setup.backgroundIndex);
  return SURFACE_OK;
}

int LoadBackgroundImage(char* path, unsigned pathSize, const char* defaultPath, BmpImage* image,
                        void* owner, const char* caption) {
  // Path is used only when it is NUL-terminated within pathSize.
  if (path && pathSize && strnlen(path, pathSize) < pathSize && ReadBmpFile(path, image) == BMP_OK)
    return BG_IMAGE_LOADED;
  const bool wasDefault = path && pathSize && strnlen(path, pathSize) < pathSize && defaultPath &&
                          EqualIgnoringCase(path, defaultPath);
  // When path already named the default (ignoring case) there is no second try; otherwise path is
  // overwritten with the default before the read, so it names the default even if that read fails.
  if (!wasDefault && defaultPath) {
    if (path && pathSize) {
      // Copies at most pathSize - 1 characters and terminates, cutting a longer default.
      const size_t n = std::min(std::strlen(defaultPath), static_cast<size_t>(pathSize - 1));
      std::memcpy(path, defaultPath, n);
      path[n] = 0;
    }
    if (ReadBmpFile(defaultPath, image) == BMP_OK) return BG_IMAGE_DEFAULT;
  }
  *image = BmpImage();
  ShowMessage(owner, kBackgroundImageMessage, caption, RPT_ICONSTOP);
  return BG_IMAGE_FAILED;
}

// A half is width / 2 pixels, so at an odd width the last column is never copied: width 7 at 24
// bits gives 9 bytes, the right half covering pixels 3..5. memmove allows dst and src to be the
// same buffer.
void HalfCopy(uint8_t* dst, const uint8_t* src, int width, int height, int bitCount, int dstHalf,
              int srcHalf) {
  if (!dst || !src || !PixelImageSize(width, height, bitCount)) return;
  const size_t stride = BmpStride(width, bitCount);
  const size_t half = static_cast<size_t>(width / 2) * (bitCount / 8);
  uint8_t* d = dst + (dstHalf ? half : 0);
  const uint8_t* s = src + (srcHalf ? half : 0);
  for (int y = 0; y < height; ++y) std::memmove(d + stride * y, s + stride * y, half);
}

void FlippedCopy(uint8_t* dst, const uint8_t* src, int width, int height, int bitCount) {
  if (!dst || !src || !PixelImageSize(width, height, bitCount)) return;
  const size_t stride = BmpStride(width, bitCount);
  // In place, rows are swapped in pairs from the outside in; the middle row of an odd height
  // stays.
  if (dst == src) {
    for (int i = 0, j = height - 1; i < j; ++i, --j)
      std::swap_ranges(dst + stride * i, dst + stride * (i + 1), dst + stride * j);
    return;
  }
  for (int i = 0; i < height; ++i)
    std::memcpy(dst + stride * (height - 1 - i), src + stride * i, stride);
}

void CarryOverRows(uint8_t* dst, int dstWidth, const uint8_t* src, int srcWidth, int height,
                   int bitCount) {
  if (!dst || !src || !PixelImageSize(dstWidth, height, bitCount) ||
      !PixelImageSize(srcWidth, height, bitCount))
    return;
  const size_t dstStride = BmpStride(dstWidth, bitCount), srcStride = BmpStride(srcWidth, bitCount);
  // Copies only the narrower width's pixel bytes per row; the rest of each destination row keeps
  // what it held.
  const size_t bytes = static_cast<size_t>(std::min(dstWidth, srcWidth)) * (bitCount / 8);
  for (int y = 0; y < height; ++y) std::memcpy(dst + dstStride * y, src + srcStride * y, bytes);
}

// Swapping with an empty vector releases the memory, which clear would keep; the closed book and
// title columns are not touched.
void FreePageBlocks(PageSurfaceBlocks* blocks) {
  std::vector<uint8_t>().swap(blocks->background);
  std::vector<uint8_t>().swap(blocks->pageA);
  std::vector<uint8_t>().swap(blocks->pageB);
  PageTurnRelease(&blocks->turn);
  blocks->width = blocks->height = blocks->bitCount = 0;
  blocks->imageSize = 0;
}

int AllocatePageBlocks(PageSurfaceBlocks* blocks, int width, int height, int bitCount) {
  // Freeing first means any failure below leaves every block empty and the sizes 0.
  FreePageBlocks(blocks);
  if (!ValidSize(width, height)) return SURFACE_BAD_SIZE;
  if (bitCount != 8 && bitCount != 24) return SURFACE_BAD_BITS;
  const size_t size = PixelImageSize(width, height, bitCount);
  if (!Assign(&blocks->background, size + PIXEL_BLOCK_SLACK) ||
      !Assign(&blocks->pageA, size + PIXEL_BLOCK_SLACK) ||
      !Assign(&blocks->pageB, size + PIXEL_BLOCK_SLACK)) {
    FreePageBlocks(blocks);
    return SURFACE_NO_MEMORY;
  }
  // The turn needs two pixels each way; a smaller surface turns no pages.
  const int turn = PageTurnPrepare(&blocks->turn, width, height, bitCount);
  // Only a memory failure of the turn fails the allocation; the surface works without page turns
  // otherwise.
  if (turn == PAGE_TURN_NO_MEMORY) {
    FreePageBlocks(blocks);
    return SURFACE_NO_MEMORY;
  }
  blocks->width = width;
  blocks->height = height;
  blocks->bitCount = bitCount;
  blocks->imageSize = size;
  return SURFACE_OK;
}

void ClosedBookFitSize(int surfaceWidth, int surfaceHeight, bool bookView, int* fitWidth,
                       int* fitHeight) {
  *fitWidth = bookView ? surfaceWidth / 2 : surfaceWidth;
  *fitHeight = surfaceHeight;
}

int FitClosedBook(ClosedBook* book, const BmpImage& source, int fitWidth, int fitHeight,
                  int bitCount, const uint8_t* palette) {
  // Cleared first, so any early return leaves the book not ready.
  book->ready = false;
  if (fitWidth < 1 || fitHeight < 1) return SURFACE_BAD_SIZE;
  if (bitCount != 8 && bitCount != 24) return SURFACE_BAD_BITS;
  if (bitCount == 8 && !palette) return SURFACE_BAD_BITS;
  if (source.width < 1 || source.height < 1 ||
      source.pixels.size() < BmpStride(source.width, 24) * static_cast<size_t>(source.height))
    return SURFACE_NO_IMAGE;
  int w = source.width, h = source.height;
  if (w > fitWidth || h > fitHeight) {  // keep the proportions
    // Compares the aspect ratios by cross-multiplying in 64 bits: 800 x 600 into 400 x 400 gives
    // 320000 > 240000, so width binds and the result is 400 x 300.
    if (static_cast<int64_t>(w) * fitHeight > static_cast<int64_t>(h) * fitWidth) {
      h = static_cast<int>(std::max<int64_t>(1, static_cast<int64_t>(h) * fitWidth / w));
      w = fitWidth;
    } else {
      w = static_cast<int>(std::max<int64_t>(1, static_cast<int64_t>(w) * fitHeight / h));
      h = fitHeight;
    }
  }
  BmpImage fitted;
  if (!MakeBmpImage(&fitted, w, h)) return SURFACE_NO_MEMORY;
  // At the same size the rows are copied as they are; the check above guarantees source holds at
  // least fitted.pixels.size() bytes.
  if (w == source.width && h == source.height)
    fitted.pixels.assign(source.pixels.begin(), source.pixels.begin() + fitted.pixels.size());
  else
    ScaleDown(source, &fitted);
  book->indices.clear();
  if (bitCount == 8) {
    if (!Assign(&book->indices, static_cast<size_t>(w) * h)) return SURFACE_NO_MEMORY;
    // Nearest entries cached by 15-bit colour: a cover has few distinct tones.
    std::vector<int16_t> cache(32768, -1);
    const size_t stride = BmpStride(w, 24);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = fitted.pixels.data() + stride * y + 3 * x;
        // The key takes the top 5 bits of red (bits 10-14), green (5-9) and blue (0-4); -1 marks
        // an entry not yet looked up.
        const int key = (p[2] >> 3) << 10 | (p[1] >> 3) << 5 | p[0] >> 3;
        if (cache[key] < 0)
          cache[key] = static_cast<int16_t>(NearestPaletteIndex(palette, p[2], p[1], p[0]));
        // Indices are stored w bytes per row with no padding, which is the stride DrawClosedBook
        // uses at 8 bits.
        book->indices[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(cache[key]);
      }
  }
  // The stored fields change only after every step succeeded.
  book->picture = std::move(fitted);
  book->fitWidth = fitWidth;
  book->fitHeight = fitHeight;
  book->bitCount = bitCount;
  book->ready = true;
  return SURFACE_OK;
}

int LoadClosedBook(ClosedBook* book, const char* path, bool reload, int fitWidth, int fitHeight,
                   int bitCount, const uint8_t* palette) {
  // The cached picture is reused when room and bit count match; a palette change alone does not
  // refit it, only reload does.
  if (!reload && book->ready && book->fitWidth == fitWidth && book->fitHeight == fitHeight &&
      book->bitCount == bitCount)
    return 1;
  // Cleared before the read, so a failed read or fit leaves no earlier picture marked ready.
  book->ready = false;
  BmpImage source;
  if (ReadBmpFile(path, &source) != BMP_OK) return 0;
  return FitClosedBook(book, source, fitWidth, fitHeight, bitCount, palette) == SURFACE_OK ? 1 : 0;
}

int DrawClosedBook(const PixelBuffer& dst, const ClosedBook& book, bool bookView, int side) {
  if (!Usable(dst) || !book.ready || book.bitCount != dst.bitCount) return 0;
  const int bpp = dst.bitCount / 8;
  const int half = dst.width / 2;
  const int areaX = bookView && side ? half : 0;
  // In book view side 1 covers from half to the right edge, taking the extra column of an odd
  // width.
  const int areaWidth = !bookView ? dst.width : side ? dst.width - half : half;
  const size_t stride = Stride(dst);
  for (int y = 0; y < dst.height; ++y)
    std::memset(dst.bits + stride * y + static_cast<size_t>(areaX) * bpp, 0,
                static_cast<size_t>(areaWidth) * bpp);
  const int pw = book.picture.width, ph = book.picture.height;
  // Centred; a picture larger than the room loses equal parts on both sides.
  const int columns = std::min(pw, areaWidth), rows = std::min(ph, dst.height);
  // Centring example: in a 500-wide area a 300-wide picture starts 100 pixels in; a 700-wide one
  // shows source columns 100..599.
  const int dstX = areaX + (areaWidth - columns) / 2, srcX = (pw - columns) / 2;
  const int dstY = (dst.height - rows) / 2, srcY = (ph - rows) / 2;
  const size_t pictureStride = bpp == 3 ? BmpStride(pw, 24) : static_cast<size_t>(pw);
  const uint8_t* picture = bpp == 3 ? book.picture.pixels.data() : book.indices.data();
  for (int y = 0; y < rows; ++y)
    std::memcpy(dst.bits + stride * (dstY + y) + static_cast<size_t>(dstX) * bpp,
                picture + pictureStride * (srcY + y) + static_cast<size_t>(srcX) * bpp,
                static_cast<size_t>(columns) * bpp);
  return 1;
}
