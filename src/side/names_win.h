// The names window (command 5205): the names of God with their calligraphy,
// meanings and, for the selected one, the explanation.
#pragma once

#include <windows.h>

#include <cstdint>

// Dialog 7507, modal, owned by owner: 0 after OK, 1 after the close box.
INT_PTR ShowNamesWindow(HWND owner);
LRESULT NamesCommand(HWND mainWindow, uint16_t id, uint16_t code, LPARAM lParam);

// The dialog's procedure, for tests that drive it modeless.
INT_PTR CALLBACK NamesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
