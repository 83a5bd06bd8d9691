// Pixels of the tool bar: the strip's gradient, the pressed and hover
// shading, the button pictures and the tool bar manager's strip. Buffers
// are top-down rows of 3-byte pixels in blue, green, red order (a DIB's
// order), so the Win32 side copies them to the screen unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "chrome/toolbar.h"

constexpr int PICTURE_STRIDE = TB_BUTTON_WIDTH * 3;
constexpr int PICTURE_BYTES = PICTURE_STRIDE * TB_BUTTON_HEIGHT;

// Silver is transparent everywhere in the tool bar.
constexpr uint8_t TRANSPARENT_GREY = 192;
inline bool IsTransparent(const uint8_t* p) {
  return p[0] == TRANSPARENT_GREY && p[1] == TRANSPARENT_GREY && p[2] == TRANSPARENT_GREY;
}

// value x (104, 128, 200) / 54, per channel, truncated; written as B, G, R.
void GradientColour(int value, uint8_t* bgr);
void BackgroundColour(int row, uint8_t* bgr);      // strip row 0-53
void PressedColour(int pictureRow, uint8_t* bgr);  // transparent pixel of a pressed button
void HoverColour(int pictureX, int pictureY, uint8_t* bgr);  // transparent pixel under the mouse

// A read-only top-down 24-bit image.
struct ImageView {
  int width;
  int height;
  int stride;
  const uint8_t* bgr;
};

// Fills the 60 x 51 canvas with silver and lays the command picture at
// (2, 2) and the key picture in the top-right corner (2 pixels in from the
// right edge), copying only their non-silver pixels. Either may be null.
void ComposeButtonPicture(uint8_t* canvas, const ImageView* picture, const ImageView* keyPicture);

// Paints the current list into a strip 54 rows high. pictures holds
// PICTURE_BYTES per record, in record order.
void PaintToolBarStrip(const ToolBarState& tb, const std::vector<uint8_t>& pictures, uint8_t* strip,
                       int width, int stride);

// The manager's strip, MANAGER_STRIP_WIDTH x TB_STRIP_HEIGHT on black; an
// on button is drawn 32 darker per channel.
void PaintManagerStrip(const ToolBarState& tb, const ManagerState& m,
                       const std::vector<uint8_t>& pictures, uint8_t* strip, int stride);
