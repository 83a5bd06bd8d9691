#include "text/textdb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "text/catalog.h"
#include "text/szdd.h"
#include "text_testutil.h"

namespace {

using texttest::DatabaseText;
using texttest::Messages;

std::vector<TextRecord> AllRecords() {
  std::vector<TextRecord> out;
  TextRecord r;
  for (uint32_t at = HEADER_HQLINE; ReadRecord(at, &r); at += r.length + 1 + HEADER_HQLINE)
    out.push_back(r);
  return out;
}

// "kind slot chapter verse |text" per record, in block order.
std::vector<std::string> Records() {
  std::vector<std::string> out;
  for (const TextRecord& r : AllRecords()) {
    std::string text;
    for (uint32_t i = 0; i < r.length; ++i) {
      const uint16_t u = loadedText[r.offset + i];
      text += u < 0x80 ? static_cast<char>(u) : '#';
    }
    out.push_back(std::to_string(r.kind) + " " + std::to_string(r.slot) + " " +
                  std::to_string(r.chapter) + " " + std::to_string(r.verse) + " |" + text);
  }
  return out;
}

// Every record is a header, its text and a line feed, back to back, up to
// the trailing header; the chapter table points inside the block.
void ExpectWellFormed() {
  ASSERT_NE(nullptr, loadedText);
  uint32_t at = HEADER_HQLINE;
  TextRecord r;
  while (ReadRecord(at, &r)) at += r.length + 1 + HEADER_HQLINE;
  EXPECT_EQ(loadedTextLength, at);
  for (uint32_t c = 0; c <= chapterCount; ++c)
    for (int s = 0; s < loadedCount; ++s) EXPECT_LT(chapterStart[c][s], loadedTextLength);
}

class TextDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BindMessageSeam(texttest::RecordMessage, nullptr);
    BindTextExpander(nullptr);
    Messages().clear();
    emptyLineBetweenVerses = 0;
    loadedCount = 0;
    ClearLoadedText();
  }
  void TearDown() override { BindTextExpander(nullptr); }

  int Load(std::vector<std::string> names) {
    loadedCount = 0;
    for (const std::string& name : names)
      DescribeFile(name.c_str(), 0, &loadedSlots[loadedCount++]);
    return LoadTexts(nullptr, 0);
  }

  texttest::ScratchInstall dirs;
};

TEST_F(TextDbTest, OneLanguageKeepsFileOrderWithSeparators) {
  dirs.AddText("ONE.TX_", DatabaseText("@Intro\n"
                                       "About\n"
                                       "more\n"
                                       "@First\n"
                                       "In the name\n"
                                       "[1:1] a\n"
                                       "plain\n"
                                       "[1:2] b\n"
                                       "@Second\n"
                                       "Open\n"
                                       "[2:1] c\n"));
  ASSERT_EQ(LOAD_OK, Load({"ONE.TX_"}));
  EXPECT_EQ((std::vector<std::string>{
                "20 0 0 0 |",  // the end of the notes line
                "20 0 0 0 |Intro", "21 0 0 0 |About", "25 0 0 0 |", "23 0 0 0 |more", "24 0 0 0 |",
                "20 0 1 0 |First", "24 0 0 0 |", "21 0 1 0 |In the name", "25 0 0 0 |",
                "22 0 1 1 |a", "23 0 1 1 |plain", "22 0 1 2 |b", "20 0 2 2 |Second", "24 0 0 0 |",
                "21 0 2 0 |Open", "25 0 0 0 |", "22 0 2 1 |c"}),
            Records());
  EXPECT_EQ(3u, chapterCount);
  EXPECT_EQ(11u, chapterStart[0][0]);
  EXPECT_EQ(loadedTextLength - 2, chapterStart[3][0]);
  EXPECT_EQ(6u, titleLength[0][0]);  // "Intro" and its line feed
  // Line identifiers are 0-based line numbers of the file, notes line 0.
  TextRecord r;
  ASSERT_TRUE(ReadRecord(chapterStart[1][0], &r));
  EXPECT_EQ(4u, r.line);
  ExpectWellFormed();
}

