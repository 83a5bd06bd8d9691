/*
 * Binds the portable text view to a Win32 child window of class TarvaEdit. A message table sends
 * paint, size, scroll, mouse, cursor, text and destroy messages to the view's portable handlers,
 * after turning WPARAM and LPARAM into plain codes and signed client points. The seam functions
 * and loader hooks are thin wrappers around the window held in textViewWindow. Once that pointer
 * is null they do nothing or hand back what was asked. BindTextViewWin32 runs before
 * CreateTextView, and OnDestroy clears the pointer so later seam calls stop touching the window.
 */
#include "view/textview_win.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/appstate.h"
#include "app/dispatch_win.h"
#include "app/settings.h"
#include "app/startup_win.h"
#include "text/textdb.h"
#include "view/glyphs.h"
#include "view/glyphs_win.h"
#include "view/surface_win.h"
#include "view/textview.h"

namespace {

constexpr char kViewClass[] = "TarvaEdit";

HWND searchBox;
HCURSOR viewCursor;  // the last cursor the view chose, kept over WM_SETCURSOR

// Each seam wrapper goes through View(), so after OnDestroy clears textViewWindow they all fall
// back to their no-window result.
HWND View() { return static_cast<HWND>(textViewWindow); }
HWND Main() { return static_cast<HWND>(mainWindow); }

ViewPoint PointOf(LPARAM lParam) {
  // Signed: with the capture held the pointer may be left of or above the view.
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// ---- Messages -------------------------------------------------------------------

LRESULT OnPaint(HWND window, UINT, WPARAM, LPARAM) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  BlitPage(window, dc);
  EndPaint(window, &ps);
  return 0;
}

LRESULT OnSize(HWND, UINT, WPARAM kind, LPARAM) {
  OnViewSize(static_cast<unsigned>(kind));
  return 0;
}

// Only WM_VSCROLL's high word carries a thumb position (for SB_THUMBTRACK and SB_THUMBPOSITION); a
// key press passes track 0.
LRESULT OnScroll(HWND, UINT message, WPARAM wParam, LPARAM) {
  OnViewScroll(LOWORD(wParam), message == WM_VSCROLL ? HIWORD(wParam) : 0);
  return 0;
}

LRESULT OnLeftDown(HWND, UINT, WPARAM, LPARAM lParam) {
  OnViewLeftDown(PointOf(lParam));
  return 0;
}

LRESULT OnLeftUp(HWND, UINT, WPARAM, LPARAM lParam) {
  OnViewLeftUp(PointOf(lParam));
  return 0;
}

LRESULT OnRightDown(HWND, UINT, WPARAM, LPARAM lParam) {
  OnViewRightDown(PointOf(lParam));
  return 0;
}

LRESULT OnRightUp(HWND, UINT, WPARAM, LPARAM lParam) {
  OnViewRightUp(PointOf(lParam));
  return 0;
}

LRESULT OnMouseMove(HWND, UINT, WPARAM, LPARAM lParam) {
  OnViewMouseMove(PointOf(lParam));
  return 0;
}

// The class cursor is the arrow; without this every move would flash it
// before the view's own cursor comes back.
LRESULT OnSetCursor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the client area takes the view's cursor; borders and the scroll bar go to DefWindowProcA,
  // as does the time before the view has chosen any cursor.
  if (LOWORD(lParam) == HTCLIENT && viewCursor) {
    SetCursor(viewCursor);
    return TRUE;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT OnDestroy(HWND window, UINT, WPARAM, LPARAM) {
  // Only the stored view tears down the title timer and page surface; clearing textViewWindow
  // turns every later seam call into a no-op.
  if (View() == window) {
    KillTitleTimer();
    FreePageSurface();
    textViewWindow = nullptr;
  }
  return 0;
}

// The view's text says where the reader is, for screen readers and other
// programs that ask a window for its text.
int WhereText(char* out, size_t size) {
  const int n = std::snprintf(out, size, "Chapter %d, line %d, %s view", settings.shownChapter,
                              viewState.topLine, BookView() ? "book" : "list");
  // snprintf returns the length the whole text would need, so a cut-off text is reported as size -
  // 1 characters, e.g. 79 for the 80-byte buffer; an encoding error gives 0.
  return n < 0 ? 0 : std::min(n, static_cast<int>(size) - 1);
}

LRESULT OnGetText(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  char text[80];
  const int length = WhereText(text, sizeof text);
  if (message == WM_GETTEXTLENGTH) return length;
  if (wParam == 0 || !lParam) return 0;
  // Copies at most wParam - 1 characters and always terminates: with wParam 10 and a 30-character
  // text, 9 characters and a 0 are written and 9 is returned.
  const int copied = std::min(length, static_cast<int>(wParam) - 1);
  std::memcpy(reinterpret_cast<char*>(lParam), text, static_cast<size_t>(copied));
  reinterpret_cast<char*>(lParam)[copied] = '\0';
  return copied;
}

const WinMessageEntry viewMessages[] = {
    {WM_GETTEXT, OnGetText},       {WM_GETTEXTLENGTH, OnGetText},
    {WM_PAINT, OnPaint},           {WM_SIZE, OnSize},
    {WM_KEYDOWN, OnScroll},        {WM_VSCROLL, OnScroll},
    {WM_LBUTTONDOWN, OnLeftDown},  {WM_LBUTTONUP, OnLeftUp},
    {WM_RBUTTONDOWN, OnRightDown}, {WM_RBUTTONUP, OnRightUp},
    {WM_MOUSEMOVE, OnMouseMove},   {WM_SETCURSOR, OnSetCursor},
    {WM_DESTROY, OnDestroy},
};
const WinMessageTable viewMessageTable = MakeMessageTable(viewMessages, DEFAULT_WINDOW);

// ---- ViewSeam ----------------------------------------------------------------------

bool WindowSize(int* width, int* height) {
  RECT r;
  if (!View() || !GetWindowRect(View(), &r)) return false;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return true;
}

// A client rectangle's left and top are 0, so right and bottom are the width and height.
bool ClientSize(int* width, int* height) {
  RECT r;
  if (!View() || !GetClientRect(View(), &r)) return false;
  *width = r.right;
  *height = r.bottom;
  return true;
}

int ScrollBarWidth() { return GetSystemMetrics(SM_CXHSCROLL); }

int SetScrollRange(int maximum, int page, int position) {
  // With no view the requested position is reported as taken, so the caller goes on with its own
  // value.
  if (!View()) return position;
  SCROLLINFO si = {
      sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, maximum, static_cast<UINT>(page), position, 0};
  return SetScrollInfo(View(), SB_VERT, &si, TRUE);
}

int SetScrollPosition(int position) {
  if (!View()) return position;
  SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, position, 0};
  return SetScrollInfo(View(), SB_VERT, &si, TRUE);
}

// Uses the caller's window rather than View(), so it also works on a window that is not the stored
// view.
void ClearScrollBar(void* window, int redraw) {
  if (!window) return;
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  SetScrollInfo(static_cast<HWND>(window), SB_VERT, &si, redraw ? TRUE : FALSE);
}

void RebuildSurface(int width, int height) { RebuildPageSurface(width, height, PALETTE_SAVED); }

void Blit(void* window, void* dc) { BlitSurface(static_cast<HWND>(window), static_cast<HDC>(dc)); }

unsigned SetTitleTimer(unsigned ms) {
  // The timer belongs to the main window, whose WM_TIMER 8004 reaches OnTitleTimer; 0 tells the
  // view that no timer is armed.
  if (!settings.titleAnimation || !Main()) return 0;
  return SetTimer(Main(), TITLE_TIMER_ID, ms, nullptr) ? static_cast<unsigned>(TITLE_TIMER_ID) : 0u;
}

void KillTitleTimerSeam(unsigned id) {
  if (Main()) KillTimer(Main(), id);
}

void SetViewCursor(int id) {
  viewCursor = ViewCursor(id);
  SetCursor(viewCursor);
}

void CaptureMouse() {
  if (View()) SetCapture(View());
}

void ReleaseMouse() {
  // Releases only a capture the view holds, so another window's capture survives.
  if (View() && GetCapture() == View()) ReleaseCapture();
}

void TakeFocus() {
  if (View()) SetFocus(View());
}

bool FocusElsewhere() {
  HWND focus = GetFocus();
  // False when nothing has focus or the focus is the main window or one of its descendants;
  // otherwise true only while the cursor is over the focus window's rectangle.
  if (!focus || focus == Main() || (Main() && IsChild(Main(), focus))) return false;
  RECT r;
  POINT p;
  return GetWindowRect(focus, &r) && GetCursorPos(&p) && PtInRect(&r, p);
}

bool SetSearchText(const uint16_t* text) {
  // IsWindow catches a handle that outlived its box; a hidden box refuses the text so the caller
  // can tell.
  if (!searchBox || !IsWindow(searchBox) || !IsWindowVisible(searchBox)) return false;
  SendMessageW(searchBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  return true;
}

// ---- Loader hooks ------------------------------------------------------------------

void BeginLoad(void* window) {
  // The wait cursor and the capture keep mouse input on the window while the loader works; EndLoad
  // releases the capture only if the window still holds it.
  SetCursor(ViewCursor(CURSOR_WAIT_WIDTHS));
  if (window) SetCapture(static_cast<HWND>(window));
}

void EndLoad(void* window) {
  if (window && GetCapture() == static_cast<HWND>(window)) ReleaseCapture();
}

void RebuildAfterLoad(int redraw) { RebuildMeasures(redraw); }

}  // namespace

LRESULT CALLBACK TextViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(viewMessageTable, window, message, wParam, lParam);
}

