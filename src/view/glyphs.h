// Glyph measuring: per language slot, a width table (one byte per UTF-16
// code unit the language uses) and the font's height, and for right-to-left
// records the advance of every character once the font engine has shaped it.
// Layout asks here instead of asking the system for every line.
//
// The platform is reached through GlyphSeam (see view/textview.h for how the
// Win32 side binds both seams); unset entries make a measure fail softly.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

enum : int {
  WIDTH_TABLE_PLACES = 16,  // table store; slots 0-3 are used
  PLACE_CAPACITY = 10000,   // code units one placement call takes
  ARABIC_LIGATURE_LIMIT = 3,
  CURSOR_WAIT_WIDTHS = 3904,
};
enum : uint32_t { GCP_ERROR_FLAGS = 0x8000 };  // GetFontLanguageInfo's error value

// Results of RebuildMeasures.
enum : int { MEASURES_FAILED = 0, MEASURES_DONE = 1 };

struct SlotMeasures {
  std::unique_ptr<uint8_t[]> widthTable;  // null: not built (cannot be "locked")
  uint32_t tableSize;                     // highest code unit of the slot's run + 1
  int32_t averageCharWidth;               // tmAveCharWidth
  int32_t fontHeight;                     // tmHeight
  int32_t maxCharWidth;                   // tmMaxCharWidth
  uint32_t languageFlags;                 // GetFontLanguageInfo, GCP_ERROR kept as 0
  // Measured by glyph placement, not the table: right-to-left, or a script
  // whose shaping changes widths (Bengali conjuncts and reordered vowels).
  bool shaped;
};
extern SlotMeasures slotMeasures[WIDTH_TABLE_PLACES];

struct FontMetrics {
  int32_t height;
  int32_t averageCharWidth;
  int32_t maxCharWidth;
};

// What measuring needs of the platform. Every function measures with the
// given slot's font (the binding selects it into the DC it measures with).
struct GlyphSeam {
  // The rebuild's surroundings: wait cursor CURSOR_WAIT_WIDTHS and the mouse
  // captured by the text view, and with redraw WM_SETREDRAW FALSE to it.
  void (*beginRebuild)(int redraw);
  void (*endRebuild)();  // capture released
  void (*setViewRedraw)(int on);
  void (*recreateSlotFonts)();
  // The text view's DC in MM_TEXT and transparent mode; false when none.
  bool (*beginMeasure)();
  void (*endMeasure)();
  // Chapter list: its font re-created at its size, then the window refreshed.
  void (*refreshChapterList)();
  bool (*fontMetrics)(int slot, FontMetrics* out);  // GetTextMetricsW
  uint32_t (*fontLanguageInfo)(int slot);           // GetFontLanguageInfo
  // GetCharABCWidthsFloatW for 0 .. last: abc holds 3 * (last + 1) floats.
  bool (*abcWidths)(int slot, unsigned last, float* abc);
  // Places n (1 .. PLACE_CAPACITY) units of text: order[i] = the glyph
  // character i is shown with, glyphAdvance[g] that glyph's advance, at most
  // glyphCapacity glyphs (count in *glyphCount). Returns the call's raw
  // result, whose low 16 bits are the string's width. A binding that has
  // per-character advances already (Uniscribe) sets order[i] = i.
  uint32_t (*placeGlyphs)(int slot, const uint16_t* text, int n, int ligatureLimit,
                          uint32_t languageFlags, uint32_t* order, int32_t* glyphAdvance,
                          int glyphCapacity, int* glyphCount);
  // Whether the slot's characters need the font engine's shaping to be
  // measured (ScriptIsComplex); right-to-left slots are shaped anyway.
  bool (*complexScript)(int slot, const uint16_t* run, uint32_t length);
};
void BindGlyphSeam(const GlyphSeam& seam);

// Frees every width table and clears the slot measures.
void ClearMeasures();

// The measuring DC around a layout; true when there is nothing to take.
bool BeginMeasuring();
void EndMeasuring();

// table[u] = A + B + C of u truncated toward zero, kept in 8 bits, for every
// code unit u of run; abc null: every unit of the run gets maxCharWidth.
// Units outside the table are passed over; other entries are not touched.
void FillWidthTable(const uint16_t* run, uint32_t runLength, const float* abc, uint32_t abcUnits,
                    int32_t maxCharWidth, uint8_t* table, uint32_t tableSize);

// The largest height, slot 0 first, a later one only when strictly higher.
int32_t LargestFontHeight(const int32_t* heights, int count);

// Rebuilds fonts, width tables, metrics and the line height of the loaded
// slots; with redraw the shown chapter is laid out again and shown.
int RebuildMeasures(int redraw);

// The table width of one unit; a unit past the table (never filled) counts
// as the font's average width.
inline int SlotCharWidth(const SlotMeasures& m, uint16_t unit) {
  return unit < m.tableSize ? m.widthTable[unit] : (m.averageCharWidth & 0xFF);
}
// The table widths of the first n units of text; 0 without a table.
uint32_t WidthTableSum(const uint16_t* text, uint32_t n, int slot);

// 3 for a slot whose language is Arabic, 0 (no limit) otherwise.
int SlotLigatureLimit(int slot);

// advance[i] = glyphAdvance[order[i]] for i < n: every character of a
// ligature carries the ligature's full advance. An order entry past the
// glyphs gives 0.
void MapGlyphAdvances(const uint32_t* order, const int32_t* glyphAdvance, int glyphCount, int n,
                      int32_t* advance);

// One placement call: n <= PLACE_CAPACITY units, one advance per character
// into advance (advance[0] is 0 when n < 1). Returns the width (low 16 bits
// of the call's result); 0 when n < 1 or nothing is bound.
int GlyphPlacement(int slot, const uint16_t* text, int n, int32_t* advance);

// A right-to-left (or shaped left-to-right) run of any length: placed in pieces of at most
// PLACE_CAPACITY units, cut after a space where one lies in the piece, so
// long records never overrun the placement buffers. advances gets n entries.
// Returns the sum of the pieces' widths.
int32_t MeasureRightToLeft(int slot, const uint16_t* text, uint32_t n,
                           std::vector<int32_t>* advances);

// Right-to-left slots and those of a complex script: measured by placement.
bool SlotShaped(int slot);

// The width of a run as drawn: placement for shaped slots, the width table
// otherwise.
int32_t RunWidth(int slot, const uint16_t* text, uint32_t n);
