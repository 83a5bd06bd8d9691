/*
 * Manages the chapter list and the search box as two child windows of the main window. The list
 * box stores no data: it keeps only a row count, and ChapterListDrawItem draws each row from
 * ChapterRowLabel with a list font built from the search language's reading font. BindHooks passes
 * the portable search code functions for busy state, box text, row count, selection and redraw.
 * RebuildChapterList calls back into them, including CreateWindows to remake both windows. Font
 * steps, language changes and reloads each remake the font first and then rebuild. The splitter
 * drag runs through SplitterParentNotify, SplitterMouseMove and SplitterButtonUp, sharing state
 * with the main window through splitter.
 */
#include "find/chapterlist_win.h"

#include <algorithm>
#include <cmath>

#include "app/appstate.h"
#include "app/mainwnd_win.h"
#include "app/report.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "chrome/commands.h"
#include "chrome/statusbar.h"
#include "find/collate.h"
#include "find/collate_win.h"
#include "find/finddialogs_win.h"
#include "find/keys.h"
#include "find/search.h"
#include "resource.h"
#include "text/catalog.h"
#include "text/languages_win.h"
#include "text/textdb.h"
#include "view/glyphs_win.h"
#include "view/surface_win.h"
#include "view/textview.h"
#include "view/textview_win.h"

namespace {

constexpr int kDefaultListWidth = 200;  // before the settings hold a pane width
// Row icons are blitted at 16 x 16.
constexpr int kIconSize = 16;
// Label text starts 20 px in, past the icon drawn at x = 2.
constexpr int kLabelLeft = 20;
constexpr double kTallCell = 2.0;   // cell height / em beyond which a face is not used
constexpr double kPlainCell = 1.2;  // the cell ratio assumed for the face used instead

// The main window. FindCommand and the font and toggle handlers reset it to the window they are
// given.
HWND owner;
HWND searchBox;
HWND listBox;
HFONT listFont;
int listFontSize;  // the size listFont was made at, 0 before the first
// Starts at -1, so the first MakeListFont always reports a change.
int listFontSlot = -1;
int listFontPixels;  // its height value, made positive
int rowHeight;       // tmHeight of listFont, 0 when none was measured
HBRUSH patternBrush;
// Index 0 is for chapter rows and index 1 for key rows, chosen by row < CHAPTER_ROWS.
HBITMAP rowIcons[2];
// The list box's own procedure, replaced by ListBoxProc and called for everything that procedure
// does not handle.
WNDPROC listBoxProc;

// The drag state lives with the main window: it owns the capture.
int& splitter = mainState.splitterState;

// Falls back to 96 when no screen DC is available or it reports zero.
int ScreenDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

// Row height when no font was measured, and the search box's text height:
// h x D / 72 with the font's height value.
int FallbackHeight() { return listFontPixels * ScreenDpi() / 72; }

// False while no texts are loaded, because loadedSlots is not read then.
bool SearchRightToLeft() {
  return loadedCount > 0 && loadedSlots[SearchLanguageSlot()].rightToLeft != 0;
}

// The list font from the search language's reading font at the list size.
// True when a font with another size or for another language was made.
bool MakeListFont() {
  const int slot = SearchLanguageSlot();
  // A step of 0 only clamps the stored size into range, and the clamped value is written back.
  const int size = StepListFontSize(settings.chapterListFontSize, 0);
  settings.chapterListFontSize = size;
  FontDescription d = loadedCount > 0 ? slotFonts[slot] : FontDescription{};
  double ratio = d.cellRatio > 0 ? d.cellRatio : 1.0;
  const char* face = d.faceName[0] ? d.faceName : "Arial";
  if (ratio > kTallCell) {
    // Faces with very tall cells (Amiri's is 4.2 em) would give rows many
    // times the size asked for: the list takes a plain face of the script.
    face = loadedCount > 0 && loadedSlots[slot].rightToLeft ? "DejaVu Sans" : "Arial";
    ratio = kPlainCell;
  }
  // Negative, to request a character height. Example: size 12, ratio 1.2 and 96 dpi give 12 / 72 x
  // 1.2 x 96 = 19.2, so -19.
  const int height = -static_cast<int>(size / 72.0 * ratio * ScreenDpi());
  LOGFONTA lf = {};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfItalic = d.italic;
  lf.lfCharSet = static_cast<BYTE>(loadedCount > 0 ? loadedSlots[slot].charset : DEFAULT_CHARSET);
  lf.lfOutPrecision = d.outPrecision;
  lf.lfClipPrecision = d.clipPrecision;
  lf.lfQuality = d.quality;
  lf.lfPitchAndFamily = d.pitchAndFamily;
  lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
  HFONT font = CreateFontIndirectA(&lf);
  // If creation fails, the old font and its measurements stay.
  if (!font) return false;
  // Computed before the new values are stored.
  const bool changed = !listFont || size != listFontSize || slot != listFontSlot;
  if (listFont) DeleteObject(listFont);
  listFont = font;
  listFontSize = size;
  listFontSlot = slot;
  listFontPixels = height < 0 ? -height : height;
  // Stays 0 if measuring fails, and ListRowHeight then uses FallbackHeight.
  rowHeight = 0;
  if (HDC dc = GetDC(nullptr)) {
    HGDIOBJ old = SelectObject(dc, listFont);
    TEXTMETRICA tm;
    if (GetTextMetricsA(dc, &tm)) rowHeight = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
  }
  return changed;
}

void LoadLook() {
  HINSTANCE instance = ChromeInstance();
  // Each look object is loaded once and kept.
  if (!patternBrush) {
    if (HBITMAP pattern = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_LIST_PATTERN))) {
      patternBrush = CreatePatternBrush(pattern);
      DeleteObject(pattern);  // the brush keeps its own copy
    }
  }
  if (!rowIcons[0]) rowIcons[0] = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_CHAPTER_ROW));
  if (!rowIcons[1]) rowIcons[1] = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_KEY_ROW));
}

