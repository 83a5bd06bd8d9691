/*
 * Runs the main window: MainWndProc looks each message up in a message table, and WM_COMMAND in a
 * command table, passing most work to the chrome, chapter list, player, find and dialog code.
 * OnCreate builds the children and loads the texts, OnSize places them from ComputeMainLayout, and
 * OnClose stops the player and saves settings and measures before destroying the window. Shared
 * state is mainState (screen metrics, system brushes, the windowed rectangle) and textView, and
 * the global mainWindow is set on creation. Full screen and placement changes end by re-running
 * the layout through WM_SIZE.
 */
#include "app/mainwnd_win.h"

#include "app/appstate.h"
#include "app/copytext_win.h"
#include "app/dispatch_win.h"
#include "app/mainlayout.h"
#include "app/settings.h"
#include "app/options_win.h"
#include "audio/player_win.h"
#include "chrome/chrome_win.h"
#include "chrome/commands.h"
#include "find/chapterlist_win.h"
#include "find/keys.h"
#include "resource.h"
#include "help/helpwnd_win.h"
#include "publish/htmlexport_win.h"
#include "prayer/prayerwnd_win.h"
#include "side/about_win.h"
#include "side/names_win.h"
#include "side/startanim_win.h"
#include "text/languages_win.h"
#include "text/textdb.h"
#include "view/shaping_win.h"
#include "view/display_win.h"
#include "view/surface_win.h"
#include "view/textview.h"
#include "view/textview_win.h"

// Screen metrics, the system-colour brushes and the rectangle kept while full screen is on.
MainWindowState mainState;

namespace {

// The child made by CreateTextView; OnSize skips it while it is null.
HWND textView;

constexpr char kMainClass[] = "Tarva";

// Read at creation and again on colour and display changes; vertRes feeds the splitter test and
// both resolutions size full screen.
void ReadScreenMetrics(HWND window) {
  ScreenMetrics& m = mainState.screen;
  HDC dc = GetDC(window);
  m.horzRes = GetDeviceCaps(dc, HORZRES);
  m.vertRes = GetDeviceCaps(dc, VERTRES);
  m.bitsPixel = GetDeviceCaps(dc, BITSPIXEL);
  m.logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
  m.logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window, dc);
  m.cxHScroll = GetSystemMetrics(SM_CXHSCROLL);
  m.cyMenu = GetSystemMetrics(SM_CYMENU);
  m.cyDlgFrame = GetSystemMetrics(SM_CYDLGFRAME);
  m.cxFrame = GetSystemMetrics(SM_CXFRAME);
  m.cyFrame = GetSystemMetrics(SM_CYFRAME);
}

void MakeSystemBrushes() {
  // One brush per system colour index 0-31; the old one is deleted first, so a colour change
  // replaces brushes instead of adding more.
  for (int i = 0; i < 32; ++i) {
    if (mainState.sysBrushes[i]) DeleteObject(mainState.sysBrushes[i]);
    mainState.sysBrushes[i] = CreateSolidBrush(GetSysColor(i));
  }
}

// Posted rather than sent, so OnSize lays the window out again after the current message has
// finished.
void PostRelayout(HWND window) {
  RECT rc;
  GetClientRect(window, &rc);
  PostMessageA(window, WM_SIZE, 0, MAKELPARAM(rc.right, rc.bottom));
}

// Shaped word widths of earlier runs, so the first layout need not shape
// every Arabic word again. Only a cache: no message when it cannot be kept.
bool MeasuresPath(char* path, unsigned size) {
  // An empty user data folder or a path that would be cut yields false, so nothing is loaded or
  // saved under a shortened name.
  return userDataDirectory[0] && CopyBounded(path, size, userDataDirectory) &&
         AppendBounded(path, size, "\\measures.dat");
}