TEST_F(TextDbTest, TwoLanguagesKeepPreamblesApartAndAlternateVerses) {
  // Slot 1 has the longer preamble and an extra line in chapter 1, so slot 0
  // waits at chapter 2's title until slot 1 gets there.
  dirs.AddText("A.TX_", DatabaseText("@PA\nOA\n@A1\nOpenA\n[1] a1\n[2] a2\n@A2\nOA2\n[1] a3\n"));
  dirs.AddText("B.TX_", DatabaseText("@PB\nOB\nb-p1\nb-p2\n@B1\nOpenB\n[1] b1\n[2] b2\nb-extra\n"
                                     "@B2\nOB2\n[1] b3\n"));
  ASSERT_EQ(LOAD_OK, Load({"A.TX_", "B.TX_"}));
  EXPECT_EQ((std::vector<std::string>{
                "20 0 0 0 |", "23 1 65535 0 |",
                // A preamble of its opening line only: a title separator, no group one.
                "20 0 0 0 |PA", "21 0 0 0 |OA", "24 0 0 0 |", "20 1 0 0 |PB", "21 1 0 0 |OB",
                "25 1 0 0 |", "23 1 0 0 |b-p1", "23 1 0 0 |b-p2", "24 1 0 0 |", "20 0 1 0 |A1",
                "20 1 1 0 |B1", "24 1 0 0 |", "21 0 1 0 |OpenA", "21 1 1 0 |OpenB", "25 1 0 0 |",
                "22 0 1 1 |a1", "22 1 1 1 |b1", "22 0 1 2 |a2", "22 1 1 2 |b2", "23 1 1 2 |b-extra",
                "20 0 2 2 |A2", "20 1 2 2 |B2", "24 1 0 0 |", "21 0 2 0 |OA2", "21 1 2 0 |OB2",
                "25 1 0 0 |", "22 0 2 1 |a3", "22 1 2 1 |b3"}),
            Records());
  EXPECT_EQ(3u, chapterCount);
  for (uint32_t c = 0; c < 3; ++c) {
    for (int s = 0; s < 2; ++s) {
      TextRecord r;
      ASSERT_TRUE(ReadRecord(chapterStart[c][s], &r));
      EXPECT_EQ(KIND_TITLE, r.kind);
      EXPECT_EQ(static_cast<unsigned>(s), r.slot);
      EXPECT_EQ(c, r.chapter);
    }
  }
  ExpectWellFormed();
}

TEST_F(TextDbTest, FourLanguagesInterleaveAndWaitAtTitles) {
  for (const char* name : {"L0.TX_", "L1.TX_", "L3.TX_"})
    dirs.AddText(name, DatabaseText("@P\nO\n@C1\nOpen\n[1] x\n[2] y\n@C2\nOpen\n[1] z\n"));
  // Slot 2: a longer preamble and an extra plain line before chapter 2.
  dirs.AddText(
      "L2.TX_",
      DatabaseText("@P\nO\np1\np2\np3\n@C1\nOpen\n[1] x\n[2] y\nextra\n@C2\nOpen\n[1] z\n"));
  ASSERT_EQ(LOAD_OK, Load({"L0.TX_", "L1.TX_", "L2.TX_", "L3.TX_"}));
  std::vector<std::string> slotsOfChapter2;
  std::vector<std::string> kindsOfChapter1;
  for (const std::string& r : Records()) {
    unsigned kind, slot, chapter, verse;
    std::sscanf(r.c_str(), "%u %u %u %u", &kind, &slot, &chapter, &verse);
    if (kind != KIND_TITLE_SEPARATOR && kind != KIND_GROUP_SEPARATOR && chapter == 1)
      kindsOfChapter1.push_back(std::to_string(kind) + "/" + std::to_string(slot) + "/" +
                                std::to_string(verse));
  }
  EXPECT_EQ((std::vector<std::string>{"20/0/0", "20/1/0", "20/2/0", "20/3/0", "21/0/0", "21/1/0",
                                      "21/2/0", "21/3/0", "22/0/1", "22/1/1", "22/2/1", "22/3/1",
                                      "22/0/2", "22/1/2", "22/2/2", "22/3/2", "23/2/2"}),
            kindsOfChapter1);
  EXPECT_EQ(3u, chapterCount);
  for (uint32_t c = 0; c < 3; ++c) {
    for (int s = 0; s < 4; ++s) {
      TextRecord r;
      ASSERT_TRUE(ReadRecord(chapterStart[c][s], &r));
      EXPECT_EQ(KIND_TITLE, r.kind) << c << "/" << s;
      EXPECT_EQ(static_cast<unsigned>(s), r.slot);
    }
  }
  // Chapter 2's titles stand together: every slot waited for slot 2.
  EXPECT_LT(chapterStart[2][0], chapterStart[2][3]);
  EXPECT_EQ(chapterStart[2][1] - chapterStart[2][0], chapterStart[2][2] - chapterStart[2][1]);
  ExpectWellFormed();
}

