/*
 * Computes what the fonts and colours dialogs show and pick without touching any window: point
 * sizes to font heights and back, style mapping, the verse marker basis, and the geometry of the
 * 16 x 16 palette grid. The handlers in display_win.cpp call these both to show a slot's font and
 * to build a new one from the lists.
 */
#include "view/display.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/appstate.h"

int32_t PointSizeToHeight(int points, double cellRatio, int logPixelsY) {
  const double pixels = points / 72.0 * cellRatio * logPixelsY;
  // The negated comparisons also catch NaN, which gives height 0 like out-of-range values. E.g. 12
  // points, ratio 1.2 and 96 dpi: 12 / 72 x 1.2 x 96 = 19.2, giving height -19.
  if (!(pixels < 2147483647.0) || !(pixels > -2147483647.0)) return 0;
  return -static_cast<int32_t>(pixels);
}

int HeightToPointSize(int32_t height, double cellRatio, int logPixelsY) {
  int found = 0;
  // Keeps the last size in the run of exact matches. At 48 dpi and ratio 1, sizes 3 and 4 both
  // give -2, so 4 is returned.
  for (int p = FONT_SIZE_FIRST; p <= FONT_SIZE_SEARCH_LAST; ++p) {
    if (PointSizeToHeight(p, cellRatio, logPixelsY) == height)
      found = p;
    else if (found)
      break;  // heights only grow with the size
  }
  return found ? found : FONT_SIZE_UNMATCHED;
}

int FontStyleOf(const FontDescription& font) {
  const bool bold = font.weight >= FONT_WEIGHT_BOLD;
  if (font.italic) return bold ? STYLE_BOLD_ITALIC : STYLE_ITALIC;
  return bold ? STYLE_BOLD : STYLE_REGULAR;
}

void ApplyFontChoice(const FontDescription& face, int points, int style, int logPixelsY,
                     FontDescription* out) {
  *out = face;
  out->charset = 1;  // DEFAULT_CHARSET; the language's own replaces it at use
  out->width = 0;
  out->height = PointSizeToHeight(points, SizingCellRatio(face.cellRatio), logPixelsY);
  out->weight = style == STYLE_BOLD || style == STYLE_BOLD_ITALIC ? FONT_WEIGHT_BOLD
                                                                   : FONT_WEIGHT_REGULAR;
  out->italic = style == STYLE_ITALIC || style == STYLE_BOLD_ITALIC ? 1 : 0;
}

int MarkerSizeBasis(const FontDescription* fonts, int count) {
  if (count < 1) return MARKER_BASIS_START;
  // E.g. heights -19 and -16 give 16. Entries past MAX_SLOTS are not read.
  int basis = -fonts[0].height;
  for (int i = 1; i < count && i < MAX_SLOTS; ++i)
    if (-fonts[i].height < basis) basis = -fonts[i].height;
  return basis < 6 ? 10 : basis;
}

GridRect GridCellRect(int index) {
  // Cell 17 is column 1, row 1: left 36, top 34, right 59, bottom 57.
  const int column = index % 16, row = index / 16;
  const int left = GRID_LEFT + GRID_STEP_X * column, top = GRID_TOP + GRID_STEP_Y * row;
  return {left, top, left + GRID_CELL_SIZE, top + GRID_CELL_SIZE};
}

int GridCellAt(int x, int y) {
  if (x < GRID_LEFT || x > GRID_RIGHT || y < GRID_TOP || y > GRID_BOTTOM) return -1;
  // Points in the gap after a cell map to that cell, e.g. x 35 is still column 0.
  const int column = (x - GRID_LEFT) / GRID_STEP_X, row = (y - GRID_TOP) / GRID_STEP_Y;
  if (column > 15 || row > 15) return -1;
  return 16 * row + column;
}

// Any of the first two bytes above 200, or the third above 240, counts as light.
bool LetterIsBlack(const uint8_t rgb[3]) { return rgb[0] > 200 || rgb[1] > 200 || rgb[2] > 240; }

const char* TargetLetter(int target) {
  static const char* const kLetters[] = {"B", "S", "T"};
  return target >= 0 && target < 3 ? kLetters[target] : "";
}

void EffectSizeLabel(int size, char* out, unsigned outSize) {
  // Size 1 ends in a space instead of an s.
  std::snprintf(out, outSize, "%d. border%c", size, size > 1 ? 's' : ' ');
}

void ResolvePageImagePath(char* path, unsigned size) {
  // The path must be 0-terminated; an empty path or one under 4 characters is replaced, and a
  // longer one is kept as typed.
  if (std::strlen(path) >= 4) return;
  std::snprintf(path, size, "%s\\images\\page.bmp", installDirectory);
}
