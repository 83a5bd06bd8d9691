/*
 * Checks that MeasureStore keeps measured words under keys with embedded NULs, turns them into a
 * byte image and back, refuses entries and images it cannot restore, and saves to a file. The s
 * literals keep each key's full length past the NUL.
 */
#include "view/measurestore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace std::string_literals;

// Width is the sum of the advances, so {9, 0, 14} gives 23.
MeasuredWord Word(std::initializer_list<int32_t> advances) {
  MeasuredWord w;
  w.advances = advances;
  for (int32_t a : advances) w.width += a;
  return w;
}

MeasureStore TwoWords() {
  MeasureStore store;
  // The second argument matches the number of advances; Put returns null when it does not.
  EXPECT_NE(nullptr, store.Put(u"Amiri\0\x12" u"\x0628\x0633\x0645"s, 3, Word({9, 0, 14})));
  EXPECT_NE(nullptr, store.Put(u"Noto\0 x"s, 1, Word({-3})));
  return store;
}

TEST(MeasureStore, ImageRoundTripKeepsEveryWord) {
  const MeasureStore store = TwoWords();
  const std::vector<uint8_t> image = store.Serialize();
  MeasureStore back;
  ASSERT_TRUE(back.Deserialize(image.data(), image.size()));
  EXPECT_EQ(2u, back.Size());
  EXPECT_FALSE(back.Changed());
  const MeasuredWord* w = back.Find(u"Amiri\0\x12" u"\x0628\x0633\x0645"s);
  ASSERT_NE(nullptr, w);
  EXPECT_EQ((std::vector<int32_t>{9, 0, 14}), w->advances);
  EXPECT_EQ(23, w->width);
  ASSERT_NE(nullptr, back.Find(u"Noto\0 x"s));
  EXPECT_EQ(-3, back.Find(u"Noto\0 x"s)->width);
  // Keys compare at their full length, so the part before the NUL finds nothing.
  EXPECT_EQ(nullptr, back.Find(u"Noto"));
}

TEST(MeasureStore, DamagedImagesLeaveItEmpty) {
  const std::vector<uint8_t> good = TwoWords().Serialize();
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"wrong magic", good},
      {"cut in the last word", {good.begin(), good.end() - 3}},
      {"a byte too many", good},
      {"count above the words", good},
      {"count beyond the limit", good},
  };
  cases[1].image[0] = 'X';
  cases[3].image.push_back(0);
  cases[4].image[4] = 3;
  cases[5].image[7] = 0x7F;
  // Each store starts with two words, so a Size of 0 shows that a failed Deserialize also empties
  // it.
  for (const Case& c : cases) {
    MeasureStore store = TwoWords();
    EXPECT_FALSE(store.Deserialize(c.image.data(), c.image.size())) << c.what;
    EXPECT_EQ(0u, store.Size()) << c.what;
  }
}

TEST(MeasureStore, RefusesWhatItCouldNotGiveBackRight) {
  MeasureStore store;
  EXPECT_EQ(nullptr, store.Put(u"key", 2, Word({1, 2, 3})));  // advances of another length
  EXPECT_EQ(nullptr, store.Put(std::u16string(MeasureStore::kLongestKey + 1, u'a'), 1, Word({1})));
  EXPECT_EQ(0u, store.Size());
  // A refused Put does not mark the store as changed.
  EXPECT_FALSE(store.Changed());
}

TEST(MeasureStore, FileIsReplacedWholeAndAMissingOneReadsAsEmpty) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("measures-" + std::to_string(getpid()))).string();
  MeasureStore store = TwoWords();
  EXPECT_TRUE(store.Changed());
  ASSERT_TRUE(store.Save(path.c_str()));
  EXPECT_FALSE(store.Changed());
  // No .new file may be left behind once Save returns.
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  MeasureStore back;
  ASSERT_TRUE(back.Load(path.c_str()));
  EXPECT_EQ(2u, back.Size());
  std::remove(path.c_str());
  // A missing file fails Load and still empties the store.
  EXPECT_FALSE(back.Load(path.c_str()));
  EXPECT_EQ(0u, back.Size());
}

}  // namespace
