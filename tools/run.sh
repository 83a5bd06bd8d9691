#!/bin/bash
# Starts the installed program under Wine. Without a display it starts its
# own, takes a screenshot of the main window, prints its path and closes the
# program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

cd "$INSTALL_DIR"
if [ -n "${DISPLAY:-}" ]; then
  register_install_dir
  exec env HOME="$TARVA_WINE_HOME" wine "$INSTALL_DIR/tarva.exe"
fi

trap stop_display EXIT
start_display
register_install_dir
HOME="$TARVA_WINE_HOME" wine "$INSTALL_DIR/tarva.exe" &
pid=$!
if ! window=$(timeout 60 xdotool search --sync --name '^TARVA 8\.24$' | head -n 1) || [ -z "$window" ]; then
  echo "run: the main window did not appear" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
sleep 2  # let it finish painting
shot="$BUILD/screenshot.png"
import -window root "$shot"
echo "screenshot: $shot"
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 >/dev/null 2>&1 || true
rc=0
for _ in $(seq 1 150); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "run: the program did not close; stopping it" >&2
  kill "$pid" 2>/dev/null || true
  rc=1
fi
wait "$pid" 2>/dev/null || rc=$?
exit "$rc"
