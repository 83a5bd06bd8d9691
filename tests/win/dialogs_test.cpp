// The shell's dialogs driven by messages: languages (with the character set
// of one language), global options and about; the start-up animation's
// thread; the pictures and cursors they and the views load.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/mainwnd_win.h"
#include "app/options_win.h"
#include "app/report.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "resource.h"
#include "shot.h"
#include "side/about_win.h"
#include "side/startanim_win.h"
#include "text/catalog.h"
#include "text/languages_win.h"
#include "text/textdb.h"
#include "text/textstore_win.h"

namespace {

namespace fs = std::filesystem;

// One message the program put up through the message seam, as Recorder saw it; flags holds the
// icon bits the tests compare with RPT_ICONSTOP or RPT_ICONINFORMATION.
struct Message {
  std::string text;
  std::string caption;
  unsigned flags;
};
// Filled by Recorder and emptied in Languages::SetUp, so each test sees only the messages its own
// actions raised, in the order they came.
std::vector<Message> messages;

// Stands in for the message box: it records the text, writes "(none)" when no caption is given,
// and answers RPT_IDOK so no test ever waits on a prompt.
int Recorder(void*, const char* text, const char* caption, unsigned flags) {
  messages.push_back({text, caption ? caption : "(none)", flags});
  return RPT_IDOK;
}

// Counters for the before and after language hooks; SetUp sets both to zero, and the reload tests
// expect exactly one call of each per reload.
int beforeReloads, afterReloads;
void CountBefore() { ++beforeReloads; }
void CountAfter() { ++afterReloads; }

// The line written after the byte-order mark in every database these tests build.
const char kNotes[] = "NOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN";

// Opens in binary mode so the text lands byte for byte with no newline translation; the ASSERT
// ends only this helper, so callers go on even if the file could not be opened.
void WriteFile(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// A database small enough to write here; LZ32 copies an uncompressed file
// unchanged, so the load runs as it does on the shipped files.
std::string Database(const char* word) {
  // Builds a UTF-8 byte-order mark, the notes line, a title section and one verse whose text is
  // the word given; SetUp passes each file's own name, so a loaded text shows which file it came
  // from.
  return std::string("\xEF\xBB\xBF") + kNotes + "\n@Title\nOpen\n[1] " + word + "\n";
}

// One hidden top-level window made on first use and kept for the rest of the process, so every
// dialog and the start-up animation share the same owner and notice target.
HWND Host() {
  static HWND host = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "DialogsTestHost";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                           nullptr, nullptr, wc.hInstance, nullptr);
  }();
  return host;
}

// Linear search of the available list by exact description; returns -1 when no row matches, which
// the callers turn into a failed assertion.
int AvailableIndex(const char* description) {
  for (int i = 0; i < availableCount; ++i)
    if (!std::strcmp(availableList[i].description, description)) return i;
  return -1;
}

// Index -1 in LVM_SETITEMSTATE applies the state to every item, so the first call clears the
// selection and focus from all rows; a negative row stops there and leaves nothing selected.
void Select(HWND list, int row) {
  LVITEMA state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = 0;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
  if (row < 0) return;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
}


