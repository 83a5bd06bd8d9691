/*
 * Breaks a loaded chapter's 16-bit text into lineTable lines by width, and builds each page of
 * those lines into a DrawList that a platform seam draws, shades, blits and animates. Window,
 * scroll bar, surface and timer work goes through the seam's function pointers, each checked
 * before use and skipped when unset. LayoutChapter runs BuildLines, sets the page metrics and
 * finds the top line from the chapter's remembered text offset; RenderPage builds the draw list
 * from viewState.topLine and hands it to the seam. Scroll, click and drag handlers move topLine,
 * set the scroll position, remember the top offset and render again; a drag in select mode turns
 * two points into the highlight record.
 */
#include "view/textview.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/report.h"
#include "app/settings.h"
#include "text/catalog.h"
#include "view/glyphs.h"

LineTable lineTable;
// layoutReady starts true, so OnViewSize acts on size messages that come before any layout.
ViewState viewState = [] {
  ViewState v{};
  v.layoutReady = true;
  return v;
}();
void* textViewWindow;
char verseMarkerText[MARKER_TEXT_SIZE];

namespace {

// All pointers are null until BindViewSeam replaces the whole set.
ViewSeam seam{};
// Per-unit advances of the whole record, indexed by distance from RecordRun.start; BeginRecord
// fills it for shaped records only.
std::vector<int32_t> recordAdvances;  // the record being laid out, right-to-left
std::vector<int32_t> rowAdvances;     // selection and highlight measuring
// Reused so its op storage survives between renders.
DrawList pageList;                    // reused by every render

constexpr int kCornerSize = 31;    // list view's page-turn corners: x, y < 31 ...
constexpr int kCornerBottom = 30;  // ... and y >= H - 30
constexpr int kBookTopBand = 3;
constexpr int kBookBottomBand = 10;
constexpr int kColumnSplitSlack = 4;  // selection: A.x against W/2 - 4
constexpr uint16_t kLongestLine = 0xFFFE;

void Message(const char* text) { ShowMessage(textViewWindow, text, nullptr, RPT_OK); }

// Past the end of the text reads as a line feed, so no scan can run off it.
inline uint16_t UnitAt(uint32_t offset) {
  return offset < loadedTextLength ? loadedText[offset] : uint16_t{'\n'};
}

uint32_t SkipSpaces(uint32_t offset) {
  while (offset < loadedTextLength && loadedText[offset] == ' ') ++offset;
  return offset;
}

uint32_t RecordTextEnd(uint32_t offset) {
  while (offset < loadedTextLength && loadedText[offset] != '\n') ++offset;
  return offset;
}

// The header in front of a record's text, never outside the text: offsets
// below the first record read the first header, past the end the last units.
const uint16_t* HeaderOf(uint32_t textOffset) {
  // With HEADER_HQLINE written H and a text length L of at least H, offset 0 reads from unit 0 and
  // any offset past L reads from unit L - H.
  const uint32_t top = std::max<uint32_t>(loadedTextLength, HEADER_HQLINE);
  return loadedText + std::clamp<uint32_t>(textOffset, HEADER_HQLINE, top) - HEADER_HQLINE;
}

bool IsBlank(int line) { return lineTable.lineLength[line] == BLANK_LINE; }
bool HasText(int line) { return lineTable.lineLength[line] >= 1 && !IsBlank(line); }
bool IsFirstLineOfRecord(int line) {
  return line == 0 || lineTable.recordStart[line] != lineTable.recordStart[line - 1];
}

bool SlotRightToLeft(int slot) {
  return slot >= 0 && slot < MAX_SLOTS && loadedSlots[slot].rightToLeft != 0;
}

// A verse marker stands in front of a verse's first line, never in the preamble.
int RecordMarkerWidth(const uint16_t* header, int chapter) {
  // Chapter 0 and non-verse records get no marker.
  if (RecordKindOf(header) != KIND_VERSE || chapter == 0) return 0;
  return VerseMarkerWidth(header + 1);
}

// An out-of-range slot is reported and replaced by slot 0, so callers can index the slot tables.
int ValidSlot(const uint16_t* header, const char* message) {
  const int slot = static_cast<int>(RecordSlotOf(header));
  if (slot < loadedCount && slot < MAX_SLOTS) return slot;
  Message(message);
  return 0;
}

bool ReadClient(int* w, int* h) {
  *w = *h = 0;
  if (!seam.clientSize || !seam.clientSize(w, h)) return false;
  // The size is also kept in viewState, where BuildPageDrawList reads clientWidth.
  viewState.clientWidth = *w;
  viewState.clientHeight = *h;
  return true;
}

bool SurfaceMatches(int w, int h) {
  int sw = 0, sh = 0;
  return seam.surfaceSize && seam.surfaceSize(&sw, &sh) && sw == w && sh == h;
}

void RebuildSurfaceIfChanged() {
  int w, h;
  ReadClient(&w, &h);
  // The rebuild runs only when the surface size differs from the client size.
  if (!SurfaceMatches(w, h) && seam.rebuildSurface) seam.rebuildSurface(w, h);
}

int SetScrollPosition(int position) {
  // Without a seam the requested position counts as accepted.
  return seam.setScrollPosition ? seam.setScrollPosition(position) : position;
}

// topLine as the scroll bar left it, kept inside the line table.
void TakeTopLine(int line) { viewState.topLine = std::clamp<int>(line, 0, viewState.lineCount); }

void RememberTop() {
  // The top line's text offset, not its index, is remembered, so a layout at another width finds
  // the same text again.
  if (ChapterShown())
    viewState.chapterTopOffset[settings.shownChapter] = lineTable.lineStart[viewState.topLine];
}

bool FirstSlotRightToLeft() { return loadedCount > 0 && loadedSlots[0].rightToLeft != 0; }

// ---- Layout -------------------------------------------------------------

struct RecordRun {
  int slot;
  bool shaped;  // measured by placement: right-to-left or a complex script
  const SlotMeasures* measures;
  int marker;
  uint32_t start;  // first text unit, where the advances begin
};

bool BeginRecord(uint32_t start, int chapter, const char* slotMessage, RecordRun* r) {
  // Reads the record's header for slot and marker width; false when the slot has no width table.
  // Shaped records are measured once here, from start to their line feed, into recordAdvances.
  const uint16_t* header = HeaderOf(start);
  r->slot = ValidSlot(header, slotMessage);
  r->marker = RecordMarkerWidth(header, chapter);
  r->measures = &slotMeasures[r->slot];
  if (!r->measures->widthTable) return false;
  r->shaped = SlotShaped(r->slot);
  r->start = start;
  if (r->shaped)
    MeasureRightToLeft(r->slot, loadedText + start, RecordTextEnd(start) - start, &recordAdvances);
  return true;
}

// Offsets beyond the measured record give width 0.
inline int CharWidth(const RecordRun& r, uint32_t offset) {
  if (r.shaped) {
    const uint32_t k = offset - r.start;
    return k < recordAdvances.size() ? recordAdvances[k] : 0;
  }
  return SlotCharWidth(*r.measures, UnitAt(offset));
}

// Breaks the chapter's text into lineTable; false when a record's width
// table is missing (the lines built so far stay).
bool BuildLines(int chapter, uint32_t start, uint32_t end, int32_t limit) {
  // count refers to viewState.lineCount, so each emitted line counts at once; lineStart and
  // recordStart also get an entry at count, one past the last line, which later code reads as the
  // end.
  uint16_t& count = viewState.lineCount;
  count = 0;
  lineTable.lineStart[0] = lineTable.recordStart[0] = start;
  lineTable.lineLength[0] = 0;
  if (start >= end) return true;  // an empty or damaged chapter: no header to read
  RecordRun r;
  if (!BeginRecord(start, chapter, "Unkown translation line(CT)1", &r)) return false;
  bool firstLine = true;
  uint32_t offset = start;

  // Each pass emits one text line, then a blank line for each separator record after it.
  while (offset < end && count < MaxChapterLines) {
    const int32_t indent = TEXT_GAP + (firstLine ? r.marker : 0);
    int32_t width = 0;
    // n is the units taken so far; brk is n just past the last space taken, 0 while the line has
    // no break point.
    uint32_t n = 0, brk = 0;
    bool ended = false, overflow = false;
    for (;;) {
      const uint16_t ch = UnitAt(offset + n);
      const bool full = indent + width >= limit;
      if (ch != ' ' && ch != '\n') {
        const int tableWidth = SlotCharWidth(*r.measures, ch);
        // A character that would reach the limit before any space was taken leaves no break point,
        // so the line is cut inside the word.
        if (brk == 0 && indent + width + tableWidth >= limit) {
          overflow = true;
          break;
        }
        // The fit test uses the table width; the width added is the shaped advance for shaped
        // records.
        width += r.shaped ? CharWidth(r, offset + n) : tableWidth;
        ++n;
      } else if (full) {
        if (brk == 0)
          overflow = true;
        else
          n = brk;
        break;
      } else if (ch == '\n') {
        ended = true;
        break;
      } else {
        width += CharWidth(r, offset + n);
        // A space is taken and becomes the new break point.
        brk = ++n;
      }
      // Limit 100, indent 10, letters 10 wide, spaces 5, text "abc def ghij": after h the width is
      // 90, indent plus width reaches 100, so n falls back to brk 8 and the line holds "abc def ",
      // 7 drawn units after trimming.
      if (indent + width >= limit) {
        if (brk == 0)
          overflow = true;
        else
          n = brk;
        break;
      }
      if (n >= kLongestLine) break;  // zero-width text: the 16-bit length still holds
    }
    // On a cut, units are given back one at a time until the line fits, keeping at least one unit.
    if (overflow) {
      while (n > 1 && indent + width >= limit) width -= CharWidth(r, offset + --n);
      if (n == 0) {
        // Not even one character fits; a line feed here ends the record.
        if (UnitAt(offset) == '\n')
          ended = true;
        else
          n = 1;
      }
    }

    // Emit the line.
    uint32_t drawn = n;
    while (drawn > 0 && UnitAt(offset + drawn - 1) == ' ') --drawn;
    // Trailing spaces are left out of the drawn length but still consumed by n.
    lineTable.lineLength[count] = static_cast<uint16_t>(drawn);
    ++count;
    uint32_t lineFeed = offset + n;
    // An ended record resumes RECORD_STEP units past its line feed; leading spaces of the next
    // line are skipped either way.
    offset = SkipSpaces(ended ? lineFeed + RECORD_STEP : lineFeed);
    if (!ended && offset < loadedTextLength && loadedText[offset] == '\n') {
      // Only spaces were left: the record ends with this line.
      ended = true;
      lineFeed = offset;
      offset = SkipSpaces(lineFeed + RECORD_STEP);
    }
    // recordStart of the following line: the next record when this one ended, else the current
    // record's start.
    uint32_t next = ended ? lineFeed + RECORD_STEP : r.start;
    lineTable.lineStart[count] = offset;
    lineTable.recordStart[count] = next;

    // Separator records: one blank line each.
    while (ended && count < MaxChapterLines && offset <= end && offset < loadedTextLength &&
           loadedText[offset] == '\n') {
      // A separator record begins with a line feed; each adds a BLANK_LINE entry and moves
      // RECORD_STEP past it.
      lineTable.lineLength[count] = BLANK_LINE;
      ++count;
      next = offset + RECORD_STEP;
      offset = SkipSpaces(next);
      lineTable.lineStart[count] = offset;
      lineTable.recordStart[count] = next;
    }

    if (ended) {
      firstLine = true;
      // The next record is opened only while text remains; a slot without a width table ends
      // layout with the table terminated after the lines built so far.
      if (offset < end && count < MaxChapterLines &&
          !BeginRecord(next, chapter, "Unkown translation line(CT)2", &r)) {
        lineTable.lineLength[count] = 0;
        return false;
      }
    } else {
      firstLine = false;
      const uint32_t index = offset - r.start;
      // For shaped records the next line should start inside the measured advances; otherwise the
      // index, advance count, taken units, offset and slot are reported.
      const uint32_t chars = r.shaped ? static_cast<uint32_t>(recordAdvances.size()) : 0;
      if (r.shaped && index >= chars && offset < end) {
        char text[96];
        std::snprintf(text, sizeof text, "From higher then To : %d, %d,   %d\n%lu, %d",
                      static_cast<int>(index), static_cast<int>(chars), static_cast<int>(n),
                      static_cast<unsigned long>(offset), r.slot);
        Message(text);
      }
    }
  }
  // A zero length after the last line ends the table.
  lineTable.lineLength[count] = 0;
  return true;
}

// The top line of the chapter's last page or spread.
int LastPageTop() {
  // List view: 95 lines at 40 per page give top 55. Book view takes the last partial spread: 95
  // lines at 40 per spread give 80, and 80 lines give 40.
  const int lines = viewState.lineCount;
  if (!BookView()) return std::max(lines - static_cast<int>(viewState.linesPerPage), 0);
  const int spread = viewState.linesPerSpread;
  if (lines == 0 || spread == 0) return 0;
  const int rest = lines % spread;
  return rest ? lines - rest : lines - spread;
}

// ---- Rendering ------------------------------------------------------------

struct Column {
  // side is the half, 0 or 1, reported with the first title for the shine.
  int left, right, side;
};

// The record a page line belongs to, as the walk draws it.
struct WalkRecord {
  int slot = 0;
  bool rightToLeft = false;
  bool shaped = false;
  bool centred = false;
  bool highlight = false;
  int marker = 0;
};

void ReadWalkRecord(int line, bool continuing, int chapter, const CaseRecord* highlight,
                    const Column& column, int y, DrawList* page, WalkRecord* r) {
  // Fills r for the record of line. continuing means the line carries on a record from above the
  // page top, so no marker is set and no empty-line message given. The first slot-0 title on the
  // page records its band and side in page.
  const uint16_t* header = HeaderOf(lineTable.recordStart[line]);
  const unsigned kind = RecordKindOf(header);
  r->slot =
      ValidSlot(header, continuing ? "CT0 - Fatal Error BEGIN 1" : "Unknown line translation(CT)4");
  r->rightToLeft = SlotRightToLeft(r->slot);
  r->shaped = SlotShaped(r->slot);
  r->centred = kind == KIND_TITLE || kind == KIND_OPENING;
  r->marker = 0;
  if (kind == KIND_TITLE && r->slot == 0 && !page->titleSeen) {
    page->titleSeen = true;
    page->titleTop = y;
    page->titleBottom = y + viewState.lineHeight;
    page->titleSide = column.side;
  }
  if (!continuing) {
    if (kind == KIND_VERSE && chapter != 0)
      r->marker = VerseMarkerWidth(header + 1);
    else if (!r->centred && kind != KIND_VERSE && chapter != 0)
      Message("File changed - Empty line detected 1");
  }
  // Highlighting needs a nonempty highlight whose chapter, translation code and line id all match
  // this record.
  r->highlight = highlight && highlight->length > 0 && highlight->chapter == chapter &&
                 highlight->translation == static_cast<uint16_t>(loadedSlots[r->slot].code) &&
                 highlight->lineId == RecordLineOf(header);
}

DrawOp MakeOp(uint8_t kind, const WalkRecord& r, int line, int x, int y) {
  DrawOp op{};
  op.kind = kind;
  op.slot = static_cast<uint8_t>(r.slot);
  op.rightToLeft = r.rightToLeft;
  op.colour = kind == DRAW_HIGHLIGHT ? DRAW_COLOUR_SEARCH : DRAW_COLOUR_TEXT;
  op.x = x;
  op.y = y;
  op.line = static_cast<uint16_t>(line);
  return op;
}

void DrawLine(int line, int y, const Column& column, bool firstOfRecord, const WalkRecord& r,
              const CaseRecord* highlight, DrawList* page) {
  const int marker = firstOfRecord ? r.marker : 0;
  if (marker) {
    DrawOp op = MakeOp(DRAW_MARKER, r, line, 0, y);
    // Right-to-left records put the marker at the column's right edge, others after the text gap
    // on the left.
    op.x = r.rightToLeft ? column.right - marker - 2 : column.left + TEXT_GAP;
    op.width = marker;
    std::snprintf(op.marker, sizeof op.marker, "%s", verseMarkerText);
    page->ops.push_back(op);
  }
  // Lines without text, blank lines among them, draw only their marker if any.
  if (!HasText(line)) return;
  const uint32_t start = lineTable.lineStart[line];
  const uint32_t length = lineTable.lineLength[line];
  const uint16_t* text = loadedText + start;
  int32_t w = 0;
  int x;
  // Right-to-left text ends at the right edge less marker and gap; shaped text starts after gap
  // and marker; centred text is centred on its measured width; plain text starts after gap and
  // marker and leaves w at 0.
  if (r.rightToLeft) {
    w = MeasureRightToLeft(r.slot, text, length, &rowAdvances);
    // Centring: a 100-wide line in a column from 0 to 400 starts at 150.
    x = r.centred ? column.left + (column.right - w - column.left) / 2
                  : column.right - w - marker - TEXT_GAP;
  } else if (r.shaped) {
    w = MeasureRightToLeft(r.slot, text, length, &rowAdvances);
    x = r.centred ? column.left + (column.right - w - column.left) / 2
                  : column.left + TEXT_GAP + marker;
  } else if (r.centred) {
    w = static_cast<int32_t>(WidthTableSum(text, length, r.slot));
    x = column.left + (column.right - w - column.left) / 2;
  } else {
    x = column.left + TEXT_GAP + marker;
  }
  DrawOp op = MakeOp(DRAW_TEXT, r, line, x, y);
  op.width = w;
  op.start = start;
  op.count = static_cast<uint16_t>(length);
  page->ops.push_back(op);

  if (!r.highlight) return;
  // The part of the highlight inside this line; none leaves the line unmarked.
  const HighlightPiece piece = ComputeHighlightPiece(start, length, highlight->position,
                                                     highlight->length, r.rightToLeft, loadedText);
  if (piece.count == 0) return;
  DrawOp mark = MakeOp(DRAW_HIGHLIGHT, r, line, x, y);
  mark.start = piece.start;
  mark.count = static_cast<uint16_t>(piece.count);
  if (r.rightToLeft) {
    const int32_t w2 = MeasureRightToLeft(r.slot, text, piece.skipped + piece.count, &rowAdvances);
    // w2 is the width of the line's text up to the mark's end, which lies w2 left of the line's
    // right edge; for a centred line that edge is x + w.
    mark.x = r.centred ? x + (w - w2) : column.right - w2 - marker - TEXT_GAP;
    mark.width = MeasureRightToLeft(r.slot, loadedText + piece.start, piece.count, &rowAdvances);
  } else if (r.shaped) {
    mark.x = x + MeasureRightToLeft(r.slot, text, piece.skipped, &rowAdvances);
    mark.width = MeasureRightToLeft(r.slot, loadedText + piece.start, piece.count, &rowAdvances);
  } else {
    // Skipped units 20, 30 and 15 wide put the mark at x + 65.
    mark.x = x + static_cast<int32_t>(WidthTableSum(text, piece.skipped, r.slot));
    mark.width = static_cast<int32_t>(WidthTableSum(loadedText + piece.start, piece.count, r.slot));
  }
  page->ops.push_back(mark);
}

// ---- Mouse ----------------------------------------------------------------

CursorDecision ApplyViewCursor(ViewPoint point, int phase) {
  CursorInput in{};
  in.point = point;
  in.phase = phase;
  in.focusElsewhere = seam.focusElsewhere && seam.focusElsewhere();
  // A window size the seam cannot give becomes 0 by 0, which DecideViewCursor treats as off the
  // page.
  if (!seam.windowSize || !seam.windowSize(&in.windowWidth, &in.windowHeight))
    in.windowWidth = in.windowHeight = 0;
  ReadClient(&in.clientWidth, &in.clientHeight);
  in.selectMode = viewState.selectMode;
  in.bookView = BookView();
  in.grabScrolling = viewState.grabScrolling;
  const CursorDecision d = DecideViewCursor(in);
  if (d.cursor && seam.setCursor) seam.setCursor(d.cursor);
  // A grab takes the focus, anchors at the point and captures the mouse, so moves outside the
  // window still scroll.
  if (d.startGrab) {
    if (seam.takeFocus) seam.takeFocus();
    viewState.grabAnchor = point;
    viewState.grabScrolling = true;
    if (seam.captureMouse) seam.captureMouse();
  }
  return d;
}

void ReleaseMouse() {
  if (seam.releaseMouse) seam.releaseMouse();
}

// The y band in which a press or a drag selects.
bool InSelectBand(int y) {
  // Half a line of slack above the top margin and below the bottom limit.
  return y > viewState.topMargin - viewState.halfLineHeight &&
         y < viewState.bottomLimit + viewState.halfLineHeight;
}

void RenderShown() { RenderPage(settings.shownChapter, nullptr, RenderShow); }

// A page or spread turned by a click, with the page-turn effect.
void ClickTurn(bool forward, int half) {
  const bool book = BookView();
  // One step is a spread in book view, a page in list view; TurnPage returns 0 when nothing moved.
  const int step = book ? viewState.linesPerSpread : viewState.linesPerPage;
  if (TurnPage(forward, step) == 0) return;
  KillTitleTimer();
  // In list view the scroll bar follows the new top, or is hidden when the turn left the chapters.
  if (!book) {
    if (ChapterShown())
      SetScrollPosition(viewState.topLine);
    else
      HideScrollBar(textViewWindow, viewState.layoutReady, 1);
  }
  // A layout during the turn may have changed the client size, so the surface is matched before
  // the effect renders into it.
  RebuildSurfaceIfChanged();
  const int rendered = seam.turnEffect ? seam.turnEffect(forward, half) : TURN_NO_BUFFERS;
  // Without turn buffers the page is simply rendered and shown.
  if (rendered == TURN_NO_BUFFERS) {
    RenderShown();
    KillTitleTimer();
    return;
  }
  BlitPage(textViewWindow, nullptr);
  // When the turn's render found a title to animate, the timer is armed with the turn's delay.
  if (rendered == RENDER_TITLE_TIMER && seam.setTitleTimer)
    viewState.titleTimerArmed = seam.setTitleTimer(TITLE_TIMER_TURN_MS);
}

}  // namespace

