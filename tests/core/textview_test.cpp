/*
 * Exercises the text view's line breaking, vertical metrics, page turning, page walk, selection,
 * rendering and mouse handling against fakes bound through the message, view and glyph seams. Each
 * fixture test starts from globals reset in SetUp and builds a loaded text in memory with Load:
 * five-unit headers, record text and line feeds, plus the chapterStart rows. It then lays a
 * chapter out with Lay and inspects lineTable, viewState and the DrawLists the fake view records.
 * The fake view answers window, scroll-bar and surface queries from the global fake and clamps
 * scroll positions as a scroll bar does, while the glyph fake gives every placed character the
 * same advance. TearDown unbinds the seams and clears the loaded-text globals so no test sees
 * another's state.
 */
#include "view/textview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/report.h"
#include "app/settings.h"
#include "text/catalog.h"
#include "text/textdb.h"
#include "view/glyphs.h"

namespace {

// ---- Recorders and fakes -------------------------------------------------

std::vector<std::string> messages;

// Records every message the view raises and answers as if the user accepted it: Yes for the two
// Yes/No button sets and OK for anything else. Layout and render therefore go on after a report,
// and tests can compare the collected texts.
int RecordMessage(void*, const char* text, const char*, unsigned flags) {
  messages.push_back(text);
  // Only the low four bits of the flags are compared with the button-set constants; any higher
  // bits are ignored.
  const unsigned buttons = flags & 0xF;
  return buttons == RPT_YESNO || buttons == RPT_YESNOCANCEL ? RPT_IDYES : RPT_IDOK;
}

// The window, its scroll bar and the page surface, as the tests want them.
struct FakeView {
  // 102 high leaves ten 10-pixel lines a page with the fixture's line height, the list layout most
  // tests rely on.
  int windowWidth = 200, windowHeight = 102;
  int clientWidth = 200, clientHeight = 102;
  // A zero-width scroll bar keeps the text column as wide as the window.
  int scrollBar = 0;
  // What surfaceSize reports as existing; rebuildSurface sets it again.
  bool surface = true;
  int surfaceWidth = 200, surfaceHeight = 102;
  // The last range handed to setScrollRange and the position the clamp kept, which tests read as
  // the scroll bar's state.
  int scrollMax = 0, scrollPage = 0, scrollPos = 0;
  // Counts of rebuildSurface and blit calls, used to tell whether a layout made a new surface and
  // whether a render reached the window.
  int rebuilds = 0, blits = 0;
  // Stays -1 until drawClosedBook runs, so a test can see which cover side was drawn.
  int closedBookSide = -1;
  // A copy of every DrawList drawPage received, in order; its size counts the pages drawn.
  std::vector<DrawList> pages;
  std::vector<int> titleCaptures;  // top, bottom, side
  unsigned timerId = 0;            // what setTitleTimer answers
  // The delay of each setTitleTimer request, in order.
  std::vector<unsigned> timerRequests;
  // The last cursor id set and how often the mouse was captured and released.
  int cursor = 0, captures = 0, releases = 0;
  // When false, setSearchText refuses, as with no search box on screen.
  bool searchBoxShown = true;
  std::u16string searchText;
  // Set only by a setSearchText call that copied text, so a test can tell a refused or skipped
  // copy from an empty one.
  bool searchTextSet = false;
  int rtlAdvance = 10;  // every right-to-left character's placed advance
  // The unit count of each placeGlyphs call, showing how a record was split into placements.
  std::vector<int> placeCalls;
};
// The seam lambdas capture nothing, so all fake state lives in this one global, reset to its
// defaults in SetUp.
FakeView fake;

// A scroll bar clamps its position to 0 .. max - page + 1.
int ClampScroll(int pos) {
  // With a page size the highest position is max - page + 1; for 50 lines and 10 a page that is
  // 41, the top line that End leaves in KeysMoveThroughTheScrollBar. Without a page size the
  // maximum itself is the limit.
  const int top = fake.scrollPage > 0 ? fake.scrollMax - fake.scrollPage + 1 : fake.scrollMax;
  if (pos > top) pos = top;
  // The lower bound is applied last, so a range smaller than the page, whose top falls below zero,
  // still yields 0.
  return pos < 0 ? 0 : pos;
}

// Builds a view seam whose callbacks act on the global fake; tests copy it and replace single
// callbacks to inject nested calls or drop the search box.
ViewSeam FakeSeam() {
  // Brace-initialised so any callback not assigned below stays empty.
  ViewSeam s{};
  s.windowSize = [](int* w, int* h) {
    *w = fake.windowWidth;
    *h = fake.windowHeight;
    return true;
  };
  s.clientSize = [](int* w, int* h) {
    *w = fake.clientWidth;
    *h = fake.clientHeight;
    return true;
  };
  s.scrollBarWidth = [] { return fake.scrollBar; };
  s.setScrollRange = [](int maximum, int page, int pos) {
    fake.scrollMax = maximum;
    fake.scrollPage = page;
    // Stores the range first so the clamp uses it, then returns the position the bar kept rather
    // than the one asked for.
    return fake.scrollPos = ClampScroll(pos);
  };
  s.setScrollPosition = [](int pos) { return fake.scrollPos = ClampScroll(pos); };
  // Clearing zeroes range and position, so book view sees a scroll maximum of 0 and any later
  // position clamps to 0.
  s.clearScrollBar = [](void*, int) { fake.scrollMax = fake.scrollPage = fake.scrollPos = 0; };
  s.surfaceSize = [](int* w, int* h) {
    *w = fake.surfaceWidth;
    *h = fake.surfaceHeight;
    // The sizes are written even when this reports that no surface exists.
    return fake.surface;
  };
  // Records the rebuild and makes the surface the requested size, so the next layout of the same
  // window finds it fitting and reports LAYOUT_DONE.
  s.rebuildSurface = [](int w, int h) {
    ++fake.rebuilds;
    fake.surface = true;
    fake.surfaceWidth = w;
    fake.surfaceHeight = h;
  };
  s.drawClosedBook = [](int side) {
    fake.closedBookSide = side;
    return 1;
  };
  // Copies the list, so a test can inspect pages after later renders replace the view's own.
  s.drawPage = [](const DrawList& page) { fake.pages.push_back(page); };
  s.blit = [](void*, void*) { ++fake.blits; };
  s.captureTitle = [](int top, int bottom, int side) { fake.titleCaptures = {top, bottom, side}; };
  // Returns the configured id; 0, the default, is what the tests treat as the title animation
  // being off.
  s.setTitleTimer = [](unsigned ms) {
    fake.timerRequests.push_back(ms);
    return fake.timerId;
  };
  s.killTitleTimer = [](unsigned) {};
  s.setCursor = [](int id) { fake.cursor = id; };
  s.captureMouse = [] { ++fake.captures; };
  s.releaseMouse = [] { ++fake.releases; };
  s.takeFocus = [] {};
  // Focus is never elsewhere, so the mouse handlers are never turned away because of focus.
  s.focusElsewhere = [] { return false; };
  // Refuses when the box is hidden, otherwise copies the zero-terminated text as char16_t, which
  // has the same size as the view's uint16_t units.
  s.setSearchText = [](const uint16_t* text) {
    if (!fake.searchBoxShown) return false;
    fake.searchText.assign(reinterpret_cast<const char16_t*>(text));
    fake.searchTextSet = true;
    return true;
  };
  return s;
}

GlyphSeam FakeGlyphs() {
  GlyphSeam g{};
  // Lays out glyphs in logical order with each advance equal to fake.rtlAdvance, one glyph per
  // unit, and returns the total width: 14 units at 10 give 140.
  g.placeGlyphs = [](int, const uint16_t*, int n, int, uint32_t, uint32_t* order, int32_t* advance,
                     int, int* glyphs) -> uint32_t {
    // Recorded before the work so a test can check every call's size, as
    // LongRightToLeftRecordIsLaidOutWhole does against PLACE_CAPACITY.
    fake.placeCalls.push_back(n);
    for (int i = 0; i < n; ++i) {
      order[i] = static_cast<uint32_t>(i);
      advance[i] = fake.rtlAdvance;
    }
    *glyphs = n;
    return static_cast<uint32_t>(n * fake.rtlAdvance);
  };
  return g;
}

// Every character of the slot as wide as width (the table covers all units).
void FixedWidths(int slot, int width, int average = 10) {
  SlotMeasures& m = slotMeasures[slot];
  m.tableSize = 0x10000;
  m.widthTable.reset(new uint8_t[m.tableSize]);
  std::memset(m.widthTable.get(), width, m.tableSize);
  // The line feed that ends each record gets no width.
  m.widthTable['\n'] = 0;
  m.averageCharWidth = average;
  // Matches the line height SetUp puts in viewState.
  m.fontHeight = 10;
}

// ---- A loaded text built as the loader lays it out -----------------------

struct Rec {
  unsigned kind;
  std::u16string text;
  int slot = 0;
  unsigned verse = 0;
  uint32_t line = 0;
};
Rec Title(std::u16string t, int slot = 0) { return {KIND_TITLE, std::move(t), slot}; }
Rec Verse(std::u16string t, unsigned verse, uint32_t line = 0, int slot = 0) {
  return {KIND_VERSE, std::move(t), slot, verse, line};
}
Rec Plain(std::u16string t, int slot = 0) { return {KIND_PLAIN, std::move(t), slot}; }
// A separator has no text, so Load writes only its header and a line feed.
Rec Separator(unsigned kind = KIND_GROUP_SEPARATOR) { return {kind, u""}; }

// Every member works on global view state and one loaded text, which SetUp and TearDown reset
// around each test.
class TextViewTest : public ::testing::Test {
 protected:
  // The loaded text itself; loadedText points into this vector, so the pointer is taken only after
  // the vector stops growing.
  std::vector<uint16_t> units;
  std::vector<uint32_t> recordText;  // text offset of every record, in order

