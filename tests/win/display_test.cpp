// Copy, save and print, and the fonts and colours dialogs, over the built
// installation's texts in a text view.
#include <gtest/gtest.h>

#include "shot.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/copytext.h"
#include "app/copytext_win.h"
#include "chrome/commands.h"
#include "resource.h"
#include "view/display.h"
#include "view/display_win.h"
#include "view_fixture.h"

namespace {

using viewtest::Messages;

// Failures come back as bracketed text rather than as an assertion, so a wrong clipboard shows up
// in the comparing test's message.
std::u16string ClipboardText(HWND owner) {
  std::u16string text;
  if (!OpenClipboard(owner)) return u"<clipboard not opened>";
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const char16_t* units = data ? static_cast<const char16_t*>(GlobalLock(data)) : nullptr;
  if (units) {
    // GlobalSize can exceed what was stored, so the text ends at its first zero unit within
    // capacity, not at the block's end. A block with no zero gets the marker appended.
    const size_t capacity = GlobalSize(data) / 2;
    size_t n = 0;
    while (n < capacity && units[n]) ++n;
    text.assign(units, n);
    if (n == capacity) text += u"<no 0 unit at the end>";
    GlobalUnlock(data);
  } else {
    text = u"<no text>";
  }
  CloseClipboard();
  return text;
}

// ASSERT_TRUE returns early from this void function when the clipboard cannot be opened.
void PutOnClipboard(HWND owner, const char16_t* text) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  // The size counts the terminating zero. "kept" takes (4 + 1) * 2 = 10 bytes.
  const size_t bytes = (std::char_traits<char16_t>::length(text) + 1) * 2;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(block), text, bytes);
  GlobalUnlock(block);
  // After SetClipboardData the system owns block, which is why it is not freed here.
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

// n includes the terminator, so "ab" gives n = 3 and a two-unit result. The cast to wchar_t relies
// on wchar_t being 16 bits on Windows.
std::u16string Wide(const char* utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::u16string out(n > 0 ? n - 1 : 0, u'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, reinterpret_cast<wchar_t*>(&out[0]), n);
  return out;
}

// Drains this thread's queue ten times, with 5 ms pauses, so posted and paint messages are handled
// before a test looks at windows or pixels.
void Pump() {
  MSG msg;
  for (int i = 0; i < 10; ++i) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  }
}


class CopyWin : public viewtest::ViewWin {
 protected:
  // Seeds the clipboard with "before", so a copy that wrongly leaves it alone shows as "before". A
  // good copy returns 1 and reports no message.
  std::u16string Copied(uint16_t command) {
    Messages().clear();
    PutOnClipboard(main_, u"before");
    EXPECT_EQ(1, CopyToClipboard(main_, command));
    EXPECT_TRUE(Messages().empty());
    return ClipboardText(main_);
  }
};

TEST_F(CopyWin, ClosedBookInFrontCannotBeCopiedOrSaved) {
  VIEW_LOAD({"ENG_Q.TX_"});
  // A shown chapter of -1 puts the closed book in front. The loop then checks that every copy
  // scope refuses and leaves "kept" untouched.
  settings.shownChapter = -1;
  PutOnClipboard(main_, u"kept");
  for (uint16_t command : {COMMAND_COPY_VIEW, COMMAND_COPY_BOOK, COMMAND_COPY_CHAPTER,
                           COMMAND_COPY_SELECTION}) {
    Messages().clear();
    EXPECT_EQ(0, CopyToClipboard(main_, command)) << command;
    ASSERT_EQ(1u, Messages().size()) << command;
    EXPECT_EQ("Error was ocured while copying onto Clipboard", Messages()[0].text);
    EXPECT_EQ("(none)", Messages()[0].caption);
    // The cast matches the flags field's unsigned type so EXPECT_EQ compares like with like.
    EXPECT_EQ(static_cast<unsigned>(RPT_ICONSTOP), Messages()[0].flags);
  }
  EXPECT_EQ(u"kept", ClipboardText(main_));

  // Mode 0 saves and scope 1 is a chapter. The message caption is taken from the main window's
  // text, which is why the text is set first.
  Messages().clear();
  printSettings.mode = 0;
  printSettings.scope = 1;
  SetWindowTextA(main_, "TARVA 8.24");
  EXPECT_EQ(0, HandOverText(main_));
  ASSERT_EQ(1u, Messages().size());
  EXPECT_EQ("Saving / Print text error.", Messages()[0].text);
  EXPECT_EQ("TARVA 8.24", Messages()[0].caption);
}

