/*
 * Checks the surface helpers used to build backgrounds and page buffers: DIB header filling,
 * palette schemes, background shading, frame and spine drawing, image tiling, image loading with
 * fallback, row copies, page block allocation, and fitting and drawing a closed-book picture.
 * Buffer gives each test its own DIB-layout surface with padded rows, handed to the code as a
 * PixelBuffer view and read back by stored row. The loader test routes its message through
 * Recorder via BindMessageSeam. The load tests write BMP files into the temp directory and remove
 * them afterwards.
 */
#include "view/surface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/report.h"

namespace {

// A surface of its own with the DIB layout, and pixel access by stored row.
struct Buffer {
  int width, height, bitCount;
  std::vector<uint8_t> bytes;
  Buffer(int w, int h, int bits, uint8_t fill = 0)
      : width(w), height(h), bitCount(bits), bytes(PixelImageSize(w, h, bits) + 3, fill) {}
  PixelBuffer View() { return {bytes.data(), width, height, bitCount}; }
  uint8_t* At(int x, int row) {
    // Offset is stride times stored row plus x * bitCount / 8, computed in size_t; for width 3 at
    // 24 bits the stride is 12, so pixel 2 of row 1 starts at byte 18.
    return bytes.data() + BmpStride(width, bitCount) * row + static_cast<size_t>(x) * bitCount / 8;
  }
  // Returns the bytes in stored order: blue, green, red.
  std::vector<int> Bgr(int x, int row) {
    const uint8_t* p = At(x, row);
    return {p[0], p[1], p[2]};
  }
  void Set(int x, int row, std::vector<int> bgr) {
    // Writes as many bytes as are given, so the caller decides how many channels change.
    for (size_t k = 0; k < bgr.size(); ++k) At(x, row)[k] = static_cast<uint8_t>(bgr[k]);
  }
};

// The palette entry `index` set to (red, green, blue), the rest grey ramp.
std::vector<uint8_t> PaletteWith(int index, int red, int green, int blue) {
  // Palette entries are 3 bytes in red, green, blue order; the table holds 256 entries of 4 bytes.
  std::vector<uint8_t> palette(PALETTE_BYTES), table(1024);
  MakePalette(PALETTE_GRAYSCALE, palette.data(), table.data());
  palette[3 * index] = static_cast<uint8_t>(red);
  palette[3 * index + 1] = static_cast<uint8_t>(green);
  palette[3 * index + 2] = static_cast<uint8_t>(blue);
  return palette;
}

// ---- Header and palettes --------------------------------------------------------

TEST(SurfaceHeader, FillsTheInfoHeaderAndKeepsTheColourTable) {
  uint8_t header[SURFACE_HEADER_SIZE];
  // Presets 0xAB so that bytes the call does not fill can be told apart.
  std::memset(header, 0xAB, sizeof header);
  ASSERT_EQ(SURFACE_OK, FillSurfaceHeader(header, 3, 7, 24));
  // Reads a little-endian 32-bit field at byte offset `at`.
  auto le32 = [&](int at) {
    return header[at] | header[at + 1] << 8 | header[at + 2] << 16 | header[at + 3] << 24;
  };
  // Size field 40, then width, height, planes 1, 24 bits and compression 0.
  EXPECT_EQ(40, le32(0));
  EXPECT_EQ(3, le32(4));
  EXPECT_EQ(7, le32(8));  // positive: bottom-up
  EXPECT_EQ(1, header[12] | header[13] << 8);
  EXPECT_EQ(24, header[14] | header[15] << 8);
  EXPECT_EQ(0, le32(16));
  EXPECT_EQ(12 * 7, le32(20));  // 9 bytes a row, stored in 12
  // Offset 32 holds the colour count of 256, even for a 24-bit surface.
  EXPECT_EQ(256, le32(32));
  // Bytes from offset 40 onward belong to the colour table, and FillSurfaceHeader leaves them
  // untouched.
  EXPECT_EQ(0xAB, header[40]);
  EXPECT_EQ(0xAB, header[SURFACE_HEADER_SIZE - 1]);

  ASSERT_EQ(SURFACE_OK, FillSurfaceHeader(header, 5, 2, 8));
  // Width 5 at 8 bits is 5 bytes padded to 8, times 2 rows, giving 16.
  EXPECT_EQ(16, le32(20));
  EXPECT_EQ(SURFACE_BAD_SIZE, FillSurfaceHeader(header, 0, 2, 24));
  // Width 0 and 16 bits per pixel are each refused with their own code.
  EXPECT_EQ(SURFACE_BAD_BITS, FillSurfaceHeader(header, 2, 2, 16));
}

TEST(Palette, GeneratesTheSchemesIntoPaletteAndColourTable) {
  struct Case {
    int mode, index, red, green, blue;
  };
  const Case cases[] = {
      {PALETTE_DEFAULT, 0, 0, 0, 0},          {PALETTE_DEFAULT, 15, 0, 0, 255},
      {PALETTE_DEFAULT, 31, 64, 240, 255},    {PALETTE_DEFAULT, 95, 255, 184, 152},
      {PALETTE_DEFAULT, 191, 232, 232, 255},  {PALETTE_DEFAULT, 255, 247, 216, 216},
      {PALETTE_DEFAULT, 212, 167, 192, 167},  {PALETTE_SPECTRUM, 77, 160, 32, 64},
      {PALETTE_SPECTRUM, 255, 224, 224, 192}, {PALETTE_GRAYSCALE, 200, 200, 200, 200},
  };
  for (const Case& c : cases) {
    // Presets every byte to 1 so that each checked byte must really have been written.
    std::vector<uint8_t> palette(PALETTE_BYTES, 1), table(1024, 1);
    MakePalette(c.mode, palette.data(), table.data());
    EXPECT_EQ((std::vector<int>{c.red, c.green, c.blue}),
              (std::vector<int>{palette[3 * c.index], palette[3 * c.index + 1],
                                palette[3 * c.index + 2]}))
        << c.mode << " " << c.index;
    // The colour table repeats the entry as blue, green, red and a zero byte.
    EXPECT_EQ((std::vector<int>{c.blue, c.green, c.red, 0}),
              (std::vector<int>{table[4 * c.index], table[4 * c.index + 1], table[4 * c.index + 2],
                                table[4 * c.index + 3]}))
        << c.mode << " " << c.index;
  }
}

TEST(Palette, SavedModeAndUnknownModesKeepTheColours) {
  // PALETTE_SAVED and the unknown values 0 and 9 all keep the given palette but still rebuild the
  // table from it.
  for (int mode : {static_cast<int>(PALETTE_SAVED), 0, 9}) {
    std::vector<uint8_t> palette(PALETTE_BYTES), table(1024);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 5);
    const std::vector<uint8_t> saved = palette;
    MakePalette(mode, palette.data(), table.data());
    EXPECT_EQ(saved, palette) << mode;
    // Entry 100 occupies palette bytes 300 to 302 and table bytes 400 to 403, with the order
    // reversed in the table.
    EXPECT_EQ((std::vector<uint8_t>{saved[302], saved[301], saved[300], 0}),
              (std::vector<uint8_t>(table.begin() + 400, table.begin() + 404)))
        << mode;
  }
  std::vector<uint8_t> entries(LOGPALETTE_ENTRY_BYTES);
  const std::vector<uint8_t> palette = PaletteWith(7, 1, 2, 3);
  MakeLogPaletteEntries(palette.data(), entries.data());
  // Entries are 4 bytes from offset 0, so entry 7 is at bytes 28 to 31 and reads red, green, blue,
  // then 4.
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}),
            (std::vector<uint8_t>(entries.begin() + 28, entries.begin() + 32)));
}

