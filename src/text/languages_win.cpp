/*
 * Runs the language dialog and the character-set dialog through message and command tables handed
 * to the dispatcher. Opening the language dialog rescans qtext into the available list and the
 * chosen list. Both list views show rows of the available list, and each row carries its entry
 * index for the owner drawing. Adding, removing and the character-set dialog change only the
 * chosen list and the available entries. OK copies changed entries into the loaded slots and
 * reloads the texts; if the load fails, it restores a snapshot of the slots, fonts and empty-line
 * option. The bound hooks run around each reload.
 */
#include "text/languages_win.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "app/appstate.h"
#include "app/dispatch_win.h"
#include "app/report.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "resource.h"
#include "text/catalog.h"
#include "text/textdb.h"

// Reload increments this before each load attempt, so a load that fails is counted too.
int languageReloads;

namespace {

constexpr int kLanguagesHelpTopic = 5001;
constexpr int kIconWidth = 24, kIconHeight = 16;
constexpr int kIconLeft = 2, kTextLeft = 28, kTextTop = 1;
// There is one cached bitmap for each icon resource from IDB_LANGUAGE_FIRST to
// IDB_LANGUAGE_UNKNOWN inclusive, hence the + 1.
constexpr int kIconCount = IDB_LANGUAGE_UNKNOWN - IDB_LANGUAGE_FIRST + 1;

// BindLanguageHooks replaces this whole; each call site skips an entry left null.
LanguageHooks hooks;
HBITMAP icons[kIconCount];  // loaded when first drawn, freed with the dialog

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// A catalogue row names its icon; a slot from an older or damaged settings
// file may name one we do not have, and gets the unknown language's.
HBITMAP LanguageIcon(int32_t id) {
  if (id < IDB_LANGUAGE_FIRST || id > IDB_LANGUAGE_UNKNOWN) id = IDB_LANGUAGE_UNKNOWN;
  HBITMAP& icon = icons[id - IDB_LANGUAGE_FIRST];
  if (!icon)
    icon = static_cast<HBITMAP>(
        LoadImageA(ChromeInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
  // If a resource fails to load, this falls back once to the unknown language's icon, and that
  // call cannot recurse further. If the unknown icon fails too, the result is null and the row is
  // drawn without an icon.
  if (!icon && id != IDB_LANGUAGE_UNKNOWN) return LanguageIcon(IDB_LANGUAGE_UNKNOWN);
  return icon;
}

void FreeIcons() {
  for (HBITMAP& icon : icons) {
    if (icon) DeleteObject(icon);
    // The handle is reset so that the next opening of the dialog loads the bitmaps again instead
    // of reusing deleted handles.
    icon = nullptr;
  }
}

int FirstSelected(HWND list) {
  // Starting from -1 searches from the first row. The call returns -1 when nothing is selected,
  // and every caller rejects that with its range check.
  return static_cast<int>(
      SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void AddColumn(HWND list, const char* title) {
  RECT rc;
  GetClientRect(list, &rc);
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  // The single column starts as wide as the list's client area; FillList narrows it once the rows
  // are in.
  column.cx = rc.right;
  column.pszText = const_cast<char*>(title);
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
}

// Rows carry the index of their available entry; the drawing reads it back.
void FillList(HWND list, const int* entries, int count) {
  // Redrawing stays off while the rows are replaced, so the list is painted once after the loop
  // rather than once per insert.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (int row = 0; row < count; ++row) {
    // A null entries array means the rows are the available list itself, with row k showing entry
    // k. Otherwise entries maps each row to its available entry.
    const int entry = entries ? entries[row] : row;
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = availableList[entry].description;
    item.lParam = entry;
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  // As wide as the list, less the scroll bar the rows may have brought.
  RECT rc;
  GetClientRect(list, &rc);
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(rc.right, 0));
  InvalidateRect(list, nullptr, TRUE);
}

void ShowChosen(HWND dialog) { FillList(Item(dialog, IDC_LANG_CHOSEN), chosenList, chosenCount); }

// This compares at most SLOT_TEXT_SIZE bytes, so a description that fills its whole field without
// a terminator is still compared within the array.
bool SameText(const char* a, const char* b) { return std::strncmp(a, b, SLOT_TEXT_SIZE) == 0; }

// The scan gives a known language the catalogue's character set and
// language; a loaded slot may carry the reader's own choice, which must
// survive opening the dialog and pressing OK.
void KeepSlotsCharsets() {
  // loadedCount comes from the settings file and may be negative or above four, so it is clamped.
  // Only slots that also have a chosen row are compared, and slot k is paired with chosen row k.
  const int slots = std::min<int>(std::clamp<int>(loadedCount, 0, MAX_SLOTS), chosenCount);
  for (int k = 0; k < slots; ++k) {
    LanguageSlot& entry = availableList[chosenList[k]];
    // The match is by description, so a different language now at position k keeps its catalogue
    // values.
    if (!SameText(entry.description, loadedSlots[k].description)) continue;
    entry.charset = loadedSlots[k].charset;
    entry.language = loadedSlots[k].language;
  }
}

INT_PTR OnInitDialog(HWND dialog, UINT, WPARAM, LPARAM) {
  ScanTranslations();
  // The chosen list is cut to four rows before the charsets are carried over, so the dialog never
  // shows more rows than there are slots.
  chosenCount = std::min(chosenCount, static_cast<int>(MAX_SLOTS));
  KeepSlotsCharsets();
  HWND available = Item(dialog, IDC_LANG_AVAILABLE);
  HWND chosen = Item(dialog, IDC_LANG_CHOSEN);
  AddColumn(available, "Double click on Holy Qur'an item to Load --->");
  AddColumn(chosen, "Holy Qur'an to Load - Max 4 (four) at ones");
  for (HWND list : {available, chosen}) {
    SendMessageA(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(chromeLook.dark));
    SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(chromeLook.dark));
  }
  FillList(available, nullptr, availableCount);
  ShowChosen(dialog);
  CheckDlgButton(dialog, IDC_LANG_EMPTY_LINE, emptyLineBetweenVerses ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

INT_PTR OnMeasureItem(HWND dialog, UINT, WPARAM, LPARAM lParam) {
  auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (measure->CtlType != ODT_LISTVIEW) return FALSE;
  HDC dc = GetDC(dialog);
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  const int pixelsY = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(dialog, dc);
  RECT rc;
  GetClientRect(dialog, &rc);
  // The row height scales the dialog font's height by the screen's pixels per inch over 72, then
  // adds 4. A 16-pixel font at 96 pixels per inch gives 16 * 96 / 72 = 21, so the rows are 25
  // pixels high.
  measure->itemHeight = static_cast<UINT>(metrics.tmHeight * pixelsY / 72 + 4);
  // The width is clamped so that a dialog narrower than 2 pixels gives 0 instead of wrapping
  // through the unsigned cast.
  measure->itemWidth = static_cast<UINT>(std::max(0L, rc.right - 2));
  return TRUE;
}

INT_PTR OnDrawItem(HWND, UINT, WPARAM, LPARAM lParam) {
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (draw->CtlType != ODT_LISTVIEW) return FALSE;
  // itemData is the lParam that FillList stored, which is the available entry, not the row number.
  const auto entry = static_cast<int>(draw->itemData);
  // An entry outside the list is reported as drawn, which leaves the row blank.
  if (entry < 0 || entry >= availableCount) return TRUE;
  const LanguageSlot& slot = availableList[entry];
  HDC dc = draw->hDC;
  HPALETTE palette = hooks.palette ? hooks.palette() : nullptr;
  HPALETTE oldPalette = nullptr;
  if (palette) {
    // The palette is selected and realized before any colour is used, and put back at the end so
    // the device context is returned as it came.
    oldPalette = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  const RECT& rc = draw->rcItem;
  FillRect(dc, &rc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (HBITMAP icon = LanguageIcon(slot.icon)) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, icon);
    // The icon is centred vertically: a 25-pixel row puts (25 - 16) / 2 = 4 pixels above it. A row
    // shorter than the icon puts it at the row's top.
    const int top = rc.top + std::max(0L, (rc.bottom - rc.top - kIconHeight) / 2);
    BitBlt(dc, rc.left + kIconLeft, top, kIconWidth, kIconHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const char* text = slot.description;
  // strnlen bounds the length by the field size, so an unterminated description draws at most
  // SLOT_TEXT_SIZE characters.
  TextOutA(dc, rc.left + kTextLeft, rc.top + kTextTop, text,
           static_cast<int>(strnlen(text, SLOT_TEXT_SIZE)));
  if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
  return TRUE;
}

void AddSelected(HWND dialog) {
  // The limit is checked before the selection, so a fifth double click only shows the message.
  if (chosenCount >= MAX_SLOTS) {
    ShowMessage(dialog, "Program can display maximum 4 languages!", appTitle, RPT_ICONSTOP);
    return;
  }
  const int entry = FirstSelected(Item(dialog, IDC_LANG_AVAILABLE));
  if (entry < 0 || entry >= availableCount) return;
  // An entry that is already chosen is not added twice; the double click does nothing.
  for (int i = 0; i < chosenCount; ++i)
    if (chosenList[i] == entry) return;
  // A file the catalogue does not know gets the character-set dialog first. It is added whether
  // that dialog ends with OK or Cancel; Cancel keeps the template row's values.
  if (availableList[entry].code == UNKNOWN_TRANSLATION) ChooseCharset(dialog, entry);
  chosenList[chosenCount++] = entry;
  ShowChosen(dialog);
}

INT_PTR OnNotify(HWND dialog, UINT, WPARAM, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom == IDC_LANG_AVAILABLE && header->code == NM_DBLCLK) AddSelected(dialog);
  return FALSE;
}

INT_PTR OnRemove(HWND dialog, uint16_t, uint16_t, LPARAM) {
  const int row = FirstSelected(Item(dialog, IDC_LANG_CHOSEN));
  if (row < 0 || row >= chosenCount) return TRUE;
  // Later rows move up one place, so the remaining languages keep their order and therefore their
  // slots.
  for (int i = row; i + 1 < chosenCount; ++i) chosenList[i] = chosenList[i + 1];
  --chosenCount;
  ShowChosen(dialog);
  return TRUE;
}

INT_PTR OnCharset(HWND dialog, uint16_t, uint16_t, LPARAM) {
  const int row = FirstSelected(Item(dialog, IDC_LANG_CHOSEN));
  if (row < 0 || row >= chosenCount) {
    ShowMessage(dialog,
                "First you must select Holy Qur'an item from the right list window to change "
                "Default charset!",
                appTitle, RPT_ICONINFORMATION);
    return TRUE;
  }
  // The choice is stored in the available entry, not in the loaded slot. OnOk carries it into the
  // slot when it finds that the character set changed.
  ChooseCharset(dialog, chosenList[row]);
  return TRUE;
}

// Holds a copy of every loaded slot, its font, the count and the empty-line option, taken before
// OK changes them.
struct LoadedLanguages {
  LanguageSlot slots[MAX_SLOTS];
  FontDescription fonts[MAX_SLOTS];
  int8_t count;
  int32_t emptyLine;
};

void Remember(LoadedLanguages* kept) {
  std::memcpy(kept->slots, loadedSlots, sizeof loadedSlots);
  std::memcpy(kept->fonts, slotFonts, sizeof slotFonts);
  kept->count = loadedCount;
  kept->emptyLine = emptyLineBetweenVerses;
}

void GoBack(const LoadedLanguages& kept) {
  std::memcpy(loadedSlots, kept.slots, sizeof loadedSlots);
  std::memcpy(slotFonts, kept.fonts, sizeof slotFonts);
  loadedCount = kept.count;
  emptyLineBetweenVerses = kept.emptyLine;
}

// Loads the new languages. A failed load leaves the former text in memory,
// so the slots go back to the languages it was made from: the views never
// read a text through slots that do not describe it.
bool Reload(HWND dialog, const LoadedLanguages& kept) {
  if (hooks.beforeReload) hooks.beforeReload();
  settings.searchLanguage = 0;
  // Every loaded slot gets its default font again, including slots whose language did not change.
  for (int k = 0; k < loadedCount; ++k) MakeDefaultFont(loadedSlots[k], &slotFonts[k]);
  ++languageReloads;
  // The texts are loaded for the main window when there is one, and otherwise for the window that
  // owns the dialog.
  void* window = mainWindow ? mainWindow : GetWindow(dialog, GW_OWNER);
  const bool loaded = LoadTexts(window, 1) == LOAD_OK;
  if (!loaded) {
    // The fonts are restored along with the slots, which undoes the default fonts set above.
    GoBack(kept);
    ShowMessage(dialog,
                "Unable to load the selected Holy Qur'an translations.\n"
                "The translations loaded before are kept.",
                appTitle, RPT_ICONSTOP);
  }
  // afterReload runs whether or not the load succeeded, so the views are also laid out again when
  // the former languages are kept.
  if (hooks.afterReload) hooks.afterReload();
  return loaded;
}

INT_PTR OnOk(HWND dialog, uint16_t, uint16_t, LPARAM) {
  if (chosenCount <= 0) {
    ShowMessage(dialog, "You must select at least 1 Holy Qur'an translation", appTitle,
                RPT_ICONINFORMATION);
    return TRUE;
  }
  LoadedLanguages kept;
  // The snapshot is taken before the loop below overwrites the slots, because Reload needs it to
  // go back.
  Remember(&kept);
  const int count = std::min(chosenCount, static_cast<int>(MAX_SLOTS));
  // A different count alone is enough to require a reload.
  bool changed = count != loadedCount;
  loadedCount = static_cast<int8_t>(count);
  for (int k = 0; k < count; ++k) {
    const LanguageSlot& entry = availableList[chosenList[k]];
    LanguageSlot& slot = loadedSlots[k];
    const bool sameText = SameText(entry.description, slot.description);
    const bool sameCharset = entry.charset == slot.charset;
    // Slot k is compared with chosen row k; an identical entry leaves the slot and its font
    // untouched.
    if (sameText && sameCharset && entry.language == slot.language) continue;
    // If only the language identifier differs, the entry is copied into the slot without requiring
    // a reload. A new description or character set does require one.
    if (!sameText || !sameCharset) changed = true;
    slot = entry;
  }
  // The option may hold any number from the settings file; the box is on or off.
  const int32_t emptyLine = IsDlgButtonChecked(dialog, IDC_LANG_EMPTY_LINE) == BST_CHECKED;
  // The stored value is compared as true or false: a stored 2 with the box checked counts as
  // unchanged and stays 2.
  if (emptyLine != (emptyLineBetweenVerses != 0)) {
    emptyLineBetweenVerses = emptyLine;
    changed = true;
  }
  // When nothing changed, the dialog ends with 0 and the texts are not loaded again.
  if (!changed) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  // The result is 1 only when the reload succeeded, and ChooseLanguages passes that on.
  EndDialog(dialog, Reload(dialog, kept) ? 1 : 0);
  return TRUE;
}

INT_PTR OnCancel(HWND dialog, uint16_t, uint16_t, LPARAM) {
  // Both dialogs share this handler. Cancel ends either one with 0 and leaves the loaded slots as
  // they were.
  EndDialog(dialog, 0);
  return TRUE;
}

INT_PTR OnHelp(HWND, uint16_t, uint16_t, LPARAM) {
  ChromeShowHelp(kLanguagesHelpTopic);
  return TRUE;
}

INT_PTR OnDestroy(HWND, UINT, WPARAM, LPARAM) {
  // The bitmaps live only while the dialog is open. Returning FALSE leaves the rest of WM_DESTROY
  // to the default dialog handling.
  FreeIcons();
  return FALSE;
}

const WinCommandEntry languageCommands[] = {
    {IDC_LANG_REMOVE, OnRemove}, {IDC_LANG_CHARSET, OnCharset}, {IDOK, OnOk},
    {IDCANCEL, OnCancel},        {IDC_LANG_HELP, OnHelp},
};
const WinCommandTable languageCommandTable = MakeCommandTable(languageCommands, DEFAULT_DIALOG);

INT_PTR OnCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(languageCommandTable, dialog, wParam, lParam);
}

const WinMessageEntry languageMessages[] = {
    {WM_INITDIALOG, OnInitDialog}, {WM_COMMAND, OnCommand},         {WM_NOTIFY, OnNotify},
    {WM_DRAWITEM, OnDrawItem},     {WM_MEASUREITEM, OnMeasureItem}, {WM_DESTROY, OnDestroy},
};
const WinMessageTable languageMessageTable = MakeMessageTable(languageMessages, DEFAULT_DIALOG);

// ---- Character set of one entry ------------------------------------------

int CharsetEntry(HWND dialog) { return static_cast<int>(GetWindowLongPtrA(dialog, DWLP_USER)); }

void FillChoices(HWND list, const NamedValue* table, int count, int current) {
  for (int i = 0; i < count; ++i) {
    // A sorted list box places strings by name, so the returned position, not i, is used for the
    // item data and the selection.
    const auto at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table[i].name));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), table[i].value);
    // When no value equals current, nothing is preselected, and TakeChoice then keeps the entry's
    // value.
    if (table[i].value == current) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
}

// A list without a selection keeps the entry's value.
void TakeChoice(HWND list, int32_t* value) {
  const auto at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at != LB_ERR) *value = static_cast<int32_t>(SendMessageA(list, LB_GETITEMDATA, at, 0));
}

INT_PTR OnCharsetInit(HWND dialog, UINT, WPARAM, LPARAM lParam) {
  const auto entry = static_cast<int>(lParam);
  // The entry is stored in the dialog's user data before the range check, so OnCharsetOk can read
  // it back.
  SetWindowLongPtrA(dialog, DWLP_USER, entry);
  // An entry outside the available list closes the dialog at once with 0, before any list is
  // filled.
  if (entry < 0 || entry >= availableCount) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  // Preselected on the entry's own values: for a language already loaded at
  // its place they are the slot's (KeepSlotsCharsets), for a new one its
  // catalogue row's. A slot further on may belong to another language.
  const LanguageSlot& slot = availableList[entry];
  FillChoices(Item(dialog, IDC_CHARSET_LIST), charsetTable, CHARSET_TABLE_SIZE, slot.charset);
  FillChoices(Item(dialog, IDC_CHARSET_LANGUAGE), languageIdTable, LANGUAGE_TABLE_SIZE,
              slot.language);
  return TRUE;
}

INT_PTR OnCharsetOk(HWND dialog, uint16_t, uint16_t, LPARAM) {
  const int entry = CharsetEntry(dialog);
  if (entry >= 0 && entry < availableCount) {
    LanguageSlot& slot = availableList[entry];
    TakeChoice(Item(dialog, IDC_CHARSET_LIST), &slot.charset);
    // TakeChoice writes a 32-bit value, so the 16-bit language goes through a local. The table's
    // values are 16-bit, so narrowing them back keeps them intact.
    int32_t language = slot.language;
    TakeChoice(Item(dialog, IDC_CHARSET_LANGUAGE), &language);
    slot.language = static_cast<uint16_t>(language);
  }
  EndDialog(dialog, 1);
  return TRUE;
}

const WinCommandEntry charsetCommands[] = {
    {IDOK, OnCharsetOk},
    {IDCANCEL, OnCancel},
};
const WinCommandTable charsetCommandTable = MakeCommandTable(charsetCommands, DEFAULT_DIALOG);

INT_PTR OnCharsetCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(charsetCommandTable, dialog, wParam, lParam);
}

const WinMessageEntry charsetMessages[] = {
    {WM_INITDIALOG, OnCharsetInit},
    {WM_COMMAND, OnCharsetCommand},
};
const WinMessageTable charsetMessageTable = MakeMessageTable(charsetMessages, DEFAULT_DIALOG);

}  // namespace

void BindLanguageHooks(const LanguageHooks& bound) { hooks = bound; }

INT_PTR CALLBACK LanguagesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(languageMessageTable, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK CharsetDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(charsetMessageTable, dialog, message, wParam, lParam);
}

INT_PTR ChooseLanguages(HWND owner) {
  const INT_PTR result = DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_LANGUAGES), owner,
                                         LanguagesDialogProc, 0);
  // DialogBoxParamA returns -1 when the dialog cannot be created; like 0, that becomes 0.
  return result == 1 ? 1 : 0;
}

INT_PTR ChooseCharset(HWND owner, int entry) {
  const INT_PTR result = DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_CHARSET), owner,
                                         CharsetDialogProc, entry);
  return result == 1 ? 1 : 0;
}
