/*
 * Builds a static HTML site from the loaded text: qindex.html plus one sura page per chapter up to
 * HTML_LAST_CHAPTER. Each page carries CSS and colours from the options, an optional search form,
 * a link bar whose tooltips are the chapter titles, and the chapter's records as the body. The
 * caller runs CheckHtmlChoices on the user's choices and then ExportHtml. ExportHtml offers to
 * create a missing destination, copies the background image beside the pages and writes each page
 * through the replaceable platform hooks. Defaults come from settings and htmlFont through
 * ApplyHtmlPathDefaults and HtmlOptionsFromSettings.
 */
#include "publish/htmlexport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "text/catalog.h"
#include "text/textdb.h"

// HtmlOptionsFromSettings copies this font and applies defaults to the copy, so the global itself
// is never filled in here.
HtmlFont htmlFont;

namespace {

#ifdef _WIN32
// Used only when joining paths; IsSeparator accepts both kinds on either build.
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// These error_code overloads report failure as false instead of throwing.
bool StdDirectoryExists(const char* path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}
bool StdMakeDirectory(const char* path) {
  std::error_code ec;
  // create_directory gives false for a directory that already exists; ExportHtml calls it only
  // after directoryExists said no.
  return std::filesystem::create_directory(path, ec) && !ec;
}
bool StdCopyFile(const char* from, const char* to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}

// A null showProgress means no progress is reported.
HtmlPlatform platform{StdDirectoryExists, StdMakeDirectory, StdCopyFile, nullptr};

// Every line feed goes out as CR LF, as a text-mode file on Windows writes
// it, so both builds make the same bytes.
class Page {
 public:
  void Put(const char* s) { Put(s, std::strlen(s)); }
  void Put(const std::string& s) { Put(s.data(), s.size()); }
  void Put(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) Byte(s[i]);
  }
  void Byte(char c) {
    if (c == '\n') out_ += '\r';
    out_ += c;
  }
  [[gnu::format(printf, 2, 3)]] void Format(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the untruncated length, so output is capped at 4095 bytes. A zero or
    // negative result writes nothing.
    if (n > 0) Put(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
  }
  // One unit of the loaded text: ASCII as is, others as UTF-8; a surrogate
  // has no UTF-8 form of its own and goes out as its low byte.
  void Unit(uint16_t u, bool escape) {
    if (u < 0x80) {
      if (escape) {
        switch (u) {
          case '"':
            Put("&quot;");
            return;
          case '&':
            Put("&amp;");
            return;
          case '<':
            Put("&lt;");
            return;
          case '>':
            Put("&gt;");
            return;
          default:
            break;
        }
      }
      Byte(static_cast<char>(u));
    } else if (u < 0x800) {
      // Two-byte form for U+0080–U+07FF: U+0660 gives 0xD9 0xA0.
      Byte(static_cast<char>(0xC0 | (u >> 6)));
      Byte(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      Byte(static_cast<char>(u & 0xFF));
    } else {
      // Three-byte form: U+20AC gives 0xE2 0x82 0xAC.
      Byte(static_cast<char>(0xE0 | (u >> 12)));
      Byte(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      Byte(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  void Text(const TextRecord& r, bool escape) {
    for (uint32_t i = 0; i < r.length; ++i) Unit(loadedText[r.offset + i], escape);
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Colours are packed with red in the low byte: 0xFF8040 gives red 0x40, green 0x80, blue 0xFF.
unsigned Red(uint32_t c) { return c & 0xFF; }
unsigned Green(uint32_t c) { return (c >> 8) & 0xFF; }
unsigned Blue(uint32_t c) { return (c >> 16) & 0xFF; }

bool ChapterHasText(int chapter) {
  // Requiring chapterCount below TABLE_CHAPTERS keeps chapter + 1, which is read as the block's
  // end, below TABLE_CHAPTERS.
  return loadedText && chapter >= 0 && static_cast<uint32_t>(chapter) < chapterCount &&
         chapterCount < TABLE_CHAPTERS;
}

// The titles chapter c's block begins with, one per language.
void PutTitles(Page& page, int chapter) {
  if (!ChapterHasText(chapter)) return;
  const uint32_t end = chapterStart[chapter + 1][0];
  TextRecord r;
  uint32_t at = chapterStart[chapter][0];
  // Stops at the first record that is not a title, after MAX_SLOTS titles, or at the block's end.
  // Each record spans its length plus 1 + HEADER_HQLINE units.
  for (int n = 0; n < MAX_SLOTS && at < end && ReadRecord(at, &r) && r.kind == KIND_TITLE; ++n) {
    // Titles from several languages share one tooltip, separated by line feeds.
    if (n) page.Put("\n");
    page.Text(r, true);
    at += r.length + 1 + HEADER_HQLINE;
  }
}

void PutVerseNumber(Page& page, int chapter, const TextRecord& r) {
  // The slot is range-checked before loadedSlots is read. Right-to-left slots get Arabic-Indic
  // digits after two spaces, while others get "[2.5] " for chapter 2, verse 5.
  const bool rightToLeft = r.slot < MAX_SLOTS && loadedSlots[r.slot].rightToLeft;
  if (rightToLeft) {
    page.Put("  ");
    page.Put(ArabicIndicNumber(static_cast<unsigned>(chapter)));
    page.Put(".");
    page.Put(ArabicIndicNumber(r.verse));
  } else {
    page.Format("[%d.%u] ", chapter, r.verse);
  }
}

// Writes the chapter's records in order. Title and opening records are wrapped in a bold centred
// font block, and each empty record between them becomes a <br>. Each non-empty record is preceded
// by a <br>, by closing the previous centred block and by opening its own block or verse number.
void PutBody(Page& page, int chapter) {
  if (!ChapterHasText(chapter)) return;
  const uint32_t end = chapterStart[chapter + 1][0];
  TextRecord r;
  uint32_t at = chapterStart[chapter][0];
  if (at >= end || !ReadRecord(at, &r)) return;
  if (r.kind == KIND_TITLE) page.Put("<font size=5><b><center>\n");
  if (r.kind == KIND_OPENING) page.Put("<font size=3><b><center>\n");
  for (;;) {
    page.Text(r, true);  // a '<' or '&' in a translation must not become markup
    const unsigned endedKind = r.kind;
    TextRecord next;
    bool more = false;
    at = r.offset + r.length + 1 + HEADER_HQLINE;
    while (at < end && ReadRecord(at, &next)) {
      if (next.length) {
        more = true;
        break;
      }
      page.Put("<br>\n");
      at += next.length + 1 + HEADER_HQLINE;
    }
    // Only empty records remained, so the body ends here.
    if (!more) return;
    if (endedKind == KIND_TITLE || endedKind == KIND_OPENING) page.Put("</center></font></b>\n");
    page.Put("<br>\n");
    if (next.kind == KIND_TITLE) page.Put("<font size=5><b><center>\n");
    if (next.kind == KIND_OPENING) page.Put("<font size=3><b><center>\n");
    // Page 0 is the index, so its records get no verse numbers.
    if (next.kind == KIND_VERSE && chapter != 0) PutVerseNumber(page, chapter, next);
    r = next;
  }
}

// Adds no check for a trailing separator; ExportHtml strips one from the destination first.
std::string JoinPath(const std::string& directory, const std::string& name) {
  std::string path = directory;
  path += kSeparator;
  path += name;
  return path;
}

}  // namespace

void ApplyHtmlFontDefault(HtmlFont* font) {
  // A face name shorter than two characters counts as unset; the default height -10 becomes 10pt
  // in BuildHtmlPage.
  if (std::strlen(font->faceName) >= 2) return;
  CopyBounded(font->faceName, sizeof font->faceName, "Arial");
  font->height = -10;
  font->weight = 400;
}

void ApplyHtmlPathDefaults() {
  // A default that would not fit is left unset rather than cut.
  if (std::strlen(settings.htmlBackgroundImage) < 4) {
    const std::string path = JoinPath(JoinPath(installDirectory, "images"), "page3.bmp");
    if (path.size() < HTML_PATH_SIZE)
      CopyBounded(settings.htmlBackgroundImage, sizeof settings.htmlBackgroundImage, path.c_str());
  }
  if (std::strlen(settings.htmlDestination) < 4) {
    const std::string path = JoinPath(userDataDirectory, "RAduzu");
    if (path.size() < HTML_PATH_SIZE)
      CopyBounded(settings.htmlDestination, sizeof settings.htmlDestination, path.c_str());
  }
}

HtmlExportOptions HtmlOptionsFromSettings() {
  HtmlExportOptions o{};
  o.destination = settings.htmlDestination;
  o.backgroundImage = settings.htmlBackgroundImage;
  for (int i = 0; i < HTML_COLORS; ++i) o.colors[i] = settings.htmlColors[i];
  o.searchForm = settings.htmlSearchForm;
  o.level = settings.htmlLevel;
  o.testOnly = 0;
  o.font = htmlFont;
  ApplyHtmlFontDefault(&o.font);
  return o;
}

void BindHtmlPlatform(const HtmlPlatform& p) {
  // A null hook restores the default, except showProgress, which may stay null.
  platform.directoryExists = p.directoryExists ? p.directoryExists : StdDirectoryExists;
  platform.makeDirectory = p.makeDirectory ? p.makeDirectory : StdMakeDirectory;
  platform.copyFile = p.copyFile ? p.copyFile : StdCopyFile;
  platform.showProgress = p.showProgress;
}

uint32_t HtmlHoverColor(uint32_t link) {
  unsigned c[3] = {Red(link), Green(link), Blue(link)};
  // A channel sum of 351 or less counts as dark and is lightened by 48 per channel, capped at 255;
  // otherwise each channel of at least 48 is darkened by 48. For example, (0,0,255) becomes
  // (48,48,255), and (200,200,30) becomes (152,152,30).
  const bool dark = c[0] + c[1] + c[2] <= 351;
  for (unsigned& v : c) {
    if (dark)
      v = std::min(v + 48, 255u);
    else if (v >= 48)
      v -= 48;
  }
  return c[0] | c[1] << 8 | c[2] << 16;
}

std::string ArabicIndicNumber(unsigned number) {
  // Numbers above 999 give an empty string; the four-byte buffer holds three digits and the
  // terminator.
  if (number > 999) return {};
  char digits[4];
  const int n = std::snprintf(digits, sizeof digits, "%u", number);
  std::string out;
  for (int i = 0; i < n; ++i) {
    // Digit d maps to U+0660 + d in two-byte UTF-8, so 12 gives D9 A1 D9 A2.
    const unsigned u = 0x660 + static_cast<unsigned>(digits[i] - '0');
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

std::string SearchFormAction(int level) {
  std::string out;
  // One "../" per level plus one: level 0 gives "../", level 2 gives "../../../".
  for (int i = 0; i <= level; ++i) out += "../";
  return out;
}

std::string SearchFormDirectory(const char* destination, int level) {
  const std::string path = destination;
  size_t from = 0;
  int seen = 0;
  // Scans back for the (level + 1)th separator and keeps what follows it. For example,
  // "C:\web\q\RAduzu" at level 1 gives "q/RAduzu"; with fewer separators the whole path is kept.
  for (size_t i = path.size(); i-- > 0;) {
    if (IsSeparator(path[i]) && ++seen == level + 1) {
      from = i + 1;
      break;
    }
  }
  std::string out = path.substr(from);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string HtmlPageName(int page) {
  // Page 0 is qindex.html, and page n is sura<n>.html, such as sura7.html.
  return page == 0 ? std::string("qindex.html") : "sura" + std::to_string(page) + ".html";
}

std::string BuildHtmlPage(const HtmlExportOptions& o, const char* backgroundName, int pageNumber) {
  Page page;
  page.Put("<html>\n<head>\n<meta http-equiv=\"Content-Type\"\ncontent=\"text/html; charset=utf-8");
  page.Put(
      "\">\n<meta name=\"keywords\"\ncontent=\"The Holy Koran,The Holy "
      "Quran,koran,qur'an,kuran\">\n");
  page.Put("<meta name=\"GENERATOR\" content=\"Tarva software\">\n<title>The Holy Qur'an\n");
  const char* face = o.font.faceName;
  // Heights are stored negative, so negating gives the point size.
  const int size = -o.font.height;
  const int weight = o.font.weight;
  const uint32_t hover = HtmlHoverColor(o.colors[HTML_LINK]);
  const uint32_t title = o.colors[HTML_TITLE];
  const uint32_t back = o.colors[HTML_BACKGROUND];
  const uint32_t text = o.colors[HTML_TEXT];
  const uint32_t link = o.colors[HTML_LINK];
  const uint32_t out = o.colors[HTML_BORDER_OUT];
  const uint32_t in = o.colors[HTML_BORDER_IN];
  page.Format(
      "</title>\n<style>\nBODY { font-family: %s,Verdana; font-size: %dpt; font-weight: %d; "
      "}\nTD { font-family: %s,Verdana; font-size: %dpt; font-weight: %d; }\n.text { "
      "font-family: %s,Verdana; font-size: %dpt; font-weight: %d; }\na { font-weight: bold; "
      "}\nA:hover {text-decoration: none; color: #FFFFFF; background: #%02X%02X%02X; }\nb { "
      "font-family: Courier New,Verdana; font-weight: bold; color: #%02X%02X%02X; "
      "}\n</style>\n</head>\n",
      face, size, weight, face, size, weight, face, size, weight, Red(hover), Green(hover),
      Blue(hover), Red(title), Green(title), Blue(title));
  // The image name comes from the reader's file: keep it inside its attribute.
  page.Put("<body background=\"");
  for (const char* s = backgroundName; *s; ++s) page.Unit(static_cast<unsigned char>(*s), true);
  // alink is the link colour halved per channel. bordercolor and bordercolorlight both use the
  // outer border colour, and bordercolordark uses the inner one.
  page.Format(
      "\" bgcolor=\"#%02X%02X%02X\" text=\"#%02X%02X%02X\" link=\"#%02X%02X%02X\" "
      "alink=\"#%02X%02X%02X\" marginheight=\"0\" marginwidth=\"0\"><table border=\"1\" "
      "cellpadding=\"8\" cellspacing=\"2\" width=\"100%%\" bordercolor=\"#%02X%02X%02X\" "
      "bordercolordark=\"#%02X%02X%02X\" bordercolorlight=\"#%02X%02X%02X\">",
      Red(back), Green(back), Blue(back), Red(text), Green(text), Blue(text), Red(link),
      Green(link), Blue(link), Red(link) / 2, Green(link) / 2, Blue(link) / 2, Red(out), Green(out),
      Blue(out), Red(in), Green(in), Blue(in), Red(out), Green(out), Blue(out));
  page.Put("<tr><td align=\"left\" valign=\"top\"><font size=\"1\">\n");
  if (o.searchForm) {
    page.Put("<center><form action=\"");
    page.Put(SearchFormAction(o.level));
    page.Put(
        "cgi-bin/qsearch.cgi\" method=\"POST\"><input type=\"text\" size=\"30\" "
        "name=\"search\"><input type=\"hidden\" name=\"dir\" value=\"");
    const std::string dir = SearchFormDirectory(o.destination, o.level);
    for (char c : dir) page.Unit(static_cast<unsigned char>(c), true);
    page.Put(
        "\">&nbsp;<input type=\"submit\" name=\"B1\" value=\"Search Holy "
        "Qur'an\"></form></center>");
  }
  // The current page appears in brackets: the index on page 0, or the chapter's own number.
  page.Put(pageNumber == 0 ? "<a href=\"qindex.html\">[Index]</a>&nbsp;&nbsp;\n"
                           : "<a href=\"qindex.html\">Index</a>&nbsp;&nbsp;\n");
  for (int c = 1; c <= HTML_LAST_CHAPTER; ++c) {
    page.Format("<a href=\"sura%d.html\" title=\"", c);
    PutTitles(page, c);
    page.Format(c == pageNumber ? "\">[%d]</a>&nbsp;\n" : "\">%d</a>&nbsp;\n", c);
  }
  page.Put("</font></td></tr>\n");
  page.Put("<tr><td align=\"left\" valign=\"top\">\n");
  // The backslash-n pairs here go out as two literal characters each, not line feeds, around the
  // body markers.
  if (o.searchForm) page.Put("\\n<!-------SEARCH_ENGINE_START // -------->\\n");
  PutBody(page, pageNumber);
  if (o.searchForm) page.Put("\\n<!-------SEARCH_ENGINE_END // -------->\\n");
  page.Put("<br>\n</td></tr></table><br>\n</body>\n</html>\n");
  return std::move(page.bytes());
}

// Checks run in order, and the first failure shows its message and returns HTML_BAD_CHOICE. Equal
// background and text colours are refused only when no image is chosen.
int CheckHtmlChoices(void* owner, const char* destination, const char* backgroundImage,
                     const uint32_t* colors, int level) {
  if (!destination || !destination[0]) {
    ShowMessage(owner, "You must select an directory where to place all HTML files", appTitle,
                RPT_ICONSTOP);
    return HTML_BAD_CHOICE;
  }
  if ((!backgroundImage || !backgroundImage[0]) && colors[HTML_BACKGROUND] == colors[HTML_TEXT]) {
    ShowMessage(owner, "Background and Text color can not be the same.", appTitle, RPT_ICONSTOP);
    return HTML_BAD_CHOICE;
  }
  if (level < 0 || level >= HTML_LEVELS) {
    ShowMessage(owner, "Can't get directory LEVEL from the combo box", appTitle, RPT_ICONSTOP);
    return HTML_BAD_CHOICE;
  }
  return HTML_OK;
}

int ExportHtml(void* owner, const HtmlExportOptions& options, char* indexPath,
               size_t indexPathSize) {
  // Clearing first leaves indexPath empty on every failure return.
  if (indexPath && indexPathSize) indexPath[0] = 0;
  if (!loadedText || !chapterCount) {
    ShowMessage(owner, "No Holy Qur'an text is loaded.", appTitle, RPT_ICONSTOP);
    return HTML_NO_TEXT;
  }
  std::string destination = options.destination ? options.destination : "";
  // Cut to HTML_PATH_SIZE - 1 characters, then one trailing separator is dropped: "D:\out\"
  // becomes "D:\out".
  if (destination.size() >= HTML_PATH_SIZE) destination.resize(HTML_PATH_SIZE - 1);
  if (!destination.empty() && IsSeparator(destination.back())) destination.pop_back();

  if (!platform.directoryExists(destination.c_str())) {
    char question[HTML_PATH_SIZE + 80];
    std::snprintf(question, sizeof question,
                  "Destination directory: %s does not exist!\nDo you want to create it ?",
                  destination.c_str());
    // Anything but Yes stops without creating the directory.
    if (ShowMessage(owner, question, nullptr, RPT_YESNO | RPT_ICONQUESTION) != RPT_IDYES)
      return HTML_DECLINED;
    if (!platform.makeDirectory(destination.c_str())) {
      ShowMessage(owner, "Can't create directory !!!", nullptr, RPT_ICONSTOP);
      return HTML_NO_DIRECTORY;
    }
  }

  std::string backgroundName;
  const char* image = options.backgroundImage ? options.backgroundImage : "";
  if (image[0]) {
    // The image is copied under its bare file name, which the pages reference relative to
    // themselves.
    const char* name = image;
    for (const char* s = image; *s; ++s)
      if (IsSeparator(*s)) name = s + 1;
    backgroundName = name;
    if (!platform.copyFile(image, JoinPath(destination, backgroundName).c_str())) {
      ShowMessage(owner, "Can't copy background image !!!", image, RPT_ICONSTOP);
      return HTML_NO_IMAGE_COPY;
    }
  }

  HtmlExportOptions o = options;
  // o.destination points into the local string, which outlives every page build below.
  o.destination = destination.c_str();
  // Out-of-range levels fall back to 0, since the search form's paths are built from it.
  if (o.level < 0 || o.level >= HTML_LEVELS) o.level = 0;
  // A test export writes only the index and chapter 1.
  const int last = options.testOnly ? 1 : HTML_LAST_CHAPTER;
  for (int p = 0; p <= last; ++p) {
    // Only the file names are lower case: the destination keeps its own
    // case, which matters where the file system tells case apart.
    const std::string path = JoinPath(destination, HtmlPageName(p));
    if (platform.showProgress) platform.showProgress(owner, path.c_str());
    const std::string bytes = BuildHtmlPage(o, backgroundName.c_str(), p);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A page counts as written only if it opened, every byte went out and the close succeeded. The
    // first failure ends the export, and pages already written remain.
    bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) written = false;
    if (!written) {
      ShowMessage(owner, "Can not create HTML file.", nullptr, RPT_ICONSTOP);
      return HTML_NO_FILE;
    }
  }
  if (options.testOnly && platform.showProgress) platform.showProgress(owner, destination.c_str());
  if (indexPath && indexPathSize) {
    const std::string index = JoinPath(destination, HtmlPageName(0));
    // snprintf cuts the index path to fit indexPathSize.
    std::snprintf(indexPath, indexPathSize, "%s", index.c_str());
  }
  ShowMessage(owner, "EllhamduliAllah, Holy Qur'an pages was successfuly created", appTitle,
              RPT_ICONINFORMATION);
  return HTML_OK;
}