// ---- Background ----------------------------------------------------------------------

TEST(Background, ShadingHalvesOverTheColourAndThirdsOverAnImage) {
  const std::vector<uint8_t> palette = PaletteWith(255, 200, 100, 50);
  const uint8_t rgb[3] = {200, 100, 50};
  // At the first pixel: u = 110 + 1.275, v = 365 - 1.275, c = 1.45: shade 119.
  Buffer plain(200, 100, 24);
  FillSolid(plain.View(), palette.data(), 255);
  ASSERT_EQ(SURFACE_OK, ShadeBackground(plain.View(), rgb, false));
  // Without an image, each channel is the average of the filled colour and the shade: blue (50 +
  // 119) / 2 = 84.
  EXPECT_EQ((std::vector<int>{(50 + 119) / 2, (100 + 119) / 2, (200 + 119) / 2}), plain.Bgr(0, 0));

  Buffer image(200, 100, 24);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) image.Set(x, y, {30, 60, 90});
  ASSERT_EQ(SURFACE_OK, ShadeBackground(image.View(), rgb, true));
  // Over an image, each channel is the average of the image pixel, the colour and the shade: blue
  // (30 + 50 + 119) / 3 = 66.
  EXPECT_EQ((std::vector<int>{(30 + 50 + 119) / 3, (60 + 100 + 119) / 3, (90 + 200 + 119) / 3}),
            image.Bgr(0, 0));

  // The middle is bright enough to reach the limit: 255, not a wrapped byte.
  const uint8_t white[3] = {255, 255, 255};
  Buffer bright(200, 100, 24);
  ShadeBackground(bright.View(), white, false);
  EXPECT_EQ((std::vector<int>{255, 255, 255}), bright.Bgr(100, 50));
  Buffer brightImage(200, 100, 24, 255);
  ShadeBackground(brightImage.View(), white, true);
  EXPECT_EQ((std::vector<int>{255, 255, 255}), brightImage.Bgr(100, 50));
  // The corner stays below 255, so the clamp is reached only near the middle.
  EXPECT_LT(bright.Bgr(0, 0)[0], 255);
}