  void SetUp() override {
    // Cleared before the seams are bound, so only this test's messages are seen.
    messages.clear();
    fake = FakeView{};
    BindMessageSeam(RecordMessage, nullptr);
    BindViewSeam(FakeSeam());
    BindGlyphSeam(FakeGlyphs());
    // A fresh state with layout allowed and 10-pixel lines (5 for the half line), matching the
    // font height FixedWidths sets.
    viewState = ViewState{};
    viewState.layoutReady = true;
    viewState.lineHeight = 10;
    viewState.halfLineHeight = 5;
    // Zeroed so no line entry from an earlier test survives.
    std::memset(&lineTable, 0, sizeof lineTable);
    settings.placementMode = PLACEMENT_LIST;
    settings.shownChapter = 1;
    // The real basis is saved for TearDown because several tests set their own.
    savedMarkerBasis = markerSizeBasis;
    markerSizeBasis = 15;  // a marker of n characters is 5n + 5 wide
    // One loaded language; slot s carries code 10 + s, so a CaseRecord with translation 10 names
    // slot 0 and 11 another slot.
    loadedCount = 1;
    for (int s = 0; s < MAX_SLOTS; ++s) {
      loadedSlots[s] = LanguageSlot{};
      loadedSlots[s].code = 10 + s;
    }
    FixedWidths(0, 10);
  }

  void TearDown() override {
    // Cleared before the fixture's vector is destroyed, so no pointer into freed units outlives
    // the test.
    loadedText = nullptr;
    loadedTextLength = 0;
    chapterCount = 0;
    std::memset(chapterStart, 0, sizeof chapterStart);
    loadedCount = 0;
    markerSizeBasis = savedMarkerBasis;
    ClearMeasures();
    // Empty seams, so nothing calls into the fake once the test is over.
    BindViewSeam(ViewSeam{});
    BindGlyphSeam(GlyphSeam{});
  }

  // Writes a five-unit record header: kind in the high byte and slot in the low byte of the first
  // unit, then chapter, verse and the 32-bit line id low half first (0x12345 becomes 0x2345,
  // 0x0001). Kind and slot must each fit a byte, and chapter and verse 16 bits.
  void Header(unsigned kind, int slot, unsigned chapter, unsigned verse, uint32_t line) {
    units.push_back(static_cast<uint16_t>(kind << 8 | slot));
    units.push_back(static_cast<uint16_t>(chapter));
    units.push_back(static_cast<uint16_t>(verse));
    units.push_back(static_cast<uint16_t>(line));
    units.push_back(static_cast<uint16_t>(line >> 16));
  }

  // Chapters of records; chapterStart names each chapter's first record (and
  // each other slot's first), the end row the text's length - 2 as the
  // loader leaves it.
  void Load(const std::vector<std::vector<Rec>>& chapters) {
    units.clear();
    recordText.clear();
    std::memset(chapterStart, 0, sizeof chapterStart);
    for (size_t c = 0; c < chapters.size(); ++c) {
      // Which slots already have a start in this chapter.
      bool seen[MAX_SLOTS] = {};
      for (const Rec& r : chapters[c]) {
        Header(r.kind, r.slot, static_cast<unsigned>(c), r.verse, r.line);
        // The offset after the header, so recordText and chapterStart point at a record's text,
        // not its header.
        const auto offset = static_cast<uint32_t>(units.size());
        recordText.push_back(offset);
        // Until a slot-0 record is seen, every record counts as slot 0, so the chapter's first
        // record always becomes chapterStart[c][0]. In LayoutReportsBadStartsAndSlots the slot-7
        // first record is therefore chapter 1's start.
        const int slot = seen[0] ? r.slot : 0;
        // Each later slot gets its row only from its first record; a slot at or past MAX_SLOTS
        // gets no start.
        if (slot < MAX_SLOTS && !seen[slot]) {
          chapterStart[c][slot] = offset;
          seen[slot] = true;
        }
        units.insert(units.end(), r.text.begin(), r.text.end());
        units.push_back('\n');
      }
    }
    // A closing header with no text, so the last record's line feed is followed by header units.
    Header(KIND_PLAIN, 0, 0, 0, 0);
    chapterCount = static_cast<uint32_t>(chapters.size());
    // The row after the last chapter gives every slot the same end, two units before the text's
    // end and so inside the closing header: for 40 units it is 38.
    for (int s = 0; s < MAX_SLOTS; ++s)
      chapterStart[chapterCount][s] = static_cast<uint32_t>(units.size() - 2);
    // Taken only now, after the last insertion, since growing the vector could move its data.
    loadedText = units.data();
    loadedTextLength = static_cast<uint32_t>(units.size());
  }

  // A chapter 0 of one line and chapter 1 made of records.
  void LoadChapterOne(const std::vector<Rec>& records) { Load({{Plain(u"preamble")}, records}); }

  void Window(int width, int height) {
    // Window, client and surface share the size, so a layout finds the surface fitting and does
    // not rebuild it.
    fake.windowWidth = fake.clientWidth = fake.surfaceWidth = width;
    fake.windowHeight = fake.clientHeight = fake.surfaceHeight = height;
  }

  int Lay(int chapter, int mode = LayoutFromStart) {
    // The shown chapter is set too, since handlers such as OnViewScroll take no chapter and act on
    // settings.shownChapter.
    settings.shownChapter = chapter;
    return LayoutChapter(chapter, mode);
  }

  // The units of line i, read straight from the loaded text at its start and length.
  static std::u16string LineText(int i) {
    return std::u16string(reinterpret_cast<const char16_t*>(loadedText + lineTable.lineStart[i]),
                          lineTable.lineLength[i]);
  }

  // Turns the layout into strings, marking each BLANK_LINE entry as "<blank>", so a whole layout
  // can be compared at once.
  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> out;
    for (int i = 0; i < viewState.lineCount; ++i)
      out.push_back(lineTable.lineLength[i] == BLANK_LINE ? u"<blank>" : LineText(i));
    return out;
  }

  // One record per line, n of them.
  std::vector<Rec> ShortRecords(int n) {
    std::vector<Rec> records;
    for (int k = 0; k < n; ++k) records.push_back(Verse(u"abc", k + 1, 100 + k));
    return records;
  }

  // A default until SetUp saves the real basis.
  int savedMarkerBasis = 16;
};

// ---- Line breaking --------------------------------------------------------

struct BreakCase {
  const char* name;
  int windowWidth;  // the line limit is width - 8, the text starts 8 in
  std::u16string text;
  std::vector<std::u16string> lines;  // "zz" is the record after it
};

