// The player on the real wave device (under Wine, the ALSA null device):
// a short file played to its end with a pause on the way, Stop during
// play, Next through the play list with its timer, and a missing file.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "audio/player.h"
#include "audio/player_win.h"
#include "audio/playlist.h"
#include "chrome/statusbar.h"

namespace {

int finishedMessages;
int timerFired;

LRESULT CALLBACK NotifyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PLAYER_MSG_FINISHED) {
    finishedMessages++;
    return PlayerOnFinishedMessage(wParam);
  }
  if (message == WM_TIMER && wParam == PLAYER_TIMER_ID) {
    timerFired++;
    PlayerOnTimer(window);
    return 0;
  }
  if (message == WM_COMMAND) return PlayerCommand(window, LOWORD(wParam));
  return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<std::string> shownMessages;
int Silent(void*, const char* text, const char*, unsigned) {
  shownMessages.push_back(text);
  return RPT_IDOK;
}

// Silent MPEG-1 Layer III frames, 48000 Hz, 128 kbit/s, stereo.
std::string Frames(int count) {
  std::string frame(384, '\0');
  frame[0] = char(0xFF);
  frame[1] = char(0xFB);
  frame[2] = char(0x94);
  std::string out;
  for (int i = 0; i < count; ++i) out += frame;
  return out;
}

// Runs the message loop until done() or the time runs out.
template <class F>
bool PumpUntil(F done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(5);
  }
  return true;
}

class WinPlayer : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(waveOutGetNumDevs(), 0u)
        << "no wave device: run with a HOME whose .asoundrc has an ALSA null device";
    shownMessages.clear();
    BindMessageSeam(Silent, nullptr);
    BindWin32Player();
    finishedMessages = timerFired = 0;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TarvaPlayerTest";
    RegisterClassA(&wc);
    window_ = CreateWindowA("TarvaPlayerTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                            nullptr);
    ASSERT_TRUE(window_);
    mainWindow = window_;
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    dir_ = std::string(tmp) + "tarva-player-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir_.c_str(), nullptr);
    CreateDirectoryA((dir_ + "\\sound").c_str(), nullptr);
    CopyBounded(installDirectory, sizeof installDirectory, dir_.c_str());
    ResetSettings();
    settings.continuePlaying = 0;
    ResetStatusBar(statusBar);
  }
  void TearDown() override {
    Mp3Close();
    for (const std::string& f : files_) DeleteFileA(f.c_str());
    RemoveDirectoryA((dir_ + "\\sound").c_str());
    RemoveDirectoryA(dir_.c_str());
    DestroyWindow(window_);
    mainWindow = nullptr;
    BindMessageSeam(nullptr, nullptr);
  }
  void Put(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "\\sound\\" + name;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(f);
    files_.push_back(path);
  }
  static std::string Field(int i) { return statusBar.text[i]; }

  HWND window_ = nullptr;
  std::string dir_;
  std::vector<std::string> files_;
};

TEST_F(WinPlayer, PlaysAShortFileToItsEnd) {
  Put("short.mp3", Frames(100));  // 2.4 s: a first buffer of 36 frames, then 64
  ASSERT_EQ(Mp3Open("short.mp3"), PLAYER_OK);
  EXPECT_EQ(mp3Player.state, PLAYER_OPENED);
  EXPECT_EQ(Field(1), "short.mp3");
  EXPECT_EQ(Field(3), " Opened");
  EXPECT_EQ(Field(4), " 00:00:00 -> 00:00:02");

  Mp3Play(0);
  EXPECT_EQ(mp3Player.state, PLAYER_PLAYING);
  EXPECT_EQ(Field(3), " Playing");
  EXPECT_TRUE(statusBar.progressShown);
  ASSERT_EQ(Mp3Pause(), PLAYER_OK);
  EXPECT_EQ(mp3Player.state, PLAYER_PAUSED);
  EXPECT_EQ(Field(3), " Paused");
  Sleep(200);
  EXPECT_EQ(finishedMessages, 0);
  ASSERT_EQ(Mp3Resume(), PLAYER_OK);
  EXPECT_EQ(mp3Player.state, PLAYER_PLAYING);

  ASSERT_TRUE(PumpUntil([] { return finishedMessages > 0; }, 20000)) << "no end message";
  EXPECT_EQ(finishedMessages, 1);
  EXPECT_EQ(mp3Player.state, PLAYER_CLOSED);
  EXPECT_EQ(Field(3), " Closed");
  EXPECT_EQ(Field(4), " 00:00:00 -> 00:00:02");
  EXPECT_FALSE(statusBar.progressShown);
  EXPECT_EQ(Field(2), "");
  // Continue is off: nothing follows.
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(mp3Player.state, PLAYER_CLOSED);
}

TEST_F(WinPlayer, StopDuringPlay) {
  Put("long.mp3", Frames(1000));  // 24 s
  ASSERT_EQ(Mp3Open("long.mp3"), PLAYER_OK);
  Mp3Play(0);
  PumpUntil([] { return mp3Player.buffersQueued >= 2; }, 5000);
  Mp3Stop();
  EXPECT_EQ(mp3Player.state, PLAYER_OPENED);
  EXPECT_EQ(Field(3), " Opened");
  EXPECT_EQ(Field(4), " 00:00:00 -> 00:00:24");
  EXPECT_EQ(mp3Player.workerThread, nullptr);
  PumpUntil([] { return false; }, 500);
  EXPECT_EQ(finishedMessages, 0);
  // Play starts again from the beginning, and Close stops it at once.
  PlayerCommand(window_, 5280);
  EXPECT_EQ(mp3Player.state, PLAYER_PLAYING);
  const DWORD before = GetTickCount();
  PlayerCommand(window_, 5286);
  EXPECT_LT(GetTickCount() - before, 2000u);
  EXPECT_EQ(mp3Player.state, PLAYER_CLOSED);
  EXPECT_EQ(Field(3), " Closed");
}

