// The folder browser (dialog 7518): drives, the sub-folders of the current
// folder and a field to make a new one. Used by the HTML export's Browse.
#pragma once

#include <windows.h>

#include <cstddef>

// Modal, owned by owner, starting at start (may be empty). True with the
// chosen folder in out (at most outSize - 1 characters, outSize up to 260);
// false when the reader cancels.
bool BrowseForFolder(HWND owner, const char* start, char* out, size_t outSize);

// The dialog's procedure, for tests that drive it modeless; lParam of
// WM_INITDIALOG is the starting folder (may be null).
INT_PTR CALLBACK FolderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
