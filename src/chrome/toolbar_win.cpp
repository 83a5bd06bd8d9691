/*
 * Runs the tool bar's Win32 window, a strip of picture buttons. BuildToolBar runs on WM_CREATE: it
 * reads the button definitions from a resource, builds the menu and composes one picture per
 * record into pictures. WM_SIZE makes an off-screen 24-bit DIB as wide as the window. WM_PAINT has
 * PaintToolBarStrip fill that DIB from toolBar and pictures, then copies it to the screen. Mouse
 * messages go to the portable ToolBar* handlers, and Apply carries out the MouseResult they
 * return. A completed click comes back to this window as WM_COMMAND COMMAND_TOOL_BAR_BUTTON and,
 * when ButtonCommand agrees, is passed on to the parent.
 */
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/dispatch_win.h"
#include "app/report.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "chrome/statusbar.h"
#include "chrome/toolbarpaint.h"
#include "resource.h"

// Set on WM_CREATE. WM_DESTROY clears it only when the same window is being destroyed.
// RepaintToolBar does nothing while it is null.
HWND toolBarWindow;

namespace {

// One 60 x 51 picture per record, in record order.
std::vector<uint8_t> pictures;

// The strip's drawing surface, as wide as the window.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  // Pixels of the DIB section, owned by bitmap. PaintToolBarStrip writes them directly, and
  // GdiFlush must run before BitBlt reads them through dc.
  uint8_t* bits = nullptr;
  int width = 0;
  // Bytes per row: width x 3 rounded up to a multiple of 4 by DibStride.
  int stride = 0;
} surface;

// True while a TME_LEAVE request is pending, so OnMouseMove asks only once per entry.
// WM_MOUSELEAVE ends the request, and OnMouseLeave clears the flag.
bool trackingLeave;

// The original bitmap is selected back before the DC is deleted, so the DIB is never deleted while
// selected. Resetting to Surface{} makes a null dc mean no surface, so a second call does nothing.
void FreeSurface() {
  if (surface.dc) {
    SelectObject(surface.dc, surface.old);
    DeleteDC(surface.dc);
  }
  if (surface.bitmap) DeleteObject(surface.bitmap);
  surface = Surface{};
}

// The pixel pointer written to bits belongs to the returned bitmap and lives only as long as it
// does.
HBITMAP MakeDib(HDC dc, int width, int height, uint8_t** bits) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top-down, like the portable buffers
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  void* p = nullptr;
  HBITMAP b = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = static_cast<uint8_t*>(p);
  return b;
}

// Example: width 61 gives 183 bytes, plus 3 is 186, masked down to 184.
int DibStride(int width) { return (width * 3 + 3) & ~3; }

// Any old surface is freed first. With a width of zero or less, none is made and OnPaint only
// validates the window.
void MakeSurface(HWND window, int width) {
  FreeSurface();
  if (width <= 0) return;
  HDC screen = GetDC(window);
  surface.dc = CreateCompatibleDC(screen);
  if (!surface.dc) {
    ReleaseDC(window, screen);
    char text[64];
    // If the memory DC fails, the requested rectangle is shown in a message and the strip stays
    // without a surface.
    std::snprintf(text, sizeof text, "%d, %d, %d, %d", 0, 0, width, TB_STRIP_HEIGHT);
    ShowMessage(window, text, nullptr, RPT_OK);
    return;
  }
  surface.bitmap = MakeDib(screen, width, TB_STRIP_HEIGHT, &surface.bits);
  ReleaseDC(window, screen);
  // The DC is deleted here so that a null surface.dc remains the only sign that no surface exists.
  if (!surface.bitmap) {
    DeleteDC(surface.dc);
    surface.dc = nullptr;
    ShowMessage(window, "stbDC == NULL", nullptr, RPT_OK);
    return;
  }
  surface.old = SelectObject(surface.dc, surface.bitmap);
  surface.width = width;
  surface.stride = DibStride(width);
}

// A bitmap resource as top-down 24-bit pixels.
bool LoadPixels(uint16_t id, std::vector<uint8_t>& bgr, ImageView& view) {
  // Loaded as a DIB section so that GetDIBits below can convert any source depth to 24 bits.
  HBITMAP b = static_cast<HBITMAP>(
      LoadImageA(ChromeInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!b) return false;
  BITMAP info = {};
  GetObjectA(b, sizeof info, &info);
  // A negative bmHeight marks a top-down bitmap, so its absolute value is used.
  const int w = info.bmWidth, h = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  bool ok = false;
  // Bitmaps that are empty or larger than 256 on either side are rejected, leaving ok false.
  if (w > 0 && h > 0 && w <= 256 && h <= 256) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    // Sized for padded rows. Example: a 32 x 32 bitmap gives a stride of 96 and 3072 bytes.
    bgr.assign(static_cast<size_t>(DibStride(w)) * h, 0);
    HDC dc = GetDC(nullptr);
    // GetDIBits returns the number of lines copied. Success needs all h of them. The negative
    // biHeight requests top-down rows.
    ok = GetDIBits(dc, b, 0, h, bgr.data(), &bi, DIB_RGB_COLORS) == h;
    ReleaseDC(nullptr, dc);
    // view is filled even when the copy fails, but callers use it only when this returns true.
    view = {w, h, DibStride(w), bgr.data()};
  }
  DeleteObject(b);
  return ok;
}

