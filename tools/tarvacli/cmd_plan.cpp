// plan: the thirty-day reading plan's rows for a language of loaded texts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/settings.h"
#include "cli.h"
#include "find/plan.h"

// In cmd_search.cpp.
bool LoadForFind(const char* install, const std::vector<const char*>& files);

namespace {

// Options may come in any order among the file names, and an argument starting with a single dash
// is taken as a file. Any other double-dash word is refused with status 2.
int RunPlan(int argc, char** argv) {
  const char* install = nullptr;
  int slot = -1;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--install") && i + 1 < argc) {
      install = argv[++i];
    } else if (!std::strcmp(argv[i], "--lang") && i + 1 < argc) {
      // --lang is an index into the files in the order given; atoi reads non-numeric text as 0.
      slot = std::atoi(argv[++i]);
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      std::fprintf(stderr, "tarvacli: unknown option %s\n", argv[i]);
      return 2;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (!install) {
    std::fprintf(stderr, "tarvacli: --install DIR is needed\n");
    return 2;
  }
  if (slot < 0 || slot >= static_cast<int>(files.size())) {
    std::fprintf(stderr, "tarvacli: --lang must name one of the files\n");
    return 2;
  }
  if (!LoadForFind(install, files)) return 1;
  // The plan language is set only after loading, and ComputeDayMarks reads it. A shortfall of
  // marks is reported, but all PLAN_DAYS rows are still printed and the status stays 0.
  settings.planLanguage = slot;
  if (ComputeDayMarks() < PLAN_DAYS)
    std::fprintf(stderr, "tarvacli: fewer than %d marks could be made\n", PLAN_DAYS);
  // Each day's row is formatted into this 64-byte buffer.
  char row[64];
  for (int day = 0; day < PLAN_DAYS; ++day) {
    FormatDayRow(day, row, sizeof row);
    std::printf("%s\n", row);
  }
  return 0;
}

}  // namespace

TARVACLI_COMMAND(planCommand, "plan", "--install DIR --lang SLOT FILE...  (the 30 day rows)",
                 RunPlan);
