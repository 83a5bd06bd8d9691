/*
 * Tests FindDirectories, which sets installDirectory from the AppPath value under a given registry
 * key and sets userDataDirectory under the TMP folder. With no value, both become the current
 * directory. With a value, the user folder is made inside a fixed outer folder under TMP and is
 * reused on later starts. A TMP that blocks the folder, or that cannot be used, falls back to the
 * install folder, and only the second case shows a stop message. A last test runs a child process
 * that shows the fatal-error box and checks the box's text and the exit code.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "app/startup_win.h"
#include "child.h"

namespace {

// One call to the message seam; only whether a caption was passed is kept.
struct Recorded {
  void* owner;
  std::string text;
  bool hasCaption;
  unsigned flags;
};
std::vector<Recorded> recorded;

int Recorder(void* owner, const char* text, const char* caption, unsigned flags) {
  recorded.push_back({owner, text, caption != nullptr, flags});
  return RPT_IDOK;
}

std::string CurrentDirectory() {
  char buf[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, buf);
  return buf;
}

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled out
// first.
bool IsFolder(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A scratch temp folder and registry key of this test alone, so tests can
// run side by side and never touch the real AppPath.
class Directories : public testing::Test {
 protected:
  void SetUp() override {
    recorded.clear();
    BindMessageSeam(Recorder, nullptr);
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    // The process id keeps the folder and key apart from other runs.
    base_ = std::string(tmp) + "tarva-test-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(base_.c_str(), nullptr);
    key_ = "SOFTWARE\\TarvaTest\\" + std::to_string(GetCurrentProcessId());
    // TMP is saved because the tests change it to steer where the user folder goes.
    GetEnvironmentVariableA("TMP", oldTmp_, MAX_PATH);
  }
  void TearDown() override {
    SetEnvironmentVariableA("TMP", oldTmp_);
    // RegDeleteTreeA removes the key with everything below it.
    RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str());
    RemoveTree(base_);
  }
  void SetAppPath(const std::string& value) {
    HKEY k;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0,
                                             KEY_WRITE, nullptr, &k, nullptr));
    // REG_SZ with the terminating zero counted in the size.
    RegSetValueExA(k, "AppPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(k);
  }
  // Depth first, because RemoveDirectoryA removes only empty folders.
  static void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::string name = fd.cFileName;
        // In a do-while loop, continue still runs FindNextFileA.
        if (name == "." || name == "..") continue;
        std::string path = dir + "\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveTree(path);
        else
          DeleteFileA(path.c_str());
      } while (FindNextFileA(h, &fd));
      FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
  }
  std::string base_, key_;
  char oldTmp_[MAX_PATH] = {};
};

TEST_F(Directories, WithoutRegistryValueBothAreTheCurrentDirectory) {
  FindDirectories(key_.c_str());
  EXPECT_EQ(CurrentDirectory(), installDirectory);
  EXPECT_EQ(CurrentDirectory(), userDataDirectory);
  EXPECT_TRUE(recorded.empty());
}

TEST_F(Directories, WithRegistryValueMakesBothFoldersOnceAndKeepsThem) {
  SetAppPath("C:\\Program Files\\Tarva");
  // With no trailing backslash, FindDirectories must add one when it joins the names.
  SetEnvironmentVariableA("TMP", base_.c_str());  // no trailing backslash
  FindDirectories(key_.c_str());
  EXPECT_STREQ("C:\\Program Files\\Tarva", installDirectory);
  // The user folder is "Tarva" inside a fixed-name outer folder under TMP.
  const std::string outer = base_ + "\\6414A3D7-5DDF-4505-9960-E4FFCF45E7EE";
  EXPECT_EQ(outer + "\\Tarva", userDataDirectory);
  EXPECT_TRUE(IsFolder(outer + "\\Tarva"));

  // A second start finds both folders and makes nothing new.
  FILETIME before, after;
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder; its creation time is read.
  HANDLE h = CreateFileA(outer.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  GetFileTime(h, &before, nullptr, nullptr);
  CloseHandle(h);
  // The pause gives a remade folder a later creation time.
  Sleep(20);
  FindDirectories(key_.c_str());
  EXPECT_EQ(outer + "\\Tarva", userDataDirectory);
  h = CreateFileA(outer.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  GetFileTime(h, &after, nullptr, nullptr);
  CloseHandle(h);
  // Equal creation times mean the outer folder was kept, not removed and made again.
  EXPECT_EQ(0, CompareFileTime(&before, &after));
  EXPECT_TRUE(recorded.empty());
}

TEST_F(Directories, TempPathEndingInBackslashGetsNoSecond) {
  SetAppPath("C:\\Tarva\\");  // the installer's trailing backslash is dropped too
  SetEnvironmentVariableA("TMP", (base_ + "\\").c_str());
  FindDirectories(key_.c_str());
  EXPECT_STREQ("C:\\Tarva", installDirectory);
  EXPECT_EQ(base_ + "\\6414A3D7-5DDF-4505-9960-E4FFCF45E7EE\\Tarva", userDataDirectory);
}

TEST_F(Directories, FolderThatCannotBeMadeFallsBackToInstallation) {
  SetAppPath("C:\\Tarva");
  // A file where the outer folder should be.
  const std::string blocker = base_ + "\\6414A3D7-5DDF-4505-9960-E4FFCF45E7EE";
  // CREATE_NEW makes a file under the outer folder's name, so making that folder fails.
  HANDLE h = CreateFileA(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  CloseHandle(h);
  SetEnvironmentVariableA("TMP", base_.c_str());
  FindDirectories(key_.c_str());
  // This fallback is silent, unlike the TMP one below.
  EXPECT_STREQ("C:\\Tarva", userDataDirectory);
  EXPECT_TRUE(recorded.empty());
}

TEST_F(Directories, UnusableTempPathShowsMessageAndUsesInstallation) {
  SetAppPath("C:\\Tarva");
  // A TMP of more than 260 characters.
  SetEnvironmentVariableA("TMP", ("C:\\" + std::string(300, 't')).c_str());  // longer than 260
  FindDirectories(key_.c_str());
  EXPECT_STREQ("C:\\Tarva", userDataDirectory);
  ASSERT_EQ(1u, recorded.size());
  EXPECT_EQ("Can't get temproary directory!", recorded[0].text);
  EXPECT_FALSE(recorded[0].hasCaption);
  EXPECT_EQ(nullptr, recorded[0].owner);
  // The message has no caption, no owner and a stop icon.
  EXPECT_EQ(unsigned(MB_ICONSTOP), recorded[0].flags);
}

// Reads the message box the child shows, then presses OK.
struct BoxSeen {
  std::string caption, text;
  bool found = false;
};

// Keeps the text of the last Static child that has any; returning TRUE goes on through all
// children.
BOOL CALLBACK CollectStatic(HWND child, LPARAM lp) {
  char cls[32], text[512];
  GetClassNameA(child, cls, sizeof cls);
  if (!lstrcmpiA(cls, "Static") && GetWindowTextA(child, text, sizeof text) > 0)
    reinterpret_cast<BoxSeen*>(lp)->text = text;
  return TRUE;
}

// Polls up to 300 times at 50 ms each, about 15 seconds, for a dialog-class window titled "Program
// terminated"; once found, it reads the text and posts IDOK so the child can end.
void WatchBox(DWORD, void* ctx) {
  auto* seen = static_cast<BoxSeen*>(ctx);
  for (int i = 0; i < 300 && !seen->found; ++i) {
    HWND box = FindWindowA("#32770", "Program terminated");
    if (box) {
      seen->found = true;
      seen->caption = "Program terminated";
      Sleep(100);  // let the box fill its controls
      EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(seen));
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    Sleep(50);
  }
}

TEST(ShowErrorChild, OpenFileMessageThenExitCodeOne) {
  BoxSeen seen;
  // The child runs the showerror scenario with a quoted path, and WatchBox presses OK.
  ChildResult r = RunChild("showerror \"C:\\data\\tarva.dat\"", WatchBox, &seen);
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(seen.found) << "no message box titled \"Program terminated\"";
  EXPECT_EQ("Unable to open the file:\n C:\\data\\tarva.dat", seen.text);
  EXPECT_EQ(1u, r.exitCode);
}

}  // namespace
