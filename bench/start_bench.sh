#!/bin/bash
# Times the program's start under Wine, from starting tarva.exe to its first
# painted page, against a program that only opens a window (the platform
# floor), in the same warm Wine session. Needs the win64 build and the
# installation (tools/install.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
[ -x "$BUILD/win64/floor.exe" ] || { echo "build win64 first" >&2; exit 1; }
[ -d "$INSTALL_DIR/qtext" ] || { echo "run tools/install.sh first" >&2; exit 1; }
runs="${1:-7}"
start_display
trap stop_display EXIT
register_install_dir
win() { HOME="$TARVA_WINE_HOME" winepath -w "$1" 2>/dev/null; }
"$TARVA_ROOT/tests/win/wine-run.sh" "$BUILD/win64/win_tests.exe" --child time-start \
  "$(win "$INSTALL_DIR/tarva.exe")" "$(win "$BUILD/win64/floor.exe")" "$runs"
