/*
 * Tests the glyph-measuring code through a fake font seam whose lambdas log each call into the
 * shared `fonts` record and answer from values the test sets there. Messages go through
 * RecordMessage. GlyphsTest resets that record, the slot tables and the character list before each
 * test. After each test it drops the measures and restores the line height. The tests cover width
 * tables, RebuildMeasures and its call order, shaping, failure paths, table sums, ligature
 * advances, and placement of right-to-left text, including records longer than one placement call
 * takes.
 */
#include "view/glyphs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/report.h"
#include "text/catalog.h"
#include "text/textdb.h"
#include "view/textview.h"

namespace {

// Texts of reported messages in the order they came; SetUp empties it.
std::vector<std::string> messages;

// Answers like a user who takes Yes on yes/no prompts and OK on every other prompt. The low four
// bits of the flags choose the button set.
int RecordMessage(void*, const char* text, const char*, unsigned flags) {
  messages.push_back(text);
  const unsigned buttons = flags & 0xF;
  return buttons == RPT_YESNO || buttons == RPT_YESNOCANCEL ? RPT_IDYES : RPT_IDOK;
}

// The font side as the tests set it up, and what was asked of it.
struct FakeFonts {
  // What beginMeasure returns; false makes RebuildMeasures give up before measuring anything.
  bool dc = true;
  FontMetrics metrics[MAX_SLOTS] = {};
  // A true entry makes fontMetrics fail for that slot, leaving its output untouched.
  bool metricsFail[MAX_SLOTS] = {};
  // A true entry makes abcWidths fail for that slot after its request has been logged.
  bool abcFail[MAX_SLOTS] = {};
  uint32_t languageInfo[MAX_SLOTS] = {};
  // Names of seam calls in order, compared whole against the expected sequence.
  std::vector<std::string> calls;
  // The highest unit each abcWidths call asked for, one entry per call.
  std::vector<unsigned> abcLast;
  // Placement: each glyph joins `join` characters; its advance is 10 + its index.
  int join = 1;
  bool unitAdvances = false;  // instead: every character's advance is its unit % 7 + 1
  uint32_t resultHigh = 0;    // bits above the width in the call's result
  // One entry per placeGlyphs call: the unit count and the ligature limit it was given.
  std::vector<int> placeN, placeLimit;
  std::vector<std::u16string> placed;
};
// The seam lambdas capture nothing, so they reach the set-up values through this global.
FakeFonts fonts;

GlyphSeam FakeGlyphs() {
  GlyphSeam g{};
  g.beginRebuild = [](int redraw) { fonts.calls.push_back("begin " + std::to_string(redraw)); };
  g.endRebuild = [] { fonts.calls.push_back("end"); };
  g.setViewRedraw = [](int on) { fonts.calls.push_back("redraw " + std::to_string(on)); };
  g.recreateSlotFonts = [] { fonts.calls.push_back("fonts"); };
  g.beginMeasure = [] {
    fonts.calls.push_back("dc");
    return fonts.dc;
  };
  g.endMeasure = [] { fonts.calls.push_back("release dc"); };
  g.refreshChapterList = [] { fonts.calls.push_back("list"); };
  g.fontMetrics = [](int slot, FontMetrics* out) {
    if (fonts.metricsFail[slot]) return false;
    *out = fonts.metrics[slot];
    return true;
  };
  g.fontLanguageInfo = [](int slot) { return fonts.languageInfo[slot]; };
  // Fills three floats (A, B, C) for every unit from 0 to `last`. Slot 0 sums to 5.25 and
  // truncates to 5; slot 1 gives 6.
  g.abcWidths = [](int slot, unsigned last, float* abc) {
    fonts.abcLast.push_back(last);
    if (fonts.abcFail[slot]) return false;
    for (unsigned u = 0; u <= last; ++u) {
      abc[3 * u] = -0.5f;  // A + B + C = slot + 5.25
      abc[3 * u + 1] = static_cast<float>(slot) + 5.0f;
      abc[3 * u + 2] = 0.75f;
    }
    return true;
  };
  // In the default mode, glyph g covers units g*join to g*join+join-1 and advances 10 + g. With n
  // = 5 and join = 2, that gives 3 glyphs, order 0,0,1,1,2, advances 10,11,12 and width 33. With
  // unitAdvances, each unit is its own glyph, and the loop stops at the capacity.
  g.placeGlyphs = [](int, const uint16_t* text, int n, int limit, uint32_t, uint32_t* order,
                     int32_t* advance, int capacity, int* glyphs) -> uint32_t {
    fonts.placeN.push_back(n);
    fonts.placeLimit.push_back(limit);
    fonts.placed.emplace_back(reinterpret_cast<const char16_t*>(text), n);
    uint32_t width = 0;
    if (fonts.unitAdvances) {
      for (int i = 0; i < n && i < capacity; ++i) {
        order[i] = static_cast<uint32_t>(i);
        advance[i] = text[i] % 7 + 1;
        width += static_cast<uint32_t>(advance[i]);
      }
      *glyphs = n;
    } else {
      *glyphs = (n + fonts.join - 1) / fonts.join;
      for (int i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i / fonts.join);
      for (int g = 0; g < *glyphs; ++g) {
        advance[g] = 10 + g;
        width += static_cast<uint32_t>(advance[g]);
      }
    }
    // Only the low 16 bits carry the width; resultHigh puts noise above them to prove the caller
    // masks it off.
    return fonts.resultHigh | (width & 0xFFFF);
  };
  return g;
}

class GlyphsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    messages.clear();
    fonts = FakeFonts{};
    BindMessageSeam(RecordMessage, nullptr);
    BindGlyphSeam(FakeGlyphs());
    // Clearing here and in TearDown keeps one test's slot tables from reaching the next.
    ClearMeasures();
    for (LanguageSlot& s : loadedSlots) s = LanguageSlot{};
    std::memset(charList, 0, sizeof charList);
    std::memset(charCount, 0, sizeof charCount);
    // RebuildMeasures writes viewState.lineHeight, so TearDown puts back the value found here.
    savedLineHeight = viewState.lineHeight;
  }
  void TearDown() override {
    ClearMeasures();
    BindGlyphSeam(GlyphSeam{});
    loadedCount = 0;
    std::memset(charCount, 0, sizeof charCount);
    viewState.lineHeight = savedLineHeight;
  }

  // Each slot's run of the character list, highest unit first.
  static void Runs(const std::vector<std::vector<uint16_t>>& runs) {
    uint32_t at = 0;
    for (size_t s = 0; s < runs.size(); ++s) {
      for (uint16_t u : runs[s]) charList[at++] = u;
      charCount[s] = static_cast<uint32_t>(runs[s].size());
    }
    loadedCount = static_cast<int8_t>(runs.size());
  }

  int32_t savedLineHeight = 0;
};

