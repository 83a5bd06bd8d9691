// The writer behind copy, save and print, over texts built as the loader
// builds them.
#include "app/copytext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "text/catalog.h"
#include "text/textdb.h"
#include "text_testutil.h"
#include "view/textview.h"

namespace {

using texttest::ReadBytes;

// A preamble, a short chapter 1, chapter 2 long enough for verse 255 (with
// U+0627 U+0644 and U+00E9 in it, as the data files hold them) and a last
// chapter. Verses are numbered by their place; the empty line after verse
// 253 is an empty record.
std::string Body() {
  std::string body = "@Preamble\nPraise\n@Opening\nIn the name\n[1] first\n@The Cow\nIn the name\n";
  for (int v = 1; v <= 256; ++v) {
    if (v == 255)
      body += "[255] \xD8\xA7\xD9\x84 caf\xC3\xA9\na plain line\n";
    else
      body += "[" + std::to_string(v) + "] v" + std::to_string(v) + (v == 253 ? "\n\n" : "\n");
  }
  return body + "@Family\nOpen\n[1] x\n";
}

class CopyText : public testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    emptyLineBetweenVerses = 0;
    BindMessageSeam(texttest::RecordMessage, nullptr);
    BindTextExpander(nullptr);
    Build(Body());
  }
  void TearDown() override {
    ClearLoadedText();
    loadedCount = 0;
    viewState.currentHighlight = CaseRecord{};
  }

  void Build(const std::string& body) {
    dirs.AddText("ENG_Q.TX_", texttest::DatabaseText(body));
    loadedCount = 1;
    DescribeFile("ENG_Q.TX_", 0, &loadedSlots[0]);
    ASSERT_EQ(LOAD_OK, LoadTexts(nullptr, 0));
  }

  // The UTF-16 form as a string of units, 0x0627 and the like written out.
  static std::u16string Utf16(int scope) {
    uint32_t begin = 0, end = 0;
    EXPECT_TRUE(TextScopeRange(scope, &begin, &end));
    std::vector<uint8_t> bytes;
    FormatTextRange(begin, end, true, &bytes);
    EXPECT_EQ(0u, bytes.size() % 2);
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      units += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    return units;
  }

  // The first text unit of the record holding needle (ASCII).
  static uint32_t Find(const char* needle) {
    const std::u16string text(reinterpret_cast<const char16_t*>(loadedText), loadedTextLength);
    std::u16string wide;
    for (const char* p = needle; *p; ++p) wide += static_cast<char16_t>(*p);
    const size_t at = text.find(wide);
    EXPECT_NE(std::u16string::npos, at) << needle;
    return static_cast<uint32_t>(at);
  }

  texttest::ScratchInstall dirs;
};

TEST_F(CopyText, ChapterStartsWithItsTitleAndMarksEveryVerse) {
  settings.shownChapter = 2;
  std::u16string expected = u"The Cow\n"
                            u"\n"  // the title separator
                            u"In the name\n"
                            u"\n";  // the group separator before the verses
  for (int v = 1; v <= 256; ++v) {
    std::string line = "[2." + std::to_string(v) + "] v" + std::to_string(v) + "\n";
    if (v == 253) line += "\n";
    if (v == 255)
      expected += u"[2.255] \u0627\u0644 caf\u00e9\na plain line\n";
    else
      expected += std::u16string(line.begin(), line.end());
  }
  EXPECT_EQ(expected, Utf16(SCOPE_CHAPTER));
}

TEST_F(CopyText, WholeTextRunsFromThePreambleToTheLastVerse) {
  settings.shownChapter = 3;
  const std::u16string whole = Utf16(SCOPE_WHOLE);
  EXPECT_EQ(0u, whole.find(u"Preamble\nPraise\n\nOpening\n\nIn the name\n\n[1.1] first\nThe Cow\n"));
  const std::u16string end = u"Family\n\nOpen\n\n[3.1] x\n";
  ASSERT_GE(whole.size(), end.size());
  EXPECT_EQ(end, whole.substr(whole.size() - end.size()));
}

TEST_F(CopyText, TwoSeparatorsInARowGiveTwoEmptyLines) {
  // With the empty line option a separator opens each verse group, and the
  // empty line after verse 253 is followed by one.
  emptyLineBetweenVerses = 1;
  Build(Body());
  settings.shownChapter = 2;
  const std::u16string chapter = Utf16(SCOPE_CHAPTER);
  EXPECT_EQ(0u, chapter.find(u"The Cow\n\nIn the name\n\n[2.1] v1\n\n[2.2] v2\n"));
  EXPECT_NE(std::u16string::npos, chapter.find(u"\n[2.253] v253\n\n\n[2.254] v254\n\n[2.255] "));
}

