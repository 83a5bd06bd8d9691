/*
 * Runs the prayer-times dialog: a modal window whose tab control hosts one modeless child page at
 * a time, chosen from the four in pages. Each page and the window send their messages through
 * tables to small handlers, and prayerWindow holds the shared handles, among them the page now
 * shown. Leaving a page sends it IDCANCEL before it is destroyed, so the Calculate page stores its
 * fields, the Calendar page its mode and the Animation page stops its timer. The Calculate page
 * writes settings and builds the report, then posts kShowTabMessage to switch to the View page,
 * which loads the report file. The Calendar page owner-draws twelve month grids, and the Animation
 * page composes frames into an 8-bit DIB section and blits it on each timer tick.
 */
#include "prayer/prayerwnd_win.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/dispatch_win.h"
#include "app/report.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "chrome/commands.h"
#include "prayer/hijri.h"
#include "prayer/panim.h"
#include "prayer/places.h"
#include "prayer/report.h"
#include "resource.h"

namespace {

// Matches the entries of pages; ShowTab and SelectPrayerTab reject any tab outside 0 to kTabCount
// - 1.
constexpr int kTabCount = 4;
// Pages are placed this many pixels down inside the tab control, below its strip of tabs.
constexpr int kPageTop = 25;
// Posted by CalculateCreate and handled by WindowShowTab, which selects the tab through
// SelectPrayerTab.
constexpr UINT kShowTabMessage = WM_APP + 1;  // wParam: the tab

const char kAnimationHint[] = "For more information about praying click on the HELP button";
const char kNoSurfaceText[] = "ERROR loading main bitmap";
const char kNoTimeZoneMessage[] = "Can get time zone";

// The single instance is zeroed by ReleaseWindowParts; page is null whenever no child page exists.
struct PrayerWindow {
  HWND window, tabs, page;
  HFONT bigFont, smallFont;
  HIMAGELIST images;
};
PrayerWindow prayerWindow;

// Null unless BindTimeZoneSource set it; SystemTimeZoneHours then falls back to SystemZone.
TimeZoneSourceFn timeZoneSource;

DWORD WINAPI SystemZone(TIME_ZONE_INFORMATION* zone) { return GetTimeZoneInformation(zone); }

void Check(HWND dialog, int id, bool on) {
  CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

std::string ItemText(HWND dialog, int id, int size) {
  // One extra zeroed byte keeps the text terminated when the control holds more than size
  // characters; at most size characters come back.
  std::vector<char> text(size + 1, '\0');
  GetDlgItemTextA(dialog, id, text.data(), size + 1);
  return text.data();
}

// A signed whole number as typed; anything after it is ignored and no number
// reads as 0.
int ItemInt(HWND dialog, int id) {
  const std::string text = ItemText(dialog, id, 64);
  long value = std::strtol(text.c_str(), nullptr, 10);
  // The clamp keeps the cast to int defined and callers bounded; for example "45abc" reads 45 and
  // "-200000" reads -100000.
  if (value > 100000) value = 100000;
  if (value < -100000) value = -100000;
  return static_cast<int>(value);
}

// ---- Calculate page ---------------------------------------------------------

void AddPlace(const char* name, int record, void* context) {
  // Called by LoadPlaceList with the combo box as context. The record number is stored as item
  // data, so SelectedData returns the record rather than the list position; a negative position
  // (CB_ERR or CB_ERRSPACE) stores nothing.
  HWND list = static_cast<HWND>(context);
  const LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  if (at >= 0) SendMessageA(list, CB_SETITEMDATA, at, record);
}

void ShowPlaceFields(HWND page) {
  // Radio buttons are set in pairs, so any south or west value other than 1 shows as north or
  // east.
  const PlaceRecord& p = prayerPlace.place;
  SetDlgItemInt(page, IDC_PT_LAT_DEGREES, p.latitudeDegrees, TRUE);
  SetDlgItemInt(page, IDC_PT_LAT_MINUTES, p.latitudeMinutes, TRUE);
  Check(page, IDC_PT_SOUTH, p.south == 1);
  Check(page, IDC_PT_NORTH, p.south != 1);
  SetDlgItemInt(page, IDC_PT_LON_DEGREES, p.longitudeDegrees, TRUE);
  SetDlgItemInt(page, IDC_PT_LON_MINUTES, p.longitudeMinutes, TRUE);
  Check(page, IDC_PT_WEST, p.west == 1);
  Check(page, IDC_PT_EAST, p.west != 1);
  SetDlgItemTextA(page, IDC_PT_TOWN, p.name);
}

// The fields as typed go to the place and the settings.
void StoreCalculateFields(HWND page) {
  // Zero-filled so fields not set here, and the name past its terminator, hold no leftovers.
  PlaceRecord typed = {};
  typed.latitudeDegrees = ItemInt(page, IDC_PT_LAT_DEGREES);
  typed.latitudeMinutes = ItemInt(page, IDC_PT_LAT_MINUTES);
  // Longitudes are read as numbers and cut to whole ones: "15.9" is 15.
  typed.longitudeDegrees =
      static_cast<int>(std::strtod(ItemText(page, IDC_PT_LON_DEGREES, 64).c_str(), nullptr));
  typed.longitudeMinutes =
      static_cast<int>(std::strtod(ItemText(page, IDC_PT_LON_MINUTES, 64).c_str(), nullptr));
  CopyBounded(typed.name, sizeof typed.name, ItemText(page, IDC_PT_TOWN, PLACE_NAME_SIZE).c_str());
  typed.south = Checked(page, IDC_PT_SOUTH) ? 1 : 0;
  typed.west = Checked(page, IDC_PT_WEST) ? 1 : 0;
  // The zone goes through ItemInt, so a typed "5.5" is stored as 5 because strtol stops at the
  // point.
  StorePlaceFields(typed, ItemInt(page, IDC_PT_ZONE));
}

int SelectedData(HWND page, int id, int fallback) {
  // Returns fallback when nothing is selected, otherwise the item data stored with the entry.
  const LRESULT at = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return fallback;
  return static_cast<int>(SendDlgItemMessageA(page, id, CB_GETITEMDATA, at, 0));
}

INT_PTR CalculateInit(HWND page, UINT, WPARAM, LPARAM) {
  SYSTEMTIME today;
  GetLocalTime(&today);
  HWND months = GetDlgItem(page, IDC_PT_MONTH), years = GetDlgItem(page, IDC_PT_YEAR);
  // Each month entry carries its number as item data; today's month is selected by position,
  // wMonth - 1.
  for (int m = 1; m <= 12; ++m) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", m);
    const LRESULT at = SendMessageA(months, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(months, CB_SETITEMDATA, at, m);
  }
  SendMessageA(months, CB_SETCURSEL, today.wMonth - 1, 0);
  // Twenty years from the current one, the first of them selected.
  for (int y = today.wYear; y < today.wYear + 20; ++y) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", y);
    const LRESULT at = SendMessageA(years, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(years, CB_SETITEMDATA, at, y);
  }
  SendMessageA(years, CB_SETCURSEL, 0, 0);
  // Passing TRUE shows the value as signed, so a zone west of Greenwich appears as a negative
  // number.
  SetDlgItemInt(page, IDC_PT_ZONE, static_cast<UINT>(settings.timeZone), TRUE);

  HWND places = GetDlgItem(page, IDC_PT_PLACES);
  // A custom place disables the list and loads the custom record; the list is filled below in
  // either case, so switching to the list later needs no refill.
  if (settings.customPlace == 1) {
    EnableWindow(places, FALSE);
    Check(page, IDC_PT_CUSTOM, true);
    UseCustomPlace();
  } else {
    Check(page, IDC_PT_FROM_LIST, true);
  }
  LoadPlaceList(1, page, AddPlace, places);
  SendMessageA(places, CB_SETCURSEL, settings.selectedPlace, 0);
  // Runs last, after UseCustomPlace or LoadPlaceList has set prayerPlace.place.
  ShowPlaceFields(page);
  return TRUE;
}

INT_PTR CalculatePlaceChosen(HWND page, uint16_t, uint16_t code, LPARAM) {
  if (code != CBN_SELCHANGE) return FALSE;
  // The previous choice stays when nothing is selected.
  settings.selectedPlace = SelectedData(page, IDC_PT_PLACES, settings.selectedPlace);
  // Called without a callback, so the list box is not filled again; the fields are then redrawn
  // from prayerPlace.place.
  LoadPlaceList(0, page, nullptr, nullptr);
  ShowPlaceFields(page);
  return TRUE;
}

INT_PTR CalculateCustom(HWND page, uint16_t, uint16_t code, LPARAM) {
  if (code != BN_CLICKED) return FALSE;
  settings.customPlace = 1;
  EnableWindow(GetDlgItem(page, IDC_PT_PLACES), FALSE);
  UseCustomPlace();
  ShowPlaceFields(page);
  return TRUE;
}

INT_PTR CalculateFromList(HWND page, uint16_t, uint16_t code, LPARAM) {
  if (code != BN_CLICKED) return FALSE;
  settings.customPlace = 0;
  LoadPlaceList(0, page, nullptr, nullptr);
  EnableWindow(GetDlgItem(page, IDC_PT_PLACES), TRUE);
  ShowPlaceFields(page);
  return TRUE;
}

INT_PTR CalculateGetZone(HWND page, uint16_t, uint16_t, LPARAM) {
  // Stored in settings straight away; when the zone cannot be read, the user sees a message and
  // the zone becomes 0.
  settings.timeZone = SystemTimeZoneHours(page);
  SetDlgItemInt(page, IDC_PT_ZONE, static_cast<UINT>(settings.timeZone), TRUE);
  return TRUE;
}

INT_PTR CalculateCreate(HWND page, uint16_t, uint16_t, LPARAM) {
  // Stored first, so CreatePrayingTimes works from the fields as typed, not as last shown.
  StoreCalculateFields(page);
  // The month and year chosen in the lists, on today's day of the month (the
  // last day of a shorter month).
  SYSTEMTIME today;
  GetLocalTime(&today);
  const int month = SelectedData(page, IDC_PT_MONTH, today.wMonth);
  const int year = SelectedData(page, IDC_PT_YEAR, today.wYear);
  int day = today.wDay;
  const int length = GregorianMonthLength(month, year);
  // For example, on the 31st with February 2024 chosen, length is 29 and the day becomes 29; a
  // non-positive length leaves the day as it was.
  if (length > 0 && day > length) day = length;
  CreatePrayingTimes(mainWindow, year, month, day);
  // The page is replaced once this command is over, not from inside it.
  if (prayerWindow.window) PostMessageA(prayerWindow.window, kShowTabMessage, 1, 0);
  return TRUE;
}

INT_PTR CalculateCancel(HWND page, uint16_t, uint16_t, LPARAM) {
  // ClosePage sends IDCANCEL before it destroys the page, so this keeps what was typed when the
  // user moves to another tab.
  StoreCalculateFields(page);
  return TRUE;
}

// Shared by the Calculate and Animation command tables.
INT_PTR PageHelp(HWND, uint16_t, uint16_t, LPARAM) {
  ChromeShowHelp(COMMAND_PRAYER_TIMES);
  return TRUE;
}

const WinCommandEntry calculateCommands[] = {
    {IDC_PT_PLACES, CalculatePlaceChosen}, {IDC_PT_CUSTOM, CalculateCustom},
    {IDC_PT_FROM_LIST, CalculateFromList}, {IDC_PT_GET_ZONE, CalculateGetZone},
    {IDC_PT_CREATE, CalculateCreate},      {IDCANCEL, CalculateCancel},
    {IDC_PRAYER_HELP, PageHelp},
};
const WinCommandTable calculateCommandTable =
    MakeCommandTable(calculateCommands, DEFAULT_DIALOG);

INT_PTR CalculateCommand(HWND page, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(calculateCommandTable, page, wParam, lParam);
}

const WinMessageEntry calculateMessages[] = {
    {WM_INITDIALOG, CalculateInit},
    {WM_COMMAND, CalculateCommand},
};
const WinMessageTable calculateMessageTable = MakeMessageTable(calculateMessages, DEFAULT_DIALOG);

INT_PTR CALLBACK CalculateProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(calculateMessageTable, page, message, wParam, lParam);
}

// ---- View page --------------------------------------------------------------

// The report as the edit box wants it: every line ending in CR LF.
void ShowPrayerReport(HWND page) {
  // A fixed font keeps the report's columns aligned.
  SendDlgItemMessageA(page, IDC_PT_REPORT, WM_SETFONT,
                      reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT)), FALSE);
  std::string text;
  char path[APP_PATH_SIZE];
  // With no path or an unreadable file the box is set empty.
  if (PrayerReportPath(path, sizeof path)) {
    if (std::FILE* f = std::fopen(path, "rb")) {
      char block[4096];
      size_t got;
      while ((got = std::fread(block, 1, sizeof block, f)) > 0) {
        for (size_t i = 0; i < got; ++i) {
          const char c = block[i];
          // Dropped because SetDlgItemTextA would stop at the first NUL.
          if (c == '\0') continue;
          // Looks at the text built so far, so a CR at the end of one block still pairs with an LF
          // at the start of the next; "a\nb" becomes "a\r\nb" and "a\r\nb" stays as it is.
          if (c == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
          text += c;
        }
      }
      std::fclose(f);
    }
  }
  SetDlgItemTextA(page, IDC_PT_REPORT, text.c_str());
}

