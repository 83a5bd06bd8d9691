/*
 * Tests the page-turn module in three layers: the schedule of which of the 20 frames are drawn and
 * how, the angles that move the sheet, and the pixels of rendered frames. Each rendering test
 * prepares working memory for one image size and bit depth. It then begins a turn with two source
 * images and pulls frames until PageTurnNextFrame returns zero, inspecting each one. At 8 bits,
 * pixel values trace back to the image they came from. At 24 bits, the tests look for light and
 * shadow values, and the last test checks the refusals for bad sizes, depths and directions.
 */
#include "view/pageturn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "view/surface.h"

namespace {

// Collects the frame numbers of the first count steps, so a whole schedule compares as one vector.
std::vector<int> Frames(const PageTurnStep* steps, int count) {
  std::vector<int> frames;
  for (int i = 0; i < count; ++i) frames.push_back(steps[i].frame);
  return frames;
}

// With the third option off, all 20 frames are drawn whatever the view or fourth option. With it
// on and direction 0, only five frames are drawn: a different set for book and list view, each
// from a fresh copy and shaded.
TEST(PageTurnSchedule, FrameCountsPerOption) {
  PageTurnStep steps[PAGE_TURN_FRAMES];
  std::vector<int> all;
  // The full schedule, frames 0 to 19.
  for (int f = 0; f < 20; ++f) all.push_back(f);
  for (bool book : {false, true})
    for (bool flat : {false, true}) {
      const int count = PageTurnSchedule({book, 1, false, flat}, steps);
      EXPECT_EQ(all, Frames(steps, count));
    }
  for (bool flat : {false, true}) {
    int count = PageTurnSchedule({true, 0, true, flat}, steps);
    EXPECT_EQ((std::vector<int>{0, 5, 8, 11, 13}), Frames(steps, count));
    for (int i = 0; i < count; ++i) EXPECT_TRUE(steps[i].freshCopy && steps[i].shading);
    count = PageTurnSchedule({false, 0, true, flat}, steps);
    EXPECT_EQ((std::vector<int>{6, 10, 13, 16, 19}), Frames(steps, count));
    for (int i = 0; i < count; ++i) EXPECT_TRUE(steps[i].freshCopy && steps[i].shading);
  }
}

// With the fourth option off, every step starts from a fresh copy and is shaded. With it on, only
// chosen frames do, and the rest draw over the previous frame.
TEST(PageTurnSchedule, FlatPageRedrawsOnlyChosenFrames) {
  PageTurnStep steps[PAGE_TURN_FRAMES];
  PageTurnSchedule({true, 1, false, false}, steps);
  for (const PageTurnStep& s : steps) EXPECT_TRUE(s.freshCopy && s.shading) << s.frame;

  // Runs a direction-0 schedule with the fourth option on and records which frames start fresh and
  // which are shaded.
  auto flags = [&](bool bookView, std::vector<int>* fresh, std::vector<int>* shaded) {
    PageTurnSchedule({bookView, 0, false, true}, steps);
    for (const PageTurnStep& s : steps) {
      if (s.freshCopy) fresh->push_back(s.frame);
      if (s.shading) shaded->push_back(s.frame);
    }
  };
  std::vector<int> fresh, shaded;
  flags(true, &fresh, &shaded);
  // Frames 1 to 3, 13, 15, 17 and 19 draw over the last frame. In book view, 1 to 3 and 19 are
  // still shaded while 13, 15 and 17 are not.
  EXPECT_EQ((std::vector<int>{0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18}), fresh);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 19}), shaded);
  fresh.clear();
  shaded.clear();
  flags(false, &fresh, &shaded);
  EXPECT_EQ((std::vector<int>{0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18}), fresh);
  // Same fresh frames as book view; list view differs only in leaving frame 1 unshaded.
  EXPECT_EQ((std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 19}), shaded);
}

