// The text view on Win32 with the installed texts and fonts: measures from
// GDI and Uniscribe, pages rendered into the DIB surface and checked on its
// pixels, and the view driven by its window messages.
#include <usp10.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "view_fixture.h"

namespace {

using viewtest::kSearch;
using viewtest::Messages;
using viewtest::ViewWin;

// The record of slot for chapter and verse (kind 22), or of its title (verse 0).
bool FindRecord(int slot, unsigned chapter, unsigned verse, TextRecord* found) {
  // Walks the records from HEADER_HQLINE until ReadRecord fails; each step skips the record's
  // length, one more unit and a header of HEADER_HQLINE, so `at` always lands on the next record's
  // header. The first match is copied into `found`, and false means no record matched.
  TextRecord r;
  for (uint32_t at = HEADER_HQLINE; ReadRecord(at, &r); at += r.length + 1 + HEADER_HQLINE) {
    // A nonzero verse matches only verse records and zero only title records, so a title is asked
    // for with verse 0 and a verse record numbered 0 is never found.
    const bool kind = verse ? r.kind == KIND_VERSE : r.kind == KIND_TITLE;
    if (kind && static_cast<int>(r.slot) == slot && r.chapter == chapter && r.verse == verse) {
      *found = r;
      return true;
    }
  }
  return false;
}

// A hit on the word-th word (from 0) of a record, as the search makes it.
CaseRecord HitOnWord(int slot, const TextRecord& r, int word) {
  // Each pass skips one word and then the spaces after it. For "in the name" and word 2, pass 0
  // leaves start at 3 and pass 1 leaves it at 7; end then runs to 11, giving length 4. A word past
  // the last one stops at r.length and gives length 0.
  uint32_t start = 0;
  for (int k = 0; k < word; ++k) {
    while (start < r.length && loadedText[r.offset + start] != ' ') ++start;
    while (start < r.length && loadedText[r.offset + start] == ' ') ++start;
  }
  uint32_t end = start;
  while (end < r.length && loadedText[r.offset + end] != ' ') ++end;
  // Value-initialised, so any field not set below stays zero.
  CaseRecord hit{};
  // The slot's code and the chapter are narrowed to 8 bits and the verse to 16, matching the field
  // sizes.
  hit.translation = static_cast<uint8_t>(loadedSlots[slot].code);
  hit.chapter = static_cast<uint8_t>(r.chapter);
  hit.lineId = r.line;
  // position counts from the start of loadedText, and lineOffset from the start of the record.
  hit.position = r.offset + start;
  hit.lineOffset = start;
  hit.length = end - start;
  hit.verse = static_cast<uint16_t>(r.verse);
  return hit;
}

// The page as the view last drew it from topLine.
DrawList CurrentPage(int chapter, const CaseRecord* hit) {
  DrawList page;
  // Rebuilt from viewState.topLine rather than read back from the surface, so it matches the
  // screen only after the render or Show that set that top line.
  BuildPageDrawList(chapter, viewState.topLine, hit, &page);
  return page;
}

// Returns the first op of that kind, as a pointer into page.ops; it is valid only while that list
// lives unchanged.
const DrawOp* FindOp(const DrawList& page, uint8_t kind) {
  for (const DrawOp& op : page.ops)
    if (op.kind == kind) return &op;
  return nullptr;
}

// ---- Measures ----------------------------------------------------------------------

TEST_F(ViewWin, WidthTablesAndLineHeightComeFromTheSlotFonts) {
  VIEW_LOAD({"ARABIC.TX_", "ENG_Q.TX_", "LATIN.TX_", "URDU.TX_"}, {-20, -14, -34, -24});
  // A memory DC compatible with the screen, so the fonts can be selected and measured without a
  // window.
  HDC dc = CreateCompatibleDC(nullptr);
  int32_t tallest = 0;
  std::vector<int32_t> heights;
  for (int s = 0; s < 4; ++s) {
    SCOPED_TRACE(loadedSlots[s].fileName);
    // The slot's font made again here, measured without the view's code.
    LOGFONTA lf = {};
    lf.lfHeight = slotFonts[s].height;
    lf.lfWidth = slotFonts[s].width;
    lf.lfWeight = slotFonts[s].weight;
    lf.lfCharSet = static_cast<BYTE>(loadedSlots[s].charset);
    lf.lfQuality = slotFonts[s].quality;
    lf.lfPitchAndFamily = slotFonts[s].pitchAndFamily;
    // Truncates the face name to LF_FACESIZE, terminator included.
    lstrcpynA(lf.lfFaceName, slotFonts[s].faceName, LF_FACESIZE);
    HFONT font = CreateFontIndirectA(&lf);
    // The previous object is kept so it can be selected back before the font is deleted, since a
    // font still selected into a DC should not be deleted.
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    int32_t height = tm.tmHeight;
    if (loadedSlots[s].rightToLeft) {
      // Amiri asks for its typographic line, far below its Windows cell.
      OUTLINETEXTMETRICW otm = {};
      // GetOutlineTextMetricsW needs otmSize filled in before the call.
      otm.otmSize = sizeof otm;
      ASSERT_TRUE(GetOutlineTextMetricsW(dc, sizeof otm, &otm));
      // otmDescent is negative, so subtracting it adds the descent: ascent 30, descent -10 and gap
      // 2 give 42.
      height = otm.otmAscent - otm.otmDescent + static_cast<int>(otm.otmLineGap);
      EXPECT_LT(height, tm.tmHeight);
    }
    EXPECT_EQ(height, slotMeasures[s].fontHeight);
    EXPECT_EQ(tm.tmAveCharWidth, slotMeasures[s].averageCharWidth);
    heights.push_back(height);
    tallest = std::max(tallest, height);
    if (!loadedSlots[s].rightToLeft) {
      // Only left-to-right slots are checked against the width table; shaped slots are measured
      // through shaping instead.
      for (wchar_t u : {L'a', L'e', L' ', L'.', L't'}) {
        ABCFLOAT abc;
        ASSERT_TRUE(GetCharABCWidthsFloatW(dc, u, u, &abc));
        // The float advance A+B+C is truncated toward zero and only its low 8 bits are compared,
        // so 7.6 becomes 7 and 300.2 becomes 44.
        EXPECT_EQ(static_cast<int>(abc.abcfA + abc.abcfB + abc.abcfC) & 0xFF,
                  slotMeasures[s].widthTable[u])
            << static_cast<char>(u);
      }
      // The table must reach index '@' before that entry can be read.
      ASSERT_GT(slotMeasures[s].tableSize, uint32_t{'@'});
      EXPECT_EQ(0, slotMeasures[s].widthTable['@']);  // not in the texts: never filled
      EXPECT_FALSE(slotMeasures[s].shaped);
    } else {
      EXPECT_TRUE(slotMeasures[s].shaped);
    }
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
  // Four different heights, and every line as high as the tallest.
  std::sort(heights.begin(), heights.end());
  // After sorting, adjacent_find returns end only when no two heights are equal, so this checks
  // that all four differ.
  EXPECT_EQ(heights.end(), std::adjacent_find(heights.begin(), heights.end()));
  EXPECT_EQ(tallest, viewState.lineHeight);
  // Integer halving: a line height of 41 gives 20.
  EXPECT_EQ(tallest / 2, viewState.halfLineHeight);
  ASSERT_TRUE(Show(2));
  // The product must be the largest multiple of the line height within kHeight - 2. With kHeight
  // 600 and a line height of 41 that is 598 / 41 = 14 lines, or 574 pixels.
  EXPECT_EQ(viewState.lineHeight * viewState.linesPerPage,
            (kHeight - 2) / viewState.lineHeight * viewState.lineHeight);
}

TEST_F(ViewWin, RightToLeftAdvancesAddUpToTheShapedWidth) {
  VIEW_LOAD({"ARABIC.TX_", "URDU.TX_"});
  // Every record of a long chapter, through the glyph seam as layout asks.
  std::vector<int32_t> advances;
  int records = 0;
  TextRecord r;
  for (uint32_t at = HEADER_HQLINE; ReadRecord(at, &r); at += r.length + 1 + HEADER_HQLINE) {
    // Only non-empty records of chapter 2 are measured; the walk itself is the same as in
    // FindRecord.
    if (r.chapter != 2 || !r.length) continue;
    const int32_t width = MeasureRightToLeft(r.slot, loadedText + r.offset, r.length, &advances);
    // One advance per UTF-16 unit, even where shaping joins several units into one glyph.
    ASSERT_EQ(r.length, advances.size());
    ASSERT_EQ(width, std::accumulate(advances.begin(), advances.end(), 0)) << r.verse;
    // More than one pixel per unit on average, so a width that collapsed to near zero fails here.
    ASSERT_GT(width, static_cast<int32_t>(r.length));
    ++records;
  }
  EXPECT_GT(records, 500);

  // Checked against Uniscribe's own string measure on the short first chapter.
  HDC dc = MeasureDC();
  for (unsigned verse = 1; verse <= 7; ++verse) {
    ASSERT_TRUE(FindRecord(0, 1, verse, &r));
    const int32_t width = MeasureRightToLeft(0, loadedText + r.offset, r.length, &advances);
    // Slot 0's font must be in the DC for Uniscribe to shape with the same face the view uses.
    HGDIOBJ old = SelectObject(dc, SlotFontHandle(0));
    SCRIPT_STRING_ANALYSIS ssa = nullptr;
    // Charset -1 tells Uniscribe the text is Unicode. SSA_GLYPHS asks for shaping and SSA_RTL for
    // right-to-left order, and the glyph buffer is sized at twice the length plus 16.
    ASSERT_EQ(S_OK, ScriptStringAnalyse(dc, loadedText + r.offset, static_cast<int>(r.length),
                                        2 * r.length + 16, -1, SSA_GLYPHS | SSA_RTL, 0, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, &ssa));
    // The analysed string's total extent; cx is its width in pixels.
    const SIZE* size = ScriptString_pSize(ssa);
    ASSERT_NE(nullptr, size);
    EXPECT_EQ(size->cx, width) << "verse " << verse;
    // The analysis is freed before the font is put back, so it never refers to an unselected font.
    ScriptStringFree(&ssa);
    SelectObject(dc, old);
  }
}

TEST_F(ViewWin, LongRecordsAreMeasuredInPieces) {
  VIEW_LOAD({"ARABIC.TX_"});
  TextRecord r;
  ASSERT_TRUE(FindRecord(0, 1, 1, &r));
  std::vector<uint16_t> text;
  // Repeats verse 1 with a trailing space until there are at least 25000 units. A 40-unit verse
  // takes 41 units per copy, so the loop stops after 610 copies at 25010 units.
  while (text.size() < 25000) {
    text.insert(text.end(), loadedText + r.offset, loadedText + r.offset + r.length);
    text.push_back(' ');
  }
  std::vector<int32_t> one, advances;
  const int32_t verseWidth = MeasureRightToLeft(0, loadedText + r.offset, r.length, &one);
  const int32_t width =
      MeasureRightToLeft(0, text.data(), static_cast<uint32_t>(text.size()), &advances);
  ASSERT_EQ(text.size(), advances.size());
  EXPECT_GT(width, 0);  // the pieces' widths, each kept in 16 bits as placement reports them
  // Every copy of the verse measures as the verse alone, across the cuts too.
  const size_t copies = text.size() / (r.length + 1);
  std::vector<int32_t> spaceAdvance;
  const uint16_t blank = ' ';
  const int32_t space = MeasureRightToLeft(0, &blank, 1, &spaceAdvance);
  // If cutting the long text into pieces changed any width near a cut, the sum would no longer
  // equal the copies times one verse and one space.
  EXPECT_EQ(static_cast<int32_t>(copies) * (verseWidth + space),
            std::accumulate(advances.begin(), advances.end(), 0));
}

// ---- Pages ---------------------------------------------------------------------------

struct HitCase {
  const char* name;
  const char* file;
  // The verse within chapter 1, and the hit's word counted from 0 within it.
  unsigned verse;
  int word;
};

TEST_F(ViewWin, HighlightedHitShowsTheSearchColourOnItsLine) {
  const HitCase cases[] = {
      {"Arabic", "ARABIC.TX_", 5, 1},
      {"English", "ENG_Q.TX_", 5, 2},
  };
  // Each case loads its own file, and the TearDown and SetUp at the end of the loop give the next
  // case a fresh fixture.
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    VIEW_LOAD({c.file});
    settings.shownChapter = 1;
    // The chapter must be laid out before a page of it can be rendered.
    ASSERT_NE(LAYOUT_NOTHING, LayoutChapter(1, LayoutFromStart));
    TextRecord r;
    ASSERT_TRUE(FindRecord(0, 1, c.verse, &r));
    const CaseRecord hit = HitOnWord(0, r, c.word);
    ASSERT_GT(hit.length, 1u);
    ASSERT_NE(RENDER_NOTHING, RenderPage(1, &hit, RenderToHighlight));
    const DrawList page = CurrentPage(1, &hit);
    const DrawOp* mark = FindOp(page, DRAW_HIGHLIGHT);
    ASSERT_NE(nullptr, mark);
    const int lh = viewState.lineHeight;
    auto search = [](int x, int y) { return SearchColoured(x, y); };
    // Counts search-coloured pixels in a band one line high around the highlight op, with 3 pixels
    // of slack on each side.
    const int onLine = Count(search, mark->x - 3, mark->y, mark->x + mark->width + 3, mark->y + lh);
    const int all = Count(search, 0, 0, kWidth, kHeight);
    // More than three coloured pixels per highlighted unit.
    EXPECT_GT(onLine, 3 * static_cast<int>(hit.length));
    // Equal counts mean no search-coloured pixel lies outside that band.
    EXPECT_EQ(all, onLine) << "search colour off the hit's line";
    // The rest of the line is still in the text colour.
    auto ink = [](int x, int y) { return Ink(x, y); };
    // Ink anywhere on the hit's line must exceed a quarter of the highlighted count, so the
    // highlight has not swallowed the whole line.
    EXPECT_GT(Count(ink, 0, mark->y, kWidth, mark->y + lh), onLine / 4);
    Shot(std::string("view-hit-").append(c.name).c_str());
    TearDown();
    SetUp();
  }
}

TEST_F(ViewWin, BookViewFillsThePageOfTheFirstLanguageFirst) {
  for (const char* first : {"ARABIC.TX_", "ENG_Q.TX_"}) {
    SCOPED_TRACE(first);
    // When Arabic comes first, English is the second slot, and the other way round.
    const bool rtl = std::string(first) == "ARABIC.TX_";
    VIEW_LOAD({first, rtl ? "ENG_Q.TX_" : "ARABIC.TX_"});
    settings.placementMode = PLACEMENT_BOOK;
    ASSERT_TRUE(Show(2));
    const DrawList page = CurrentPage(2, nullptr);
    ASSERT_FALSE(page.ops.empty());
    const DrawOp& top = page.ops.front();  // the chapter's title, slot 0
    EXPECT_EQ(0, top.line);
    // The title sits in the right half when the first language reads right to left.
    EXPECT_EQ(rtl, top.x >= kWidth / 2);
    EXPECT_TRUE(page.titleSeen);
    EXPECT_EQ(rtl ? 1 : 0, page.titleSide);
    // The title's ink is centred in the first page, and the other page goes on
    // from where the first one ends.
    const int lh = viewState.lineHeight;
    const int half = pageSurface.width / 2;
    // Each page is inset 6 pixels from its outer edge and from the spine. With a width of 800,
    // right to left gives 406 to 794, and left to right gives 6 to 394.
    const int left = rtl ? half + 6 : 6, right = rtl ? pageSurface.width - 6 : half - 6;
    int sum = 0, n = 0;
    // Averages the x of every ink pixel in the first line below the top margin.
    for (int y = viewState.topMargin; y < viewState.topMargin + lh; ++y)
      for (int x = left; x < right; ++x)
        if (Ink(x, y)) sum += x, ++n;
    ASSERT_GT(n, 20);
    // The tolerance is a sixth of a page: 66 pixels when half is 400.
    EXPECT_NEAR((left + right) / 2, sum / n, half / 6);
    int lastFirst = -1, firstSecond = 1 << 30;
    for (const DrawOp& op : page.ops) {
      // An op is on the first page when its half of the surface matches the reading direction.
      const bool onFirst = (op.x >= half) == rtl;
      if (onFirst)
        lastFirst = std::max<int>(lastFirst, op.line);
      else
        firstSecond = std::min<int>(firstSecond, op.line);
    }
    // Every line on the first page comes before every line on the second.
    EXPECT_LT(lastFirst, firstSecond);
    if (rtl) Shot("view-book-arabic-first");
    TearDown();
    SetUp();
  }
}

TEST_F(ViewWin, ClosedBookFacesTheReadingDirection) {
  VIEW_LOAD({"ARABIC.TX_", "ENG_Q.TX_"});
  settings.placementMode = PLACEMENT_BOOK;
  ASSERT_TRUE(Show(1));
  // Chapter -1 stands for the place in front of the first chapter.
  settings.shownChapter = -1;
  ASSERT_EQ(RENDER_DRAWN, RenderPage(-1, nullptr, RenderShow));
  // In front of the first chapter the book lies on the left for Arabic...
  auto lit = [](int x, int y) {
    const uint8_t* p = Pixel(x, y);
    // A pixel counts as lit when any of its first three bytes is nonzero.
    return p[0] | p[1] | p[2] ? 1 : 0;
  };
  EXPECT_GT(Count(lit, 0, 0, kWidth / 2, kHeight), 1000);
  EXPECT_EQ(0, Count(lit, kWidth / 2, 0, kWidth, kHeight));
  Shot("view-closed-book");
  // ... and behind the last one on the right.
  settings.shownChapter = static_cast<int>(chapterCount);
  ASSERT_EQ(RENDER_DRAWN, RenderPage(settings.shownChapter, nullptr, RenderShow));
  EXPECT_EQ(0, Count(lit, 0, 0, kWidth / 2, kHeight));
  EXPECT_GT(Count(lit, kWidth / 2, 0, kWidth, kHeight), 1000);
  // Without the picture nothing is drawn.
  CopyBounded(installDirectory, APP_PATH_SIZE, "Z:\\nowhere");
  pageSurface.reloadBook = true;
  EXPECT_EQ(RENDER_NOTHING, RenderPage(settings.shownChapter, nullptr, RenderShow));
}

TEST_F(ViewWin, MissingPageImageSwitchesTheOptionOff) {
  // A scratch install with an empty images folder, so the default picture is not there either.
  const std::string install = viewtest::ScratchName("tarva-view-noimage");
  std::filesystem::remove_all(install);
  std::filesystem::create_directories(install + "\\images");
  CopyBounded(installDirectory, APP_PATH_SIZE, install.c_str());
  // The title is the caption of the message box checked below.
  CopyBounded(appTitle, APP_TITLE_SIZE, "TARVA 8.24");
  settings.backgroundImage = 1;
  CopyBounded(settings.pageBackgroundImage, sizeof settings.pageBackgroundImage, "C:\\gone.bmp");
  // The rebuild finds neither the set picture nor the default one, reports that once and falls
  // back to the plain colour.
  RebuildPageSurface(300, 200, PALETTE_SAVED);
  ASSERT_EQ(1u, Messages().size());
  EXPECT_EQ(kBackgroundImageMessage, Messages()[0].text);
  EXPECT_EQ("TARVA 8.24", Messages()[0].caption);
  EXPECT_EQ(RPT_ICONSTOP, Messages()[0].flags);
  EXPECT_EQ(0, settings.backgroundImage);
  int w, h;
  ASSERT_TRUE(PageSurfaceSize(&w, &h));  // the plain colour instead
  EXPECT_EQ(0xFF, pageSurface.blocks.background[0]);

  // With the default picture in place, a wrong path falls back to it.
  BmpImage picture;
  ASSERT_TRUE(MakeBmpImage(&picture, 7, 5));
  // BMP pixels are stored blue, green, red, so byte k + 2 of each 3-byte pixel is red.
  for (size_t k = 0; k < picture.pixels.size(); k += 3) picture.pixels[k + 2] = 200;  // red
  ASSERT_EQ(BMP_OK, WriteBmpFile((install + "\\images\\page.bmp").c_str(), picture));
  Messages().clear();
  settings.backgroundImage = 1;
  CopyBounded(settings.pageBackgroundImage, sizeof settings.pageBackgroundImage, "C:\\gone.bmp");
  // This time the default picture exists, so the rebuild takes it without any message.
  RebuildPageSurface(300, 200, PALETTE_SAVED);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(1, settings.backgroundImage);
  EXPECT_STREQ((install + "\\images\\page.bmp").c_str(), settings.pageBackgroundImage);
  // The background block's red byte holds the 200 written above.
  EXPECT_EQ(200, pageSurface.blocks.background[2]);
  std::filesystem::remove_all(install);
}

TEST_F(ViewWin, ShadowsTouchOnlyTheTextsEdges) {
  VIEW_LOAD({"ENG_Q.TX_"});
  ASSERT_TRUE(Show(1));
  // A copy of the surface rendered without shadows, to compare with after they are turned on.
  std::vector<uint8_t> plain(pageSurface.bits, pageSurface.bits + pageSurface.blocks.imageSize);
  settings.textShadows = 1;
  ASSERT_NE(RENDER_NOTHING, RenderPage(1, nullptr, RenderShow));
  size_t changed = 0, offPlainInk = 0;
  const uint8_t* bg = pageSurface.blocks.background.data();
  // Compares pixel by pixel, 3 bytes at a time.
  for (size_t k = 0; k + 2 < plain.size(); k += 3) {
    if (std::memcmp(&plain[k], pageSurface.bits + k, 3) == 0) continue;
    ++changed;
    // Only pixels next to ink change, and never into background elsewhere.
    if (std::memcmp(&plain[k], bg + k, 3) != 0) ++offPlainInk;
  }
  EXPECT_GT(changed, 100u);
  EXPECT_EQ(0u, offPlainInk) << "the pass must not change ink, only its neighbours";
}

// ---- Window messages ----------------------------------------------------------------

TEST_F(ViewWin, KeysAndScrollBarMoveThePage) {
  VIEW_LOAD({"ARABIC.TX_", "ENG_Q.TX_"});
  ASSERT_TRUE(Show(2));
  const int page = viewState.linesPerPage;
  const int lines = viewState.lineCount;
  // At least three pages of lines, so paging cannot run into the end.
  ASSERT_GT(lines, 3 * page);
  SendMessageA(view_, WM_KEYDOWN, VK_NEXT, 0);
  // Page down moves one line less than a page, keeping one line in view: 14 lines per page give a
  // top line of 13.
  EXPECT_EQ(page - 1, viewState.topLine);
  EXPECT_EQ(viewState.topLine, GetScrollPos(view_, SB_VERT));
  SendMessageA(view_, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(page, viewState.topLine);
  // A thumb position past the last line is ignored and the top line stays where it was.
  SendMessageA(view_, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, lines + 5), 0);  // past the end
  EXPECT_EQ(page, viewState.topLine);
  SendMessageA(view_, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
  EXPECT_EQ(40, viewState.topLine);
  SendMessageA(view_, WM_KEYDOWN, VK_END, 0);  // the scroll bar keeps the last page whole
  // With 300 lines and 14 per page, End gives a top line of 287.
  EXPECT_EQ(lines - page + 1, viewState.topLine);
  SendMessageA(view_, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(0, viewState.topLine);
  EXPECT_EQ(lineTable.lineStart[0], viewState.chapterTopOffset[2]);
  // The surface follows the client, which the scroll bar narrowed.
  RECT rc;
  GetClientRect(view_, &rc);
  EXPECT_EQ(rc.right, pageSurface.width);
  EXPECT_LT(rc.right, kWidth);
}

TEST_F(ViewWin, ClicksTurnPagesThroughTheSheet) {
  VIEW_LOAD({"ENG_Q.TX_"});
  settings.pagingAnimation = 1;  // five frames
  for (int placement : {PLACEMENT_LIST, PLACEMENT_BOOK}) {
    SCOPED_TRACE(placement);
    settings.placementMode = placement;
    ASSERT_TRUE(Show(2));
    const bool book = placement == PLACEMENT_BOOK;
    // A click turns a whole spread in the book view and a whole page in the list view.
    const int step = book ? viewState.linesPerSpread : viewState.linesPerPage;
    // In the book view the click lands in the middle of the right page; in the list view it lands
    // near the bottom-left corner.
    const int x = book ? pageSurface.width * 3 / 4 : 10;
    const int y = book ? kHeight / 2 : kHeight - 10;
    SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(view_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    // Unlike page down, a click moves by the full step, with no line kept.
    EXPECT_EQ(step, viewState.topLine);
    // After the sheet has turned the surface holds exactly the new page.
    std::vector<uint8_t> turned(pageSurface.bits, pageSurface.bits + pageSurface.blocks.imageSize);
    ASSERT_NE(RENDER_NOTHING, RenderPage(2, nullptr, RenderOffscreen));
    EXPECT_TRUE(std::equal(turned.begin(), turned.end(), pageSurface.bits));
    if (book) Shot("view-book-turned");
  }
}

TEST_F(ViewWin, DraggingThePageScrollsByWholeLines) {
  VIEW_LOAD({"ENG_Q.TX_"});
  ASSERT_TRUE(Show(2));
  const int lh = viewState.lineHeight;
  const int x = kWidth / 2, y = kHeight / 2;
  // A button press in the middle of the page starts grab scrolling and captures the mouse.
  SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  EXPECT_TRUE(viewState.grabScrolling);
  EXPECT_EQ(view_, GetCapture());
  // Half a line of movement is below one line, so nothing scrolls yet.
  SendMessageA(view_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - lh / 2));  // not a line yet
  EXPECT_EQ(0, viewState.topLine);
  // Moving up 3 lines and 2 pixels scrolls exactly 3 lines; the extra pixels are dropped.
  SendMessageA(view_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 3 * lh - 2));
  EXPECT_EQ(3, viewState.topLine);
  EXPECT_EQ(3, GetScrollPos(view_, SB_VERT));
  // Releasing the button ends the grab and releases the capture.
  SendMessageA(view_, WM_LBUTTONUP, 0, MAKELPARAM(x, y - 3 * lh - 2));
  EXPECT_FALSE(viewState.grabScrolling);
  EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(ViewWin, CursorsFollowThePointer) {
  VIEW_LOAD({"ENG_Q.TX_"});
  ASSERT_TRUE(Show(2));
  // The cursors are looked up by number; until they are in the resources
  // the system's stand in.
  struct CursorCase {
    int x, y;
    LPCSTR expected;
  } cases[] = {
      {kWidth / 2, kHeight / 2, IDC_HAND},  // the open hand: the page can be dragged
      {10, 10, IDC_UPARROW},                // the page-back corner
      {10, kHeight - 10, IDC_UPARROW},      // the page-forward corner
  };
  for (const CursorCase& c : cases) {
    // Moves the pointer with no button pressed, so only the cursor changes.
    SendMessageA(view_, WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
    // System cursors loaded with no module are shared handles, so the handles can be compared
    // directly.
    EXPECT_EQ(LoadCursorA(nullptr, c.expected), GetCursor()) << c.x << "," << c.y;
  }
  // Select mode shows the I-beam in the middle of the page; the second toggle puts the mode back.
  ToggleSelectMode();
  SendMessageA(view_, WM_MOUSEMOVE, 0, MAKELPARAM(kWidth / 2, kHeight / 2));
  EXPECT_EQ(LoadCursorA(nullptr, IDC_IBEAM), GetCursor());
  ToggleSelectMode();
}

TEST_F(ViewWin, TitleAnimationRunsOnItsTimerAndStopsForInput) {
  VIEW_LOAD({"ENG_Q.TX_"});
  settings.titleAnimation = 1;
  SetFocus(view_);
  settings.shownChapter = 1;
  ASSERT_NE(LAYOUT_NOTHING, LayoutChapter(1, LayoutFromStart));
  // With the animation on, rendering a title page arms the title timer instead of finishing at
  // once.
  ASSERT_EQ(RENDER_TITLE_TIMER, RenderPage(1, nullptr, RenderShow));
  EXPECT_EQ(unsigned{TITLE_TIMER_ID}, viewState.titleTimerArmed);
  ASSERT_GT(pageSurface.blocks.title.count, 10);
  // Drains the thread's queue so that only the message posted next is waiting.
  auto pump = [] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  };
  pump();
  // A key waiting for the main window stops it before the first column.
  PostMessageA(main_, WM_KEYDOWN, VK_SPACE, 0);
  // A key waiting in the queue makes the timer handler paint no column and disarm the timer.
  EXPECT_EQ(0, OnTitleTimer(main_));
  EXPECT_EQ(0u, viewState.titleTimerArmed);
  pump();
  // A render in between takes the timer away: nothing runs.
  ASSERT_EQ(RENDER_TITLE_TIMER, RenderPage(1, nullptr, RenderShow));
  settings.titleAnimation = 0;
  // A render with the animation off draws the title at once, so the timer handler then finds
  // nothing to run.
  ASSERT_EQ(RENDER_DRAWN, RenderPage(1, nullptr, RenderShow));
  EXPECT_EQ(0, OnTitleTimer(main_));
  // Mere mouse movement lets it run to the end.
  settings.titleAnimation = 1;
  ASSERT_EQ(RENDER_TITLE_TIMER, RenderPage(1, nullptr, RenderShow));
  pump();
  // Mouse movement is waiting in the queue this time, and it does not stop the animation.
  PostMessageA(main_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  int columns = 0;
  // Only title columns holding at least two entries are counted as columns the handler paints.
  for (int i = 0; i < pageSurface.blocks.title.count; ++i)
    columns += pageSurface.blocks.title.column[i].count >= 2;
  const int painted = OnTitleTimer(main_);
  EXPECT_GT(painted, 0);
  // Another test's window taking the focus meanwhile stops it early, rightly.
  if (GetFocus() == view_) {
    EXPECT_EQ(columns, painted);
  }
}

TEST_F(ViewWin, SelectionIsCopiedIntoTheSearchBox) {
  VIEW_LOAD({"ENG_Q.TX_"});
  ASSERT_TRUE(Show(1));
  ToggleSelectMode();
  // An EDIT control made a child of the main window, to act as the search box.
  HWND box = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, main_, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, box);
  const DrawList page = CurrentPage(1, nullptr);
  const DrawOp* verse = nullptr;  // the first verse's text
  for (const DrawOp& op : page.ops)
    if (op.kind == DRAW_TEXT && op.x > TEXT_GAP + 4 && op.count > 20) {
      verse = &op;
      break;
    }
  ASSERT_NE(nullptr, verse);
  const int y = verse->y + viewState.lineHeight / 2;
  // Drags from 2 to 160 pixels into the verse along the middle of its line.
  auto drag = [&] {
    SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(verse->x + 2, y));
    SendMessageA(view_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(verse->x + 160, y));
    SendMessageA(view_, WM_LBUTTONUP, 0, MAKELPARAM(verse->x + 160, y));
  };
  // The box has to be set before the drag for the selection to be copied into it.
  SetTextViewSearchBox(box);
  drag();
  wchar_t text[300] = {};
  GetWindowTextW(box, text, 300);
  uint16_t expected[SEARCH_TEXT_SIZE];
  ASSERT_GT(SelectionSearchText(expected, SEARCH_TEXT_SIZE), 5);
  // The 16-bit buffer is read as wchar_t, which is 16 bits on Windows.
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(expected)), std::wstring(text));
  EXPECT_GT(Count([](int x, int yy) { return SearchColoured(x, yy); }, 0, 0, kWidth, kHeight), 50);
  // Without a search box (the chapter list is not made yet) the highlight stays.
  SetTextViewSearchBox(nullptr);
  // The highlight is cleared first, so any length seen afterwards comes from this drag alone.
  viewState.currentHighlight = CaseRecord{};
  drag();
  EXPECT_GT(viewState.currentHighlight.length, 5u);
  DestroyWindow(box);
}