// ---- Width tables -----------------------------------------------------------

TEST(WidthTable, KeepsTruncatedWidthsInEightBits) {
  // FillWidthTable writes the truncated A+B+C of each unit in the run, kept in one byte. 300.7
  // truncates to 300, which is 44 mod 256; -1 becomes 255.
  uint8_t table[0x200] = {};
  const uint16_t run[] = {0x1FF, 0x100, 'b', 'a'};
  float abc[3 * 0x200] = {};
  auto set = [&](uint16_t u, float a, float b, float c) {
    abc[3 * u] = a;
    abc[3 * u + 1] = b;
    abc[3 * u + 2] = c;
  };
  set('a', 1.0f, 8.9f, 0.5f);        // 10.4
  set('b', -2.5f, 3.0f, -2.0f);      // -1.5 truncates toward zero: -1
  set(0x100, 100.0f, 200.5f, 0.2f);  // 300.7: wraps to 44
  set(0x1FF, 0.0f, 255.99f, 0.0f);   // 255
  set('c', 7.0f, 7.0f, 7.0f);        // not in the run
  // The ABC array covers 0x200 units here, and no entry takes the fallback width of 99.
  FillWidthTable(run, 4, abc, 0x200, 99, table, sizeof table);
  EXPECT_EQ(10, table['a']);
  EXPECT_EQ(255, table['b']);
  EXPECT_EQ(44, table[0x100]);
  EXPECT_EQ(255, table[0x1FF]);
  EXPECT_EQ(0, table['c']);
  EXPECT_EQ(0, table[0]);

  uint8_t fallback[0x200] = {};
  FillWidthTable(run, 4, nullptr, 0, 300, fallback, sizeof fallback);  // no ABC widths
  // The fallback 300 wraps the same way, to 44, for every unit of the run.
  EXPECT_EQ(44, fallback['a']);
  EXPECT_EQ(44, fallback[0x1FF]);
  EXPECT_EQ(0, fallback['c']);

  uint8_t small[0x80] = {};  // units past the table are passed over
  FillWidthTable(run, 4, abc, 0x200, 99, small, sizeof small);
  // 'a' is 0x61 and fits the 0x80 entries; 0x100 and 0x1FF are skipped.
  EXPECT_EQ(10, small['a']);
}

