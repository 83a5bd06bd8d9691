// Every command of the program: identifiers, the menu and tool bar
// definition they are built from, and their status tips. The definition
// resource and the string table are made from this table, so the three
// can never drift apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Command identifiers. The prefix keeps them apart from the resource
// header's macros, which the Win32 side includes beside this header.
enum : uint16_t {
  COMMAND_LANGUAGES = 5001,
  COMMAND_GLOBAL_OPTIONS = 5002,
  COMMAND_PRINT = 5003,
  COMMAND_EXIT = 5004,
  COMMAND_COPY_VIEW = 5100,
  COMMAND_COPY_BOOK = 5101,
  COMMAND_COPY_CHAPTER = 5102,
  COMMAND_COPY_SELECTION = 5103,
  COMMAND_TOOL_BAR = 5200,
  COMMAND_LIST_WINDOW = 5201,
  COMMAND_MENU_BAR = 5202,
  COMMAND_STATUS_BAR = 5203,
  COMMAND_SELECT_MODE = 5204,
  COMMAND_NAMES = 5205,
  COMMAND_FIND = 5251,
  COMMAND_PREVIOUS_CASE = 5252,
  COMMAND_NEXT_CASE = 5253,
  COMMAND_CHANGE_LIST = 5254,
  COMMAND_ADD_KEY = 5255,
  COMMAND_SEARCH_OPTIONS = 5256,
  COMMAND_LIST_FONT_SMALLER = 5257,
  COMMAND_LIST_FONT_BIGGER = 5258,
  COMMAND_THIRTY_DAYS = 5259,
  COMMAND_DELETE_KEY = 5260,
  COMMAND_DELETE_ALL_KEYS = 5261,
  COMMAND_PLAY = 5280,
  COMMAND_PAUSE = 5281,
  COMMAND_STOP = 5282,
  COMMAND_NEXT_MP3 = 5283,
  COMMAND_PREVIOUS_MP3 = 5284,
  COMMAND_PLAY_LIST = 5285,
  COMMAND_CLOSE_PLAYER = 5286,
  COMMAND_FONTS = 5301,
  COMMAND_COLOURS = 5302,
  COMMAND_PRAYER_TIMES = 5303,
  COMMAND_HTML_EXPORT = 5304,
  COMMAND_LIST_VIEW = 5500,
  COMMAND_BOOK_VIEW = 5501,
  COMMAND_FULL_SCREEN = 5504,
  COMMAND_TOOL_BAR_MANAGER = 5505,
  COMMAND_HELP = 5600,
  COMMAND_ABOUT = 5601,
  COMMAND_UP_LEVEL = 10013,
  // Group identifiers: the first group plus its number.
  COMMAND_GROUP_FIRST = 7950,
  COMMAND_GROUP_LAST = 7958,
  // The tool bar's own message for a pressed button.
  COMMAND_TOOL_BAR_BUTTON = 8000,
};

// String 5300 is a tip of its own, shown by the search box.
enum : uint16_t { STRING_SEARCH_TIP = 5300 };
extern const char* const searchTipText;

// Record kinds and flags of the definition.
enum : uint16_t {
  DEF_KIND_GROUP = 0,
  DEF_KIND_COMMAND = 1,
  DEF_KIND_SEPARATOR = 2,
  DEF_KIND_END = 30,
};
enum : uint16_t {
  DEF_FLAG_PLAIN = 0,
  DEF_FLAG_CHECK = 1,
  DEF_FLAG_EXCLUSIVE = 2,
};

struct CommandInfo {
  uint16_t kind;
  uint16_t id;
  uint16_t bitmap;
  uint16_t flags;
  const char* name;  // as stored in the definition, key label included ("CpSel;F4")
  const char* tip;   // string table text; null when there is none
};

// The definition records in order: each group, its commands, and UpLevel.
extern const CommandInfo definitionTable[];
extern const size_t definitionTableCount;

// Commands reached without a menu item or button; they only have tips.
extern const CommandInfo extraCommandTable[];
extern const size_t extraCommandTableCount;

// The tip of a command, from either table; null when it has none.
const char* CommandTip(uint16_t id);

// The definition resource's bytes: every record of definitionTable,
// little-endian, closed by a record of kind 30.
std::vector<uint8_t> BuildDefinitionBytes();