// The list's own sizing border must not start a sizing loop of its own while
// the main window drags the splitter.
LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCLBUTTONDOWN && splitter != SPLITTER_NONE) return 0;
  // Fills with the pattern, or the dark brush without one. Returning 1 stops the default erase.
  if (message == WM_ERASEBKGND) {
    RECT rc;
    GetClientRect(window, &rc);
    FillRect(reinterpret_cast<HDC>(wParam), &rc,
             patternBrush ? patternBrush : chromeLook.darkBrush);
    return 1;
  }
  return CallWindowProcW(listBoxProc, window, message, wParam, lParam);
}

// The text view drops the search box first, so it never keeps a destroyed handle.
void DestroyWindows() {
  SetTextViewSearchBox(nullptr);
  if (searchBox) DestroyWindow(searchBox);
  if (listBox) DestroyWindow(listBox);
  searchBox = listBox = nullptr;
}

int SearchBoxHeight() { return 2 + FallbackHeight(); }

// Both windows anew, hidden, where the old ones were.
void CreateWindows() {
  // Defaults used when a window does not exist yet. The list's width then comes from the saved
  // rectangle if that is wider than 0.
  RECT boxRect = {0, 0, kDefaultListWidth, 0}, listRect = {0, 0, kDefaultListWidth, 100};
  if (searchBox) {
    GetWindowRect(searchBox, &boxRect);
    // Converts screen coordinates to the owner's client coordinates, which CreateWindowExW needs
    // for a child.
    MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&boxRect), 2);
  }
  if (listBox) {
    GetWindowRect(listBox, &listRect);
    MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&listRect), 2);
  } else {
    const int* r = settings.chapterListRect;
    if (r[2] - r[0] > 0) listRect.right = r[2] - r[0];
  }
  // The old windows are destroyed only after their positions have been read.
  DestroyWindows();
  if (!owner) return;
  HINSTANCE instance = ChromeInstance();
  const bool rtl = SearchRightToLeft();
  const DWORD rtlEx = rtl ? WS_EX_RTLREADING : 0;
  searchBox = CreateWindowExW(
      rtlEx, L"EDIT", L"", WS_CHILD | WS_CLIPSIBLINGS | ES_AUTOHSCROLL | (rtl ? ES_RIGHT : ES_LEFT),
      boxRect.left, boxRect.top, boxRect.right - boxRect.left, SearchBoxHeight(), owner,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SEARCH_BOX)), instance, nullptr);
  // With LBS_NODATA and LBS_OWNERDRAWFIXED the list holds only a count set by SetRowCount, and
  // every row is drawn by ChapterListDrawItem. Width and height are at least 1.
  listBox = CreateWindowExW(
      rtlEx, L"LISTBOX", L"",
      WS_CHILD | WS_CLIPSIBLINGS | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWFIXED |
          LBS_NODATA | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
      listRect.left, listRect.top, std::max<LONG>(listRect.right - listRect.left, 1),
      std::max<LONG>(listRect.bottom - listRect.top, 1), owner,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_CHAPTER_LIST)), instance, nullptr);
  if (!listBox) {
    ShowMessage(owner, "Error!!! Can't create List View window", nullptr, RPT_OK | RPT_ICONSTOP);
    return;
  }
  // Subclasses the list so ListBoxProc sees each message first.
  listBoxProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(listBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListBoxProc)));
  // The parent may not route WM_MEASUREITEM (tests): say the height outright.
  SendMessageW(listBox, LB_SETITEMHEIGHT, 0, ListRowHeight());
  if (searchBox) {
    SendMessageW(searchBox, WM_SETFONT, reinterpret_cast<WPARAM>(listFont), FALSE);
    // Leaves room for a terminator in settings.searchText's SEARCH_TEXT_UNITS.
    SendMessageW(searchBox, EM_LIMITTEXT, SEARCH_TEXT_UNITS - 1, 0);
    SetWindowTextW(searchBox, reinterpret_cast<LPCWSTR>(settings.searchText));
  }
  SetTextViewSearchBox(searchBox);
}

