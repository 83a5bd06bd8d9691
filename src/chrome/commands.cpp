/*
 * Defines every command as a CommandInfo row: the menu and tool bar definition in menu order, and
 * a second table of commands that only have tips. CommandTip searches both tables by id.
 * BuildDefinitionBytes turns the first table into the definition format: four little-endian 16-bit
 * words per record, then the name with its terminating zero, closed by a kind-30 record. Rows are
 * read in order, so a command belongs to the group row above it until the next UpLevel row.
 */
#include "chrome/commands.h"

#include <cstring>

const char* const searchTipText = "Search for a word/s";

namespace {

// Short aliases keep each table row on one line.
constexpr uint16_t G = DEF_KIND_GROUP;
constexpr uint16_t C = DEF_KIND_COMMAND;

// Closes a group; BuildMenu makes no menu item for it, so a later command needs its own group row
// above it.
#define UP_LEVEL \
  { C, COMMAND_UP_LEVEL, 1031, 0, "UpLevel", nullptr }

}  // namespace

// Columns are kind, id, bitmap resource, flags, name and tip. Group ids rise by one from 7950, as
// the header's first-group-plus-number rule needs. Rows flagged check or exclusive are the
// commands whose marks UpdateCommandCheck follows.
const CommandInfo definitionTable[] = {
    {G, 7950, 1003, 0, "File", nullptr},
    {C, COMMAND_LANGUAGES, 3908, 0, "Trans", "Select Holy Qur'an languages for reading"},
    {C, COMMAND_GLOBAL_OPTIONS, 3900, 0, "Option", "Select global options for Tarva software"},
    {C, COMMAND_PRINT, 3909, 0, "Print",
     "Print selected Holy Qur'an or Chapter with external text editor"},
    {C, COMMAND_EXIT, 1030, 0, "Exit", "Exit program"},
    UP_LEVEL,
    {G, 7951, 1006, 0, "Edit", nullptr},
    {C, COMMAND_COPY_VIEW, 3907, 0, "CpFile", "Copy viewing text onto clipboard"},
    {C, COMMAND_COPY_BOOK, 3907, 0, "CpChap", "Copy currently viewing Holy Qur'an onto clipboard"},
    {C, COMMAND_COPY_CHAPTER, 3907, 0, "CpView", "Copy currently viewing Chapter onto clipboard"},
    {C, COMMAND_COPY_SELECTION, 3907, 0, "CpSel;F4", "Copy selected text onto clipboard"},
    UP_LEVEL,
    {G, 7952, 1002, 0, "View", nullptr},
    {C, COMMAND_MENU_BAR, 1007, DEF_FLAG_CHECK, "MenuBar", nullptr},
    {C, COMMAND_LIST_WINDOW, 1007, DEF_FLAG_CHECK, "ListWin", "Show or hide Tree Window"},
    {C, COMMAND_STATUS_BAR, 1007, DEF_FLAG_CHECK, "Status", "Show or hide Status Bar"},
    {C, COMMAND_SELECT_MODE, 3902, DEF_FLAG_CHECK, "Select",
     "Check it to be able, to select, Holy Qur'an text."},
    {C, COMMAND_NAMES, 3205, 0, "Allah",
     "99 Names of Allah (Subhanahu Wa Ta'ala) and its meanings"},
    UP_LEVEL,
    {G, 7953, 1042, 0, "Search", nullptr},
    {C, COMMAND_FIND, 1042, 0, "Find", "Search selected Holy Qur'an"},
    {C, COMMAND_PREVIOUS_CASE, 3919, 0, "Prev", "Display previous searching case"},
    {C, COMMAND_NEXT_CASE, 3920, 0, "Next", "Display next searching case"},
    {C, COMMAND_CHANGE_LIST, 3922, 0, "Change",
     "Change multiple loaded Chapter list and searching target"},
    {C, COMMAND_ADD_KEY, 3921, 0, "Add", "Save search key and position for future view"},
    {C, COMMAND_SEARCH_OPTIONS, 3924, 0, "Option", "Set searching options"},
    {C, COMMAND_LIST_FONT_SMALLER, 1044, 0, "Decres", "Decrease search and Chapter list font"},
    {C, COMMAND_LIST_FONT_BIGGER, 1045, 0, "Incres", "Increase search and Chapter list font"},
    {C, COMMAND_THIRTY_DAYS, 3923, 0, "30Days",
     "Add visible marks for reading Holy Qur'an in 30 days"},
    {C, COMMAND_DELETE_KEY, 3925, 0, "Delete", "Remove(Delete) currently selected search key"},
    {C, COMMAND_DELETE_ALL_KEYS, 3926, 0, "DelAll",
     "Remove(Delete) All search keys in the 'Search key' chapter list box"},
    UP_LEVEL,
    {G, 7954, 3901, 0, "Sound", nullptr},
    {C, COMMAND_PLAY, 3915, 0, "Play", "Play MP3"},
    {C, COMMAND_PAUSE, 3913, 0, "Pause", "Pause MP3"},
    {C, COMMAND_STOP, 3916, 0, "Stop", "Stop / Close MP3."},
    {C, COMMAND_NEXT_MP3, 3914, 0, "Next", "Next MP3 from the playing list."},
    {C, COMMAND_PLAY_LIST, 3917, 0, "List", "MP3 Playing list"},
    {C, COMMAND_CLOSE_PLAYER, 3918, 0, "Close", nullptr},
    UP_LEVEL,
    {G, 7955, 3905, 0, "Tools", nullptr},
    {C, COMMAND_FONTS, 3912, 0, "Font", "Select Font for reading"},
    {C, COMMAND_COLOURS, 3904, 0, "Colors", "Select Background, Search and Text color"},
    {C, COMMAND_PRAYER_TIMES, 3403, 0, "PTimes",
     "Calculate praying times, praying animation, and Calendar"},
    {C, COMMAND_HTML_EXPORT, 3906, 0, "Html",
     "Create 115 HTML pages from the loaded Holy Qur'an files."},
    UP_LEVEL,
    {G, 7956, 1002, 0, "Window", nullptr},
    {C, COMMAND_LIST_VIEW, 1003, DEF_FLAG_EXCLUSIVE, "Notes",
     "Place windows for List view reading"},
    {C, COMMAND_BOOK_VIEW, 1007, DEF_FLAG_EXCLUSIVE, "Book", "Place windows for Book view reading"},
    {C, COMMAND_FULL_SCREEN, 3910, DEF_FLAG_CHECK, "Full-Scr",
     "Switch between Normal and Full Screen windows view"},
    {C, COMMAND_TOOL_BAR_MANAGER, 3899, 0, "TBOpt", "Add or remove Tool bar buttons"},
    UP_LEVEL,
    {G, 7957, 1010, 0, "Help", nullptr},
    {C, COMMAND_HELP, 3903, 0, "Help", "Help, about this program"},
    {C, COMMAND_ABOUT, 1081, 0, "About", "About author and other author softwares"},
    UP_LEVEL,
};
// Derived from the array, so adding a row needs no other change.
const size_t definitionTableCount = sizeof definitionTable / sizeof definitionTable[0];

