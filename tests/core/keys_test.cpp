/*
 * Tests search keys: saved search matches listed after the 115 chapter rows (the preamble and 114
 * chapters) and stored in a key file whose header is followed by fixed-size records. The fixture
 * gives each test a fresh random temporary user directory and loads text A as translation code 20
 * and B as 31. It binds a message seam and list hooks that log into the global `seen`, so
 * assertions read what the code asked for. Keys belong to a translation; the list shows only the
 * search language's keys, newest first, while the table keeps them all. Loading, saving, renaming,
 * deleting and selecting are checked through that table and the logs.
 */
#include "find/keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "find/search.h"
#include "text/catalog.h"
#include "text/lebytes.h"
#include "text/textdb.h"

namespace {

namespace fs = std::filesystem;

// In A, "ab" occurs once in verse 1:1, twice in 1:2, once in 1:3 and once in 2:1, giving the five
// cases a[0] to a[4] in that order.
const char kA[] =
    "\n@PreA\nx\n@One\nopen\n[1] ab cd\n[2] cd ab cd ab\n[3] ab\n@Two\nopen\n[1] xx ab\n";
// In B, "ab" occurs in 1:1, 1:2 and 2:1 ("bb" has none), giving three cases; b[2] is chapter 2,
// verse 1.
const char kB[] = "\n@PreB\ny\n@Uno\nopen\n[1] ab\n[2] b ab\n[3] bb\n@Dos\nopen\n[1] bbb ab\n";

// messages holds "text|caption|flags" strings, calls holds one entry per list hook call, answer is
// what every prompt returns, and selected is what the selectedRow hook reports.
struct Seen {
  std::vector<std::string> messages;
  std::vector<std::string> calls;
  int answer = RPT_IDYES;
  int selected = -1;
};
Seen seen;

// A null caption is recorded as "-" so expectations can still tell it apart.
int RecordMessage(void*, const char* text, const char* caption, unsigned flags) {
  seen.messages.push_back(std::string(text) + "|" + (caption ? caption : "-") + "|" +
                          std::to_string(flags));
  return seen.answer;
}

// The hook lambdas capture nothing and write to the global `seen`, which SetUp resets for each
// test.
FindHooks RecordingHooks() {
  FindHooks h{};
  h.setRowCount = [](int rows) { seen.calls.push_back("rows " + std::to_string(rows)); };
  h.recreateList = [] { seen.calls.push_back("recreate"); };
  h.resizeList = [] { seen.calls.push_back("resize"); };
  h.setListRedraw = [](int on) { seen.calls.push_back("redraw " + std::to_string(on)); };
  h.showList = [] { seen.calls.push_back("show"); };
  h.selectRow = [](int row) { seen.calls.push_back("select " + std::to_string(row)); };
  h.selectedRow = [] { return seen.selected; };
  h.showChapter = [](int chapter) { seen.calls.push_back("chapter " + std::to_string(chapter)); };
  h.showMatch = [](int chapter, const CaseRecord& r) {
    seen.calls.push_back("match " + std::to_string(chapter) + " at " + std::to_string(r.position));
  };
  h.setSearchBox = [](const uint16_t*) { seen.calls.push_back("box"); };
  return h;
}

// Loads the files as slots 0.. with the translation codes and sizes given.
void Load(const std::vector<std::pair<std::string, int>>& files) {
  std::vector<TextBody> bodies;
  for (const auto& f : files)
    bodies.push_back(TextBody{reinterpret_cast<const uint8_t*>(f.first.data()), f.first.size()});
  loadedCount = static_cast<int8_t>(files.size());
  for (int s = 0; s < loadedCount; ++s) {
    loadedSlots[s] = LanguageSlot{};
    loadedSlots[s].code = files[s].second;
    loadedSlots[s].fileSize = 5000 + files[s].second;
  }
  ASSERT_EQ(LOAD_OK, BuildLoadedText(bodies.data(), static_cast<int>(bodies.size())));
}

// Each ASCII byte becomes one search-text unit, followed by a terminating zero. The cases are
// copied out because the next search overwrites caseTable.
std::vector<CaseRecord> Search(int slot, const char* word) {
  settings.searchLanguage = static_cast<int8_t>(slot);
  int n = 0;
  for (; word[n]; ++n) settings.searchText[n] = static_cast<uint8_t>(word[n]);
  settings.searchText[n] = 0;
  FindCases();
  return std::vector<CaseRecord>(caseTable.cases, caseTable.cases + caseTable.count);
}

// Reads the key's bytes from the loaded text, so it is only meaningful after the key's position
// has been worked out for the text now loaded.
std::string Text(const CaseRecord& key) {
  std::string s;
  for (uint32_t i = 0; i < key.length; ++i) s += static_cast<char>(loadedText[key.position + i]);
  return s;
}

// ChapterRowLabel writes UTF-16 units and returns their count; each unit is cut to a char, which
// holds for the ASCII labels used here.
std::string Label(int row) {
  uint16_t out[ROW_LABEL_SIZE];
  const int n = ChapterRowLabel(row, out, ROW_LABEL_SIZE);
  return std::string(out, out + n);
}

// Position is left out because it depends on where the loaded text lies; a key read back from a
// file or rebuilt after a reload still compares equal.
bool Same(const CaseRecord& a, const CaseRecord& b) {
  return a.translation == b.translation && a.fileSize == b.fileSize && a.lineId == b.lineId &&
         a.lineOffset == b.lineOffset && a.length == b.length && a.chapter == b.chapter;
}

// The buffer is sized from the file, and the EXPECT flags a short read.
std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::vector<uint8_t> data(fs::file_size(path));
  std::FILE* f = std::fopen(path.string().c_str(), "rb");
  EXPECT_EQ(data.size(), std::fread(data.data(), 1, data.size(), f));
  std::fclose(f);
  return data;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& data) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

