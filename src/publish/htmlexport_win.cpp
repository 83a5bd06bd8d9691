/*
 * Runs the modal HTML export dialog and supplies the Win32 operations that the portable export
 * calls. Opening the dialog applies the font and path defaults and fills the controls from
 * settings. The colour, font, image and folder buttons change settings or htmlFont directly.
 * Create copies the remaining controls into settings, runs CheckHtmlChoices, then runs ExportHtml
 * with HtmlOptionsFromSettings plus the test flag, and opens the written index page in a browser.
 * Messages and commands reach the handlers through the two dispatch tables at the end of the
 * anonymous namespace. BindHtmlExportWin32 must run before an export so that directory creation,
 * image copying and progress go through these Win32 functions.
 */
#include "publish/htmlexport_win.h"

#include <commdlg.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/appstate.h"
#include "app/dispatch_win.h"
#include "app/report.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "publish/htmlexport.h"
#include "resource.h"
#include "side/folder_win.h"

namespace {

// OnHelp passes this topic to ChromeShowHelp.
constexpr int kHelpTopic = 5304;
// This is the chooser's nSizeMax, so the font chooser offers at most 22 points.
constexpr int kLargestFontSize = 22;

// The colour buttons in colour order; swatch 110 + i shows colour i.
constexpr int kColorButtons[HTML_COLORS] = {IDC_HTML_BACKGROUND, IDC_HTML_TEXT,
                                            IDC_HTML_LINK,       IDC_HTML_TITLE,
                                            IDC_HTML_BORDER_OUT, IDC_HTML_BORDER_IN};

// The colour chooser's sixteen custom colours, kept for the run.
COLORREF customColors[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                             0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                             0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

// Each opening seeds the check box from this flag and Create reads it back. It lives here rather
// than in settings, so it resets when the program restarts.
int testFlag;  // not kept between runs

// Serves as the export's directoryExists: changing into a folder succeeds only when the folder
// exists. As a side effect, the process stays in that folder.
bool SetCurrent(const char* path) { return SetCurrentDirectoryA(path) != 0; }

bool MakeDirectory(const char* path) {
  // A null security descriptor gives the new folder default security; the inherit flag concerns
  // handles only.
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  return CreateDirectoryA(path, &sa) != 0;
}

// FALSE as the fail-if-exists argument lets the copy replace an image left by an earlier export.
bool CopyImage(const char* from, const char* to) { return CopyFileA(from, to, FALSE) != 0; }

// The destination field doubles as the progress display, and each page's path replaces its text.
// UpdateWindow repaints the field at once because the export runs inside the command handler,
// before the dialog gets back to its message loop.
void ShowProgress(void* owner, const char* path) {
  if (!owner) return;
  HWND dialog = static_cast<HWND>(owner);
  SetDlgItemTextA(dialog, IDC_HTML_DESTINATION, path);
  UpdateWindow(GetDlgItem(dialog, IDC_HTML_DESTINATION));
}

// htmlFont.height holds negative points, so -height prints the size: face Arial, height -10 and
// weight 700 give "Arial, 10 pt, bold".
void ShowFontName(HWND dialog) {
  char text[64];
  std::snprintf(text, sizeof text, "%s, %d pt%s", htmlFont.faceName, -htmlFont.height,
                htmlFont.weight >= FW_BOLD ? ", bold" : "");
  SetDlgItemTextA(dialog, IDC_HTML_FONT_NAME, text);
}

// The registered command's program: a quoted path up to its closing quote,
// otherwise up to the first blank.
bool RegisteredBrowser(HKEY root, char* program, size_t size) {
  // Reads the default value of the http open command under root. One byte is kept out of the query
  // size, so with the zero initialisation the text ends in a terminator even when the stored
  // string lacks one.
  HKEY key;
  if (RegOpenKeyExA(root, "SOFTWARE\\Classes\\http\\shell\\open\\command", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return false;
  char value[MAX_PATH * 2] = {};
  DWORD type = 0, bytes = sizeof value - 1;
  const LONG rc =
      RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(key);
  // Only string types are parsed, and an empty command counts as none.
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || !value[0]) return false;
  const char* start = value;
  char end = ' ';
  // With a quote first, "C:\Apps\web.exe" -url "%1" gives C:\Apps\web.exe; an unquoted
  // C:\Apps\web.exe %1 stops at the blank and gives the same name.
  if (*start == '"') {
    ++start;
    end = '"';
  }
  size_t n = 0;
  while (start[n] && start[n] != end) ++n;
  // An empty name, or one that would not fit with its terminator in size bytes, is refused rather
  // than cut.
  if (!n || n >= size) return false;
  std::memcpy(program, start, n);
  program[n] = 0;
  return true;
}

// Starts program with page as its argument, in the installation directory. ShellExecuteA reports
// success by a value above 32.
bool Started(HWND owner, const char* program, const char* page) {
  const HINSTANCE result =
      ShellExecuteA(owner, "open", program, page, installDirectory, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

// The defaults are applied before the controls are filled, so an emptied font face or a too-short
// stored path is already replaced when it is shown.
INT_PTR OnInitDialog(HWND dialog, UINT, WPARAM, LPARAM) {
  ApplyHtmlFontDefault(&htmlFont);
  ApplyHtmlPathDefaults();
  // The limit leaves room for the terminator in an HTML_PATH_SIZE buffer.
  SendDlgItemMessageA(dialog, IDC_HTML_DESTINATION, EM_LIMITTEXT, HTML_PATH_SIZE - 1, 0);
  SendDlgItemMessageA(dialog, IDC_HTML_IMAGE, EM_LIMITTEXT, HTML_PATH_SIZE - 1, 0);
  SetDlgItemTextA(dialog, IDC_HTML_DESTINATION, settings.htmlDestination);
  SetDlgItemTextA(dialog, IDC_HTML_IMAGE, settings.htmlBackgroundImage);
  CheckDlgButton(dialog, IDC_HTML_SEARCH_FORM, settings.htmlSearchForm ? BST_CHECKED : 0);
  CheckDlgButton(dialog, IDC_HTML_TEST, testFlag ? BST_CHECKED : 0);
  HWND combo = GetDlgItem(dialog, IDC_HTML_LEVEL);
  // Entry k - 1 is labelled LEVEL k, so the combo index equals the stored level 0-9.
  for (int level = 1; level <= HTML_LEVELS; ++level) {
    char entry[16];
    std::snprintf(entry, sizeof entry, "LEVEL %d", level);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  }
  // A level outside 0-9 from a damaged settings file selects nothing, and
  // Create then says so.
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(settings.htmlLevel), 0);
  ShowFontName(dialog);
  return TRUE;
}

// Paints the owner-drawn swatches, where control IDC_HTML_SWATCH_FIRST + i shows settings colour
// i. Other owner-drawn ids return FALSE and keep default handling. The top byte is masked off so
// only 0x00BBGGRR reaches the brush.
INT_PTR OnDrawItem(HWND, UINT, WPARAM, LPARAM lParam) {
  const DRAWITEMSTRUCT* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  const int i = static_cast<int>(draw->CtlID) - IDC_HTML_SWATCH_FIRST;
  if (i < 0 || i >= HTML_COLORS) return FALSE;
  HBRUSH brush = CreateSolidBrush(settings.htmlColors[i] & 0xFFFFFF);
  FillRect(draw->hDC, &draw->rcItem, brush);
  DeleteObject(brush);
  return TRUE;
}

// Finds the colour index of the button through kColorButtons; an unknown id does nothing.
INT_PTR OnColor(HWND dialog, uint16_t id, uint16_t, LPARAM) {
  int i = 0;
  while (i < HTML_COLORS && kColorButtons[i] != id) ++i;
  if (i == HTML_COLORS) return TRUE;
  CHOOSECOLORA choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  choose.rgbResult = settings.htmlColors[i] & 0xFFFFFF;
  choose.lpCustColors = customColors;
  // CC_RGBINIT starts the chooser on the current colour, and customColors keeps the chooser's
  // custom row between openings within the run.
  choose.Flags = CC_FULLOPEN | CC_RGBINIT;
  if (!ChooseColorA(&choose)) return TRUE;
  settings.htmlColors[i] = choose.rgbResult;
  // Cancel leaves the colour unchanged. After OK the swatch is invalidated so that OnDrawItem
  // repaints it with the new colour.
  InvalidateRect(GetDlgItem(dialog, IDC_HTML_SWATCH_FIRST + i), nullptr, TRUE);
  return TRUE;
}

// Restores a face and size before building the chooser's LOGFONT, since an earlier cancel empties
// the face.
INT_PTR OnFont(HWND dialog, uint16_t, uint16_t, LPARAM) {
  ApplyHtmlFontDefault(&htmlFont);
  LOGFONTA font = {};
  HDC dc = GetDC(dialog);
  // Points become logical pixels: 10 pt at 96 dots per inch gives -MulDiv(10, 96, 72) = -13, where
  // the negative height means character height.
  font.lfHeight = -MulDiv(-htmlFont.height, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(dialog, dc);
  font.lfWeight = htmlFont.weight;
  font.lfCharSet = DEFAULT_CHARSET;
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", htmlFont.faceName);
  CHOOSEFONTA choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  choose.lpLogFont = &font;
  // CF_LIMITSIZE with nSizeMin and nSizeMax keeps the choice between 1 and 22 points.
  choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_FORCEFONTEXIST;
  choose.nSizeMin = 1;
  choose.nSizeMax = kLargestFontSize;
  // Cancel drops the earlier choice as well and blanks the shown name.
  if (!ChooseFontA(&choose)) {
    htmlFont.faceName[0] = 0;  // the next opening restores Arial 10
    SetDlgItemTextA(dialog, IDC_HTML_FONT_NAME, "");
    return TRUE;
  }
  std::snprintf(htmlFont.faceName, sizeof htmlFont.faceName, "%s", font.lfFaceName);
  // iPointSize is in tenths of a point and is rounded here: 105 gives (105 + 5) / 10 = 11 and 104
  // gives 10. A non-positive value falls back to 10.
  const int points = choose.iPointSize > 0 ? (choose.iPointSize + 5) / 10 : 10;
  htmlFont.height = -points;
  htmlFont.weight = font.lfWeight;
  ShowFontName(dialog);
  return TRUE;
}

// Starts the folder browser at the text in the field, which need not exist yet. The chosen folder
// goes straight into settings and back into the field.
INT_PTR OnBrowse(HWND dialog, uint16_t, uint16_t, LPARAM) {
  char start[HTML_PATH_SIZE] = {};
  GetDlgItemTextA(dialog, IDC_HTML_DESTINATION, start, sizeof start);
  char chosen[HTML_PATH_SIZE] = {};
  if (!BrowseForFolder(dialog, start, chosen, sizeof chosen)) return TRUE;
  CopyBounded(settings.htmlDestination, sizeof settings.htmlDestination, chosen);
  SetDlgItemTextA(dialog, IDC_HTML_DESTINATION, settings.htmlDestination);
  return TRUE;
}

// The picked file only goes into the field, and Create later copies it into settings.
// OFN_NOCHANGEDIR stops the dialog from changing the process's current directory.
INT_PTR OnImage(HWND dialog, uint16_t, uint16_t, LPARAM) {
  char file[HTML_PATH_SIZE] = {};
  GetDlgItemTextA(dialog, IDC_HTML_IMAGE, file, sizeof file);
  OPENFILENAMEA open = {};
  open.lStructSize = sizeof open;
  open.hwndOwner = dialog;
  open.lpstrFilter = "All files (*.*)\0*.*\0";
  open.lpstrFile = file;
  open.nMaxFile = sizeof file;
  open.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameA(&open)) return TRUE;
  SetDlgItemTextA(dialog, IDC_HTML_IMAGE, file);
  return TRUE;
}

// Field values are stored in settings before any check, so they survive a refused or failed
// export. A combo without a selection is stored as level 0 but is passed to the check as -1, so
// Create is refused.
INT_PTR OnCreate(HWND dialog, uint16_t, uint16_t, LPARAM) {
  GetDlgItemTextA(dialog, IDC_HTML_DESTINATION, settings.htmlDestination,
                  sizeof settings.htmlDestination);
  GetDlgItemTextA(dialog, IDC_HTML_IMAGE, settings.htmlBackgroundImage,
                  sizeof settings.htmlBackgroundImage);
  settings.htmlSearchForm = IsDlgButtonChecked(dialog, IDC_HTML_SEARCH_FORM) == BST_CHECKED;
  testFlag = IsDlgButtonChecked(dialog, IDC_HTML_TEST) == BST_CHECKED;
  const LRESULT level = SendDlgItemMessageA(dialog, IDC_HTML_LEVEL, CB_GETCURSEL, 0, 0);
  settings.htmlLevel = level < 0 ? 0 : static_cast<int32_t>(level);
  if (CheckHtmlChoices(dialog, settings.htmlDestination, settings.htmlBackgroundImage,
                       settings.htmlColors, level < 0 ? -1 : static_cast<int>(level)) != HTML_OK)
    return TRUE;

  // The options come from the settings just stored; only the test flag, which settings do not
  // hold, is set here.
  HtmlExportOptions options = HtmlOptionsFromSettings();
  options.testOnly = testFlag;
  char index[HTML_PATH_SIZE] = {};
  HCURSOR old = SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));  // IDC_WAIT
  const int result = ExportHtml(dialog, options, index, sizeof index);
  SetCursor(old);
  if (result != HTML_OK) return TRUE;  // stays open; the message was shown
  // When no browser starts, the message has been shown and the dialog stays open, though the pages
  // are written.
  if (!OpenInBrowser(dialog, index)) return TRUE;
  // A test run stays open for another try, and the program stays in view.
  if (testFlag) return TRUE;
  // The 1 becomes ShowHtmlExport's return value for a finished export. Minimizing the main window
  // leaves the browser in view.
  EndDialog(dialog, 1);
  if (mainWindow) ShowWindow(static_cast<HWND>(mainWindow), SW_MINIMIZE);
  return TRUE;
}

INT_PTR OnCancel(HWND dialog, uint16_t, uint16_t, LPARAM) {
  EndDialog(dialog, 0);
  return TRUE;
}

INT_PTR OnHelp(HWND, uint16_t, uint16_t, LPARAM) {
  ChromeShowHelp(kHelpTopic);
  return TRUE;
}

// Create is bound to IDOK, and all six colour buttons share OnColor, which tells them apart by id.
const WinCommandEntry htmlCommands[] = {
    {IDOK, OnCreate},
    {IDCANCEL, OnCancel},
    {IDC_HTML_HELP, OnHelp},
    {IDC_HTML_BROWSE, OnBrowse},
    {IDC_HTML_IMAGE_BUTTON, OnImage},
    {IDC_HTML_FONT, OnFont},
    {IDC_HTML_BACKGROUND, OnColor},
    {IDC_HTML_TEXT, OnColor},
    {IDC_HTML_LINK, OnColor},
    {IDC_HTML_TITLE, OnColor},
    {IDC_HTML_BORDER_OUT, OnColor},
    {IDC_HTML_BORDER_IN, OnColor},
};
const WinCommandTable htmlCommandTable = MakeCommandTable(htmlCommands, DEFAULT_DIALOG);

INT_PTR OnCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(htmlCommandTable, dialog, wParam, lParam);
}

const WinMessageEntry htmlMessages[] = {
    {WM_INITDIALOG, OnInitDialog},
    {WM_DRAWITEM, OnDrawItem},
    {WM_COMMAND, OnCommand},
};
const WinMessageTable htmlMessageTable = MakeMessageTable(htmlMessages, DEFAULT_DIALOG);

}  // namespace

