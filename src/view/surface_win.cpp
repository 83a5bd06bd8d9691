/*
 * Keeps one page surface for the Win32 text view: a DIB section selected into a memory DC, a
 * logical palette used only on 8-bit screens, and page blocks holding the composed background, the
 * turn buffers and the title columns. RebuildPageSurface makes all of it for a client size. At
 * each render, DrawPageOps copies the background block into the bits and draws the page's marker,
 * text and highlight operations with GDI or shaped output; RunTextEffects may shade the result and
 * BlitSurface copies it to a window. Each drawing entry first asks PageSurfaceSize, so nothing is
 * drawn while bits or blocks are missing or sized differently, and GdiFlush comes before direct
 * reads or writes of the bits.
 */
#include "view/surface_win.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/appstate.h"
#include "app/settings.h"
#include "text/catalog.h"
#include "text/textdb.h"
#include "view/glyphs.h"
#include "view/glyphs_win.h"

// A global, so it starts zeroed: null handles and bits, size and bitCount 0, until the first
// rebuild fills it.
PageSurface pageSurface;

namespace {

// Nonzero stands in for the screen's depth in ScreenBitsPerPixel; 0 reads the real screen.
int screenBitsOverride;

HWND View() { return static_cast<HWND>(textViewWindow); }
HWND Main() { return static_cast<HWND>(mainWindow); }

// The index is masked to 0..255, so the read stays within 256 RGB triples; index 257 reads entry 1
// at byte 3. PALETTERGB lets a palette DC match the colour against the selected palette.
COLORREF PaletteColour(int index) {
  const uint8_t* rgb = settings.palette + 3 * (index & 0xFF);
  return PALETTERGB(rgb[0], rgb[1], rgb[2]);
}

// The program palette in a DC on 8-bit screens; the old one is returned.
HPALETTE UsePalette(HDC dc) {
  // Nothing is selected on 24-bit surfaces or without a palette; the null return then makes
  // RestorePalette do nothing.
  if (pageSurface.bitCount != 8 || !pageSurface.palette) return nullptr;
  HPALETTE old = SelectPalette(dc, pageSurface.palette, FALSE);
  RealizePalette(dc);
  return old;
}

void RestorePalette(HDC dc, HPALETTE old) {
  if (old) SelectPalette(dc, old, FALSE);
}

// The new palette is created before the old one is deleted, so the field never holds a deleted
// handle; when CreatePalette fails the field becomes null and UsePalette selects nothing.
void MakeLogicalPalette() {
  struct {
    WORD version, count;
    uint8_t entries[LOGPALETTE_ENTRY_BYTES];
  } log;
  log.version = 0x300;
  log.count = SURFACE_COLORS;
  MakeLogPaletteEntries(settings.palette, log.entries);
  HPALETTE made = CreatePalette(reinterpret_cast<LOGPALETTE*>(&log));
  if (pageSurface.palette) DeleteObject(pageSurface.palette);
  pageSurface.palette = made;
}

// The DC's first bitmap is selected back before the DIB is deleted, since GDI does not delete a
// bitmap still selected into a DC; the DC itself stays for the next DIB. Zero width and height
// make PageSurfaceSize fail until a new DIB is installed.
void DropDib() {
  PageSurface& s = pageSurface;
  if (s.dc && s.dcBitmap) SelectObject(s.dc, s.dcBitmap);
  s.dcBitmap = nullptr;
  if (s.dib) DeleteObject(s.dib);
  s.dib = nullptr;
  s.bits = nullptr;
  s.width = s.height = 0;
}

void ComposeSurfaceBackground() {
  PageSurface& s = pageSurface;
  BmpImage image;
  bool haveImage = false;
  // A background picture is only tried on 24-bit surfaces; a failed load clears the setting, so
  // later rebuilds stop trying.
  if (s.bitCount == 24 && settings.backgroundImage) {
    char defaultPath[APP_PATH_SIZE + 32];
    std::snprintf(defaultPath, sizeof defaultPath, "%s\\images\\page.bmp", installDirectory);
    const int loaded =
        LoadBackgroundImage(settings.pageBackgroundImage, sizeof settings.pageBackgroundImage,
                            defaultPath, &image, mainWindow, appTitle);
    if (loaded == BG_IMAGE_FAILED)
      settings.backgroundImage = 0;
    else
      haveImage = true;
  }
  BackgroundSetup setup{};
  setup.bookView = BookView();
  setup.colorized = settings.colorizedBackground != 0;
  setup.image = haveImage ? &image : nullptr;
  setup.palette = settings.palette;
  setup.backgroundIndex = settings.backgroundIndex;
  // The background is composed into the background block, not into the bits; DrawPageOps copies
  // that block into the bits at each render, and RunTextEffects hands it to the shading pass.
  ComposeBackground(PixelBuffer{s.blocks.background.data(), s.width, s.height, s.bitCount}, setup);
}

// ---- Text --------------------------------------------------------------------

bool Shaped(int slot) {
  // Slots outside 0..MAX_SLOTS-1 count as unshaped; shaped slots go through DrawShapedText instead
  // of the width table.
  return slot >= 0 && slot < MAX_SLOTS &&
         (loadedSlots[slot].rightToLeft || slotMeasures[slot].shaped);
}

// True only when a fallback font exists, u lies inside its lacks table and that entry is set.
bool Lacks(const FontFallback* f, uint16_t u) { return f->font && u < f->size && f->lacks[u]; }

// Null unless the whole run of count units lies inside the loaded text.
const uint16_t* TextAt(uint32_t start, int count) {
  return loadedText && start + static_cast<uint32_t>(count) <= loadedTextLength ? loadedText + start
                                                                                : nullptr;
}

// A left-to-right run placed by its width table, so that what is drawn stands
// exactly where layout and the highlight measured it; the characters the
// font lacks come from the fallback face.
void DrawTableRun(HDC dc, int slot, int x, int y, const uint16_t* text, int n, const RECT* clip) {
  const SlotMeasures& m = slotMeasures[slot];
  const FontFallback* fallback = SlotFallback(slot);
  const UINT align = SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  // Each unit's advance comes from the slot's width table, and ExtTextOutW uses these instead of
  // the font's own advances.
  std::vector<INT> dx(n);
  for (int k = 0; k < n; ++k) dx[k] = SlotCharWidth(m, text[k]);
  // The run is cut into maximal stretches that are all fallback or all slot-font characters: with
  // one lacked unit in "ab?c" there are three calls, for "ab", "?" and "c".
  for (int k = 0; k < n;) {
    const bool fall = Lacks(fallback, text[k]);
    int end = k + 1;
    while (end < n && Lacks(fallback, text[end]) == fall) ++end;
    SelectObject(dc, fall ? fallback->font : SlotFontHandle(slot));
    ExtTextOutW(dc, x, y, clip ? ETO_CLIPPED : 0, clip, reinterpret_cast<const wchar_t*>(text + k),
                static_cast<UINT>(end - k), dx.data() + k);
    // x moves by the stretch's table widths, so the next stretch starts exactly where layout
    // placed it.
    for (; k < end; ++k) x += dx[k];
  }
  SetTextAlign(dc, align);
}

void DrawTextOp(HDC dc, const DrawOp& op, const RECT* clip) {
  const uint16_t* text = TextAt(op.start, op.count);
  // Runs outside the text, empty runs and slots without a font draw nothing.
  if (!text || op.count < 1 || !SlotFontHandle(op.slot)) return;
  SelectObject(dc, SlotFontHandle(op.slot));
  // Drawn on the baseline, so that a fallback face sits on the same one.
  const int baseline = op.y + SlotAscent(op.slot);
  if (Shaped(op.slot))
    DrawShapedText(dc, op.x, baseline, reinterpret_cast<const wchar_t*>(text), op.count,
                   op.rightToLeft != 0, SlotFallback(op.slot), clip);
  else
    DrawTableRun(dc, op.slot, op.x, baseline, text, op.count, clip);
}

// The highlight draws its line again in the search colour, clipped to the
// run's extent as the line's own advances place it: the glyphs then take
// the forms they have inside the line, and cover the text drawn below them.
void DrawHighlightOp(HDC dc, const DrawOp& mark, const DrawOp* line) {
  // A mark whose units are not all inside its line's units is not drawn.
  if (!line || mark.start < line->start || mark.start + mark.count > line->start + line->count)
    return;
  const uint16_t* text = TextAt(line->start, line->count);
  if (!text) return;
  // Advances are taken for the whole line, not just the mark, so shaped text keeps the widths its
  // characters have in context.
  const int skip = static_cast<int>(mark.start - line->start);
  std::vector<int> advance(line->count);
  if (Shaped(line->slot)) {
    ShapeSlotText(line->slot, text, line->count, advance.data());
  } else {
    for (int k = 0; k < line->count; ++k)
      advance[k] = SlotCharWidth(slotMeasures[line->slot], text[k]);
  }
  // before sums the advances in front of the mark, run those under it: advances 5, 6, 7, 8 with
  // skip 1 and count 2 give before 5 and run 13.
  int before = 0, run = 0;
  for (int k = 0; k < skip; ++k) before += advance[k];
  for (int k = skip; k < skip + mark.count; ++k) run += advance[k];
  RECT clip;
  const int lh = std::max(viewState.lineHeight, 1);
  // The clip leaves a line height of room above op.y and two below; only its horizontal edges pick
  // out the marked characters.
  clip.top = mark.y - lh;
  clip.bottom = mark.y + 2 * lh;
  // Right-to-left lines start at their right edge, x plus the measured width, so the mark's extent
  // counts leftwards from there.
  if (line->rightToLeft) {
    const int right = line->x + line->width;
    clip.right = right - before;
    clip.left = clip.right - run;
  } else {
    clip.left = line->x + before;
    clip.right = clip.left + run;
  }
  // The whole line is drawn again in the search colour, but the clip lets only the marked extent
  // reach the surface.
  DrawTextOp(dc, *line, &clip);
}

// ---- Title animation ----------------------------------------------------------

bool FocusOnReader() {
  // True when the focus is on the main window, the text view, or any child of the main window.
  HWND focus = GetFocus();
  HWND main = Main();
  return focus && (focus == main || focus == View() || (main && IsChild(main, focus)));
}

// The message waiting for the main window, after dispatching waiting mouse
// movements; 0 when nothing waits.
unsigned WaitingMessage() {
  MSG msg;
  // PM_NOREMOVE only looks; a mouse move is then removed by a peek filtered to its own message and
  // dispatched, while the first other message ends the loop still queued.
  while (PeekMessageA(&msg, Main(), 0, 0, PM_NOREMOVE)) {
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_NCMOUSEMOVE) return msg.message;
    PeekMessageA(&msg, Main(), msg.message, msg.message, PM_REMOVE);
    DispatchMessageA(&msg);
  }
  return 0;
}

}  // namespace

