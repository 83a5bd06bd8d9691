/*
 * Edits the global options dialog: OnInitDialog copies the start-up and paging fields of the
 * shared settings into the controls, and OnOk copies them back, checking the paging time, before
 * ending the dialog with 1. Cancel ends it with 0 and leaves the settings untouched. Messages
 * reach the handlers through two tables: WM_COMMAND goes first to the message table and then, by
 * control id, to the command table. ShowGlobalOptions runs the dialog modally.
 */
#include "app/options_win.h"

#include <algorithm>
#include <cstdint>

#include "app/dispatch_win.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "resource.h"

namespace {

constexpr int kGlobalOptionsHelpTopic = 5002;
constexpr UINT kDefaultPagingTime = 30;
constexpr UINT kLongestPagingTime = 1000;
constexpr UINT kTooLongPagingTime = 100;

// Any nonzero setting shows as checked.
void Check(HWND dialog, int id, int32_t on) {
  CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Pairs of radio buttons show a kind of 0 or 1; any other value (a damaged
// settings file) leaves both off, and OK then keeps it.
void ShowKind(HWND dialog, int firstId, int32_t kind) {
  Check(dialog, firstId, kind == 0);
  Check(dialog, firstId + 1, kind == 1);
}

// When neither button of the pair is checked, the stored kind stays as it was.
void TakeKind(HWND dialog, int firstId, int32_t* kind) {
  if (Checked(dialog, firstId))
    *kind = 0;
  else if (Checked(dialog, firstId + 1))
    *kind = 1;
}

// The edit as an unsigned number: digits, blanks around them allowed. Not
// GetDlgItemInt, which takes "-5" for a huge number on some systems and
// refuses a long one on others; here a long number is just large.
bool ReadUnsigned(HWND dialog, int id, UINT* value) {
  char text[32] = "";
  // GetDlgItemTextA truncates text longer than 31 characters to fit the buffer.
  GetDlgItemTextA(dialog, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ') ++p;
  // Only spaces are skipped, so an empty edit, a sign or a tab fails here: "" and "-5" both return
  // false.
  if (*p < '0' || *p > '9') return false;
  UINT number = 0;
  // Capping at 100000 after every digit keeps number * 10 + 9 far below UINT overflow; " 42 "
  // gives 42 and "99999999" gives 100000.
  for (; *p >= '0' && *p <= '9'; ++p) number = std::min<UINT>(number * 10 + (*p - '0'), 100000);
  while (*p == ' ') ++p;
  // Trailing non-space text, as in "12a", rejects the whole entry.
  if (*p) return false;
  *value = number;
  return true;
}

INT_PTR OnInitDialog(HWND dialog, UINT, WPARAM, LPARAM) {
  Check(dialog, IDC_OPT_START_ANIMATION, settings.showStartAnimation);
  ShowKind(dialog, IDC_OPT_NORMAL_WINDOW, settings.startAnimationWindow);
  ShowKind(dialog, IDC_OPT_DEFAULT_PAGING, settings.pagingAnimation);
  SetDlgItemInt(dialog, IDC_OPT_PAGING_TIME, static_cast<UINT>(settings.pagingAnimationTime),
                FALSE);
  Check(dialog, IDC_OPT_START_SOUND, settings.playStartSound);
  Check(dialog, IDC_OPT_FLAT_PAGING, settings.flatPageAnimation);
  // Returning TRUE lets the dialog manager give focus to the first control.
  return TRUE;
}

INT_PTR OnOk(HWND dialog, uint16_t, uint16_t, LPARAM) {
  settings.showStartAnimation = Checked(dialog, IDC_OPT_START_ANIMATION);
  settings.playStartSound = Checked(dialog, IDC_OPT_START_SOUND);
  settings.flatPageAnimation = Checked(dialog, IDC_OPT_FLAT_PAGING);
  TakeKind(dialog, IDC_OPT_NORMAL_WINDOW, &settings.startAnimationWindow);
  TakeKind(dialog, IDC_OPT_DEFAULT_PAGING, &settings.pagingAnimation);
  UINT time = 0;
  const bool isNumber = ReadUnsigned(dialog, IDC_OPT_PAGING_TIME, &time);
  // A blank, non-numeric or 0 entry stores kDefaultPagingTime (30). A value over
  // kLongestPagingTime stores kTooLongPagingTime, so 1500 stores 100 while 1000 stores 1000.
  if (!isNumber || time < 1)
    settings.pagingAnimationTime = kDefaultPagingTime;
  else if (time > kLongestPagingTime)
    settings.pagingAnimationTime = kTooLongPagingTime;
  else
    settings.pagingAnimationTime = static_cast<int32_t>(time);
  // This 1 is the value ShowGlobalOptions hands back to its caller.
  EndDialog(dialog, 1);
  return TRUE;
}

INT_PTR OnCancel(HWND dialog, uint16_t, uint16_t, LPARAM) {
  EndDialog(dialog, 0);
  return TRUE;
}

INT_PTR OnHelp(HWND, uint16_t, uint16_t, LPARAM) {
  ChromeShowHelp(kGlobalOptionsHelpTopic);
  return TRUE;
}

const WinCommandEntry optionsCommands[] = {
    {IDOK, OnOk},
    {IDCANCEL, OnCancel},
    {IDC_OPT_HELP, OnHelp},
};
const WinCommandTable optionsCommandTable = MakeCommandTable(optionsCommands, DEFAULT_DIALOG);

INT_PTR OnCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(optionsCommandTable, dialog, wParam, lParam);
}

const WinMessageEntry optionsMessages[] = {
    {WM_INITDIALOG, OnInitDialog},
    {WM_COMMAND, OnCommand},
};
const WinMessageTable optionsMessageTable = MakeMessageTable(optionsMessages, DEFAULT_DIALOG);

}  // namespace

INT_PTR CALLBACK GlobalOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(optionsMessageTable, dialog, message, wParam, lParam);
}

// DialogBoxParamA blocks until a handler calls EndDialog and then returns the value passed there.
INT_PTR ShowGlobalOptions(HWND owner) {
  return DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_GLOBAL_OPTIONS), owner,
                         GlobalOptionsDialogProc, 0);
}
