// Glyph measuring on Win32: the fonts of the loaded language slots, the
// verse-marker font, and the GlyphSeam binding (GetTextMetricsW,
// GetCharABCWidthsFloatW, and Uniscribe for the runs that must be shaped).
//
// Every slot font comes with a list of the code units of its language that
// the face has no glyph for, and, when there are any, a fallback face that
// has them (Noto Naskh Arabic has no Latin letters or brackets, Droid Sans
// Fallback no Latin punctuation, Noto Sans Bengali no Latin): width tables,
// shaping and drawing all take those units from the fallback face.
#pragma once

#include <windows.h>

#include <cstdint>

#include "text/catalog.h"
#include "view/shaping_win.h"

// The slot's font (null before RecreateSlotFonts or for an unused slot).
HFONT SlotFontHandle(int slot);
// A stored font description as the LOGFONT it is made from, with the
// character set and face given.
LOGFONTA LogFontOf(const FontDescription& d, int charset, const char* face);
// The slot's fallback face and the units its own font lacks; never null.
const FontFallback* SlotFallback(int slot);
// The baseline's distance from the top of a line of the slot's font: the
// typographic ascent for faces that ask for it (USE_TYPO_METRICS), tmAscent
// otherwise. The line's height, the same way, is the slot's font height.
int SlotAscent(int slot);
// The face the slot's font was given by the font mapper.
const char* SlotFaceName(int slot);
// The verse-marker font, from the marker size basis.
HFONT MarkerFontHandle();

// Deletes and makes again every loaded slot's font from its description, with
// the language's character set, and the marker font.
void RecreateSlotFonts();
void RecreateMarkerFont();
void DeleteViewFonts();

// A memory DC on the screen that measuring selects fonts into.
HDC MeasureDC();

// Shaping in the slot's paragraph direction with its font and fallback, into
// advances (n entries); the width.
int ShapeSlotText(int slot, const uint16_t* text, int n, int* advances);

// Binds GlyphSeam to the functions above.
void BindGlyphSeamWin32();

// Adds every .ttf, .otf and .ttc file of folder for this process alone
// (AddFontResourceExA, FR_PRIVATE); returns how many were added. Must run
// before the first font is asked for.
int LoadPrivateFonts(const char* folder);

// The chapter list's font re-creation and refresh after a rebuild of the
// measures; the chapter list window binds it when it exists.
void BindChapterListRefresh(void (*refresh)());

// Cursor resource id, or the system cursor standing in while it is missing.
HCURSOR ViewCursor(int id);
