// The chapter list window over loaded texts: its rows, the search through
// the search box with the hit drawn in the search colour, keys added and
// deleted, the list font steps, the two finding dialogs, and the splitter
// of the main window.
#include <windows.h>

#include <commctrl.h>

#include <cwctype>
#include <string>

#include "app/mainwnd_win.h"
#include "app/startup_win.h"
#include "chrome/chrome_win.h"
#include "chrome/commands.h"
#include "find/chapterlist_win.h"
#include "find/finddialogs_win.h"
#include "find/keys.h"
#include "find/plan.h"
#include "find/search.h"
#include "resource.h"
#include "view_fixture.h"

namespace {

using viewtest::Messages;
using viewtest::ViewWin;

// The value RecordAndAnswer hands back for every message. Tests set it to RPT_IDNO or RPT_IDYES
// before a command that asks a question. SetUp puts it back to RPT_IDOK so one test's answer does
// not carry into the next.
int answer = RPT_IDOK;
// Bound as the message seam in SetUp. It stores each message through viewtest::RecordMessage, so
// Messages() can check text and caption, and then answers with the current value of answer.
int RecordAndAnswer(void* owner, const char* text, const char* caption, unsigned flags) {
  viewtest::RecordMessage(owner, text, caption, flags);
  return answer;
}

// Reads a row's label through ChapterRowLabel and lowercases it, so expectations hold whatever
// case the label uses. Any code unit of 128 or above becomes '?', so only ASCII labels compare
// exactly.
std::string Label(int row) {
  uint16_t label[ROW_LABEL_SIZE];
  const int n = ChapterRowLabel(row, label, ROW_LABEL_SIZE);
  std::string out;
  for (int i = 0; i < n; ++i)
    out += label[i] < 128 ? static_cast<char>(std::towlower(label[i])) : '?';
  return out;
}

// Counts every row of the list box: the chapter rows first, then one row per added key.
int Rows() { return static_cast<int>(SendMessageW(ChapterListWindow(), LB_GETCOUNT, 0, 0)); }
// Only moves the selection. LB_SETCURSEL sends no LBN_SELCHANGE, so a test that needs the row
// opened calls ChapterListNotify itself afterwards.
void Select(int row) { SendMessageW(ChapterListWindow(), LB_SETCURSEL, row, 0); }

class ChapterListWin : public ViewWin {
 protected:
  // Empties the key table and the case table so keys and hits left by an earlier test cannot
  // appear as extra rows. A current of -1 means no case is chosen yet, which the search test
  // checks right after COMMAND_FIND.
  void SetUp() override {
    ViewWin::SetUp();
    answer = RPT_IDOK;
    BindMessageSeam(RecordAndAnswer, nullptr);
    keyTable = KeyTable{};
    caseTable.count = 0;
    caseTable.current = -1;
  }
  void TearDown() override {
    ForgetChapterList();
    ViewWin::TearDown();
  }
  // Arabic and English, English searched; the list made as at start-up.
  void Open() {
    // Index 1 is the second text passed to VIEW_LOAD, ENG_Q.TX_. The key file name is left empty;
    // the options dialog later shows default.isv for it. The assertion at the end checks that
    // building the list did not change the searched language.
    settings.searchLanguage = 1;
    settings.searchKeyFile[0] = 0;
    ASSERT_TRUE(CreateChapterList(main_));
    ChapterListAfterLoad();
    // Gives the list a fixed 300 by 400 size, so its rows do not depend on the fixture window's
    // size.
    MoveWindow(ChapterListWindow(), 0, 0, 300, 400, TRUE);
    ASSERT_EQ(1, settings.searchLanguage);
  }
  // Passes the id through FindCommand, the same way a menu or tool bar choice reaches the find
  // code.
  void Command(uint16_t id) { FindCommand(main_, id); }
};

// This is a macro rather than a method so that the return after a fatal failure leaves the test
// body itself. An ASSERT inside Open only returns from Open.
#define OPEN()                              \
  do {                                      \
    VIEW_LOAD({"ARABIC.TX_", "ENG_Q.TX_"}); \
    Open();                                 \
    if (HasFatalFailure()) return;          \
  } while (0)

TEST_F(ChapterListWin, RowsSearchAndKeyRows) {
  OPEN();
  EXPECT_EQ(CHAPTER_ROWS, Rows());
  // The preamble sits at row 0, so chapter n sits at row n. Row 114 therefore shows chapter 114.
  EXPECT_EQ("about this text", Label(0));  // the preamble has no number
  EXPECT_EQ("001. the opener", Label(1));
  EXPECT_EQ("114. mankind", Label(114));

  // The spaces around the word are ignored and case does not matter. The highlight is 5 long, the
  // length of "mercy" without the spaces.
  SetWindowTextW(SearchBoxWindow(), L"  Mercy ");
  Command(COMMAND_FIND);
  // At least three hits are needed so that the two NEXT_CASE steps below land on two different
  // cases.
  ASSERT_GT(caseTable.count, 2);
  EXPECT_EQ(-1, caseTable.current);
  Command(COMMAND_NEXT_CASE);
  ASSERT_EQ(0, caseTable.current);
  const CaseRecord first = caseTable.cases[0];
  EXPECT_EQ(first.chapter, settings.shownChapter);
  EXPECT_EQ(first.position, viewState.currentHighlight.position);
  EXPECT_EQ(5u, viewState.currentHighlight.length);
  // The hit is drawn in the search colour on the page.
  EXPECT_GT(Count(SearchColoured, 0, 0, pageSurface.width, pageSurface.height), 20);
  Shot("chapterlist-search-hit");

  // The key row goes after the chapter rows, labelled "[chapter:verse] words" from the current
  // case.
  Command(COMMAND_ADD_KEY);
  ASSERT_EQ(CHAPTER_ROWS + 1, Rows());
  const std::string key =
      "[" + std::to_string(first.chapter) + ":" + std::to_string(first.verse) + "] mercy";
  EXPECT_EQ(key, Label(CHAPTER_ROWS));
  // Adding the same case again gives one message and no new row.
  Command(COMMAND_ADD_KEY);  // the same case again
  ASSERT_EQ(1u, Messages().size());
  EXPECT_EQ("This search key was already added to the Chapter list", Messages()[0].text);
  EXPECT_EQ(CHAPTER_ROWS + 1, Rows());

  Command(COMMAND_NEXT_CASE);
  Command(COMMAND_ADD_KEY);
  ASSERT_EQ(CHAPTER_ROWS + 2, Rows());
  const CaseRecord second = caseTable.cases[1];
  EXPECT_EQ(second.lineId, keyTable.records[0].lineId);  // the newest key is the first key row
  // Key rows follow the table order, newest first. The key for the first case has moved down to
  // the second key row, so it still carries the first label.
  EXPECT_EQ(key, Label(CHAPTER_ROWS + 1));

  // Opening a key row puts its words into the search box and marks them.
  Select(CHAPTER_ROWS + 1);
  ChapterListNotify(LBN_SELCHANGE);
  wchar_t box[64] = {};
  GetWindowTextW(SearchBoxWindow(), box, 64);
  EXPECT_EQ(0, _wcsicmp(L"mercy", box));
  EXPECT_EQ(first.position, viewState.currentHighlight.position);
  EXPECT_EQ(first.chapter, settings.shownChapter);

  // A chapter row cannot be deleted; a key row can.
  Messages().clear();
  // Row 3 is a chapter row. Deleting it is refused with a message captioned "Tarva", and the row
  // count does not change.
  Select(3);
  Command(COMMAND_DELETE_KEY);
  ASSERT_EQ(1u, Messages().size());
  EXPECT_EQ(
      "You can not delete Holy Qur'an chapters then only previously added search keys bellow "
      "chapters keys.",
      Messages()[0].text);
  EXPECT_EQ("Tarva", Messages()[0].caption);
  EXPECT_EQ(CHAPTER_ROWS + 2, Rows());
  // Deletes the newest key, the one for the second case. The key for the first case moves up to
  // row CHAPTER_ROWS.
  Select(CHAPTER_ROWS);
  Command(COMMAND_DELETE_KEY);
  EXPECT_EQ(CHAPTER_ROWS + 1, Rows());
  EXPECT_EQ(key, Label(CHAPTER_ROWS));

  // Delete all asks; No keeps the keys, Yes removes them.
  Messages().clear();
  // The question is answered No, so the keys stay. The same command is then answered Yes, which
  // removes the last key row.
  answer = RPT_IDNO;
  Command(COMMAND_DELETE_ALL_KEYS);
  ASSERT_EQ(1u, Messages().size());
  EXPECT_EQ("Are you sure you want to delete all search keys for the selected Holy Qur'an ?",
            Messages()[0].text);
  EXPECT_EQ(CHAPTER_ROWS + 1, Rows());
  answer = RPT_IDYES;
  Command(COMMAND_DELETE_ALL_KEYS);
  EXPECT_EQ(CHAPTER_ROWS, Rows());
}

TEST_F(ChapterListWin, AFullKeyTableRefusesANewKey) {
  OPEN();
  SetWindowTextW(SearchBoxWindow(), L"mercy");
  Command(COMMAND_FIND);
  Command(COMMAND_NEXT_CASE);
  // Fills the whole key table with records of translation 250, which is not loaded, and sets the
  // language count to 0. The new key is refused with a message containing "full". The total stays
  // at MAX_KEYS, and none of the stored records shows as a row.
  keyTable.present = true;
  keyTable.total = MAX_KEYS;  // all of another translation
  keyTable.languageCount = 0;
  for (CaseRecord& r : keyTable.records) r.translation = 250;
  Command(COMMAND_ADD_KEY);
  ASSERT_EQ(1u, Messages().size());
  EXPECT_NE(std::string::npos, Messages()[0].text.find("full"));
  EXPECT_EQ(MAX_KEYS, keyTable.total);
  EXPECT_EQ(CHAPTER_ROWS, Rows());
}

// Each BIGGER or SMALLER step changes the size by 2 and remakes the list, with rows taller or
// shorter than before. At 24 and at 8 the step does nothing, and the unchanged window handle shows
// the list was not made again.
TEST_F(ChapterListWin, ListFontStepsFrom8To24) {
  settings.chapterListFontSize = 8;
  OPEN();
  ASSERT_EQ(8, settings.chapterListFontSize);
  int height = ListRowHeight();
  // The fixture's ListRowHeight must agree with the row height the list box itself reports.
  EXPECT_EQ(height, SendMessageW(ChapterListWindow(), LB_GETITEMHEIGHT, 0, 0));
  for (int size = 10; size <= 24; size += 2) {
    Command(COMMAND_LIST_FONT_BIGGER);
    EXPECT_EQ(size, settings.chapterListFontSize);
    EXPECT_GT(ListRowHeight(), height) << size;
    height = ListRowHeight();
    EXPECT_EQ(height, SendMessageW(ChapterListWindow(), LB_GETITEMHEIGHT, 0, 0));
  }
  HWND list = ChapterListWindow();
  Command(COMMAND_LIST_FONT_BIGGER);  // at 24 nothing changes, the list is not made again
  EXPECT_EQ(24, settings.chapterListFontSize);
  EXPECT_EQ(list, ChapterListWindow());
  for (int size = 22; size >= 8; size -= 2) {
    Command(COMMAND_LIST_FONT_SMALLER);
    EXPECT_EQ(size, settings.chapterListFontSize);
    EXPECT_LT(ListRowHeight(), height) << size;
    height = ListRowHeight();
  }
  list = ChapterListWindow();
  Command(COMMAND_LIST_FONT_SMALLER);
  EXPECT_EQ(8, settings.chapterListFontSize);
  EXPECT_EQ(list, ChapterListWindow());
  EXPECT_EQ(CHAPTER_ROWS, Rows());

  // A hidden list stays hidden when the font makes it anew.
  ASSERT_TRUE(IsWindowVisible(ChapterListWindow()));
  // COMMAND_LIST_WINDOW hides the list. The font change then remakes it, and both the list and the
  // search box must stay hidden until the command shows them again.
  Command(COMMAND_LIST_WINDOW);
  EXPECT_EQ(0, settings.chapterListShown);
  EXPECT_FALSE(IsWindowVisible(ChapterListWindow()));
  Command(COMMAND_LIST_FONT_BIGGER);
  EXPECT_EQ(10, settings.chapterListFontSize);
  EXPECT_FALSE(IsWindowVisible(ChapterListWindow()));
  EXPECT_FALSE(IsWindowVisible(SearchBoxWindow()));
  Command(COMMAND_LIST_WINDOW);
  EXPECT_TRUE(IsWindowVisible(ChapterListWindow()));
  EXPECT_TRUE(IsWindowVisible(SearchBoxWindow()));
}

TEST_F(ChapterListWin, SearchOptionsDialogAndTheKeyFile) {
  OPEN();
  settings.searchOptions[OPTION_NEAR] = 1;
  // A modeless dialog lets the test set its controls and send IDOK without running a modal loop.
  // Its check boxes start from settings.searchOptions.
  HWND dialog = CreateDialogParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_SEARCH_OPTIONS), main_,
                                   SearchOptionsDialogProc, 0);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_SO_NEAR));
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dialog, IDC_SO_CASE));
  char name[MAX_PATH] = {};
  GetDlgItemTextA(dialog, IDC_SO_KEY_FILE, name, sizeof name);
  EXPECT_STREQ("default.isv", name);
  // A key in the default file, then a new file by name.
  SetWindowTextW(SearchBoxWindow(), L"mercy");
  Command(COMMAND_FIND);
  Command(COMMAND_NEXT_CASE);
  Command(COMMAND_ADD_KEY);
  CheckDlgButton(dialog, IDC_SO_WORD, BST_CHECKED);
  // A bare name gets the scratch folder and the .isv extension, giving scratch_\other.isv. The new
  // file does not exist yet, so no message appears and the key added to the default file no longer
  // shows as a row.
  SetDlgItemTextA(dialog, IDC_SO_KEY_FILE, "other");
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  const std::string other = scratch_ + "\\other.isv";
  EXPECT_EQ(other, settings.searchKeyFile);
  EXPECT_EQ(1, settings.searchOptions[OPTION_WORD_SENSITIVE]);
  EXPECT_EQ(1, settings.searchOptions[OPTION_NEAR]);
  EXPECT_EQ(CHAPTER_ROWS, Rows());  // the new file is empty
  EXPECT_TRUE(Messages().empty());

  // Back to the default file, which exists: No loads its key.
  dialog = CreateDialogParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_SEARCH_OPTIONS), main_,
                              SearchOptionsDialogProc, 0);
  ASSERT_NE(nullptr, dialog);
  // The name differs from default.isv only in case, and Windows matches file names without regard
  // to case, so the existing file is found and the question is asked. The path keeps the case as
  // typed. Answering No loads the file's one key as a row.
  SetDlgItemTextA(dialog, IDC_SO_KEY_FILE, "DEFAULT.isv");
  answer = RPT_IDNO;
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(1u, Messages().size());
  const std::string path = scratch_ + "\\DEFAULT.isv";
  EXPECT_EQ("File: " + path + " allready exist\nDo you want to owerwrite it ?", Messages()[0].text);
  EXPECT_EQ(CHAPTER_ROWS + 1, Rows());
}

