#!/bin/bash
# Makes the chapter list's pictures kept beside this script; the build uses
# the committed files. All three are drawn here and are this program's own.
# Needs (Debian): imagemagick.
# - row-2000.bmp: 16 x 16, the mark of a chapter row (a closed green book).
# - row-2001.bmp: 16 x 16, the mark of a search-key row (a gold key).
# - pattern-2809.bmp: 8 x 8, the list's background pattern: dark, so the
#   light grey rows stay readable on it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
command -v convert >/dev/null || { echo "convert missing: apt-get install imagemagick" >&2; exit 1; }
BG='rgb(16,16,16)'
convert -size 16x16 "xc:$BG" \
  -fill 'rgb(20,110,60)' -stroke 'rgb(180,200,160)' -draw 'rectangle 3,2 13,13' \
  -stroke none -fill 'rgb(235,225,190)' -draw 'rectangle 4,13 13,14' \
  -fill 'rgb(210,180,60)' -draw 'rectangle 7,5 10,8' \
  -type TrueColor BMP3:row-2000.bmp
convert -size 16x16 "xc:$BG" \
  -fill none -stroke 'rgb(230,190,60)' -strokewidth 2 -draw 'circle 5,8 5,4' \
  -stroke 'rgb(230,190,60)' -strokewidth 2 -draw 'line 9,8 15,8' -draw 'line 13,8 13,11' \
  -draw 'line 11,8 11,10' \
  -type TrueColor BMP3:row-2001.bmp
convert -size 8x8 "xc:rgb(12,12,12)" \
  -fill 'rgb(28,28,30)' -draw 'point 0,0' -draw 'point 4,4' -draw 'point 2,6' -draw 'point 6,2' \
  -type TrueColor BMP3:pattern-2809.bmp
