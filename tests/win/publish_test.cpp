// The HTML export dialog, the folder browser, the help window and the names
// window, driven by messages.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "help/helptopic.h"
#include "help/helpwnd_win.h"
#include "publish/htmlexport.h"
#include "publish/htmlexport_win.h"
#include "resource.h"
#include "shot.h"
#include "side/folder_win.h"
#include "side/names_win.h"

namespace {

namespace fs = std::filesystem;

// Each text the code under test reports through the seam lands here; tests clear it before the
// step they check, so only that step's messages count.
std::vector<std::string> messages;
// Bound with BindMessageSeam in place of the message box: it keeps the text, ignores owner,
// caption and flags, and answers RPT_IDOK so the code goes on as if OK were pressed.
int Recorder(void*, const char* text, const char*, unsigned) {
  messages.push_back(text);
  return RPT_IDOK;
}

// One owner window for every dialog in these tests, made on the first call; the static initialiser
// runs once, so the class is registered once, and without WS_VISIBLE the window stays hidden.
HWND Host() {
  static HWND host = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PublishTestHost";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                           nullptr, nullptr, wc.hInstance, nullptr);
  }();
  return host;
}

// Reads a control's text into a zeroed 2048-byte buffer; longer text comes back cut short.
std::string Text(HWND dialog, int id) {
  char text[2048] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Handles every queued message of the thread without waiting, so work a window posted to itself
// has run before the next check.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// A fresh folder under the temporary folder, removed afterwards.
struct Scratch {
  fs::path path;
  // Anything left under the name by an earlier run is removed before the folder is made, so each
  // test starts empty; the error_code overload keeps a missing folder from throwing, while
  // create_directories still throws if it fails.
  explicit Scratch(const char* name) {
    path = fs::temp_directory_path() / name;
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::create_directories(path);
  }
  // Removal with an error_code, so a folder still in use cannot throw from the destructor.
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  // The folder as a native path string, the form the dialogs take and show.
  std::string Win() const { return path.string(); }
};


// ---- Names window ---------------------------------------------------------

int SelectedRow(HWND list) {
  // LVM_GETNEXTITEM searching from -1 starts at the top, so this gives the first selected row, or
  // -1 when none is selected.
  return static_cast<int>(
      SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Sets both the selected and focused bits, as a click would; the test then expects the dialog to
// have followed the change into settings.namesEntry and into the text box.
void Select(HWND list, int row) {
  LVITEMA state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

TEST(NamesWindow, ListsTheNamesAndRemembersTheSelection) {
  // Set before the dialog is made, because the dialog reads the remembered row when it opens.
  settings.namesEntry = 9;
  HWND dialog =
      CreateDialogParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_NAMES), Host(), NamesDialogProc, 0);
  ASSERT_NE(nullptr, dialog);
  HWND list = GetDlgItem(dialog, IDC_NAMES_LIST);
  EXPECT_EQ(100, SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // The remembered row opens selected; entries 10-99 start with a blank.
  EXPECT_EQ(9, SelectedRow(list));
  // find returning 0 means the text starts with the entry, not merely contains it.
  EXPECT_EQ(0u, Text(dialog, IDC_NAMES_TEXT).find(" AL-JABBARU\nThe Compeller\n"));

  Select(list, 0);
  // The new row is written back at once, without closing the dialog.
  EXPECT_EQ(0, settings.namesEntry);
  EXPECT_EQ(0u, Text(dialog, IDC_NAMES_TEXT).find("ALLAH\nGod\n"));
  Select(list, 99);
  EXPECT_EQ(99, settings.namesEntry);
  EXPECT_EQ(0u, Text(dialog, IDC_NAMES_TEXT).find(". AS-SABURU\nThe Patient\n"));
  // Shown and painted first, so the screenshot captures the window's contents.
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
  SaveWindowShot(dialog, "names");
  // The close box ends with 1 (and OK with 0, as a modal dialog).
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  // The dialog is destroyed here whatever WM_CLOSE did, so the second creation below starts fresh.
  DestroyWindow(dialog);

  // A row the list does not have (a damaged settings file) opens on the first.
  settings.namesEntry = 500;
  dialog =
      CreateDialogParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_NAMES), Host(), NamesDialogProc, 0);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(0, SelectedRow(GetDlgItem(dialog, IDC_NAMES_LIST)));
  // The out-of-range value is not only ignored but corrected to 0 in the settings.
  EXPECT_EQ(0, settings.namesEntry);
  DestroyWindow(dialog);
}

TEST(NamesWindow, EveryNameHasItsOwnPicture) {
  // Raw pixels of each picture seen so far; a failed insert marks a picture that repeats an
  // earlier one.
  std::set<std::vector<uint8_t>> seen;
  // The 100 pictures are consecutive bitmap resources starting at IDB_NAME_FIRST.
  for (int id = IDB_NAME_FIRST; id < IDB_NAME_FIRST + 100; ++id) {
    // LR_CREATEDIBSECTION keeps the image as a DIB section, so GetObject below can hand out its
    // raw bits.
    HBITMAP picture = static_cast<HBITMAP>(LoadImageA(ChromeInstance(), MAKEINTRESOURCEA(id),
                                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(nullptr, picture) << id;
    DIBSECTION dib = {};
    // GetObject fills a whole DIBSECTION only for a DIB section, so this also checks that the
    // image loaded as one.
    ASSERT_EQ(static_cast<int>(sizeof dib), GetObjectA(picture, sizeof dib, &dib)) << id;
    EXPECT_EQ(32, dib.dsBm.bmWidth) << id;
    EXPECT_EQ(32, dib.dsBm.bmHeight) << id;
    // At one byte per pixel, a row is 32 bytes, already a multiple of four, so 32*32 bytes cover
    // the image with no row padding.
    EXPECT_EQ(8, dib.dsBmih.biBitCount) << id;
    const uint8_t* bits = static_cast<const uint8_t*>(dib.dsBm.bmBits);
    std::vector<uint8_t> pixels(bits, bits + 32 * 32);
    // Ink: a fair part of the square is the name's letters.
    int ink = 0;
    // Each byte above 128 counts as ink; more than 40 of the 1024 must be.
    for (uint8_t p : pixels) ink += p > 128;
    EXPECT_GT(ink, 40) << id;
    EXPECT_TRUE(seen.insert(pixels).second) << id << " repeats another picture";
    DeleteObject(picture);
  }
}

// ---- HTML export dialog ---------------------------------------------------

class HtmlDialog : public ::testing::Test {
 protected:
  // Every input the dialog fills its controls from is put into a known state before the dialog is
  // created.
  void SetUp() override {
    messages.clear();
    BindMessageSeam(Recorder, nullptr);
    CopyBounded(appTitle, sizeof appTitle, "TARVA 8.24");
    CopyBounded(settings.htmlDestination, sizeof settings.htmlDestination, "C:\\www\\quran");
    CopyBounded(settings.htmlBackgroundImage, sizeof settings.htmlBackgroundImage, "");
    // Expected back as the combo's selected index 2.
    settings.htmlLevel = 2;
    settings.htmlSearchForm = 1;
    // With every color at 0, a text color of 0 matches the background; the cases below set the
    // text to 0xFFFFFF where they must get past that check.
    for (int i = 0; i < HTML_COLORS; ++i) settings.htmlColors[i] = 0;
    // An empty face name makes the dialog pick its default, checked below as Arial 10.
    htmlFont.faceName[0] = 0;
    dialog = CreateDialogParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_HTML_EXPORT), Host(),
                                HtmlExportDialogProc, 0);
    ASSERT_NE(nullptr, dialog);
  }
  void TearDown() override {
    // dialog stays null when the ASSERT in SetUp failed.
    if (dialog) DestroyWindow(dialog);
  }
  HWND dialog = nullptr;
};

TEST_F(HtmlDialog, OpensWithTheSettingsAndTheLevels) {
  EXPECT_EQ("C:\\www\\quran", Text(dialog, IDC_HTML_DESTINATION));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_HTML_SEARCH_FORM));
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dialog, IDC_HTML_TEST));
  HWND combo = GetDlgItem(dialog, IDC_HTML_LEVEL);
  ASSERT_EQ(10, SendMessageA(combo, CB_GETCOUNT, 0, 0));
  char entry[32] = {};
  SendMessageA(combo, CB_GETLBTEXT, 9, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ("LEVEL 10", entry);
  EXPECT_EQ(2, SendMessageA(combo, CB_GETCURSEL, 0, 0));
  // An emptied face name comes back as Arial 10.
  EXPECT_STREQ("Arial", htmlFont.faceName);
  EXPECT_EQ(-10, htmlFont.height);
  EXPECT_EQ("Arial, 10 pt", Text(dialog, IDC_HTML_FONT_NAME));
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
  SaveWindowShot(dialog, "html-export");
}

