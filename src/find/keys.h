// Search keys: stored cases of every translation in one table, the key file
// (.isv) they are kept in, and the chapter list's rows and commands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "find/caserecord.h"

enum : int {
  MAX_KEYS = 1200,
  KEY_FILE_MAGIC = 16382,
  KEY_FILE_HEADER_SIZE = 8,
  ROW_LABEL_SIZE = 1024,  // units, the terminator included
  KEY_TEXT_LIMIT = 259,   // units of a key's text put into the search box
  LIST_FONT_MIN = 8,
  LIST_FONT_MAX = 24,
};

// Results of the key operations.
enum : int {
  KEYS_OK = 0,
  KEYS_NO_FILE = 1,       // missing or cannot be opened
  KEYS_BAD_FILE = 2,      // wrong magic or header cut short: no keys
  KEYS_WRITE_FAILED = 3,  // the new file was not completed; the old one stays
  KEYS_DUPLICATE = 4,
  KEYS_FULL = 5,
  KEYS_NOTHING = 6,   // nothing to do (no keys, no table, a chapter row, answered No)
  KEYS_BAD_NAME = 7,  // a key file name that cannot be used
};

// The key table: the search language's keys first (languageCount of them,
// newest first), then the keys of every other translation.
struct KeyTable {
  bool present;  // allocated: loaded, or a key added
  int32_t total;
  int32_t languageCount;
  CaseRecord records[MAX_KEYS];
};
extern KeyTable keyTable;

// Reads an .isv image: the magic, the count (kept to 0..MAX_KEYS) and the
// records that are there whole. *total gets the records read. KEYS_OK, or
// KEYS_BAD_FILE with *total 0.
int ParseKeyFile(const uint8_t* data, size_t size, CaseRecord* records, int32_t* total);
// The image of count records; out holds KEY_FILE_HEADER_SIZE + 32 x count.
void KeyFileImage(const CaseRecord* records, int32_t count, uint8_t* out);

// LoadSearchKeys: the key file named by the settings into the table, which
// is cleared first. SaveSearchKeys: the table into that file, through a new
// file beside it that replaces the old one only when complete.
int LoadSearchKeys();
int SaveSearchKeys();

// Called after the new key file is complete and before it replaces the old
// one; returning false stops there (tests stand a crash on it).
using KeyReplaceHook = bool (*)(const char* newPath, const char* path);
void BindKeyReplaceHook(KeyReplaceHook hook);

// At start-up: a key-file path that names no file becomes default.isv in the
// user data directory.
void InitKeyFilePath();
// The key file's name (after the last backslash) for edit control 104.
const char* KeyFileName();
// "Load - Browse" (105) chose path: the keys are saved, the path taken, the
// keys loaded from it and the list rebuilt with keys.
int OpenKeyFile(const char* path);
// OK of dialog 7504 with name in edit control 104 (see the options dialog).
int ApplyKeyFileName(const char* name);

// A record belongs to slot when its translation byte equals the slot's code
// (compared as 16 bits, so a code above 255 never matches) and its file size
// equals the slot's.
bool KeyBelongsToSlot(const CaseRecord& record, int slot);

// Command 5255: stores a case as the newest key.
int AddSearchKey(const CaseRecord& record);
// Re-finds the search language's keys in the loaded text and brings the ones
// found to the front, in table order.
void RebuildSearchKeys();
// Command 5260 with the list's selected row (-1 none).
int DeleteSearchKey(int row);
// Command 5261.
int DeleteAllSearchKeys();

// The one entry that refreshes the chapter list; what flags asks for.
enum : unsigned {
  LIST_RECREATE = 1,
  LIST_REBUILD_KEYS = 2,
  LIST_RESIZE = 4,
  LIST_SHOW = 8,
};
void RebuildChapterList(unsigned flags);

// Rows of the list.
int ChapterListRows();
// The label of row (0-terminated, at most ROW_LABEL_SIZE - 1 units). Returns
// its length, 0 for a row that does not exist.
int ChapterRowLabel(int row, uint16_t* out, int capacity);
// LBN_SELCHANGE: opens a chapter row or a key row.
void SelectChapterRow(int row);

// Command 5254, the part beside the font: the search language steps on.
// Returns 1 when it changed (then the list font is made again and the list
// rebuilt with keys), 0 when nothing happens.
int ChangeSearchLanguage();
// The next search language (wrapping past the last loaded
// slot or slot 3); with fewer than 2 loaded, 0.
int NextSearchLanguage(int current, int loaded);
// Commands 5257 (delta -2) and 5258 (+2): the new list font size, or size
// itself at the limits. Delta 0 (command 5254): size, or 8 when out of range.
int StepListFontSize(int size, int delta);
