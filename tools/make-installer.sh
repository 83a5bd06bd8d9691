#!/bin/bash
# Builds the Windows installer build/tarva-setup.exe from build/install with
# makensis. Whatever build/install holds is packaged; the uninstaller gets
# the matching list, so it removes exactly what was installed. Skipped when
# the installer is newer than everything it is made of.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

script="$TARVA_ROOT/installer/tarva.nsi"
out="$BUILD/tarva-setup.exe"
work="$BUILD/installer"
command -v makensis >/dev/null || { echo "make-installer: makensis is missing (Debian package nsis)" >&2; exit 1; }
[ -f "$INSTALL_DIR/tarva.exe" ] || { echo "make-installer: $INSTALL_DIR/tarva.exe is missing; run tools/install.sh" >&2; exit 1; }

# Files the program itself writes beside the data when it runs there without
# AppPath: they belong to whoever ran it, not to the installation.
is_user_file() {
  case "$1" in
    *.isv | VazaZuvavOror.txt | PrayingTimes.txt | RAduzu | RAduzu/*) return 0 ;;
  esac
  return 1
}

# install.sh copies afresh each time, so dates say nothing: compare contents.
mkdir -p "$work"
stamp=$( (cd "$INSTALL_DIR" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha1sum
  sha1sum "$script" "$TARVA_ROOT/tools/make-installer.sh") | sha1sum | cut -d' ' -f1)
if [ -f "$out" ] && [ "$stamp" = "$(cat "$work/stamp" 2>/dev/null)" ]; then
  exit 0
fi
rm -f "$work/stamp"
files=()
dirs=()
while IFS= read -r -d '' rel; do
  rel="${rel#./}"
  is_user_file "$rel" && continue
  # A name Windows cannot hold would make the whole installation fail.
  if [[ "$rel" =~ [\<\>:\"\|\?\*\\] ]]; then
    echo "make-installer: $rel: name not allowed on Windows" >&2
    exit 1
  fi
  if [ -d "$INSTALL_DIR/$rel" ]; then dirs+=("$rel"); else files+=("$rel"); fi
done < <(cd "$INSTALL_DIR" && find . -mindepth 1 -print0 | LC_ALL=C sort -z)

nsis_str() {  # NSIS string body: $ doubled
  local s=${1//\$/\$\$}
  printf '%s' "$s"
}
win() { local s=${1//\//\\}; nsis_str "$s"; }

{
  echo "; Made by tools/make-installer.sh from $INSTALL_DIR"
  current=
  for f in "${files[@]}"; do
    d=$(dirname "$f")
    [ "$d" = . ] && d=
    if [ "$d" != "$current" ] || [ -z "${started:-}" ]; then
      if [ -n "$d" ]; then echo "SetOutPath \"\$INSTDIR\\$(win "$d")\""; else echo 'SetOutPath "$INSTDIR"'; fi
      current=$d
      started=1
    fi
    echo "File \"$(nsis_str "$INSTALL_DIR/$f")\""
  done
  for d in "${dirs[@]}"; do echo "CreateDirectory \"\$INSTDIR\\$(win "$d")\""; done
} >"$work/files.nsh"

{
  echo "; Made by tools/make-installer.sh from $INSTALL_DIR"
  for f in "${files[@]}"; do echo "Delete \"\$INSTDIR\\$(win "$f")\""; done
  # Deepest first; RMDir leaves a folder the user has put files of their own in.
  for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do echo "RMDir \"\$INSTDIR\\$(win "${dirs[i]}")\""; done
} >"$work/unfiles.nsh"

# Every licence shipped with the data, in one text for the licence page and
# the installation folder: the scripture texts' licence, the fonts' copyright
# files, and any licence file a data folder gains later.
licences="$work/Licences.txt"
{
  printf '\xef\xbb\xbf'
  cat <<'TXT'
TARVA 8.24: the texts, fonts, pictures and sounds installed with the program

The scripture texts (qtext), fonts (fonts) and recitation samples (sound)
come from the projects named below, under their licences, which follow in
full. The pictures (images), the praying animation (panim.raw), the list of
places (ptdata.txt, coordinates from the public-domain time zone database)
and the help text are made by the program's own build.
TXT
  for f in "${files[@]}"; do
    base=$(basename "$f")
    shopt -s nocasematch
    case "$base" in
      *licen[cs]e* | *copying* | *copyright* | *notice* | samples.txt) ;;
      *) shopt -u nocasematch; continue ;;
    esac
    shopt -u nocasematch
    printf '\n\n==== %s ====\n\n' "${f//\//\\}"
    sed -e '1s/^\xef\xbb\xbf//' "$INSTALL_DIR/$f"
  done
} | sed -e 's/\r$//' -e 's/$/\r/' >"$licences"

maxrel=0
for f in "${files[@]}" Licences.txt uninstall.exe; do
  [ ${#f} -gt $maxrel ] && maxrel=${#f}
done
size_kb=$(( $(cd "$INSTALL_DIR" && du -sk --apparent-size . | cut -f1) ))

makensis -V2 -INPUTCHARSET UTF8 \
  "-DOUT_FILE=$out" "-DFILE_LIST=$work/files.nsh" "-DUNFILE_LIST=$work/unfiles.nsh" \
  "-DLICENCE_FILE=$licences" "-DICON_FILE=$TARVA_ROOT/res/tarva.ico" \
  "-DLONGEST_NAME=$maxrel" "-DSIZE_KB=$size_kb" "$script"
echo "$stamp" >"$work/stamp"
echo "make-installer: $out ($(du -k "$out" | cut -f1) KB, ${#files[@]} files)"