// In every case chapter 0 is the case text followed by the record "zz". At 67 wide five 10-wide
// characters fit and at 66 they do not. At 20 wide each character, those of "zz" included, takes a
// line of its own.
TEST_F(TextViewTest, BreaksRecordsIntoLines) {
  const BreakCase cases[] = {
      {"fits exactly", 67, u"abcde", {u"abcde", u"zz"}},
      {"one pixel short", 66, u"abcde", {u"abcd", u"e", u"zz"}},
      {"word wider than the column is cut", 67, u"abcdefghij", {u"abcde", u"fghij", u"zz"}},
      {"column narrower than a glyph", 20, u"abc", {u"a", u"b", u"c", u"z", u"z"}},
      {"breaks after spaces, which are not drawn", 68, u"aa   bb", {u"aa", u"bb", u"zz"}},
      {"spaces ending a record leave no blank line", 68, u"aaaa  ", {u"aaaa", u"zz"}},
      {"words that fit stay together", 200, u"ab cd", {u"ab cd", u"zz"}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load({{Plain(c.text), Plain(u"zz")}});
    Window(c.windowWidth, 102);
    ASSERT_GT(Lay(0), 0);
    EXPECT_EQ(c.lines, Lines());
    // The next record always starts a line of its own.
    const int last = viewState.lineCount - 1;
    // When "zz" is cut into two lines, its first is the second-to-last line, not the last.
    const int zz = c.lines.back() == u"z" ? last - 1 : last;
    // A new record's first line starts at its text, and its record start is that same offset.
    EXPECT_EQ(recordText[1], lineTable.lineStart[zz]);
    EXPECT_EQ(recordText[1], lineTable.recordStart[zz]);
    EXPECT_EQ(recordText[0], lineTable.recordStart[0]);
    // The entry just past the last line reads as length 0.
    EXPECT_EQ(0, lineTable.lineLength[viewState.lineCount]);
  }
  // Breaking raises no message in any case.
  EXPECT_TRUE(messages.empty());
}

TEST_F(TextViewTest, NextLineStartsAfterTheSpacesOfABreak) {
  Load({{Plain(u"aa   bb")}});
  Window(68, 102);
  ASSERT_GT(Lay(0), 0);
  ASSERT_EQ(2, viewState.lineCount);
  EXPECT_EQ(recordText[0] + 5, lineTable.lineStart[1]);
  EXPECT_EQ(recordText[0], lineTable.recordStart[1]);
}

struct MarkerCase {
  const char* name;
  unsigned kind;
  int chapter;
  // The length of each line the record gives.
  std::vector<int> lengths;
};

TEST_F(TextViewTest, VerseMarkerShortensOnlyTheFirstLine) {
  // 120 wide: 10 characters a line; "[c.7]" is 30 wide and leaves room for 7.
  const MarkerCase cases[] = {
      {"verse", KIND_VERSE, 1, {7, 10, 3}},
      {"plain line", KIND_PLAIN, 1, {10, 10}},
      {"verse in the preamble", KIND_VERSE, 0, {10, 10}},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Twenty 10-wide characters with verse number 7; the same record fills both chapters, so only
    // the chapter and kind differ between cases.
    const Rec record{c.kind, std::u16string(20, u'a'), 0, 7};
    Load({{record}, {record}});
    Window(120, 102);
    ASSERT_GT(Lay(c.chapter), 0);
    std::vector<int> lengths;
    for (int i = 0; i < viewState.lineCount; ++i) lengths.push_back(lineTable.lineLength[i]);
    EXPECT_EQ(c.lengths, lengths);
  }
}

// {3, 286} gives "[3.286]", seven characters; basis 15 gives 5 a character plus 5, so 40.
TEST_F(TextViewTest, VerseMarkerWidthIsTheEightBitEstimate) {
  const uint16_t header[] = {3, 286};  // chapter, verse
  markerSizeBasis = 15;
  EXPECT_EQ(7 * 5 + 5, VerseMarkerWidth(header));
  // The marker text is left in the global verseMarkerText.
  EXPECT_STREQ("[3.286]", verseMarkerText);
  markerSizeBasis = 150;  // 7 * 50 + 5 = 355 wraps
  EXPECT_EQ(355 - 256, VerseMarkerWidth(header));
}

TEST_F(TextViewTest, SeparatorsBecomeBlankLines) {
  LoadChapterOne({Title(u"T"), Separator(KIND_TITLE_SEPARATOR), Plain(u"open"), Separator(),
                  Verse(u"v", 1), Separator()});
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  EXPECT_EQ((std::vector<std::u16string>{u"T", u"<blank>", u"open", u"<blank>", u"v", u"<blank>"}),
            Lines());
  EXPECT_EQ(recordText[2], lineTable.lineStart[1]);  // the separator's line feed
  // After the blank, "open" begins a line at its own text and is its record's start.
  EXPECT_EQ(recordText[3], lineTable.lineStart[2]);
  EXPECT_EQ(recordText[3], lineTable.recordStart[2]);
}

// Slot 1 is right to left with 1-wide table entries. At 120 wide "abcd efgh" (90 on advances) fits
// and "abcd efgh ijkl" (140) does not. The slot-0 copy breaks at the same place on its 10-wide
// table.
TEST_F(TextViewTest, RightToLeftRecordsBreakOnPlacedAdvances) {
  loadedCount = 2;
  loadedSlots[1].rightToLeft = 1;
  FixedWidths(1, 1);     // the table only decides an overflow before a break
  fake.rtlAdvance = 10;  // the placed advances decide the width
  LoadChapterOne({Plain(u"abcd efgh ijkl", 1), Plain(u"abcd efgh ijkl")});
  Window(120, 102);
  ASSERT_GT(Lay(1), 0);
  EXPECT_EQ((std::vector<std::u16string>{u"abcd efgh", u"ijkl", u"abcd efgh", u"ijkl"}), Lines());
  // One placement for the whole record serves both its lines.
  EXPECT_EQ(std::vector<int>{14}, fake.placeCalls);
}

// With table widths of 0 only the 10-wide placed advances can overflow, and at 67 wide they cut
// the word after five characters, as the table does for left-to-right text.
TEST_F(TextViewTest, RightToLeftWordWiderThanTheColumnIsCutOnAdvances) {
  loadedSlots[0].rightToLeft = 1;
  FixedWidths(0, 0);  // no table width stops the taking: the advances overflow
  LoadChapterOne({Plain(u"abcdefghij")});
  Window(67, 102);
  ASSERT_GT(Lay(1), 0);
  EXPECT_EQ((std::vector<std::u16string>{u"abcde", u"fghij"}), Lines());
}

// Each line holds ten "abcdefghi " groups, 100 units, and is 99 long because the break's trailing
// space is not counted. Every placement call must stay within PLACE_CAPACITY while the whole
// record is still laid out.
TEST_F(TextViewTest, LongRightToLeftRecordIsLaidOutWhole) {
  loadedCount = 1;
  loadedSlots[0].rightToLeft = 1;
  std::u16string text;
  for (int k = 0; k < 2500; ++k) text += u"abcdefghi ";  // 25000 units
  LoadChapterOne({Plain(text)});
  Window(1016, 102);  // 100 characters a line
  ASSERT_GT(Lay(1), 0);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(250, viewState.lineCount);
  for (int i = 0; i < 250; ++i) ASSERT_EQ(99, lineTable.lineLength[i]) << i;
  for (int n : fake.placeCalls) EXPECT_LE(n, PLACE_CAPACITY);
}

// ---- Vertical metrics and position ---------------------------------------

TEST_F(TextViewTest, VerticalMetricsTakeWholeLines) {
  viewState.lineHeight = 10;
  SetVerticalMetrics(102, false);  // 100 usable
  EXPECT_EQ(2, viewState.topMargin);
  EXPECT_EQ(10, viewState.linesPerPage);
  EXPECT_EQ(20, viewState.linesPerSpread);
  EXPECT_EQ(97, viewState.bottomLimit);
  SetVerticalMetrics(125, true);  // 115 usable: 110 of lines, margin 7 made even
  EXPECT_EQ(8, viewState.topMargin);
  EXPECT_EQ(11, viewState.linesPerPage);
  EXPECT_EQ(22, viewState.linesPerSpread);
  EXPECT_EQ(113, viewState.bottomLimit);
  SetVerticalMetrics(11, true);  // not one line: the counts stay
  EXPECT_EQ(11, viewState.linesPerPage);
  EXPECT_EQ(22, viewState.linesPerSpread);
}

// Book or list view, line count, expected top line.
struct EndCase {
  bool book;
  int lines;
  int top;
};

// List tops are the line count minus a page, floored at 0 (25 gives 15, 5 gives 0). Book tops
// start the spread that holds the last line, a multiple of 20: 25 and 40 give 20, while 15 and 20
// give 0.
TEST_F(TextViewTest, LayoutToEndShowsTheLastPageOrSpread) {
  // List: 10 lines a page. Book (height 110): 20 lines a spread.
  const EndCase cases[] = {{false, 25, 15}, {false, 5, 0}, {true, 25, 20},
                           {true, 40, 20},  {true, 15, 0}, {true, 20, 0}};
  for (const EndCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.book ? "book " : "list ") << c.lines);
    settings.placementMode = c.book ? PLACEMENT_BOOK : PLACEMENT_LIST;
    LoadChapterOne(ShortRecords(c.lines));
    Window(200, c.book ? 110 : 102);
    ASSERT_GT(Lay(1, LayoutToEnd), 0);
    ASSERT_EQ(c.lines, viewState.lineCount);
    EXPECT_EQ(c.top, viewState.topLine);
    // The chapter's remembered offset is the top line's start, which LayoutKeep later looks up.
    EXPECT_EQ(lineTable.lineStart[c.top], viewState.chapterTopOffset[1]);
    if (!c.book) {
      // In list view the scroll range is the line count and the position is the top line.
      EXPECT_EQ(c.lines, fake.scrollMax);
      EXPECT_EQ(c.top, fake.scrollPos);
    }
  }
}

// LayoutKeep finds the line containing the remembered offset and keeps the offset itself. An
// offset before the chapter resets both to the chapter's start, and one past the end gives the
// last page (30 - 10 = 20). LayoutFromStart ignores the offset.
TEST_F(TextViewTest, LayoutKeepReturnsToTheRememberedLine) {
  LoadChapterOne(ShortRecords(30));
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  const uint32_t line12 = lineTable.lineStart[12];
  // lineStart[30] is the entry after the last of 30 lines, the chapter's end.
  const uint32_t end = lineTable.lineStart[30];

  viewState.chapterTopOffset[1] = line12 + 1;  // inside line 12
  ASSERT_GT(Lay(1, LayoutKeep), 0);
  EXPECT_EQ(12, viewState.topLine);
  EXPECT_EQ(line12 + 1, viewState.chapterTopOffset[1]);

  viewState.chapterTopOffset[1] = 3;  // before the chapter (another chapter's offset)
  ASSERT_GT(Lay(1, LayoutKeep), 0);
  EXPECT_EQ(0, viewState.topLine);
  EXPECT_EQ(recordText[1], viewState.chapterTopOffset[1]);

  viewState.chapterTopOffset[1] = end + 100;  // past it: the last page
  ASSERT_GT(Lay(1, LayoutKeep), 0);
  EXPECT_EQ(20, viewState.topLine);
  EXPECT_EQ(lineTable.lineStart[20], viewState.chapterTopOffset[1]);

  viewState.chapterTopOffset[1] = line12;
  ASSERT_GT(Lay(1, LayoutFromStart), 0);
  EXPECT_EQ(0, viewState.topLine);
  EXPECT_EQ(recordText[1], viewState.chapterTopOffset[1]);
}

