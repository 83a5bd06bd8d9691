/*
 * Tests help topics: ParseHelpTopic on in-memory files that begin with the kNotes line, cutting
 * long titles and bodies, and LookUpHelpTopic against a file written into a scratch install
 * directory. LookUpHelpTopic hands its result to a recording show callback and to the status bar.
 * Further tests cover the help menu built from the command tables and check that the shipped help
 * file has a topic for every command.
 */
#include "help/helptopic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "chrome/commands.h"
#include "chrome/statusbar.h"
#include "text_testutil.h"

namespace {

using texttest::kNotes;
using texttest::Messages;

// Prepends the exact first line the parser demands, ended with the chosen line end.
std::string File(const std::string& topics, const char* eol = "\n") {
  return std::string(kNotes) + eol + topics;
}

struct Parsed {
  int result;
  std::string title;
  std::string body;
};

Parsed Parse(const std::string& file, uint32_t number) {
  static HelpTopic topic;
  // The 'x' fill means any empty title or body expected on a miss can only come from the parser
  // writing it.
  std::memset(&topic, 'x', sizeof topic);
  const int result = ParseHelpTopic(file.data(), file.size(), number, &topic);
  return {result, topic.title, topic.body};
}

TEST(HelpTopicParse, FindsTopicsByTheFileRules) {
  // Bodies come back with lines joined by CR LF and without the closing brace line. Text outside
  // braces is skipped, and "{56}" is not topic 5.
  const std::string two = "{1}One\nfirst\n}\n{2}Two\nsecond\n}\n";
  struct Case {
    const char* what;
    std::string file;
    uint32_t number;
    int result;
    const char* title;
    const char* body;
  } cases[] = {
      {"title on its own line", File("{0}\nGeneral\nLine one\nLine two\n}\n"), 0, HELP_OK,
       "General", "Line one\r\nLine two"},
      {"title on the number's line", File("{0}General\nLine one\nLine two\n}\n"), 0, HELP_OK,
       "General", "Line one\r\nLine two"},
      {"blank before the number", File("{ 5256}Options\nbody\n}"), 5256, HELP_OK, "Options",
       "body"},
      {"CR LF file", File("{7}T\r\na\r\nb\r\n}\r\n", "\r\n"), 7, HELP_OK, "T", "a\r\nb"},
      {"second of two", File(two), 2, HELP_OK, "Two", "second"},
      {"text between topics ignored", File("junk\n{1}One\nfirst\n}\nmore junk\n{2}Two\nx\n}"), 2,
       HELP_OK, "Two", "x"},
      {"missing topic", File(two), 3, HELP_NOT_FOUND, "", ""},
      {"prefix of a number is not it", File("{56}A\nx\n}"), 5, HELP_NOT_FOUND, "", ""},
      {"brace at end of file", File("{"), 0, HELP_NOT_FOUND, "", ""},
      {"trailing space on the first line", std::string(kNotes) + " \n{0}T\nx\n}", 0, HELP_CHANGED,
       "", ""},
      {"other first line", "NOTES\n{0}T\nx\n}", 0, HELP_CHANGED, "", ""},
      {"no line end after the first line", std::string(kNotes), 0, HELP_CHANGED, "", ""},
      // A topic whose closing brace was lost runs to the end of the file...
      {"unclosed last topic", File("{1}One\nfirst\nsecond\n"), 1, HELP_OK, "One",
       "first\r\nsecond"},
      // ...but stops where the next topic begins, and does not hide it.
      {"unclosed topic before another", File("{1}One\nfirst\n{2}Two\nsecond\n}"), 1, HELP_OK, "One",
       "first"},
      {"topic after an unclosed one", File("{1}One\nfirst\n{2}Two\nsecond\n}"), 2, HELP_OK, "Two",
       "second"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.file, c.number);
    EXPECT_EQ(c.result, p.result) << c.what;
    EXPECT_EQ(c.title, p.title) << c.what;
    EXPECT_EQ(c.body, p.body) << c.what;
  }
}

TEST(HelpTopicParse, LongTitleAndBodyAreCutToTheirBuffers) {
  const std::string title(400, 't');
  std::string body;
  // Each line is 10 digits plus CR LF, 12 bytes in the result.
  for (int i = 0; i < 3000; ++i) body += "0123456789\n";  // 33000 bytes as CR LF
  const Parsed p = Parse(File("{9}" + title + "\n" + body + "}"), 9);
  ASSERT_EQ(HELP_OK, p.result);
  EXPECT_EQ(std::string(255, 't'), p.title);
  // The cut lands within 16 bytes below 24096, so it can stop at a whole line end.
  EXPECT_LE(p.body.size(), 24096u);
  EXPECT_GT(p.body.size(), 24080u);
  EXPECT_EQ(0u, p.body.find("0123456789\r\n0123456789"));
  // Never half a line end.
  EXPECT_NE('\r', p.body.back());
}

// Binds message recording, sets appTitle (used as the message caption), and clears the shown list
// and the show callback before each test.
class HelpLookUp : public ::testing::Test {
 protected:
  void SetUp() override {
    Messages().clear();
    BindMessageSeam(texttest::RecordMessage, nullptr);
    CopyBounded(appTitle, sizeof appTitle, "TARVA 8.24");
    shown.clear();
    BindHelpShow(nullptr);
  }
  void TearDown() override { BindHelpShow(nullptr); }
  // Written in binary so line ends reach the file exactly as given.
  void Write(const std::string& text) {
    std::ofstream(dirs.Install() + "/tarvahlp.txt", std::ios::binary) << text;
  }
  static inline std::vector<std::string> shown;
  // Records each show as "destination|title|body".
  static void Record(int destination, const char* title, const char* body) {
    shown.push_back(std::to_string(destination) + "|" + title + "|" + body);
  }
  texttest::ScratchInstall dirs;
};

TEST_F(HelpLookUp, ShowsTheTopicAtItsDestinationAndRemembersIt) {
  BindHelpShow(Record);
  Write(File("{5001}Trans\nChoose\n}\n{5002}Option\nOptions\n}\n"));
  // HELP_TO_WINDOW reaches the callback as destination 1.
  EXPECT_EQ(HELP_OK, LookUpHelpTopic(5002, HELP_TO_WINDOW));
  EXPECT_EQ(5002u, lastHelpTopic);
  EXPECT_EQ(HELP_NOT_FOUND, LookUpHelpTopic(42, HELP_TO_WINDOW));
  EXPECT_EQ(5002u, lastHelpTopic);  // only a found topic is remembered
  // A miss still calls the show callback, with an empty title and body.
  EXPECT_EQ((std::vector<std::string>{"1|Option|Options", "1||"}), shown);
  EXPECT_TRUE(Messages().empty());
}

// A missing file fails without a message. A changed first line gets a stop-icon message captioned
// with appTitle. Both still show an empty topic.
TEST_F(HelpLookUp, MissingOrChangedFileShowsNothing) {
  BindHelpShow(Record);
  EXPECT_EQ(HELP_NO_FILE, LookUpHelpTopic(0, HELP_TO_WINDOW));
  EXPECT_TRUE(Messages().empty());
  Write("NOTES: CHANGED\n{0}T\nbody\n}\n");
  EXPECT_EQ(HELP_CHANGED, LookUpHelpTopic(0, HELP_TO_WINDOW));
  ASSERT_EQ(1u, Messages().size());
  EXPECT_EQ("Error - Help file changed", Messages()[0].text);
  EXPECT_EQ("TARVA 8.24", Messages()[0].caption);
  EXPECT_EQ(RPT_ICONSTOP, Messages()[0].flags);
  EXPECT_EQ((std::vector<std::string>{"1||", "1||"}), shown);
}

TEST_F(HelpLookUp, StatusBarGetsTheFirst127Characters) {
  std::string body(300, 'b');
  body[0] = 'A';
  Write(File("{5251}Find\n" + body + "\n}\n"));
  ResetStatusBar(statusBar);
  EXPECT_EQ(HELP_OK, LookUpHelpTopic(5251, HELP_TO_STATUS_BAR));
  // The status bar takes 127 characters of the 300-character body.
  EXPECT_EQ("A" + std::string(126, 'b'), statusBar.text[0]);
}

// The menu starts with a "File" popup followed by the languages command. It ends with a "See
// also:" popup, then the Troubleshooting item 5630, then one more entry. No entry is the up-level
// command, and no name keeps a ';'.
TEST(HelpMenu, MainMenuWithoutUpLevelThenSeeAlso) {
  const std::vector<HelpMenuEntry> menu = BuildHelpMenu();
  ASSERT_GE(menu.size(), 4u);
  EXPECT_EQ(HELP_MENU_POPUP, menu[0].kind);
  EXPECT_EQ("File", menu[0].name);
  EXPECT_EQ(COMMAND_LANGUAGES, menu[1].id);
  const size_t n = menu.size();
  EXPECT_EQ(HELP_MENU_POPUP, menu[n - 3].kind);
  EXPECT_EQ("See also:", menu[n - 3].name);
  EXPECT_EQ(HELP_MENU_ITEM, menu[n - 2].kind);
  EXPECT_EQ(5630, menu[n - 2].id);
  EXPECT_EQ("Troubleshooting", menu[n - 2].name);
  int popups = 0;
  for (const HelpMenuEntry& e : menu) {
    EXPECT_NE(COMMAND_UP_LEVEL, e.id);
    EXPECT_EQ(std::string::npos, e.name.find(';')) << e.name;
    if (e.kind == HELP_MENU_POPUP) ++popups;
    if (e.id == COMMAND_COPY_SELECTION) {
      EXPECT_EQ("CpSel", e.name);
    }
  }
  EXPECT_EQ(9, popups);  // eight groups and "See also:"
}

// The shipped help: a topic for every command, every dialog, the general
// page and troubleshooting, each with a title and a body.
TEST(ShippedHelp, HasEveryTopic) {
  const std::string path = TARVA_SOURCE_DIR "/data/tarvahlp.txt";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(kNotes, first);

  // The topics wanted are general, troubleshooting, every command definition except up-level,
  // every extra command, and the numbers 7500 to 7519.
  std::set<uint32_t> wanted = {HELP_GENERAL, HELP_TROUBLESHOOTING};
  for (size_t i = 0; i < definitionTableCount; ++i)
    if (definitionTable[i].kind == DEF_KIND_COMMAND && definitionTable[i].id != COMMAND_UP_LEVEL)
      wanted.insert(definitionTable[i].id);
  for (size_t i = 0; i < extraCommandTableCount; ++i) wanted.insert(extraCommandTable[i].id);
  for (uint32_t d = 7500; d <= 7519; ++d) wanted.insert(d);

  static HelpTopic topic;
  for (uint32_t id : wanted) {
    ASSERT_EQ(HELP_OK, ReadHelpTopic(path.c_str(), id, &topic)) << id;
    EXPECT_GT(std::strlen(topic.title), 2u) << id;
    EXPECT_GT(std::strlen(topic.body), 20u) << id;
  }
  ASSERT_EQ(HELP_OK, ReadHelpTopic(path.c_str(), HELP_TROUBLESHOOTING, &topic));
  EXPECT_STREQ("Troubleshooting", topic.title);
  for (const char* word : {"FONTS", "SOUND", "MISSING"})
    EXPECT_NE(nullptr, std::strstr(topic.body, word)) << word;
}

}  // namespace
