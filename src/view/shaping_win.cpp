#include "view/shaping_win.h"

#include <usp10.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/lebytes.h"
#include "view/measurestore.h"

namespace {

// A few fonts are in use at a time (one per loaded language, their fallback
// faces and the marker font); each keeps its Uniscribe cache so repeated
// records do not re-read font tables.
struct CacheEntry {
  HFONT font;
  SCRIPT_CACHE cache;
  int glyphCount;  // glyphs in the face ('maxp'), 0 when unknown
  int height;      // tmHeight
  // What the shaped widths depend on, without the handle: the face, its
  // version ('head' checksum), size and style. Prefixes stored measures.
  std::u16string identity;
};
constexpr int kCaches = 12;
CacheEntry caches[kCaches];
int nextCache;

CacheEntry& EntryFor(HDC dc) {
  HFONT font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
  for (CacheEntry& e : caches)
    if (e.font == font) return e;
  CacheEntry& e = caches[nextCache];
  nextCache = (nextCache + 1) % kCaches;
  if (e.cache) ScriptFreeCache(&e.cache);
  e = CacheEntry{font, nullptr, 0, 0, {}};
  uint8_t count[2];
  if (GetFontData(dc, 0x7078616D /* 'maxp' */, 4, count, 2) == 2)
    e.glyphCount = count[0] << 8 | count[1];
  TEXTMETRICW tm;
  if (GetTextMetricsW(dc, &tm)) e.height = tm.tmHeight;
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  uint8_t checksum[4] = {};
  GetFontData(dc, 0x64616568 /* 'head' */, 8, checksum, 4);
  for (const wchar_t* c = face; *c; ++c) e.identity.push_back(static_cast<char16_t>(*c));
  e.identity.push_back(u'\0');
  const uint32_t fields[] = {static_cast<uint32_t>(tm.tmHeight), static_cast<uint32_t>(tm.tmAveCharWidth),
                             static_cast<uint32_t>(tm.tmWeight), tm.tmItalic,
                             GetLe32(checksum)};
  for (uint32_t f : fields) {
    e.identity.push_back(static_cast<char16_t>(f));
    e.identity.push_back(static_cast<char16_t>(f >> 16));
  }
  return e;
}

SCRIPT_CACHE* CacheFor(HDC dc) { return &EntryFor(dc).cache; }

// Text is shaped word by word, each word once per font and script: Arabic
// does not join across a space, so the result is the line's, and Wine's
// shaper, which corrupts its heap on some long Uthmani lines, is only ever
// given short runs. A chapter's words repeat, so most are found here.
struct ShapedWord {
  SCRIPT_ANALYSIS analysis;  // as shaped (the script may have fallen back to undefined)
  std::vector<WORD> glyphs, clusters;
  std::vector<SCRIPT_VISATTR> visattrs;
  std::vector<int> advances;
  std::vector<GOFFSET> offsets;
  int width = 0;
  bool ok = false;
};
std::unordered_map<std::wstring, ShapedWord> shapedWords;
constexpr size_t kMostWords = 200000;  // beyond this the store starts again

// Selects a run's font for the scope, when it has one of its own.
class RunFont {
 public:
  RunFont(HDC dc, HFONT font) : dc_(dc), old_(font ? SelectObject(dc, font) : nullptr) {}
  ~RunFont() {
    if (old_) SelectObject(dc_, old_);
  }
  RunFont(const RunFont&) = delete;
  RunFont& operator=(const RunFont&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// Wine's shaper reads past its buffers on some words (Noto Naskh Arabic's
// composed marks): glyphs the face does not have, advances of millions.
bool Plausible(const CacheEntry& font, const ShapedWord& word) {
  const int most = 16 * std::max(font.height, 16);
  for (size_t g = 0; g < word.glyphs.size(); ++g) {
    if (font.glyphCount && word.glyphs[g] >= font.glyphCount) return false;
    if (word.advances[g] < -most || word.advances[g] > most) return false;
  }
  return true;
}

bool ShapeOnce(HDC dc, const wchar_t* text, int count, ShapedWord& word) {
  CacheEntry& font = EntryFor(dc);
  SCRIPT_CACHE* cache = &font.cache;
  int maxGlyphs = count * 3 / 2 + 16;
  word.clusters.resize(count);
  for (int attempt = 0; attempt < 4; ++attempt) {
    word.glyphs.resize(maxGlyphs);
    word.visattrs.resize(maxGlyphs);
    int glyphCount = 0;
    HRESULT hr = ScriptShape(dc, cache, text, count, maxGlyphs, &word.analysis, word.glyphs.data(),
                             word.clusters.data(), word.visattrs.data(), &glyphCount);
    if (hr == E_OUTOFMEMORY) {  // more glyphs than the guess: grow, never overrun
      maxGlyphs *= 2;
      continue;
    }
    if (hr == USP_E_SCRIPT_NOT_IN_FONT && word.analysis.eScript != SCRIPT_UNDEFINED) {
      word.analysis.eScript = SCRIPT_UNDEFINED;  // show the font's own glyphs unshaped
      continue;
    }
    if (FAILED(hr)) return false;
    word.glyphs.resize(glyphCount);
    word.visattrs.resize(glyphCount);
    word.advances.resize(glyphCount);
    word.offsets.resize(glyphCount);
    ABC abc;
    if (FAILED(ScriptPlace(dc, cache, word.glyphs.data(), glyphCount, word.visattrs.data(),
                           &word.analysis, word.advances.data(), word.offsets.data(), &abc)))
      return false;
    word.width = 0;
    for (int a : word.advances) word.width += a;
    return true;
  }
  return false;
}

// Shapes a word; a result that cannot be right is tried again, then taken
// unshaped, which is at least what the face's own glyphs look like.
void Shape(HDC dc, const wchar_t* text, int count, ShapedWord& word) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt == 2) word.analysis.eScript = SCRIPT_UNDEFINED;
    if (!ShapeOnce(dc, text, count, word)) return;
    if (Plausible(EntryFor(dc), word)) {
      word.ok = true;
      return;
    }
  }
}