// Row count as the list view itself reports it, so the tests check what is shown and not only the
// arrays behind it.
int Rows(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// Builds a fresh install and user tree with five text files, binds the message, expander and
// reload hooks, and starts each test with Arabic and English loaded; the dialog is then driven
// only by messages.
class Languages : public testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The directory name carries the process id so test runs in separate processes do not share
    // files; anything left from an earlier run is removed first.
    root_ = std::string(temp) + "tarva-dialogs-" + std::to_string(GetCurrentProcessId());
    fs::remove_all(root_);
    fs::create_directories(root_ + "\\install\\qtext");
    fs::create_directories(root_ + "\\user");
    CopyBounded(installDirectory, sizeof installDirectory, (root_ + "\\install").c_str());
    CopyBounded(userDataDirectory, sizeof userDataDirectory, (root_ + "\\user").c_str());
    CopyBounded(appTitle, sizeof appTitle, "TARVA 8.24");
    // Five files; the twelve catalogue rows that SWAHILLI.TX_ serves plus one row each for the
    // other four give the sixteen available rows the tests expect.
    for (const char* name : {"ARABIC.TX_", "ENG_Q.TX_", "FRENCH.TX_", "SWAHILLI.TX_", "MYTEXT.TX_"})
      AddText(name, Database(name));
    messages.clear();
    BindMessageSeam(Recorder, nullptr);
    BindTextExpander(ExpandWithLz32);
    beforeReloads = afterReloads = 0;
    // The third hook is left null; TearDown binds an empty set so later tests run without these
    // counters.
    BindLanguageHooks({CountBefore, CountAfter, nullptr});
    ResetSettings();
    ClearLoadedText();
    // Arabic and English loaded, an empty line between verses.
    loadedCount = 0;
    // Catalogue rows 1 and 13 are the two the tests later expect as "Arabic (Original)" and
    // "English (Saheeh International)"; each slot gets its default font so the dialog starts from
    // a consistent loaded state.
    for (int code : {1, 13}) {
      CatalogRowToSlot(code, &loadedSlots[loadedCount]);
      MakeDefaultFont(loadedSlots[loadedCount], &slotFonts[loadedCount]);
      ++loadedCount;
    }
    emptyLineBetweenVerses = 1;
    // Snapshot of the global reload counter, so Reloads() counts only the reloads this test
    // caused.
    reloads_ = languageReloads;
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    BindLanguageHooks({});
    ClearLoadedText();
    fs::remove_all(root_);
  }

  void AddText(const char* name, const std::string& text) {
    WriteFile(root_ + "\\install\\qtext\\" + name, text);
  }

  // A modeless dialog, so the test keeps control and can send it clicks and notices; it is shown
  // because Ended() judges by visibility.
  void Open() {
    dialog_ = CreateDialogParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_LANGUAGES), Host(),
                                 LanguagesDialogProc, 0);
    ASSERT_NE(nullptr, dialog_);
    ShowWindow(dialog_, SW_SHOW);
  }
  HWND Left() const { return GetDlgItem(dialog_, IDC_LANG_AVAILABLE); }
  HWND Right() const { return GetDlgItem(dialog_, IDC_LANG_CHOSEN); }
  // Selects the row and then sends the NM_DBLCLK notice the list view would send on a real double
  // click; with -1 no row is selected and nothing is added.
  void DoubleClick(int entry) {
    Select(Left(), entry);
    NMITEMACTIVATE activate = {};
    activate.hdr.hwndFrom = Left();
    activate.hdr.idFrom = IDC_LANG_AVAILABLE;
    activate.hdr.code = NM_DBLCLK;
    activate.iItem = entry;
    SendMessageA(dialog_, WM_NOTIFY, IDC_LANG_AVAILABLE, reinterpret_cast<LPARAM>(&activate));
  }
  // Fails the test at once if the description is not in the available list, rather than
  // double-clicking a wrong row.
  void Add(const char* description) {
    const int entry = AvailableIndex(description);
    ASSERT_GE(entry, 0) << description;
    DoubleClick(entry);
  }
  void Press(int id) { SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Removal acts on the selected row of the right list, so the row is selected before the button
  // is pressed.
  void RemoveRow(int row) {
    Select(Right(), row);
    Press(IDC_LANG_REMOVE);
  }
  // The dialog counts as ended once it is hidden.
  bool Ended() const { return !IsWindowVisible(dialog_); }
  int Reloads() const { return languageReloads - reloads_; }

  std::string root_;
  HWND dialog_ = nullptr;
  int reloads_ = 0;
};

// Checks the lists on opening, the unknown file's icon and the row height the dialog sets.
TEST_F(Languages, OpensWithTheFilesFoundAndTheLoadedOnesChosen) {
  Open();
  // SWAHILLI.TX_ serves twelve rows of the catalogue.
  EXPECT_EQ(16, availableCount);
  EXPECT_EQ(16, Rows(Left()));
  ASSERT_EQ(2, Rows(Right()));
  EXPECT_STREQ("Arabic (Original)", availableList[chosenList[0]].description);
  EXPECT_STREQ("English (Saheeh International)", availableList[chosenList[1]].description);
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog_, IDC_LANG_EMPTY_LINE));
  const int unknown = AvailableIndex("MYTEXT");
  ASSERT_GE(unknown, 0);
  EXPECT_EQ(IDB_LANGUAGE_UNKNOWN, availableList[unknown].icon);
  // Rows as tall as the dialog's character height in points, and 4 more.
  HDC dc = GetDC(dialog_);
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  // Worked example: a 13-pixel text height at 96 dots per inch gives 13 * 96 / 72 = 17 after
  // integer division, plus 4 = 21 pixels per row.
  const int expected = metrics.tmHeight * GetDeviceCaps(dc, LOGPIXELSY) / 72 + 4;
  ReleaseDC(dialog_, dc);
  for (HWND list : {Left(), Right()}) {
    // LVM_GETITEMRECT reads which part of the row to measure from the left field, so LVIR_BOUNDS
    // goes there and the full row comes back.
    RECT row = {LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(expected, row.bottom - row.top);
  }
  Select(Left(), 2);
  SaveWindowShot(dialog_, "languages-dialog");
}

