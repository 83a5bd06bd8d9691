/*
 * Runs the save-or-print dialog and the clipboard copy on Win32, both by writing text through
 * WriteTextFile to a file. The dialog's handlers edit the shared printSettings; after OK,
 * HandOverText writes the file and opens it through the bindable shellExecute, trying WordPad when
 * the chosen program fails. The clipboard path writes UTF-16, reads the file back into a global
 * block and hands that block to the clipboard.
 */
#include "app/copytext_win.h"

#include <commdlg.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "app/appstate.h"
#include "app/copytext.h"
#include "app/dispatch_win.h"
#include "app/report.h"
#include "chrome/chrome_win.h"
#include "chrome/commands.h"
#include "resource.h"

// Starts in print mode with the shown-chapter scope; savePath is filled by DefaultSavePath before
// each use.
PrintSettings printSettings = {1, 1, "", "wordpad.exe"};

namespace {

constexpr char kWordpad[] = "wordpad.exe";

HINSTANCE RealShellExecute(HWND window, const char* verb, const char* file, const char* params,
                           const char* directory, int show) {
  return ShellExecuteA(window, verb, file, params, directory, show);
}
ShellExecuteFn shellExecute = RealShellExecute;

void DefaultSavePath() {
  std::snprintf(printSettings.savePath, sizeof printSettings.savePath, "%s\\%s",
                userDataDirectory, TEXT_OUTPUT_NAME);
}

// ---- Dialog 7503 ---------------------------------------------------------

void ShowMode(HWND dialog) {
  const bool print = printSettings.mode == 1;
  SetDlgItemTextA(dialog, IDC_PRN_LABEL,
                  print ? "Use print program (default: wordpad.exe)" : "Save in a file");
  SetDlgItemTextA(dialog, IDC_PRN_PATH, print ? printSettings.printProgram : printSettings.savePath);
}

INT_PTR OnPrintInit(HWND dialog, UINT, WPARAM, LPARAM) {
  // The radio ids come in consecutive pairs: a nonzero mode checks IDC_PRN_SAVE + 1, a nonzero
  // scope IDC_PRN_WHOLE + 1.
  CheckRadioButton(dialog, IDC_PRN_SAVE, IDC_PRN_PRINT, IDC_PRN_SAVE + (printSettings.mode ? 1 : 0));
  CheckRadioButton(dialog, IDC_PRN_WHOLE, IDC_PRN_CHAPTER,
                   IDC_PRN_WHOLE + (printSettings.scope ? 1 : 0));
  ShowMode(dialog);
  return TRUE;
}

INT_PTR OnMode(HWND dialog, uint16_t id, uint16_t, LPARAM) {
  printSettings.mode = id == IDC_PRN_PRINT ? 1 : 0;
  ShowMode(dialog);
  return TRUE;
}

INT_PTR OnBrowse(HWND dialog, uint16_t, uint16_t, LPARAM) {
  const bool print = printSettings.mode == 1;
  // The path is edited in a local copy, so cancelling the file dialog leaves the setting
  // untouched.
  char* target = print ? printSettings.printProgram : printSettings.savePath;
  char name[MAX_PATH];
  CopyBounded(name, sizeof name, target);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = static_cast<HWND>(mainWindow) ? static_cast<HWND>(mainWindow) : dialog;
  // Each filter string ends in an explicit \0 plus the literal's own terminator, giving the double
  // null the dialog needs.
  ofn.lpstrFilter = print ? "Program File(*.exe)\0*.exe\0" : "SaveAs File(*.txt)\0*.txt\0";
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  ofn.lpstrTitle = print ? "Program file" : "Save As";
  ofn.lpstrDefExt = print ? "exe" : "txt";
  // A file to save into may be new; only the print program must exist.
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | (print ? OFN_FILEMUSTEXIST : 0);
  if (GetSaveFileNameA(&ofn)) {
    CopyBounded(target, MAX_PATH, name);
    SetDlgItemTextA(dialog, IDC_PRN_PATH, target);
  }
  return TRUE;
}

INT_PTR OnPrintOk(HWND dialog, uint16_t, uint16_t, LPARAM) {
  // Only the scope is read here; the mode was stored by OnMode when its radio button was clicked,
  // and the path edit box is not read back.
  printSettings.scope = IsDlgButtonChecked(dialog, IDC_PRN_CHAPTER) == BST_CHECKED ? 1 : 0;
  EndDialog(dialog, 1);
  return TRUE;
}

INT_PTR OnPrintCancel(HWND dialog, uint16_t, uint16_t, LPARAM) {
  EndDialog(dialog, 0);
  return TRUE;
}

const WinCommandEntry printCommands[] = {
    {IDOK, OnPrintOk},          {IDCANCEL, OnPrintCancel}, {IDC_PRN_SAVE, OnMode},
    {IDC_PRN_PRINT, OnMode},    {IDC_PRN_BROWSE, OnBrowse},
};
// Ids not in the table go to kind 2, which answers FALSE.
const WinCommandTable printCommandTable = MakeCommandTable(printCommands, DEFAULT_DIALOG);

INT_PTR OnPrintCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(printCommandTable, dialog, wParam, lParam);
}

const WinMessageEntry printMessages[] = {
    {WM_INITDIALOG, OnPrintInit},
    {WM_COMMAND, OnPrintCommand},
};
const WinMessageTable printMessageTable = MakeMessageTable(printMessages, DEFAULT_DIALOG);

// ---- Clipboard -----------------------------------------------------------

