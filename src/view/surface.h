// The page surface: the off-screen picture the text view draws into, the
// clean background copy it is restored from, the page buffers of the page
// turn, the closed book, the chapter-title shine and the text effects. All of
// it is pixel work on plain byte buffers laid out like the DIB section: rows
// bottom-up (row 0 is the lowest on screen), each BmpStride(width, bitCount)
// bytes, 24-bit pixels as blue, green, red, 8-bit pixels as palette indices.
//
// How the Win32 side drives it (it owns the DIB section, the logical palette,
// the DCs, timers and messages; this code never sees a handle):
//
//   Surface rebuild for w x h, palette mode m:
//     FillSurfaceHeader(header, w, h, bits)        header: the 1064-byte block
//     MakePalette(m, palette, header + SURFACE_INFO_SIZE)
//     MakeLogPaletteEntries(palette, entries)      -> LOGPALETTE, CreatePalette
//     CreateDIBSection((BITMAPINFO*)header, DIB_RGB_COLORS, &bits)
//     CarryOverRows(...)                           when only the scroll bar came or went
//     AllocatePageBlocks(&pageSurface, w, h, bits) background copy, A, B, turn memory
//     LoadBackgroundImage(path, ...)               when the image option is on
//     ComposeBackground({background, w, h, bits}, setup)  tile/shade/fill, frame, spine
//   Every render:  memcpy(bits, background, imageSize), draw text, then
//     TextEffectPass(...) and CaptureTitle(...) as the text view decides.
//   Closed book:   LoadClosedBook(...) then DrawClosedBook(surface, ...).
//   Title timer:   for each column i: if (TitleShineColumn(title, i, grey, &strip))
//                  paint grey[r] at (x-1..x+1, y[r]) with SetPixelV, sleep 10 ms,
//                  BitBlt the strip back; stop when !TitleAnimationGoesOn(...).
//   Page turn:     fill A and B with HalfCopy/FlippedCopy as the sequence says,
//                  PageTurnBegin(&turn, A, B, options); while
//                  (PageTurnNextFrame(&turn, bits)) { BitBlt; SleepEx(delay); }
//                  PageTurnComplete(...) leaves the new page in the surface
//                  (see view/pageturn.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/bmpfile.h"
#include "view/pageturn.h"

enum : unsigned {
  SURFACE_INFO_SIZE = 40,      // the bitmap info header
  SURFACE_COLORS = 256,        // colour entries after it: blue, green, red, 0
  SURFACE_HEADER_SIZE = 1064,  // info header and colour table
  PALETTE_BYTES = 768,         // the program palette: 256 x red, green, blue
  LOGPALETTE_ENTRY_BYTES = 1024,
  PIXEL_BLOCK_SLACK = 3,  // extra bytes behind each pixel block
};

enum : int {
  SURFACE_OK = 0,
  SURFACE_BAD_SIZE = 1,  // a side is 0, negative or too large
  SURFACE_BAD_BITS = 2,  // the operation does not support this bit count
  SURFACE_NO_MEMORY = 3,
  SURFACE_NO_IMAGE = 4,
};

// Palette modes of the rebuild: the saved colours, or one of the schemes.
enum : int {
  PALETTE_SAVED = 1,
  PALETTE_DEFAULT = 2,
  PALETTE_SPECTRUM = 3,
  PALETTE_GRAYSCALE = 4,
};

// A view of pixel rows laid out like the DIB section.
struct PixelBuffer {
  uint8_t* bits;
  int width;
  int height;
  int bitCount;  // 24, or 8 on palette screens
};

// Stored bytes of a buffer: stride x height; 0 for an unusable size.
size_t PixelImageSize(int width, int height, int bitCount);

// Fills the info header for width x height at 8 or 24 bits (rows
// bottom-up, no compression, 256 colours used), field by field. The colour
// table behind it is left alone.
int FillSurfaceHeader(uint8_t header[SURFACE_HEADER_SIZE], int width, int height, int bitCount);

// Makes the colours of palette mode m: mode 1 keeps the palette's colours,
// modes 2-4 generate them into palette; either way the colour table (blue,
// green, red, 0 per entry) receives them. Other modes are taken as mode 1.
void MakePalette(int mode, uint8_t palette[PALETTE_BYTES], uint8_t colorTable[SURFACE_COLORS * 4]);