// The angles each drawn frame is drawn with, and those after the last.
std::vector<PageTurnAngles> AnglesOf(const PageTurnOptions& options) {
  PageTurnStep steps[PAGE_TURN_FRAMES];
  const int count = PageTurnSchedule(options, steps);
  PageTurnAngles angles = PageTurnStartAngles(options);
  std::vector<PageTurnAngles> seen;
  for (int i = 0; i < count; ++i) {
    seen.push_back(angles);
    // Advance gets the scheduled frame number, not the loop index, so a short schedule uses the
    // rate that applies to that frame.
    PageTurnAdvance(options, steps[i].frame, &angles);
  }
  // The angles after the last advance are kept too, so the final position can be checked.
  seen.push_back(angles);
  return seen;
}

TEST(PageTurnSchedule, AnglesStartAndMoveAsTheOptionsSay) {
  struct Case {
    PageTurnOptions options;
    PageTurnAngles first, second, end;
  };
  const Case cases[] = {
      // book view: c by 8, 12, 6, 2 per frame; a up 2 below frame 10, down 2 from it
      {{true, 1, false, false}, {90, 0, 200}, {92, 0, 208}, {90, 0, 340}},
      {{true, 0, false, false}, {90, 0, 160}, {92, 0, 152}, {90, 0, 20}},
      // short: 37 more below frame 10, 17 more from it, per drawn frame
      {{true, 1, true, false}, {90, 0, 200}, {92, 0, 245}, {92, 0, 389}},
      {{true, 0, true, true}, {90, 0, 160}, {92, 0, 115}, {92, 0, -29}},
      // list view
      {{false, 1, false, false}, {74, 0, 174}, {77.4, 0, 174}, {142, 0, 174}},
      {{false, 0, false, true}, {120, 0, 174}, {119, 0, 174.2}, {100, 0, 178}},
      {{false, 1, true, false}, {74, 0, 174}, {84, -2, 170}, {124, -10, 154}},
      {{false, 0, true, false}, {120, 0, 174}, {114, 0, 176}, {90, 0, 184}},
  };
  // The list-view angles move in fractions (77.4, 174.2), hence the 1e-9 tolerance. In book view,
  // a rises 2 on frames below 10 and falls 2 from frame 10 on: 10 up and 10 down return a full
  // turn to 90, while the short schedule's three up and two down end at 92.
  for (const Case& c : cases) {
    const std::vector<PageTurnAngles> seen = AnglesOf(c.options);
    const PageTurnAngles* want[3] = {&c.first, &c.second, &c.end};
    const PageTurnAngles* got[3] = {&seen[0], &seen[1], &seen.back()};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(want[k]->a, got[k]->a, 1e-9) << k;
      EXPECT_NEAR(want[k]->b, got[k]->b, 1e-9) << k;
      EXPECT_NEAR(want[k]->c, got[k]->c, 1e-9) << k;
    }
  }
  // Frames 0, 5, 8, 11 and 13 add 8+37, 12+37, 12+37, 6+17 and 6+17 to c. That gives 200, 245,
  // 294, 343 and 366 at the drawn frames, and 389 after the last.
  const std::vector<PageTurnAngles> book = AnglesOf({true, 1, true, false});
  EXPECT_EQ((std::vector<double>{200, 245, 294, 343, 366}),
            (std::vector<double>{book[0].c, book[1].c, book[2].c, book[3].c, book[4].c}));
}

// ---- Rendering -------------------------------------------------------------------------
// At 8 bits the sheet copies palette indices without light or shadow, so
// every pixel of a frame can be traced to the image it came from.