TEST_F(TextViewTest, BookViewRoundsTheTopLineToASpread) {
  settings.placementMode = PLACEMENT_BOOK;
  LoadChapterOne(ShortRecords(50));
  Window(200, 110);
  ASSERT_GT(Lay(1), 0);
  viewState.chapterTopOffset[1] = lineTable.lineStart[27];
  ASSERT_GT(Lay(1, LayoutKeep), 0);
  EXPECT_EQ(20, viewState.topLine);
  EXPECT_EQ(0, fake.scrollMax);  // book view has no scroll bar
}

// A surface 150 wide in a 200 window is rebuilt once and reported, and the next layout finds it
// fitting. Too narrow a window, a chapter outside the loaded ones and a slot without a width table
// each lay out nothing, and layoutReady stays set.
TEST_F(TextViewTest, LayoutReportsANewSurfaceAndRefusesSmallWindows) {
  LoadChapterOne(ShortRecords(3));
  Window(200, 102);
  fake.surfaceWidth = 150;
  EXPECT_EQ(LAYOUT_NEW_SURFACE, Lay(1));
  EXPECT_EQ(1, fake.rebuilds);
  EXPECT_EQ(LAYOUT_DONE, Lay(1));
  EXPECT_TRUE(viewState.layoutReady);

  fake.windowWidth = 19;
  EXPECT_EQ(LAYOUT_NOTHING, Lay(1));
  Window(200, 102);
  // Only chapters 0 and 1 are loaded.
  EXPECT_EQ(LAYOUT_NOTHING, Lay(2));  // not a chapter
  EXPECT_EQ(LAYOUT_NOTHING, Lay(-1));
  slotMeasures[0].widthTable.reset();  // no width table
  EXPECT_EQ(LAYOUT_NOTHING, Lay(1));
  EXPECT_TRUE(viewState.layoutReady);
}

// Cutting 6 units removes the 5-unit closing header and the last line feed, leaving "last" open at
// the end of the text.
TEST_F(TextViewTest, DamagedTextsAreNeverReadPastTheirEnd) {
  LoadChapterOne({Plain(u"abc def"), Plain(u"last")});
  units.resize(units.size() - 6);  // no closing header, no last line feed
  // Asks for a buffer that ends with the text, so a memory checker can catch a read past it; the
  // pointer is taken again since the data may move.
  units.shrink_to_fit();
  loadedText = units.data();
  loadedTextLength = static_cast<uint32_t>(units.size());
  Window(60, 102);
  ASSERT_GT(Lay(1), 0);
  // The record cut off at the end is not shown; nothing past the text is read.
  EXPECT_EQ((std::vector<std::u16string>{u"abc", u"def"}), Lines());
  // The page walk over the damaged text still yields draw ops.
  DrawList page;
  BuildPageDrawList(1, 0, nullptr, &page);
  EXPECT_FALSE(page.ops.empty());

  // A start past the text lays out no lines, but the layout still succeeds.
  chapterStart[1][0] = loadedTextLength + 40;  // a start past the text: no lines
  EXPECT_GT(Lay(1), 0);
  EXPECT_EQ(0, viewState.lineCount);
  chapterStart[1][0] = recordText[1];
  // Chapter 0 starting after chapter 1's start gives chapter 0 no lines.
  chapterStart[0][0] = recordText[1] + 2;  // chapters out of order: chapter 0 is empty
  EXPECT_GT(Lay(0), 0);
  EXPECT_EQ(0, viewState.lineCount);
}

// ---- Failure messages -----------------------------------------------------

TEST_F(TextViewTest, LayoutReportsBadStartsAndSlots) {
  // Only slot 0 is loaded, so the records in slots 7 and 5 each bring one message, in text order.
  LoadChapterOne({Plain(u"bad first", 7), Plain(u"fine"), Plain(u"bad later", 5)});
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  EXPECT_EQ(
      (std::vector<std::string>{"Unkown translation line(CT)1", "Unkown translation line(CT)2"}),
      messages);
  EXPECT_EQ(3, viewState.lineCount);  // both laid out in slot 0

  messages.clear();
  // A chapter start of 2 lies inside the first header; it is reported, and the first line starts
  // at HEADER_HQLINE instead.
  chapterStart[1][0] = 2;
  ASSERT_GT(Lay(1), 0);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ("Smaller then HEADER_HQLINE", messages[0]);
  EXPECT_EQ(static_cast<uint32_t>(HEADER_HQLINE), lineTable.lineStart[0]);
}

// Rendering from the top reports two problems, one message each, and still draws. A page top
// inside the slot-6 verse raises a single, different message.
TEST_F(TextViewTest, RenderReportsRecordsItCannotPlace) {
  // Two lines for the bad-slot verse, so a page can start inside it.
  LoadChapterOne({Title(u"T"), Plain(u"odd"), Verse(u"aaaaaaaaaa aaaaaaaaaa", 1, 0, 6)});
  Window(150, 102);
  ASSERT_GT(Lay(1), 0);
  // "T", "odd" and the verse's two lines.
  ASSERT_EQ(4, viewState.lineCount);
  messages.clear();
  ASSERT_EQ(RENDER_DRAWN, RenderPage(1, nullptr, RenderShow));
  EXPECT_EQ((std::vector<std::string>{"File changed - Empty line detected 1",
                                      "Unknown line translation(CT)4"}),
            messages);
  messages.clear();
  viewState.topLine = 3;  // inside the bad verse
  ASSERT_EQ(RENDER_DRAWN, RenderPage(1, nullptr, RenderShow));
  EXPECT_EQ(std::vector<std::string>{"CT0 - Fatal Error BEGIN 1"}, messages);
}

// ---- Keys and scroll bar --------------------------------------------------

struct KeyCase {
  unsigned code;
  int track, topLine, lineCount;
  int expected;
};

