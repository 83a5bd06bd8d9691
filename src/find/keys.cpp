/*
 * Keeps the search keys, the case records of matches, in keyTable, moves them to and from the key
 * file, and drives the chapter list through the bound find hooks. The table keeps the search
 * language's shown keys first (languageCount of them) and every other key behind them. The list
 * shows CHAPTER_ROWS chapter rows followed by those first keys. LoadSearchKeys fills the table
 * from settings.searchKeyFile, and RebuildSearchKeys re-finds each key's line in the loaded text
 * and moves the keys it finds to the front. SaveSearchKeys writes a complete image to a ".new"
 * file and renames it over the key file; switching files saves the current keys first.
 */
#include "find/keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "find/search.h"
#include "text/catalog.h"
#include "text/lebytes.h"
#include "text/paths.h"
#include "text/textdb.h"

// records[0, languageCount) are the shown keys of the search language, records[languageCount,
// total) the rest. SaveSearchKeys writes nothing until ClearTable has set present.
KeyTable keyTable;

namespace {

constexpr char kKeyCaption[] = "Tarva";
// The most bytes LoadSearchKeys reads: the header plus MAX_KEYS records. Bytes beyond that are
// never read.
constexpr size_t kKeyFileMaxSize = KEY_FILE_HEADER_SIZE + size_t{CASE_RECORD_SIZE} * MAX_KEYS;

bool AcceptAll(const char*, const char*) { return true; }
// Asked before the new file replaces the old one. When it returns false, the key file is kept and
// the ".new" file is left in place.
KeyReplaceHook replaceHook = AcceptAll;

// An empty path never exists; otherwise existence means the file opens for reading.
bool FileExists(const char* path) {
  if (!path[0]) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Colon counts too, so "C:keys.isv" yields the name "keys.isv".
bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Returns a pointer into path: the whole path when it has no separator, an empty name when it ends
// with one.
const char* AfterLastSeparator(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (IsSeparator(*p)) name = p + 1;
  return name;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// ASCII-only case folding; equal only when both strings end at the same point.
bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (LowerAscii(*a) != LowerAscii(*b)) return false;
  return *a == *b;
}

// For example, "Notes.ISV" ends with ".isv"; a text shorter than the tail never does.
bool EndsWithNoCase(const char* text, const char* tail) {
  const size_t n = std::strlen(text), m = std::strlen(tail);
  return n >= m && EqualNoCase(text + n - m, tail);
}

// Chapter, verse, offset and position are not compared, so the same match re-found at another
// position is still a duplicate.
bool SameKey(const CaseRecord& a, const CaseRecord& b) {
  return a.translation == b.translation && a.fileSize == b.fileSize && a.lineId == b.lineId &&
         a.length == b.length;
}

// Refreshes the list after the table changed: the row count first, then the repaint, then the
// command states.
void ShowRows() {
  const FindHooks& hooks = BoundFindHooks();
  if (hooks.setRowCount) hooks.setRowCount(ChapterListRows());
  if (hooks.repaintList) hooks.repaintList();
  UpdateSearchCommandStates();
}

// Sets present, so a cleared table is still written by SaveSearchKeys, as an empty file.
void ClearTable() {
  keyTable.present = true;
  keyTable.total = 0;
  keyTable.languageCount = 0;
  std::memset(keyTable.records, 0, sizeof keyTable.records);
}

// Creates the file empty (a zero-length key file reads as no keys).
void CreateEmptyFile(const char* path) {
  if (std::FILE* f = std::fopen(path, "wb")) std::fclose(f);
}

// The record's line in the loaded text: its text start and length there,
// searched in the record's chapter. False when the line is not there.
bool FindKeyLine(const CaseRecord& key, int slot, uint32_t* first, uint32_t* length) {
  // Lines in the loaded text are each preceded by a HEADER_HQLINE-unit header, and t is a line's
  // first text unit. A line runs to the next '\n', and the next line's text starts past that '\n'
  // and its own header. The scan covers the record's chapter up to slot 0's start of the next
  // chapter, capped at the text length. It stops early at a header naming a slot at or past the
  // loaded count.
  const uint32_t chapter = key.chapter;
  if (chapter >= chapterCount) return false;
  const uint32_t end = std::min(chapterStart[chapter + 1][0], loadedTextLength);
  const unsigned loaded = static_cast<unsigned>(std::max<int>(loadedCount, 0));
  const uint16_t* text = loadedText;
  for (uint32_t t = chapterStart[chapter][0]; t < end;) {
    const uint16_t* header = text + t - HEADER_HQLINE;
    if (RecordSlotOf(header) >= loaded) return false;
    const uint16_t* lf = std::find(text + t, text + loadedTextLength, uint16_t{'\n'});
    const uint32_t lineEnd = static_cast<uint32_t>(lf - text);
    if (RecordSlotOf(header) == static_cast<unsigned>(slot) && RecordLineOf(header) == key.lineId) {
      *first = t;
      *length = lineEnd - t;
      return true;
    }
    t = lineEnd + 1 + HEADER_HQLINE;
  }
  return false;
}

int LabelAscii(uint16_t* out, int at, int capacity, const char* text) {
  // Copies single bytes as units, leaving one place for the terminator; returns the next free
  // index.
  for (; *text && at < capacity - 1; ++text) out[at++] = static_cast<uint8_t>(*text);
  return at;
}

// Units of the loaded text from position, at most count of them and never
// past the end of the text.
int LabelText(uint16_t* out, int at, int capacity, uint32_t position, uint32_t count) {
  if (!loadedText || position >= loadedTextLength) return at;
  count = std::min(count, loadedTextLength - position);
  // Stops one short of capacity, so the caller always has room for the terminator.
  for (uint32_t i = 0; i < count && at < capacity - 1; ++i) out[at++] = loadedText[position + i];
  return at;
}

}  // namespace

// Layout: a 32-bit magic number, a record count at offset 4, then fixed-size records. A short
// header or a wrong magic gives KEYS_BAD_FILE with total 0.
int ParseKeyFile(const uint8_t* data, size_t size, CaseRecord* records, int32_t* total) {
  *total = 0;
  if (size < KEY_FILE_HEADER_SIZE || GetLe32(data) != KEY_FILE_MAGIC) return KEYS_BAD_FILE;
  // A negative stored count reads as no records; a larger one is cut to MAX_KEYS.
  const int32_t count = std::clamp<int32_t>(GetLeInt(data + 4), 0, MAX_KEYS);
  // Only whole records count: zero records made up for a cut file would be
  // written back as keys that no translation owns.
  const size_t whole = (size - KEY_FILE_HEADER_SIZE) / CASE_RECORD_SIZE;
  // For example, a count of 5 over three and a half records' worth of bytes yields 3.
  const int32_t n = static_cast<int32_t>(std::min<size_t>(count, whole));
  for (int32_t i = 0; i < n; ++i)
    CaseFromBytes(data + KEY_FILE_HEADER_SIZE + size_t{CASE_RECORD_SIZE} * i, &records[i]);
  *total = n;
  return KEYS_OK;
}

// out must hold the header plus count records; the layout is the one ParseKeyFile reads.
void KeyFileImage(const CaseRecord* records, int32_t count, uint8_t* out) {
  PutLe32(out, KEY_FILE_MAGIC);
  PutLeInt(out + 4, count);
  for (int32_t i = 0; i < count; ++i)
    CaseToBytes(records[i], out + KEY_FILE_HEADER_SIZE + size_t{CASE_RECORD_SIZE} * i);
}

int LoadSearchKeys() {
  // Clearing first means a missing or bad file leaves an empty, present table. languageCount stays
  // 0 until RebuildSearchKeys counts the shown keys.
  ClearTable();
  const char* path = settings.searchKeyFile;
  if (!path[0]) return KEYS_NO_FILE;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return KEYS_NO_FILE;
  std::vector<uint8_t> data(kKeyFileMaxSize);
  const size_t size = std::fread(data.data(), 1, data.size(), f);
  std::fclose(f);
  int32_t total = 0;
  const int result = ParseKeyFile(data.data(), size, keyTable.records, &total);
  keyTable.total = total;
  return result;
}

void BindKeyReplaceHook(KeyReplaceHook hook) { replaceHook = hook ? hook : AcceptAll; }

// Nothing is written when no table was ever loaded or cleared. The image goes to "<path>.new"
// first, so a failed write leaves the old key file whole.
int SaveSearchKeys() {
  if (!keyTable.present) return KEYS_NOTHING;
  const char* path = settings.searchKeyFile;
  if (!path[0]) return KEYS_NO_FILE;
  const int32_t total = std::clamp<int32_t>(keyTable.total, 0, MAX_KEYS);
  std::vector<uint8_t> image(KEY_FILE_HEADER_SIZE + size_t{CASE_RECORD_SIZE} * total);
  KeyFileImage(keyTable.records, total, image.data());

  char newPath[APP_PATH_SIZE];
  // For example, "keys.isv" gives "keys.isv.new". A name that would be cut is refused rather than
  // written elsewhere.
  const int n = std::snprintf(newPath, sizeof newPath, "%s.new", path);
  if (n < 0 || n >= static_cast<int>(sizeof newPath)) return KEYS_WRITE_FAILED;
  std::FILE* f = std::fopen(newPath, "wb");
  if (!f) return KEYS_NO_FILE;
  // The flush and close results are checked as well, so a write error reported only then still
  // removes the partial file.
  bool complete = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  complete = std::fflush(f) == 0 && complete;
  complete = std::fclose(f) == 0 && complete;
  if (!complete) {
    std::remove(newPath);
    return KEYS_WRITE_FAILED;
  }
  if (!replaceHook(newPath, path)) return KEYS_WRITE_FAILED;
  std::error_code ec;
  std::filesystem::rename(newPath, path, ec);
  if (ec) {
    std::remove(newPath);
    return KEYS_WRITE_FAILED;
  }
  return KEYS_OK;
}

void InitKeyFilePath() {
  if (FileExists(settings.searchKeyFile)) return;
  // A default that does not fit must not be cut: it could name another file.
  if (!JoinPath(settings.searchKeyFile, sizeof settings.searchKeyFile, userDataDirectory,
                "default.isv"))
    settings.searchKeyFile[0] = 0;
}

// Points into settings.searchKeyFile, so it follows any later change of that path.
const char* KeyFileName() { return AfterLastSeparator(settings.searchKeyFile); }

int OpenKeyFile(const char* path) {
  if (!path || !path[0]) return KEYS_NOTHING;
  // A length equal to the buffer size leaves no room for the terminator, so it is refused too.
  if (std::strlen(path) >= sizeof settings.searchKeyFile) {
    ShowMessage(mainWindow, "The key file path is too long.", kKeyCaption, RPT_ICONINFORMATION);
    return KEYS_BAD_NAME;
  }
  // The current keys go to the old file before the path changes. Then the list is rebuilt in full,
  // and the load's result is returned, for example KEYS_NO_FILE when the new file cannot be read.
  SaveSearchKeys();
  CopyBounded(settings.searchKeyFile, sizeof settings.searchKeyFile, path);
  const int result = LoadSearchKeys();
  RebuildChapterList(LIST_RECREATE | LIST_REBUILD_KEYS | LIST_RESIZE | LIST_SHOW);
  return result;
}

int ApplyKeyFileName(const char* typed) {
  if (!typed || !typed[0]) return KEYS_NOTHING;
  char name[APP_PATH_SIZE];
  bool fits = CopyBounded(name, sizeof name, typed);
  // ".isv" is added only when missing, so "work" becomes "work.isv".
  if (fits && !EndsWithNoCase(name, ".isv")) fits = AppendBounded(name, sizeof name, ".isv");
  if (!fits) {
    ShowMessage(mainWindow, "The key file name is too long.", kKeyCaption, RPT_ICONINFORMATION);
    return KEYS_BAD_NAME;
  }
  // Key files live in the user data directory, whatever folder was typed;
  // so a name that only adds a folder to the current file's is no change.
  const char* base = AfterLastSeparator(name);
  // For example, typing "D:\other\work" while "work.isv" is open is no change.
  if (EqualNoCase(base, KeyFileName())) return KEYS_NOTHING;
  char path[APP_PATH_SIZE];
  if (!JoinPath(path, sizeof path, userDataDirectory, base)) {
    ShowMessage(mainWindow, "The key file name is too long.", kKeyCaption, RPT_ICONINFORMATION);
    return KEYS_BAD_NAME;
  }
  // The current keys are saved before the path points at the new file.
  SaveSearchKeys();
  CopyBounded(settings.searchKeyFile, sizeof settings.searchKeyFile, path);
  if (FileExists(path)) {
    char question[APP_PATH_SIZE + 64];
    std::snprintf(question, sizeof question,
                  "File: %s allready exist\nDo you want to owerwrite it ?", path);
    // Answering No keeps that file's keys and loads them; answering Yes falls through to empty it.
    if (ShowMessage(mainWindow, question, appTitle, RPT_YESNO | RPT_ICONQUESTION) != RPT_IDYES) {
      LoadSearchKeys();
      RebuildChapterList(LIST_RECREATE | LIST_REBUILD_KEYS | LIST_RESIZE | LIST_SHOW);
      return KEYS_OK;
    }
  }
  // Truncates any existing file to zero length, so the load that follows gives an empty table.
  CreateEmptyFile(path);
  LoadSearchKeys();
  RebuildChapterList(LIST_RECREATE | LIST_REBUILD_KEYS | LIST_RESIZE | LIST_SHOW);
  return KEYS_OK;
}

// A slot outside 0 to MAX_SLOTS - 1 owns nothing. Otherwise the slot's code, cut to 16 bits, must
// equal the record's translation, and the file sizes must match.
bool KeyBelongsToSlot(const CaseRecord& record, int slot) {
  if (slot < 0 || slot >= MAX_SLOTS) return false;
  const LanguageSlot& s = loadedSlots[slot];
  return static_cast<uint16_t>(s.code) == record.translation && s.fileSize == record.fileSize;
}

int AddSearchKey(const CaseRecord& record) {
  if (!keyTable.present) ClearTable();
  const int slot = SearchLanguageSlot();
  // A case found before the search language changed belongs to another
  // translation: it goes behind the search language's keys, not among them.
  const bool own = KeyBelongsToSlot(record, slot);
  // An own record is checked only against the shown keys; any other record against the whole
  // table.
  const int compared = own ? keyTable.languageCount : keyTable.total;
  for (int i = 0; i < compared; ++i) {
    if (SameKey(keyTable.records[i], record)) {
      ShowMessage(mainWindow, "This search key was already added to the Chapter list", kKeyCaption,
                  RPT_ICONINFORMATION);
      return KEYS_DUPLICATE;
    }
  }
  if (keyTable.total >= MAX_KEYS) {
    ShowMessage(mainWindow,
                "The search key table is full (1200 keys).\nDelete some keys before adding new "
                "ones.",
                kKeyCaption, RPT_ICONINFORMATION);
    return KEYS_FULL;
  }
  // An own key goes to the front, newest first; another translation's key goes to the front of the
  // others. For example, with total 5 and languageCount 2, an own key shifts records 0-4 to 1-5
  // and the counts become 6 and 3.
  const int at = own ? 0 : keyTable.languageCount;
  std::copy_backward(keyTable.records + at, keyTable.records + keyTable.total,
                     keyTable.records + keyTable.total + 1);
  keyTable.records[at] = record;
  ++keyTable.total;
  if (own) ++keyTable.languageCount;
  ShowRows();
  return KEYS_OK;
}

void RebuildSearchKeys() {
  // Works on every record of the search language's translation, not only on the shown ones.
  if (!keyTable.present || keyTable.total < 1 || !loadedText) return;
  const int slot = SearchLanguageSlot();
  const int total = std::min<int>(keyTable.total, MAX_KEYS);
  bool found[MAX_KEYS] = {};
  int count = 0;
  for (int i = 0; i < total; ++i) {
    CaseRecord& key = keyTable.records[i];
    if (!KeyBelongsToSlot(key, slot)) continue;
    // The pass stops at a key whose chapter starts before HEADER_HQLINE, since that line's header
    // would lie before the text; the keys after it are not found.
    if (key.chapter < chapterCount && chapterStart[key.chapter][0] < HEADER_HQLINE) break;
    uint32_t first, length;
    // A match never runs past its line; one that would comes from another text.
    if (!FindKeyLine(key, slot, &first, &length) || key.lineOffset > length ||
        key.length > length - key.lineOffset)
      continue;
    // For example, a line starting at 1000 with length 40 and offset 12 gives position 1012.
    // Offset 38 with key length 5 fails the check above, since 5 > 2.
    key.position = first + key.lineOffset;
    found[i] = true;
    ++count;
  }
  // Keys that were found go to the front; every other key keeps its place in
  // order, so each translation's keys stay newest first.
  std::vector<CaseRecord> rest;
  rest.reserve(static_cast<size_t>(total - count));
  int j = 0;
  for (int i = 0; i < total; ++i) {
    if (found[i])
      keyTable.records[j++] = keyTable.records[i];
    else
      rest.push_back(keyTable.records[i]);
  }
  std::copy(rest.begin(), rest.end(), keyTable.records + j);
  // Only the found keys are shown; own keys that were not found now sit behind them with the
  // others.
  keyTable.languageCount = count;
}

int DeleteSearchKey(int row) {
  if (!keyTable.present || keyTable.total < 1 || row < 0) return KEYS_NOTHING;
  // Rows below CHAPTER_ROWS are chapters; row CHAPTER_ROWS + i is record i, and only the shown
  // keys can be deleted.
  if (row < CHAPTER_ROWS) {
    ShowMessage(mainWindow,
                "You can not delete Holy Qur'an chapters then only previously added search keys "
                "bellow chapters keys.",
                kKeyCaption, RPT_ICONINFORMATION);
    return KEYS_NOTHING;
  }
  const int i = row - CHAPTER_ROWS;
  if (i >= keyTable.languageCount) return KEYS_NOTHING;
  std::copy(keyTable.records + i + 1, keyTable.records + keyTable.total, keyTable.records + i);
  --keyTable.total;
  --keyTable.languageCount;
  // The vacated last record is zeroed.
  keyTable.records[keyTable.total] = CaseRecord{};
  ShowRows();
  return KEYS_OK;
}

int DeleteAllSearchKeys() {
  if (!keyTable.present || keyTable.total < 1 || keyTable.languageCount < 1) return KEYS_NOTHING;
  if (ShowMessage(mainWindow,
                  "Are you sure you want to delete all search keys for the selected Holy Qur'an ?",
                  appTitle, RPT_YESNO | RPT_ICONQUESTION) != RPT_IDYES)
    return KEYS_NOTHING;
  // Removes the first languageCount records. For example, with total 7 and languageCount 3,
  // records 3-6 move to 0-3, records 4-6 are zeroed, and the total becomes 4.
  const int n = keyTable.languageCount;
  std::copy(keyTable.records + n, keyTable.records + keyTable.total, keyTable.records);
  std::fill(keyTable.records + keyTable.total - n, keyTable.records + keyTable.total, CaseRecord{});
  keyTable.total -= n;
  keyTable.languageCount = 0;
  ShowRows();
  return KEYS_OK;
}

void RebuildChapterList(unsigned flags) {
  const FindHooks& hooks = BoundFindHooks();
  // An out-of-range search language falls back to slot 0 before any row is built.
  if (settings.searchLanguage < 0 || settings.searchLanguage >= loadedCount)
    settings.searchLanguage = 0;
  if (flags & LIST_RECREATE) {
    if (hooks.recreateList) hooks.recreateList();
    // Redraw is turned off only while recreating, but it is turned back on below in every case.
    if (hooks.setListRedraw) hooks.setListRedraw(0);
    if (hooks.setRowCount) hooks.setRowCount(ChapterListRows());
  }
  if (flags & LIST_REBUILD_KEYS) {
    RebuildSearchKeys();
    if (hooks.setRowCount) hooks.setRowCount(ChapterListRows());
  }
  if ((flags & LIST_RESIZE) && hooks.resizeList) hooks.resizeList();
  const int chapter = CurrentChapter();
  // A current chapter past the last chapter row selects row 0.
  if (hooks.selectRow) hooks.selectRow(chapter > CHAPTER_ROWS - 1 ? 0 : chapter);
  UpdateSearchCommandStates();
  if (hooks.setListRedraw) hooks.setListRedraw(1);
  if ((flags & LIST_SHOW) && settings.chapterListShown && hooks.showList) hooks.showList();
}

int ChapterListRows() { return CHAPTER_ROWS + keyTable.languageCount; }

int ChapterRowLabel(int row, uint16_t* out, int capacity) {
  if (!out || capacity < 1) return 0;
  capacity = std::min<int>(capacity, ROW_LABEL_SIZE);
  out[0] = 0;
  int at = 0;
  const int slot = SearchLanguageSlot();
  char number[32];
  if (row >= 0 && row < CHAPTER_ROWS) {
    if (row > 0) {
      // For example, row 7 gives "007. "; row 0 gets no number.
      std::snprintf(number, sizeof number, "%03d. ", row);
      at = LabelAscii(out, at, capacity, number);
    }
    if (loadedText && static_cast<uint32_t>(row) < chapterCount) {
      // The title's last unit is left out of the label, and a zero length gives no title text.
      const uint32_t units = titleLength[row][slot];
      at = LabelText(out, at, capacity, chapterStart[row][slot], units > 0 ? units - 1 : 0);
    }
  } else if (row >= CHAPTER_ROWS && row - CHAPTER_ROWS < keyTable.languageCount) {
    const CaseRecord& key = keyTable.records[row - CHAPTER_ROWS];
    // Key rows read "[chapter:verse] " followed by the matched text.
    std::snprintf(number, sizeof number, "[%d:%d] ", key.chapter, key.verse);
    at = LabelAscii(out, at, capacity, number);
    at = LabelText(out, at, capacity, key.position, key.length);
  }
  out[at] = 0;
  return at;
}

void SelectChapterRow(int row) {
  const FindHooks& hooks = BoundFindHooks();
  if (row < 0) return;
  if (row < CHAPTER_ROWS) {
    // The chapter row is recorded in settings before the hook shows it.
    settings.shownChapter = row;
    if (hooks.showChapter) hooks.showChapter(row);
    UpdateSearchCommandStates();
    return;
  }
  const int i = row - CHAPTER_ROWS;
  if (!keyTable.present || i >= keyTable.languageCount || !loadedText) return;
  const CaseRecord& key = keyTable.records[i];
  uint16_t* text = settings.searchText;
  int n = 0;
  if (key.position < loadedTextLength) {
    // At most KEY_TEXT_LIMIT units, and never past the end of the text. A position past the end
    // leaves an empty search text.
    const uint32_t units =
        std::min<uint32_t>({key.length, KEY_TEXT_LIMIT, loadedTextLength - key.position});
    for (; n < static_cast<int>(units); ++n) text[n] = loadedText[key.position + n];
  }
  text[n] = 0;
  if (hooks.setSearchBox) hooks.setSearchBox(text);
  ShowCase(key);
  UpdateSearchCommandStates();
}

int NextSearchLanguage(int current, int loaded) {
  // Cycles through 0 to loaded - 1, wrapping also at MAX_SLOTS: with 3 loaded, 0 goes to 1, 1 to
  // 2, and 2 back to 0.
  if (loaded < 2) return 0;
  const int next = current + 1;
  return next >= loaded || next > MAX_SLOTS - 1 ? 0 : next;
}

int ChangeSearchLanguage() {
  const int next = NextSearchLanguage(settings.searchLanguage, loadedCount);
  // Returns 0 only when one text is loaded and slot 0 is already the search language; otherwise it
  // stores the next slot and returns 1.
  if (loadedCount < 2 && settings.searchLanguage == 0) return 0;
  settings.searchLanguage = static_cast<int8_t>(next);
  return 1;
}

int StepListFontSize(int size, int delta) {
  // Steps by 2 only while the size is strictly inside the bound on that side. Delta 0 returns
  // LIST_FONT_MIN for a size outside the range, and the size itself otherwise.
  if (delta < 0) return size > LIST_FONT_MIN ? size - 2 : size;
  if (delta > 0) return size < LIST_FONT_MAX ? size + 2 : size;
  return size < LIST_FONT_MIN || size > LIST_FONT_MAX ? LIST_FONT_MIN : size;
}
