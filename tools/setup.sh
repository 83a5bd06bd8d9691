#!/bin/bash
# Installs what the build, the program and the tests need, once: Debian
# packages, the npm data package, the build's Wine prefix. Quick when all is
# there already.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

packages=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev
  nodejs npm wine wine64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  xvfb openbox xdotool x11-utils imagemagick fonts-hosny-amiri fonts-noto-core fonts-droid-fallback
  mscompress mpg123 lame twolame sox espeak-ng chromium nsis)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# A machine that already has node and npm from elsewhere needs no Debian copy.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [ "$p" = nodejs ] || [ "$p" = npm ] || filtered+=("$p"); done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The scripture data package, pinned with its integrity in the lock file.
if [ -f "$TARVA_ROOT/data/package-lock.json" ] && [ ! -d "$TARVA_ROOT/data/node_modules/quran-json" ]; then
  echo "setup: npm ci (data)"
  npm ci --prefix "$TARVA_ROOT/data" --no-audit --no-fund >/dev/null
fi

mkdir -p "$TARVA_WINE_HOME"
[ -f "$TARVA_WINE_HOME/.asoundrc" ] || echo 'pcm.!default { type null }' > "$TARVA_WINE_HOME/.asoundrc"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "setup: creating the Wine prefix"
  HOME="$TARVA_WINE_HOME" wineboot -i >/dev/null 2>&1 || true
  twineserver -w
fi