TEST(ScrollTargetLine, FollowsTheKeyTable) {
  const int page = 10;
  const KeyCase cases[] = {
      {0, 0, 10, 50, 9},   {38, 0, 10, 50, 9},  {0, 0, 0, 50, 0},    {1, 0, 10, 50, 11},
      {40, 0, 10, 50, 11}, {1, 0, 50, 50, 49},  {1, 0, 49, 50, 50},  {1, 0, 0, 0, -1},
      {2, 0, 10, 50, 1},   {33, 0, 10, 50, 1},  {2, 0, 3, 50, 0},    {3, 0, 10, 50, 19},
      {34, 0, 10, 50, 19}, {3, 0, 45, 50, 49},  {3, 0, 41, 50, 50},  {4, 30, 10, 50, -1},
      {5, 30, 10, 50, 30}, {5, 50, 10, 50, 50}, {5, 51, 10, 50, -1}, {35, 0, 10, 50, 50},
      {36, 0, 10, 50, 0},  {36, 0, 0, 0, 0},    {37, 0, 10, 50, -1}, {39, 0, 10, 50, -1},
      {6, 0, 10, 50, -1},  {41, 0, 10, 50, -1},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(c.expected, ScrollTargetLine(c.code, c.track, c.topLine, c.lineCount, page))
        << "code " << c.code << " top " << c.topLine << " lines " << c.lineCount;
}

TEST_F(TextViewTest, KeysMoveThroughTheScrollBar) {
  LoadChapterOne(ShortRecords(50));
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  OnViewScroll(35, 0);  // End: the scroll bar keeps the last page
  EXPECT_EQ(41, viewState.topLine);
  EXPECT_EQ(lineTable.lineStart[41], viewState.chapterTopOffset[1]);
  EXPECT_EQ(1u, fake.pages.size());
  OnViewScroll(38, 0);
  EXPECT_EQ(40, viewState.topLine);
  OnViewScroll(5, 51);  // thumb past the end: ignored
  EXPECT_EQ(40, viewState.topLine);
  EXPECT_EQ(2u, fake.pages.size());
  OnViewScroll(36, 0);
  EXPECT_EQ(0, viewState.topLine);

  // Book view clears the scroll range, so the clamp returns 0 for any target, and page down from
  // 20 lands on the first spread.
  settings.placementMode = PLACEMENT_BOOK;  // no scroll range: the first spread
  Window(200, 110);
  ASSERT_GT(Lay(1), 0);
  viewState.topLine = 20;
  OnViewScroll(34, 0);
  EXPECT_EQ(0, viewState.topLine);

  // With no chapter shown, keys draw nothing.
  settings.shownChapter = -1;  // no chapter: keys do nothing
  const size_t pages = fake.pages.size();
  OnViewScroll(36, 0);
  EXPECT_EQ(pages, fake.pages.size());
}

// ---- Page turning ---------------------------------------------------------

TEST_F(TextViewTest, TurnPageMovesThroughChaptersAndCovers) {
  Load({ShortRecords(25), ShortRecords(25), ShortRecords(25)});
  Window(200, 102);
  const int step = 10;

  // Forward from the last page of the last chapter: the back cover.
  ASSERT_GT(Lay(2, LayoutToEnd), 0);
  ASSERT_EQ(15, viewState.topLine);
  EXPECT_EQ(1, TurnPage(1, step));
  EXPECT_EQ(3, settings.shownChapter);
  EXPECT_EQ(0, viewState.lineCount);
  EXPECT_EQ(0, TurnPage(1, step));  // nothing beyond it
  EXPECT_EQ(3, settings.shownChapter);

  // Back from the cover: the last chapter's last page.
  EXPECT_EQ(LAYOUT_DONE, TurnPage(0, step));
  EXPECT_EQ(2, settings.shownChapter);
  EXPECT_EQ(15, viewState.topLine);

  // Within a chapter, then into the one before.
  EXPECT_EQ(1, TurnPage(0, step));
  EXPECT_EQ(5, viewState.topLine);
  EXPECT_EQ(1, TurnPage(0, step));  // less than a page above: the top
  EXPECT_EQ(0, viewState.topLine);
  EXPECT_EQ(lineTable.lineStart[0], viewState.chapterTopOffset[2]);
  EXPECT_EQ(LAYOUT_DONE, TurnPage(0, step));
  EXPECT_EQ(1, settings.shownChapter);
  EXPECT_EQ(15, viewState.topLine);

  // Back from the first page of chapter 0: the front cover.
  ASSERT_GT(Lay(0), 0);
  EXPECT_EQ(1, TurnPage(0, step));
  EXPECT_EQ(-1, settings.shownChapter);
  EXPECT_EQ(0, viewState.lineCount);
  EXPECT_EQ(0, TurnPage(0, step));
  EXPECT_EQ(-1, settings.shownChapter);

  // Forward from the front cover: chapter 0 from its start.
  EXPECT_EQ(LAYOUT_DONE, TurnPage(1, step));
  EXPECT_EQ(0, settings.shownChapter);
  EXPECT_EQ(0, viewState.topLine);
  EXPECT_EQ(1, TurnPage(1, step));
  EXPECT_EQ(10, viewState.topLine);
  EXPECT_EQ(lineTable.lineStart[10], viewState.chapterTopOffset[0]);
}

TEST_F(TextViewTest, TurnPageSkipsAPageOfBlankLines) {
  std::vector<Rec> records = ShortRecords(12);
  for (int k = 0; k < 5; ++k) records.push_back(Separator());
  Load({records, ShortRecords(3)});
  Window(200, 102);
  ASSERT_GT(Lay(0), 0);
  ASSERT_EQ(17, viewState.lineCount);
  viewState.topLine = 5;  // lines 15 and 16 would be the next page: both blank
  TurnPage(1, 10);
  EXPECT_EQ(1, settings.shownChapter);
  EXPECT_EQ(0, viewState.topLine);
}

// ---- Visible range ----------------------------------------------------------

TEST_F(TextViewTest, VisibleRangeCoversThePageOrSpread) {
  LoadChapterOne(ShortRecords(30));
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  uint32_t first, end;
  viewState.topLine = 5;
  GetVisibleRange(&first, &end);
  EXPECT_EQ(lineTable.lineStart[5], first);
  EXPECT_EQ(lineTable.lineStart[15], end);
  viewState.topLine = 25;
  GetVisibleRange(&first, &end);
  EXPECT_EQ(lineTable.lineStart[25], first);
  EXPECT_EQ(lineTable.lineStart[30], end);

  settings.placementMode = PLACEMENT_BOOK;
  viewState.topLine = 0;
  GetVisibleRange(&first, &end);
  EXPECT_EQ(lineTable.lineStart[20], end);
  viewState.topLine = 20;
  GetVisibleRange(&first, &end);
  EXPECT_EQ(lineTable.lineStart[30], end);

  // With two chapters loaded, chapter 2 is the back cover and gives an empty range.
  settings.shownChapter = 2;  // the back cover
  GetVisibleRange(&first, &end);
  EXPECT_EQ(0u, first);
  EXPECT_EQ(0u, end);
}

// ResetView zeroes the layout, the position, the remembered offset, the highlight, the busy flag
// and the line table.
TEST_F(TextViewTest, ResetViewClearsPositionAndHighlight) {
  LoadChapterOne(ShortRecords(30));
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  viewState.topLine = 7;
  viewState.chapterTopOffset[1] = 99;
  viewState.currentHighlight.length = 4;
  viewState.renderBusy = true;
  ResetView();
  EXPECT_EQ(0, viewState.lineCount);
  EXPECT_EQ(0, viewState.topLine);
  EXPECT_EQ(0u, viewState.chapterTopOffset[1]);
  EXPECT_EQ(0u, viewState.currentHighlight.length);
  EXPECT_FALSE(viewState.renderBusy);
  EXPECT_EQ(0u, lineTable.lineStart[5]);
}

// ---- The page walk ----------------------------------------------------------

std::vector<const DrawOp*> OpsOf(const DrawList& page, uint8_t kind) {
  std::vector<const DrawOp*> out;
  for (const DrawOp& op : page.ops)
    if (op.kind == kind) out.push_back(&op);
  return out;
}

// "Title" is 50 wide and centred in 200, and each row is 10 high from the top margin of 2. The
// verse's marker "[1.4]" is 5 * 5 + 5 = 30 wide, so its text starts at 38, at recordText[2] after
// the preamble and the title.
TEST_F(TextViewTest, PageWalkPlacesTitlesVersesAndMarkers) {
  LoadChapterOne({Title(u"Title"), Verse(u"abc", 4)});
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  DrawList page;
  BuildPageDrawList(1, 0, nullptr, &page);
  const auto text = OpsOf(page, DRAW_TEXT);
  ASSERT_EQ(2u, text.size());
  EXPECT_EQ((200 - 50) / 2, text[0]->x);  // centred
  EXPECT_EQ(2, text[0]->y);
  const auto markers = OpsOf(page, DRAW_MARKER);
  ASSERT_EQ(1u, markers.size());
  EXPECT_STREQ("[1.4]", markers[0]->marker);
  EXPECT_EQ(8, markers[0]->x);
  EXPECT_EQ(12, markers[0]->y);
  EXPECT_EQ(8 + 30, text[1]->x);  // after the marker
  EXPECT_EQ(recordText[2], text[1]->start);
  EXPECT_EQ(3, text[1]->count);
  // The title's row, 2 to 12, is recorded for the title capture.
  EXPECT_TRUE(page.titleSeen);
  EXPECT_EQ(2, page.titleTop);
  EXPECT_EQ(12, page.titleBottom);
}

TEST_F(TextViewTest, PageWalkSkipsBlankLinesAtThePageTop) {
  // Lines: 0 "a", 1 and 2 blank, 3 "b", 4 blank, 5 "c".
  LoadChapterOne(
      {Verse(u"a", 1), Separator(), Separator(), Verse(u"b", 2), Separator(), Verse(u"c", 3)});
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  DrawList page;
  BuildPageDrawList(1, 1, nullptr, &page);  // the page starts on the blank lines
  const auto text = OpsOf(page, DRAW_TEXT);
  ASSERT_EQ(2u, text.size());
  EXPECT_EQ(3, text[0]->line);                     // "b" is the first line drawn ...
  EXPECT_EQ(2 + 2 * 10, text[0]->y);               // ... below the room the blanks take
  EXPECT_EQ(2u, OpsOf(page, DRAW_MARKER).size());  // "b" and "c" start verses
  EXPECT_EQ(5, text[1]->line);
  EXPECT_EQ(text[0]->y + 2 * 10, text[1]->y);  // the blank inside the page takes a line
}

// At 110 high a spread is 20 lines, 10 a page from y 6. The first 10 lines go to the first
// language's page, the left half for left-to-right text and the right half for right-to-left text,
// and the next 10 go to the other half.
TEST_F(TextViewTest, BookViewFillsTheFirstLanguagesPageFirst) {
  settings.placementMode = PLACEMENT_BOOK;
  for (int rtl = 0; rtl < 2; ++rtl) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    loadedSlots[0].rightToLeft = rtl;
    LoadChapterOne(ShortRecords(25));
    Window(200, 110);
    ASSERT_GT(Lay(1), 0);
    DrawList page;
    BuildPageDrawList(1, 0, nullptr, &page);
    const auto text = OpsOf(page, DRAW_TEXT);
    ASSERT_EQ(20u, text.size());
    for (int k = 0; k < 20; ++k) {
      const bool rightHalf = text[k]->x >= 100;
      EXPECT_EQ(k < 10 ? rtl != 0 : rtl == 0, rightHalf) << "line " << k;
      EXPECT_EQ(6 + (k % 10) * 10, text[k]->y);
    }
    EXPECT_EQ(20, page.endLine);
  }
}

// "abc de" is 60 wide and "[1.2]" 30; the verse is placed against the right side with its marker
// to the right of the text, and the title stays centred.
TEST_F(TextViewTest, RightToLeftLinesAlignRight) {
  loadedSlots[0].rightToLeft = 1;
  LoadChapterOne({Verse(u"abc de", 2), Title(u"xyz")});
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  DrawList page;
  BuildPageDrawList(1, 0, nullptr, &page);
  const auto text = OpsOf(page, DRAW_TEXT);
  ASSERT_EQ(2u, text.size());
  EXPECT_EQ(60, text[0]->width);
  EXPECT_EQ(200 - 60 - 30 - 8, text[0]->x);
  const auto markers = OpsOf(page, DRAW_MARKER);
  ASSERT_EQ(1u, markers.size());
  EXPECT_EQ(200 - 30 - 2, markers[0]->x);
  EXPECT_EQ((200 - 30) / 2, text[1]->x);  // centred
}