LRESULT OnCreate(HWND window, UINT, WPARAM, LPARAM) {
  // Set first so code run during creation can use the main window as owner.
  mainWindow = window;
  // Nulled before MakeSystemBrushes, which deletes any non-null brush it replaces.
  for (HBRUSH& b : mainState.sysBrushes) b = nullptr;
  ReadScreenMetrics(window);
  MakeSystemBrushes();
  ChromeCreate(window);  // also turns the menu bar on when neither bar is
  const bool animation = StartStartupAnimationIfWanted(window, mainState.screen.bitsPixel);
  textView = CreateTextView(window);
  char measures[APP_PATH_SIZE];
  if (MeasuresPath(measures, sizeof measures)) LoadShapedMeasures(measures);
  CreateChapterList(window);
  // A failed load leaves the program running with nothing to show.
  if (LoadTexts(window, 0) != LOAD_OK) loadedCount = 0;
  ChapterListAfterLoad();
  PlayerOnCreate(window);  // the play list, and the start-up sound when it is on
  // The window is brought to the front unless the start-up animation runs with
  // startAnimationWindow 1.
  if (!(animation && settings.startAnimationWindow == 1)) SetForegroundWindow(window);
  if (settings.fullScreen) {
    // Enter full screen once the window exists.
    settings.fullScreen = 0;
    PostMessageA(window, WM_COMMAND, COMMAND_FULL_SCREEN, 0);
  }
  return 0;
}

LRESULT OnSize(HWND window, UINT, WPARAM kind, LPARAM lParam) {
  if (kind == SIZE_MINIMIZED || IsIconic(window)) return 0;
  RECT rc;
  GetClientRect(window, &rc);
  MainLayoutInput in{};
  in.clientWidth = rc.right;
  in.clientHeight = rc.bottom;
  in.placementMode = settings.placementMode;
  in.toolbarShown = toolBarShown != 0;
  in.statusShown = settings.statusBarShown != 0;
  // Fills the list fields of the input: whether it is shown, its width and the search box height.
  ChapterListPlacement(&in);
  const bool splitterRequest = IsSplitterRequest(
      static_cast<unsigned>(kind), static_cast<uint32_t>(lParam), mainState.screen.vertRes);
  if (splitterRequest) in.splitterX = LOWORD(lParam);
  const MainLayout layout = ComputeMainLayout(in);
  if (!layout.done) return 0;
  ChromeLayout(rc.right);
  if (in.listShown) PlaceChapterList(layout.searchBox, layout.list, splitterRequest);
  if (textView) {
    const Rect& r = layout.text;
    RECT view;
    GetClientRect(textView, &view);
    // GetClientRect leaves out a vertical scroll bar, so its width is added back before comparing
    // with the planned width.
    if (GetWindowLongA(textView, GWL_STYLE) & WS_VSCROLL) view.right += mainState.screen.cxHScroll;
    // Kind 0 with an unchanged size covers the relayouts posted by PostRelayout and sent by
    // OnFullScreen.
    if (kind == 0 && view.right == r.width && view.bottom == r.height)
      SendMessageA(textView, WM_SIZE, 0, 0);  // same size: lay out again all the same
    else
      MoveWindow(textView, r.left, r.top, r.width, r.height, TRUE);
  }
  return 0;
}

LRESULT OnPlacement(HWND window, uint16_t id, uint16_t, LPARAM) {
  // The command id itself is stored as the placement mode, so COMMAND_LIST_VIEW and
  // COMMAND_BOOK_VIEW must equal PLACEMENT_LIST and PLACEMENT_BOOK; choosing the current one does
  // nothing.
  if (settings.placementMode == id) return 0;
  settings.placementMode = id;
  UpdateCommandCheck(id);
  PostRelayout(window);
  return 0;
}

LRESULT OnFullScreen(HWND window, uint16_t, uint16_t, LPARAM) {
  LONG style = GetWindowLongA(window, GWL_STYLE);
  LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
  if (!settings.fullScreen) {
    settings.fullScreen = 1;
    // The windowed rectangle is saved only on entering, and leaving puts the window back there.
    GetWindowRect(window, &mainState.normalRect);
    SetWindowLongA(window, GWL_STYLE, style & ~(WS_CAPTION | WS_THICKFRAME));
    SetWindowLongA(window, GWL_EXSTYLE, exStyle & ~WS_EX_CLIENTEDGE);
    // Full screen covers the resolution read by ReadScreenMetrics from 0,0; SWP_FRAMECHANGED makes
    // the removed caption and frame take effect.
    SetWindowPos(window, HWND_TOP, 0, 0, mainState.screen.horzRes, mainState.screen.vertRes,
                 SWP_FRAMECHANGED);
  } else {
    settings.fullScreen = 0;
    SetWindowLongA(window, GWL_STYLE, style | WS_CAPTION | WS_THICKFRAME);
    SetWindowLongA(window, GWL_EXSTYLE, exStyle | WS_EX_CLIENTEDGE);
    const RECT& r = mainState.normalRect;
    SetWindowPos(window, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_FRAMECHANGED);
  }
  UpdateCommandCheck(COMMAND_FULL_SCREEN);
  RECT rc;
  GetClientRect(window, &rc);
  // Sent, not posted, so the children are laid out again before this command returns.
  SendMessageA(window, WM_SIZE, 0, MAKELPARAM(rc.right, rc.bottom));
  return 0;
}

