#include "find/search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/report.h"
#include "app/settings.h"
#include "chrome/commands.h"
#include "find/collate.h"
#include "find/keys.h"
#include "text/catalog.h"
#include "text/textdb.h"

namespace {

// Slot 0 holds the lines the rules are tried on; slot 1 has "ab cd" in every
// line, so any case from it means the other language was not skipped.
const char kFirst[] =
    "\n@Preamble\nPreamble ab cd\n@One\nIn the name ab cd\n"
    "[1] xxabcd\n[2] ab zz cd\n[3] ab ab cd\n[4] the word ab\n[5] ab cd and ab cd\n[6] AB CD\n"
    "@Two\nOpening\n[1] ab cd here\n";
const char kSecond[] =
    "\n@PreB ab cd\nab cd\n@Uno ab cd\nab cd\n"
    "[1] ab cd\n[2] ab cd\n[3] ab cd\n[4] ab cd\n[5] ab cd\n[6] ab cd\n"
    "@Dos ab cd\nab cd\n[1] ab cd\n";

struct Seen {
  std::vector<std::string> messages;
  std::vector<unsigned> posted;
  std::vector<std::string> status;
  std::vector<int> shownChapters;
  std::vector<CaseRecord> shownRecords;
  int enabled[6000];
  std::u16string box;
};
Seen seen;

int RecordMessage(void*, const char* text, const char* caption, unsigned flags) {
  seen.messages.push_back(std::string(text) + "|" + (caption ? caption : "-") + "|" +
                          std::to_string(flags));
  return RPT_IDOK;
}

FindHooks RecordingHooks() {
  FindHooks h{};
  h.readSearchBox = [](uint16_t* out, int capacity) {
    int n = 0;
    for (; n < capacity - 1 && n < static_cast<int>(seen.box.size()); ++n) out[n] = seen.box[n];
    out[n] = 0;
    return n;
  };
  h.postCommand = [](unsigned command) { seen.posted.push_back(command); };
  h.showMatch = [](int chapter, const CaseRecord& record) {
    seen.shownChapters.push_back(chapter);
    seen.shownRecords.push_back(record);
  };
  h.enableCommand = [](unsigned command, int enabled) { seen.enabled[command] = enabled; };
  h.setStatusText = [](const char* text, int field, int) {
    seen.status.push_back(std::to_string(field) + ":" + text);
  };
  return h;
}

void Load(const std::vector<std::string>& files) {
  std::vector<TextBody> bodies;
  for (const std::string& f : files)
    bodies.push_back(TextBody{reinterpret_cast<const uint8_t*>(f.data()), f.size()});
  loadedCount = static_cast<int8_t>(files.size());
  for (int s = 0; s < loadedCount; ++s) {
    loadedSlots[s] = LanguageSlot{};
    loadedSlots[s].code = 10 + s;
    loadedSlots[s].fileSize = 1000 + s;
    loadedSlots[s].language = 9;
    loadedSlots[s].subLanguage = 1;
  }
  ASSERT_EQ(LOAD_OK, BuildLoadedText(bodies.data(), static_cast<int>(bodies.size())));
}

std::string Narrow(const uint16_t* units, uint32_t length) {
  std::string s;
  for (uint32_t i = 0; i < length; ++i) s += static_cast<char>(units[i]);
  return s;
}

// "chapter:verse=text" for a verse, "chapter=text" for other lines, after
// checking that the case points into the line its header names.
std::string Describe(const CaseRecord& c) {
  TextRecord line;
  if (!ReadRecord(c.position - c.lineOffset, &line)) return "not a line start";
  if (line.line != c.lineId || c.lineOffset + c.length > line.length) return "wrong line";
  if (c.translation != loadedSlots[line.slot].code || c.fileSize != loadedSlots[line.slot].fileSize)
    return "wrong translation";
  std::string s = std::to_string(c.chapter);
  if (line.kind == KIND_VERSE) s += ":" + std::to_string(c.verse);
  return s + "=" + Narrow(loadedText + c.position, c.length);
}

std::string Cases() {
  std::string all;
  for (int i = 0; i < caseTable.count; ++i) all += (i ? "|" : "") + Describe(caseTable.cases[i]);
  return all;
}

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    seen = Seen{};
    BindMessageSeam(RecordMessage, nullptr);
    BindFindHooks(RecordingHooks());
    BindCollation(nullptr);
    caseTable.count = 0;
    caseTable.current = -1;
    keyTable = KeyTable{};
  }
  void TearDown() override {
    BindFindHooks(FindHooks{});
    BindCollation(nullptr);
    ClearLoadedText();
    loadedCount = 0;
  }
  int Find(const char* text) {
    seen.box.assign(text, text + std::strlen(text));
    return FindCases();
  }
};

