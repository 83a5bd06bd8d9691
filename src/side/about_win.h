// The about window (command 5601): the program's name and version, and where
// the texts, fonts and pictures it shows come from, with their licences.
#pragma once

#include <windows.h>

// Modal, owned by owner; 1 when it was shown.
INT_PTR ShowAbout(HWND owner);

// "%u.%u.%u.%u" of the program's version resource into text; false (text
// empty) when there is none.
bool ProgramVersion(char* text, unsigned size);

// The dialog's procedure, for tests that drive it modeless.
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