// Writes the name under the picture, white on the transparent silver.
void DrawName(uint8_t* canvas, const char* name) {
  // An empty name returns before any GDI object is made.
  if (!*name) return;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  uint8_t* bits = nullptr;
  HBITMAP dib = MakeDib(screen, TB_BUTTON_WIDTH, TB_BUTTON_HEIGHT, &bits);
  ReleaseDC(nullptr, screen);
  if (dc && dib) {
    HGDIOBJ oldBitmap = SelectObject(dc, dib);
    // The composed picture is copied in first so the text is drawn over it. Afterwards the result
    // is copied back into canvas.
    std::memcpy(bits, canvas, PICTURE_BYTES);  // rows of 180 bytes need no padding
    HGDIOBJ oldFont = SelectObject(dc, chromeLook.toolBarFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, chromeLook.white);
    const int len = static_cast<int>(std::strlen(name));
    SIZE size = {};
    GetTextExtentPoint32A(dc, name, len, &size);
    // Centres the text. Example: text 40 px wide on a 60 px button starts at x = 10. Text wider
    // than the button starts at 0 and is clipped on the right.
    const int x = size.cx <= TB_BUTTON_WIDTH ? (TB_BUTTON_WIDTH - size.cx) / 2 : 0;
    TextOutA(dc, x, 32, name, len);
    // Makes sure TextOutA has finished writing to bits before they are copied back.
    GdiFlush();
    std::memcpy(canvas, bits, PICTURE_BYTES);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
  }
  if (dib) DeleteObject(dib);
  if (dc) DeleteDC(dc);
}

// Each record's canvas is its own PICTURE_BYTES slice of pictures. A bitmap that fails to load
// leaves that layer silver. A keyPicture of 0 means no key layer.
void BuildPicture(int record) {
  const ButtonRecord& b = toolBar.records[record];
  uint8_t* canvas = pictures.data() + static_cast<size_t>(record) * PICTURE_BYTES;
  std::vector<uint8_t> pictureBits, keyBits;
  ImageView picture = {}, key = {};
  const bool hasPicture = LoadPixels(b.bitmap, pictureBits, picture);
  const bool hasKey = b.keyPicture && LoadPixels(b.keyPicture, keyBits, key);
  ComposeButtonPicture(canvas, hasPicture ? &picture : nullptr, hasKey ? &key : nullptr);
  DrawName(canvas, b.name);
}

// The tip is the string resource with the record's command id, placed in status field 0.
void ShowTip(int record) {
  char text[STATUS_TEXT_SIZE] = {};
  LoadStringA(ChromeInstance(), toolBar.records[record].id, text, sizeof text);
  SetStatusText(text, 0, 1);
}

// Capture is taken or released before repainting. The command is sent last and synchronously, so
// it passes through OnCommand and OnButtonCommand before Apply returns.
void Apply(HWND window, const MouseResult& r) {
  if (r.capture) SetCapture(window);
  if (r.release && GetCapture() == window) ReleaseCapture();
  if (r.tipRecord >= 0) ShowTip(r.tipRecord);
  if (r.repaint) InvalidateRect(window, nullptr, FALSE);
  if (r.send) SendMessageA(window, WM_COMMAND, COMMAND_TOOL_BAR_BUTTON, r.command);
}

// Sign-extended, because while the mouse is captured it can report points left of or above the
// window.
int X(LPARAM l) { return static_cast<short>(LOWORD(l)); }
int Y(LPARAM l) { return static_cast<short>(HIWORD(l)); }

LRESULT OnCreate(HWND window, UINT, WPARAM, LPARAM) {
  toolBarWindow = window;
  BuildToolBar(window);
  return 0;
}

// LOWORD of lParam is the new client width.
LRESULT OnSize(HWND window, UINT, WPARAM, LPARAM lParam) {
  toolBar.stripWidth = LOWORD(lParam);
  MakeSurface(window, toolBar.stripWidth);
  // Keeps the first visible button valid for the new width.
  ClampFirstVisible(CurrentList(toolBar), toolBar.stripWidth);
  InvalidateRect(window, nullptr, FALSE);
  return 0;
}

