// tarvacli: subcommands register themselves, one file each, so adding one
// touches no other file.
#pragma once

using CliRun = int (*)(int argc, char** argv);  // argv[0] is the subcommand name

struct CliCommand {
  const char* name;
  const char* usage;  // one line: arguments after the name
  CliRun run;
};

// Keeps a pointer to the command; call from a static object's initialiser.
bool RegisterCliCommand(const CliCommand* command);

// Registers a subcommand from a file's static scope.
#define TARVACLI_COMMAND(var, name, usage, fn) \
  static const CliCommand var{name, usage, fn}; \
  static const bool var##Registered = RegisterCliCommand(&var)
