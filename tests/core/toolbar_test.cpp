/*
 * Tests the toolbar: reading the binary definition resource into records, building button records
 * and their lists from those records and the chrome flags, check and exclusive command states,
 * scroll clamping, mouse and hover handling, moving between the custom, groups and per-group
 * lists, and the customizing manager. Helpers assemble definition bytes by hand so the reader can
 * be given cut or odd input. The fixture reads the program's own definition and builds the toolbar
 * once per test. Each test then drives the same ToolBarState through the public calls and checks
 * record states, list contents and the returned MouseResult flags.
 */
#include "chrome/toolbar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chrome/commands.h"

namespace {

// Lays out one record as the reader expects it: four 16-bit fields, each low byte first, making an
// 8-byte header. Group and command kinds then carry their name and a zero byte, while every other
// kind carries two zero bytes. For example, Record(0, 7950, ..., "File") is 8 + 5 = 13 bytes.
std::vector<uint8_t> Record(uint16_t kind, uint16_t id, uint16_t bitmap, uint16_t flags,
                            const std::string& name) {
  std::vector<uint8_t> out;
  for (uint16_t v : {kind, id, bitmap, flags}) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  if (kind == DEF_KIND_GROUP || kind == DEF_KIND_COMMAND) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
  } else {
    out.push_back(0);
    out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Returns the position of the first record with this id in tb.records, or -1 when none has it.
// Tests use it to address records by command id rather than by build order.
int RecordIndex(const ToolBarState& tb, uint16_t id) {
  for (int i = 0; i < tb.recordCount; ++i)
    if (tb.records[i].id == id) return i;
  return -1;
}

// The program's own definition, built as at start-up.
class ToolBarTest : public testing::Test {
 protected:
  // The state is reset before the strip width is set, and both happen before BuildButtons, so
  // every test starts from the same 300-pixel strip and default flags.
  void SetUp() override {
    std::vector<uint8_t> bytes = BuildDefinitionBytes();
    count_ = ReadDefinition(bytes.data(), bytes.size(), defs_, TB_MAX_RECORDS);
    tb_ = ToolBarState{};
    tb_.stripWidth = 300;
    BuildButtons(tb_, defs_, count_, flags_);
  }
  // List items are indexes into tb_.records, so this maps them back to command ids for comparison.
  std::vector<uint16_t> ListIds(const ButtonList& list) const {
    std::vector<uint16_t> ids;
    for (int i = 0; i < list.count; ++i) ids.push_back(tb_.records[list.items[i]].id);
    return ids;
  }
  DefinitionRecord defs_[TB_MAX_RECORDS];
  int count_ = 0;
  ChromeFlags flags_;
  ToolBarState tb_;
};

TEST(Definition, CommittedResourceMatchesTheCommandTable) {
  std::ifstream in(TARVA_SOURCE_DIR "/res/chrome/toolbar.def", std::ios::binary);
  ASSERT_TRUE(in) << "res/chrome/toolbar.def missing";
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fails when the committed resource no longer equals the bytes generated from the command table,
  // so the two cannot drift apart.
  EXPECT_EQ(BuildDefinitionBytes(), file) << "run res/chrome/make-definition.sh";
}

// A ';' in the name splits it into name and key label. With no ';', as in "Notes", the label is
// empty.
TEST(Definition, ReadsFieldsAndSplitsTheKeyLabel) {
  auto bytes = Join({Record(0, 7950, 1003, 0, "File"), Record(1, 5103, 3907, 0, "CpSel;F4"),
                     Record(2, 0, 0, 0, ""), Record(1, 5500, 0x1234, 2, "Notes")});
  DefinitionRecord r[8];
  ASSERT_EQ(4, ReadDefinition(bytes.data(), bytes.size(), r, 8));
  EXPECT_EQ(0, r[0].kind);
  EXPECT_EQ(7950, r[0].id);
  EXPECT_STREQ("File", r[0].name);
  EXPECT_STREQ("CpSel", r[1].name);
  EXPECT_STREQ("F4", r[1].keyLabel);
  EXPECT_EQ(2, r[2].kind);
  EXPECT_EQ(0x1234, r[3].bitmap);
  EXPECT_EQ(2, r[3].flags);
  EXPECT_STREQ("", r[3].keyLabel);
}

TEST(Definition, StopsAtTheEndRecordOrACutRecord) {
  const auto whole = Join({Record(0, 7950, 1003, 0, "File"), Record(1, 5001, 3908, 0, "Trans"),
                           Record(2, 0, 0, 0, "")});
  // afterFirst is the 8-byte header plus "File" and its zero, which gives 13. afterSecond adds 8 +
  // "Trans" and its zero, which gives 27. A record counts only when all of its bytes, including
  // the terminator or both separator bytes, lie within the given size.
  const size_t afterFirst = 8 + 5, afterSecond = afterFirst + 8 + 6;
  struct Case {
    size_t size;
    int records;
  } cases[] = {
      {0, 0},                // empty resource
      {5, 0},                // half a header
      {afterFirst - 1, 0},   // name without its zero byte
      {afterFirst + 7, 1},   // next header cut
      {afterSecond - 2, 1},  // second name cut short
      {afterSecond + 9, 2},  // separator missing one of its two bytes
      {whole.size(), 3},
  };
  for (const Case& c : cases) {
    DefinitionRecord r[8];
    EXPECT_EQ(c.records, ReadDefinition(whole.data(), c.size, r, 8)) << "size " << c.size;
  }
  // The record of kind 30 ends reading, so "B" after it is never read.
  auto ended =
      Join({Record(1, 5001, 0, 0, "A"), Record(30, 0, 0, 0, ""), Record(1, 5002, 0, 0, "B")});
  DefinitionRecord r[8];
  EXPECT_EQ(1, ReadDefinition(ended.data(), ended.size(), r, 8));
  // With capacity 2 the reader stops after two records even though a third is complete.
  EXPECT_EQ(2, ReadDefinition(whole.data(), whole.size(), r, 2));  // capacity
}

TEST(Definition, OverlongNameAndLabelAreCutAndReadingGoesOn) {
  const std::string longName(100, 'n');
  auto bytes = Join({Record(1, 5001, 0, 0, longName + ";" + std::string(40, 'k')),
                     Record(1, 5002, 0, 0, "Next")});
  DefinitionRecord r[4];
  // The second record is still read from the right place, so an overlong name or label is cut in
  // the copy while reading skips on to its terminator.
  ASSERT_EQ(2, ReadDefinition(bytes.data(), bytes.size(), r, 4));
  EXPECT_EQ(std::string(TB_NAME_SIZE - 1, 'n'), r[0].name);
  EXPECT_EQ(std::string(TB_LABEL_SIZE - 1, 'k'), r[0].keyLabel);
  EXPECT_STREQ("Next", r[1].name);
}

TEST_F(ToolBarTest, GroupsHoldTheirCommandsEachClosedByUpLevel) {
  ASSERT_EQ(static_cast<int>(definitionTableCount), count_);
  // Groups keep definition order, and group g's list holds its commands in the order they appear,
  // not sorted by id.
  EXPECT_EQ(8, tb_.groupCount);
  EXPECT_EQ((std::vector<uint16_t>{7950, 7951, 7952, 7953, 7954, 7955, 7956, 7957}),
            ListIds(tb_.groupList));
  EXPECT_EQ((std::vector<uint16_t>{5202, 5201, 5203, 5204, 5205, COMMAND_UP_LEVEL}),
            ListIds(tb_.groups[2]));
  for (int g = 0; g < tb_.groupCount; ++g)
    EXPECT_EQ(COMMAND_UP_LEVEL, ListIds(tb_.groups[g]).back()) << g;
  // Every command record, groups left out, and the custom list is current.
  EXPECT_EQ(count_ - 8, tb_.custom.count);
  EXPECT_EQ(LIST_CUSTOM, tb_.current);
}

TEST_F(ToolBarTest, KeyPicturesAndStatesFromTheFlags) {
  const ButtonRecord& copySel = tb_.records[RecordIndex(tb_, 5103)];
  EXPECT_STREQ("CpSel", copySel.name);
  EXPECT_EQ(1900, copySel.keyPicture);
  EXPECT_EQ(115, copySel.keyCode);
  EXPECT_EQ(KEY_PICTURE_GROUP, tb_.records[RecordIndex(tb_, 7953)].keyPicture);
  EXPECT_EQ(0, tb_.records[RecordIndex(tb_, 5001)].keyPicture);
  ASSERT_NE(nullptr, FindKeyLabel("shift_multi"));
  EXPECT_EQ(122, FindKeyLabel("shift_multi")->keyCode);
  EXPECT_EQ(nullptr, FindKeyLabel("F11"));

  ChromeFlags f;
  f.placementMode = COMMAND_LIST_VIEW;
  f.statusBarShown = 0;
  f.fullScreen = 1;
  // States are derived from the flags each time buttons are built, so rebuilding in place with
  // different flags changes them.
  BuildButtons(tb_, defs_, count_, f);
  EXPECT_EQ(1, tb_.records[RecordIndex(tb_, 5500)].state);
  EXPECT_EQ(0, tb_.records[RecordIndex(tb_, 5501)].state);
  EXPECT_EQ(0, tb_.records[RecordIndex(tb_, 5203)].state);
  EXPECT_EQ(1, tb_.records[RecordIndex(tb_, 5504)].state);
  EXPECT_EQ(1, tb_.records[RecordIndex(tb_, 5202)].state);
}

TEST_F(ToolBarTest, CustomListSurvivesARebuildUnlessInvalid) {
  tb_.custom.count = 2;
  tb_.custom.items[0] = static_cast<uint16_t>(RecordIndex(tb_, 5004));
  tb_.custom.items[1] = static_cast<uint16_t>(RecordIndex(tb_, 5600));
  BuildButtons(tb_, defs_, count_, flags_);
  EXPECT_EQ((std::vector<uint16_t>{5004, 5600}), ListIds(tb_.custom));
  // One group index makes the whole saved list invalid. The rebuild then replaces it with the
  // default list instead of dropping the one item.
  tb_.custom.items[1] = static_cast<uint16_t>(RecordIndex(tb_, 7950));  // a group: not allowed
  BuildButtons(tb_, defs_, count_, flags_);
  EXPECT_EQ(count_ - 8, tb_.custom.count);
  // An empty custom list is also replaced by the default.
  tb_.custom.count = 0;
  BuildButtons(tb_, defs_, count_, flags_);
  EXPECT_EQ(count_ - 8, tb_.custom.count);
}

TEST_F(ToolBarTest, CheckFlipsAndExclusiveLeavesOnlyOneOn) {
  auto state = [&](uint16_t id) { return tb_.records[RecordIndex(tb_, id)].state; };
  int cleared = 7;
  ASSERT_EQ(1, state(5203));
  // A check command flips its state and returns its record index. cleared is overwritten with -1
  // when nothing else was turned off, which is why it starts at 7.
  EXPECT_EQ(RecordIndex(tb_, 5203), UpdateCommandCheckState(tb_, 5203, &cleared));
  EXPECT_EQ(0, state(5203));
  EXPECT_EQ(-1, cleared);
  UpdateCommandCheckState(tb_, 5203, &cleared);
  EXPECT_EQ(1, state(5203));

  // Notes on, then Book: only Book stays on.
  UpdateCommandCheckState(tb_, 5500, &cleared);
  // With the default flags Book (5501) starts on, so turning Notes on clears Book and reports
  // Book's index.
  EXPECT_EQ(RecordIndex(tb_, 5501), cleared);
  EXPECT_EQ(1, state(5500));
  EXPECT_EQ(0, state(5501));
  EXPECT_EQ(RecordIndex(tb_, 5501), UpdateCommandCheckState(tb_, 5501, &cleared));
  EXPECT_EQ(RecordIndex(tb_, 5500), cleared);
  EXPECT_EQ(0, state(5500));
  EXPECT_EQ(1, state(5501));
  // Choosing it again keeps it on and clears nothing.
  UpdateCommandCheckState(tb_, 5501, &cleared);
  // Choosing the exclusive command that is already on does not toggle it off.
  EXPECT_EQ(1, state(5501));
  EXPECT_EQ(-1, cleared);

  // Plain commands and unknown ids return -1 and leave states untouched.
  EXPECT_EQ(-1, UpdateCommandCheckState(tb_, 5004, &cleared));  // plain
  EXPECT_EQ(-1, UpdateCommandCheckState(tb_, 5200, &cleared));  // no record
  EXPECT_EQ(0, state(5004));
}

// first is clamped to 0 .. count - visible, where visible is the number of whole slots in width.
// With count 10 and width 300, four slots show, so 9 comes back to 6. With width 40 no slot fits,
// so the limit is the count itself.
TEST(ToolBarClamp, FirstVisibleIndex) {
  struct Case {
    int count, width, first, expected;
  } cases[] = {
      {4, 248, 3, 0},    // all fit exactly
      {10, 300, 0, 0},   // start stays
      {10, 300, 5, 5},   // 4 visible, 5 + 4 < 10
      {10, 300, 6, 6},   // last four
      {10, 300, 9, 6},   // past the end comes back
      {10, 300, -3, 0},  // negative
      {10, 40, 20, 10},  // no whole slot shows: the count itself
  };
  for (const Case& c : cases) {
    ButtonList list = {};
    list.count = c.count;
    list.first = c.first;
    ClampFirstVisible(list, c.width);
    EXPECT_EQ(c.expected, list.first) << c.count << " " << c.width << " " << c.first;
  }
}

TEST_F(ToolBarTest, RightDragScrollsAndStopsWithTheLastButtonInTheLastSlot) {
  // visible counts only whole slots in the 300-pixel strip.
  const int n = tb_.custom.count, visible = 300 / TB_SLOT_WIDTH;
  EXPECT_TRUE(ToolBarRightDown(tb_, 280).capture);
  // Dragging left by one slot shows one more button on the right.
  EXPECT_TRUE(ToolBarMouseMove(tb_, 280 - TB_SLOT_WIDTH, 10).repaint);
  EXPECT_EQ(1, tb_.custom.first);
  // Each further slot of leftward drag adds one to first until it is clamped at n - visible.
  for (int x = 280 - 2 * TB_SLOT_WIDTH; x > -5000; x -= TB_SLOT_WIDTH) ToolBarMouseMove(tb_, x, 10);
  EXPECT_EQ(n - visible, tb_.custom.first);
  // The last button sits whole in the last whole slot, nothing after it.
  const int lastSlot = n - 1 - tb_.custom.first;
  EXPECT_EQ(visible - 1, lastSlot);
  EXPECT_LE(lastSlot * TB_SLOT_WIDTH + TB_BUTTON_WIDTH, 300);
  // No button is reported past the last whole slot.
  EXPECT_EQ(-1, HitTestButton(tb_, visible * TB_SLOT_WIDTH + 1));
  // Back to the right: one button per slot, down to the start.
  ToolBarMouseMove(tb_, -5000 + 2 * TB_SLOT_WIDTH, 10);
  // After being held at the end, moving right scrolls back at once. The overshoot beyond the end
  // is not kept.
  EXPECT_EQ(n - visible - 2, tb_.custom.first);
  ToolBarMouseMove(tb_, 5000, 10);
  EXPECT_EQ(0, tb_.custom.first);
  // After the right button is released, mouse moves no longer scroll.
  EXPECT_TRUE(ToolBarRightUp(tb_).release);
  ToolBarMouseMove(tb_, 100, 10);
  EXPECT_EQ(0, tb_.custom.first);

  // Nothing to scroll when every button fits.
  tb_.stripWidth = n * TB_SLOT_WIDTH;
  // When the whole list fits, a right press neither captures nor starts scrolling.
  EXPECT_FALSE(ToolBarRightDown(tb_, 10).capture);
  EXPECT_FALSE(tb_.scrolling);
}

TEST_F(ToolBarTest, UpLevelAndRightDoubleClickNavigate) {
  EXPECT_TRUE(ButtonCommand(tb_, 5001));  // a command goes to the main window
  // Navigation buttons return false, since they are handled inside the toolbar.
  EXPECT_FALSE(ButtonCommand(tb_, COMMAND_UP_LEVEL));
  EXPECT_EQ(LIST_GROUPS, tb_.current);
  EXPECT_FALSE(ButtonCommand(tb_, 7954));
  EXPECT_EQ(4, tb_.current);
  // Group ids map to group indexes from 7950, so 7954 opens group 4.
  EXPECT_EQ(5280, tb_.records[CurrentList(tb_).items[0]].id);
  ButtonCommand(tb_, COMMAND_UP_LEVEL);  // from a group: the custom list
  EXPECT_EQ(LIST_CUSTOM, tb_.current);
  // An id past the last group is clamped to the last group, index 7.
  ButtonCommand(tb_, 7958);  // past the last group: the last group
  EXPECT_EQ(7, tb_.current);
  // A right double click goes to the groups list from a group list or from the custom list, and
  // stays there from the groups list.
  ToolBarRightDoubleClick(tb_);
  EXPECT_EQ(LIST_GROUPS, tb_.current);
  ToolBarRightDoubleClick(tb_);
  EXPECT_EQ(LIST_GROUPS, tb_.current);
  ShowList(tb_, LIST_CUSTOM);
  ToolBarRightDoubleClick(tb_);
  EXPECT_EQ(LIST_GROUPS, tb_.current);
}

TEST_F(ToolBarTest, SlotHitTestLeavesTheGapAndEmptySlotsDead) {
  ShowList(tb_, 0);  // File: Trans, Option, Print, Exit, UpLevel
  struct Case {
    int x;
    int expected;  // command id, 0 for none
  } cases[] = {
      {0, 5001}, {59, 5001}, {60, 0}, {61, 0}, {62, 5002}, {186, 5004}, {248, COMMAND_UP_LEVEL},
      {309, 0},  {310, 0},   {-1, 0}};
  // Each slot is a button plus a gap, so x 60 and 61 and x 309 fall between buttons. x 310 is the
  // sixth slot, which is empty because File has five buttons. The wide strip keeps all of them in
  // view.
  tb_.stripWidth = 400;
  for (const Case& c : cases) {
    const int r = HitTestButton(tb_, c.x);
    EXPECT_EQ(c.expected, r < 0 ? 0 : tb_.records[r].id) << "x " << c.x;
  }
  // A click in the gap does nothing at all.
  MouseResult gap = ToolBarLeftDown(tb_, 61, 10);
  EXPECT_FALSE(gap.send || gap.capture || gap.repaint);
  EXPECT_EQ(-1, tb_.pressed);
  // A record without a picture holds no button.
  tb_.records[RecordIndex(tb_, 5002)].hasPicture = 0;
  // A record whose hasPicture is 0 is treated as an empty slot.
  EXPECT_EQ(-1, HitTestButton(tb_, 70));
}

TEST_F(ToolBarTest, PlainButtonSendsOnReleaseCheckButtonAtOnce) {
  ShowList(tb_, 0);
  MouseResult down = ToolBarLeftDown(tb_, 10, 10);
  EXPECT_TRUE(down.capture);
  EXPECT_FALSE(down.send);
  EXPECT_EQ(1, tb_.records[RecordIndex(tb_, 5001)].state);  // drawn pressed
  // The release point still lies on the pressed button, so the command is sent and the button is
  // drawn up again.
  MouseResult up = ToolBarLeftUp(tb_, 20, 40);
  EXPECT_TRUE(up.send && up.release);
  EXPECT_EQ(5001, up.command);
  EXPECT_EQ(0, tb_.records[RecordIndex(tb_, 5001)].state);

  // Leaving the button while held lets it go without a command.
  ToolBarLeftDown(tb_, 70, 10);
  // TB_BUTTON_HEIGHT itself is already outside the button, so this move releases the capture. The
  // later button-up then sends nothing.
  MouseResult away = ToolBarMouseMove(tb_, 70, TB_BUTTON_HEIGHT);
  EXPECT_TRUE(away.release);
  EXPECT_FALSE(ToolBarLeftUp(tb_, 70, 10).send);

  ShowList(tb_, 2);  // View: MenuBar is a check command
  // Check commands send on the press and never capture.
  MouseResult check = ToolBarLeftDown(tb_, 5, 5);
  EXPECT_TRUE(check.send);
  EXPECT_FALSE(check.capture);
  EXPECT_EQ(COMMAND_MENU_BAR, check.command);
}

TEST_F(ToolBarTest, HoverReportsTheTipOncePerSlot) {
  ShowList(tb_, 0);
  MouseResult first = ToolBarMouseMove(tb_, 70, 5);
  EXPECT_EQ(RecordIndex(tb_, 5002), first.tipRecord);
  EXPECT_TRUE(first.repaint);
  EXPECT_EQ(1, tb_.hoverSlot);
  // Repaint and tip are reported only when the hovered slot changes.
  EXPECT_FALSE(ToolBarMouseMove(tb_, 80, 30).repaint);        // same slot
  EXPECT_EQ(-1, ToolBarMouseMove(tb_, 62 * 7, 5).tipRecord);  // empty slot
  EXPECT_TRUE(ToolBarMouseLeave(tb_).repaint);
  EXPECT_EQ(-1, tb_.hoverSlot);
}

TEST_F(ToolBarTest, ManagerOkBuildsTheCustomListInDefinitionOrder) {
  ManagerState m;
  // A custom list out of order: the manager puts it back in order.
  tb_.custom.count = 2;
  // The custom list is deliberately out of definition order.
  tb_.custom.items[0] = static_cast<uint16_t>(RecordIndex(tb_, 5601));
  tb_.custom.items[1] = static_cast<uint16_t>(RecordIndex(tb_, 5001));
  // Opening lists every command record, and onFlag marks those in the current custom list.
  ManagerOpen(tb_, m);
  EXPECT_EQ(count_ - 8, m.count);
  EXPECT_EQ(1, tb_.records[RecordIndex(tb_, 5601)].onFlag);
  EXPECT_EQ(0, tb_.records[RecordIndex(tb_, 5002)].onFlag);
  auto position = [&](uint16_t id) {
    for (int i = 0; i < m.count; ++i)
      if (tb_.records[m.items[i]].id == id) return i;
    return -1;
  };
  // Notes and Book are tied in the manager. Turning one on turns the other on, and turning Book
  // off turns Notes off too.
  ManagerToggle(tb_, m, position(5500));  // Notes brings Book along
  EXPECT_EQ(1, tb_.records[RecordIndex(tb_, 5501)].onFlag);
  ManagerToggle(tb_, m, position(5004));
  ManagerToggle(tb_, m, position(5004));  // and off again
  ManagerToggle(tb_, m, position(5002));
  ManagerApply(tb_, m);
  // Apply rebuilds the custom list from onFlag in definition order and shows it.
  EXPECT_EQ((std::vector<uint16_t>{5001, 5002, 5500, 5501, 5601}), ListIds(tb_.custom));
  EXPECT_EQ(LIST_CUSTOM, tb_.current);

  ManagerOpen(tb_, m);
  ManagerToggle(tb_, m, position(5501));  // Book takes Notes off with it
  ManagerApply(tb_, m);
  EXPECT_EQ((std::vector<uint16_t>{5001, 5002, 5601}), ListIds(tb_.custom));
}

TEST(ToolBarManager, HitTestAndScrolling) {
  ManagerState m = {};
  m.count = 30;
  EXPECT_EQ(-1, ManagerHitTest(m, MANAGER_LEFT - 1));
  EXPECT_EQ(0, ManagerHitTest(m, MANAGER_LEFT));
  EXPECT_EQ(1, ManagerHitTest(m, MANAGER_LEFT + TB_SLOT_WIDTH));
  EXPECT_EQ(-1, ManagerHitTest(m, MANAGER_STRIP_WIDTH));
  EXPECT_EQ(11, MANAGER_VISIBLE);
  EXPECT_EQ(1, ManagerScroll(m, MANAGER_LINE_RIGHT, 0));
  // A page moves by MANAGER_VISIBLE (11), from 1 to 12.
  EXPECT_EQ(12, ManagerScroll(m, MANAGER_PAGE_RIGHT, 0));
  // 12 + 11 would pass the last start of 30 - 11 = 19, so it is clamped.
  EXPECT_EQ(19, ManagerScroll(m, MANAGER_PAGE_RIGHT, 0));  // 30 - 11
  EXPECT_EQ(19, ManagerHitTest(m, MANAGER_LEFT + 10));
  // The hit test adds the scroll position to the slot index, so slot 0 gives 19. A negative thumb
  // position is clamped to 0.
  EXPECT_EQ(0, ManagerScroll(m, MANAGER_THUMB, -4));
  m.count = 5;
  // With only 5 items there is nothing to scroll, and slot 5 holds no item.
  EXPECT_EQ(0, ManagerScroll(m, MANAGER_PAGE_RIGHT, 0));
  EXPECT_EQ(-1, ManagerHitTest(m, MANAGER_LEFT + 5 * TB_SLOT_WIDTH));
}

}  // namespace
