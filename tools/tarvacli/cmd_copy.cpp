// copy: the text the program copies, saves or prints, as its UTF-8 file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/copytext.h"
#include "app/settings.h"
#include "cli.h"
#include "text/textdb.h"

bool LoadForFind(const char* install, const std::vector<const char*>& files);

namespace {

// Returns 2 for a usage error, 1 when loading, finding the range or writing fails, and 0 once the
// whole text has reached standard output. An option that needs a value but comes last gets no
// match for its name, so it falls through to the unknown-option branch.
int RunCopy(int argc, char** argv) {
  const char* install = nullptr;
  int scope = -1;
  int chapter = 1;
  int emptyLine = 0;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--install") && i + 1 < argc) {
      install = argv[++i];
    } else if (!std::strcmp(argv[i], "--scope") && i + 1 < argc) {
      ++i;
      // Any other word leaves scope at -1, so `--scope page` is rejected by the check after the
      // loop.
      if (!std::strcmp(argv[i], "whole")) scope = SCOPE_WHOLE;
      if (!std::strcmp(argv[i], "chapter")) scope = SCOPE_CHAPTER;
    } else if (!std::strcmp(argv[i], "--chapter") && i + 1 < argc) {
      // atoi gives 0 for text that is not a number; the chapter is not range-checked here, so
      // TextScopeRange decides.
      chapter = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--empty-line") && i + 1 < argc) {
      emptyLine = std::atoi(argv[++i]) ? 1 : 0;
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      std::fprintf(stderr, "tarvacli: unknown option %s\n", argv[i]);
      return 2;
    } else {
      // A lone "-" or a word with one dash is taken as a file name.
      files.push_back(argv[i]);
    }
  }
  if (!install || scope < 0) {
    std::fprintf(stderr, "tarvacli: --install DIR and --scope whole|chapter are needed\n");
    return 2;
  }
  emptyLineBetweenVerses = emptyLine;
  if (!LoadForFind(install, files)) return 1;
  // TextScopeRange is given no chapter, only the scope, so the chapter is passed through
  // settings.shownChapter before the call.
  settings.shownChapter = chapter;
  uint32_t begin = 0, end = 0;
  if (!TextScopeRange(scope, &begin, &end)) {
    std::fprintf(stderr, "tarvacli: chapter %d has no text to copy\n", chapter);
    return 1;
  }
  std::vector<uint8_t> bytes;
  FormatTextRange(begin, end, false, &bytes);
  // An empty range writes nothing; 0 == 0 counts as written, and the exit code then depends only
  // on the flush.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

TARVACLI_COMMAND(copyCommand, "copy",
                 "--install DIR --scope whole|chapter [--chapter C] [--empty-line 0|1] FILE...  "
                 "(the UTF-8 text file of a save or print, on standard output)",
                 RunCopy);
