#!/bin/bash
# A word typed into the search box is found (Find), stepped to (Next) and
# kept as a search key (Add). After a restart the key row is still in the
# chapter list, the key file holds it, and opening the row puts the same
# words back into the search box and shows the case.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs the test display"; exit 1; }
field() { sed -n "s/^$1=//p" <<<"$2" | tr -d '\r'; }

register_install_dir
temp=$(wine_temp_dir)
root="$temp/6414A3D7-5DDF-4505-9960-E4FFCF45E7EE"
data="$root/Tarva"
rm -rf "$root"
shots="$BUILD/test-shots"
mkdir -p "$shots"

trap kill_program EXIT
wait_for() {  # wait_for PATTERN: the probe's output matches
  local out
  for _ in $(seq 1 40); do
    out=$(probe probe-find)
    grep -qE "$1" <<<"$out" && { echo "$out"; return 0; }
    sleep 0.25
  done
  echo "$out"
  return 1
}

start_program
probe command 5500  # list view: the list runs down the side
wait_for '^rows=115' >/dev/null || { echo "the chapter list has no 115 rows"; exit 1; }
# The English translation is the second loaded language: Change makes it
# the search language.
probe command 5254
sleep 1

read -r left top right bottom <<<"$(field list "$(probe probe-find)")"
# The search box sits right above the list; type into it.
xdotool mousemove --sync $((left + 20)) $((top - 8)) click 1
xdotool type --delay 40 'mercy'
sleep 0.3
probe command 5251  # Find (which shows the first case itself)
status=
for _ in $(seq 1 40); do
  status=$(probe probe-status)
  grep -q 'Searching case: 1 out of' <<<"$status" && break
  sleep 0.25
done
echo "after Find: $status"
grep -q 'Searching case: 1 out of' <<<"$status" || { echo "Find showed no first case"; exit 1; }
probe command 5253  # Next
sleep 1
status=$(probe probe-status)
echo "after Next: $status"
grep -q 'Searching case: 2 out of' <<<"$status" || { echo "Next did not step on"; exit 1; }
import -window root "$shots/search-mercy.png"
probe command 5255  # Add
after=$(wait_for '^rows=116') || { echo "Add made no key row: $after"; exit 1; }
close_program

isv="$data/default.isv"
[ -f "$isv" ] || { echo "no key file at $isv"; exit 1; }
# Magic 16382, one record.
header=$(od -An -tu4 -N8 "$isv" | tr -s ' ')
echo "key file header:$header"
[ "$header" = " 16382 1" ] || { echo "the key file does not hold one key"; exit 1; }

start_program  # the search language and list view were kept in the settings
out=$(wait_for '^rows=116') || { echo "the key row is gone after the restart: $out"; exit 1; }
probe open-row 115
out=$(wait_for '^box=.+') || true
echo "$out"
box=$(field box "$out")
shopt -s nocasematch
[[ "$box" == "mercy" ]] || { echo "opening the key row gave '$box', not the found word"; exit 1; }
shopt -u nocasematch
import -window root "$shots/search-key-reopened.png"
close_program
trap - EXIT
# Saved again over the old file: still the one key, and no new file left.
[ "$(od -An -tu4 -N8 "$isv" | tr -s ' ')" = " 16382 1" ] || { echo "the key was lost"; exit 1; }
[ ! -e "$isv.new" ] || { echo "the new key file was not put in place"; exit 1; }
echo "ok"