void BindViewSeam(const ViewSeam& newSeam) { seam = newSeam; }

bool BookView() { return settings.placementMode == PLACEMENT_BOOK; }

// Chapters stop one below TABLE_CHAPTERS, so chapterStart[chapter + 1] read by ChapterEnd stays
// inside the table.
bool ChapterShown() {
  return loadedText && settings.shownChapter >= 0 &&
         static_cast<uint32_t>(settings.shownChapter) < chapterCount &&
         settings.shownChapter < TABLE_CHAPTERS - 1;
}

uint32_t ChapterBegin(int chapter) {
  if (chapter < 0 || chapter >= TABLE_CHAPTERS) return HEADER_HQLINE;
  // Never below HEADER_HQLINE, so the first record's header lies inside the text.
  return std::max<uint32_t>(chapterStart[chapter][0], HEADER_HQLINE);
}

// The last chapter ends at the text's last line feed: its end mark (two units
// before the text's end) would cut two units off its last record.
uint32_t ChapterEnd(int chapter) {
  if (chapter < 0 || chapter >= TABLE_CHAPTERS - 1) return 0;
  uint32_t next = static_cast<uint32_t>(chapter) + 1 < chapterCount ? chapterStart[chapter + 1][0]
                                                                    : loadedTextLength;
  next = std::min(next, loadedTextLength);
  // Ends RECORD_STEP units before the next chapter's start, or before the text's end for the last
  // chapter; 0 when that start is below RECORD_STEP.
  return next >= RECORD_STEP ? next - RECORD_STEP : 0;
}