// Bits per pixel times planes; 24 when no screen DC can be had or the product is not positive.
int ScreenBitsPerPixel() {
  if (screenBitsOverride) return screenBitsOverride;
  HDC screen = GetDC(nullptr);
  if (!screen) return 24;
  const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  return bits > 0 ? bits : 24;
}

void OverrideScreenBits(int bits) { screenBitsOverride = bits; }

// Works in a fixed order: redraw off, blocks freed, depth chosen, header and palettes made, new
// DIB created, rows carried over, old DIB dropped, new one installed, blocks and background made,
// redraw on. Every return after the guard clears rebuilding and turns redraw back on.
void RebuildPageSurface(int width, int height, int paletteMode) {
  PageSurface& s = pageSurface;
  // A message box below (the background picture) runs a message loop; a
  // resize arriving through it must not start a second rebuild.
  if (s.rebuilding) return;
  s.rebuilding = true;
  HWND view = View();
  // With redraw off the view does not paint while the surface is half rebuilt.
  if (view) SendMessageA(view, WM_SETREDRAW, FALSE, 0);
  GdiFlush();
  FreePageBlocks(&s.blocks);
  // Screens of 8 bits or fewer get an 8-bit palette surface with the default palette mode; deeper
  // screens get 24 bits.
  const int bitCount = ScreenBitsPerPixel() < 9 ? 8 : 24;
  if (bitCount == 8) paletteMode = PALETTE_DEFAULT;
  // A size the header rejects leaves no DIB at all, so PageSurfaceSize fails instead of reporting
  // the old size.
  if (FillSurfaceHeader(s.header, width, height, bitCount) != SURFACE_OK) {
    DropDib();
    if (view) SendMessageA(view, WM_SETREDRAW, TRUE, 0);
    s.rebuilding = false;
    return;
  }
  // The colour table is written right after the info part of the header, then the logical palette
  // is made from the program palette.
  MakePalette(paletteMode, settings.palette, s.header + SURFACE_INFO_SIZE);
  MakeLogicalPalette();

  HDC viewDc = GetDC(view);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(viewDc, reinterpret_cast<BITMAPINFO*>(s.header), DIB_RGB_COLORS,
                                 &bits, nullptr, 0);
  // The memory DC is created once, compatible with the view's DC, and kept across rebuilds.
  if (!s.dc) s.dc = CreateCompatibleDC(viewDc);
  ReleaseDC(view, viewDc);
  // When only the width changed, and by exactly the scroll bar's width, the old rows are copied
  // into the new DIB: with SM_CXHSCROLL at 17, 800 to 783 carries over, 800 to 790 does not.
  if (dib && bits && s.bits && s.bitCount == bitCount && s.height == height &&
      std::abs(s.width - width) == GetSystemMetrics(SM_CXHSCROLL))
    CarryOverRows(static_cast<uint8_t*>(bits), width, s.bits, s.width, height, bitCount);
  // The old DIB goes only now, because its bits were the source of the carry-over.
  DropDib();
  // On failure the new DIB, if any, is deleted and the surface is left with no DIB.
  if (!dib || !bits || !s.dc) {
    if (dib) DeleteObject(dib);
    if (view) SendMessageA(view, WM_SETREDRAW, TRUE, 0);
    s.rebuilding = false;
    return;
  }
  s.dib = dib;
  s.bits = static_cast<uint8_t*>(bits);
  // The bitmap that was in the DC is kept so DropDib can select it back.
  s.dcBitmap = SelectObject(s.dc, dib);
  s.width = width;
  s.height = height;
  s.bitCount = bitCount;
  // Without page blocks no background is composed, and PageSurfaceSize keeps failing on the empty
  // background block.
  if (AllocatePageBlocks(&s.blocks, width, height, bitCount) == SURFACE_OK)
    ComposeSurfaceBackground();
  if (view) SendMessageA(view, WM_SETREDRAW, TRUE, 0);
  s.rebuilding = false;
}

