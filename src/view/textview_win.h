// The text view window of class TarvaEdit on Win32: its window procedure,
// and the bindings of the view's seams to the window, its scroll bar, the
// page surface, timers, capture and cursors.
//
// What the main window does with it:
//   start-up, once the installation directory is known and before the
//     settings are read (their default fonts may ask for shipped faces):
//     BindTextViewWin32();
//   class registration: RegisterTextViewClass(instance);
//   WM_CREATE: CreateTextView(window) before the texts are loaded;
//   WM_SIZE: place the view, then post it WM_SIZE with kind 0 to force a
//     layout;
//   WM_TIMER 8004: OnTitleTimer(window);
//   WM_ENTERIDLE, WM_QUERYENDSESSION: KillTitleTimer();
//   WM_SYSCOLORCHANGE, WM_DISPLAYCHANGE: RebuildViewColours() (view/surface_win.h)
//     before posting itself WM_SIZE.
#pragma once

#include <windows.h>

// Registers TarvaEdit (CS_VREDRAW | CS_HREDRAW | CS_PARENTDC, arrow cursor, no
// background brush), trying twice; false when both attempts fail.
bool RegisterTextViewClass(HINSTANCE instance);

// Creates the view as a child of parent at 0 x 0 and clears the highlight;
// posts a quit message and returns null when it cannot be made.
HWND CreateTextView(HWND parent);

LRESULT CALLBACK TextViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Loads the faces shipped in the installation's fonts folder, then binds the
// glyph and view seams and the loader's hooks.
void BindTextViewWin32();

// WM_TIMER 8004 of the main window: the timer is killed and, when the view
// still holds it, the title animation runs. Returns the columns painted.
int OnTitleTimer(HWND mainWindow);

// The chapter list's search edit box that a finished selection is copied
// into; null while there is none.
void SetTextViewSearchBox(HWND box);