// ---- FindHooks --------------------------------------------------------------

HCURSOR savedCursor;

// Capture sends mouse input to the owner while the search runs. The cursor falls back to IDC_WAIT
// if the resource is missing. EndBusy restores savedCursor.
void BeginBusy() {
  if (owner) SetCapture(owner);
  HCURSOR busy = LoadCursorA(ChromeInstance(), MAKEINTRESOURCEA(IDCUR_SEARCH_BUSY));
  savedCursor = SetCursor(busy ? busy : LoadCursorA(nullptr, IDC_WAIT));
}

void EndBusy() {
  if (GetCapture() == owner) ReleaseCapture();
  SetCursor(savedCursor ? savedCursor : LoadCursorA(nullptr, IDC_ARROW));
}

// Returns the number of units copied, or 0 without a box.
int ReadBox(uint16_t* out, int capacity) {
  if (!searchBox) return 0;
  return GetWindowTextW(searchBox, reinterpret_cast<LPWSTR>(out), capacity);
}

void SetBox(const uint16_t* text) {
  if (searchBox) SetWindowTextW(searchBox, reinterpret_cast<LPCWSTR>(text));
}

void PostToMain(unsigned command) {
  if (owner) PostMessageA(owner, WM_COMMAND, command, 0);
}

// The page is rendered only when LayoutChapter returns more than 0.
void ShowChapterHook(int chapter) {
  if (LayoutChapter(chapter, LayoutFromStart) > 0) RenderPage(chapter, nullptr, RenderShow);
}

void ShowMatchHook(int chapter, const CaseRecord& record) {
  if (LayoutChapter(chapter, LayoutFromStart) > 0) RenderPage(chapter, &record, RenderToHighlight);
}