bool PageSurfaceSize(int* width, int* height) {
  const PageSurface& s = pageSurface;
  // Blocks of a different size are refused, so drawing never copies a background of other
  // dimensions into the bits.
  if (!s.dib || !s.bits || s.blocks.background.empty() || s.blocks.width != s.width ||
      s.blocks.height != s.height)
    return false;
  *width = s.width;
  *height = s.height;
  return true;
}

void FreePageSurface() {
  PageSurface& s = pageSurface;
  // The DIB is dropped while the DC still exists, since DropDib selects the DC's bitmap back
  // before deleting.
  GdiFlush();
  DropDib();
  FreePageBlocks(&s.blocks);
  if (s.dc) DeleteDC(s.dc);
  s.dc = nullptr;
  if (s.palette) DeleteObject(s.palette);
  s.palette = nullptr;
  s.blocks.book = ClosedBook{};
  s.bitCount = 0;
}

PixelBuffer SurfacePixels() {
  const PageSurface& s = pageSurface;
  return PixelBuffer{s.bits, s.width, s.height, s.bitCount};
}

// The picture is loaded before the bits are cleared, so a failed load leaves the surface as it
// was; reloadBook is cleared only after a successful load.
int DrawClosedBookSurface(int side) {
  PageSurface& s = pageSurface;
  int w, h;
  if (!PageSurfaceSize(&w, &h)) return 0;
  int fitWidth, fitHeight;
  ClosedBookFitSize(w, h, BookView(), &fitWidth, &fitHeight);
  char path[APP_PATH_SIZE + 32];
  std::snprintf(path, sizeof path, "%s\\images\\book.bmp", installDirectory);
  if (!LoadClosedBook(&s.blocks.book, path, s.reloadBook, fitWidth, fitHeight, s.bitCount,
                      settings.palette))
    return 0;
  s.reloadBook = false;
  GdiFlush();
  std::memset(s.bits, 0, s.blocks.imageSize);
  return DrawClosedBook(SurfacePixels(), s.blocks.book, BookView(), side);
}

