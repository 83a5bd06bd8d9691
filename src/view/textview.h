// The text view of class TarvaEdit: breaks the shown chapter of the loaded
// text into display lines, walks a page of them into draw operations, and
// carries scrolling, page turning, selection and the highlighted run.
//
// Portable core; the platform comes in through two seams of function
// pointers that the Win32 side binds once, before the view is created:
//   - GlyphSeam (view/glyphs.h): fonts, GetTextMetricsW, GetCharABCWidthsFloatW,
//     and placement of right-to-left text (Uniscribe: order[i] = i with the
//     per-character advances, or GetCharacterPlacementW's order and dx);
//   - ViewSeam (below): the view's window and client size, its scroll bar,
//     the page surface, drawing a DrawList, the title timer, mouse capture,
//     cursors, focus, the page-turn effect and the search box.
// CreateTextView stores the window in textViewWindow, which owns the view's
// messages (ShowMessage, app/report.h). The loader's hooks (text/textdb.h)
// call RebuildMeasures(0) and ResetView.
// The window procedure stays thin: WM_PAINT -> BlitPage, WM_SIZE ->
// OnViewSize, WM_KEYDOWN / WM_VSCROLL -> OnViewScroll(LOWORD, HIWORD), the
// mouse messages -> OnViewLeftDown, OnViewMouseMove, OnViewLeftUp,
// OnViewRightDown, OnViewRightUp with client coordinates. Other windows call
// LayoutChapter, RenderPage, ResetView, GetVisibleRange and ToggleSelectMode.
// RenderPage hands the page to ViewSeam::drawPage as a DrawList: background
// copy first, then every op in order, text with the top of its line at
// (x, y), right-to-left runs right-aligned at x + width.
#pragma once

#include <cstdint>
#include <vector>

#include "find/caserecord.h"
#include "text/textdb.h"

enum : int {
  MaxChapterLines = 64000,
  LINE_TABLE_ENTRIES = 64020,
  BLANK_LINE = 0xFFFF,    // lineLength of a separator record's line
  TEXT_GAP = 8,           // column edge to text, and taken from the line limit
  MIN_VIEW_SIZE = 20,     // below this in either direction nothing is laid out or drawn
  RECORD_STEP = 6,        // a record's line feed to the next record's text
  SEARCH_TEXT_MAX = 254,  // characters a selection puts into the search box
  SEARCH_TEXT_SIZE = 260,
  MARKER_TEXT_SIZE = 16,
};

// LayoutChapter modes and results.
enum : int { LayoutKeep = 0, LayoutFromStart = 1, LayoutToEnd = 2 };
enum : int { LAYOUT_NOTHING = 0, LAYOUT_DONE = 1, LAYOUT_NEW_SURFACE = 2 };

// RenderPage modes and results.
enum : int { RenderToHighlight = 1, RenderShow = 2, RenderOffscreen = 3 };
enum : int { RENDER_NOTHING = 0, RENDER_DRAWN = 1, RENDER_TITLE_TIMER = 20 };

// Cursor resources.
enum : int {
  CURSOR_LEFT_PAGE = 3900,
  CURSOR_RIGHT_PAGE = 3901,
  CURSOR_PAGE_BACK = 3902,
  CURSOR_PAGE_FORWARD = 3903,
  CURSOR_TEXT_SELECT = 3906,
  CURSOR_OPEN_HAND = 3907,
  CURSOR_GRABBING_HAND = 3908,
};

enum : unsigned {
  TITLE_TIMER_ID = 8004,
  TITLE_TIMER_RENDER_MS = 2000,
  TITLE_TIMER_TURN_MS = 3000,
  SIZE_KIND_MINIMIZED = 1,  // SIZE_MINIMIZED
};

// One chapter's display lines; entry [lineCount] closes the table.
struct LineTable {
  uint32_t lineStart[LINE_TABLE_ENTRIES];
  uint16_t lineLength[LINE_TABLE_ENTRIES];  // drawn characters; BLANK_LINE for a separator
  uint32_t recordStart[LINE_TABLE_ENTRIES];
};
extern LineTable lineTable;

struct ViewPoint {
  int32_t x, y;
};

