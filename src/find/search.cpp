/*
 * Runs the word search over the loaded text and keeps its results. FindCases reads and trims the
 * search box, splits it into words and builds a SearchRequest from the settings. ScanForCases
 * walks the records line by line, and a Scan object matches the words on each line of the search
 * language and appends to caseTable. StepCase, AddCurrentCase and UpdateSearchCommandStates then
 * work from the table's count and current index. Every effect on windows goes through the bound
 * FindHooks, and an unset hook is skipped.
 */
#include "find/search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "chrome/commands.h"
#include "find/collate.h"
#include "find/keys.h"
#include "text/catalog.h"
#include "text/textdb.h"

// Starts empty with no current case, the same state FindCases sets before it scans.
CaseTable caseTable{{}, 0, -1};

namespace {

FindHooks hooks;

constexpr int kStatusUnits = 320;  // "Searching: "...", the text and the count
uint16_t lastStatus[kStatusUnits];

// Widens each byte to a unit without sign extension and stops one short of capacity. It always
// writes a terminator and returns the new end, where the next append starts; at must be below
// capacity.
int AppendAscii(uint16_t* out, int at, int capacity, const char* text) {
  for (; *text && at < capacity - 1; ++text) out[at++] = static_cast<uint8_t>(*text);
  out[at] = 0;
  return at;
}

int AppendUnits(uint16_t* out, int at, int capacity, const uint16_t* text, int length) {
  for (int i = 0; i < length && at < capacity - 1; ++i) out[at++] = text[i];
  out[at] = 0;
  return at;
}

// Only U+0020 separates words; tabs and other space characters count as part of a word.
bool IsSpace(uint16_t unit) { return unit == ' '; }

inline uint16_t FoldFast(uint16_t unit) {
  if (unit >= 0x80) return FoldCase(unit);
  return unit >= 'A' && unit <= 'Z' ? static_cast<uint16_t>(unit + 32) : unit;
}

bool IsAsciiAlnum(uint16_t unit) {
  return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'z') ||
         (unit >= 'A' && unit <= 'Z');
}

// One scan over the loaded text; everything it reads is fixed for its run.
struct Scan {
  const SearchRequest& request;
  const uint16_t* text;
  uint32_t length;
  CollateFn collate;
  uint32_t locale;
  CaseRecord stamp;  // translation and file size of every case
  // With the native comparison most positions fail on their first unit;
  // testing that here saves a call per position.
  bool native = false;
  uint16_t firstUnits[MAX_SEARCH_WORDS] = {};

  // Must run before Hit: it caches each word's first unit, folded unless the search is
  // case-sensitive.
  void Prepare() {
    native = collate == NativeCollate;
    for (int k = 0; k < request.wordCount; ++k) {
      const uint16_t u = request.text[request.words[k].start];
      firstUnits[k] = request.caseSensitive ? u : FoldCase(u);
    }
  }

  // True when word k matches at p under the bound collation, which answers 1 for equal. A word
  // that would run past the buffer never matches.
  bool Hit(int k, uint32_t p) const {
    const SearchWord& word = request.words[k];
    if (p + word.length > length) return false;
    const uint16_t u = text[p];
    if (native) {
      if (u != firstUnits[k] && (request.caseSensitive || FoldFast(u) != firstUnits[k]))
        return false;
    } else if (IsAsciiAlnum(u) && IsAsciiAlnum(firstUnits[k]) &&
               FoldFast(u) != FoldFast(firstUnits[k])) {
      // Two different ASCII letters or digits are never equal for a locale
      // comparison either (neither is ignorable, neither expands); this
      // spares the platform call at most positions of a Latin-script text.
      return false;
    }
    return collate(locale, request.caseSensitive, request.text + word.start, word.length, text + p,
                   word.length) == 1;
  }

