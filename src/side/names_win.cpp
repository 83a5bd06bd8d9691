/*
 * Runs the names dialog. On init it copies the text resource into the file-wide NamesState,
 * indexes it and fills an owner-drawn list view with one empty item per entry. Drawing, selection
 * and the explanation field all read that shared state. Each change of selection is stored in
 * settings.namesEntry, so the next opening returns to that row. Both close paths free the state.
 */
#include "side/names_win.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "app/dispatch_win.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "resource.h"
#include "side/names.h"

namespace {

// The dialog's copy of the resource, zero bytes after it, and where each
// entry starts; lives while the dialog is open.
struct NamesState {
  std::vector<char> text;
  NamesIndex index;
};
// Shared by every handler below; OnInitDialog, OnOk and OnClose each reset it with FreeNames.
NamesState names;

constexpr int kRowPadding = 17;
constexpr int kPictureSize = 32;

void FreeNames() {
  // Swapping with an empty vector releases the buffer, which clear() would keep.
  std::vector<char>().swap(names.text);
  std::memset(&names.index, 0, sizeof names.index);
}

bool LoadNamesText() {
  HINSTANCE module = ChromeInstance();
  // Type 10 is RT_RCDATA, raw bytes.
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_NAMES_TEXT), MAKEINTRESOURCEA(10));
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const DWORD size = SizeofResource(module, found);
  const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (!bytes || !size) return false;
  // Three extra zero bytes end the text even when the resource has no terminator, because
  // ParseNames and NameExplanation stop at the first zero.
  names.text.assign(size + 3, 0);
  std::memcpy(names.text.data(), bytes, size);
  return true;
}

void ShowExplanation(HWND dialog, int entry) {
  char text[NAMES_TEXT_SIZE];
  NameExplanation(names.text.data(), names.text.size(), names.index, entry, text, sizeof text);
  SetDlgItemTextA(dialog, IDC_NAMES_TEXT, text);
}

INT_PTR OnInitDialog(HWND dialog, UINT, WPARAM, LPARAM) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  // Drops anything a previous opening left behind before reloading.
  FreeNames();
  HWND list = GetDlgItem(dialog, IDC_NAMES_LIST);
  // A missing resource leaves the dialog open with an empty list.
  if (!list || !LoadNamesText()) return TRUE;

  RECT client;
  GetClientRect(list, &client);
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = LVCFMT_LEFT;
  // Measured on the list's client area, so a list narrower than 500 pixels gets a 680-pixel
  // column.
  column.cx = NamesColumnWidth(client.right);
  column.pszText = const_cast<char*>("99 Names of Allah (Subhanahu Wa Ta'ala)");
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));

  const int count = ParseNames(names.text.data(), names.text.size(), &names.index);
  for (int i = 0; i < count; ++i) {
    LVITEMA item = {};
    // Items carry no text; OnDrawItem builds each row's label from the index.
    item.mask = LVIF_STATE;
    item.iItem = i;
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(list, LVM_SETBKCOLOR, 0, RGB(0, 0, 0));
  SetFocus(list);
  // A damaged settings file may remember a row that is not there.
  if (settings.namesEntry < 0 || settings.namesEntry >= count) settings.namesEntry = 0;
  if (count) {
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    // Selecting and focusing together is the state that OnNotify looks for with LVM_GETNEXTITEM.
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(settings.namesEntry),
                 reinterpret_cast<LPARAM>(&state));
    SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(settings.namesEntry), FALSE);
    ShowExplanation(dialog, settings.namesEntry);
  }
  return FALSE;  // the focus is set
}

INT_PTR OnNotify(HWND dialog, UINT, WPARAM, LPARAM lParam) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != IDC_NAMES_LIST || header->code != LVN_ITEMCHANGED) return FALSE;
  // Asks for the first row that is both focused and selected. The result is -1 when there is none,
  // and the range check below drops it.
  const LRESULT row = SendMessageA(header->hwndFrom, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                   LVNI_FOCUSED | LVNI_SELECTED);
  if (row < 0 || row >= names.index.count) return FALSE;
  // Stored in settings so the next opening starts on this row.
  settings.namesEntry = static_cast<int32_t>(row);
  ShowExplanation(dialog, static_cast<int>(row));
  return FALSE;
}