// Slot metrics read {height, average width, third value}. For slot 2, whose ABC call fails, 'q'
// gets the third value, 20 + 2 = 22.
TEST_F(GlyphsTest, RebuildFillsEachSlotsRunAndTheLineHeight) {
  Runs({{'z', 'a', ' '}, {0x0645, 0x0628, ' '}, {'q'}, {}});
  const int32_t heights[] = {12, 17, 15, 9};
  for (int s = 0; s < 4; ++s) fonts.metrics[s] = {heights[s], 6 + s, 20 + s};
  fonts.abcFail[2] = true;  // slot 2 falls back to its widest character
  fonts.languageInfo[0] = 0x2;
  fonts.languageInfo[1] = GCP_ERROR_FLAGS;

  // Argument 0 shows up as "begin 0". One measuring context serves every slot, and the chapter
  // list is refreshed before the rebuild ends.
  ASSERT_EQ(MEASURES_DONE, RebuildMeasures(0));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ((std::vector<std::string>{"begin 0", "fonts", "dc", "release dc", "list", "end"}),
            fonts.calls);
  // Each slot asks for widths up to its run's first unit, or 0 when empty. The table size is that
  // unit + 1: 'z' + 1, 0x0646 and 1.
  EXPECT_EQ((std::vector<unsigned>{'z', 0x0645, 'q', 0}), fonts.abcLast);

  const SlotMeasures& latin = slotMeasures[0];
  ASSERT_EQ(uint32_t{'z'} + 1, latin.tableSize);
  // Slot 0's ABC sum 5.25 truncates to 5.
  EXPECT_EQ(5, latin.widthTable['a']);
  EXPECT_EQ(5, latin.widthTable[' ']);
  EXPECT_EQ(0, latin.widthTable['b']);  // not used by the language
  EXPECT_EQ(0, latin.widthTable[0]);
  EXPECT_EQ(0x2u, latin.languageFlags);
  // Taken from the metrics' second value, 6 + 0.
  EXPECT_EQ(6, latin.averageCharWidth);

  EXPECT_EQ(0x0646u, slotMeasures[1].tableSize);
  EXPECT_EQ(6, slotMeasures[1].widthTable[0x0628]);
  EXPECT_EQ(0u, slotMeasures[1].languageFlags);  // the error value is kept as 0
  EXPECT_EQ(22, slotMeasures[2].widthTable['q']);
  EXPECT_EQ(1u, slotMeasures[3].tableSize);  // a language without characters

  EXPECT_EQ(17, viewState.lineHeight);  // the tallest of the four
  // 17 / 2 in integers.
  EXPECT_EQ(8, viewState.halfLineHeight);
}

