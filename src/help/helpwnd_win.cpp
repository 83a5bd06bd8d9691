/*
 * Builds and runs the help window: a registered window class whose procedure dispatches through a
 * message table, a menu made from BuildHelpMenu, an owner-drawn title band and a read-only
 * multi-line edit for the body. BindHelpWin32 routes each looked-up topic through ShowTopic, which
 * writes either status field 0 or the window's two controls. Opening runs ShowHelp, then
 * EnsureHelpWindow, then WM_CREATE, where OnCreate stores helpWindow before the controls exist, so
 * the lookup ShowHelp makes next finds the window. Highlighting a menu item looks up the topic
 * whose number is that item's command id.
 */
#include "help/helpwnd_win.h"

#include <cstring>
#include <string>

#include "app/appstate.h"
#include "app/dispatch_win.h"
#include "app/report.h"
#include "chrome/chrome_win.h"
#include "chrome/commands.h"
#include "chrome/statusbar.h"
#include "help/helptopic.h"
#include "resource.h"

HWND helpWindow;

namespace {

// Shared by RegisterHelpClass and EnsureHelpWindow; the class must be registered before the window
// can be created.
constexpr char kHelpClass[] = "HQHELP";
// Both the band's height and the text control's top edge, in OnCreate and in OnSize.
constexpr int kBandHeight = 30;
constexpr int kWidth = 780;
constexpr int kHeight = 560;
constexpr COLORREF kPale = 0xE0E0E0;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlue = 0xFF0000;  // COLORREF: blue in the high byte

// GDI objects made by MakeLook on the first WM_CREATE; later windows reuse them because MakeLook
// only fills empty slots.
struct HelpLook {
  HFONT font;
  HBRUSH blue;
  HPEN pale;
};
HelpLook look;

// Verdana is not on every system (Wine on Linux lacks it); Tahoma, which
// Wine brings, reads alike.
int CALLBACK FaceFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

const char* HelpFace() {
  HDC dc = GetDC(nullptr);
  bool found = false;
  LOGFONTA want = {};
  want.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(want.lfFaceName, "Verdana");
  EnumFontFamiliesExA(dc, &want, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found ? "Verdana" : "Tahoma";
}

void MakeLook() {
  if (!look.font)
    look.font = CreateFontA(26, 13, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_SWISS, HelpFace());
  if (!look.blue) look.blue = CreateSolidBrush(kBlue);
  if (!look.pale) look.pale = CreatePen(PS_SOLID, 1, kPale);
}

// Walks the flat entry list: a pop-up entry starts a new menu and remembers its name, items and
// separators go into it, and an end entry attaches it to the bar. Items that arrive while no
// pop-up is open are dropped.
HMENU BuildHelpWindowMenu() {
  HMENU bar = CreateMenu();
  HMENU popup = nullptr;
  std::string popupName;
  for (const HelpMenuEntry& e : BuildHelpMenu()) {
    switch (e.kind) {
      case HELP_MENU_POPUP:
        popup = CreatePopupMenu();
        popupName = e.name;
        break;
      case HELP_MENU_ITEM:
        if (popup) AppendMenuA(popup, MF_STRING, e.id, e.name.c_str());
        break;
      case HELP_MENU_SEPARATOR:
        if (popup) AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        break;
      case HELP_MENU_END:
        if (popup)
          AppendMenuA(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
                      popupName.c_str());
        popup = nullptr;
        break;
    }
  }
  return bar;
}

// The title band: an owner-drawn static, so the title is also its text.
void PaintBand(const DRAWITEMSTRUCT* draw) {
  HDC dc = draw->hDC;
  const RECT& r = draw->rcItem;
  // Rectangle fills with the blue brush and outlines with the pale pen; the old objects are put
  // back afterwards.
  HGDIOBJ oldPen = SelectObject(dc, look.pale);
  HGDIOBJ oldBrush = SelectObject(dc, look.blue);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  char title[HELP_TITLE_SIZE] = {};
  // The title comes back from the static's own text, which ShowTopic sets before invalidating the
  // band.
  GetWindowTextA(draw->hwndItem, title, sizeof title);
  HGDIOBJ oldFont = SelectObject(dc, look.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kWhite);
  TextOutA(dc, 10, 2, title, static_cast<int>(std::strlen(title)));
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

// Bound through BindHelpShow. For the status bar, "ab\r\ncd" becomes "ab  cd": each CR and each LF
// turns into one blank.
void ShowTopic(int destination, const char* title, const char* body) {
  if (destination == HELP_TO_STATUS_BAR) {
    // One line in the status bar: the body's line ends become blanks. The
    // field keeps the first 127 characters.
    char line[STATUS_TEXT_SIZE] = {};
    for (size_t i = 0; i + 1 < sizeof line && body[i]; ++i)
      line[i] = body[i] == '\r' || body[i] == '\n' ? ' ' : body[i];
    SetStatusText(line, 0, 1);
    return;
  }
  // With no window open, a window destination shows nothing, though helpTopic still holds the
  // topic that was read.
  if (!helpWindow) return;
  SetDlgItemTextA(helpWindow, IDC_HELP_TEXT, body);
  HWND band = GetDlgItem(helpWindow, IDC_HELP_BAND);
  SetWindowTextA(band, title);
  // The owner-drawn band only repaints its title on WM_DRAWITEM, which this invalidation triggers.
  InvalidateRect(band, nullptr, TRUE);
}

// Bound through BindChromeHelp; a negative topic number means the item has no topic.
void MenuTip(int topic) {
  if (topic < 0) return;
  LookUpHelpTopic(static_cast<uint32_t>(topic), HELP_TO_STATUS_BAR);
}

// Controls are sized from the first client rectangle; OnSize keeps them fitted afterwards.
LRESULT OnCreate(HWND window, UINT, WPARAM, LPARAM) {
  helpWindow = window;
  MakeLook();
  SetMenu(window, BuildHelpWindowMenu());
  RECT client;
  GetClientRect(window, &client);
  HINSTANCE instance = ChromeInstance();
  CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 0, 0, client.right,
                  kBandHeight, window, reinterpret_cast<HMENU>(IDC_HELP_BAND), instance, nullptr);
  HWND text = CreateWindowExA(
      WS_EX_CLIENTEDGE, "EDIT", "",
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 10,
      kBandHeight, client.right - 10, client.bottom - kBandHeight, window,
      reinterpret_cast<HMENU>(IDC_HELP_TEXT), instance, nullptr);
  SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(look.font), FALSE);
  return 0;
}

LRESULT OnSize(HWND window, UINT, WPARAM, LPARAM lParam) {
  // Sizes are clamped at zero, so a client 20 pixels high gives the text control a height of 0
  // rather than -10.
  const int width = LOWORD(lParam), height = HIWORD(lParam);
  MoveWindow(GetDlgItem(window, IDC_HELP_BAND), 0, 0, width, kBandHeight, TRUE);
  MoveWindow(GetDlgItem(window, IDC_HELP_TEXT), 10, kBandHeight, width > 10 ? width - 10 : 0,
             height > kBandHeight ? height - kBandHeight : 0, TRUE);
  return 0;
}

LRESULT OnDrawItem(HWND, UINT, WPARAM, LPARAM lParam) {
  const DRAWITEMSTRUCT* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (draw->CtlID == IDC_HELP_BAND) PaintBand(draw);
  return TRUE;
}

// Highlighting an item shows its topic; choosing it adds nothing.
LRESULT OnMenuSelect(HWND, UINT, WPARAM wParam, LPARAM lParam) {
  // Flags 0xFFFF with a null menu handle mean the menu closed. Pop-ups and separators carry no
  // command, so only real items look up their id.
  const UINT flags = HIWORD(wParam);
  if ((flags == 0xFFFF && !lParam) || (flags & (MF_POPUP | MF_SEPARATOR))) return 0;
  LookUpHelpTopic(LOWORD(wParam), HELP_TO_WINDOW);
  return 0;
}

// The text control is read-only: give it the white page rather than grey.
LRESULT OnColorStatic(HWND, UINT, WPARAM wParam, LPARAM) {
  SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
  SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
  // A system colour brush, which the caller does not free.
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

LRESULT OnDestroy(HWND window, UINT, WPARAM, LPARAM) {
  // Only the tracked window clears the handle, so a stale destroy message cannot hide a newer
  // window.
  if (helpWindow == window) helpWindow = nullptr;
  return 0;
}

const WinMessageEntry helpMessages[] = {
    {WM_CREATE, OnCreate},
    {WM_SIZE, OnSize},
    {WM_DRAWITEM, OnDrawItem},
    {WM_MENUSELECT, OnMenuSelect},
    {WM_CTLCOLORSTATIC, OnColorStatic},
    {WM_DESTROY, OnDestroy},
};
const WinMessageTable helpMessageTable = MakeMessageTable(helpMessages, DEFAULT_WINDOW);

LRESULT CALLBACK HelpWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(helpMessageTable, window, message, wParam, lParam);
}

// IsWindow drops a handle to a window that no longer exists; the new window opens at 0,0, sized
// 780 by 560 and owned by the main window.
bool EnsureHelpWindow() {
  if (helpWindow && IsWindow(helpWindow)) return true;
  helpWindow = nullptr;
  HWND window = CreateWindowExA(
      0, kHelpClass, "Tarva Help",
      WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME, 0, 0,
      kWidth, kHeight, static_cast<HWND>(mainWindow), nullptr, ChromeInstance(), nullptr);
  if (!window) {
    ShowMessage(mainWindow, "NO_HELP", nullptr, RPT_OK);
    return false;
  }
  return true;
}

}  // namespace

bool RegisterHelpClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  // A class that is already registered counts as success, so calling this twice is harmless.
  if (GetClassInfoA(instance, kHelpClass, &wc)) return true;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = HelpWindowProc;
  wc.hInstance = instance;
  // Icon resource 1 is tried first, then the one named APPICON.
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
  if (!wc.hIcon) wc.hIcon = LoadIconA(instance, "APPICON");
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kHelpClass;
  return RegisterClassA(&wc) != 0;
}

void ShowHelp(int topic) {
  // The topic is read and shown before the window is raised, so a window that was just created
  // comes up with its text already in place.
  if (topic < 0 || !EnsureHelpWindow()) return;
  LookUpHelpTopic(static_cast<uint32_t>(topic), HELP_TO_WINDOW);
  SetWindowPos(helpWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(helpWindow);
}

LRESULT HelpCommand(HWND, uint16_t, uint16_t, LPARAM) {
  ShowHelp(HELP_GENERAL);
  return 0;
}

// Until this runs, topics go only to status field 0 through DefaultShow.
void BindHelpWin32() {
  BindHelpShow(ShowTopic);
  BindChromeHelp(ShowHelp, MenuTip);
}
