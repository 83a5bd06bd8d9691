/*
 * Implements a modal folder picker that lists drives and sub-folders, walks up and down the tree,
 * creates new folders and returns a typed or browsed path. All state sits in the file-wide folder
 * struct. Its current member is the folder shown, which Enter always stores with a trailing
 * backslash. Its chosen member is written by OK and read by BrowseForFolder after the dialog ends.
 * Every move goes through Enter, which accepts only existing folders that fit, and then through
 * ShowCurrent, which refills the path field, folder list and drive combo. A second picker open at
 * the same time would share this state.
 */
#include "side/folder_win.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/appstate.h"
#include "app/dispatch_win.h"
#include "app/report.h"
#include "chrome/chrome_win.h"
#include "resource.h"

namespace {

constexpr size_t kPathSize = MAX_PATH;  // 259 characters and the terminator
// The list entry for the parent folder. The search's own . and .. entries are skipped, so only
// this one appears.
constexpr char kParent[] = "..";

struct FolderState {
  char current[kPathSize];  // the folder shown, ending in a backslash
  char chosen[kPathSize];
};
FolderState folder;

// True only for an existing directory; a failed attribute query counts as not a directory.
bool IsFolder(const char* path) {
  const DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Adds a backslash unless one is already there; an empty path stays empty.
void WithBackslash(std::string* path) {
  if (!path->empty() && path->back() != '\\') *path += '\\';
}

// "C:\" keeps its backslash; "C:\www\" loses it, as the export wants it.
std::string WithoutBackslash(const char* path) {
  std::string p = path;
  if (p.size() > 3 && p.back() == '\\') p.pop_back();
  return p;
}

// Rebuilds the drive combo from GetLogicalDrives, where bit i stands for letter A + i, and selects
// the drive of the current folder.
void FillDrives(HWND dialog) {
  HWND combo = GetDlgItem(dialog, IDC_FB_DRIVES);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(drives & (1u << i))) continue;
    char name[4] = {static_cast<char>('A' + i), ':', '\\', 0};
    const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (folder.current[0] && (folder.current[0] & ~0x20) == name[0])
      SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
}

// Shows folder.current: its path and its sub-folders, ".." first unless it
// is a drive's root.
void ShowCurrent(HWND dialog) {
  SetDlgItemTextA(dialog, IDC_FB_PATH, WithoutBackslash(folder.current).c_str());
  HWND list = GetDlgItem(dialog, IDC_FB_FOLDERS);
  // Redraw is off while the list is emptied and refilled, then the list is repainted once.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // A path longer than three characters is not a root such as C:\, so there is a parent to offer.
  if (std::strlen(folder.current) > 3)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kParent));
  std::string pattern = std::string(folder.current) + "*";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      if (!std::strcmp(found.cFileName, ".") || !std::strcmp(found.cFileName, "..")) continue;
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  // The combo is rebuilt on each move so its selection follows the current drive.
  FillDrives(dialog);
}

// Makes path the current folder when it is one and fits; false otherwise.
bool Enter(const std::string& path) {
  // The backslash is added before the size check, so the stored path and its terminator fit in
  // kPathSize.
  std::string p = path;
  WithBackslash(&p);
  if (p.size() >= kPathSize || !IsFolder(p.c_str())) return false;
  std::snprintf(folder.current, sizeof folder.current, "%s", p.c_str());
  return true;
}

void EnterListed(HWND dialog, const char* name) {
  std::string path = folder.current;
  if (!std::strcmp(name, kParent)) {
    path.pop_back();  // the trailing backslash
    const size_t cut = path.rfind('\\');
    if (cut == std::string::npos) return;
    path.resize(cut + 1);
  } else {
    path += name;
  }
  // A target that has vanished or is too long leaves the view unchanged.
  if (Enter(path)) ShowCurrent(dialog);
}

INT_PTR OnInitDialog(HWND dialog, UINT, WPARAM, LPARAM lParam) {
  const char* start = reinterpret_cast<const char*>(lParam);
  folder.current[0] = 0;
  folder.chosen[0] = 0;
  // The starting folder may not exist yet (the export makes it): start at
  // the nearest folder above it that does.
  std::string path = start ? start : "";
  while (!path.empty() && !Enter(path)) {
    const size_t cut = path.find_last_of('\\', path.size() > 1 ? path.size() - 2 : 0);
    if (cut == std::string::npos || cut + 1 >= path.size())
      path.clear();  // nothing shorter to try
    else
      path.resize(cut + 1);
  }
  // The fallbacks are the process's current directory, then C:\. GetCurrentDirectoryA returns the
  // needed size when the buffer is too small, which the n >= sizeof here test catches.
  if (!folder.current[0]) {
    char here[kPathSize] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof here, here);
    if (n == 0 || n >= sizeof here || !Enter(here)) Enter("C:\\");
  }
  SendDlgItemMessageA(dialog, IDC_FB_PATH, EM_LIMITTEXT, kPathSize - 1, 0);
  SendDlgItemMessageA(dialog, IDC_FB_NEW_NAME, EM_LIMITTEXT, kPathSize - 1, 0);
  ShowCurrent(dialog);
  return TRUE;
}