TEST_F(TextDbTest, VerseLabelsTabsAndEscapedAt) {
  dirs.AddText("V.TX_", DatabaseText("@P\nO\n@C\nOpen\n"
                                     "[2:255]   numbered by place\n"
                                     "[x]\tone\ttab\n"
                                     "mail me\\@home, a@b\n"
                                     "[open label\n"
                                     "[9] after\n"));
  ASSERT_EQ(LOAD_OK, Load({"V.TX_"}));
  const std::vector<std::string> r = Records();
  ASSERT_EQ(13u, r.size());
  EXPECT_EQ("22 0 1 1 |numbered by place", r[8]);
  EXPECT_EQ("22 0 1 2 |   one   tab", r[9]);
  EXPECT_EQ("23 0 1 2 |mail me\\@home, a@b", r[10]);
  // A label left open takes the rest of its line only: the next line keeps
  // its own record and line number.
  EXPECT_EQ("22 0 1 3 |", r[11]);
  EXPECT_EQ("22 0 1 4 |after", r[12]);
  EXPECT_EQ(9u, AllRecords().back().line);
  // The list has the stored characters: ordinary spaces and '\', but no
  // '@', nothing of the labels and no tab.
  const std::u16string chars(reinterpret_cast<const char16_t*>(charList), charCount[0]);
  EXPECT_NE(std::u16string::npos, chars.find(u' '));
  EXPECT_NE(std::u16string::npos, chars.find(u'\\'));
  EXPECT_EQ(std::u16string::npos, chars.find(u'@'));
  EXPECT_EQ(std::u16string::npos, chars.find(u'2'));
  EXPECT_EQ(std::u16string::npos, chars.find(u'\t'));
  EXPECT_TRUE(std::is_sorted(chars.rbegin(), chars.rend()));
}

TEST_F(TextDbTest, EmptyLineOptionSetsOffEveryVerseGroup) {
  const std::string body = "@P\nO\n@C\nOpen\n[1] a\n[2] b\nplain\n[3] c\n";
  struct Case {
    int option;
    std::vector<std::string> chapter1;
  } cases[] = {
      {0,
       {"20 0 1 0 |C", "24 0 0 0 |", "21 0 1 0 |Open", "25 0 0 0 |", "22 0 1 1 |a", "22 0 1 2 |b",
        "23 0 1 2 |plain", "22 0 1 3 |c"}},
      {1,
       {"20 0 1 0 |C", "24 0 0 0 |", "21 0 1 0 |Open", "25 0 0 0 |", "22 0 1 1 |a", "25 0 0 0 |",
        "22 0 1 2 |b", "23 0 1 2 |plain", "25 0 0 0 |", "22 0 1 3 |c"}},
  };
  dirs.AddText("E.TX_", DatabaseText(body));
  for (const Case& c : cases) {
    emptyLineBetweenVerses = c.option;
    ASSERT_EQ(LOAD_OK, Load({"E.TX_"}));
    const std::vector<std::string> all = Records();
    const std::vector<std::string> chapter1(all.end() - static_cast<long>(c.chapter1.size()),
                                            all.end());
    EXPECT_EQ(c.chapter1, chapter1) << "option " << c.option;
  }
}