// ---- Scripts and faces -------------------------------------------------------------

TEST_F(ViewWin, BengaliIsShapedAndDrawnWhereItIsMeasured) {
  VIEW_LOAD({"BANGLA.TX_"});
  EXPECT_TRUE(slotMeasures[0].shaped);
  TextRecord r;
  ASSERT_TRUE(FindRecord(0, 1, 2, &r));
  std::vector<int32_t> advances;
  // MeasureRightToLeft is also the measure for shaped left-to-right text.
  const int32_t shaped = MeasureRightToLeft(0, loadedText + r.offset, r.length, &advances);
  // Conjuncts and vowel signs: the table of single characters overstates it.
  EXPECT_LT(shaped, static_cast<int32_t>(WidthTableSum(loadedText + r.offset, r.length, 0)));
  ASSERT_TRUE(Show(1));
  const DrawList page = CurrentPage(1, nullptr);
  int checked = 0;
  for (const DrawOp& op : page.ops) {
    // Only longer text ops are checked: at least 10 units and 100 pixels wide.
    if (op.kind != DRAW_TEXT || op.count < 10 || op.width < 100) continue;
    int right = -1;
    // Finds the rightmost ink pixel in the op's line band, from the op's x to the right edge.
    for (int y = op.y; y < op.y + viewState.lineHeight; ++y)
      for (int x = op.x; x < kWidth; ++x)
        if (Ink(x, y)) right = std::max(right, x);
    // Where the drawn ink ends must lie within 6 pixels of where the measure says the op ends.
    EXPECT_NEAR(op.x + op.width, right, 6) << "line " << op.line;
    ++checked;
  }
  EXPECT_GT(checked, 3);
  Shot("view-bengali");
}

