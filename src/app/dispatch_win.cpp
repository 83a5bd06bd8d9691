/*
 * Supplies the Win32 fallbacks behind the table dispatch: DefWindowProcA for windows, FALSE for
 * dialogs.
 */
#include "app/dispatch_win.h"

namespace {
LRESULT DefWindow(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
LRESULT DefDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
}  // namespace

const DefaultProcs<HWND> winDefaultProcs = {DefWindow, DefDialog};
