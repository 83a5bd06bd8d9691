// The names text (resource 9099): entries of three lines each, the number
// and name, the short meaning and the explanation, with LF line ends.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int {
  NAMES_RESOURCE = 9099,
  NAMES_ENTRIES = 100,  // the name Allah and the ninety-nine
  NAMES_LABEL_SIZE = 1024,
  NAMES_TEXT_SIZE = 1024,
  NAMES_FIRST_IMAGE = 2501,
};

// Where each entry starts in the text: start[i] for entry i, start[count]
// is the end of the last one.
struct NamesIndex {
  uint32_t start[NAMES_ENTRIES + 1];
  int count;
  uint32_t lastOffset;  // end of the last entry minus one
};

// Splits text (size bytes) into entries; runs of line feeds count as one.
// Stops early when the text ends. Returns the entry count.
int ParseNames(const char* text, size_t size, NamesIndex* index);

// A row's label: line 1, " - ", line 2, cut to outSize - 1 bytes.
void NameLabel(const char* text, size_t size, const NamesIndex& index, int entry, char* out,
               size_t outSize);

// The text shown for a selected entry: from its fourth character to the
// start of the next entry, at most outSize - 1 bytes.
void NameExplanation(const char* text, size_t size, const NamesIndex& index, int entry, char* out,
                     size_t outSize);

// The list's single column: client width - 20, a client under 500 pixels
// counted as 700 so the list scrolls sideways.
int NamesColumnWidth(int clientWidth);
