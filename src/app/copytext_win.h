// Copy, save and print on Win32: the clipboard commands 5100-5103 and the
// save-or-print command 5003 with its dialog 7503.
#pragma once

#include <windows.h>

#include <cstdint>

// Command 5003: dialog 7503, then the text file handed to the print
// program (or saved). Returns 0.
LRESULT SaveOrPrintText(HWND window);

// What follows OK in dialog 7503: the file written (print mode: to the
// default path) and opened with the print program, or WordPad. 0 the file
// could not be written, 1 written but no program started, 2 started (the
// main window is minimised).
int HandOverText(HWND window);

// Commands 5100-5103: the text of the command's scope onto the clipboard as
// CF_UNICODETEXT. 1 copied, 0 not (a message told why, when there is one).
int CopyToClipboard(HWND window, uint16_t command);

// The scope a copy command takes, -1 for other commands.
int CopyCommandScope(uint16_t command);

// Where the clipboard's text goes through: the user data folder, which the
// program can always write (the installation folder need not be).
void ClipboardFilePath(char* path, unsigned size);

// The dialog's state, kept for the run of the program.
struct PrintSettings {
  int mode;   // 0 save, 1 print
  int scope;  // 0 whole text, 1 shown chapter
  char savePath[MAX_PATH];
  char printProgram[MAX_PATH];
};
extern PrintSettings printSettings;

// Dialog 7503's procedure, for tests that drive it modeless.
INT_PTR CALLBACK PrintDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// How the file is handed over: ShellExecuteA unless a test binds its own.
using ShellExecuteFn = HINSTANCE (*)(HWND, const char* verb, const char* file, const char* params,
                                     const char* directory, int show);
void BindShellExecute(ShellExecuteFn execute);
