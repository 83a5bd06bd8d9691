// Timings of the view under Wine with real fonts and Uniscribe; they run only
// with TARVA_VIEW_BENCH set (bench/view_bench.sh) and print their figures.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "view/shaping_win.h"
#include "view_fixture.h"

namespace {

using viewtest::ViewWin;

double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

struct Figures {
  double best, median;
};

template <class F>
Figures Time(int runs, F f) {
  std::vector<double> ms;
  for (int k = 0; k < runs; ++k) {
    const double start = Now();
    f(k);
    ms.push_back(Now() - start);
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

class ViewBench : public ViewWin {
 protected:
  void SetUp() override {
    if (!std::getenv("TARVA_VIEW_BENCH")) GTEST_SKIP() << "timings run with TARVA_VIEW_BENCH set";
    ViewWin::SetUp();
  }
};

TEST_F(ViewBench, LayoutAndRenderChapterTwoInFourLanguages) {
  VIEW_LOAD({"ARABIC.TX_", "ENG_Q.TX_", "LATIN.TX_", "URDU.TX_"});
  settings.shownChapter = 2;
  for (int placement : {PLACEMENT_LIST, PLACEMENT_BOOK}) {
    settings.placementMode = placement;
    ASSERT_NE(LAYOUT_NOTHING, LayoutChapter(2, LayoutFromStart));  // the surface for this view
    // Cold: nothing shaped yet, as at the first start or after a change of
    // fonts; stored: a later start, with the word measures read back from
    // the file the previous run wrote (reading it is timed too); warm: a
    // re-layout (a resize, or coming back to the chapter).
    std::vector<double> coldMs, storedMs;
    const std::string store = viewtest::ScratchName("measures.dat");
    double readMs = 0;
    for (int k = 0; k < 3; ++k) {
      ForgetShapedMeasures();
      RebuildMeasures(0);
      double start = Now();
      LayoutChapter(2, LayoutFromStart);
      coldMs.push_back(Now() - start);
      ASSERT_TRUE(SaveShapedMeasures(store.c_str()));
      ForgetShapedMeasures();
      RebuildMeasures(0);
      start = Now();
      ASSERT_TRUE(LoadShapedMeasures(store.c_str()));
      readMs = Now() - start;
      LayoutChapter(2, LayoutFromStart);
      storedMs.push_back(Now() - start);
    }
    DeleteFileA(store.c_str());
    std::sort(coldMs.begin(), coldMs.end());
    std::sort(storedMs.begin(), storedMs.end());
    const Figures cold{coldMs.front(), coldMs[1]};
    std::printf("%s view: layout with stored measures best %.1f ms median %.1f ms "
                "(reading them %.1f ms)\n",
                placement == PLACEMENT_BOOK ? "book" : "list", storedMs.front(), storedMs[1],
                readMs);
    const Figures layout = Time(5, [](int) { LayoutChapter(2, LayoutFromStart); });
    const int lines = viewState.lineCount;
    const int step = std::max<int>(
        placement == PLACEMENT_BOOK ? viewState.linesPerSpread : viewState.linesPerPage, 1);
    int drawn = 0;
    const Figures render = Time(20, [&](int k) {
      viewState.topLine = (k * step * 7) % std::max(lines - step, 1);
      drawn += RenderPage(2, nullptr, RenderOffscreen) == RENDER_DRAWN;
    });
    EXPECT_EQ(20, drawn);
    std::printf(
        "%s view, %d lines: layout cold best %.1f ms median %.1f ms, warm best %.1f ms "
        "median %.1f ms; render best %.1f ms median %.1f ms\n",
        placement == PLACEMENT_BOOK ? "book" : "list", lines, cold.best, cold.median, layout.best,
        layout.median, render.best, render.median);
  }
}

}  // namespace
