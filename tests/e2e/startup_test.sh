#!/bin/bash
# The installed program starts under Wine with its main window, finds its
# user data folder through AppPath, and a close ends it with exit code 0.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/env.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs the test display"; exit 1; }

register_install_dir
temp=$(wine_temp_dir)
data="$temp/6414A3D7-5DDF-4505-9960-E4FFCF45E7EE/Tarva"
rm -rf "$temp/6414A3D7-5DDF-4505-9960-E4FFCF45E7EE"

cd /tmp  # not the installation: the directories must come from the registry
tw "$INSTALL_DIR/tarva.exe" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 60 xdotool search --sync --name '^TARVA 8\.24$' | head -n 1)
[ -n "$window" ] || { echo "no window titled TARVA 8.24"; exit 1; }

probe=$("$TARVA_ROOT/tests/win/wine-run.sh" "$BUILD/win64/win_tests.exe" --child probe-window)
echo "$probe"
grep -qx 'title=TARVA 8.24' <<<"$probe"
if grep -qx 'zoomed=0' <<<"$probe"; then
  grep -qx 'size=700x500' <<<"$probe" || { echo "expected 700 x 500"; exit 1; }
fi
[ -d "$data" ] || { echo "no user data folder at $data"; exit 1; }

xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
for _ in $(seq 1 150); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
rc=0
wait "$pid" || rc=$?
trap - EXIT
echo "exit code $rc"
[ "$rc" -eq 0 ]
