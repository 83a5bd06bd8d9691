#include "view/shaping_win.h"

#include <usp10.h>

#include <algorithm>
#include <vector>

namespace {

// A few fonts are in use at a time (one per loaded language); each keeps its
// Uniscribe cache so repeated records do not re-read font tables.
struct CacheEntry {
  HFONT font;
  SCRIPT_CACHE cache;
};
constexpr int kCaches = 8;
CacheEntry caches[kCaches];
int nextCache;

SCRIPT_CACHE* CacheFor(HDC dc) {
  HFONT font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
  for (CacheEntry& e : caches)
    if (e.font == font) return &e.cache;
  CacheEntry& e = caches[nextCache];
  nextCache = (nextCache + 1) % kCaches;
  if (e.cache) ScriptFreeCache(&e.cache);
  e.font = font;
  e.cache = nullptr;
  return &e.cache;
}

struct ShapedItem {
  SCRIPT_ANALYSIS analysis;
  int first, count;  // characters of the item
  std::vector<WORD> glyphs, clusters;
  std::vector<SCRIPT_VISATTR> visattrs;
  std::vector<int> advances;
  std::vector<GOFFSET> offsets;
  int width;
};

bool ShapeItem(HDC dc, SCRIPT_CACHE* cache, const wchar_t* text, ShapedItem& item) {
  int maxGlyphs = item.count * 3 / 2 + 16;
  item.clusters.resize(item.count);
  for (int attempt = 0; attempt < 4; ++attempt) {
    item.glyphs.resize(maxGlyphs);
    item.visattrs.resize(maxGlyphs);
    int glyphCount = 0;
    HRESULT hr = ScriptShape(dc, cache, text + item.first, item.count, maxGlyphs, &item.analysis,
                             item.glyphs.data(), item.clusters.data(), item.visattrs.data(),
                             &glyphCount);
    if (hr == E_OUTOFMEMORY) {  // more glyphs than the guess: grow, never overrun
      maxGlyphs *= 2;
      continue;
    }
    if (hr == USP_E_SCRIPT_NOT_IN_FONT && item.analysis.eScript != SCRIPT_UNDEFINED) {
      item.analysis.eScript = SCRIPT_UNDEFINED;  // show the font's own glyphs unshaped
      continue;
    }
    if (FAILED(hr)) return false;
    item.glyphs.resize(glyphCount);
    item.visattrs.resize(glyphCount);
    item.advances.resize(glyphCount);
    item.offsets.resize(glyphCount);
    ABC abc;
    if (FAILED(ScriptPlace(dc, cache, item.glyphs.data(), glyphCount, item.visattrs.data(),
                           &item.analysis, item.advances.data(), item.offsets.data(), &abc)))
      return false;
    item.width = 0;
    for (int a : item.advances) item.width += a;
    return true;
  }
  return false;
}

// Splits text into items shaped right-to-left; false when Uniscribe fails.
bool ShapeRun(HDC dc, const wchar_t* text, int n, std::vector<ShapedItem>& items) {
  SCRIPT_CONTROL control = {};
  SCRIPT_STATE state = {};
  state.uBidiLevel = 1;  // a right-to-left paragraph
  std::vector<SCRIPT_ITEM> raw(16);
  int count = 0;
  for (;;) {
    HRESULT hr = ScriptItemize(text, n, static_cast<int>(raw.size()) - 1, &control, &state,
                               raw.data(), &count);
    if (hr == E_OUTOFMEMORY) {
      raw.resize(raw.size() * 2);
      continue;
    }
    if (FAILED(hr)) return false;
    break;
  }
  SCRIPT_CACHE* cache = CacheFor(dc);
  items.resize(count);
  for (int i = 0; i < count; ++i) {
    items[i].analysis = raw[i].a;
    items[i].first = raw[i].iCharPos;
    items[i].count = raw[i + 1].iCharPos - raw[i].iCharPos;
    if (!ShapeItem(dc, cache, text, items[i])) return false;
  }
  return true;
}

}  // namespace

int ShapeRightToLeft(HDC dc, const wchar_t* text, int n, int* advances) {
  if (n < 1) return 0;
  for (int i = 0; i < n; ++i) advances[i] = 0;
  std::vector<ShapedItem> items;
  if (!ShapeRun(dc, text, n, items)) return 0;
  int total = 0;
  for (const ShapedItem& item : items) {
    const int glyphCount = static_cast<int>(item.glyphs.size());
    // Each cluster's entry is the index of its first glyph in glyph order; its
    // glyphs run up to the next larger entry of any cluster (or the end).
    // That holds for both directions, as right-to-left entries only fall.
    std::vector<int> starts(item.clusters.begin(), item.clusters.end());
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    for (int c = 0; c < item.count;) {
      int end = c + 1;
      while (end < item.count && item.clusters[end] == item.clusters[c]) ++end;
      const int g0 = item.clusters[c];
      auto next = std::upper_bound(starts.begin(), starts.end(), g0);
      const int g1 = next == starts.end() ? glyphCount : *next;
      int width = 0;
      for (int g = g0; g < g1 && g < glyphCount; ++g) width += item.advances[g];
      advances[item.first + c] = width;
      c = end;
    }
    total += item.width;
  }
  return total;
}

int DrawRightToLeft(HDC dc, int xRight, int y, const wchar_t* text, int n) {
  if (n < 1) return 0;
  std::vector<ShapedItem> items;
  if (!ShapeRun(dc, text, n, items)) return 0;
  const int count = static_cast<int>(items.size());
  std::vector<BYTE> levels(count);
  std::vector<int> visualToLogical(count);
  int total = 0;
  for (int i = 0; i < count; ++i) {
    levels[i] = static_cast<BYTE>(items[i].analysis.s.uBidiLevel);
    total += items[i].width;
  }
  ScriptLayout(count, levels.data(), visualToLogical.data(), nullptr);
  SCRIPT_CACHE* cache = CacheFor(dc);
  UINT align = SetTextAlign(dc, TA_LEFT | TA_TOP);
  int x = xRight - total;
  for (int v = 0; v < count; ++v) {
    const ShapedItem& item = items[visualToLogical[v]];
    ScriptTextOut(dc, cache, x, y, 0, nullptr, &item.analysis, nullptr, 0, item.glyphs.data(),
                  static_cast<int>(item.glyphs.size()), item.advances.data(), nullptr,
                  item.offsets.data());
    x += item.width;
  }
  SetTextAlign(dc, align);
  return total;
}

void ResetShapingCaches() {
  for (CacheEntry& e : caches) {
    if (e.cache) ScriptFreeCache(&e.cache);
    e = {};
  }
  nextCache = 0;
}
