/*
 * Tests the BMP reader and writer on files built byte by byte in memory. They cover row stride,
 * 8-bit and core-header colour tables, bottom-up and top-down rows, round trips through memory and
 * disk, and the refusal of truncated or damaged files. In these tests ReadBmp yields 24-bit pixels
 * in BmpStride rows with row 0 at the bottom, and it leaves the output image as it was when it
 * fails.
 */
#include "view/bmpfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>* f, size_t at, uint32_t v) {
  (*f)[at] = static_cast<uint8_t>(v);
  (*f)[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>* f, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) (*f)[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

// A file with a 40-byte info header, built field by field as writers do.
std::vector<uint8_t> MakeFile(int width, int height, int bitCount, uint32_t colors,
                              const std::vector<uint8_t>& table, const std::vector<uint8_t>& rows) {
  // A 14-byte file header and a 40-byte info header come first, then the colour table, with the
  // pixels right after it. Fields are little-endian: width at 18, height at 22, planes at 26, bit
  // count at 28, colours used at 46; compression at 30 stays 0.
  const size_t offBits = 14 + 40 + table.size();
  std::vector<uint8_t> f(offBits + rows.size());
  f[0] = 'B';
  f[1] = 'M';
  Put32(&f, 2, static_cast<uint32_t>(f.size()));
  Put32(&f, 10, static_cast<uint32_t>(offBits));
  Put32(&f, 14, 40);
  Put32(&f, 18, static_cast<uint32_t>(width));
  Put32(&f, 22, static_cast<uint32_t>(height));
  Put16(&f, 26, 1);
  Put16(&f, 28, static_cast<uint32_t>(bitCount));
  Put32(&f, 46, colors);
  std::copy(table.begin(), table.end(), f.begin() + 54);
  std::copy(rows.begin(), rows.end(), f.begin() + static_cast<long>(offBits));
  return f;
}

// 3 x 2 at 8 bits with a three-colour table; rows padded to 4 bytes. The
// index 7 lies past the table.
std::vector<uint8_t> EightBitFile() {
  // Four bytes per colour; the reader copies the first three in the order they are stored.
  const std::vector<uint8_t> table = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
  // A 3-pixel row at 8 bits takes 3 bytes, padded to 4 with 0xEE, which the reader has to skip.
  const std::vector<uint8_t> rows = {0, 1, 2, 0xEE,  // stored row 0 (bottom)
                                     2, 7, 0, 0xEE};
  return MakeFile(3, 2, 8, 3, table, rows);
}

const uint8_t* Pixel(const BmpImage& image, int x, int row) {
  return image.pixels.data() + BmpStride(image.width, 24) * row + 3 * x;
}

std::vector<uint8_t> Bytes(const uint8_t* p) { return {p[0], p[1], p[2]}; }

TEST(BmpFile, StrideRoundsBitsUpToWholeFourByteWords) {
  EXPECT_EQ(4u, BmpStride(1, 24));
  // 3 pixels take 9 bytes, rounded up to 12; a 4-pixel row is already 12.
  EXPECT_EQ(12u, BmpStride(3, 24));
  EXPECT_EQ(12u, BmpStride(4, 24));
  EXPECT_EQ(4u, BmpStride(1, 8));
  EXPECT_EQ(8u, BmpStride(5, 8));
  EXPECT_EQ(1920u, BmpStride(640, 24));
  EXPECT_EQ(0u, BmpStride(0, 24));
}

TEST(BmpFile, ReadsEightBitThroughTheColourTable) {
  const std::vector<uint8_t> file = EightBitFile();
  BmpImage image;
  ASSERT_EQ(BMP_OK, ReadBmp(file.data(), file.size(), &image));
  EXPECT_EQ(3, image.width);
  EXPECT_EQ(2, image.height);
  EXPECT_EQ((std::vector<uint8_t>{10, 20, 30}), Bytes(Pixel(image, 0, 0)));
  EXPECT_EQ((std::vector<uint8_t>{40, 50, 60}), Bytes(Pixel(image, 1, 0)));
  EXPECT_EQ((std::vector<uint8_t>{70, 80, 90}), Bytes(Pixel(image, 0, 1)));
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0}), Bytes(Pixel(image, 1, 1)));  // past the table
}

TEST(BmpFile, ReadsTwentyFourBitBottomUpAndTopDown) {
  // 2 x 2: rows of 6 bytes padded to 8.
  const std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  BmpImage image;
  std::vector<uint8_t> file = MakeFile(2, 2, 24, 0, {}, rows);
  ASSERT_EQ(BMP_OK, ReadBmp(file.data(), file.size(), &image));
  EXPECT_EQ((std::vector<uint8_t>{4, 5, 6}), Bytes(Pixel(image, 1, 0)));
  EXPECT_EQ((std::vector<uint8_t>{7, 8, 9}), Bytes(Pixel(image, 0, 1)));

  // A negative height marks top-down storage; the reader flips the rows so that image row 0 is
  // still the bottom.
  file = MakeFile(2, -2, 24, 0, {}, rows);  // the first stored row is the top one
  ASSERT_EQ(BMP_OK, ReadBmp(file.data(), file.size(), &image));
  EXPECT_EQ((std::vector<uint8_t>{7, 8, 9}), Bytes(Pixel(image, 0, 0)));
  EXPECT_EQ((std::vector<uint8_t>{4, 5, 6}), Bytes(Pixel(image, 1, 1)));
}

