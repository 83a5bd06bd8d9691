#!/bin/bash
# Times the text view under Wine: laying out chapter 2 in four languages and
# rendering pages into the surface, with the installed fonts and Uniscribe.
# Needs the win64 build and the installation (tools/install.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
[ -x "$BUILD/win64/win_tests.exe" ] || { echo "build win64 first" >&2; exit 1; }
[ -d "$INSTALL_DIR/qtext" ] || { echo "run tools/install.sh first" >&2; exit 1; }
start_display
trap stop_display EXIT
TARVA_INSTALL_DIR="$INSTALL_DIR" TARVA_VIEW_BENCH=1 \
  "$TARVA_ROOT/tests/win/wine-run.sh" "$BUILD/win64/win_tests.exe" \
  --gtest_filter='ViewBench.*' | grep -E "ms|FAILED|SKIPPED"
