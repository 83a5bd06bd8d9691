/*
 * Runs the two modal finding dialogs through table dispatch: each dialog procedure hands its
 * messages to a message table, whose WM_COMMAND entry hands control IDs on to a command table. The
 * options dialog mirrors settings.searchOptions into four check boxes and the key file name into
 * an edit control; on OK it passes both to ApplySearchOptions, and Browse goes through a
 * replaceable file chooser and OpenKeyFile. The plan dialog fills a language combo from the loaded
 * slots and a one-column list view with one row per plan day, and on OK opens the selected day's
 * mark. ShowThirtyDays registers the list view class before that dialog is created.
 */
#include "find/finddialogs_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstring>

#include "app/dispatch_win.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "chrome/commands.h"
#include "find/keys.h"
#include "find/plan.h"
#include "find/search.h"
#include "resource.h"
#include "text/catalog.h"

namespace {

// ---- Search options (7504) -------------------------------------------------

const int kOptionControls[4] = {IDC_SO_CASE, IDC_SO_NEAR, IDC_SO_WORD, IDC_SO_CHAPTER};

// Clears path first, so a cancelled dialog leaves it empty; OnBrowse treats an empty path like a
// false return.
bool SystemChooseKeyFile(HWND owner, const char* startFolder, char* path, unsigned size) {
  path[0] = 0;
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = "Search file(*.isv)\0*.isv\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = size;
  ofn.lpstrInitialDir = startFolder;
  ofn.lpstrTitle = "Open";
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  return GetOpenFileNameA(&ofn) != 0;
}

// The chooser OnBrowse calls; BindChooseKeyFile replaces it, and binding null restores
// SystemChooseKeyFile.
ChooseKeyFileFn chooseKeyFile = SystemChooseKeyFile;

// Box k follows settings.searchOptions[k] through kOptionControls and is checked only when the
// option is exactly 1. The edit limit leaves room for the terminator, so the text read back in
// OnOptionsOk fits its SETTINGS_TEXT_SIZE buffer.
INT_PTR OnOptionsInit(HWND dialog, UINT, WPARAM, LPARAM) {
  for (int k = 0; k < 4; ++k)
    CheckDlgButton(dialog, kOptionControls[k],
                   settings.searchOptions[k] == 1 ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageA(dialog, IDC_SO_KEY_FILE, EM_LIMITTEXT, SETTINGS_TEXT_SIZE - 1, 0);
  SetDlgItemTextA(dialog, IDC_SO_KEY_FILE, KeyFileName());
  return TRUE;
}

// Each box is read as 1 or 0 in the same index order OnOptionsInit used. The dialog ends with 1
// whatever ApplySearchOptions does with the values.
INT_PTR OnOptionsOk(HWND dialog, uint16_t, uint16_t, LPARAM) {
  int checks[4];
  for (int k = 0; k < 4; ++k)
    checks[k] = IsDlgButtonChecked(dialog, kOptionControls[k]) == BST_CHECKED;
  char name[SETTINGS_TEXT_SIZE] = "";
  GetDlgItemTextA(dialog, IDC_SO_KEY_FILE, name, sizeof name);
  ApplySearchOptions(checks, name);
  EndDialog(dialog, 1);
  return TRUE;
}

// Also bound as the plan dialog's IDCANCEL handler; both dialogs end with 0.
INT_PTR OnOptionsCancel(HWND dialog, uint16_t, uint16_t, LPARAM) {
  EndDialog(dialog, 0);
  return TRUE;
}

INT_PTR OnOptionsHelp(HWND, uint16_t, uint16_t, LPARAM) {
  ChromeShowHelp(COMMAND_SEARCH_OPTIONS);
  return TRUE;
}

// The chooser starts in the current key file's folder: the copy is cut at its last backslash, so
// "C:\data\keys.isv" gives "C:\data", and a path without a backslash is passed whole. Cancelling
// changes nothing. The edit is refreshed only when OpenKeyFile did not reject the path as too
// long, and it then shows the name after the last separator.
INT_PTR OnBrowse(HWND dialog, uint16_t, uint16_t, LPARAM) {
  char folder[SETTINGS_TEXT_SIZE];
  lstrcpynA(folder, settings.searchKeyFile, sizeof folder);
  if (char* slash = std::strrchr(folder, '\\')) *slash = 0;
  char path[SETTINGS_TEXT_SIZE];
  if (!chooseKeyFile(dialog, folder, path, sizeof path) || !path[0]) return TRUE;
  if (OpenKeyFile(path) != KEYS_BAD_NAME) SetDlgItemTextA(dialog, IDC_SO_KEY_FILE, KeyFileName());
  return TRUE;
}

const WinCommandEntry optionsCommands[] = {
    {IDOK, OnOptionsOk},
    {IDCANCEL, OnOptionsCancel},
    {IDC_SO_HELP, OnOptionsHelp},
    {IDC_SO_BROWSE, OnBrowse},
};
const WinCommandTable optionsCommandTable = MakeCommandTable(optionsCommands, DEFAULT_DIALOG);

INT_PTR OnOptionsCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(optionsCommandTable, dialog, wParam, lParam);
}

const WinMessageEntry optionsMessages[] = {
    {WM_INITDIALOG, OnOptionsInit},
    {WM_COMMAND, OnOptionsCommand},
};
const WinMessageTable optionsMessageTable = MakeMessageTable(optionsMessages, DEFAULT_DIALOG);

// ---- Thirty-day plan (7517) ------------------------------------------------

void FillDays(HWND dialog) {
  // Clears the list and inserts rows 0 to PLAN_DAYS - 1, each with image 0 and the text
  // FormatDayRow writes into an 80-char buffer. OnPlanLanguage calls this again after a language
  // change, so the rows are rebuilt rather than appended.
  HWND days = GetDlgItem(dialog, IDC_PLAN_DAYS);
  SendMessageA(days, LVM_DELETEALLITEMS, 0, 0);
  for (int day = 0; day < PLAN_DAYS; ++day) {
    char row[80];
    FormatDayRow(day, row, sizeof row);
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = day;
    item.pszText = row;
    item.iImage = 0;
    SendMessageA(days, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
}

// Setting both selected and focused keeps keyboard moves and OnPlanOk's LVM_GETNEXTITEM on the
// same row; FALSE asks for the row to be fully visible.
void SelectDay(HWND dialog, int day) {
  HWND days = GetDlgItem(dialog, IDC_PLAN_DAYS);
  LVITEMA item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(days, LVM_SETITEMSTATE, day, reinterpret_cast<LPARAM>(&item));
  SendMessageA(days, LVM_ENSUREVISIBLE, day, FALSE);
}

INT_PTR OnPlanInit(HWND dialog, UINT, WPARAM, LPARAM) {
  HWND combo = GetDlgItem(dialog, IDC_PLAN_LANGUAGE);
  // The slot PlanLanguageSlot returns is stored in settings before the combo is filled.
  const int plan = PlanLanguageSlot();
  settings.planLanguage = plan;
  // Each loaded slot, up to MAX_SLOTS, gets its description as a combo item and its slot number as
  // item data. OnPlanLanguage reads the slot back from that data, not from the item's position.
  for (int slot = 0; slot < loadedCount && slot < MAX_SLOTS; ++slot) {
    const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(loadedSlots[slot].description));
    SendMessageA(combo, CB_SETITEMDATA, at, slot);
    if (slot == plan) SendMessageA(combo, CB_SETCURSEL, at, 0);
  }
  HWND days = GetDlgItem(dialog, IDC_PLAN_DAYS);
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 600;
  column.pszText =
      const_cast<char*>("Select Day item and click on OK button to start reading from");
  SendMessageA(days, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  // A 16x16 list holding the one calendar icon. When it cannot be made, the rows are shown without
  // an image.
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  if (images) {
    if (HICON icon = static_cast<HICON>(LoadImageA(
            ChromeInstance(), MAKEINTRESOURCEA(IDI_TAB_CALENDAR), IMAGE_ICON, 16, 16, 0))) {
      ImageList_AddIcon(images, icon);
      DestroyIcon(icon);
    }
    // The list view frees the list when it is destroyed.
    SendMessageA(days, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  // The marks are computed before FillDays formats the rows.
  ComputeDayMarks();
  FillDays(dialog);
  SetFocus(days);
  // A saved day outside 0 to PLAN_DAYS - 1, such as -1, selects day 0.
  const int day = settings.planDay >= 0 && settings.planDay < PLAN_DAYS ? settings.planDay : 0;
  SelectDay(dialog, day);
  return FALSE;  // the focus is set
}

// Only CBN_SELENDOK, a confirmed choice, is handled; other notifications return FALSE and get
// default handling. The rows are refilled only when ChangePlanLanguage reports true.
INT_PTR OnPlanLanguage(HWND dialog, uint16_t, uint16_t code, LPARAM lParam) {
  if (code != CBN_SELENDOK) return FALSE;
  HWND combo = reinterpret_cast<HWND>(lParam);
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return TRUE;
  const int slot = static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, at, 0));
  if (ChangePlanLanguage(slot)) FillDays(dialog);
  return TRUE;
}

// LVM_GETNEXTITEM with -1 searches from the first row for a selected one and returns -1 when there
// is none; OK then only closes the dialog, still with 1.
INT_PTR OnPlanOk(HWND dialog, uint16_t, uint16_t, LPARAM) {
  const LRESULT day = SendDlgItemMessageA(dialog, IDC_PLAN_DAYS, LVM_GETNEXTITEM,
                                          static_cast<WPARAM>(-1), LVNI_SELECTED);
  if (day >= 0 && day < PLAN_DAYS) OpenDayMark(static_cast<int>(day));
  EndDialog(dialog, 1);
  return TRUE;
}

INT_PTR OnPlanHelp(HWND, uint16_t, uint16_t, LPARAM) {
  ChromeShowHelp(COMMAND_THIRTY_DAYS);
  return TRUE;
}

const WinCommandEntry planCommands[] = {
    {IDOK, OnPlanOk},
    {IDCANCEL, OnOptionsCancel},
    {IDC_PLAN_HELP, OnPlanHelp},
    {IDC_PLAN_LANGUAGE, OnPlanLanguage},
};
const WinCommandTable planCommandTable = MakeCommandTable(planCommands, DEFAULT_DIALOG);

INT_PTR OnPlanCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(planCommandTable, dialog, wParam, lParam);
}

const WinMessageEntry planMessages[] = {
    {WM_INITDIALOG, OnPlanInit},
    {WM_COMMAND, OnPlanCommand},
};
const WinMessageTable planMessageTable = MakeMessageTable(planMessages, DEFAULT_DIALOG);

}  // namespace

// Null restores the system open dialog.
void BindChooseKeyFile(ChooseKeyFileFn choose) {
  chooseKeyFile = choose ? choose : SystemChooseKeyFile;
}

INT_PTR CALLBACK SearchOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(optionsMessageTable, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK ThirtyDaysDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(planMessageTable, dialog, message, wParam, lParam);
}

// Returns the value passed to EndDialog, or -1 when the dialog could not be created.
INT_PTR ShowSearchOptions(HWND owner) {
  return DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_SEARCH_OPTIONS), owner,
                         SearchOptionsDialogProc, 0);
}

// The plan dialog's day list is a list view, so its window class is registered before
// DialogBoxParamA builds the template.
INT_PTR ShowThirtyDays(HWND owner) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  return DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_THIRTY_DAYS), owner,
                         ThirtyDaysDialogProc, 0);
}