// Sized as header plus one record per key; a five-record file is 8 + 5 × 32 bytes.
std::vector<uint8_t> Image(const std::vector<CaseRecord>& records) {
  std::vector<uint8_t> data(KEY_FILE_HEADER_SIZE + CASE_RECORD_SIZE * records.size());
  KeyFileImage(records.data(), static_cast<int32_t>(records.size()), data.data());
  return data;
}

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    seen = Seen{};
    BindMessageSeam(RecordMessage, nullptr);
    BindFindHooks(RecordingHooks());
    keyTable = KeyTable{};
    caseTable.count = 0;
    caseTable.current = -1;
    // A random directory name keeps runs from sharing key files, and userDataDirectory points
    // there so the default key file is made inside it.
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("keys-test-" + std::to_string(random()));
    fs::create_directories(dir_);
    CopyBounded(userDataDirectory, sizeof userDataDirectory, dir_.string().c_str());
    CopyBounded(appTitle, sizeof appTitle, "TARVA 8.24");
    // Loads the two translations last, after the settings and tables are cleared.
    Load({{kA, 20}, {kB, 31}});
  }
  void TearDown() override {
    // The hooks write into the global `seen` and the replace hook may be bound by a test, so both
    // are unbound. Removal takes an error_code so a failure does not throw from TearDown.
    BindFindHooks(FindHooks{});
    BindKeyReplaceHook(nullptr);
    ClearLoadedText();
    loadedCount = 0;
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void UseKeyFile(const char* name) {
    CopyBounded(settings.searchKeyFile, sizeof settings.searchKeyFile,
                (dir_ / name).string().c_str());
  }
  fs::path dir_;
};