// Each refused case must give exactly one message and leave the dialog open, so the user's choices
// survive a refused Create.
TEST_F(HtmlDialog, CreateRefusesBadChoicesAndStays) {
  struct Case {
    const char* destination;
    uint32_t text;
    const char* message;
  } cases[] = {
      {"", 0xFFFFFF, "You must select an directory where to place all HTML files"},
      {"C:\\www\\quran", 0, "Background and Text color can not be the same."},
  };
  for (const Case& c : cases) {
    messages.clear();
    SetDlgItemTextA(dialog, IDC_HTML_DESTINATION, c.destination);
    // The image field is emptied each time, so a background image plays no part in either case.
    SetDlgItemTextA(dialog, IDC_HTML_IMAGE, "");
    settings.htmlColors[HTML_TEXT] = c.text;
    // IDOK with no control handle acts as a press of Create.
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(1u, messages.size()) << c.message;
    EXPECT_EQ(c.message, messages[0]);
    EXPECT_TRUE(IsWindow(dialog));
  }
  // No level chosen: level 0 and its message.
  messages.clear();
  settings.htmlColors[HTML_TEXT] = 0xFFFFFF;
  SetDlgItemTextA(dialog, IDC_HTML_DESTINATION, "C:\\www\\quran");
  // CB_SETCURSEL with -1 clears the selection, so the dialog's read of the level fails.
  SendDlgItemMessageA(dialog, IDC_HTML_LEVEL, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ("Can't get directory LEVEL from the combo box", messages[0]);
  // The failed read leaves the level at 0, not the 2 set in SetUp.
  EXPECT_EQ(0, settings.htmlLevel);
}

// ---- Folder browser ---------------------------------------------------------

TEST(FolderBrowser, ListsSubFoldersAndCreatesNewOnes) {
  messages.clear();
  BindMessageSeam(Recorder, nullptr);
  Scratch scratch("tarva-folder-test");
  // Two folders and one file: the listing below must hold the folders only.
  fs::create_directory(scratch.path / "alpha");
  fs::create_directory(scratch.path / "beta");
  {
    FILE* f = std::fopen((scratch.path / "file.txt").string().c_str(), "wb");
    if (f) std::fclose(f);
  }
  const std::string start = scratch.Win();
  // The start folder goes in as lParam; start outlives the dialog, so the pointer stays valid.
  HWND dialog = CreateDialogParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_FOLDER_BROWSER), Host(),
                                   FolderDialogProc, reinterpret_cast<LPARAM>(start.c_str()));
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(start, Text(dialog, IDC_FB_PATH));
  HWND list = GetDlgItem(dialog, IDC_FB_FOLDERS);
  std::vector<std::string> rows;
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char row[MAX_PATH] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
    rows.push_back(row);
  }
  // ".." comes first, then the folders in name order, and the file is absent.
  EXPECT_EQ((std::vector<std::string>{"..", "alpha", "beta"}), rows);
  EXPECT_GT(SendDlgItemMessageA(dialog, IDC_FB_DRIVES, CB_GETCOUNT, 0, 0), 0);

  // Double-clicking a folder enters it.
  SendMessageA(list, LB_SETCURSEL, 2, 0);
  // Built like the list's own notification: the list id in the low word, LBN_DBLCLK in the high
  // word and the list handle as lParam.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_FB_FOLDERS, LBN_DBLCLK),
               reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(start + "\\beta", Text(dialog, IDC_FB_PATH));

  // Create New makes the folder and goes into it; a second time it exists.
  SetDlgItemTextA(dialog, IDC_FB_NEW_NAME, "Gamma");
  // A success shows no message and moves the path into the new folder.
  SendMessageA(dialog, WM_COMMAND, IDC_FB_CREATE, 0);
  EXPECT_TRUE(fs::is_directory(scratch.path / "beta" / "Gamma"));
  EXPECT_EQ(start + "\\beta\\Gamma", Text(dialog, IDC_FB_PATH));
  EXPECT_TRUE(messages.empty());
  SendMessageA(list, LB_SETCURSEL, 0, 0);  // ".."
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_FB_FOLDERS, LBN_DBLCLK),
               reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(start + "\\beta", Text(dialog, IDC_FB_PATH));
  // An existing name, a name with a backslash and an empty name each get one and the same message.
  for (const char* name : {"Gamma", "a\\b", ""}) {
    messages.clear();
    SetDlgItemTextA(dialog, IDC_FB_NEW_NAME, name);
    SendMessageA(dialog, WM_COMMAND, IDC_FB_CREATE, 0);
    ASSERT_EQ(1u, messages.size()) << name;
    EXPECT_EQ("Directory already exsist or disk isn't writeable.", messages[0]);
  }

  // OK needs a folder.
  messages.clear();
  // An empty path is refused even though the list still shows folders.
  SetDlgItemTextA(dialog, IDC_FB_PATH, "");
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ("You must select a directory. Example C:\\", messages[0]);
  DestroyWindow(dialog);
}

