// Dialog 7514: the MP3 files of the sound folder on the left, the play list
// on the right. The list itself is edited in a PlayListEdit; the right list
// view is redrawn from it after every change.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstring>

#include "app/appstate.h"
#include "app/dispatch_win.h"
#include "app/report.h"
#include "app/settings.h"
#include "audio/player.h"
#include "audio/player_win.h"
#include "audio/playlist.h"
#include "chrome/chrome_win.h"
#include "resource.h"
#include "text/paths.h"

namespace {

// The topic OnHelp passes to ChromeShowHelp.
constexpr uint16_t kPlayListHelpTopic = 5285;

PlayListEdit edit;  // large: kept out of the stack
// Created in OnInitDialog and destroyed in OnDestroy.
HIMAGELIST images;

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void AddColumn(HWND list, const char* title) {
  RECT rc;
  GetClientRect(list, &rc);
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  // A single column as wide as the client area less 16 pixels.
  column.cx = rc.right - 16;
  column.pszText = const_cast<char*>(title);
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
}

void InsertItem(HWND list, int index, const char* text, int image, bool selected) {
  LVITEMA item = {};
  // An image of -1 leaves out LVIF_IMAGE, so the left list's items carry no icon. The selected
  // state is set on insert.
  item.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0) | LVIF_STATE;
  item.iItem = index;
  item.pszText = const_cast<char*>(text);
  item.iImage = image;
  item.stateMask = LVIS_SELECTED;
  item.state = selected ? LVIS_SELECTED : 0;
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void ShowList(HWND dialog) {
  HWND list = Item(dialog, IDC_PL_LIST);
  // The list is rebuilt from edit with redrawing off. Each entry's selection is restored, so Move
  // keeps its selection on screen.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (int i = 0; i < edit.count; ++i) InsertItem(list, i, edit.names[i], 0, edit.selected[i]);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void ReadSelection(HWND dialog) {
  HWND list = Item(dialog, IDC_PL_LIST);
  // edit.selected is filled only here, so every operation that uses the selection calls this
  // first.
  for (int i = 0; i < edit.count; ++i) {
    edit.selected[i] =
        (SendMessageA(list, LVM_GETITEMSTATE, i, LVIS_SELECTED) & LVIS_SELECTED) ? 1 : 0;
  }
}

int FirstSelected(HWND list) {
  // Gives -1 when nothing is selected.
  return static_cast<int>(
      SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void MarkChanged(HWND dialog) {
  playList.changed = 1;
  // Select stays disabled once the list changes, because PlayListSelect indexes the saved list,
  // which no longer matches the edited one. OnSelect checks the same flag.
  EnableWindow(Item(dialog, IDC_PL_SELECT), FALSE);
}

bool EndsWithMp3(const char* name) {
  const size_t n = std::strlen(name);
  // Each name found is checked again, without regard to case, so only names ending in ".mp3" are
  // listed.
  return n >= 4 && !_stricmp(name + n - 4, ".mp3");
}

void FillAvailable(HWND list) {
  char pattern[APP_PATH_SIZE];
  // If the pattern does not fit or nothing is found, the left list stays empty.
  if (!JoinPath3(pattern, sizeof pattern, installDirectory, "sound", "*.mp3")) return;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  int index = 0;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && EndsWithMp3(found.cFileName))
      InsertItem(list, index++, found.cFileName, -1, false);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

INT_PTR OnInitDialog(HWND dialog, UINT, WPARAM, LPARAM) {
  // Reset on each opening, so only changes made in this dialog count.
  playList.changed = 0;
  HWND list = Item(dialog, IDC_PL_LIST);
  HWND available = Item(dialog, IDC_PL_AVAILABLE);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  SendMessageA(available, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  AddColumn(list, "Used MP3 sound files - [ Remove all ]");
  images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
  // Without the image list a message is shown and the dialog goes on without icons.
  if (!images) {
    ShowMessage(dialog, "Can't create image list", appTitle, RPT_ICONSTOP);
  } else {
    HICON icon = static_cast<HICON>(
        LoadImageA(ChromeInstance(), MAKEINTRESOURCEA(IDI_PLAYLIST_ENTRY), IMAGE_ICON, 16, 16, 0));
    if (icon) {
      ImageList_AddIcon(images, icon);
      DestroyIcon(icon);
    }
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  // Loads the default list, with any message owned by the dialog.
  PlayListEditLoad(&edit, dialog, nullptr);
  ShowList(dialog);
  AddColumn(available, "Available MP3 sound files");
  FillAvailable(available);
  // The box shows the setting, which is taken back only on OK.
  CheckDlgButton(dialog, IDC_PL_CONTINUE, settings.continuePlaying ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void AddSelectedFile(HWND dialog) {
  HWND available = Item(dialog, IDC_PL_AVAILABLE);
  const int chosen = FirstSelected(available);
  if (chosen < 0) {
    ShowMessage(dialog, "First you must select MP3 form the left List view!", appTitle,
                RPT_ICONINFORMATION);
    return;
  }
  char name[PLAYLIST_NAME_SIZE] = "";
  LVITEMA item = {};
  item.iSubItem = 0;
  item.pszText = name;
  // The text is read into a buffer the size of a list name.
  item.cchTextMax = sizeof name;
  SendMessageA(available, LVM_GETITEMTEXTA, chosen, reinterpret_cast<LPARAM>(&item));
  // Reading the selection before the add lets ShowList keep what the user had selected.
  ReadSelection(dialog);
  switch (PlayListEditAdd(&edit, name)) {
    case PLAYLIST_ADDED:
      ShowList(dialog);
      MarkChanged(dialog);
      break;
    case PLAYLIST_FULL:
      ShowMessage(dialog, "You can add maximum 1000 sound files!", appTitle, RPT_ICONSTOP);
      break;
    // Duplicates and bad names are ignored without a message.
    default:
      break;
  }
}

INT_PTR OnAdd(HWND dialog, uint16_t, uint16_t, LPARAM) {
  AddSelectedFile(dialog);
  return TRUE;
}

INT_PTR OnRemove(HWND dialog, uint16_t, uint16_t, LPARAM) {
  // Marks the list changed even when nothing was selected.
  ReadSelection(dialog);
  PlayListEditRemoveSelected(&edit);
  ShowList(dialog);
  MarkChanged(dialog);
  return TRUE;
}

INT_PTR Move(HWND dialog, int direction) {
  ReadSelection(dialog);
  if (PlayListEditMove(&edit, direction)) {
    ShowList(dialog);
    MarkChanged(dialog);
  }
  SetFocus(Item(dialog, IDC_PL_LIST));
  return TRUE;
}
INT_PTR OnUp(HWND dialog, uint16_t, uint16_t, LPARAM) { return Move(dialog, -1); }
INT_PTR OnDown(HWND dialog, uint16_t, uint16_t, LPARAM) { return Move(dialog, +1); }

INT_PTR OnSelect(HWND dialog, uint16_t, uint16_t, LPARAM) {
  // While the list is changed, and when nothing is selected, the press does nothing.
  if (playList.changed) return TRUE;
  const int chosen = FirstSelected(Item(dialog, IDC_PL_LIST));
  if (chosen < 0) return TRUE;
  // The player is closed, the chosen index is selected, and the dialog ends with 1.
  Mp3Close();
  PlayListSelect(chosen);
  EndDialog(dialog, 1);
  return TRUE;
}

void TakeContinue(HWND dialog) {
  const int on = IsDlgButtonChecked(dialog, IDC_PL_CONTINUE) == BST_CHECKED;
  playList.continuePlay = on;
  settings.continuePlaying = on;
}

INT_PTR OnOk(HWND dialog, uint16_t, uint16_t, LPARAM) {
  // The list is saved only when changed. A failed save still ends the dialog with 1, after
  // PlayListSave's message.
  if (playList.changed) PlayListSave(edit, dialog);
  // The continue setting is taken on OK whether or not the list changed.
  TakeContinue(dialog);
  EndDialog(dialog, 1);
  return TRUE;
}

INT_PTR OnCancel(HWND dialog, uint16_t, uint16_t, LPARAM) {
  // Cancel drops the edits and leaves the continue setting as it was.
  EndDialog(dialog, 0);
  return TRUE;
}

INT_PTR OnHelp(HWND, uint16_t, uint16_t, LPARAM) {
  ChromeShowHelp(kPlayListHelpTopic);
  return TRUE;
}

const WinCommandEntry playListCommands[] = {
    {IDC_PL_ADD, OnAdd},   {IDC_PL_REMOVE, OnRemove}, {IDC_PL_UP, OnUp},
    {IDC_PL_DOWN, OnDown}, {IDC_PL_SELECT, OnSelect}, {IDOK, OnOk},
    {IDCANCEL, OnCancel},  {IDC_PL_HELP, OnHelp},
};
// Commands are dispatched by control id through this table.
const WinCommandTable playListCommandTable = MakeCommandTable(playListCommands, DEFAULT_DIALOG);

INT_PTR OnCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(playListCommandTable, dialog, wParam, lParam);
}

INT_PTR OnNotify(HWND dialog, UINT, WPARAM, LPARAM lParam) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  // A double-click on the left list adds its selected file, like the Add button.
  if (header->idFrom == IDC_PL_AVAILABLE && header->code == NM_DBLCLK) {
    AddSelectedFile(dialog);
    return TRUE;
  }
  // A click on the right list's column header asks whether to clear all, and only when the list is
  // not empty.
  if (header->idFrom == IDC_PL_LIST && header->code == LVN_COLUMNCLICK && edit.count > 0) {
    if (ShowMessage(dialog, "Are you sure you want to remove all items from the list ?", appTitle,
                    RPT_YESNO | RPT_ICONQUESTION) == RPT_IDYES) {
      PlayListEditClear(&edit);
      ShowList(dialog);
      MarkChanged(dialog);
    }
    return TRUE;
  }
  // Other notifications return FALSE.
  return FALSE;
}

INT_PTR OnDestroy(HWND, UINT, WPARAM, LPARAM) {
  if (images) ImageList_Destroy(images);
  images = nullptr;
  return FALSE;
}

const WinMessageEntry playListMessages[] = {
    {WM_INITDIALOG, OnInitDialog},
    {WM_COMMAND, OnCommand},
    {WM_NOTIFY, OnNotify},
    {WM_DESTROY, OnDestroy},
};
const WinMessageTable playListMessageTable = MakeMessageTable(playListMessages, DEFAULT_DIALOG);

INT_PTR CALLBACK PlayListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(playListMessageTable, dialog, message, wParam, lParam);
}

}  // namespace

INT_PTR PlayListDialog(HWND owner) {
  // Binds the platform so the player calls made inside the dialog work.
  BindWin32Player();
  const INT_PTR result = DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_PLAYLIST), owner,
                                         PlayListDialogProc, 0);
  // Any result but 1 is reported as 0, including -1 when the dialog cannot be created.
  return result == 1 ? 1 : 0;
}
