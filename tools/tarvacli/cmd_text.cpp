// load, verse, compress, expand: the text database from the command line.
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
#include "text/catalog.h"
#include "text/szdd.h"
#include "text/textdb.h"
#include "text/utf8.h"

namespace {

namespace fs = std::filesystem;

// A private folder for the expanded copies, removed when done.
class ScratchDir {
 public:
  // Tries up to 16 random names under the temp directory. path_ stays empty if every attempt
  // fails, and LoadFiles checks for that.
  ScratchDir() {
    std::error_code ec;
    std::random_device random;
    for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
      fs::path p = fs::temp_directory_path(ec) / ("tarvacli-" + std::to_string(random()));
      if (!ec && fs::create_directory(p, ec)) path_ = p.string();
    }
  }
  // Removes the folder and everything in it, ignoring errors.
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct LoadArgs {
  const char* install = nullptr;
  int emptyLine = -1;
  bool dump = false;
  std::vector<const char*> files;
};

// fixedTail is the number of trailing arguments kept out of the option scan, such as CHAPTER VERSE
// for RunVerse; those are read by the caller.
bool ParseLoadArgs(int argc, char** argv, int fixedTail, LoadArgs* args) {
  int i = 1;
  for (; i < argc - fixedTail; ++i) {
    if (!std::strcmp(argv[i], "--install") && i + 1 < argc) {
      args->install = argv[++i];
    } else if (!std::strcmp(argv[i], "--empty-line") && i + 1 < argc) {
      args->emptyLine = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--dump")) {
      args->dump = true;
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      std::fprintf(stderr, "tarvacli: unknown option %s\n", argv[i]);
      return false;
    } else {
      args->files.push_back(argv[i]);
    }
  }
  if (!args->install) {
    std::fprintf(stderr, "tarvacli: --install DIR is needed\n");
    return false;
  }
  if (args->files.empty() || args->files.size() > MAX_SLOTS) {
    std::fprintf(stderr, "tarvacli: give one to four database files\n");
    return false;
  }
  return true;
}

// Loads the named files of DIR/qtext as the loaded slots, through copies in a
// scratch folder. Returns the load result, or -1 when it could not start.
int LoadFiles(const LoadArgs& args, const ScratchDir& scratch) {
  if (scratch.path().empty()) {
    std::fprintf(stderr, "tarvacli: no scratch folder\n");
    return -1;
  }
  if (!CopyBounded(installDirectory, sizeof installDirectory, args.install) ||
      !CopyBounded(userDataDirectory, sizeof userDataDirectory, scratch.path().c_str())) {
    std::fprintf(stderr, "tarvacli: path too long\n");
    return -1;
  }
  // The empty-line setting is changed only when --empty-line was given; otherwise it keeps its
  // current value.
  if (args.emptyLine >= 0) emptyLineBetweenVerses = args.emptyLine;
  loadedCount = 0;
  for (const char* name : args.files) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(fs::path(args.install) / "qtext" / name, ec);
    // Each slot is described and given a default font before loadedCount moves on. A size that
    // cannot be read becomes 0.
    DescribeFile(name, ec ? 0 : static_cast<uint32_t>(size), &loadedSlots[loadedCount]);
    MakeDefaultFont(loadedSlots[loadedCount], &slotFonts[loadedCount]);
    ++loadedCount;
  }
  const int result = LoadTexts(nullptr, 0);
  if (result != LOAD_OK) std::fprintf(stderr, "tarvacli: load result %d\n", result);
  return result;
}

// Converts in two passes: the first call counts the UTF-8 bytes, the second fills a string of
// exactly that size.
std::string ToUtf8(const uint16_t* units, uint32_t length) {
  std::string out;
  if (!length) return out;
  const int needed = Utf16ToUtf8(nullptr, 0, units, static_cast<int>(length));
  out.resize(static_cast<size_t>(needed));
  Utf16ToUtf8(out.data(), needed, units, static_cast<int>(length));
  return out;
}