struct Rule {
  const char* text;
  int caseSensitive, nearWords, wordSensitive, currentOnly;
  int chapter;
  const char* expected;
};

TEST_F(Search, RulesOfTheScan) {
  const Rule rules[] = {
      // Words in order anywhere in a line, the second may follow the first
      // directly; never the preamble, never the other language.
      {"ab cd", 0, 0, 0, 0, 1,
       "1=ab cd|1:1=abcd|1:2=ab zz cd|1:3=ab ab cd|1:5=ab cd|1:5=ab cd|1:6=AB CD|2:1=ab cd"},
      {"  ab   cd ", 0, 0, 0, 0, 1,
       "1=ab cd|1:1=abcd|1:2=ab zz cd|1:3=ab ab cd|1:5=ab cd|1:5=ab cd|1:6=AB CD|2:1=ab cd"},
      // Near: no word between; "ab ab cd" broke at the second ab and it is
      // not tried again as a first word.
      {"ab cd", 0, 1, 0, 0, 1, "1=ab cd|1:1=abcd|1:5=ab cd|1:5=ab cd|1:6=AB CD|2:1=ab cd"},
      // Word sensitive: a space must follow, so the last word of a line
      // never matches ("the word ab"), nor does a word inside another.
      {"ab", 0, 0, 1, 0, 1, "1=ab|1:2=ab|1:3=ab|1:3=ab|1:5=ab|1:5=ab|1:6=AB|2:1=ab"},
      // Near with one word: a word boundary on either side.
      {"cd", 0, 1, 0, 0, 1, "1=cd|1:2=cd|1:3=cd|1:5=cd|1:5=cd|1:6=CD|2:1=cd"},
      {"AB CD", 1, 0, 0, 0, 1, "1:6=AB CD"},
      {"AB CD", 0, 0, 0, 0, 1,
       "1=ab cd|1:1=abcd|1:2=ab zz cd|1:3=ab ab cd|1:5=ab cd|1:5=ab cd|1:6=AB CD|2:1=ab cd"},
      // Current chapter only: the title and lines of that chapter alone.
      {"ab cd", 0, 0, 0, 1, 2, "2:1=ab cd"},
      {"Two", 0, 0, 0, 1, 2, "2=Two"},
      {"Two", 0, 0, 0, 1, 1, ""},
      {"Preamble", 0, 0, 0, 0, 1, ""},
      {"zz yy", 0, 0, 0, 0, 1, ""},
  };
  Load({kFirst, kSecond});
  for (const Rule& r : rules) {
    SCOPED_TRACE(std::string(r.text) + " case " + std::to_string(r.caseSensitive) + " near " +
                 std::to_string(r.nearWords) + " word " + std::to_string(r.wordSensitive) +
                 " chapter only " + std::to_string(r.currentOnly));
    settings.searchOptions[OPTION_CASE_SENSITIVE] = r.caseSensitive;
    settings.searchOptions[OPTION_NEAR] = r.nearWords;
    settings.searchOptions[OPTION_WORD_SENSITIVE] = r.wordSensitive;
    settings.searchOptions[OPTION_CURRENT_CHAPTER] = r.currentOnly;
    settings.shownChapter = r.chapter;
    EXPECT_EQ(FIND_DONE, Find(r.text));
    EXPECT_EQ(r.expected, Cases());
  }
  EXPECT_TRUE(seen.messages.empty());
}