  // The cases of the line whose text runs from first to end (its line feed,
  // or the end of the buffer). False when the case table became full.
  bool ScanLine(uint32_t first, uint32_t end, const uint16_t* header) {
    const int n = request.wordCount;
    uint32_t p = first;
    // Words are matched in order, and k counts those found so far. Without near, other text may
    // lie between them; with near, a miss after a partial match starts over at word 0. Example:
    // for "in the" in "begin the end", "in" hits at 3 and "the" at 6, which makes a case at 3 of
    // length 6. With word-sensitive, the first hit does not count because it is not at a word
    // start.
    while (p < end) {
      int k = 0;
      uint32_t matchStart = p, matchEnd = p;
      for (;;) {
        while (p < end && IsSpace(text[p])) ++p;
        // Trailing spaces end the line here: stepping on would leave it.
        if (p >= end) break;
        const bool hit = Hit(k, p);
        if (hit) {
          const uint32_t start = p;
          if (k == 0) matchStart = p;
          // Hit checks only the buffer's length, so a hit can reach past the line's end; the clamp
          // keeps p inside the line.
          p = std::min<uint32_t>(p + request.words[k].length, end);
          const bool atWordStart = start == first || IsSpace(text[start - 1]);
          const bool spaceAfter = p < length && IsSpace(text[p]);
          bool counts = true;
          // Word-sensitive needs both a word start and a following space. Near with a single word
          // needs one of the two.
          if (request.wordSensitive) counts = atWordStart && spaceAfter;
          if (request.nearWords && n == 1) counts = counts && (atWordStart || spaceAfter);
          if (counts && ++k == n) matchEnd = p;
        } else {
          // Near: the sequence must be unbroken.
          if (request.nearWords && k > 0 && k < n && !IsSpace(text[p])) k = 0;
          ++p;
        }
        if (p >= end || k == n) break;
      }
      if (k < n) return true;  // a case never spans two lines
      // The stamp supplies translation and file size; lineOffset counts from the line's first
      // unit.
      CaseRecord& c = caseTable.cases[caseTable.count];
      c = stamp;
      c.chapter = static_cast<uint8_t>(chapter);
      c.lineId = RecordLineOf(header);
      c.position = matchStart;
      c.lineOffset = matchStart - first;
      c.length = matchEnd - matchStart;
      c.verse = header[2];
      // At MAX_CASES the case just written is kept and the whole scan stops.
      if (++caseTable.count >= MAX_CASES) return false;
      // Scanning resumes after the match, so the cases on one line never overlap.
      p = matchEnd;
    }
    return true;
  }

  // Incremented by ScanForCases on slot-0 title records; each case copies it.
  int chapter = 0;
};

}  // namespace

void BindFindHooks(const FindHooks& newHooks) { hooks = newHooks; }
const FindHooks& BoundFindHooks() { return hooks; }

int SplitSearchWords(const uint16_t* text, int length, SearchWord* words, int maxWords) {
  int count = 0;
  int i = 0;
  while (i < length && count < maxWords) {
    while (i < length && IsSpace(text[i])) ++i;
    if (i >= length) break;
    const int start = i;
    while (i < length && !IsSpace(text[i])) ++i;
    words[count++] = SearchWord{static_cast<uint16_t>(start), static_cast<uint16_t>(i - start)};
  }
  return count;
}

int SearchLanguageSlot() {
  const int slot = settings.searchLanguage;
  return slot >= 0 && slot < loadedCount && slot < MAX_SLOTS ? slot : 0;
}

int CurrentChapter() { return settings.shownChapter; }

// An out-of-range slot leaves the record unchanged. The code is stored cut to its low byte.
void StampTranslation(int slot, CaseRecord* record) {
  if (slot < 0 || slot >= MAX_SLOTS) return;
  record->translation = static_cast<uint8_t>(loadedSlots[slot].code);
  record->fileSize = loadedSlots[slot].fileSize;
}

