#pragma once

#include <windows.h>

#include <string>

// Runs a named scenario in this process (argv[0] is its name).
int RunChildScenario(int argc, char** argv);
// The probes of end-to-end scripts (tests/win/probes.cpp); 99 when argv[0]
// names none of them.
int RunProbeScenario(int argc, char** argv);

struct ChildResult {
  DWORD exitCode = 0xFFFFFFFF;
  bool started = false;
};

// Starts this test program with "--child args", calls onRunning while it
// runs (with its process id), and waits for it to end.
ChildResult RunChild(const std::string& args, void (*onRunning)(DWORD pid, void* ctx), void* ctx);
