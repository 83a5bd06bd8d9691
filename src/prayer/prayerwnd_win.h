// The prayer-times window (dialog 7509, command 5303): four tabs whose pages
// are the calculation, the month report, the year calendar and the praying
// animation.
#pragma once

#include <windows.h>

#include <cstdint>

// Modal, owned by owner.
INT_PTR OpenPrayerWindow(HWND owner);

// The main window's command 5303.
intptr_t PrayerTimesCommand(HWND window, uint16_t id, uint16_t code, intptr_t lParam);

// The window's procedure, for tests that make it modeless.
INT_PTR CALLBACK PrayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The page now shown, null when none.
HWND PrayerPage();

// Selects a tab as a click on it would: the shown page stores its fields and
// makes way for the tab's page.
void SelectPrayerTab(int tab);

// Where SystemTimeZoneHours asks: GetTimeZoneInformation unless a test binds
// another source (null binds it back).
using TimeZoneSourceFn = DWORD (*)(TIME_ZONE_INFORMATION* zone);
void BindTimeZoneSource(TimeZoneSourceFn source);

// The system's offset from Greenwich in whole hours, east positive, cut
// toward zero (+5:30 gives 5); 0, with a message owned by dialog, when the
// system cannot say.
int SystemTimeZoneHours(HWND dialog);

// The animation page's frame timer, and its drawing: with tick 1 the machine
// takes one step first. dc null draws on the picture's own.
enum : UINT_PTR { PRAYER_ANIMATION_TIMER = 3646 };
void DrawAnimation(HWND page, HDC dc, int tick);
