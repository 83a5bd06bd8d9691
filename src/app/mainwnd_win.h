// The main window of class "Tarva": the program's one top-level window.
#pragma once

#include <windows.h>

bool RegisterMainWindowClass(HINSTANCE instance);

// Creates the main window with its fixed styles, title and size; null on
// failure (its own set-up reports why).
HWND CreateMainWindow(HINSTANCE instance);

// The show command for the first ShowWindow: maximised when the settings say so.
int MainWindowShowCommand(int showCommand);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
