#!/bin/bash
# Makes the installation's scripture data from the pinned quran-json package:
#   data/build-data.sh INSTALL_DIR TARVACLI
# writes INSTALL_DIR/qtext/*.TX_ (compressed with tarvacli's own SZDD
# compressor), the package's licence beside them, and a starting
# INSTALL_DIR/tarva.dat. Needs `npm ci --prefix data` first.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ $# -ne 2 ]; then
  echo "usage: $0 INSTALL_DIR TARVACLI" >&2
  exit 2
fi
install="$1"
cli="$2"
pkg="$here/node_modules/quran-json"
want_version=3.1.2
want_integrity='sha512-K0RURQSueVUMpDkZCnfXhck6YCX2lEJCar0SsI2naNDgei/crtrVfRHavZk14tw0TJlGQd/zl3tABSOGQrJLYQ=='

# npm ci checks the package against the lock file; the lock file must name
# the published integrity, and the installed copy must be that version.
if ! grep -qF "\"integrity\": \"$want_integrity\"" "$here/package-lock.json"; then
  echo "build-data: package-lock.json does not pin quran-json's published integrity" >&2
  exit 1
fi
if [ ! -f "$pkg/package.json" ]; then
  echo "build-data: $pkg is missing; run npm ci --prefix data" >&2
  exit 1
fi
version="$(node -p "require('$pkg/package.json').version")"
if [ "$version" != "$want_version" ]; then
  echo "build-data: quran-json $version installed, $want_version wanted" >&2
  exit 1
fi
if [ ! -x "$cli" ]; then
  echo "build-data: $cli is not an executable tarvacli" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
node "$here/make-texts.js" "$pkg/dist" "$work"

mkdir -p "$install/qtext"
count=0
for text in "$work"/*.TXT; do
  name="$(basename "$text" .TXT)"
  "$cli" compress "$text" "$install/qtext/$name.TX_" --missing T
  count=$((count + 1))
done
cp "$pkg/LICENSE.txt" "$install/qtext/quran-json-LICENSE.txt"
"$cli" make-settings "$install/tarva.dat"
echo "build-data: $count texts and tarva.dat in $install"
