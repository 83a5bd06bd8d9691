#!/bin/bash
# Copy the viewed text through the Edit menu and read the clipboard back;
# save the shown chapter through File > Print and its dialog, and compare the
# file with the text tarvacli writes for the same chapter.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs the test display"; exit 1; }
winpath() { HOME="$TARVA_WINE_HOME" winepath -w "$1" 2>/dev/null; }

register_install_dir
temp=$(wine_temp_dir)
root="$temp/6414A3D7-5DDF-4505-9960-E4FFCF45E7EE"
data="$root/Tarva"
rm -rf "$root"  # the installation's starting settings
work=$(mktemp -d)

# What the starting settings show.
field() { "$BUILD/native/tarvacli" settings --install "$INSTALL_DIR" "$INSTALL_DIR/tarva.dat" |
  sed -n "s/^$1=//p"; }
chapter=$(field shownChapter)
empty=$(field emptyLineBetweenVerses)
files=()
for k in 0 1 2 3; do
  f=$(field "slot$k.fileName")
  [ -n "$f" ] && files+=("$f")
done
echo "chapter $chapter of ${files[*]}, empty line $empty"
"$BUILD/native/tarvacli" copy --install "$INSTALL_DIR" --scope chapter --chapter "$chapter" \
  --empty-line "$empty" "${files[@]}" >"$work/expected.txt"
tail -c +4 "$work/expected.txt" >"$work/expected-nobom.txt"
[ -s "$work/expected-nobom.txt" ] || { echo "no expected text"; exit 1; }

trap 'probe close-windows Wordpad >/dev/null 2>&1 || true; kill_program; rm -rf "$work"' EXIT
start_program


choose_menu 1 0  # Edit > Copy the viewed text (5100)
clip="$work/clip.txt"
size=0
for _ in $(seq 1 40); do
  sleep 0.5
  probe save-clipboard "$(winpath "$clip")" >/dev/null 2>&1 || continue
  size=$(stat -c %s "$clip")
  [ "$size" -gt 0 ] && head -c "$size" "$work/expected-nobom.txt" | cmp -s - "$clip" && break
done
echo "clipboard: $size bytes"
[ "$size" -gt 0 ] || { echo "nothing on the clipboard"; exit 1; }
head -c "$size" "$work/expected-nobom.txt" | cmp - "$clip" ||
  { echo "the clipboard is not the start of the shown chapter"; head -c 300 "$clip"; exit 1; }

choose_menu 0 2  # File > Print (5003)
timeout 30 xdotool search --sync --name '^Tarva - Print Tarva database$' >/dev/null
probe command-dialog "Tarva - Print Tarva database" 105 1  # Save, then OK
saved="$data/VazaZuvavOror.txt"
for _ in $(seq 1 40); do
  [ -f "$saved" ] && cmp -s "$work/expected.txt" "$saved" && break
  sleep 0.5
done
[ -f "$saved" ] || { echo "no file saved at $saved"; exit 1; }
cmp "$work/expected.txt" "$saved" || { echo "the saved file differs from tarvacli's"; exit 1; }
echo "saved: $(stat -c %s "$saved") bytes, as tarvacli writes them"

# The saved file is handed to WordPad (Wine has one), or a message says it
# was saved; either way the program goes on and closes normally.
sleep 3
probe close-windows ordpad
probe dismiss-message-boxes
probe restore-main
probe post-close-main
wait_program_end
trap - EXIT
rm -rf "$work"