// What the chrome does before help is bound, put back for the tests after.
void NoHelp(int) {}
// Loads the string numbered by the topic, cut to 127 characters, into the status bar.
void StringTableTip(int topic) {
  char text[128] = {};
  LoadStringA(ChromeInstance(), static_cast<UINT>(topic), text, sizeof text);
  SetStatusText(text, 0, 1);
}

// ---- Help window --------------------------------------------------------------

TEST(HelpWindow, ShowsTopicsFromTheMenuAndCloses) {
  messages.clear();
  BindMessageSeam(Recorder, nullptr);
  Scratch scratch("tarva-help-test");
  {
    // Written into the scratch folder, which becomes installDirectory below, so help reads this
    // file.
    FILE* f = std::fopen((scratch.path / "tarvahlp.txt").string().c_str(), "wb");
    ASSERT_NE(nullptr, f);
    // Each topic is "{number}" with its title on the same line, then body lines, closed by "}";
    // the title goes to the band, and the body lines are joined by "\r\n" with no trailing break,
    // as checked below.
    std::fputs(
        "NOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN\n"
        "{0}General\nLine one\nLine two\n}\n{5304}Html\nPages\n}\n"
        "{5630}Troubleshooting\nFonts\n}\n",
        f);
    std::fclose(f);
  }
  CopyBounded(installDirectory, sizeof installDirectory, scratch.Win().c_str());
  // The class must exist before ChromeShowHelp can create the window.
  ASSERT_TRUE(RegisterHelpClass(ChromeInstance()));
  BindHelpWin32();
  // The host serves as the main window that owns help.
  mainWindow = Host();

  ChromeShowHelp(5304);  // as a dialog's Help button does
  ASSERT_NE(nullptr, helpWindow);
  char name[16] = {};
  GetClassNameA(helpWindow, name, sizeof name);
  EXPECT_STREQ("HQHELP", name);
  EXPECT_EQ("Html", Text(helpWindow, IDC_HELP_BAND));
  EXPECT_EQ("Pages", Text(helpWindow, IDC_HELP_TEXT));

  // The test expects command 5600 to bring up topic 0.
  HelpCommand(Host(), 5600, 0, 0);
  EXPECT_EQ("General", Text(helpWindow, IDC_HELP_BAND));
  EXPECT_EQ("Line one\r\nLine two", Text(helpWindow, IDC_HELP_TEXT));

  // The menu ends with "See also:" and its Troubleshooting item.
  HMENU menu = GetMenu(helpWindow);
  ASSERT_NE(nullptr, menu);
  // The "See also:" item is found by position, as the last item.
  const int last = GetMenuItemCount(menu) - 1;
  char label[32] = {};
  GetMenuStringA(menu, static_cast<UINT>(last), label, sizeof label, MF_BYPOSITION);
  EXPECT_STREQ("See also:", label);
  HMENU seeAlso = GetSubMenu(menu, last);
  EXPECT_EQ(static_cast<UINT>(HELP_TROUBLESHOOTING), GetMenuItemID(seeAlso, 0));
  // Sent by hand with the item id in the low word and MF_STRING in the high word: merely
  // highlighting the item switches the topic, with no WM_COMMAND.
  SendMessageA(helpWindow, WM_MENUSELECT, MAKEWPARAM(HELP_TROUBLESHOOTING, MF_STRING),
               reinterpret_cast<LPARAM>(seeAlso));
  EXPECT_EQ("Troubleshooting", Text(helpWindow, IDC_HELP_BAND));
  UpdateWindow(helpWindow);
  SaveWindowShot(helpWindow, "help");

  DestroyWindow(helpWindow);
  Pump();
  // helpWindow is reset once the window is destroyed, so the next request makes a new one.
  EXPECT_EQ(nullptr, helpWindow);
  ChromeShowHelp(0);  // a new window for the next request
  ASSERT_NE(nullptr, helpWindow);
  DestroyWindow(helpWindow);
  EXPECT_TRUE(messages.empty());
  // Global bindings are put back so later tests see the chrome without help.
  mainWindow = nullptr;
  BindHelpShow(nullptr);
  BindChromeHelp(NoHelp, StringTableTip);
}

}  // namespace