int RunLoad(int argc, char** argv) {
  LoadArgs args;
  if (!ParseLoadArgs(argc, argv, 0, &args)) return 2;
  ScratchDir scratch;
  // scratch outlives the load, and its destructor removes the folder when RunLoad returns.
  const int result = LoadFiles(args, scratch);
  if (result != LOAD_OK) return 1;
  std::printf("chapters=%u length=%u\n", chapterCount, loadedTextLength);
  for (int s = 0; s < loadedCount; ++s) std::printf("slot %d chars=%u\n", s, charCount[s]);
  if (args.dump) {
    TextRecord r;
    // Records start at HEADER_HQLINE, and each next one lies length + 1 + HEADER_HQLINE further
    // on; the walk stops at the first offset ReadRecord rejects.
    for (uint32_t at = HEADER_HQLINE; ReadRecord(at, &r); at += r.length + 1 + HEADER_HQLINE) {
      std::printf("%u\t%u\t%u\t%u\t%u\t%u\t%s\n", r.offset, r.kind, r.slot, r.chapter, r.verse,
                  r.line, ToUtf8(loadedText + r.offset, r.length).c_str());
    }
  }
  return 0;
}

int RunVerse(int argc, char** argv) {
  // Needs at least three arguments after the command name: the file, CHAPTER and VERSE; --install
  // is enforced by ParseLoadArgs.
  if (argc < 4) return 2;
  LoadArgs args;
  // A verse is looked up in exactly one loaded file.
  if (!ParseLoadArgs(argc, argv, 2, &args) || args.files.size() != 1) return 2;
  const unsigned chapter = static_cast<unsigned>(std::atoi(argv[argc - 2]));
  const unsigned verse = static_cast<unsigned>(std::atoi(argv[argc - 1]));
  ScratchDir scratch;
  if (LoadFiles(args, scratch) != LOAD_OK) return 1;
  TextRecord r;
  // Only the first record matching kind, chapter and verse is printed.
  for (uint32_t at = HEADER_HQLINE; ReadRecord(at, &r); at += r.length + 1 + HEADER_HQLINE) {
    if (r.kind == KIND_VERSE && r.chapter == chapter && r.verse == verse) {
      std::printf("%s\n", ToUtf8(loadedText + r.offset, r.length).c_str());
      return 0;
    }
  }
  std::fprintf(stderr, "tarvacli: no verse %u:%u\n", chapter, verse);
  return 1;
}

int RunCompress(int argc, char** argv) {
  // argc 3 is IN OUT, and argc 5 adds --missing CHAR after them. Without it, missing stays 0.
  if (argc != 3 && argc != 5) return 2;
  char missing = 0;
  if (argc == 5) {
    if (std::strcmp(argv[3], "--missing") != 0 || std::strlen(argv[4]) != 1) return 2;
    missing = argv[4][0];
  }
  std::vector<uint8_t> in, out;
  if (!ReadWholeFile(argv[1], &in)) {
    std::fprintf(stderr, "tarvacli: cannot read %s\n", argv[1]);
    return 1;
  }
  if (SzddCompress(in.data(), in.size(), missing, &out) != SZDD_OK ||
      !WriteWholeFile(argv[2], out.data(), out.size())) {
    std::fprintf(stderr, "tarvacli: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

int RunExpand(int argc, char** argv) {
  if (argc != 3) return 2;
  const int result = SzddExpandFile(argv[1], argv[2]);
  if (result != EXPAND_OK) std::fprintf(stderr, "tarvacli: expand result %d\n", result);
  // Any expand result other than EXPAND_OK gives status 1, after the code is printed.
  return result == EXPAND_OK ? 0 : 1;
}

}  // namespace

TARVACLI_COMMAND(loadCommand, "load",
                 "--install DIR [--empty-line 0|1] [--dump] FILE...  (dump: text offset, kind, "
                 "slot, chapter, verse, line, text)",
                 RunLoad);
TARVACLI_COMMAND(verseCommand, "verse", "--install DIR FILE CHAPTER VERSE", RunVerse);
TARVACLI_COMMAND(compressCommand, "compress", "IN OUT [--missing CHAR]  (SZDD)", RunCompress);
TARVACLI_COMMAND(expandCommand, "expand", "IN OUT  (SZDD, or a plain copy)", RunExpand);
