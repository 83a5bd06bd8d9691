#!/bin/bash
# The installer in a fresh Wine prefix of its own: a silent install lays out
# the program and every data file in the chosen folder and records it as
# AppPath; the program started through the Start-menu shortcut finds its
# texts and keeps its settings in the user data folder; a silent uninstall
# removes what was installed, the shortcut and the keys, and keeps the user
# data folder unless /REMOVEDATA asks, and never removes the user's own files.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/env.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs the test display"; exit 1; }
setup="$BUILD/tarva-setup.exe"
[ -f "$setup" ] || { echo "no $setup: run tools/install.sh"; exit 1; }
fail() { echo "FAIL: $*"; exit 1; }

# Its own prefix and server: build/wine and its server stay untouched.
export WINEPREFIX="$BUILD/wine-installer-test"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES,winemenubuilder.exe=d"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  twineserver -k 2>/dev/null
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
rm -rf "$WINEPREFIX"
start=$SECONDS
# Without the display: wineboot's windows would only slow it down.
env -u DISPLAY HOME="$TARVA_WINE_HOME" wineboot -i >/dev/null 2>&1
twineserver -w
echo "fresh prefix: $((SECONDS - start)) s"
twineserver -p
tw cmd /c exit >/dev/null 2>&1 </dev/null

