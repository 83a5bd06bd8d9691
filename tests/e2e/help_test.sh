#!/bin/bash
# The help window opens on its topic from the Help command and from a
# dialog's Help button, and a highlighted menu item shows its help text in
# the status bar.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs the test display"; exit 1; }
fail() { echo "FAIL: $*"; exit 1; }
title() { "$BUILD/native/tarvacli" help --install "$INSTALL_DIR" "$1" | head -n 1; }

register_install_dir
trap kill_program EXIT
start_program

# --- The Help command: the general topic.
probe command 5600
help=$(probe probe-help close)
echo "$help"
grep -qxF "caption=Tarva Help" <<<"$help" || fail "no help window"
grep -qxF "band=$(title 0)" <<<"$help" || fail "the Help command is not on topic 0"
grep -q "^body=Tarva is a reader" <<<"$help" || fail "the general topic's text is not shown"
for _ in $(seq 1 40); do probe probe-help >/dev/null 2>&1 || break; sleep 0.25; done

# --- The export dialog's Help button: its own topic.
probe command 5304
for _ in $(seq 1 40); do [ "$(probe html-dialog state)" = open ] && break; sleep 0.25; done
probe html-dialog help
help=$(probe probe-help close)
echo "$help"
grep -qxF "band=$(title 5304)" <<<"$help" || fail "help from the export dialog is not on topic 5304"
probe html-dialog cancel
for _ in $(seq 1 40); do [ "$(probe html-dialog state)" = closed ] && break; sleep 0.25; done

# --- Menu tips: File's first item (Trans, 5001) highlighted from the keyboard.
# The status field holds the topic's text on one line, cut to 127 characters.
want=$("$BUILD/native/tarvacli" help --install "$INSTALL_DIR" 5001 | tail -n +2 |
  sed ':a;N;$!ba;s/\n/  /g' | cut -c1-127)
xdotool windowactivate --sync "$window"
xdotool key F10
sleep 0.3
xdotool key Down
status=
for _ in $(seq 1 20); do
  status=$(probe probe-status)
  [[ "$status" == "$want"* ]] && break
  sleep 0.25
done
echo "status: $status"
[[ "$status" == "$want"* ]] || fail "the highlighted Trans item does not show its help text"
xdotool key Escape Escape

probe command 5004
wait_program_end || fail "the program did not end well"
trap - EXIT
echo "help: ok"