const ShapedWord& ShapeWord(HDC dc, const wchar_t* text, int count, const SCRIPT_ANALYSIS& analysis,
                            HFONT font) {
  RunFont selected(dc, font);
  const auto handle = reinterpret_cast<uintptr_t>(GetCurrentObject(dc, OBJ_FONT));
  std::wstring key;
  key.reserve(static_cast<size_t>(count) + 6);
  for (int k = 0; k < 4; ++k) key.push_back(static_cast<wchar_t>(handle >> (16 * k)));
  key.push_back(static_cast<wchar_t>(analysis.eScript));
  key.push_back(static_cast<wchar_t>(analysis.fRTL | analysis.fLayoutRTL << 1 |
                                     analysis.fLogicalOrder << 2 | analysis.s.uBidiLevel << 3));
  key.append(text, count);
  auto found = shapedWords.find(key);
  if (found != shapedWords.end()) return found->second;
  ShapedWord& word = shapedWords[key];
  word.analysis = analysis;
  Shape(dc, text, count, word);
  return word;
}

// A piece of a run: one word, or the spaces between words. Drawing shapes
// it (word); measuring takes its width only (width), from the store when
// an earlier run measured it.
struct Piece {
  const ShapedWord* word;
  int first, count;
  int width;
};

// A run of one script, direction and face, cut into pieces.
struct Run {
  SCRIPT_ANALYSIS analysis;
  HFONT font;  // the fallback face, or null for the DC's own font
  int first, count;
  std::vector<Piece> pieces;
};

MeasureStore measureStore;

// Distributes a shaped word's advances over its characters: each cluster's
// advance to its first character, 0 to the rest.
void ClusterAdvances(const ShapedWord& word, int count, int32_t* advances) {
  const int glyphCount = static_cast<int>(word.glyphs.size());
  // Each cluster's entry is the index of its first glyph in glyph order; its
  // glyphs run up to the next larger entry of any cluster (or the end). That
  // holds for both directions, as right-to-left entries only fall.
  std::vector<int> starts(word.clusters.begin(), word.clusters.end());
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  for (int c = 0; c < count;) {
    int end = c + 1;
    while (end < count && word.clusters[end] == word.clusters[c]) ++end;
    const int g0 = word.clusters[c];
    auto next = std::upper_bound(starts.begin(), starts.end(), g0);
    const int g1 = next == starts.end() ? glyphCount : *next;
    int width = 0;
    for (int g = g0; g < g1 && g < glyphCount; ++g) width += word.advances[g];
    advances[c] = width;
    for (int k = c + 1; k < end; ++k) advances[k] = 0;
    c = end;
  }
}