INT_PTR ViewInit(HWND page, UINT, WPARAM, LPARAM) {
  ShowPrayerReport(page);
  // The report opens at its head, nothing selected (the dialog manager's own
  // focus would select it all and scroll to the end).
  HWND box = GetDlgItem(page, IDC_PT_REPORT);
  SetFocus(box);
  SendMessageA(box, EM_SETSEL, 0, 0);
  SendMessageA(box, EM_SCROLLCARET, 0, 0);
  // FALSE tells the dialog manager that focus has already been set, so it leaves the caret at the
  // start.
  return FALSE;
}

INT_PTR ViewCommand(HWND, UINT, WPARAM wParam, LPARAM) {
  // The page has nothing to store; IDCANCEL is reported as handled and every other command is not.
  return LOWORD(wParam) == IDCANCEL ? TRUE : FALSE;
}

const WinMessageEntry viewMessages[] = {
    {WM_INITDIALOG, ViewInit},
    {WM_COMMAND, ViewCommand},
};
const WinMessageTable viewMessageTable = MakeMessageTable(viewMessages, DEFAULT_DIALOG);

INT_PTR CALLBACK ViewProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(viewMessageTable, page, message, wParam, lParam);
}

// ---- Year calendar page -----------------------------------------------------

struct CalendarPage {
  // Arrays are indexed by month 1 to 12, with index 0 unused; CalendarInit fills them and
  // DrawMonth reads them.
  SYSTEMTIME today;
  HijriDate hijriToday;
  int gregorianLengths[13];
  int gregorianFirst[13], hijriFirst[13];
};
CalendarPage calendarPage;

