/*
 * Runs the start-up animation in a modal dialog on a thread of its own. StartStartupAnimation
 * creates that thread suspended, hands it its own handle and resumes it; the thread runs the
 * dialog and, once it returns, posts the handle to the main window. WM_INITDIALOG sizes the
 * window, stores an Animation in DWLP_USER and builds the scene and a 24-bit DIB surface for it.
 * Each timer tick turns elapsed time into a frame, renders it into the DIB and invalidates, and
 * WM_PAINT copies or stretches the DIB to the window. A click, key, IDOK or IDCANCEL ends the
 * dialog early, and WM_DESTROY frees the Animation.
 */
#include "side/startanim_win.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "app/appstate.h"
#include "app/dispatch_win.h"
#include "app/mainwnd_win.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "resource.h"
#include "side/startanim.h"

namespace {

// The only timer the dialog sets; OnTimer ignores any other id.
constexpr UINT_PTR kFrameTimer = 1;
constexpr int kWindowWidth = 520, kWindowHeight = 340;
// Wider screens are drawn smaller and stretched: the frames stay cheap.
constexpr int kLargestDrawnWidth = 1280;

// Per-dialog state, created in OnInitDialog and freed in OnDestroy. bits points into dib, which
// stays selected into memory until Free restores oldBitmap. shownFrame starts at -1 so that frame
// 0 is always drawn.
struct Animation {
  StartScene scene;
  HDC memory = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  HFONT titleFont = nullptr;
  uint8_t* bits = nullptr;
  int stride = 0;
  int clientWidth = 0, clientHeight = 0;
  DWORD startTick = 0;
  int shownFrame = -1;
};

// Allocated by StartStartupAnimation; the thread copies it and deletes it.
struct ThreadStart {
  HWND mainWindow;
  bool fullScreen;
  HANDLE thread;
};

// Null before OnInitDialog stores the pointer, after OnDestroy clears it, and when the allocation
// failed.
Animation* Of(HWND dialog) {
  return reinterpret_cast<Animation*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void DrawTitle(Animation& a, int frame) {
  if (frame < START_TITLE_FRAME || !a.titleFont) return;
  // The title fades in over 12 frames. At frame 68, (68 - 62) * 256 / 12 = 128, so the colour is
  // about half as bright. From frame 74 on the value is capped at 256.
  const int fade = std::min(256, (frame - START_TITLE_FRAME) * 256 / 12);
  HGDIOBJ old = SelectObject(a.memory, a.titleFont);
  SetBkMode(a.memory, TRANSPARENT);
  SetTextColor(a.memory, RGB(255 * fade / 256, 214 * fade / 256, 120 * fade / 256));
  // The bottom quarter of the drawn scene, which may be smaller than the client area.
  RECT band = {0, a.scene.height * 3 / 4, a.scene.width, a.scene.height};
  DrawTextA(a.memory, appTitle, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(a.memory, old);
}

void ShowFrame(HWND dialog, Animation& a, int frame) {
  // Timer ticks that land on the same frame render nothing.
  if (frame == a.shownFrame) return;
  a.shownFrame = frame;
  // GDI may still hold text drawing aimed at the DIB; it has to be flushed before the bits are
  // written directly.
  GdiFlush();
  RenderStartFrame(a.scene, frame, a.bits, a.stride);
  DrawTitle(a, frame);
  // FALSE: the frame covers the whole window, so nothing is erased first.
  InvalidateRect(dialog, nullptr, FALSE);
}

// Stops further ticks, and EndDialog makes DialogBoxParamA return in AnimationThread.
void Finish(HWND dialog) {
  KillTimer(dialog, kFrameTimer);
  EndDialog(dialog, 1);
}

// The DIB is deselected before the DC is deleted because a bitmap that is still selected cannot be
// deleted. Free also copes with a half-built surface after MakeSurface failed.
void Free(Animation* a) {
  if (!a) return;
  if (a->memory) {
    if (a->oldBitmap) SelectObject(a->memory, a->oldBitmap);
    DeleteDC(a->memory);
  }
  if (a->dib) DeleteObject(a->dib);
  if (a->titleFont) DeleteObject(a->titleFont);
  delete a;
}

bool MakeSurface(Animation& a) {
  int width = a.clientWidth, height = a.clientHeight;
  // A 1920 x 1080 client gives 1080 * 1280 / 1920 = 720, so the scene is 1280 x 720 and OnPaint
  // stretches it.
  if (width > kLargestDrawnWidth) {
    height = std::max(1, height * kLargestDrawnWidth / width);
    width = kLargestDrawnWidth;
  }
  if (!PrepareStartScene(&a.scene, width, height)) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first, as the frames are drawn
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  a.dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  a.memory = CreateCompatibleDC(nullptr);
  // On failure, whatever was already made is left for Free to release in OnDestroy.
  if (!a.dib || !a.memory || !bits) return false;
  a.oldBitmap = SelectObject(a.memory, a.dib);
  a.bits = static_cast<uint8_t*>(bits);
  // DIB rows are padded to 4 bytes. A width of 517 needs 1551 bytes, which rounds up to 1552.
  a.stride = (width * 3 + 3) & ~3;
  // A ninth of the drawn height, at least 12. If creation fails, titleFont stays null and
  // DrawTitle skips the title.
  a.titleFont = CreateFontA(-std::max(12, height / 9), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_ROMAN, "Noto Serif");
  return true;
}

// lParam is the full-screen flag that AnimationThread passes to DialogBoxParamA.
INT_PTR OnInitDialog(HWND dialog, UINT, WPARAM, LPARAM fullScreen) {
  SetWindowTextA(dialog, appTitle);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  RECT rc = {0, 0, screenWidth, screenHeight};
  if (!fullScreen) {
    // The client size is held to the screen. AdjustWindowRectEx grows it to the outer size, and
    // OffsetRect centres it.
    rc = {0, 0, std::min(kWindowWidth, screenWidth), std::min(kWindowHeight, screenHeight)};
    AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    OffsetRect(&rc, (screenWidth - (rc.right - rc.left)) / 2 - rc.left,
               (screenHeight - (rc.bottom - rc.top)) / 2 - rc.top);
  }
  SetWindowPos(dialog, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
               SWP_SHOWWINDOW);
  auto* a = new (std::nothrow) Animation;
  // Stored even when null, so Of and OnDestroy see null rather than stale data.
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(a));
  RECT client;
  GetClientRect(dialog, &client);
  if (a) {
    a->clientWidth = client.right;
    a->clientHeight = client.bottom;
  }
  // Without a surface there is nothing to show: the animation ends at once.
  if (!a || !MakeSurface(*a)) {
    Finish(dialog);
    return TRUE;
  }
  SetForegroundWindow(dialog);
  // Taken after the surface is built, so building it does not use up frames.
  a->startTick = GetTickCount();
  ShowFrame(dialog, *a, 0);
  SetTimer(dialog, kFrameTimer, START_FRAME_MS, nullptr);
  return TRUE;
}

INT_PTR OnTimer(HWND dialog, UINT, WPARAM id, LPARAM) {
  Animation* a = Of(dialog);
  if (id != kFrameTimer || !a) return TRUE;
  // Unsigned subtraction stays right when the tick count wraps. Timing by the clock means late
  // ticks skip frames rather than slow the animation.
  const int frame = StartFrameAt(GetTickCount() - a->startTick);
  if (frame >= START_FRAMES)
    Finish(dialog);
  else
    ShowFrame(dialog, *a, frame);
  return TRUE;
}

INT_PTR OnPaint(HWND dialog, UINT, WPARAM, LPARAM) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  if (const Animation* a = Of(dialog); a && a->memory) {
    // Same size: a plain copy. Otherwise a halftone stretch, which needs the brush origin reset.
    if (a->scene.width == a->clientWidth && a->scene.height == a->clientHeight) {
      BitBlt(dc, 0, 0, a->clientWidth, a->clientHeight, a->memory, 0, 0, SRCCOPY);
    } else {
      SetStretchBltMode(dc, HALFTONE);
      SetBrushOrgEx(dc, 0, 0, nullptr);
      StretchBlt(dc, 0, 0, a->clientWidth, a->clientHeight, a->memory, 0, 0, a->scene.width,
                 a->scene.height, SRCCOPY);
    }
  }
  EndPaint(dialog, &ps);
  return TRUE;
}

// The frame covers the whole window: no background to paint first.
INT_PTR OnEraseBackground(HWND dialog, UINT, WPARAM, LPARAM) {
  // Reports the background as erased.
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
  return TRUE;
}

// Any click or key skips the rest.
INT_PTR OnSkip(HWND dialog, UINT, WPARAM, LPARAM) {
  Finish(dialog);
  return TRUE;
}

INT_PTR OnSkipCommand(HWND dialog, uint16_t, uint16_t, LPARAM) {
  Finish(dialog);
  return TRUE;
}

INT_PTR OnDestroy(HWND dialog, UINT, WPARAM, LPARAM) {
  KillTimer(dialog, kFrameTimer);
  Free(Of(dialog));
  SetWindowLongPtrA(dialog, DWLP_USER, 0);
  // FALSE lets the default handling of WM_DESTROY go on.
  return FALSE;
}

const WinCommandEntry animationCommands[] = {
    {IDOK, OnSkipCommand},
    {IDCANCEL, OnSkipCommand},
};
const WinCommandTable animationCommandTable = MakeCommandTable(animationCommands, DEFAULT_DIALOG);

INT_PTR OnCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(animationCommandTable, dialog, wParam, lParam);
}

