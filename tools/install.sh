#!/bin/bash
# Assembles the installation folder build/install: the program and its data
# folders, as an installer would lay them out.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

mkdir -p "$INSTALL_DIR"/{qtext,images,sound}
cp -f "$BUILD/win64/tarva.exe" "$INSTALL_DIR/"
tarvacli="$BUILD/native/tarvacli"
[ -f "$INSTALL_DIR/images/book.bmp" ] || "$tarvacli" make-images "$INSTALL_DIR/images"
if [ -x "$TARVA_ROOT/data/build-data.sh" ]; then
  "$TARVA_ROOT/data/build-data.sh" "$INSTALL_DIR" "$BUILD/native/tarvacli"
fi
