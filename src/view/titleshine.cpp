/*
 * Turns a chapter title into a moving shine. CaptureTitle diffs the page surface against its
 * background copy over the first line and keeps, per column, the rows that differ.
 * TitleShineColumn gives one kept column a grey ramp.
 */
#include <algorithm>
#include <cstring>

#include "view/surface.h"

int CaptureTitle(TitleColumns* title, const PixelBuffer& surface, const uint8_t* background,
                 const TitleScan& scan) {
  title->count = 0;
  if (!surface.bits || !background || (surface.bitCount != 8 && surface.bitCount != 24) ||
      !PixelImageSize(surface.width, surface.height, surface.bitCount))
    return 0;
  const int w = surface.width, h = surface.height;
  // x1 is inclusive, so both edges keep an 8-pixel margin; in book view only the half chosen by
  // side is scanned, 8 pixels clear of the middle.
  int x0 = 8, x1 = w - 9;
  if (scan.bookView) {
    if (scan.side == 0)
      x1 = w / 2 - 9;
    else
      x0 = w / 2 + 8;
  }
  const int yStart = std::max(scan.pageTop, 0);
  const int yEnd = std::min({scan.pageTop + std::max(scan.lineHeight, 0), scan.titleBottom, h});
  if (x0 > x1 || yStart >= yEnd) return 0;
  if (title->column.size() < static_cast<size_t>(TITLE_MAX_COLUMNS))
    title->column.resize(TITLE_MAX_COLUMNS);
  const int bpp = surface.bitCount / 8;
  const size_t stride = BmpStride(w, surface.bitCount);
  for (int x = x0; x <= x1 && title->count < TITLE_MAX_COLUMNS; ++x) {
    TitleColumn& column = title->column[title->count];
    column.count = 0;
    for (int y = yStart; y < yEnd && column.count < TITLE_MAX_ROWS; ++y) {
      // Rows are stored bottom-up, so screen row y sits at stored row h - 1 - y.
      const size_t at = stride * static_cast<size_t>(h - 1 - y) + static_cast<size_t>(x) * bpp;
      if (std::memcmp(surface.bits + at, background + at, bpp) != 0)
        column.y[column.count++] = static_cast<int16_t>(y);
    }
    // Columns with no differing pixel are not kept, so column.x records the real x of each kept
    // one.
    if (column.count) {
      column.x = x;
      ++title->count;
    }
  }
  return title->count;
}

int TitleShineGrey(int n, int i) {
  const int half = n / 2;
  if (half < 1) return 192;
  // Grey rises from 192 at both ends toward the middle: n 4 gives half 2, k 32, and the greys 192,
  // 224, 255 (256 clipped), 224.
  const int k = 64 / half;
  return std::min(255, 192 + k * (i <= half ? i : n - i));
}

bool TitleShineColumn(const TitleColumns& title, int index, uint8_t grey[TITLE_MAX_ROWS],
                      TitleStrip* strip) {
  if (index < 0 || index >= title.count || static_cast<size_t>(index) >= title.column.size())
    return false;
  const TitleColumn& column = title.column[index];
  if (column.count < 2) return false;
  for (int i = 0; i < column.count; ++i)
    grey[i] = static_cast<uint8_t>(TitleShineGrey(column.count, i));
  strip->x = column.x;
  strip->yFirst = column.y[0];
  strip->yLast = column.y[column.count - 1];
  return true;
}

bool TitleAnimationGoesOn(bool focusOnReader, bool captureHeld, unsigned waitingMessage) {
  return focusOnReader && !captureHeld &&
         (waitingMessage == 0 || waitingMessage == MSG_MOUSEMOVE ||
          waitingMessage == MSG_NCMOUSEMOVE);
}
