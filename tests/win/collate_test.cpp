#include "find/collate_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/report.h"
#include "app/settings.h"
#include "find/collate.h"
#include "find/search.h"
#include "text/catalog.h"
#include "text/textdb.h"

namespace {

const uint32_t kEnglish = SearchLocale(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const uint32_t kArabic = SearchLocale(LANG_ARABIC, SUBLANG_ARABIC_SAUDI_ARABIA);

int Equal(uint32_t locale, int caseSensitive, const std::u16string& a, const std::u16string& b) {
  return CollateWin(locale, caseSensitive, reinterpret_cast<const uint16_t*>(a.data()),
                    static_cast<int>(a.size()), reinterpret_cast<const uint16_t*>(b.data()),
                    static_cast<int>(b.size()));
}

TEST(CollateWin, CaseFoldsOnlyWithoutTheCaseFlag) {
  EXPECT_EQ(1, Equal(kEnglish, 0, u"Mercy", u"mERCY"));
  EXPECT_EQ(0, Equal(kEnglish, 1, u"Mercy", u"mercy"));
  EXPECT_EQ(1, Equal(kEnglish, 1, u"Mercy", u"Mercy"));
  EXPECT_EQ(0, Equal(kEnglish, 0, u"ab", u"a-"));
}

TEST(CollateWin, NonspacingMarksAreIgnored) {
  // Equal lengths, the fatha on another letter: the letters alone decide.
  EXPECT_EQ(1, Equal(kArabic, 1, u"\u0628\u064E\u0643", u"\u0628\u0643\u064E"));
  EXPECT_EQ(1, Equal(kArabic, 0, u"\u0628", u"\u0628\u064E"));
  EXPECT_EQ(0, Equal(kArabic, 0, u"\u0671", u"\u0627"));  // alef wasla is a letter of its own
}

// A one-chapter text in one language, scanned through the Win32
// comparison; everything is put back afterwards.
class CollateScan : public testing::Test {
 protected:
  void Load(const char* file, size_t size, uint16_t language, uint16_t subLanguage) {
    BindMessageSeam([](void*, const char*, const char*, unsigned) -> int { return RPT_IDOK; },
                    nullptr);
    const TextBody body{reinterpret_cast<const uint8_t*>(file), size};
    loadedCount = 1;
    loadedSlots[0] = LanguageSlot{};
    loadedSlots[0].language = language;
    loadedSlots[0].subLanguage = subLanguage;
    ASSERT_EQ(LOAD_OK, BuildLoadedText(&body, 1));
    BindWin32Collation();
  }
  void TearDown() override {
    BindCollation(nullptr);
    ClearLoadedText();
    loadedCount = 0;
  }
};

// The scan with this binding: the comparison spans as many text units as
// the word has, so a mark in the text takes up one of them.
TEST_F(CollateScan, TheScanComparesWordLengthRuns) {
  // UTF-8 of: @P / x / @One / x / [1] <ba fatha kaf> <ba kaf fatha> <ba kaf>
  const char file[] =
      "\n@P\nx\n@One\nx\n[1] \xD8\xA8\xD9\x8E\xD9\x83 \xD8\xA8\xD9\x83\xD9\x8E \xD8\xA8\xD9\x83\n";
  ASSERT_NO_FATAL_FAILURE(Load(file, sizeof file - 1, LANG_ARABIC, SUBLANG_ARABIC_SAUDI_ARABIA));

  const std::u16string word = u"\u0628\u0643";
  SearchWord words[1] = {{0, 2}};
  SearchRequest request{reinterpret_cast<const uint16_t*>(word.data()), words, 1, 0, 0, 0, 0, 0, 0};
  caseTable.count = 0;
  EXPECT_EQ(FIND_DONE, ScanForCases(request));
  std::vector<uint32_t> offsets;
  for (int i = 0; i < caseTable.count; ++i) offsets.push_back(caseTable.cases[i].lineOffset);
  // Not in the first word (its first two units are ba and the fatha); the
  // second word matches on its first two units, the third whole.
  EXPECT_EQ((std::vector<uint32_t>{4, 8}), offsets);
}

// The scan skips the platform call where two different ASCII letters meet;
// the cases must be the ones the comparison alone gives.
TEST_F(CollateScan, LatinScanFindsWhatTheComparisonFinds) {
  const char file[] =
      "\n@P\nx\n@One\nx\n[1] Mercy, m\xC3\xA9rcy x-mercy MERCY 9mercy me\xCC\x81rc\n";
  ASSERT_NO_FATAL_FAILURE(Load(file, sizeof file - 1, LANG_ENGLISH, SUBLANG_ENGLISH_US));
  const std::u16string word = u"mercy";
  SearchWord words[1] = {{0, 5}};
  std::vector<uint32_t> offsets;
  for (int caseSensitive : {0, 1}) {
    SearchRequest request{
        reinterpret_cast<const uint16_t*>(word.data()), words, 1, 0, caseSensitive, 0, 0, 0, 0};
    caseTable.count = 0;
    EXPECT_EQ(FIND_DONE, ScanForCases(request));
    for (int i = 0; i < caseTable.count; ++i) offsets.push_back(caseTable.cases[i].lineOffset);
    offsets.push_back(999);
  }
  // Without case: Mercy, m-e-acute-rcy (the accent is a mark to ignore),
  // mercy after the hyphen and after the digit, MERCY. With case: not the
  // capitals.
  EXPECT_EQ((std::vector<uint32_t>{0, 7, 15, 21, 28, 999, 7, 15, 28, 999}), offsets);
}

}  // namespace