struct Turn {
  int width, height;
  size_t size;
  std::vector<uint8_t> a, b, frame;
  PageTurn turn;
  // All three buffers get the size of one 8-bit image of w by h. A failed Prepare is recorded, but
  // construction still finishes.
  Turn(int w, int h)
      : width(w), height(h), size(PixelImageSize(w, h, 8)), a(size), b(size), frame(size) {
    EXPECT_EQ(PAGE_TURN_OK, PageTurnPrepare(&turn, w, h, 8));
  }
  // Rows are addressed through BmpStride, so a row may hold padding past width.
  uint8_t& A(int x, int row) { return a[BmpStride(width, 8) * row + x]; }
  uint8_t& B(int x, int row) { return b[BmpStride(width, 8) * row + x]; }
  uint8_t F(int x, int row) const { return frame[BmpStride(width, 8) * row + x]; }
  // Runs the turn; calls look after every frame.
  int Run(const PageTurnOptions& options, const std::function<void()>& look) {
    EXPECT_EQ(PAGE_TURN_OK, PageTurnBegin(&turn, a.data(), b.data(), options));
    int frames = 0;
    // Each call writes one frame into the buffer; the loop ends when NextFrame returns zero, so
    // frames counts only drawn frames.
    while (PageTurnNextFrame(&turn, frame.data())) {
      ++frames;
      look();
    }
    return frames;
  }
};

// Book view: A's value 10 (the spread under the sheet), B's left half 100 +
// column (the front, the old page) and right half 150 + column (the back).
void FillBook(Turn* t) {
  const int half = t->width / 2;
  for (int row = 0; row < t->height; ++row)
    for (int x = 0; x < t->width; ++x) {
      t->A(x, row) = 10;
      // At width 160, the left half holds 20..99 and the right 150..229. No sheet pixel can equal
      // A's 10, and any value of 150 or more comes from the back.
      t->B(x, row) = static_cast<uint8_t>(x < half ? 20 + x : 150 + (x - half) % 100);
    }
}

// For each direction, every frame's sheet centre (mean x of pixels other than 10) must move
// strictly toward the other half. The count of back pixels starts at zero and never falls.
TEST(PageTurnRender, BookViewSheetCrossesTheSpineOneWay) {
  for (int direction : {0, 1}) {
    Turn t(160, 90);
    FillBook(&t);
    const int half = 80;
    std::vector<double> centres;
    std::vector<int> backs;
    const int frames = t.Run({true, direction, false, false}, [&] {
      double sum = 0;
      int sheet = 0, back = 0;
      for (int row = 0; row < t.height; ++row)
        for (int x = 0; x < t.width; ++x) {
          const int v = t.F(x, row);
          if (v == 10) continue;
          sum += x;
          ++sheet;
          back += v >= 150;
        }
      // -1 marks a frame with no sheet pixel.
      centres.push_back(sheet ? sum / sheet : -1);
      backs.push_back(back);
    });
    ASSERT_EQ(20, frames);
    // The sheet's centre moves from the clicked half to the other, every frame.
    const int clicked = direction == 1 ? 0 : 1;
    EXPECT_EQ(clicked == 0, centres.front() < half) << direction;
    EXPECT_EQ(clicked == 0, centres.back() > half) << direction;
    for (size_t i = 1; i < centres.size(); ++i) {
      if (direction == 1)
        EXPECT_GT(centres[i], centres[i - 1]) << i;
      else
        EXPECT_LT(centres[i], centres[i - 1]) << i;
    }
    for (size_t i = 1; i < backs.size(); ++i) EXPECT_GE(backs[i], backs[i - 1]) << i;
    EXPECT_EQ(0, backs.front());
  }
}