// Bitmap 0 and an empty name: these have no menu item or button.
const CommandInfo extraCommandTable[] = {
    {C, COMMAND_TOOL_BAR, 0, 0, "", "Show or hide Tool bar"},
    {C, COMMAND_PREVIOUS_MP3, 0, 0, "", "Previous MP3 from the playing list."},
};
const size_t extraCommandTableCount = sizeof extraCommandTable / sizeof extraCommandTable[0];

// The definition table is searched first, skipping rows without a tip; a row in the extra table
// returns its tip even when null. For example COMMAND_MENU_BAR has no tip in either table and
// gives null, while COMMAND_TOOL_BAR is found in the extra table.
const char* CommandTip(uint16_t id) {
  for (size_t i = 0; i < definitionTableCount; ++i)
    if (definitionTable[i].id == id && definitionTable[i].tip) return definitionTable[i].tip;
  for (size_t i = 0; i < extraCommandTableCount; ++i)
    if (extraCommandTable[i].id == id) return extraCommandTable[i].tip;
  return nullptr;
}

namespace {

// Writes the low byte first whatever the host's order; 5001 (0x1389) becomes 0x89, 0x13.
void PutWord(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::vector<uint8_t> BuildDefinitionBytes() {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < definitionTableCount; ++i) {
    const CommandInfo& c = definitionTable[i];
    PutWord(out, c.kind);
    PutWord(out, c.id);
    PutWord(out, c.bitmap);
    PutWord(out, c.flags);
    // Groups and commands store the name with its terminating zero; other kinds get a zero word in
    // its place.
    if (c.kind == DEF_KIND_GROUP || c.kind == DEF_KIND_COMMAND) {
      out.insert(out.end(), c.name, c.name + std::strlen(c.name) + 1);
    } else {
      PutWord(out, 0);
    }
  }
  // The end record has the same shape as a record without a name: four header words plus the zero
  // word, ten bytes in all.
  for (uint16_t v : {uint16_t{DEF_KIND_END}, uint16_t{0}, uint16_t{0}, uint16_t{0}, uint16_t{0}})
    PutWord(out, v);
  return out;
}