TEST_F(CopyText, SelectionTakesTheUnitAfterTheHighlight) {
  settings.shownChapter = 2;
  const uint32_t line = Find("a plain line");
  struct Case {
    uint32_t position, length;
    std::u16string expected;
  } cases[] = {
      // Ending just before the line feed: the line feed comes too, and
      // nothing of the next record.
      {line + 2, 10, u"plain line\n"},
      {line, 5, u"a plai"},
      // Across records: the next verse gets its marker.
      {line + 8, 11, u"line\n[2.256] v2"},
  };
  for (const Case& c : cases) {
    viewState.currentHighlight = CaseRecord{};
    viewState.currentHighlight.position = c.position;
    viewState.currentHighlight.length = c.length;
    EXPECT_EQ(c.expected, Utf16(SCOPE_SELECTION)) << c.position << "+" << c.length;
  }
  // A highlight left over from a longer text stays inside this one.
  viewState.currentHighlight.position = loadedTextLength - 3;
  viewState.currentHighlight.length = 1000;
  uint32_t begin = 0, end = 0;
  ASSERT_TRUE(TextScopeRange(SCOPE_SELECTION, &begin, &end));
  EXPECT_EQ(loadedTextLength, end);
}

TEST_F(CopyText, FileFormsUtf8WithMarkAndUtf16Without) {
  settings.shownChapter = 1;
  const std::string path = dirs.User() + "/out.txt";
  ASSERT_EQ(1, WriteTextFile(path.c_str(), SCOPE_CHAPTER, 0));
  const std::vector<uint8_t> utf8 = ReadBytes(path);
  const std::string expected8 = "\xEF\xBB\xBFOpening\n\nIn the name\n\n[1.1] first\n";
  EXPECT_EQ(expected8, std::string(utf8.begin(), utf8.end()));

  settings.shownChapter = 2;
  ASSERT_EQ(1, WriteTextFile(path.c_str(), SCOPE_CHAPTER, 0));  // replaces the file
  const std::vector<uint8_t> cow = ReadBytes(path);
  const std::string text(cow.begin(), cow.end());
  // Every unit on its own: two bytes for the Arabic letters and the e acute.
  EXPECT_NE(std::string::npos, text.find("[2.255] \xD8\xA7\xD9\x84 caf\xC3\xA9\n"));

  settings.shownChapter = 1;
  ASSERT_EQ(1, WriteTextFile(path.c_str(), SCOPE_CHAPTER, 1));
  const std::vector<uint8_t> utf16 = ReadBytes(path);
  const char expected16[] = "Opening\n\nIn the name\n\n[1.1] first\n";
  ASSERT_EQ(2 * (sizeof expected16 - 1), utf16.size());
  for (size_t i = 0; i + 1 < sizeof expected16; ++i) {
    EXPECT_EQ(static_cast<uint8_t>(expected16[i]), utf16[2 * i]) << i;
    EXPECT_EQ(0, utf16[2 * i + 1]) << i;
  }
}

TEST_F(CopyText, RefusesWhatCannotBeWritten) {
  const std::string path = dirs.User() + "/out.txt";
  struct Case {
    const char* name;
    int shown, scope;
    std::string path;
  } cases[] = {
      {"closed book in front", -1, SCOPE_WHOLE, path},
      {"closed book in front, chapter", -1, SCOPE_CHAPTER, path},
      {"closed book behind, chapter", 4, SCOPE_CHAPTER, path},
      {"closed book in front, selection", -1, SCOPE_SELECTION, path},
      {"no such scope", 1, 7, path},
      {"folder missing", 1, SCOPE_CHAPTER, dirs.User() + "/none/out.txt"},
  };
  for (const Case& c : cases) {
    settings.shownChapter = c.shown;
    EXPECT_EQ(0, WriteTextFile(c.path.c_str(), c.scope, 0)) << c.name;
  }
  // The closed book behind still lets the whole text go.
  settings.shownChapter = 4;
  EXPECT_EQ(1, WriteTextFile(path.c_str(), SCOPE_WHOLE, 0));
  ClearLoadedText();
  settings.shownChapter = 1;
  EXPECT_EQ(0, WriteTextFile(path.c_str(), SCOPE_WHOLE, 0)) << "no loaded text";
}

}  // namespace