// Twelve months in four columns and three rows; month index m sits at column m % 4 and row m / 4,
// so index 5 lands at x = 190, y = 184.
constexpr int kMonthWidth = 170, kMonthHeight = 128, kMonthStepX = 180, kMonthStepY = 150;
constexpr int kMonthLeft = 10, kMonthTop = 34, kTitleHeight = 16;

void ShowCalendarTitles(HWND page) {
  const char* const* names =
      calendarMode == CALENDAR_GREGORIAN ? GREGORIAN_MONTH_NAMES : HIJRI_MONTH_NAMES;
  // The name arrays are indexed from 1, matching the title controls IDC_CAL_TITLE_FIRST onward.
  for (int m = 1; m <= 12; ++m) SetDlgItemTextA(page, IDC_CAL_TITLE_FIRST + m - 1, names[m]);
  char text[32];
  std::snprintf(text, sizeof text, "%d", calendarPage.today.wYear);
  SetDlgItemTextA(page, IDC_CAL_GREGORIAN_YEAR, text);
  std::snprintf(text, sizeof text, "%d  A H", calendarPage.hijriToday.year);
  SetDlgItemTextA(page, IDC_CAL_HIJRI_YEAR, text);
  // The month controls are owner-drawn, so invalidating them makes DrawMonth repaint them in the
  // current mode.
  for (int m = 0; m < 12; ++m) InvalidateRect(GetDlgItem(page, IDC_CAL_MONTH_FIRST + m), nullptr, TRUE);
}

