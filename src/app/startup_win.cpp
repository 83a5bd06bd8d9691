#include "app/startup_win.h"

#include <cstring>

#include "app/appstate.h"
#include "app/mainwnd_win.h"
#include "app/report.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "help/helpwnd_win.h"
#include "publish/htmlexport.h"
#include "publish/htmlexport_win.h"
#include "text/textstore_win.h"
#include "view/textview.h"
#include "view/textview_win.h"
#include "resource.h"

HINSTANCE appInstance;

namespace {

int MessageBoxSeam(void* owner, const char* text, const char* caption, unsigned flags) {
  return MessageBoxA(static_cast<HWND>(owner), text, caption, flags);
}

void ExitProcessSeam(int code) { ExitProcess(static_cast<UINT>(code)); }

bool EndsWithBackslash(const char* s) {
  size_t n = std::strlen(s);
  return n > 0 && s[n - 1] == '\\';
}

// Creates the folder unless something of that name is there already.
bool EnsureFolder(const char* path) {
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return true;
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  return CreateDirectoryA(path, &sa) != 0;
}

bool ReadInstallDirectory(const char* registryKey) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, registryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  char value[APP_PATH_SIZE] = {};
  DWORD type = 0, size = sizeof value - 1;  // keep room for a terminator
  LONG rc = RegQueryValueExA(key, "AppPath", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || !value[0]) return false;
  // Data paths are built as "%s\qtext", so a trailing backslash would double.
  for (size_t n = std::strlen(value); n > 0 && value[n - 1] == '\\'; --n) value[n - 1] = 0;
  return CopyBounded(installDirectory, APP_PATH_SIZE, value);
}

// The folders under the temporary directory; false means use the fallback.
bool MakeUserDataDirectory() {
  if (!EndsWithBackslash(userDataDirectory) &&
      !AppendBounded(userDataDirectory, APP_PATH_SIZE, "\\"))
    return false;
  if (!AppendBounded(userDataDirectory, APP_PATH_SIZE, TARVA_DATA_FOLDER) ||
      !EnsureFolder(userDataDirectory))
    return false;
  return AppendBounded(userDataDirectory, APP_PATH_SIZE, "\\Tarva") &&
         EnsureFolder(userDataDirectory);
}

}  // namespace

void BindWin32MessageSeam() { BindMessageSeam(MessageBoxSeam, ExitProcessSeam); }

void FindDirectories(const char* registryKey) {
  std::memset(userDataDirectory, 0, APP_PATH_SIZE);
  std::memset(installDirectory, 0, APP_PATH_SIZE);
  if (!ReadInstallDirectory(registryKey)) {
    DWORD n = GetCurrentDirectoryA(APP_PATH_SIZE, installDirectory);
    if (n == 0 || n >= APP_PATH_SIZE) installDirectory[0] = 0;
    CopyBounded(userDataDirectory, APP_PATH_SIZE, installDirectory);
    return;
  }
  DWORD n = GetTempPathA(APP_PATH_SIZE, userDataDirectory);
  if (n == 0 || n >= APP_PATH_SIZE) {
    ShowMessage(nullptr, "Can't get temproary directory!", nullptr, RPT_ICONSTOP);
    CopyBounded(userDataDirectory, APP_PATH_SIZE, installDirectory);
    return;
  }
  if (!MakeUserDataDirectory()) CopyBounded(userDataDirectory, APP_PATH_SIZE, installDirectory);
}

namespace {

struct WindowClassEntry {
  const char* name;
  bool (*registerClass)(HINSTANCE instance);
};

// In registration order; the tool bar, text view and help classes join here.
const WindowClassEntry windowClasses[] = {
    {"Tarva", RegisterMainWindowClass},
    {"MojToolB", RegisterToolBarClass},
    {"TarvaEdit", RegisterTextViewClass},
    {"HQHELP", RegisterHelpClass},
};

}  // namespace

bool RegisterWindowClasses(HINSTANCE instance) {
  for (const WindowClassEntry& entry : windowClasses)
    if (!entry.registerClass(instance)) return false;
  return true;
}

int RunProgram(HINSTANCE instance, int showCommand) {
  appInstance = instance;
  BindWin32MessageSeam();
  std::memset(appTitle, 0, sizeof appTitle);
  LoadStringA(instance, IDS_APP_TITLE, appTitle, sizeof appTitle);
  ResetView();
  FindDirectories(TARVA_REGISTRY_KEY);
  BindWin32TextStore();  // LZ32 expansion and the installed font faces
  BindTextViewWin32();   // shipped faces first: the settings' default fonts may name them
  SettingsFile(0);  // ends the program when no settings file can be read
  ApplyHtmlPathDefaults();
  BindHelpWin32();  // Help buttons and menu tips read the help file
  BindHtmlExportWin32();
  if (!RegisterWindowClasses(instance)) ShowError(ERR_REGISTER_CLASS, nullptr);
  HWND window = CreateMainWindow(instance);
  if (!window) return 0;
  ShowWindow(window, MainWindowShowCommand(showCommand));
  UpdateWindow(window);

  MSG msg;
  // -1 is an error, not a message: end rather than spin.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
