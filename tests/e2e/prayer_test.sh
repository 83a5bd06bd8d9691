#!/bin/bash
# The prayer-times window from the running program: command 5303 opens it,
# the list button and Create write PrayingTimes.txt in the user data folder
# in the report's layout, one row per day of this month, and the View page
# shows the same text.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs the test display"; exit 1; }
click() {
  local x y
  read -r x y <<<"$(probe prayer-control "$1")"
  xdotool mousemove "$x" "$y" click 1
  sleep 0.5
}

register_install_dir
temp=$(wine_temp_dir)
data="$temp/6414A3D7-5DDF-4505-9960-E4FFCF45E7EE/Tarva"
report="$data/PrayingTimes.txt"
rm -f "$report"
first=$(sed -n 2p "$INSTALL_DIR/ptdata.txt" | cut -d';' -f1)

trap kill_program EXIT
start_program

probe command 5303  # the prayer window, as the menu opens it
dialog=$(timeout 30 xdotool search --sync --name '^Tarva - Praying times, Qiblah and Calendar$' | head -n 1)
[ -n "$dialog" ] || { echo "the prayer window did not open"; exit 1; }
sleep 0.5
click 115  # "Use town from the list": the first place of ptdata.txt
click 113  # "Create Praying Times"
for _ in $(seq 1 40); do
  [ -s "$report" ] && break
  sleep 0.25
done
[ -s "$report" ] || { echo "no report at $report"; exit 1; }
cat "$report"

text=$(tr -d '\r' <"$report")
month=$(date +%B)
year=$(date +%Y)
days=$(date -d "$(date +%Y-%m-01) +1 month -1 day" +%d)
firstDay=$(date -d "$(date +%Y-%m-01)" +%a)
line() { sed -n "${1}p" <<<"$text"; }
fail() { echo "$1"; exit 1; }
[[ "$(line 1)" =~ ^For:\ $first\ at\ $month\ [\ 0-9][0-9],\ $year$ ]] || fail "line 1: $(line 1)"
[[ "$(line 2)" =~ ^Gregorian/Hijri\ date:\ [A-Z][a-z]+day\ [0-9]+\ .+\ [0-9]+\ A\.H\.$ ]] ||
  fail "line 2: $(line 2)"
[[ "$(line 3)" =~ ^Latitude\ =\ [\ 0-9]{3}\ [0-9]{2}\'\ [NS]$ ]] || fail "line 3: $(line 3)"
[[ "$(line 4)" =~ ^Longitude\ =\ [\ 0-9]{3}\ [0-9]{2}\'\ [EW]$ ]] || fail "line 4: $(line 4)"
[[ "$(line 5)" =~ ^Time\ Zone\ =\ GMT\ [-+][\ 0-9][0-9]h ]] || fail "line 5: $(line 5)"
[[ "$(line 6)" =~ ^Qiblah\ \(Mecca,\ Saudi\ Arabia\)\ =\ [\ 0-9]{3}\ [0-9]{2}\'\ [EW]\ \(From\ N\)$ ]] ||
  fail "line 6: $(line 6)"
[ -z "$(line 7)" ] || fail "line 7 is not empty"
[ "$(line 9)" = "--------------Fajr-----SHorwwQ---DHuhr-----\`ASr-----MaGHrib--\`ISHaa'" ] ||
  fail "line 9: $(line 9)"
[ "$(line 10)" = "Date Day------Dawn-----Sunrise---Noon----Afternoon--Sunset---Evening" ] ||
  fail "line 10: $(line 10)"
rows=$(sed -n '12,$p' <<<"$text")
[ "$(wc -l <<<"$rows")" -eq "$((10#$days))" ] || fail "expected $days rows"
grep -qvE '^[ 0-9]{2}   (Sun|Mon|Tue|Wed|Thu|Fri|Sat)(    [ 0-9]{2}[0-9]:[0-9]{2}|       \*  ){6}$' \
  <<<"$rows" && fail "a row out of layout: $(grep -vE '^[ 0-9]{2}   ' <<<"$rows" | head -1)"
[[ "$(head -1 <<<"$rows")" =~ ^\ 1\ \ \ $firstDay ]] || fail "the 1st is not a $firstDay"

# Create went on to the View page, which shows the file.
shown=$(probe prayer-control 99 text | tr -d '\r')
[ "$shown" = "$text" ] || fail "the View page does not show the report"

click 2  # Close
close_program
trap - EXIT