# `wine prog args` would quote "/D=C:\...", and NSIS takes /D only unquoted
# and last: cmd passes the line as it is (the installer is copied to a
# folder without blanks for this; start cannot take a quoted path here).
silent_install() {  # folder; waits for the installer and gives its exit code
  tw cmd /c "start \"\" /wait C:\\tarva-setup.exe /S /D=$1" </dev/null
}
# The uninstaller goes on in a copy of itself and ends at once.
silent_uninstall() {  # folder [options]
  local dir=$1
  shift
  tw start /wait "$dir\\uninstall.exe" /S "$@" </dev/null || return
  sleep 0.2
  for _ in $(seq 1 150); do
    pgrep -f '~nsu[^ ]*\\Un\.exe' >/dev/null || return 0
    sleep 0.2
  done
  echo "the uninstaller did not end"
  return 1
}
reg_value() {  # key value
  { tw reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarva'
drive="$WINEPREFIX/drive_c"
cp "$setup" "$drive/tarva-setup.exe"
temp="$(HOME="$TARVA_WINE_HOME" winepath -u "$(tw cmd /c echo %TEMP% </dev/null | tr -d '\r')")"
data="$temp/6414A3D7-5DDF-4505-9960-E4FFCF45E7EE/Tarva"

# --- a folder the program could not reach with its 8-bit paths is refused:
# too long, or with letters no single code page holds (unless it is UTF-8).
acp=$(reg_value 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' ACP)
long="C:\\$(printf 'x%.0s' $(seq 1 240))"
for bad in "$long" 'C:\Тарва Ωμέγα तर्व'; do
  [ "$bad" = "$long" ] || [ "$acp" != 65001 ] || continue
  rc=0
  silent_install "$bad" || rc=$?
  [ "$rc" -eq 2 ] || fail "install into '$bad' ended with $rc, not 2"
done
[ -z "$(ls "$drive" | grep -v -x -e 'Program Files' -e 'Program Files (x86)' -e ProgramData -e users -e windows -e tarva-setup.exe)" ] ||
  fail "a refused install left a folder: $(ls "$drive")"
tw reg query "$TARVA_REG_KEY" >/dev/null 2>&1 && fail "a refused install wrote AppPath"

# --- silent install into a folder with blanks, as under Program Files
win_dir='C:\Program Files\Tarva Test'
dir="$drive/Program Files/Tarva Test"
t0=$(date +%s%N)
silent_install "$win_dir" || fail "the silent install ended with $?"
echo "silent install: $(( ($(date +%s%N) - t0) / 1000000 )) ms, installer $(du -k "$setup" | cut -f1) KB"

[ -f "$dir/tarva.exe" ] || fail "no tarva.exe in $dir"
texts=$(find "$INSTALL_DIR/qtext" -name '*.TX_' | wc -l)
[ "$texts" -gt 0 ] || fail "no texts in $INSTALL_DIR/qtext"
[ "$(find "$dir/qtext" -name '*.TX_' | wc -l)" -eq "$texts" ] || fail "not all $texts texts in $dir/qtext"
# Every data file of the installation folder, the same bytes.
missing=0
while IFS= read -r -d '' f; do
  rel="${f#"$INSTALL_DIR"/}"
  case "$rel" in *.isv | VazaZuvavOror.txt | PrayingTimes.txt | RAduzu/*) continue ;; esac
  cmp -s "$f" "$dir/$rel" || { echo "differs or missing: $rel"; missing=$((missing + 1)); }
done < <(find "$INSTALL_DIR" -type f -print0)
[ "$missing" -eq 0 ] || fail "$missing files not installed as built"
for d in qtext images sound fonts; do [ -d "$dir/$d" ] || fail "no $d folder"; done
grep -q 'Attribution-ShareAlike' "$dir/Licences.txt" || fail "Licences.txt lacks the texts' licence"
grep -q 'Amiri' "$dir/Licences.txt" || fail "Licences.txt lacks the fonts' copyright"
[ -f "$dir/uninstall.exe" ] || fail "no uninstaller"

app_path=$(reg_value "$TARVA_REG_KEY" AppPath)
[ "$app_path" = "$win_dir" ] || fail "AppPath is '$app_path', not '$win_dir'"
[ "$(reg_value "$uninstall_key" UninstallString)" = "\"$win_dir\\uninstall.exe\"" ] ||
  fail "no Add/Remove Programs entry"

# --- the Start-menu shortcut starts the installed program
lnk=$(find "$drive/users" -path '*/Start Menu/Programs/Tarva.lnk' | head -n 1)
[ -n "$lnk" ] || fail "no Start-menu shortcut"
strings -n 6 "$lnk" | tr -d '\r' | grep -qixF "$win_dir\\tarva.exe" ||
  fail "the shortcut does not point at $win_dir\\tarva.exe"
[ ! -e "$data" ] || fail "a user data folder before the first start"
cd /tmp  # the shortcut, not this folder, decides where the program starts
tw start /wait "$(HOME="$TARVA_WINE_HOME" winepath -w "$lnk")" </dev/null &
pid=$!
window=$(timeout 60 xdotool search --sync --name '^TARVA 8\.24$' | head -n 1) || true
[ -n "$window" ] || fail "the shortcut did not start the program"
# Its files are in use: neither the installer nor the uninstaller goes on.
rc=0
silent_install "$win_dir" || rc=$?
[ "$rc" -eq 3 ] || fail "an install over the running program ended with $rc, not 3"
silent_uninstall "$win_dir" || fail "the uninstall beside the running program failed"
[ -f "$dir/tarva.exe" ] && [ -f "$dir/uninstall.exe" ] && [ -n "$(reg_value "$TARVA_REG_KEY" AppPath)" ] ||
  fail "the uninstall removed the running program's files or key"
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
for _ in $(seq 1 150); do
  xdotool search --name '^TARVA 8\.24$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --name '^TARVA 8\.24$' >/dev/null 2>&1 && fail "the program did not close"
wait "$pid" || true
pid=
# Found through AppPath: the settings go to the user data folder, not to the
# installation (where a start without AppPath would put them), and name the
# texts the program loaded; without its texts it records none.
[ -f "$data/tarva.dat" ] || fail "no settings file in $data"
settings=$("$BUILD/native/tarvacli" settings "$data/tarva.dat")
grep -qx 'loadedCount=2' <<<"$settings" || fail "the program loaded no texts: $(grep loadedCount <<<"$settings")"
grep -qx 'slot0.fileName=ARABIC.TX_' <<<"$settings" || fail "Arabic is not the first text"
cmp -s "$dir/tarva.dat" "$INSTALL_DIR/tarva.dat" || fail "the program wrote into the installation's tarva.dat"
echo "key file" >"$data/default.isv"

# --- silent uninstall: keeps the user data folder
silent_uninstall "$win_dir" || fail "the silent uninstall failed"
[ ! -e "$dir" ] || { find "$dir"; fail "$dir is still there"; }
[ ! -e "$lnk" ] || fail "the shortcut is still there"
tw reg query "$TARVA_REG_KEY" >/dev/null 2>&1 && fail "the AppPath key is still there"
tw reg query "$uninstall_key" >/dev/null 2>&1 && fail "the Add/Remove Programs entry is still there"
[ -f "$data/tarva.dat" ] && [ -f "$data/default.isv" ] || fail "the uninstall took the user's settings or keys"

# --- /REMOVEDATA removes the user data folder; the user's own files in the
# installation folder stay, and so does the folder that holds them.
win_dir='C:\Tarva'
dir="$drive/Tarva"
silent_install "$win_dir" || fail "the second install ended with $?"
[ "$(reg_value "$TARVA_REG_KEY" AppPath)" = "$win_dir" ] || fail "AppPath not updated by the second install"
echo "mine" >"$dir/sound/My recitation.mp3"
silent_uninstall "$win_dir" /REMOVEDATA || fail "the uninstall with /REMOVEDATA failed"
[ ! -e "$data" ] || fail "/REMOVEDATA left $data"
left=$(cd "$dir" && find . | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = ". ./sound ./sound/My recitation.mp3 " ] || fail "after the uninstall: $left"
tw reg query "$TARVA_REG_KEY" >/dev/null 2>&1 && fail "the AppPath key is still there"
echo "passed"
