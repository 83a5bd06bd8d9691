/*
 * Decides where the toolbar, status bar, search box, chapter list and text view go, as plain
 * arithmetic on a MainLayoutInput; OnSize fills the input and moves the windows.
 */
#include "app/mainlayout.h"

bool IsSplitterRequest(unsigned sizeKind, uint32_t lParam, int screenHeight) {
  // For a 768-pixel screen the high word must be 776; a zero low word never counts.
  return sizeKind == 0 && (lParam & 0xFFFF) != 0 &&
         static_cast<int>(lParam >> 16) == ((screenHeight + 8) & 0xFFFF);
}

MainLayout ComputeMainLayout(const MainLayoutInput& in) {
  MainLayout out{};
  const int w = in.clientWidth, h = in.clientHeight;
  if (h < 30 || w < 34) return out;
  out.done = true;
  int x = 0, y = 0;
  if (in.toolbarShown) {
    out.toolbar = {0, 0, w, TOOLBAR_HEIGHT};
    y = TOOLBAR_HEIGHT;
  }
  if (in.statusShown) {
    out.status = {0, y, w, STATUSBAR_HEIGHT};
    y += STATUSBAR_HEIGHT;
  }
  if (in.listShown) {
    int p = in.splitterX > 0 ? in.splitterX : in.listWidth;
    if (p < LIST_PANE_MIN) p = LIST_PANE_MIN;
    // With w 400 and a splitter at 380, the list gets 340, leaving 60 for the text.
    if (p > w - LIST_PANE_MIN) p = w - LIST_PANE_MIN;
    const int e = in.searchBoxHeight;
    if (in.placementMode == PLACEMENT_BOOK) {
      // The list is a strip beside the search box; the text takes the width.
      out.searchBox = {p, y, w - p, e};
      out.list = {0, y, p, e + 2};
      y += e;
    } else {
      out.searchBox = {0, y, p, e};
      out.list = {0, y + e, p, h - (y + e)};
      x = p;
    }
  }
  out.text = {x, y, w - x, h - y};
  return out;
}