TEST_F(Keys, KeysOfTwoTranslationsInOneFile) {
  const std::vector<CaseRecord> a = Search(0, "ab");
  const std::vector<CaseRecord> b = Search(1, "ab");
  ASSERT_EQ(5u, a.size());
  ASSERT_EQ(3u, b.size());
  UseKeyFile("two.isv");
  // The file mixes both translations, and the search language is B.
  WriteFile(settings.searchKeyFile, Image({a[0], b[0], a[1], b[2], a[4]}));

  settings.searchLanguage = 1;
  // total counts every key in the file, while languageCount counts only those of the search
  // language.
  EXPECT_EQ(KEYS_OK, LoadSearchKeys());
  EXPECT_EQ(5, keyTable.total);
  seen.calls.clear();
  RebuildChapterList(LIST_REBUILD_KEYS);
  EXPECT_EQ(2, keyTable.languageCount);
  // 115 chapter rows plus B's two keys; the first hook call reports that row count.
  EXPECT_EQ(117, ChapterListRows());
  EXPECT_EQ("rows 117", seen.calls[0]);
  // B's keys first, then A's, each in the order they had.
  EXPECT_TRUE(Same(b[0], keyTable.records[0]));
  EXPECT_TRUE(Same(b[2], keyTable.records[1]));
  EXPECT_TRUE(Same(a[0], keyTable.records[2]));
  EXPECT_TRUE(Same(a[1], keyTable.records[3]));
  EXPECT_TRUE(Same(a[4], keyTable.records[4]));
  // Rows 115 and 116 are B's keys labelled [chapter:verse]; row 117 is past the end and gives an
  // empty label.
  EXPECT_EQ("[1:1] ab", Label(115));
  EXPECT_EQ("[2:1] ab", Label(116));
  EXPECT_EQ("", Label(117));

  // Saved whole: every translation's keys.
  EXPECT_EQ(KEYS_OK, SaveSearchKeys());
  const std::vector<uint8_t> saved = ReadFile(settings.searchKeyFile);
  // 16382 is the magic at offset 0 and 5 is the count at offset 4, both little-endian.
  ASSERT_EQ(8u + 5 * 32, saved.size());
  EXPECT_EQ(16382u, GetLe32(saved.data()));
  EXPECT_EQ(5u, GetLe32(saved.data() + 4));

  // Back to A: its three keys, newest first as they were.
  settings.searchLanguage = 0;
  // Rebuilding for A puts A's three keys first and recomputes positions, so Text reads "ab" again.
  RebuildSearchKeys();
  EXPECT_EQ(3, keyTable.languageCount);
  EXPECT_TRUE(Same(a[0], keyTable.records[0]));
  EXPECT_TRUE(Same(a[4], keyTable.records[2]));
  EXPECT_EQ("ab", Text(keyTable.records[2]));
}

TEST_F(Keys, KeysSurviveAChangeOfLoadedLanguages) {
  const std::vector<CaseRecord> b = Search(1, "ab");
  for (const CaseRecord& c : b) AddSearchKey(c);
  CaseRecord lost = b[0];
  // An offset past the end of its line, and a chapter that does not exist: neither key can be
  // placed in the text.
  lost.lineOffset = 40;  // past its line: the text changed since
  CaseRecord nowhere = b[1];
  nowhere.chapter = 200;
  keyTable.records[keyTable.total++] = lost;
  keyTable.records[keyTable.total++] = nowhere;

  // B now sits in slot 0, so every position moves; keys are found again from their line id and
  // offset within the line.
  Load({{kB, 31}});  // B alone, in slot 0: every position moves
  settings.searchLanguage = 0;
  RebuildSearchKeys();
  // The two keys that cannot be placed still count in total (5) but not among the search
  // language's keys (3).
  ASSERT_EQ(3, keyTable.languageCount);
  EXPECT_EQ(5, keyTable.total);
  for (int i = 0; i < 3; ++i) {
    TextRecord line;
    const CaseRecord& key = keyTable.records[i];
    // The key's position minus its line offset must be the start of a line record with the key's
    // line id.
    ASSERT_TRUE(ReadRecord(key.position - key.lineOffset, &line));
    EXPECT_EQ(key.lineId, line.line);
    EXPECT_EQ("ab", Text(key));
  }
  // Keys are added at the front, so the last added, B's 2:1, is row 115.
  EXPECT_EQ("[2:1] ab", Label(115));  // the newest key first
}

TEST_F(Keys, AddDuplicateAndFullTable) {
  const std::vector<CaseRecord> a = Search(0, "ab");
  // The first key adds row 116.
  EXPECT_EQ(KEYS_OK, AddSearchKey(a[1]));
  EXPECT_EQ(116, ChapterListRows());
  EXPECT_EQ(KEYS_DUPLICATE, AddSearchKey(a[1]));
  // The duplicate message uses the caption "Tarva", not the app title.
  EXPECT_EQ("This search key was already added to the Chapter list|Tarva|64", seen.messages.back());
  // The same line and length make the same key, wherever in the line.
  EXPECT_EQ(KEYS_DUPLICATE, AddSearchKey(a[2]));
  // The same words in another verse: a new key, the first row.
  EXPECT_EQ(KEYS_OK, AddSearchKey(a[3]));
  EXPECT_TRUE(Same(a[3], keyTable.records[0]));
  EXPECT_EQ(2, keyTable.total);

  // A case found before the search language changed is kept for its own
  // translation, behind the search language's keys.
  settings.searchLanguage = 1;
  RebuildSearchKeys();
  EXPECT_EQ(0, keyTable.languageCount);
  EXPECT_EQ(KEYS_OK, AddSearchKey(a[0]));
  EXPECT_EQ(0, keyTable.languageCount);
  EXPECT_EQ(3, keyTable.total);
  settings.searchLanguage = 0;
  RebuildSearchKeys();
  EXPECT_TRUE(Same(a[0], keyTable.records[0]));
  EXPECT_EQ(3, keyTable.languageCount);

  CaseRecord other{};
  other.translation = 99;
  while (keyTable.total < MAX_KEYS) keyTable.records[keyTable.total++] = other;
  // A refused add changes neither total nor languageCount, and its message mentions that the table
  // is full.
  EXPECT_EQ(KEYS_FULL, AddSearchKey(a[4]));
  EXPECT_EQ(MAX_KEYS, keyTable.total);
  EXPECT_EQ(3, keyTable.languageCount);
  EXPECT_NE(std::string::npos, seen.messages.back().find("full"));
}

