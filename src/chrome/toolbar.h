// The tool bar and menu model: the definition records read from the
// resource, the button records built from them, the button lists the strip
// shows, and the mouse and check-mark rules. No drawing here; the Win32
// side turns this state into pixels and messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "chrome/commands.h"

enum : int {
  TB_MAX_RECORDS = 256,  // definition records kept; more are ignored
  TB_MAX_LIST = 130,     // buttons in one list
  TB_MAX_GROUPS = 9,     // group identifiers 7950-7958
  TB_NAME_SIZE = 32,     // names are cut to 31 characters
  TB_LABEL_SIZE = 16,    // key labels likewise
};

constexpr int TB_SLOT_WIDTH = 62;
constexpr int TB_BUTTON_WIDTH = 60;
constexpr int TB_BUTTON_HEIGHT = 51;
constexpr int TB_STRIP_HEIGHT = 54;
constexpr int TB_PRESS_OFFSET = 2;  // a pressed button moves right and down by this

// The flags behind the check and exclusive commands, as they stand.
struct ChromeFlags {
  int toolBarShown = 1;
  int menuBarShown = 1;
  int statusBarShown = 1;
  int listShown = 1;
  int textSelectMode = 0;
  int placementMode = COMMAND_BOOK_VIEW;
  int fullScreen = 0;
};

// The tool bar's own flag: on at every start, never saved.
extern int toolBarShown;
// Text selection mode, mirrored for its check mark: the owner sets it
// before calling UpdateCommandCheck(5204).
extern int textSelectModeShown;

// The flags now: the menu bar, status bar and chapter list flags, the
// window layout and full screen from the settings record, the rest above.
ChromeFlags CurrentChromeFlags();

// The state a command's button starts with, from the flags (0 for commands
// without a flag behind them).
uint8_t CommandFlagState(const ChromeFlags& flags, uint16_t id);

struct DefinitionRecord {
  uint16_t kind;
  uint16_t id;
  uint16_t bitmap;
  uint16_t flags;
  char name[TB_NAME_SIZE];       // without the key label
  char keyLabel[TB_LABEL_SIZE];  // text after ';', empty when none
};

// Reads records until kind 30 or the end of the data, at most capacity of
// them. A record cut short by the end (a header, a name without its zero
// byte, the two bytes of another kind) is dropped and ends the reading.
// Returns the number of records read.
int ReadDefinition(const uint8_t* data, size_t size, DefinitionRecord* records, int capacity);

struct KeyLabel {
  const char* label;
  uint16_t picture;  // 16 x 13 key picture resource
  uint8_t keyCode;   // virtual key
};
// Case-insensitive; null for an unknown label.
const KeyLabel* FindKeyLabel(const char* label);
enum : uint16_t { KEY_PICTURE_GROUP = 1910 };

struct ButtonRecord {
  uint16_t kind;
  uint16_t id;
  uint16_t bitmap;
  uint16_t flags;
  uint16_t keyPicture;  // 0: none
  uint8_t keyCode;      // 0: none
  uint8_t state;        // 1: on, or held down
  uint8_t onFlag;       // tool bar manager's choice
  uint8_t hasPicture;
  char name[TB_NAME_SIZE];
};

struct ButtonList {
  int32_t first;  // first visible button
  int count;
  uint16_t items[TB_MAX_LIST];  // record indices
};

enum : int { LIST_CUSTOM = -1, LIST_GROUPS = -2 };  // else a group number

struct ToolBarState {
  int recordCount;
  ButtonRecord records[TB_MAX_RECORDS];
  int groupCount;
  ButtonList groups[TB_MAX_GROUPS];
  ButtonList groupList;
  ButtonList custom;  // survives a rebuild within the run
  int current;        // LIST_CUSTOM, LIST_GROUPS or a group number
  int stripWidth;
  int hoverSlot;    // slot under the mouse, -1 none
  int pressed;      // record held down, -1 none
  int pressedSlot;  // its slot
  bool scrolling;   // right button held
  int scrollSlot;   // slot where the last scroll step was taken
};
extern ToolBarState toolBar;

// Fills the button records from the definition (states from the flags) and
// the lists; the custom list is kept when it holds 1-130 valid entries,
// otherwise it becomes every command record. The custom list becomes
// current. Pictures are the caller's: hasPicture is set for records that
// have a bitmap and are groups or commands.
void BuildButtons(ToolBarState& tb, const DefinitionRecord* defs, int count,
                  const ChromeFlags& flags);

ButtonList& CurrentList(ToolBarState& tb);
const ButtonList& CurrentList(const ToolBarState& tb);

void ClampFirstVisible(ButtonList& list, int stripWidth);

// The record in the current list under x, or -1: the 2-pixel gap at the
// right of a slot, a slot past the last button and a button without a
// picture hold none.
int HitTestButton(const ToolBarState& tb, int x);

// Check marks. Returns the record of the command, or -1 when it has none or
// is a plain command; *cleared gets the exclusive partner switched off, or
// -1.
int UpdateCommandCheckState(ToolBarState& tb, uint16_t id, int* cleared);

// List navigation; each clears hover and press and clamps the new list.
void ShowList(ToolBarState& tb, int list);
void GoUpLevel(ToolBarState& tb);

// A button's command (the tool bar's message 8000): a group shows its list
// and UpLevel goes up, answering false; any other command answers true,
// to be sent to the main window.
bool ButtonCommand(ToolBarState& tb, uint16_t id);

// What a mouse event asks of the window.
struct MouseResult {
  bool repaint = false;
  bool capture = false;
  bool release = false;
  bool send = false;  // send command through message 8000
  uint16_t command = 0;
  int tipRecord = -1;  // record whose tip goes to the status bar
  bool clearTip = false;
};

MouseResult ToolBarLeftDown(ToolBarState& tb, int x, int y);
MouseResult ToolBarLeftUp(ToolBarState& tb, int x, int y);
MouseResult ToolBarMouseMove(ToolBarState& tb, int x, int y);
MouseResult ToolBarMouseLeave(ToolBarState& tb);
MouseResult ToolBarRightDown(ToolBarState& tb, int x);
MouseResult ToolBarRightUp(ToolBarState& tb);
MouseResult ToolBarRightDoubleClick(ToolBarState& tb);

// The tool bar manager's working list.
constexpr int MANAGER_STRIP_WIDTH = 738;
constexpr int MANAGER_LEFT = 17;  // first slot's distance from the strip's left edge
constexpr int MANAGER_VISIBLE = (MANAGER_STRIP_WIDTH - MANAGER_LEFT) / TB_SLOT_WIDTH;
struct ManagerState {
  int count;
  uint16_t items[TB_MAX_RECORDS];  // every command record, definition order
  int first;
  int hover;  // working-list position under the mouse, -1 none
};

// Makes the custom list current and the working list with its on-flags.
void ManagerOpen(ToolBarState& tb, ManagerState& m);
// Working-list position at x (strip coordinates), -1 none.
int ManagerHitTest(const ManagerState& m, int x);
// Flips the on-flag; exclusive commands take their partners along.
void ManagerToggle(ToolBarState& tb, const ManagerState& m, int position);
// OK: the on records become the custom list, in definition order.
void ManagerApply(ToolBarState& tb, const ManagerState& m);
enum : int {
  MANAGER_LINE_LEFT,
  MANAGER_LINE_RIGHT,
  MANAGER_PAGE_LEFT,
  MANAGER_PAGE_RIGHT,
  MANAGER_THUMB
};
// Moves the first visible button; answers the new first index.
int ManagerScroll(ManagerState& m, int action, int thumb);
int ManagerScrollMax(const ManagerState& m);
