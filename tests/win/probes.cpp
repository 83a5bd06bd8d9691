// Probes an end-to-end script runs beside the program to find where to click
// and what it shows (they only ask the program's windows, never change them),
// and the start-up timing of the benchmarks.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

HWND MainView() {
  HWND main = FindWindowA("Tarva", nullptr);
  return main ? FindWindowExA(main, nullptr, "TarvaEdit", nullptr) : nullptr;
}

void PrintCentre(HWND window, const RECT& client) {
  POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  ClientToScreen(window, &centre);
  std::printf("%ld %ld\n", centre.x, centre.y);
}

// Another process's list view answers only with pointers into its own
// memory: the row texts and rectangles go through a buffer there.
int ListItemCentre(HWND list, const char* wanted) {
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return 3;
  constexpr SIZE_T kText = 256;
  auto* remote = static_cast<char*>(
      VirtualAllocEx(process, nullptr, sizeof(LVITEMA) + kText, MEM_COMMIT, PAGE_READWRITE));
  int result = 4;
  const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; remote && row < rows; ++row) {
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = remote + sizeof(LVITEMA);
    item.cchTextMax = kText;
    char text[kText] = {};
    SIZE_T done = 0;
    WriteProcessMemory(process, remote, &item, sizeof item, &done);
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process, remote + sizeof(LVITEMA), text, kText - 1, &done);
    if (!std::strstr(text, wanted)) continue;
    SendMessageA(list, LVM_ENSUREVISIBLE, row, FALSE);
    RECT rect = {};
    rect.left = LVIR_BOUNDS;
    WriteProcessMemory(process, remote, &rect, sizeof rect, &done);
    SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process, remote, &rect, sizeof rect, &done);
    PrintCentre(list, rect);
    result = 0;
    break;
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return result;
}

struct Search {
  DWORD pid;
  bool found;
};

BOOL CALLBACK FindShown(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->pid && IsWindowVisible(window)) {
    search->found = true;
    return FALSE;
  }
  return TRUE;
}

double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Milliseconds from starting a program to its first idle moment with a
// window shown (its first page painted), or a negative value on failure.
// The program is then closed as a user would.
double TimeStart(const char* exe) {
  std::string command = std::string("\"") + exe + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  const double start = Now();
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return -1;
  WaitForInputIdle(pi.hProcess, 60000);
  Search search{pi.dwProcessId, false};
  for (int k = 0; k < 60000 && !search.found; ++k) {
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(1);
  }
  const double ms = Now() - start;
  WaitForInputIdle(pi.hProcess, 60000);
  HWND shown = nullptr;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == pi.dwProcessId && IsWindowVisible(w)) shown = w;
  }
  if (shown) PostMessageA(shown, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return search.found ? ms : -1;
}

}  // namespace

// 99: not a probe of this file.
int RunProbeScenario(int argc, char** argv) {
  const std::string name = argv[0];
  if (name == "probe-view") {  // where the reader is, as the view tells it
    HWND view = MainView();
    if (!view) return 1;
    char text[256] = {};
    SendMessageA(view, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    std::printf("%s\n", text);
    return 0;
  }
  if (name == "probe-view-rect") {
    HWND view = MainView();
    if (!view) return 1;
    RECT r;
    GetWindowRect(view, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    return 0;
  }
  if ((name == "probe-control" && argc == 3) || (name == "probe-list-item" && argc == 4)) {
    HWND window = FindWindowA(nullptr, argv[1]);
    HWND control = window ? GetDlgItem(window, std::atoi(argv[2])) : nullptr;
    if (!control) return 1;
    if (name == "probe-list-item") return ListItemCentre(control, argv[3]);
    RECT r;
    GetClientRect(control, &r);
    PrintCentre(control, r);
    return 0;
  }
  if (name == "time-start" && argc == 4) {  // program floor runs
    std::vector<double> program, floor;
    for (int run = 0; run < std::atoi(argv[3]); ++run) {
      floor.push_back(TimeStart(argv[2]));
      program.push_back(TimeStart(argv[1]));
      if (floor.back() < 0 || program.back() < 0) return 1;
    }
    std::sort(program.begin(), program.end());
    std::sort(floor.begin(), floor.end());
    const double p = program[program.size() / 2], f = floor[floor.size() / 2];
    std::printf("start to first page: program median %.0f ms (best %.0f), floor median %.0f ms "
                "(best %.0f), ratio %.2f\n",
                p, program.front(), f, floor.front(), p / f);
    return 0;
  }
  return 99;
}
