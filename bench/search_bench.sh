#!/bin/bash
# Times the two-word search under Wine, through CompareStringW, over
# ARABICNT, ENG_Q, LATIN and URDU with ENG_Q searched; then the same search
# natively (tarva_bench). Needs the win64 and native builds and the
# installation (tools/install.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
[ -x "$BUILD/win64/win_tests.exe" ] || { echo "build win64 first" >&2; exit 1; }
[ -d "$INSTALL_DIR/qtext" ] || { echo "run tools/install.sh first" >&2; exit 1; }
if [ -x "$BUILD/native/tarva_bench" ]; then
  echo "native:"
  TARVA_INSTALL_DIR="$INSTALL_DIR" "$BUILD/native/tarva_bench" --benchmark_filter=TwoWordSearch |
    grep -E "TwoWordSearch|ERROR"
fi
start_display
trap stop_display EXIT
echo "Wine (CompareStringW):"
TARVA_INSTALL_DIR="$INSTALL_DIR" TARVA_SEARCH_BENCH=1 \
  "$TARVA_ROOT/tests/win/wine-run.sh" "$BUILD/win64/win_tests.exe" \
  --gtest_filter='SearchBench.*' | grep -E "ms|FAILED|SKIPPED"