void SetVerticalMetrics(int windowHeight, bool bookView) {
  const int lh = std::max<int32_t>(viewState.lineHeight, 1);
  // Height 500, line height 18, list view: usable 498, area 27 lines or 486, top (500 - 486) / 2 =
  // 7 raised to 8, linesPerPage 27, linesPerSpread 54, bottomLimit 486 + 8 - 9 = 485.
  const int usable = windowHeight - (bookView ? 10 : 2);
  const int area = usable > 0 ? usable / lh * lh : 0;
  int top = (windowHeight - area) / 2;
  if (top & 1) ++top;
  viewState.topMargin = static_cast<uint16_t>(std::clamp(top, 0, 0xFFFF));
  // An area smaller than one line keeps the earlier page and spread counts.
  if (area >= 1) {
    viewState.linesPerPage = static_cast<uint16_t>(std::min(area / lh, 0xFFFF));
    viewState.linesPerSpread = static_cast<uint16_t>(std::min(2 * area / lh, 0xFFFF));
  }
  viewState.bottomLimit = area + viewState.topMargin - viewState.lineHeight / 2;
}

int LayoutChapter(int chapter, int mode) {
  if (!loadedText || chapter < 0 || static_cast<uint32_t>(chapter) >= chapterCount ||
      chapter >= TABLE_CHAPTERS - 1)
    return LAYOUT_NOTHING;
  int width = 0, height = 0;
  if (!seam.windowSize || !seam.windowSize(&width, &height) || width < MIN_VIEW_SIZE ||
      height < MIN_VIEW_SIZE)
    return LAYOUT_NOTHING;
  if (viewState.lineHeight < 1) return LAYOUT_NOTHING;  // measures not built yet
  const bool book = BookView();
  // Book view lays out each half of the width; list view the width less the scroll bar.
  const int column = book ? width / 2 : width - (seam.scrollBarWidth ? seam.scrollBarWidth() : 0);
  const int32_t limit = column - TEXT_GAP;

  // layoutReady stays false while lines are rebuilt and is set back on each return below.
  viewState.layoutReady = false;
  viewState.lineCount = 0;
  uint32_t start = chapterStart[chapter][0];
  if (start < HEADER_HQLINE) {
    start = HEADER_HQLINE;
    Message("Smaller then HEADER_HQLINE");
  }
  const uint32_t end = ChapterEnd(chapter);
  if (!BeginMeasuring()) {
    viewState.layoutReady = true;
    return LAYOUT_NOTHING;
  }
  const bool built = BuildLines(chapter, start, end, limit);
  EndMeasuring();
  if (!built) {
    // On failure the top line is held inside the lines built so far.
    viewState.topLine = std::min<int32_t>(viewState.topLine, viewState.lineCount);
    viewState.layoutReady = true;
    return LAYOUT_NOTHING;
  }

  SetVerticalMetrics(height, book);

  const int lines = viewState.lineCount;
  uint32_t& remembered = viewState.chapterTopOffset[chapter];
  const uint32_t first = lineTable.lineStart[0], last = lineTable.lineStart[lines];
  // LayoutFromStart, or a remembered offset before the first line, starts at the chapter start;
  // LayoutToEnd, or an offset at or past the table's end, starts at the last page.
  if (mode == LayoutFromStart || (mode == LayoutKeep && remembered < first)) {
    remembered = start;
  } else if (mode == LayoutToEnd || (mode == LayoutKeep && remembered >= last)) {
    remembered = lineTable.lineStart[LastPageTop()];
  }
  // The line holding the remembered offset: line starts only grow.
  const uint32_t* begin = lineTable.lineStart;
  const int found =
      static_cast<int>(std::upper_bound(begin, begin + lines + 1, remembered) - begin) - 1;
  if (found >= 0 && found < lines) {
    viewState.topLine = found;
  } else {
    viewState.topLine = 0;
    remembered = start;
  }

  if (!book) {
    // The scroll bar may adjust the top line, which is taken back clamped.
    if (seam.setScrollRange)
      TakeTopLine(seam.setScrollRange(lines, viewState.linesPerPage, viewState.topLine));
  } else {
    // Book view snaps the top down to a spread boundary: top 95 with 40 lines per spread becomes
    // 80.
    if (viewState.topLine > 0 && viewState.linesPerSpread > 0)
      viewState.topLine -= viewState.topLine % viewState.linesPerSpread;
    HideScrollBar(textViewWindow, 0, 1);
  }

  int cw, ch;
  ReadClient(&cw, &ch);
  int result = LAYOUT_DONE;
  // LAYOUT_NEW_SURFACE tells OnViewSize the surface is already rebuilt.
  if (!SurfaceMatches(cw, ch)) {
    if (seam.rebuildSurface) seam.rebuildSurface(cw, ch);
    result = LAYOUT_NEW_SURFACE;
  }
  viewState.layoutReady = true;
  return result;
}