TEST_F(Search, SearchesTheSearchLanguageOnly) {
  Load({kFirst, kSecond});
  settings.searchLanguage = 1;
  Find("ab cd");
  // Its titles and opening lines of chapters 1 and 2 and every verse, each
  // numbered by the chapters of slot 0.
  EXPECT_EQ(
      "1=ab cd|1=ab cd|1:1=ab cd|1:2=ab cd|1:3=ab cd|1:4=ab cd|1:5=ab cd|1:6=ab cd|"
      "2=ab cd|2=ab cd|2:1=ab cd",
      Cases());
}

TEST_F(Search, ComparesByTheSlotLocaleAndTheCaseFlag) {
  static std::vector<std::string> calls;
  calls.clear();
  BindCollation([](uint32_t locale, int caseSensitive, const uint16_t* a, int aLength,
                   const uint16_t* b, int bLength) {
    calls.push_back(std::to_string(locale) + "/" + std::to_string(caseSensitive) + "/" +
                    std::to_string(aLength) + "/" + std::to_string(bLength));
    return NativeCollate(locale, caseSensitive, a, aLength, b, bLength);
  });
  Load({"\n@P\nx\n@One\nx\n[1] abc\n"});
  loadedSlots[0].language = 0x09;
  loadedSlots[0].subLanguage = 0x02;
  settings.searchOptions[OPTION_CASE_SENSITIVE] = 1;
  Find("ab");
  ASSERT_FALSE(calls.empty());
  for (const std::string& c : calls) EXPECT_EQ("2057/1/2/2", c);  // en-GB: 0x0809
}

TEST_F(Search, NativeComparisonFoldsCaseOnlyWhenAsked) {
  const std::u16string lower = u"straße ğüşöç ünïcödé αβγ жук",
                       upper = u"STRAßE ĞÜŞÖÇ ÜNÏCÖDÉ ΑΒΓ ЖУК";
  const auto* a = reinterpret_cast<const uint16_t*>(lower.data());
  const auto* b = reinterpret_cast<const uint16_t*>(upper.data());
  const int n = static_cast<int>(lower.size());
  EXPECT_EQ(1, NativeCollate(0, 0, a, n, b, n));
  EXPECT_EQ(0, NativeCollate(0, 1, a, n, b, n));
  EXPECT_EQ(1, NativeCollate(0, 1, a, n, a, n));
  EXPECT_EQ(0, NativeCollate(0, 0, a, n, b, n - 1));
  EXPECT_EQ(u'ı', FoldCase(u'ı'));  // dotless i has no simple folding
  EXPECT_EQ(u'ÿ', FoldCase(u'Ÿ'));
}

TEST_F(Search, TwoCasesInALineAndTheStatusLine) {
  Load({kFirst});
  EXPECT_EQ(FIND_DONE, Find(" ab cd "));
  EXPECT_EQ(u"Searching: \"ab cd\" - found: 8 cases",
            std::u16string(reinterpret_cast<const char16_t*>(LastSearchStatus())));
  // The second case of "ab cd and ab cd" is found from the end of the first.
  const CaseRecord& first = caseTable.cases[4];
  const CaseRecord& second = caseTable.cases[5];
  EXPECT_EQ(0u, first.lineOffset);
  EXPECT_EQ(10u, second.lineOffset);
  EXPECT_EQ(first.lineId, second.lineId);
  EXPECT_EQ(std::vector<unsigned>{COMMAND_NEXT_CASE}, seen.posted);
  EXPECT_EQ(u" ab cd ", std::u16string(reinterpret_cast<const char16_t*>(settings.searchText)));
}

TEST_F(Search, EmptyAndBlankSearchTexts) {
  Load({kFirst});
  Find("ab");
  ASSERT_GT(caseTable.count, 0);
  seen.posted.clear();
  // Nothing typed: nothing happens, the previous cases stay.
  EXPECT_EQ(FIND_NO_TEXT, Find(""));
  EXPECT_GT(caseTable.count, 0);
  // Spaces only: the previous cases are gone, nothing is posted.
  caseTable.current = 2;
  EXPECT_EQ(FIND_BLANK, Find("    "));
  EXPECT_EQ(0, caseTable.count);
  EXPECT_EQ(-1, caseTable.current);
  EXPECT_TRUE(seen.posted.empty());
}

