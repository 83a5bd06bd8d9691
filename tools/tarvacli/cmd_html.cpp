// export-html: the loaded languages exported as the 115 linked pages.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/appstate.h"
#include "cli.h"
#include "publish/htmlexport.h"
#include "text/catalog.h"
#include "text/textdb.h"

namespace {

namespace fs = std::filesystem;

// The loader expands its copies into the user data folder: a private one,
// removed when done.
class ScratchFolder {
 public:
  // Tries up to 16 random names under the temporary directory. create_directory returns false when
  // a name already exists, so a collision moves on to the next attempt. If every attempt fails,
  // path_ stays empty, and RunHtml checks for that.
  ScratchFolder() {
    std::error_code ec;
    std::random_device random;
    for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
      fs::path p = fs::temp_directory_path(ec) / ("tarvacli-html-" + std::to_string(random()));
      if (!ec && fs::create_directory(p, ec)) path_ = p.string();
    }
  }
  // Removes the folder and everything the loader expanded into it; errors are ignored because this
  // runs in a destructor.
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Exits with 2 for a usage error, 1 when setup, loading or the export fails, and 0 after printing
// the path of the index page.
int RunHtml(int argc, char** argv) {
  const char* install = nullptr;
  const char* out = nullptr;
  int testOnly = 0;
  int level = -1;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--install") && i + 1 < argc) {
      install = argv[++i];
    } else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
      out = argv[++i];
    } else if (!std::strcmp(argv[i], "--search-form") && i + 1 < argc) {
      // The level as the dialog lists it, LEVEL 1 to LEVEL 10.
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      // The level is stored zero-based, so "3" becomes 2. Text that is not a number, or a value
      // outside 1 to HTML_LEVELS, is stored as HTML_LEVELS, and the check after the loop rejects
      // that value.
      level = *end || value < 1 || value > HTML_LEVELS ? HTML_LEVELS : static_cast<int>(value) - 1;
    } else if (!std::strcmp(argv[i], "--test")) {
      testOnly = 1;
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      std::fprintf(stderr, "tarvacli: unknown option %s\n", argv[i]);
      return 2;
    } else {
      files.push_back(argv[i]);
    }
  }
  // The file count must fit the loaded slots; `MAX_SLOTS` bounds the loop below that fills
  // loadedSlots.
  if (!install || !out || files.empty() || files.size() > MAX_SLOTS) {
    std::fprintf(stderr, "tarvacli: --install DIR, --out DIR and one to four files are needed\n");
    return 2;
  }
  if (level >= HTML_LEVELS) {
    std::fprintf(stderr, "tarvacli: the search level is 1 to 10\n");
    return 2;
  }
  ScratchFolder scratch;
  // A folder that could not be made, or a path that CopyBounded will not fit in its buffer, ends
  // the command before anything is loaded.
  if (scratch.path().empty() || !CopyBounded(installDirectory, sizeof installDirectory, install) ||
      !CopyBounded(userDataDirectory, sizeof userDataDirectory, scratch.path().c_str())) {
    std::fprintf(stderr, "tarvacli: no scratch folder, or a path too long\n");
    return 1;
  }
  loadedCount = 0;
  for (const char* name : files) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(fs::path(install) / "qtext" / name, ec);
    // A file that cannot be sized is still described, with size 0; this loop reports no error for
    // it, so the outcome is left to LoadTexts.
    DescribeFile(name, ec ? 0 : static_cast<uint32_t>(size), &loadedSlots[loadedCount]);
    ++loadedCount;
  }
  const int load = LoadTexts(nullptr, 0);
  if (load != LOAD_OK) {
    std::fprintf(stderr, "tarvacli: load result %d\n", load);
    return 1;
  }

  // Value-initialised, so every field not set below starts at zero or null.
  HtmlExportOptions options{};
  options.destination = out;
  options.backgroundImage = "";
  // The command's default look: dark text on a pale page, blue links, green
  // titles (the program's own defaults are all black until the reader
  // chooses, which the dialog refuses).
  const uint32_t colors[HTML_COLORS] = {0xF0FAFF, 0x202020, 0x993300, 0x006600, 0x808080, 0xC0C0C0};
  for (int i = 0; i < HTML_COLORS; ++i) options.colors[i] = colors[i];
  // The search form appears only when `--search-form` was given; without it, level stays -1 and
  // options.level is set to 0.
  options.searchForm = level >= 0;
  options.level = level >= 0 ? level : 0;
  options.testOnly = testOnly;
  ApplyHtmlFontDefault(&options.font);
  char index[HTML_PATH_SIZE];
  // On success, ExportHtml fills index with a path, which is printed as the command's only output.
  const int result = ExportHtml(nullptr, options, index, sizeof index);
  if (result != HTML_OK) return 1;
  std::printf("%s\n", index);
  return 0;
}

}  // namespace

TARVACLI_COMMAND(htmlCommand, "export-html",
                 "--install DIR --out DIR [--search-form LEVEL 1-10] [--test] FILE...  (writes "
                 "qindex.html and sura1..114.html)",
                 RunHtml);
