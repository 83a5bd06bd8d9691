// The praying animation: panim.raw read field by field and refused whole
// when damaged, the frames put on the surface, the palette resource, the
// words of the text box and the machine walking each prayer to its end.
#include "prayer/panim.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"

namespace {

namespace fs = std::filesystem;

// Every text reported through the seam, in order, so tests can count and read the reports.
std::vector<std::string> messages;
// Bound as the message seam; it keeps the text and answers RPT_IDOK.
int Record(void*, const char* text, const char*, unsigned) {
  messages.push_back(text);
  return RPT_IDOK;
}

// Frame i is filled with the value i, its lowest row with 200 + i.
std::vector<uint8_t> MakeFile() {
  // Each record is a 4-byte header, width 120 and height 120 as little-endian 16-bit values, then
  // the frame's pixels. The last PANIM_STRIDE bytes of those pixels form the lowest row.
  std::vector<uint8_t> file;
  for (unsigned i = 0; i < PANIM_FRAME_COUNT; ++i) {
    const uint8_t head[4] = {120, 0, 120, 0};
    file.insert(file.end(), head, head + 4);
    file.insert(file.end(), PANIM_PIXELS - PANIM_STRIDE, uint8_t(i));
    file.insert(file.end(), PANIM_STRIDE, uint8_t(200 + i));
  }
  return file;
}

TEST(AnimationFrames, ReadsEveryFrameAndRefusesDamagedFilesWhole) {
  const std::vector<uint8_t> good = MakeFile();
  // 44 records of 4 + 14400 bytes: 44 × 14404 = 633776.
  ASSERT_EQ(good.size(), 633776u);
  // Static storage keeps the 44 frames off the stack.
  static AnimationFrames frames;
  ASSERT_EQ(ReadAnimationFrames(good.data(), good.size(), &frames), PANIM_OK);
  EXPECT_EQ(frames.loaded, 1);
  for (unsigned i = 0; i < PANIM_FRAME_COUNT; ++i) {
    EXPECT_EQ(frames.pixels[i][0], i);
    EXPECT_EQ(frames.pixels[i][PANIM_PIXELS - 1], 200 + i);
  }

  // Each damage either cuts the file to at bytes or sets one byte, and gives the fault expected as
  // frame, width and height read. Setting byte 1 to 1 makes the width 1·256 + 120 = 376. A 0x80
  // high byte makes the height 0x8078. A cut two bytes into frame 43's header leaves its height
  // read as 0.
  struct Damage {
    const char* what;
    size_t at;  // byte changed, or the size cut to
    int value;  // -1: cut the file
    AnimationFault fault;
  } damages[] = {
      {"empty", 0, -1, {0, 0, 0}},
      {"one byte short", good.size() - 1, -1, {43, 120, 120}},
      {"header of the last frame cut", 43 * PANIM_RECORD_SIZE + 2, -1, {43, 120, 0}},
      {"width 119", 0, 119, {0, 119, 120}},
      {"width high byte", 1, 1, {0, 376, 120}},
      {"height 121 in frame 20", 20 * PANIM_RECORD_SIZE + 2, 121, {20, 120, 121}},
      {"last frame's height high byte", 43 * PANIM_RECORD_SIZE + 3, 0x80, {43, 120, 0x8078}},
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> bad = good;
    if (d.value < 0)
      bad.resize(d.at);
    else
      bad[d.at] = uint8_t(d.value);
    // Filled with 0x5a so any write by a refused read would show in the first and last pixels.
    static AnimationFrames untouched;
    std::memset(&untouched, 0x5a, sizeof untouched);
    untouched.loaded = 0;
    // Starts at -1 so each field the read sets is seen.
    AnimationFault fault = {-1, -1, -1};
    EXPECT_EQ(ReadAnimationFrames(bad.data(), bad.size(), &untouched, &fault), PANIM_DAMAGED)
        << d.what;
    EXPECT_EQ(fault.frame, d.fault.frame) << d.what;
    EXPECT_EQ(fault.width, d.fault.width) << d.what;
    EXPECT_EQ(fault.height, d.fault.height) << d.what;
    EXPECT_EQ(untouched.loaded, 0) << d.what;
    EXPECT_EQ(untouched.pixels[0][0], 0x5a) << d.what;
    EXPECT_EQ(untouched.pixels[43][PANIM_PIXELS - 1], 0x5a) << d.what;
  }
}

TEST(AnimationFrames, LoadReportsAMissingOrDamagedFileAndKeepsGoing) {
  // A per-process temporary directory becomes the install directory, the place the load reads
  // panim.raw from.
  const fs::path dir = fs::temp_directory_path() / ("tarva-panim-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  CopyBounded(installDirectory, sizeof installDirectory, dir.string().c_str());
  BindMessageSeam(Record, nullptr);
  messages.clear();
  animationFrames.loaded = 0;
  // With no file yet, the load fails with one report naming the full path.
  EXPECT_EQ(LoadAnimationFrames(nullptr), PANIM_NO_FILE);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Can't open praying animations: " + (dir / "panim.raw").string());
  std::vector<uint8_t> file = MakeFile();
  // Byte 2 is frame 0's height low byte, so frame 0 reports width 120 and height 7.
  file[2] = 7;
  std::ofstream(dir / "panim.raw", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  EXPECT_EQ(LoadAnimationFrames(nullptr), PANIM_DAMAGED);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "Error while loading praying animations = 0 - 120, 7");
  EXPECT_EQ(animationFrames.loaded, 0);

  // A file cut inside frame 43's pixels names that frame.
  file[2] = 120;
  // Cutting 5 bytes ends the file inside frame 43's pixels, after its intact header.
  std::ofstream(dir / "panim.raw", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size() - 5));
  EXPECT_EQ(LoadAnimationFrames(nullptr), PANIM_DAMAGED);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2], "Error while loading praying animations = 43 - 120, 120");

  // One extra byte after the 44 records loads without a new report.
  file.push_back(9);  // trailing bytes are not frames and do no harm
  std::ofstream(dir / "panim.raw", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  EXPECT_EQ(LoadAnimationFrames(nullptr), PANIM_OK);
  EXPECT_EQ(animationFrames.loaded, 1);
  EXPECT_EQ(animationFrames.pixels[43][0], 43);
  EXPECT_EQ(messages.size(), 3u);
  fs::remove_all(dir);
}