TEST(Background, ShadingASurfaceOnePixelWideOrHighStaysDefined) {
  // half and h div 2 are 0 there; the divisors are taken as 1.
  const uint8_t rgb[3] = {200, 100, 50};
  Buffer dot(1, 1, 24);
  ASSERT_EQ(SURFACE_OK, ShadeBackground(dot.View(), rgb, false));
  // The expected values imply a shade of -45 here, added before halving: blue (50 - 45) / 2 = 2.
  EXPECT_EQ((std::vector<int>{(50 - 45) / 2, (100 - 45) / 2, (200 - 45) / 2}), dot.Bgr(0, 0));
  Buffer column(1, 50, 24), row(50, 1, 24);
  EXPECT_EQ(SURFACE_OK, ShadeBackground(column.View(), rgb, true));
  EXPECT_EQ(SURFACE_OK, ShadeBackground(row.View(), rgb, false));
  Buffer palette8(4, 4, 8);
  // Shading accepts only 24-bit surfaces; an 8-bit one is refused before anything is drawn.
  EXPECT_EQ(SURFACE_BAD_BITS, ShadeBackground(palette8.View(), rgb, false));
}

TEST(Background, FrameAndSpineAtTwentyFourBits) {
  const std::vector<uint8_t> palette = PaletteWith(255, 200, 100, 50);
  // Presets every byte to 7 so that pixels outside the frame and spine read 7, 7, 7.
  Buffer b(40, 20, 24, 7);
  DrawFrameAndSpine(b.View(), palette.data(), 255);
  // shade k = colour x (200 - 40k) / 255, blue first
  const std::vector<int> s0{39, 78, 156}, s1{31, 62, 125}, s3{15, 31, 62}, s4{7, 15, 31};
  // Along the side, x = 0 gets shade 4, x = 1 gets shade 3 and x = 4 gets shade 0, so the border
  // is five pixels wide and darkest at the edge; x = 5 is untouched.
  EXPECT_EQ(s4, b.Bgr(0, 10));
  EXPECT_EQ(s3, b.Bgr(1, 10));
  EXPECT_EQ(s0, b.Bgr(4, 10));
  EXPECT_EQ((std::vector<int>{7, 7, 7}), b.Bgr(5, 10));
  // The right border mirrors the left: x = 39 gets shade 4, x = 35 gets shade 0 and x = 34 is
  // untouched.
  EXPECT_EQ(s4, b.Bgr(39, 10));
  EXPECT_EQ(s0, b.Bgr(35, 10));
  EXPECT_EQ((std::vector<int>{7, 7, 7}), b.Bgr(34, 10));
  // At width 40 the spine covers the five columns 18 to 22, centred on column 20.
  for (int x = 18; x <= 22; ++x) EXPECT_EQ((std::vector<int>{1, 1, 1}), b.Bgr(x, 10)) << x;
  EXPECT_EQ((std::vector<int>{7, 7, 7}), b.Bgr(17, 10));
  EXPECT_EQ((std::vector<int>{7, 7, 7}), b.Bgr(23, 10));
  // Top and bottom: outermost row shade 4 across, the fifth shade 0 from x = 4.
  for (int row : {0, 19}) {
    EXPECT_EQ(s4, b.Bgr(0, row));
    // At x = 20 the outer rows show border shade 4, not the spine.
    EXPECT_EQ(s4, b.Bgr(20, row));
  }
  // Where a side border and a top or bottom border overlap, the higher shade number wins: (0, 1)
  // is 4 from the edge column over 3 from the row, and (3, 4) is 1 from column 3 over 0 from row
  // 4.
  EXPECT_EQ(s4, b.Bgr(0, 1));
  EXPECT_EQ(s1, b.Bgr(3, 16));
  EXPECT_EQ(s1, b.Bgr(36, 3));
  EXPECT_EQ(s0, b.Bgr(4, 4));
  // Row 15 is the innermost bottom border row at height 20, and it covers the spine column with
  // shade 0.
  EXPECT_EQ(s0, b.Bgr(20, 15));
  EXPECT_EQ(s1, b.Bgr(3, 4));

  // The spine is 1 per channel only where the shade's channel is above 1.
  const std::vector<uint8_t> cyan = PaletteWith(255, 0, 255, 255);
  DrawFrameAndSpine(b.View(), cyan.data(), 255);
  EXPECT_EQ((std::vector<int>{1, 1, 0}), b.Bgr(20, 10));
}

