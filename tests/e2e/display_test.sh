#!/bin/bash
# A text colour picked in the colours dialog's grid and a font size chosen in
# the fonts dialog show in the running program, and are there again after a
# restart.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs the test display"; exit 1; }

register_install_dir
temp=$(wine_temp_dir)
root="$temp/6414A3D7-5DDF-4505-9960-E4FFCF45E7EE"
data="$root/Tarva"
rm -rf "$root"  # the installation's starting settings
work=$(mktemp -d)
trap 'kill_program; rm -rf "$work"' EXIT

start() {
  start_program
  sleep 1
}

stop() {
  probe dismiss-message-boxes >/dev/null
  probe post-close-main
  wait_program_end
}


# Pixels of the main window near pure red.
red_pixels() {
  import -window "$window" "$work/shot.png"
  convert "$work/shot.png" -fuzz 25% -fill black +opaque 'rgb(255,0,0)' -fill white \
    -opaque 'rgb(255,0,0)' -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}

field() { "$BUILD/native/tarvacli" settings --install "$INSTALL_DIR" "$1" | sed -n "s/^$2=//p"; }

start
before=$(red_pixels)
echo "red pixels before: $before"

# Tools > Colors: the text target, then a click on cell 47 (pure red in the
# starting palette), OK.
choose_menu 5 1
colours='Tarva - Colors'
timeout 30 xdotool search --sync --name "^$colours\$" >/dev/null
probe click-dialog "$colours" 102
read -r x y <<<"$(probe probe-client "$colours")"
# Cell 47: column 15, row 2; its middle is 11 pixels into the 23-pixel cell.
xdotool mousemove "$((x + 9 + 27 * 15 + 11))" "$((y + 9 + 25 * 2 + 11))"
sleep 0.3
xdotool click 1
sleep 0.3
probe click-dialog "$colours" 1
sleep 2
after=$(red_pixels)
echo "red pixels after the colour change: $after"
[ "$after" -gt $((before + 200)) ] || { echo "the text is not drawn in the new colour"; exit 1; }
import -window "$window" "$work/colour.png"

# Tools > Font: the second language alone, 30 points, OK.
choose_menu 5 0
fonts='Tarva - Fonts'
timeout 30 xdotool search --sync --name "^$fonts\$" >/dev/null
probe click-dialog "$fonts" 106          # Set all fonts at ones: off
probe select-list "$fonts" 105 1         # the second language
probe select-list "$fonts" 101 $((30 - 2))  # 30 points
probe click-dialog "$fonts" 1
sleep 2
import -window "$window" "$work/font.png"
changed=$(compare -metric AE "$work/colour.png" "$work/font.png" null: 2>&1 || true)
echo "pixels the font change redrew: $changed"
[ "${changed%%.*}" -gt 5000 ] || { echo "the page does not show the new font"; exit 1; }
stop

saved="$data/tarva.dat"
[ -f "$saved" ] || { echo "no settings written at $saved"; exit 1; }
text=$(field "$saved" textIndex)
height=$(field "$saved" slot1.font.height)
starting=$(field "$INSTALL_DIR/tarva.dat" slot1.font.height)
echo "saved: textIndex=$text slot1.font.height=$height (was $starting)"
[ "$text" = 47 ] || { echo "the text colour was not kept"; exit 1; }
[ "$height" -lt "$starting" ] || { echo "the larger font was not kept"; exit 1; }

start
again=$(red_pixels)
echo "red pixels after a restart: $again"
[ "$again" -gt $((before + 200)) ] || { echo "the colour is not shown after a restart"; exit 1; }
import -window "$window" "$work/font-again.png"
# The page after the restart is drawn with the new font, not the old one.
same=$(compare -metric AE "$work/font.png" "$work/font-again.png" null: 2>&1 || true)
old=$(compare -metric AE "$work/colour.png" "$work/font-again.png" null: 2>&1 || true)
echo "pixels differing from the page with the new font: $same, with the old: $old"
[ "${same%%.*}" -lt "${old%%.*}" ] || { echo "the font is not the new one after a restart"; exit 1; }
stop
echo "done"