TEST(AnimationFrames, ThreeFiguresOnTheSurface) {
  const std::vector<uint8_t> file = MakeFile();
  ASSERT_EQ(ReadAnimationFrames(file.data(), file.size(), &animationFrames), PANIM_OK);
  // 64 bytes past the surface, all 255, catch any write beyond it.
  std::vector<uint8_t> surface(PANIM_SURFACE_STRIDE * PANIM_SURFACE_HEIGHT + 64, 255);
  // Frames 3, 25 and 31 hold those values, so each figure's pixels show which frame was drawn.
  // They land at x 10..129, from 340, and at 540..659, over rows 0..118.
  ComposeAnimation(surface.data(), 3, 25, 31);
  auto at = [&](int x, int y) { return surface[size_t(y) * PANIM_SURFACE_STRIDE + x]; };
  EXPECT_EQ(at(9, 0), 255);
  EXPECT_EQ(at(10, 0), 3);
  EXPECT_EQ(at(129, 118), 3);
  EXPECT_EQ(at(130, 0), 255);
  EXPECT_EQ(at(340, 50), 25);
  EXPECT_EQ(at(540, 50), 31);
  EXPECT_EQ(at(659, 50), 31);
  EXPECT_EQ(at(660, 50), 255);
  // The stride's padding stays as it was.
  EXPECT_EQ(at(715, 50), 255);
  // The lowest row of a frame is not drawn.
  EXPECT_EQ(at(10, 119), 255);
  EXPECT_EQ(at(340, 119), 255);
  for (size_t i = PANIM_SURFACE_STRIDE * PANIM_SURFACE_HEIGHT; i < surface.size(); ++i)
    ASSERT_EQ(surface[i], 255);
}

