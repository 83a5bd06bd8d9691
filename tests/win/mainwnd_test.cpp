/*
 * Tests the main window's command handling over an empty installation. For each test, SetUp
 * creates a temporary folder named after the process id and uses it as both installation and user
 * data folder. It also resets settings to book placement, routes reported messages to a counter
 * that answers OK, then registers the window classes and creates the main window. Tests send
 * messages synchronously and check the effect through settings, menu check marks, window geometry
 * and whether the settings file exists. TearDown destroys the window if it still exists, then
 * deletes the settings file and the folder.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/appstate.h"
#include "app/mainwnd_win.h"
#include "app/report.h"
#include "app/settings.h"
#include "app/startup_win.h"
#include "chrome/chrome_win.h"
#include "chrome/commands.h"

namespace {

int messagesShown;
// Counts every report and answers OK, so no message box ever waits for a user.
int CountMessage(void*, const char*, const char*, unsigned) {
  ++messagesShown;
  return RPT_IDOK;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A main window over an empty installation in a folder of this test's own.
class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    BindMessageSeam(CountMessage, nullptr);
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    dir_ = std::string(tmp) + "tarva-main-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir_.c_str(), nullptr);
    CopyBounded(installDirectory, APP_PATH_SIZE, dir_.c_str());
    CopyBounded(userDataDirectory, APP_PATH_SIZE, dir_.c_str());
    ResetSettings();
    settings.placementMode = PLACEMENT_BOOK;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    appInstance = instance;
    RegisterWindowClasses(instance);  // a second registration in one process just fails
    window_ = CreateMainWindow(instance);
    ASSERT_NE(nullptr, window_);
  }
  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
    DeleteFileA(SettingsPath().c_str());
    // RemoveDirectoryA only removes an empty folder, so it goes after the settings file is
    // deleted.
    RemoveDirectoryA(dir_.c_str());
  }
  std::string SettingsPath() const { return dir_ + "\\tarva.dat"; }
  bool Checked(UINT id) const {
    // Reads check marks from the shared chrome menu by command id rather than by position.
    return (GetMenuState(chromeMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  void Command(UINT id) { SendMessageA(window_, WM_COMMAND, id, 0); }

  std::string dir_;
  HWND window_ = nullptr;
};

TEST_F(MainWindow, PlacementSwitchesAndTheSameOneDoesNothing) {
  ASSERT_NE(nullptr, chromeMenu);
  EXPECT_TRUE(Checked(COMMAND_BOOK_VIEW));
  // Repeating the placement already in force must leave both the setting and the check marks as
  // they were.
  Command(COMMAND_BOOK_VIEW);  // already in force
  EXPECT_EQ(PLACEMENT_BOOK, settings.placementMode);
  EXPECT_TRUE(Checked(COMMAND_BOOK_VIEW));
  EXPECT_FALSE(Checked(COMMAND_LIST_VIEW));
  Command(COMMAND_LIST_VIEW);
  EXPECT_EQ(PLACEMENT_LIST, settings.placementMode);
  EXPECT_TRUE(Checked(COMMAND_LIST_VIEW));
  EXPECT_FALSE(Checked(COMMAND_BOOK_VIEW));
}

TEST_F(MainWindow, FullScreenTwiceGivesBackTheRectangleAndStyles) {
  RECT before, full, after;
  GetWindowRect(window_, &before);
  const LONG style = GetWindowLongA(window_, GWL_STYLE);
  const LONG exStyle = GetWindowLongA(window_, GWL_EXSTYLE);
  Command(COMMAND_FULL_SCREEN);
  GetWindowRect(window_, &full);
  EXPECT_EQ(1, settings.fullScreen);
  EXPECT_TRUE(Checked(COMMAND_FULL_SCREEN));
  // Full screen drops the caption and spans the screen width. The second toggle must give back the
  // exact rectangle and both style words.
  EXPECT_EQ(0, GetWindowLongA(window_, GWL_STYLE) & WS_CAPTION);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), full.right - full.left);
  Command(COMMAND_FULL_SCREEN);
  GetWindowRect(window_, &after);
  EXPECT_EQ(0, settings.fullScreen);
  EXPECT_FALSE(Checked(COMMAND_FULL_SCREEN));
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_EQ(style, GetWindowLongA(window_, GWL_STYLE));
  EXPECT_EQ(exStyle, GetWindowLongA(window_, GWL_EXSTYLE));
}

TEST_F(MainWindow, EndSessionDestroysWithoutSavingAndCloseSaves) {
  // wParam 0 means the session is not ending, so the window must survive.
  SendMessageA(window_, WM_ENDSESSION, 0, 0);  // cancelled: nothing happens
  EXPECT_TRUE(IsWindow(window_));
  // An ending session destroys the window without writing tarva.dat, whereas WM_CLOSE below writes
  // it.
  SendMessageA(window_, WM_ENDSESSION, 1, 0);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_FALSE(Exists(SettingsPath()));

  // The classes are still registered from SetUp, so creating a second window only needs the
  // instance.
  window_ = CreateMainWindow(GetModuleHandleA(nullptr));
  ASSERT_NE(nullptr, window_);
  SendMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_TRUE(Exists(SettingsPath()));
}

}  // namespace
