#!/bin/bash
# A reader's first session: choose a third translation in the language
# dialog, switch to list view, turn pages with the corner until the next
# chapter, close. The settings written at close keep the languages, the
# placement and the chapter, and the next start shows the same chapter in
# the same placement.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs the test display"; exit 1; }
shots="$BUILD/test-shots"
mkdir -p "$shots"

register_install_dir
temp=$(wine_temp_dir)
data="$temp/6414A3D7-5DDF-4505-9960-E4FFCF45E7EE/Tarva"
rm -rf "$data"

trap kill_program EXIT
field() { "$BUILD/native/tarvacli" settings "$data/tarva.dat" | sed -n "s/^$1=//p"; }

start_program
view=$(probe probe-view)
echo "first start: $view"
[ "$view" = "Chapter 1, line 0, book view" ] || { echo "a new reader should see chapter 1 as a book"; exit 1; }
import -window "$window" "$shots/e2e-book-view.png"

# The translations dialog from the first tool bar button, Trans.
read -r left top _ _ <<<"$(probe probe-toolbar)"
xdotool mousemove "$((left + 30))" "$((top + 25))" click 1
caption="Tarva - The Holy Qur'an translations"
dialog=$(timeout 30 xdotool search --sync --name "^$caption\$" | head -n 1)
read -r x y <<<"$(probe probe-list-item "$caption" 100 "Arabic Latin")"
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
sleep 0.5
read -r x y <<<"$(probe probe-control "$caption" 1)"
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 1 100); do
  xdotool search --name "^$caption\$" >/dev/null 2>&1 || break
  sleep 0.1
done
if xdotool search --name "^$caption\$" >/dev/null 2>&1; then
  echo "the translations dialog did not close"
  exit 1
fi
sleep 1

# List view: the Window group (the seventh) of the tool bar, its first button.
read -r left top _ _ <<<"$(probe probe-toolbar)"
y=$((top + 25))
xdotool mousemove "$((left + 30))" "$y" click --repeat 2 --delay 80 3
sleep 0.5
xdotool mousemove "$((left + 6 * 62 + 30))" "$y" click 1
sleep 0.5
xdotool mousemove "$((left + 30))" "$y" click 1
sleep 1
view=$(probe probe-view)
echo "after the Window button: $view"
grep -q "list view" <<<"$view" || { echo "not in list view"; exit 1; }
import -window "$window" "$shots/e2e-list-view.png"

# The lower left corner turns a page forward; past the last page of a
# chapter comes the next one.
read -r vleft _ _ vbottom <<<"$(probe probe-view-rect)"
for _ in $(seq 1 40); do
  xdotool mousemove "$((vleft + 12))" "$((vbottom - 12))" click 1
  sleep 0.3
  view=$(probe probe-view)
  grep -q "^Chapter 2," <<<"$view" && break
done
echo "after page clicks: $view"
grep -q "^Chapter 2, line 0, list view" <<<"$view" || { echo "the clicks did not reach chapter 2"; exit 1; }
close_program

[ "$(field loadedCount)" = 3 ] || { echo "loadedCount $(field loadedCount)"; exit 1; }
[ "$(field slot2.fileName)" = LATIN.TX_ ] || { echo "third slot $(field slot2.fileName)"; exit 1; }
[ "$(field placementMode)" = 5500 ] || { echo "placement $(field placementMode)"; exit 1; }
[ "$(field shownChapter)" = 2 ] || { echo "chapter $(field shownChapter)"; exit 1; }

start_program
view=$(probe probe-view)
echo "second start: $view"
grep -q "^Chapter 2, line 0, list view" <<<"$view" || { echo "the next start does not show chapter 2 in list view"; exit 1; }
import -window "$window" "$shots/e2e-list-view-restarted.png"
close_program
trap - EXIT
echo "passed"