TEST_F(ViewWin, FallbackFaceDrawsWhatTheFontLacks) {
  VIEW_LOAD({"CHINESSE.TX_"});
  EXPECT_STREQ("Droid Sans Fallback", SlotFaceName(0));
  const FontFallback* fallback = SlotFallback(0);
  ASSERT_NE(nullptr, fallback->font);
  // The lacks table must reach index 0x201C before that entry is read.
  ASSERT_GT(fallback->size, 0x201Cu);
  EXPECT_TRUE(fallback->lacks[0x201C]);  // left double quotation mark
  EXPECT_TRUE(fallback->lacks['(']);
  // A common ideograph is not marked as lacking, whenever the table reaches that far.
  EXPECT_FALSE(fallback->size > 0x4E00 && fallback->lacks[0x4E00]);
  // Its width comes from the face that draws it.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, fallback->font);
  ABCFLOAT abc;
  ASSERT_TRUE(GetCharABCWidthsFloatW(dc, 0x201C, 0x201C, &abc));
  // The fallback font's advance, truncated but not masked, must equal the table entry.
  EXPECT_EQ(static_cast<int>(abc.abcfA + abc.abcfB + abc.abcfC),
            slotMeasures[0].widthTable[0x201C]);
  SelectObject(dc, old);
  DeleteDC(dc);
  ASSERT_TRUE(Show(0));  // the preamble: Latin text in a Chinese slot
  Shot("view-chinese-preamble");
  ASSERT_TRUE(Show(2));
  Shot("view-chinese");
}