// Entry i takes 6 bytes at 6·i: red, green and blue, each a 16-bit little-endian value whose high
// byte is zero.
TEST(AnimationPalette, SixteenBitLittleEndianEntries) {
  uint8_t palette[PANIM_PALETTE_BYTES];
  BuildAnimationPalette(palette);
  struct Entry {
    int index;
    uint8_t r, g, b;
  } entries[] = {{0, 0, 0, 0},
                 {8, 0xC0, 0xDC, 0xC0},
                 {22, 0xFF, 0x7C, 0x80},
                 {233, 0xA5, 0x00, 0x21},
                 {246, 0xFF, 0xFB, 0xF0},
                 {255, 0xFF, 0xFF, 0xFF}};
  for (const Entry& e : entries) {
    const uint8_t* p = palette + 6 * e.index;
    EXPECT_EQ(p[0], e.r) << e.index;
    EXPECT_EQ(p[2], e.g) << e.index;
    EXPECT_EQ(p[4], e.b) << e.index;
    EXPECT_EQ(p[1] | p[3] | p[5], 0) << e.index;
  }
}

// Returns "s" and the id, and nullptr for 9113 so that id reads as missing. The static map keeps
// each returned string alive.
const char* Lookup(int id, void*) {
  static std::map<int, std::string> strings;
  if (id == 9113) return nullptr;
  strings[id] = "s" + std::to_string(id);
  return strings[id].c_str();
}

// Each word is followed by two CRLFs, 9 characters for "s9108". With size 18, a second word would
// need 18 characters plus the terminator, so only one fits. With size 9, even the first does not
// fit, leaving "".
TEST(AnimationText, JoinsTheWordsWithinTheirRangeAndSize) {
  struct Case {
    int first, count;
    unsigned size;
    const char* want;
  } cases[] = {
      {9107, 1, 4096, "s9107\r\n\r\n"},
      {9108, 4, 4096, "s9108\r\n\r\ns9109\r\n\r\ns9110\r\n\r\ns9111\r\n\r\n"},
      {9112, 3, 4096, "s9112\r\n\r\ns9114\r\n\r\n"},  // a missing string is left out
      {9116, 3, 4096, "s9116\r\n\r\ns9117\r\n\r\n"},  // never past 9117
      {9108, 4, 18, "s9108\r\n\r\n"},                 // stays below the size
      {9108, 4, 9, ""},
      {9107, 0, 4096, ""},
  };
  for (const Case& c : cases) {
    char out[4096];
    BuildAnimationText(c.first, c.count, Lookup, nullptr, out, c.size);
    EXPECT_STREQ(out, c.want) << c.first << " " << c.count << " " << c.size;
  }
}

// Values below 10 rise to 10 and values above 1000 fall to 1000, up to the largest unsigned.
TEST(AnimationDelay, KeptWithinTenToAThousand) {
  const unsigned cases[][2] = {{0, 10},      {9, 10},      {10, 10},           {250, 250},
                               {1000, 1000}, {1001, 1000}, {4294967295u, 1000}};
  for (const auto& c : cases) EXPECT_EQ(ClampAnimationDelay(c[0]), c[1]) << c[0];
}

struct Walk {
  int ticks = 0;
  int rakats = 0;        // times the figure goes down from standing
  int prostrations = 0;  // times the prostration is reached
  int middleSittings = 0, finalSittings = 0, intentions = 0;
  bool framesInRange = true, textsInRange = true;
};