TEST_F(TextDbTest, TitleTableIsCutAndTheLastSlotsTitle116EndsTheLoad) {
  std::string body = "@P\nO\n@" + std::string(300, 't') + "\nOpen\n[1] v\n";
  for (int c = 2; c <= 116; ++c) body += "@T" + std::to_string(c) + "\nOpen\n[1] v\n";
  body += "[2] never read\n";
  dirs.AddText("LONG.TX_", DatabaseText(body));
  ASSERT_EQ(LOAD_OK, Load({"LONG.TX_"}));
  EXPECT_EQ(static_cast<uint32_t>(TITLE_LENGTH_LIMIT), titleLength[1][0]);
  EXPECT_EQ(115u, chapterCount);
  EXPECT_EQ(loadedTextLength - 2, chapterStart[115][0]);
  for (const std::string& r : Records()) EXPECT_EQ(std::string::npos, r.find("never read"));
}

std::string Utf8Of(unsigned u) {
  return {static_cast<char>(0xE0 | u >> 12), static_cast<char>(0x80 | (u >> 6 & 0x3F)),
          static_cast<char>(0x80 | (u & 0x3F))};
}

TEST_F(TextDbTest, CharacterListKeepsTheFirst4999Units) {
  // 3000 distinct units in each language: the second gets what is left,
  // in the order its units first come.
  std::string first = "@P\n", second = "@P\n";
  for (unsigned i = 0; i < 3000; ++i) {
    first += Utf8Of(0x4E00 + i);
    second += Utf8Of(0x9000 - i);
  }
  first += "\n";
  second += "\n";
  const TextBody bodies[] = {
      {reinterpret_cast<const uint8_t*>(first.data()), first.size()},
      {reinterpret_cast<const uint8_t*>(second.data()), second.size()},
  };
  ASSERT_EQ(LOAD_OK, BuildLoadedText(bodies, 2));
  EXPECT_EQ(3001u, charCount[0]);  // and 'P'
  ASSERT_EQ(static_cast<uint32_t>(CHAR_LIST_LIMIT) - 3001u, charCount[1]);
  const uint16_t* run = charList + charCount[0];
  // Sorted descending: 'P' last, and of the rest only the first to come.
  EXPECT_EQ(0x9000, run[0]);
  EXPECT_EQ(0x9000 - (charCount[1] - 2), run[charCount[1] - 2]);
  EXPECT_EQ(u'P', run[charCount[1] - 1]);
}

TEST_F(TextDbTest, CorruptedDatabasesAreRefusedWithTheirMessage) {
  int owner;
  mainWindow = &owner;
  struct Case {
    std::string contents;
    const char* message;
  } cases[] = {
      {"NOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN\n@P\n",
       "Database: BAD.TX_\nwas corrupted and will not work with this program(no unicode)"},
      {"\xEF\xBB\xBFNOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN!\n@P\n",
       "Database: BAD.TX_\nwas corrupted and will not work with this program"},
      {"\xEF\xBB\xBFNOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN" +
           std::string(60, ' ') + "\n",
       "Database: BAD.TX_\nwas corrupted and will not work with this program"},
      {"", "Database: BAD.TX_\nwas corrupted and will not work with this program(no unicode)"},
  };
  dirs.AddText("GOOD.TX_", DatabaseText("@P\nO\n"));
  for (const Case& c : cases) {
    Messages().clear();
    dirs.AddText("BAD.TX_", c.contents);
    EXPECT_EQ(LOAD_BAD_FILE, Load({"GOOD.TX_", "BAD.TX_"}));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(c.message, Messages()[0].text);
    EXPECT_EQ(&owner, Messages()[0].owner);
    EXPECT_EQ("(none)", Messages()[0].caption);
    EXPECT_EQ(RPT_OK | RPT_ICONSTOP, Messages()[0].flags);
    EXPECT_TRUE(dirs.UserFiles().empty());
  }
  mainWindow = nullptr;
  // CR LF line ends read as line feeds; a plain (uncompressed) file is taken as it is.
  dirs.AddText("CRLF.TX_", DatabaseText("@P\r\nO\r\n", "\r\n"), true);
  Messages().clear();
  EXPECT_EQ(LOAD_OK, Load({"CRLF.TX_"}));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ("21 0 0 0 |O", Records()[2]);
}

