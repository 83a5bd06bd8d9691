#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/report.h"
#include "app/settings.h"
#include "app/startup_win.h"
#include "chrome/chrome_win.h"
#include "chrome/commands.h"
#include "chrome/statusbar.h"
#include "chrome/toolbarpaint.h"
#include "resource.h"

namespace {

// hasCaption records only whether a caption was passed; the refusal messages are checked to come
// without one.
struct Message {
  std::string text;
  bool hasCaption;
  unsigned flags;
};
// These are globals because Recorder and HostProc are plain callbacks with no test object to
// reach; SetUp clears both.
std::vector<Message> messages;
std::vector<uint16_t> hostCommands;

int Recorder(void*, const char* text, const char* caption, unsigned flags) {
  messages.push_back({text, caption != nullptr, flags});
  return RPT_IDOK;
}

// Stands in for the main window: routes what the main window will route.
LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Measure and draw fall through to DefWindowProcA when the chrome does not claim the item.
  // Commands other than the four bar commands return 0 after being recorded, so tool bar clicks
  // can be observed without any effect.
  switch (m) {
    case WM_MEASUREITEM:
      if (ChromeMeasureItem(w, wp, lp)) return TRUE;
      break;
    case WM_DRAWITEM:
      if (ChromeDrawItem(w, wp, lp)) return TRUE;
      break;
    case WM_MENUSELECT:
      return ChromeMenuSelect(w, wp, lp);
    case WM_SIZE:
      ChromeLayout(LOWORD(lp));
      return 0;
    case WM_COMMAND: {
      const uint16_t id = LOWORD(wp);
      hostCommands.push_back(id);
      if (id == COMMAND_TOOL_BAR || id == COMMAND_MENU_BAR || id == COMMAND_STATUS_BAR ||
          id == COMMAND_TOOL_BAR_MANAGER)
        return ChromeCommand(w, id);
      return 0;
    }
  }
  return DefWindowProcA(w, m, wp, lp);
}

