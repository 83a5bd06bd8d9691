// The two-word search under Wine through CompareStringW over ARABICNT,
// ENG_Q, LATIN and URDU with ENG_Q searched (target: under 300 ms). Runs
// only with TARVA_SEARCH_BENCH set (bench/search_bench.sh) and prints its
// figures.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "find/collate.h"
#include "find/collate_win.h"
#include "find/search.h"
#include "view_fixture.h"

namespace {

using viewtest::ViewWin;

// Milliseconds from the performance counter; only the difference between two calls means anything.
double NowMs() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

class SearchBench : public ViewWin {
 protected:
  void SetUp() override {
    // Skipped before ViewWin::SetUp, so a skipped run loads no texts.
    if (!std::getenv("TARVA_SEARCH_BENCH"))
      GTEST_SKIP() << "timings run with TARVA_SEARCH_BENCH set";
    ViewWin::SetUp();
  }
  void TearDown() override {
    // Collation and find hooks are cleared so later tests get the defaults.
    BindCollation(nullptr);
    BindFindHooks(FindHooks{});
    ViewWin::TearDown();
  }
};

// Fills the search box with "the mercy", cut to capacity - 1 units and zero-terminated; it returns
// the unit count, 9 when the text fits.
int ReadTwoWords(uint16_t* out, int capacity) {
  const char16_t text[] = u"the mercy";
  int n = 0;
  for (; text[n] && n < capacity - 1; ++n) out[n] = text[n];
  out[n] = 0;
  return n;
}

TEST_F(SearchBench, TwoWordsInFourLanguagesThroughCompareStringW) {
  VIEW_LOAD({"ARABICNT.TX_", "ENG_Q.TX_", "LATIN.TX_", "URDU.TX_"});
  BindWin32Collation();
  FindHooks hooks{};
  hooks.readSearchBox = ReadTwoWords;
  BindFindHooks(hooks);
  settings.searchLanguage = 1;
  const struct {
    const char* name;
    int caseSensitive, nearWords;
  } kinds[] = {{"no options", 0, 0}, {"case sensitive", 1, 0}, {"near", 0, 1}};
  for (const auto& kind : kinds) {
    settings.searchOptions[OPTION_CASE_SENSITIVE] = kind.caseSensitive;
    settings.searchOptions[OPTION_NEAR] = kind.nearWords;
    std::vector<double> ms;
    // Seven runs per option set; after sorting, the front is the best time and ms[3] the median.
    for (int k = 0; k < 7; ++k) {
      const double start = NowMs();
      ASSERT_EQ(FIND_DONE, FindCases());
      ms.push_back(NowMs() - start);
    }
    std::sort(ms.begin(), ms.end());
    // The search must have found some cases.
    EXPECT_GT(caseTable.count, 0);
    std::printf("two-word search, %s, %u units, %d cases: best %.1f ms median %.1f ms\n", kind.name,
                loadedTextLength, static_cast<int>(caseTable.count), ms.front(), ms[ms.size() / 2]);
  }
}

}  // namespace
