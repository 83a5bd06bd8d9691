// The word search: the scan of the search language's lines in the loaded
// text, the case table it fills, stepping through the cases and the states
// of the search commands. Windows are reached only through FindHooks.
#pragma once

#include <cstdint>

#include "find/caserecord.h"

enum : int {
  MAX_CASES = 10000,
  SEARCH_TEXT_UNITS = 260,  // units, the terminator included
  MAX_SEARCH_WORDS = 130,
  CHAPTER_ROWS = 115,  // preamble and 114 chapters; key rows follow
  STATUS_FIELD_MAIN = 0,
};

// Results of FindCases.
enum : int {
  FIND_DONE = 0,     // scanned (no cases is still done)
  FIND_NO_TEXT = 1,  // nothing typed: the previous cases stay
  FIND_BLANK = 2,    // spaces only: no cases
  FIND_NO_LOADED_TEXT = 3,
  FIND_LIMIT = 4,  // stopped at MAX_CASES cases
};

// Options in the scan; the settings keep them as four ints in this order.
enum : int {
  OPTION_CASE_SENSITIVE = 0,
  OPTION_NEAR = 1,
  OPTION_WORD_SENSITIVE = 2,
  OPTION_CURRENT_CHAPTER = 3,
};

// What the search and the chapter list ask of the windows around them. An
// unset entry does nothing (readers answer "none").
struct FindHooks {
  void (*beginBusy)();  // mouse capture to the main window, wait cursor 3905
  void (*endBusy)();
  // WM_GETTEXT of the search box: units read (at most capacity - 1, then 0).
  int (*readSearchBox)(uint16_t* out, int capacity);
  void (*setSearchBox)(const uint16_t* text);  // 0-terminated
  void (*postCommand)(unsigned command);       // PostMessage WM_COMMAND to the main window
  // Text view: load chapter from its start and show it.
  void (*showChapter)(int chapter);
  // Text view: load chapter, then scroll to record and keep it as the marked
  // match (LayoutChapter, then RenderPage with the record).
  void (*showMatch)(int chapter, const CaseRecord& record);
  void (*enableCommand)(unsigned command, int enabled);  // EnableMenuItem
  // Draws a wide text straight into status field 0 (not stored).
  void (*drawSearchStatus)(const uint16_t* text);
  // The status bar's text store: at most 127 characters, redraw unless 10.
  void (*setStatusText)(const char* text, int field, int redraw);
  // Chapter list window (list box 7011).
  int (*selectedRow)();  // -1 when none
  void (*selectRow)(int row);
  void (*setRowCount)(int rows);
  void (*repaintList)();
  // Destroys and creates the search box and the list anew with the list
  // font and the search text, drawing suspended.
  void (*recreateList)();
  void (*resizeList)();  // column width and horizontal extent from the client width
  void (*setListRedraw)(int on);
  void (*showList)();  // shows both windows when the list is visible
};
void BindFindHooks(const FindHooks& hooks);
const FindHooks& BoundFindHooks();

// The case table: replaced by every search, never saved.
struct CaseTable {
  CaseRecord cases[MAX_CASES];
  int32_t count;
  int32_t current;  // -1 until a case is shown after a search
};
extern CaseTable caseTable;

// A word of the search text: its start in the trimmed text and its length.
struct SearchWord {
  uint16_t start;
  uint16_t length;
};

// Splits text at runs of spaces (U+0020 only). Returns the word count, at
// most maxWords; a longer text's further words are not taken.
int SplitSearchWords(const uint16_t* text, int length, SearchWord* words, int maxWords);

// The search text as the scan takes it: options, words and the language.
struct SearchRequest {
  const uint16_t* text;  // trimmed
  const SearchWord* words;
  int wordCount;
  int slot;  // search language
  int caseSensitive, nearWords, wordSensitive, currentChapterOnly;
  int currentChapter;
};

// Scans the loaded text from chapter 1 on and appends cases to caseTable
// (which it does not clear). Returns FIND_DONE or FIND_LIMIT.
int ScanForCases(const SearchRequest& request);

// Reads the search box into the search text (commands 5251, 5257, 5258);
// without a box the search text stays. Returns its length in units.
int ReadSearchBox();

// OK of the search options dialog (7504): the key-file name of edit control
// 104 is handled first (ApplyKeyFileName), then the four check boxes
// (OPTION_ order, 0 or 1) become the options.
void ApplySearchOptions(const int checks[4], const char* keyFileName);

// Command 5251: reads the search box into the search text, runs the search
// with the settings' options and language, shows the status and posts Next
// when it found something. A FIND_ result.
int FindCases();

// Commands 5252 and 5253: step and show the case.
void StepCase(unsigned command);

// Command 5255: the current case becomes a search key.
void AddCurrentCase();

// Sets the menu states of the search and key commands.
void UpdateSearchCommandStates();

// Shows a case: the current chapter becomes its chapter, the text view
// loads it and marks the record.
void ShowCase(const CaseRecord& record);

// Draws a wide text into status field 0 (through drawSearchStatus).
void ShowSearchStatus(const uint16_t* text);
// The last text ShowSearchStatus was given, for the command line and tests.
const uint16_t* LastSearchStatus();

// Puts an 8-bit text into a status field through the status bar's store.
void SetFindStatusText(const char* text, int field);

// The search language's slot as the settings hold it, 0 when out of range.
int SearchLanguageSlot();

// The current chapter as the text view and the settings hold it.
int CurrentChapter();

// The case record fields of a slot: low byte of its translation code and
// its file size.
void StampTranslation(int slot, CaseRecord* record);