LRESULT OnExit(HWND window, uint16_t, uint16_t, LPARAM) {
  // Going through WM_CLOSE makes Exit save the same way as closing the window.
  SendMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}

LRESULT OnChromeCommand(HWND window, uint16_t id, uint16_t, LPARAM) {
  return ChromeCommand(window, id);
}

LRESULT OnPlayerCommand(HWND window, uint16_t id, uint16_t, LPARAM) {
  return PlayerCommand(window, id);
}

LRESULT OnSelectMode(HWND, uint16_t, uint16_t, LPARAM) {
  // The toggle's result is stored, then the menu check mark follows it.
  textSelectModeShown = ToggleSelectMode() ? 1 : 0;
  UpdateCommandCheck(COMMAND_SELECT_MODE);
  return 0;
}

LRESULT OnFindCommand(HWND window, uint16_t id, uint16_t, LPARAM) {
  return FindCommand(window, id);
}
LRESULT OnChapterListNotify(HWND, uint16_t, uint16_t code, LPARAM) {
  return ChapterListNotify(code);
}

LRESULT OnLanguages(HWND window, uint16_t, uint16_t, LPARAM) { return ChooseLanguages(window); }
LRESULT OnGlobalOptions(HWND window, uint16_t, uint16_t, LPARAM) {
  return ShowGlobalOptions(window);
}
LRESULT OnAbout(HWND window, uint16_t, uint16_t, LPARAM) { return ShowAbout(window); }
LRESULT OnFonts(HWND window, uint16_t, uint16_t, LPARAM) { return ShowFontsDialog(window); }
LRESULT OnColours(HWND window, uint16_t, uint16_t, LPARAM) { return ShowColoursDialog(window); }
LRESULT OnPrint(HWND window, uint16_t, uint16_t, LPARAM) { return SaveOrPrintText(window); }
LRESULT OnCopy(HWND window, uint16_t id, uint16_t, LPARAM) { return CopyToClipboard(window, id); }

// Looked up in order and the first match wins; several ids share a handler that receives the id,
// and NamesCommand, PrayerTimesCommand, HtmlExportCommand and HelpCommand serve directly as
// handlers.
const WinCommandEntry mainCommands[] = {
    {COMMAND_EXIT, OnExit},
    {COMMAND_TOOL_BAR, OnChromeCommand},
    {COMMAND_MENU_BAR, OnChromeCommand},
    {COMMAND_STATUS_BAR, OnChromeCommand},
    {COMMAND_TOOL_BAR_MANAGER, OnChromeCommand},
    {COMMAND_LIST_VIEW, OnPlacement},
    {COMMAND_BOOK_VIEW, OnPlacement},
    {COMMAND_FULL_SCREEN, OnFullScreen},
    {COMMAND_PLAY, OnPlayerCommand},
    {COMMAND_PAUSE, OnPlayerCommand},
    {COMMAND_STOP, OnPlayerCommand},
    {COMMAND_NEXT_MP3, OnPlayerCommand},
    {COMMAND_PREVIOUS_MP3, OnPlayerCommand},
    {COMMAND_PLAY_LIST, OnPlayerCommand},
    {COMMAND_CLOSE_PLAYER, OnPlayerCommand},
    {COMMAND_LANGUAGES, OnLanguages},
    {COMMAND_GLOBAL_OPTIONS, OnGlobalOptions},
    {COMMAND_ABOUT, OnAbout},
    {COMMAND_SELECT_MODE, OnSelectMode},
    {IDC_CHAPTER_LIST, OnChapterListNotify},
    {COMMAND_PRINT, OnPrint},
    {COMMAND_COPY_VIEW, OnCopy},
    {COMMAND_COPY_BOOK, OnCopy},
    {COMMAND_COPY_CHAPTER, OnCopy},
    {COMMAND_COPY_SELECTION, OnCopy},
    {COMMAND_LIST_WINDOW, OnFindCommand},
    {COMMAND_NAMES, NamesCommand},
    {COMMAND_FIND, OnFindCommand},
    {COMMAND_PREVIOUS_CASE, OnFindCommand},
    {COMMAND_NEXT_CASE, OnFindCommand},
    {COMMAND_CHANGE_LIST, OnFindCommand},
    {COMMAND_ADD_KEY, OnFindCommand},
    {COMMAND_SEARCH_OPTIONS, OnFindCommand},
    {COMMAND_LIST_FONT_SMALLER, OnFindCommand},
    {COMMAND_LIST_FONT_BIGGER, OnFindCommand},
    {COMMAND_THIRTY_DAYS, OnFindCommand},
    {COMMAND_DELETE_KEY, OnFindCommand},
    {COMMAND_DELETE_ALL_KEYS, OnFindCommand},
    {COMMAND_FONTS, OnFonts},
    {COMMAND_COLOURS, OnColours},
    {COMMAND_PRAYER_TIMES, PrayerTimesCommand},
    {COMMAND_HTML_EXPORT, HtmlExportCommand},
    {COMMAND_HELP, HelpCommand},

};
// Ids not listed go on to DefWindowProcA as WM_COMMAND with wParam unchanged.
const WinCommandTable mainCommandTable = MakeCommandTable(mainCommands, DEFAULT_WINDOW);

