// The display options on Win32: the fonts dialog (7506, command 5301) and
// the colours and page options dialog (7505, command 5302).
#pragma once

#include <windows.h>

// Command 5301: the fonts of the loaded languages; nothing without one.
// After OK the measures are rebuilt and the shown chapter laid out and drawn
// again. Returns the dialog's result (1 OK, 0 Cancel or not shown).
INT_PTR ShowFontsDialog(HWND owner);

// Command 5302: colours, background and text effects. Returns the dialog's
// result (1 OK, 0 Cancel).
INT_PTR ShowColoursDialog(HWND owner);

// The dialogs' procedures, for tests that drive them modeless.
INT_PTR CALLBACK FontsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColoursDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The colour the colours dialog edits: 0 background, 1 search, 2 text. Kept
// while the program runs.
int ColourTarget();
// The palette index the target colours with (a settings field).
unsigned char* ColourTargetIndex(int target);

// Whether "Set all fonts at ones" is on (it is until the reader turns it off).
bool SetAllFontsAtOnce();
