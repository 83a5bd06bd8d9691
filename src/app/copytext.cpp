/*
 * Turns a range of the loaded UTF-16 text into file bytes and writes them out. TextScopeRange
 * picks [begin, end) from the chapter table, the text view or the current highlight and clamps it
 * to the text. FormatTextRange walks that range unit by unit, dropping the header after each line
 * feed. WriteTextFile chains the two and writes the file.
 */
#include "app/copytext.h"

#include <cstdio>

#include "app/settings.h"
#include "text/textdb.h"
#include "text/utf8.h"
#include "view/textview.h"

const char TEXT_OUTPUT_NAME[] = "VazaZuvavOror.txt";

namespace {

// Each loaded unit goes out on its own: two little-endian bytes (0x0628 gives 28 06), one byte
// below 0x80, or else the UTF-8 bytes Utf16ToUtf8 makes for that single unit.
void PutUnit(uint16_t unit, bool utf16, std::vector<uint8_t>* out) {
  if (utf16) {
    out->push_back(static_cast<uint8_t>(unit & 0xFF));
    out->push_back(static_cast<uint8_t>(unit >> 8));
  } else if (unit < 0x80) {
    out->push_back(static_cast<uint8_t>(unit));
  } else {
    // Each unit alone, as the loaded text keeps one unit per character.
    char bytes[4];
    const int n = Utf16ToUtf8(bytes, sizeof bytes, &unit, 1);
    for (int i = 0; i < n; ++i) out->push_back(static_cast<uint8_t>(bytes[i]));
  }
}

void PutMarker(const uint16_t* header, bool utf16, std::vector<uint8_t>* out) {
  char marker[32];
  // Chapter and verse come from header units 1 and 2; the marker is ASCII, so each byte passes
  // through PutUnit as one unit.
  const int n = std::snprintf(marker, sizeof marker, "[%d.%d] ", static_cast<int>(header[1]),
                              static_cast<int>(header[2]));
  for (int i = 0; i < n; ++i) PutUnit(static_cast<uint8_t>(marker[i]), utf16, out);
}

}  // namespace

bool TextScopeRange(int scope, uint32_t* begin, uint32_t* end) {
  *begin = *end = 0;
  const int shown = settings.shownChapter;
  if (!loadedText || loadedTextLength == 0 || shown < 0) return false;
  uint64_t from = 0, to = 0;
  switch (scope) {
    case SCOPE_WHOLE:
      if (chapterCount < 1 || chapterCount >= TABLE_CHAPTERS) return false;
      from = chapterStart[0][0];
      // The whole text ends two units before the start recorded past the last chapter, and a
      // chapter ends two units before the next one's start: a next start of 500 gives end 498.
      to = chapterStart[chapterCount][0] >= 2 ? chapterStart[chapterCount][0] - 2 : 0;
      break;
    case SCOPE_CHAPTER:
      if (static_cast<uint32_t>(shown) >= chapterCount || shown + 1 >= TABLE_CHAPTERS) return false;
      from = chapterStart[shown][0];
      to = chapterStart[shown + 1][0] >= 2 ? chapterStart[shown + 1][0] - 2 : 0;
      break;
    case SCOPE_VIEWED: {
      uint32_t first = 0, after = 0;
      GetVisibleRange(&first, &after);
      from = first;
      to = after;
      break;
    }
    case SCOPE_SELECTION: {
      const CaseRecord& h = viewState.currentHighlight;
      from = h.position;
      // Summed in 64 bits so a large position plus length cannot wrap before the clamp below.
      to = static_cast<uint64_t>(h.position) + h.length + 1;
      break;
    }
    default:
      return false;
  }
  // Damaged tables or a stale highlight must not read past the text.
  if (to > loadedTextLength) to = loadedTextLength;
  if (from > to) from = to;
  *begin = static_cast<uint32_t>(from);
  *end = static_cast<uint32_t>(to);
  return true;
}

void FormatTextRange(uint32_t begin, uint32_t end, bool utf16, std::vector<uint8_t>* out) {
  out->clear();
  if (!utf16) out->insert(out->end(), {0xEF, 0xBB, 0xBF});
  if (!loadedText) return;
  if (end > loadedTextLength) end = loadedTextLength;
  const uint16_t* text = loadedText;
  uint32_t at = begin;
  while (at < end) {
    const uint16_t unit = text[at];
    PutUnit(unit, utf16, out);
    if (unit != 10) {
      ++at;
      continue;
    }
    // The next record's header starts after the line feed.
    uint32_t header = at + 1;
    for (;;) {
      // A line feed at 100 puts the next header at 101 and its text at 101 + HEADER_HQLINE; if
      // that passes end, formatting stops with the line feed already written.
      if (static_cast<uint64_t>(header) + HEADER_HQLINE > end) return;
      const uint32_t textAt = header + HEADER_HQLINE;
      if (textAt < end && text[textAt] == 10) {
        PutUnit(10, utf16, out);  // a separator: an empty line
        header = textAt + 1;
        continue;
      }
      if (RecordKindOf(text + header) == KIND_VERSE) PutMarker(text + header, utf16, out);
      at = textAt;
      break;
    }
  }
}

int WriteTextFile(const char* path, int scope, int utf16) {
  uint32_t begin = 0, end = 0;
  if (!path || !TextScopeRange(scope, &begin, &end)) return 0;
  std::vector<uint8_t> bytes;
  FormatTextRange(begin, end, utf16 != 0, &bytes);
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return 0;
  // Success needs every byte written and the close to succeed as well.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  return written && closed ? 1 : 0;
}
