/*
 * Splits the names text into three-line entries and formats them. ParseNames records where each
 * entry starts once, and NameLabel and NameExplanation then read only between start[entry] and
 * start[entry + 1], clipping to their output buffers.
 */
#include "side/names.h"

#include <cstring>

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Past the rest of the line at p and every line end after it.
size_t SkipLine(const char* text, size_t size, size_t p) {
  while (p < size && text[p] && !IsLineEnd(text[p])) ++p;
  while (p < size && IsLineEnd(text[p])) ++p;
  return p;
}

// An entry is valid only below count, so start[entry + 1] is always an offset that ParseNames
// wrote.
bool ValidEntry(const NamesIndex& index, int entry) { return entry >= 0 && entry < index.count; }

}  // namespace

int ParseNames(const char* text, size_t size, NamesIndex* index) {
  // Zeroing first makes start[0] zero, the first entry's start, and leaves count at 0 when text is
  // null.
  std::memset(index, 0, sizeof *index);
  if (!text) return 0;
  // The text may be followed by zero bytes; they end it too.
  size = strnlen(text, size);
  size_t p = 0;
  int n = 0;
  while (p < size && n < NAMES_ENTRIES) {
    p = SkipLine(text, size, p);
    p = SkipLine(text, size, p);
    p = SkipLine(text, size, p);
    // Three skipped lines end one entry, so start[n] after the increment is entry n - 1's end and
    // entry n's start. A last entry cut short by the end of the text still counts.
    index->start[++n] = static_cast<uint32_t>(p);
  }
  index->count = n;
  index->lastOffset = n ? index->start[n] - 1 : 0;
  return n;
}

void NameLabel(const char* text, size_t size, const NamesIndex& index, int entry, char* out,
               size_t outSize) {
  if (!outSize) return;
  out[0] = 0;
  if (!ValidEntry(index, entry)) return;
  size_t used = 0;
  auto put = [&](char c) {
    if (used + 1 < outSize) out[used++] = c;
  };
  // Clamped to size, so a start recorded past the buffer cannot carry the read beyond it.
  const size_t end = index.start[entry + 1] < size ? index.start[entry + 1] : size;
  size_t p = index.start[entry];
  while (p < end && text[p] && !IsLineEnd(text[p])) put(text[p++]);
  while (p < end && IsLineEnd(text[p])) ++p;
  for (const char* s = " - "; *s; ++s) put(*s);
  while (p < end && text[p] && !IsLineEnd(text[p])) put(text[p++]);
  out[used] = 0;
}

void NameExplanation(const char* text, size_t size, const NamesIndex& index, int entry, char* out,
                     size_t outSize) {
  if (!outSize) return;
  out[0] = 0;
  if (!ValidEntry(index, entry)) return;
  const size_t end = index.start[entry + 1] < size ? index.start[entry + 1] : size;
  // Three characters whatever the number's width: "1. ", "10." or "100".
  size_t p = index.start[entry] + 3;
  size_t used = 0;
  while (p < end && text[p] && used + 1 < outSize) out[used++] = text[p++];
  out[used] = 0;
}

// For example, a width of 400 gives 680 and a width of 800 gives 780.
int NamesColumnWidth(int clientWidth) { return (clientWidth < 500 ? 700 : clientWidth) - 20; }
