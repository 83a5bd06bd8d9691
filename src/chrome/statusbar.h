// The status bar's five text fields and their bounds.
#pragma once

#include <cstdint>

enum : int {
  STATUS_FIELDS = 5,
  STATUS_TEXT_SIZE = 128,  // 127 characters and the terminator
  STATUS_BAR_HEIGHT = 24,
  STATUS_ALL_FIELDS = 255,
  STATUS_NO_REDRAW = 10,
};

// Field uses: 0 messages and tips, 1 play-list item, 2 playing progress,
// 3 player state, 4 time.
struct StatusBarState {
  char text[STATUS_FIELDS][STATUS_TEXT_SIZE];
  int ends[STATUS_FIELDS];  // right edge of each field; field 0 starts at 0
  // While a recitation plays or is paused, field 2 shows a bar instead.
  bool progressShown;
  uint32_t elapsedSeconds;
  uint32_t totalSeconds;
};
extern StatusBarState statusBar;

// Empties the fields, field 1 "start.mp3".
void ResetStatusBar(StatusBarState& s);

// Field bounds for a client width (below 10 counts as 10).
void LayoutStatusFields(StatusBarState& s, int clientWidth);
int StatusFieldLeft(const StatusBarState& s, int field);

// Stores at most 127 characters (null clears); false for a bad field.
bool StoreStatusText(StatusBarState& s, const char* text, int field);

// Length of the progress bar in field 2 for a field of this width.
int ProgressBarLength(int fieldWidth, uint32_t elapsed, uint32_t total);