TEST(PageTurnRender, BookViewFirstAndLastFramesShowTheOldAndNewPagesInPlace) {
  for (int direction : {0, 1}) {
    Turn t(160, 90);
    FillBook(&t);
    const int half = 80, clicked = direction == 1 ? 0 : 1;
    std::vector<std::vector<uint8_t>> frames;
    t.Run({true, direction, false, false}, [&] { frames.push_back(t.frame); });
    // The spread before the turn: the clicked page is B's left half (the front),
    // read from the spine outward when it is the right page.
    auto oldPage = [&](int x) { return clicked == 0 ? 20 + x : 20 + (x - half); };
    // After it the other page is B's right half, seen the right way round.
    auto newPage = [&](int x) { return clicked == 0 ? 150 + (x - half) : 150 + x; };
    int near = 0, total = 0;
    // The saved frame is put back in t.frame so F reads it.
    t.frame = frames.front();
    for (int row = 0; row < t.height; ++row)
      for (int x = clicked * half; x < clicked * half + half; ++x) {
        const int v = t.F(x, row);
        if (v == 10) continue;
        ++total;
        // A difference of up to 8 is allowed for resampling of the page.
        near += std::abs(v - oldPage(x)) <= 8;
      }
    // At least 70% of the clicked half must be sheet, and 90% of those pixels within 8 of the
    // expected page value.
    EXPECT_GT(total, half * t.height * 7 / 10) << direction;
    EXPECT_GT(near, total * 9 / 10) << direction;
    near = total = 0;
    t.frame = frames.back();
    for (int row = 0; row < t.height; ++row)
      for (int x = (1 - clicked) * half; x < (1 - clicked) * half + half; ++x) {
        const int v = t.F(x, row);
        if (v == 10) continue;
        ++total;
        near += std::abs(v - newPage(x)) <= 8;
      }
    EXPECT_GT(total, half * t.height * 7 / 10) << direction;
    EXPECT_GT(near, total * 9 / 10) << direction;

    // Completion in book view leaves A's 10 on the clicked half and the new page, exactly, on the
    // other half.
    PageTurnComplete(t.frame.data(), t.a.data(), t.b.data(), t.width, t.height, 8, true, direction);
    EXPECT_EQ(10, t.F(clicked * half + 5, 40));
    EXPECT_EQ(newPage((1 - clicked) * half + 5), t.F((1 - clicked) * half + 5, 40));
  }
}

// List view: A's value 10; B holds the sheet upside down, its stored row r
// being the page's row height - 1 - r: value 100 + page row.
void FillList(Turn* t) {
  for (int row = 0; row < t->height; ++row)
    for (int x = 0; x < t->width; ++x) {
      t->A(x, row) = 10;
      // At height 100, stored row 0 holds 199 and row 99 holds 100, so a value of 100 + y on
      // screen row y means the page is upright.
      t->B(x, row) = static_cast<uint8_t>(100 + (t->height - 1 - row));
    }
}

// Counts pixels other than A's 10 in each frame. Going forward that count never falls; going back
// it never rises.
TEST(PageTurnRender, ListViewCoverageGrowsForwardAndShrinksBackward) {
  for (int direction : {0, 1}) {
    Turn t(120, 100);
    FillList(&t);
    std::vector<int> covered;
    std::vector<uint8_t> last;
    t.Run({false, direction, false, false}, [&] {
      int n = 0;
      for (int row = 0; row < t.height; ++row)
        for (int x = 0; x < t.width; ++x) n += t.F(x, row) != 10;
      covered.push_back(n);
      last = t.frame;
    });
    ASSERT_EQ(20u, covered.size());
    const int all = t.width * t.height;
    for (size_t i = 1; i < covered.size(); ++i) {
      if (direction == 0)
        EXPECT_GE(covered[i], covered[i - 1]) << i;
      else
        EXPECT_LE(covered[i], covered[i - 1]) << i;
    }
    if (direction == 0) {  // the new page arrives over the old one
      EXPECT_LT(covered.front(), all / 5);
      EXPECT_GT(covered.back(), all * 9 / 10);
      // ... the right way up: its row y shows page row y.
      t.frame = last;
      int right = 0, seen = 0;
      for (int row = 0; row < t.height; ++row)
        for (int x = 0; x < t.width; ++x)
          if (t.F(x, row) >= 100) {
            ++seen;
            // A difference of up to 4 rows' worth is allowed for resampling.
            right += std::abs(t.F(x, row) - (100 + row)) <= 4;
          }
      EXPECT_GT(right, seen * 9 / 10);
    } else {  // the old page leaves, uncovering the new one
      // Going back, the old page starts over 80% covered and ends under 10%.
      EXPECT_GT(covered.front(), all * 8 / 10);
      EXPECT_LT(covered.back(), all / 10);
    }
  }
}