struct ViewState {
  uint16_t lineCount;
  int32_t topLine;
  uint16_t linesPerPage;
  uint16_t linesPerSpread;
  uint16_t topMargin;  // always even
  int32_t bottomLimit;
  int32_t lineHeight;  // the tallest font of the loaded slots
  int32_t halfLineHeight;
  uint32_t chapterTopOffset[TABLE_CHAPTERS];
  bool layoutReady;  // cleared while a layout or a scroll-range change runs
  bool renderBusy;
  bool selectMode;
  bool selecting;
  bool grabScrolling;
  ViewPoint grabAnchor;
  ViewPoint selectionAnchor;
  unsigned titleTimerArmed;  // timer id, 0 when none
  CaseRecord currentHighlight;
  int32_t clientWidth, clientHeight;
};
extern ViewState viewState;

// The TarvaEdit window (an HWND on Win32), owner of the view's messages.
extern void* textViewWindow;

// ---- Draw operations: a page as RenderPage decided it -------------------

enum : uint8_t { DRAW_TEXT = 0, DRAW_MARKER = 1, DRAW_HIGHLIGHT = 2 };
enum : uint8_t { DRAW_COLOUR_TEXT = 0, DRAW_COLOUR_SEARCH = 1 };  // text / search colour index

struct DrawOp {
  uint8_t kind;
  uint8_t slot;
  uint8_t colour;
  uint8_t rightToLeft;
  int32_t x, y;                   // top left of the run
  int32_t width;                  // measured width (shaped and centred runs), else 0
  uint32_t start;                 // text offset of the first character (text and highlight)
  uint16_t count;                 // characters
  uint16_t line;                  // display line index
  char marker[MARKER_TEXT_SIZE];  // "[%d.%d]" of a marker
};

struct DrawList {
  std::vector<DrawOp> ops;
  int32_t topLine;   // the first line of the page
  int32_t endLine;   // the line after the last one walked
  bool titleSeen;    // slot 0's chapter title is on this page
  int32_t titleTop;  // y of the title's line
  int32_t titleBottom;
  int32_t titleSide;  // 0 left or only column, 1 right
};

// ---- The platform seam ---------------------------------------------------

enum : int { TURN_NO_BUFFERS = -1 };

struct ViewSeam {
  bool (*windowSize)(int* width, int* height);  // the view's window rectangle
  bool (*clientSize)(int* width, int* height);
  int (*scrollBarWidth)();  // SM_CXHSCROLL
  // SIF_RANGE | SIF_PAGE | SIF_POS (minimum 0), redraw; returns the position taken.
  int (*setScrollRange)(int maximum, int page, int position);
  int (*setScrollPosition)(int position);            // SIF_POS, redraw; returns the position taken
  void (*clearScrollBar)(void* window, int redraw);  // range, page and position 0
  // The page surface: its size, false unless bits, background copy and header exist.
  bool (*surfaceSize)(int* width, int* height);
  void (*rebuildSurface)(int width, int height);
  // Clears the surface and draws the closed book on side 0 (left) or 1; 0: no picture.
  int (*drawClosedBook)(int side);
  void (*drawPage)(const DrawList& page);  // background copy, then the ops
  void (*textEffects)();                   // the shadow pass, when its option wants it
  void (*blit)(void* window, void* dc);    // surface to the window; dc null: a DC of its own
  void (*captureTitle)(int top, int bottom, int side);
  unsigned (*setTitleTimer)(unsigned ms);  // timer 8004; 0 when the animation option is off
  void (*killTitleTimer)(unsigned id);
  // The page-turn sequence after a click moved the page: renders the new page
  // with RenderOffscreen (or the closed book) and animates; returns that
  // render's result, or TURN_NO_BUFFERS when book view lacks its page buffers.
  int (*turnEffect)(int forward, int half);
  void (*setCursor)(int id);
  void (*captureMouse)();
  void (*releaseMouse)();
  void (*takeFocus)();
  // The focus window is neither the main window nor inside it, and the
  // cursor lies within it.
  bool (*focusElsewhere)();
  // Puts text into the search box; false when the chapter list window is not shown.
  bool (*setSearchText)(const uint16_t* text);
};
void BindViewSeam(const ViewSeam& seam);

// ---- Operations --------------------------------------------------------