INT_PTR OnMeasureItem(HWND dialog, UINT, WPARAM, LPARAM lParam) {
  MEASUREITEMSTRUCT* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (measure->CtlType != ODT_LISTVIEW) return FALSE;
  HDC dc = GetDC(dialog);
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  ReleaseDC(dialog, dc);
  RECT client;
  GetClientRect(dialog, &client);
  // Row height is the line height from the text metrics of the dialog's device context plus
  // kRowPadding. For example, ascent 13 and descent 3 give 33 pixels, room for the 32-pixel
  // picture.
  measure->itemHeight = static_cast<UINT>(metrics.tmAscent + metrics.tmDescent + kRowPadding);
  measure->itemWidth = static_cast<UINT>(client.right);
  return TRUE;
}

INT_PTR OnDrawItem(HWND, UINT, WPARAM, LPARAM lParam) {
  const DRAWITEMSTRUCT* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (draw->CtlType != ODT_LISTVIEW) return FALSE;
  const int row = static_cast<int>(draw->itemID);
  // Rows beyond the index are reported as drawn but left blank.
  if (row < 0 || row >= names.index.count) return TRUE;
  HDC dc = draw->hDC;
  const RECT& r = draw->rcItem;
  SetBkMode(dc, TRANSPARENT);
  // Selected rows get the highlight colours and a grey line along their bottom edge.
  if (draw->itemState & ODS_SELECTED) {
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right, r.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(pen);
  } else {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  }
  HBITMAP picture = static_cast<HBITMAP>(
      LoadImageA(ChromeInstance(), MAKEINTRESOURCEA(IDB_NAME_FIRST + row), IMAGE_BITMAP, 0, 0, 0));
  if (picture) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(dc, r.left + 2, r.top, kPictureSize, kPictureSize, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
  }
  char label[NAMES_LABEL_SIZE];
  NameLabel(names.text.data(), names.text.size(), names.index, row, label, sizeof label);
  // The label starts 36 pixels in, past the 2-pixel margin and the 32-pixel picture.
  TextOutA(dc, r.left + 36, r.top + 5, label, static_cast<int>(std::strlen(label)));
  return TRUE;
}

INT_PTR OnClose(HWND dialog, UINT, WPARAM, LPARAM) {
  FreeNames();
  // The close box and Escape end with 1 and OK with 0, the value ShowNamesWindow returns.
  EndDialog(dialog, 1);
  return TRUE;
}

INT_PTR OnOk(HWND dialog, uint16_t, uint16_t, LPARAM) {
  FreeNames();
  EndDialog(dialog, 0);
  return TRUE;
}

// Escape closes like the close box.
INT_PTR OnEscape(HWND dialog, uint16_t, uint16_t, LPARAM) { return OnClose(dialog, 0, 0, 0); }

// IDOK and IDCANCEL are the only commands this table routes.
const WinCommandEntry namesCommands[] = {
    {IDOK, OnOk},
    {IDCANCEL, OnEscape},
};
const WinCommandTable namesCommandTable = MakeCommandTable(namesCommands, DEFAULT_DIALOG);

INT_PTR OnCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(namesCommandTable, dialog, wParam, lParam);
}

// The messages the dialog handles; WM_COMMAND is passed on to the command table above.
const WinMessageEntry namesMessages[] = {
    {WM_INITDIALOG, OnInitDialog},   {WM_NOTIFY, OnNotify}, {WM_DRAWITEM, OnDrawItem},
    {WM_MEASUREITEM, OnMeasureItem}, {WM_CLOSE, OnClose},   {WM_COMMAND, OnCommand},
};
const WinMessageTable namesMessageTable = MakeMessageTable(namesMessages, DEFAULT_DIALOG);

}  // namespace

INT_PTR CALLBACK NamesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(namesMessageTable, dialog, message, wParam, lParam);
}

INT_PTR ShowNamesWindow(HWND owner) {
  // Modal, so it returns only after OnOk or OnClose calls EndDialog. OnInitDialog ignores the 0
  // init parameter.
  return DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_NAMES), owner, NamesDialogProc, 0);
}

LRESULT NamesCommand(HWND window, uint16_t, uint16_t, LPARAM) {
  // The dialog's result is dropped, and the command always reports 0.
  ShowNamesWindow(window);
  return 0;
}
