/*
 * Builds HTML pages from a loaded two-language text and checks them byte for byte: the head and
 * style block, the link bar, the chapter body, the optional search form, and the helpers behind
 * them. Files are written through ExportHtml, which asks before creating a destination, copies any
 * background image before writing a page, and reports through the bound message seam. The fixture
 * binds that seam to Answer, which records each message and returns the global answer, so a test
 * must set answer before an export that prompts. TearDown unbinds the platform hooks so a progress
 * callback cannot outlive its test.
 */
#include "publish/htmlexport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "text/catalog.h"
#include "text/textdb.h"
#include "text_testutil.h"

namespace {

namespace fs = std::filesystem;
using texttest::Messages;

// The page bytes use CR LF; expectations are written with LF.
std::string Crlf(const std::string& s) {
  // Inserts a CR before each LF and checks nothing else, so "a\nb" becomes "a\r\nb"; input that
  // already holds CR LF would gain a second CR.
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// English left to right in slot 0, Arabic right to left in slot 1. The
// first chapter's English title carries a quote and angle brackets.
void LoadTwoLanguages() {
  // Each '@' line starts a section: the first is the preamble shown on the index page, the next
  // two are chapters 1 and 2. The line after a title is its opening, and "[n]" lines are verses,
  // two in chapter 1 and one in chapter 2.
  static const std::string english =
      "\n@Preface\nIntro line\n@The \"Opening\" <1>\nIn the name\n[1] first\n[2] second\n"
      "@Cow\nOpen two\n[1] x\n";
  // Same layout as the English text, with the same number of verses in each chapter, so verse rows
  // pair up in the body.
  static const std::string arabic =
      "\n@\xD9\x85\n\xD9\x82\n@\xD8\xA7\n\xD8\xA8\n[1] \xD8\xAC\n[2] \xD8\xAF\n"
      "@\xD8\xB3\n\xD8\xB4\n[1] \xD8\xB5\n";
  // Both strings are static, so the pointers held here stay valid after this helper returns.
  const TextBody bodies[] = {
      {reinterpret_cast<const uint8_t*>(english.data()), english.size()},
      {reinterpret_cast<const uint8_t*>(arabic.data()), arabic.size()},
  };
  // Slots are reset first so nothing from an earlier test carries over; only slot 1 is marked
  // right to left.
  loadedCount = 2;
  loadedSlots[0] = LanguageSlot{};
  loadedSlots[1] = LanguageSlot{};
  loadedSlots[1].rightToLeft = 1;
  // With this off, the expected body has no blank line between verses.
  emptyLineBetweenVerses = 0;
  // An ASSERT inside a void helper returns only from this helper, so SetUp carries on even if
  // loading fails.
  ASSERT_EQ(LOAD_OK, BuildLoadedText(bodies, 2));
}

// Colours hold red in the low byte and are written as #RRGGBB, so 0x0000FF is written #FF0000 and
// 0x010203 becomes #030201. The negative height -12 is written as 12pt and the weight 700 is
// written unchanged.
HtmlExportOptions Options(const char* destination) {
  HtmlExportOptions o{};
  o.destination = destination;
  o.backgroundImage = "";
  o.colors[HTML_BACKGROUND] = 0x102030;  // written #302010
  o.colors[HTML_TEXT] = 0xFFFFFF;
  o.colors[HTML_LINK] = 0x0000FF;  // red
  o.colors[HTML_TITLE] = 0x00FF00;
  o.colors[HTML_BORDER_OUT] = 0x010203;
  o.colors[HTML_BORDER_IN] = 0x0A0B0C;
  std::strcpy(o.font.faceName, "Verdana");
  o.font.height = -12;
  o.font.weight = 700;
  return o;
}

// Returns the text strictly between the first `from` and the next `to` after it; for "xAyBz" with
// "A" and "B" it gives "y". The two marker strings make a failed EXPECT_EQ show which end was
// missing.
std::string Between(const std::string& page, const std::string& from, const std::string& to) {
  const size_t a = page.find(from);
  if (a == std::string::npos) return "(no start)";
  const size_t b = page.find(to, a + from.size());
  if (b == std::string::npos) return "(no end)";
  return page.substr(a + from.size(), b - a - from.size());
}

// Value every recorded prompt returns; it defaults to yes so the "create it ?" question is
// accepted.
int answer = RPT_IDYES;
int Answer(void* owner, const char* text, const char* caption, unsigned flags) {
  texttest::RecordMessage(owner, text, caption, flags);
  return answer;
}

class HtmlExport : public ::testing::Test {
 protected:
  // The seam is bound before the text loads, and answer is reset here because tests change it.
  void SetUp() override {
    Messages().clear();
    answer = RPT_IDYES;
    BindMessageSeam(Answer, nullptr);
    BindHtmlPlatform(HtmlPlatform{});
    CopyBounded(appTitle, sizeof appTitle, "TARVA 8.24");
    LoadTwoLanguages();
  }
  // One test binds a progress lambda that writes through a pointer to its own local vector, so the
  // default platform is restored afterwards.
  void TearDown() override { BindHtmlPlatform(HtmlPlatform{}); }
  texttest::ScratchInstall dirs;
};

// The link colour #FF0000 gives the hover background #FF3030, matching the red row of the hover
// table below. The title colour 0x00FF00 reads the same in both byte orders. The inner border
// 0x0A0B0C is written as #0C0B0A.
TEST_F(HtmlExport, HeadStyleAndTableStartAreExact) {
  const std::string page = BuildHtmlPage(Options("d"), "page3.bmp", 1);
  const std::string head = Crlf(
      "<html>\n<head>\n<meta http-equiv=\"Content-Type\"\ncontent=\"text/html; charset=utf-8\">\n"
      "<meta name=\"keywords\"\ncontent=\"The Holy Koran,The Holy Quran,koran,qur'an,kuran\">\n"
      "<meta name=\"GENERATOR\" content=\"Tarva software\">\n<title>The Holy Qur'an\n"
      "</title>\n<style>\n"
      "BODY { font-family: Verdana,Verdana; font-size: 12pt; font-weight: 700; }\n"
      "TD { font-family: Verdana,Verdana; font-size: 12pt; font-weight: 700; }\n"
      ".text { font-family: Verdana,Verdana; font-size: 12pt; font-weight: 700; }\n"
      "a { font-weight: bold; }\n"
      "A:hover {text-decoration: none; color: #FFFFFF; background: #FF3030; }\n"
      "b { font-family: Courier New,Verdana; font-weight: bold; color: #00FF00; }\n"
      "</style>\n</head>\n"
      "<body background=\"page3.bmp\" bgcolor=\"#302010\" text=\"#FFFFFF\" link=\"#FF0000\" "
      "alink=\"#7F0000\" marginheight=\"0\" marginwidth=\"0\"><table border=\"1\" "
      "cellpadding=\"8\" cellspacing=\"2\" width=\"100%\" bordercolor=\"#030201\" "
      "bordercolordark=\"#0C0B0A\" bordercolorlight=\"#030201\">"
      "<tr><td align=\"left\" valign=\"top\"><font size=\"1\">\n"
      "<a href=\"qindex.html\">Index</a>&nbsp;&nbsp;\n"
      "<a href=\"sura1.html\" title=\"");
  // Only the prefix up to the first chapter link's title is fixed here; the title itself is
  // checked in the link bar test.
  EXPECT_EQ(head, page.substr(0, head.size()));
  const std::string tail = Crlf("<br>\n</td></tr></table><br>\n</body>\n</html>\n");
  // Guards the subtraction below: a page shorter than the tail would wrap the size_t offset and
  // make substr throw.
  ASSERT_GE(page.size(), tail.size());
  EXPECT_EQ(tail, page.substr(page.size() - tail.size()));
}

// The current page's link shows its number in brackets, and the title attribute joins both
// languages' titles with a line break after escaping quotes and angle brackets.
TEST_F(HtmlExport, LinkBarEscapesTitlesAndMarksTheCurrentPage) {
  const std::string sura1 = BuildHtmlPage(Options("d"), "", 1);
  // Both languages' titles, the quote kept inside the attribute.
  EXPECT_NE(std::string::npos,
            sura1.find(Crlf("<a href=\"sura1.html\" title=\"The &quot;Opening&quot; &lt;1&gt;\n"
                            "\xD8\xA7\">[1]</a>&nbsp;\n")));
  EXPECT_NE(std::string::npos,
            sura1.find(Crlf("<a href=\"sura2.html\" title=\"Cow\n\xD8\xB3\">2</a>&nbsp;\n")));
  // Chapters the text does not have still get their links.
  EXPECT_NE(std::string::npos,
            sura1.find(Crlf("<a href=\"sura114.html\" title=\"\">114</a>&nbsp;\n</font>")));

  // On chapter 7 the bracket moves to 7, chapter 1 becomes plain, and Index stays a link.
  const std::string sura7 = BuildHtmlPage(Options("d"), "", 7);
  EXPECT_NE(std::string::npos, sura7.find("\">[7]</a>"));
  EXPECT_EQ(std::string::npos, sura7.find("\">[1]</a>"));
  EXPECT_NE(std::string::npos, sura7.find("\">1</a>"));
  EXPECT_NE(std::string::npos, sura7.find("<a href=\"qindex.html\">Index</a>"));

  // On the index page the bracket goes to Index, and the page still has one link per chapter.
  const std::string index = BuildHtmlPage(Options("d"), "", 0);
  EXPECT_NE(std::string::npos, index.find("<a href=\"qindex.html\">[Index]</a>&nbsp;&nbsp;"));
  int links = 0;
  // Stepping one past each hit stops a hit from being counted twice; 114 means the index page has
  // no other link starting with "sura".
  for (size_t at = 0; (at = index.find("<a href=\"sura", at)) != std::string::npos; ++at) ++links;
  EXPECT_EQ(114, links);
}

TEST_F(HtmlExport, ChapterBodyFollowsTheRecordRules) {
  const std::string page = BuildHtmlPage(Options("d"), "", 1);
  // The link bar's cell has <font size="1"> on the same line as valign="top", so only the body
  // cell matches a start marker that ends in a bare line break. The final "<br>" is taken by the
  // end marker, which is why the last verse shows none.
  const std::string body =
      Between(page, Crlf("<tr><td align=\"left\" valign=\"top\">\n"), Crlf("<br>\n</td></tr>"));
  // Titles and openings centred, separators as line breaks, English verses
  // numbered [1.n], Arabic ones with Arabic-Indic digits after two spaces.
  // The text itself is escaped, so its '<' and '"' stay text.
  EXPECT_EQ(Crlf("<font size=5><b><center>\n"
                 "The &quot;Opening&quot; &lt;1&gt;</center></font></b>\n<br>\n"
                 "<font size=5><b><center>\n\xD8\xA7<br>\n</center></font></b>\n<br>\n"
                 "<font size=3><b><center>\nIn the name</center></font></b>\n<br>\n"
                 "<font size=3><b><center>\n\xD8\xA8<br>\n</center></font></b>\n<br>\n"
                 "[1.1] first<br>\n"
                 "  \xD9\xA1.\xD9\xA1\xD8\xAC<br>\n"
                 "[1.2] second<br>\n"
                 "  \xD9\xA1.\xD9\xA2\xD8\xAF"),
            body);
  // The preamble on the index page has no verse numbers and ends before
  // chapter 1's titles.
  const std::string index = BuildHtmlPage(Options("d"), "", 0);
  // Cut out the same way as the chapter body, from the index page.
  const std::string preamble =
      Between(index, Crlf("<tr><td align=\"left\" valign=\"top\">\n"), Crlf("<br>\n</td></tr>"));
  EXPECT_EQ(0u, preamble.find(Crlf("<font size=5><b><center>\nPreface</center>")));
  EXPECT_EQ(std::string::npos, preamble.find("Opening"));
  EXPECT_EQ(std::string::npos, preamble.find("[0."));
}

// The destination uses backslashes, while the directory in the form uses forward slashes.
TEST_F(HtmlExport, SearchFormAndMarkersOnlyWithTheFlag) {
  HtmlExportOptions o = Options("C:\\www\\html\\quran\\english");
  const std::string plain = BuildHtmlPage(o, "", 1);
  EXPECT_EQ(std::string::npos, plain.find("<form"));
  EXPECT_EQ(std::string::npos, plain.find("SEARCH_ENGINE"));

  o.searchForm = 1;
  o.level = 2;
  const std::string page = BuildHtmlPage(o, "", 1);
  // With level 2 the action climbs three levels and the hidden dir field holds the last three
  // parts of the destination.
  EXPECT_NE(std::string::npos,
            page.find("<font size=\"1\">\r\n<center><form action=\"../../../cgi-bin/qsearch.cgi\" "
                      "method=\"POST\"><input type=\"text\" size=\"30\" name=\"search\"><input "
                      "type=\"hidden\" name=\"dir\" value=\"html/quran/english\">&nbsp;<input "
                      "type=\"submit\" name=\"B1\" value=\"Search Holy Qur'an\"></form></center>"
                      "<a href=\"qindex.html\">"));
  // In source, "\\n" is a backslash and an n, not a line break, so the markers hold those two
  // characters at each end. The sizes confirm it: 41 characters of comment plus 2 + 2 gives 45,
  // and 39 + 4 gives 43.
  const std::string start = "\\n<!-------SEARCH_ENGINE_START // -------->\\n";
  const std::string end = "\\n<!-------SEARCH_ENGINE_END // -------->\\n";
  EXPECT_EQ(45u, start.size());
  EXPECT_EQ(43u, end.size());
  // The start marker sits right after the body cell opens and before the first title; the end
  // marker follows the last Arabic verse and comes before the closing line break.
  EXPECT_NE(std::string::npos,
            page.find("valign=\"top\">\r\n" + start + "<font size=5><b><center>\r\nThe"));
  EXPECT_NE(std::string::npos, page.find("\xD8\xAF" + end + "<br>\r\n</td></tr></table>"));

  // In these cases the action has level + 1 "../" steps. The dir field keeps the last level + 1
  // parts of the destination joined by '/', or the whole path with '/' when there are fewer parts,
  // as level 9 shows.
  struct Case {
    const char* destination;
    int level;
    const char* action;
    const char* dir;
  } cases[] = {
      {"C:\\www\\html\\quran\\english", 0, "../", "english"},
      {"C:\\www\\html\\quran\\english", 2, "../../../", "html/quran/english"},
      {"C:\\www\\html\\quran\\english", 9, "../../../../../../../../../../",
       "C:/www/html/quran/english"},
      {"/srv/www/Quran", 1, "../../", "www/Quran"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.action, SearchFormAction(c.level)) << c.level;
    EXPECT_EQ(c.dir, SearchFormDirectory(c.destination, c.level)) << c.destination;
  }
}

// In this table, pure red 255,0,0 becomes 255,48,48, white becomes 207 in each channel, and black
// becomes 48 in each.
TEST(HtmlPieces, HoverColourAndArabicDigits) {
  struct Hover {
    unsigned r, g, b, hr, hg, hb;
  } hovers[] = {
      {255, 0, 0, 255, 48, 48},       {255, 255, 255, 207, 207, 207}, {40, 200, 200, 40, 152, 152},
      {100, 100, 100, 148, 148, 148}, {250, 50, 51, 255, 98, 99},     {0, 0, 0, 48, 48, 48},
  };
  for (const Hover& h : hovers) {
    // Packs red in the low byte, green next, then blue, the same order as the option colours.
    const uint32_t c = HtmlHoverColor(h.r | h.g << 8 | h.b << 16);
    EXPECT_EQ(h.hr | h.hg << 8 | h.hb << 16, c) << h.r << "," << h.g << "," << h.b;
  }
  // ArabicIndicNumber gives one two-byte digit per decimal digit, up to three digits; 1000 gives
  // an empty string.
  EXPECT_EQ("\xD9\xA0", ArabicIndicNumber(0));
  EXPECT_EQ("\xD9\xA1\xD9\xA1\xD9\xA4", ArabicIndicNumber(114));
  EXPECT_EQ("\xD9\xA9\xD9\xA9\xD9\xA9", ArabicIndicNumber(999));
  EXPECT_EQ("", ArabicIndicNumber(1000));
  // Page 0 is the index page; every other page is named after its chapter number.
  EXPECT_EQ("qindex.html", HtmlPageName(0));
  EXPECT_EQ("sura114.html", HtmlPageName(114));
}

// Only the parent is created, so the export must ask before creating the last directory and then
// make it.
TEST_F(HtmlExport, WritesAllPagesIntoAMixedCaseDestinationItCreates) {
  const std::string destination = dirs.User() + "/Pages/MixedCase";
  fs::create_directories(dirs.User() + "/Pages");
  const std::string withSeparator = destination + "/";  // one trailing separator is dropped
  HtmlExportOptions o = Options(withSeparator.c_str());
  char index[HTML_PATH_SIZE];
  // The index buffer receives the full path of the index page, built on the destination with its
  // trailing separator removed.
  ASSERT_EQ(HTML_OK, ExportHtml(nullptr, o, index, sizeof index));
  // Two messages: the yes/no question about creating the directory, then the closing message with
  // the app title as caption.
  ASSERT_EQ(2u, Messages().size());
  EXPECT_EQ(
      "Destination directory: " + destination + " does not exist!\nDo you want to create it ?",
      Messages()[0].text);
  EXPECT_EQ(RPT_YESNO | RPT_ICONQUESTION, Messages()[0].flags);
  EXPECT_EQ("EllhamduliAllah, Holy Qur'an pages was successfuly created", Messages()[1].text);
  EXPECT_EQ("TARVA 8.24", Messages()[1].caption);
  EXPECT_EQ(destination + "/qindex.html", index);

  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(destination))
    names.push_back(e.path().filename().string());
  // 115 entries: the index page plus 114 chapter pages. No image is copied because the background
  // image is empty.
  EXPECT_EQ(115u, names.size());
  for (int p = 1; p <= 114; ++p)
    EXPECT_TRUE(fs::exists(destination + "/sura" + std::to_string(p) + ".html")) << p;
  EXPECT_FALSE(fs::exists(dirs.User() + "/pages/mixedcase"));
  // The file holds exactly the page.
  const std::vector<uint8_t> bytes = texttest::ReadBytes(destination + "/sura1.html");
  o.destination = destination.c_str();
  // Built with the destination that has no separator, the page in memory matches the written file
  // byte for byte.
  EXPECT_EQ(BuildHtmlPage(o, "", 1), std::string(bytes.begin(), bytes.end()));
}

// The destination already exists here, so there is no prompt. With testOnly set, only the index
// page and chapter 1 are written.
TEST_F(HtmlExport, TestFlagBackgroundImageAndRefusals) {
  const std::string destination = dirs.User() + "/out";
  fs::create_directory(destination);
  const std::string image = dirs.Install() + "/page3.bmp";
  texttest::WriteBytes(image, {'B', 'M', 1, 2});
  HtmlExportOptions o = Options(destination.c_str());
  o.backgroundImage = image.c_str();
  o.testOnly = 1;
  std::vector<std::string> progress;
  // The progress lambda has no captures, so it reaches the local vector through this static
  // pointer.
  static std::vector<std::string>* seen;
  seen = &progress;
  HtmlPlatform platform{};
  platform.showProgress = [](void*, const char* path) { seen->push_back(path); };
  BindHtmlPlatform(platform);
  ASSERT_EQ(HTML_OK, ExportHtml(nullptr, o, nullptr, 0));
  EXPECT_TRUE(fs::exists(destination + "/qindex.html"));
  EXPECT_TRUE(fs::exists(destination + "/sura1.html"));
  EXPECT_FALSE(fs::exists(destination + "/sura2.html"));
  // The image is copied into the destination under its own file name, and pages refer to it by
  // that name alone.
  EXPECT_EQ((std::vector<uint8_t>{'B', 'M', 1, 2}),
            texttest::ReadBytes(destination + "/page3.bmp"));
  const std::vector<uint8_t> page = texttest::ReadBytes(destination + "/sura1.html");
  EXPECT_NE(std::string::npos,
            std::string(page.begin(), page.end()).find("<body background=\"page3.bmp\""));
  // Progress reports each written page in order and then the destination itself.
  EXPECT_EQ((std::vector<std::string>{destination + "/qindex.html", destination + "/sura1.html",
                                      destination}),
            progress);
  EXPECT_EQ(1u, Messages().size());  // only the closing message

  // A missing image stops before any page.
  Messages().clear();
  const std::string other = dirs.User() + "/other";
  fs::create_directory(other);
  o.destination = other.c_str();
  o.backgroundImage = "/no/such/image.bmp";
  EXPECT_EQ(HTML_NO_IMAGE_COPY, ExportHtml(nullptr, o, nullptr, 0));
  ASSERT_EQ(1u, Messages().size());
  EXPECT_EQ("Can't copy background image !!!", Messages()[0].text);
  EXPECT_EQ("/no/such/image.bmp", Messages()[0].caption);
  EXPECT_FALSE(fs::exists(other + "/qindex.html"));

  // Declining to create the destination, or failing to, writes nothing.
  Messages().clear();
  // Answering no to the create question returns HTML_DECLINED and makes no directory.
  answer = RPT_IDNO;
  const std::string missing = dirs.User() + "/missing";
  o.destination = missing.c_str();
  o.backgroundImage = "";
  EXPECT_EQ(HTML_DECLINED, ExportHtml(nullptr, o, nullptr, 0));
  EXPECT_FALSE(fs::exists(missing));
  answer = RPT_IDYES;
  // Neither a nor b exists, so the single-level create fails. The two messages are the question
  // and then the error, whose caption is "(none)".
  const std::string deep = dirs.User() + "/a/b/c";  // one level only is made
  o.destination = deep.c_str();
  Messages().clear();
  EXPECT_EQ(HTML_NO_DIRECTORY, ExportHtml(nullptr, o, nullptr, 0));
  ASSERT_EQ(2u, Messages().size());
  EXPECT_EQ("Can't create directory !!!", Messages()[1].text);
  EXPECT_EQ("(none)", Messages()[1].caption);
}

TEST_F(HtmlExport, DialogChecksAndNothingLoaded) {
  // The first two colours are compared; equal ones are refused only when no background image is
  // given, as the third case shows.
  const uint32_t same[HTML_COLORS] = {5, 5, 0, 0, 0, 0};
  const uint32_t differ[HTML_COLORS] = {5, 6, 0, 0, 0, 0};
  struct Case {
    const char* destination;
    const char* image;
    const uint32_t* colors;
    int level;
    const char* message;
  } cases[] = {
      {"", "", differ, 0, "You must select an directory where to place all HTML files"},
      {"d", "", same, 0, "Background and Text color can not be the same."},
      {"d", "x.bmp", same, 0, nullptr},
      {"d", "", differ, -1, "Can't get directory LEVEL from the combo box"},
      {"d", "", differ, 9, nullptr},
  };
  for (const Case& c : cases) {
    Messages().clear();
    const int result = CheckHtmlChoices(nullptr, c.destination, c.image, c.colors, c.level);
    if (c.message) {
      EXPECT_EQ(HTML_BAD_CHOICE, result);
      ASSERT_EQ(1u, Messages().size());
      EXPECT_EQ(c.message, Messages()[0].text);
      EXPECT_EQ("TARVA 8.24", Messages()[0].caption);
    } else {
      EXPECT_EQ(HTML_OK, result);
      EXPECT_TRUE(Messages().empty());
    }
  }
  // With no text loaded, export stops with HTML_NO_TEXT after a single message.
  ClearLoadedText();
  Messages().clear();
  EXPECT_EQ(HTML_NO_TEXT, ExportHtml(nullptr, Options(dirs.User().c_str()), nullptr, 0));
  EXPECT_EQ(1u, Messages().size());
}

// An empty face gets Arial with height -10 and weight 400, whatever was set before; a named face
// keeps its height.
TEST(HtmlFontDefault, ArialTenWhenTheFaceIsEmpty) {
  HtmlFont font{"", -20, 700};
  ApplyHtmlFontDefault(&font);
  EXPECT_STREQ("Arial", font.faceName);
  EXPECT_EQ(-10, font.height);
  EXPECT_EQ(400, font.weight);
  HtmlFont kept{"Tahoma", -14, 700};
  ApplyHtmlFontDefault(&kept);
  EXPECT_STREQ("Tahoma", kept.faceName);
  EXPECT_EQ(-14, kept.height);
}

}  // namespace
