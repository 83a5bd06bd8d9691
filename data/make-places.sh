#!/bin/sh
# Makes the installation's geographic list ptdata.txt from the coordinates of
# tzdata's zone1970.tab, with a few large cities that have no zone of their
# own added by hand.
#
# Usage: data/make-places.sh OUTFILE [ZONE1970_TAB]
#   ZONE1970_TAB defaults to /usr/share/zoneinfo/zone1970.tab.
# Lines: Name;DD.MM;DDD.MM;Zone, a minus sign on the degrees for south and
# west (written even when the degrees are 0, as in -0.54), sorted by name.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 OUTFILE [ZONE1970_TAB]" >&2
  exit 2
fi
out=$1
tab=${2:-/usr/share/zoneinfo/zone1970.tab}
if [ ! -r "$tab" ]; then
  echo "$0: cannot read $tab" >&2
  exit 1
fi

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

# Cities tzdata names no zone after; coordinates in degrees and minutes.
cat > "$tmp" <<'HAND'
Mecca;21.25;39.49;Asia/Riyadh
Medina;24.28;39.36;Asia/Riyadh
Jeddah;21.32;39.10;Asia/Riyadh
Sarajevo;43.52;18.25;Europe/Sarajevo
Lahore;31.33;74.21;Asia/Karachi
Islamabad;33.41;73.03;Asia/Karachi
Mumbai;18.58;72.50;Asia/Kolkata
Delhi;28.37;77.13;Asia/Kolkata
Hyderabad;17.23;78.29;Asia/Kolkata
Kuala Lumpur;3.09;101.41;Asia/Kuala_Lumpur
Ankara;39.56;32.52;Europe/Istanbul
Kuwait;29.20;47.59;Asia/Kuwait
Muscat;23.36;58.35;Asia/Muscat
Manama;26.13;50.35;Asia/Bahrain
Sanaa;15.21;44.12;Asia/Aden
Mogadishu;2.02;45.21;Africa/Mogadishu
Kano;12.00;8.31;Africa/Lagos
Dakar;14.40;-17.26;Africa/Dakar
Mashhad;36.18;59.36;Asia/Tehran
Alexandria;31.12;29.55;Africa/Cairo
Surabaya;-7.15;112.45;Asia/Jakarta
Chittagong;22.20;91.50;Asia/Dhaka
HAND

# zone1970.tab coordinates: +-DDMM+-DDDMM or +-DDMMSS+-DDDMMSS; seconds are
# rounded into the minutes.
awk -F '\t' '
  function dm(s, dlen,   sign, d, m, sec) {
    sign = substr(s, 1, 1)
    d = substr(s, 2, dlen) + 0
    m = substr(s, 2 + dlen, 2) + 0
    sec = length(s) > 1 + dlen + 2 ? substr(s, 4 + dlen, 2) + 0 : 0
    if (sec >= 30) m++
    if (m >= 60) { m -= 60; d++ }
    return sprintf("%s%d.%02d", sign == "-" ? "-" : "", d, m)
  }
  /^#/ || NF < 3 { next }
  {
    c = $2
    split(c, parts, /[-+]/)
    # The latitude is the sign and the digits before the second sign.
    i = 2
    while (i <= length(c) && substr(c, i, 1) ~ /[0-9]/) i++
    lat = substr(c, 1, i - 1); lon = substr(c, i)
    n = split($3, z, "/"); name = z[n]; gsub(/_/, " ", name)
    print name ";" dm(lat, 2) ";" dm(lon, 3) ";" $3
  }' "$tab" >> "$tmp"

{
  echo "NOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN"
  # One line per name: the first of equal names wins, the hand list first.
  awk -F ';' '!seen[$1]++' "$tmp" | LC_ALL=C sort -t ';' -k1,1
} > "$out"