// The file read back into a movable, shared block with a 0 unit after it;
// null when there is nothing to put on the clipboard.
HGLOBAL ReadClipboardFile(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD size = GetFileSize(file, nullptr);
  // An empty file gives nothing to copy; the upper bound keeps size plus the terminating unit
  // within a DWORD.
  if (size == 0 || size == INVALID_FILE_SIZE || size > 0x7FFFFFF0) {
    CloseHandle(file);
    return nullptr;
  }
  // Zero-filled with one WCHAR beyond the file, so the UTF-16 text ends with a 0 unit as
  // CF_UNICODETEXT needs.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, size + sizeof(WCHAR));
  void* bytes = block ? GlobalLock(block) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    CloseHandle(file);
    return nullptr;
  }
  DWORD read = 0;
  const BOOL ok = ReadFile(file, bytes, size, &read, nullptr);
  CloseHandle(file);
  // Unlocked before returning so the block can be handed to SetClipboardData.
  GlobalUnlock(block);
  if (!ok || read != size) {
    ShowMessage(nullptr, "Error was ocured while reading Clipboard file", nullptr, RPT_ICONSTOP);
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

}  // namespace

void BindShellExecute(ShellExecuteFn execute) {
  // Null restores the real ShellExecuteA.
  shellExecute = execute ? execute : RealShellExecute;
}

INT_PTR CALLBACK PrintDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(printMessageTable, dialog, message, wParam, lParam);
}

LRESULT SaveOrPrintText(HWND window) {
  // The save path is reset to the user data file each time the dialog opens; any result other than
  // 1 (OK) ends here.
  DefaultSavePath();
  if (DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_PRINT), window, PrintDialogProc, 0) !=
      1)
    return 0;
  HandOverText(window);
  return 0;
}

int HandOverText(HWND window) {
  // In print mode the file always goes to the default path; in save mode the path set in the
  // dialog is used.
  if (printSettings.mode == 1) DefaultSavePath();
  char title[APP_TITLE_SIZE + 64] = "";
  GetWindowTextA(window, title, sizeof title);
  if (!WriteTextFile(printSettings.savePath, printSettings.scope, 0)) {
    ShowMessage(window, "Saving / Print text error.", title, RPT_ICONSTOP);
    return 0;
  }
  char quoted[MAX_PATH + 3];
  // Quoted so a path with spaces reaches the program as one argument.
  std::snprintf(quoted, sizeof quoted, "\"%s\"", printSettings.savePath);
  HWND main = static_cast<HWND>(mainWindow) ? static_cast<HWND>(mainWindow) : window;
  // ShellExecute reports success with a value above 32.
  auto started = [](HINSTANCE result) { return reinterpret_cast<INT_PTR>(result) > 32; };
  // In either mode the chosen program is tried first with the default verb; WordPad with "open" is
  // tried only if that failed and the program is not already WordPad, compared case-insensitively.
  if (started(shellExecute(main, nullptr, printSettings.printProgram, quoted, userDataDirectory,
                           SW_SHOW)) ||
      (_stricmp(printSettings.printProgram, kWordpad) != 0 &&
       started(shellExecute(main, "open", kWordpad, quoted, userDataDirectory, SW_SHOW)))) {
    ShowWindow(main, SW_SHOWMINIMIZED);
    return 2;
  }
  if (printSettings.mode == 0)
    ShowMessage(window, "Holy Qur'an was successfuly saved in a file", title, RPT_ICONINFORMATION);
  else
    ShowMessage(window,
                "You must have installed Windows >> Wordpad <<. To do that click on the >>Start / "
                "Control Panel / AddRemove programs / Windows setup and check box Wordpad",
                title, RPT_ICONINFORMATION);
  return 1;
}

int CopyCommandScope(uint16_t command) {
  switch (command) {
    case COMMAND_COPY_VIEW:
      return SCOPE_VIEWED;
    // 5101 copies the shown chapter and 5102 all the loaded text, as their
    // help topics say; their tool tips have the two the other way round.
    case COMMAND_COPY_BOOK:
      return SCOPE_CHAPTER;
    case COMMAND_COPY_CHAPTER:
      return SCOPE_WHOLE;
    case COMMAND_COPY_SELECTION:
      return SCOPE_SELECTION;
    default:
      return -1;
  }
}

void ClipboardFilePath(char* path, unsigned size) {
  std::snprintf(path, size, "%s\\%s", userDataDirectory, TEXT_OUTPUT_NAME);
}

int CopyToClipboard(HWND window, uint16_t command) {
  const int scope = CopyCommandScope(command);
  char path[MAX_PATH];
  ClipboardFilePath(path, sizeof path);
  // A command with no scope is reported the same way as a failed write.
  if (scope < 0 || !WriteTextFile(path, scope, 1)) {
    ShowMessage(window, "Error was ocured while copying onto Clipboard", nullptr, RPT_ICONSTOP);
    return 0;
  }
  // The file is UTF-16 without a byte-order mark, so the bytes read back are the clipboard text as
  // they stand.
  HGLOBAL block = ReadClipboardFile(path);
  if (!block) return 0;
  if (!OpenClipboard(window)) {
    ShowMessage(window, "Error opening the Clipboard", nullptr, RPT_ICONSTOP);
    GlobalFree(block);
    return 0;
  }
  // EmptyClipboard makes this window the clipboard's owner before the data is set.
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);  // not taken: still ours
  CloseClipboard();
  SetStatusText("Text copied onto Clipboard", 0, 0);
  return 1;
}
