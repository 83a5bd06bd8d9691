// The text store on Windows: LZ32 against our own expander, a load through
// LZ32, the settings file replaced in place, and the default fonts.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "text/catalog.h"
#include "text/szdd.h"
#include "text/textdb.h"
#include "text/textstore_win.h"

namespace {

namespace fs = std::filesystem;

// Linux paths from the build (under Wine) as Windows paths on drive Z:.
std::string WinPath(std::string path) {
  // For example, "/home/x" becomes "Z:\home\x"; a relative path only has its slashes turned.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string InstallDir() {
  const char* install = std::getenv("TARVA_INSTALL_DIR");
  // An unset or empty variable gives an empty string, which the tests treat as a reason to skip.
  return install && *install ? WinPath(install) : std::string();
}

// Any old folder of the name is removed, then the folder is made; both calls throw on failure.
std::string ScratchDir(const char* name) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string dir = std::string(temp) + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<uint8_t> Read(const std::string& path) {
  std::vector<uint8_t> bytes;
  // EXPECT rather than ASSERT: a failed read is reported and gives an empty vector, which then
  // fails the comparison.
  EXPECT_TRUE(ReadWholeFile(path.c_str(), &bytes)) << path;
  return bytes;
}

int quietMessages;
// Counts messages and answers OK, so a load that reports anything shows in the count.
int Quiet(void*, const char*, const char*, unsigned) {
  ++quietMessages;
  return RPT_IDOK;
}

TEST(TextStoreWin, Lz32ExpandsEveryShippedFileAsOurExpanderDoes) {
  const std::string install = InstallDir();
  if (install.empty()) GTEST_SKIP() << "TARVA_INSTALL_DIR (the built installation) is not set";
  const std::string scratch = ScratchDir("tarva-lz32");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(install + "\\qtext")) {
    if (entry.path().extension() != ".TX_") continue;
    const std::string source = entry.path().string();
    // One copy path serves every file in turn.
    const std::string copy = scratch + "\\copy.TXa";
    ASSERT_EQ(EXPAND_OK, ExpandWithLz32(source.c_str(), copy.c_str())) << source;
    const std::vector<uint8_t> packed = Read(source);
    std::vector<uint8_t> ours;
    ASSERT_EQ(SZDD_OK, SzddExpand(packed.data(), packed.size(), &ours));
    // Byte for byte, LZ32's result must equal SzddExpand's.
    EXPECT_EQ(Read(copy), ours) << source;
    ++files;
  }
  EXPECT_EQ(13, files);

  // A file that is not compressed is copied as it is, by both.
  const std::vector<uint8_t> plain = {0xEF, 0xBB, 0xBF, 'N', '\r', '\n'};
  ASSERT_TRUE(WriteWholeFile((scratch + "\\PLAIN.TX_").c_str(), plain.data(), plain.size()));
  ASSERT_EQ(EXPAND_OK,
            ExpandWithLz32((scratch + "\\PLAIN.TX_").c_str(), (scratch + "\\P.TXa").c_str()));
  EXPECT_EQ(plain, Read(scratch + "\\P.TXa"));
  // A missing source reports EXPAND_OPEN_FAILED.
  EXPECT_EQ(EXPAND_OPEN_FAILED,
            ExpandWithLz32((scratch + "\\NONE.TX_").c_str(), (scratch + "\\N.TXa").c_str()));
  fs::remove_all(scratch);
}

TEST(TextStoreWin, LoadsArabicAndEnglishThroughLz32) {
  const std::string install = InstallDir();
  if (install.empty()) GTEST_SKIP() << "TARVA_INSTALL_DIR (the built installation) is not set";
  BindMessageSeam(Quiet, nullptr);
  BindWin32TextStore();
  const std::string user = ScratchDir("tarva-load");
  CopyBounded(installDirectory, sizeof installDirectory, install.c_str());
  CopyBounded(userDataDirectory, sizeof userDataDirectory, user.c_str());
  loadedCount = 0;
  // Two default languages are set.
  ASSERT_EQ(2, SetDefaultLanguages());
  quietMessages = 0;
  ASSERT_EQ(LOAD_OK, LoadTexts(nullptr, 0));
  EXPECT_EQ(0, quietMessages);
  EXPECT_EQ(115u, chapterCount);
  EXPECT_TRUE(fs::is_empty(user));  // ARABIC.TXa and ENG_Q.TXa are gone again
  TextRecord r;
  ASSERT_TRUE(ReadRecord(chapterStart[1][1], &r));
  // A record's text is UTF-16 at loadedText + offset, r.length units long.
  EXPECT_EQ(std::u16string(u"The Opener"),
            std::u16string(reinterpret_cast<const char16_t*>(loadedText + r.offset), r.length));

  // Default fonts come from the installed faces.
  FontDescription quran;
  int pixelsPerInch = 0;
  // 178 is the charset asked for, checked below on slotFonts[0].
  ASSERT_TRUE(LookUpFontFace("Amiri Quran", 178, &quran, &pixelsPerInch));
  EXPECT_FALSE(LookUpFontFace("No Such Face At All", 0, &quran, &pixelsPerInch));
  EXPECT_GT(pixelsPerInch, 0);
  EXPECT_EQ(quran.emSize, slotFonts[0].emSize);
  EXPECT_EQ(quran.cellRatio, slotFonts[0].cellRatio);
  // Amiri's Windows cell is about four ems; the size is taken from at most 1.6.
  EXPECT_GT(quran.cellRatio, 1.6);
  // For example, 96 pixels per inch gives -(int)(1.6 * 96 / 6) = -(int)25.6 = -25.
  EXPECT_EQ(-static_cast<int>(1.6 * pixelsPerInch / 6), slotFonts[0].height);
  EXPECT_STREQ("Amiri Quran", slotFonts[0].faceName);
  EXPECT_GT(slotFonts[0].emSize, 0u);
  EXPECT_GT(slotFonts[0].cellRatio, 0.5);
  EXPECT_LT(slotFonts[0].height, -8);
  EXPECT_EQ(178, slotFonts[0].charset);
  EXPECT_EQ(400, slotFonts[0].weight);
  EXPECT_STREQ("Noto Sans", slotFonts[1].faceName);
  std::printf("Arabic: em %u, cell %.3f, height %d; Noto Sans: em %u, cell %.3f, height %d\n",
              slotFonts[0].emSize, slotFonts[0].cellRatio, slotFonts[0].height, slotFonts[1].emSize,
              slotFonts[1].cellRatio, slotFonts[1].height);
  // The expander is unbound so later tests start without it.
  BindTextExpander(nullptr);
  fs::remove_all(user);
}

TEST(TextStoreWin, SettingsReplaceTheOldFile) {
  const std::string dir = ScratchDir("tarva-settings");
  const std::string path = dir + "\\tarva.dat";
  ResetSettings();
  loadedCount = 0;
  settings.timeZone = 2;
  ASSERT_EQ(SETTINGS_OK, WriteSettingsFile(path.c_str()));
  settings.timeZone = 6;
  // The second write goes over the existing file, and the read must give the newer value.
  ASSERT_EQ(SETTINGS_OK, WriteSettingsFile(path.c_str()));  // over the existing file
  ASSERT_EQ(SETTINGS_OK, ReadSettingsFile(path.c_str()));
  EXPECT_EQ(6, settings.timeZone);
  // No file ending in ".new" is left beside the settings.
  EXPECT_FALSE(fs::exists(path + ".new"));
  fs::remove_all(dir);
}

}  // namespace