LRESULT OnCommand(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(mainCommandTable, window, wParam, lParam);
}

LRESULT OnMeasureItem(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
  // The chapter list answers first; when it does not handle the item, the chrome's answer is
  // returned.
  if (ChapterListMeasureItem(wParam, lParam)) return TRUE;
  return ChromeMeasureItem(window, wParam, lParam);
}

LRESULT OnDrawItem(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
  // Answers 1 whichever of the two drew the item.
  if (!ChapterListDrawItem(wParam, lParam)) ChromeDrawItem(window, wParam, lParam);
  return 1;
}

LRESULT OnMenuSelect(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
  return ChromeMenuSelect(window, wParam, lParam);
}

LRESULT OnTimer(HWND window, UINT, WPARAM id, LPARAM) {
  // Only these two timer ids do anything; any other is ignored.
  if (id == TIMER_START_RECITATION)
    PlayerOnTimer(window);
  else if (id == TITLE_TIMER_ID)
    OnTitleTimer(window);
  return 0;
}

LRESULT OnProgramNotify(HWND, UINT, WPARAM wParam, LPARAM lParam) {
  // wParam 4 hands lParam to ReleaseStartupAnimation; every other value goes to the player with
  // wParam.
  if (wParam == 4)
    ReleaseStartupAnimation(lParam);
  else
    PlayerOnFinishedMessage(wParam);
  return 0;
}

// Sent as the close-player command so it takes the same path as the menu item.
void StopPlayer(HWND window) { SendMessageA(window, WM_COMMAND, COMMAND_CLOSE_PLAYER, 0); }

// The window-dependent fields of the settings, taken fresh at close.
void TakeWindowSettings(HWND window) {
  settings.maximized = IsZoomed(window) ? 1 : 0;
  const int shown = settings.shownChapter;
  // A shown chapter outside 0-114, such as -1, reads entry 0's top offset instead.
  settings.shownChapterTop =
      viewState.chapterTopOffset[shown >= 0 && shown <= 114 ? shown : 0];
}

LRESULT OnClose(HWND window, UINT, WPARAM, LPARAM) {
  // The window-dependent settings and the chapter list's state are gathered before
  // SettingsFile(1); DestroyWindow comes last, leading to WM_DESTROY and PostQuitMessage.
  StopPlayer(window);
  PlayerOnClose();
  TakeWindowSettings(window);
  ChapterListClose();  // the list's rectangle and the search keys
  SettingsFile(1);
  char measures[APP_PATH_SIZE];
  if (MeasuresPath(measures, sizeof measures)) SaveShapedMeasures(measures);
  DestroyWindow(window);
  return 0;
}

LRESULT OnQueryEndSession(HWND window, UINT, WPARAM, LPARAM) {
  // Returning 1 lets the session end; only the search keys are saved here, since OnEndSession
  // destroys the window without OnClose's saving.
  StopPlayer(window);
  KillTitleTimer();
  SaveSearchKeys();
  return 1;
}

LRESULT OnEndSession(HWND window, UINT, WPARAM ending, LPARAM) {
  StopPlayer(window);
  if (ending) DestroyWindow(window);  // the session is ending: nothing is saved
  return 0;
}

LRESULT OnDestroy(HWND, UINT, WPARAM, LPARAM) {
  // Ends the message loop once the main window is gone.
  PostQuitMessage(0);
  return 0;
}

