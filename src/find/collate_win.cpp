#include "find/collate_win.h"

#include <windows.h>

#include "find/collate.h"

int CollateWin(uint32_t locale, int caseSensitive, const uint16_t* a, int aLength,
               const uint16_t* b, int bLength) {
  const DWORD flags = caseSensitive ? COLLATE_FLAGS_CASE : COLLATE_FLAGS_NO_CASE;
  // WCHAR is 16 bits on Windows, so the runs are passed as they are.
  return CompareStringW(static_cast<LCID>(locale), flags, reinterpret_cast<LPCWSTR>(a), aLength,
                        reinterpret_cast<LPCWSTR>(b), bLength) == CSTR_EQUAL
             ? 1
             : 0;
}

void BindWin32Collation() { BindCollation(CollateWin); }
