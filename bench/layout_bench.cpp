// Breaking a long chapter into lines in four languages (two right-to-left),
// with table widths, and walking one page of it into draw operations: what
// a chapter change, a resize and every page turn cost. The target for
// chapter 2 in four languages is under 5 ms. With TARVA_INSTALL_DIR set the
// real chapter 2 is loaded from the installation and laid out too.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/settings.h"
#include "text/catalog.h"
#include "text/textdb.h"
#include "view/glyphs.h"
#include "view/textview.h"

namespace {

constexpr int kWidth = 1000, kHeight = 700;

// Widths a font might have: 5 to 13 pixels, spaces 4.
float UnitWidth(unsigned u) { return u == ' ' ? 4.0f : 5.0f + static_cast<float>(u % 9); }

GlyphSeam BenchGlyphs() {
  GlyphSeam g{};
  g.fontMetrics = [](int, FontMetrics* out) {
    *out = {20, 8, 14};
    return true;
  };
  g.abcWidths = [](int, unsigned last, float* abc) {
    for (unsigned u = 0; u <= last; ++u) {
      abc[3 * u] = 0.0f;
      abc[3 * u + 1] = UnitWidth(u);
      abc[3 * u + 2] = 0.0f;
    }
    return true;
  };
  // Right-to-left text placed with the same widths, one glyph per character.
  g.placeGlyphs = [](int, const uint16_t* text, int n, int, uint32_t, uint32_t* order,
                     int32_t* advance, int, int* glyphs) -> uint32_t {
    uint32_t width = 0;
    for (int i = 0; i < n; ++i) {
      order[i] = static_cast<uint32_t>(i);
      advance[i] = static_cast<int32_t>(UnitWidth(text[i]));
      width += static_cast<uint32_t>(advance[i]);
    }
    *glyphs = n;
    return width & 0xFFFF;
  };
  return g;
}

ViewSeam BenchView() {
  ViewSeam s{};
  auto size = [](int* w, int* h) {
    *w = kWidth;
    *h = kHeight;
    return true;
  };
  s.windowSize = size;
  s.clientSize = size;
  s.surfaceSize = size;
  s.scrollBarWidth = [] { return 17; };
  return s;
}

void BindBenchSeams() {
  BindGlyphSeam(BenchGlyphs());
  BindViewSeam(BenchView());
  viewState.layoutReady = true;
}

// A loaded text made as the loader makes it: chapters 0 and 1 short, chapter
// 2 with 286 verses in four interleaved languages of 40 to 600 units each.
struct SyntheticText {
  std::vector<uint16_t> units;
  uint32_t starts[4][MAX_SLOTS] = {};

  void Header(unsigned kind, int slot, unsigned chapter, unsigned verse, uint32_t line) {
    units.push_back(static_cast<uint16_t>(kind << 8 | slot));
    units.push_back(static_cast<uint16_t>(chapter));
    units.push_back(static_cast<uint16_t>(verse));
    units.push_back(static_cast<uint16_t>(line));
    units.push_back(static_cast<uint16_t>(line >> 16));
  }
  void Record(unsigned kind, int slot, unsigned chapter, unsigned verse,
              const std::vector<uint16_t>& text) {
    Header(kind, slot, chapter, verse, verse + 1);
    units.insert(units.end(), text.begin(), text.end());
    units.push_back('\n');
  }
  void Separator(unsigned kind) { Record(kind, 0, 0, 0, {}); }

  static std::vector<uint16_t> Words(uint32_t* seed, int slot, size_t length) {
    const uint16_t base = slot == 0 || slot == 3 ? 0x0621 : 'a';  // Arabic letters or Latin
    std::vector<uint16_t> text;
    while (text.size() < length) {
      *seed = *seed * 1103515245u + 12345u;
      const size_t word = 2 + (*seed >> 16) % 8;
      for (size_t k = 0; k < word; ++k)
        text.push_back(static_cast<uint16_t>(base + (*seed >> (k % 16)) % 26));
      text.push_back(' ');
    }
    text.back() = '.';
    return text;
  }

