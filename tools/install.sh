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
if [ -x "$TARVA_ROOT/data/build-data.sh" ]; then
  "$TARVA_ROOT/data/build-data.sh" "$INSTALL_DIR" "$BUILD/native/tarvacli"
fi