// Ticks the machine until it finishes, stopping at 100000 ticks so a machine that never ends still
// ends the test. After every tick it checks that frames and text ranges stay within bounds.
Walk WalkPrayer(int prayer) {
  Walk w;
  ResetAnimation(prayer);
  int last = prayingAnimation.state;
  int lastText = -1;
  while (prayingAnimation.state != ANIM_FINISHED && w.ticks < 100000) {
    AnimationTick();
    ++w.ticks;
    const PrayingAnimation& a = prayingAnimation;
    if (a.frame < 0 || a.frame >= int(PANIM_FRAME_COUNT) || a.manFrame < 25 || a.manFrame > 30 ||
        (a.womanFrame < 28 || a.womanFrame > 33))
      w.framesInRange = false;
    if (a.textFirst < TEXT_FIRST_ID || a.textCount < 1 ||
        a.textFirst + a.textCount - 1 > TEXT_LAST_ID)
      w.textsInRange = false;
    // Only changes of state are counted, so a state held over many ticks counts once.
    if (a.state != last) {
      if (a.state == ANIM_GOING_DOWN) ++w.rakats;
      if (a.state == ANIM_BETWEEN_PROSTRATIONS) ++w.prostrations;
      if (a.state == ANIM_INTENTION) ++w.intentions;
      last = a.state;
    }
    // A sitting is counted when the text first turns to 9112. A count of 1 marks a middle sitting,
    // 2 a final one.
    if (a.textFirst == 9112 && lastText != 9112) {
      if (a.textCount == 1) ++w.middleSittings;
      if (a.textCount == 2) ++w.finalSittings;
    }
    lastText = a.textFirst;
  }
  return w;
}

TEST(AnimationMachine, EveryPrayerRunsItsRakatsToTheEnd) {
  // The sittings show the testimony alone, or with the blessings on the
  // Prophet as at the end; the voluntary four of Asr and Isha have both.
  struct Case {
    int prayer, rakats, middleSittings, finalSittings, intentionsAgain;
  } cases[] = {
      {0, 2, 0, 1, 0},
      {1, 2, 0, 1, 0},
      {2, 4, 1, 1, 0},
      {3, 4, 1, 1, 0},
      {4, 2, 0, 1, 0},
      {5, 4, 1, 1, 0},
      {6, 4, 0, 2, 0},
      {7, 3, 1, 1, 0},
      {8, 2, 0, 1, 0},
      {9, 4, 1, 1, 0},
      {10, 4, 0, 2, 0},
      // Witr: two rakats with a sitting, then the last one begun anew.
      {11, 3, 1, 1, 1},
  };
  for (const Case& c : cases) {
    const Walk w = WalkPrayer(c.prayer);
    EXPECT_EQ(prayingAnimation.state, ANIM_FINISHED) << c.prayer;
    EXPECT_EQ(w.rakats, c.rakats) << c.prayer;
    // Each rakat must reach the prostration twice.
    EXPECT_EQ(w.prostrations, 2 * c.rakats) << c.prayer;
    EXPECT_EQ(w.middleSittings, c.middleSittings) << c.prayer;
    EXPECT_EQ(w.finalSittings, c.finalSittings) << c.prayer;
    EXPECT_EQ(w.intentions, c.intentionsAgain) << c.prayer;
    EXPECT_TRUE(w.framesInRange) << c.prayer;
    EXPECT_TRUE(w.textsInRange) << c.prayer;
    // Every prayer ends with the figure on frame 10.
    EXPECT_EQ(prayingAnimation.frame, 10) << c.prayer;
  }
}

TEST(AnimationMachine, StartShowsTheIntentionAndRestartsAnyTime) {
  struct Case {
    int prayer, textFirst, textCount;
  } cases[] = {{0, 9115, 3},  {1, 9117, 1},  {7, 9115, 3},
               {11, 9117, 1}, {-3, 9115, 3}, {12, 9115, 3}};
  for (const Case& c : cases) {
    // A full walk of prayer 4 first, so each reset must clear a finished machine.
    WalkPrayer(4);
    ResetAnimation(c.prayer);
    const PrayingAnimation& a = prayingAnimation;
    // Out-of-range prayers -3 and 12 start like 0 and 7, with words 9115 to 9117. Prayers 1 and 11
    // start with 9117 alone.
    EXPECT_EQ(a.state, ANIM_INTENTION);
    EXPECT_EQ(a.hold, 19);
    EXPECT_EQ(a.frame, 0);
    EXPECT_EQ(a.manFrame, 25);
    EXPECT_EQ(a.womanFrame, 31);
    EXPECT_EQ(a.secondSujud, 0);
    EXPECT_EQ(a.textFirst, c.textFirst) << c.prayer;
    EXPECT_EQ(a.textCount, c.textCount) << c.prayer;
  }
}

}  // namespace

