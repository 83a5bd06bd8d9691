/*
 * Keeps a table of subcommands, which other files add through RegisterCliCommand, and runs the one
 * named by the first argument. The command gets argc - 1 and argv + 1, so its own name sits at
 * argv[0]. With no argument main prints help to stderr and exits 2; --help or -h prints it to
 * stdout and exits 0.
 */
#include <cstdio>
#include <cstring>

#include "cli.h"

namespace {

constexpr int kMaxCommands = 64;

// Function-local so registration from other files' static initialisers never
// sees it unconstructed.
struct Registry {
  const CliCommand* commands[kMaxCommands];
  int count;
};
Registry& Commands() {
  // Starts zero-initialised, with a count of 0, on first use.
  static Registry registry{};
  return registry;
}

void PrintHelp(FILE* out) {
  std::fprintf(out,
               "usage: tarvacli COMMAND [ARGS...]\n"
               "       tarvacli --help\n\n"
               "A command line over the reader's portable code.\n\ncommands:\n");
  const Registry& r = Commands();
  if (r.count == 0) std::fprintf(out, "  (none yet)\n");
  for (int i = 0; i < r.count; ++i)
    std::fprintf(out, "  %s %s\n", r.commands[i]->name, r.commands[i]->usage);
}

}  // namespace

bool RegisterCliCommand(const CliCommand* command) {
  Registry& r = Commands();
  // Once the table holds kMaxCommands entries, further registrations are refused and return false.
  if (r.count >= kMaxCommands) return false;
  r.commands[r.count++] = command;
  return true;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintHelp(stderr);
    return 2;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    PrintHelp(stdout);
    return 0;
  }
  const Registry& r = Commands();
  for (int i = 0; i < r.count; ++i)
    if (!std::strcmp(argv[1], r.commands[i]->name)) return r.commands[i]->run(argc - 1, argv + 1);
  std::fprintf(stderr, "tarvacli: unknown command '%s' (see tarvacli --help)\n", argv[1]);
  return 2;
}
