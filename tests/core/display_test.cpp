// The arithmetic behind the fonts and colours dialogs.
#include "view/display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/appstate.h"

namespace {

// The expected heights fit -(points / 72 x cell ratio x dpi) truncated toward zero: 12 points at
// 1.149 and 96 per inch is 18.38, giving -18.
TEST(DisplayFonts, PointSizesAndHeightsGoBothWays) {
  struct Case {
    int points;
    double cellRatio;
    int dpi;
    int32_t height;
  } cases[] = {
      {12, 1.0, 96, -16},       // 16 exactly
      {12, 1.149, 96, -18},     // 18.38 truncated toward zero
      {10, 1.2, 120, -20},      //
      {2, 1.0, 96, -2},         // 2.67
      {71, 1.15, 96, -108},     // 108.8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.height, PointSizeToHeight(c.points, c.cellRatio, c.dpi)) << c.points;
    // Back: the size itself, or a larger one giving the same height.
    const int back = HeightToPointSize(c.height, c.cellRatio, c.dpi);
    // Converting back need not return the same size, only one that maps to the same height and is
    // not smaller.
    EXPECT_EQ(c.height, PointSizeToHeight(back, c.cellRatio, c.dpi)) << c.points;
    EXPECT_GE(back, c.points);
  }
  // At 72 pixels per inch and a cell ratio of 0.5, 2k and 2k + 1 points share
  // a height: the larger is shown.
  EXPECT_EQ(-6, PointSizeToHeight(12, 0.5, 72));
  EXPECT_EQ(-6, PointSizeToHeight(13, 0.5, 72));
  // 12 x 0.5 = 6 and 13 x 0.5 = 6.5 both truncate to 6, and the back conversion picks 13.
  EXPECT_EQ(13, HeightToPointSize(-6, 0.5, 72));
  // Every size of the list comes back as itself where sizes differ.
  for (int p = 2; p <= 71; ++p)
    EXPECT_EQ(p, HeightToPointSize(PointSizeToHeight(p, 1.2, 96), 1.2, 96)) << p;
}

// 70 is the answer when no size from 2 to 71 gives the height: -19 falls between 14 and 15 points,
// -96 needs 72 points, and a positive height matches none.
TEST(DisplayFonts, AHeightNoSizeGivesShows70) {
  EXPECT_EQ(70, HeightToPointSize(-19, 1.0, 96));   // 14 pt is 18.67, 15 pt 20
  EXPECT_EQ(70, HeightToPointSize(-500, 1.0, 96));  // beyond 71 pt
  EXPECT_EQ(70, HeightToPointSize(12, 1.0, 96));    // a positive (cell) height
  EXPECT_EQ(70, HeightToPointSize(-96, 1.0, 96));   // 72 pt: past the sizes tried
}

TEST(DisplayFonts, StyleAndChoice) {
  FontDescription face{};
  std::snprintf(face.faceName, sizeof face.faceName, "Noto Sans");
  face.height = -33;
  face.width = 7;
  face.weight = 400;
  face.charset = 0;
  face.cellRatio = 1.362;
  face.emSize = 1000;
  struct Case {
    int style;
    int32_t weight;
    uint8_t italic;
    const char* name;
  } cases[] = {{STYLE_REGULAR, 400, 0, "Regular"},
               {STYLE_ITALIC, 400, 1, "Italic"},
               {STYLE_BOLD, 700, 0, "Bold"},
               {STYLE_BOLD_ITALIC, 700, 1, "Bold Italic"}};
  for (const Case& c : cases) {
    FontDescription out{};
    out.height = -99;
    // Every style keeps the face name and em size, sets character set 1 whatever the face had,
    // width 0 and the height for 14 points; only weight and italic differ by style.
    ApplyFontChoice(face, 14, c.style, 96, &out);
    EXPECT_STREQ("Noto Sans", out.faceName) << c.name;
    EXPECT_EQ(1, out.charset) << c.name;
    EXPECT_EQ(0, out.width) << c.name;
    EXPECT_EQ(-25, out.height) << c.name;  // 14 / 72 x 1.362 x 96 = 25.4
    EXPECT_EQ(c.weight, out.weight) << c.name;
    EXPECT_EQ(c.italic, out.italic) << c.name;
    EXPECT_EQ(1000u, out.emSize) << c.name;
    // FontStyleOf reads the style back from weight and italic.
    EXPECT_EQ(c.style, FontStyleOf(out)) << c.name;
  }
  // A face declaring a cell four times its em is sized as 1.6.
  face.cellRatio = 4.2;
  // SizingCellRatio turns the declared 4.2 into 1.6, and that same ratio must be used to get 12
  // points back from the height.
  FontDescription tall{};
  ApplyFontChoice(face, 12, STYLE_REGULAR, 96, &tall);
  EXPECT_EQ(-25, tall.height);  // 12 / 72 x 1.6 x 96 = 25.6
  EXPECT_EQ(12, HeightToPointSize(tall.height, SizingCellRatio(face.cellRatio), 96));
  // A zero ratio is sized as 1.2.
  EXPECT_EQ(1.2, SizingCellRatio(0));
}

// The cases give 16 with nothing loaded, otherwise the smallest height magnitude among the first
// count fonts, raised to 10 when below 6 or when a height is positive.
TEST(DisplayFonts, MarkerSizeBasis) {
  FontDescription fonts[MAX_SLOTS]{};
  struct Case {
    const char* name;
    int count;
    int32_t heights[MAX_SLOTS];
    int basis;
  } cases[] = {
      {"none loaded", 0, {-30}, 16},
      {"one", 1, {-30}, 30},
      {"smallest wins", 3, {-30, -14, -22}, 14},
      {"slots past the count are not read", 2, {-30, -20, -8}, 20},
      {"below 6", 2, {-30, -5}, 10},
      {"6 stays", 2, {-30, -6}, 6},
      {"a positive height counts as below 6", 2, {-30, 12}, 10},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < MAX_SLOTS; ++i) fonts[i].height = c.heights[i];
    EXPECT_EQ(c.basis, MarkerSizeBasis(fonts, c.count)) << c.name;
  }
}

