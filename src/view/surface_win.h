// The page surface on Win32: the DIB section the text view renders into, its
// header and logical palette, the memory DC it stays selected into, and the
// GDI and Uniscribe drawing of a page's draw operations. The pixel work
// itself is the portable code of view/surface.h.
#pragma once

#include <windows.h>

#include <cstdint>

#include "view/surface.h"
#include "view/textview.h"

struct PageSurface {
  uint8_t header[SURFACE_HEADER_SIZE];  // BITMAPINFOHEADER and the colour table
  HBITMAP dib;
  uint8_t* bits;
  HDC dc;  // memory DC holding dib
  HGDIOBJ dcBitmap;
  HPALETTE palette;  // the program palette, selected on 8-bit screens
  int width, height, bitCount;
  PageSurfaceBlocks blocks;
  bool reloadBook;  // the closed book is read again at its next drawing
  bool rebuilding;
};
extern PageSurface pageSurface;

// Bits per pixel of the screen (planes included); 24 while none can be read.
int ScreenBitsPerPixel();
// Tests stand for an 8-bit screen; 0 goes back to the real one.
void OverrideScreenBits(int bits);

// The surface rebuild for width x height with palette mode (PALETTE_SAVED ...
// PALETTE_GRAYSCALE): header, palettes, DIB section, page blocks, background.
void RebuildPageSurface(int width, int height, int paletteMode);
// The surface's size; false unless bits, background copy and header exist.
bool PageSurfaceSize(int* width, int* height);
// Frees the DIB section, the DC, the palette and the page blocks.
void FreePageSurface();
// The surface bits as a pixel buffer (bits null when there is no surface).
PixelBuffer SurfacePixels();

// The closed book on side 0 (left) or 1 after clearing the surface; 0 when
// the picture cannot be had (the surface is left as it was).
int DrawClosedBookSurface(int side);
// Restores the background copy and draws the page's operations.
void DrawPageOps(const DrawList& page);
// The shadow pass, when its option is on and the surface has 24 bits.
void RunTextEffects();
// Copies the surface to the window (dc null: one of the window's own).
void BlitSurface(HWND window, HDC dc);
// Records the title's ink columns for the animation.
void CaptureTitleSurface(int top, int bottom, int side);

// The chapter-title shine on the text view: returns the columns painted. It
// stops early when the reader's windows lose the focus, a window holds the
// mouse capture, or anything but mouse movement waits for the main window.
int RunTitleAnimation();

// The page-turn sequence after a click moved the page: the new page rendered
// off-screen and the sheet animated from the old page to it. The render's
// result, or TURN_NO_BUFFERS.
int RunPageTurn(int forward, int half);

// The logical palette made again from the program palette after an entry
// changed.
void RecreateProgramPalette();

// WM_SYSCOLORCHANGE / WM_DISPLAYCHANGE: the surface made again for the view's
// client size with the default palette, and the closed book read again.
void RebuildViewColours();
