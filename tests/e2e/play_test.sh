#!/bin/bash
# Play from the tool bar plays the first entry of the play list, and the
# status bar shows its time text; Next goes on to the second entry.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs the test display"; exit 1; }

register_install_dir
first=$(sed -n 3p "$INSTALL_DIR/sound/default.lst" | tr -d '\r')
second=$(sed -n 4p "$INSTALL_DIR/sound/default.lst" | tr -d '\r')
[ -n "$first" ] || { echo "no first entry in default.lst"; exit 1; }
trap kill_program EXIT
start_program

read -r left top right bottom <<<"$(probe probe-toolbar)"
y=$((top + 25))
# A right double-click shows the groups; Sound is the fifth, Play the first
# button of its list.
xdotool mousemove "$((left + 30))" "$y" click --repeat 2 --delay 80 3
sleep 0.5
xdotool mousemove "$((left + 4 * 62 + 30))" "$y" click 1
sleep 0.5
xdotool mousemove "$((left + 30))" "$y" click 1

status=
for _ in $(seq 1 40); do
  status=$(probe probe-status)
  # "00:00:01 -> 00:00:25": elapsed and total time of the recitation.
  if grep -qE '[0-9]{2}:[0-9]{2}:[0-9]{2} -> [0-9]{2}:[0-9]{2}:[0-9]{2}' <<<"$status"; then break; fi
  sleep 0.5
done
echo "status: $status"
grep -qF "$first" <<<"$status" || { echo "the first entry ($first) is not shown"; exit 1; }
grep -qE '[0-9]{2}:[0-9]{2}:[0-9]{2} -> [0-9]{2}:[0-9]{2}:[0-9]{2}' <<<"$status" ||
  { echo "no time text in the status bar"; exit 1; }

# Next is the fourth button of the Sound list.
xdotool mousemove "$((left + 3 * 62 + 30))" "$y" click 1
for _ in $(seq 1 40); do
  status=$(probe probe-status)
  grep -qF "$second" <<<"$status" && grep -q Playing <<<"$status" && break
  sleep 0.5
done
echo "after Next: $status"
grep -qF "$second" <<<"$status" || { echo "Next did not open the second entry ($second)"; exit 1; }
grep -q Playing <<<"$status" || { echo "the second entry does not play"; exit 1; }

close_program
trap - EXIT