TEST(Background, FrameAtEightBitsUsesTheNearestGreys) {
  std::vector<uint8_t> palette(PALETTE_BYTES), table(1024);
  MakePalette(PALETTE_GRAYSCALE, palette.data(), table.data());
  Buffer b(20, 12, 8, 255);
  DrawFrameAndSpine(b.View(), palette.data(), 255);
  // shade k is the entry nearest grey 40 (k + 1): index 40 (k + 1) here
  EXPECT_EQ(200, *b.At(0, 6));
  EXPECT_EQ(40, *b.At(4, 6));
  EXPECT_EQ(200, *b.At(19, 6));
  EXPECT_EQ(255, *b.At(5, 6));
  // At width 20 the spine is centred on column 10 and written as index 1.
  EXPECT_EQ(1, *b.At(10, 6));
  // Row 4 is the innermost top border row, so at column 10 it shows shade 0 (index 40) instead of
  // the spine.
  EXPECT_EQ(40, *b.At(10, 4));
}

TEST(Background, FrameAndSpineOnlyInBookView) {
  const std::vector<uint8_t> palette = PaletteWith(255, 200, 100, 50);
  for (bool bookView : {false, true}) {
    Buffer b(40, 20, 24);
    // The second field false and the null image give a plain fill with palette entry 255.
    BackgroundSetup setup{bookView, false, nullptr, palette.data(), 255};
    ASSERT_EQ(SURFACE_OK, ComposeBackground(b.View(), setup));
    const std::vector<int> plain{50, 100, 200}, edge{7, 15, 31}, spine{1, 1, 1};
    // Away from the frame and spine the colour is laid down unshaded: entry 255 in blue, green,
    // red order.
    EXPECT_EQ(bookView ? edge : plain, b.Bgr(0, 10)) << bookView;
    EXPECT_EQ(bookView ? spine : plain, b.Bgr(20, 10)) << bookView;
    EXPECT_EQ(plain, b.Bgr(10, 10)) << bookView;
  }
}

TEST(Background, EightBitScreensGetThePlainIndex) {
  const std::vector<uint8_t> palette = PaletteWith(9, 200, 100, 50);
  BmpImage image;
  ASSERT_TRUE(MakeBmpImage(&image, 2, 2));
  Buffer b(6, 4, 8);
  // An image is supplied and asked for, yet on an 8-bit surface every pixel still becomes index 9.
  BackgroundSetup setup{false, true, &image, palette.data(), 9};
  ASSERT_EQ(SURFACE_OK, ComposeBackground(b.View(), setup));
  for (int row = 0; row < 4; ++row)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(9, *b.At(x, row));
}