TEST_F(CopyWin, ChapterGoesOntoTheClipboardAsUtf16) {
  VIEW_LOAD({"ARABIC.TX_", "ENG_Q.TX_"});
  ASSERT_TRUE(Show(112));
  // Here COMMAND_COPY_BOOK yields the shown chapter, as the checks below expect.
  const std::u16string chapter = Copied(COMMAND_COPY_BOOK);
  // The title lines without markers, then every verse with its own.
  const std::u16string start =
      Wide("\xD8\xA7\xD9\x84\xD8\xA5\xD8\xAE\xD9\x84\xD8\xA7\xD8\xB5\nThe Sincerity\n\n");
  EXPECT_EQ(start, chapter.substr(0, start.size()));
  // The leading line feed makes the verse count only when it begins a line.
  EXPECT_NE(std::u16string::npos, chapter.find(u"\n[112.1] Say, \"He is Allah, [who is] One\n"));
  const std::u16string end = u"\n[112.4] Nor is there to Him any equivalent\n";
  // This guards the substr below: chapter.size() - end.size() would wrap around for a shorter
  // text.
  ASSERT_GT(chapter.size(), end.size());
  EXPECT_EQ(end, chapter.substr(chapter.size() - end.size()));
  // Each search restarts one unit past the previous hit, so every marker is counted once.
  int markers = 0;
  for (size_t at = chapter.find(u"[112."); at != std::u16string::npos;
       at = chapter.find(u"[112.", at + 1))
    ++markers;
  EXPECT_EQ(8, markers);  // four verses in two languages
  // The text went through the user data folder, not the installation.
  char path[MAX_PATH];
  ClipboardFilePath(path, sizeof path);
  // find returning 0 means the path starts with the user data folder. The next check shows the
  // file was really written there.
  EXPECT_EQ(0u, std::string(path).find(userDataDirectory));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path));
}

TEST_F(CopyWin, EachScopeTakesItsRange) {
  VIEW_LOAD({"ENG_Q.TX_"});
  ASSERT_TRUE(Show(2));
  const std::u16string viewed = Copied(COMMAND_COPY_VIEW);
  // COMMAND_COPY_CHAPTER yields the whole text, which must contain the chapter and reach the last
  // verse of chapter 114.
  const std::u16string chapter = Copied(COMMAND_COPY_BOOK);
  const std::u16string whole = Copied(COMMAND_COPY_CHAPTER);
  EXPECT_EQ(0u, viewed.find(u"The Cow\n"));
  EXPECT_LT(viewed.size(), chapter.size());
  // The two texts are compared without their last unit, so only the line they end on may differ.
  EXPECT_EQ(chapter.substr(0, viewed.size() - 1), viewed.substr(0, viewed.size() - 1));
  EXPECT_NE(std::u16string::npos, chapter.find(u"\n[2.255] Allah - there is no deity except Him"));
  EXPECT_EQ(0u, chapter.find(u"The Cow\n"));
  EXPECT_NE(std::u16string::npos, whole.find(chapter));
  EXPECT_NE(std::u16string::npos, whole.find(u"\n[114.6] "));

  // The selection: its last unit, and the line feed after it, go too.
  const uint32_t title = chapterStart[2][0];
  viewState.currentHighlight = CaseRecord{};
  // The view's text starts "The Cow\n", so +4 skips "The " and lands on "Cow".
  viewState.currentHighlight.position = title + 4;
  viewState.currentHighlight.length = 3;  // "Cow", the end of the title
  EXPECT_EQ(u"Cow\n", Copied(COMMAND_COPY_SELECTION));
}

