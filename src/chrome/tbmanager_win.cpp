/*
 * Runs the modal tool bar manager dialog. WM_INITDIALOG fills the module's ManagerState working
 * list from the tool bar. The strip is painted into a 24-bit memory buffer and copied to the
 * owner-drawn control on WM_DRAWITEM. Clicks on the strip flip on-flags, and the horizontal scroll
 * bar moves the first visible position. Only OK writes the choices back into the tool bar's custom
 * list. Cancel and close end the dialog without that step. Messages and commands reach their
 * handlers through the two dispatch tables near the end.
 */
#include <vector>

#include "app/dispatch_win.h"
#include "chrome/chrome_win.h"
#include "chrome/toolbarpaint.h"
#include "resource.h"

namespace {

// Shared by all handlers; ManagerOpen resets it each time the dialog opens.
ManagerState manager;

// Pixel placement of the strip and what lies under it.
constexpr int kMargin = 10;

// A record without a picture gets the separator text. Any other record's tip is the string
// resource numbered by its command id, with a fallback when that string is missing.
void SetTip(HWND dialog, int position) {
  char text[128] = "";
  const ButtonRecord& b = toolBar.records[manager.items[position]];
  if (!b.hasPicture)
    lstrcpynA(text, "This is separator", sizeof text);
  else if (!LoadStringA(ChromeInstance(), b.id, text, sizeof text))
    lstrcpynA(text, "No description", sizeof text);
  SetDlgItemTextA(dialog, IDC_TBM_TIP, text);
}

void UpdateScrollBar(HWND dialog) {
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  // The range covers every working-list position, and the page is MANAGER_VISIBLE: (738 - 17) / 62
  // = 11 positions. SIF_DISABLENOSCROLL keeps the bar visible but disabled when all positions fit.
  si.nMax = manager.count > 0 ? manager.count - 1 : 0;
  si.nPage = MANAGER_VISIBLE;
  si.nPos = manager.first;
  SetScrollInfo(GetDlgItem(dialog, IDC_TBM_SCROLL), SB_CTL, &si, TRUE);
}

void Place(HWND dialog, int id, int x, int y, int w, int h) {
  SetWindowPos(GetDlgItem(dialog, id), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lays the strip out at its true size and the rest below it.
void Layout(HWND dialog) {
  RECT button;
  GetWindowRect(GetDlgItem(dialog, IDOK), &button);
  const int bw = button.right - button.left, bh = button.bottom - button.top;
  const int w = MANAGER_STRIP_WIDTH;
  int y = kMargin;
  Place(dialog, IDC_TBM_STRIP, kMargin, y, w, TB_STRIP_HEIGHT);
  y += TB_STRIP_HEIGHT + 2;
  const int scrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  Place(dialog, IDC_TBM_SCROLL, kMargin, y, w, scrollHeight);
  y += scrollHeight + 8;
  Place(dialog, IDC_TBM_NOTE, kMargin, y, w, 16);
  y += 20;
  Place(dialog, IDC_TBM_TIP, kMargin, y, w, 22);
  y += 30;
  const int ids[] = {IDOK, IDCANCEL, IDC_TBM_HELP};
  for (int i = 0; i < 3; ++i)
    Place(dialog, ids[i], kMargin + w - (3 - i) * (bw + 8) + 8, y, bw, bh);
  y += bh + kMargin;
  RECT rc = {0, 0, w + 2 * kMargin, y};
  // Turns the wanted client size into a window size, using the dialog's own styles.
  AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
  // Grown past its template, so centred again on the work area.
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  // The screen size is used when the work-area query fails.
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int left = work.left + ((work.right - work.left) - width) / 2;
  const int top = work.top + ((work.bottom - work.top) - height) / 2;
  // Keeps the top-left corner on the work area when the dialog is larger than it.
  SetWindowPos(dialog, nullptr, left > work.left ? left : work.left,
               top > work.top ? top : work.top, width, height, SWP_NOZORDER);
}

// No background erase is needed, because the owner-draw handler covers the whole strip.
void RedrawStrip(HWND dialog) { InvalidateRect(GetDlgItem(dialog, IDC_TBM_STRIP), nullptr, FALSE); }

// Strip coordinates of a dialog client point; false when off the strip.
bool StripPoint(HWND dialog, LPARAM lParam, int* x) {
  // The coordinates go through short so that points left of or above the dialog stay negative.
  POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  MapWindowPoints(dialog, GetDlgItem(dialog, IDC_TBM_STRIP), &p, 1);
  *x = p.x;
  // Only the vertical range is checked here; ManagerHitTest rejects x values off the strip.
  return p.y >= 0 && p.y < TB_STRIP_HEIGHT;
}

INT_PTR OnInit(HWND dialog, UINT, WPARAM, LPARAM) {
  // ManagerOpen makes the custom list current on the live tool bar, so the tool bar is repainted
  // before the dialog lays itself out.
  ManagerOpen(toolBar, manager);
  RepaintToolBar();
  Layout(dialog);
  UpdateScrollBar(dialog);
  return TRUE;
}

INT_PTR OnDrawItem(HWND, UINT, WPARAM, LPARAM lParam) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
  if (dis->CtlID != IDC_TBM_STRIP) return FALSE;
  // DIB rows are padded to 4 bytes: 738 * 3 = 2214 rounds up to 2216.
  const int stride = (MANAGER_STRIP_WIDTH * 3 + 3) & ~3;
  std::vector<uint8_t> strip(static_cast<size_t>(stride) * TB_STRIP_HEIGHT);
  PaintManagerStrip(toolBar, manager, ToolBarPictures(), strip.data(), stride);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = MANAGER_STRIP_WIDTH;
  // A negative height makes the DIB top-down, so row 0 of the buffer is the top row.
  bi.bmiHeader.biHeight = -TB_STRIP_HEIGHT;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dis->hDC, 0, 0, MANAGER_STRIP_WIDTH, TB_STRIP_HEIGHT, 0, 0, 0, TB_STRIP_HEIGHT,
                    strip.data(), &bi, DIB_RGB_COLORS);
  return TRUE;
}

INT_PTR OnMouseMove(HWND dialog, UINT, WPARAM, LPARAM lParam) {
  int x;
  const int pos = StripPoint(dialog, lParam, &x) ? ManagerHitTest(manager, x) : -1;
  // The tip changes only on entering a new position. Moving off the strip keeps the last tip but
  // sets hover to -1.
  if (pos != manager.hover && pos >= 0) SetTip(dialog, pos);
  manager.hover = pos;
  return TRUE;
}

INT_PTR OnLeftDown(HWND dialog, UINT, WPARAM, LPARAM lParam) {
  int x;
  if (!StripPoint(dialog, lParam, &x)) return TRUE;
  const int pos = ManagerHitTest(manager, x);
  if (pos < 0) return TRUE;
  // Only the dialog's strip is redrawn; the tool bar changes on OK.
  ManagerToggle(toolBar, manager, pos);
  RedrawStrip(dialog);
  return TRUE;
}

INT_PTR OnHScroll(HWND dialog, UINT, WPARAM wParam, LPARAM) {
  int action = -1;
  switch (LOWORD(wParam)) {
    case SB_LINELEFT:
      action = MANAGER_LINE_LEFT;
      break;
    case SB_LINERIGHT:
      action = MANAGER_LINE_RIGHT;
      break;
    case SB_PAGELEFT:
      action = MANAGER_PAGE_LEFT;
      break;
    case SB_PAGERIGHT:
      action = MANAGER_PAGE_RIGHT;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      action = MANAGER_THUMB;
      break;
    default:
      return TRUE;
  }
  // HIWORD carries the thumb position, which only MANAGER_THUMB uses. ManagerScroll clamps the
  // result, so the scroll bar is then synced to the clamped value.
  ManagerScroll(manager, action, static_cast<short>(HIWORD(wParam)));
  UpdateScrollBar(dialog);
  RedrawStrip(dialog);
  return TRUE;
}

LRESULT OnOk(HWND dialog, uint16_t, uint16_t, LPARAM) {
  // Rebuilds the custom list from the on-flags and repaints the tool bar before the dialog closes
  // with 1.
  ManagerApply(toolBar, manager);
  RepaintToolBar();
  EndDialog(dialog, 1);
  return TRUE;
}

LRESULT OnCancel(HWND dialog, uint16_t, uint16_t, LPARAM) {
  // The custom list is left as it was. The changed on-flags stay on the records until the next
  // ManagerOpen clears them.
  EndDialog(dialog, 0);
  return TRUE;
}

LRESULT OnHelp(HWND, uint16_t, uint16_t, LPARAM) {
  ChromeShowHelp(COMMAND_TOOL_BAR_MANAGER);
  return TRUE;
}

const WinCommandEntry managerCommands[] = {
    {IDOK, OnOk},
    {IDCANCEL, OnCancel},
    {IDC_TBM_HELP, OnHelp},
};
const WinCommandTable managerCommandTable = MakeCommandTable(managerCommands, DEFAULT_DIALOG);

LRESULT OnCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(managerCommandTable, dialog, wParam, lParam);
}

LRESULT OnClose(HWND dialog, UINT, WPARAM, LPARAM) {
  EndDialog(dialog, 0);
  return TRUE;
}

const WinMessageEntry managerMessages[] = {
    {WM_INITDIALOG, OnInit},      {WM_DRAWITEM, OnDrawItem}, {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONDOWN, OnLeftDown}, {WM_HSCROLL, OnHScroll},   {WM_COMMAND, OnCommand},
    {WM_CLOSE, OnClose},
};
const WinMessageTable managerMessageTable = MakeMessageTable(managerMessages, DEFAULT_DIALOG);

INT_PTR CALLBACK ManagerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(managerMessageTable, dialog, message, wParam, lParam);
}

}  // namespace

// Modal. Returns what EndDialog was given: 1 after OK, 0 after Cancel or close.
INT_PTR ShowToolBarManager(HWND owner) {
  return DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_TOOLBAR_MANAGER), owner,
                         ManagerProc, 0);
}
