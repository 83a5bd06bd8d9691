// The SZDD ("compress") format the text database files are stored in: an
// LZSS stream with a 4096-byte window, behind a 14-byte header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum : unsigned { SZDD_HEADER_SIZE = 14 };

enum : int {
  SZDD_OK = 0,
  SZDD_TRUNCATED = 1,  // the stream ended before the length its header gives
  SZDD_NO_MEMORY = 2,
};

// True when data begins with the SZDD signature and mode 'A'.
bool IsSzdd(const uint8_t* data, size_t size);

// Expands an SZDD stream into out (replacing its contents); data without the
// signature is copied unchanged, as the system's expander does. On
// SZDD_TRUNCATED out holds what could be expanded.
int SzddExpand(const uint8_t* data, size_t size, std::vector<uint8_t>* out);

// Compresses data into an SZDD stream. missingChar is the last character of
// the original file name, which the compressed name replaces with '_'.
int SzddCompress(const uint8_t* data, size_t size, char missingChar, std::vector<uint8_t>* out);

// Results of expanding one file into another (the loader's decompression step).
enum : int { EXPAND_OK = 0, EXPAND_OPEN_FAILED = 1, EXPAND_COPY_FAILED = 2 };

// Expands (or copies) the file source into a new file copy.
int SzddExpandFile(const char* source, const char* copy);

// Whole-file helpers: false when the file cannot be read or written.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out);
bool WriteWholeFile(const char* path, const uint8_t* data, size_t size);