// Decompression through a stand-in that notes the copies it was asked for.
std::vector<std::string> copiesAsked;
int expandResult;
int NotingExpander(const char* source, const char* copy) {
  copiesAsked.push_back(copy);
  if (expandResult != EXPAND_OK) return expandResult;
  return SzddExpandFile(source, copy);
}
int ExpanderWithoutCopy(const char*, const char* copy) {
  copiesAsked.push_back(copy);
  return EXPAND_OK;
}

TEST_F(TextDbTest, ResultCodesAndCopiesDeletedOnEveryPath) {
  dirs.AddText("ARABIC.TX_", DatabaseText("@P\nO\n@C\nOpen\n[1] a\n"));
  dirs.AddText("ENG_Q.TX_", DatabaseText("@P\nO\n@C\nOpen\n[1] e\n"));
  BindTextExpander(NotingExpander);

  copiesAsked.clear();
  expandResult = EXPAND_OK;
  EXPECT_EQ(LOAD_OK, Load({"ARABIC.TX_", "ENG_Q.TX_"}));
  ASSERT_EQ(2u, copiesAsked.size());
  EXPECT_EQ(dirs.User() + "/ARABIC.TXa", copiesAsked[0]);
  EXPECT_EQ(dirs.User() + "/ENG_Q.TXa", copiesAsked[1]);
  EXPECT_TRUE(dirs.UserFiles().empty());

  // A later language whose file is missing: the first is loaded alone.
  EXPECT_EQ(LOAD_OK, Load({"ARABIC.TX_", "MISSING.TX_"}));
  EXPECT_EQ(1, loadedCount);
  for (const std::string& r : Records()) EXPECT_EQ('0', r[3]) << r;
  EXPECT_TRUE(dirs.UserFiles().empty());

  // The first language's file missing, or a copy that fails: 10.
  EXPECT_EQ(LOAD_EXPAND_FAILED, Load({"MISSING.TX_", "ARABIC.TX_"}));
  expandResult = EXPAND_COPY_FAILED;
  EXPECT_EQ(LOAD_EXPAND_FAILED, Load({"ARABIC.TX_", "ENG_Q.TX_"}));
  EXPECT_TRUE(dirs.UserFiles().empty());

  // A copy that cannot be opened: 1. No language: 0.
  BindTextExpander(ExpanderWithoutCopy);
  EXPECT_EQ(LOAD_BAD_FILE, Load({"ARABIC.TX_"}));
  EXPECT_EQ(LOAD_OK, Load({}));
  EXPECT_TRUE(Messages().empty());

  // A name that would leave qtext is never expanded.
  copiesAsked.clear();
  EXPECT_EQ(LOAD_EXPAND_FAILED, Load({"../ARABIC.TX_"}));
  EXPECT_TRUE(copiesAsked.empty());
}

TEST_F(TextDbTest, BadUtf8IsSkippedWithAMessageEach) {
  // A stray continuation byte, a four-byte sequence (its three continuation
  // bytes then count as stray bytes), and good two- and three-byte characters.
  dirs.AddText("U.TX_", DatabaseText("@P\nO\n@C\nOpen\n[1] a\x80"
                                     "b\xF0\x9F\x98\x80"
                                     "c\xC3\xA9\xE2\x82\xAC\n"));
  ASSERT_EQ(LOAD_OK, Load({"U.TX_"}));
  std::vector<std::string> texts;
  for (const texttest::Message& m : Messages()) {
    texts.push_back(m.text);
    EXPECT_EQ(nullptr, m.owner);
    EXPECT_EQ("(none)", m.caption);
    EXPECT_EQ(static_cast<unsigned>(RPT_OK), m.flags);
  }
  EXPECT_EQ((std::vector<std::string>{"invalid byte 0x80 in UTF-8 sequence, ignoring it!\n",
                                      "got surrogate pair; ignoring\n",
                                      "invalid byte 0x9F in UTF-8 sequence, ignoring it!\n",
                                      "invalid byte 0x98 in UTF-8 sequence, ignoring it!\n",
                                      "invalid byte 0x80 in UTF-8 sequence, ignoring it!\n"}),
            texts);
  TextRecord r;
  uint32_t at = HEADER_HQLINE;
  while (ReadRecord(at, &r) && r.kind != KIND_VERSE) at += r.length + 1 + HEADER_HQLINE;
  ASSERT_EQ(KIND_VERSE, r.kind);
  EXPECT_EQ(std::u16string(u"ab?c\u00E9\u20AC"),
            std::u16string(reinterpret_cast<const char16_t*>(loadedText + r.offset), r.length));
}

