// The search's comparison on Windows: CompareStringW by the search
// language's locale.
#pragma once

#include <cstdint>

// CompareStringW with the locale and COLLATE_FLAGS_CASE / _NO_CASE; 1 when
// it answers CSTR_EQUAL.
int CollateWin(uint32_t locale, int caseSensitive, const uint16_t* a, int aLength,
               const uint16_t* b, int bLength);

// Binds CollateWin as the search's comparison; the main window calls it once
// at start-up.
void BindWin32Collation();
