// Start-up of the program: the two directories, the window classes, the
// main window and the message loop.
#pragma once

#include <windows.h>

#include "app/appstate.h"

extern HINSTANCE appInstance;

inline HWND MainHwnd() { return static_cast<HWND>(mainWindow); }

// Where the installer records the installation directory (current user).
#define TARVA_REGISTRY_KEY "SOFTWARE\\Brenmoor\\Tarva\\{A82DB7DB-6AC0-4BB2-8AA6-41E59BD0A322}"
#define TARVA_DATA_FOLDER "6414A3D7-5DDF-4505-9960-E4FFCF45E7EE"

// Routes the message seam to MessageBoxA and ExitProcess.
void BindWin32MessageSeam();

// Fills installDirectory and userDataDirectory, creating the data folders
// when needed. registryKey is the key under HKEY_CURRENT_USER holding AppPath.
void FindDirectories(const char* registryKey);

// Registers every window class of the program, in order; false when one fails.
bool RegisterWindowClasses(HINSTANCE instance);

// The whole program: returns WinMain's exit code.
int RunProgram(HINSTANCE instance, int showCommand);
