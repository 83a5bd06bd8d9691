// The play list: reading sound\default.lst, the steps with their
// wrap-arounds, the start-up position rule, the dialog's list edits and the
// write that never loses the old list.
#include "audio/playlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "audio/player.h"

namespace {

namespace fs = std::filesystem;

// One call caught from the message seam, with a null caption stored as an empty string so the
// std::string is never built from a null pointer.
struct Message {
  std::string text;
  std::string caption;
  unsigned flags;
};
// Shared by every test in this file: SetUp clears it and Record appends to it, so each test sees
// only the messages its own calls raised.
std::vector<Message> messages;

// Bound in place of the real message box; it always answers RPT_IDOK, so code that asks a question
// carries on without a user.
int Record(void*, const char* text, const char* caption, unsigned flags) {
  messages.push_back({text, caption ? caption : "", flags});
  return RPT_IDOK;
}

class PlayListTest : public testing::Test {
 protected:
  // The seam is bound first so nothing can report before it is caught. The folder name carries the
  // process id so two test runs at once do not share files. installDirectory points at that
  // folder, so the code under test reads dir_/sound. Settings, the list and the current file are
  // reset so no test starts from another test's state.
  void SetUp() override {
    messages.clear();
    BindMessageSeam(Record, nullptr);
    dir_ = fs::temp_directory_path() / ("tarva-playlist-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "sound");
    CopyBounded(installDirectory, sizeof installDirectory, dir_.string().c_str());
    CopyBounded(appTitle, sizeof appTitle, "TARVA 8.24");
    ResetSettings();
    playList = PlayList{};
    mp3Player.currentFile[0] = 0;
  }
  // Both hooks are unbound here as well as in the test body, because a failed assertion leaves the
  // test early with the replace hook still bound.
  void TearDown() override {
    BindMessageSeam(nullptr, nullptr);
    BindPlayListReplaceHook(nullptr);
    fs::remove_all(dir_);
  }
  fs::path Sound(const std::string& name) const { return dir_ / "sound" / name; }
  // The one byte is never read; only whether the file exists matters to the list.
  void Touch(const std::string& name) { std::ofstream(Sound(name)) << "x"; }
  void WriteList(const std::string& text) { std::ofstream(Sound("default.lst")) << text; }
  // Writes the well-formed layout: header line, count, then one name per line; {"A.mp3","B.mp3"}
  // gives the header, "2", "A.mp3", "B.mp3".
  void List(const std::vector<std::string>& names) {
    std::ostringstream s;
    s << playListHeader << "\n" << names.size() << "\n";
    for (const std::string& n : names) s << n << "\n";
    WriteList(s.str());
  }
  // Reads the whole file so a written list can be compared byte for byte, line ends included.
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

// Trace from A at 0 with B missing: +1 skips 1 and lands on C at 2; +1 wraps to 0; -1 wraps to 2;
// -1 skips 1 back to 0; 0 stays on A. Every step also stores the position in
// settings.playListPosition.
TEST_F(PlayListTest, StepsSkipMissingEntriesAndWrapAround) {
  List({"A.mp3", "B.mp3", "C.mp3"});
  Touch("A.mp3");
  Touch("C.mp3");  // B is missing
  settings.playListPosition = 0;
  PlayListRefresh();
  ASSERT_EQ(playList.count, 3);
  ASSERT_EQ(playList.position, 0);
  struct Step {
    int step;
    int position;
    const char* file;
  } steps[] = {
      {+1, 2, "C.mp3"},  // over the missing B
      {+1, 0, "A.mp3"},  // past the end to the start
      {-1, 2, "C.mp3"},  // before the start to the end
      {-1, 0, "A.mp3"}, {0, 0, "A.mp3"},
  };
  for (const Step& s : steps) {
    PlayListStep(s.step);
    EXPECT_EQ(playList.position, s.position) << s.step;
    EXPECT_STREQ(mp3Player.currentFile, s.file) << s.step;
    EXPECT_EQ(settings.playListPosition, s.position);
  }
  // Re-selecting on the missing entry moves forward.
  playList.position = 1;
  PlayListStep(0);
  EXPECT_EQ(playList.position, 2);
  // Skipping a missing file is silent; only a bad list file raises a message.
  EXPECT_TRUE(messages.empty());
}

// Entries are counted even when none exists; with nothing to play the position is -1, the current
// file reads "None", and a step leaves -1 as it is.
TEST_F(PlayListTest, NothingPlayableGivesNone) {
  List({"gone1.mp3", "gone2.mp3"});
  settings.playListPosition = 1;
  PlayListRefresh();
  EXPECT_EQ(playList.count, 2);
  EXPECT_EQ(playList.position, -1);
  EXPECT_STREQ(mp3Player.currentFile, "None");
  PlayListStep(1);
  EXPECT_EQ(playList.position, -1);
}

// Seven entries of which only s0, s2 and s4 exist, so the last existing entry is s4 at index 4.
TEST_F(PlayListTest, StartUpPositionRule) {
  std::vector<std::string> names;
  for (int i = 0; i < 7; ++i) names.push_back("s" + std::to_string(i) + ".mp3");
  List(names);
  for (int i : {0, 2, 4}) Touch(names[i]);
  struct Case {
    int saved;
    int position;
  } cases[] = {
      {5, 4},     // missing: the last entry that exists
      {2, 2},     // exists: kept
      {1000, 0},  // out of range: the first
      {-1, 4},    // none before: the last that exists
      {6, 4},
  };
  // The cases share one list and run in order, so each refresh must take its position from the
  // saved setting alone, not from the previous case.
  for (const Case& c : cases) {
    settings.playListPosition = c.saved;
    PlayListRefresh();
    EXPECT_EQ(playList.position, c.position) << c.saved;
    EXPECT_STREQ(mp3Player.currentFile, names[c.position].c_str()) << c.saved;
  }
}

// A first line other than the header rejects the whole file: no entries, nothing to play, and one
// stop-icon message using appTitle as caption.
TEST_F(PlayListTest, ListFileMustBeginWithTheNotesLine) {
  Touch("A.mp3");
  WriteList("A LIST\n1\nA.mp3\n");
  PlayListRefresh();
  EXPECT_EQ(playList.count, 0);
  EXPECT_EQ(playList.position, -1);
  EXPECT_STREQ(mp3Player.currentFile, "None");
  // Said once, not again by the step that follows the refresh.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "This is not Sound list created by Tarva software.");
  EXPECT_EQ(messages[0].caption, "TARVA 8.24");
  EXPECT_EQ(messages[0].flags, unsigned(RPT_ICONSTOP));

  // No list at all: no message, nothing to play.
  fs::remove(Sound("default.lst"));
  // Cleared so the check below sees only what the refresh of a missing file raises.
  messages.clear();
  PlayListRefresh();
  EXPECT_EQ(playList.count, 0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(PlayListTest, ReadingCopesWithOddLines) {
  Touch("A.mp3");
  Touch("B.mp3");
  // This file exists one folder above sound, so "../outside.mp3" would name a real file if the
  // reader let paths leave the folder.
  std::ofstream(dir_ / "outside.mp3") << "x";
  const std::string longName(300, 'x');
  struct Case {
    const char* what;
    std::string text;
    int count;
    std::vector<uint8_t> exists;
  } cases[] = {
      {"windows line ends", std::string(playListHeader) + "\r\n2\r\nA.mp3\r\nB.mp3\r\n", 2, {1, 1}},
      {"count above the lines", std::string(playListHeader) + "\n5000\nA.mp3\nB.mp3\n", 2, {1, 1}},
      {"count below the lines", std::string(playListHeader) + "\n1\nA.mp3\nB.mp3\n", 1, {1}},
      {"negative count", std::string(playListHeader) + "\n-3\nA.mp3\n", 0, {}},
      {"overlong name keeps the others in line",
       std::string(playListHeader) + "\n3\n" + longName + "\nB.mp3\nA.mp3\n",
       3,
       {0, 1, 1}},
      {"path out of the folder", std::string(playListHeader) + "\n1\n../outside.mp3\n", 1, {0}},
      {"no count", std::string(playListHeader) + "\n", 0, {}},
  };
  // The stated count is capped by the lines actually present (5000 gives 2) and limits them when
  // smaller (1 gives 1); a negative or missing count gives an empty list. A 300-character name
  // still takes its slot, marked missing, so B and A stay at 1 and 2.
  for (const Case& c : cases) {
    WriteList(c.text);
    PlayListRefresh();
    ASSERT_EQ(playList.count, c.count) << c.what;
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(playList.exists[i], c.exists[i]) << c.what << i;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(PlayListTest, WriteReplacesTheOldListOnlyWhenComplete) {
  List({"old.mp3"});
  const std::string old = Slurp(Sound("default.lst"));
  // Static storage keeps the edit object off the stack; the assignment below resets it, since a
  // static keeps its contents between runs.
  static PlayListEdit edit;
  edit = PlayListEdit{};
  ASSERT_EQ(PlayListEditAdd(&edit, "one.mp3"), PLAYLIST_ADDED);
  ASSERT_EQ(PlayListEditAdd(&edit, "two.mp3"), PLAYLIST_ADDED);

  // A crash between writing the new file and replacing the old one.
  BindPlayListReplaceHook([](const char*, const char*) { return false; });
  EXPECT_EQ(WritePlayListFile(edit, nullptr), PLAYLIST_WRITE_FAILED);
  EXPECT_EQ(Slurp(Sound("default.lst")), old);

  BindPlayListReplaceHook(nullptr);
  // With the default replace the list holds the header, count and names in order, and the
  // temporary default.lst.new is gone.
  ASSERT_EQ(WritePlayListFile(edit, nullptr), PLAYLIST_WRITE_OK);
  EXPECT_EQ(Slurp(Sound("default.lst")), std::string(playListHeader) + "\n2\none.mp3\ntwo.mp3\n");
  EXPECT_FALSE(fs::exists(Sound("default.lst.new")));

  // A folder that cannot take the new file leaves the old list alone.
  fs::create_directory(Sound("default.lst.new"));
  EXPECT_EQ(WritePlayListFile(edit, nullptr), PLAYLIST_WRITE_FAILED);
  EXPECT_EQ(Slurp(Sound("default.lst")), std::string(playListHeader) + "\n2\none.mp3\ntwo.mp3\n");

  static PlayListEdit back;
  // Reading the list back through the dialog's loader confirms the written file parses as a list.
  PlayListEditLoad(&back, nullptr, nullptr);
  ASSERT_EQ(back.count, 2);
  EXPECT_STREQ(back.names[1], "two.mp3");
}

// Order and selection in one string: "a c* e " means c is selected.
std::string Names(const PlayListEdit& e) {
  std::string s;
  for (int i = 0; i < e.count; ++i) s += std::string(e.names[i]) + (e.selected[i] ? "*" : "") + " ";
  return s;
}

TEST(PlayListEditing, AddRemoveAndMove) {
  static PlayListEdit edit;
  edit = PlayListEdit{};
  // The duplicate check ignores case ("C" after "c"); an empty name or one of 261 characters is
  // refused.
  for (const char* n : {"a", "b", "c", "d", "e"}) ASSERT_EQ(PlayListEditAdd(&edit, n), 0);
  EXPECT_EQ(PlayListEditAdd(&edit, "C"), PLAYLIST_DUPLICATE);
  EXPECT_EQ(PlayListEditAdd(&edit, ""), PLAYLIST_BAD_NAME);
  EXPECT_EQ(PlayListEditAdd(&edit, std::string(261, 'n').c_str()), PLAYLIST_BAD_NAME);

  struct Move {
    std::vector<int> select;
    int direction;
    bool moved;
    const char* after;
  } moves[] = {
      {{2, 3}, -1, true, "a c* d* b e "},   // a run moves as a block
      {{0, 2}, -1, false, "a* c d* b e "},  // the top one cannot go up: nothing moves
      {{1, 3}, +1, true, "a d c* e b* "},  {{4}, +1, false, "a d c e b* "},
      {{}, -1, false, "a d c e b "},
  };
  for (const Move& m : moves) {
    // Marks are cleared each round because a move carries the selection with the moved entries.
    for (int i = 0; i < edit.count; ++i) edit.selected[i] = 0;
    for (int i : m.select) edit.selected[i] = 1;
    EXPECT_EQ(PlayListEditMove(&edit, m.direction), m.moved) << m.after;
    EXPECT_EQ(Names(edit), m.after);
  }
  // Selects d and b in "a d c e b"; removing them leaves "a c e", and a second remove finds
  // nothing selected and returns false. Clear returns false on an already empty list.
  for (int i = 0; i < edit.count; ++i) edit.selected[i] = i == 1 || i == 4;
  EXPECT_TRUE(PlayListEditRemoveSelected(&edit));
  EXPECT_EQ(Names(edit), "a c e ");
  EXPECT_FALSE(PlayListEditRemoveSelected(&edit));
  EXPECT_TRUE(PlayListEditClear(&edit));
  EXPECT_FALSE(PlayListEditClear(&edit));

  // The list is empty after the clear, so exactly PLAYLIST_MAX_ENTRIES names fit before
  // PLAYLIST_FULL.
  for (int i = 0; i < PLAYLIST_MAX_ENTRIES; ++i)
    ASSERT_EQ(PlayListEditAdd(&edit, std::to_string(i).c_str()), PLAYLIST_ADDED);
  EXPECT_EQ(PlayListEditAdd(&edit, "one more"), PLAYLIST_FULL);
}

}  // namespace
