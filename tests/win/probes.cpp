// Probes an end-to-end script runs beside the program to find where to click
// and what it shows: they only ask the program's windows, never change them.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
  return 99;
}