// Two are loaded, French makes three and Kenya Swahilli four; a repeated French is ignored without
// a message, while a fifth language raises the one limit message and changes nothing.
TEST_F(Languages, HoldsAtMostFourLanguagesEachOnce) {
  Open();
  Select(Left(), -1);
  DoubleClick(-1);  // no row selected: nothing
  EXPECT_EQ(2, chosenCount);
  Add("French");
  Add("French");  // already chosen: nothing
  EXPECT_EQ(3, chosenCount);
  Add("Kenya Swahilli");
  EXPECT_EQ(4, chosenCount);
  EXPECT_TRUE(messages.empty());
  Add("Oman Swahilli");
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ("Program can display maximum 4 languages!", messages[0].text);
  EXPECT_EQ("TARVA 8.24", messages[0].caption);
  EXPECT_EQ(unsigned{RPT_ICONSTOP}, messages[0].flags);
  EXPECT_EQ(4, chosenCount);
  EXPECT_EQ(4, Rows(Right()));
  // Removing makes room again; the rows after the removed one move up.
  RemoveRow(0);
  ASSERT_EQ(3, chosenCount);
  EXPECT_STREQ("English (Saheeh International)", availableList[chosenList[0]].description);
  Add("Oman Swahilli");
  EXPECT_EQ(4, chosenCount);
  EXPECT_EQ(1u, messages.size());
}

// Character set with no chosen row selected, then OK with every language removed: each raises its
// own information message, the dialog stays up and the loaded texts are untouched.
TEST_F(Languages, OkWithoutALanguageSaysSoAndStays) {
  Open();
  Select(Right(), -1);
  Press(IDC_LANG_CHARSET);
  RemoveRow(0);
  RemoveRow(0);
  ASSERT_EQ(0, chosenCount);
  Press(IDOK);
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ(
      "First you must select Holy Qur'an item from the right list window to change Default "
      "charset!",
      messages[0].text);
  EXPECT_EQ(unsigned{RPT_ICONINFORMATION}, messages[0].flags);
  EXPECT_EQ("You must select at least 1 Holy Qur'an translation", messages[1].text);
  EXPECT_EQ("TARVA 8.24", messages[1].caption);
  EXPECT_EQ(unsigned{RPT_ICONINFORMATION}, messages[1].flags);
  EXPECT_FALSE(Ended());
  EXPECT_EQ(2, loadedCount);
  EXPECT_EQ(0, Reloads());
}

// What the reader does before OK, and whether the texts must load again.
struct OkCase {
  const char* name;
  void (*act)(Languages* test);
  bool reload;
};

// Lets gtest print a case by its name instead of raw bytes.
void PrintTo(const OkCase& c, std::ostream* out) { *out << c.name; }

class LanguagesOk : public Languages, public testing::WithParamInterface<OkCase> {
 public:
  // The case's action receives this fixture; the using declarations make the helpers public so the
  // case lambdas, which live outside the class, can call them.
  void Act() { GetParam().act(this); }
  using Languages::Add;
  using Languages::Press;
  using Languages::RemoveRow;
};