int ScanForCases(const SearchRequest& request) {
  if (!loadedText || request.wordCount < 1 || chapterCount < 2) return FIND_DONE;
  const uint32_t length = loadedTextLength;
  // Records before chapter 1's first line are never scanned. Each line's header sits HEADER_HQLINE
  // units before its text, so a start below that has no header.
  uint32_t t = chapterStart[1][0];
  if (t < HEADER_HQLINE) return FIND_DONE;

  const LanguageSlot& slot = loadedSlots[request.slot];
  Scan scan{request,
            loadedText,
            length,
            BoundCollation(),
            SearchLocale(slot.language, slot.subLanguage),
            CaseRecord{}};
  scan.Prepare();
  StampTranslation(request.slot, &scan.stamp);
  const unsigned loaded = static_cast<unsigned>(std::max<int>(loadedCount, 0));
  const uint16_t* end = loadedText + length;
  bool reported = false;
  while (t < length) {
    const uint16_t* header = loadedText + t - HEADER_HQLINE;
    unsigned lineSlot = RecordSlotOf(header);
    if (lineSlot >= loaded) {
      // Once per scan: a damaged buffer would otherwise ask on every line.
      if (!reported) ShowMessage(mainWindow, "ct search error", nullptr, RPT_OK);
      reported = true;
      lineSlot = 0;
    }
    if (RecordKindOf(header) == KIND_TITLE && lineSlot == 0) ++scan.chapter;
    // A line runs to its line feed, or to the buffer's end when it has none. The next line's text
    // begins HEADER_HQLINE units after the feed.
    const uint16_t* lf = std::find(loadedText + t, end, uint16_t{'\n'});
    const uint32_t lineEnd = static_cast<uint32_t>(lf - loadedText);
    if (lineSlot == static_cast<unsigned>(request.slot) &&
        (!request.currentChapterOnly || scan.chapter == request.currentChapter)) {
      if (!scan.ScanLine(t, lineEnd, header)) return FIND_LIMIT;
    }
    if (lf == end) break;
    t = lineEnd + 1 + HEADER_HQLINE;
  }
  return FIND_DONE;
}

int ReadSearchBox() {
  uint16_t* text = settings.searchText;
  int read = 0;
  if (hooks.readSearchBox) {
    read = std::clamp(hooks.readSearchBox(text, SEARCH_TEXT_UNITS), 0, SEARCH_TEXT_UNITS - 1);
    text[read] = 0;
  }
  // The length is measured again from the stored text. It is then right both after the hook read
  // and when the previous text is kept, and it stops at an embedded 0.
  read = 0;
  while (read < SEARCH_TEXT_UNITS - 1 && text[read]) ++read;
  text[read] = 0;
  return read;
}

void ApplySearchOptions(const int checks[4], const char* keyFileName) {
  ApplyKeyFileName(keyFileName);
  for (int k = 0; k < 4; ++k) settings.searchOptions[k] = checks[k] ? 1 : 0;
}

int FindCases() {
  const int read = ReadSearchBox();
  // Returns before the table is cleared, so the previous cases and the current case stay.
  if (read == 0) return FIND_NO_TEXT;
  uint16_t box[SEARCH_TEXT_UNITS];
  std::copy(settings.searchText, settings.searchText + read + 1, box);

  // Cleared before the early returns below, so a blank search or one without loaded text leaves no
  // cases.
  std::memset(caseTable.cases, 0, sizeof caseTable.cases);
  caseTable.count = 0;
  caseTable.current = -1;
  if (hooks.beginBusy) hooks.beginBusy();

  int first = 0, last = read;
  while (first < last && IsSpace(box[first])) ++first;
  while (last > first && IsSpace(box[last - 1])) --last;
  if (first == last) {
    if (hooks.endBusy) hooks.endBusy();
    UpdateSearchCommandStates();
    return FIND_BLANK;
  }
  const uint16_t* trimmed = box + first;
  const int trimmedLength = last - first;

  SearchWord words[MAX_SEARCH_WORDS];
  // The trimmed text holds at most 259 units, which is room for at most 130 one-unit words, so
  // MAX_SEARCH_WORDS takes them all.
  const int wordCount = SplitSearchWords(trimmed, trimmedLength, words, MAX_SEARCH_WORDS);

  uint16_t status[kStatusUnits];
  int at = AppendAscii(status, 0, kStatusUnits, "Searching: \"");
  at = AppendUnits(status, at, kStatusUnits, trimmed, trimmedLength);
  at = AppendAscii(status, at, kStatusUnits, "\"");
  ShowSearchStatus(status);

  if (!loadedText || loadedCount < 1) {
    if (hooks.endBusy) hooks.endBusy();
    UpdateSearchCommandStates();
    return FIND_NO_LOADED_TEXT;
  }

  SearchRequest request{trimmed,
                        words,
                        wordCount,
                        SearchLanguageSlot(),
                        settings.searchOptions[OPTION_CASE_SENSITIVE] == 1,
                        settings.searchOptions[OPTION_NEAR] == 1,
                        settings.searchOptions[OPTION_WORD_SENSITIVE] == 1,
                        settings.searchOptions[OPTION_CURRENT_CHAPTER] == 1,
                        CurrentChapter()};
  const int result = ScanForCases(request);
  if (result == FIND_LIMIT)
    ShowMessage(mainWindow, "Error was ocured while searching!", nullptr, RPT_OK);

  char found[48];
  std::snprintf(found, sizeof found, " - found: %d cases", static_cast<int>(caseTable.count));
  // Written from at, just after the closing quote, so the count replaces nothing typed.
  AppendAscii(status, at, kStatusUnits, found);
  ShowSearchStatus(status);
  if (hooks.endBusy) hooks.endBusy();

  // The posted Next makes StepCase move current from -1 to 0 and show the first case.
  if (caseTable.count > 0 && hooks.postCommand) hooks.postCommand(COMMAND_NEXT_CASE);
  UpdateSearchCommandStates();
  return result;
}

