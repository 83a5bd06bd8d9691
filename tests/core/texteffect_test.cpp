/*
 * Tests the pixel routines from view/surface.h on small 24-bit buffers. They cover the text effect
 * pass that tints pixels around ink toward the text colour, and the clamping of stored effect kind
 * and strength together with their factors. They also cover the chapter-title shine, which
 * captures inked columns, grades a grey ramp per column and decides whether the animation goes on.
 * Page and Screen each keep a background copy equal to the starting surface. Pixels that differ
 * from that copy are what the routines treat as ink, as the inside case of strength 4 shows.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "view/surface.h"

namespace {

// ---- Text effects ------------------------------------------------------------------------

struct Page {
  // A 7 by 7 page filled with grey 200.
  int width = 7, height = 7;
  std::vector<uint8_t> surface, background;
  Page() : surface(BmpStride(7, 24) * 7, 200), background(surface) {}
  // At indexes stored rows directly, without flipping them, using BmpStride bytes per row and
  // three bytes per pixel.
  uint8_t* At(int x, int row) { return surface.data() + BmpStride(width, 24) * row + 3 * x; }
  PixelBuffer View() { return {surface.data(), width, height, 24}; }
};

using Spot = std::pair<int, int>;  // x, stored row

// One ink pixel at (3, 3) on a grey page of 200, text colour black. Each pass
// tints the pixels left of and below ink that are not ink themselves; the
// tinted pixels are ink to the next pass, so the tint grows down and left.
TEST(TextEffect, EachKindAndStrengthTintsTheExpectedPixels) {
  struct Case {
    int kind, strength;
    std::map<Spot, int> tinted;  // grey value of every pixel that changes
  };
  // With black text the first ring is 161. m = (200 + 1 + 0) / 2 = 100, then 100 + trunc(101 /
  // 1.644) = 161, using the shadow factor checked further down. Outside and inside use other
  // factors, so their first rings differ.
  const Case cases[] = {
      {TEXT_EFFECT_SHADOW, 1, {{{2, 3}, 161}, {{3, 2}, 161}}},
      {TEXT_EFFECT_SHADOW, 2, {{{2, 3}, 161}, {{3, 2}, 161}, {{2, 2}, 180}, {{3, 1}, 181}}},
      {TEXT_EFFECT_SHADOW,
       3,
       {{{2, 3}, 161}, {{3, 2}, 161}, {{2, 2}, 180}, {{3, 1}, 181}, {{2, 1}, 190}, {{3, 0}, 191}}},
      {TEXT_EFFECT_SHADOW,
       4,
       {{{2, 3}, 161},
        {{3, 2}, 161},
        {{2, 2}, 180},
        {{3, 1}, 181},
        {{2, 1}, 190},
        {{3, 0}, 191},
        {{2, 0}, 195}}},
      {TEXT_EFFECT_OUTSIDE, 1, {{{2, 3}, 232}, {{3, 2}, 232}}},
      {TEXT_EFFECT_OUTSIDE, 2, {{{2, 3}, 232}, {{3, 2}, 232}, {{2, 2}, 173}, {{3, 1}, 173}}},
      {TEXT_EFFECT_OUTSIDE,
       3,
       {{{2, 3}, 232}, {{3, 2}, 232}, {{2, 2}, 205}, {{3, 1}, 205}, {{2, 1}, 192}, {{3, 0}, 192}}},
      {TEXT_EFFECT_OUTSIDE,
       4,
       {{{2, 3}, 232},
        {{3, 2}, 232},
        {{2, 2}, 205},
        {{3, 1}, 205},
        {{2, 1}, 192},
        {{3, 0}, 192},
        {{2, 0}, 186}}},
      {TEXT_EFFECT_INSIDE, 1, {{{2, 3}, 212}, {{3, 2}, 212}}},
      {TEXT_EFFECT_INSIDE, 2, {{{2, 3}, 212}, {{3, 2}, 212}, {{2, 2}, 218}, {{3, 1}, 218}}},
      {TEXT_EFFECT_INSIDE,
       3,
       {{{2, 3}, 191}, {{3, 2}, 191}, {{2, 2}, 209}, {{3, 1}, 209}, {{2, 1}, 219}, {{3, 0}, 219}}},
      // Pass 2 tints to 200, the background itself: not ink, so nothing spreads further.
      {TEXT_EFFECT_INSIDE, 4, {{{2, 3}, 174}, {{3, 2}, 174}}},
  };
  const uint8_t black[3] = {0, 0, 0};
  for (const Case& c : cases) {
    Page page;
    // Each case starts from a fresh page with one black pixel. All three bytes are checked,
    // because a grey background and black text give equal channels.
    std::fill(page.At(3, 3), page.At(3, 3) + 3, 0);
    ASSERT_EQ(SURFACE_OK,
              TextEffectPass(page.View(), page.background.data(), c.kind, c.strength, black));
    for (int row = 0; row < 7; ++row)
      for (int x = 0; x < 7; ++x) {
        auto found = c.tinted.find({x, row});
        // The expected value is 0 at the ink, the listed grey where a pixel is tinted, and the
        // untouched 200 everywhere else. Stray tinting anywhere on the page therefore fails.
        const int want = x == 3 && row == 3 ? 0 : found != c.tinted.end() ? found->second : 200;
        for (int k = 0; k < 3; ++k)
          EXPECT_EQ(want, page.At(x, row)[k])
              << "kind " << c.kind << " strength " << c.strength << " at " << x << "," << row;
      }
  }
}

TEST(TextEffect, TintsEachByteTowardTheTextColourInBlueGreenRedOrder) {
  Page page;
  std::fill(page.At(3, 3), page.At(3, 3) + 3, 0);
  const uint8_t reddish[3] = {0, 0, 100};  // blue, green, red
  TextEffectPass(page.View(), page.background.data(), TEXT_EFFECT_SHADOW, 1, reddish);
  // red: m = (200 + 1 + 100) / 2 = 150, 150 + trunc(51 / 1.644) = 181
  EXPECT_EQ(161, page.At(2, 3)[0]);
  EXPECT_EQ(161, page.At(2, 3)[1]);
  EXPECT_EQ(181, page.At(2, 3)[2]);
}

TEST(TextEffect, LeftNeighbourNeedsTwoPlainPixelsBeforeTheInk) {
  Page page;
  std::fill(page.At(2, 3), page.At(2, 3) + 3, 0);  // only one plain pixel (x = 1) before it
  const uint8_t black[3] = {0, 0, 0};
  TextEffectPass(page.View(), page.background.data(), TEXT_EFFECT_OUTSIDE, 1, black);
  // Column 0 is a border column, so x = 1 is the only plain pixel left of the ink. It stays 200,
  // while the pixel at stored row 2 next to the ink is still tinted as usual.
  EXPECT_EQ(200, page.At(1, 3)[0]);
  EXPECT_EQ(232, page.At(2, 2)[0]);
  // The border rows and columns are never visited.
  Page edge;
  std::fill(edge.At(0, 3), edge.At(0, 3) + 3, 0);
  std::fill(edge.At(3, 0), edge.At(3, 0) + 3, 0);
  // Even at strength 4, with ink only on row 0 and column 0, every other pixel must keep 200.
  TextEffectPass(edge.View(), edge.background.data(), TEXT_EFFECT_OUTSIDE, 4, black);
  for (int row = 0; row < 7; ++row)
    for (int x = 0; x < 7; ++x)
      if (!((x == 0 && row == 3) || (x == 3 && row == 0))) {
        EXPECT_EQ(200, edge.At(x, row)[0]) << x << "," << row;
      }
}

TEST(TextEffect, StoredKindAndStrengthAreHeldToTheirRanges) {
  struct Case {
    int kind, strength, wantKind, wantStrength;
    double f1, f2;
  };
  const Case cases[] = {
      {3, 0, TEXT_EFFECT_SHADOW, 1, 1.644, 0},   {-1, 9, TEXT_EFFECT_SHADOW, 4, 1.644, 0},
      {1, 2, TEXT_EFFECT_OUTSIDE, 2, 0.76, 0.8}, {1, 3, TEXT_EFFECT_OUTSIDE, 3, 0.76, 0.95},
      {2, 1, TEXT_EFFECT_INSIDE, 1, 0.9, 1.06},  {2, 3, TEXT_EFFECT_INSIDE, 3, 1.1, 1.07},
      {2, 7, TEXT_EFFECT_INSIDE, 4, 1.35, 1.07},
  };
  for (const Case& c : cases) {
    int kind = c.kind, strength = c.strength;
    // Kinds 3 and -1 become shadow, and strength is held to 1..4: 0 becomes 1, and 9 and 7 become
    // 4.
    NormalizeTextEffect(&kind, &strength);
    EXPECT_EQ(c.wantKind, kind);
    EXPECT_EQ(c.wantStrength, strength);
    double f1, f2;
    // The factors receive the raw values, so TextEffectFactors must clamp on its own. Kind 3 with
    // strength 0 gives the shadow pair 1.644 and 0, and kind 2 with 7 gives the inside strength-4
    // pair.
    TextEffectFactors(c.kind, c.strength, &f1, &f2);
    EXPECT_DOUBLE_EQ(c.f1, f1) << c.kind << " " << c.strength;
    EXPECT_DOUBLE_EQ(c.f2, f2) << c.kind << " " << c.strength;
  }
  Page page;
  const uint8_t black[3] = {0, 0, 0};
  // An 8-bit view of the same bytes returns SURFACE_BAD_BITS.
  PixelBuffer eight{page.surface.data(), 7, 7, 8};
  EXPECT_EQ(SURFACE_BAD_BITS, TextEffectPass(eight, page.background.data(), 0, 1, black));
}

// ---- Chapter title shine -----------------------------------------------------------------

struct Screen {
  int width, height;
  std::vector<uint8_t> surface, background;
  // The screen is filled with 50 and its background copy matches, so only pixels changed by Ink
  // differ from it.
  Screen(int w, int h)
      : width(w), height(h), surface(BmpStride(w, 24) * h, 50), background(surface) {}
  void Ink(int x, int y) {  // screen coordinates, top-down
    // Screen y counts from the top while rows are stored bottom-up, so y maps to stored row height
    // - 1 - y. Clearing the green byte alone is enough to mark ink.
    surface[BmpStride(width, 24) * (height - 1 - y) + 3 * x + 1] = 0;
  }
  PixelBuffer View() { return {surface.data(), width, height, 24}; }
};

// Only the first count entries of y are meaningful.
std::vector<int> Rows(const TitleColumn& c) { return std::vector<int>(c.y, c.y + c.count); }

TEST(TitleShine, CaptureRecordsInkedRowsWithinTheTitleLine) {
  Screen s(60, 30);
  s.Ink(10, 6);
  s.Ink(10, 9);
  s.Ink(10, 13);  // below the title's lower edge
  s.Ink(20, 4);   // above the page start
  s.Ink(5, 7);    // left of x = 8
  s.Ink(51, 7);   // x = w - 9, the last column
  s.Ink(52, 7);
  TitleColumns title;
  // Rows run from 5 down to the nearer lower limit, here the title edge 12 rather than 5 + 10. So
  // rows 6 and 9 at x = 10 are kept and row 13 is dropped. Column 20 is not counted, since its
  // only ink lies above the start.
  TitleScan scan{false, 0, 5, 12, 10};
  ASSERT_EQ(2, CaptureTitle(&title, s.View(), s.background.data(), scan));
  EXPECT_EQ(10, title.column[0].x);
  EXPECT_EQ((std::vector<int>{6, 9}), Rows(title.column[0]));
  EXPECT_EQ(51, title.column[1].x);
  EXPECT_EQ((std::vector<int>{7}), Rows(title.column[1]));

  // One line height below the start, when the title's edge is lower.
  scan.titleBottom = 30;
  scan.lineHeight = 5;
  ASSERT_EQ(2, CaptureTitle(&title, s.View(), s.background.data(), scan));
  EXPECT_EQ((std::vector<int>{6, 9}), Rows(title.column[0]));
  // With the edge moved to 30, the line height sets the limit. 5 + 5 = 10 kept row 9, but 5 + 4 =
  // 9 drops it, so the limit row itself is excluded.
  scan.lineHeight = 4;
  ASSERT_EQ(2, CaptureTitle(&title, s.View(), s.background.data(), scan));
  EXPECT_EQ((std::vector<int>{6}), Rows(title.column[0]));
}

TEST(TitleShine, BookViewScansOnePage) {
  Screen s(60, 20);
  for (int x : {7, 8, 21, 22, 37, 38, 51, 52}) s.Ink(x, 3);
  TitleColumns title;
  // In book view each half of the 60-pixel screen is scanned like a whole screen. The left page
  // keeps x from 8 to 21 = 30 - 9, and the right page keeps x from 38 = 30 + 8 to 51, so 7, 22, 37
  // and 52 fall outside.
  TitleScan left{true, 0, 0, 20, 10}, right{true, 1, 0, 20, 10};
  ASSERT_EQ(2, CaptureTitle(&title, s.View(), s.background.data(), left));
  EXPECT_EQ(8, title.column[0].x);
  EXPECT_EQ(21, title.column[1].x);
  ASSERT_EQ(2, CaptureTitle(&title, s.View(), s.background.data(), right));
  EXPECT_EQ(38, title.column[0].x);
  EXPECT_EQ(51, title.column[1].x);
}

TEST(TitleShine, CaptureStopsAt2000ColumnsAnd300Rows) {
  Screen wide(2100, 3);
  for (int x = 0; x < 2100; ++x) wide.Ink(x, 1);
  TitleColumns title;
  // Every column of the 2100-wide line is inked, but only 2000 are kept. They start at x = 8, so
  // the last is 8 + 1999 = 2007.
  EXPECT_EQ(2000, CaptureTitle(&title, wide.View(), wide.background.data(), {false, 0, 0, 3, 3}));
  EXPECT_EQ(2007, title.column[1999].x);

  Screen tall(20, 320);
  for (int y = 0; y < 320; ++y) tall.Ink(10, y);
  // A 320-row column keeps its first 300 rows, 0 to 299.
  ASSERT_EQ(1, CaptureTitle(&title, tall.View(), tall.background.data(), {false, 0, 0, 320, 320}));
  EXPECT_EQ(300, title.column[0].count);
  EXPECT_EQ(299, title.column[0].y[299]);
}

TEST(TitleShine, GreysRiseToTheMiddleAndFallAgain) {
  // n = 10: k = 64 div 5 = 12
  const int n10[10] = {192, 204, 216, 228, 240, 252, 240, 228, 216, 204};
  // The grey rises by k from 192 up to index n / 2 = 5, where it reaches 252, then falls by k on
  // the way back.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(n10[i], TitleShineGrey(10, i)) << i;
  EXPECT_EQ(192, TitleShineGrey(2, 0));
  EXPECT_EQ(255, TitleShineGrey(2, 1));  // 192 + 64, held to 255
  EXPECT_EQ(255, TitleShineGrey(3, 2));

  TitleColumns title;
  title.count = 3;
  title.column.resize(3);
  title.column[0] = {40, 1, {7}};
  title.column[1] = {41, 4, {5, 6, 8, 9}};
  uint8_t grey[TITLE_MAX_ROWS];
  TitleStrip strip{};
  EXPECT_FALSE(TitleShineColumn(title, 0, grey, &strip));  // a single row is skipped
  // Column 1 has four rows, so its greys follow TitleShineGrey(4, i). k = 64 div 2 = 32 gives 192,
  // 224, 256 held to 255, and 224. The strip runs from the first row, 5, to the last, 9.
  ASSERT_TRUE(TitleShineColumn(title, 1, grey, &strip));
  EXPECT_EQ(41, strip.x);
  EXPECT_EQ(5, strip.yFirst);
  EXPECT_EQ(9, strip.yLast);
  EXPECT_EQ((std::vector<int>{192, 224, 255, 224}),
            (std::vector<int>{grey[0], grey[1], grey[2], grey[3]}));
  EXPECT_FALSE(TitleShineColumn(title, 2, grey, &strip));  // no rows
  // Index 3 equals the column count and -1 lies before the start. Both return false instead of
  // reading outside the table.
  EXPECT_FALSE(TitleShineColumn(title, 3, grey, &strip));
  EXPECT_FALSE(TitleShineColumn(title, -1, grey, &strip));
}

TEST(TitleShine, OnlyMouseMovementLetsTheAnimationGoOn) {
  // The animation goes on with the first flag set, the second clear, and either no message or a
  // client or non-client mouse move. A key or a click ends it, and so does either flag being
  // changed.
  EXPECT_TRUE(TitleAnimationGoesOn(true, false, 0));
  EXPECT_TRUE(TitleAnimationGoesOn(true, false, MSG_MOUSEMOVE));
  EXPECT_TRUE(TitleAnimationGoesOn(true, false, MSG_NCMOUSEMOVE));
  EXPECT_FALSE(TitleAnimationGoesOn(true, false, 0x0100));  // a key
  EXPECT_FALSE(TitleAnimationGoesOn(true, false, 0x0201));  // a click
  EXPECT_FALSE(TitleAnimationGoesOn(false, false, 0));
  EXPECT_FALSE(TitleAnimationGoesOn(true, true, 0));
}

}  // namespace
