#!/bin/bash
# The installer's size, and how long a silent install and uninstall take
# under Wine, in a prefix of its own (build/wine-installer-bench, made once
# and kept; pass --fresh to make it anew). Needs no display.
#   bench/installer_bench.sh [--fresh] [RUNS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
fresh=
[ "${1:-}" = --fresh ] && { fresh=1; shift; }
runs=${1:-5}
setup="$BUILD/tarva-setup.exe"
"$TARVA_ROOT/tools/make-installer.sh"
export WINEPREFIX="$BUILD/wine-installer-bench"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES,winemenubuilder.exe=d"
trap 'twineserver -k 2>/dev/null || true' EXIT
[ -n "$fresh" ] && rm -rf "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  t0=$(date +%s%N)
  env -u DISPLAY HOME="$TARVA_WINE_HOME" wineboot -i >/dev/null 2>&1
  twineserver -w
  echo "fresh prefix: $(( ($(date +%s%N) - t0) / 1000000 )) ms"
fi
twineserver -p
env -u DISPLAY HOME="$TARVA_WINE_HOME" wine cmd /c exit >/dev/null 2>&1 </dev/null
cp "$setup" "$WINEPREFIX/drive_c/tarva-setup.exe"
ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
installs=()
uninstalls=()
for i in $(seq 1 "$runs"); do
  t0=$(date +%s%N)
  env -u DISPLAY HOME="$TARVA_WINE_HOME" wine cmd /c "start \"\" /wait C:\\tarva-setup.exe /S /D=C:\\Program Files\\Tarva Bench" </dev/null
  installs+=("$(ms "$t0")")
  t0=$(date +%s%N)
  env -u DISPLAY HOME="$TARVA_WINE_HOME" wine start /wait 'C:\Program Files\Tarva Bench\uninstall.exe' /S </dev/null
  while pgrep -f '~nsu[^ ]*\\Un\.exe' >/dev/null; do sleep 0.05; done
  uninstalls+=("$(ms "$t0")")
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
echo "installer: $(stat -c %s "$setup") bytes ($(( $(stat -c %s "$setup") / 1024 )) KiB), packaging $(du -sk --apparent-size "$INSTALL_DIR" | cut -f1) KiB"
echo "silent install (ms): ${installs[*]}; median $(median "${installs[@]}")"
echo "silent uninstall (ms): ${uninstalls[*]}; median $(median "${uninstalls[@]}")"