void EnableCommand(unsigned command, int enabled) {
  if (chromeMenu)
    EnableMenuItem(chromeMenu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Field 0 drawn afresh with a wide text that the field does not keep.
void DrawSearchStatus(const uint16_t* text) {
  // Nothing is drawn while the status bar is hidden.
  if (!statusBarWindow || !settings.statusBarShown) return;
  HDC dc = GetDC(statusBarWindow);
  if (!dc) return;
  HGDIOBJ oldFont = SelectObject(dc, chromeLook.statusFont);
  HGDIOBJ oldPen = SelectObject(dc, chromeLook.darkPen);
  HGDIOBJ oldBrush = SelectObject(dc, chromeLook.lightBrush);
  // Field 0 spans from its left edge to ends[0], the full bar height.
  RECT rc = {StatusFieldLeft(statusBar, 0), 0, statusBar.ends[0], STATUS_BAR_HEIGHT};
  Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, chromeLook.dark);
  RECT inner = {rc.left + 2, rc.top, rc.right, rc.bottom};
  DrawTextW(dc, reinterpret_cast<LPCWSTR>(text), -1, &inner,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  ReleaseDC(statusBarWindow, dc);
}

int SelectedRow() {
  if (!listBox) return -1;
  const LRESULT row = SendMessageW(listBox, LB_GETCURSEL, 0, 0);
  return row == LB_ERR ? -1 : static_cast<int>(row);
}

void SelectRow(int row) {
  if (listBox) SendMessageW(listBox, LB_SETCURSEL, row, 0);
}

void SetRowCount(int rows) {
  if (listBox) SendMessageW(listBox, LB_SETCOUNT, rows, 0);
}

void RepaintList() {
  if (listBox) InvalidateRect(listBox, nullptr, TRUE);
}

// Turning redraw on also repaints both windows.
void SetListRedraw(int on) {
  for (HWND w : {searchBox, listBox})
    if (w) SendMessageW(w, WM_SETREDRAW, on ? TRUE : FALSE, 0);
  if (on) {
    for (HWND w : {searchBox, listBox}) {
      if (!w) continue;
      // Redraw on also marks a window visible: a hidden list stays hidden.
      if (!settings.chapterListShown) ShowWindow(w, SW_HIDE);
      InvalidateRect(w, nullptr, TRUE);
    }
  }
}

void ResizeList() {
  if (!listBox) return;
  RECT rc;
  GetClientRect(listBox, &rc);
  SendMessageW(listBox, LB_SETCOLUMNWIDTH, rc.right, 0);
  // In PLACEMENT_LIST mode the horizontal extent is 1000 px wider than the client, giving the
  // scroll bar a range. Otherwise it equals the client width.
  const int extra = settings.placementMode == PLACEMENT_LIST ? 1000 : 0;
  SendMessageW(listBox, LB_SETHORIZONTALEXTENT, rc.right + extra, 0);
}

void ShowListHook() {
  for (HWND w : {searchBox, listBox})
    if (w) ShowWindow(w, SW_SHOW);
}

// Every hook not set here stays empty in h.
void BindHooks() {
  FindHooks h{};
  h.beginBusy = BeginBusy;
  h.endBusy = EndBusy;
  h.readSearchBox = ReadBox;
  h.setSearchBox = SetBox;
  h.postCommand = PostToMain;
  h.showChapter = ShowChapterHook;
  h.showMatch = ShowMatchHook;
  h.enableCommand = EnableCommand;
  h.drawSearchStatus = DrawSearchStatus;
  h.setStatusText = SetStatusText;
  h.selectedRow = SelectedRow;
  h.selectRow = SelectRow;
  h.setRowCount = SetRowCount;
  h.repaintList = RepaintList;
  h.recreateList = CreateWindows;
  h.resizeList = ResizeList;
  h.setListRedraw = SetListRedraw;
  h.showList = ShowListHook;
  BindFindHooks(h);
}

// The font setup after loading the texts or a change of reading fonts.
void RefreshAfterFonts() {
  if (!owner) return;
  MakeListFont();
  RebuildChapterList(LIST_RECREATE | LIST_REBUILD_KEYS | LIST_RESIZE | LIST_SHOW);
}

// A change of loaded languages: the list waits while the texts load, then
// the shown chapter is laid out again and the list rebuilt for them (the
// font setup after the load rebuilds it too; a failed load does not get
// there).
void BeforeLanguageReload() { SetListRedraw(0); }

// Lays out the shown chapter again, keeping its position, before the font and list are rebuilt for
// the new languages.
void AfterLanguageReload() {
  const int chapter = settings.shownChapter;
  if (LayoutChapter(chapter, LayoutKeep) > 0) RenderPage(chapter, nullptr, RenderShow);
  MakeListFont();
  RebuildChapterList(LIST_RECREATE | LIST_REBUILD_KEYS | LIST_RESIZE | LIST_SHOW);
}

HPALETTE ProgramPalette() { return pageSurface.palette; }

// A WM_SIZE carrying the current client size makes the main window lay out its panes again.
void SendRelayout() {
  RECT rc;
  GetClientRect(owner, &rc);
  SendMessageA(owner, WM_SIZE, 0, MAKELPARAM(rc.right, rc.bottom));
}

// Commands 5254, 5257 and 5258.
void ChangeListFont(HWND window, uint16_t id) {
  ReadSearchBox();
  unsigned flags = LIST_RECREATE | LIST_RESIZE | LIST_SHOW;
  if (id == COMMAND_CHANGE_LIST) {
    // A cancelled or failed language change leaves the font and list as they are.
    if (!ChangeSearchLanguage()) return;
    flags |= LIST_REBUILD_KEYS;
  } else {
    const int size = settings.chapterListFontSize;
    // Steps by 2 points, up for COMMAND_LIST_FONT_BIGGER and down otherwise.
    const int next = StepListFontSize(size, id == COMMAND_LIST_FONT_BIGGER ? 2 : -2);
    if (next == size) return;  // at the limit nothing changes
    settings.chapterListFontSize = next;
  }
  MakeListFont();
  RebuildChapterList(flags);
  owner = window;
  SendRelayout();
}

// SW_SHOWNA shows the windows without activating them. UpdateCommandCheck then updates the menu
// mark and the button together.
void ToggleListWindow(HWND window) {
  settings.chapterListShown = settings.chapterListShown ? 0 : 1;
  for (HWND w : {searchBox, listBox})
    if (w) ShowWindow(w, settings.chapterListShown ? SW_SHOWNA : SW_HIDE);
  UpdateCommandCheck(COMMAND_LIST_WINDOW);
  owner = window;
  SendRelayout();
}

}  // namespace

// Hooks are bound before the keys load. The font is made before the windows, because CreateWindows
// uses listFont and ListRowHeight. Returns whether the list box exists.
bool CreateChapterList(HWND mainWindow) {
  owner = mainWindow;
  BindHooks();
  BindWin32Collation();
  BindChapterListRefresh(RefreshAfterFonts);
  LanguageHooks languages{};
  languages.beforeReload = BeforeLanguageReload;
  languages.afterReload = AfterLanguageReload;
  languages.palette = ProgramPalette;
  BindLanguageHooks(languages);
  InitKeyFilePath();
  LoadSearchKeys();
  LoadLook();
  MakeListFont();
  CreateWindows();
  return listBox != nullptr;
}

void ChapterListAfterLoad() {
  MakeListFont();
  RebuildChapterList(LIST_RECREATE | LIST_REBUILD_KEYS | LIST_RESIZE | LIST_SHOW);
}

HWND ChapterListWindow() { return listBox; }
HWND SearchBoxWindow() { return searchBox; }
// Example: with rowHeight 0, listFontPixels 16 and 96 dpi, the row is 16 x 96 / 72 = 21 px.
int ListRowHeight() { return rowHeight > 0 ? rowHeight : std::max(FallbackHeight(), 1); }

// The list counts as shown only with the setting on and both windows present. Otherwise the width
// fields are left untouched.
void ChapterListPlacement(MainLayoutInput* in) {
  in->listShown = settings.chapterListShown && listBox && searchBox;
  if (!in->listShown) return;
  RECT rc;
  GetWindowRect(listBox, &rc);
  in->listWidth = rc.right - rc.left;
  GetWindowRect(searchBox, &rc);
  in->searchBoxHeight = rc.bottom - rc.top;
}

void PlaceChapterList(const Rect& box, const Rect& list, bool splitterRequest) {
  if (!listBox || !searchBox) return;
  // During a splitter drag, moves do not repaint and UpdateWindow is skipped. SplitterMouseMove
  // handles the redraw.
  const BOOL repaint = splitterRequest ? FALSE : TRUE;
  MoveWindow(searchBox, box.left, box.top, box.width, box.height, repaint);
  MoveWindow(listBox, list.left, list.top, list.width, list.height, repaint);
  RebuildChapterList(LIST_RESIZE);
  if (!splitterRequest) {
    UpdateWindow(searchBox);
    UpdateWindow(listBox);
  }
}

LRESULT ChapterListMeasureItem(WPARAM wParam, LPARAM lParam) {
  auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (wParam != IDC_CHAPTER_LIST || !mis || mis->CtlType != ODT_LISTBOX) return FALSE;
  // Rows are reported as wide as the screen.
  mis->itemWidth = static_cast<UINT>(GetSystemMetrics(SM_CXSCREEN));
  mis->itemHeight = static_cast<UINT>(ListRowHeight());
  return TRUE;
}

LRESULT ChapterListDrawItem(WPARAM wParam, LPARAM lParam) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
  if (wParam != IDC_CHAPTER_LIST || !dis || dis->CtlType != ODT_LISTBOX) return FALSE;
  const int row = static_cast<int>(dis->itemID);
  // Returns TRUE without drawing for itemID -1, which is an empty list with focus, and for rows
  // past ChapterListRows.
  if (dis->itemID == static_cast<UINT>(-1) || row >= ChapterListRows() || !dis->hDC) return TRUE;
  HDC dc = dis->hDC;
  const RECT& rc = dis->rcItem;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  // The pattern brush, when loaded, is used for selected rows too. Selection then shows only
  // through the lines and the text colour.
  HBRUSH back =
      patternBrush ? patternBrush : (selected ? chromeLook.greyBrush : chromeLook.darkBrush);
  FillRect(dc, &rc, back);
  if (selected) {
    HGDIOBJ oldPen = SelectObject(dc, chromeLook.lightPen);
    MoveToEx(dc, rc.left, rc.bottom - 2, nullptr);
    LineTo(dc, rc.right, rc.bottom - 2);
    SelectObject(dc, chromeLook.darkPen);
    MoveToEx(dc, rc.left, rc.top + 1, nullptr);
    LineTo(dc, rc.right, rc.top + 1);
    SelectObject(dc, oldPen);
  }
  const int height = rc.bottom - rc.top;
  if (HBITMAP icon = rowIcons[row < CHAPTER_ROWS ? 0 : 1]) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, icon);
    // Example: a 24 px row gives offset 4. A 19 px row gives 1, which is below 2, so the icon sits
    // at the top.
    int offset = (height - kIconSize) / 2;
    if (offset < 2) offset = 0;
    BitBlt(dc, rc.left + 2, rc.top + offset, kIconSize, kIconSize, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  uint16_t label[ROW_LABEL_SIZE];
  const int n = ChapterRowLabel(row, label, ROW_LABEL_SIZE);
  HGDIOBJ oldFont = SelectObject(dc, listFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, selected ? chromeLook.white : chromeLook.light);
  RECT text = {rc.left + kLabelLeft, rc.top, rc.right, rc.bottom};
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT;
  if (SearchRightToLeft()) format |= DT_RTLREADING;
  DrawTextW(dc, reinterpret_cast<LPCWSTR>(label), n, &text, format);
  SelectObject(dc, oldFont);
  return TRUE;
}

