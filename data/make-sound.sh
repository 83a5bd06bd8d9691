#!/bin/bash
# Makes the installation's sound folder:
#   data/make-sound.sh OUTDIR
# writes OUTDIR/start.mp3 (a short, soft chime played at start-up), four
# recitation samples and OUTDIR/default.lst listing them. The samples are
# synthetic stand-ins, and their names say so: espeak-ng's Arabic voice
# reading the first verses of chapters 1, 112, 113 and 114 (text from the
# pinned quran-json package, CC BY-SA 4.0), encoded by lame at rates
# recitation files commonly have. Needs sox, espeak-ng, lame, node and
# `npm ci --prefix data`. The same input gives the same files.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
out="$1"
chapters="$here/node_modules/quran-json/dist/chapters"
for tool in sox espeak-ng lame node; do
  command -v "$tool" >/dev/null || { echo "make-sound: $tool is missing" >&2; exit 1; }
done
[ -d "$chapters" ] || { echo "make-sound: $chapters is missing; run npm ci --prefix data" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The start-up sound: three soft bell tones, one after another, fading out.
bell() {  # FILE FREQUENCY DELAY
  sox -R -n -r 44100 -c 1 "$1" synth 1.6 sine "$2" sine "$(awk "BEGIN { print $2 * 2.01 }")" \
    remix 1v0.8,2v0.15 fade h 0.01 1.6 1.55 pad "$3" 0
}
bell "$work/b1.wav" 523.25 0
bell "$work/b2.wav" 659.25 0.18
bell "$work/b3.wav" 783.99 0.36
sox -R -m "$work/b1.wav" "$work/b2.wav" "$work/b3.wav" -c 2 "$work/start.wav" \
  trim 0 1.9 reverb 30 gain -n -9 fade 0 1.9 0.4
lame --quiet -b 128 -m j --tt "Start-up chime" "$work/start.wav" "$out/start.mp3"

# sample CHAPTER VERSES LAME-ARGS...: espeak-ng reads the chapter's first
# verses; prints the file name it wrote.
sample() {
  local chapter=$1 verses=$2
  shift 2
  local name text
  name="$(node -e 'const c=require(process.argv[1]); console.log(c.transliteration)' \
    "$chapters/$chapter.json")"
  # The Uthmani marks (U+06D6-U+06ED) are left out: espeak-ng would spell
  # them; a pause stands between verses.
  text="$(node -e '
    const c = require(process.argv[1]);
    const n = Number(process.argv[2]);
    console.log(c.verses.slice(0, n).map(v => v.text.replace(/[\u06D6-\u06ED]/g, "")).join(" ، "));' \
    "$chapters/$chapter.json" "$verses")"
  local file
  file="$(printf 'Synthetic voice - %03d %s 1-%d.mp3' "$chapter" "$name" "$verses")"
  printf '%s' "$text" | espeak-ng -v ar -s 130 -p 40 --stdin -w "$work/$chapter.wav"
  sox -R "$work/$chapter.wav" "$work/$chapter-padded.wav" pad 0.3 0.6 gain -n -3
  lame --quiet "$@" --tt "$name 1-$verses (synthetic voice)" --ta "espeak-ng" \
    "$work/$chapter-padded.wav" "$out/$file"
  echo "$file"
}

names=()
names+=("$(sample 1 7 -b 128 -m j --resample 44.1)")
names+=("$(sample 112 4 -b 64 -m m --resample 22.05)")
names+=("$(sample 113 5 -b 96 -m j --resample 44.1)")
names+=("$(sample 114 6 -V 4 -m j --resample 44.1)")

{
  echo "NOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN"
  echo "${#names[@]}"
  printf '%s\n' "${names[@]}"
} >"$out/default.lst.new"
mv "$out/default.lst.new" "$out/default.lst"
cat >"$out/samples.txt" <<'TEXT'
The recitations in this folder whose names begin with "Synthetic voice" are
not recitations by a reciter: a speech synthesizer (espeak-ng) reads the
Arabic text of the first verses, to stand in until real recitation files are
put here. The text is from the quran-json package (CC BY-SA 4.0).
TEXT
echo "make-sound: start.mp3 and ${#names[@]} samples in $out"
