/*
 * Checks where ComputeMainLayout puts the toolbar, status bar, search box, list pane and text
 * area, and how IsSplitterRequest tells packed values apart. Each test starts from Base and
 * changes only the inputs it is about.
 */
#include "app/mainlayout.h"

#include <gtest/gtest.h>

namespace {

bool Same(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}
#define EXPECT_RECT(l, t, w, h, r) \
  EXPECT_TRUE(Same(Rect{l, t, w, h}, r)) << r.left << "," << r.top << " " << r.width << "x" << r.height

// An 800 by 600 client in list placement with every part shown.
MainLayoutInput Base() {
  MainLayoutInput in{};
  in.clientWidth = 800;
  in.clientHeight = 600;
  in.placementMode = PLACEMENT_LIST;
  in.toolbarShown = in.statusShown = in.listShown = true;
  in.listWidth = 200;
  in.searchBoxHeight = 25;
  return in;
}

TEST(MainLayout, ListViewPutsTheListPaneLeftOfTheText) {
  MainLayout l = ComputeMainLayout(Base());
  ASSERT_TRUE(l.done);
  // The toolbar's 54 rows plus the status bar's 24 put the panes at 78, and the list gets 600 -
  // 103 = 497 rows below the search box.
  EXPECT_RECT(0, 0, 800, 54, l.toolbar);
  EXPECT_RECT(0, 54, 800, 24, l.status);
  EXPECT_RECT(0, 78, 200, 25, l.searchBox);
  EXPECT_RECT(0, 103, 200, 497, l.list);
  EXPECT_RECT(200, 78, 600, 522, l.text);
}

TEST(MainLayout, BookViewMakesTheListAStripAndTheTextFullWidth) {
  MainLayoutInput in = Base();
  in.placementMode = PLACEMENT_BOOK;
  MainLayout l = ComputeMainLayout(in);
  EXPECT_RECT(200, 78, 600, 25, l.searchBox);
  EXPECT_RECT(0, 78, 200, 27, l.list);
  EXPECT_RECT(0, 103, 800, 497, l.text);
}

TEST(MainLayout, HiddenBarsAndListGiveTheTextTheirPlace) {
  MainLayoutInput in = Base();
  in.toolbarShown = false;
  in.listShown = false;
  MainLayout l = ComputeMainLayout(in);
  EXPECT_RECT(0, 0, 800, 24, l.status);
  EXPECT_RECT(0, 24, 800, 576, l.text);
}

TEST(MainLayout, ListPaneKeepsSixtyPixelsEachSide) {
  struct {
    int listWidth, splitterX, expected;
  } cases[] = {{200, 5, 60}, {200, 795, 740}, {10, 0, 60}, {900, 0, 740}, {200, 300, 300}};
  // Widths stay within 60 and 800 - 60 = 740. A splitterX of 0 falls back to listWidth, as the 10
  // and 900 cases show, while 300 overrides it.
  for (auto c : cases) {
    MainLayoutInput in = Base();
    in.listWidth = c.listWidth;
    in.splitterX = c.splitterX;
    MainLayout l = ComputeMainLayout(in);
    EXPECT_EQ(c.expected, l.list.width) << c.listWidth << " " << c.splitterX;
    EXPECT_EQ(c.expected, l.text.left);
  }
}

TEST(MainLayout, TooSmallOrSplitterRequestRecognised) {
  MainLayoutInput in = Base();
  in.clientHeight = 29;
  EXPECT_FALSE(ComputeMainLayout(in).done);
  in = Base();
  in.clientWidth = 33;
  EXPECT_FALSE(ComputeMainLayout(in).done);

  // The high word 1032 lies above the third argument 1024; with 600, below it, the value is an
  // ordinary size.
  EXPECT_TRUE(IsSplitterRequest(0, (1032u << 16) | 250, 1024));
  EXPECT_FALSE(IsSplitterRequest(0, (1032u << 16) | 0, 1024));    // no x
  EXPECT_FALSE(IsSplitterRequest(2, (1032u << 16) | 250, 1024));  // maximised, not ours
  EXPECT_FALSE(IsSplitterRequest(0, (600u << 16) | 250, 1024));   // a real size
}

}  // namespace
