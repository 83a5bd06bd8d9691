#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "chrome/toolbarpaint.h"

namespace {

using Rgb = std::array<int, 3>;

Rgb Of(const uint8_t* bgr) { return {bgr[2], bgr[1], bgr[0]}; }

TEST(ToolBarPixels, GradientAndShadingValues) {
  uint8_t c[3];
  struct Row {
    int row;
    Rgb rgb;
  } rows[] = {{0, {104, 128, 200}},
              {1, {102, 125, 196}},
              {2, {102, 125, 196}},
              {3, {100, 123, 192}},
              {53, {52, 64, 100}}};
  for (const Row& r : rows) {
    BackgroundColour(r.row, c);
    EXPECT_EQ(r.rgb, Of(c)) << "row " << r.row;
  }
  PressedColour(0, c);  // 51 x the factors
  EXPECT_EQ((Rgb{98, 120, 188}), Of(c));
  PressedColour(50, c);
  EXPECT_EQ((Rgb{1, 2, 3}), Of(c));
  HoverColour(0, 0, c);  // a = 54, upper part: b = 108, value 62
  EXPECT_EQ((Rgb{119, 146, 229}), Of(c));
  HoverColour(59, 0, c);  // right half: a = 59, b = 113, value 64
  EXPECT_EQ((Rgb{123, 151, 237}), Of(c));
  HoverColour(30, 40, c);  // a = 30, lower part: b = 70, value 43
  EXPECT_EQ((Rgb{82, 101, 159}), Of(c));
  HoverColour(30, 26, c);  // last row of the upper part: b = 58, value 37
  EXPECT_EQ((Rgb{71, 87, 137}), Of(c));
  HoverColour(30, 27, c);  // first row of the lower part: b = 57, value 36
  EXPECT_EQ((Rgb{69, 85, 133}), Of(c));
}

TEST(ToolBarPixels, PictureKeepsSilverTransparentAndPlacesTheKeyTopRight) {
  std::vector<uint8_t> icon(32 * 32 * 3, TRANSPARENT_GREY), key(16 * 13 * 3, TRANSPARENT_GREY);
  icon[0] = 10, icon[1] = 20, icon[2] = 30;       // (0, 0)
  uint8_t* lastIcon = &icon[(31 * 32 + 31) * 3];  // (31, 31)
  lastIcon[0] = lastIcon[1] = lastIcon[2] = 5;
  uint8_t* keyCorner = &key[15 * 3];  // (15, 0)
  keyCorner[0] = 200, keyCorner[1] = 0, keyCorner[2] = 0;
  ImageView iconView = {32, 32, 32 * 3, icon.data()}, keyView = {16, 13, 16 * 3, key.data()};
  std::vector<uint8_t> canvas(PICTURE_BYTES, 0);
  ComposeButtonPicture(canvas.data(), &iconView, &keyView);
  auto at = [&](int x, int y) { return Of(&canvas[y * PICTURE_STRIDE + x * 3]); };
  EXPECT_EQ((Rgb{30, 20, 10}), at(2, 2));
  EXPECT_EQ((Rgb{5, 5, 5}), at(33, 33));
  EXPECT_EQ((Rgb{192, 192, 192}), at(3, 2));
  EXPECT_EQ((Rgb{192, 192, 192}), at(0, 0));
  EXPECT_EQ((Rgb{0, 0, 200}), at(57, 0));  // right edge 2 pixels in
  EXPECT_EQ((Rgb{192, 192, 192}), at(58, 0));
  ComposeButtonPicture(canvas.data(), nullptr, nullptr);
  for (uint8_t b : canvas) ASSERT_EQ(TRANSPARENT_GREY, b);
}

// One group of three buttons whose pictures are silver but for one black
// pixel at (10, 10).
class StripTest : public testing::Test {
 protected:
  void SetUp() override {
    DefinitionRecord defs[4] = {{DEF_KIND_GROUP, 7950, 1, 0, "G", ""},
                                {DEF_KIND_COMMAND, 5001, 1, 0, "A", ""},
                                {DEF_KIND_COMMAND, 5004, 1, 0, "B", ""},
                                {DEF_KIND_COMMAND, 5500, 1, 2, "C", ""}};
    tb_ = ToolBarState{};
    tb_.stripWidth = kWidth;
    BuildButtons(tb_, defs, 4, ChromeFlags{});
    pictures_.assign(4 * PICTURE_BYTES, TRANSPARENT_GREY);
    for (int r = 0; r < 4; ++r) {
      uint8_t* p = &pictures_[r * PICTURE_BYTES + 10 * PICTURE_STRIDE + 10 * 3];
      p[0] = p[1] = p[2] = 0;
    }
    strip_.assign(kStride * TB_STRIP_HEIGHT, 0xEE);
  }
  Rgb At(int x, int y) const { return Of(&strip_[y * kStride + x * 3]); }
  Rgb Background(int row) const {
    uint8_t c[3];
    BackgroundColour(row, c);
    return Of(c);
  }
  static constexpr int kWidth = 150;  // two whole slots and part of a third
  static constexpr int kStride = 452;
  ToolBarState tb_;
  std::vector<uint8_t> pictures_, strip_;
};

TEST_F(StripTest, PlainHoveredAndPressedButtons) {
  // Custom list: A, B, C. C (Notes, exclusive) is off under default flags.
  tb_.records[1].state = 1;  // A held down
  tb_.hoverSlot = 1;         // mouse over B
  PaintToolBarStrip(tb_, pictures_, strip_.data(), kWidth, kStride);
  // A pressed: moved by 2, its transparent pixels shaded by picture row.
  EXPECT_EQ((Rgb{0, 0, 0}), At(12, 12));
  uint8_t c[3];
  PressedColour(0, c);
  EXPECT_EQ(Of(c), At(2, 2));
  EXPECT_EQ(Background(0), At(1, 0));  // uncovered by the move
  // B hovered, in place.
  EXPECT_EQ((Rgb{0, 0, 0}), At(62 + 10, 10));
  HoverColour(5, 40, c);
  EXPECT_EQ(Of(c), At(62 + 5, 40));
  // The 2-pixel gap and the rows under the buttons keep the gradient.
  EXPECT_EQ(Background(20), At(123, 20));
  EXPECT_EQ(Background(52), At(62 + 5, 52));
  // C plain and cut by the strip's end: transparent shows the background.
  EXPECT_EQ((Rgb{0, 0, 0}), At(124 + 10, 10));
  EXPECT_EQ(Background(30), At(149, 30));
  EXPECT_EQ(0xEE, strip_[30 * kStride + kWidth * 3]) << "wrote past the strip";
}

TEST_F(StripTest, FirstVisibleShiftsTheButtonsAndPicturelessSlotsStayEmpty) {
  tb_.custom.first = 1;
  tb_.records[3].hasPicture = 0;
  PaintToolBarStrip(tb_, pictures_, strip_.data(), kWidth, kStride);
  EXPECT_EQ((Rgb{0, 0, 0}), At(10, 10));       // B in slot 0
  EXPECT_EQ(Background(10), At(62 + 10, 10));  // C has no picture
}

TEST_F(StripTest, ManagerDarkensOnButtonsOnBlack) {
  ManagerState m;
  ManagerOpen(tb_, m);
  ManagerToggle(tb_, m, 0);  // A off
  std::vector<uint8_t> strip(2216 * TB_STRIP_HEIGHT, 0xEE);
  PaintManagerStrip(tb_, m, pictures_, strip.data(), 2216);
  auto at = [&](int x, int y) { return Of(&strip[y * 2216 + x * 3]); };
  const int top = 1;
  EXPECT_EQ((Rgb{0, 0, 0}), at(0, 0));
  EXPECT_EQ((Rgb{0, 0, 0}), at(MANAGER_LEFT - 1, 20));
  EXPECT_EQ((Rgb{192, 192, 192}), at(MANAGER_LEFT, top));           // off: silver stays
  EXPECT_EQ((Rgb{160, 160, 160}), at(MANAGER_LEFT + 62, top));      // on: 32 darker
  EXPECT_EQ((Rgb{0, 0, 0}), at(MANAGER_LEFT + 62 + 10, top + 10));  // not below 0
  EXPECT_EQ(0xEE, strip[MANAGER_STRIP_WIDTH * 3]) << "wrote past the strip";
}

}  // namespace