void DrawPageOps(const DrawList& page) {
  PageSurface& s = pageSurface;
  int w, h;
  if (!PageSurfaceSize(&w, &h)) return;
  GdiFlush();
  // Each render starts from the composed background, which removes the previous page's text.
  std::memcpy(s.bits, s.blocks.background.data(), s.blocks.imageSize);
  HDC dc = s.dc;
  HPALETTE oldPalette = UsePalette(dc);
  SetMapMode(dc, MM_TEXT);
  SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
  HGDIOBJ oldFont = GetCurrentObject(dc, OBJ_FONT);
  const COLORREF text = PaletteColour(settings.textIndex);
  const COLORREF search = PaletteColour(settings.searchIndex);
  const DrawOp* line = nullptr;  // the text of the line a highlight belongs to
  for (const DrawOp& op : page.ops) {
    switch (op.kind) {
      case DRAW_MARKER:
        SelectObject(dc, MarkerFontHandle());
        SetTextColor(dc, text);
        // strnlen keeps the length within the marker array even without a terminator.
        TextOutA(dc, op.x, op.y, op.marker, static_cast<int>(strnlen(op.marker, sizeof op.marker)));
        break;
      case DRAW_TEXT:
        SetTextColor(dc, text);
        DrawTextOp(dc, op, nullptr);
        line = &op;
        break;
      case DRAW_HIGHLIGHT:
        SetTextColor(dc, search);
        // A highlight is drawn only when the last text op belongs to the same line; otherwise
        // DrawHighlightOp gets null and draws nothing.
        DrawHighlightOp(dc, op, line && line->line == op.line ? line : nullptr);
        break;
      default:
        break;
    }
  }
  SetTextColor(dc, text);
  // The DC's font, alignment and palette go back to what they were, for later users of the memory
  // DC.
  SelectObject(dc, oldFont);
  SetTextAlign(dc, oldAlign);
  RestorePalette(dc, oldPalette);
  // The flush makes the bits complete before the text effects or a blit read them.
  GdiFlush();
}