bool RegisterTextViewClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_PARENTDC;
  wc.lpfnWndProc = TextViewProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.lpszClassName = kViewClass;
  if (RegisterClassA(&wc)) return true;
  return RegisterClassA(&wc) != 0;
}

HWND CreateTextView(HWND parent) {
  HINSTANCE instance = appInstance ? appInstance : GetModuleHandleA(nullptr);
  HWND view = CreateWindowExA(WS_EX_NOPARENTNOTIFY, kViewClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0,
                              0, parent, nullptr, instance, nullptr);
  // The highlight is cleared before the result is checked, so it is empty whether or not the
  // window exists.
  viewState.currentHighlight = CaseRecord{};
  if (!view) {
    PostQuitMessage(0);
    return nullptr;
  }
  textViewWindow = view;
  return view;
}

void BindTextViewWin32() {
  static bool fontsLoaded;
  // The static flag loads the shipped faces once; while no installation directory is known, a
  // later call tries again.
  if (!fontsLoaded && installDirectory[0]) {
    char folder[APP_PATH_SIZE + 16];
    std::snprintf(folder, sizeof folder, "%s\\fonts", installDirectory);
    LoadPrivateFonts(folder);
    fontsLoaded = true;
  }
  BindGlyphSeamWin32();

  ViewSeam s{};
  s.windowSize = WindowSize;
  s.clientSize = ClientSize;
  s.scrollBarWidth = ScrollBarWidth;
  s.setScrollRange = SetScrollRange;
  s.setScrollPosition = SetScrollPosition;
  s.clearScrollBar = ClearScrollBar;
  s.surfaceSize = PageSurfaceSize;
  s.rebuildSurface = RebuildSurface;
  s.drawClosedBook = DrawClosedBookSurface;
  s.drawPage = DrawPageOps;
  s.textEffects = RunTextEffects;
  s.blit = Blit;
  s.captureTitle = CaptureTitleSurface;
  s.setTitleTimer = SetTitleTimer;
  s.killTitleTimer = KillTitleTimerSeam;
  s.turnEffect = RunPageTurn;
  s.setCursor = SetViewCursor;
  s.captureMouse = CaptureMouse;
  s.releaseMouse = ReleaseMouse;
  s.takeFocus = TakeFocus;
  s.focusElsewhere = FocusElsewhere;
  s.setSearchText = SetSearchText;
  BindViewSeam(s);

  LoadHooks hooks{};
  hooks.beginLoad = BeginLoad;
  hooks.endLoad = EndLoad;
  hooks.rebuildMeasures = RebuildAfterLoad;
  hooks.resetView = ResetView;
  BindLoadHooks(hooks);
}

int OnTitleTimer(HWND window) {
  // Killing the timer first makes each arming fire once. When the view has dropped its timer in
  // the meantime, no animation runs and 0 is returned.
  KillTimer(window, TITLE_TIMER_ID);
  if (!viewState.titleTimerArmed) return 0;
  viewState.titleTimerArmed = 0;
  return RunTitleAnimation();
}

void SetTextViewSearchBox(HWND box) { searchBox = box; }
