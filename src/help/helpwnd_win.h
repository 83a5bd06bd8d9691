// The help window (class HQHELP): a topic's title band and text, with a menu
// of every command so the reader can look any of them up.
#pragma once

#include <windows.h>

#include <cstdint>

// Registers the HQHELP class; true when it is registered (also when it was).
bool RegisterHelpClass(HINSTANCE instance);

// Opens the help window when there is none and shows the topic in it.
void ShowHelp(int topic);

// Command 5600: the general topic, the window brought to the top.
LRESULT HelpCommand(HWND mainWindow, uint16_t id, uint16_t code, LPARAM lParam);

// Binds the program's Help buttons and the menu tips to the help file, and
// the topic display to the status bar and the help window.
void BindHelpWin32();

// The window while it is open, else null.
extern HWND helpWindow;
