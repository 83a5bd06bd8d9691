// The prayer-times window driven by messages: Create on the Calculate page
// writes the month report and the View page shows it; "Get" takes the time
// zone from the system; the animation page opens without its frames, keeps
// its delay within bounds, pauses and resumes, and walks a Fajr prayer
// (screenshots of three positions).
#include <gtest/gtest.h>

#include "shot.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "prayer/panim.h"
#include "prayer/places.h"
#include "prayer/prayerwnd_win.h"
#include "resource.h"
#include "view_fixture.h"

namespace {

namespace fs = std::filesystem;
using viewtest::Messages;

const char kHint[] = "For more information about praying click on the HELP button";

void Pump(int rounds = 5) {
  for (int i = 0; i < rounds; ++i) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  }
}

std::string Text(HWND dialog, int id) {
  char text[8192] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void Click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Choose(HWND dialog, int id, int row) {
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, row, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}


struct FakeZone {
  LONG bias, standardBias, daylightBias;
  DWORD kind;
};
FakeZone fakeZone;
DWORD WINAPI FakeZoneSource(TIME_ZONE_INFORMATION* zone) {
  *zone = {};
  zone->Bias = fakeZone.bias;
  zone->StandardBias = fakeZone.standardBias;
  zone->DaylightBias = fakeZone.daylightBias;
  return fakeZone.kind;
}

class PrayerWindow : public testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    root_ = viewtest::ScratchName("tarva-prayer");
    fs::remove_all(root_);
    fs::create_directories(root_ + "\\install");
    fs::create_directories(root_ + "\\user");
    CopyBounded(installDirectory, sizeof installDirectory, (root_ + "\\install").c_str());
    CopyBounded(userDataDirectory, sizeof userDataDirectory, (root_ + "\\user").c_str());
    CopyBounded(appTitle, sizeof appTitle, "TARVA 8.24");
    std::ofstream(root_ + "\\install\\ptdata.txt", std::ios::binary)
        << "NOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN\n"
           "Sarajevo;43.52;18.25;\n"
           "Indonesia, Jakarta;-6.12;106.49;\n";
    Messages().clear();
    BindMessageSeam(viewtest::RecordMessage, nullptr);
    ResetSettings();
    mainWindow = nullptr;
    BindTimeZoneSource(nullptr);
  }

  void TearDown() override {
    if (window_) DestroyWindow(window_);
    BindTimeZoneSource(nullptr);
    fs::remove_all(root_);
  }

  void Open() {
    window_ = CreateDialogParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_PRAYER), nullptr,
                                 PrayerWindowProc, 0);
    ASSERT_NE(nullptr, window_);
    ShowWindow(window_, SW_SHOW);
    Pump();
    ASSERT_NE(nullptr, PrayerPage());
  }

  std::string root_;
  HWND window_ = nullptr;
};