TEST(Background, TilesSmallerImagesAndCutsLargerOnes) {
  BmpImage small;
  ASSERT_TRUE(MakeBmpImage(&small, 3, 2));
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 3; ++x) {
      uint8_t* p = small.pixels.data() + BmpStride(3, 24) * row + 3 * x;
      p[0] = static_cast<uint8_t>(10 * x + row);
      p[1] = 100;
      p[2] = 200;
    }
  Buffer b(8, 5, 24);
  // A 3 by 2 image tiles the 8 by 5 surface from stored row 0, so pixel (x, row) comes from (x %
  // 3, row % 2).
  ASSERT_EQ(SURFACE_OK, TileImage(b.View(), small));
  for (int row = 0; row < 5; ++row)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ((std::vector<int>{10 * (x % 3) + row % 2, 100, 200}), b.Bgr(x, row)) << x << row;

  BmpImage large;
  ASSERT_TRUE(MakeBmpImage(&large, 10, 10));
  for (int row = 0; row < 10; ++row)
    for (int x = 0; x < 10; ++x)
      large.pixels[BmpStride(10, 24) * row + 3 * x] = static_cast<uint8_t>(10 * row + x);
  Buffer c(4, 3, 24);
  ASSERT_EQ(SURFACE_OK, TileImage(c.View(), large));
  for (int row = 0; row < 3; ++row)  // the lowest rows, left columns: cut at right and top
    for (int x = 0; x < 4; ++x) EXPECT_EQ(10 * row + x, c.Bgr(x, row)[0]);

  // An empty BmpImage is refused with SURFACE_NO_IMAGE.
  EXPECT_EQ(SURFACE_NO_IMAGE, TileImage(c.View(), BmpImage()));
}

// Records the message the background fallback shows.
std::string lastMessage, lastCaption;
unsigned lastFlags;
int messages;
int Recorder(void*, const char* text, const char* caption, unsigned flags) {
  lastMessage = text;
  lastCaption = caption ? caption : "";
  lastFlags = flags;
  ++messages;
  // The low four flag bits select the button set: yes/no kinds are answered with yes, all others
  // with OK.
  return (flags & 0xF) == RPT_YESNO || (flags & 0xF) == RPT_YESNOCANCEL ? RPT_IDYES : RPT_IDOK;
}

TEST(Background, ImageFallsBackToTheDefaultOnceThenGivesUp) {
  BindMessageSeam(Recorder, nullptr);
  const std::string dir = ::testing::TempDir();
  const std::string good = dir + "surface_page.bmp", missing = dir + "surface_missing.bmp";
  BmpImage picture;
  ASSERT_TRUE(MakeBmpImage(&picture, 2, 3));
  ASSERT_EQ(BMP_OK, WriteBmpFile(good.c_str(), picture));
  BmpImage image;
  // The path buffer and its size are passed in, and LoadBackgroundImage overwrites the path with
  // the default on fallback.
  char path[260];

  messages = 0;
  std::snprintf(path, sizeof path, "%s", good.c_str());
  EXPECT_EQ(BG_IMAGE_LOADED,
            LoadBackgroundImage(path, sizeof path, missing.c_str(), &image, nullptr, "TARVA 8.24"));
  EXPECT_EQ(2, image.width);

  std::snprintf(path, sizeof path, "%s", missing.c_str());
  // Clears the image so the height check below can only pass if the default picture was loaded.
  image = BmpImage();
  EXPECT_EQ(BG_IMAGE_DEFAULT,
            LoadBackgroundImage(path, sizeof path, good.c_str(), &image, nullptr, "TARVA 8.24"));
  // Falling back copies the default path into the buffer and shows no message.
  EXPECT_EQ(good, path);
  EXPECT_EQ(3, image.height);
  EXPECT_EQ(0, messages);

  const std::string alsoMissing = dir + "surface_other.bmp";
  std::snprintf(path, sizeof path, "%s", alsoMissing.c_str());
  EXPECT_EQ(BG_IMAGE_FAILED,
            LoadBackgroundImage(path, sizeof path, missing.c_str(), &image, nullptr, "TARVA 8.24"));
  // When the default also fails, the path still becomes the default, the image is emptied and one
  // stop-icon message is shown, with the last argument as its caption.
  EXPECT_EQ(missing, path);
  EXPECT_EQ(0, image.width);
  EXPECT_EQ(1, messages);
  EXPECT_EQ(
      "Can't load default background image: ..\\images\\page.bmp\nYou should reinstall Tarva "
      "software",
      lastMessage);
  EXPECT_EQ("TARVA 8.24", lastCaption);
  EXPECT_EQ(static_cast<unsigned>(RPT_ICONSTOP), lastFlags);

  // Already the default (in other letters): no second try, straight to the message.
  std::string upper = missing;
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  std::snprintf(path, sizeof path, "%s", upper.c_str());
  // A path equal to the default apart from letter case counts as the default: the path is left as
  // given and the message appears even with a null caption.
  EXPECT_EQ(BG_IMAGE_FAILED,
            LoadBackgroundImage(path, sizeof path, missing.c_str(), &image, nullptr, nullptr));
  EXPECT_EQ(upper, path);
  EXPECT_EQ(2, messages);
  std::remove(good.c_str());
}

