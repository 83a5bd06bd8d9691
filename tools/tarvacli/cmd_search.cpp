// search: the word search over loaded texts, one line per case.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/appstate.h"
#include "app/settings.h"
#include "cli.h"
#include "find/search.h"
#include "text/catalog.h"
#include "text/textdb.h"
#include "text/utf8.h"

namespace fs = std::filesystem;

// Loads files of install/qtext as the loaded slots through copies in a
// private folder that is removed again. Shared with cmd_plan.cpp.
bool LoadForFind(const char* install, const std::vector<const char*>& files) {
  // Accepts 1 to MAX_SLOTS files, one per loaded slot.
  if (files.empty() || files.size() > MAX_SLOTS) {
    std::fprintf(stderr, "tarvacli: give one to four database files\n");
    return false;
  }
  std::error_code ec;
  std::random_device random;
  fs::path scratch;
  // Up to 16 random names are tried; create_directory returns false when the name already exists,
  // so a clash just tries another.
  for (int attempt = 0; attempt < 16 && scratch.empty(); ++attempt) {
    fs::path p = fs::temp_directory_path(ec) / ("tarvacli-find-" + std::to_string(random()));
    if (!ec && fs::create_directory(p, ec)) scratch = p;
  }
  if (scratch.empty()) {
    std::fprintf(stderr, "tarvacli: no scratch folder\n");
    return false;
  }
  // The loader takes its paths from these global buffers; the scratch folder stands in as the user
  // data directory.
  bool ok = CopyBounded(installDirectory, sizeof installDirectory, install) &&
            CopyBounded(userDataDirectory, sizeof userDataDirectory, scratch.string().c_str());
  if (!ok) std::fprintf(stderr, "tarvacli: path too long\n");
  loadedCount = 0;
  // A file whose size cannot be read is described with size 0; loadedCount ends as the number of
  // slots described.
  for (size_t i = 0; ok && i < files.size(); ++i) {
    const uintmax_t size = fs::file_size(fs::path(install) / "qtext" / files[i], ec);
    DescribeFile(files[i], ec ? 0 : static_cast<uint32_t>(size), &loadedSlots[loadedCount++]);
  }
  if (ok) {
    const int result = LoadTexts(nullptr, 0);
    if (result != LOAD_OK) std::fprintf(stderr, "tarvacli: load result %d\n", result);
    ok = result == LOAD_OK;
  }
  // The scratch folder is removed whether or not loading succeeded.
  fs::remove_all(scratch, ec);
  return ok;
}

namespace {

int RunSearch(int argc, char** argv) {
  const char* install = nullptr;
  int slot = -1;
  int chapter = -1;
  int options[4] = {};
  std::vector<const char*> files;
  int i = 1;
  // Options are read up to "--", and everything after it is joined with single spaces into the
  // search words. Without "--" the words stay empty, which gives the usage error.
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (!std::strcmp(argv[i], "--install") && i + 1 < argc) {
      install = argv[++i];
    } else if (!std::strcmp(argv[i], "--lang") && i + 1 < argc) {
      slot = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--chapter") && i + 1 < argc) {
      chapter = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--case")) {
      options[OPTION_CASE_SENSITIVE] = 1;
    } else if (!std::strcmp(argv[i], "--near")) {
      options[OPTION_NEAR] = 1;
    } else if (!std::strcmp(argv[i], "--word")) {
      options[OPTION_WORD_SENSITIVE] = 1;
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      std::fprintf(stderr, "tarvacli: unknown option %s\n", argv[i]);
      return 2;
    } else {
      files.push_back(argv[i]);
    }
  }
  std::string words;
  for (++i; i < argc; ++i) words += (words.empty() ? "" : " ") + std::string(argv[i]);
  if (!install || words.empty()) {
    std::fprintf(stderr, "tarvacli: --install DIR and words after -- are needed\n");
    return 2;
  }
  if (slot < 0 || slot >= static_cast<int>(files.size())) {
    std::fprintf(stderr, "tarvacli: --lang must name one of the files (0-%d)\n",
                 static_cast<int>(files.size()) - 1);
    return 2;
  }
  if (!LoadForFind(install, files)) return 1;

  // The first call, with no buffer, only counts UTF-16 units. The limit leaves room for the
  // terminator written at searchText[units].
  const int units = Utf8ToUtf16(nullptr, 0, words.c_str(), static_cast<int>(words.size()));
  if (units < 1 || units > SEARCH_TEXT_UNITS - 1) {
    std::fprintf(stderr, "tarvacli: the words must be 1 to %d characters\n", SEARCH_TEXT_UNITS - 1);
    return 2;
  }
  Utf8ToUtf16(settings.searchText, SEARCH_TEXT_UNITS - 1, words.c_str(),
              static_cast<int>(words.size()));
  settings.searchText[units] = 0;
  settings.searchLanguage = static_cast<int8_t>(slot);
  // The four options are copied before the chapter flag is set, so the copy cannot clear it.
  for (int k = 0; k < 4; ++k) settings.searchOptions[k] = options[k];
  if (chapter >= 0) {
    settings.searchOptions[OPTION_CURRENT_CHAPTER] = 1;
    settings.shownChapter = chapter;
  }

  // FindCases works from the settings filled in above and leaves its results in caseTable.
  FindCases();
  for (int c = 0; c < caseTable.count; ++c) {
    const CaseRecord& r = caseTable.cases[c];
    std::printf("%u\t%u\t%u\t%u\t%u\n", r.chapter, r.verse, r.position, r.lineOffset, r.length);
  }
  std::printf("found=%d\n", static_cast<int>(caseTable.count));
  return 0;
}

}  // namespace

TARVACLI_COMMAND(searchCommand, "search",
                 "--install DIR --lang SLOT [--case] [--near] [--word] [--chapter C] FILE... -- "
                 "WORDS  (chapter, verse, position, offset, length per case; then found=N)",
                 RunSearch);
