// Program-wide values found at start-up and read by every subsystem.
#pragma once

enum : unsigned { APP_PATH_SIZE = 260, APP_TITLE_SIZE = 16 };

extern char appTitle[APP_TITLE_SIZE];
// Installation directory, without a trailing backslash.
extern char installDirectory[APP_PATH_SIZE];
// Per-user data directory: settings, search keys, reports, expanded texts.
extern char userDataDirectory[APP_PATH_SIZE];
// The main window (an HWND on Win32); owner of most messages. Null until the
// main window exists.
extern void* mainWindow;

// Bounded string helpers for the fixed-size buffers above: the result is
// always terminated, overlong input is cut. They return false when cut.
bool CopyBounded(char* dst, unsigned dstSize, const char* src);
bool AppendBounded(char* dst, unsigned dstSize, const char* src);
