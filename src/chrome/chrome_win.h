// The Win32 side of the tool bar, the owner-drawn menu and the status bar,
// and the hooks the main window calls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "chrome/toolbar.h"

// Interface colours, their pens and brushes, and the bar fonts.
struct ChromeLook {
  COLORREF light, grey, pale, white, dark;
  HBRUSH lightBrush, greyBrush, paleBrush, whiteBrush, darkBrush;
  HPEN darkPen, lightPen;
  HFONT statusFont;   // bold, for the status bar
  HFONT toolBarFont;  // button names, by screen width
  HFONT menuFont;     // owner-drawn menu items
};
extern ChromeLook chromeLook;

// (Re)makes the interface colours with their pens and brushes.
void ChromeInterfaceColours();
// (Re)makes the bar fonts; screenWidth chooses the tool bar font's size.
void ChromeMakeFonts(int screenWidth);
// Frees what the two above made.
void ChromeFreeLook();

// Windows of the bars; null until made.
extern HWND toolBarWindow;
extern HWND statusBarWindow;
extern HMENU chromeMenu;
// The resource module: the program's instance, or this module's in tests.
HINSTANCE ChromeInstance();

// Tool bar window class "MojToolB".
bool RegisterToolBarClass(HINSTANCE instance);
// Reads the definition and builds the buttons, their pictures, the menu
// and the lists; runs when the tool bar window is made and again after a
// system colour change.
void BuildToolBar(HWND toolBar);
// Builds the owner-drawn menu bar from the button records and attaches it
// to the main window when the menu bar is shown.
HMENU BuildMenu(HWND mainWindow);
// The one way a check or exclusive command's mark follows its flag: call
// right after changing the flag behind 5201-5204, 5500, 5501 or 5504.
void UpdateCommandCheck(uint16_t id);
// Repaints the tool bar strip.
void RepaintToolBar();
// The buttons' 60 x 51 pictures, one per record (the manager shows them).
const std::vector<uint8_t>& ToolBarPictures();
// The tool bar manager (dialog 7515), modal; 1 after OK, else 0.
INT_PTR ShowToolBarManager(HWND owner);

// Status bar (control 7010).
HWND CreateStatusBar(HWND mainWindow);
// Stores at most 127 characters into field 0-4 (null clears) and redraws
// it unless redraw is 10; does nothing while the status bar is hidden.
void SetStatusText(const char* text, int field, int redraw);
// Redraws one field, or every field for 255 or more; dc may be null.
void PaintStatusBar(HDC dc, int field);
// Recomputes the field bounds from the main window's client width and
// redraws every field.
void LayoutStatusBar();
// The recitation player's progress, drawn in field 2 while shown.
void SetStatusProgress(bool shown, uint32_t elapsedSeconds, uint32_t totalSeconds);

// Help is another subsystem's: showHelp opens a topic in the help window
// (the manager's Help button), menuTip shows a command's help text in
// status field 0 for a highlighted menu item. Null keeps the current one.
// Until bound, Help does nothing and menu tips are the string table's.
using ChromeTopicFn = void (*)(int topic);
void BindChromeHelp(ChromeTopicFn showHelp, ChromeTopicFn menuTip);
void ChromeShowHelp(int topic);

// Hooks for the main window.
// From WM_CREATE, after the settings are read: makes the look when not made
// yet, the tool bar window (which builds the buttons and the menu) and the
// status bar. False when a window could not be made.
bool ChromeCreate(HWND mainWindow);
// From WM_SIZE: places the tool bar and the status bar for the client
// width and lays out the status fields. Answers the y where the rest of
// the client area starts.
int ChromeLayout(int clientWidth);
// WM_MEASUREITEM / WM_DRAWITEM: TRUE when the item was the chrome's (a menu
// item of the definition, or control 7010); FALSE leaves it to the caller.
LRESULT ChromeMeasureItem(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT ChromeDrawItem(HWND window, WPARAM wParam, LPARAM lParam);
// WM_MENUSELECT: the highlighted item's tip into status field 0.
LRESULT ChromeMenuSelect(HWND window, WPARAM wParam, LPARAM lParam);
// Commands 5200, 5202, 5203 and 5505.
LRESULT ChromeCommand(HWND window, uint16_t id);
// WM_SYSCOLORCHANGE: remakes the status bar, the colours, the tool bar and
// the menu.
void ChromeSysColorChange(HWND mainWindow);