void RunTextEffects() {
  PageSurface& s = pageSurface;
  int w, h;
  if (!settings.textShadows || s.bitCount != 24 || !PageSurfaceSize(&w, &h)) return;
  GdiFlush();
  // The program palette holds RGB while 24-bit DIB pixels are stored BGR, so the text colour is
  // reversed before the pass tints with it.
  const uint8_t* rgb = settings.palette + 3 * settings.textIndex;
  const uint8_t bgr[3] = {rgb[2], rgb[1], rgb[0]};
  TextEffectPass(SurfacePixels(), s.blocks.background.data(), settings.textEffectKind,
                 settings.textEffectSize, bgr);
}

void BlitSurface(HWND window, HDC dc) {
  PageSurface& s = pageSurface;
  int w, h;
  if (!window || !PageSurfaceSize(&w, &h)) return;
  // With a null dc the window's own DC is borrowed and released at the end.
  HDC target = dc ? dc : GetDC(window);
  if (!target) return;
  HPALETTE old = UsePalette(target);
  GdiFlush();
  BitBlt(target, 0, 0, w, h, s.dc, 0, 0, SRCCOPY);
  RestorePalette(target, old);
  if (!dc) ReleaseDC(window, target);
}

void CaptureTitleSurface(int top, int bottom, int side) {
  PageSurface& s = pageSurface;
  int w, h;
  // Titles are captured only from 24-bit surfaces.
  if (s.bitCount != 24 || !PageSurfaceSize(&w, &h)) return;
  GdiFlush();
  TitleScan scan{BookView(), side, top, bottom, viewState.lineHeight};
  CaptureTitle(&s.blocks.title, SurfacePixels(), s.blocks.background.data(), scan);
}

// Paints the shine straight onto the view's DC one title column at a time: a 3-pixel-wide grey
// strip, a 10 ms pause, then the same strip copied back from the surface to erase it. Whether to
// go on is asked before every column.
int RunTitleAnimation() {
  PageSurface& s = pageSurface;
  HWND view = View();
  int w, h;
  if (!view || !PageSurfaceSize(&w, &h)) return 0;
  HDC dc = GetDC(view);
  if (!dc) return 0;
  HPALETTE old = UsePalette(dc);
  uint8_t grey[TITLE_MAX_ROWS];
  TitleStrip strip;
  int painted = 0;
  const TitleColumns& title = s.blocks.title;
  for (int i = 0; i < title.count; ++i) {
    if (!TitleAnimationGoesOn(FocusOnReader(), GetCapture() != nullptr, WaitingMessage())) break;
    if (!TitleShineColumn(title, i, grey, &strip)) continue;
    const TitleColumn& column = title.column[i];
    // Each row of the column gets its own grey level, set on the column's x and its two
    // neighbours.
    for (int r = 0; r < column.count; ++r)
      for (int dx = -1; dx <= 1; ++dx)
        SetPixelV(dc, strip.x + dx, column.y[r], PALETTERGB(grey[r], grey[r], grey[r]));
    Sleep(10);
    // The strip's height counts both ends: rows 40 to 52 copy 13 rows.
    BitBlt(dc, strip.x - 1, strip.yFirst, 3, strip.yLast - strip.yFirst + 1, s.dc, strip.x - 1,
           strip.yFirst, SRCCOPY);
    ++painted;
  }
  RestorePalette(dc, old);
  ReleaseDC(view, dc);
  return painted;
}