INT_PTR CalendarInit(HWND page, UINT, WPARAM, LPARAM) {
  CalendarPage& c = calendarPage;
  Check(page, IDC_CAL_GREGORIAN, calendarMode == CALENDAR_GREGORIAN);
  Check(page, IDC_CAL_HIJRI, calendarMode == CALENDAR_HIJRI);
  GetLocalTime(&c.today);
  for (int m = 1; m <= 12; ++m) c.gregorianLengths[m] = GregorianMonthLength(m, c.today.wYear);
  c.gregorianLengths[0] = 0;
  // Derives each month's first weekday from today's date and weekday.
  YearFirstWeekdays(c.gregorianLengths, c.today.wMonth, c.today.wDay, c.today.wDayOfWeek,
                    c.gregorianFirst);
  c.hijriToday = {};
  // If the conversion fails, hijriToday stays all zero.
  if (const HijriDate* h = HijriFromGregorian(c.today.wYear, c.today.wMonth, c.today.wDay))
    c.hijriToday = *h;
  // When the Hijri weekdays cannot be worked out, every Hijri month starts in column 0.
  if (YearFirstWeekdays(HIJRI_MONTH_LENGTHS, c.hijriToday.month, c.hijriToday.day,
                        c.hijriToday.weekday, c.hijriFirst) != CALENDAR_OK)
    std::memset(c.hijriFirst, 0, sizeof c.hijriFirst);
  for (int m = 0; m < 12; ++m) {
    const int x = kMonthLeft + (m % 4) * kMonthStepX, y = kMonthTop + (m / 4) * kMonthStepY;
    MoveWindow(GetDlgItem(page, IDC_CAL_TITLE_FIRST + m), x, y, kMonthWidth, kTitleHeight, FALSE);
    MoveWindow(GetDlgItem(page, IDC_CAL_MONTH_FIRST + m), x, y + kTitleHeight + 2, kMonthWidth,
               kMonthHeight, FALSE);
  }
  // The year captions get the 22-pixel font only if it was created; otherwise they keep the
  // dialog's font.
  for (int id : {IDC_CAL_GREGORIAN_YEAR, IDC_CAL_HIJRI_YEAR})
    if (prayerWindow.bigFont)
      SendDlgItemMessageA(page, id, WM_SETFONT, reinterpret_cast<WPARAM>(prayerWindow.bigFont),
                          FALSE);
  ShowCalendarTitles(page);
  return TRUE;
}