LRESULT OnPaint(HWND window, UINT, WPARAM, LPARAM) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  // With no surface, BeginPaint and EndPaint only validate the window and leave the old pixels.
  if (surface.dc) {
    PaintToolBarStrip(toolBar, pictures, surface.bits, surface.width, surface.stride);
    GdiFlush();
    BitBlt(dc, 0, 0, surface.width, TB_STRIP_HEIGHT, surface.dc, 0, 0, SRCCOPY);
  }
  EndPaint(window, &ps);
  return 0;
}

// Returning 1 suppresses erasing. OnPaint covers the whole strip from the surface, so nothing
// flickers.
LRESULT OnEraseBackground(HWND, UINT, WPARAM, LPARAM) { return 1; }

LRESULT OnLeftDown(HWND window, UINT, WPARAM, LPARAM l) {
  Apply(window, ToolBarLeftDown(toolBar, X(l), Y(l)));
  return 0;
}

LRESULT OnLeftUp(HWND window, UINT, WPARAM, LPARAM l) {
  Apply(window, ToolBarLeftUp(toolBar, X(l), Y(l)));
  return 0;
}

LRESULT OnMouseMove(HWND window, UINT, WPARAM, LPARAM l) {
  // Leave tracking is requested only once per entry. A failed request is tried again on the next
  // move.
  if (!trackingLeave) {
    TRACKMOUSEEVENT t = {sizeof t, TME_LEAVE, window, 0};
    trackingLeave = TrackMouseEvent(&t) != 0;
  }
  Apply(window, ToolBarMouseMove(toolBar, X(l), Y(l)));
  return 0;
}

LRESULT OnMouseLeave(HWND window, UINT, WPARAM, LPARAM) {
  trackingLeave = false;
  Apply(window, ToolBarMouseLeave(toolBar));
  return 0;
}

LRESULT OnRightDown(HWND window, UINT, WPARAM, LPARAM l) {
  Apply(window, ToolBarRightDown(toolBar, X(l)));
  return 0;
}

LRESULT OnRightUp(HWND window, UINT, WPARAM, LPARAM) {
  Apply(window, ToolBarRightUp(toolBar));
  return 0;
}

LRESULT OnRightDoubleClick(HWND window, UINT, WPARAM, LPARAM) {
  Apply(window, ToolBarRightDoubleClick(toolBar));
  return 0;
}

// Another window took the mouse: a held button springs back unsent.
LRESULT OnCaptureChanged(HWND window, UINT, WPARAM, LPARAM lParam) {
  // lParam is the window gaining capture. When this window takes capture itself, nothing is reset.
  if (reinterpret_cast<HWND>(lParam) == window) return 0;
  // The held record goes back to state 0 and is drawn raised. No command is sent.
  if (toolBar.pressed >= 0) {
    toolBar.records[toolBar.pressed].state = 0;
    toolBar.pressed = -1;
    toolBar.pressedSlot = -1;
    InvalidateRect(window, nullptr, FALSE);
  }
  toolBar.scrolling = false;
  return 0;
}

// Ignored while the tool bar is hidden. Otherwise the id from lParam goes to the parent when
// ButtonCommand returns true. When it returns false, the strip is only repainted, for example to
// show a changed button state.
LRESULT OnButtonCommand(HWND window, uint16_t, uint16_t, LPARAM lParam) {
  if (!toolBarShown) return 0;
  const uint16_t id = LOWORD(lParam);
  if (ButtonCommand(toolBar, id))
    SendMessageA(GetParent(window), WM_COMMAND, id, 0);
  else
    InvalidateRect(window, nullptr, FALSE);
  return 0;
}

const WinCommandEntry toolBarCommands[] = {
    {COMMAND_TOOL_BAR_BUTTON, OnButtonCommand},
};
const WinCommandTable toolBarCommandTable = MakeCommandTable(toolBarCommands, DEFAULT_ZERO);

LRESULT OnCommand(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(toolBarCommandTable, window, wParam, lParam);
}

LRESULT OnClose(HWND window, UINT, WPARAM, LPARAM) {
  DestroyWindow(window);
  return 0;
}

// toolBarWindow is cleared only if it still names this window, so another tool bar window already
// created keeps its handle.
LRESULT OnDestroy(HWND window, UINT, WPARAM, LPARAM) {
  FreeSurface();
  if (toolBarWindow == window) toolBarWindow = nullptr;
  trackingLeave = false;
  return 0;
}