// A left-to-right script that shaping narrows (Bengali conjuncts): its lines
// break, sit and highlight on the placed advances (10 each), not on the table
// of single characters (20 each), or lines end early and hits drift.
TEST_F(TextViewTest, ShapedLeftToRightSlotsArePlacedLikeRightToLeftOnes) {
  // 20-wide table entries make "aaaa bbbb" too wide for one line at 120; once the slot is marked
  // shaped, the 10-wide advances fit it whole.
  FixedWidths(0, 20);
  LoadChapterOne({Verse(u"aaaa bbbb", 1, 7)});
  Window(120, 102);
  markerSizeBasis = 0;  // a 5 wide marker
  ASSERT_GT(Lay(1), 0);
  EXPECT_EQ((std::vector<std::u16string>{u"aaaa", u"bbbb"}), Lines());  // the table's measure

  slotMeasures[0].shaped = true;
  ASSERT_GT(Lay(1), 0);
  EXPECT_EQ(std::vector<std::u16string>{u"aaaa bbbb"}, Lines());
  CaseRecord hit{};
  // Slot 0's code, the verse's chapter and its line id 7, so the hit belongs to this record.
  hit.translation = 10;
  hit.chapter = 1;
  hit.lineId = 7;
  hit.position = lineTable.lineStart[0] + 5;  // "bbbb"
  hit.length = 4;
  DrawList page;
  BuildPageDrawList(1, 0, &hit, &page);
  const auto text = OpsOf(page, DRAW_TEXT);
  const auto mark = OpsOf(page, DRAW_HIGHLIGHT);
  ASSERT_EQ(1u, text.size());
  ASSERT_EQ(1u, mark.size());
  // "bbbb" begins five units in, so its highlight starts 50 past the text's x and spans four
  // 10-wide advances.
  EXPECT_EQ(8 + 5, text[0]->x);  // left-aligned after the marker
  EXPECT_EQ(90, text[0]->width);
  EXPECT_EQ(8 + 5 + 50, mark[0]->x);
  EXPECT_EQ(40, mark[0]->width);
}

// A verse of two lines: "ijklmnop" and "qrstuvwx" (120 wide, marker 5 wide).
class SelectionTest : public TextViewTest {
 protected:
  // A 0 basis makes verse markers 5 wide, so verse text starts at 8 + 5 = 13, continuation lines
  // at 8 and the centred title at 35.
  void SetUp() override {
    TextViewTest::SetUp();
    markerSizeBasis = 0;
    LoadChapterOne(
        {Title(u"Title"), Verse(u"abcdefgh", 1, 40), Verse(u"ijklmnop qrstuvwx", 2, 41)});
    Window(120, 102);
    ASSERT_GT(Lay(1), 0);
    ASSERT_EQ((std::vector<std::u16string>{u"Title", u"abcdefgh", u"ijklmnop", u"qrstuvwx"}),
              Lines());
  }
  // A point on row r whose x lies just past n characters of the row drawn from x0.
  static ViewPoint At(int row, int x0, int n) { return {x0 + 10 * n + 5, 2 + 10 * row + 2}; }
};

TEST_F(SelectionTest, HighlightIsDrawnOnEveryLineItTouches) {
  CaseRecord h{};
  h.translation = 10;
  h.chapter = 1;
  h.lineId = 41;
  h.position = lineTable.lineStart[2] + 6;  // "op" and on the next line "qrs"
  h.length = 6;
  DrawList page;
  BuildPageDrawList(1, 0, &h, &page);
  const auto marks = OpsOf(page, DRAW_HIGHLIGHT);
  ASSERT_EQ(2u, marks.size());
  EXPECT_EQ(2, marks[0]->line);
  EXPECT_EQ(lineTable.lineStart[2] + 6, marks[0]->start);
  EXPECT_EQ(2, marks[0]->count);
  EXPECT_EQ(13 + 60, marks[0]->x);
  EXPECT_EQ(DRAW_COLOUR_SEARCH, marks[0]->colour);
  EXPECT_EQ(3, marks[1]->line);
  EXPECT_EQ(lineTable.lineStart[3], marks[1]->start);
  EXPECT_EQ(3, marks[1]->count);
  EXPECT_EQ(8, marks[1]->x);

  // A hit with another line id, or another language's translation, draws no highlight.
  h.lineId = 40;  // another record's line
  BuildPageDrawList(1, 0, &h, &page);
  EXPECT_TRUE(OpsOf(page, DRAW_HIGHLIGHT).empty());
  h.lineId = 41;
  h.translation = 11;  // another language
  BuildPageDrawList(1, 0, &h, &page);
  EXPECT_TRUE(OpsOf(page, DRAW_HIGHLIGHT).empty());
}

struct SelectCase {
  const char* name;
  ViewPoint anchor, point;
  int firstLine, firstSkip;  // position = lineStart[firstLine] + firstSkip
  uint32_t length;
};

TEST_F(SelectionTest, SelectsWithinTheAnchorsRecord) {
  const SelectCase cases[] = {
      {"forward on one row", At(1, 13, 2), At(1, 13, 5), 1, 2, 3},
      {"backward on one row", At(1, 13, 5), At(1, 13, 2), 1, 2, 3},
      {"forward into the next verse stops at the line end", At(1, 13, 2), At(3, 8, 4), 1, 2, 6},
      {"backward into the verse before stops at the record start", At(3, 8, 2), At(1, 13, 4), 2, 0,
       9 + 2},
      {"forward across the lines of one verse", At(2, 13, 6), At(3, 8, 1), 2, 6, 3 + 8},
      {"a title selects on its own row", At(0, 35, 1), At(1, 13, 7), 0, 1, 4},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.name);
    viewState.currentHighlight = CaseRecord{};
    ASSERT_EQ(1, SelectFromPoints(c.anchor, c.point));
    const CaseRecord& h = viewState.currentHighlight;
    EXPECT_EQ(lineTable.lineStart[c.firstLine] + c.firstSkip, h.position);
    EXPECT_EQ(c.length, h.length);
    EXPECT_EQ(1, h.chapter);
    EXPECT_EQ(10, h.translation);
    // lineOffset is the run's distance from its record's start.
    EXPECT_EQ(h.position - lineTable.recordStart[c.firstLine], h.lineOffset);
  }
  // The record ids come from the anchor's record, verse 2 with line id 41, even when dragging
  // backwards.
  viewState.currentHighlight = CaseRecord{};
  ASSERT_EQ(1, SelectFromPoints(At(3, 8, 2), At(1, 13, 4)));
  EXPECT_EQ(41u, viewState.currentHighlight.lineId);
  EXPECT_EQ(2, viewState.currentHighlight.verse);
}

TEST_F(SelectionTest, APointInTheLowerHalfOfARowSelectsOnThatRow) {
  // Rows are drawn from y = 2 + 10 r down; 8 pixels into row 1 is still row 1.
  const ViewPoint anchor{13 + 10 * 2 + 5, 2 + 10 + 8}, point{13 + 10 * 5 + 5, 2 + 10 + 8};
  ASSERT_EQ(1, SelectFromPoints(anchor, point));
  EXPECT_EQ(lineTable.lineStart[1] + 2, viewState.currentHighlight.position);
  EXPECT_EQ(40u, viewState.currentHighlight.lineId);
}

// A zero-length drag, points below the last line and no shown chapter each return 0 and leave the
// highlight as it was.
TEST_F(SelectionTest, EmptyOrOutsideSelectionsChangeNothing) {
  viewState.currentHighlight.length = 77;
  EXPECT_EQ(0, SelectFromPoints(At(1, 13, 3), At(1, 13, 3)));  // equal counts
  EXPECT_EQ(0, SelectFromPoints(At(6, 8, 1), At(7, 8, 3)));    // below the last line
  settings.shownChapter = -1;
  EXPECT_EQ(0, SelectFromPoints(At(1, 13, 1), At(1, 13, 3)));
  EXPECT_EQ(77u, viewState.currentHighlight.length);
}

// In select mode a press starts selecting, each move redraws the growing run, and the release
// copies the selected text, "cde", into the search box.
TEST_F(SelectionTest, FinishedSelectionGoesIntoTheSearchBox) {
  viewState.selectMode = true;
  OnViewLeftDown(At(1, 13, 2));
  EXPECT_TRUE(viewState.selecting);
  OnViewMouseMove(At(1, 13, 5));
  EXPECT_EQ(3u, viewState.currentHighlight.length);
  EXPECT_FALSE(fake.pages.empty());  // the selection is shown as it grows
  OnViewLeftUp(At(1, 13, 5));
  EXPECT_FALSE(viewState.selecting);
  EXPECT_EQ(u"cde", fake.searchText);

  // Without the chapter list window nothing is copied, and nothing breaks.
  fake.searchTextSet = false;
  // With setSearchText emptied, the release copies nothing.
  ViewSeam noBox = FakeSeam();
  noBox.setSearchText = nullptr;
  BindViewSeam(noBox);
  OnViewLeftDown(At(1, 13, 2));
  OnViewLeftUp(At(1, 13, 5));
  EXPECT_FALSE(fake.searchTextSet);
}

// Measured from the row's right end at 152, the points lie 5.5 and 2.5 characters in, giving three
// units from offset 3.
TEST_F(TextViewTest, RightToLeftSelectionCountsFromTheRight) {
  loadedSlots[0].rightToLeft = 1;
  LoadChapterOne({Verse(u"abcdefgh", 1, 50)});
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  // Drawn from x = 200 - average 10 - width 80 - marker 30 - 8 = 72.
  ASSERT_EQ(1, SelectFromPoints({72 + 25, 4}, {72 + 55, 4}));
  EXPECT_EQ(lineTable.lineStart[0] + 3, viewState.currentHighlight.position);
  EXPECT_EQ(3u, viewState.currentHighlight.length);
}