HighlightPiece ComputeHighlightPiece(uint32_t lineStart, uint32_t lineLength, uint32_t position,
                                     uint32_t length, bool rightToLeft, const uint16_t* text) {
  HighlightPiece piece{lineStart, 0, 0};
  // Line at 1000 with 30 units: highlight 995 for 10 gives d -5, skip 0, count 5; highlight 1020
  // for 20 gives skip 20, count 10.
  const int64_t d = static_cast<int64_t>(position) - lineStart;
  // No overlap gives count 0 with start at the line start.
  if (length == 0 || lineLength == 0 || d >= lineLength || d + length <= 0) return piece;
  int64_t skip, count;
  if (d < 0) {
    skip = 0;
    count = std::min<int64_t>(d + length, lineLength);
  } else {
    skip = d;
    count = std::min<int64_t>(lineLength - d, length);
  }
  // Right-to-left pieces lose spaces at both ends.
  if (rightToLeft) {
    while (count > 0 && text[lineStart + skip] == ' ') ++skip, --count;
    while (count > 0 && text[lineStart + skip + count - 1] == ' ') --count;
  }
  piece.start = lineStart + static_cast<uint32_t>(skip);
  piece.count = static_cast<uint32_t>(count);
  piece.skipped = static_cast<int32_t>(skip);
  return piece;
}