TEST(ViewFonts, ShippedFacesAreAddedForTheProgramAlone) {
  const std::string folder = viewtest::ScratchName("tarva-view-fonts");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // A real font is copied into the scratch folder, next to a file that is not a font.
  std::filesystem::copy_file(
      viewtest::WinPath("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"),
      folder + "\\NotoSans-Regular.ttf");
  std::FILE* note = std::fopen((folder + "\\OFL.txt").c_str(), "w");
  ASSERT_NE(nullptr, note);
  std::fclose(note);
  // Only the font is loaded; the empty text file is not counted.
  EXPECT_EQ(1, LoadPrivateFonts(folder.c_str()));
  // A folder that does not exist loads nothing.
  EXPECT_EQ(0, LoadPrivateFonts((folder + "\\none").c_str()));
  // Removed with the same FR_PRIVATE flag it was added with, so the file can then be deleted.
  RemoveFontResourceExA((folder + "\\NotoSans-Regular.ttf").c_str(), FR_PRIVATE, nullptr);
  std::filesystem::remove_all(folder);
}

TEST_F(ViewWin, PaletteScreensDrawWithIndices) {
  VIEW_LOAD({"ENG_Q.TX_"});
  ASSERT_TRUE(Show(1));
  // An 8-bit screen is simulated only for the rebuild and render, then turned off again; the
  // surface keeps its 8 bits.
  OverrideScreenBits(8);
  RebuildPageSurface(pageSurface.width, pageSurface.height, PALETTE_SAVED);
  ASSERT_NE(RENDER_NOTHING, RenderPage(1, nullptr, RenderShow));
  OverrideScreenBits(0);
  EXPECT_EQ(8, pageSurface.bitCount);
  EXPECT_EQ(8, pageSurface.header[14]);
  // The default palette replaced the saved one; text differs from the page.
  uint8_t defaults[768];
  // 768 bytes: 256 entries of 3 bytes each.
  MakeDefaultPalette(defaults);
  EXPECT_EQ(0, std::memcmp(defaults, settings.palette, sizeof defaults));
  const uint8_t page = pageSurface.blocks.background[0];
  EXPECT_EQ(settings.backgroundIndex, page);
  size_t ink = 0;
  // At 8 bits each byte is one pixel index, so this counts pixels not in the page's index.
  for (size_t k = 0; k < pageSurface.blocks.imageSize; ++k) ink += pageSurface.bits[k] != page;
  EXPECT_GT(ink, 500u);
}

