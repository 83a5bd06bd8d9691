/*
 * Holds the bars' shared look in chromeLook (fixed grey colours, their pens and brushes, and three
 * fonts) and the hooks the main window calls for the tool bar, menu and status bar. ChromeCreate
 * makes the look on first use and then the two bar windows. ChromeLayout stacks those windows from
 * the top of the client area. ChromeCommand flips the show flags and sends the main window a
 * WM_SIZE so it lays itself out again. Help and menu tips go through two function pointers that
 * BindChromeHelp can replace.
 */
#include "chrome/chrome_win.h"
#include "app/settings.h"

#include "app/report.h"
#include "app/startup_win.h"
#include "chrome/statusbar.h"
#include "resource.h"

// Zero at start, so a null handle means that part of the look is not made yet; ChromeCreate tests
// darkBrush and statusFont for this.
ChromeLook chromeLook;

namespace {

HWND chromeMain;

// The command id is also its string table id; the buffer starts zeroed, so a missing string shows
// as an empty field 0.
void DefaultMenuTip(int topic) {
  char text[STATUS_TEXT_SIZE] = {};
  LoadStringA(ChromeInstance(), static_cast<UINT>(topic), text, sizeof text);
  SetStatusText(text, 0, 1);
}

void NoHelp(int) {}

// The defaults until BindChromeHelp replaces them.
ChromeTopicFn showHelpFn = NoHelp;
ChromeTopicFn menuTipFn = DefaultMenuTip;

// Resets the handle to null after deleting it, so the remaking functions can call it on handles
// that were never made and null checks stay true to what exists.
template <class T>
void Free(T& object) {
  if (object) DeleteObject(object);
  object = nullptr;
}

HFONT MakeFont(int height, int width, int weight, const char* face) {
  return CreateFontA(height, width, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, face);
}

// Asks the main window to lay itself out again.
void SendSize(HWND window) {
  RECT rc;
  GetClientRect(window, &rc);
  // The client rect's left and top are 0, so right and bottom are its width and height, the same
  // values a real resize would send.
  SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
}

}  // namespace

// Falls back to the executable's own module while appInstance is null.
HINSTANCE ChromeInstance() { return appInstance ? appInstance : GetModuleHandleA(nullptr); }

// Frees the old handles first, so calling it again after a system colour change does not leak
// them.
void ChromeInterfaceColours() {
  ChromeLook& k = chromeLook;
  Free(k.lightBrush);
  Free(k.greyBrush);
  Free(k.paleBrush);
  Free(k.whiteBrush);
  Free(k.darkBrush);
  Free(k.darkPen);
  Free(k.lightPen);
  k.light = RGB(192, 192, 192);
  k.grey = RGB(128, 128, 128);
  k.pale = RGB(224, 224, 224);
  k.white = RGB(255, 255, 255);
  k.dark = RGB(0, 0, 0);
  k.lightBrush = CreateSolidBrush(k.light);
  k.greyBrush = CreateSolidBrush(k.grey);
  k.paleBrush = CreateSolidBrush(k.pale);
  k.whiteBrush = CreateSolidBrush(k.white);
  k.darkBrush = CreateSolidBrush(k.dark);
  k.darkPen = CreatePen(PS_SOLID, 1, k.dark);
  k.lightPen = CreatePen(PS_SOLID, 1, k.light);
}

// Negative heights ask for character height in pixels; for example a screen width of 1024 gives
// -11 and 1280 gives -12.
void ChromeMakeFonts(int screenWidth) {
  ChromeLook& k = chromeLook;
  Free(k.statusFont);
  Free(k.toolBarFont);
  Free(k.menuFont);
  k.statusFont = MakeFont(22, 8, FW_BOLD, "");
  // The names sit in the 19 pixels under a button's picture, so the face
  // stays small and grows a little with the screen.
  const int height = screenWidth <= 800 ? -10 : (screenWidth <= 1024 ? -11 : -12);
  k.toolBarFont = MakeFont(height, 0, FW_NORMAL, "Tahoma");
  NONCLIENTMETRICSA ncm = {};
  ncm.cbSize = sizeof ncm;
  // The menu font follows the system's menu font; when that query or the font fails, a 12-pixel
  // Tahoma takes its place.
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
    k.menuFont = CreateFontIndirectA(&ncm.lfMenuFont);
  if (!k.menuFont) k.menuFont = MakeFont(-12, 0, FW_NORMAL, "Tahoma");
}

void ChromeFreeLook() {
  ChromeLook& k = chromeLook;
  Free(k.lightBrush);
  Free(k.greyBrush);
  Free(k.paleBrush);
  Free(k.whiteBrush);
  Free(k.darkBrush);
  Free(k.darkPen);
  Free(k.lightPen);
  Free(k.statusFont);
  Free(k.toolBarFont);
  Free(k.menuFont);
}