// Walks lines from top down each column until bottomLimit, the table's end or a line past the
// chapter end; endLine is left at the first line not walked. Returns the op count, 0 without a
// chapter or a line height.
int BuildPageDrawList(int chapter, int top, const CaseRecord* highlight, DrawList* page) {
  page->ops.clear();
  page->topLine = top;
  page->endLine = top;
  page->titleSeen = false;
  page->titleTop = page->titleBottom = 0;
  page->titleSide = 0;
  if (!loadedText || chapter < 0 || static_cast<uint32_t>(chapter) >= chapterCount ||
      viewState.lineHeight < 1)
    return 0;
  const int lh = viewState.lineHeight;
  const int lines = viewState.lineCount;
  const int width = viewState.clientWidth;
  Column columns[2];
  int columnCount = 1;
  if (!BookView()) {
    columns[0] = {0, width, 0};
  } else {
    // With a right-to-left first language the right half is filled first.
    const Column left{0, width / 2, 0}, right{width / 2, width, 1};
    const bool rtl = FirstSlotRightToLeft();
    columns[0] = rtl ? right : left;
    columns[1] = rtl ? left : right;
    columnCount = 2;
  }
  const uint32_t end = ChapterEnd(chapter);
  // i runs on from the first column into the second, so a spread shows consecutive lines.
  int i = std::clamp(top, 0, lines);
  // topOfPage forces a record read at the first text line even mid-record, so the walk knows its
  // slot and direction.
  bool topOfPage = true;
  WalkRecord record;
  for (int k = 0; k < columnCount; ++k) {
    const Column& column = columns[k];
    int y = viewState.topMargin;
    bool newRecord = false;
    // Blank lines at a column's top are passed over, each a line of height.
    while (i < lines && IsBlank(i) && y <= viewState.bottomLimit) {
      ++i;
      y += lh;
      newRecord = true;
    }
    // Lines starting past the chapter end are not walked.
    while (y <= viewState.bottomLimit && i < lines && lineTable.lineStart[i] <= end) {
      if (IsBlank(i)) {  // only after a full column; nothing to draw
        ++i;
        y += lh;
        newRecord = true;
        continue;
      }
      // A line right after blank lines is treated as a record's first line.
      const bool firstOfRecord = newRecord || IsFirstLineOfRecord(i);
      if (topOfPage || firstOfRecord)
        ReadWalkRecord(i, !firstOfRecord, chapter, highlight, column, y, page, &record);
      topOfPage = false;
      DrawLine(i, y, column, firstOfRecord, record, highlight, page);
      y += lh;
      ++i;
      newRecord = false;
      while (y <= viewState.bottomLimit && i < lines && IsBlank(i) &&
             lineTable.lineStart[i] <= end) {
        ++i;
        y += lh;
        newRecord = true;
      }
    }
  }
  page->endLine = i;
  return static_cast<int>(page->ops.size());
}

void KillTitleTimer() {
  if (viewState.titleTimerArmed && seam.killTitleTimer)
    seam.killTitleTimer(viewState.titleTimerArmed);
  viewState.titleTimerArmed = 0;
}