LRESULT ChapterListNotify(uint16_t code) {
  if (code == LBN_SELCHANGE) SelectChapterRow(SelectedRow());
  return 0;
}

// owner is set first so the hooks post and capture on this window.
LRESULT FindCommand(HWND window, uint16_t id) {
  owner = window;
  switch (id) {
    case COMMAND_LIST_WINDOW:
      ToggleListWindow(window);
      break;
    case COMMAND_FIND:
      FindCases();
      break;
    case COMMAND_PREVIOUS_CASE:
    case COMMAND_NEXT_CASE:
      StepCase(id);
      break;
    case COMMAND_ADD_KEY:
      AddCurrentCase();
      break;
    case COMMAND_SEARCH_OPTIONS:
      ShowSearchOptions(window);
      break;
    case COMMAND_CHANGE_LIST:
    case COMMAND_LIST_FONT_SMALLER:
    case COMMAND_LIST_FONT_BIGGER:
      ChangeListFont(window, id);
      break;
    case COMMAND_THIRTY_DAYS:
      ShowThirtyDays(window);
      break;
    case COMMAND_DELETE_KEY:
      // SelectedRow returns -1 when no row is selected.
      DeleteSearchKey(SelectedRow());
      UpdateSearchCommandStates();
      RepaintList();
      break;
    case COMMAND_DELETE_ALL_KEYS:
      DeleteAllSearchKeys();
      UpdateSearchCommandStates();
      RepaintList();
      break;
    default:
      break;
  }
  return 0;
}

