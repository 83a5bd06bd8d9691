// The global options dialog (7502, command 5002): the start-up animation and
// sound, and the page-turn animation.
#pragma once

#include <windows.h>

// Modal, owned by owner: 1 after OK (the fields are stored), 0 after Cancel.
INT_PTR ShowGlobalOptions(HWND owner);

// The dialog's procedure, for tests that drive it modeless.
INT_PTR CALLBACK GlobalOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