TEST_F(TextViewTest, RightToLeftSelectionAcrossRowsRunsToTheRowsEnd) {
  loadedSlots[0].rightToLeft = 1;
  markerSizeBasis = 0;  // a 5 wide marker
  LoadChapterOne({Verse(u"ijklmnop qrstuvwx", 1, 50)});
  Window(120, 102);
  ASSERT_GT(Lay(1), 0);
  ASSERT_EQ(2, viewState.lineCount);
  // Row 0 is drawn from 120 - 10 - 80 - 5 - 8 = 17: two characters left of
  // the anchor are six from the row's start; the row below is taken whole.
  ASSERT_EQ(1, SelectFromPoints({17 + 25, 4}, {50, 14}));
  EXPECT_EQ(lineTable.lineStart[0] + 6, viewState.currentHighlight.position);
  EXPECT_EQ(9u + 8u - 6u, viewState.currentHighlight.length);
}

TEST_F(TextViewTest, BookViewSelectsOnTheSecondPage) {
  settings.placementMode = PLACEMENT_BOOK;
  LoadChapterOne(ShortRecords(25));
  Window(200, 110);
  ASSERT_GT(Lay(1), 0);
  // Row 2 of the right page is line 12; its text starts at 100 + 8 + marker 35.
  // A press just left of the middle still counts as the right page.
  ASSERT_EQ(1, SelectFromPoints({143 + 15, 6 + 20 + 2}, {143 + 25, 6 + 20 + 2}));
  EXPECT_EQ(lineTable.lineStart[12] + 1, viewState.currentHighlight.position);
  EXPECT_EQ(1u, viewState.currentHighlight.length);
  // An anchor at 97, left of the middle at 100, still counts as the right page and starts the run
  // at the row's text start.
  ASSERT_EQ(1, SelectFromPoints({97, 6 + 20 + 2}, {143 + 25, 6 + 20 + 2}));
  EXPECT_EQ(lineTable.lineStart[12], viewState.currentHighlight.position);
  EXPECT_EQ(2u, viewState.currentHighlight.length);
}

// SEARCH_TEXT_SIZE is the buffer size, and SEARCH_TEXT_MAX is the longest text the test expects
// copied.
TEST_F(TextViewTest, SelectionSearchTextIsCutAndTrimmed) {
  std::u16string text = u"word  \t\r";
  text += std::u16string(300, u'x');
  LoadChapterOne({Plain(text)});
  uint16_t out[SEARCH_TEXT_SIZE];
  CaseRecord& h = viewState.currentHighlight;
  h.position = recordText[1];
  // "word", two spaces, a tab and a carriage return: the trailing white space is trimmed, leaving
  // 4.
  h.length = 8;
  EXPECT_EQ(4, SelectionSearchText(out, SEARCH_TEXT_SIZE));
  EXPECT_EQ(u"word", std::u16string(reinterpret_cast<char16_t*>(out)));
  h.position = recordText[1] + 4;
  h.length = 4;  // white space only
  // A run of white space only gives 0 and an empty string.
  EXPECT_EQ(0, SelectionSearchText(out, SEARCH_TEXT_SIZE));
  EXPECT_EQ(0, out[0]);
  h.position = recordText[1] + 8;
  h.length = 300;
  EXPECT_EQ(SEARCH_TEXT_MAX, SelectionSearchText(out, SEARCH_TEXT_SIZE));
  // A run reaching past the text is cut at its end, and one starting past it copies nothing.
  h.position = loadedTextLength - 3;  // a stale record: cut at the text's end
  h.length = 200;
  EXPECT_LE(SelectionSearchText(out, SEARCH_TEXT_SIZE), 3);
  h.position = loadedTextLength + 10;
  EXPECT_EQ(0, SelectionSearchText(out, SEARCH_TEXT_SIZE));
}

struct PieceCase {
  const char* name;
  // The line's start and length, the run's position and length, the text's direction, and the
  // expected start and count.
  uint32_t lineStart, lineLength, position, length;
  bool rtl;
  uint32_t start, count;
};

TEST(HighlightPiece, CutsTheRunToTheLine) {
  const std::u16string text = u"xx ab  cd yy" + std::u16string(200, u'z');
  const auto* units = reinterpret_cast<const uint16_t*>(text.data());
  const PieceCase cases[] = {
      {"starts inside", 100, 10, 105, 10, false, 105, 5},
      {"continues from the line before", 110, 8, 105, 10, false, 110, 5},
      {"covers the line", 110, 8, 100, 50, false, 110, 8},
      {"ends before the line", 110, 8, 100, 10, false, 110, 0},
      {"starts after the line", 110, 8, 118, 10, false, 118, 0},
      {"empty run", 110, 8, 112, 0, false, 110, 0},
      {"left to right keeps spaces", 0, 12, 2, 5, false, 2, 5},
      {"right to left drops spaces at both ends", 0, 12, 2, 5, true, 3, 2},
      {"right to left, spaces only", 0, 12, 5, 2, true, 5, 0},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HighlightPiece p =
        ComputeHighlightPiece(c.lineStart, c.lineLength, c.position, c.length, c.rtl, units);
    EXPECT_EQ(c.count, p.count);
    if (c.count) {
      EXPECT_EQ(c.start, p.start);
      // skipped is the piece's distance from the line start.
      EXPECT_EQ(static_cast<int>(c.start - c.lineStart), p.skipped);
    }
  }
}

// ---- Rendering --------------------------------------------------------------

TEST_F(TextViewTest, RenderToHighlightShowsTheVerseFromItsFirstLine) {
  std::vector<Rec> records = ShortRecords(12);
  records.push_back(Verse(std::u16string(50, u'h'), 13, 777));  // lines 12-14
  for (int k = 0; k < 20; ++k) records.push_back(Verse(u"abc", 14 + k));
  LoadChapterOne(records);
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  CaseRecord hit{};
  hit.translation = 10;
  hit.chapter = 1;
  hit.lineId = 777;
  hit.position = lineTable.lineStart[14] + 2;
  hit.length = 3;
  EXPECT_EQ(RENDER_DRAWN, RenderPage(1, &hit, RenderToHighlight));
  EXPECT_EQ(12, viewState.topLine);
  EXPECT_EQ(12, fake.scrollPos);
  EXPECT_EQ(777u, viewState.currentHighlight.lineId);
  ASSERT_EQ(1u, fake.pages.size());
  EXPECT_EQ(1u, OpsOf(fake.pages[0], DRAW_HIGHLIGHT).size());
  EXPECT_EQ(1, fake.blits);
  EXPECT_EQ(lineTable.lineStart[12], viewState.chapterTopOffset[1]);

  settings.placementMode = PLACEMENT_BOOK;  // the hit's spread
  Window(200, 110);
  ASSERT_GT(Lay(1), 0);
  hit.position = lineTable.lineStart[25];
  RenderPage(1, &hit, RenderToHighlight);
  EXPECT_EQ(20, viewState.topLine);

  // Without a hit there is nothing to move to.
  EXPECT_EQ(RENDER_NOTHING, RenderPage(1, nullptr, RenderToHighlight));
}

// A shown title makes the render arm the title timer and capture the title rows 2 to 12 on side 0.
// When the timer is refused (id 0), the render only draws and disarms.
TEST_F(TextViewTest, RenderArmsTheTitleTimerWhenTheTitleIsShown) {
  LoadChapterOne({Title(u"Title"), Verse(u"abc", 1)});
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  fake.timerId = TITLE_TIMER_ID;
  EXPECT_EQ(RENDER_TITLE_TIMER, RenderPage(1, nullptr, RenderShow));
  EXPECT_EQ(std::vector<unsigned>{TITLE_TIMER_RENDER_MS}, fake.timerRequests);
  EXPECT_EQ((std::vector<int>{2, 12, 0}), fake.titleCaptures);
  EXPECT_EQ(TITLE_TIMER_ID, viewState.titleTimerArmed);
  fake.timerId = 0;  // the animation option is off
  EXPECT_EQ(RENDER_DRAWN, RenderPage(1, nullptr, RenderShow));
  EXPECT_EQ(0u, viewState.titleTimerArmed);
  EXPECT_FALSE(viewState.renderBusy);

  // Offscreen renders do not reach the window; a busy render draws nothing.
  const int blits = fake.blits;
  RenderPage(1, nullptr, RenderOffscreen);
  EXPECT_EQ(blits, fake.blits);
  viewState.renderBusy = true;
  EXPECT_EQ(RENDER_NOTHING, RenderPage(1, nullptr, RenderShow));
  // BlitPage copies nothing while a render is busy.
  BlitPage(nullptr, nullptr);
  EXPECT_EQ(blits, fake.blits);
  viewState.renderBusy = false;
  fake.surfaceWidth = 10;  // the surface is not the client's size
  EXPECT_EQ(RENDER_NOTHING, RenderPage(1, nullptr, RenderShow));
}

// Chapter -1 is the front cover and chapter 2 the back cover; the closed book's side swaps with
// slot 0's reading direction. Each cover render blits once and draws no page, and an offscreen one
// does not blit.
TEST_F(TextViewTest, ClosedBookFacesTheReadingDirection) {
  LoadChapterOne(ShortRecords(3));
  Window(200, 102);
  struct {
    int chapter, rtl, side;
  } cases[] = {{-1, 0, 1}, {2, 0, 0}, {-1, 1, 0}, {2, 1, 1}};
  for (const auto& c : cases) {
    loadedSlots[0].rightToLeft = c.rtl;
    EXPECT_EQ(RENDER_DRAWN, RenderPage(c.chapter, nullptr, RenderShow));
    EXPECT_EQ(c.side, fake.closedBookSide) << c.chapter << " " << c.rtl;
  }
  EXPECT_TRUE(fake.pages.empty());
  EXPECT_EQ(4, fake.blits);
  EXPECT_EQ(RENDER_DRAWN, RenderPage(2, nullptr, RenderOffscreen));
  EXPECT_EQ(4, fake.blits);
}

