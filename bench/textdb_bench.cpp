// Loading four languages from the installation (expansion, reading, both
// passes) against expanding the same four files alone, the floor of any
// load. Needs the installation: TARVA_INSTALL_DIR.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "text/catalog.h"
#include "text/szdd.h"
#include "text/textdb.h"

namespace {

namespace fs = std::filesystem;

// The same four files in each benchmark. loadedSlots are filled in this order.
const char* const kFiles[] = {"ARABIC.TX_", "ENG_Q.TX_", "LATIN.TX_", "URDU.TX_"};

// Points the program's folders at the installation and a scratch folder.
bool Prepare(benchmark::State& state) {
  const char* install = std::getenv("TARVA_INSTALL_DIR");
  if (!install || !*install) {
    state.SkipWithError("TARVA_INSTALL_DIR is not set (the installation with qtext)");
    return false;
  }
  // Created on first call only and shared by every benchmark. These overloads throw if the
  // temporary folder cannot be found or created.
  static const std::string scratch = [] {
    fs::path p = fs::temp_directory_path() / "tarva-bench";
    fs::create_directories(p);
    return p.string();
  }();
  // Every benchmark reads from installDirectory/qtext and writes into the scratch folder through
  // these two globals.
  CopyBounded(installDirectory, sizeof installDirectory, install);
  CopyBounded(userDataDirectory, sizeof userDataDirectory, scratch.c_str());
  return true;
}

void BM_ExpandFourFiles(benchmark::State& state) {
  if (!Prepare(state)) return;
  for (auto _ : state) {
    for (const char* name : kFiles) {
      const std::string source = std::string(installDirectory) + "/qtext/" + name;
      // The copy gets an extra "a", so ARABIC.TX_ becomes ARABIC.TX_a in the scratch folder. It is
      // removed after each file, so every expansion writes a fresh file.
      const std::string copy = std::string(userDataDirectory) + "/" + name + "a";
      // A failure ends the whole benchmark, not just this file.
      if (SzddExpandFile(source.c_str(), copy.c_str()) != EXPAND_OK) {
        state.SkipWithError("expansion failed");
        return;
      }
      std::remove(copy.c_str());
    }
  }
}
BENCHMARK(BM_ExpandFourFiles)->Unit(benchmark::kMillisecond);

void BM_LoadFourLanguages(benchmark::State& state) {
  if (!Prepare(state)) return;
  loadedCount = 0;
  // Slots are described once, with size 0, outside timing. Each iteration then reloads all four
  // through LoadTexts.
  for (const char* name : kFiles) DescribeFile(name, 0, &loadedSlots[loadedCount++]);
  for (auto _ : state) {
    if (LoadTexts(nullptr, 0) != LOAD_OK) {
      state.SkipWithError("load failed");
      return;
    }
  }
  // The total units of the last load.
  state.counters["units"] = loadedTextLength;
}
BENCHMARK(BM_LoadFourLanguages)->Unit(benchmark::kMillisecond);

// Both in turn, timed apart: the ratio of loading to its floor.
void BM_LoadOverFloor(benchmark::State& state) {
  if (!Prepare(state)) return;
  loadedCount = 0;
  for (const char* name : kFiles) DescribeFile(name, 0, &loadedSlots[loadedCount++]);
  using Clock = std::chrono::steady_clock;
  double floorSeconds = 0, loadSeconds = 0;
  for (auto _ : state) {
    // Each iteration is timed in two parts: t0 to t1 expands the four files as BM_ExpandFourFiles
    // does, and t1 to t2 runs the full load.
    const auto t0 = Clock::now();
    for (const char* name : kFiles) {
      const std::string source = std::string(installDirectory) + "/qtext/" + name;
      const std::string copy = std::string(userDataDirectory) + "/" + name + "a";
      // Here the expansion result is not checked, so a failing file only shortens the floor time.
      SzddExpandFile(source.c_str(), copy.c_str());
      std::remove(copy.c_str());
    }
    const auto t1 = Clock::now();
    if (LoadTexts(nullptr, 0) != LOAD_OK) {
      state.SkipWithError("load failed");
      return;
    }
    const auto t2 = Clock::now();
    floorSeconds += std::chrono::duration<double>(t1 - t0).count();
    loadSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  // Per-iteration averages in milliseconds. A floor of 40 ms and a load of 100 ms give
  // load_over_floor 2.5.
  state.counters["floor_ms"] = 1000 * floorSeconds / n;
  state.counters["load_ms"] = 1000 * loadSeconds / n;
  state.counters["load_over_floor"] = loadSeconds / floorSeconds;
}
BENCHMARK(BM_LoadOverFloor)->Unit(benchmark::kMillisecond);

// The two passes alone, over the expanded files in memory.
void BM_PassesOnly(benchmark::State& state) {
  if (!Prepare(state)) return;
  // Read and expanded once before timing. Each body views into files[i], so the vectors must
  // outlive the loop below.
  std::vector<uint8_t> files[4];
  TextBody bodies[4];
  for (int i = 0; i < 4; ++i) {
    std::vector<uint8_t> packed;
    const std::string source = std::string(installDirectory) + "/qtext/" + kFiles[i];
    if (!ReadWholeFile(source.c_str(), &packed) ||
        SzddExpand(packed.data(), packed.size(), &files[i]) != SZDD_OK || files[i].size() < 61) {
      state.SkipWithError("cannot read the installation");
      return;
    }
    bodies[i] = TextBody{files[i].data() + BODY_OFFSET, files[i].size() - BODY_OFFSET};
  }
  // Only BuildLoadedText over the four in-memory bodies is timed. There is no file access or
  // expansion inside the loop.
  for (auto _ : state) benchmark::DoNotOptimize(BuildLoadedText(bodies, 4));
}
BENCHMARK(BM_PassesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
