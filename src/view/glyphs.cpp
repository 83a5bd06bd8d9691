/*
 * Builds and answers per-slot glyph measures for layout. RebuildMeasures re-creates the fonts
 * through the bound GlyphSeam, then fills each loaded slot's width table from ABC widths, reads
 * its metrics and shaping need, and sets the view's line height; with redraw it lays out and shows
 * the current chapter again. RunWidth sums table bytes for plain slots and, for shaped slots,
 * places glyphs through the seam in pieces that fit the shared placement buffers. Until
 * BindGlyphSeam runs, every seam entry is null, so each step it backs is skipped or yields zero.
 */
#include "view/glyphs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "text/catalog.h"
#include "text/textdb.h"
#include "view/textview.h"

SlotMeasures slotMeasures[WIDTH_TABLE_PLACES];

namespace {

// Zero-initialised, so every entry is null until bound.
GlyphSeam seam{};

// Placement buffers, reused by every call.
uint32_t placeOrder[PLACE_CAPACITY];
int32_t placeGlyphAdvance[PLACE_CAPACITY];
// Shared by every RunWidth call, so one call's advances are overwritten by the next.
std::vector<int32_t> runAdvances;  // RunWidth's scratch

// Failure exit: redraw is turned back on only when the rebuild was asked to redraw.
void EndRebuild(int redraw) {
  if (redraw && seam.setViewRedraw) seam.setViewRedraw(1);
  if (seam.endRebuild) seam.endRebuild();
}

// The run of charList that belongs to slot s.
void SlotRun(int s, const uint16_t** run, uint32_t* length) {
  // The slot's run starts after the counts of all earlier slots; counts 5 and 3 put slot 2 at 8.
  // Start and length are clipped to CHAR_LIST_SIZE so the run stays inside charList.
  uint32_t begin = 0;
  for (int k = 0; k < s; ++k) begin += charCount[k];
  begin = std::min<uint32_t>(begin, CHAR_LIST_SIZE);
  *run = charList + begin;
  *length = std::min<uint32_t>(charCount[s], CHAR_LIST_SIZE - begin);
}

// Cuts a piece of at most PLACE_CAPACITY units, after its last space when
// it has one, so shaping never joins across the cut.
uint32_t PieceLength(const uint16_t* text, uint32_t left) {
  // With 12000 units left and a space at index 8999, the piece is 9000 units. A space at index 0
  // is not used as a cut, and with no space the piece is a hard PLACE_CAPACITY.
  if (left <= PLACE_CAPACITY) return left;
  for (uint32_t k = PLACE_CAPACITY; k > 1; --k)
    if (text[k - 1] == ' ') return k;
  return PLACE_CAPACITY;
}

}  // namespace

void BindGlyphSeam(const GlyphSeam& newSeam) { seam = newSeam; }

bool BeginMeasuring() { return !seam.beginMeasure || seam.beginMeasure(); }

void EndMeasuring() {
  if (seam.endMeasure) seam.endMeasure();
}

void ClearMeasures() {
  for (SlotMeasures& m : slotMeasures) m = SlotMeasures{};
}

void FillWidthTable(const uint16_t* run, uint32_t runLength, const float* abc, uint32_t abcUnits,
                    int32_t maxCharWidth, uint8_t* table, uint32_t tableSize) {
  for (uint32_t k = 0; k < runLength; ++k) {
    const uint16_t u = run[k];
    if (u >= tableSize) continue;
    int32_t width = maxCharWidth;
    if (abc) {
      // abcUnits bounds the abc reads; such a unit is skipped, not given maxCharWidth.
      if (u >= abcUnits) continue;
      const double sum = static_cast<double>(abc[3 * u]) + abc[3 * u + 1] + abc[3 * u + 2];
      // Truncation toward zero; a nonsense float must not be undefined behaviour.
      width = std::isfinite(sum) && std::fabs(sum) < 1e9 ? static_cast<int32_t>(sum) : 0;
    }
    // Only the low byte is kept: a width of 300 is stored as 44, and -1 as 255.
    table[u] = static_cast<uint8_t>(static_cast<uint32_t>(width) & 0xFF);
  }
}

