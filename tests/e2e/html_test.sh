#!/bin/bash
# The HTML export from its dialog (test flag: two pages) and in full (through
# tarvacli, the same writer), read back by Chromium.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs the test display"; exit 1; }
command -v chromium >/dev/null || { echo "chromium missing: apt-get install chromium"; exit 1; }
fail() { echo "FAIL: $*"; exit 1; }
dom() { chromium --headless --no-sandbox --disable-gpu --dump-dom "file://$1" 2>/dev/null; }

work="$BUILD/e2e/html"
rm -rf "$work"
mkdir -p "$work"
# Wine hands web pages to the browsers listed here: a stand-in that notes
# what it was asked to open.
cat >"$work/browser.sh" <<'SH'
#!/bin/sh
echo "$@" >> "$(dirname "$0")/browser.log"
SH
chmod +x "$work/browser.sh"
browsers_key='HKCU\Software\Wine\WineBrowser'
tw reg add "$browsers_key" /v Browsers /t REG_SZ /d "$work/browser.sh" /f >/dev/null 2>&1

register_install_dir
cleanup() {
  kill_program
  tw reg delete "$browsers_key" /v Browsers /f >/dev/null 2>&1 || true
}
trap cleanup EXIT
start_program

# --- The dialog, test flag on, into a folder that does not exist yet.
dest="$work/dialog"
windest="$(HOME="$TARVA_WINE_HOME" winepath -w "$dest")"
messages=$(probe html-export "$windest" test) || fail "export from the dialog: $messages"
echo "$messages"
grep -qF "message: Destination directory: $windest does not exist!" <<<"$messages" ||
  fail "no question about the missing destination"
grep -qF "message: EllhamduliAllah, Holy Qur'an pages was successfuly created" <<<"$messages" ||
  fail "no closing message"
written=$(cd "$dest" && ls *.html | sort | tr '\n' ' ')
[ "$written" = "qindex.html sura1.html " ] || fail "test flag wrote: $written"
for _ in $(seq 1 40); do [ -s "$work/browser.log" ] && break; sleep 0.25; done
grep -q "qindex.html" "$work/browser.log" || fail "the index was not opened in the browser"
[ "$(probe html-dialog state)" = open ] || fail "the dialog closed after a test export"

probe html-dialog cancel
for _ in $(seq 1 40); do [ "$(probe html-dialog state)" = closed ] && break; sleep 0.25; done

probe command 5004
wait_program_end || fail "the program did not end well"
trap - EXIT
cleanup

# --- The two pages as Chromium reads them.
index=$(dom "$dest/qindex.html")
page=$(dom "$dest/sura1.html")
for name in index page; do
  text=${!name}
  links=$(grep -oE 'href="sura[0-9]+\.html"' <<<"$text" | sort -u | wc -l)
  [ "$links" -eq 114 ] || fail "$name has $links chapter links"
  grep -qF 'title="الفاتحة' <<<"$text" || fail "$name: no Arabic chapter title"
done
grep -qF '<a href="qindex.html">[Index]</a>' <<<"$index" || fail "index: no [Index]"
grep -qF '>[1]</a>' <<<"$page" || fail "sura1: chapter 1 is not marked"
grep -qF '[1.2] [All] praise is [due] to Allah, Lord of the worlds' <<<"$page" ||
  fail "sura1: no English verse 2 with its number"
grep -qF '١.٢ٱلۡحَمۡدُ' <<<"$page" ||
  fail "sura1: no Arabic verse 2 with its Arabic-Indic number"

# --- A full export: every link of the index names a page that was written.
full="$work/full"
"$BUILD/native/tarvacli" export-html --install "$INSTALL_DIR" --out "$full" ARABIC.TX_ ENG_Q.TX_ >/dev/null
[ "$(ls "$full"/*.html | wc -l)" -eq 115 ] || fail "the full export wrote $(ls "$full"/*.html | wc -l) pages"
index=$(dom "$full/qindex.html")
missing=0
for href in $(grep -oE 'href="[^"]*"' <<<"$index" | sed 's/^href="//; s/"$//' | sort -u); do
  [ -f "$full/$href" ] || { echo "missing: $href"; missing=1; }
done
[ "$missing" -eq 0 ] || fail "links of the index lead nowhere"
page=$(dom "$full/sura114.html")
grep -qF '[114.6]' <<<"$page" || fail "sura114: no last verse number"
grep -qF '١١٤.٦' <<<"$page" || fail "sura114: no Arabic-Indic last verse number"

# Pictures of two full pages for the record.
for name in qindex sura1; do
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1200,900 \
    --screenshot="$BUILD/html-full-$name.png" "file://$full/$name.html" >/dev/null 2>&1 || true
done
echo "html: ok"
