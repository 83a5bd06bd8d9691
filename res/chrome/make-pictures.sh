#!/bin/bash
# Makes the tool bar and menu pictures kept beside this script. The build
# uses the committed files; run this only to remake them.
#
# Needs (Debian): imagemagick, tango-icon-theme, fonts-dejavu-core.
#
# Sources and licences:
# - bitmap-NNNN.bmp, the 32 x 32 command pictures: icons of the Tango icon
#   theme (tango-icon-theme, /usr/share/icons/Tango/32x32), released into
#   the public domain by their authors (see
#   /usr/share/doc/tango-icon-theme/copyright). The table below names the
#   icon each picture comes from.
# - key-NNNN.bmp, the 16 x 13 key caps, and check.ico, the menu check mark:
#   drawn here with ImageMagick; they are this program's own.
#
# Every picture is a 24-bit BMP whose transparent pixels are silver
# (192, 192, 192), the colour the tool bar treats as transparent. Icon
# pixels that happen to be silver are moved to 193 so they stay visible;
# alpha is cut at one half, so edges stay sharp on any background.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

TANGO=/usr/share/icons/Tango/32x32
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf
SILVER='rgb(192,192,192)'
for need in convert; do
  command -v "$need" >/dev/null || { echo "$need missing: apt-get install imagemagick" >&2; exit 1; }
done
[ -d "$TANGO" ] || { echo "$TANGO missing: apt-get install tango-icon-theme" >&2; exit 1; }
[ -f "$FONT" ] || { echo "$FONT missing: apt-get install fonts-dejavu-core" >&2; exit 1; }

# Resource id, Tango icon, what it stands for.
pictures=(
  "1002 apps/preferences-system-windows     View and Window groups"
  "1003 mimetypes/x-office-document         File group, list view"
  "1006 apps/accessories-text-editor        Edit group"
  "1007 actions/format-justify-fill         bars, list window, book view"
  "1010 apps/help-browser                   Help group"
  "1030 actions/system-log-out              Exit"
  "1031 actions/go-up                       UpLevel"
  "1042 actions/system-search               Search group, Find"
  "1044 actions/list-remove                 smaller list font"
  "1045 actions/list-add                    bigger list font"
  "1081 apps/system-users                   About"
  "3205 apps/accessories-character-map      the 99 names"
  "3403 status/weather-clear-night          prayer times"
  "3899 categories/preferences-desktop      tool bar manager"
  "3900 categories/preferences-system       global options"
  "3901 devices/audio-card                  Sound group"
  "3902 actions/edit-select-all             text selection mode"
  "3903 status/dialog-information           Help"
  "3904 apps/preferences-desktop-theme      colours"
  "3905 categories/applications-accessories Tools group"
  "3906 apps/internet-web-browser           HTML export"
  "3907 actions/edit-copy                   copy commands"
  "3908 apps/preferences-desktop-locale     languages"
  "3909 actions/document-print              print"
  "3910 actions/view-fullscreen             full screen"
  "3912 apps/preferences-desktop-font       fonts"
  "3913 actions/media-playback-pause        pause"
  "3914 actions/media-skip-forward          next recitation"
  "3915 actions/media-playback-start        play"
  "3916 actions/media-playback-stop         stop"
  "3917 mimetypes/audio-x-generic           play list"
  "3918 actions/media-eject                 close the player"
  "3919 actions/go-previous                 previous case"
  "3920 actions/go-next                     next case"
  "3921 actions/bookmark-new                add search key"
  "3922 actions/view-refresh                change list"
  "3923 mimetypes/x-office-calendar         thirty-day plan"
  "3924 actions/edit-find-replace           search options"
  "3925 actions/edit-delete                 delete search key"
  "3926 places/user-trash                   delete all keys"
)

for line in "${pictures[@]}"; do
  read -r id icon _ <<<"$line"
  convert "$TANGO/$icon.png" -resize '32x32!' \
    -fill 'rgb(193,193,193)' -opaque "$SILVER" \
    -channel A -threshold 50% +channel \
    -background "$SILVER" -alpha remove -alpha off \
    -type TrueColor "BMP3:bitmap-$id.bmp"
done

# Key caps: a white key with a black label, top-right on a button.
keys=(
  "1900 F4" "1901 F5" "1902 F6" "1903 F7" "1904 F8" "1905 F9" "1906 F10"
  "1907 *" "1908 ^*" "1909 S*"
)
for line in "${keys[@]}"; do
  read -r id label <<<"$line"
  convert -size 16x13 "xc:$SILVER" -fill white -stroke 'rgb(64,64,64)' \
    -draw 'roundrectangle 0,0 15,12 2,2' -stroke none -fill black \
    -font "$FONT" -pointsize 7 -gravity center -annotate +0+0 "$label" \
    -type TrueColor "BMP3:key-$id.bmp"
done
# A group's mark: a key with an arrow into the group.
convert -size 16x13 "xc:$SILVER" -fill white -stroke 'rgb(64,64,64)' \
  -draw 'roundrectangle 0,0 15,12 2,2' -stroke none -fill 'rgb(32,64,160)' \
  -draw 'polygon 4,4 12,4 8,9' -type TrueColor "BMP3:key-1910.bmp"

# The menu's check mark, 16 and 32 pixels.
convert -size 16x16 xc:none -fill none -stroke 'rgb(0,96,0)' -strokewidth 2.5 \
  -draw 'polyline 3,8 6,12 13,3' PNG32:check16.tmp.png
convert -size 32x32 xc:none -fill none -stroke 'rgb(0,96,0)' -strokewidth 5 \
  -draw 'polyline 6,16 12,24 26,6' PNG32:check32.tmp.png
convert check16.tmp.png check32.tmp.png check.ico
rm -f check16.tmp.png check32.tmp.png
