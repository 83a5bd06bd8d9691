// A two-word search over four loaded languages with the English one as the
// search language, with the native comparison (target: under 20 ms).
// Needs the installation: TARVA_INSTALL_DIR.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/appstate.h"
#include "app/settings.h"
#include "find/collate.h"
#include "find/search.h"
#include "text/catalog.h"
#include "text/textdb.h"

namespace {

namespace fs = std::filesystem;

// Slot order follows this list, so the English file must stay second to match kEnglishSlot.
const char* const kFiles[] = {"ARABICNT.TX_", "ENG_Q.TX_", "LATIN.TX_", "URDU.TX_"};
constexpr int kEnglishSlot = 1;

// Loads the four languages once; false (with the reason given to state)
// when the installation is not there.
bool LoadFourLanguages(benchmark::State& state) {
  // -1 means not yet tried, 0 failed, 1 loaded. The load is attempted once per process and shared
  // by every argument set. A failure is reported with the installation message only on the first
  // call; later calls get the generic one.
  static int loaded = -1;
  if (loaded < 0) {
    loaded = 0;
    const char* install = std::getenv("TARVA_INSTALL_DIR");
    std::error_code ec;
    if (!install || !*install || !fs::is_directory(fs::path(install) / "qtext", ec)) {
      state.SkipWithError("TARVA_INSTALL_DIR is not set or has no qtext folder");
      return false;
    }
    const fs::path scratch = fs::temp_directory_path(ec) / "tarva-search-bench";
    fs::create_directories(scratch, ec);
    CopyBounded(installDirectory, sizeof installDirectory, install);
    CopyBounded(userDataDirectory, sizeof userDataDirectory, scratch.string().c_str());
    loadedCount = 0;
    for (const char* name : kFiles) {
      const uintmax_t size = fs::file_size(fs::path(install) / "qtext" / name, ec);
      DescribeFile(name, ec ? 0 : static_cast<uint32_t>(size), &loadedSlots[loadedCount++]);
    }
    // Loading can succeed with fewer slots, so loadedCount is checked too.
    loaded = LoadTexts(nullptr, 0) == LOAD_OK && loadedCount == 4 ? 1 : 0;
  }
  if (!loaded) state.SkipWithError("the four languages could not be loaded");
  return loaded == 1;
}

void SetSearchText(const char16_t* text) {
  int n = 0;
  // Copies at most SEARCH_TEXT_UNITS - 1 units and always terminates, so longer text is cut short
  // rather than overflowing.
  for (; text[n] && n < SEARCH_TEXT_UNITS - 1; ++n) settings.searchText[n] = text[n];
  settings.searchText[n] = 0;
}

void BM_TwoWordSearch(benchmark::State& state) {
  if (!LoadFourLanguages(state)) return;
  BindCollation(nullptr);
  settings.searchLanguage = kEnglishSlot;
  // The first argument sets case sensitivity and the second sets near. Word matching and the
  // current-chapter limit stay off, so the whole text is searched.
  settings.searchOptions[OPTION_CASE_SENSITIVE] = static_cast<int32_t>(state.range(0));
  settings.searchOptions[OPTION_NEAR] = static_cast<int32_t>(state.range(1));
  settings.searchOptions[OPTION_WORD_SENSITIVE] = 0;
  settings.searchOptions[OPTION_CURRENT_CHAPTER] = 0;
  SetSearchText(u"the mercy");
  for (auto _ : state) {
    // FindCases fills caseTable from the settings each iteration. The count is read so the work is
    // kept.
    FindCases();
    benchmark::DoNotOptimize(caseTable.count);
  }
  state.counters["cases"] = caseTable.count;
  state.counters["units"] = loadedTextLength;
}
// Three combinations are run: case and near are never both on.
BENCHMARK(BM_TwoWordSearch)
    ->ArgNames({"case", "near"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