// Lays out chapter (mode LayoutKeep / LayoutFromStart / LayoutToEnd): a
// LAYOUT_ result.
int LayoutChapter(int chapter, int mode);
// Draws chapter (or the closed book when it is not a chapter) with highlight
// for RenderToHighlight: a RENDER_ result.
int RenderPage(int chapter, const CaseRecord* highlight, int mode);
// Copies the surface to window when it is whole, the client's size, and no
// render runs.
void BlitPage(void* window, void* dc);
// Moves forward or backward by step lines, into the next or previous chapter
// or cover: the layout's result when one ran, else 1; 0 when nothing moved.
int TurnPage(int forward, int step);
// Text offsets of the first shown line and of the line after the last.
void GetVisibleRange(uint32_t* first, uint32_t* end);
void ResetView();
void HideScrollBar(void* window, int ready, int redraw);
// chapterUnit points at a header's chapter unit (the verse follows it).
// Formats verseMarkerText and returns the marker's width estimate (8 bits).
int VerseMarkerWidth(const uint16_t* chapterUnit);
extern char verseMarkerText[MARKER_TEXT_SIZE];
// The current highlight from a mouse drag: 1 when it was set.
int SelectFromPoints(ViewPoint anchor, ViewPoint point);
// Command 5204; returns the new state for the tool bar's check mark.
bool ToggleSelectMode();
// Kills timer 8004 when it is set (also for WM_ENTERIDLE and
// WM_QUERYENDSESSION of the main window).
void KillTitleTimer();

// ---- Pieces, exposed for the window side and for tests -------------------

// Offset of the last line feed of chapter (where its text ends).
uint32_t ChapterEnd(int chapter);
// The first text unit of chapter's slot-0 title, at least HEADER_HQLINE.
uint32_t ChapterBegin(int chapter);
// topMargin, linesPerPage, linesPerSpread and bottomLimit from the window height.
void SetVerticalMetrics(int windowHeight, bool bookView);
bool BookView();
bool ChapterShown();

// The new top line for a key or scroll-bar code (WM_KEYDOWN / WM_VSCROLL
// low word), track the thumb position; -1 when the request is ignored.
int ScrollTargetLine(unsigned code, int track, int topLine, int lineCount, int linesPerPage);
void OnViewScroll(unsigned code, int track);

enum : int { CURSOR_PHASE_DOWN = 0, CURSOR_PHASE_MOVE = 1, CURSOR_PHASE_UP = 2 };
struct CursorInput {
  ViewPoint point;  // client coordinates
  int phase;
  bool focusElsewhere;
  int windowWidth, windowHeight;  // the view's window rectangle
  int clientWidth, clientHeight;
  bool selectMode, bookView, grabScrolling;
};
struct CursorDecision {
  bool onPage;
  int cursor;      // 0: leave the cursor as it is
  bool startGrab;  // focus, capture, anchor and grabScrolling
};
CursorDecision DecideViewCursor(const CursorInput& in);
bool UpdateViewCursor(ViewPoint point, int phase);

void OnViewLeftDown(ViewPoint point);
void OnViewMouseMove(ViewPoint point);
void OnViewLeftUp(ViewPoint point);
void OnViewRightDown(ViewPoint point);
void OnViewRightUp(ViewPoint point);
void OnViewSize(unsigned kind);

// The run of a highlight on one line: characters [start, start + count) of
// the text; count 0 when the line shows none of it. lineLength must not be
// BLANK_LINE. Right-to-left pieces lose their spaces at both ends.
struct HighlightPiece {
  uint32_t start;
  uint32_t count;
  int32_t skipped;  // characters of the line before the piece
};
HighlightPiece ComputeHighlightPiece(uint32_t lineStart, uint32_t lineLength, uint32_t position,
                                     uint32_t length, bool rightToLeft, const uint16_t* text);

// The page from line top walked into draw operations for chapter, with
// highlight (or none). Returns the number of operations.
int BuildPageDrawList(int chapter, int top, const CaseRecord* highlight, DrawList* page);

// What a finished selection puts into the search box: up to SEARCH_TEXT_MAX
// units from the highlight, trailing spaces, line feeds, carriage returns
// and tabs removed, 0-terminated in out (capacity at least SEARCH_TEXT_SIZE
// is enough). Returns the units kept.
int SelectionSearchText(uint16_t* out, int capacity);