// ---- Copies ---------------------------------------------------------------------------

TEST(PixelCopy, HalfCopyMovesWidthDivTwoPixelsPerRow) {
  // Width 5: a half is 2 pixels; the right half starts at x = 2.
  Buffer src(5, 2, 24), dst(5, 2, 24, 0xEE);
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 5; ++x) src.Set(x, row, {x, row, 9});
  // The last two arguments are the destination and source halves: here the left half of the
  // source, x = 0 and 1, lands at x = 2 and 3, while x = 0 and x = 4 keep 0xEE.
  HalfCopy(dst.bytes.data(), src.bytes.data(), 5, 2, 24, 1, 0);
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ((std::vector<int>{0xEE, 0xEE, 0xEE}), dst.Bgr(0, row));
    EXPECT_EQ((std::vector<int>{0, row, 9}), dst.Bgr(2, row));
    EXPECT_EQ((std::vector<int>{1, row, 9}), dst.Bgr(3, row));
    EXPECT_EQ((std::vector<int>{0xEE, 0xEE, 0xEE}), dst.Bgr(4, row));
  }
  // Copies the right half of the source, x = 2 and 3, into x = 0 and 1.
  HalfCopy(dst.bytes.data(), src.bytes.data(), 5, 2, 24, 0, 1);
  EXPECT_EQ((std::vector<int>{2, 1, 9}), dst.Bgr(0, 1));
  EXPECT_EQ((std::vector<int>{3, 1, 9}), dst.Bgr(1, 1));

  Buffer src8(6, 1, 8), dst8(6, 1, 8);
  for (int x = 0; x < 6; ++x) *src8.At(x, 0) = static_cast<uint8_t>(x + 1);
  // At width 6 and 8 bits, the right half bytes 4, 5, 6 move to the left half and the rest stays
  // 0.
  HalfCopy(dst8.bytes.data(), src8.bytes.data(), 6, 1, 8, 0, 1);
  EXPECT_EQ((std::vector<uint8_t>{4, 5, 6, 0, 0, 0}),
            (std::vector<uint8_t>(dst8.bytes.begin(), dst8.bytes.begin() + 6)));
}

TEST(PixelCopy, FlippedCopyReversesRowsAlsoInPlace) {
  Buffer src(3, 5, 24), dst(3, 5, 24);
  for (int row = 0; row < 5; ++row) src.Set(1, row, {row, 0, 0});
  // Stored row r of dst receives row 4 - r of src.
  FlippedCopy(dst.bytes.data(), src.bytes.data(), 3, 5, 24);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(4 - row, dst.Bgr(1, row)[0]);
  // With dst as both source and destination the rows must be swapped in place; flipping twice
  // restores the source.
  FlippedCopy(dst.bytes.data(), dst.bytes.data(), 3, 5, 24);
  EXPECT_EQ(src.bytes, dst.bytes);
}

TEST(PixelCopy, CarryOverCopiesTheNarrowerWidth) {
  Buffer narrow(3, 2, 24, 1), wide(5, 2, 24, 9);
  // Each row copies min(5, 3) pixels, so wide x = 3 and 4 keep 9.
  CarryOverRows(wide.bytes.data(), 5, narrow.bytes.data(), 3, 2, 24);
  EXPECT_EQ((std::vector<int>{1, 1, 1}), wide.Bgr(2, 1));
  EXPECT_EQ((std::vector<int>{9, 9, 9}), wide.Bgr(3, 1));
  Buffer back(3, 2, 24);
  // Copying back from the wider buffer also takes only 3 pixels a row.
  CarryOverRows(back.bytes.data(), 3, wide.bytes.data(), 5, 2, 24);
  EXPECT_EQ((std::vector<int>{1, 1, 1}), back.Bgr(2, 1));
}