void DrawMonth(const DRAWITEMSTRUCT& item) {
  const CalendarPage& c = calendarPage;
  // Controls outside the twelve month boxes are ignored.
  const int month = static_cast<int>(item.CtlID) - IDC_CAL_MONTH_FIRST + 1;
  if (month < 1 || month > 12) return;
  const bool gregorian = calendarMode == CALENDAR_GREGORIAN;
  const int length = gregorian ? c.gregorianLengths[month] : HIJRI_MONTH_LENGTHS[month];
  const int first = gregorian ? c.gregorianFirst[month] : c.hijriFirst[month];
  const int currentMonth = gregorian ? c.today.wMonth : c.hijriToday.month;
  const int today = gregorian ? c.today.wDay : c.hijriToday.day;
  HDC dc = item.hDC;
  RECT body = item.rcItem, strip = item.rcItem;
  // A 19-pixel strip of weekday initials, highlighted for the current month; the day grid fills
  // the rest.
  strip.bottom = strip.top + 19;
  body.top = strip.bottom;
  FillRect(dc, &strip, GetSysColorBrush(month == currentMonth ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  FillRect(dc, &body, GetSysColorBrush(COLOR_WINDOW));
  // The 13-pixel font: two-digit numbers of the 22-pixel one run into each
  // other in the 24-pixel columns.
  HGDIOBJ oldFont = SelectObject(dc, prayerWindow.smallFont ? prayerWindow.smallFont
                                                            : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(month == currentMonth ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
  for (int col = 0; col < 7; ++col) {
    const int x = WEEKDAY_INITIALS[col] == 'W' ? 76 : 24 * col + 6;
    TextOutA(dc, x, 2, &WEEKDAY_INITIALS[col], 1);
  }
  // Days run in 24-pixel columns and 18-pixel rows from row 1, so the first row of days sits at y
  // = 20 under the strip.
  int col = first, row = 1;
  for (int day = 1; day <= length; ++day) {
    char text[4];
    const int digits = std::snprintf(text, sizeof text, "%d", day);
    const int y = 18 * row + 2;
    // The colour is set for every day because the today branch leaves the highlight text colour
    // selected.
    if (month == currentMonth && day == today) {
      RECT box = {24 * col + 1, y - 1, 24 * col + 1 + 26, y - 1 + 20};
      FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    }
    // Wider numbers move left: a one-digit day starts 5 pixels into its column, a two-digit day 3
    // pixels.
    TextOutA(dc, 24 * col + 7 - 2 * digits, y, text, digits);
    // Wraps to the next row after the seventh column.
    if (++col == 7) {
      col = 0;
      ++row;
    }
  }
  // The DC goes back to its own font before returning.
  SelectObject(dc, oldFont);
}

INT_PTR CalendarDrawItem(HWND, UINT, WPARAM, LPARAM lParam) {
  DrawMonth(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  return TRUE;
}

INT_PTR CalendarModeChosen(HWND page, uint16_t id, uint16_t code, LPARAM) {
  if (code != BN_CLICKED) return FALSE;
  // Both radio buttons share this handler; the control id decides the mode.
  calendarMode = id == IDC_CAL_GREGORIAN ? CALENDAR_GREGORIAN : CALENDAR_HIJRI;
  for (int id : {IDC_CAL_GREGORIAN_YEAR, IDC_CAL_HIJRI_YEAR})
    if (prayerWindow.bigFont)
      SendDlgItemMessageA(page, id, WM_SETFONT, reinterpret_cast<WPARAM>(prayerWindow.bigFont),
                          FALSE);
  ShowCalendarTitles(page);
  return TRUE;
}

INT_PTR CalendarCancel(HWND page, uint16_t, uint16_t, LPARAM) {
  // Read from the buttons when the page closes, so the mode last shown is kept.
  calendarMode = Checked(page, IDC_CAL_GREGORIAN) ? CALENDAR_GREGORIAN : CALENDAR_HIJRI;
  return TRUE;
}

const WinCommandEntry calendarCommands[] = {
    {IDC_CAL_GREGORIAN, CalendarModeChosen},
    {IDC_CAL_HIJRI, CalendarModeChosen},
    {IDCANCEL, CalendarCancel},
};
const WinCommandTable calendarCommandTable = MakeCommandTable(calendarCommands, DEFAULT_DIALOG);

INT_PTR CalendarCommand(HWND page, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(calendarCommandTable, page, wParam, lParam);
}

const WinMessageEntry calendarMessages[] = {
    {WM_INITDIALOG, CalendarInit},
    {WM_COMMAND, CalendarCommand},
    {WM_DRAWITEM, CalendarDrawItem},
};
const WinMessageTable calendarMessageTable = MakeMessageTable(calendarMessages, DEFAULT_DIALOG);

INT_PTR CALLBACK CalendarProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(calendarMessageTable, page, message, wParam, lParam);
}

// ---- Praying animation page -------------------------------------------------

struct AnimationSurface {
  // An 8-bit top-down DIB section; bits points into it and is owned by the bitmap, not freed apart
  // from it.
  HBITMAP bitmap;
  uint8_t* bits;
  HPALETTE palette;
  // Set while DrawAnimation runs, so a nested call returns at once.
  int drawing;
};
AnimationSurface animationSurface;

constexpr int kPictureLeft = 8, kPictureTop = 36, kWordsTop = 164, kWordsHeight = 270;
// The frames' background, so the space between the figures matches them.
constexpr uint8_t kSurfaceBackground = 246;

void FreeAnimationSurface() {
  AnimationSurface& s = animationSurface;
  // Only the bitmap and palette are deleted; bits is just cleared because it lives in the bitmap.
  if (s.bitmap) DeleteObject(s.bitmap);
  if (s.palette) DeleteObject(s.palette);
  s.bitmap = nullptr;
  s.bits = nullptr;
  s.palette = nullptr;
}

void CreateAnimationSurface() {
  FreeAnimationSurface();
  HINSTANCE instance = ChromeInstance();
  HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(IDR_PRAYER_PALETTE), RT_RCDATA);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const uint8_t* data = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  // When the palette is missing or too short, the user is told and the surface stays empty;
  // DrawAnimation then writes kNoSurfaceText instead.
  if (!data || SizeofResource(instance, found) < PANIM_PALETTE_BYTES) {
    ShowMessage(mainWindow, animationPaletteMessage, nullptr, RPT_ICONSTOP);
    return;
  }
  struct {
    WORD version, count;
    PALETTEENTRY entries[256];
  } logical = {0x300, 256, {}};
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info = {};
  // Each entry takes 6 bytes of the resource, of which bytes 0, 2 and 4 give red, green and blue;
  // the DIB colour table wants them in blue, green, red order.
  for (int i = 0; i < 256; ++i) {
    const BYTE r = data[6 * i], g = data[6 * i + 2], b = data[6 * i + 4];
    logical.entries[i] = {r, g, b, PC_NOCOLLAPSE};
    info.colours[i] = {b, g, r, 0};
  }
  animationSurface.palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
  // The negative height makes the DIB top-down, so row 0 of bits is the top of the picture.
  info.header = {sizeof info.header, PANIM_SURFACE_WIDTH, -int(PANIM_SURFACE_HEIGHT), 1, 8, BI_RGB,
                 0, 0, 0, 256, 0};
  void* bits = nullptr;
  animationSurface.bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info),
                                             DIB_RGB_COLORS, &bits, nullptr, 0);
  animationSurface.bits = static_cast<uint8_t*>(bits);
  // The whole surface starts as background before any frame is composed.
  if (animationSurface.bits)
    std::memset(animationSurface.bits, kSurfaceBackground,
                PANIM_SURFACE_STRIDE * PANIM_SURFACE_HEIGHT);
}

const char* LoadAnimationString(int id, void* context) {
  // Static buffer: each call overwrites the text of the one before. The int behind context is
  // added to id, so one id gives the words at offset 0 or the meaning at TEXT_MEANING_OFFSET;
  // nullptr means no such string.
  static char text[PANIM_TEXT_LIMIT];
  const int offset = *static_cast<const int*>(context);
  const int n = LoadStringA(ChromeInstance(), static_cast<UINT>(id + offset), text, sizeof text);
  return n > 0 ? text : nullptr;
}

void StopAnimationTimer(HWND page) {
  // timerRunning is kept alongside the timer so Pause and Apply can tell whether it runs.
  KillTimer(page, PRAYER_ANIMATION_TIMER);
  prayingAnimation.timerRunning = 0;
}

void StartAnimationTimer(HWND page) {
  // Setting a timer id that is already running replaces it, so this also restarts the timer with a
  // new delay.
  SetTimer(page, PRAYER_ANIMATION_TIMER, prayingAnimation.delayMs, nullptr);
  prayingAnimation.timerRunning = 1;
}

void StartAnimation(HWND page) {
  // Read before the reset, which starts the chosen prayer, or prayer 0 when nothing is selected.
  const LRESULT chosen = SendDlgItemMessageA(page, IDC_PA_PRAYER, CB_GETCURSEL, 0, 0);
  StopAnimationTimer(page);
  ResetAnimation(chosen == CB_ERR ? 0 : static_cast<int>(chosen));
  StartAnimationTimer(page);
  SetDlgItemTextA(page, IDC_PA_PAUSE, "Pause");
  prayingAnimation.paused = 0;
  // Tick 0 draws the reset state without advancing it.
  DrawAnimation(page, nullptr, 0);
}

INT_PTR AnimationInit(HWND page, UINT, WPARAM, LPARAM) {
  HWND list = GetDlgItem(page, IDC_PA_PRAYER);
  // Added in prayerList order, so a list position is the prayer number that ResetAnimation and
  // prayingAnimation.prayer use.
  for (const PrayerListEntry& entry : prayerList)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text));
  SendMessageA(list, CB_SETCURSEL, prayingAnimation.prayer, 0);
  SetDlgItemInt(page, IDC_PA_DELAY, prayingAnimation.delayMs, FALSE);
  MoveWindow(GetDlgItem(page, IDC_PA_PICTURE), kPictureLeft, kPictureTop, PANIM_SURFACE_WIDTH,
             PANIM_SURFACE_HEIGHT, FALSE);
  // The words and their meaning share the picture's width, with 8 pixels between them.
  const int half = (PANIM_SURFACE_WIDTH - 8) / 2;
  MoveWindow(GetDlgItem(page, IDC_PA_WORDS), kPictureLeft, kWordsTop, half, kWordsHeight, FALSE);
  MoveWindow(GetDlgItem(page, IDC_PA_MEANING), kPictureLeft + half + 8, kWordsTop,
             PANIM_SURFACE_WIDTH - half - 8, kWordsHeight, FALSE);
  // Frames are loaded at most once, even if the load fails.
  if (!animationLoadTried) {
    animationLoadTried = 1;
    LoadAnimationFrames(mainWindow);
  }
  // Made again each time the page opens and composed from the current state, so coming back to the
  // tab shows the frame last reached.
  CreateAnimationSurface();
  if (animationSurface.bits)
    ComposeAnimation(animationSurface.bits, prayingAnimation.frame, prayingAnimation.manFrame,
                     prayingAnimation.womanFrame);
  SetDlgItemTextA(page, IDC_PA_WORDS, kAnimationHint);
  SetDlgItemTextA(page, IDC_PA_MEANING, "");
  SetDlgItemTextA(page, IDC_PA_PAUSE, "Pause");
  return TRUE;
}

