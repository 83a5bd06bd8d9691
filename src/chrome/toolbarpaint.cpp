/*
 * Fills 24-bit BGR buffers for the tool bar without any Win32 calls. GradientColour scales one
 * value into a blue-tinted colour, and the background, pressed and hover shades each feed it a
 * different value. ComposeButtonPicture layers bitmaps onto a silver canvas. PaintToolBarStrip
 * then draws those canvases over the gradient, where silver shows the background or the pressed or
 * hover shade. PaintManagerStrip copies pictures as they are onto black, darkening buttons that
 * are on.
 */
#include "chrome/toolbarpaint.h"

#include <cstring>

// Example: value 54 gives B 200, G 128, R 104. Value 27 gives 100, 64, 52.
void GradientColour(int value, uint8_t* bgr) {
  bgr[0] = static_cast<uint8_t>(value * 200 / 54);
  bgr[1] = static_cast<uint8_t>(value * 128 / 54);
  bgr[2] = static_cast<uint8_t>(value * 104 / 54);
}

// Row 0 gives value 54 and row 53 gives 27, darkening one step every two rows.
void BackgroundColour(int row, uint8_t* bgr) { GradientColour(54 - (row + 1) / 2, bgr); }

void PressedColour(int pictureRow, uint8_t* bgr) {
  // The shade darkens toward the bottom of the picture, reversing the strip's direction of light.
  GradientColour(TB_BUTTON_HEIGHT - pictureRow, bgr);
}

// a mirrors x around 27, so both side edges start high. b then adds the distance from the top or
// bottom edge, and the sum is halved and lifted by 8.
void HoverColour(int x, int y, uint8_t* bgr) {
  const int a = x < 27 ? 54 - x : x;
  const int b = TB_BUTTON_HEIGHT - y > 24 ? a + 54 - y : a + y;
  GradientColour(b / 2 + 8, bgr);
}

namespace {

// Clipped to the canvas. Silver source pixels are skipped, so earlier layers show through.
void Overlay(uint8_t* canvas, const ImageView& image, int left, int top) {
  if (!image.bgr) return;
  for (int y = 0; y < image.height; ++y) {
    const int cy = top + y;
    if (cy < 0 || cy >= TB_BUTTON_HEIGHT) continue;
    for (int x = 0; x < image.width; ++x) {
      const int cx = left + x;
      if (cx < 0 || cx >= TB_BUTTON_WIDTH) continue;
      const uint8_t* p = image.bgr + static_cast<size_t>(y) * image.stride + x * 3;
      if (!IsTransparent(p)) std::memcpy(canvas + cy * PICTURE_STRIDE + cx * 3, p, 3);
    }
  }
}

}  // namespace

void ComposeButtonPicture(uint8_t* canvas, const ImageView* picture, const ImageView* keyPicture) {
  std::memset(canvas, TRANSPARENT_GREY, PICTURE_BYTES);
  if (picture) Overlay(canvas, *picture, 2, 2);
  // The key is right-aligned 2 pixels from the edge and placed at the top row, drawn over the
  // command picture.
  if (keyPicture) Overlay(canvas, *keyPicture, TB_BUTTON_WIDTH - 2 - keyPicture->width, 0);
}

void PaintToolBarStrip(const ToolBarState& tb, const std::vector<uint8_t>& pictures, uint8_t* strip,
                       int width, int stride) {
  // A zero or negative width writes nothing.
  if (width <= 0) return;
  for (int row = 0; row < TB_STRIP_HEIGHT; ++row) {
    uint8_t c[3];
    BackgroundColour(row, c);
    uint8_t* line = strip + static_cast<size_t>(row) * stride;
    for (int x = 0; x < width; ++x) std::memcpy(line + x * 3, c, 3);
  }
  const ButtonList& list = CurrentList(tb);
  for (int pos = list.first < 0 ? 0 : list.first; pos < list.count; ++pos) {
    const int slot = pos - list.first;
    const int left = slot * TB_SLOT_WIDTH;
    if (left >= width) break;
    const int r = list.items[pos];
    // Rows with an out-of-range record, or a record without a picture, keep the plain background
    // in their slot.
    if (r >= tb.recordCount || !tb.records[r].hasPicture) continue;
    // Skips records the pictures buffer is too short to hold.
    if (pictures.size() < static_cast<size_t>(r + 1) * PICTURE_BYTES) continue;
    const uint8_t* pic = pictures.data() + static_cast<size_t>(r) * PICTURE_BYTES;
    // A pressed button (state 1) moves right and down by TB_PRESS_OFFSET, and its silver turns to
    // the pressed shade. Hover applies only to a button that is not pressed.
    const bool pressed = tb.records[r].state == 1;
    const bool hover = !pressed && slot == tb.hoverSlot;
    const int ox = left + (pressed ? TB_PRESS_OFFSET : 0);
    const int oy = pressed ? TB_PRESS_OFFSET : 0;
    for (int y = 0; y < TB_BUTTON_HEIGHT; ++y) {
      uint8_t* line = strip + static_cast<size_t>(oy + y) * stride;
      // Clipped at the strip's right edge.
      for (int x = 0; x < TB_BUTTON_WIDTH && ox + x < width; ++x) {
        const uint8_t* p = pic + y * PICTURE_STRIDE + x * 3;
        uint8_t* d = line + (ox + x) * 3;
        if (!IsTransparent(p))
          std::memcpy(d, p, 3);
        else if (pressed)
          PressedColour(y, d);
        else if (hover)
          HoverColour(x, y, d);
      }
    }
  }
}

// Buttons are centred vertically on black, starting at MANAGER_LEFT. Silver is copied as it is
// here, not treated as transparent.
void PaintManagerStrip(const ToolBarState& tb, const ManagerState& m,
                       const std::vector<uint8_t>& pictures, uint8_t* strip, int stride) {
  for (int row = 0; row < TB_STRIP_HEIGHT; ++row)
    std::memset(strip + static_cast<size_t>(row) * stride, 0, MANAGER_STRIP_WIDTH * 3);
  const int top = (TB_STRIP_HEIGHT - TB_BUTTON_HEIGHT) / 2;
  for (int pos = m.first < 0 ? 0 : m.first; pos < m.count; ++pos) {
    const int left = MANAGER_LEFT + (pos - m.first) * TB_SLOT_WIDTH;
    if (left >= MANAGER_STRIP_WIDTH) break;
    const int r = m.items[pos];
    if (!tb.records[r].hasPicture) continue;
    if (pictures.size() < static_cast<size_t>(r + 1) * PICTURE_BYTES) continue;
    const uint8_t* pic = pictures.data() + static_cast<size_t>(r) * PICTURE_BYTES;
    const bool on = tb.records[r].onFlag != 0;
    for (int y = 0; y < TB_BUTTON_HEIGHT; ++y) {
      uint8_t* line = strip + static_cast<size_t>(top + y) * stride;
      for (int x = 0; x < TB_BUTTON_WIDTH && left + x < MANAGER_STRIP_WIDTH; ++x)
        for (int c = 0; c < 3; ++c) {
          const int v = pic[y * PICTURE_STRIDE + x * 3 + c];
          // Example: on, v 192 becomes 160 and v 20 becomes 0. Off copies v unchanged.
          line[(left + x) * 3 + c] = static_cast<uint8_t>(on ? (v > 32 ? v - 32 : 0) : v);
        }
    }
  }
}
