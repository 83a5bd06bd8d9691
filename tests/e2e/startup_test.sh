#!/bin/bash
# The installed program starts under Wine with its main window, finds its
# user data folder through AppPath, and a close ends it with exit code 0.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs the test display"; exit 1; }

register_install_dir
temp=$(wine_temp_dir)
data="$temp/6414A3D7-5DDF-4505-9960-E4FFCF45E7EE/Tarva"
rm -rf "$temp/6414A3D7-5DDF-4505-9960-E4FFCF45E7EE"

trap kill_program EXIT
start_program

probe=$(probe probe-window)
echo "$probe"
grep -qx 'title=TARVA 8.24' <<<"$probe"
if grep -qx 'zoomed=0' <<<"$probe"; then
  grep -qx 'size=700x500' <<<"$probe" || { echo "expected 700 x 500"; exit 1; }
fi
[ -d "$data" ] || { echo "no user data folder at $data"; exit 1; }

close_program
trap - EXIT