INT_PTR AnimationRestart(HWND page, uint16_t, uint16_t, LPARAM) {
  StartAnimation(page);
  return TRUE;
}

INT_PTR AnimationPrayerChosen(HWND page, uint16_t, uint16_t code, LPARAM) {
  if (code != CBN_SELCHANGE) return FALSE;
  StartAnimation(page);
  return TRUE;
}

INT_PTR AnimationPause(HWND page, uint16_t, uint16_t, LPARAM) {
  PrayingAnimation& a = prayingAnimation;
  // Does nothing while neither running nor paused, as before the first start.
  if (a.timerRunning) {
    StopAnimationTimer(page);
    SetDlgItemTextA(page, IDC_PA_PAUSE, "Resume");
    a.paused = 1;
  } else if (a.paused) {
    StartAnimationTimer(page);
    SetDlgItemTextA(page, IDC_PA_PAUSE, "Pause");
    a.paused = 0;
  }
  return TRUE;
}

INT_PTR AnimationApplyDelay(HWND page, uint16_t, uint16_t, LPARAM) {
  const std::string text = ItemText(page, IDC_PA_DELAY, 32);
  const char* p = text.c_str();
  while (*p == ' ') ++p;
  unsigned long value = 0;
  // Digits only; a long number is just large, and no digits reads as 0.
  for (; *p >= '0' && *p <= '9'; ++p) value = std::min<unsigned long>(value * 10 + (*p - '0'), 100000);
  // The clamped value is written back so the box shows the delay actually used.
  prayingAnimation.delayMs = ClampAnimationDelay(static_cast<unsigned>(value));
  SetDlgItemInt(page, IDC_PA_DELAY, prayingAnimation.delayMs, FALSE);
  // A running timer picks up the delay at once; a paused one takes it on Resume.
  if (prayingAnimation.timerRunning) StartAnimationTimer(page);
  return TRUE;
}

INT_PTR AnimationCancel(HWND page, uint16_t, uint16_t, LPARAM) {
  // Runs when the page is left, as ClosePage sends IDCANCEL.
  StopAnimationTimer(page);
  return TRUE;
}

const WinCommandEntry animationCommands[] = {
    {IDC_PA_RESTART, AnimationRestart},
    {IDC_PA_PRAYER, AnimationPrayerChosen},
    {IDC_PA_PAUSE, AnimationPause},
    {IDC_PA_APPLY_DELAY, AnimationApplyDelay},
    {IDC_PRAYER_HELP, PageHelp},
    {IDCANCEL, AnimationCancel},
};
const WinCommandTable animationCommandTable = MakeCommandTable(animationCommands, DEFAULT_DIALOG);

INT_PTR AnimationCommand(HWND page, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(animationCommandTable, page, wParam, lParam);
}

