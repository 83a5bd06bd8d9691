// The finding dialogs: search options with the key file (7504, command 5256)
// and the thirty-day reading plan (7517, command 5259).
#pragma once

#include <windows.h>

// Modal; 1 after OK, else 0.
INT_PTR ShowSearchOptions(HWND owner);
INT_PTR ShowThirtyDays(HWND owner);

// Chooses the file for "Load - Browse" (105); tests replace the system's
// open dialog. Returns false when nothing was chosen.
using ChooseKeyFileFn = bool (*)(HWND owner, const char* startFolder, char* path, unsigned size);
void BindChooseKeyFile(ChooseKeyFileFn choose);

// The procedures, for tests that drive the dialogs modeless.
INT_PTR CALLBACK SearchOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ThirtyDaysDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