const WinMessageEntry toolBarMessages[] = {
    {WM_CREATE, OnCreate},
    {WM_SIZE, OnSize},
    {WM_PAINT, OnPaint},
    {WM_ERASEBKGND, OnEraseBackground},
    {WM_LBUTTONDOWN, OnLeftDown},
    {WM_LBUTTONUP, OnLeftUp},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_MOUSELEAVE, OnMouseLeave},
    {WM_RBUTTONDOWN, OnRightDown},
    {WM_RBUTTONUP, OnRightUp},
    {WM_RBUTTONDBLCLK, OnRightDoubleClick},
    {WM_CAPTURECHANGED, OnCaptureChanged},
    {WM_COMMAND, OnCommand},
    {WM_CLOSE, OnClose},
    {WM_DESTROY, OnDestroy},
};
const WinMessageTable toolBarMessageTable = MakeMessageTable(toolBarMessages, DEFAULT_WINDOW);

LRESULT CALLBACK ToolBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(toolBarMessageTable, window, message, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS is needed for WM_RBUTTONDBLCLK to reach OnRightDoubleClick.
bool RegisterToolBarClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ToolBarProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.lpszClassName = "MojToolB";
  return RegisterClassA(&wc) != 0;
}

// If the definition resource is missing or unreadable, count stays 0. The buttons are then built
// from no definitions, and the menu step is skipped.
void BuildToolBar(HWND window) {
  // Static storage keeps the TB_MAX_RECORDS definitions off the stack. Each call overwrites them.
  static DefinitionRecord defs[TB_MAX_RECORDS];
  int count = 0;
  HINSTANCE instance = ChromeInstance();
  if (HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(IDR_TOOLBAR_DEFINITION),
                                  MAKEINTRESOURCEA(10))) {  // RT_RCDATA
    HGLOBAL loaded = LoadResource(instance, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data)
      count = ReadDefinition(static_cast<const uint8_t*>(data), SizeofResource(instance, found),
                             defs, TB_MAX_RECORDS);
  }
  // The chapter list window is made visible with the main window, so its
  // mark starts on; set before the states are read so button and menu agree.
  settings.chapterListShown = 1;
  BuildButtons(toolBar, defs, count, CurrentChromeFlags());
  // Every record starts fully silver, so records without a picture stay transparent.
  pictures.assign(static_cast<size_t>(toolBar.recordCount) * PICTURE_BYTES, TRANSPARENT_GREY);
  // DrawName needs toolBarFont, so fonts and colours are made here if nothing has made them yet.
  if (!chromeLook.toolBarFont) ChromeMakeFonts(GetSystemMetrics(SM_CXSCREEN));
  if (!chromeLook.darkBrush) ChromeInterfaceColours();
  for (int i = 0; i < toolBar.recordCount; ++i)
    if (toolBar.records[i].hasPicture) BuildPicture(i);

  HWND main = GetParent(window);
  if (count > 0 && main) {
    BuildMenu(main);
    const ChromeFlags f = CurrentChromeFlags();
    const uint16_t marks[] = {COMMAND_SELECT_MODE, COMMAND_MENU_BAR,    COMMAND_STATUS_BAR,
                              COMMAND_TOOL_BAR,    COMMAND_LIST_WINDOW, COMMAND_LIST_VIEW,
                              COMMAND_BOOK_VIEW,   COMMAND_FULL_SCREEN};
    // Each mark follows the current flags, so the menu's check marks match the button states.
    for (uint16_t id : marks)
      CheckMenuItem(chromeMenu, id,
                    MF_BYCOMMAND | (CommandFlagState(f, id) ? MF_CHECKED : MF_UNCHECKED));
    if (f.menuBarShown) DrawMenuBar(main);
  }
  RECT rc;
  GetClientRect(window, &rc);
  // Takes the width from the client rect, because WM_SIZE may not have arrived yet.
  toolBar.stripWidth = rc.right;
  ClampFirstVisible(toolBar.custom, toolBar.stripWidth);
  InvalidateRect(window, nullptr, FALSE);
}

// UpdateCommandCheckState returns the record for id, or a negative value when id has no record.
// cleared receives a record that was turned off along with it, or stays -1. Both marks are updated
// in the menu.
void UpdateCommandCheck(uint16_t id) {
  int cleared = -1;
  const int rec = UpdateCommandCheckState(toolBar, id, &cleared);
  if (rec < 0) return;
  if (chromeMenu) {
    if (cleared >= 0)
      CheckMenuItem(chromeMenu, toolBar.records[cleared].id, MF_BYCOMMAND | MF_UNCHECKED);
    CheckMenuItem(chromeMenu, id,
                  MF_BYCOMMAND | (toolBar.records[rec].state ? MF_CHECKED : MF_UNCHECKED));
  }
  RepaintToolBar();
}

void RepaintToolBar() {
  if (toolBarWindow) InvalidateRect(toolBarWindow, nullptr, FALSE);
}

// Gives read access to the composed pictures, PICTURE_BYTES per record in record order.
const std::vector<uint8_t>& ToolBarPictures() { return pictures; }