INT_PTR AnimationTimer(HWND page, UINT, WPARAM id, LPARAM) {
  if (id != PRAYER_ANIMATION_TIMER) return FALSE;
  // Tick 1 advances the animation before drawing.
  DrawAnimation(page, nullptr, 1);
  return TRUE;
}

INT_PTR AnimationDrawItem(HWND page, UINT, WPARAM, LPARAM lParam) {
  const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item->CtlID != IDC_PA_PICTURE) return FALSE;
  // Paints into the DC that comes with WM_DRAWITEM rather than fetching one.
  DrawAnimation(page, item->hDC, 0);
  return TRUE;
}

INT_PTR AnimationDestroy(HWND page, UINT, WPARAM, LPARAM) {
  StopAnimationTimer(page);
  FreeAnimationSurface();
  return FALSE;
}

const WinMessageEntry animationMessages[] = {
    {WM_INITDIALOG, AnimationInit}, {WM_COMMAND, AnimationCommand},
    {WM_TIMER, AnimationTimer},     {WM_DRAWITEM, AnimationDrawItem},
    {WM_DESTROY, AnimationDestroy},
};
const WinMessageTable animationMessageTable =
    MakeMessageTable(animationMessages, DEFAULT_DIALOG);

INT_PTR CALLBACK AnimationProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(animationMessageTable, page, message, wParam, lParam);
}

// ---- The window -------------------------------------------------------------

struct PageKind {
  int templateId;
  DLGPROC proc;
  const char* title;
};
// A page's index here is its tab position and the wParam of kShowTabMessage.
const PageKind pages[kTabCount] = {
    {IDD_PRAYER_CALCULATE, CalculateProc, "Calculate PrayTimes"},
    {IDD_PRAYER_VIEW, ViewProc, "View PrayTimes"},
    {IDD_PRAYER_CALENDAR, CalendarProc, "Hirji/Gregorian Calendar"},
    {IDD_PRAYER_ANIMATION, AnimationProc, "Praying animation"},
};

void ClosePage() {
  PrayerWindow& w = prayerWindow;
  if (!w.page) return;
  HWND page = w.page;
  // Lets the page store its state or stop its timer while it still exists.
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  // Cleared before destruction, so PrayerPage returns null while the page is being torn down.
  w.page = nullptr;
  DestroyWindow(page);
}

void ShowTab(int tab) {
  PrayerWindow& w = prayerWindow;
  if (tab < 0 || tab >= kTabCount || !w.tabs) return;
  ClosePage();
  prayerPlace.currentTab = tab;
  // Pages are children of the tab control; if creation fails, page stays null and nothing is
  // shown.
  w.page = CreateDialogParamA(ChromeInstance(), MAKEINTRESOURCEA(pages[tab].templateId), w.tabs,
                              pages[tab].proc, 0);
  if (w.page) {
    SetWindowPos(w.page, HWND_TOP, 0, kPageTop, 0, 0, SWP_NOSIZE);
    ShowWindow(w.page, SW_SHOW);
  }
}

INT_PTR WindowInit(HWND window, UINT, WPARAM, LPARAM) {
  PrayerWindow& w = prayerWindow;
  w.window = window;
  w.tabs = GetDlgItem(window, IDC_PRAYER_TABS);
  w.page = nullptr;
  // Either font may fail to be created; its users check and fall back to the dialog or stock font.
  w.bigFont = CreateFontA(22, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
  w.smallFont = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
  // The pages sit in the tab control; it must not paint over them.
  SetWindowLongPtrA(w.tabs, GWL_EXSTYLE,
                    GetWindowLongPtrA(w.tabs, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  w.images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 5, 0);
  // An icon that fails to load is skipped, which moves every later icon down one index in the
  // list; the tabs use images 0 to 3.
  for (int id : {IDI_TAB_CALCULATE, IDI_TAB_REPORT, IDI_TAB_CALENDAR, IDI_TAB_ANIMATION,
                 IDI_TAB_PLACES}) {
    HICON icon = static_cast<HICON>(
        LoadImageA(ChromeInstance(), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
    if (icon) {
      ImageList_AddIcon(w.images, icon);
      DestroyIcon(icon);
    }
  }
  SendMessageA(w.tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(w.images));
  for (int i = 0; i < kTabCount; ++i) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<char*>(pages[i].title);
    item.iImage = i;
    SendMessageA(w.tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  // Setting the selection does not raise TCN_SELCHANGE, so tab 0 is shown directly.
  SendMessageA(w.tabs, TCM_SETCURSEL, 0, 0);
  ShowTab(0);
  return TRUE;
}

// Whatever the window made goes; safe to call twice.
void ReleaseWindowParts() {
  PrayerWindow& w = prayerWindow;
  ClosePage();
  // The image list is detached from the tab control before it is destroyed.
  if (w.tabs) SendMessageA(w.tabs, TCM_SETIMAGELIST, 0, 0);
  if (w.images) ImageList_Destroy(w.images);
  if (w.bigFont) DeleteObject(w.bigFont);
  if (w.smallFont) DeleteObject(w.smallFont);
  // Clearing every handle makes a second call find nothing to free.
  w = {};
}

INT_PTR WindowCancel(HWND window, uint16_t, uint16_t, LPARAM) {
  // Resources are freed before EndDialog; WindowDestroy then finds prayerWindow.window cleared and
  // does nothing.
  ReleaseWindowParts();
  EndDialog(window, 0);
  return TRUE;
}

const WinCommandEntry windowCommands[] = {
    {IDCANCEL, WindowCancel},
};
const WinCommandTable windowCommandTable = MakeCommandTable(windowCommands, DEFAULT_DIALOG);

INT_PTR WindowCommand(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(windowCommandTable, window, wParam, lParam);
}

INT_PTR WindowNotify(HWND, UINT, WPARAM, LPARAM lParam) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  // The tab control has already changed its selection, so the page shown follows it.
  if (header->idFrom == IDC_PRAYER_TABS && header->code == TCN_SELCHANGE)
    ShowTab(static_cast<int>(SendMessageA(prayerWindow.tabs, TCM_GETCURSEL, 0, 0)));
  return FALSE;
}

INT_PTR WindowShowTab(HWND, UINT, WPARAM tab, LPARAM) {
  // Goes through SelectPrayerTab so the tab strip shows the same tab as the page.
  SelectPrayerTab(static_cast<int>(tab));
  return TRUE;
}

INT_PTR WindowDestroy(HWND window, UINT, WPARAM, LPARAM) {
  // Only the window that WindowInit recorded releases the parts.
  if (prayerWindow.window == window) ReleaseWindowParts();
  return FALSE;
}

const WinMessageEntry windowMessages[] = {
    {WM_INITDIALOG, WindowInit}, {WM_COMMAND, WindowCommand},   {WM_NOTIFY, WindowNotify},
    {kShowTabMessage, WindowShowTab}, {WM_DESTROY, WindowDestroy},
};
const WinMessageTable windowMessageTable = MakeMessageTable(windowMessages, DEFAULT_DIALOG);

}  // namespace

INT_PTR CALLBACK PrayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(windowMessageTable, window, message, wParam, lParam);
}

INT_PTR OpenPrayerWindow(HWND owner) {
  // Registers the tab control class before the dialog that contains one is created.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  // Modal: returns when WindowCancel calls EndDialog.
  return DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_PRAYER), owner, PrayerWindowProc,
                         0);
}