TEST_F(WinPlayer, NextOpensTheNextEntryAndTheTimerPlaysIt) {
  Put("one.mp3", Frames(20));
  Put("two.mp3", Frames(20));
  Put("default.lst", std::string(playListHeader) + "\n2\none.mp3\ntwo.mp3\n");
  settings.playListPosition = 0;
  PlayListRefresh();
  EXPECT_STREQ(mp3Player.currentFile, "one.mp3");
  EXPECT_EQ(Field(1), "one.mp3");
  PlayerCommand(window_, 5283);
  EXPECT_EQ(playList.position, 1);
  EXPECT_EQ(mp3Player.state, PLAYER_OPENED);
  EXPECT_EQ(Field(1), "two.mp3");
  ASSERT_TRUE(PumpUntil([] { return timerFired > 0; }, 5000));
  EXPECT_EQ(mp3Player.state, PLAYER_PLAYING);
  // With Continue on, the end of two.mp3 wraps around to one.mp3.
  settings.continuePlaying = 1;
  ASSERT_TRUE(PumpUntil([] { return timerFired > 1; }, 20000));
  EXPECT_EQ(playList.position, 0);
  EXPECT_STREQ(mp3Player.currentFile, "one.mp3");
  EXPECT_EQ(mp3Player.state, PLAYER_PLAYING);
}

// Drives dialog 7514 from a second thread while the test's thread runs it.
DWORD WINAPI DriveDialog(LPVOID) {
  HWND dialog = nullptr;
  // Visible means WM_INITDIALOG has filled the lists.
  for (int i = 0; i < 500 && !(dialog && IsWindowVisible(dialog)); ++i) {
    Sleep(10);
    dialog = FindWindowA(nullptr, "Tarva - MP3 Playng list");
  }
  if (!dialog) return 1;
  HWND available = GetDlgItem(dialog, 100);
  HWND list = GetDlgItem(dialog, 101);
  // Add with nothing chosen on the left, then "two.mp3", then "TWO.MP3"
  // (another case of a listed name) by a double click.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(102, BN_CLICKED), 0);
  LVFINDINFOA find = {};
  find.flags = LVFI_STRING;
  find.psz = "two.mp3";
  const int at = int(SendMessageA(available, LVM_FINDITEMA, WPARAM(-1), LPARAM(&find)));
  LVITEMA item = {};
  item.stateMask = item.state = LVIS_SELECTED;
  SendMessageA(available, LVM_SETITEMSTATE, at, LPARAM(&item));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(102, BN_CLICKED), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(102, BN_CLICKED), 0);
  // Move it above one.mp3, and keep Continue off.
  SendMessageA(list, LVM_SETITEMSTATE, 1, LPARAM(&item));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(104, BN_CLICKED), 0);
  CheckDlgButton(dialog, 107, BST_UNCHECKED);
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  const bool selectDisabled = !IsWindowEnabled(GetDlgItem(dialog, 106));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return count == 2 && selectDisabled ? 0 : 2;
}

TEST_F(WinPlayer, PlayListDialogAddsMovesAndWrites) {
  Put("one.mp3", Frames(20));
  Put("two.mp3", Frames(20));
  Put("default.lst", std::string(playListHeader) + "\n1\none.mp3\n");
  files_.push_back(dir_ + "\\sound\\default.lst.new");
  settings.playListPosition = 0;
  settings.continuePlaying = 1;
  PlayListRefresh();
  HANDLE driver = CreateThread(nullptr, 0, DriveDialog, nullptr, 0, nullptr);
  ASSERT_TRUE(driver);
  EXPECT_EQ(PlayListDialog(window_), 1);
  WaitForSingleObject(driver, 5000);
  DWORD driven = 99;
  GetExitCodeThread(driver, &driven);
  CloseHandle(driver);
  EXPECT_EQ(driven, 0u);
  EXPECT_EQ(shownMessages,
            (std::vector<std::string>{"First you must select MP3 form the left List view!"}));

  HANDLE f = CreateFileA((dir_ + "\\sound\\default.lst").c_str(), GENERIC_READ, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  char text[512] = {};
  DWORD read = 0;
  ReadFile(f, text, sizeof text - 1, &read, nullptr);
  CloseHandle(f);
  EXPECT_EQ(std::string(text), std::string(playListHeader) + "\r\n2\r\ntwo.mp3\r\none.mp3\r\n");
  EXPECT_EQ(playList.count, 2);
  EXPECT_EQ(playList.position, 0);
  EXPECT_STREQ(mp3Player.currentFile, "two.mp3");
  EXPECT_EQ(Field(1), "two.mp3");
  EXPECT_EQ(settings.continuePlaying, 0);
}

TEST_F(WinPlayer, MissingFileShowsNone) {
  EXPECT_EQ(Mp3Open("missing.mp3"), PLAYER_CANT_OPEN);
  EXPECT_EQ(Field(1), "None");
  EXPECT_EQ(mp3Player.state, PLAYER_CLOSED);
  CopyBounded(mp3Player.currentFile, sizeof mp3Player.currentFile, "missing.mp3");
  PlayerCommand(window_, 5280);
  EXPECT_EQ(mp3Player.state, PLAYER_CLOSED);
}

}  // namespace
