#include "side/names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ShippedNames() {
  std::ifstream in(TARVA_SOURCE_DIR "/res/names.txt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Label(const std::string& text, const NamesIndex& index, int entry,
                  size_t size = NAMES_LABEL_SIZE) {
  char out[NAMES_LABEL_SIZE];
  NameLabel(text.data(), text.size(), index, entry, out, size);
  return out;
}

std::string Explanation(const std::string& text, const NamesIndex& index, int entry) {
  char out[NAMES_TEXT_SIZE];
  NameExplanation(text.data(), text.size(), index, entry, out, sizeof out);
  return out;
}

TEST(ShippedNames, HundredEntriesOfThreeLines) {
  const std::string text = ShippedNames();
  ASSERT_FALSE(text.empty());
  for (unsigned char c : text) ASSERT_LT(c, 0x80u);  // 7-bit, and no carriage returns
  EXPECT_EQ(std::string::npos, text.find('\r'));
  EXPECT_EQ('\n', text.back());

  NamesIndex index;
  ASSERT_EQ(NAMES_ENTRIES, ParseNames(text.data(), text.size(), &index));
  EXPECT_EQ(text.size(), index.start[NAMES_ENTRIES]);
  EXPECT_EQ(text.size() - 1, index.lastOffset);
  EXPECT_EQ("1. ALLAH - God", Label(text, index, 0));
  EXPECT_EQ("100. AS-SABURU - The Patient", Label(text, index, 99));
  // Allah and then the ninety-nine names, numbered in order, each with a
  // meaning and an explanation.
  for (int i = 0; i < NAMES_ENTRIES; ++i) {
    const std::string entry = text.substr(index.start[i], index.start[i + 1] - index.start[i]);
    const std::string number = std::to_string(i + 1) + ". ";
    EXPECT_EQ(0u, entry.find(number)) << entry;
    size_t lines = 0;
    for (char c : entry) lines += c == '\n';
    EXPECT_EQ(3u, lines) << entry;
    EXPECT_EQ(std::string::npos, entry.find("\n\n")) << entry;
  }
}

TEST(ShippedNames, SelectionTextSkipsThreeCharacters) {
  const std::string text = ShippedNames();
  NamesIndex index;
  ParseNames(text.data(), text.size(), &index);
  EXPECT_EQ(0u, Explanation(text, index, 0).find("ALLAH\nGod\n"));
  EXPECT_EQ(0u, Explanation(text, index, 9).find(" AL-JABBARU\n"));
  EXPECT_EQ(0u, Explanation(text, index, 99).find(". AS-SABURU\nThe Patient\n"));
  EXPECT_EQ("", Explanation(text, index, 100));
  EXPECT_EQ("", Explanation(text, index, -1));
}

TEST(NamesParse, LineFeedRunsShortTextsAndBounds) {
  // Runs of line feeds count as one; the text may be followed by zeros.
  const std::string text("1. A\n\nOne\nFirst one.\n\n\n2. B\nTwo\nSecond.\n\0\0\0", 40);
  NamesIndex index;
  ASSERT_EQ(2, ParseNames(text.data(), text.size(), &index));
  EXPECT_EQ("1. A - One", Label(text, index, 0));
  EXPECT_EQ("2. B - Two", Label(text, index, 1));
  EXPECT_EQ("A\n\nOne\nFirst one.\n\n\n", Explanation(text, index, 0));
  EXPECT_EQ("B\nTwo\nSecond.\n", Explanation(text, index, 1));
  // A label is cut to its buffer.
  EXPECT_EQ("1. A", Label(text, index, 0, 5));

  // A text that stops inside an entry still gives that entry, then ends.
  const std::string cut = "1. A\nOne\n";
  EXPECT_EQ(1, ParseNames(cut.data(), cut.size(), &index));
  EXPECT_EQ("1. A - One", Label(cut, index, 0));
  EXPECT_EQ(0, ParseNames("", 0, &index));
  EXPECT_EQ(0, ParseNames(nullptr, 10, &index));

  // No more than a hundred rows however long the text.
  std::string many;
  for (int i = 1; i <= 120; ++i) many += std::to_string(i) + ". N\nM\nE\n";
  EXPECT_EQ(NAMES_ENTRIES, ParseNames(many.data(), many.size(), &index));
}

TEST(NamesWindow, ColumnWidth) {
  const int cases[][2] = {{300, 680}, {499, 680}, {500, 480}, {600, 580}};
  for (const auto& c : cases) EXPECT_EQ(c[1], NamesColumnWidth(c[0])) << c[0];
}

}  // namespace