int RenderPage(int chapter, const CaseRecord* highlight, int mode) {
  KillTitleTimer();
  int cw, ch;
  ReadClient(&cw, &ch);
  // Nothing is drawn when the surface does not match the client, the view is too small or a render
  // is already running.
  if (!SurfaceMatches(cw, ch)) return RENDER_NOTHING;
  if (mode == RenderToHighlight && !highlight) return RENDER_NOTHING;
  if (cw < MIN_VIEW_SIZE || ch < MIN_VIEW_SIZE || viewState.renderBusy) return RENDER_NOTHING;

  if (chapter < 0 || static_cast<uint32_t>(chapter) >= chapterCount) {
    HideScrollBar(textViewWindow, viewState.layoutReady, 1);
    RebuildSurfaceIfChanged();
    // The closed book faces the first language's reading direction, and the
    // other way in front of the first chapter.
    const int side = FirstSlotRightToLeft() == (chapter >= 0) ? 1 : 0;
    if (!seam.drawClosedBook || !seam.drawClosedBook(side)) return RENDER_NOTHING;
    if (mode != RenderOffscreen) BlitPage(textViewWindow, nullptr);
    return RENDER_DRAWN;
  }
  if (!loadedText || viewState.lineHeight < 1 || chapter >= TABLE_CHAPTERS - 1)
    return RENDER_NOTHING;

  // renderBusy makes BlitPage and a nested RenderPage do nothing until this page is drawn.
  viewState.renderBusy = true;
  const bool book = BookView();
  if (mode == RenderToHighlight) {
    viewState.currentHighlight = *highlight;
    const int lines = viewState.lineCount;
    const int lh = viewState.lineHeight;
    // shown is how many lines the page holds.
    const int shown = viewState.bottomLimit / lh;
    const uint32_t position = viewState.currentHighlight.position;
    int found = -1;
    if (lines >= 2) {
      const uint32_t* begin = lineTable.lineStart;
      // The highlight's line is the last whose start is at or below its position; the final line
      // is not accepted.
      const int i = static_cast<int>(std::upper_bound(begin, begin + lines, position) - begin) - 1;
      if (i >= 0 && i <= lines - 2) found = i;
    }
    int top = std::max(lines - shown, 0);
    if (found >= 0 && found + shown <= lines) top = found;
    if (book) {
      if (top > 0 && viewState.linesPerSpread > 0) top -= top % viewState.linesPerSpread;
    } else if (top >= 1) {
      // Show the verse from its first line when that still keeps the hit.
      int moved = lh;
      // Moving up stops at the record's first line or once the moved distance reaches bottomLimit.
      while (top > 0 && !IsFirstLineOfRecord(top) && moved < viewState.bottomLimit) {
        --top;
        moved += lh;
      }
    }
    viewState.topLine = top;
  }

  // The draw list marks viewState's highlight, so an earlier selection or search stays marked.
  BuildPageDrawList(chapter, viewState.topLine, &viewState.currentHighlight, &pageList);
  if (seam.drawPage) seam.drawPage(pageList);
  if (mode == RenderToHighlight) {
    if (!book) TakeTopLine(SetScrollPosition(viewState.topLine));
    RememberTop();  // a later re-layout keeps the hit in view
  }
  if (seam.textEffects) seam.textEffects();
  if (mode != RenderOffscreen && seam.blit) seam.blit(textViewWindow, nullptr);
  // Chapter 0 titles are not animated.
  const bool title = pageList.titleSeen && chapter != 0;
  if (title && seam.captureTitle)
    seam.captureTitle(pageList.titleTop, pageList.titleBottom, pageList.titleSide);
  viewState.renderBusy = false;
  if (title && seam.setTitleTimer) {
    viewState.titleTimerArmed = seam.setTitleTimer(TITLE_TIMER_RENDER_MS);
    // RENDER_TITLE_TIMER only when the timer was armed.
    if (viewState.titleTimerArmed) return RENDER_TITLE_TIMER;
  }
  return RENDER_DRAWN;
}

void BlitPage(void* window, void* dc) {
  // Nothing is copied during a render or when the surface size differs from the client.
  if (viewState.renderBusy || !seam.blit) return;
  int cw, ch;
  if (!ReadClient(&cw, &ch) || !SurfaceMatches(cw, ch)) return;
  seam.blit(window, dc);
}

int TurnPage(int forward, int step) {
  // Chapters counted stop below TABLE_CHAPTERS - 1, as in ChapterShown.
  const int count = static_cast<int>(std::min<uint32_t>(chapterCount, TABLE_CHAPTERS - 1));
  if (count < 1 || !loadedText) return 0;
  step = std::max(step, 1);  // a page never smaller than a line
  int& shown = settings.shownChapter;
  int result = 1;
  // Outside the chapters, shown becomes -1 or count, the closed book sides, with no lines; inside,
  // the chapter is laid out and its result returned.
  auto showChapter = [&](int chapter, int mode) {
    if (chapter < 0 || chapter >= count) {
      shown = chapter < 0 ? -1 : count;
      viewState.lineCount = 0;
      viewState.topLine = 0;
    } else {
      shown = chapter;
      result = LayoutChapter(chapter, mode);
    }
  };
  const int lines = viewState.lineCount;
  if (forward) {
    if (shown >= count) return 0;
    if (shown < 0) {
      showChapter(0, LayoutFromStart);
    } else {
      const int top = viewState.topLine + step;
      // Lines without text are passed over; when none with text remain from the new top on, the
      // next chapter opens at its start.
      int next = top;
      while (next < lines && !HasText(next)) ++next;
      if (top >= lines || next >= lines)
        showChapter(shown + 1, LayoutFromStart);
      else
        viewState.topLine = top;
    }
  } else {
    if (shown < 0) return 0;
    if (shown >= count) {
      showChapter(count - 1, LayoutToEnd);
    } else if (viewState.topLine >= step) {
      viewState.topLine -= step;
    } else {
      bool textAbove = false;
      for (int k = 0; k < viewState.topLine && !textAbove; ++k) textAbove = HasText(k);
      if (viewState.topLine >= 1 && textAbove)
        viewState.topLine = 0;
      else
        showChapter(shown - 1, LayoutToEnd);
    }
  }
  RememberTop();
  return result;
}

void GetVisibleRange(uint32_t* first, uint32_t* end) {
  *first = *end = 0;
  if (!ChapterShown()) return;
  const int lines = viewState.lineCount;
  // From the top line's start to the start of the line one page or spread below, or the table's
  // end when that passes the last line.
  const int top = std::clamp<int>(viewState.topLine, 0, lines);
  *first = lineTable.lineStart[top];
  if (!BookView()) {
    const int next = top + viewState.linesPerPage;
    *end = lineTable.lineStart[next < lines ? next : lines];
  } else {
    *end = lineTable.lineStart[std::min(top + viewState.linesPerSpread, lines)];
  }
}

void ResetView() {
  std::memset(viewState.chapterTopOffset, 0, sizeof viewState.chapterTopOffset);
  std::memset(lineTable.lineStart, 0, sizeof lineTable.lineStart);
  viewState.topLine = 0;
  viewState.lineCount = 0;
  viewState.renderBusy = false;
  viewState.currentHighlight = CaseRecord{};
}

void HideScrollBar(void* window, int ready, int redraw) {
  // layoutReady is false while the seam clears the bar, so size messages it causes are ignored;
  // then it takes ready.
  viewState.layoutReady = false;
  if (seam.clearScrollBar) seam.clearScrollBar(window, redraw);
  viewState.layoutReady = ready != 0;
}

int VerseMarkerWidth(const uint16_t* chapterUnit) {
  // The marker text goes to the shared verseMarkerText, which DrawLine copies; the next call
  // overwrites it.
  const int n = std::snprintf(verseMarkerText, sizeof verseMarkerText, "[%d.%d]",
                              static_cast<int>(chapterUnit[0]), static_cast<int>(chapterUnit[1]));
  // Kept in the low 8 bits: "[3.16]" is 6 characters, and with markerSizeBasis 24 gives 6 × 8 + 5
  // = 53.
  const int64_t estimate = static_cast<int64_t>(n) * (markerSizeBasis / 3) + 5;
  return static_cast<int>(static_cast<uint64_t>(estimate) & 0xFF);
}

bool ToggleSelectMode() {
  viewState.selectMode = !viewState.selectMode;
  return viewState.selectMode;
}