void Nothing(Languages*) {}
// Removing English and adding it back yields the same list, so no reload; removing Arabic and
// adding it back puts it after English, a new order, so a reload.
const OkCase okCases[] = {
    {"NothingChanged", Nothing, false},
    {"SameLanguagesChosenAgain",
     [](Languages* t) {
       // The cast holds because these actions run only from LanguagesOk tests.
       auto* ok = static_cast<LanguagesOk*>(t);
       ok->RemoveRow(1);
       ok->Add("English (Saheeh International)");
     },
     false},
    {"CheckBoxChanged", nullptr, true},
    {"LanguageAdded", [](Languages* t) { static_cast<LanguagesOk*>(t)->Add("French"); }, true},
    {"OrderChanged",
     [](Languages* t) {
       auto* ok = static_cast<LanguagesOk*>(t);
       ok->RemoveRow(0);
       ok->Add("Arabic (Original)");
     },
     true},
    {"LanguageRemoved", [](Languages* t) { static_cast<LanguagesOk*>(t)->RemoveRow(1); }, true},
};

// OK always ends the dialog and leaves the loaded list equal to the chosen one; only a changed
// list or box reloads, and a reload sets the search language back to 0.
TEST_P(LanguagesOk, ReloadsOnlyWhenSomethingChanged) {
  settings.searchLanguage = 1;
  Open();
  if (GetParam().act)
    Act();
  else
    CheckDlgButton(dialog_, IDC_LANG_EMPTY_LINE, BST_UNCHECKED);
  // The chosen descriptions are taken before OK so they can be compared with the loaded slots
  // afterwards.
  std::vector<std::string> chosen;
  for (int k = 0; k < chosenCount; ++k) chosen.push_back(availableList[chosenList[k]].description);
  Press(IDOK);
  EXPECT_TRUE(Ended());
  EXPECT_TRUE(messages.empty()) << messages[0].text;
  ASSERT_EQ(static_cast<int>(chosen.size()), loadedCount);
  for (int k = 0; k < loadedCount; ++k) EXPECT_EQ(chosen[k], loadedSlots[k].description);
  if (!GetParam().reload) {
    EXPECT_EQ(0, Reloads());
    EXPECT_EQ(0, beforeReloads + afterReloads);
    // SetUp clears the loaded text, so a null text shows that nothing was loaded again.
    EXPECT_EQ(nullptr, loadedText);
    EXPECT_EQ(1, settings.searchLanguage);
    return;
  }
  EXPECT_EQ(1, Reloads());
  EXPECT_EQ(1, beforeReloads);
  EXPECT_EQ(1, afterReloads);
  EXPECT_NE(nullptr, loadedText);
  EXPECT_EQ(0, settings.searchLanguage);
  // Only the unchecked-box case turns the empty line off; every other case keeps the 1 set in
  // SetUp.
  EXPECT_EQ(GetParam().act ? 1 : 0, emptyLineBetweenVerses);
  for (int k = 0; k < loadedCount; ++k) {
    // After a reload each slot's font must equal the default made for that slot.
    FontDescription expected;
    MakeDefaultFont(loadedSlots[k], &expected);
    EXPECT_STREQ(expected.faceName, slotFonts[k].faceName);
    EXPECT_EQ(expected.height, slotFonts[k].height);
  }
}

// Test names come from the case names, so a failure reads as, for example,
// Cases/LanguagesOk.ReloadsOnlyWhenSomethingChanged/OrderChanged.
INSTANTIATE_TEST_SUITE_P(Cases, LanguagesOk, testing::ValuesIn(okCases),
                         [](const testing::TestParamInfo<OkCase>& info) {
                           return std::string(info.param.name);
                         });

// Answers the character-set dialog once it is up: notes what it preselected,
// picks the Arabic character set and language, and presses OK.
struct CharsetAnswer {
  bool seen;
  LRESULT charset, language;  // item data of the preselected rows, -1 for none
} charsetAnswer;

// LB_ERR means no row is selected, reported as -1.
LRESULT SelectedData(HWND list) {
  const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  return at == LB_ERR ? -1 : SendMessageA(list, LB_GETITEMDATA, at, 0);
}

// Every row whose item data matches is selected in turn, so with duplicates the last one wins.
void PickByData(HWND list, LRESULT value) {
  const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (SendMessageA(list, LB_GETITEMDATA, i, 0) == value) SendMessageA(list, LB_SETCURSEL, i, 0);
}