// The palette as logical palette entries: red, green, blue, PC_NOCOLLAPSE.
void MakeLogPaletteEntries(const uint8_t palette[PALETTE_BYTES],
                           uint8_t entries[LOGPALETTE_ENTRY_BYTES]);

// The palette entry closest to a colour (squared distance, lowest index on ties).
int NearestPaletteIndex(const uint8_t palette[PALETTE_BYTES], int red, int green, int blue);

// ---- Background ------------------------------------------------------------

// Every pixel the palette entry at index (its blue, green, red), or the index
// itself at 8 bits.
void FillSolid(const PixelBuffer& dst, const uint8_t palette[PALETTE_BYTES], int index);

// Repeats the picture across and down from the first stored row and column;
// a larger picture is cut at the right and the top. 24 bits only.
int TileImage(const PixelBuffer& dst, const BmpImage& image);

// The colorized background: shades the buffer from the colour (red, green,
// blue), blended in thirds over what the buffer holds when overImage is set,
// else in halves over the plain colour. 24 bits only.
int ShadeBackground(const PixelBuffer& dst, const uint8_t rgb[3], bool overImage);

// The book view's bevelled frame and black spine, darkest outermost. At 24
// bits the five shades come from the palette entry at backgroundIndex, at 8
// bits from the palette entries nearest to five greys.
void DrawFrameAndSpine(const PixelBuffer& dst, const uint8_t palette[PALETTE_BYTES],
                       int backgroundIndex);

struct BackgroundSetup {
  bool bookView;
  bool colorized;          // the colorized background option
  const BmpImage* image;   // the tiled picture, or null (no image option, or not loadable)
  const uint8_t* palette;  // PALETTE_BYTES
  int backgroundIndex;
};

// Composes the background copy: tiled picture and/or shading above 8 bits,
// otherwise the plain background colour; then the frame and spine in book view.
int ComposeBackground(const PixelBuffer& dst, const BackgroundSetup& setup);

// Results of LoadBackgroundImage.
enum : int {
  BG_IMAGE_LOADED = 0,   // the picture at path
  BG_IMAGE_DEFAULT = 1,  // path was unreadable; it now names the default, which was read
  BG_IMAGE_FAILED = 2,   // nothing readable; the message was shown, switch the option off
};

extern const char kBackgroundImageMessage[];

// Reads the page background picture at path (a buffer of pathSize bytes);
// falls back once to defaultPath ("%s\images\page.bmp" of the installation)
// when path names another file (ignoring case). On failure shows
// kBackgroundImageMessage with a stop icon and the given caption.
int LoadBackgroundImage(char* path, unsigned pathSize, const char* defaultPath, BmpImage* image,
                        void* owner, const char* caption);

// ---- Copies ------------------------------------------------------------------

// Copies half `srcHalf` of every row of src into half `dstHalf` of dst
// (0 left, 1 right; a half is width div 2 pixels, the right one starting there).
void HalfCopy(uint8_t* dst, const uint8_t* src, int width, int height, int bitCount, int dstHalf,
              int srcHalf);

// Writes source row i to destination row height - 1 - i; dst may equal src.
void FlippedCopy(uint8_t* dst, const uint8_t* src, int width, int height, int bitCount);

// Copies the rows of an old surface into a new one of the same height and bit
// count, the narrower width of the two, so a scroll bar shown or hidden does
// not flash.
void CarryOverRows(uint8_t* dst, int dstWidth, const uint8_t* src, int srcWidth, int height,
                   int bitCount);

// ---- The surface's own blocks ------------------------------------------------

// What the page surface keeps beside the DIB section's bits. The Win32 side
// holds one of these with its DIB handle.
struct ClosedBook {
  BmpImage picture;              // fitted; 24-bit
  std::vector<uint8_t> indices;  // the fitted picture as palette indices, at 8 bits
  int fitWidth = 0, fitHeight = 0, bitCount = 0;
  bool ready = false;
};

enum : int { TITLE_MAX_COLUMNS = 2000, TITLE_MAX_ROWS = 300 };

struct TitleColumn {
  int x;
  int count;                  // title pixels, at most TITLE_MAX_ROWS
  int16_t y[TITLE_MAX_ROWS];  // screen y (top-down) of each, increasing
};

struct TitleColumns {
  int count = 0;
  std::vector<TitleColumn> column;  // TITLE_MAX_COLUMNS entries once captured
};

