// A text view in a test main window, bound as the program binds it, over
// texts loaded from the built installation (TARVA_INSTALL_DIR).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "shot.h"
#include "text/catalog.h"
#include "text/textdb.h"
#include "text/textstore_win.h"
#include "view/glyphs.h"
#include "view/glyphs_win.h"
#include "view/surface_win.h"
#include "view/textview.h"
#include "view/textview_win.h"

namespace viewtest {

struct Message {
  std::string text;
  std::string caption;
  unsigned flags;
};

inline std::vector<Message>& Messages() {
  static std::vector<Message> messages;
  return messages;
}

inline int RecordMessage(void*, const char* text, const char* caption, unsigned flags) {
  Messages().push_back({text, caption ? caption : "(none)", flags});
  return RPT_IDOK;
}

// Linux paths from the build (under Wine) as Windows paths on drive Z:.
inline std::string WinPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// A folder under the temporary directory of this process alone: ctest runs
// tests side by side.
inline std::string ScratchName(const char* name) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  return std::string(temp) + name + "-" + std::to_string(GetCurrentProcessId());
}

inline std::string InstallDir() {
  const char* install = std::getenv("TARVA_INSTALL_DIR");
  return install && *install ? WinPath(install) : std::string();
}

// Colours every test draws with: a white page, black text, red hits.
enum : int { kBackground = 255, kText = 111, kSearch = 0 };

// Load() in a test body: returns from the test when it skipped or failed.
#define VIEW_LOAD(...)                            \
  do {                                            \
    Load(__VA_ARGS__);                            \
    if (IsSkipped() || HasFatalFailure()) return; \
  } while (0)

class ViewWin : public testing::Test {
 protected:
  static constexpr int kWidth = 900, kHeight = 600;

  void SetUp() override {
    Messages().clear();
    BindMessageSeam(RecordMessage, nullptr);
    ResetSettings();
    settings.placementMode = PLACEMENT_LIST;
    settings.titleAnimation = 0;
    settings.textShadows = 0;
    settings.backgroundImage = 0;
    settings.colorizedBackground = 0;
    settings.pagingAnimationTime = 0;
    MakeDefaultPalette(settings.palette);
    SetColour(kBackground, 255, 255, 255);
    SetColour(kText, 0, 0, 0);
    SetColour(kSearch, 230, 0, 0);
    settings.backgroundIndex = kBackground;
    settings.textIndex = kText;
    settings.searchIndex = kSearch;
    install_ = InstallDir();
    if (!install_.empty()) CopyBounded(installDirectory, APP_PATH_SIZE, install_.c_str());
    BindWin32TextStore();
    BindTextViewWin32();

    static bool registered;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!registered) {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = instance;
      wc.lpszClassName = "ViewTestMain";
      ASSERT_TRUE(RegisterClassA(&wc));
      ASSERT_TRUE(RegisterTextViewClass(instance));
      registered = true;
    }
    main_ = CreateWindowExA(0, "ViewTestMain", "view test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            kWidth + 60, kHeight + 80, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(nullptr, main_);
    mainWindow = main_;
    view_ = CreateTextView(main_);
    ASSERT_NE(nullptr, view_);
    ASSERT_EQ(view_, textViewWindow);
    MoveWindow(view_, 0, 0, kWidth, kHeight, TRUE);
    ResetView();
  }

  void TearDown() override {
    if (main_) DestroyWindow(main_);
    mainWindow = nullptr;
    ClearLoadedText();
    loadedCount = 0;
    DeleteViewFonts();
    ClearMeasures();
    viewState.lineHeight = 0;
    BindTextExpander(nullptr);
    std::error_code ec;
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
  }

  static void SetColour(int index, int r, int g, int b) {
    settings.palette[3 * index] = static_cast<uint8_t>(r);
    settings.palette[3 * index + 1] = static_cast<uint8_t>(g);
    settings.palette[3 * index + 2] = static_cast<uint8_t>(b);
  }

