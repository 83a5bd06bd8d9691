// Display options: the arithmetic of the fonts and colours dialogs, kept
// apart from the windows so it can be tested anywhere.
#pragma once

#include <cstdint>

#include "text/catalog.h"

enum : int {
  FONT_SIZE_FIRST = 2,  // the size list runs from 2 to 73 points
  FONT_SIZE_LAST = 73,
  FONT_SIZE_SEARCH_LAST = 71,  // sizes tried when a height is shown as a size
  FONT_SIZE_UNMATCHED = 70,    // shown for a height no size gives
  FONT_WEIGHT_BOLD = 700,
  FONT_WEIGHT_REGULAR = 400,
  MARKER_BASIS_START = 16,
};

// Styles in list order.
enum : int { STYLE_REGULAR = 0, STYLE_ITALIC = 1, STYLE_BOLD = 2, STYLE_BOLD_ITALIC = 3 };

// The (negative) height of a point size: -(p / 72 x cell ratio x pixels per
// inch), truncated toward zero.
int32_t PointSizeToHeight(int points, double cellRatio, int logPixelsY);

// The point size the size list shows for a height: the largest of 2 .. 71
// giving exactly that height, or 70 when none does.
int HeightToPointSize(int32_t height, double cellRatio, int logPixelsY);

// The style list entry of a description.
int FontStyleOf(const FontDescription& font);

// A face, size and style chosen in the fonts dialog: the face's enumerated
// description whole, with the default character set, width 0, the height of
// the size (by its sizing cell ratio), and the style's weight and italic
// flag.
void ApplyFontChoice(const FontDescription& face, int points, int style, int logPixelsY,
                     FontDescription* out);

// The verse markers' font size: the smallest -height of the loaded slots,
// 10 when that is below 6; MARKER_BASIS_START without a loaded slot.
int MarkerSizeBasis(const FontDescription* fonts, int count);

// ---- The colours dialog's palette grid --------------------------------------

enum : int {
  GRID_LEFT = 9,
  GRID_TOP = 9,
  GRID_RIGHT = 439,  // the last x and y a click picks a cell at
  GRID_BOTTOM = 399,
  GRID_STEP_X = 27,
  GRID_STEP_Y = 25,
  GRID_CELL_SIZE = 23,  // from the corner to the opposite corner
  GRID_LETTER_X = 6,
  GRID_LETTER_Y = 3,
};

struct GridRect {
  int left, top, right, bottom;
};
// Cell i (0-255): column i mod 16, row i div 16.
GridRect GridCellRect(int index);
// The cell under a point of the dialog, -1 outside the grid.
int GridCellAt(int x, int y);
// Whether a target letter on the palette entry is drawn black (light
// entries) rather than white.
bool LetterIsBlack(const uint8_t rgb[3]);
// "B", "S" or "T" for target 0-2.
const char* TargetLetter(int target);

// The text effect's size list entry for size 1-4: "%d. border%c", with an
// s after 2, 3 and 4.
void EffectSizeLabel(int size, char* out, unsigned outSize);

// The page's background picture: a path under 4 characters becomes the
// installation's images\page.bmp.
void ResolvePageImagePath(char* path, unsigned size);
