// The page-turn effect: a sheet of 20 x 20 cells bent and turned in three
// dimensions, projected with perspective and filled with the page images of
// buffers A and B, drawn frame by frame into the caller's pixel rows (laid
// out like the DIB section, 8 or 24 bits).
//
// The caller fills A and B as the turn sequence says, then:
//   PageTurnBegin(&turn, A, B, options);
//   while (PageTurnNextFrame(&turn, surfaceBits)) { show the surface; SleepEx(delay); }
//   PageTurnComplete(surfaceBits, A, B, ...);   // the new page, whole
// What the images mean to the effect:
//   book view: A is the spread under the sheet; B's left half is the sheet's
//     front (the old page of the clicked half), its right half the back (the
//     new page of the other half). Direction 1 turns the left page to the
//     right, direction 0 the right page to the left.
//   list view: A is the page under the sheet; the sheet is the page stored
//     upside down in B (a flipped copy). Direction 0 unrolls it upward from
//     the bottom edge over A (forward: B is the new page); direction 1 rolls it
//     down from the top, uncovering A (backward: B is the old page).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum : int {
  PAGE_TURN_FRAMES = 20,  // frames are numbered 0 ... 19
  PAGE_TURN_GRID = 20,    // cells across and down; 21 x 21 points
};

enum : int {
  PAGE_TURN_OK = 0,
  PAGE_TURN_BAD_SIZE = 1,  // not prepared, or a side below 2 pixels
  PAGE_TURN_NO_MEMORY = 2,
  PAGE_TURN_BAD_ARGUMENT = 3,
};

struct PageTurnOptions {
  bool bookView;
  int direction;        // 0 or 1, as the turn sequence gives it
  bool shortAnimation;  // the global option: five frames instead of twenty
  bool flatPage;        // the global option: some frames draw over the last one
};

// One frame to draw, and whether it starts from a fresh copy of A and draws
// the shading (shadow and light; only ever done above 8 bits).
struct PageTurnStep {
  int frame;
  bool freshCopy;
  bool shading;
};

// The frames to draw, in order; returns how many (20, or 5 when short).
int PageTurnSchedule(const PageTurnOptions& options, PageTurnStep steps[PAGE_TURN_FRAMES]);

// The sheet's angles in degrees: every point is turned about z by c, then
// about y by b, then about x by a.
struct PageTurnAngles {
  double a, b, c;
};

PageTurnAngles PageTurnStartAngles(const PageTurnOptions& options);

// Moves the angles on after drawn frame `frame`.
void PageTurnAdvance(const PageTurnOptions& options, int frame, PageTurnAngles* angles);

struct PageTurnVertex {
  float x, y;    // surface column and stored row
  float depth;   // toward the viewer is negative
  float u, v;    // texture column and stored row in B
  float light;   // 1 for a sheet facing the viewer
  float sx, sy;  // where its shadow falls
};

struct PageTurn {
  int width = 0, height = 0, bitCount = 0;
  std::vector<uint8_t> shadow;  // the shading buffer: one byte per pixel
  // The turn under way.
  PageTurnOptions options{};
  const uint8_t* pageA = nullptr;
  const uint8_t* pageB = nullptr;
  PageTurnStep steps[PAGE_TURN_FRAMES]{};
  int stepCount = 0;
  int next = 0;             // index into steps of the next frame to draw
  PageTurnAngles angles{};  // for the next frame
  int frontSign = 1;        // winding of a triangle that shows the front
  uint8_t paper[3] = {};    // list view: the colour the sheet's back shows through
  PageTurnVertex grid[(PAGE_TURN_GRID + 1) * (PAGE_TURN_GRID + 1)];
  float world[(PAGE_TURN_GRID + 1) * (PAGE_TURN_GRID + 1)][3];
};

// Sizes the working memory for a surface; 8 or 24 bits.
int PageTurnPrepare(PageTurn* turn, int width, int height, int bitCount);

// Frees the working memory; a turn then needs PageTurnPrepare again.
void PageTurnRelease(PageTurn* turn);

// Starts a turn between the buffers (both of the prepared size).
int PageTurnBegin(PageTurn* turn, const uint8_t* pageA, const uint8_t* pageB,
                  const PageTurnOptions& options);

// Draws the next frame of the schedule into target; 1 drawn, 0 when the turn
// is over (or was never begun).
int PageTurnNextFrame(PageTurn* turn, uint8_t* target);

// Leaves the new page in the surface, as the turn sequence ends: list view
// forward B flipped back, backward A; book view the clicked half from A and
// the other half from B's right half.
void PageTurnComplete(uint8_t* surface, const uint8_t* pageA, const uint8_t* pageB, int width,
                      int height, int bitCount, bool bookView, int direction);