intptr_t PrayerTimesCommand(HWND window, uint16_t, uint16_t, intptr_t) {
  OpenPrayerWindow(window);
  return 0;
}

// The current child page, or null when none is open.
HWND PrayerPage() { return prayerWindow.page; }

void SelectPrayerTab(int tab) {
  // Does nothing while the window is not open, as tabs is then null.
  if (!prayerWindow.tabs || tab < 0 || tab >= kTabCount) return;
  SendMessageA(prayerWindow.tabs, TCM_SETCURSEL, tab, 0);
  ShowTab(tab);
}

void BindTimeZoneSource(TimeZoneSourceFn source) { timeZoneSource = source; }

int SystemTimeZoneHours(HWND dialog) {
  TIME_ZONE_INFORMATION zone = {};
  const DWORD kind = timeZoneSource ? timeZoneSource(&zone) : SystemZone(&zone);
  if (kind == TIME_ZONE_ID_INVALID) {
    ShowMessage(dialog, kNoTimeZoneMessage, appTitle, RPT_ICONSTOP);
    return 0;
  }
  // Bias is in minutes, with UTC equal to local time plus bias. Central European summer time gives
  // -60 + -60 = -120, so 2 hours; a bias of -330 gives 5 because the division truncates; a zone
  // reported as unknown takes StandardBias.
  const long bias =
      zone.Bias + (kind == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : zone.StandardBias);
  return static_cast<int>(-bias / 60);
}

void DrawAnimation(HWND page, HDC dc, int tick) {
  AnimationSurface& s = animationSurface;
  if (s.drawing) return;
  s.drawing = 1;
  PrayingAnimation& a = prayingAnimation;
  // With a tick of 0 the current state is only drawn again.
  if (tick == 1) AnimationTick();
  if (s.bits) ComposeAnimation(s.bits, a.frame, a.manFrame, a.womanFrame);
  // The texts are rebuilt only when the first text index changes, then both boxes are filled from
  // the same static buffer in turn.
  if (a.textFirst != a.shownText) {
    static char text[PANIM_TEXT_LIMIT];
    int offset = 0;
    BuildAnimationText(a.textFirst, a.textCount, LoadAnimationString, &offset, text, sizeof text);
    SetDlgItemTextA(page, IDC_PA_WORDS, text);
    offset = TEXT_MEANING_OFFSET;
    BuildAnimationText(a.textFirst, a.textCount, LoadAnimationString, &offset, text, sizeof text);
    SetDlgItemTextA(page, IDC_PA_MEANING, text);
    a.shownText = a.textFirst;
  }
  HWND picture = GetDlgItem(page, IDC_PA_PICTURE);
  // Without a DC from WM_DRAWITEM, the picture control's DC is borrowed and released at the end.
  HDC target = dc ? dc : GetDC(picture);
  if (target) {
    HPALETTE oldPalette = nullptr;
    if (s.palette) {
      // The palette is selected and realized before the blit so the 8-bit pixels map to the
      // frames' colours; the previous palette is put back afterwards.
      oldPalette = SelectPalette(target, s.palette, FALSE);
      RealizePalette(target);
    }
    if (s.bitmap) {
      HDC memory = CreateCompatibleDC(target);
      HGDIOBJ old = SelectObject(memory, s.bitmap);
      BitBlt(target, 0, 0, PANIM_SURFACE_WIDTH, PANIM_SURFACE_HEIGHT, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
    } else {
      TextOutA(target, 10, 10, kNoSurfaceText, sizeof kNoSurfaceText - 1);
    }
    if (oldPalette) SelectPalette(target, oldPalette, FALSE);
    if (!dc) ReleaseDC(picture, target);
  }
  s.drawing = 0;
}