TEST_F(CopyWin, SaveAndPrintHandTheFileOver) {
  VIEW_LOAD({"ENG_Q.TX_"});
  ASSERT_TRUE(Show(1));
  SetWindowTextA(main_, "TARVA 8.24");
  struct Call {
    std::string verb, file, params, directory;
  };
  // calls and answer are statics so the lambda captures nothing and can be bound as a plain
  // function.
  static std::vector<Call> calls;
  static INT_PTR answer;
  BindShellExecute([](HWND, const char* verb, const char* file, const char* params,
                      const char* directory, int) {
    calls.push_back({verb ? verb : "(default)", file, params, directory});
    // The fake returns answer as the launch result. Values up to 32 mean failure and 33 means
    // success, as with ShellExecute.
    return reinterpret_cast<HINSTANCE>(answer);
  });
  const std::string saved = std::string(userDataDirectory) + "\\chosen.txt";
  const std::string standard = std::string(userDataDirectory) + "\\VazaZuvavOror.txt";
  // mode 0 saves to savePath and 1 prints through printProgram. result is HandOverText's return
  // value, and files lists, in order, the programs it must try.
  struct Case {
    const char* name;
    int mode;
    const char* program;
    INT_PTR answer;
    int result;
    std::vector<std::string> files;  // programs tried
    const char* message;
    std::string path;  // the file written
  } cases[] = {
      {"save, no program starts", 0, "wordpad.exe", 2, 1, {"wordpad.exe"},
       "Holy Qur'an was successfuly saved in a file", saved},
      {"print, no program starts", 1, "notepad.exe", 2, 1, {"notepad.exe", "wordpad.exe"},
       "You must have installed Windows >> Wordpad <<. To do that click on the >>Start / Control "
       "Panel / AddRemove programs / Windows setup and check box Wordpad",
       standard},
      {"print, started", 1, "notepad.exe", 33, 2, {"notepad.exe"}, nullptr, standard},
  };
  for (const Case& c : cases) {
    calls.clear();
    Messages().clear();
    answer = c.answer;
    // Both files are deleted so the read-back below sees only what this case wrote.
    DeleteFileA(saved.c_str());
    DeleteFileA(standard.c_str());
    printSettings.mode = c.mode;
    printSettings.scope = 1;
    CopyBounded(printSettings.savePath, MAX_PATH, saved.c_str());
    CopyBounded(printSettings.printProgram, MAX_PATH, c.program);
    // A successful print minimises the main window, so each case starts from a restored one.
    ShowWindow(main_, SW_RESTORE);
    EXPECT_EQ(c.result, HandOverText(main_)) << c.name;
    ASSERT_EQ(c.files.size(), calls.size()) << c.name;
    for (size_t k = 0; k < calls.size(); ++k) {
      EXPECT_EQ(c.files[k], calls[k].file) << c.name;
      // The first attempt uses the default verb and any fallback uses "open". The quoted file path
      // and the user data folder are passed every time.
      EXPECT_EQ(k ? "open" : "(default)", calls[k].verb) << c.name;
      EXPECT_EQ("\"" + c.path + "\"", calls[k].params) << c.name;
      EXPECT_EQ(userDataDirectory, calls[k].directory) << c.name;
    }
    if (c.message) {
      ASSERT_EQ(1u, Messages().size()) << c.name;
      EXPECT_EQ(c.message, Messages()[0].text) << c.name;
      EXPECT_EQ("TARVA 8.24", Messages()[0].caption) << c.name;
    } else {
      EXPECT_TRUE(Messages().empty()) << c.name;
      // With no message, success shows itself by the main window being minimised.
      EXPECT_TRUE(IsIconic(main_)) << c.name;
    }
    const std::vector<uint8_t> bytes = [&] {
      std::vector<uint8_t> b;
      FILE* f = std::fopen(c.path.c_str(), "rb");
      if (!f) return b;
      int ch;
      while ((ch = std::fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(ch));
      std::fclose(f);
      return b;
    }();
    const std::string text(bytes.begin(), bytes.end());
    // The written file must begin with these marker bytes directly followed by the first chapter's
    // title line.
    EXPECT_EQ(0u, text.find("\xEF\xBB\xBF" "The Opener\n")) << c.name;
  }
  BindShellExecute(nullptr);
  ShowWindow(main_, SW_RESTORE);
}

TEST(PrintDialog, ModeSwitchesTheLabelAndPath) {
  // mode 1 with scope 1 opens the dialog on print and chapter. The path box then shows the program
  // and stays disabled.
  printSettings.mode = 1;
  printSettings.scope = 1;
  CopyBounded(printSettings.printProgram, MAX_PATH, "wordpad.exe");
  CopyBounded(printSettings.savePath, MAX_PATH, "C:\\data\\VazaZuvavOror.txt");
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PRINT), nullptr,
                                   PrintDialogProc, 0);
  ASSERT_NE(nullptr, dialog);
  ShowWindow(dialog, SW_SHOW);
  char text[300];
  GetDlgItemTextA(dialog, IDC_PRN_LABEL, text, sizeof text);
  EXPECT_STREQ("Use print program (default: wordpad.exe)", text);
  GetDlgItemTextA(dialog, IDC_PRN_PATH, text, sizeof text);
  EXPECT_STREQ("wordpad.exe", text);
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_PRN_PRINT));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_PRN_CHAPTER));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PRN_PATH)));
  SaveWindowShot(dialog, "dialog-7503-print");

  // The mode radio acts at once: it sets mode 0 and swaps both label and path to the save file.
  SendDlgItemMessageA(dialog, IDC_PRN_SAVE, BM_CLICK, 0, 0);
  EXPECT_EQ(0, printSettings.mode);
  GetDlgItemTextA(dialog, IDC_PRN_LABEL, text, sizeof text);
  EXPECT_STREQ("Save in a file", text);
  GetDlgItemTextA(dialog, IDC_PRN_PATH, text, sizeof text);
  EXPECT_STREQ("C:\\data\\VazaZuvavOror.txt", text);

  SendDlgItemMessageA(dialog, IDC_PRN_WHOLE, BM_CLICK, 0, 0);
  EXPECT_EQ(1, printSettings.scope) << "the scope is read on OK only";
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(0, printSettings.scope);
  DestroyWindow(dialog);
}

