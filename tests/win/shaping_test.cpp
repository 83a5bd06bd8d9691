/*
 * Tests ShapeRightToLeft and DrawRightToLeft on a memory canvas set in the Amiri face. The
 * per-character advances must add up to the returned width, and vowel marks must get no advance of
 * their own. Drawn ink must sit within the measured span left of the given right edge, and very
 * long text must be measured in full. Saved measures must load back only for the same face and
 * size. Canvas builds a fresh DIB and font for each test, and ResetShapingCaches in TearDown keeps
 * one test's cached shaping out of the next.
 */
#include "view/shaping_win.h"

#include "shot.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

// A 24-bit white canvas with a reading font selected.
class Canvas : public testing::Test {
 protected:
  // 1000 by 120 pixels.
  static constexpr int kW = 1000, kH = 120;
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO bi = {};
    // A negative height makes the DIB top-down, so row 0 of bits_ is the top line, as Ink and
    // SaveShot read it.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, -kH, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    bmp_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    ASSERT_NE(nullptr, bmp_);
    old_ = SelectObject(dc_, bmp_);
    // Every byte 0xFF, padding included, so the canvas starts white.
    std::fill(bits_, bits_ + Stride() * kH, 0xFF);
    // -40 asks for a character height of 40 pixels.
    font_ = CreateFontW(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, ARABIC_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                        0, L"Amiri");
    oldFont_ = SelectObject(dc_, font_);
    wchar_t face[64] = {};
    GetTextFaceW(dc_, 64, face);
    // GDI picks another face when Amiri is missing, so the selected face is checked by name.
    ASSERT_STREQ(L"Amiri", face) << "the Amiri font (fonts-hosny-amiri) must be installed";
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
  }
  void TearDown() override {
    SelectObject(dc_, oldFont_);
    SelectObject(dc_, old_);
    DeleteObject(font_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
    ResetShapingCaches();
  }
  // Rows of a 24-bit DIB are padded to four bytes; 1000 * 3 = 3000 is already a multiple, so the
  // stride is 3000.
  int Stride() const { return (kW * 3 + 3) & ~3; }
  bool Ink(int x, int y) const {
    const BYTE* p = bits_ + y * Stride() + x * 3;
    // All three channels below 128, so faint antialiased edges do not count as ink.
    return p[0] < 128 && p[1] < 128 && p[2] < 128;
  }
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr, oldFont_ = nullptr;
  HFONT font_ = nullptr;
  BYTE* bits_ = nullptr;
};

// "In the name of God, the Gracious, the Merciful" in Uthmani script, with
// its vowel marks and alef wasla.
const wchar_t kBasmala[] =
    L"\u0628\u0650\u0633\u0652\u0645\u0650 \u0671\u0644\u0644\u0651\u064e\u0647\u0650 "
    L"\u0671\u0644\u0631\u0651\u064e\u062d\u0652\u0645\u064e\u0670\u0646\u0650 "
    L"\u0671\u0644\u0631\u0651\u064e\u062d\u0650\u064a\u0645\u0650";

TEST_F(Canvas, RightToLeftAdvancesAddUpToTheShapedWidth) {
  const int n = static_cast<int>(wcslen(kBasmala));
  // Filled with -1, so an advance left unwritten shows up in the sum.
  std::vector<int> adv(n, -1);
  const int width = ShapeRightToLeft(dc_, kBasmala, n, adv.data());
  ASSERT_GT(width, 100);
  EXPECT_EQ(width, std::accumulate(adv.begin(), adv.end(), 0));
  // Marks ride on their letter: no advance of their own.
  EXPECT_EQ(0, adv[1]);  // kasra after beh
  EXPECT_EQ(0, adv[3]);  // sukun after seen
  EXPECT_GT(adv[0], 0);
  // The spaces carry a space's width, not a neighbouring letter's.
  int space = 0;
  ASSERT_GT(ShapeRightToLeft(dc_, L" ", 1, &space), 0);
  // Indices 6 and 14 are the first two spaces of kBasmala.
  EXPECT_EQ(space, adv[6]);
  EXPECT_EQ(space, adv[14]);
}

TEST_F(Canvas, DrawnInkSpansTheMeasuredWidthFromTheRightEdge) {
  const int n = static_cast<int>(wcslen(kBasmala));
  std::vector<int> adv(n);
  const int width = ShapeRightToLeft(dc_, kBasmala, n, adv.data());
  // 100 pixels of room to the right for overhang.
  const int right = 900;
  EXPECT_EQ(width, DrawRightToLeft(dc_, right, 20, kBasmala, n));
  GdiFlush();
  int minX = kW, maxX = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Ink(x, y)) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
  SaveShot("shaping-basmala", bits_, kW, kH);
  ASSERT_GE(maxX, 0) << "nothing drawn";
  // Side bearings and marks may overhang by a few pixels, no more.
  EXPECT_LE(maxX, right + 4);
  EXPECT_GE(maxX, right - 12);
  EXPECT_GE(minX, right - width - 6);
  EXPECT_LE(minX, right - width + 12);
}

TEST_F(Canvas, LongRecordIsMeasuredWhole) {
  // Far beyond any fixed placement buffer.
  std::wstring text;
  while (text.size() < 25000) text += L"\u0628\u0650\u0633\u0652\u0645\u0650 ";
  const int n = static_cast<int>(text.size());
  std::vector<int> adv(n);
  const int width = ShapeRightToLeft(dc_, text.c_str(), n, adv.data());
  EXPECT_GT(width, 0);
  EXPECT_EQ(width, std::accumulate(adv.begin(), adv.end(), 0));
}

TEST_F(Canvas, StoredMeasuresComeBackForTheSameFaceAndSizeOnly) {
  const int n = static_cast<int>(wcslen(kBasmala));
  // The store is emptied first, so the fresh measures come from shaping, not from the store.
  ForgetShapedMeasures();
  std::vector<int> fresh(n), stored(n), smaller(n);
  const int width = ShapeRightToLeft(dc_, kBasmala, n, fresh.data());
  ASSERT_GT(width, 100);
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  // The process id keeps runs side by side from sharing the file.
  const std::string path = std::string(temp) + "measures-" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(SaveShapedMeasures(path.c_str()));
  ForgetShapedMeasures();
  // Both are cleared, so the second shaping can only use what was loaded from the file.
  ResetShapingCaches();
  ASSERT_TRUE(LoadShapedMeasures(path.c_str()));
  DeleteFileA(path.c_str());
  EXPECT_EQ(width, ShapeRightToLeft(dc_, kBasmala, n, stored.data()));
  EXPECT_EQ(fresh, stored);
  // The same face at half the size is measured anew, not taken from the store.
  HFONT half = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ARABIC_CHARSET, 0, 0,
                           ANTIALIASED_QUALITY, 0, L"Amiri");
  HGDIOBJ was = SelectObject(dc_, half);
  const int halfWidth = ShapeRightToLeft(dc_, kBasmala, n, smaller.data());
  SelectObject(dc_, was);
  DeleteObject(half);
  // Half the size should give about half the width, within 10 percent.
  EXPECT_NEAR(width / 2, halfWidth, width / 10);
}

}  // namespace
