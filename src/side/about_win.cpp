/*
 * Shows the modal about box: a bold title with the program name, a version line, and the credits
 * for the shipped texts, sounds, pictures and data. The title font is created when the dialog
 * opens and its handle is parked in the dialog's DWLP_USER slot, so WM_DESTROY can find it and
 * delete it. The version comes from ProgramVersion, which scans the module's version resource for
 * its fixed part without the version library. Without a version resource, the line shows the
 * program's name alone. OK and Cancel both close the box with 1.
 */
#include "side/about_win.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/appstate.h"
#include "app/dispatch_win.h"
#include "chrome/chrome_win.h"
#include "resource.h"

namespace {

// Every shipped text, font and picture, with where it comes from and its
// licence; the licences ask for this attribution.
const char kCredits[] =
    "Scripture texts\r\n"
    "The Arabic text, its English transliteration and the translations come from the "
    "quran-json package, version 3.1.2, by Risan Bagja Pradana, under the Creative Commons "
    "Attribution-ShareAlike 4.0 International licence (CC BY-SA 4.0); the licence is installed "
    "beside them as qtext\\quran-json-LICENSE.txt. The package takes the Uthmani text from The "
    "Noble Qur'an Encyclopedia (quranenc.com) and the transliteration from tanzil.net. "
    "Translations: Bengali by Muhiuddin Khan, Chinese by Muhammad Makin, English by Saheeh "
    "International, French by Muhammad Hamidullah, Indonesian by the Indonesian Islamic Affairs "
    "Ministry, Russian by Elmir Kuliev, Spanish by Muhammad Isa Garc\xED"
    "a, Swedish by Knut "
    "Bernstr\xF6m, Turkish by the Turkish Directorate of Religious Affairs, Urdu by Abul A'la "
    "Maududi. This program changed only their file format.\r\n"
    "\r\n"
    "Sounds\r\n"
    "The recitation files are stand-ins, not real recitations: the espeak-ng speech "
    "synthesizer reading the first verses of four chapters from the texts above (CC BY-SA 4.0). "
    "The start-up chime was made with SoX. Both were made for this program.\r\n"
    "\r\n"
    "Fonts\r\n"
    "No font is shipped. The texts are shown in fonts of the system, by default Noto Naskh "
    "Arabic, Noto Sans and its faces for other scripts (SIL Open Font License 1.1) and Droid "
    "Sans Fallback (Apache License 2.0).\r\n"
    "\r\n"
    "Pictures\r\n"
    "Tool bar, menu and tab pictures: the Tango icon theme, public domain. Language flags: the "
    "flag icons by Mark James (famfamfam.com), public domain. The cursors, key caps, page and "
    "book pictures and the start-up animation were drawn for this program.\r\n"
    "\r\n"
    "Places\r\n"
    "The places of the prayer-times window take their coordinates from the time zone "
    "database's zone1970.tab, public domain.\r\n";

// The signature that opens a VS_FIXEDFILEINFO block; ProgramVersion searches the resource bytes
// for it.
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;

// Returns the font stored by OnInitDialog, which is null when creation failed and after OnDestroy.
HFONT TitleFont(HWND dialog) {
  return reinterpret_cast<HFONT>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR OnInitDialog(HWND dialog, UINT, WPARAM, LPARAM) {
  // Height -22 asks for a character height of 22 logical units. The handle is stored even when
  // null, so OnDestroy's check covers both cases.
  HFONT title =
      CreateFontA(-22, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Shell Dlg");
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(title));
  // If creation failed, the title keeps the dialog's own font.
  if (title)
    SendDlgItemMessageA(dialog, IDC_ABOUT_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(title), 0);
  SetDlgItemTextA(dialog, IDC_ABOUT_TITLE, appTitle);
  char version[64] = "";
  char line[128];
  // Without a version resource, the line names the program alone.
  if (ProgramVersion(version, sizeof version))
    std::snprintf(line, sizeof line, "Reader of the Holy Qur'an, version %s", version);
  else
    std::snprintf(line, sizeof line, "Reader of the Holy Qur'an");
  SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, line);
  SetDlgItemTextA(dialog, IDC_ABOUT_CREDITS, kCredits);
  SetFocus(GetDlgItem(dialog, IDOK));
  return FALSE;  // the focus is set
}

// Both OK and Cancel end with 1, which ShowAbout reports as shown.
INT_PTR OnClose(HWND dialog, uint16_t, uint16_t, LPARAM) {
  EndDialog(dialog, 1);
  return TRUE;
}

// Deletes the title font as the dialog goes away and clears the slot, so the stale handle is not
// read again. Returning FALSE leaves the message to default processing.
INT_PTR OnDestroy(HWND dialog, UINT, WPARAM, LPARAM) {
  if (HFONT title = TitleFont(dialog)) DeleteObject(title);
  SetWindowLongPtrA(dialog, DWLP_USER, 0);
  return FALSE;
}

const WinCommandEntry aboutCommands[] = {
    {IDOK, OnClose},
    {IDCANCEL, OnClose},
};
const WinCommandTable aboutCommandTable = MakeCommandTable(aboutCommands, DEFAULT_DIALOG);

INT_PTR OnCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(aboutCommandTable, dialog, wParam, lParam);
}

const WinMessageEntry aboutMessages[] = {
    {WM_INITDIALOG, OnInitDialog},
    {WM_COMMAND, OnCommand},
    {WM_DESTROY, OnDestroy},
};
const WinMessageTable aboutMessageTable = MakeMessageTable(aboutMessages, DEFAULT_DIALOG);

}  // namespace

// The text is emptied first, so every false return after the argument check leaves an empty
// string.
bool ProgramVersion(char* text, unsigned size) {
  if (!text || size == 0) return false;
  text[0] = 0;
  HINSTANCE instance = ChromeInstance();
  HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(instance, found);
  // The lock is attempted only on a loaded resource, and a null result ends the search.
  const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
  const DWORD length = SizeofResource(instance, found);
  if (!bytes) return false;
  // The fixed part follows the block's key on a 32-bit boundary; its
  // signature finds it without the version library.
  for (DWORD at = 0; at + sizeof(VS_FIXEDFILEINFO) <= length; at += 4) {
    uint32_t signature;
    std::memcpy(&signature, bytes + at, sizeof signature);
    if (signature != kFixedInfoSignature) continue;
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, bytes + at, sizeof info);
    // For example, dwFileVersionMS 0x00010002 and dwFileVersionLS 0x00030004 give 1.2.3.4.
    std::snprintf(text, size, "%u.%u.%u.%u", static_cast<unsigned>(HIWORD(info.dwFileVersionMS)),
                  static_cast<unsigned>(LOWORD(info.dwFileVersionMS)),
                  static_cast<unsigned>(HIWORD(info.dwFileVersionLS)),
                  static_cast<unsigned>(LOWORD(info.dwFileVersionLS)));
    return true;
  }
  return false;
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(aboutMessageTable, dialog, message, wParam, lParam);
}

// DialogBoxParamA's -1 (dialog not created) and 0 both become 0; only the dialog's own 1 counts as
// shown.
INT_PTR ShowAbout(HWND owner) {
  return DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutDialogProc,
                         0) == 1
             ? 1
             : 0;
}
