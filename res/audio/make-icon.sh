#!/bin/sh
# Makes entry.ico, the 16-pixel picture beside each play-list entry, from the
# Tango icon theme's public-domain audio-x-generic (Debian: tango-icon-theme).
# Run by hand; the .ico is kept in the tree so builds need no ImageMagick.
set -e
cd "$(dirname "$0")"
convert /usr/share/icons/Tango/16x16/mimetypes/audio-x-generic.png entry.ico
