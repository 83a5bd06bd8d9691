#include "child.h"

#include <cstdio>
#include <cstring>

#include "app/report.h"
#include "app/startup_win.h"

int RunDisplayChildScenario(int argc, char** argv);  // display_child.cpp

int RunChildScenario(int argc, char** argv) {
  if (const int rc = RunDisplayChildScenario(argc, argv); rc >= 0) return rc;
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
