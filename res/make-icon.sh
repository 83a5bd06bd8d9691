#!/bin/sh
# Draws the application icon (an open book on a green disc under a crescent)
# and writes tarva.ico with 48, 32 and 16 pixel images. Run by hand when the
# design changes; the .ico is kept in the tree so builds need no ImageMagick.
set -e
cd "$(dirname "$0")"
convert -size 256x256 xc:none \
  -fill '#1f6b3a' -stroke '#0d3b1e' -strokewidth 8 -draw 'circle 128,128 128,8' \
  -fill '#f3e7c0' -stroke '#7a5a1c' -strokewidth 6 \
  -draw 'polygon 128,196 40,172 40,84 128,108' \
  -draw 'polygon 128,196 216,172 216,84 128,108' \
  -stroke '#7a5a1c' -strokewidth 6 -draw 'line 128,108 128,196' \
  -stroke '#b08a3a' -strokewidth 5 \
  -draw 'line 58,112 112,126' -draw 'line 58,132 112,146' -draw 'line 58,152 112,166' \
  -draw 'line 144,126 198,112' -draw 'line 144,146 198,132' -draw 'line 144,166 198,152' \
  -fill '#e8c24a' -stroke none -draw 'circle 128,58 128,26' \
  -fill '#1f6b3a' -draw 'circle 142,50 142,22' \
  /tmp/tarva-icon.png
convert /tmp/tarva-icon.png -define icon:auto-resize=48,32,16 tarva.ico
