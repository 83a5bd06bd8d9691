// The full HTML export: 115 pages written to disk with ARABIC, ENG_Q, LATIN
// and URDU loaded (target: under 1 s). Needs the installation:
// TARVA_INSTALL_DIR.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/appstate.h"
#include "app/report.h"
#include "publish/htmlexport.h"
#include "text/catalog.h"
#include "text/textdb.h"

namespace {

namespace fs = std::filesystem;

// The four text files, in the order they take slots: the loop in LoadFour fills loadedSlots from 0
// in this order.
const char* const kFiles[] = {"ARABIC.TX_", "ENG_Q.TX_", "LATIN.TX_", "URDU.TX_"};

// Bound as the message seam during the export, so every message it is asked about gets RPT_IDYES
// whatever its arguments.
int Quiet(void*, const char*, const char*, unsigned) { return RPT_IDYES; }

// Loaded here every time: other benchmarks load other languages.
bool LoadFour(benchmark::State& state, const fs::path& scratch) {
  const char* install = std::getenv("TARVA_INSTALL_DIR");
  std::error_code ec;
  // The error_code overload keeps a missing folder from throwing, so an unset, empty or wrong
  // TARVA_INSTALL_DIR only skips the benchmark.
  if (!install || !*install || !fs::is_directory(fs::path(install) / "qtext", ec)) {
    state.SkipWithError("TARVA_INSTALL_DIR is not set or has no qtext folder");
    return false;
  }
  fs::create_directories(scratch, ec);
  CopyBounded(installDirectory, sizeof installDirectory, install);
  CopyBounded(userDataDirectory, sizeof userDataDirectory, scratch.string().c_str());
  // Reset so the post-increment below fills slots 0 to 3. A size that cannot be read is passed as
  // 0.
  loadedCount = 0;
  for (const char* name : kFiles) {
    const uintmax_t size = fs::file_size(fs::path(install) / "qtext" / name, ec);
    DescribeFile(name, ec ? 0 : static_cast<uint32_t>(size), &loadedSlots[loadedCount++]);
  }
  // Loading can succeed with fewer slots, so the count is checked too.
  if (LoadTexts(nullptr, 0) != LOAD_OK || loadedCount != 4) {
    state.SkipWithError("the four languages could not be loaded");
    return false;
  }
  return true;
}

void BM_FullHtmlExport(benchmark::State& state) {
  std::error_code ec;
  // On error the overload returns an empty path, leaving scratch relative to the working folder.
  const fs::path scratch = fs::temp_directory_path(ec) / "tarva-html-bench";
  if (!LoadFour(state, scratch)) return;
  BindMessageSeam(Quiet, nullptr);
  BindHtmlPlatform(HtmlPlatform{});
  // Kept alive for the whole function: options.destination points into this string's buffer.
  const std::string out = (scratch / "pages").string();
  HtmlExportOptions options{};
  options.destination = out.c_str();
  options.backgroundImage = "";
  options.colors[HTML_BACKGROUND] = 0xF0FAFF;
  options.colors[HTML_TEXT] = 0x202020;
  options.searchForm = 1;
  options.level = 2;
  ApplyHtmlFontDefault(&options.font);
  uintmax_t bytes = 0;
  // Each iteration writes the whole export again into the same folder.
  for (auto _ : state) {
    if (ExportHtml(nullptr, options, nullptr, 0) != HTML_OK) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  // Counted once, after timing, from the last export. directory_iterator does not recurse, so
  // files in subfolders are not counted.
  for (const auto& e : fs::directory_iterator(out, ec)) bytes += e.file_size(ec);
  state.counters["pages"] = HTML_PAGES;
  state.counters["bytes"] = static_cast<double>(bytes);
  fs::remove_all(scratch, ec);
}
BENCHMARK(BM_FullHtmlExport)->Unit(benchmark::kMillisecond);

}  // namespace