TEST_F(TextDbTest, DamagedBodiesKeepTheRecordsWhole) {
  const char* bodies[] = {
      "@P\nO\n@C\nOpen\n[1] a line without its line feed",    // the last line feed missing
      "@P\nO\n@C\nOpen\n[1] \xC0\x8A spelt-out line feed\n",  // must not split the record
      "@P\nO\n@C\nOpen\n[1] ends inside a character \xE2\x82",
      "no title at all\n\n\n",
  };
  for (const char* body : bodies) {
    dirs.AddText("D.TX_", DatabaseText(body));
    ASSERT_EQ(LOAD_OK, Load({"D.TX_"})) << body;
    ExpectWellFormed();
  }
  // A flood of bad bytes does not raise a box per byte.
  Messages().clear();
  dirs.AddText("D.TX_", DatabaseText("@P\n" + std::string(5000, '\x80') + "\n"));
  ASSERT_EQ(LOAD_OK, Load({"D.TX_"}));
  EXPECT_EQ(10u, Messages().size());
}

TEST_F(TextDbTest, CopyingTheCountedRunsGivesWhatDecodingGives) {
  // Long lines (past the build's run), CR LF and lone CR, labels, tabs,
  // escapes, titles, bad bytes and characters of every length.
  std::string body = "@P\r\nO\r\n@C\r\nOpen\r\n";
  for (int i = 0; i < 40; ++i) {
    body += "[" + std::to_string(i) +
            "]  a\xD8\xA8\xD9\x90 b\tc\\@d\re \xE4\xB8\xAD\x80\xF0\x9F\x98\x80 ";
    body += std::string(static_cast<size_t>(i) * 300, i % 2 ? 'x' : '\xD9');
    body += i % 3 ? "\r\n" : "\n";
  }
  const TextBody bodies[] = {
      {reinterpret_cast<const uint8_t*>(body.data()), body.size()},
      {reinterpret_cast<const uint8_t*>(body.data()) + 7, body.size() - 7},
  };
  KeepCountedRuns(false);
  ASSERT_EQ(LOAD_OK, BuildLoadedText(bodies, 2));
  const std::vector<uint16_t> decoded(loadedText, loadedText + loadedTextLength);
  KeepCountedRuns(true);
  ASSERT_EQ(LOAD_OK, BuildLoadedText(bodies, 2));
  EXPECT_EQ(decoded, std::vector<uint16_t>(loadedText, loadedText + loadedTextLength));
}

TEST_F(TextDbTest, MoreTextThanTheCountFoundIsKeptWhole) {
  // Escaped '@'s of a language that is not the last are not counted but are
  // stored: the block outgrows its estimate.
  std::string first = "@P\nO\n@C\nOpen\n[1] ";
  for (int i = 0; i < 3000; ++i) first += "\\@";
  first += " end\n";
  dirs.AddText("F.TX_", DatabaseText(first));
  dirs.AddText("G.TX_", DatabaseText("@P\nO\n@C\nOpen\n[1] g\n"));
  ASSERT_EQ(LOAD_OK, Load({"F.TX_", "G.TX_"}));
  ASSERT_EQ(1u, Messages().size());
  unsigned long allocated = 0, loaded = 0;
  ASSERT_EQ(
      2, std::sscanf(Messages()[0].text.c_str(), "Allocated=%lu\nLoaded=%lu", &allocated, &loaded));
  EXPECT_EQ(loadedTextLength, loaded);
  EXPECT_GT(loaded, allocated + 1000);
  bool found = false;
  for (const std::string& r : Records())
    if (r.rfind("22 0 1 1 |\\@\\@", 0) == 0) {
      found = true;
      EXPECT_EQ(10u + 6000u + 4u, r.size());
    }
  EXPECT_TRUE(found);
  ExpectWellFormed();
}

}  // namespace