int32_t LargestFontHeight(const int32_t* heights, int count) {
  if (count < 1) return 0;
  // Ties keep the earlier slot.
  int32_t h = heights[0];
  for (int s = 1; s < count; ++s)
    if (heights[s] > h) h = heights[s];
  return h;
}

int RebuildMeasures(int redraw) {
  if (seam.beginRebuild) seam.beginRebuild(redraw);
  if (seam.recreateSlotFonts) seam.recreateSlotFonts();
  if (!BeginMeasuring()) {
    EndRebuild(redraw);
    return MEASURES_FAILED;
  }
  // Tables are freed before any slot is built, so a failure part way leaves later slots without a
  // table.
  for (SlotMeasures& m : slotMeasures) {
    m.widthTable.reset();
    m.tableSize = 0;
  }

  const int n = std::clamp<int>(loadedCount, 0, MAX_SLOTS);
  for (int s = 0; s < n; ++s) {
    SlotMeasures& m = slotMeasures[s];
    const uint16_t* run;
    uint32_t runLength;
    SlotRun(s, &run, &runLength);
    // A language without characters still gets a table (for unit 0).
    const uint32_t last = runLength ? run[0] : 0;
    m.widthTable.reset(new (std::nothrow) uint8_t[last + 1]());
    if (!m.widthTable) {
      ShowMessage(mainWindow, "Can't allocate Font Width memory!!!", nullptr,
                  RPT_OK | RPT_ICONSTOP);
      EndMeasuring();
      EndRebuild(redraw);
      return MEASURES_FAILED;
    }
    m.tableSize = last + 1;

    FontMetrics metrics{};
    if (seam.fontMetrics && seam.fontMetrics(s, &metrics)) {
      m.averageCharWidth = metrics.averageCharWidth;
      m.fontHeight = metrics.height;
      m.maxCharWidth = metrics.maxCharWidth;
    } else {
      ShowMessage(mainWindow, "Can't get textmetric for the font", nullptr, RPT_OK | RPT_ICONSTOP);
    }
    const uint32_t flags = seam.fontLanguageInfo ? seam.fontLanguageInfo(s) : 0;
    m.languageFlags = flags == GCP_ERROR_FLAGS ? 0 : flags;
    m.shaped = loadedSlots[s].rightToLeft != 0 ||
               (seam.complexScript && seam.complexScript(s, run, runLength));

    std::unique_ptr<float[]> abc(new (std::nothrow) float[3 * static_cast<size_t>(last + 1)]);
    // If the float buffer or the query fails, every unit of the run gets maxCharWidth.
    const bool haveAbc = abc && seam.abcWidths && seam.abcWidths(s, last, abc.get());
    FillWidthTable(run, runLength, haveAbc ? abc.get() : nullptr, last + 1, m.maxCharWidth,
                   m.widthTable.get(), m.tableSize);
  }
  EndMeasuring();
  if (seam.refreshChapterList) seam.refreshChapterList();

  int32_t heights[MAX_SLOTS] = {};
  for (int s = 0; s < n; ++s) heights[s] = slotMeasures[s].fontHeight;
  // With no loaded slot the line height is left as it was.
  if (n > 0) {
    viewState.lineHeight = LargestFontHeight(heights, n);
    viewState.halfLineHeight = viewState.lineHeight >> 1;
  }

  if (redraw) {
    if (seam.setViewRedraw) seam.setViewRedraw(1);
    const int chapter = settings.shownChapter;
    // The page is drawn only when layout reports a positive result.
    if (LayoutChapter(chapter, LayoutKeep) > 0) RenderPage(chapter, nullptr, RenderShow);
  }
  if (seam.endRebuild) seam.endRebuild();
  return MEASURES_DONE;
}