// ---- Colours ---------------------------------------------------------------

class ColoursWin : public viewtest::ViewWin {
 protected:
  void SetUp() override {
    ViewWin::SetUp();
    // The pointer is parked at the bottom-right corner, away from the dialog that Open places at
    // the top-left, so it cannot sit over pixels that CellInk reads.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    // Undoes the 8-bit depth that one test forces, so later tests see the real screen.
    OverrideScreenBits(0);
    ViewWin::TearDown();
  }
  void Open() {
    dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_COLOURS), main_,
                                 ColoursDialogProc, 0);
    ASSERT_NE(nullptr, dialog_);
    // Moving the dialog to (0, 0) without resizing makes the client coordinates used by ClickCell
    // and CellInk predictable.
    SetWindowPos(dialog_, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Pump();
  }
  void Click(int id) { SendDlgItemMessageA(dialog_, id, BM_CLICK, 0, 0); }
  void ClickCell(int index) {
    const GridRect r = GridCellRect(index);
    // 11 pixels in from the cell's top-left corner lands inside the cell. The dialog acts on
    // button-up, so only that message is sent.
    const LPARAM at = MAKELPARAM(r.left + 11, r.top + 11);
    SendMessageA(dialog_, WM_LBUTTONUP, 0, at);
  }
  void Choose(int id, int item) {
    SendDlgItemMessageA(dialog_, id, CB_SETCURSEL, item, 0);
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog_, id)) != FALSE; }
  // Pixels inside a cell's outline as (black, white) counts.
  std::pair<int, int> CellInk(int index) {
    // The repaint is forced before sampling so GetPixel reads the current colours, not the
    // previous ones.
    RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    HDC dc = GetDC(dialog_);
    const GridRect r = GridCellRect(index);
    int black = 0, white = 0;
    // A 2-pixel inset skips the cell's outline, and only exactly black or exactly white pixels are
    // counted.
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        black += c == RGB(0, 0, 0);
        white += c == RGB(255, 255, 255);
      }
    ReleaseDC(dialog_, dc);
    return {black, white};
  }
  HWND dialog_ = nullptr;
};

