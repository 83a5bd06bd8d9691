/*
 * Runs the status bar as an owner-drawn STATIC child of the main window, with its field text and
 * progress kept in the shared statusBar record rather than in the control. SetStatusText and
 * SetStatusProgress update that record and repaint one field, and LayoutStatusBar recomputes the
 * field bounds from the owner's client width and repaints all of them. PaintStatusBar selects the
 * chrome look's font, pen and brush, draws, and restores the old objects. CreateStatusBar must run
 * first: it sets the owner and window, and until then painting without a DC does nothing.
 */
#include <cstring>

#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "chrome/statusbar.h"
#include "resource.h"

HWND statusBarWindow;

namespace {

HWND statusOwner;
WNDPROC staticProc;

// The fields live in our memory, not in the control's own text, so that
// worker threads can set them without sending messages. Answering
// WM_GETTEXT from them lets screen readers (and tests) read the bar.
LRESULT CALLBACK StatusBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETTEXT || message == WM_GETTEXTLENGTH) {
    // Room for five fields of at most 127 characters, four " | " separators and the terminator:
    // 5*127 + 4*3 + 1 = 648 bytes, within 5*131 = 655.
    char joined[STATUS_FIELDS * (STATUS_TEXT_SIZE + 3)] = {};
    for (int f = 0; f < STATUS_FIELDS; ++f) {
      if (f) std::strcat(joined, " | ");
      std::strncat(joined, statusBar.text[f], STATUS_TEXT_SIZE - 1);
    }
    const size_t n = std::strlen(joined);
    if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(n);
    // A zero-sized buffer returns before wParam - 1 is computed, because that would wrap around to
    // a huge size.
    if (wParam == 0) return 0;
    // Leaves room for the terminator. With a 10-byte buffer and 30 joined characters, 9 are copied
    // and 9 is returned.
    const size_t copied = n < wParam - 1 ? n : wParam - 1;
    std::memcpy(reinterpret_cast<char*>(lParam), joined, copied);
    reinterpret_cast<char*>(lParam)[copied] = 0;
    return static_cast<LRESULT>(copied);
  }
  // Every other message goes to the STATIC procedure saved when the window was subclassed.
  return CallWindowProcA(staticProc, window, message, wParam, lParam);
}

void DrawField(HDC dc, int field) {
  RECT rc = {StatusFieldLeft(statusBar, field), 0, statusBar.ends[field], STATUS_BAR_HEIGHT};
  Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
  if (field == 2 && statusBar.progressShown) {
    const int len =
        ProgressBarLength(rc.right - rc.left, statusBar.elapsedSeconds, statusBar.totalSeconds);
    // The bar is inset one pixel inside the field's border rectangle and spans rows 1 to 22 of the
    // 24-pixel field. Its length comes from the elapsed and total seconds.
    RECT bar = {rc.left + 1, 1, rc.left + 1 + len, 1 + 22};
    if (len > 0) FillRect(dc, &bar, chromeLook.greyBrush);
    // The field's text is not drawn while the bar is shown.
    return;
  }
  // The text starts 2 pixels in from the field's left edge. DT_NOPREFIX prints '&' as itself
  // instead of underlining the next character.
  RECT text = {rc.left + 2, rc.top, rc.right, rc.bottom};
  DrawTextA(dc, statusBar.text[field], -1, &text,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}

}  // namespace

HWND CreateStatusBar(HWND mainWindow) {
  statusOwner = mainWindow;
  RECT rc;
  GetClientRect(mainWindow, &rc);
  // Placed below the tool bar strip when the tool bar is shown, and as wide as the client area. It
  // starts visible only when the settings say so.
  statusBarWindow = CreateWindowExA(
      0, "STATIC", "",
      WS_CHILD | WS_CLIPSIBLINGS | SS_OWNERDRAW | (settings.statusBarShown ? WS_VISIBLE : 0), 0,
      toolBarShown ? TB_STRIP_HEIGHT : 0, rc.right, STATUS_BAR_HEIGHT, mainWindow,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_STATUS_BAR)), ChromeInstance(), nullptr);
  // Subclassed only if creation succeeded. staticProc keeps the original procedure so that
  // StatusBarProc can forward to it.
  if (statusBarWindow)
    staticProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        statusBarWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StatusBarProc)));
  LayoutStatusFields(statusBar, rc.right);
  return statusBarWindow;
}

void SetStatusText(const char* text, int field, int redraw) {
  // While the bar is hidden, text is not stored at all, so it later shows only what was stored
  // while it was visible.
  if (!settings.statusBarShown) return;
  if (!StoreStatusText(statusBar, text, field)) return;
  // STATUS_NO_REDRAW stores the text without painting.
  if (redraw != STATUS_NO_REDRAW) PaintStatusBar(nullptr, field);
}

void PaintStatusBar(HDC dc, int field) {
  if (!dc && !statusBarWindow) return;
  if (field < 0) return;
  // A window DC is fetched only when the caller gave none, and it is released at the end.
  HDC own = dc ? nullptr : GetDC(statusBarWindow);
  HDC target = dc ? dc : own;
  if (!target) return;
  HGDIOBJ oldFont = SelectObject(target, chromeLook.statusFont);
  HGDIOBJ oldPen = SelectObject(target, chromeLook.darkPen);
  HGDIOBJ oldBrush = SelectObject(target, chromeLook.lightBrush);
  SetBkMode(target, TRANSPARENT);
  SetTextColor(target, chromeLook.dark);
  // STATUS_ALL_FIELDS or above draws all five fields; values from 5 up to STATUS_ALL_FIELDS - 1
  // draw nothing.
  if (field >= STATUS_ALL_FIELDS) {
    for (int i = 0; i < STATUS_FIELDS; ++i) DrawField(target, i);
  } else if (field < STATUS_FIELDS) {
    DrawField(target, field);
  }
  SelectObject(target, oldBrush);
  SelectObject(target, oldPen);
  SelectObject(target, oldFont);
  if (own) ReleaseDC(statusBarWindow, own);
}

void LayoutStatusBar() {
  RECT rc = {};
  // Without an owner the width stays 0, which LayoutStatusFields treats as 10.
  if (statusOwner) GetClientRect(statusOwner, &rc);
  LayoutStatusFields(statusBar, rc.right);
  if (statusBarWindow && settings.statusBarShown) PaintStatusBar(nullptr, STATUS_ALL_FIELDS);
}

void SetStatusProgress(bool shown, uint32_t elapsedSeconds, uint32_t totalSeconds) {
  statusBar.progressShown = shown;
  statusBar.elapsedSeconds = elapsedSeconds;
  statusBar.totalSeconds = totalSeconds;
  // The progress is stored even while the bar is hidden, but it is painted only when the bar is
  // shown.
  if (settings.statusBarShown) PaintStatusBar(nullptr, 2);
}
