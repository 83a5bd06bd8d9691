/*
 * Tests the settings file: a fixed block of fields at set byte offsets, then a count byte, then
 * one record per loaded language slot. Each test writes a file in a scratch installation, or
 * damages one, and reads it back with ReadSettingsFile. It then checks the globals settings,
 * loadedCount, slotFonts and markerSizeBasis. SetUp resets those globals and records messages, and
 * the replace hook is cleared before and after each test so a simulated crash cannot reach the
 * next one.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "text/catalog.h"
#include "text/lebytes.h"
#include "text/textdb.h"
#include "text_testutil.h"

namespace {

using texttest::ReadBytes;
using texttest::WriteBytes;

void Collect(const char* name, const char* value, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(std::string(name) + "=" + value);
}
// The settings as ListSettings reports them, so two states can be compared with one equality.
std::vector<std::string> Listing() {
  std::vector<std::string> lines;
  ListSettings(Collect, &lines);
  return lines;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BindMessageSeam(texttest::RecordMessage, nullptr);
    BindSettingsReplaceHook(nullptr);
    texttest::Messages().clear();
    ResetSettings();
    loadedCount = 0;
    path = dirs.User() + "/tarva.dat";
  }
  void TearDown() override { BindSettingsReplaceHook(nullptr); }

  // A written file with two languages, as a base to damage.
  std::vector<uint8_t> TwoLanguageFile() {
    // Catalogue rows 1 and 13 fill the two slots. The first slot writes the name ARABIC.TX_, and 1
    // and 13 are also the codes the default-slot cases check later.
    CatalogRowToSlot(1, &loadedSlots[0]);
    CatalogRowToSlot(13, &loadedSlots[1]);
    slotFonts[0] = FontDescription{};
    slotFonts[1] = FontDescription{};
    // Distinct heights let the tests tell the slots apart: after reading both slots
    // markerSizeBasis is 14, and after reading only the first it is 20.
    slotFonts[0].height = -20;
    slotFonts[1].height = -14;
    loadedCount = 2;
    EXPECT_EQ(SETTINGS_OK, WriteSettingsFile(path.c_str()));
    return ReadBytes(path);
  }

  texttest::ScratchInstall dirs;
  std::string path;
};

TEST_F(SettingsTest, FieldsStandAtTheirOffsetsAndComeBackUnchanged) {
  settings.timeZone = -7;
  settings.placementMode = PLACEMENT_LIST;
  settings.backgroundIndex = 9;
  settings.textIndex = 200;
  settings.maximized = 1;
  settings.shownChapter = 2;
  settings.shownChapterTop = 4321;
  settings.searchLanguage = 1;
  settings.chapterListFontSize = 12;
  settings.textEffectKind = 2;
  settings.textEffectSize = 3;
  std::strcpy(settings.searchKeyFile, "keys.isv");
  settings.reserved[0] = 0xAB;
  settings.reserved[527] = 0xCD;
  settings.searchText[0] = 0x0628;
  emptyLineBetweenVerses = 0;
  const std::vector<uint8_t> f = TwoLanguageFile();
  // The count byte sits at SETTINGS_FIXED_SIZE, which the checks below read as offset 3834, and
  // the first slot record starts right after it at 3835.
  ASSERT_EQ(SETTINGS_FIXED_SIZE + 1 + 2 * SETTINGS_SLOT_SIZE, f.size());
  EXPECT_EQ(45.49, GetLeDouble(&f[0]));
  EXPECT_EQ(-7, GetLeInt(&f[276]));
  EXPECT_EQ(PLACEMENT_LIST, GetLeInt(&f[288]));
  EXPECT_EQ(9, f[308]);
  EXPECT_EQ(200, f[310]);
  EXPECT_EQ(1, GetLeInt(&f[311]));
  EXPECT_EQ(2, GetLeInt(&f[315]));
  EXPECT_EQ(4321u, GetLe32(&f[319]));
  EXPECT_EQ(0, GetLeInt(&f[1127]));
  EXPECT_EQ(30, GetLeInt(&f[1711]));
  EXPECT_EQ(1, f[1715]);
  EXPECT_EQ(12, GetLeInt(&f[1728]));
  EXPECT_EQ(2, f[1736]);
  EXPECT_EQ(3, f[1737]);
  EXPECT_STREQ("keys.isv", reinterpret_cast<const char*>(&f[2006]));
  // reserved is copied byte for byte from 2266 to 2793, 528 bytes that end right before the search
  // text at 2794.
  EXPECT_EQ(0xAB, f[2266]);
  EXPECT_EQ(0xCD, f[2793]);
  EXPECT_EQ(0x0628, GetLe16(&f[2794]));
  EXPECT_EQ(2, f[3834]);
  // Within a slot the file name starts 8 bytes in, and the font description follows the
  // SLOT_RECORD_SIZE bytes of the slot record.
  EXPECT_STREQ("ARABIC.TX_", reinterpret_cast<const char*>(&f[3835 + 8]));
  EXPECT_EQ(-14, GetLeInt(&f[3835 + SETTINGS_SLOT_SIZE + SLOT_RECORD_SIZE]));

  // The listing taken after writing must equal the one taken after resetting and reading, so each
  // listed field survives the round trip.
  const std::vector<std::string> before = Listing();
  ResetSettings();
  loadedCount = 0;
  ASSERT_EQ(SETTINGS_OK, ReadSettingsFile(path.c_str()));
  EXPECT_EQ(before, Listing());
  EXPECT_EQ(14, markerSizeBasis);
}

// Each case writes an out-of-range or boundary value into a copy of a valid file and checks what
// the reader puts in its place. A shown chapter of 200 reads as 115 and -5 as -1, a list font of
// 30 or 7 reads as 8, and a maximised flag of 7 reads as 1.
TEST_F(SettingsTest, OutOfRangeFieldsAreReplacedOnReading) {
  struct Case {
    const char* name;
    unsigned offset;
    int size;
    int32_t stored;
    int32_t Settings::*field;
    int32_t read;
  } cases[] = {
      {"placement 5502", 288, 4, 5502, &Settings::placementMode, PLACEMENT_BOOK},
      {"placement 5500", 288, 4, 5500, &Settings::placementMode, PLACEMENT_LIST},
      {"maximised 7", 311, 4, 7, &Settings::maximized, 1},
      {"maximised 0", 311, 4, 0, &Settings::maximized, 0},
      {"chapter 200", 315, 4, 200, &Settings::shownChapter, 115},
      {"chapter -5", 315, 4, -5, &Settings::shownChapter, -1},
      {"chapter 114", 315, 4, 114, &Settings::shownChapter, 114},
      {"list font 30", 1728, 4, 30, &Settings::chapterListFontSize, 8},
      {"list font 7", 1728, 4, 7, &Settings::chapterListFontSize, 8},
      {"list font 24", 1728, 4, 24, &Settings::chapterListFontSize, 24},
  };
  const std::vector<uint8_t> base = TwoLanguageFile();
  for (const Case& c : cases) {
    std::vector<uint8_t> f = base;
    PutLeInt(&f[c.offset], c.stored);
    WriteBytes(path, f);
    ASSERT_EQ(SETTINGS_OK, ReadSettingsFile(path.c_str()));
    EXPECT_EQ(c.read, settings.*c.field) << c.name;
  }
  // The search language is a slot, 0-3.
  for (const auto& [stored, read] :
       std::vector<std::pair<int, int>>{{9, 0}, {-1, 0}, {4, 0}, {3, 3}}) {
    std::vector<uint8_t> f = base;
    // The search language is stored as one byte, so -1 becomes 255 and is rejected just like 9 and
    // 4.
    f[1715] = static_cast<uint8_t>(stored);
    WriteBytes(path, f);
    ASSERT_EQ(SETTINGS_OK, ReadSettingsFile(path.c_str()));
    EXPECT_EQ(read, settings.searchLanguage) << stored;
  }
  // The top offset is taken only for a shown chapter 0-114.
  for (const auto& [chapter, top] :
       std::vector<std::pair<int, uint32_t>>{{3, 777}, {115, 0}, {-1, 0}}) {
    std::vector<uint8_t> f = base;
    PutLeInt(&f[315], chapter);
    // 777 is stored every time, so the chapter alone decides. Even 115, which the reader accepts
    // as a chapter, drops the offset to 0.
    PutLe32(&f[319], 777);
    WriteBytes(path, f);
    ASSERT_EQ(SETTINGS_OK, ReadSettingsFile(path.c_str()));
    EXPECT_EQ(top, settings.shownChapterTop) << chapter;
  }
}

TEST_F(SettingsTest, ShortFilesKeepTheInitialValuesOfWhatIsMissing) {
  std::vector<uint8_t> f = TwoLanguageFile();
  PutLeInt(&f[288], PLACEMENT_LIST);
  PutLeInt(&f[311], 1);
  PutLeInt(&f[1728], 20);
  // Cut two bytes into the 4-byte flag at 311. The placement field at 288 is whole and is read,
  // while the flag and the later fields checked here keep their initial values.
  f.resize(313);  // ends inside the maximised flag
  WriteBytes(path, f);
  ASSERT_EQ(SETTINGS_OK, ReadSettingsFile(path.c_str()));
  EXPECT_EQ(PLACEMENT_LIST, settings.placementMode);
  EXPECT_EQ(0, settings.maximized);
  EXPECT_EQ(10, settings.chapterListFontSize);
  EXPECT_EQ(1, emptyLineBetweenVerses);
  EXPECT_EQ(30, settings.pagingAnimationTime);
}

TEST_F(SettingsTest, LanguagesFallBackToTheDefaultsWhenTheirRecordsAreNotWhole) {
  // The defaults need their text files in the installation. The damaged-slot test, which does not
  // add them, ends with no slots at all.
  dirs.AddText("ARABIC.TX_", "x", true);
  dirs.AddText("ENG_Q.TX_", "x", true);
  const std::vector<uint8_t> base = TwoLanguageFile();
  struct Case {
    const char* name;
    size_t keep;
    int count;
    int loaded;  // slots read from the file; 0: the two defaults
  } cases[] = {
      {"two whole slots", base.size(), 2, 2},
      {"count 2, one whole slot", base.size() - 1, 2, 0},
      {"count 2, one slot exactly", base.size() - SETTINGS_SLOT_SIZE, 2, 0},
      {"count 1 of two", base.size(), 1, 1},
      {"count 0", base.size(), 0, 0},
      {"count 7", base.size(), 7, 0},  // a third slot is missing
      {"no count byte", SETTINGS_FIXED_SIZE, 2, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f(base.begin(), base.begin() + static_cast<long>(c.keep));
    // The count byte is overwritten when the prefix reaches it. Fewer bytes than count whole
    // slots, or a count of 0, drops all slots read and loads the two defaults instead, while bytes
    // left over after count slots are ignored.
    if (f.size() > SETTINGS_FIXED_SIZE) f[SETTINGS_FIXED_SIZE] = static_cast<uint8_t>(c.count);
    WriteBytes(path, f);
    ASSERT_EQ(SETTINGS_OK, ReadSettingsFile(path.c_str()));
    EXPECT_EQ(c.loaded ? c.loaded : 2, loadedCount) << c.name;
    if (c.loaded) {
      EXPECT_EQ(-20, slotFonts[0].height) << c.name;
      EXPECT_EQ(c.loaded == 2 ? 14 : 20, markerSizeBasis) << c.name;
    } else {
      // The defaults: Arabic and English from the catalogue, default fonts.
      EXPECT_EQ(1, loadedSlots[0].code) << c.name;
      EXPECT_EQ(13, loadedSlots[1].code) << c.name;
      EXPECT_EQ(16, markerSizeBasis) << c.name;
    }
  }
}

TEST_F(SettingsTest, DamagedSlotsAndSmallFontsAreNotTaken) {
  std::vector<uint8_t> f = TwoLanguageFile();
  // A file name with a path in it would have the loader expand and delete
  // files outside its folders.
  std::strcpy(reinterpret_cast<char*>(&f[3835 + SETTINGS_SLOT_SIZE + 8]), "..\\..\\tarva.dat");
  WriteBytes(path, f);
  ASSERT_EQ(SETTINGS_OK, ReadSettingsFile(path.c_str()));
  EXPECT_EQ(0, loadedCount);  // no defaults in this installation either

  f = TwoLanguageFile();
  // Heights -3 and -4 are refused, but the slots themselves stay: both load, and markerSizeBasis
  // becomes 10.
  PutLeInt(&f[3835 + SLOT_RECORD_SIZE], -3);
  PutLeInt(&f[3835 + SETTINGS_SLOT_SIZE + SLOT_RECORD_SIZE], -4);
  WriteBytes(path, f);
  ASSERT_EQ(SETTINGS_OK, ReadSettingsFile(path.c_str()));
  EXPECT_EQ(2, loadedCount);
  EXPECT_EQ(10, markerSizeBasis);
}

TEST_F(SettingsTest, NoLanguagesEndsTheFileAfterTheSearchText) {
  loadedCount = 0;
  settings.searchText[300] = 'x';  // beyond the search text: written as zero
  ASSERT_EQ(SETTINGS_OK, WriteSettingsFile(path.c_str()));
  const std::vector<uint8_t> f = ReadBytes(path);
  // With loadedCount 0 even the count byte is left out, so the file is exactly the fixed block.
  // Unit 300 of the search text sits at 2794 + 2 * 300.
  ASSERT_EQ(size_t{SETTINGS_FIXED_SIZE}, f.size());
  EXPECT_EQ(0, GetLe16(&f[2794 + 600]));
}

// Stands for a crash between finishing the new file and replacing the old.
bool CrashBeforeReplace(const char*, const char*) { return false; }

TEST_F(SettingsTest, AnInterruptedWriteLeavesTheOldFileIntact) {
  settings.timeZone = 5;
  ASSERT_EQ(SETTINGS_OK, WriteSettingsFile(path.c_str()));
  const std::vector<uint8_t> old = ReadBytes(path);

  settings.timeZone = 9;
  // The hook runs between finishing the new file and replacing the old one. Returning false makes
  // the write fail while the old bytes and timeZone 5 remain.
  BindSettingsReplaceHook(CrashBeforeReplace);
  EXPECT_NE(SETTINGS_OK, WriteSettingsFile(path.c_str()));
  EXPECT_EQ(old, ReadBytes(path));
  ASSERT_EQ(SETTINGS_OK, ReadSettingsFile(path.c_str()));
  EXPECT_EQ(5, settings.timeZone);

  // The next write goes through, over the leftover new file too.
  BindSettingsReplaceHook(nullptr);
  settings.timeZone = 9;
  ASSERT_EQ(SETTINGS_OK, WriteSettingsFile(path.c_str()));
  ASSERT_EQ(SETTINGS_OK, ReadSettingsFile(path.c_str()));
  EXPECT_EQ(9, settings.timeZone);
  EXPECT_EQ(std::vector<std::string>{"tarva.dat"}, dirs.UserFiles());

  // A new file that cannot be made leaves the old one too.
  std::filesystem::create_directory(path + ".new");
  settings.timeZone = 11;
  EXPECT_NE(SETTINGS_OK, WriteSettingsFile(path.c_str()));
  ASSERT_EQ(SETTINGS_OK, ReadSettingsFile(path.c_str()));
  EXPECT_EQ(9, settings.timeZone);
}

TEST_F(SettingsTest, AFreshUserReadsTheInstallationsFileAndWritesTheirOwn) {
  const std::string installFile = dirs.Install() + "/tarva.dat";
  settings.timeZone = 3;
  ASSERT_EQ(SETTINGS_OK, WriteSettingsFile(installFile.c_str()));
  char where[APP_PATH_SIZE];
  // With no user file yet, reads come from the installation's file. After SettingsFile(1) writes
  // into the user folder, reads come from there.
  ASSERT_TRUE(SettingsReadPath(where, sizeof where));
  EXPECT_EQ(installFile, where);
  EXPECT_EQ(0, SettingsFile(0));
  EXPECT_EQ(3, settings.timeZone);

  settings.timeZone = 4;
  EXPECT_EQ(0, SettingsFile(1));
  ASSERT_TRUE(SettingsReadPath(where, sizeof where));
  EXPECT_EQ(path, where);
  EXPECT_EQ(0, SettingsFile(0));
  EXPECT_EQ(4, settings.timeZone);

  // Without the user data folder the installation's file is written.
  std::filesystem::remove_all(dirs.User());
  ASSERT_TRUE(SettingsWritePath(where, sizeof where));
  EXPECT_EQ(installFile, where);
}

int PrintMessage(void*, const char* text, const char* caption, unsigned) {
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text);
  return RPT_IDOK;
}

TEST_F(SettingsTest, NoFileInEitherPlaceEndsTheProgram) {
  const std::string expected =
      "\\[Program terminated\\] Unable to open the file:\n " + dirs.Install() + "/tarva.dat";
  // The block runs in a child process, where PrintMessage sends the fatal message to stderr. The
  // pattern escapes the brackets because it is a regular expression.
  EXPECT_EXIT(
      {
        BindMessageSeam(PrintMessage, nullptr);
        SettingsFile(0);
      },
      ::testing::ExitedWithCode(1), expected);
}

}  // namespace