TEST_F(TextViewTest, NestedSizeAndRenderRequestsWaitForTheRunningOne) {
  LoadChapterOne(ShortRecords(30));
  Window(200, 102);
  // Showing or hiding the scroll bar sends WM_SIZE from inside the layout;
  // a message box inside a render may let another render in.
  static int nestedResults;
  nestedResults = 0;
  ViewSeam s = FakeSeam();
  // Calls the size handler from inside the layout's scroll-range update.
  s.setScrollRange = [](int maximum, int page, int pos) {
    fake.scrollMax = maximum;
    fake.scrollPage = page;
    OnViewSize(0);
    return fake.scrollPos = ClampScroll(pos);
  };
  // Tries a second render and blit from inside the first render's draw.
  s.drawPage = [](const DrawList& page) {
    fake.pages.push_back(page);
    nestedResults += RenderPage(1, nullptr, RenderShow);
    BlitPage(nullptr, nullptr);
  };
  BindViewSeam(s);
  ASSERT_EQ(LAYOUT_DONE, Lay(1));
  EXPECT_TRUE(fake.pages.empty());  // the nested WM_SIZE did nothing
  EXPECT_EQ(0, fake.rebuilds);
  EXPECT_EQ(RENDER_DRAWN, RenderPage(1, nullptr, RenderShow));
  EXPECT_EQ(1u, fake.pages.size());
  // Each nested render returned 0, so the sum stays 0.
  EXPECT_EQ(0, nestedResults);
  EXPECT_EQ(1, fake.blits);  // the render's own copy only
}

TEST_F(TextViewTest, RebuildingMeasuresWithRedrawShowsThePageAgain) {
  LoadChapterOne(ShortRecords(30));
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  // Four slot-0 characters are placed in charList and counted in charCount before
  // RebuildMeasures(1) runs.
  const uint16_t run[] = {'c', 'b', 'a', ' '};
  std::memcpy(charList, run, sizeof run);
  std::memset(charCount, 0, sizeof charCount);
  charCount[0] = 4;
  GlyphSeam g = FakeGlyphs();
  g.fontMetrics = [](int, FontMetrics* out) {
    *out = {12, 10, 10};  // taller lines; no ABC widths: the widest character
    return true;
  };
  BindGlyphSeam(g);
  // The new metrics raise the line height to 12, so the chapter is laid out again at 8 lines a
  // page (100 / 12) and drawn once, still 30 lines long.
  ASSERT_EQ(MEASURES_DONE, RebuildMeasures(1));
  EXPECT_EQ(12, viewState.lineHeight);
  EXPECT_EQ(8, viewState.linesPerPage);  // laid out again with the new height
  ASSERT_EQ(1u, fake.pages.size());
  EXPECT_EQ(30, viewState.lineCount);
  // Reset so later tests start with no characters counted.
  charCount[0] = 0;
}

// ---- Mouse ------------------------------------------------------------------

struct CursorCase {
  // A pointer position and phase (0 for a press in these cases), the view's mode and grab state,
  // and the expected on-page flag, cursor and grab start.
  const char* name;
  ViewPoint point;
  int phase;
  bool selectMode, book, grabbing;
  bool onPage;
  int cursor;
  bool grab;
};

// In list view the client is 184 of 200 wide, so x 195 is over the scroll bar and off the page,
// and book pages split between x 91 and 92. At x 30, y 30 is the page-back corner, y 70 the
// page-forward one, and y 50 shows the open hand. A press at (100, 50) starts a grab, and while
// grabbing no cursor is chosen.
TEST(ViewCursor, FollowsThePointAndTheMode) {
  const CursorCase cases[] = {
      {"outside the window", {-1, 50}, 1, false, false, false, false, 0, false},
      {"select mode", {100, 50}, 0, true, false, false, true, CURSOR_TEXT_SELECT, false},
      {"book, right page", {92, 50}, 0, false, true, false, true, CURSOR_RIGHT_PAGE, false},
      {"book, left page", {91, 50}, 0, false, true, false, true, CURSOR_LEFT_PAGE, false},
      {"over the scroll bar", {195, 50}, 1, false, false, false, false, 0, false},
      {"page-back corner", {30, 30}, 1, false, false, false, true, CURSOR_PAGE_BACK, false},
      {"page-forward corner", {30, 70}, 1, false, false, false, true, CURSOR_PAGE_FORWARD, false},
      {"between the corners", {30, 50}, 1, false, false, false, false, CURSOR_OPEN_HAND, false},
      {"press starts a grab", {100, 50}, 0, false, false, false, true, CURSOR_GRABBING_HAND, true},
      {"grabbing keeps its cursor", {100, 50}, 1, false, false, true, false, 0, false},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    CursorInput in{};
    in.point = c.point;
    in.phase = c.phase;
    in.windowWidth = 200;
    in.windowHeight = 100;
    in.clientWidth = c.book ? 200 : 184;
    in.clientHeight = 100;
    in.selectMode = c.selectMode;
    in.bookView = c.book;
    in.grabScrolling = c.grabbing;
    const CursorDecision d = DecideViewCursor(in);
    EXPECT_EQ(c.onPage, d.onPage);
    EXPECT_EQ(c.cursor, d.cursor);
    EXPECT_EQ(c.grab, d.startGrab);
  }
  // With focus in another window the point is not on the page.
  CursorInput focus{};
  focus.point = {100, 50};
  focus.windowWidth = focus.clientWidth = 200;
  focus.windowHeight = focus.clientHeight = 100;
  focus.focusElsewhere = true;
  EXPECT_FALSE(DecideViewCursor(focus).onPage);
}

TEST_F(TextViewTest, GrabScrollingMovesByWholeLines) {
  LoadChapterOne(ShortRecords(50));
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  OnViewLeftDown({100, 60});
  EXPECT_TRUE(viewState.grabScrolling);
  OnViewMouseMove({100, 51});  // less than a line
  EXPECT_EQ(0, viewState.topLine);
  OnViewMouseMove({100, 25});  // 35 up: three lines
  EXPECT_EQ(3, viewState.topLine);
  EXPECT_EQ(lineTable.lineStart[3], viewState.chapterTopOffset[1]);
  OnViewMouseMove({100, 95});  // back down past the top: refused
  EXPECT_EQ(3, viewState.topLine);
  OnViewLeftUp({100, 95});
  EXPECT_FALSE(viewState.grabScrolling);
  EXPECT_EQ(CURSOR_OPEN_HAND, fake.cursor);
}

// In list view the bottom-left corner turns a page forward and the top-left one back, and the
// scroll bar follows. In book view a click on the right page turns forward for left-to-right text
// and back for right-to-left text, and a click in the top band does nothing.
TEST_F(TextViewTest, ClicksTurnPagesInBothViews) {
  LoadChapterOne(ShortRecords(50));
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  OnViewLeftDown({10, 90});  // bottom corner: forward
  EXPECT_EQ(10, viewState.topLine);
  EXPECT_EQ(10, fake.scrollPos);
  OnViewLeftDown({10, 10});  // top corner: back
  EXPECT_EQ(0, viewState.topLine);

  settings.placementMode = PLACEMENT_BOOK;
  Window(200, 110);
  ASSERT_GT(Lay(1), 0);
  OnViewLeftDown({150, 50});  // right page of a left-to-right book: forward
  EXPECT_EQ(20, viewState.topLine);
  OnViewLeftDown({150, 1});  // in the top band: nothing
  EXPECT_EQ(20, viewState.topLine);
  loadedSlots[0].rightToLeft = 1;  // the pages turn the other way
  OnViewLeftDown({150, 50});
  EXPECT_EQ(0, viewState.topLine);
}

// Releasing the right button clears the highlight, ends any selection and redraws once.
TEST_F(TextViewTest, RightButtonReleaseClearsTheHighlight) {
  LoadChapterOne(ShortRecords(5));
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  viewState.currentHighlight.length = 5;
  viewState.selecting = true;
  OnViewRightUp({100, 50});
  EXPECT_EQ(0u, viewState.currentHighlight.length);
  EXPECT_FALSE(viewState.selecting);
  EXPECT_EQ(1u, fake.pages.size());
}

// The same size without forcing does nothing, and forcing rebuilds the surface and draws. A
// shorter window, 52 high with 5 lines a page, lays out and rebuilds again. While layoutReady is
// false the handler draws nothing.
TEST_F(TextViewTest, ResizeLaysOutAgainOnlyWhenNeeded) {
  LoadChapterOne(ShortRecords(30));
  Window(200, 102);
  ASSERT_GT(Lay(1), 0);
  OnViewSize(2);  // same size, not forced: nothing
  EXPECT_TRUE(fake.pages.empty());
  OnViewSize(0);  // forced: background rebuilt, page drawn
  EXPECT_EQ(1, fake.rebuilds);
  EXPECT_EQ(1u, fake.pages.size());
  fake.clientHeight = fake.windowHeight = 52;  // smaller: new layout and surface
  OnViewSize(2);
  EXPECT_EQ(2, fake.rebuilds);
  EXPECT_EQ(5, viewState.linesPerPage);
  EXPECT_EQ(2u, fake.pages.size());
  viewState.layoutReady = false;  // a layout is under way
  OnViewSize(0);
  EXPECT_EQ(2u, fake.pages.size());
}

}  // namespace
