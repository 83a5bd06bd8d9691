// The HTML export dialog (command 5304) and the Win32 side of the export:
// directories, copying the background image, and opening the index page in
// the web browser.
#pragma once

#include <windows.h>

#include <cstdint>

// Dialog 7508, modal, owned by owner.
INT_PTR ShowHtmlExport(HWND owner);
LRESULT HtmlExportCommand(HWND mainWindow, uint16_t id, uint16_t code, LPARAM lParam);

// Binds the export's directory and copy operations to Win32.
void BindHtmlExportWin32();

// Opens page in the web browser: the program registered for http, then
// Iexplore.exe, then Firefox.exe. True when one started.
bool OpenInBrowser(HWND owner, const char* page);

// The dialog's procedure, for tests that drive it modeless.
INT_PTR CALLBACK HtmlExportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