TEST_F(PrayerWindow, CreateWritesTheReportAndTheViewPageShowsIt) {
  settings.customPlace = 0;
  Open();
  HWND page = PrayerPage();
  ASSERT_NE(nullptr, GetDlgItem(page, IDC_PT_CREATE));
  ASSERT_EQ(SendDlgItemMessageA(page, IDC_PT_PLACES, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(Text(page, IDC_PT_TOWN), "Sarajevo");

  // A place east of 90 degrees keeps its longitude.
  Choose(page, IDC_PT_PLACES, 1);
  EXPECT_EQ(settings.selectedPlace, 1);
  EXPECT_EQ(Text(page, IDC_PT_TOWN), "Indonesia, Jakarta");
  EXPECT_EQ(Text(page, IDC_PT_LAT_DEGREES), "6");
  EXPECT_EQ(Text(page, IDC_PT_LAT_MINUTES), "12");
  EXPECT_EQ(IsDlgButtonChecked(page, IDC_PT_SOUTH), BST_CHECKED);
  EXPECT_EQ(Text(page, IDC_PT_LON_DEGREES), "106");
  EXPECT_EQ(Text(page, IDC_PT_LON_MINUTES), "49");
  EXPECT_EQ(IsDlgButtonChecked(page, IDC_PT_EAST), BST_CHECKED);
  SetDlgItemTextA(page, IDC_PT_ZONE, "7");

  Click(page, IDC_PT_CREATE);
  Pump();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(settings.timeZone, 7);
  const std::string report = ReadFile(root_ + "\\user\\PrayingTimes.txt");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.rfind("For: Indonesia, Jakarta at ", 0), 0u) << report;
  EXPECT_NE(report.find("Latitude =   6 12' S\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Longitude = 106 49' E\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Time Zone = GMT + 7h\r\n"), std::string::npos) << report;

  // The window went on to the View page, which shows the file as it is.
  page = PrayerPage();
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, GetDlgItem(page, IDC_PT_REPORT));
  EXPECT_EQ(SendMessageA(GetDlgItem(window_, IDC_PRAYER_TABS), TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(page, IDC_PT_REPORT), report);
  SaveWindowShot(window_, "prayer-view");

  // Back on the Calculate page the typed place is there again.
  SelectPrayerTab(0);
  page = PrayerPage();
  EXPECT_EQ(Text(page, IDC_PT_TOWN), "Indonesia, Jakarta");
  EXPECT_EQ(Text(page, IDC_PT_ZONE), "7");
  SaveWindowShot(window_, "prayer-calculate");
  SelectPrayerTab(2);
  SaveWindowShot(window_, "prayer-calendar");
}

TEST_F(PrayerWindow, CustomTownIsKeptWhenThePageCloses) {
  settings.customPlace = 0;
  Open();
  HWND page = PrayerPage();
  Click(page, IDC_PT_CUSTOM);
  EXPECT_EQ(settings.customPlace, 1);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_PT_PLACES)));
  SetDlgItemTextA(page, IDC_PT_TOWN, "Kuala Lumpur");
  SetDlgItemTextA(page, IDC_PT_LAT_DEGREES, "3");
  SetDlgItemTextA(page, IDC_PT_LAT_MINUTES, "8");
  SetDlgItemTextA(page, IDC_PT_LON_DEGREES, "101");
  SetDlgItemTextA(page, IDC_PT_LON_MINUTES, "41");
  SetDlgItemTextA(page, IDC_PT_ZONE, "-5");
  // Changing tabs stores the fields, as closing does.
  SelectPrayerTab(1);
  EXPECT_STREQ(settings.customTownName, "Kuala Lumpur");
  EXPECT_DOUBLE_EQ(settings.customLatitude, 3.08);
  EXPECT_DOUBLE_EQ(settings.customLongitude, 101.41);
  EXPECT_EQ(settings.timeZone, -5);
  // No report was asked for: the View page is empty.
  EXPECT_EQ(Text(PrayerPage(), IDC_PT_REPORT), "");
  SelectPrayerTab(0);
  page = PrayerPage();
  EXPECT_EQ(IsDlgButtonChecked(page, IDC_PT_CUSTOM), BST_CHECKED);
  EXPECT_EQ(Text(page, IDC_PT_TOWN), "Kuala Lumpur");
  EXPECT_EQ(Text(page, IDC_PT_LON_DEGREES), "101");
  EXPECT_EQ(Text(page, IDC_PT_ZONE), "-5");
}

TEST_F(PrayerWindow, GetTakesTheSystemTimeZoneInWholeHours) {
  struct Case {
    const char* what;
    FakeZone zone;
    int hours;
    size_t messages;
  } cases[] = {
      {"+5:30", {-330, 0, -60, TIME_ZONE_ID_STANDARD}, 5, 0},
      {"-5 without daylight time", {300, 0, -60, TIME_ZONE_ID_UNKNOWN}, -5, 0},
      {"-5 in daylight time", {300, 0, -60, TIME_ZONE_ID_DAYLIGHT}, -4, 0},
      {"-3:30", {210, 0, -60, TIME_ZONE_ID_STANDARD}, -3, 0},
      {"+12:45", {-765, 0, -60, TIME_ZONE_ID_STANDARD}, 12, 0},
      {"no answer", {0, 0, 0, TIME_ZONE_ID_INVALID}, 0, 1},
  };
  Open();
  BindTimeZoneSource(FakeZoneSource);
  HWND page = PrayerPage();
  for (const Case& c : cases) {
    Messages().clear();
    settings.timeZone = 99;
    fakeZone = c.zone;
    Click(page, IDC_PT_GET_ZONE);
    EXPECT_EQ(settings.timeZone, c.hours) << c.what;
    EXPECT_EQ(Text(page, IDC_PT_ZONE), std::to_string(c.hours)) << c.what;
    ASSERT_EQ(Messages().size(), c.messages) << c.what;
    if (c.messages) {
      EXPECT_EQ(Messages()[0].text, "Can get time zone");
      EXPECT_EQ(Messages()[0].caption, "TARVA 8.24");
    }
  }
}