// The old page and the newly rendered one are split into buffers a and b; PageTurnNextFrame draws
// each frame into the bits from them, and PageTurnComplete finishes with the bits and both
// buffers.
int RunPageTurn(int forward, int half) {
  PageSurface& s = pageSurface;
  int w, h;
  const bool book = BookView();
  if (!PageSurfaceSize(&w, &h) || s.blocks.pageA.empty() || s.blocks.pageB.empty())
    return TURN_NO_BUFFERS;
  const int bits = s.bitCount;
  const size_t size = s.blocks.imageSize;
  uint8_t* a = s.blocks.pageA.data();
  uint8_t* b = s.blocks.pageB.data();
  const int chapter = settings.shownChapter;
  // These let renderNew see a rebuild made during RenderPage: if the bits, size or buffers moved,
  // the buffers no longer match the surface and the turn is given up with the render's result.
  const uint8_t* bitsBefore = s.bits;
  // The new page, off-screen; false when that render had to make the surface
  // again, which leaves nothing to turn from.
  int rendered = RENDER_NOTHING;
  auto renderNew = [&] {
    rendered = RenderPage(chapter, nullptr, RenderOffscreen);
    GdiFlush();
    return s.bits == bitsBefore && s.width == w && s.height == h && s.blocks.pageA.data() == a &&
           s.blocks.pageB.data() == b;
  };
  int direction;
  GdiFlush();
  // List view: forward puts the old page in a and a flipped copy of the new one in b; backward
  // puts a flipped copy of the old page in b and the new page in a. direction is 0 forward, 1
  // backward.
  if (!book) {
    if (forward) {
      std::memcpy(a, s.bits, size);
      if (!renderNew()) return rendered;
      FlippedCopy(b, s.bits, w, h, bits);
      direction = 0;
    } else {
      FlippedCopy(b, s.bits, w, h, bits);
      if (!renderNew()) return rendered;
      std::memcpy(a, s.bits, size);
      direction = 1;
    }
  } else {
    // Book view: a ends holding the old page's unclicked half and the new page's clicked half; b
    // holds the turning sheet's two faces, the old clicked half and the new other half.
    const int clicked = half ? 1 : 0, other = 1 - clicked;
    HalfCopy(b, s.bits, w, h, bits, 0, clicked);  // the front of the turning sheet
    HalfCopy(a, s.bits, w, h, bits, other, other);
    if (!renderNew()) return rendered;
    HalfCopy(a, s.bits, w, h, bits, clicked, clicked);
    HalfCopy(b, s.bits, w, h, bits, 1, other);  // its back
    // Clicking half 0 turns with direction 1, half 1 with direction 0.
    direction = clicked == 0 ? 1 : 0;
  }
  PageTurnOptions options{};
  options.bookView = book;
  options.direction = direction;
  options.shortAnimation = settings.pagingAnimation == 1;
  options.flatPage = settings.flatPageAnimation != 0;
  // The pause between frames is held to 0..1000 ms whatever the setting holds.
  const DWORD delay = static_cast<DWORD>(std::clamp(settings.pagingAnimationTime, 0, 1000));
  // Without a view DC the frames are still computed but not shown; PageTurnComplete runs whether
  // or not the animation began.
  if (PageTurnBegin(&s.blocks.turn, a, b, options) == PAGE_TURN_OK) {
    HWND view = View();
    HDC dc = view ? GetDC(view) : nullptr;
    HPALETTE old = dc ? UsePalette(dc) : nullptr;
    while (PageTurnNextFrame(&s.blocks.turn, s.bits)) {
      if (dc) BitBlt(dc, 0, 0, w, h, s.dc, 0, 0, SRCCOPY);
      SleepEx(delay, FALSE);
    }
    if (dc) {
      RestorePalette(dc, old);
      ReleaseDC(view, dc);
    }
  }
  PageTurnComplete(s.bits, a, b, w, h, bits, book, direction);
  return rendered;
}

void RecreateProgramPalette() { MakeLogicalPalette(); }

// Without a view window rc stays 0 by 0. reloadBook is set first so the next closed-book drawing
// reads the picture again.
void RebuildViewColours() {
  RECT rc{};
  if (View()) GetClientRect(View(), &rc);
  pageSurface.reloadBook = true;
  RebuildPageSurface(rc.right, rc.bottom, PALETTE_DEFAULT);
}
