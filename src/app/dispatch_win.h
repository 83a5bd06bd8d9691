// Binds the table dispatch to the Win32 default procedures.
#pragma once

#include <windows.h>

#include "app/dispatch.h"

using WinMessageTable = MessageTable<HWND>;
using WinCommandTable = CommandTable<HWND>;
using WinMessageEntry = MessageEntry<HWND>;
using WinCommandEntry = CommandEntry<HWND>;

// Kind 2 answers FALSE: dialog procedures run inside DefDlgProcA already, so
// calling it again from there would recurse; FALSE lets it do the default.
extern const DefaultProcs<HWND> winDefaultProcs;

inline LRESULT DispatchWin(const WinMessageTable& table, HWND window, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  return DispatchMessageTable(table, winDefaultProcs, window, message, wParam, lParam);
}

inline LRESULT DispatchCommandWin(const WinCommandTable& table, HWND window, WPARAM wParam,
                                  LPARAM lParam) {
  return DispatchCommandTable(table, winDefaultProcs, window, wParam, lParam);
}