// The current user's registration is tried before the machine's, and the search ends only when a
// program is both found and started.
bool OpenInBrowser(HWND owner, const char* page) {
  char program[MAX_PATH] = {};
  if ((RegisteredBrowser(HKEY_CURRENT_USER, program, sizeof program) ||
       RegisteredBrowser(HKEY_LOCAL_MACHINE, program, sizeof program)) &&
      Started(owner, program, page))
    return true;
  // These fallbacks give bare file names and leave finding the program to ShellExecuteA.
  if (Started(owner, "Iexplore.exe", page) || Started(owner, "Firefox.exe", page)) return true;
  ShowMessage(owner, "Error while opening Firefox.exe or Iexplore.exe", nullptr, RPT_OK);
  return false;
}

// The four functions follow HtmlPlatform's field order.
void BindHtmlExportWin32() {
  BindHtmlPlatform(HtmlPlatform{SetCurrent, MakeDirectory, CopyImage, ShowProgress});
}

INT_PTR CALLBACK HtmlExportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(htmlMessageTable, dialog, message, wParam, lParam);
}

// Returns the EndDialog value: 1 after a finished export, 0 on Cancel. DialogBoxParamA itself
// gives -1 when the dialog cannot be created.
INT_PTR ShowHtmlExport(HWND owner) {
  return DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_HTML_EXPORT), owner,
                         HtmlExportDialogProc, 0);
}

// The command-handler form of ShowHtmlExport; the dialog's result is dropped.
LRESULT HtmlExportCommand(HWND window, uint16_t, uint16_t, LPARAM) {
  ShowHtmlExport(window);
  return 0;
}
