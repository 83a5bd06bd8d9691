#include "child.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/report.h"
#include "app/startup_win.h"

namespace {

// A top-level dialog (or message box) of this caption, waiting up to
// about ten seconds; null when none came.
HWND WaitForDialog(const char* caption) {
  for (int i = 0; i < 200; ++i) {
    if (HWND w = FindWindowA("#32770", caption)) return w;
    Sleep(50);
  }
  return nullptr;
}

// A message box owned by owner: the text of its static (id 0xFFFF).
HWND FindMessageBox(HWND owner, char* text, int size) {
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w;
       w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
    if (GetWindow(w, GW_OWNER) != owner || !IsWindowVisible(w)) continue;
    HWND label = GetDlgItem(w, 0xFFFF);
    if (!label) continue;
    text[0] = 0;
    SendMessageA(label, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text));
    return w;
  }
  return nullptr;
}

constexpr char kExportCaption[] = "Tarva - Create Holy Qur'an HTML pages";

// Fills the running program's export dialog and presses Create: the
// destination, the test flag, no search form; answers Yes to the question
// and OK to the other messages, printing each, until the closing message.
int DriveHtmlExport(const char* destination, bool testOnly) {
  HWND main = FindWindowA("Tarva", nullptr);
  if (!main) return 1;
  HWND dialog = FindWindowA("#32770", kExportCaption);
  if (!dialog) {
    PostMessageA(main, WM_COMMAND, 5304, 0);
    dialog = WaitForDialog(kExportCaption);
  }
  if (!dialog) {
    std::printf("no export dialog\n");
    return 1;
  }
  SendMessageA(GetDlgItem(dialog, 100), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(destination));
  SendMessageA(GetDlgItem(dialog, 120), BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageA(GetDlgItem(dialog, 123), BM_SETCHECK, testOnly ? BST_CHECKED : BST_UNCHECKED, 0);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  for (int i = 0; i < 1200; ++i) {  // a full export under Wine takes a while
    char text[512];
    HWND box = FindMessageBox(dialog, text, sizeof text);
    if (!box) {
      Sleep(50);
      continue;
    }
    std::printf("message: %s\n", text);
    std::fflush(stdout);
    const bool question = GetDlgItem(box, IDYES) != nullptr;
    PostMessageA(box, WM_COMMAND, question ? IDYES : IDOK, 0);
    if (std::strstr(text, "successfuly created")) return 0;
    if (!question) return 2;
    Sleep(300);
  }
  std::printf("no closing message\n");
  return 3;
}

}  // namespace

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
  if (!std::strcmp(argv[0], "html-export") && argc >= 2) {
    // html-export DESTINATION [test]
    return DriveHtmlExport(argv[1], argc >= 3 && !std::strcmp(argv[2], "test"));
  }
  if (!std::strcmp(argv[0], "html-dialog")) {
    // html-dialog help|cancel|state: the export dialog's Help or Cancel
    // button, or whether it is open.
    HWND dialog = FindWindowA("#32770", kExportCaption);
    if (argc >= 2 && !std::strcmp(argv[1], "state")) {
      std::printf("%s\n", dialog && IsWindowVisible(dialog) ? "open" : "closed");
      return 0;
    }
    if (!dialog) return 1;
    const bool help = argc >= 2 && !std::strcmp(argv[1], "help");
    PostMessageA(dialog, WM_COMMAND, help ? 9 : IDCANCEL, 0);
    return 0;
  }
  if (!std::strcmp(argv[0], "command") && argc >= 2) {
    // command ID: as if chosen from the menu of the running program.
    HWND main = FindWindowA("Tarva", nullptr);
    if (!main) return 1;
    PostMessageA(main, WM_COMMAND, static_cast<WPARAM>(std::strtoul(argv[1], nullptr, 10)), 0);
    return 0;
  }
  if (!std::strcmp(argv[0], "probe-help")) {
    // The help window: its caption, the title band and the text's first line.
    HWND help = nullptr;
    for (int i = 0; i < 100 && !help; ++i) {
      help = FindWindowA("HQHELP", nullptr);
      if (!help) Sleep(50);
    }
    if (!help) {
      std::printf("no help window\n");
      return 1;
    }
    char caption[64] = {}, band[256] = {}, body[4096] = {};
    GetWindowTextA(help, caption, sizeof caption);
    SendMessageA(GetDlgItem(help, 7014), WM_GETTEXT, sizeof band, reinterpret_cast<LPARAM>(band));
    SendMessageA(GetDlgItem(help, 7013), WM_GETTEXT, sizeof body, reinterpret_cast<LPARAM>(body));
    char* end = std::strpbrk(body, "\r\n");
    if (end) *end = 0;
    std::printf("caption=%s\nband=%s\nbody=%s\n", caption, band, body);
    if (argc >= 2 && !std::strcmp(argv[1], "close")) PostMessageA(help, WM_CLOSE, 0, 0);
    return 0;
  }
  if (!std::strcmp(argv[0], "open-row") && argc >= 2) {
    // Selects a row of the chapter list as a click does.
    HWND w = FindWindowA("Tarva", nullptr);
    HWND list = w ? GetDlgItem(w, 7011) : nullptr;
    if (!list) return 1;
    const int row = std::atoi(argv[1]);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(7011, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    return 0;
  }
  if (!std::strcmp(argv[0], "probe-find")) {
    // The chapter list and search box as the user sees them.
    HWND w = FindWindowA("Tarva", nullptr);
    HWND list = w ? GetDlgItem(w, 7011) : nullptr;
    HWND box = w ? GetDlgItem(w, 7012) : nullptr;
    if (!list || !box) return 1;
    wchar_t text[300] = {};
    // Another process's control: GetWindowTextW would not ask it.
    SendMessageW(box, WM_GETTEXT, 300, reinterpret_cast<LPARAM>(text));
    char utf8[1200] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    RECT r;
    GetWindowRect(list, &r);
    std::printf("box=%s\nrows=%ld\nselected=%ld\nvisible=%d\nlist=%ld %ld %ld %ld\n", utf8,
                static_cast<long>(SendMessageA(list, LB_GETCOUNT, 0, 0)),
                static_cast<long>(SendMessageA(list, LB_GETCURSEL, 0, 0)),
                IsWindowVisible(list) ? 1 : 0, r.left, r.top, r.right, r.bottom);
    return 0;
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
  return RunProbeScenario(argc, argv);  // 99: unknown scenario, or ShowError came back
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