int ScrollTargetLine(unsigned code, int track, int topLine, int lineCount, int linesPerPage) {
  // Top 10, 100 lines, 27 per page: codes 3 and 34 give 36, codes 2 and 33 give 0, code 35 gives
  // 100, code 5 with a track past 100 gives -1; unknown codes give -1.
  int target;
  switch (code) {
    case 0:
    case 38:
      target = std::max(topLine - 1, 0);
      break;
    case 1:
    case 40:
      target = topLine + 1 > lineCount ? lineCount - 1 : topLine + 1;
      break;
    case 2:
    case 33:
      target = std::max(topLine - linesPerPage + 1, 0);
      break;
    case 3:
    case 34:
      target = topLine + linesPerPage - 1;
      if (target > lineCount) target = lineCount - 1;
      break;
    case 5:
      if (track > lineCount) return -1;
      target = track;
      break;
    case 35:
      target = lineCount;
      break;
    case 36:
      return 0;
    default:
      return -1;
  }
  return target < 0 ? -1 : target;
}

void OnViewScroll(unsigned code, int track) {
  // Codes above 40 are ignored.
  if (!ChapterShown() || code > 40) return;
  const int target =
      ScrollTargetLine(code, track, viewState.topLine, viewState.lineCount, viewState.linesPerPage);
  if (target < 0) return;
  TakeTopLine(SetScrollPosition(target));
  RememberTop();
  RenderShown();
}

CursorDecision DecideViewCursor(const CursorInput& in) {
  // Checks run in order: focus, outside the window, select mode, book halves, scroll bar, corners,
  // press.
  const CursorDecision no{false, 0, false};
  const ViewPoint p = in.point;
  if (in.focusElsewhere) return no;
  if (p.x < 0 || p.y < 0 || p.x >= in.windowWidth || p.y >= in.windowHeight) return no;
  if (in.selectMode) return {true, CURSOR_TEXT_SELECT, false};
  // Book view: the right-page cursor begins TEXT_GAP left of the middle.
  if (in.bookView)
    return {true, p.x + TEXT_GAP >= in.clientWidth / 2 ? CURSOR_RIGHT_PAGE : CURSOR_LEFT_PAGE,
            false};
  if (p.x >= in.clientWidth) return no;  // over the scroll bar
  // List view corners, 31 pixels wide: top-left turns back, bottom-left forward.
  if (p.x < kCornerSize && p.y < kCornerSize) return {true, CURSOR_PAGE_BACK, false};
  if (p.x < kCornerSize && p.y >= in.clientHeight - kCornerBottom)
    return {true, CURSOR_PAGE_FORWARD, false};
  // A press anywhere else on the page starts a grab.
  if (in.phase == CURSOR_PHASE_DOWN) return {true, CURSOR_GRABBING_HAND, true};
  // While a grab runs the cursor is left as it is.
  return {false, in.grabScrolling ? 0 : CURSOR_OPEN_HAND, false};
}

bool UpdateViewCursor(ViewPoint point, int phase) { return ApplyViewCursor(point, phase).onPage; }

void OnViewLeftDown(ViewPoint point) {
  const CursorDecision d = ApplyViewCursor(point, CURSOR_PHASE_DOWN);
  if (!d.onPage) {
    ReleaseMouse();
    return;
  }
  // A grab started; nothing else happens.
  if (d.startGrab) return;
  if (viewState.selectMode) {
    if (ChapterShown() && InSelectBand(point.y)) {
      viewState.selecting = true;
      viewState.selectionAnchor = point;
      if (seam.captureMouse) seam.captureMouse();
      if (seam.setCursor) seam.setCursor(CURSOR_TEXT_SELECT);
    }
  } else if (!BookView()) {
    // Only corner presses reach here with x below 31, since a press in the middle of that strip
    // starts a grab; y above 30 turns forward, else back.
    if (point.x < kCornerSize) ClickTurn(point.y > kCornerBottom, 0);
  } else if (point.y >= kBookTopBand && point.y < viewState.clientHeight - kBookBottomBand) {
    // Presses away from the top 3 and bottom 10 rows turn: the right half forward for
    // left-to-right, the reverse for right-to-left.
    const bool right = point.x >= viewState.clientWidth / 2;
    ClickTurn(right != FirstSlotRightToLeft(), right ? 1 : 0);
  }
  if (seam.takeFocus) seam.takeFocus();
}

void OnViewMouseMove(ViewPoint point) {
  if (viewState.grabScrolling) {
    const int lh = viewState.lineHeight;
    // Whole lines only: line height 18, anchor y 200, pointer 160 give delta 2, moving forward.
    // The anchor moves only when the top does, so smaller drags add up.
    const int delta = lh > 0 ? (viewState.grabAnchor.y - point.y) / lh : 0;
    const int target = viewState.topLine + delta;
    if (delta != 0 && target >= 0 && target < viewState.lineCount) {
      viewState.grabAnchor = point;
      TakeTopLine(SetScrollPosition(target));
      RememberTop();
      RenderShown();
    }
    return;
  }
  // Leaving the page releases the capture.
  if (!UpdateViewCursor(point, CURSOR_PHASE_MOVE)) ReleaseMouse();
  if (viewState.selectMode && viewState.selecting && ChapterShown() && InSelectBand(point.y) &&
      SelectFromPoints(viewState.selectionAnchor, point))
    RenderShown();
}

void OnViewLeftUp(ViewPoint point) {
  // Ending a grab restores the open hand.
  if (viewState.grabScrolling) {
    ReleaseMouse();
    viewState.grabScrolling = false;
    if (seam.setCursor) seam.setCursor(CURSOR_OPEN_HAND);
    return;
  }
  if (!UpdateViewCursor(point, CURSOR_PHASE_UP)) {
    ReleaseMouse();
    viewState.selecting = false;
    return;
  }
  if (viewState.selectMode && viewState.selecting) {
    viewState.selecting = false;
    ReleaseMouse();
    // The search box belongs to the chapter list window, which may not exist.
    if (seam.setSearchText) {
      uint16_t text[SEARCH_TEXT_SIZE];
      SelectionSearchText(text, SEARCH_TEXT_SIZE);
      seam.setSearchText(text);
    }
  }
}

void OnViewRightDown(ViewPoint point) {
  if (!UpdateViewCursor(point, CURSOR_PHASE_DOWN)) {
    ReleaseMouse();
    viewState.selecting = false;
  }
}

void OnViewRightUp(ViewPoint point) {
  viewState.currentHighlight = CaseRecord{};
  ReleaseMouse();
  viewState.selecting = false;
  viewState.grabScrolling = false;
  if (seam.setCursor) seam.setCursor(CURSOR_OPEN_HAND);
  UpdateViewCursor(point, CURSOR_PHASE_UP);
  RenderShown();
}

void OnViewSize(unsigned kind) {
  // Minimized windows and sizes during a layout are ignored.
  if (kind == SIZE_KIND_MINIMIZED || !viewState.layoutReady) return;
  int cw, ch;
  if (!ReadClient(&cw, &ch) || cw <= 0 || ch <= 0) return;
  // Kind 0 goes on even when the size already matches.
  if (SurfaceMatches(cw, ch) && kind != 0) return;
  const int laid = ChapterShown() ? LayoutChapter(settings.shownChapter, LayoutKeep) : 0;
  // The surface is rebuilt unless the layout already did it.
  if (laid != LAYOUT_NEW_SURFACE && seam.rebuildSurface) seam.rebuildSurface(cw, ch);
  RenderShown();
}