// Measures the words of one run, its font selected: the store's key is the
// run's prefix (face, script, direction) and the word, built in one buffer.
class RunMeasurer {
 public:
  RunMeasurer(HDC dc, const SCRIPT_ANALYSIS& analysis) : dc_(dc), analysis_(analysis) {
    key_ = EntryFor(dc).identity;
    key_.push_back(static_cast<char16_t>(analysis.eScript));
    key_.push_back(static_cast<char16_t>(analysis.fRTL | analysis.fLayoutRTL << 1 |
                                         analysis.fLogicalOrder << 2 |
                                         analysis.s.uBidiLevel << 3));
    prefix_ = key_.size();
  }

  // A word's advances into advances[0 .. count-1]; its width, or -1 when it
  // cannot be shaped.
  int Measure(const wchar_t* text, int count, int* advances) {
    key_.resize(prefix_);
    key_.append(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(count));
    const MeasuredWord* stored = measureStore.Find(key_);
    if (!stored) {
      const ShapedWord& word = ShapeWord(dc_, text, count, analysis_, nullptr);
      if (!word.ok) return -1;
      MeasuredWord measured;
      measured.advances.resize(static_cast<size_t>(count));
      ClusterAdvances(word, count, measured.advances.data());
      measured.width = word.width;
      stored = measureStore.Put(key_, static_cast<size_t>(count), measured);
      if (!stored) {  // too long to keep: use it this once
        std::copy(measured.advances.begin(), measured.advances.end(), advances);
        return measured.width;
      }
    }
    std::copy(stored->advances.begin(), stored->advances.end(), advances);
    return stored->width;
  }

 private:
  HDC dc_;
  const SCRIPT_ANALYSIS& analysis_;
  std::u16string key_;
  size_t prefix_ = 0;
};

bool Lacks(const FontFallback* fallback, wchar_t u) {
  return u < fallback->size && fallback->lacks[u] != 0;
}

// Cuts an item where the face changes: characters the font lacks go to the
// fallback face, and a nonspacing mark stays with the face of its base.
void SplitByFace(const wchar_t* text, const SCRIPT_ITEM& item, int count,
                 const FontFallback* fallback, std::vector<Run>& runs) {
  const int first = item.iCharPos;
  bool any = false;
  if (fallback && fallback->font && fallback->lacks)
    for (int k = first; k < first + count && !any; ++k) any = Lacks(fallback, text[k]);
  if (!any) {
    runs.push_back(Run{item.a, nullptr, first, count, {}});
    return;
  }
  std::vector<WORD> types(count);
  if (!GetStringTypeW(CT_CTYPE3, text + first, count, types.data())) types.assign(count, 0);
  bool previous = false;
  for (int k = 0; k < count; ++k) {
    const bool mark = (types[k] & C3_NONSPACING) && k > 0;
    const bool useFallback = mark ? previous : Lacks(fallback, text[first + k]);
    if (k == 0 || useFallback != previous)
      runs.push_back(Run{item.a, useFallback ? fallback->font : nullptr, first + k, 0, {}});
    ++runs.back().count;
    previous = useFallback;
  }
}

// Splits text into runs and their pieces shaped in the paragraph's
// direction; false when Uniscribe fails. With advances, the pieces are only
// measured, into advances[0 .. n-1].
bool ShapeRun(HDC dc, const wchar_t* text, int n, bool rightToLeft, const FontFallback* fallback,
              std::vector<Run>& runs, int* advances = nullptr) {
  SCRIPT_CONTROL control = {};
  SCRIPT_STATE state = {};
  state.uBidiLevel = rightToLeft ? 1 : 0;
  std::vector<SCRIPT_ITEM> items(16);
  int count = 0;
  for (;;) {
    HRESULT hr = ScriptItemize(text, n, static_cast<int>(items.size()) - 1, &control, &state,
                               items.data(), &count);
    if (hr == E_OUTOFMEMORY) {
      items.resize(items.size() * 2);
      continue;
    }
    if (FAILED(hr)) return false;
    break;
  }
  if (shapedWords.size() > kMostWords) shapedWords.clear();
  runs.clear();
  for (int i = 0; i < count; ++i)
    SplitByFace(text, items[i], items[i + 1].iCharPos - items[i].iCharPos, fallback, runs);
  for (Run& run : runs) {
    const int end = run.first + run.count;
    RunFont selected(dc, advances ? run.font : nullptr);
    std::optional<RunMeasurer> measurer;
    if (advances) measurer.emplace(dc, run.analysis);
    for (int k = run.first; k < end;) {
      const bool space = text[k] == L' ';
      int stop = k + 1;
      while (stop < end && (text[stop] == L' ') == space) ++stop;
      if (advances) {
        const int width = measurer->Measure(text + k, stop - k, advances + k);
        if (width < 0) return false;
        run.pieces.push_back(Piece{nullptr, k, stop - k, width});
      } else {
        const ShapedWord& word = ShapeWord(dc, text + k, stop - k, run.analysis, run.font);
        if (!word.ok) return false;
        run.pieces.push_back(Piece{&word, k, stop - k, word.width});
      }
      k = stop;
    }
  }
  return true;
}