// The timer has no window, so it fires from whatever message loop is running, here the modal
// character-set dialog's; until that dialog is found each tick does nothing, and the timer is
// killed before answering so the answer is given once.
void CALLBACK AnswerCharset(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = FindWindowA("#32770", "Tarva - Holy Qur'an charachter set");
  if (!dialog) return;
  KillTimer(nullptr, timer);
  charsetAnswer.seen = true;
  HWND charsets = GetDlgItem(dialog, IDC_CHARSET_LIST);
  HWND languages = GetDlgItem(dialog, IDC_CHARSET_LANGUAGE);
  charsetAnswer.charset = SelectedData(charsets);
  charsetAnswer.language = SelectedData(languages);
  PickByData(charsets, 178);
  PickByData(languages, 0x01);
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// Add blocks inside the modal character-set dialog; the timer answers it, and the sentinel -2
// proves the preselection was really read, since SelectedData gives -1 or item data.
TEST_F(Languages, UnknownFileAsksForItsCharacterSetFirst) {
  Open();
  charsetAnswer = {false, -2, -2};
  SetTimer(nullptr, 0, 50, AnswerCharset);
  Add("MYTEXT");
  ASSERT_TRUE(charsetAnswer.seen);
  EXPECT_EQ(1, charsetAnswer.charset);   // "Default charset"
  EXPECT_EQ(0, charsetAnswer.language);  // "Neutral"
  ASSERT_EQ(3, chosenCount);
  const LanguageSlot& entry = availableList[chosenList[2]];
  // The picked character set and language are stored on the available row before OK and carried
  // into the loaded slot after it.
  EXPECT_EQ(178, entry.charset);
  EXPECT_EQ(0x01, entry.language);
  Press(IDOK);
  ASSERT_EQ(3, loadedCount);
  EXPECT_STREQ("MYTEXT", loadedSlots[2].description);
  EXPECT_EQ(178, loadedSlots[2].charset);
  EXPECT_EQ(1, Reloads());
}

TEST_F(Languages, ACharacterSetChosenEarlierSurvivesAnotherOk) {
  // The reader gave English the Arabic character set some time before.
  loadedSlots[1].charset = 178;
  // Same list, no reload: the character set set on the loaded slot must not be reset to a default
  // by the dialog.
  Open();
  Press(IDOK);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(0, Reloads());
  EXPECT_EQ(178, loadedSlots[1].charset);
}

// The French file is overwritten with bytes that are not a database, so the reload fails after the
// dialog has ended.
TEST_F(Languages, AFailedLoadKeepsTheLanguagesShownBefore) {
  AddText("FRENCH.TX_", "not a database");
  Open();
  Add("French");
  // Copied before OK so a byte comparison can show the English font was kept through the failed
  // reload.
  const FontDescription englishFont = slotFonts[1];
  Press(IDOK);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(1, Reloads());
  ASSERT_EQ(2u, messages.size());  // the loader's, then what became of the choice
  EXPECT_NE(std::string::npos, messages[0].text.find("FRENCH.TX_"));
  EXPECT_EQ(
      "Unable to load the selected Holy Qur'an translations.\n"
      "The translations loaded before are kept.",
      messages[1].text);
  ASSERT_EQ(2, loadedCount);
  EXPECT_STREQ("Arabic (Original)", loadedSlots[0].description);
  EXPECT_STREQ("English (Saheeh International)", loadedSlots[1].description);
  EXPECT_EQ(0, std::memcmp(&englishFont, &slotFonts[1], sizeof englishFont));
  // The after hook is still called once even though the load failed.
  EXPECT_EQ(1, afterReloads);
}

// Draws the French row twice into a 200 by 24 bitmap, unselected and selected, and compares the
// background and the flag pixels with what the dialog should paint.
TEST_F(Languages, RowsShowTheFlagAndTheSelection) {
  Open();
  const int entry = AvailableIndex("French");
  ASSERT_GE(entry, 0);
  BITMAPINFO info = {};
  // A negative height makes the bitmap top-down at 32 bits per pixel, so row 0 is at the top and
  // pixel (x, y) is bits[y * 200 + x].
  info.bmiHeader = {sizeof info.bmiHeader, 200, -24, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  auto pixel = [&](int x, int y) {
    // The pixel is stored as blue, green, red in the low bytes, so it is rebuilt into an RGB value
    // to compare with GetSysColor and GetPixel.
    const DWORD p = static_cast<const DWORD*>(bits)[y * 200 + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  };
  // The bitmap the test expects the French row to show.
  HBITMAP flag = static_cast<HBITMAP>(LoadImageA(ChromeInstance(), MAKEINTRESOURCEA(2709),
                                                 IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(nullptr, flag);
  HDC flagDc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFlag = SelectObject(flagDc, flag);
  for (bool selected : {false, true}) {
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_LISTVIEW;
    draw.CtlID = IDC_LANG_AVAILABLE;
    draw.itemID = static_cast<UINT>(entry);
    draw.itemState = selected ? ODS_SELECTED : 0;
    draw.hwndItem = Left();
    draw.hDC = dc;
    draw.rcItem = {0, 0, 200, 24};
    draw.itemData = static_cast<ULONG_PTR>(entry);
    SendMessageA(dialog_, WM_DRAWITEM, IDC_LANG_AVAILABLE, reinterpret_cast<LPARAM>(&draw));
    // GDI may batch drawing, so it is flushed before the bits are read directly.
    GdiFlush();
    // Two far corners both in the background colour show the whole row was filled.
    EXPECT_EQ(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW), pixel(1, 0));
    EXPECT_EQ(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW), pixel(199, 23));
    // The flag, 24 x 16, 2 pixels from the left, in the middle of the row.
    for (int y = 0; y < 16; y += 5)
      for (int x = 0; x < 24; x += 5) EXPECT_EQ(GetPixel(flagDc, x, y), pixel(2 + x, 4 + y));
  }
  SelectObject(flagDc, oldFlag);
  DeleteDC(flagDc);
  DeleteObject(flag);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(surface);
}

// ---- Global options ------------------------------------------------------

class GlobalOptions : public testing::Test {
 protected:
  void SetUp() override { ResetSettings(); }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
  }
  void Open() {
    dialog_ = CreateDialogParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_GLOBAL_OPTIONS), Host(),
                                 GlobalOptionsDialogProc, 0);
    ASSERT_NE(nullptr, dialog_);
  }
  bool Checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
  HWND dialog_ = nullptr;
};