// Slot 0 is Latin and not right-to-left; slot 1 is a complex script; slot 2 is only right-to-left.
// Either condition marks a slot shaped.
TEST_F(GlyphsTest, ComplexScriptsAndRightToLeftSlotsAreShaped) {
  Runs({{'b', 'a'}, {0x09BF, 0x0995}, {0x0628}});
  loadedSlots[2].rightToLeft = 1;
  GlyphSeam g = FakeGlyphs();
  // run[0] is the run's highest unit, so Bengali 0x09BF makes slot 1 complex.
  g.complexScript = [](int, const uint16_t* run, uint32_t length) {
    return length && run[0] >= 0x0980 && run[0] < 0x0A00;  // Bengali
  };
  BindGlyphSeam(g);
  ASSERT_EQ(MEASURES_DONE, RebuildMeasures(0));
  EXPECT_FALSE(slotMeasures[0].shaped);
  EXPECT_TRUE(slotMeasures[1].shaped);
  EXPECT_TRUE(slotMeasures[2].shaped);
  EXPECT_TRUE(SlotShaped(1));
  EXPECT_FALSE(SlotShaped(0));
}

// After the first rebuild the line height is max(14, 11) = 14.
TEST_F(GlyphsTest, RebuildFailuresReleaseAndReport) {
  Runs({{'b', 'a'}, {'c'}});
  fonts.metrics[0] = {14, 7, 9};
  fonts.metrics[1] = {11, 5, 9};
  ASSERT_EQ(MEASURES_DONE, RebuildMeasures(0));

  // Metrics that cannot be read: a message, and the previous ones stay.
  fonts.metricsFail[0] = true;
  fonts.metrics[0] = {30, 30, 30};
  ASSERT_EQ(MEASURES_DONE, RebuildMeasures(0));
  EXPECT_EQ(std::vector<std::string>{"Can't get textmetric for the font"}, messages);
  EXPECT_EQ(14, slotMeasures[0].fontHeight);
  EXPECT_EQ(14, viewState.lineHeight);

  // No DC: nothing is measured, the capture goes and redraw comes back on.
  fonts.dc = false;
  fonts.calls.clear();
  EXPECT_EQ(MEASURES_FAILED, RebuildMeasures(1));
  // Without a context, neither "release dc" nor "list" comes, and redraw is set back on before the
  // end.
  EXPECT_EQ((std::vector<std::string>{"begin 1", "fonts", "dc", "redraw 1", "end"}), fonts.calls);
  EXPECT_TRUE(slotMeasures[0].widthTable);  // the previous tables stay usable
}

// Slot 0's table gives width 5 to 'a', 'b' and 'c', and its average width is 9.
TEST_F(GlyphsTest, WidthTableSumAddsTableWidths) {
  Runs({{'c', 'b', 'a'}});
  fonts.metrics[0] = {10, 9, 12};
  ASSERT_EQ(MEASURES_DONE, RebuildMeasures(0));
  const std::u16string text = u"abcab";
  const auto* units = reinterpret_cast<const uint16_t*>(text.data());
  // "abcab" is 5 × 5 = 25; its first three units give 15.
  EXPECT_EQ(25u, WidthTableSum(units, 5, 0));
  EXPECT_EQ(15u, WidthTableSum(units, 3, 0));
  const uint16_t beyond[] = {'a', 0x4E00};  // past the table: the average width
  EXPECT_EQ(5u + 9u, WidthTableSum(beyond, 2, 0));
  EXPECT_EQ(0u, WidthTableSum(units, 5, 1));  // no table
}

// ---- Right-to-left placement ----------------------------------------------------

TEST(GlyphAdvances, EveryCharacterOfALigatureCarriesItsAdvance) {
  // Units 0 and 1 share glyph 0 (a ligature). Order 9 lies past the 3 glyphs and gets 0.
  const uint32_t order[] = {0, 0, 1, 2, 9};
  const int32_t glyphAdvance[] = {15, 7, 9};
  int32_t advance[5];
  MapGlyphAdvances(order, glyphAdvance, 3, 5, advance);
  EXPECT_EQ((std::vector<int32_t>{15, 15, 7, 9, 0}), std::vector<int32_t>(advance, advance + 5));
}

