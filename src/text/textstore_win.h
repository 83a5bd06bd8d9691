// The text store's Windows side: LZ32 for the decompression step and the
// system's font list for default fonts.
#pragma once

#include "text/catalog.h"

// Binds the loader's decompression to LZ32 and default fonts to the
// installed faces. Call once at start-up, before the settings are read.
void BindWin32TextStore();

// source into copy through LZOpenFileA / CopyLZFile / LZClose; an EXPAND_
// result of text/szdd.h. A file that is not compressed is copied unchanged.
int ExpandWithLz32(const char* source, const char* copy);

// The face's enumerated description (EnumFontFamiliesA) and the screen's
// pixels per inch; false when no such face is installed.
bool LookUpFontFace(const char* face, int charset, FontDescription* font, int* logPixelsY);