// The paging time is always rewritten on OK from what was typed: unreadable or below 1 gives 30,
// above 1000 gives 100; the earlier 7 never survives, so "0" stores 30 and "5000" stores 100.
TEST_F(GlobalOptions, PagingTimeIsHeldBetween1And1000) {
  const struct {
    const char* typed;
    int32_t stored;
  } cases[] = {{"1", 1},      {"30", 30},           {"1000", 1000}, {"0", 30},
               {"1001", 100}, {"5000", 100},        {"", 30},       {"abc", 30},
               {"-5", 30},    {"99999999999", 100}, {" 12 ", 12},   {"12a", 30}};
  for (const auto& c : cases) {
    settings.pagingAnimationTime = 7;
    Open();
    SetDlgItemTextA(dialog_, IDC_OPT_PAGING_TIME, c.typed);
    SendMessageA(dialog_, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(c.stored, settings.pagingAnimationTime) << '"' << c.typed << '"';
    DestroyWindow(dialog_);
    dialog_ = nullptr;
  }
}

// The controls start from the settings; Cancel changes nothing and OK writes every field back.
TEST_F(GlobalOptions, ControlsShowAndStoreTheFields) {
  settings.showStartAnimation = 1;
  settings.startAnimationWindow = 1;
  settings.pagingAnimation = 0;
  settings.pagingAnimationTime = 45;
  settings.playStartSound = 0;
  settings.flatPageAnimation = 1;
  Open();
  EXPECT_TRUE(Checked(IDC_OPT_START_ANIMATION));
  EXPECT_FALSE(Checked(IDC_OPT_NORMAL_WINDOW));
  EXPECT_TRUE(Checked(IDC_OPT_FULL_SCREEN));
  EXPECT_TRUE(Checked(IDC_OPT_DEFAULT_PAGING));
  EXPECT_FALSE(Checked(IDC_OPT_SHORT_PAGING));
  EXPECT_EQ(45u, GetDlgItemInt(dialog_, IDC_OPT_PAGING_TIME, nullptr, FALSE));
  EXPECT_FALSE(Checked(IDC_OPT_START_SOUND));
  EXPECT_TRUE(Checked(IDC_OPT_FLAT_PAGING));
  ShowWindow(dialog_, SW_SHOW);
  SaveWindowShot(dialog_, "global-options");

  CheckDlgButton(dialog_, IDC_OPT_START_ANIMATION, BST_UNCHECKED);
  // The radio helpers select one button in the id range and clear the others.
  CheckRadioButton(dialog_, IDC_OPT_NORMAL_WINDOW, IDC_OPT_FULL_SCREEN, IDC_OPT_NORMAL_WINDOW);
  CheckRadioButton(dialog_, IDC_OPT_DEFAULT_PAGING, IDC_OPT_SHORT_PAGING, IDC_OPT_SHORT_PAGING);
  CheckDlgButton(dialog_, IDC_OPT_START_SOUND, BST_CHECKED);
  CheckDlgButton(dialog_, IDC_OPT_FLAT_PAGING, BST_UNCHECKED);
  // Cancel changes nothing.
  SendMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(1, settings.showStartAnimation);
  EXPECT_EQ(1, settings.startAnimationWindow);
  EXPECT_EQ(0, settings.pagingAnimation);
  EXPECT_EQ(0, settings.playStartSound);
  SendMessageA(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(0, settings.showStartAnimation);
  EXPECT_EQ(0, settings.startAnimationWindow);
  EXPECT_EQ(1, settings.pagingAnimation);
  EXPECT_EQ(45, settings.pagingAnimationTime);
  EXPECT_EQ(1, settings.playStartSound);
  EXPECT_EQ(0, settings.flatPageAnimation);
}

// 7 matches neither radio button, so neither is checked, and OK keeps the stored value as long as
// no button is chosen.
TEST_F(GlobalOptions, AWindowKindFromADamagedFileStaysUntilChosen) {
  settings.startAnimationWindow = 7;
  Open();
  EXPECT_FALSE(Checked(IDC_OPT_NORMAL_WINDOW));
  EXPECT_FALSE(Checked(IDC_OPT_FULL_SCREEN));
  SendMessageA(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(7, settings.startAnimationWindow);
}

// ---- About ---------------------------------------------------------------

TEST(About, ShowsTheNameVersionAndLicences) {
  CopyBounded(appTitle, sizeof appTitle, "TARVA 8.24");
  char version[32];
  ASSERT_TRUE(ProgramVersion(version, sizeof version));
  EXPECT_STREQ("8.24.0.0", version);
  HWND dialog =
      CreateDialogParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_ABOUT), Host(), AboutDialogProc, 0);
  ASSERT_NE(nullptr, dialog);
  char text[4096];
  GetDlgItemTextA(dialog, IDC_ABOUT_TITLE, text, sizeof text);
  EXPECT_STREQ("TARVA 8.24", text);
  GetDlgItemTextA(dialog, IDC_ABOUT_VERSION, text, sizeof text);
  EXPECT_NE(nullptr, std::strstr(text, "8.24.0.0"));
  GetDlgItemTextA(dialog, IDC_ABOUT_CREDITS, text, sizeof text);
  for (const char* source : {"quran-json", "CC BY-SA 4.0", "Tango", "Mark James", "SIL Open Font"})
    EXPECT_NE(nullptr, std::strstr(text, source)) << source;
  ShowWindow(dialog, SW_SHOW);
  SaveWindowShot(dialog, "about");
  DestroyWindow(dialog);
}

// ---- Start-up animation --------------------------------------------------

struct Ended {
  bool seen;
  WPARAM wParam;
  LPARAM lParam;
};

// Pumps this thread's messages until the animation's notice reaches window.
Ended WaitForNotice(HWND window, DWORD limitMs) {
  Ended ended = {false, 0, 0};
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < limitMs) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.hwnd == window && msg.message == WM_TARVA_NOTIFY) {
        ended = {true, msg.wParam, msg.lParam};
        return ended;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
  return ended;
}