TEST_F(ColoursWin, CancelKeepsGridChoicesAndAppliesTheOptions) {
  VIEW_LOAD({"ENG_Q.TX_"});
  ASSERT_TRUE(Show(1));
  settings.colorizedBackground = 0;
  settings.textShadows = 0;
  settings.textEffectKind = 1;
  settings.textEffectSize = 4;
  settings.backgroundImage = 0;
  settings.pageBackgroundImage[0] = 0;
  Open();
  SaveWindowShot(dialog_, "dialog-7505-colours");
  // Dependents follow their check boxes.
  EXPECT_FALSE(Enabled(IDC_COL_SYSTEM));
  EXPECT_FALSE(Enabled(IDC_COL_EFFECT_KIND));
  EXPECT_FALSE(Enabled(IDC_COL_IMAGE_PATH));
  Click(IDC_COL_TEXT);
  // Clicking the text radio makes 2 the colour target, so the grid clicks below choose
  // settings.textIndex.
  EXPECT_EQ(2, ColourTarget());
  ClickCell(37);
  EXPECT_EQ(37, settings.textIndex);
  Click(IDC_COL_SEARCH);
  // The grid has 16 cells per row, so row 15, column 15 is index 16 * 15 + 15 = 255, the last
  // cell.
  ClickCell(16 * 15 + 15);
  EXPECT_EQ(255, settings.searchIndex);
  // A click outside every cell must leave the chosen index as it was.
  SendMessageA(dialog_, WM_LBUTTONUP, 0, MAKELPARAM(450, 100));  // beside the grid
  EXPECT_EQ(255, settings.searchIndex);

  Click(IDC_COL_COLORIZED);
  EXPECT_EQ(1, settings.colorizedBackground) << "a check box takes effect at once";
  EXPECT_TRUE(Enabled(IDC_COL_SYSTEM));
  Click(IDC_COL_SHADOWS);
  EXPECT_TRUE(Enabled(IDC_COL_EFFECT_KIND));
  EXPECT_TRUE(Enabled(IDC_COL_EFFECT_SIZE));
  Choose(IDC_COL_EFFECT_KIND, 2);
  Choose(IDC_COL_EFFECT_SIZE, 0);
  // After Cancel both the grid choices and every option survive. The size combo's item 0 becomes
  // size 1, and the empty page image gains the installation's default path.
  SendMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);

  EXPECT_EQ(37, settings.textIndex);
  EXPECT_EQ(255, settings.searchIndex);
  EXPECT_EQ(1, settings.colorizedBackground);
  EXPECT_EQ(1, settings.textShadows);
  EXPECT_EQ(2, settings.textEffectKind);
  EXPECT_EQ(1, settings.textEffectSize);
  EXPECT_EQ(std::string(installDirectory) + "\\images\\page.bmp", settings.pageBackgroundImage);
  Click(IDC_COL_BACKGROUND);  // back to what the fixture's other tests expect
}

TEST_F(ColoursWin, TargetLetterIsBlackOnLightEntries) {
  VIEW_LOAD({"ENG_Q.TX_"});
  Open();
  Click(IDC_COL_TEXT);
  settings.textIndex = 40;
  struct Case {
    uint8_t r, g, b;
    bool black;
  } cases[] = {
      {255, 255, 255, true}, {210, 0, 0, true},   {0, 210, 0, true},   {0, 0, 250, true},
      {0, 0, 100, false},    {200, 200, 0, false}, {120, 0, 120, false},
  };
  for (const Case& c : cases) {
    SetColour(40, c.r, c.g, c.b);
    const auto ink = CellInk(40);
    // On a white fill the white pixels are the fill itself, so only the black letter is checked
    // there.
    const bool whiteFill = c.r == 255 && c.g == 255 && c.b == 255;
    if (c.black) {
      EXPECT_GT(ink.first, 3) << int(c.r) << "," << int(c.g) << "," << int(c.b);
      if (!whiteFill) {
        EXPECT_EQ(0, ink.second) << int(c.r) << "," << int(c.g) << "," << int(c.b);
      }
    } else {
      EXPECT_GT(ink.second, 3) << int(c.r) << "," << int(c.g) << "," << int(c.b);
      EXPECT_EQ(0, ink.first) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
  }
  // Another cell carries no letter.
  SetColour(41, 255, 255, 255);
  EXPECT_EQ(0, CellInk(41).first);
  Click(IDC_COL_BACKGROUND);
}

TEST_F(ColoursWin, EightBitScreenTurnsThePictureOptionsOff) {
  VIEW_LOAD({"ENG_Q.TX_"});
  OverrideScreenBits(8);
  // After Open the depth check has cleared all three options and disabled every picture control,
  // while text colours and OK stay available.
  settings.titleAnimation = settings.backgroundImage = settings.textShadows = 1;
  settings.colorizedBackground = 1;
  Open();
  EXPECT_EQ(0, settings.titleAnimation);
  EXPECT_EQ(0, settings.backgroundImage);
  EXPECT_EQ(0, settings.textShadows);
  for (int id : {IDC_COL_TITLE_ANIMATION, IDC_COL_IMAGE, IDC_COL_SHADOWS, IDC_COL_COLORIZED,
                 IDC_COL_SYSTEM, IDC_COL_SCHEME, IDC_COL_ADD, IDC_COL_EFFECT_KIND,
                 IDC_COL_EFFECT_SIZE, IDC_COL_IMAGE_PATH, IDC_COL_BROWSE})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(IDC_COL_TEXT));
  EXPECT_TRUE(Enabled(IDOK));
}