TEST_F(Keys, DeleteOneAndDeleteAll) {
  const std::vector<CaseRecord> b = Search(1, "ab");
  const std::vector<CaseRecord> a = Search(0, "ab");
  for (int i : {0, 3, 4}) AddSearchKey(a[i]);  // rows 115-117: a[4], a[3], a[0]
  // Added behind the table directly, so b[0] stays out of A's rows.
  keyTable.records[keyTable.total++] = b[0];

  seen.messages.clear();
  // Row 5 is a chapter row, which cannot be deleted.
  EXPECT_EQ(KEYS_NOTHING, DeleteSearchKey(5));
  EXPECT_EQ(
      "You can not delete Holy Qur'an chapters then only previously added search keys bellow "
      "chapters keys.|Tarva|64",
      seen.messages.back());
  EXPECT_EQ(KEYS_NOTHING, DeleteSearchKey(-1));
  // Only rows 115 to 117 exist for A, so 118 deletes nothing even though b[0] is in the table.
  EXPECT_EQ(KEYS_NOTHING, DeleteSearchKey(118));  // b's key is not a row
  EXPECT_EQ(4, keyTable.total);

  // Deleting row 116 (a[3]) moves the former row 117 up, and the list is told it now has 117 rows.
  EXPECT_EQ(KEYS_OK, DeleteSearchKey(116));
  EXPECT_EQ(3, keyTable.total);
  EXPECT_EQ(2, keyTable.languageCount);
  EXPECT_TRUE(Same(a[4], keyTable.records[0]));
  EXPECT_TRUE(Same(a[0], keyTable.records[1]));  // former row 117
  EXPECT_EQ("rows 117", seen.calls[seen.calls.size() - 1]);

  // Answering no keeps every key. Answering yes deletes only the search language's keys, leaving
  // b[0].
  seen.answer = RPT_IDNO;
  EXPECT_EQ(KEYS_NOTHING, DeleteAllSearchKeys());
  EXPECT_EQ(
      "Are you sure you want to delete all search keys for the selected Holy Qur'an ?|TARVA "
      "8.24|36",
      seen.messages.back());
  EXPECT_EQ(3, keyTable.total);
  seen.answer = RPT_IDYES;
  EXPECT_EQ(KEYS_OK, DeleteAllSearchKeys());
  EXPECT_EQ(1, keyTable.total);
  EXPECT_EQ(0, keyTable.languageCount);
  EXPECT_EQ(115, ChapterListRows());
  EXPECT_TRUE(Same(b[0], keyTable.records[0]));
}