TEST_F(ChapterListWin, ThirtyDayPlanOpensADay) {
  OPEN();
  settings.planLanguage = 1;
  settings.planDay = 4;
  // The list view class must be registered through common controls before the dialog creates its
  // day list.
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  HWND dialog = CreateDialogParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_THIRTY_DAYS), main_,
                                   ThirtyDaysDialogProc, 0);
  ASSERT_NE(nullptr, dialog);
  HWND days = GetDlgItem(dialog, IDC_PLAN_DAYS);
  // Row 4 starts selected because planDay is 4. The language box holds one entry per loaded text,
  // which makes two.
  ASSERT_EQ(PLAN_DAYS, SendMessageA(days, LVM_GETITEMCOUNT, 0, 0));
  EXPECT_EQ(4, SendMessageA(days, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  char row[100] = {};
  LVITEMA item = {};
  item.pszText = row;
  item.cchTextMax = sizeof row;
  SendMessageA(days, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ("Day 01:      Chapter: 001      Ajet: 000", row);  // the title of chapter 1
  EXPECT_EQ(2, SendDlgItemMessageA(dialog, IDC_PLAN_LANGUAGE, CB_GETCOUNT, 0, 0));

  item.stateMask = item.state = LVIS_SELECTED;
  // Selects row 29 and presses OK. The plan day becomes 29, and the page, the highlight and the
  // list selection move to dayMarks[29]. The list selection equals the chapter number because row
  // n is chapter n.
  SendMessageA(days, LVM_SETITEMSTATE, 29, reinterpret_cast<LPARAM>(&item));
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  const CaseRecord& mark = dayMarks[29];
  EXPECT_EQ(29, settings.planDay);
  EXPECT_GT(mark.chapter, 50);  // the last of 31 parts lies late in the book
  EXPECT_EQ(mark.chapter, settings.shownChapter);
  EXPECT_EQ(mark.position, viewState.currentHighlight.position);
  EXPECT_EQ(mark.length, viewState.currentHighlight.length);
  EXPECT_EQ(mark.chapter, SendMessageW(ChapterListWindow(), LB_GETCURSEL, 0, 0));
}

// The splitter of the real main window (no texts are needed for it).
class Splitter : public testing::Test {
 protected:
  // Builds the real main window in a scratch folder that serves as both the install and the user
  // data directory. The list placement is chosen so that the chapter list exists beside the view.
  void SetUp() override {
    BindMessageSeam(viewtest::RecordMessage, nullptr);
    dir_ = viewtest::ScratchName("tarva-splitter");
    CreateDirectoryA(dir_.c_str(), nullptr);
    CopyBounded(installDirectory, APP_PATH_SIZE, dir_.c_str());
    CopyBounded(userDataDirectory, APP_PATH_SIZE, dir_.c_str());
    ResetSettings();
    settings.placementMode = PLACEMENT_LIST;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    appInstance = instance;
    RegisterWindowClasses(instance);
    window_ = CreateMainWindow(instance);
    ASSERT_NE(nullptr, window_);
    ASSERT_NE(nullptr, ChapterListWindow());
  }
  // The scratch folder is removed with an error_code, so a failed removal does not throw from
  // TearDown.
  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
    ForgetChapterList();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Converts the child's screen rectangle into main window client coordinates. Passing 2 points to
  // MapWindowPoints maps both corners of the RECT.
  RECT ClientRect(HWND w) const {
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // Sends a mouse move at the given x and a fixed y of 200 to the main window.
  void Move(int x) { SendMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM(x, 200)); }

  std::string dir_;
  HWND window_ = nullptr;
};

// A press in the middle of the list is no drag. A press at r.right - 1, the list's last column,
// starts one and captures the mouse. The list width is kept between 60 and w - 60: for example, x
// = 5 gives 60 and x = w - 3 gives w - 60. The view and search box edges follow the list.
// Releasing the button ends the drag and frees the capture.
TEST_F(Splitter, DraggingKeeps60PixelsOnEachSide) {
  RECT client;
  GetClientRect(window_, &client);
  const int w = client.right;
  HWND list = ChapterListWindow();
  HWND view = static_cast<HWND>(textViewWindow);
  ASSERT_TRUE(IsWindowVisible(list));
  RECT r = ClientRect(list);

  // A press inside the list is no drag.
  SendMessageA(window_, WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, IDC_CHAPTER_LIST),
               MAKELPARAM((r.left + r.right) / 2, r.top + 40));
  EXPECT_EQ(SPLITTER_NONE, SplitterState());
  SendMessageA(window_, WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, IDC_CHAPTER_LIST),
               MAKELPARAM(r.right - 1, r.top + 40));
  ASSERT_EQ(SPLITTER_DRAGGING, SplitterState());
  EXPECT_EQ(window_, GetCapture());

  Move(5);
  r = ClientRect(list);
  EXPECT_EQ(60, r.right - r.left);
  EXPECT_EQ(60, ClientRect(view).left);
  EXPECT_EQ(60, ClientRect(SearchBoxWindow()).right);

  Move(w - 3);
  r = ClientRect(list);
  EXPECT_EQ(w - 60, r.right - r.left);
  EXPECT_EQ(60, ClientRect(view).right - ClientRect(view).left);

  Move(-40);  // left of the window
  EXPECT_EQ(60, ClientRect(list).right - ClientRect(list).left);
  Move(250);
  EXPECT_EQ(250, ClientRect(list).right - ClientRect(list).left);

  SendMessageA(window_, WM_LBUTTONUP, 0, MAKELPARAM(250, 200));
  EXPECT_EQ(SPLITTER_NONE, SplitterState());
  EXPECT_NE(window_, GetCapture());
  Move(100);  // no drag any more
  EXPECT_EQ(250, ClientRect(list).right - ClientRect(list).left);
}

}  // namespace