// EnumWindows visits top-level windows; the match is a visible dialog of this process owned by
// another thread, which in these tests is the animation. Returning FALSE stops the enumeration at
// the first match.
BOOL CALLBACK FindAnimation(HWND window, LPARAM found) {
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(window, &process);
  char name[16] = "";
  GetClassNameA(window, name, sizeof name);
  if (process == GetCurrentProcessId() && thread != GetCurrentThreadId() &&
      !std::strcmp(name, "#32770") && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Waits up to 300 rounds of 10 ms for the animation window, checks its title and 520 by 340 client
// area, then clicks it; the notice carries the thread handle, and that thread must end with its
// window gone.
TEST(StartupAnimation, RunsOnItsOwnThreadAndEndsAtAClick) {
  CopyBounded(appTitle, sizeof appTitle, "TARVA 8.24");
  ASSERT_TRUE(StartStartupAnimation(Host(), false));
  HWND animation = nullptr;
  for (int i = 0; i < 300 && !animation; ++i) {
    EnumWindows(FindAnimation, reinterpret_cast<LPARAM>(&animation));
    if (!animation) Sleep(10);
  }
  ASSERT_NE(nullptr, animation);
  char title[32];
  GetWindowTextA(animation, title, sizeof title);
  EXPECT_STREQ("TARVA 8.24", title);
  RECT rc;
  GetClientRect(animation, &rc);
  EXPECT_EQ(520, rc.right);
  EXPECT_EQ(340, rc.bottom);
  PostMessageA(animation, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  const Ended ended = WaitForNotice(Host(), 20000);
  ASSERT_TRUE(ended.seen);
  EXPECT_EQ(WPARAM{NOTIFY_START_ANIMATION_ENDED}, ended.wParam);
  HANDLE thread = reinterpret_cast<HANDLE>(ended.lParam);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
  EXPECT_FALSE(IsWindow(animation));
  // Called only once the thread has ended and the notice has been received.
  ReleaseStartupAnimation(ended.lParam);
}

// The animation starts only with its option on and a screen of more than 8 bits per pixel: option
// off at 32 bits, or on at 8 bits, does not start it; on at 16 bits does.
TEST(StartupAnimation, StartsOnlyWhenItsOptionIsOnAndTheScreenHasColours) {
  ResetSettings();
  const struct {
    int32_t option;
    int bits;
    bool starts;
  } cases[] = {{0, 32, false}, {1, 8, false}, {1, 16, true}};
  for (const auto& c : cases) {
    settings.showStartAnimation = c.option;
    settings.startAnimationWindow = 0;
    const bool started = StartStartupAnimationIfWanted(Host(), c.bits);
    EXPECT_EQ(c.starts, started) << c.option << " " << c.bits;
    if (!started) continue;
    // Left to run to its end by itself.
    const Ended ended = WaitForNotice(Host(), 20000);
    ASSERT_TRUE(ended.seen);
    ReleaseStartupAnimation(ended.lParam);
  }
}

// ---- Pictures ------------------------------------------------------------

TEST(SidePictures, EveryCatalogueIconCursorAndTabIconLoads) {
  HINSTANCE instance = ChromeInstance();
  for (int code = 0; code < CATALOG_ROWS; ++code) {
    const int id = translationCatalog[code].icon;
    HBITMAP icon =
        static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(nullptr, icon) << "bitmap " << id;
    BITMAP info;
    GetObjectA(icon, sizeof info, &info);
    EXPECT_EQ(24, info.bmWidth) << id;
    EXPECT_EQ(16, info.bmHeight) << id;
    DeleteObject(icon);
  }
  // Hot spots where the cursor points: the arrow tips, the middle elsewhere.
  const struct {
    int id, x, y;
  } cursors[] = {{3900, 1, 16},  {3901, 30, 16}, {3902, 16, 1},  {3903, 16, 30}, {3904, 16, 16},
                 {3905, 12, 12}, {3906, 16, 16}, {3907, 16, 16}, {3908, 16, 16}};
  for (const auto& c : cursors) {
    HCURSOR cursor = LoadCursorA(instance, MAKEINTRESOURCEA(c.id));
    ASSERT_NE(nullptr, cursor) << "cursor " << c.id;
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    // fIcon FALSE shows the resource loaded as a cursor with a hot spot, not as an icon.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(static_cast<DWORD>(c.x), info.xHotspot) << c.id;
    EXPECT_EQ(static_cast<DWORD>(c.y), info.yHotspot) << c.id;
    // GetIconInfo makes bitmaps that the caller must delete.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  // The loop takes the tab icon ids from IDI_TAB_ANIMATION to IDI_TAB_REPORT as a consecutive
  // range.
  for (int id = IDI_TAB_ANIMATION; id <= IDI_TAB_REPORT; ++id) {
    HICON icon =
        static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
    EXPECT_NE(nullptr, icon) << "icon " << id;
    if (icon) DestroyIcon(icon);
  }
}

}  // namespace