// In list view, direction 0 leaves B flipped upright, so row r reads 100 + r. Direction 1 leaves
// A's 10.
TEST(PageTurnRender, ListViewCompletionLeavesTheNewPage) {
  Turn t(30, 20);
  FillList(&t);
  PageTurnComplete(t.frame.data(), t.a.data(), t.b.data(), 30, 20, 8, false, 0);
  for (int row = 0; row < 20; ++row) EXPECT_EQ(100 + row, t.F(3, row));
  PageTurnComplete(t.frame.data(), t.a.data(), t.b.data(), 30, 20, 8, false, 1);
  EXPECT_EQ(10, t.F(3, 7));
}

TEST(PageTurnRender, FlatPageFramesDrawOverTheLastOne) {
  Turn t(160, 90);
  FillBook(&t);
  std::vector<std::vector<uint8_t>> flat, fresh;
  t.Run({true, 1, false, true}, [&] { flat.push_back(t.frame); });
  // Zeroing the buffer shows the fresh-copy run does not depend on what the frame held before.
  t.frame.assign(t.frame.size(), 0);
  t.Run({true, 1, false, false}, [&] { fresh.push_back(t.frame); });
  ASSERT_EQ(20u, flat.size());
  EXPECT_EQ(fresh[0], flat[0]);
  EXPECT_NE(fresh[1], flat[1]);  // leftovers of frame 0 where the sheet has moved off
  EXPECT_EQ(fresh[4], flat[4]);  // frame 4 starts from a fresh copy again
}

// A is 180 in every byte and B 120. A byte of 135 (3/4 of 180) counts as A under shadow, and any
// byte other than 120, 180 or 135 counts as lit sheet. Both must appear in each view and
// direction.
TEST(PageTurnRender, TwentyFourBitsShadeTheSheetAndItsShadow) {
  const int w = 200, h = 120;
  const size_t size = PixelImageSize(w, h, 24);
  std::vector<uint8_t> a(size, 180), b(size, 120), frame(size);
  PageTurn turn;
  ASSERT_EQ(PAGE_TURN_OK, PageTurnPrepare(&turn, w, h, 24));
  for (bool bookView : {true, false})
    for (int direction : {0, 1}) {
      ASSERT_EQ(PAGE_TURN_OK,
                PageTurnBegin(&turn, a.data(), b.data(), {bookView, direction, false, false}));
      int frames = 0, shadowed = 0, lit = 0;
      while (PageTurnNextFrame(&turn, frame.data())) {
        ++frames;
        for (size_t i = 0; i < size; ++i) {
          shadowed += frame[i] == 180 * 3 / 4;  // A under the sheet's shadow
          lit += frame[i] != 120 && frame[i] != 180 && frame[i] != 180 * 3 / 4;
        }
      }
      EXPECT_EQ(20, frames);
      EXPECT_GT(lit, 0) << bookView << direction;
      EXPECT_GT(shadowed, 0) << bookView << direction;
    }
}

// Begin without Prepare gives BAD_SIZE, and NextFrame then draws nothing. Width 1 at 24 bits is
// too small, 16 bits and direction 2 are refused as arguments, and after Release no frame is
// drawn.
TEST(PageTurnRender, RefusesWithoutWorkingMemory) {
  PageTurn turn;
  std::vector<uint8_t> a(64), b(64), frame(64);
  EXPECT_EQ(PAGE_TURN_BAD_SIZE, PageTurnBegin(&turn, a.data(), b.data(), {true, 1, false, false}));
  EXPECT_EQ(0, PageTurnNextFrame(&turn, frame.data()));
  EXPECT_EQ(PAGE_TURN_BAD_SIZE, PageTurnPrepare(&turn, 1, 10, 24));
  EXPECT_EQ(PAGE_TURN_BAD_ARGUMENT, PageTurnPrepare(&turn, 4, 4, 16));
  ASSERT_EQ(PAGE_TURN_OK, PageTurnPrepare(&turn, 4, 4, 8));
  EXPECT_EQ(PAGE_TURN_BAD_ARGUMENT,
            PageTurnBegin(&turn, a.data(), b.data(), {true, 2, false, false}));
  PageTurnRelease(&turn);
  EXPECT_EQ(0, PageTurnNextFrame(&turn, frame.data()));
}

}  // namespace