struct PageSurfaceBlocks {
  int width = 0, height = 0, bitCount = 0;
  size_t imageSize = 0;
  std::vector<uint8_t> background;  // image size + slack
  std::vector<uint8_t> pageA, pageB;
  PageTurn turn;
  ClosedBook book;
  TitleColumns title;
};

// Frees the background copy, the page buffers and the page turn's memory.
void FreePageBlocks(PageSurfaceBlocks* blocks);

// Allocates the zeroed background copy, both page buffers and the page turn's
// working memory for the size.
int AllocatePageBlocks(PageSurfaceBlocks* blocks, int width, int height, int bitCount);

// ---- Closed book -------------------------------------------------------------

// Room for the picture: at most half the surface width in book view, the
// whole width in list view, and the surface height.
void ClosedBookFitSize(int surfaceWidth, int surfaceHeight, bool bookView, int* fitWidth,
                       int* fitHeight);

// Fits a picture: scaled down (keeping its proportions) when wider or higher
// than the room, mapped to the nearest palette entries at 8 bits.
int FitClosedBook(ClosedBook* book, const BmpImage& source, int fitWidth, int fitHeight,
                  int bitCount, const uint8_t* palette);

// Loads "%s\images\book.bmp" (path) again when reload is set, none is ready
// or the room or bit count changed. 1 ready, 0 not available.
int LoadClosedBook(ClosedBook* book, const char* path, bool reload, int fitWidth, int fitHeight,
                   int bitCount, const uint8_t* palette);

// Clears the target area to 0 row by row (book view: half `side`, 0 left and
// 1 right; list view: the whole width) and copies the picture centred in it
// horizontally and in the surface vertically, cropped evenly when larger.
// 1 drawn, 0 when no picture is ready or the bit counts differ.
int DrawClosedBook(const PixelBuffer& dst, const ClosedBook& book, bool bookView, int side);

// ---- Chapter title shine -------------------------------------------------------

struct TitleScan {
  bool bookView;
  int side;         // book view: 0 left page, 1 right page
  int pageTop;      // screen y where the page starts
  int titleBottom;  // screen y just below the title's line
  int lineHeight;
};

// Records, per pixel column of the page, the screen rows between pageTop and
// one line below it (not past titleBottom or the surface) where the surface
// differs from the background copy. Returns the number of title columns.
int CaptureTitle(TitleColumns* title, const PixelBuffer& surface, const uint8_t* background,
                 const TitleScan& scan);

// Grey of row i of a column of n rows: rising from 192 to the middle, then
// falling. n must be at least 2.
int TitleShineGrey(int n, int i);

struct TitleStrip {
  int x;       // painted and restored at x - 1, x, x + 1
  int yFirst;  // screen rows, inclusive
  int yLast;
};

// Greys of column index and the strip to restore afterwards; false when the
// column is skipped (fewer than 2 rows) or does not exist.
bool TitleShineColumn(const TitleColumns& title, int index, uint8_t grey[TITLE_MAX_ROWS],
                      TitleStrip* strip);

enum : unsigned { MSG_MOUSEMOVE = 0x0200, MSG_NCMOUSEMOVE = 0x00A0 };

// The shine goes on while the keyboard focus is on the reader's windows, no
// window holds the mouse capture and the main window has nothing but mouse
// movement waiting (waitingMessage 0 when nothing waits).
bool TitleAnimationGoesOn(bool focusOnReader, bool captureHeld, unsigned waitingMessage);

// ---- Text effects ------------------------------------------------------------------

enum : int { TEXT_EFFECT_SHADOW = 0, TEXT_EFFECT_OUTSIDE = 1, TEXT_EFFECT_INSIDE = 2 };

// Kind above 2 (or negative) becomes Shadow; strength is held to 1 ... 4.
void NormalizeTextEffect(int* kind, int* strength);

// The two factors of a (normalised) kind and strength; f2 is 0 for Shadow.
void TextEffectFactors(int kind, int strength, double* f1, double* f2);

// Runs strength passes over the rendered surface (24 bits only): ink is where
// the surface differs from the background copy; pixels left of and below ink
// are tinted toward textBgr (the text colour as blue, green, red).
int TextEffectPass(const PixelBuffer& surface, const uint8_t* background, int kind, int strength,
                   const uint8_t textBgr[3]);
