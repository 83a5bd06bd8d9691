// Right-to-left text through Uniscribe. Wine's GetCharacterPlacementW and
// GetTextExtentPoint32W do not shape Arabic, and TextOutW misplaces marks;
// Uniscribe shapes and places correctly on Wine and Windows alike, so both
// measuring and drawing of right-to-left runs go through here and agree.
// Left-to-right scripts that need shaping (Bengali: reordered vowel signs,
// conjuncts) go through the same code in a left-to-right paragraph.
#pragma once

#include <windows.h>

#include <cstdint>

// Fills advances[0 .. n-1] for text in logical order with the font selected
// into dc: each glyph cluster's advance goes to its first character, the
// other characters of the cluster (marks, ligature parts) get 0, so the
// advances add up to the drawn width. Returns that width (0 when n < 1 or
// shaping fails; advances are then all 0).
int ShapeRightToLeft(HDC dc, const wchar_t* text, int n, int* advances);

// Draws text right-to-left with the font, colour and background mode of dc,
// its right edge at xRight and its top at y. Returns the drawn width.
int DrawRightToLeft(HDC dc, int xRight, int y, const wchar_t* text, int n);

// The face that shows the characters the selected font has no glyph for.
struct FontFallback {
  HFONT font;            // null: none
  const uint8_t* lacks;  // lacks[u] != 0: the selected font has no glyph for unit u
  uint32_t size;         // units lacks covers
};

// ShapeRightToLeft for either paragraph direction, with the characters the
// font lacks shaped in the fallback face (null: none).
int ShapeText(HDC dc, const wchar_t* text, int n, bool rightToLeft, const FontFallback* fallback,
              int* advances);

// Draws text shaped as ShapeText measures it, its left edge at x and its
// baseline at y, clipped to clip when one is given. Returns the drawn width.
int DrawShapedText(HDC dc, int x, int y, const wchar_t* text, int n, bool rightToLeft,
                   const FontFallback* fallback, const RECT* clip);

// Shaping caches are kept per font; call when fonts are deleted. The
// measures of shaped words are kept by face, size and text instead, and stay.
void ResetShapingCaches();

// The word measures of earlier runs: read at start (a missing or damaged
// file leaves none), written at close when new words were measured.
bool LoadShapedMeasures(const char* path);
bool SaveShapedMeasures(const char* path);
// Drops them, so the next layout shapes every word (a first run).
void ForgetShapedMeasures();
