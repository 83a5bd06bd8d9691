#!/bin/bash
# Makes the pictures kept beside this script: the language icons of the
# language dialog, the tab icons of the prayer window and the cursors of the
# views. The build uses the committed files; run this only to remake them.
#
# Needs (Debian): imagemagick, famfamfam-flag-png, tango-icon-theme,
# fonts-dejavu-core.
#
# Sources and licences:
# - lang-NNNN.bmp, the 24 x 16 language icons: the flag icons by Mark James
#   (famfamfam-flag-png, /usr/share/flags/countries/16x11), public domain
#   (see /usr/share/doc/famfamfam-flag-png/copyright). The table below names
#   the flag each icon comes from. lang-2790.bmp, the icon of files the
#   catalogue does not know, is drawn here.
# - tab-NNNN.ico, the 16-pixel tab icons of the prayer window (32 pixels as
#   well): icons of the Tango icon theme (tango-icon-theme), public domain
#   (see /usr/share/doc/tango-icon-theme/copyright).
# - cursor-NNNN.cur, the 32 x 32 cursors: drawn here; this program's own.
#
# Language icons are 24-bit BMPs: the flag made 22 x 14 inside a one-pixel
# grey frame, so white flags stay visible on a white row.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

FLAGS=/usr/share/flags/countries/16x11
TANGO=/usr/share/icons/Tango
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
command -v convert >/dev/null || { echo "convert missing: apt-get install imagemagick" >&2; exit 1; }
[ -d "$FLAGS" ] || { echo "$FLAGS missing: apt-get install famfamfam-flag-png" >&2; exit 1; }
[ -d "$TANGO" ] || { echo "$TANGO missing: apt-get install tango-icon-theme" >&2; exit 1; }
[ -f "$FONT" ] || { echo "$FONT missing: apt-get install fonts-dejavu-core" >&2; exit 1; }

FRAME='rgb(80,80,80)'

# Icon number, flag (ISO 3166 code), the catalogue rows that show it.
flags=(
  "2700 al Albanian"
  "2701 sa Arabic, Arabic without tashkil, Arabic Latin"
  "2702 az Azerbaijanian"
  "2703 ba Bosnian"
  "2705 cn Chinese"
  "2706 nl Dutch"
  "2707 gb English (three translations)"
  "2709 fr French"
  "2710 de German"
  "2711 id Indonesian"
  "2712 it Italian"
  "2713 jp Japanese"
  "2715 my Malay, Malayalam, Malaysian"
  "2716 mx Mexican"
  "2717 ir Persian"
  "2720 ru Russian, Bulgarian"
  "2721 ng Hausa"
  "2722 es Spanish"
  "2723 in Tamil"
  "2724 th Thai, Bangla"
  "2725 tr Turkish (two translations)"
  "2726 us English (two translations)"
  "2727 hr Croatian"
  "2728 rs Serbian"
  "2731 pk Pakistan Urdu"
  "2733 kp North Korean"
  "2734 kr South Korean"
  "2735 ph Maranao"
  "2737 eg Egyptian Urdu"
  "2741 uz Uzbek"
  "2742 tz Tanzanian Swahili"
  "2743 ke Kenya Swahili"
  "2744 ug Uganda Swahili"
  "2745 rw Rwanda Swahili"
  "2746 bi Burundi Swahili"
  "2747 cg Congo Brazzaville Swahili"
  "2748 cd Congo Kinshasa Swahili"
  "2749 so Somalian and Somalia Swahili"
  "2750 om Oman Swahili"
  "2751 km Comoros Swahili"
  "2752 mz Mozambique Swahili"
  "2753 ua Ukraine-Tatar"
)
for line in "${flags[@]}"; do
  read -r id code _ <<<"$line"
  convert "$FLAGS/$code.png" -background white -alpha remove -alpha off \
    -filter Lanczos -resize '22x14!' -bordercolor "$FRAME" -border 1 \
    -type TrueColor "BMP3:lang-$id.bmp"
done
# Unknown language: a blank flag with a question mark.
convert -size 22x14 'xc:rgb(236,236,236)' -fill 'rgb(48,48,48)' -font "$FONT" \
  -pointsize 12 -gravity center -annotate +0+0 '?' -bordercolor "$FRAME" -border 1 \
  -type TrueColor BMP3:lang-2790.bmp

# Tab icons of the prayer window: icon number, Tango icon, tab.
tabs=(
  "2804 mimetypes/video-x-generic       Praying animation"
  "2805 categories/applications-internet places of the world"
  "2806 apps/accessories-calculator     Calculate PrayTimes"
  "2807 mimetypes/x-office-calendar     Hirji/Gregorian Calendar (and the reading plan)"
  "2808 mimetypes/text-x-generic        View PrayTimes"
)
for line in "${tabs[@]}"; do
  read -r id icon _ <<<"$line"
  convert "$TANGO/16x16/$icon.png" "$TANGO/32x32/$icon.png" "tab-$id.ico"