TEST_F(ColoursWin, AddColorsPutsTheSchemeIntoThePalette) {
  VIEW_LOAD({"ENG_Q.TX_"});
  Open();
  Choose(IDC_COL_SCHEME, 2);  // GrayScale palette
  // settings.palette holds three components per entry for 256 entries. An entry counts as grey
  // when all three are equal, and every entry must be.
  SendMessageA(dialog_, WM_COMMAND, IDC_COL_ADD, 0);
  int grey = 0;
  for (int i = 0; i < 256; ++i)
    grey += settings.palette[3 * i] == settings.palette[3 * i + 1] &&
            settings.palette[3 * i + 1] == settings.palette[3 * i + 2];
  EXPECT_EQ(256, grey);
}

// ---- Fonts -----------------------------------------------------------------

class FontsWin : public viewtest::ViewWin {
 protected:
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    ViewWin::TearDown();
  }
  void Open() {
    dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_FONTS), main_,
                                 FontsDialogProc, 0);
    ASSERT_NE(nullptr, dialog_);
    ShowWindow(dialog_, SW_SHOW);
    Pump();
  }
  void Select(int id, int item) {
    // As with list boxes elsewhere, LB_SETCURSEL gives no notification, so LBN_SELCHANGE is sent
    // by hand.
    SendDlgItemMessageA(dialog_, id, LB_SETCURSEL, item, 0);
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  void SelectFace(const char* face) {
    // A start index of -1 searches the whole list. ASSERT_NE returns early when the face is
    // missing.
    const LRESULT item = SendDlgItemMessageA(dialog_, IDC_FNT_FACE, CB_FINDSTRINGEXACT,
                                             static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(face));
    ASSERT_NE(CB_ERR, item) << face;
    SendDlgItemMessageA(dialog_, IDC_FNT_FACE, CB_SETCURSEL, item, 0);
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(IDC_FNT_FACE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, IDC_FNT_FACE)));
  }
  int Selected(int id) { return static_cast<int>(SendDlgItemMessageA(dialog_, id, LB_GETCURSEL, 0, 0)); }
  std::string Text(int id) {
    char text[400] = "";
    GetDlgItemTextA(dialog_, id, text, sizeof text);
    return text;
  }
  HWND dialog_ = nullptr;
};