void BindChromeHelp(ChromeTopicFn showHelp, ChromeTopicFn menuTip) {
  if (showHelp) showHelpFn = showHelp;
  if (menuTip) menuTipFn = menuTip;
}

void ChromeShowHelp(int topic) { showHelpFn(topic); }

// The look is made before the windows, because making the tool bar window builds the menu, whose
// measuring and drawing select chromeLook.menuFont.
bool ChromeCreate(HWND mainWindow) {
  chromeMain = mainWindow;
  if (!chromeLook.darkBrush) ChromeInterfaceColours();
  if (!chromeLook.statusFont) ChromeMakeFonts(GetSystemMetrics(SM_CXSCREEN));
  // The menu bar is the way back to the tool bar, so one of them is on.
  if (!settings.menuBarShown && !toolBarShown) settings.menuBarShown = 1;
  // The 300 width holds only until the first ChromeLayout stretches it to the client width.
  toolBarWindow =
      CreateWindowExA(WS_EX_STATICEDGE, "MojToolB", "",
                      WS_CHILD | WS_CLIPSIBLINGS | (toolBarShown ? WS_VISIBLE : 0), 0, 0, 300,
                      TB_STRIP_HEIGHT, mainWindow, nullptr, ChromeInstance(), nullptr);
  CreateStatusBar(mainWindow);
  return toolBarWindow && statusBarWindow;
}

int ChromeLayout(int clientWidth) {
  int y = 0;
  if (toolBarWindow) {
    // The strip is placed even while hidden, so it has the right width when shown; only a shown
    // strip pushes the status bar down.
    MoveWindow(toolBarWindow, 0, 0, clientWidth, TB_STRIP_HEIGHT, TRUE);
    if (toolBarShown) y = TB_STRIP_HEIGHT;
  }
  if (statusBarWindow && settings.statusBarShown) {
    MoveWindow(statusBarWindow, 0, y, clientWidth, STATUS_BAR_HEIGHT, TRUE);
    y += STATUS_BAR_HEIGHT;
  }
  LayoutStatusBar();
  return y;
}

LRESULT ChromeMenuSelect(HWND, WPARAM wParam, LPARAM lParam) {
  const UINT item = LOWORD(wParam);
  const UINT flags = HIWORD(wParam);
  if (flags == 0xFFFF && !lParam) return 0;  // the menu closed
  if (flags & (MF_POPUP | MF_SEPARATOR)) return 0;
  menuTipFn(static_cast<int>(item));
  return 0;
}

// The tool bar and menu bar guards keep at least one of the two on, the same rule ChromeCreate
// enforces at start. Each toggle calls UpdateCommandCheck after changing the flag, then SendSize
// so the client area is laid out for the new bars.
LRESULT ChromeCommand(HWND window, uint16_t id) {
  switch (id) {
    case COMMAND_TOOL_BAR:
      if (toolBarShown && !settings.menuBarShown) {
        ShowMessage(window, "You can't disable Tool bar and the Menu Bar", nullptr, RPT_ICONSTOP);
        return 0;
      }
      toolBarShown = !toolBarShown;
      if (toolBarWindow) ShowWindow(toolBarWindow, toolBarShown ? SW_SHOW : SW_HIDE);
      UpdateCommandCheck(id);
      SendSize(window);
      return 0;
    case COMMAND_MENU_BAR:
      if (settings.menuBarShown && !toolBarShown) {
        ShowMessage(window, "You can't disable Toolbar and the MenuBar", nullptr, RPT_ICONSTOP);
      } else {
        settings.menuBarShown = !settings.menuBarShown;
        SetMenu(window, settings.menuBarShown ? chromeMenu : nullptr);
        UpdateCommandCheck(id);
      }
      SendSize(window);
      return 0;
    case COMMAND_STATUS_BAR:
      settings.statusBarShown = !settings.statusBarShown;
      if (statusBarWindow) {
        RECT rc;
        GetClientRect(window, &rc);
        // Places the status bar directly under the strip, or at the top when the strip is hidden,
        // and shows or hides it in the same call.
        SetWindowPos(statusBarWindow, nullptr, 0, toolBarShown ? TB_STRIP_HEIGHT : 0, rc.right,
                     STATUS_BAR_HEIGHT,
                     SWP_NOZORDER | (settings.statusBarShown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
      }
      UpdateCommandCheck(id);
      SendSize(window);
      return 0;
    case COMMAND_TOOL_BAR_MANAGER:
      ShowToolBarManager(window);
      return 0;
    default:
      return 0;
  }
}

void ChromeSysColorChange(HWND mainWindow) {
  // The status bar is made anew, and the colours are remade before BuildToolBar runs again.
  if (statusBarWindow) DestroyWindow(statusBarWindow);
  statusBarWindow = nullptr;
  CreateStatusBar(mainWindow);
  ChromeInterfaceColours();
  if (toolBarWindow) BuildToolBar(toolBarWindow);
}
