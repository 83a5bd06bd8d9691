/*
 * Tests the reading plan on small synthetic texts. Load builds the loaded-text globals from
 * strings, and ComputeDayMarks splits the chosen plan language into PLAN_DAYS day marks at evenly
 * spaced thresholds. FormatDayRow turns a mark into its list row, ChangePlanLanguage recomputes
 * only when the language really changes, and OpenDayMark shows a day through the find hooks. The
 * fixture records messages and hook calls in file-wide vectors, so each test can check what the
 * plan code reported and in which order.
 */
#include "find/plan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/report.h"
#include "app/settings.h"
#include "find/search.h"
#include "text/catalog.h"
#include "text/textdb.h"

namespace {

// Messages from the seam and calls from the find hooks, cleared in SetUp so each test sees only
// its own.
std::vector<std::string> messages;
std::vector<std::string> calls;

int RecordMessage(void*, const char* text, const char*, unsigned) {
  messages.push_back(text);
  return RPT_IDOK;
}

// A file of chapters whose verses are short, so that every day's threshold
// falls in a line of its own.
std::string File(const char* tag, int chapters, int verses) {
  // A @Pre block, then per chapter a "@tag chapter c" heading, an "opening" line and verses "[v]
  // tag" with v % 7 dots, so no line is longer than about a dozen bytes.
  std::string f = std::string("\n@Pre ") + tag + "\nintro\n";
  for (int c = 1; c <= chapters; ++c) {
    f += "@" + std::string(tag) + " chapter " + std::to_string(c) + "\nopening\n";
    for (int v = 1; v <= verses; ++v)
      f += "[" + std::to_string(v) + "] " + tag + std::string(static_cast<size_t>(v % 7), '.') +
           "\n";
  }
  return f;
}

// Slot codes 40 + s and file sizes 7000 + s let a mark prove which slot it came from: slot 1 gives
// translation 41 and fileSize 7001.
void Load(const std::vector<std::string>& files) {
  std::vector<TextBody> bodies;
  for (const std::string& f : files)
    bodies.push_back(TextBody{reinterpret_cast<const uint8_t*>(f.data()), f.size()});
  loadedCount = static_cast<int8_t>(files.size());
  for (int s = 0; s < loadedCount; ++s) {
    loadedSlots[s] = LanguageSlot{};
    loadedSlots[s].code = 40 + s;
    loadedSlots[s].fileSize = 7000 + s;
  }
  ASSERT_EQ(LOAD_OK, BuildLoadedText(bodies.data(), static_cast<int>(bodies.size())));
}

class Plan : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    messages.clear();
    calls.clear();
    BindMessageSeam(RecordMessage, nullptr);
    FindHooks hooks{};
    // Each hook records one string, "match chapter position length" or "select row", so a test can
    // check both the calls and their order.
    hooks.showMatch = [](int chapter, const CaseRecord& r) {
      calls.push_back("match " + std::to_string(chapter) + " " + std::to_string(r.position) + " " +
                      std::to_string(r.length));
    };
    hooks.selectRow = [](int row) { calls.push_back("select " + std::to_string(row)); };
    BindFindHooks(hooks);
    for (CaseRecord& m : dayMarks) m = CaseRecord{};
  }
  void TearDown() override {
    // Unbinds the hooks and clears the loaded text, so the next test starts with nothing loaded.
    BindFindHooks(FindHooks{});
    ClearLoadedText();
    loadedCount = 0;
  }
};