  void Build() {
    uint32_t seed = 2;
    units.clear();
    for (unsigned chapter = 0; chapter < 3; ++chapter) {
      const int verses = chapter == 2 ? 286 : 7;
      for (int s = 0; s < MAX_SLOTS; ++s) {
        Header(KIND_TITLE, s, chapter, 0, 0);
        starts[chapter][s] = static_cast<uint32_t>(units.size());
        const std::vector<uint16_t> title = Words(&seed, s, 12);
        units.insert(units.end(), title.begin(), title.end());
        units.push_back('\n');
      }
      Separator(KIND_TITLE_SEPARATOR);
      for (int s = 0; s < MAX_SLOTS; ++s) Record(KIND_OPENING, s, chapter, 0, Words(&seed, s, 40));
      Separator(KIND_GROUP_SEPARATOR);
      for (int v = 1; v <= verses; ++v)
        for (int s = 0; s < MAX_SLOTS; ++s) {
          seed = seed * 1103515245u + 12345u;
          const size_t length = 40 + (seed >> 16) % 341;  // about 210 a verse, as chapter 2 has
          Record(KIND_VERSE, s, chapter, static_cast<unsigned>(v), Words(&seed, s, length));
        }
    }
    Header(KIND_PLAIN, 0, 0, 0, 0);
  }
};

SyntheticText& Synthetic() {
  static SyntheticText text = [] {
    SyntheticText t;
    t.Build();
    return t;
  }();
  return text;
}

// Points the text store at the synthetic text and measures its four slots.
void UseSynthetic() {
  SyntheticText& t = Synthetic();
  loadedText = t.units.data();
  loadedTextLength = static_cast<uint32_t>(t.units.size());
  chapterCount = 3;
  std::memset(chapterStart, 0, sizeof chapterStart);
  for (int c = 0; c < 3; ++c)
    for (int s = 0; s < MAX_SLOTS; ++s) chapterStart[c][s] = t.starts[c][s];
  for (int s = 0; s < MAX_SLOTS; ++s) chapterStart[3][s] = loadedTextLength - 2;

  // The character list: every unit the synthetic languages use.
  std::memset(charList, 0, sizeof charList);
  uint32_t at = 0;
  for (int s = 0; s < MAX_SLOTS; ++s) {
    const bool arabic = s == 0 || s == 3;
    charCount[s] = 0;
    for (int k = 25; k >= 0; --k) {
      charList[at++] = static_cast<uint16_t>((arabic ? 0x0621 : 'a') + k);
      ++charCount[s];
    }
    charList[at++] = '.';
    charList[at++] = ' ';
    charCount[s] += 2;
  }
  loadedCount = MAX_SLOTS;
  const char* names[] = {"Arabic (Original)", "English", "Latin", "Urdu"};
  for (int s = 0; s < MAX_SLOTS; ++s) {
    loadedSlots[s] = LanguageSlot{};
    loadedSlots[s].code = s;
    loadedSlots[s].rightToLeft = s == 0 || s == 3;
    std::strcpy(loadedSlots[s].description, names[s]);
  }
  BindBenchSeams();
  RebuildMeasures(0);
}

void BM_LayoutSyntheticChapter(benchmark::State& state) {
  UseSynthetic();
  settings.placementMode = state.range(0) ? PLACEMENT_BOOK : PLACEMENT_LIST;
  settings.shownChapter = 2;
  for (auto _ : state) benchmark::DoNotOptimize(LayoutChapter(2, LayoutFromStart));
  state.counters["lines"] = viewState.lineCount;
  state.counters["units"] = ChapterEnd(2) - ChapterBegin(2);
}
BENCHMARK(BM_LayoutSyntheticChapter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One page's walk, as every page turn and scroll step does it.
void BM_PageWalkSyntheticChapter(benchmark::State& state) {
  UseSynthetic();
  settings.placementMode = state.range(0) ? PLACEMENT_BOOK : PLACEMENT_LIST;
  settings.shownChapter = 2;
  LayoutChapter(2, LayoutFromStart);
  DrawList page;
  int top = 0;
  const int step = state.range(0) ? viewState.linesPerSpread : viewState.linesPerPage;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildPageDrawList(2, top, nullptr, &page));
    top += step;
    if (top >= viewState.lineCount) top = 0;
  }
  state.counters["ops"] = static_cast<double>(page.ops.size());
}
BENCHMARK(BM_PageWalkSyntheticChapter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The real chapter 2 from the installation.
void BM_LayoutInstalledChapter2(benchmark::State& state) {
  const char* install = std::getenv("TARVA_INSTALL_DIR");
  if (!install || !*install) {
    state.SkipWithError("TARVA_INSTALL_DIR is not set (an installation with qtext/ARABIC.TX_)");
    return;
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string scratch = tmp && *tmp ? tmp : "/tmp";
  CopyBounded(installDirectory, sizeof installDirectory, install);
  CopyBounded(userDataDirectory, sizeof userDataDirectory, scratch.c_str());
  loadedCount = 0;
  for (const char* name : {"ARABIC.TX_", "ENG_Q.TX_", "LATIN.TX_", "URDU.TX_"})
    DescribeFile(name, 0, &loadedSlots[loadedCount++]);
  if (LoadTexts(nullptr, 0) != LOAD_OK || chapterCount < 3) {
    state.SkipWithError("the installation's texts did not load");
    return;
  }
  BindBenchSeams();
  RebuildMeasures(0);
  settings.placementMode = PLACEMENT_LIST;
  settings.shownChapter = 2;
  for (auto _ : state) benchmark::DoNotOptimize(LayoutChapter(2, LayoutFromStart));
  state.counters["lines"] = viewState.lineCount;
  state.counters["units"] = ChapterEnd(2) - ChapterBegin(2);
}
BENCHMARK(BM_LayoutInstalledChapter2)->Unit(benchmark::kMillisecond);

}  // namespace