int RunsWidth(const std::vector<Run>& runs) {
  int total = 0;
  for (const Run& run : runs)
    for (const Piece& piece : run.pieces) total += piece.width;
  return total;
}

// Draws shaped runs in visual order from x; returns their width.
int DrawRuns(HDC dc, int x, int y, const std::vector<Run>& runs, const RECT* clip, UINT vertical) {
  const int count = static_cast<int>(runs.size());
  std::vector<BYTE> levels(count);
  std::vector<int> visualToLogical(count);
  for (int i = 0; i < count; ++i) levels[i] = static_cast<BYTE>(runs[i].analysis.s.uBidiLevel);
  ScriptLayout(count, levels.data(), visualToLogical.data(), nullptr);
  const int start = x;
  UINT align = SetTextAlign(dc, TA_LEFT | vertical);
  for (int v = 0; v < count; ++v) {
    const Run& run = runs[visualToLogical[v]];
    RunFont font(dc, run.font);
    SCRIPT_CACHE* cache = CacheFor(dc);
    const int pieces = static_cast<int>(run.pieces.size());
    // A right-to-left run shows its first word rightmost.
    const bool reversed = run.analysis.s.uBidiLevel & 1;
    for (int p = 0; p < pieces; ++p) {
      const ShapedWord& word = *run.pieces[reversed ? pieces - 1 - p : p].word;
      if (!word.glyphs.empty())
        ScriptTextOut(dc, cache, x, y, clip ? ETO_CLIPPED : 0, clip, &word.analysis, nullptr, 0,
                      word.glyphs.data(), static_cast<int>(word.glyphs.size()),
                      word.advances.data(), nullptr, word.offsets.data());
      x += word.width;
    }
  }
  SetTextAlign(dc, align);
  return x - start;
}

}  // namespace

int ShapeText(HDC dc, const wchar_t* text, int n, bool rightToLeft, const FontFallback* fallback,
              int* advances) {
  if (n < 1) return 0;
  std::vector<Run> runs;
  if (!ShapeRun(dc, text, n, rightToLeft, fallback, runs, advances)) {
    for (int i = 0; i < n; ++i) advances[i] = 0;
    return 0;
  }
  return RunsWidth(runs);
}

int ShapeRightToLeft(HDC dc, const wchar_t* text, int n, int* advances) {
  return ShapeText(dc, text, n, true, nullptr, advances);
}

int DrawRightToLeft(HDC dc, int xRight, int y, const wchar_t* text, int n) {
  if (n < 1) return 0;
  std::vector<Run> runs;
  if (!ShapeRun(dc, text, n, true, nullptr, runs)) return 0;
  return DrawRuns(dc, xRight - RunsWidth(runs), y, runs, nullptr, TA_TOP);
}

int DrawShapedText(HDC dc, int x, int y, const wchar_t* text, int n, bool rightToLeft,
                   const FontFallback* fallback, const RECT* clip) {
  if (n < 1) return 0;
  std::vector<Run> runs;
  if (!ShapeRun(dc, text, n, rightToLeft, fallback, runs)) return 0;
  return DrawRuns(dc, x, y, runs, clip, TA_BASELINE);
}

bool LoadShapedMeasures(const char* path) { return measureStore.Load(path); }

bool SaveShapedMeasures(const char* path) {
  return !measureStore.Changed() || measureStore.Save(path);
}

void ForgetShapedMeasures() { measureStore.Clear(); }

void ResetShapingCaches() {
  shapedWords.clear();  // keyed by font handles, which are about to be reused
  for (CacheEntry& e : caches) {
    if (e.cache) ScriptFreeCache(&e.cache);
    e = {};
  }
  nextCache = 0;
}