TEST(PixelCopy, PageBlocksAreZeroedWithSlack) {
  PageSurfaceBlocks blocks;
  ASSERT_EQ(SURFACE_OK, AllocatePageBlocks(&blocks, 7, 3, 24));
  // Width 7 at 24 bits is 21 bytes padded to 24, times 3 rows, giving 72.
  EXPECT_EQ(24u * 3, blocks.imageSize);
  for (const auto* block : {&blocks.background, &blocks.pageA, &blocks.pageB}) {
    // Each of the three blocks holds the image plus 3 bytes and starts zeroed.
    EXPECT_EQ(24u * 3 + 3, block->size());
    EXPECT_EQ(std::vector<uint8_t>(block->size(), 0), *block);
  }
  EXPECT_EQ(7, blocks.turn.width);
  EXPECT_EQ(SURFACE_BAD_SIZE, AllocatePageBlocks(&blocks, 0, 3, 24));
  // A refused size leaves the blocks empty and the turn width 0, even after an earlier success.
  EXPECT_TRUE(blocks.background.empty());
  EXPECT_EQ(0, blocks.turn.width);
}

// ---- Closed book ----------------------------------------------------------------------

BmpImage Picture(int width, int height) {
  BmpImage p;
  MakeBmpImage(&p, width, height);
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) {
      uint8_t* q = p.pixels.data() + BmpStride(width, 24) * row + 3 * x;
      // Blue holds x and green holds the row, so each pixel shows where it came from; red stays
      // 200.
      q[0] = static_cast<uint8_t>(x);
      q[1] = static_cast<uint8_t>(row);
      q[2] = 200;
    }
  return p;
}

TEST(ClosedBook, FitsIntoHalfTheWidthInBookViewKeepingProportions) {
  int fitWidth, fitHeight;
  // Book view halves the width the picture may take: 100 becomes 50, and the height stays 60.
  ClosedBookFitSize(100, 60, true, &fitWidth, &fitHeight);
  EXPECT_EQ(50, fitWidth);
  EXPECT_EQ(60, fitHeight);
  ClosedBookFitSize(100, 60, false, &fitWidth, &fitHeight);
  EXPECT_EQ(100, fitWidth);

  ClosedBook book;
  // A 100 by 50 picture in a 40 by 100 room is scaled by 0.4 to 40 by 20, limited by width.
  ASSERT_EQ(SURFACE_OK, FitClosedBook(&book, Picture(100, 50), 40, 100, 24, nullptr));
  EXPECT_EQ(40, book.picture.width);
  EXPECT_EQ(20, book.picture.height);
  // A 30 by 90 picture in a 40 by 60 room is scaled by 2/3 to 20 by 60, limited by height.
  ASSERT_EQ(SURFACE_OK, FitClosedBook(&book, Picture(30, 90), 40, 60, 24, nullptr));
  EXPECT_EQ(20, book.picture.width);
  EXPECT_EQ(60, book.picture.height);
  ASSERT_EQ(SURFACE_OK, FitClosedBook(&book, Picture(10, 8), 40, 60, 24, nullptr));
  EXPECT_EQ(10, book.picture.width);  // never enlarged
  EXPECT_EQ(Picture(10, 8).pixels, book.picture.pixels);
}