TEST_F(PrayerWindow, AnimationPageOpensWithoutItsFrames) {
  animationFrames.loaded = 0;
  animationLoadTried = 0;
  Open();
  SelectPrayerTab(3);
  HWND page = PrayerPage();
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "Can't open praying animations: " + root_ + "\\install\\panim.raw");
  EXPECT_EQ(Messages()[0].caption, "(none)");
  EXPECT_EQ(Messages()[0].flags, RPT_ICONSTOP);
  EXPECT_EQ(Text(page, IDC_PA_WORDS), kHint);
  EXPECT_EQ(SendDlgItemMessageA(page, IDC_PA_PRAYER, CB_GETCOUNT, 0, 0), 12);
  // The prayer still runs, with its words, and the file is not asked for again.
  Choose(page, IDC_PA_PRAYER, 0);
  EXPECT_EQ(Text(page, IDC_PA_WORDS).rfind("Allahu Akbar, Allahu Akbar.", 0), 0u);
  EXPECT_EQ(Text(page, IDC_PA_MEANING).rfind("Allah is the greatest, Allah is the greatest.", 0),
            0u);
  SelectPrayerTab(0);
  SelectPrayerTab(3);
  EXPECT_EQ(Messages().size(), 1u);
}

TEST(PrayerResources, PaletteIsTheTableAsSixteenBitWords) {
  HINSTANCE instance = ChromeInstance();
  HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(IDR_PRAYER_PALETTE), RT_RCDATA);
  ASSERT_NE(nullptr, found);
  ASSERT_EQ(SizeofResource(instance, found), static_cast<DWORD>(PANIM_PALETTE_BYTES));
  const uint8_t* data = static_cast<const uint8_t*>(LockResource(LoadResource(instance, found)));
  ASSERT_NE(nullptr, data);
  uint8_t want[PANIM_PALETTE_BYTES];
  BuildAnimationPalette(want);
  for (unsigned i = 0; i < PANIM_PALETTE_BYTES; ++i)
    ASSERT_EQ(data[i], want[i]) << "entry " << i / 6 << ", byte " << i % 6;
  // And the words: every transliteration has its meaning 100 further on.
  for (int id = TEXT_FIRST_ID; id <= TEXT_LAST_ID; ++id) {
    char text[4096];
    EXPECT_GT(LoadStringA(instance, id, text, sizeof text), 0) << id;
    EXPECT_GT(LoadStringA(instance, id + TEXT_MEANING_OFFSET, text, sizeof text), 0) << id;
  }
  char text[64];
  LoadStringA(instance, 9107, text, sizeof text);
  EXPECT_STREQ(text, "Allah u Akbar");
  LoadStringA(instance, 9207, text, sizeof text);
  EXPECT_STREQ(text, "Allah is the greatest");
}

class PrayingAnimationPage : public PrayerWindow {
 protected:
  void SetUp() override {
    PrayerWindow::SetUp();
    const std::string install = viewtest::InstallDir();
    if (install.empty() || !fs::exists(install + "\\panim.raw"))
      GTEST_SKIP() << "needs TARVA_INSTALL_DIR with panim.raw";
    animationFrames.loaded = 0;
    animationLoadTried = 0;
    CopyBounded(installDirectory, sizeof installDirectory, install.c_str());
    Open();
    SelectPrayerTab(3);
    page_ = PrayerPage();
    ASSERT_EQ(animationFrames.loaded, 1);
    ASSERT_TRUE(Messages().empty());
  }
  HWND page_ = nullptr;
};

