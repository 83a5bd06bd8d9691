// The comparison the search makes at every candidate position. Windows
// compares by the search language's locale (CompareStringW); elsewhere the
// native binding compares exactly, or with simple case folding.
#pragma once

#include <cstdint>

// The comparison flags the Windows binding passes: nonspacing marks,
// symbols, kana type and width ignored; case too unless case sensitive.
enum : uint32_t {
  COLLATE_FLAGS_CASE = 0x30006,
  COLLATE_FLAGS_NO_CASE = 0x30007,
};

// 1 when the two runs are equal for the search, else 0. locale is the
// search language's locale identifier (SearchLocale).
using CollateFn = int (*)(uint32_t locale, int caseSensitive, const uint16_t* a, int aLength,
                          const uint16_t* b, int bLength);

// Binds the comparison; null binds the native one.
void BindCollation(CollateFn collate);
CollateFn BoundCollation();

// The native comparison: equal lengths and equal units, after simple case
// folding when not case sensitive. The locale is not used.
int NativeCollate(uint32_t locale, int caseSensitive, const uint16_t* a, int aLength,
                  const uint16_t* b, int bLength);

// Simple case folding of one unit (Latin, Greek, Cyrillic, Armenian,
// full-width Latin): the lower-case form, or the unit itself.
uint16_t FoldCase(uint16_t unit);

// The locale identifier of a language slot: sublanguage << 10 | primary
// language, kept to 16 bits, with the default sort.
inline uint32_t SearchLocale(uint16_t language, uint16_t subLanguage) {
  return static_cast<uint16_t>(subLanguage << 10 | language);
}
