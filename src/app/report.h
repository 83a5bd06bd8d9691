// Every message box of the program goes through here, so portable code can
// show messages and tests can record them and choose the answer.
#pragma once

// Button, icon and answer values are the Win32 ones, so the binding can pass
// them straight to MessageBoxA.
enum : unsigned {
  RPT_OK = 0x0,
  RPT_OKCANCEL = 0x1,
  RPT_YESNOCANCEL = 0x3,
  RPT_YESNO = 0x4,
  RPT_ICONSTOP = 0x10,
  RPT_ICONQUESTION = 0x20,
  RPT_ICONEXCLAMATION = 0x30,
  RPT_ICONINFORMATION = 0x40,
};
enum : int { RPT_IDOK = 1, RPT_IDCANCEL = 2, RPT_IDYES = 6, RPT_IDNO = 7 };

using MessageFn = int (*)(void* owner, const char* text, const char* caption, unsigned flags);
using EndProgramFn = void (*)(int exitCode);

// Binds the seam; a null argument keeps the current binding. Without a
// binding messages go to standard error and are answered with the first button.
void BindMessageSeam(MessageFn show, EndProgramFn end);

// Shows a message (caption may be null) and returns the button chosen.
int ShowMessage(void* owner, const char* text, const char* caption, unsigned flags);

// Fatal message codes of ShowError.
enum : int { ERR_OPEN_FILE = 0, ERR_REGISTER_CLASS = 5 };

// Shows one of the fatal messages, owned by the main window, and ends the
// process with exit code 1.
[[noreturn]] void ShowError(int code, const char* text);

// The text ShowError shows for a code, cut to the 260-byte buffer it uses.
void FormatErrorText(int code, const char* text, char* out, unsigned outSize);