TEST(ClosedBook, DrawsCentredOnACleanedHalf) {
  ClosedBook book;
  ASSERT_EQ(SURFACE_OK, FitClosedBook(&book, Picture(4, 2), 10, 10, 24, nullptr));
  Buffer b(20, 6, 24, 0x55);
  // Returns 1 once drawn; book view with half 1 draws on the right half x = 10 to 19.
  ASSERT_EQ(1, DrawClosedBook(b.View(), book, true, 1));
  // Right half x = 10 ... 19: the picture at x = 13 ... 16, rows 2 and 3.
  EXPECT_EQ((std::vector<int>{0x55, 0x55, 0x55}), b.Bgr(9, 3));
  // The chosen half is cleared to 0 and the picture is centred: (10 - 4) / 2 = 3 gives x = 13 to
  // 16, and (6 - 2) / 2 = 2 gives rows 2 and 3.
  EXPECT_EQ((std::vector<int>{0, 0, 0}), b.Bgr(12, 3));
  EXPECT_EQ((std::vector<int>{0, 0, 200}), b.Bgr(13, 2));
  EXPECT_EQ((std::vector<int>{3, 1, 200}), b.Bgr(16, 3));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), b.Bgr(17, 3));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), b.Bgr(14, 4));

  // A picture wider and higher than the room loses equal parts on both sides.
  ASSERT_EQ(SURFACE_OK, FitClosedBook(&book, Picture(14, 10), 14, 10, 24, nullptr));
  Buffer list(10, 6, 24, 0x55);
  ASSERT_EQ(1, DrawClosedBook(list.View(), book, false, 0));
  // A 14 by 10 picture on a 10 by 6 surface is cut by (14 - 10) / 2 = 2 columns and (10 - 6) / 2 =
  // 2 rows on each side, so (0, 0) shows source pixel (2, 2).
  EXPECT_EQ((std::vector<int>{2, 2, 200}), list.Bgr(0, 0));
  EXPECT_EQ((std::vector<int>{11, 7, 200}), list.Bgr(9, 5));

  Buffer eight(10, 6, 8);
  // A book fitted for 24 bits is not drawn on an 8-bit surface, and the call returns 0.
  EXPECT_EQ(0, DrawClosedBook(eight.View(), book, false, 0));
}

TEST(ClosedBook, EightBitScreensGetNearestPaletteIndices) {
  std::vector<uint8_t> palette(PALETTE_BYTES), table(1024);
  MakePalette(PALETTE_GRAYSCALE, palette.data(), table.data());
  BmpImage grey;
  ASSERT_TRUE(MakeBmpImage(&grey, 2, 1));
  std::memset(grey.pixels.data(), 77, 3);
  std::memset(grey.pixels.data() + 3, 201, 3);
  ClosedBook book;
  // Fitting at 8 bits with a palette maps each pixel to its nearest entry; in greyscale, grey 77
  // becomes index 77.
  ASSERT_EQ(SURFACE_OK, FitClosedBook(&book, grey, 10, 10, 8, palette.data()));
  Buffer b(4, 3, 8, 9);
  ASSERT_EQ(1, DrawClosedBook(b.View(), book, false, 0));
  // The 2 by 1 picture is centred at x = 1 and row 1, and the rest is cleared to 0, replacing the
  // preset 9.
  EXPECT_EQ(0, *b.At(0, 1));
  EXPECT_EQ(77, *b.At(1, 1));
  EXPECT_EQ(201, *b.At(2, 1));
  EXPECT_EQ(0, *b.At(1, 0));
}

TEST(ClosedBook, LoadsAgainOnlyWhenAskedOrTheRoomChanged) {
  const std::string path = ::testing::TempDir() + "surface_book.bmp";
  ASSERT_EQ(BMP_OK, WriteBmpFile(path.c_str(), Picture(8, 6)));
  ClosedBook book;
  EXPECT_EQ(1, LoadClosedBook(&book, path.c_str(), false, 50, 50, 24, nullptr));
  std::remove(path.c_str());
  // With the same room and no forced reload, the picture already loaded is kept even though the
  // file is gone.
  EXPECT_EQ(1, LoadClosedBook(&book, path.c_str(), false, 50, 50, 24, nullptr));
  // A different room width forces a reload, which fails here, so the call returns 0, ready is
  // cleared and drawing is refused.
  EXPECT_EQ(0, LoadClosedBook(&book, path.c_str(), false, 60, 50, 24, nullptr));
  EXPECT_FALSE(book.ready);
  Buffer b(20, 10, 24);
  EXPECT_EQ(0, DrawClosedBook(b.View(), book, false, 0));
  ASSERT_EQ(BMP_OK, WriteBmpFile(path.c_str(), Picture(8, 6)));
  EXPECT_EQ(1, LoadClosedBook(&book, path.c_str(), false, 60, 50, 24, nullptr));
  std::remove(path.c_str());
  // The fourth argument forces a reload with the same room, and a missing file makes it fail.
  EXPECT_EQ(0, LoadClosedBook(&book, path.c_str(), true, 60, 50, 24, nullptr));
}

}  // namespace