const WinMessageEntry animationMessages[] = {
    {WM_INITDIALOG, OnInitDialog}, {WM_TIMER, OnTimer},
    {WM_PAINT, OnPaint},           {WM_ERASEBKGND, OnEraseBackground},
    {WM_LBUTTONDOWN, OnSkip},      {WM_RBUTTONDOWN, OnSkip},
    {WM_KEYDOWN, OnSkip},          {WM_CHAR, OnSkip},
    {WM_COMMAND, OnCommand},       {WM_DESTROY, OnDestroy},
};
const WinMessageTable animationMessageTable = MakeMessageTable(animationMessages, DEFAULT_DIALOG);

INT_PTR CALLBACK AnimationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(animationMessageTable, dialog, message, wParam, lParam);
}

DWORD WINAPI AnimationThread(void* parameter) {
  // Copied before the delete; the thread owns the allocation.
  const ThreadStart start = *static_cast<ThreadStart*>(parameter);
  delete static_cast<ThreadStart*>(parameter);
  // No owner: the main window belongs to another thread and is still being made.
  DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_START_ANIMATION), nullptr,
                  AnimationDialogProc, start.fullScreen ? 1 : 0);
  // The main window closes the handle; when it is gone, nobody else will.
  if (!PostMessageA(start.mainWindow, WM_TARVA_NOTIFY, NOTIFY_START_ANIMATION_ENDED,
                    reinterpret_cast<LPARAM>(start.thread)))
    CloseHandle(start.thread);
  return 0;
}

}  // namespace

// Suspended so that start->thread is set before the thread reads it.
bool StartStartupAnimation(HWND mainWindow, bool fullScreen) {
  auto* start = new (std::nothrow) ThreadStart{mainWindow, fullScreen, nullptr};
  if (!start) return false;
  // Suspended until it knows its own handle, which it hands back at the end.
  HANDLE thread = CreateThread(nullptr, 0, AnimationThread, start, CREATE_SUSPENDED, nullptr);
  if (!thread) {
    delete start;
    return false;
  }
  start->thread = thread;
  ResumeThread(thread);
  return true;
}

bool StartStartupAnimationIfWanted(HWND mainWindow, int bitsPerPixel) {
  // Displays of 8 bits per pixel or fewer get no animation. A startAnimationWindow value of 1
  // selects full screen.
  if (!settings.showStartAnimation || bitsPerPixel < 9) return false;
  return StartStartupAnimation(mainWindow, settings.startAnimationWindow == 1);
}

void ReleaseStartupAnimation(LPARAM threadHandle) {
  HANDLE thread = reinterpret_cast<HANDLE>(threadHandle);
  if (!thread) return;
  // Closing the handle does not stop the thread; the raised priority lets it finish quickly.
  SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
  CloseHandle(thread);
}