TEST_F(FontsWin, ShowsTheSlotsFontAndCancelRestoresIt) {
  // Slot heights -24 and -20 are negative, which in font terms means character height in pixels,
  // not cell height.
  VIEW_LOAD({"ARABIC.TX_", "ENG_Q.TX_"}, {-24, -20});
  slotFonts[1].weight = 700;
  slotFonts[1].italic = 1;
  const FontDescription before[2] = {slotFonts[0], slotFonts[1]};
  Open();
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog_, IDC_FNT_ALL));
  Select(IDC_FNT_LANGUAGE, 1);
  EXPECT_EQ("Sample Font of the Holy Qur'an: " + std::string(loadedSlots[1].description),
            Text(IDC_FNT_SAMPLE_LABEL));
  EXPECT_EQ(STYLE_BOLD_ITALIC, Selected(IDC_FNT_STYLE));
  const int dpi = GetDeviceCaps(GetDC(nullptr), LOGPIXELSY);
  // The size list starts at FONT_SIZE_FIRST points, so the selected index plus that offset is the
  // point size computed from the slot's height at the screen's dpi.
  EXPECT_EQ(HeightToPointSize(-20, SizingCellRatio(slotFonts[1].cellRatio), dpi),
            Selected(IDC_FNT_SIZE) + FONT_SIZE_FIRST);
  EXPECT_EQ(std::string(slotFonts[1].faceName), Text(IDC_FNT_FACE));
  SaveWindowShot(dialog_, "dialog-7506-fonts");

  Select(IDC_FNT_STYLE, STYLE_REGULAR);
  EXPECT_EQ(400, slotFonts[1].weight);
  EXPECT_EQ(0, slotFonts[1].italic);
  // Item 20 - FONT_SIZE_FIRST is 20 points, which must become slot 1's height through
  // PointSizeToHeight.
  Select(IDC_FNT_SIZE, 20 - FONT_SIZE_FIRST);
  EXPECT_EQ(PointSizeToHeight(20, SizingCellRatio(slotFonts[1].cellRatio), dpi),
            slotFonts[1].height);
  SendMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
  // Cancel puts both slots back byte for byte, undoing the style and size applied live.
  for (int k = 0; k < 2; ++k)
    EXPECT_EQ(0, std::memcmp(&before[k], &slotFonts[k], sizeof before[k])) << k;
}

TEST_F(FontsWin, OkSetsAllFontsAndRebuildsTheView) {
  VIEW_LOAD({"ARABIC.TX_", "ENG_Q.TX_"}, {-24, -20});
  ASSERT_TRUE(Show(1));
  const int lineHeight = viewState.lineHeight;
  Open();
  Select(IDC_FNT_LANGUAGE, 1);
  SelectFace("Noto Sans");
  Select(IDC_FNT_STYLE, STYLE_BOLD);
  Select(IDC_FNT_SIZE, 40 - FONT_SIZE_FIRST);
  const FontDescription chosen = slotFonts[1];
  EXPECT_STREQ("Noto Sans", chosen.faceName);
  EXPECT_EQ(700, chosen.weight);
  EXPECT_EQ(1, chosen.charset);
  SendMessageA(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(Messages().empty());
  // With set-all on, OK copies the chosen font into both slots, and markerSizeBasis becomes the
  // positive form of its height.
  for (int k = 0; k < 2; ++k)
    EXPECT_EQ(0, std::memcmp(&chosen, &slotFonts[k], sizeof chosen)) << k;
  EXPECT_EQ(-chosen.height, markerSizeBasis);
  EXPECT_GT(viewState.lineHeight, lineHeight) << "40 points measure taller than 24 pixels";
  EXPECT_STREQ("Noto Sans", SlotFaceName(1));
}

TEST_F(FontsWin, WithSetAllOffOnlyTheLanguageChanges) {
  VIEW_LOAD({"ARABIC.TX_", "ENG_Q.TX_"}, {-24, -20});
  Open();
  SendDlgItemMessageA(dialog_, IDC_FNT_ALL, BM_CLICK, 0, 0);
  EXPECT_FALSE(SetAllFontsAtOnce());
  Select(IDC_FNT_LANGUAGE, 1);
  Select(IDC_FNT_SIZE, 8 - FONT_SIZE_FIRST);
  const FontDescription arabic = slotFonts[0];
  SendMessageA(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(0, std::memcmp(&arabic, &slotFonts[0], sizeof arabic));
  // Only slot 1 changed, so the basis is the smaller of slot 0's 24 pixels and slot 1's new
  // height.
  EXPECT_EQ(std::min(24, -slotFonts[1].height), markerSizeBasis);
  DestroyWindow(dialog_);
  dialog_ = nullptr;
  Open();  // the choice is kept for the run
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dialog_, IDC_FNT_ALL));
  // The check box acts at once, so clicking it again turns set-all back on before cancelling.
  SendDlgItemMessageA(dialog_, IDC_FNT_ALL, BM_CLICK, 0, 0);
  SendMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace
