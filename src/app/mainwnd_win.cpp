#include "app/mainwnd_win.h"

#include "app/appstate.h"
#include "app/dispatch_win.h"
#include "resource.h"

namespace {

constexpr char kMainClass[] = "Tarva";

LRESULT OnCreate(HWND window, UINT, WPARAM, LPARAM) {
  mainWindow = window;
  return 0;
}

LRESULT OnClose(HWND window, UINT, WPARAM, LPARAM) {
  DestroyWindow(window);
  return 0;
}

LRESULT OnDestroy(HWND, UINT, WPARAM, LPARAM) {
  PostQuitMessage(0);
  return 0;
}

LRESULT OnExit(HWND window, uint16_t, uint16_t, LPARAM) {
  SendMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}

const WinCommandEntry mainCommands[] = {
    {CMD_EXIT, OnExit},
};
const WinCommandTable mainCommandTable = MakeCommandTable(mainCommands, DEFAULT_WINDOW);

LRESULT OnCommand(HWND window, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(mainCommandTable, window, wParam, lParam);
}

const WinMessageEntry mainMessages[] = {
    {WM_CREATE, OnCreate},   {WM_COMMAND, OnCommand}, {WM_CLOSE, OnClose},
    {WM_DESTROY, OnDestroy},
};
const WinMessageTable mainMessageTable = MakeMessageTable(mainMessages, DEFAULT_WINDOW);

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(mainMessageTable, window, message, wParam, lParam);
}

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "APPICON");
  wc.hIconSm = static_cast<HICON>(LoadImageA(instance, "APPICON", IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.lpszClassName = kMainClass;
  if (RegisterClassExA(&wc)) return true;
  WNDCLASSA old = {};
  old.style = wc.style;
  old.lpfnWndProc = wc.lpfnWndProc;
  old.hInstance = wc.hInstance;
  old.hIcon = wc.hIcon;
  old.lpszClassName = wc.lpszClassName;
  return RegisterClassA(&old) != 0;
}

HWND CreateMainWindow(HINSTANCE instance) {
  return CreateWindowExA(WS_EX_CLIENTEDGE, kMainClass, appTitle,
                         WS_VISIBLE | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                         0, 0, 700, 500, nullptr, nullptr, instance, nullptr);
}

int MainWindowShowCommand(int showCommand) {
  // The settings' maximised flag decides here once the settings file exists.
  return showCommand;
}
