// Text taken out of the program: a range of the loaded text written as a
// plain text file, for the clipboard (UTF-16) or for saving and printing
// (UTF-8). Record headers become line breaks, and every verse is introduced
// by its chapter and verse number.
#pragma once

#include <cstdint>
#include <vector>

// What is written.
enum : int {
  SCOPE_WHOLE = 0,      // the whole loaded text
  SCOPE_CHAPTER = 1,    // the shown chapter
  SCOPE_VIEWED = 2,     // the lines the text view shows
  SCOPE_SELECTION = 3,  // the highlighted run and the unit after it
};

// The file every copy, save and print goes through.
extern const char TEXT_OUTPUT_NAME[];  // "VazaZuvavOror.txt"

// The range of scope in the loaded text (end exclusive, within the text);
// false when there is nothing to take: no loaded text, the closed book in
// front, or for the chapter a shown chapter past the last.
bool TextScopeRange(int scope, uint32_t* begin, uint32_t* end);

// The bytes of [begin, end): UTF-8 with its byte-order mark, or UTF-16
// little-endian without one. At every line feed the next record's header
// is dropped, empty records (separators) become empty lines, and a verse
// gets "[chapter.verse] " before its text; writing stops at the line feed
// whose next record's header would not fit in the range.
void FormatTextRange(uint32_t begin, uint32_t end, bool utf16, std::vector<uint8_t>* out);

// Writes scope to path ("wb": an existing file is replaced). 1 written,
// 0 failed (no range, or the file cannot be created or written).
int WriteTextFile(const char* path, int scope, int utf16);