namespace {

// The states a prayer passes through, in order, each entered once per visit,
// and the words (first, count) each rakat after the first begins with.
struct Trace {
  std::vector<int> states;
  std::vector<std::pair<int, int>> rakatWords;
  std::vector<std::pair<int, int>> sittingWords;
};

// Records each new state as it is entered. It also keeps the words in force when standing up turns
// into standing, and when between-prostrations turns into text 9112.
Trace TracePrayer(int prayer) {
  Trace t;
  ResetAnimation(prayer);
  t.states.push_back(prayingAnimation.state);
  // Capped at 100000 ticks so a machine that never finishes still returns.
  for (int i = 0; i < 100000 && prayingAnimation.state != ANIM_FINISHED; ++i) {
    const int before = prayingAnimation.state;
    AnimationTick();
    const PrayingAnimation& a = prayingAnimation;
    if (a.state == before) continue;
    t.states.push_back(a.state);
    if (before == ANIM_STANDING_UP && a.state == ANIM_STANDING)
      t.rakatWords.push_back({a.textFirst, a.textCount});
    if (before == ANIM_BETWEEN_PROSTRATIONS && a.textFirst == 9112)
      t.sittingWords.push_back({a.textFirst, a.textCount});
  }
  return t;
}

TEST(AnimationMachine, FajrAndZuhrVisitTheirStatesInOrder) {
  const std::vector<int> begin = {0, 1};
  const std::vector<int> rakat = {6, 7, 2, 4, 5, 4, 5};
  const std::vector<int> end = {8, 9, 10, 11, 100};
  // Opening states 0 and 1, each rakat's seven states with 3 between rakats, then the closing
  // states 8, 9, 10, 11 and 100.
  auto prayer = [&](int rakats) {
    std::vector<int> s = begin;
    for (int r = 1; r <= rakats; ++r) {
      s.insert(s.end(), rakat.begin(), rakat.end());
      if (r < rakats) s.push_back(3);
    }
    s.insert(s.end(), end.begin(), end.end());
    return s;
  };
  using Words = std::vector<std::pair<int, int>>;

  const Trace fajr = TracePrayer(0);
  EXPECT_EQ(fajr.states, prayer(2));
  // The second rakat: refuge, the opening chapter and a chapter more.
  EXPECT_EQ(fajr.rakatWords, (Words{{9109, 3}}));
  // No middle sitting; the last one has the testimony and the blessings.
  EXPECT_EQ(fajr.sittingWords, (Words{{9112, 2}}));

  const Trace zuhr = TracePrayer(2);
  EXPECT_EQ(zuhr.states, prayer(4));
  // The third and fourth rakats have the opening chapter alone.
  EXPECT_EQ(zuhr.rakatWords, (Words{{9109, 3}, {9109, 2}, {9109, 2}}));
  // The middle sitting after the second rakat, the testimony alone.
  EXPECT_EQ(zuhr.sittingWords, (Words{{9112, 1}, {9112, 2}}));
  EXPECT_EQ(prayingAnimation.state, ANIM_FINISHED);
}

TEST(AnimationMachine, WitrSitsAfterTheSecondAndBeginsTheThirdAnew) {
  const Trace witr = TracePrayer(PRAYER_WITR);
  // After the second rakat's 3, the states 0 and 1 come again before the third rakat, which then
  // goes straight to the closing states.
  const std::vector<int> want = {0, 1, 6, 7, 2, 4, 5, 4, 5, 3, 6, 7, 2, 4, 5, 4, 5, 3,
                                 0, 1, 6, 7, 2, 4, 5, 4, 5, 8, 9, 10, 11, 100};
  EXPECT_EQ(witr.states, want);
  using Words = std::vector<std::pair<int, int>>;
  // One middle sitting with the testimony alone after the second rakat, and the final sitting with
  // two words.
  EXPECT_EQ(witr.sittingWords, (Words{{9112, 1}, {9112, 2}}));
}

}  // namespace