TEST(BmpFile, ReadsTheCoreHeaderWithThreeByteColours) {
  // A 12-byte core header with 16-bit width, height, planes and bit count at offsets 18 to 24, a
  // 256-entry table of 3-byte colours, and one 1-byte row padded to 4; the file size field stays
  // 0.
  std::vector<uint8_t> f(14 + 12 + 256 * 3 + 4);
  f[0] = 'B';
  f[1] = 'M';
  Put32(&f, 10, 14 + 12 + 256 * 3);
  Put32(&f, 14, 12);
  Put16(&f, 18, 1);
  Put16(&f, 20, 1);
  Put16(&f, 22, 1);
  Put16(&f, 24, 8);
  f[26 + 5 * 3] = 11;  // colour 5: blue 11, green 12, red 13
  f[26 + 5 * 3 + 1] = 12;
  f[26 + 5 * 3 + 2] = 13;
  f[14 + 12 + 256 * 3] = 5;
  BmpImage image;
  ASSERT_EQ(BMP_OK, ReadBmp(f.data(), f.size(), &image));
  EXPECT_EQ((std::vector<uint8_t>{11, 12, 13}), Bytes(Pixel(image, 0, 0)));
}

TEST(BmpFile, EncodedPicturesReadBackUnchanged) {
  BmpImage image;
  ASSERT_TRUE(MakeBmpImage(&image, 5, 3));
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 7);
  for (int row = 0; row < 3; ++row)  // padding reads back as zeros
    for (size_t k = 15; k < BmpStride(5, 24); ++k) image.pixels[BmpStride(5, 24) * row + k] = 0;
  std::vector<uint8_t> file;
  ASSERT_EQ(BMP_OK, EncodeBmp24(image.pixels.data(), 5, 3, &file));
  // 54 header bytes plus three 16-byte rows: 102.
  EXPECT_EQ(54u + BmpStride(5, 24) * 3, file.size());
  BmpImage back;
  ASSERT_EQ(BMP_OK, ReadBmp(file.data(), file.size(), &back));
  EXPECT_EQ(image.pixels, back.pixels);

  const std::string path = ::testing::TempDir() + "bmpfile_roundtrip.bmp";
  ASSERT_EQ(BMP_OK, WriteBmpFile(path.c_str(), image));
  BmpImage fromDisk;
  ASSERT_EQ(BMP_OK, ReadBmpFile(path.c_str(), &fromDisk));
  EXPECT_EQ(image.pixels, fromDisk.pixels);
  std::remove(path.c_str());
  // After removal the same path reports a missing file.
  EXPECT_EQ(BMP_NO_FILE, ReadBmpFile(path.c_str(), &fromDisk));
}

TEST(BmpFile, EveryTruncationIsRefusedAndLeavesThePictureAlone) {
  const std::vector<uint8_t> file = EightBitFile();
  BmpImage kept;
  ASSERT_TRUE(MakeBmpImage(&kept, 1, 1));
  kept.pixels[0] = 99;
  // The last row may lack its padding byte; anything shorter is damaged.
  for (size_t size = 0; size + 1 < file.size(); ++size) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(size));
    EXPECT_NE(BMP_OK, ReadBmp(cut.data(), cut.size(), &kept)) << size;
    EXPECT_EQ(1, kept.width);
    EXPECT_EQ(99, kept.pixels[0]);
  }
  // Dropping only the final 0xEE padding byte is accepted.
  std::vector<uint8_t> unpadded(file.begin(), file.end() - 1);
  EXPECT_EQ(BMP_OK, ReadBmp(unpadded.data(), unpadded.size(), &kept));
}

TEST(BmpFile, RefusesDamagedOrUnsupportedFields) {
  struct Case {
    const char* what;
    size_t at;
    int width;  // bytes written at `at`: 2 or 4
    uint32_t value;
    int result;
  };
  // Each case patches one field of a good file, and no failure may leave a width in the output.
  // Offset 54 points into the table at bytes 54 to 65, and height 3 needs 12 pixel bytes where
  // only 8 exist.
  const Case cases[] = {
      {"signature", 0, 2, 0x4141, BMP_NOT_BITMAP},
      {"info header size", 14, 4, 20, BMP_DAMAGED},
      {"info header larger than the file", 14, 4, 124, BMP_NOT_BITMAP},
      {"width 0", 18, 4, 0, BMP_DAMAGED},
      {"negative width", 18, 4, 0xFFFFFFFD, BMP_DAMAGED},
      {"height 0", 22, 4, 0, BMP_DAMAGED},
      {"huge width", 18, 4, 40000, BMP_UNSUPPORTED},
      {"most negative height", 22, 4, 0x80000000, BMP_UNSUPPORTED},
      {"planes 0", 26, 2, 0, BMP_DAMAGED},
      {"4 bits", 28, 2, 4, BMP_UNSUPPORTED},
      {"32 bits", 28, 2, 32, BMP_UNSUPPORTED},
      {"RLE8", 30, 4, 1, BMP_UNSUPPORTED},
      {"257 colours", 46, 4, 257, BMP_DAMAGED},
      {"colours past the file", 46, 4, 200, BMP_DAMAGED},
      {"pixels inside the colour table", 10, 4, 54, BMP_DAMAGED},
      {"pixels past the end", 10, 4, 0x7FFFFFFF, BMP_DAMAGED},
      {"too many rows for the data", 22, 4, 3, BMP_DAMAGED},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = EightBitFile();
    if (c.width == 2)
      Put16(&file, c.at, c.value);
    else
      Put32(&file, c.at, c.value);
    BmpImage image;
    EXPECT_EQ(c.result, ReadBmp(file.data(), file.size(), &image)) << c.what;
    EXPECT_EQ(0, image.width) << c.what;
  }
}

}  // namespace