void SplitterParentNotify(HWND window, WPARAM wParam, LPARAM lParam) {
  // Acts only on a left-button-down reported by WM_PARENTNOTIFY while the list is shown.
  if (LOWORD(wParam) != WM_LBUTTONDOWN || !listBox || !settings.chapterListShown) return;
  POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ClientToScreen(window, &pt);
  RECT rc;
  GetWindowRect(listBox, &rc);
  const int cx = GetSystemMetrics(SM_CXFRAME), cy = GetSystemMetrics(SM_CYFRAME);
  if (pt.y < rc.top || pt.y >= rc.bottom || pt.x < rc.left || pt.x >= rc.right) return;
  // A press in the right frame band starts a drag. A press in the other frame bands only sets
  // SPLITTER_EDGE, which makes ListBoxProc swallow the sizing click. A press in the interior
  // returns without capture.
  if (pt.x >= rc.right - cx)
    splitter = SPLITTER_DRAGGING;
  else if (pt.x < rc.left + cx || pt.y < rc.top + cy || pt.y >= rc.bottom - cy)
    splitter = SPLITTER_EDGE;
  else
    return;
  SetCapture(window);
}

void SplitterMouseMove(HWND window, LPARAM lParam) {
  if (splitter != SPLITTER_DRAGGING || !listBox) return;
  // If the tool bar holds the capture, the drag is dropped.
  if (toolBarWindow && GetCapture() == toolBarWindow) {
    ReleaseCapture();
    splitter = SPLITTER_NONE;
    return;
  }
  // Left of the client area is the narrowest pane; the request needs a
  // nonzero width, and a negative one would read as a huge width.
  const int x = std::max<int>(static_cast<short>(LOWORD(lParam)), 1);
  RECT rc;
  GetWindowRect(listBox, &rc);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rc), 2);
  // A pointer already at the list's right edge needs no resize.
  if (x == rc.right) return;
  SendMessageW(listBox, WM_SETREDRAW, FALSE, 0);
  RECT before;
  GetClientRect(listBox, &before);
  const int screenHeight =
      mainState.screen.vertRes > 0 ? mainState.screen.vertRes : GetSystemMetrics(SM_CYSCREEN);
  // The request sends the pointer x and a height 8 more than the screen height.
  SendMessageA(window, WM_SIZE, 0, MAKELPARAM(x, screenHeight + 8));
  SendMessageW(listBox, WM_SETREDRAW, TRUE, 0);
  // Invalidates the whole list, then validates its old client area, so only newly uncovered parts
  // are painted.
  InvalidateRect(listBox, nullptr, FALSE);
  ValidateRect(listBox, &before);
  UpdateWindow(listBox);
  if (searchBox) UpdateWindow(searchBox);
}