void ShowCase(const CaseRecord& record) {
  settings.shownChapter = record.chapter;
  if (hooks.showMatch) hooks.showMatch(record.chapter, record);
}

void StepCase(unsigned command) {
  if (caseTable.count < 1) {
    SetFindStatusText("Nothing to search", STATUS_FIELD_MAIN);
    return;
  }
  int& current = caseTable.current;
  // A current out of range, such as the -1 left by a search, goes to the first case whatever the
  // command. Next stops at the last case and Previous at the first: with 3 cases and current 2,
  // Next leaves 2.
  if (current < 0 || current >= caseTable.count) {
    current = 0;
  } else if (command == COMMAND_NEXT_CASE) {
    current = std::min(current + 1, caseTable.count - 1);
  } else {
    current = std::max(current - 1, 0);
  }
  UpdateSearchCommandStates();
  char text[64];
  std::snprintf(text, sizeof text, "Searching case: %d out of %d", current + 1,
                static_cast<int>(caseTable.count));
  SetFindStatusText(text, STATUS_FIELD_MAIN);
  ShowCase(caseTable.cases[current]);
}

void AddCurrentCase() {
  if (caseTable.count < 1) {
    SetFindStatusText("Type a word/s and click on the Search button to search for.",
                      STATUS_FIELD_MAIN);
    return;
  }
  if (caseTable.current < 0 || caseTable.current >= caseTable.count) {
    ShowMessage(mainWindow, "First click on the Next button to select searched case !", nullptr,
                RPT_ICONINFORMATION);
    return;
  }
  UpdateSearchCommandStates();
  AddSearchKey(caseTable.cases[caseTable.current]);
}

void UpdateSearchCommandStates() {
  if (!hooks.enableCommand) return;
  const int count = caseTable.count;
  const int current = caseTable.current;
  const int row = hooks.selectedRow ? hooks.selectedRow() : -1;
  // Previous needs a case before current. Next stays on while current is below the last case,
  // including -1 right after a search. Delete key works only on key rows, which start at
  // CHAPTER_ROWS.
  hooks.enableCommand(COMMAND_PREVIOUS_CASE, !(count < 1 || current < 1));
  hooks.enableCommand(COMMAND_NEXT_CASE, !(count < 1 || current >= count - 1));
  hooks.enableCommand(COMMAND_ADD_KEY, !(count < 1));
  hooks.enableCommand(COMMAND_DELETE_KEY, !(row < CHAPTER_ROWS));
  hooks.enableCommand(COMMAND_DELETE_ALL_KEYS, !(keyTable.languageCount < 1));
  hooks.enableCommand(COMMAND_CHANGE_LIST, !(loadedCount < 2));
}

void ShowSearchStatus(const uint16_t* text) {
  int n = 0;
  // Cut to kStatusUnits - 1 units. The hook draws the stored copy, and LastSearchStatus returns
  // that copy.
  while (n < kStatusUnits - 1 && text[n]) {
    lastStatus[n] = text[n];
    ++n;
  }
  lastStatus[n] = 0;
  if (hooks.drawSearchStatus) hooks.drawSearchStatus(lastStatus);
}

const uint16_t* LastSearchStatus() { return lastStatus; }

void SetFindStatusText(const char* text, int field) {
  if (hooks.setStatusText) hooks.setStatusText(text, field, 0);
}