LRESULT OnSysColorChange(HWND window, UINT, WPARAM, LPARAM) {
  // Brushes, metrics and view colours are rebuilt from the new system colours, then the layout is
  // redone after this message.
  ChromeSysColorChange(window);
  MakeSystemBrushes();
  ReadScreenMetrics(window);
  RebuildViewColours();
  PostRelayout(window);
  return 0;
}

LRESULT OnDisplayChange(HWND window, UINT, WPARAM, LPARAM) {
  ReadScreenMetrics(window);
  RebuildViewColours();
  PostRelayout(window);
  return 0;
}

// While a menu or dialog is modal, keep the main window's queue moving, but
// without timer work (title animation, recitation start).
LRESULT OnEnterIdle(HWND window, UINT, WPARAM, LPARAM) {
  KillTitleTimer();
  MSG msg;
  // Messages for the main window are dispatched while a modal loop idles; timer messages are taken
  // off and dropped, and the second loop discards any that arrived meanwhile.
  while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_TIMER) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  while (PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }
  return 0;
}

// The chapter list and search box are light grey on black whatever the
// system colours.
LRESULT OnCtlColor(HWND, UINT, WPARAM wParam, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetTextColor(dc, chromeLook.light);
  SetBkColor(dc, chromeLook.dark);
  // The returned brush paints the control's background.
  return reinterpret_cast<LRESULT>(chromeLook.darkBrush);
}

LRESULT OnParentNotify(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
  // Splitter dragging runs through these three: a child's notice starts it, mouse moves track it,
  // and button up ends it.
  SplitterParentNotify(window, wParam, lParam);
  return 0;
}
LRESULT OnMouseMove(HWND window, UINT, WPARAM, LPARAM lParam) {
  SplitterMouseMove(window, lParam);
  return 0;
}
LRESULT OnLeftButtonUp(HWND window, UINT, WPARAM, LPARAM) {
  SplitterButtonUp(window);
  return 0;
}

// Messages not listed go to DefWindowProcA.
const WinMessageEntry mainMessages[] = {
    {WM_CREATE, OnCreate},
    {WM_SIZE, OnSize},
    {WM_COMMAND, OnCommand},
    {WM_MEASUREITEM, OnMeasureItem},
    {WM_DRAWITEM, OnDrawItem},
    {WM_MENUSELECT, OnMenuSelect},
    {WM_TIMER, OnTimer},
    {WM_CLOSE, OnClose},
    {WM_QUERYENDSESSION, OnQueryEndSession},
    {WM_ENDSESSION, OnEndSession},
    {WM_DESTROY, OnDestroy},
    {WM_SYSCOLORCHANGE, OnSysColorChange},
    {WM_DISPLAYCHANGE, OnDisplayChange},
    {WM_ENTERIDLE, OnEnterIdle},
    {WM_CTLCOLOREDIT, OnCtlColor},
    {WM_CTLCOLORLISTBOX, OnCtlColor},
    {WM_TARVA_NOTIFY, OnProgramNotify},
    {WM_PARENTNOTIFY, OnParentNotify},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONUP, OnLeftButtonUp},
};
const WinMessageTable mainMessageTable = MakeMessageTable(mainMessages, DEFAULT_WINDOW);

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(mainMessageTable, window, message, wParam, lParam);
}

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "APPICON");
  wc.hIconSm = static_cast<HICON>(LoadImageA(instance, "APPICON", IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.lpszClassName = kMainClass;
  // If the extended class cannot be registered, the plain WNDCLASSA is tried with the same
  // procedure, icon and name but without the small icon.
  if (RegisterClassExA(&wc)) return true;
  WNDCLASSA old = {};
  old.style = wc.style;
  old.lpfnWndProc = wc.lpfnWndProc;
  old.hInstance = wc.hInstance;
  old.hIcon = wc.hIcon;
  old.lpszClassName = wc.lpszClassName;
  return RegisterClassA(&old) != 0;
}

HWND CreateMainWindow(HINSTANCE instance) {
  // Starts at 0,0 with 700 by 500; WM_CREATE is handled during this call, so OnCreate's set-up is
  // done before it returns.
  return CreateWindowExA(WS_EX_CLIENTEDGE, kMainClass, appTitle,
                         WS_VISIBLE | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                         0, 0, 700, 500, nullptr, nullptr, instance, nullptr);
}

int MainWindowShowCommand(int showCommand) {
  // A saved maximized value of 1 overrides the given show command.
  return settings.maximized == 1 ? SW_MAXIMIZE : showCommand;
}