void SplitterButtonUp(HWND window) {
  if (splitter == SPLITTER_NONE) return;
  // Releases the capture whichever of the two windows holds it.
  if (GetCapture() == window || (toolBarWindow && GetCapture() == toolBarWindow)) ReleaseCapture();
  if (splitter == SPLITTER_DRAGGING && listBox) {
    SendMessageW(listBox, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(listBox, nullptr, TRUE);
  }
  splitter = SPLITTER_NONE;
}

int SplitterState() { return splitter; }

// Saves the list's screen rectangle for the next start, then the search text and keys.
void ChapterListClose() {
  if (listBox) {
    RECT rc;
    GetWindowRect(listBox, &rc);
    settings.chapterListRect[0] = rc.left;
    settings.chapterListRect[1] = rc.top;
    settings.chapterListRect[2] = rc.right;
    settings.chapterListRect[3] = rc.bottom;
  }
  ReadSearchBox();
  SaveSearchKeys();
}

// Drops the window handles without destroying them, unbinds every hook and deletes the font.
// patternBrush and rowIcons are kept.
void ForgetChapterList() {
  SetTextViewSearchBox(nullptr);
  searchBox = listBox = nullptr;
  owner = nullptr;
  BindFindHooks(FindHooks{});
  BindChapterListRefresh(nullptr);
  BindLanguageHooks(LanguageHooks{});
  BindCollation(nullptr);
  if (listFont) DeleteObject(listFont);
  listFont = nullptr;
  listFontSize = 0;
  listFontSlot = -1;
  rowHeight = 0;
}
