// Child scenarios for the copy, save and print end-to-end test: they look at
// and drive the running program from outside, as another process.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Finds the program's main window by its window class among top-level windows. It returns null
// when no such window exists, and post-command, post-close-main and restore-main then exit with 1.
HWND MainWindow() { return FindWindowA("Tarva", nullptr); }

// The clipboard's CF_UNICODETEXT as UTF-8 into a file.
int SaveClipboard(const char* path) {
  // With a null owner the clipboard is opened for this process without a window. If another
  // process holds it open, the scenario fails with 1 at once instead of waiting.
  if (!OpenClipboard(nullptr)) return 1;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const wchar_t* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
  int rc = 1;
  if (text) {
    // Passing -1 as the length makes the count include the terminating zero. For example, "ab"
    // gives n = 3.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // At least one byte is allocated so &bytes[0] stays valid even when the size query fails and n
    // is 0.
    std::string bytes(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &bytes[0], n, nullptr, nullptr);
    FILE* f = std::fopen(path, "wb");
    if (f) {
      // For "ab" this writes n - 1 = 2 bytes. When the conversion failed, it still creates an
      // empty file and reports success.
      std::fwrite(bytes.data(), 1, n > 0 ? n - 1 : 0, f);  // without the 0
      std::fclose(f);
      rc = 0;
    }
    // The unlock happens only after the bytes are written, because text points into the locked
    // clipboard block.
    GlobalUnlock(data);
  }
  CloseClipboard();
  return rc;
}

// WM_COMMAND with each id to the top-level window titled title.
int CommandDialog(const char* title, int count, char** ids) {
  // Matches the exact title of any top-level window, not only windows of the program.
  HWND dialog = FindWindowA(nullptr, title);
  if (!dialog) return 1;
  // SendMessageA waits for each command to be handled before the next is sent, so the ids run in
  // argument order. The high word of wParam and lParam are both zero.
  for (int i = 0; i < count; ++i) SendMessageA(dialog, WM_COMMAND, std::atoi(ids[i]), 0);
  return 0;
}

// Carries the title fragment to match and counts the windows asked to close, through EnumWindows'
// LPARAM.
struct Closing {
  const char* part;
  int closed;
};

// Called by EnumWindows once for each top-level window. A window is closed only if it is visible,
// its title contains part, and its class differs from the main window's, so the main window always
// survives.
BOOL CALLBACK CloseMatching(HWND window, LPARAM data) {
  Closing* closing = reinterpret_cast<Closing*>(data);
  char title[256] = "";
  GetWindowTextA(window, title, sizeof title);
  char kind[64] = "";
  GetClassNameA(window, kind, sizeof kind);
  if (IsWindowVisible(window) && std::strstr(title, closing->part) && std::strcmp(kind, "Tarva")) {
    // The close is posted, not sent, so a window that asks a question on close cannot block this
    // enumeration.
    PostMessageA(window, WM_CLOSE, 0, 0);
    ++closing->closed;
  }
  // Returning TRUE keeps the enumeration going over all windows, so every match is closed, not
  // just the first.
  return TRUE;
}

}  // namespace

// -1 for scenarios that are not ours.
int RunDisplayChildScenario(int argc, char** argv) {
  // argv[0] holds the scenario name, not a program path. Any scenario given too few arguments
  // falls through to the final -1, just like an unknown name.
  const std::string name = argv[0];
  if (name == "save-clipboard" && argc >= 2) return SaveClipboard(argv[1]);
  if (name == "command-dialog" && argc >= 3) return CommandDialog(argv[1], argc - 2, argv + 2);
  if (name == "probe-client" && argc >= 2) {
    HWND dialog = FindWindowA(nullptr, argv[1]);
    POINT origin = {0, 0};
    // Origin starts at (0, 0), so the conversion yields the screen position of the dialog's
    // client-area corner, which is printed for the parent test.
    if (!dialog || !ClientToScreen(dialog, &origin)) return 1;
    std::printf("%ld %ld\n", origin.x, origin.y);
    return 0;
  }
  if (name == "click-dialog" && argc >= 3) {
    HWND dialog = FindWindowA(nullptr, argv[1]);
    HWND control = dialog ? GetDlgItem(dialog, std::atoi(argv[2])) : nullptr;
    if (!control) return 1;
    // BM_CLICK is sent, so the control's handler has finished before the child exits.
    SendMessageA(control, BM_CLICK, 0, 0);
    return 0;
  }
  if (name == "select-list" && argc >= 4) {
    HWND dialog = FindWindowA(nullptr, argv[1]);
    const int id = std::atoi(argv[2]);
    HWND list = dialog ? GetDlgItem(dialog, id) : nullptr;
    if (!list) return 1;
    // LB_SETCURSEL does not notify the owner, so the LBN_SELCHANGE a user's click would cause is
    // sent by hand with the list's handle.
    SendMessageA(list, LB_SETCURSEL, std::atoi(argv[3]), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    return 0;
  }
  if (name == "post-command" && argc >= 2) {
    HWND w = MainWindow();
    // The command is posted, so the child returns at once even if the command opens a modal
    // dialog.
    return w && PostMessageA(w, WM_COMMAND, std::atoi(argv[1]), 0) ? 0 : 1;
  }
  if (name == "close-windows" && argc >= 2) {
    Closing closing{argv[1], 0};
    EnumWindows(CloseMatching, reinterpret_cast<LPARAM>(&closing));
    std::printf("closed=%d\n", closing.closed);
    return 0;
  }
  if (name == "dismiss-message-boxes") {
    // Visible dialogs of the program's process, OK'd.
    DWORD program = 0;
    // If the main window is not found, program stays 0. Since real windows belong to nonzero
    // process ids, nothing is dismissed.
    if (HWND w = MainWindow()) GetWindowThreadProcessId(w, &program);
    int dismissed = 0;
    for (HWND box = FindWindowExA(nullptr, nullptr, "#32770", nullptr); box;
         box = FindWindowExA(nullptr, box, "#32770", nullptr)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(box, &owner);
      // Hidden dialogs and dialogs of other processes are skipped. Each remaining "#32770" dialog
      // gets a posted IDOK and counts once.
      if (!IsWindowVisible(box) || owner != program) continue;
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      ++dismissed;
    }
    std::printf("dismissed=%d\n", dismissed);
    return 0;
  }
  if (name == "post-close-main") {
    HWND w = MainWindow();
    return w && PostMessageA(w, WM_CLOSE, 0, 0) ? 0 : 1;
  }
  if (name == "restore-main") {
    HWND w = MainWindow();
    return w && ShowWindow(w, SW_RESTORE) >= 0 ? 0 : 1;
  }
  return -1;
}
