// The text database: the selected files, decompressed, checked and read into
// one block of UTF-16 records with the languages interleaved verse by verse.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/catalog.h"

// Units of a record header: kind and slot, chapter index, verse, and the
// 32-bit line identifier (low half first).
enum : unsigned { HEADER_HQLINE = 5 };

enum : unsigned {
  KIND_TITLE = 20,
  KIND_OPENING = 21,
  KIND_VERSE = 22,
  KIND_PLAIN = 23,
  KIND_TITLE_SEPARATOR = 24,
  KIND_GROUP_SEPARATOR = 25,
};

enum : int {
  TABLE_CHAPTERS = 116,      // preamble, 114 chapters and the end-mark row
  LAST_TABLE_CHAPTER = 115,  // the last slot's 116th title ends a load
  CHAR_LIST_SIZE = 5000,
  CHAR_LIST_LIMIT = 4999,
  TITLE_LENGTH_LIMIT = 259,
  BODY_OFFSET = 61,  // after the byte-order mark and the notes line
};

// Results of LoadTexts.
enum : int {
  LOAD_OK = 0,
  LOAD_BAD_FILE = 1,   // a copy cannot be opened, or a file fails a check
  LOAD_NO_MEMORY = 2,  // no memory for the text block
  LOAD_LOCK_FAILED = 3,
  LOAD_EXPAND_FAILED = 10,  // the first slot's file cannot be decompressed
};

extern const char NOTES_LINE[];  // the first line every data file must have

// The loaded text and the tables beside it, rebuilt by each load; readers
// never change them. loadedText is null before the first load.
extern const uint16_t* loadedText;
extern uint32_t loadedTextLength;
extern uint32_t chapterCount;
extern uint32_t chapterStart[TABLE_CHAPTERS][MAX_SLOTS];  // first text unit of each title
extern uint32_t titleLength[TABLE_CHAPTERS][MAX_SLOTS];   // title text and line feed
extern uint16_t charList[CHAR_LIST_SIZE];                 // each slot's run, descending
extern uint32_t charCount[MAX_SLOTS];
// 1: a group separator before every verse group of the last language.
extern int32_t emptyLineBetweenVerses;

// Loads loadedSlots 0 .. loadedCount - 1 from installDirectory/qtext through
// copies in userDataDirectory (deleted again on every path). window holds the
// mouse capture meanwhile; with resetView 1 the text view is reset after a
// successful load. Returns a LOAD_ result.
int LoadTexts(void* window, int resetView);

// Frees the loaded text and zeroes the tables.
void ClearLoadedText();

// The checks of a decompressed file: the byte-order mark and the notes line.
// Shows the corrupted-database message naming name and returns LOAD_BAD_FILE.
int CheckDatabase(const uint8_t* data, size_t size, const char* name);

// One file's bytes from BODY_OFFSET on.
struct TextBody {
  const uint8_t* data;
  size_t size;
};
// The counting and build passes over count (1-4) bodies: replaces the loaded
// text and its tables. LOAD_OK or LOAD_NO_MEMORY (the previous text stays).
int BuildLoadedText(const TextBody* bodies, int count);

// Whether the build copies the runs of ordinary characters the count has
// already decoded (the default) or decodes them again; the two must give the
// same text, which tests hold them to.
void KeepCountedRuns(bool keep);

// Record header fields at header (the unit at text offset - HEADER_HQLINE).
inline unsigned RecordKindOf(const uint16_t* header) { return header[0] >> 8; }
inline unsigned RecordSlotOf(const uint16_t* header) { return header[0] & 0xFF; }
inline uint32_t RecordLineOf(const uint16_t* header) {
  return header[3] | static_cast<uint32_t>(header[4]) << 16;
}

// One record of the loaded text; offset is where its text starts.
struct TextRecord {
  uint32_t offset;
  uint32_t length;  // text units, the line feed not counted
  unsigned kind;
  unsigned slot;
  unsigned chapter;  // 0xFFFF for lines ahead of the preamble
  unsigned verse;
  uint32_t line;
};
// The record whose text starts at offset (the first is at HEADER_HQLINE, the
// next at offset + length + 1 + HEADER_HQLINE); false when none starts there.
bool ReadRecord(uint32_t offset, TextRecord* record);

// The decompression step: source in qtext into copy, an EXPAND_ result of
// text/szdd.h. Our own expander by default; LZ32 in the Windows program.
using ExpandFileFn = int (*)(const char* source, const char* copy);
void BindTextExpander(ExpandFileFn expand);

// What the load asks of the windows around it; unset entries do nothing.
struct LoadHooks {
  void (*beginLoad)(void* window);  // wait cursor, mouse capture
  void (*endLoad)(void* window);    // capture released
  void (*rebuildMeasures)(int redraw);
  void (*resetView)();
};
void BindLoadHooks(const LoadHooks& hooks);
