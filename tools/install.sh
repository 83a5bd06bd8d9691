#!/bin/bash
# Assembles the installation folder build/install: the program and its data
# folders, as an installer would lay them out.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

mkdir -p "$INSTALL_DIR"/{qtext,images,sound}
cp -f "$BUILD/win64/tarva.exe" "$INSTALL_DIR/"
tarvacli="$BUILD/native/tarvacli"
cp -f "$TARVA_ROOT/data/tarvahlp.txt" "$INSTALL_DIR/"
"$TARVA_ROOT/data/make-places.sh" "$INSTALL_DIR/ptdata.txt"
[ -f "$INSTALL_DIR/panim.raw" ] || "$tarvacli" make-panim "$INSTALL_DIR/panim.raw" >/dev/null
"$tarvacli" make-images "$INSTALL_DIR/images" >/dev/null
if [ -x "$TARVA_ROOT/data/make-sound.sh" ] && [ ! -f "$INSTALL_DIR/sound/default.lst" ]; then
  "$TARVA_ROOT/data/make-sound.sh" "$INSTALL_DIR/sound"
fi
# Reading fonts the program loads privately, so Windows shows the texts as
# they look here; their licences travel with them.
mkdir -p "$INSTALL_DIR/fonts"
for f in /usr/share/fonts/opentype/fonts-hosny-amiri/{Amiri-Regular,Amiri-Bold,Amiri-Slanted,Amiri-BoldSlanted,AmiriQuran}.ttf \
  /usr/share/fonts/truetype/noto/NotoSans-{Regular,Bold,Italic,BoldItalic}.ttf \
  /usr/share/fonts/truetype/noto/NotoSansBengali-{Regular,Bold}.ttf \
  /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf; do
  if [ -f "$f" ]; then cp -f "$f" "$INSTALL_DIR/fonts/"; fi
done
for p in fonts-hosny-amiri fonts-noto-core fonts-droid-fallback; do
  if [ -f "/usr/share/doc/$p/copyright" ]; then cp -f "/usr/share/doc/$p/copyright" "$INSTALL_DIR/fonts/$p.copyright"; fi
done
if [ -x "$TARVA_ROOT/data/build-data.sh" ]; then
  "$TARVA_ROOT/data/build-data.sh" "$INSTALL_DIR" "$BUILD/native/tarvacli"
fi
"$TARVA_ROOT/tools/make-installer.sh"