TEST_F(Plan, DayMarksFollowTheThresholds) {
  Load({File("a", 3, 60), File("b", 3, 60)});
  settings.planLanguage = 1;
  ASSERT_EQ(PLAN_DAYS, ComputeDayMarks());

  // Day 1: chapter 1's title in the plan language.
  EXPECT_EQ(chapterStart[1][1], dayMarks[0].position);
  EXPECT_EQ(1, dayMarks[0].chapter);
  char row[64];
  FormatDayRow(0, row, sizeof row);
  EXPECT_STREQ("Day 01:      Chapter: 001      Ajet: 000", row);

  // Day k: the first line of the plan language from chapter 1 on that
  // reaches (k - 1) x (L / 31).
  const uint32_t step = loadedTextLength / 31;
  for (int k = 1; k <= PLAN_DAYS; ++k) {
    SCOPED_TRACE(k);
    const uint32_t threshold = (k - 1) * step;
    TextRecord r{};
    uint32_t at = chapterStart[1][0];
    // Walks records from chapter 1's first one, stepping to offset + length + 1 + HEADER_HQLINE,
    // until a non-empty line of slot 1 ends beyond the threshold. With L = 3100 the step is 100
    // and day 3's threshold is 200.
    while (ReadRecord(at, &r) && !(r.slot == 1 && r.length > 0 && r.offset + r.length > threshold))
      at = r.offset + r.length + 1 + HEADER_HQLINE;
    const CaseRecord& mark = dayMarks[k - 1];
    EXPECT_EQ(r.offset, mark.position);
    EXPECT_EQ(r.length, mark.length);
    EXPECT_EQ(0u, mark.lineOffset);
    EXPECT_EQ(r.line, mark.lineId);
    EXPECT_EQ(41, mark.translation);
    EXPECT_EQ(7001u, mark.fileSize);
    if (r.kind == KIND_VERSE) {
      EXPECT_EQ(r.verse, mark.verse);
    }
    EXPECT_EQ(r.chapter, mark.chapter);
  }
  FormatDayRow(29, row, sizeof row);
  // Only the first 38 characters are compared; the verse digits depend on where the threshold
  // falls.
  EXPECT_EQ(0, std::strncmp("Day 30:      Chapter: 003      Ajet: 0", row, 38));
  EXPECT_TRUE(messages.empty());
}

// ChangePlanLanguage returns 0 when the language is already current and 1 when it changes and
// recomputes, moving the marks from translation 40 to 41.
TEST_F(Plan, ChangingTheLanguageRecomputesOnlyOnAChange) {
  Load({File("a", 2, 30), File("b", 2, 30)});
  ComputeDayMarks();
  EXPECT_EQ(40, dayMarks[0].translation);
  EXPECT_EQ(0, ChangePlanLanguage(0));
  EXPECT_EQ(1, ChangePlanLanguage(1));
  EXPECT_EQ(1, settings.planLanguage);
  EXPECT_EQ(chapterStart[1][1], dayMarks[0].position);
  for (const CaseRecord& m : dayMarks) EXPECT_EQ(41, m.translation);
}

// A text under 260 bytes yields 0 marks and leaves the old ones, so the preset chapter 9 and verse
// 8 still show in day 5's row.
TEST_F(Plan, AShortTextLeavesTheMarksAsTheyWere) {
  Load({"\n@P\nx\n@One\nx\n[1] short\n"});
  ASSERT_LT(loadedTextLength, 260u);
  dayMarks[4].chapter = 9;
  dayMarks[4].verse = 8;
  EXPECT_EQ(0, ComputeDayMarks());
  char row[64];
  FormatDayRow(4, row, sizeof row);
  EXPECT_STREQ("Day 05:      Chapter: 009      Ajet: 008", row);
}

// With one text loaded, plan language 3 is reset to 0 and the marks follow slot 0.
TEST_F(Plan, PlanLanguageOutOfRangeBecomesTheFirst) {
  Load({File("a", 2, 30)});
  settings.planLanguage = 3;
  EXPECT_EQ(PLAN_DAYS, ComputeDayMarks());
  EXPECT_EQ(0, settings.planLanguage);
  EXPECT_EQ(chapterStart[1][0], dayMarks[0].position);
}

// Opening day 30 stores the day and shown chapter, calls showMatch and then selectRow, and the
// match spans exactly one line, ending at its newline.
TEST_F(Plan, OpeningADayShowsItsWholeFirstLine) {
  Load({File("a", 3, 40)});
  ComputeDayMarks();
  OpenDayMark(29);
  const CaseRecord& mark = dayMarks[29];
  EXPECT_EQ(29, settings.planDay);
  EXPECT_EQ(mark.chapter, settings.shownChapter);
  EXPECT_EQ((std::vector<std::string>{"match " + std::to_string(mark.chapter) + " " +
                                          std::to_string(mark.position) + " " +
                                          std::to_string(mark.length),
                                      "select " + std::to_string(mark.chapter)}),
            calls);
  EXPECT_EQ('\n', loadedText[mark.position + mark.length]);
}

}  // namespace
