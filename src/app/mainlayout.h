// Where the main window's children go, from its client size and flags.
#pragma once

#include <cstdint>

#include "app/settings.h"  // PLACEMENT_LIST, PLACEMENT_BOOK

enum : int {
  TOOLBAR_HEIGHT = 54,
  STATUSBAR_HEIGHT = 24,
  LIST_PANE_MIN = 60,  // the list pane and the text view each keep this much
};

struct Rect {
  int left, top, width, height;
};

struct MainLayoutInput {
  int clientWidth, clientHeight;
  int placementMode;  // PLACEMENT_LIST or PLACEMENT_BOOK
  bool toolbarShown, statusShown, listShown;
  int listWidth;        // the chapter list window's current width
  int searchBoxHeight;  // the search box keeps its own height
  int splitterX;        // > 0: the splitter's own resize request, the new list width
};

struct MainLayout {
  bool done;  // false: minimised or too small, nothing moves
  Rect toolbar, status, searchBox, list, text;
};

// The splitter's resize request is WM_SIZE kind 0 with the new list width in
// the low word and the screen height + 8 in the high word, a size no real
// client area has.
bool IsSplitterRequest(unsigned sizeKind, uint32_t lParam, int screenHeight);

MainLayout ComputeMainLayout(const MainLayoutInput& in);