// Only a double-click enters a folder; single clicks just select it.
INT_PTR OnFolders(HWND dialog, uint16_t, uint16_t code, LPARAM) {
  if (code != LBN_DBLCLK) return TRUE;
  HWND list = GetDlgItem(dialog, IDC_FB_FOLDERS);
  const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  // A name too long to fit the buffer with its terminator is ignored.
  if (at < 0 || SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) >= MAX_PATH)
    return TRUE;
  char name[MAX_PATH] = {};
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
  EnterListed(dialog, name);
  return TRUE;
}

INT_PTR OnDrives(HWND dialog, uint16_t, uint16_t code, LPARAM) {
  if (code != CBN_SELCHANGE) return TRUE;
  HWND combo = GetDlgItem(dialog, IDC_FB_DRIVES);
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char name[8] = {};
  if (at < 0 || SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) >= 8) return TRUE;
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
  if (Enter(name))
    ShowCurrent(dialog);
  else
    FillDrives(dialog);  // a drive without a disk: back to the current one
  return TRUE;
}

// Creates the typed name inside the current folder and moves into it.
INT_PTR OnCreateNew(HWND dialog, uint16_t, uint16_t, LPARAM) {
  char name[kPathSize] = {};
  GetDlgItemTextA(dialog, IDC_FB_NEW_NAME, name, sizeof name);
  const std::string path = std::string(folder.current) + name;
  // A name with a path in it, or none, is not a new folder here.
  const bool plain = name[0] && !std::strpbrk(name, "\\/:*?\"<>|") && std::strcmp(name, ".") &&
                     std::strcmp(name, "..");
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  // A bad name, an over-long path and a failed CreateDirectoryA all show the same message and
  // leave the view unchanged.
  if (!plain || path.size() >= kPathSize || !CreateDirectoryA(path.c_str(), &sa)) {
    ShowMessage(dialog, "Directory already exsist or disk isn't writeable.", nullptr, RPT_ICONSTOP);
    return TRUE;
  }
  SetDlgItemTextA(dialog, IDC_FB_NEW_NAME, "");
  if (Enter(path)) ShowCurrent(dialog);
  return TRUE;
}

// The folder in the path field: typed there or shown by moving around.
INT_PTR OnOk(HWND dialog, uint16_t, uint16_t, LPARAM) {
  char path[kPathSize] = {};
  GetDlgItemTextA(dialog, IDC_FB_PATH, path, sizeof path);
  // Trailing blanks are trimmed before the form is checked.
  size_t n = std::strlen(path);
  while (n && path[n - 1] == ' ') path[--n] = 0;
  // Something like "C:\" at least: a drive letter, a colon and a backslash.
  if (n < 3 || path[1] != ':' || path[2] != '\\') {
    ShowMessage(dialog, "You must select a directory. Example C:\\", appTitle, RPT_ICONSTOP);
    return TRUE;
  }
  // Only the form is checked here; the folder need not exist, since the export can create a
  // missing destination.
  std::snprintf(folder.chosen, sizeof folder.chosen, "%s", path);
  EndDialog(dialog, 1);
  return TRUE;
}

INT_PTR OnCancel(HWND dialog, uint16_t, uint16_t, LPARAM) {
  EndDialog(dialog, 0);
  return TRUE;
}

const WinCommandEntry folderCommands[] = {
    {IDOK, OnOk},
    {IDCANCEL, OnCancel},
    {IDC_FB_FOLDERS, OnFolders},
    {IDC_FB_DRIVES, OnDrives},
    {IDC_FB_CREATE, OnCreateNew},
};
const WinCommandTable folderCommandTable = MakeCommandTable(folderCommands, DEFAULT_DIALOG);

INT_PTR OnCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(folderCommandTable, dialog, wParam, lParam);
}

const WinMessageEntry folderMessages[] = {
    {WM_INITDIALOG, OnInitDialog},
    {WM_COMMAND, OnCommand},
};
const WinMessageTable folderMessageTable = MakeMessageTable(folderMessages, DEFAULT_DIALOG);

}  // namespace

INT_PTR CALLBACK FolderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(folderMessageTable, dialog, message, wParam, lParam);
}

// start becomes the dialog's init parameter and may be null, in which case OnInitDialog starts in
// the current directory. Only a result of 1 from OK copies folder.chosen, truncated to outSize.
bool BrowseForFolder(HWND owner, const char* start, char* out, size_t outSize) {
  if (!out || !outSize) return false;
  const INT_PTR chosen = DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_FOLDER_BROWSER),
                                         owner, FolderDialogProc, reinterpret_cast<LPARAM>(start));
  if (chosen != 1) return false;
  std::snprintf(out, outSize, "%s", folder.chosen);
  return true;
}