TEST_F(ViewWin, ColourChangeRebuildsWithTheDefaultPalette) {
  VIEW_LOAD({"ENG_Q.TX_"});
  ASSERT_TRUE(Show(1));
  SetColour(5, 1, 2, 3);
  // After a colour change the rebuild resets the palette to the default, marks the book picture
  // for reloading and sizes the surface to the client again.
  RebuildViewColours();
  uint8_t defaults[768];
  MakeDefaultPalette(defaults);
  EXPECT_EQ(0, std::memcmp(defaults, settings.palette, sizeof defaults));
  EXPECT_TRUE(pageSurface.reloadBook);
  RECT rc;
  GetClientRect(view_, &rc);
  EXPECT_EQ(rc.right, pageSurface.width);
  EXPECT_EQ(rc.bottom, pageSurface.height);
}

TEST_F(ViewWin, ListAndBookScreenshots) {
  VIEW_LOAD({"ARABIC.TX_", "ENG_Q.TX_"});
  ASSERT_TRUE(Show(2));
  Shot("view-list-arabic-english");
  settings.placementMode = PLACEMENT_BOOK;
  ASSERT_TRUE(Show(1));
  Shot("view-book-arabic-english");
  settings.colorizedBackground = 1;
  settings.textShadows = 1;
  // The surface is rebuilt after the colorized background is turned on, then the page is drawn
  // again.
  RebuildPageSurface(pageSurface.width, pageSurface.height, PALETTE_SAVED);
  ASSERT_NE(RENDER_NOTHING, RenderPage(1, nullptr, RenderShow));
  Shot("view-book-colorized-shadows");
}

TEST_F(ViewWin, FourLanguagesScreenshot) {
  VIEW_LOAD({"ARABIC.TX_", "ENG_Q.TX_", "LATIN.TX_", "URDU.TX_"});
  ASSERT_TRUE(Show(1));
  const DrawList page = CurrentPage(1, nullptr);
  int slots[MAX_SLOTS] = {};
  // Counts the text ops of each slot; every slot up to MAX_SLOTS must draw some text on the first
  // page.
  for (const DrawOp& op : page.ops) slots[op.slot] += op.kind == DRAW_TEXT;
  for (int s = 0; s < MAX_SLOTS; ++s) EXPECT_GT(slots[s], 0) << s;
  Shot("view-list-four-languages");
  // Page down, to record the page that follows.
  SendMessageA(view_, WM_KEYDOWN, VK_NEXT, 0);
  Shot("view-list-four-languages-next");
}

}  // namespace
