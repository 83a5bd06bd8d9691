#!/bin/bash
# Writes toolbar.def, the menu and tool bar definition (resource data 5300),
# from the command table in src/chrome/commands.cpp. The build uses the
# committed file; a core test checks it still matches the table, so run
# this after changing the table.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/../.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/gen.cpp" <<'CPP'
#include <cstdio>
#include "chrome/commands.h"
int main() {
  std::vector<uint8_t> bytes = BuildDefinitionBytes();
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 1;
}
CPP
"${CXX:-g++}" -std=c++20 -I"$root/src" "$work/gen.cpp" "$root/src/chrome/commands.cpp" -o "$work/gen"
"$work/gen" >"$here/toolbar.def"