// Cells lie in 16 columns 27 pixels apart and rows 25 apart from (9, 9), so index 53 is row 3,
// column 5; a drawn cell spans 23 pixels, yet a click in the gap such as (35, 33) still picks cell
// 0, and points outside x 9 to 439 or y 9 to 399 give -1.
TEST(DisplayColours, GridCellsAndClicks) {
  const GridRect first = GridCellRect(0);
  EXPECT_EQ(9, first.left);
  EXPECT_EQ(9, first.top);
  EXPECT_EQ(32, first.right);
  EXPECT_EQ(32, first.bottom);
  const GridRect last = GridCellRect(255);
  EXPECT_EQ(9 + 27 * 15, last.left);
  EXPECT_EQ(9 + 25 * 15, last.top);
  const GridRect mid = GridCellRect(16 * 3 + 5);
  EXPECT_EQ(9 + 27 * 5, mid.left);
  EXPECT_EQ(9 + 25 * 3, mid.top);
  struct Case {
    int x, y, index;
  } cases[] = {
      {9, 9, 0},      {35, 33, 0},    {36, 9, 1},      {9, 34, 16},      {439, 399, 255},
      {8, 100, -1},   {100, 8, -1},   {440, 100, -1},  {100, 400, -1},   {9 + 27 * 5 + 1, 9 + 25 * 3 + 1, 53},
  };
  for (const Case& c : cases) EXPECT_EQ(c.index, GridCellAt(c.x, c.y)) << c.x << "," << c.y;
}

