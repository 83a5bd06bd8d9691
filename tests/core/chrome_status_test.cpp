/*
 * Checks status bar field layout, text storage and progress bar arithmetic, each on a
 * StatusBarState value.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "chrome/statusbar.h"

namespace {

// The expected ends fit q = width / 4 and s = q / 3, at least 1: width - 2q, that plus s, width -
// q, that plus s, and width; for 100, q = 25 and s = 8 give 50, 58, 75, 83, 100.
TEST(StatusBar, FieldBoundsFollowTheClientWidth) {
  struct Case {
    int width;
    std::array<int, 5> ends;
  } cases[] = {
      {0, {6, 7, 8, 9, 10}},  // below 10 counts as 10; q = 2 < 3 gives s = 1
      {10, {6, 7, 8, 9, 10}},       {13, {7, 8, 10, 11, 13}},  // q = 3, s = 1
      {100, {50, 58, 75, 83, 100}}, {799, {401, 467, 600, 666, 799}},
  };
  for (const Case& c : cases) {
    StatusBarState s = {};
    LayoutStatusFields(s, c.width);
    EXPECT_EQ(c.ends, (std::array<int, 5>{s.ends[0], s.ends[1], s.ends[2], s.ends[3], s.ends[4]}))
        << "width " << c.width;
    // Field 0 starts at 0, and field 3 starts where field 2 ends.
    EXPECT_EQ(0, StatusFieldLeft(s, 0));
    EXPECT_EQ(s.ends[2], StatusFieldLeft(s, 3));
  }
}

// Valid fields are 0 to 4; a refused store leaves the other fields as they were, and a null text
// stores an empty one.
TEST(StatusBar, TextIsCutTo127AndBadFieldsAreRefused) {
  StatusBarState s = {};
  ResetStatusBar(s);
  EXPECT_STREQ("start.mp3", s.text[1]);
  const std::string longText(300, 'x');
  ASSERT_TRUE(StoreStatusText(s, longText.c_str(), 4));
  EXPECT_EQ(std::string(127, 'x'), s.text[4]);
  ASSERT_TRUE(StoreStatusText(s, "Text copied onto Clipboard", 0));
  EXPECT_STREQ("Text copied onto Clipboard", s.text[0]);
  ASSERT_TRUE(StoreStatusText(s, nullptr, 0));
  EXPECT_STREQ("", s.text[0]);
  EXPECT_FALSE(StoreStatusText(s, "x", 5));
  EXPECT_FALSE(StoreStatusText(s, "x", -1));
  EXPECT_STREQ("start.mp3", s.text[1]);
}

TEST(StatusBar, ProgressBarLength) {
  // The results fit (first argument - 1) x done / total, capped at that maximum and 0 for a zero
  // total: 100 x 30 / 60 = 50.
  EXPECT_EQ(0, ProgressBarLength(101, 0, 60));
  EXPECT_EQ(50, ProgressBarLength(101, 30, 60));
  EXPECT_EQ(100, ProgressBarLength(101, 60, 60));
  EXPECT_EQ(100, ProgressBarLength(101, 90, 60));  // never past the field
  EXPECT_EQ(0, ProgressBarLength(101, 5, 0));
  // 99 x 4000000000 needs more than 32 bits, so the 99 shows the product does not wrap.
  EXPECT_EQ(99, ProgressBarLength(100, 4000000000u, 4000000000u));
}

}  // namespace