class Chrome : public testing::Test {
 protected:
  // Registered once per suite, since registering the same class name a second time fails.
  static void SetUpTestSuite() {
    appInstance = GetModuleHandleA(nullptr);
    RegisterToolBarClass(appInstance);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = appInstance;
    wc.lpszClassName = "ChromeTestHost";
    RegisterClassA(&wc);
  }
  void SetUp() override {
    messages.clear();
    hostCommands.clear();
    BindMessageSeam(Recorder, nullptr);
    ResetSettings();
    toolBarShown = 1;
    toolBar.custom.count = 0;
    ResetStatusBar(statusBar);
    host_ = CreateWindowExA(0, "ChromeTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            800, 400, nullptr, nullptr, appInstance, nullptr);
    ASSERT_NE(nullptr, host_);
    ASSERT_TRUE(ChromeCreate(host_));
    RECT rc;
    GetClientRect(host_, &rc);
    // Runs the layout for the host's client width now that the bars exist.
    ChromeLayout(rc.right);
  }
  void TearDown() override {
    DestroyWindow(host_);
    // DestroyWindow takes the status bar down with its host. The global is cleared so it does not
    // keep a destroyed handle into the next test.
    statusBarWindow = nullptr;
  }
  static bool Checked(uint16_t id) {
    return (GetMenuState(chromeMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  // Searches toolBar.records in order for the id and returns its index, or -1 when no record has
  // it.
  static int Record(uint16_t id) {
    for (int i = 0; i < toolBar.recordCount; ++i)
      if (toolBar.records[i].id == id) return i;
    return -1;
  }
  HWND host_ = nullptr;
};

TEST_F(Chrome, ResourcesMatchTheCommandTable) {
  // Resource type 10 is RT_RCDATA. Its raw bytes must equal what BuildDefinitionBytes produces.
  // Each command's string resource must equal its tip, or be empty when it has none, and each
  // command's bitmap must load.
  HRSRC found =
      FindResourceA(appInstance, MAKEINTRESOURCEA(IDR_TOOLBAR_DEFINITION), MAKEINTRESOURCEA(10));
  ASSERT_NE(nullptr, found);
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(appInstance, found)));
  std::vector<uint8_t> bytes(data, data + SizeofResource(appInstance, found));
  EXPECT_EQ(BuildDefinitionBytes(), bytes);

  auto text = [](unsigned id) {
    char buf[256] = {};
    LoadStringA(appInstance, id, buf, sizeof buf);
    return std::string(buf);
  };
  for (size_t i = 0; i < definitionTableCount; ++i) {
    const CommandInfo& c = definitionTable[i];
    EXPECT_EQ(c.tip ? c.tip : "", text(c.id)) << c.id;
    HANDLE bitmap = LoadImageA(appInstance, MAKEINTRESOURCEA(c.bitmap), IMAGE_BITMAP, 0, 0, 0);
    EXPECT_NE(nullptr, bitmap) << "bitmap " << c.bitmap;
    if (bitmap) DeleteObject(bitmap);
  }
  EXPECT_EQ("Show or hide Tool bar", text(COMMAND_TOOL_BAR));
  EXPECT_EQ("Previous MP3 from the playing list.", text(COMMAND_PREVIOUS_MP3));
  EXPECT_EQ("Search for a word/s", text(STRING_SEARCH_TIP));
  for (unsigned id = 1900; id <= 1910; ++id) {
    HANDLE key = LoadImageA(appInstance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0);
    EXPECT_NE(nullptr, key) << id;
    if (key) DeleteObject(key);
  }
}

TEST_F(Chrome, MenuHasTheGroupsAndChecksFollowUpdateCommandCheck) {
  ASSERT_EQ(chromeMenu, GetMenu(host_));
  ASSERT_EQ(8, GetMenuItemCount(chromeMenu));
  // Each pop-up holds its group's commands in order, without UpLevel.
  int group = -1, item = 0;
  // A group entry starts the next pop-up and checks the item count of the one before it. UpLevel
  // entries are counted in no pop-up, so item positions skip them.
  for (size_t i = 0; i < definitionTableCount; ++i) {
    const CommandInfo& c = definitionTable[i];
    if (c.kind == DEF_KIND_GROUP) {
      if (group >= 0) {
        EXPECT_EQ(item, GetMenuItemCount(GetSubMenu(chromeMenu, group))) << group;
      }
      ++group;
      item = 0;
    } else if (c.id != COMMAND_UP_LEVEL) {
      EXPECT_EQ(c.id, GetMenuItemID(GetSubMenu(chromeMenu, group), item)) << c.name;
      ++item;
    }
  }
  MENUITEMINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  GetMenuItemInfoA(chromeMenu, 0, TRUE, &info);
  EXPECT_TRUE(info.fType & MFT_OWNERDRAW);

  // After ResetSettings, book view and the status bar are checked. List and book view act as a
  // pair: checking one clears the other and sets the list view record's state to 1. Full screen
  // toggles on each call.
  EXPECT_TRUE(Checked(COMMAND_BOOK_VIEW));
  EXPECT_FALSE(Checked(COMMAND_LIST_VIEW));
  EXPECT_TRUE(Checked(COMMAND_STATUS_BAR));
  EXPECT_FALSE(Checked(COMMAND_FULL_SCREEN));
  UpdateCommandCheck(COMMAND_LIST_VIEW);
  EXPECT_TRUE(Checked(COMMAND_LIST_VIEW));
  EXPECT_FALSE(Checked(COMMAND_BOOK_VIEW));
  EXPECT_EQ(1, toolBar.records[Record(COMMAND_LIST_VIEW)].state);
  UpdateCommandCheck(COMMAND_BOOK_VIEW);
  EXPECT_TRUE(Checked(COMMAND_BOOK_VIEW));
  EXPECT_FALSE(Checked(COMMAND_LIST_VIEW));
  UpdateCommandCheck(COMMAND_FULL_SCREEN);
  EXPECT_TRUE(Checked(COMMAND_FULL_SCREEN));
  UpdateCommandCheck(COMMAND_FULL_SCREEN);
  EXPECT_FALSE(Checked(COMMAND_FULL_SCREEN));

  // Owner-drawn items measure from their names.
  MEASUREITEMSTRUCT mis = {};
  mis.CtlType = ODT_MENU;
  MENUITEMINFOA data = {};
  data.cbSize = sizeof data;
  data.fMask = MIIM_DATA;
  GetMenuItemInfoA(GetSubMenu(chromeMenu, 0), COMMAND_EXIT, FALSE, &data);
  // The item data comes from the Exit item, so it measures from that name. Data the chrome does
  // not know makes it return false, and the host then falls back to DefWindowProcA.
  mis.itemData = data.dwItemData;
  ASSERT_TRUE(ChromeMeasureItem(host_, 0, reinterpret_cast<LPARAM>(&mis)));
  EXPECT_GT(mis.itemWidth, 24u);
  EXPECT_GT(mis.itemHeight, 5u);
  mis.itemData = 12345;  // someone else's item
  EXPECT_FALSE(ChromeMeasureItem(host_, 0, reinterpret_cast<LPARAM>(&mis)));
}

// With the menu bar hidden, hiding the tool bar is refused with a stop icon and no caption, and
// the tool bar stays visible.
TEST_F(Chrome, ToolBarCannotGoWhileTheMenuBarIsHidden) {
  SendMessageA(host_, WM_COMMAND, COMMAND_MENU_BAR, 0);
  ASSERT_EQ(0, settings.menuBarShown);
  EXPECT_EQ(nullptr, GetMenu(host_));
  EXPECT_FALSE(Checked(COMMAND_MENU_BAR));
  EXPECT_TRUE(messages.empty());

  SendMessageA(host_, WM_COMMAND, COMMAND_TOOL_BAR, 0);
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ("You can't disable Tool bar and the Menu Bar", messages[0].text);
  EXPECT_FALSE(messages[0].hasCaption);
  EXPECT_EQ(static_cast<unsigned>(RPT_ICONSTOP), messages[0].flags);
  EXPECT_EQ(1, toolBarShown);
  EXPECT_TRUE(IsWindowVisible(toolBarWindow));

  SendMessageA(host_, WM_COMMAND, COMMAND_MENU_BAR, 0);  // back again
  EXPECT_EQ(chromeMenu, GetMenu(host_));
  EXPECT_TRUE(Checked(COMMAND_MENU_BAR));
}

TEST_F(Chrome, MenuBarCannotGoWhileTheToolBarIsHidden) {
  SendMessageA(host_, WM_COMMAND, COMMAND_TOOL_BAR, 0);
  ASSERT_EQ(0, toolBarShown);
  EXPECT_FALSE(IsWindowVisible(toolBarWindow));
  RECT status;
  GetWindowRect(statusBarWindow, &status);
  POINT top = {status.left, status.top};
  ScreenToClient(host_, &top);
  // Without the tool bar the status bar moves to y 0; with the tool bar back it sits at
  // TB_STRIP_HEIGHT.
  EXPECT_EQ(0, top.y) << "status bar moves up to the top";

  SendMessageA(host_, WM_COMMAND, COMMAND_MENU_BAR, 0);
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ("You can't disable Toolbar and the MenuBar", messages[0].text);
  EXPECT_FALSE(messages[0].hasCaption);
  EXPECT_EQ(static_cast<unsigned>(RPT_ICONSTOP), messages[0].flags);
  EXPECT_EQ(chromeMenu, GetMenu(host_));
  EXPECT_TRUE(Checked(COMMAND_MENU_BAR));

  SendMessageA(host_, WM_COMMAND, COMMAND_TOOL_BAR, 0);
  EXPECT_TRUE(IsWindowVisible(toolBarWindow));
  GetWindowRect(statusBarWindow, &status);
  top = {status.left, status.top};
  ScreenToClient(host_, &top);
  EXPECT_EQ(TB_STRIP_HEIGHT, top.y);
}

TEST_F(Chrome, ClickingAButtonSendsItsCommandToTheMainWindow) {
  ASSERT_NE(nullptr, toolBarWindow);
  auto click = [](int x, int y) {
    SendMessageA(toolBarWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(toolBarWindow, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  };
  // Slot 0 of the custom list sends COMMAND_LANGUAGES. x = 3 * TB_SLOT_WIDTH - 1 falls in the gap
  // after slot 2 and sends nothing.
  click(10, 20);  // slot 0 of the custom list: Trans
  ASSERT_EQ(1u, hostCommands.size());
  EXPECT_EQ(COMMAND_LANGUAGES, hostCommands[0]);
  click(3 * TB_SLOT_WIDTH - 1, 20);  // the gap after slot 2
  EXPECT_EQ(1u, hostCommands.size());

  // A group button shows its list instead of reaching the main window.
  SendMessageA(toolBarWindow, WM_RBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(LIST_GROUPS, toolBar.current);
  click(2 * TB_SLOT_WIDTH + 10, 20);  // View
  EXPECT_EQ(1u, hostCommands.size());
  ASSERT_EQ(2, toolBar.current);
  click(10, 20);  // MenuBar: a check command goes at once and the bar hides the menu
  ASSERT_EQ(2u, hostCommands.size());
  EXPECT_EQ(COMMAND_MENU_BAR, hostCommands[1]);
  EXPECT_EQ(0, settings.menuBarShown);
  EXPECT_EQ(0, toolBar.records[Record(COMMAND_MENU_BAR)].state);

  // The button pictures carry the key and the white name.
  const std::vector<uint8_t>& pictures = ToolBarPictures();
  // Each picture is PICTURE_BYTES long at its record's index, with 3 bytes per pixel and
  // PICTURE_STRIDE bytes per row. The key is looked for in columns 42 to 57 of the top 13 rows.
  // The name is bright white pixels from row 32 down. The icon is the 32 by 32 block starting at
  // (2, 2).
  const uint8_t* copySel = pictures.data() + Record(COMMAND_COPY_SELECTION) * PICTURE_BYTES;
  int keyPixels = 0, namePixels = 0, iconPixels = 0;
  for (int y = 0; y < TB_BUTTON_HEIGHT; ++y)
    for (int x = 0; x < TB_BUTTON_WIDTH; ++x) {
      const uint8_t* p = copySel + y * PICTURE_STRIDE + x * 3;
      if (IsTransparent(p)) continue;
      if (y < 13 && x >= 42 && x < 58) ++keyPixels;
      if (y >= 32) namePixels += p[0] > 220 && p[1] > 220 && p[2] > 220;
      if (y >= 2 && y < 34 && x >= 2 && x < 34) ++iconPixels;
    }
  EXPECT_GT(keyPixels, 20);
  EXPECT_GT(namePixels, 10);
  EXPECT_GT(iconPixels, 100);
}

TEST_F(Chrome, StatusBarStoresAndPaintsItsFields) {
  // A 200-character text is kept as its first 127 characters. The last field ends at the client
  // width, and field 0 ends two quarters before it: for a width of 784, 784 - 2 * 196 = 392.
  SetStatusText(std::string(200, 'w').c_str(), 3, 1);
  EXPECT_EQ(127u, std::strlen(statusBar.text[3]));
  SetStatusText("Searching case: 1 out of 9", 0, 1);
  EXPECT_STREQ("Searching case: 1 out of 9", statusBar.text[0]);
  RECT rc;
  GetClientRect(host_, &rc);
  EXPECT_EQ(rc.right, statusBar.ends[4]);
  EXPECT_EQ(rc.right - 2 * (rc.right / 4), statusBar.ends[0]);

  // Paint every field into a DIB and look at it.
  const int w = rc.right, h = STATUS_BAR_HEIGHT;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A negative height makes the DIB top-down, so memory row y is screen row y. The 0x55 fill
  // differs from both black and the 0xC0C0C0 fill, and px masks off the unused top byte.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(nullptr, dib);
  HGDIOBJ old = SelectObject(dc, dib);
  std::memset(bits, 0x55, static_cast<size_t>(w) * h * 4);
  PaintStatusBar(dc, STATUS_ALL_FIELDS);
  GdiFlush();
  auto px = [&](int x, int y) { return static_cast<uint32_t*>(bits)[y * w + x] & 0xFFFFFF; };
  EXPECT_EQ(0u, px(0, 12)) << "left border";
  EXPECT_EQ(0u, px(statusBar.ends[0], 12)) << "border of field 1";
  EXPECT_EQ(0xC0C0C0u, px(1, 1)) << "field fill";
  int dark = 0;
  for (int y = 2; y < h - 2; ++y)
    for (int x = 3; x < statusBar.ends[0] - 1; ++x) dark += px(x, y) == 0;
  EXPECT_GT(dark, 40) << "field 0 shows its text";
  int darkInField2 = 0;
  for (int y = 2; y < h - 2; ++y)
    for (int x = statusBar.ends[1] + 2; x < statusBar.ends[2] - 1; ++x)
      darkInField2 += px(x, y) == 0;
  EXPECT_EQ(0, darkInField2) << "field 2 is empty";
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);

  // A highlighted menu item puts its tip in field 0; a pop-up does not.
  ChromeMenuSelect(host_, MAKEWPARAM(COMMAND_EXIT, MF_OWNERDRAW),
                   reinterpret_cast<LPARAM>(GetSubMenu(chromeMenu, 0)));
  EXPECT_STREQ("Exit program", statusBar.text[0]);
  ChromeMenuSelect(host_, MAKEWPARAM(0, MF_POPUP | MF_OWNERDRAW),
                   reinterpret_cast<LPARAM>(chromeMenu));
  EXPECT_STREQ("Exit program", statusBar.text[0]);

  // Hidden, the status bar takes no text.
  SendMessageA(host_, WM_COMMAND, COMMAND_STATUS_BAR, 0);
  EXPECT_FALSE(IsWindowVisible(statusBarWindow));
  EXPECT_FALSE(Checked(COMMAND_STATUS_BAR));
  SetStatusText("ignored", 0, 1);
  EXPECT_STREQ("Exit program", statusBar.text[0]);
}

// Drives the modal manager from a timer inside its own message loop.
HWND managerDialog;
char managerCaption[64];
// ShowToolBarManager is modal and returns only when its dialog closes. A thread timer fires inside
// the dialog's own message loop and drives it. The timer is killed first so it fires only once.
// The click point is given in strip coordinates and mapped into the dialog's coordinates before
// the move and press are sent, and IDOK then closes the dialog.
void CALLBACK DriveManager(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  managerDialog = FindWindowA(nullptr, "Tarva - Toolbar manager");
  if (!managerDialog) return;
  GetWindowTextA(managerDialog, managerCaption, sizeof managerCaption);
  HWND strip = GetDlgItem(managerDialog, IDC_TBM_STRIP);
  // Click the first button (Trans) off, then Notes (position of 5500) on.
  POINT p = {MANAGER_LEFT + 10, 20};
  MapWindowPoints(strip, managerDialog, &p, 1);
  SendMessageA(managerDialog, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  SendMessageA(managerDialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageA(managerDialog, WM_COMMAND, IDOK, 0);
}

TEST_F(Chrome, ManagerDialogTakesAButtonOff) {
  // The manager returns 1 after the first custom button, Trans, is taken off. The count drops by
  // one, and global options becomes the first custom item. The bar is left showing the custom
  // list.
  const int before = toolBar.custom.count;
  ASSERT_EQ(COMMAND_LANGUAGES, toolBar.records[toolBar.custom.items[0]].id);
  SetTimer(nullptr, 0, 50, DriveManager);
  EXPECT_EQ(1, ShowToolBarManager(host_));
  EXPECT_STREQ("Tarva - Toolbar manager", managerCaption);
  EXPECT_EQ(before - 1, toolBar.custom.count);
  EXPECT_EQ(COMMAND_GLOBAL_OPTIONS, toolBar.records[toolBar.custom.items[0]].id);
  EXPECT_EQ(LIST_CUSTOM, toolBar.current);
}

}  // namespace