int SelectFromPoints(ViewPoint anchor, ViewPoint point) {
  if (!ChapterShown()) return 0;
  int cw, ch;
  if (!ReadClient(&cw, &ch) || cw < MIN_VIEW_SIZE || ch < MIN_VIEW_SIZE) return 0;
  const int lh = viewState.lineHeight;
  const int lines = viewState.lineCount;
  if (lh < 1 || lines < 1) return 0;
  const bool book = BookView();
  auto rowOf = [&](ViewPoint p) {
    // Lines are drawn from their top (TA_TOP): a point belongs to the line
    // whose band holds it, not to the one whose top is nearest.
    const int numerator = p.y - viewState.topMargin;
    return (numerator > 0 ? numerator / lh : 0) + viewState.topLine;
  };
  int rowA = rowOf(anchor), rowB = rowOf(point);
  // The anchor's column decides both rows' column; the column filled second adds half a spread to
  // the rows.
  const bool secondColumn = anchor.x >= cw / 2 - kColumnSplitSlack;
  if (book && secondColumn != FirstSlotRightToLeft()) {
    rowA += viewState.linesPerSpread / 2;
    rowB += viewState.linesPerSpread / 2;
  }
  // A press below the last line selects nothing; a drag past it stops there.
  if (rowA >= lines || IsBlank(rowA)) return 0;
  rowB = std::clamp(rowB, 0, lines - 1);
  bool severalRows = rowA != rowB;
  const bool forward = rowA < rowB;
  // The far row walks back toward the anchor until it is in the anchor's record, so a selection
  // never leaves one record.
  while (rowB != rowA && lineTable.recordStart[rowB] != lineTable.recordStart[rowA])
    rowB += forward ? -1 : 1;

  const uint32_t record = lineTable.recordStart[rowA];
  const uint16_t* header = HeaderOf(record);
  const int slot = static_cast<int>(RecordSlotOf(header));
  if (slot >= loadedCount || slot >= MAX_SLOTS) return 0;
  const int chapter = settings.shownChapter;
  // The header's chapter must be the one shown.
  if (header[1] != chapter) return 0;
  const unsigned kind = RecordKindOf(header);
  const bool centred = kind == KIND_TITLE || kind == KIND_OPENING;
  // Centred records select within the anchor row.
  if (centred) {
    rowB = rowA;
    severalRows = false;
  }
  const bool rtl = SlotRightToLeft(slot);
  const bool shaped = SlotShaped(slot);

  int left = 0, right = cw;
  if (book) {
    if (anchor.x < cw / 2 - kColumnSplitSlack)
      right = cw / 2;
    else
      left = cw / 2;
  }
  // Characters of row left of x, measured from where the row is drawn.
  auto countLeftOf = [&](int row, int x) {
    // Starts from the row's drawn x for its case, then counts the units whose advance ends left of
    // x.
    const uint32_t start = lineTable.lineStart[row];
    const int length = lineTable.lineLength[row];
    const uint16_t* text = loadedText + start;
    const int marker = IsFirstLineOfRecord(row) ? RecordMarkerWidth(header, chapter) : 0;
    int32_t w;
    if (shaped)
      w = MeasureRightToLeft(slot, text, length, &rowAdvances);
    else
      w = static_cast<int32_t>(WidthTableSum(text, length, slot));
    int sum;
    if (centred)
      sum = left + (right - w - left) / 2;
    else if (rtl)
      sum = right - slotMeasures[slot].averageCharWidth - w - marker - TEXT_GAP;
    else
      sum = left + TEXT_GAP + marker;
    // Row starting at 10, units 8 wide, x 35: 18, 26 and 34 are passed and 42 reaches x, so 3
    // units count.
    int k = 0;
    for (; k < length && text[k] != '\n'; ++k) {
      const int step = shaped ? rowAdvances[k] : SlotCharWidth(slotMeasures[slot], text[k]);
      if (sum + step >= x) break;
      sum += step;
    }
    return k;
  };

  int countA = countLeftOf(rowA, anchor.x);
  // Across rows the far row counts to its end going forward, or from its start going back.
  int countB;
  if (severalRows)
    countB = forward ? lineTable.lineLength[rowB] : 0;
  else
    countB = countLeftOf(rowA, point.x);
  if (!severalRows && countA == countB) return 0;
  // Right-to-left rows run from the right: measured counts are mirrored.
  if (rtl) {
    // Mirroring: a 30-unit row with count 5 gives 25.
    countA = lineTable.lineLength[rowA] - countA;
    if (!severalRows) countB = lineTable.lineLength[rowA] - countB;
  }
  int64_t first, length;
  // One row at 1000 with counts 3 and 8 gives first 1003 and length 5.
  if (!severalRows) {
    first = static_cast<int64_t>(lineTable.lineStart[rowA]) + std::min(countA, countB);
    length = std::abs(countA - countB);
  } else if (forward) {
    first = static_cast<int64_t>(lineTable.lineStart[rowA]) + countA;
    length = static_cast<int64_t>(lineTable.lineStart[rowB]) + countB - first;
  } else {
    first = static_cast<int64_t>(lineTable.lineStart[rowB]) + countB;
    length = static_cast<int64_t>(lineTable.lineStart[rowA]) + countA - first;
  }
  if (length <= 0) return 0;

  // The selection replaces the current highlight record.
  CaseRecord& h = viewState.currentHighlight;
  h.translation = static_cast<uint8_t>(loadedSlots[slot].code);
  h.chapter = static_cast<uint8_t>(chapter);
  h.length = static_cast<uint32_t>(length);
  h.position = static_cast<uint32_t>(first);
  h.lineOffset = static_cast<uint32_t>(first - record);
  h.lineId = RecordLineOf(header);
  h.verse = header[2];
  return 1;
}

int SelectionSearchText(uint16_t* out, int capacity) {
  // Copies at most the smallest of the highlight length, SEARCH_TEXT_MAX, what remains of the text
  // and capacity - 1, trims trailing spaces, line feeds, returns and tabs, terminates, and returns
  // the count kept.
  if (capacity < 1) return 0;
  const CaseRecord& h = viewState.currentHighlight;
  uint32_t n = 0;
  if (loadedText && h.position < loadedTextLength) {
    n = std::min<uint32_t>(h.length, SEARCH_TEXT_MAX);
    n = std::min<uint32_t>(n, loadedTextLength - h.position);
    n = std::min<uint32_t>(n, static_cast<uint32_t>(capacity - 1));
    std::memcpy(out, loadedText + h.position, n * sizeof(uint16_t));
  }
  while (n > 0 &&
         (out[n - 1] == ' ' || out[n - 1] == '\n' || out[n - 1] == '\r' || out[n - 1] == '\t'))
    --n;
  out[n] = 0;
  return static_cast<int>(n);
}