TEST_F(Search, WithoutALoadedTextFindsNothingSilently) {
  EXPECT_EQ(FIND_NO_LOADED_TEXT, Find("ab"));
  EXPECT_EQ(0, caseTable.count);
  EXPECT_TRUE(seen.messages.empty());
}

TEST_F(Search, StopsAtTheCaseLimit) {
  std::string file = "\n@P\nx\n@One\nx\n";
  for (int v = 1; v <= 1001; ++v) file += "[" + std::to_string(v) + "] a a a a a a a a a a\n";
  Load({file});
  EXPECT_EQ(FIND_LIMIT, Find("a"));
  EXPECT_EQ(MAX_CASES, caseTable.count);
  EXPECT_EQ(std::vector<std::string>{"Error was ocured while searching!|-|0"}, seen.messages);
  EXPECT_EQ(u"Searching: \"a\" - found: 10000 cases",
            std::u16string(reinterpret_cast<const char16_t*>(LastSearchStatus())));
  const CaseRecord& last = caseTable.cases[MAX_CASES - 1];
  EXPECT_EQ(1000, last.verse);
  EXPECT_EQ(18u, last.lineOffset);
}

TEST_F(Search, StepsThroughTheCasesAndSetsCommandStates) {
  Load({kFirst});
  StepCase(COMMAND_NEXT_CASE);
  EXPECT_EQ(std::vector<std::string>{"0:Nothing to search"}, seen.status);
  AddCurrentCase();
  EXPECT_EQ("0:Type a word/s and click on the Search button to search for.", seen.status.back());

  Find("ab zz");  // one case
  Find("ab cd");  // eight cases
  EXPECT_EQ(0, seen.enabled[COMMAND_PREVIOUS_CASE]);
  EXPECT_EQ(1, seen.enabled[COMMAND_NEXT_CASE]);
  EXPECT_EQ(1, seen.enabled[COMMAND_ADD_KEY]);
  EXPECT_EQ(0, seen.enabled[COMMAND_DELETE_KEY]);
  EXPECT_EQ(0, seen.enabled[COMMAND_DELETE_ALL_KEYS]);
  EXPECT_EQ(0, seen.enabled[COMMAND_CHANGE_LIST]);

  AddCurrentCase();  // nothing shown yet
  EXPECT_EQ("First click on the Next button to select searched case !|-|64", seen.messages.back());

  StepCase(COMMAND_PREVIOUS_CASE);  // the first step shows case 1, whichever command
  EXPECT_EQ(0, caseTable.current);
  EXPECT_EQ("0:Searching case: 1 out of 8", seen.status.back());
  StepCase(COMMAND_PREVIOUS_CASE);
  EXPECT_EQ(0, caseTable.current);
  for (int i = 0; i < 10; ++i) StepCase(COMMAND_NEXT_CASE);
  EXPECT_EQ(7, caseTable.current);
  EXPECT_EQ("0:Searching case: 8 out of 8", seen.status.back());
  EXPECT_EQ(1, seen.enabled[COMMAND_PREVIOUS_CASE]);
  EXPECT_EQ(0, seen.enabled[COMMAND_NEXT_CASE]);

  // Each step shows its case in its chapter.
  ASSERT_EQ(12u, seen.shownRecords.size());
  EXPECT_EQ(2, seen.shownChapters.back());
  EXPECT_EQ(2, settings.shownChapter);
  EXPECT_EQ(0, std::memcmp(&caseTable.cases[7], &seen.shownRecords.back(), sizeof(CaseRecord)));

  AddCurrentCase();
  EXPECT_EQ(1, keyTable.languageCount);
  EXPECT_EQ(caseTable.cases[7].lineId, keyTable.records[0].lineId);
}

}  // namespace
