// The help topic file tarvahlp.txt: numbered topics, looked up afresh for
// every request, shown in the help window or in status field 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum : int {
  HELP_TITLE_SIZE = 256,   // 255 characters and the terminator
  HELP_BODY_SIZE = 24097,  // 24096 bytes and the terminator
  HELP_TROUBLESHOOTING = 5630,
  HELP_GENERAL = 0,
};

// Results of reading a topic.
enum : int {
  HELP_OK = 0,
  HELP_NO_FILE = 1,    // the file cannot be opened: nothing is shown
  HELP_CHANGED = 2,    // the first line is not the notes line
  HELP_NOT_FOUND = 3,  // no such topic: empty title and body
};

// Where a topic is shown.
enum : int { HELP_TO_STATUS_BAR = 0, HELP_TO_WINDOW = 1 };

struct HelpTopic {
  char title[HELP_TITLE_SIZE];
  char body[HELP_BODY_SIZE];  // line ends as CR LF
};

// The topic last looked up and the number of the last one found.
extern HelpTopic helpTopic;
extern uint32_t lastHelpTopic;

// Finds topic number in the file's bytes (the notes line first). Line ends
// may be LF or CR LF. Title and body are empty unless HELP_OK.
int ParseHelpTopic(const char* data, size_t size, uint32_t number, HelpTopic* topic);

// Reads path and parses it; HELP_NO_FILE when it cannot be read.
int ReadHelpTopic(const char* path, uint32_t number, HelpTopic* topic);

// Shows a looked-up topic; the Windows program binds the status bar field and
// the help window's text control with its title band.
using HelpShowFn = void (*)(int destination, const char* title, const char* body);
void BindHelpShow(HelpShowFn show);

// installDirectory/tarvahlp.txt into helpTopic, then to the destination;
// "Error - Help file changed" for a changed file. Returns a HELP_ result.
int LookUpHelpTopic(uint32_t number, int destination);

// The help window's menu: the main menu's groups and commands in definition
// order (UpLevel left out, key labels dropped from the names), then the
// pop-up "See also:" with "Troubleshooting".
enum : int { HELP_MENU_POPUP = 0, HELP_MENU_ITEM = 1, HELP_MENU_SEPARATOR = 2, HELP_MENU_END = 3 };
struct HelpMenuEntry {
  int kind;  // HELP_MENU_END closes the current pop-up
  uint16_t id;
  std::string name;
};
std::vector<HelpMenuEntry> BuildHelpMenu();