TEST_F(Keys, ReadingKeyFiles) {
  CaseRecord r{};
  r.translation = 7;
  r.chapter = 3;
  r.length = 2;
  const std::vector<uint8_t> three = Image({r, r, r});
  // Overwrites the count field at offset 4 and leaves the records as they are.
  auto withCount = [](std::vector<uint8_t> data, int32_t count) {
    PutLeInt(data.data() + 4, count);
    return data;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    int result;
    int total;
  };
  std::vector<uint8_t> wrongMagic = three;
  wrongMagic[0] ^= 1;
  // A count above the records present gives only the records that are there; 1300 records under a
  // count of 5000 are cut to 1200. A negative count gives none. One missing byte drops the last
  // record. A header shorter than 8 bytes, or a wrong magic, is a bad file.
  const Case cases[] = {
      {"three", three, KEYS_OK, 3},
      {"wrong magic", wrongMagic, KEYS_BAD_FILE, 0},
      {"cut header", std::vector<uint8_t>(three.begin(), three.begin() + 6), KEYS_BAD_FILE, 0},
      {"empty file", {}, KEYS_BAD_FILE, 0},
      {"count 5000, three records", withCount(three, 5000), KEYS_OK, 3},
      {"count 5000, 1300 records", withCount(Image(std::vector<CaseRecord>(1300, r)), 5000),
       KEYS_OK, 1200},
      {"negative count", withCount(three, -4), KEYS_OK, 0},
      {"last record cut", std::vector<uint8_t>(three.begin(), three.end() - 1), KEYS_OK, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CaseRecord> out(MAX_KEYS);
    int32_t total = -1;
    EXPECT_EQ(c.result, ParseKeyFile(c.data.data(), c.data.size(), out.data(), &total));
    EXPECT_EQ(c.total, total);
    // The last record parsed must match r in every compared field.
    if (total > 0) {
      EXPECT_TRUE(Same(r, out[total - 1]));
    }
  }

  // Through the file: a bad file leaves no keys, whatever was loaded before.
  UseKeyFile("bad.isv");
  WriteFile(settings.searchKeyFile, three);
  EXPECT_EQ(KEYS_OK, LoadSearchKeys());
  EXPECT_EQ(3, keyTable.total);
  WriteFile(settings.searchKeyFile, wrongMagic);
  // A bad file leaves the table empty, not holding the three keys loaded before.
  EXPECT_EQ(KEYS_BAD_FILE, LoadSearchKeys());
  EXPECT_EQ(0, keyTable.total);
  UseKeyFile("missing.isv");
  // A missing file returns KEYS_NO_FILE without any message.
  EXPECT_EQ(KEYS_NO_FILE, LoadSearchKeys());
  EXPECT_TRUE(seen.messages.empty());
}

TEST_F(Keys, AnInterruptedSaveKeepsTheOldFile) {
  const std::vector<CaseRecord> a = Search(0, "ab");
  UseKeyFile("default.isv");
  AddSearchKey(a[0]);
  AddSearchKey(a[1]);
  ASSERT_EQ(KEYS_OK, SaveSearchKeys());
  AddSearchKey(a[2]);
  // The replace hook fails when the new file would take the old one's place, so the file holding
  // a[0] and a[1] stays as it was.
  BindKeyReplaceHook([](const char*, const char*) { return false; });  // a crash here
  EXPECT_EQ(KEYS_WRITE_FAILED, SaveSearchKeys());
  BindKeyReplaceHook(nullptr);
  EXPECT_EQ(KEYS_OK, LoadSearchKeys());
  EXPECT_EQ(2, keyTable.total);
  // Loaded in saved order, newest first, so a[1] comes before a[0].
  EXPECT_TRUE(Same(a[1], keyTable.records[0]));
}

TEST_F(Keys, KeyFilePaths) {
  UseKeyFile("gone.isv");
  // A key file that does not exist is replaced by default.isv in the user directory.
  InitKeyFilePath();
  EXPECT_EQ((dir_ / "default.isv").string(), settings.searchKeyFile);
  EXPECT_STREQ("default.isv", KeyFileName());

  const std::vector<CaseRecord> a = Search(0, "ab");
  AddSearchKey(a[0]);
  // A new name: the keys go to the old file, the new one starts empty.
  EXPECT_EQ(KEYS_OK, ApplyKeyFileName("mine"));
  EXPECT_EQ((dir_ / "mine.isv").string(), settings.searchKeyFile);
  EXPECT_EQ(0, keyTable.total);
  EXPECT_EQ(8u + 32, fs::file_size(dir_ / "default.isv"));
  EXPECT_EQ(0u, fs::file_size(dir_ / "mine.isv"));
  // A name that differs only in case from the current file, or an empty name, changes nothing.
  EXPECT_EQ(KEYS_NOTHING, ApplyKeyFileName("MINE.ISV"));
  EXPECT_EQ(KEYS_NOTHING, ApplyKeyFileName(""));

  // An existing file named with a folder: the folder is dropped, and the
  // user chooses between its keys and overwriting it.
  seen.answer = RPT_IDNO;
  // The folder part is dropped, so the name resolves to the existing default.isv. Declining to
  // overwrite loads its one key instead.
  EXPECT_EQ(KEYS_OK, ApplyKeyFileName("..\\elsewhere/default"));
  const std::string path = (dir_ / "default.isv").string();
  EXPECT_EQ(path, settings.searchKeyFile);
  EXPECT_EQ("File: " + path + " allready exist\nDo you want to owerwrite it ?|TARVA 8.24|36",
            seen.messages.back());
  EXPECT_EQ(1, keyTable.total);
  seen.answer = RPT_IDYES;
  // With yes, each existing file is overwritten; default.isv ends up empty and no keys are left.
  EXPECT_EQ(KEYS_OK, ApplyKeyFileName("mine.isv"));
  EXPECT_EQ(KEYS_OK, ApplyKeyFileName("default.isv"));
  EXPECT_EQ(0, keyTable.total);
  EXPECT_EQ(0u, fs::file_size(dir_ / "default.isv"));

  // A 300-character name is refused and the current path is kept.
  EXPECT_EQ(KEYS_BAD_NAME, ApplyKeyFileName(std::string(300, 'k').c_str()));
  EXPECT_EQ(path, settings.searchKeyFile);
}

TEST_F(Keys, RowsAndTheirSelection) {
  // Row 0 is the preamble title; chapter rows are "NNN. " plus the title of the search language's
  // text, with an empty title for a chapter the text lacks.
  EXPECT_EQ("PreA", Label(0));
  EXPECT_EQ("001. One", Label(1));
  EXPECT_EQ("114. ", Label(114));  // a chapter this text does not have
  settings.searchLanguage = 1;
  EXPECT_EQ("002. Dos", Label(2));

  const std::vector<CaseRecord> b = Search(1, "b ab");
  ASSERT_FALSE(b.empty());
  AddSearchKey(b[0]);
  seen.calls.clear();
  // A key row restores the key's search text, fills the search box, and then shows the match at
  // the key's chapter and position.
  SelectChapterRow(115);
  EXPECT_EQ(u"b ab", std::u16string(reinterpret_cast<const char16_t*>(settings.searchText)));
  EXPECT_EQ((std::vector<std::string>{"box", "match 1 at " + std::to_string(b[0].position)}),
            seen.calls);
  SelectChapterRow(2);
  EXPECT_EQ("chapter 2", seen.calls.back());
  EXPECT_EQ(2, settings.shownChapter);
  seen.calls.clear();
  // Row 116 is past the only key, so nothing is called.
  SelectChapterRow(116);
  EXPECT_TRUE(seen.calls.empty());
}

TEST_F(Keys, RebuildingTheList) {
  // A search language that is not loaded falls back to 0, and a shown chapter of 115 makes the
  // list select row 0.
  settings.searchLanguage = 3;  // not loaded
  settings.shownChapter = 115;
  RebuildChapterList(LIST_RECREATE | LIST_REBUILD_KEYS | LIST_RESIZE | LIST_SHOW);
  EXPECT_EQ(0, settings.searchLanguage);
  EXPECT_EQ((std::vector<std::string>{"recreate", "redraw 0", "rows 115", "rows 115", "resize",
                                      "select 0", "redraw 1", "show"}),
            seen.calls);
  seen.calls.clear();
  settings.chapterListShown = 0;
  settings.shownChapter = 7;
  // Without a recreate or key rebuild, redraw is not switched off first. With chapterListShown
  // off, there is no show call even though LIST_SHOW is passed.
  RebuildChapterList(LIST_RESIZE | LIST_SHOW);
  EXPECT_EQ((std::vector<std::string>{"resize", "select 7", "redraw 1"}), seen.calls);
}

TEST(ListCommands, SearchLanguageAndFontSteps) {
  // The language after the last wraps to 0, so 3 of 4 gives 0; with a single language the result
  // stays 0.
  const int languages[][3] = {{0, 3, 1}, {1, 3, 2}, {2, 3, 0}, {3, 4, 0},
                              {2, 4, 3}, {0, 1, 0}, {2, 1, 0}};
  for (const auto& l : languages) EXPECT_EQ(l[2], NextSearchLanguage(l[0], l[1]));
  // Steps of 2 are capped at 8 and 24. A step of 0 keeps 12, but 30 and 7, both out of range,
  // become 8.
  const int fonts[][3] = {{8, -2, 8}, {10, -2, 8}, {24, -2, 22}, {24, 2, 24}, {22, 2, 24},
                          {8, 2, 10}, {30, 0, 8},  {7, 0, 8},    {12, 0, 12}};
  for (const auto& f : fonts) EXPECT_EQ(f[2], StepListFontSize(f[0], f[1]));
}

}  // namespace