TEST_F(PrayingAnimationPage, DelayIsKeptWithinBoundsAndPauseKeepsTheState) {
  struct Case {
    const char* typed;
    unsigned ms;
  } cases[] = {{"5", 10}, {"5000", 1000}, {"250", 250}, {"", 10}};
  for (const Case& c : cases) {
    SetDlgItemTextA(page_, IDC_PA_DELAY, c.typed);
    Click(page_, IDC_PA_APPLY_DELAY);
    EXPECT_EQ(prayingAnimation.delayMs, c.ms) << c.typed;
    EXPECT_EQ(Text(page_, IDC_PA_DELAY), std::to_string(c.ms)) << c.typed;
  }
  SetDlgItemTextA(page_, IDC_PA_DELAY, "10");
  Click(page_, IDC_PA_APPLY_DELAY);
  Choose(page_, IDC_PA_PRAYER, 2);
  EXPECT_EQ(prayingAnimation.prayer, 2);
  EXPECT_EQ(prayingAnimation.timerRunning, 1);
  Pump(40);
  Click(page_, IDC_PA_PAUSE);
  EXPECT_EQ(Text(page_, IDC_PA_PAUSE), "Resume");
  const PrayingAnimation paused = prayingAnimation;
  const std::string words = Text(page_, IDC_PA_WORDS);
  Pump(40);
  EXPECT_EQ(prayingAnimation.state, paused.state);
  EXPECT_EQ(prayingAnimation.frame, paused.frame);
  EXPECT_EQ(prayingAnimation.hold, paused.hold);
  EXPECT_EQ(Text(page_, IDC_PA_WORDS), words);
  Click(page_, IDC_PA_PAUSE);
  EXPECT_EQ(Text(page_, IDC_PA_PAUSE), "Pause");
  Pump(40);
  EXPECT_TRUE(prayingAnimation.hold != paused.hold || prayingAnimation.frame != paused.frame ||
              prayingAnimation.state != paused.state);
}

// Reads the picture back from the screen: the colours of the frame file's
// background and of the main figure's robe must both be there.
int CountColour(HWND picture, COLORREF colour) {
  HDC dc = GetDC(picture);
  int n = 0;
  for (int y = 0; y < 120; y += 2)
    for (int x = 10; x < 130; x += 2)
      if (GetPixel(dc, x, y) == colour) ++n;
  ReleaseDC(picture, dc);
  return n;
}

TEST_F(PrayingAnimationPage, FajrWalksThroughThePositionsWithTheirWords) {
  Choose(page_, IDC_PA_PRAYER, 0);
  Click(page_, IDC_PA_PAUSE);  // stepped by hand from here
  struct Stop {
    const char* shot;
    int state, frame;
    const char* words;    // the start of the transliteration
    const char* meaning;  // the start of the English
  } stops[] = {
      {"prayer-animation-1-bowing", ANIM_STANDING, 8, "Subhana Rabbiyal 'Azim",
       "Glory be to my Lord, the Almighty"},
      {"prayer-animation-2-prostration", ANIM_BETWEEN_PROSTRATIONS, 17, "Subhana Rabbiyal A'la",
       "Glory be to my Lord, the Most High"},
      {"prayer-animation-3-sitting", ANIM_FINAL_SITTING, 10, "At-tahiyyatu lillahi",
       "All greetings, prayers"},
  };
  HWND picture = GetDlgItem(page_, IDC_PA_PICTURE);
  int ticks = 0;
  for (const Stop& s : stops) {
    while (ticks < 5000 &&
           !(prayingAnimation.state == s.state && prayingAnimation.frame == s.frame)) {
      DrawAnimation(page_, nullptr, 1);
      ++ticks;
    }
    ASSERT_EQ(prayingAnimation.state, s.state) << s.shot;
    DrawAnimation(page_, nullptr, 0);
    Pump();
    EXPECT_EQ(Text(page_, IDC_PA_WORDS).rfind(s.words, 0), 0u) << s.shot;
    EXPECT_EQ(Text(page_, IDC_PA_MEANING).rfind(s.meaning, 0), 0u) << s.shot;
    EXPECT_GT(CountColour(picture, RGB(0xFF, 0xFB, 0xF0)), 100) << s.shot;
    EXPECT_GT(CountColour(picture, RGB(0x00, 0x54, 0xA8)), 20) << s.shot;
    SaveWindowShot(window_, s.shot);
  }
  // Two rakats: the sitting comes after the second, then the prayer ends.
  EXPECT_EQ(prayingAnimation.rakatsLeft, 1);
  while (ticks < 5000 && prayingAnimation.state != ANIM_FINISHED) {
    DrawAnimation(page_, nullptr, 1);
    ++ticks;
  }
  EXPECT_EQ(prayingAnimation.state, ANIM_FINISHED);
}

}  // namespace
