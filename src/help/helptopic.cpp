#include "help/helptopic.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "chrome/commands.h"
#include "chrome/statusbar.h"
#include "text/textdb.h"

HelpTopic helpTopic;
uint32_t lastHelpTopic;

namespace {

enum : size_t { FIRST_LINE_LIMIT = 260, MAX_DIGITS = 10 };

void DefaultShow(int destination, const char*, const char* body) {
  if (destination == HELP_TO_STATUS_BAR) StoreStatusText(statusBar, body, 0);
}

HelpShowFn showTopic = DefaultShow;

// A line that begins another topic: "{", blanks, digits, "}". A topic whose
// closing brace was lost ends there instead of swallowing the topics after it.
bool StartsTopicLine(const char* data, size_t size, size_t at) {
  if (at >= size || data[at] != '{') return false;
  ++at;
  while (at < size && (data[at] == ' ' || data[at] == '\t')) ++at;
  size_t digits = 0;
  while (at < size && data[at] >= '0' && data[at] <= '9') ++at, ++digits;
  return digits > 0 && at < size && data[at] == '}';
}

class Reader {
 public:
  Reader(const char* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  size_t at() const { return at_; }
  bool LineStart() const { return lineStart_; }
  // The next character with CR LF read as LF, as a text-mode read gives it.
  char Next() {
    char c = data_[at_++];
    if (c == '\r' && at_ < size_ && data_[at_] == '\n') c = data_[at_++];
    lineStart_ = c == '\n';
    return c;
  }

 private:
  const char* data_;
  size_t size_;
  size_t at_ = 0;
  bool lineStart_ = true;
};

}  // namespace

int ParseHelpTopic(const char* data, size_t size, uint32_t number, HelpTopic* topic) {
  topic->title[0] = 0;
  topic->body[0] = 0;
  if (!data) return HELP_CHANGED;
  // The notes line, compared up to its line feed (a CR before it dropped).
  size_t lineEnd = 0;
  while (lineEnd < size && lineEnd < FIRST_LINE_LIMIT && data[lineEnd] != '\n') ++lineEnd;
  size_t lineLength = lineEnd;
  if (lineLength && data[lineLength - 1] == '\r') --lineLength;
  if (lineEnd >= size || data[lineEnd] != '\n' || lineLength != std::strlen(NOTES_LINE) ||
      std::memcmp(data, NOTES_LINE, lineLength) != 0)
    return HELP_CHANGED;

  Reader in(data + lineEnd + 1, size - lineEnd - 1);
  const char* text = data + lineEnd + 1;
  const size_t textSize = size - lineEnd - 1;
  for (;;) {
    // Outside a topic: find "{" and its number.
    char c = 0;
    while (!in.Done() && (c = in.Next()) != '{') {
    }
    if (in.Done() && c != '{') return HELP_NOT_FOUND;
    uint64_t value = 0;
    size_t digits = 0;
    bool ended = false;
    while (!in.Done()) {
      c = in.Next();
      if (c >= '0' && c <= '9') {
        if (digits < MAX_DIGITS) value = value * 10 + static_cast<unsigned>(c - '0');
        ++digits;
      } else if (digits) {
        ended = true;
        break;
      }
    }
    if (!ended) return HELP_NOT_FOUND;
    if (digits > MAX_DIGITS || value != number) {
      // Another topic: skip it up to its closing brace, or up to the next
      // topic's first line when the brace is missing.
      while (!in.Done()) {
        if (in.LineStart() && StartsTopicLine(text, textSize, in.at())) break;
        if (in.Next() == '}') break;
      }
      continue;
    }

    // The wanted topic: the title line (on the number's line or, when that
    // is empty, on the next), then the body up to the closing brace.
    size_t titleLength = 0;
    bool titleDone = false;
    bool closed = false;
    if (!in.Done() && !in.LineStart()) {
      // A line feed right after "{n}" only moves the title to the next line.
      size_t peek = in.at();
      if (peek < textSize && text[peek] == '\r') ++peek;
      if (peek < textSize && text[peek] == '\n') in.Next();
    }
    while (!in.Done() && !titleDone) {
      c = in.Next();
      if (c == '\n') {
        titleDone = true;
      } else if (c == '}') {
        closed = true;
        break;
      } else if (titleLength + 1 < HELP_TITLE_SIZE) {
        topic->title[titleLength++] = c;
      }
    }
    topic->title[titleLength] = 0;
    size_t bodyLength = 0;
    while (!closed && !in.Done()) {
      if (in.LineStart() && StartsTopicLine(text, textSize, in.at())) break;
      c = in.Next();
      if (c == '}') break;
      if (c == '\n') {
        if (bodyLength + 2 < HELP_BODY_SIZE) {
          topic->body[bodyLength++] = '\r';
          topic->body[bodyLength++] = '\n';
        }
      } else if (bodyLength + 1 < HELP_BODY_SIZE) {
        topic->body[bodyLength++] = c;
      }
    }
    // The line end before the closing brace belongs to the file's layout.
    while (bodyLength >= 2 && topic->body[bodyLength - 2] == '\r' &&
           topic->body[bodyLength - 1] == '\n')
      bodyLength -= 2;
    topic->body[bodyLength] = 0;
    return HELP_OK;
  }
}

int ReadHelpTopic(const char* path, uint32_t number, HelpTopic* topic) {
  topic->title[0] = 0;
  topic->body[0] = 0;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return HELP_NO_FILE;
  std::vector<char> data;
  char chunk[8192];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
  std::fclose(f);
  return ParseHelpTopic(data.data(), data.size(), number, topic);
}

void BindHelpShow(HelpShowFn show) { showTopic = show ? show : DefaultShow; }

int LookUpHelpTopic(uint32_t number, int destination) {
  std::string path = installDirectory;
#ifdef _WIN32
  path += "\\tarvahlp.txt";
#else
  path += "/tarvahlp.txt";
#endif
  const int result = ReadHelpTopic(path.c_str(), number, &helpTopic);
  if (result == HELP_CHANGED)
    ShowMessage(mainWindow, "Error - Help file changed", appTitle, RPT_ICONSTOP);
  if (result == HELP_OK) lastHelpTopic = number;
  showTopic(destination, helpTopic.title, helpTopic.body);
  return result;
}

std::vector<HelpMenuEntry> BuildHelpMenu() {
  std::vector<HelpMenuEntry> menu;
  bool open = false;
  for (size_t i = 0; i < definitionTableCount; ++i) {
    const CommandInfo& c = definitionTable[i];
    if (c.id == COMMAND_UP_LEVEL) continue;
    std::string name = c.name ? c.name : "";
    const size_t label = name.find(';');
    if (label != std::string::npos) name.resize(label);
    if (c.kind == DEF_KIND_GROUP) {
      if (open) menu.push_back({HELP_MENU_END, 0, {}});
      menu.push_back({HELP_MENU_POPUP, c.id, name});
      open = true;
    } else if (c.kind == DEF_KIND_COMMAND) {
      menu.push_back({HELP_MENU_ITEM, c.id, name});
    } else if (c.kind == DEF_KIND_SEPARATOR) {
      menu.push_back({HELP_MENU_SEPARATOR, 0, {}});
    }
  }
  if (open) menu.push_back({HELP_MENU_END, 0, {}});
  menu.push_back({HELP_MENU_POPUP, 0, "See also:"});
  menu.push_back({HELP_MENU_ITEM, HELP_TROUBLESHOOTING, "Troubleshooting"});
  menu.push_back({HELP_MENU_END, 0, {}});
  return menu;
}