// The cases put the cut between 200 and 201 for red and green and between 240 and 241 for blue;
// mid grey and black get the other letter colour.
TEST(DisplayColours, LetterIsBlackOnLightEntries) {
  struct Case {
    uint8_t rgb[3];
    bool black;
  } cases[] = {
      {{255, 255, 255}, true}, {{201, 0, 0}, true},   {{0, 201, 0}, true},
      {{0, 0, 241}, true},     {{200, 200, 240}, false}, {{0, 0, 0}, false},
      {{0, 0, 230}, false},    {{128, 128, 128}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.black, LetterIsBlack(c.rgb)) << int(c.rgb[0]) << " " << int(c.rgb[1]) << " "
                                             << int(c.rgb[2]);
  EXPECT_STREQ("B", TargetLetter(0));
  EXPECT_STREQ("S", TargetLetter(1));
  EXPECT_STREQ("T", TargetLetter(2));
}

TEST(DisplayColours, EffectSizeLabelsAndImagePath) {
  char label[32];
  // The label for size 1 is singular and padded with a blank to the plural labels' length.
  const char* expected[] = {"1. border ", "2. borders", "3. borders", "4. borders"};
  for (int size = 1; size <= 4; ++size) {
    EffectSizeLabel(size, label, sizeof label);
    EXPECT_STREQ(expected[size - 1], label);
  }
  std::snprintf(installDirectory, sizeof installDirectory, "C:\\Tarva");
  char path[260] = "a.b";
  // A path of a.b is replaced by page.bmp in the images folder of installDirectory, while x.bm is
  // kept.
  ResolvePageImagePath(path, sizeof path);
  EXPECT_STREQ("C:\\Tarva\\images\\page.bmp", path);
  std::snprintf(path, sizeof path, "x.bm");
  ResolvePageImagePath(path, sizeof path);
  EXPECT_STREQ("x.bm", path);
}

}  // namespace

namespace {

// The faces a system has, for the default font's lookup.
std::vector<std::string> knownFaces;

// Answers font lookups from knownFaces with fixed metrics, 120 pixels per inch and weight 700, so
// the test can see that the caller sets its own weight.
bool LookUpKnown(const char* face, int, FontDescription* font, int* logPixelsY) {
  for (const std::string& known : knownFaces)
    if (known == face) {
      *font = FontDescription{};
      std::snprintf(font->faceName, sizeof font->faceName, "%s", face);
      // The face named Amiri gets a cell ratio of 4.2, which sizing caps at 1.6; every other face
      // gets 1.25.
      font->cellRatio = known == "Amiri" ? 4.2 : 1.25;
      font->emSize = 2048;
      font->weight = 700;  // the enumerated face's, replaced
      *logPixelsY = 120;
      return true;
    }
  return false;
}

// At 120 per inch, 12 / 72 x 1.25 x 120 = 25 and 12 / 72 x 1.6 x 120 = 32; with no face found, -19
// fits 12 points at a ratio of 1.2 and 96 per inch.
TEST(DefaultFonts, UsualFacesWhereTheyExistElseFacesThatCoverTheLanguage) {
  struct Case {
    const char* file;
    std::vector<std::string> faces;
    const char* face;
    int32_t height;
  } cases[] = {
      {"ENG_Q.TX_", {"Trebuchet MS", "Arial", "Noto Sans"}, "Trebuchet MS", -25},
      {"FRENCH.TX_", {"Trebuchet MS", "Noto Sans"}, "Trebuchet MS", -25},
      {"URDU.TX_", {"Trebuchet MS", "Arial", "Amiri"}, "Arial", -25},
      // No Trebuchet MS for scripts it lacks.
      {"ARABIC.TX_", {"Trebuchet MS", "Arial", "Amiri Quran"}, "Amiri Quran", -25},
      {"BANGLA.TX_", {"Trebuchet MS", "Noto Sans Bengali"}, "Noto Sans Bengali", -25},
      // Missing: the shipped faces.
      {"ENG_Q.TX_", {"Noto Sans"}, "Noto Sans", -25},
      {"URDU.TX_", {"Amiri"}, "Amiri", -32},  // its tall cell is taken as 1.6
      // Nothing at all: the covering face's name with typical proportions.
      {"ENG_Q.TX_", {}, "Noto Sans", -19},
  };
  BindFontLookup(LookUpKnown);
  for (const Case& c : cases) {
    knownFaces = c.faces;
    LanguageSlot slot{};
    DescribeFile(c.file, 0, &slot);
    FontDescription font{};
    MakeDefaultFont(slot, &font);
    EXPECT_STREQ(c.face, font.faceName) << c.file << " " << c.faces.size();
    EXPECT_EQ(c.height, font.height) << c.file << " " << c.face;  // 12 points
    // The weight is 400 even though the lookup returned 700.
    EXPECT_EQ(400, font.weight) << c.file;
    EXPECT_EQ(slot.charset, font.charset) << c.file;
  }
  // The lookup is a global binding, so it is unbound after the loop to keep it from reaching later
  // tests.
  BindFontLookup(nullptr);
}

}  // namespace
