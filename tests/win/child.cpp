#include "child.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/report.h"
#include "app/startup_win.h"

int RunChildScenario(int argc, char** argv) {
  if (!std::strcmp(argv[0], "showerror") && argc >= 2) {
    BindWin32MessageSeam();
    ShowError(ERR_OPEN_FILE, argv[1]);
  }
  if (!std::strcmp(argv[0], "probe-window")) {
    // For the end-to-end tests: what Win32 says of the running main window.
    HWND w = FindWindowA("Tarva", nullptr);
    if (!w) {
      std::printf("no window\n");
      return 1;
    }
    RECT r;
    GetWindowRect(w, &r);
    char title[64] = {};
    GetWindowTextA(w, title, sizeof title);
    std::printf("title=%s\nsize=%ldx%ld\nzoomed=%d\nstyle=%08lx\nexstyle=%08lx\n", title,
                r.right - r.left, r.bottom - r.top, IsZoomed(w) ? 1 : 0,
                static_cast<unsigned long>(GetWindowLongA(w, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongA(w, GWL_EXSTYLE)));
    return 0;
  }
  if (!std::strcmp(argv[0], "probe-status") || !std::strcmp(argv[0], "probe-toolbar")) {
    HWND w = FindWindowA("Tarva", nullptr);
    if (!w) return 1;
    if (argv[0][6] == 's') {
      char text[1024] = {};
      SendMessageA(GetDlgItem(w, 7010), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
      std::printf("%s\n", text);
      return 0;
    }
    HWND bar = FindWindowExA(w, nullptr, "MojToolB", nullptr);
    if (!bar) return 1;
    RECT r;
    GetWindowRect(bar, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    return 0;
  }
  if (!std::strcmp(argv[0], "prayer-open")) {
    // Command 5303 as the menu sends it; posted, since it opens a modal window.
    HWND w = FindWindowA("Tarva", nullptr);
    if (!w) return 1;
    return PostMessageA(w, WM_COMMAND, MAKEWPARAM(5303, 0), 0) ? 0 : 1;
  }
  if (!std::strcmp(argv[0], "prayer-control") && argc >= 2) {
    // The screen centre of a control of the prayer window or its page, for a
    // click; "prayer-control 99 text" prints the control's text instead.
    HWND window = FindWindowA(nullptr, "Tarva - Praying times, Qiblah and Calendar");
    if (!window) return 1;
    const int id = std::atoi(argv[1]);
    HWND control = GetDlgItem(window, id);
    if (!control) {
      HWND tabs = GetDlgItem(window, 80);
      for (HWND page = FindWindowExA(tabs, nullptr, nullptr, nullptr); page && !control;
           page = FindWindowExA(tabs, page, nullptr, nullptr))
        control = GetDlgItem(page, id);
    }
    if (!control) return 2;
    if (argc >= 3 && !std::strcmp(argv[2], "text")) {
      const LRESULT length = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
      std::string text(static_cast<size_t>(length) + 1, '\0');
      SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
      _setmode(_fileno(stdout), _O_BINARY);  // the text's own line ends, unchanged
      std::fwrite(text.data(), 1, std::strlen(text.c_str()), stdout);
      return 0;
    }
    RECT r;
    GetWindowRect(control, &r);
    std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return 0;
  }
  return 99;  // unknown scenario, or ShowError came back
}

ChildResult RunChild(const std::string& args, void (*onRunning)(DWORD pid, void* ctx), void* ctx) {
  ChildResult result;
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string cmd = std::string("\"") + self + "\" --child " + args;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return result;
  result.started = true;
  if (onRunning) onRunning(pi.dwProcessId, ctx);
  if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 77);
  GetExitCodeProcess(pi.hProcess, &result.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return result;
}