// With join = 2, five units make three glyphs, 10 + 11 + 12 = 33. The 0x30000 above the width does
// not reach the result.
TEST_F(GlyphsTest, PlacementPassesTheLigatureLimitAndKeepsTheLowWord) {
  loadedCount = 2;
  std::strcpy(loadedSlots[0].description, "Arabic (Original)");
  std::strcpy(loadedSlots[1].description, "Persian");
  fonts.join = 2;
  fonts.resultHigh = 0x30000;
  const std::u16string text = u"abcde";
  const auto* units = reinterpret_cast<const uint16_t*>(text.data());
  int32_t advance[8];
  EXPECT_EQ(10 + 11 + 12, GlyphPlacement(0, units, 5, advance));
  EXPECT_EQ((std::vector<int32_t>{10, 10, 11, 11, 12}), std::vector<int32_t>(advance, advance + 5));
  GlyphPlacement(1, units, 5, advance);
  // The first description gets ARABIC_LIGATURE_LIMIT and "Persian" gets 0.
  EXPECT_EQ((std::vector<int>{ARABIC_LIGATURE_LIMIT, 0}), fonts.placeLimit);

  advance[0] = 77;
  // A zero-length text returns 0 and zeroes advance[0] without calling the seam.
  EXPECT_EQ(0, GlyphPlacement(0, units, 0, advance));
  EXPECT_EQ(0, advance[0]);
  EXPECT_EQ(2u, fonts.placeN.size());  // nothing placed
}

// Matching ignores case: "arabic (...)" counts, while "Arabic Latin", other languages and an empty
// description get no limit.
TEST_F(GlyphsTest, LigatureLimitIsForArabicOnly) {
  const struct {
    const char* description;
    int limit;
  } cases[] = {{"Arabic", 3},
               {"arabic (Original No Tashkil)", 3},
               {"Arabic Latin", 0},
               {"Persian", 0},
               {"", 0}};
  // One loaded slot, so slot 0 is in range for every case.
  loadedCount = 1;
  for (const auto& c : cases) {
    std::strcpy(loadedSlots[0].description, c.description);
    EXPECT_EQ(c.limit, SlotLigatureLimit(0)) << c.description;
  }
}

// Units whose advances tell their position: a piece placed at the wrong
// offset shows at once.
std::u16string LongRecord(size_t n, size_t spaceEvery) {
  std::u16string s;
  for (size_t i = 0; i < n; ++i)
    s += spaceEvery && i % spaceEvery == spaceEvery - 1 ? u' '
                                                        : static_cast<char16_t>(0x0620 + i % 26);
  return s;
}

// Each placement call takes at most 10000 units. With a space every 7, the last space below 10000
// sits at index 9995, so pieces are 9996, 9996 and 25001 - 19992 = 5009.
TEST_F(GlyphsTest, LongRecordsArePlacedInPiecesWithoutOverrun) {
  fonts.unitAdvances = true;
  struct {
    size_t length, spaceEvery;
    std::vector<int> pieces;
  } cases[] = {
      {10000, 7, {10000}},             // exactly the buffers: one call
      {25001, 7, {9996, 9996, 5009}},  // cut after the last space of each piece
      {10001, 0, {10000, 1}},          // no space to cut at
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    fonts.placeN.clear();
    fonts.placed.clear();
    const std::u16string text = LongRecord(c.length, c.spaceEvery);
    std::vector<int32_t> advances;
    // Fills one advance per unit and returns their total.
    const int32_t width = MeasureRightToLeft(0, reinterpret_cast<const uint16_t*>(text.data()),
                                             static_cast<uint32_t>(c.length), &advances);
    EXPECT_EQ(c.pieces, fonts.placeN);
    ASSERT_EQ(c.length, advances.size());
    int64_t sum = 0;
    for (size_t i = 0; i < c.length; ++i) {
      ASSERT_EQ(text[i] % 7 + 1, advances[i]) << i;
      sum += advances[i];
    }
    EXPECT_EQ(sum, width);
    // Every piece but the last ends on the space it was cut after.
    for (size_t k = 0; c.spaceEvery && k + 1 < fonts.placed.size(); ++k)
      EXPECT_EQ(u' ', fonts.placed[k].back());
  }
}

}  // namespace