  // Loads the named files of the installation with their default fonts
  // (heights, when given, replace theirs). Skips without an installation;
  // with one, missing data fails the test.
  void Load(const std::vector<const char*>& names, const std::vector<int>& heights = {}) {
    if (install_.empty()) GTEST_SKIP() << "TARVA_INSTALL_DIR (the built installation) is not set";
    scratch_ = ScratchName("tarva-view-test");
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
    std::filesystem::create_directories(scratch_);
    CopyBounded(userDataDirectory, APP_PATH_SIZE, scratch_.c_str());
    loadedCount = 0;
    for (size_t k = 0; k < names.size(); ++k) {
      const std::string path = install_ + "\\qtext\\" + names[k];
      std::error_code ec;
      const auto size = std::filesystem::file_size(path, ec);
      ASSERT_FALSE(ec) << "missing from the installation: " << path;
      DescribeFile(names[k], static_cast<uint32_t>(size), &loadedSlots[loadedCount]);
      MakeDefaultFont(loadedSlots[loadedCount], &slotFonts[loadedCount]);
      if (loadedSlots[loadedCount].rightToLeft)
        UseFace(std::string(names[k]).rfind("ARABIC", 0) == 0 ? "Amiri Quran" : "Amiri",
                &slotFonts[loadedCount]);
      if (k < heights.size()) slotFonts[loadedCount].height = heights[k];
      ++loadedCount;
    }
    ASSERT_EQ(LOAD_OK, LoadTexts(nullptr, 1));
    ASSERT_EQ(115u, chapterCount);
    ASSERT_GT(viewState.lineHeight, 0);
  }

  // Arabic script is read in Amiri (Amiri Quran for the Qur'an's text):
  // Wine's shaper mangles Noto Naskh Arabic's composed marks in the Uthmani
  // text. Amiri's cell is 4.2 em high, so its size is set, not derived.
  static void UseFace(const char* face, FontDescription* font) {
    FontDescription amiri;
    int pixelsPerInch = 96;
    ASSERT_TRUE(LookUpFontFace(face, 178, &amiri, &pixelsPerInch)) << face << " is not installed";
    amiri.height = -24;
    amiri.width = amiri.escapement = amiri.orientation = 0;
    amiri.weight = 400;
    amiri.italic = amiri.underline = amiri.strikeOut = 0;
    amiri.charset = font->charset;
    *font = amiri;
  }

  // Lays out and shows chapter c; false when nothing was drawn.
  bool Show(int chapter, int mode = LayoutFromStart) {
    settings.shownChapter = chapter;
    if (LayoutChapter(chapter, mode) == LAYOUT_NOTHING) return false;
    return RenderPage(chapter, nullptr, RenderShow) != RENDER_NOTHING;
  }

  // The surface pixel at (x, y), y counted from the top: blue, green, red.
  static const uint8_t* Pixel(int x, int y) {
    const PageSurface& s = pageSurface;
    const size_t stride = BmpStride(s.width, 24);
    return s.bits + stride * (s.height - 1 - y) + 3 * static_cast<size_t>(x);
  }
  static bool Ink(int x, int y) {
    const uint8_t* p = Pixel(x, y);
    return p[0] < 160 && p[1] < 160 && p[2] < 160;
  }
  static bool SearchColoured(int x, int y) {
    const uint8_t* p = Pixel(x, y);
    return p[2] > 150 && p[1] < 110 && p[0] < 110;
  }
  // Pixels of a kind inside a rectangle.
  template <class F>
  static int Count(F pixel, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, pageSurface.height); ++y)
      for (int x = std::max(left, 0); x < std::min(right, pageSurface.width); ++x) n += pixel(x, y);
    return n;
  }

  // Saves the surface as build/test-shots/name.bmp.
  static void Shot(const char* name) {
    const PageSurface& s = pageSurface;
    ASSERT_EQ(24, s.bitCount);
    GdiFlush();
    const size_t stride = BmpStride(s.width, 24);
    std::vector<BYTE> rows(stride * s.height);
    for (int y = 0; y < s.height; ++y)
      std::memcpy(rows.data() + stride * y, s.bits + stride * (s.height - 1 - y), stride);
    EXPECT_FALSE(SaveShot(name, rows.data(), s.width, s.height).empty());
  }

  HWND main_ = nullptr;
  HWND view_ = nullptr;
  std::string install_;
  std::string scratch_;
};

}  // namespace viewtest
