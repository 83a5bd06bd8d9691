#!/bin/bash
# Runs a Windows program under the build's own Wine prefix; ctest uses it as
# the cross-compiling emulator. Carriage returns are dropped so that test
# listings parse the same as natively.
set -o pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$root/build/wine}"
export HOME="${TARVA_WINE_HOME:-$root/build/home}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
wine "$@" | tr -d '\r'
