// Export of the loaded texts as linked HTML pages: qindex.html with the
// preamble and sura1.html .. sura114.html, all languages interleaved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum : int {
  HTML_PAGES = 115,  // the index and one page per chapter
  HTML_LAST_CHAPTER = 114,
  HTML_PATH_SIZE = 260,
  HTML_FACE_SIZE = 32,
  HTML_LEVELS = 10,
};

// Colour order of the export settings.
enum : int {
  HTML_BACKGROUND = 0,
  HTML_TEXT = 1,
  HTML_LINK = 2,
  HTML_TITLE = 3,
  HTML_BORDER_OUT = 4,
  HTML_BORDER_IN = 5,
  HTML_COLORS = 6,
};

// Results of the export and of the dialog's checks; each failure has shown
// its message already.
enum : int {
  HTML_OK = 0,
  HTML_DECLINED = 1,       // the reader chose not to create the destination
  HTML_NO_DIRECTORY = 2,   // the destination could not be created
  HTML_NO_IMAGE_COPY = 3,  // the background image could not be copied
  HTML_NO_FILE = 4,        // a page could not be created or written
  HTML_NO_TEXT = 5,        // nothing is loaded
  HTML_BAD_CHOICE = 6,     // a dialog check failed
};

// The export's font: not persisted; the dialog restores Arial 10 when the
// face name is emptied.
struct HtmlFont {
  char faceName[HTML_FACE_SIZE];
  int32_t height;  // negative: points for the style sheet after negation
  int32_t weight;
};
extern HtmlFont htmlFont;
// Arial, height -10, weight 400 when the face name is shorter than 2 characters.
void ApplyHtmlFontDefault(HtmlFont* font);

// The background image (images/page3.bmp of the installation) and the
// destination (RAduzu in the user data folder) when the stored paths are
// shorter than 4 characters.
void ApplyHtmlPathDefaults();

struct HtmlExportOptions {
  const char* destination;       // directory; one trailing separator is dropped
  const char* backgroundImage;   // empty: no image
  uint32_t colors[HTML_COLORS];  // 0x00BBGGRR
  int searchForm;                // 0 or 1
  int level;                     // 0-9
  int testOnly;                  // 1: only qindex.html and sura1.html
  HtmlFont font;
};

// The options as the settings hold them (the test flag off) with htmlFont.
HtmlExportOptions HtmlOptionsFromSettings();

// The platform operations the export needs; the Windows program binds
// SetCurrentDirectoryA, CreateDirectoryA and CopyFileA. Null entries keep
// the standard library's.
struct HtmlPlatform {
  bool (*directoryExists)(const char* path);
  bool (*makeDirectory)(const char* path);              // one level
  bool (*copyFile)(const char* from, const char* to);   // overwrite allowed
  void (*showProgress)(void* owner, const char* path);  // the page being written
};
void BindHtmlPlatform(const HtmlPlatform& platform);

// The Create button's checks before an export: a destination is needed, and
// without an image the background and text colours must differ; a missing
// level (-1) is refused. Shows the message and returns HTML_BAD_CHOICE.
int CheckHtmlChoices(void* owner, const char* destination, const char* backgroundImage,
                     const uint32_t* colors, int level);

// Writes the pages from the loaded text. owner owns the messages. On success
// shows the closing message and puts the index page's path into indexPath
// (indexPathSize bytes, may be null) for the browser.
int ExportHtml(void* owner, const HtmlExportOptions& options, char* indexPath,
               size_t indexPathSize);

// Pieces the export is made of, shared with tests.
uint32_t HtmlHoverColor(uint32_t link);
std::string ArabicIndicNumber(unsigned number);  // UTF-8; empty above 999
// The form's action prefix ("../" level + 1 times) and dir value.
std::string SearchFormAction(int level);
std::string SearchFormDirectory(const char* destination, int level);
// Page file name: qindex.html for 0, sura%d.html otherwise.
std::string HtmlPageName(int page);
// The whole page as bytes, line ends as CR LF.
std::string BuildHtmlPage(const HtmlExportOptions& options, const char* backgroundName, int page);