done

# Cursors: drawn white with a black outline, as the system's own are, on a
# transparent ground. ImageMagick writes an icon; two header fields turn it
# into a cursor: the type (2) and the hot spot in place of planes and depth.
draw_cursor() {  # ID HOTX HOTY ImageMagick drawing arguments...
  local id="$1" x="$2" y="$3"
  shift 3
  convert -size 32x32 xc:none -stroke black -strokewidth 1.5 -fill white "$@" \
    -channel A -threshold 50% +channel "cursor-$id.tmp.png"
  convert "cursor-$id.tmp.png" "ICO:cursor-$id.cur"
  rm -f "cursor-$id.tmp.png"
  printf '\x02' | dd of="cursor-$id.cur" bs=1 seek=2 conv=notrunc status=none
  printf "\\x$(printf %02x "$x")\\x00\\x$(printf %02x "$y")\\x00" |
    dd of="cursor-$id.cur" bs=1 seek=10 conv=notrunc status=none
}

PAGE=(-draw 'rectangle 13,4 29,28' -stroke 'rgb(128,128,128)' -strokewidth 1
      -draw 'line 16,9 26,9' -draw 'line 16,13 26,13' -draw 'line 16,17 26,17'
      -draw 'line 16,21 26,21' -draw 'line 16,25 23,25' -stroke black -strokewidth 1.5)
LEFT_ARROW=(-draw 'polygon 1,16 10,7 10,12 20,12 20,20 10,20 10,25')
# 3900 left page, 3901 right page: a page with an arrow pointing to where it turns.
draw_cursor 3900 1 16 "${PAGE[@]}" "${LEFT_ARROW[@]}"
draw_cursor 3901 30 16 "${PAGE[@]}" "${LEFT_ARROW[@]}" -flop
# 3902 page back, 3903 page forward: a page with an arrow up or down.
UP_ARROW=(-draw 'polygon 16,1 25,10 20,10 20,20 12,20 12,10 7,10')
PAGE_LOW=(-draw 'rectangle 5,12 27,30' -stroke 'rgb(128,128,128)' -strokewidth 1
          -draw 'line 8,24 24,24' -draw 'line 8,27 24,27' -stroke black -strokewidth 1.5)
draw_cursor 3902 16 1 "${PAGE_LOW[@]}" "${UP_ARROW[@]}"
draw_cursor 3903 16 30 "${PAGE_LOW[@]}" "${UP_ARROW[@]}" -flip
# 3904 wait: an hourglass.
draw_cursor 3904 16 16 -draw 'rectangle 7,2 25,5' -draw 'rectangle 7,26 25,29' \
  -draw 'polygon 9,5 23,5 23,8 17,15 17,17 23,24 23,26 9,26 9,24 15,17 15,15 9,8' \
  -stroke none -fill 'rgb(200,150,40)' -draw 'polygon 11,8 21,8 16,13' \
  -draw 'polygon 16,21 22,25 10,25'
# 3905 search busy: a magnifying glass with an hourglass in the lens.
draw_cursor 3905 12 12 -strokewidth 5 -draw 'line 18,18 29,29' -strokewidth 1.5 \
  -draw 'circle 12,12 12,2' -fill 'rgb(200,150,40)' -stroke black -strokewidth 1 \
  -draw 'polygon 8,6 16,6 12,12 16,18 8,18 12,12'
# 3906 text select: an I-beam.
draw_cursor 3906 16 16 -draw 'rectangle 15,5 17,27' -draw 'rectangle 11,3 21,5' \
  -draw 'rectangle 11,27 21,29' -stroke none -draw 'rectangle 15,4 17,28'
# 3907 open hand: four fingers spread above the palm, the thumb to the left.
HAND_PALM=(-draw 'roundrectangle 8,14 26,29 5,5')
draw_cursor 3907 16 16 -draw 'roundrectangle 9,4 13,19 2,2' -draw 'roundrectangle 13,2 17,19 2,2' \
  -draw 'roundrectangle 17,3 21,19 2,2' -draw 'roundrectangle 21,6 25,20 2,2' \
  -draw 'polygon 3,13 6,11 11,20 8,23' "${HAND_PALM[@]}" \
  -stroke none -draw 'rectangle 10,15 24,19' -draw 'rectangle 8,19 11,22'
# 3908 grabbing hand: the fingers closed over the palm.
draw_cursor 3908 16 16 -draw 'roundrectangle 7,11 26,28 5,5' \
  -draw 'roundrectangle 9,8 13,15 2,2' -draw 'roundrectangle 13,7 17,15 2,2' \
  -draw 'roundrectangle 17,7 21,15 2,2' -draw 'roundrectangle 21,9 25,16 2,2' \
  -draw 'roundrectangle 5,14 11,20 2,2'
