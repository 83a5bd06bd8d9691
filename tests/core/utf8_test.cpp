/*
 * Tests the UTF-16/UTF-8 converters and the UTF-8 counters: the counts they return, the bytes or
 * units they write, and the message each bad input reports. The SetUp step sends all messages to a
 * recorder that each test then reads back. A null output with capacity 0 asks only for the size
 * needed. Length -1 means the input ends at its terminator, which is then counted and written too.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/report.h"
#include "text_testutil.h"

namespace {

using texttest::Messages;

class Utf8Test : public ::testing::Test {
 protected:
  // Sends messages to the test recorder and empties it, so each test sees only the messages from
  // its own calls.
  void SetUp() override {
    BindMessageSeam(texttest::RecordMessage, nullptr);
    Messages().clear();
  }
  // Copies out just the text of each recorded message, in the order they were reported.
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : Messages()) texts.push_back(m.text);
    return texts;
  }
};

// A length of 3 gives 1+2+3 = 6 bytes for 'A', U+00E9 and U+20AC, and length -1 adds the
// terminator for 7. A null input gives 0, but a null output with nonzero capacity gives
// UTF_MISSING. A capacity of 5, one short of 6, gives UTF_NO_ROOM.
TEST_F(Utf8Test, Utf16ToUtf8ResultsAndBytes) {
  const uint16_t text[] = {u'A', 0xE9, 0x20AC, 0};
  char out[16] = {};
  struct Case {
    const char* name;
    char* out;
    int capacity;
    const uint16_t* in;
    int length;
    int result;
  } cases[] = {
      {"bytes needed", nullptr, 0, text, 3, 6},
      {"with the terminator", nullptr, 0, text, -1, 7},
      {"written", out, 16, text, 3, 6},
      {"in missing", out, 16, nullptr, 3, 0},
      {"out missing", nullptr, 16, text, 3, UTF_MISSING},
      {"negative capacity", out, -1, text, 3, UTF_NO_ROOM},
      {"too small", out, 5, text, 3, UTF_NO_ROOM},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.result, Utf16ToUtf8(c.out, c.capacity, c.in, c.length)) << c.name;
  ASSERT_EQ(7, Utf16ToUtf8(out, 16, text, -1));
  EXPECT_STREQ("A\xC3\xA9\xE2\x82\xAC", out);
  EXPECT_TRUE(Messages().empty());

  // Half a surrogate pair is still written, as three bytes, with a message.
  const uint16_t half[] = {0xD83D};
  ASSERT_EQ(3, Utf16ToUtf8(out, 16, half, 1));
  EXPECT_EQ("\xED\xA0\xBD", std::string(out, 3));
  EXPECT_EQ(std::vector<std::string>{"encountered part of a surrogate pair : ignoring\n"},
            MessageTexts());
}

// Unlike the reverse direction, a null input here gives UTF_MISSING rather than 0. A capacity of 2
// is one unit short of the 3 needed.
TEST_F(Utf8Test, Utf8ToUtf16ResultsAndUnits) {
  const char text[] = "A\xC3\xA9\xE2\x82\xAC";
  uint16_t out[16] = {};
  struct Case {
    const char* name;
    uint16_t* out;
    int capacity;
    const char* in;
    int length;
    int result;
  } cases[] = {
      {"units needed", nullptr, 0, text, 6, 3},
      {"with the terminator", nullptr, 0, text, -1, 4},
      {"written", out, 16, text, 6, 3},
      {"in missing", out, 16, nullptr, 6, UTF_MISSING},
      {"out missing", nullptr, 16, text, 6, UTF_MISSING},
      {"negative capacity", out, -1, text, 6, UTF_NO_ROOM},
      {"too small", out, 2, text, 6, UTF_NO_ROOM},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.result, Utf8ToUtf16(c.out, c.capacity, c.in, c.length)) << c.name;
  ASSERT_EQ(4, Utf8ToUtf16(out, 16, text, -1));
  EXPECT_EQ(std::u16string(u"A\u00E9\u20AC"), std::u16string(reinterpret_cast<char16_t*>(out), 3));
  EXPECT_EQ(0, out[3]);
  EXPECT_TRUE(Messages().empty());
}

// The 9 bytes give 4 units, "ab?c": 0x80 and the cut-off 0xC3 are dropped and the four-byte
// sequence becomes a single '?'.
TEST_F(Utf8Test, Utf8ToUtf16SkipsBadBytesAndReplacesFourByteSequences) {
  // A stray continuation byte, an emoji, and a two-byte lead cut off by the
  // end of the input (never read past).
  const char text[] =
      "a\x80"
      "b\xF0\x9F\x98\x80"
      "c\xC3";
  uint16_t out[16];
  EXPECT_EQ(4, Utf8ToUtf16(nullptr, 0, text, 9));
  EXPECT_TRUE(Messages().empty());  // counting reports nothing
  ASSERT_EQ(4, Utf8ToUtf16(out, 16, text, 9));
  EXPECT_EQ(std::u16string(u"ab?c"), std::u16string(reinterpret_cast<char16_t*>(out), 4));
  EXPECT_EQ((std::vector<std::string>{"invalid byte 0x80 in UTF-8 sequence, ignoring it!\n",
                                      "got surrogate pair; ignoring\n",
                                      "invalid byte 0xC3 in UTF-8 sequence, ignoring it!\n"}),
            MessageTexts());
  // Messages from the converter carry no owner, the "(none)" caption and RPT_OK flags.
  for (const auto& m : Messages()) {
    EXPECT_EQ(nullptr, m.owner);
    EXPECT_EQ("(none)", m.caption);
    EXPECT_EQ(static_cast<unsigned>(RPT_OK), m.flags);
  }
}

// The count is 1+1+2+0+1 = 5 for 'a', U+00E9, the emoji, the stray 0x80 and 'z'.
TEST_F(Utf8Test, UnitCountAndLength) {
  // Four-byte sequences count two units; an invalid lead counts nothing.
  EXPECT_EQ(5, Utf8UnitCount("a\xC3\xA9\xF0\x9F\x98\x80\x80z", 9));
  EXPECT_EQ(std::vector<std::string>{"invalid byte 0x80 in UTF-8 sequence!\n"}, MessageTexts());
  Messages().clear();
  EXPECT_EQ(0, Utf8UnitCount("\xF8", 1));
  EXPECT_EQ(std::vector<std::string>{"invalid byte 0xF8 in UTF-8 sequence!\n"}, MessageTexts());

  Messages().clear();
  // Utf8Length counts the terminator, so an empty string gives 1.
  EXPECT_EQ(1, Utf8Length(""));
  EXPECT_EQ(7, Utf8Length("a\xC3\xA9\xE2\x82\xAC"));
  // An invalid lead counts one byte; a sequence never runs over the terminator.
  EXPECT_EQ(4, Utf8Length("\x80"
                          "b\xE2"));
  EXPECT_EQ(std::vector<std::string>{"invalid first byte value 0x80 in UTF-8 sequence!\n"},
            MessageTexts());
}

}  // namespace