uint32_t WidthTableSum(const uint16_t* text, uint32_t n, int slot) {
  if (slot < 0 || slot >= WIDTH_TABLE_PLACES) return 0;
  const SlotMeasures& m = slotMeasures[slot];
  if (!m.widthTable || !text) return 0;
  uint32_t sum = 0;
  for (uint32_t k = 0; k < n; ++k) sum += SlotCharWidth(m, text[k]);
  return sum;
}

int SlotLigatureLimit(int slot) {
  if (slot < 0 || slot >= MAX_SLOTS) return 0;
  // The language is the description up to its first " (": "Arabic
  // (Original)" is Arabic, "Arabic Latin" is not.
  const char* d = loadedSlots[slot].description;
  static const char kArabic[] = "arabic";
  size_t k = 0;
  // The first six characters are compared case-insensitively; a shorter description fails at its
  // terminator. "ARABIC (x)" gives 3, "Arabic Latin" and "Arabics" give 0.
  for (; k < sizeof kArabic - 1; ++k)
    if (std::tolower(static_cast<unsigned char>(d[k])) != kArabic[k]) return 0;
  while (d[k] == ' ') ++k;
  return d[k] == 0 || d[k] == '(' ? ARABIC_LIGATURE_LIMIT : 0;
}

void MapGlyphAdvances(const uint32_t* order, const int32_t* glyphAdvance, int glyphCount, int n,
                      int32_t* advance) {
  for (int i = 0; i < n; ++i)
    advance[i] = order[i] < static_cast<uint32_t>(glyphCount) ? glyphAdvance[order[i]] : 0;
}

int GlyphPlacement(int slot, const uint16_t* text, int n, int32_t* advance) {
  // Written before any check, so the caller must give room for one entry even when n is 0.
  advance[0] = 0;
  if (n < 1 || !seam.placeGlyphs || slot < 0 || slot >= WIDTH_TABLE_PLACES) return 0;
  n = std::min<int>(n, PLACE_CAPACITY);
  int glyphs = 0;
  const uint32_t result =
      seam.placeGlyphs(slot, text, n, SlotLigatureLimit(slot), slotMeasures[slot].languageFlags,
                       placeOrder, placeGlyphAdvance, PLACE_CAPACITY, &glyphs);
  // Guards MapGlyphAdvances against a binding reporting more glyphs than the buffers hold or a
  // negative count.
  glyphs = std::clamp<int>(glyphs, 0, PLACE_CAPACITY);
  MapGlyphAdvances(placeOrder, placeGlyphAdvance, glyphs, n, advance);
  return static_cast<int>(result & 0xFFFF);
}

int32_t MeasureRightToLeft(int slot, const uint16_t* text, uint32_t n,
                           std::vector<int32_t>* advances) {
  // At least one entry so [0] exists; with n of 0 no placement runs and the width is 0.
  advances->resize(std::max<uint32_t>(n, 1));
  (*advances)[0] = 0;
  int32_t width = 0;
  for (uint32_t done = 0; done < n;) {
    const uint32_t piece = PieceLength(text + done, n - done);
    // Each piece writes its advances at its own offset, so the vector ends in text order.
    width += GlyphPlacement(slot, text + done, static_cast<int>(piece), advances->data() + done);
    done += piece;
  }
  return width;
}

bool SlotShaped(int slot) {
  // Bounded by MAX_SLOTS, while the table queries accept any of the WIDTH_TABLE_PLACES.
  return slot >= 0 && slot < MAX_SLOTS &&
         (loadedSlots[slot].rightToLeft || slotMeasures[slot].shaped);
}

int32_t RunWidth(int slot, const uint16_t* text, uint32_t n) {
  // The per-character advances stay in runAdvances until the next shaped call.
  if (SlotShaped(slot)) return MeasureRightToLeft(slot, text, n, &runAdvances);
  return static_cast<int32_t>(WidthTableSum(text, n, slot));
}
